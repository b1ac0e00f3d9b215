#include "core/ui/FBase.h"
#include "common/OpenboxHilfen.h"
#include "core/UFensterPlatz.h"
#include "core/URegHelper.h"
#include "scripting/UfsFormen.h"
#include "scripting/ui/UScriptAnzeigeFenster.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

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

// Under openbox: the frame and the title bar are real.
class FBaseOpenbox : public FBase
{
protected:
    void SetUp() override
    {
        LW_NUR_UNTER_OPENBOX();
        FBase::SetUp();
    }

    // Shows the window and waits until openbox shows it in its placed frame.
    static TXFensterMasse ZeigeUndWarte(QWidget* fenster)
    {
        fenster->show();
        return WarteBisPlatziert(fenster);
    }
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
        // Left and top are the frame's corner, width and height the client area's size.
        form.move(20, 30);
        form.resize(400, 300);
        form.reject(); // ends without closeEvent: stored all the same
    }
    EXPECT_EQ(Wert(QStringLiteral("FormTestW")), QStringLiteral("400"));
    EXPECT_EQ(Wert(QStringLiteral("FormTestH")), QStringLiteral("300"));
    EXPECT_EQ(Wert(QStringLiteral("FormTestT")), QStringLiteral("30"));
    EXPECT_EQ(Wert(QStringLiteral("FormTestL")), QStringLiteral("20"));

    TFrmBase wieder;
    wieder.setObjectName(QStringLiteral("FormTest"));
    wieder.show();
    EXPECT_EQ(wieder.pos(), QPoint(20, 30));
    EXPECT_EQ(wieder.size(), QSize(400, 300));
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

// A stored top of 0 puts the frame at the top of the screen: the title bar is on the screen,
// the client area below it. Shown again - the same dialog or a new one of the same name - it
// opens where it was, not moved by the frame's size.
TEST_F(FBaseOpenbox, StoredTopZeroKeepsTheTitleBarOnScreenAndTheDialogStaysWhereItWas)
{
    for (const auto& [name, wert] : {std::pair{"FormTestW", "400"},
                                     {"FormTestH", "300"},
                                     {"FormTestT", "0"},
                                     {"FormTestL", "0"}})
        RegSchreibeString(RegKeyEinstellungen, QLatin1String(name), QLatin1String(wert));
    TFrmBase form;
    form.setObjectName(QStringLiteral("FormTest"));
    const TXFensterMasse erste = ZeigeUndWarte(&form);
    EXPECT_EQ(erste.RahmenY, 0);
    EXPECT_EQ(erste.RahmenX, 0);
    EXPECT_GT(form.geometry().top(), 0) << "the client area below the title bar";
    EXPECT_EQ(form.size(), QSize(400, 300));
    const QRect client = form.geometry();
    form.close();
    EXPECT_EQ(Wert(QStringLiteral("FormTestT")), QStringLiteral("0"));
    EXPECT_EQ(Wert(QStringLiteral("FormTestL")), QStringLiteral("0"));

    // Moved by the user, then shown a second and a third time, and as a new dialog.
    ZeigeUndWarte(&form);
    ASSERT_TRUE(VerschiebeWieDerBenutzer(&form, QPoint(120, 90)));
    const TXFensterMasse dort = WarteBisPlatziert(&form);
    const QRect verschoben = form.geometry();
    EXPECT_EQ(verschoben, QRect(dort.ClientX, dort.ClientY, 400, 300));
    form.close();
    EXPECT_EQ(Wert(QStringLiteral("FormTestT")), QStringLiteral("90"));
    EXPECT_EQ(Wert(QStringLiteral("FormTestL")), QStringLiteral("120"));
    for (int mal = 2; mal <= 3; ++mal) {
        SCOPED_TRACE(mal);
        const TXFensterMasse x = ZeigeUndWarte(&form);
        EXPECT_EQ(x.RahmenX, 120);
        EXPECT_EQ(x.RahmenY, 90);
        EXPECT_EQ(form.geometry(), verschoben);
        form.close();
    }
    TFrmBase neu;
    neu.setObjectName(QStringLiteral("FormTest"));
    const TXFensterMasse x = ZeigeUndWarte(&neu);
    EXPECT_EQ(x.RahmenX, 120);
    EXPECT_EQ(x.RahmenY, 90);
    EXPECT_EQ(neu.geometry(), verschoben);
    EXPECT_EQ(client.size(), neu.size());
    neu.close();
}

