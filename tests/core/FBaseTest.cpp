#include "core/ui/FBase.h"
#include "core/UFensterPlatz.h"
#include "core/URegHelper.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void Taste(QWidget* w, Qt::Key taste)
{
    QKeyEvent druck(QEvent::KeyPress, taste, Qt::NoModifier);
    QApplication::sendEvent(w, &druck);
    QKeyEvent los(QEvent::KeyRelease, taste, Qt::NoModifier);
    QApplication::sendEvent(w, &los);
}

class FBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Tmp.isValid());
        ErzeugeRegHelper(m_Tmp.filePath(QStringLiteral("registry.ini")));
    }
    void TearDown() override { FreigebeRegHelper(); }

    QString Wert(const QString& name) const { return RegLeseString(RegKeyEinstellungen, name); }

    QTemporaryDir m_Tmp;
};

} // namespace

TEST_F(FBase, ErsteAnzeigeZentriertDanachWiederDort)
{
    const QRect primaer = AktuelleMonitore().PrimaerRechteck();
    ASSERT_FALSE(primaer.isEmpty());
    {
        TFrmBase form;
        form.setObjectName(QStringLiteral("FormTest"));
        form.show();
        EXPECT_EQ(form.size(), TFrmBase::DesignGroesse());
        EXPECT_EQ(form.pos(),
                  primaer.topLeft() + QPoint(std::max(0, (primaer.width() - 538) / 2),
                                             std::max(0, (primaer.height() - 417) / 2)));
        form.setGeometry(20, 30, 400, 300);
        form.reject(); // ends without closeEvent: stored all the same
    }
    EXPECT_EQ(Wert(QStringLiteral("FormTestW")), QStringLiteral("400"));
    EXPECT_EQ(Wert(QStringLiteral("FormTestH")), QStringLiteral("300"));
    EXPECT_EQ(Wert(QStringLiteral("FormTestT")), QStringLiteral("30"));
    EXPECT_EQ(Wert(QStringLiteral("FormTestL")), QStringLiteral("20"));

    TFrmBase wieder;
    wieder.setObjectName(QStringLiteral("FormTest"));
    wieder.show();
    EXPECT_EQ(wieder.geometry(), QRect(20, 30, 400, 300));
    wieder.close();
}

TEST_F(FBase, NieGezeigtSchreibtNichts)
{
    {
        TFrmBase form;
        form.setObjectName(QStringLiteral("FormNie"));
        form.done(0);
    }
    EXPECT_TRUE(Wert(QStringLiteral("FormNieW")).isEmpty());
}

TEST_F(FBase, KnoepfeUndTasten)
{
    TFrmBase form;
    EXPECT_EQ(form.objectName(), QStringLiteral("FrmBase"));
    EXPECT_EQ(form.btnSave->text(), QStringLiteral("Speichern"));
    EXPECT_EQ(form.btnCancel->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(form.cbaktiviert->text(), QStringLiteral("cbaktiviert"));
    EXPECT_TRUE(form.btnSave->isDefault());
    EXPECT_FALSE(form.btnSave->icon().isNull());

    form.show();
    int abbrechen = 0;
    QObject::connect(form.btnCancel, &QPushButton::clicked, [&] { ++abbrechen; });
    Taste(&form, Qt::Key_Escape);
    EXPECT_EQ(abbrechen, 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);

    // A hidden cancel button: Escape does nothing.
    form.show();
    form.btnCancel->hide();
    Taste(&form, Qt::Key_Escape);
    EXPECT_EQ(abbrechen, 1);
    EXPECT_TRUE(form.isVisible());

    Taste(&form, Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(FBase, LongCaptionsAreNotCut)
{
    // Captions descendants give the buttons ("Konvertierung Starten", "Übernehmen").
    TFrmBase f;
    f.btnSave->setText(QStringLiteral("Konvertierung Starten"));
    f.btnCancel->setText(QStringLiteral("Schließen und Übernehmen"));
    f.cbaktiviert->setText(QStringLiteral("aktiviert"));
    f.show();
    QApplication::processEvents();
    for (const QPushButton* k : {f.btnSave, f.btnCancel})
        EXPECT_GE(k->width(), k->sizeHint().width()) << k->text().toStdString();
    EXPECT_GT(f.btnCancel->x(), f.btnSave->geometry().right()) << "no overlap";
    EXPECT_GT(f.cbaktiviert->x(), f.btnCancel->geometry().right());
    EXPECT_GE(f.cbaktiviert->width(), f.cbaktiviert->sizeHint().width());
    f.reject();
}