// A dialog closed while the window manager is still taking it in (on a loaded machine, or
// closed at once by the user or the program): the window sits in a frame at the screen's
// corner that is not placed yet, marked normal or not yet, and Qt has heard of its move there.
// The place stored is the one the dialog was given, and a new dialog of the same name opens
// there, not at the screen's corner.
TEST_F(FBaseOpenbox, ClosedWhileTakenInItStoresThePlaceItWasGiven)
{
    for (const bool markiert : {true, false}) {
        SCOPED_TRACE(markiert ? "marked normal" : "not marked yet");
        for (const auto& [name, wert] : {std::pair{"FormHaltW", "400"},
                                         {"FormHaltH", "300"},
                                         {"FormHaltT", "90"},
                                         {"FormHaltL", "120"}})
            RegSchreibeString(RegKeyEinstellungen, QLatin1String(name), QLatin1String(wert));
        {
            TFenstermanagerAngehalten angehalten;
            ASSERT_TRUE(angehalten.Angehalten());
            auto form = std::make_unique<TFrmBase>();
            form->setObjectName(QStringLiteral("FormHalt"));
            form->show(); // the map request waits for the window manager
            TRahmenNochNichtPlatziert rahmen(form.get(), QPoint(1, 22), markiert);
            ASSERT_TRUE(rahmen.Bereit());
            ASSERT_TRUE(WarteBis([&] { return form->geometry().topLeft() == QPoint(1, 22); }))
                << form->geometry().x() << "," << form->geometry().y();
            form->close();
            // Gone before the window manager goes on: it finds nothing of the request left.
            form.reset();
        }
        EXPECT_EQ(Wert(QStringLiteral("FormHaltT")), QStringLiteral("90"))
            << "not the unplaced frame's corner";
        EXPECT_EQ(Wert(QStringLiteral("FormHaltL")), QStringLiteral("120"));
        EXPECT_EQ(Wert(QStringLiteral("FormHaltW")), QStringLiteral("400"));
        EXPECT_EQ(Wert(QStringLiteral("FormHaltH")), QStringLiteral("300"));

        TFrmBase neu;
        neu.setObjectName(QStringLiteral("FormHalt"));
        const TXFensterMasse x = ZeigeUndWarte(&neu);
        EXPECT_EQ(QPoint(x.RahmenX, x.RahmenY), QPoint(120, 90));
        neu.close();
    }
}

// A script form shown again and again (closed in between, as a script does) opens each time
// with its frame where the script placed it.
TEST_F(FBaseOpenbox, ScriptFormShownAgainOpensAtTheSamePlace)
{
    TScriptAnzeigeFenster anzeige;
    auto form = std::make_shared<TfsControl>(TfsControlArt::Form);
    form->Left = 150;
    form->Top = 100;
    form->Width = 300;
    form->Height = 200;
    form->Caption = QStringLiteral("Skript");
    for (int mal = 1; mal <= 4; ++mal) {
        SCOPED_TRACE(mal);
        const int nummer = anzeige.ZeigeForm(form, false, {});
        QWidget* fenster = anzeige.Fenster(nummer);
        ASSERT_NE(fenster, nullptr);
        const TXFensterMasse x = WarteBisPlatziert(fenster);
        EXPECT_EQ(QPoint(x.RahmenX, x.RahmenY), QPoint(150, 100))
            << "the frame where the script put it";
        anzeige.Schliesse(nummer);
    }
}
