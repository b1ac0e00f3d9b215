// Check boxes and radio buttons under every skin the program ships: the indicator stands out
// from what surrounds it (3:1), unchecked and checked, and a checked one shows its mark; on a
// plain window, in a dialog, in a group box, and the check boxes of a tree's items. Without a
// skin the platform style draws them as it always does and is not measured here.
#include "common/Lesbarkeit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

TEST(SkinIndikatoren, CheckBoxesAndRadioButtonsShowUncheckedAndChecked)
{
    const Lesbarkeit::StyleSheetZurueck zurueck;
    for (const auto& [skin, sheet] : Lesbarkeit::MitgelieferteSkins()) {
        if (sheet.isEmpty())
            continue;
        SCOPED_TRACE(skin.toStdString());
        qApp->setStyleSheet(sheet);
        // Where the program puts its check boxes: a page of a centre, a dialog, a group box.
        QWidget seite;
        QDialog dialog;
        QGroupBox gruppe(QStringLiteral("Rennende"));
        auto* seitenLayout = new QVBoxLayout(&seite);
        auto* dialogLayout = new QVBoxLayout(&dialog);
        auto* gruppenLayout = new QVBoxLayout(&gruppe);
        QList<QAbstractButton*> knoepfe;
        const auto fuege = [&](QVBoxLayout* layout) {
            auto* box = new QCheckBox(QStringLiteral("Fahrzeug an Spur binden"));
            auto* radio1 = new QRadioButton(QStringLiteral("Jeder gegen Jeden"));
            auto* radio2 = new QRadioButton(QStringLiteral("Nach Runden"));
            for (QAbstractButton* k :
                 {static_cast<QAbstractButton*>(box), static_cast<QAbstractButton*>(radio1),
                  static_cast<QAbstractButton*>(radio2)})
                layout->addWidget(k);
            knoepfe << box << radio1;
        };
        fuege(seitenLayout);
        fuege(dialogLayout);
        fuege(gruppenLayout);
        dialogLayout->addWidget(&gruppe);
        auto* baum = new QTreeWidget;
        baum->setHeaderHidden(true);
        for (const char* text : {"Aus", "An"}) {
            auto* item = new QTreeWidgetItem(baum, {QLatin1String(text)});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, *text == 'A' && text[1] == 'n' ? Qt::Checked : Qt::Unchecked);
        }
        dialogLayout->addWidget(baum);
        seite.show();
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&seite));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        for (QAbstractButton* k : std::as_const(knoepfe)) {
            SCOPED_TRACE((k->metaObject()->className() + QStringLiteral(" in ") +
                          k->parentWidget()->metaObject()->className())
                             .toStdString());
            k->setChecked(false);
            const Lesbarkeit::tIndikatorKontrast aus = Lesbarkeit::IndikatorKontrast(k);
            k->setChecked(true);
            const Lesbarkeit::tIndikatorKontrast an = Lesbarkeit::IndikatorKontrast(k);
            EXPECT_GE(aus.Rahmen, 3.0) << "unchecked indicator against its surroundings";
            EXPECT_GE(an.Rahmen, 3.0) << "checked indicator against its surroundings";
            EXPECT_GE(an.Marke, 3.0) << "the mark against the indicator's inside";
        }
        // The check boxes of a tree's items (the category explorer, the mass actions' lists).
        for (int i = 0; i < baum->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = baum->topLevelItem(i);
            SCOPED_TRACE(item->text(0).toStdString());
            const Lesbarkeit::tIndikatorKontrast k = Lesbarkeit::IndikatorKontrast(baum, item);
            EXPECT_GE(k.Rahmen, 3.0) << "tree item's indicator against its row";
            if (item->checkState(0) == Qt::Checked) {
                EXPECT_GE(k.Marke, 3.0) << "the mark against the indicator's inside";
            }
        }
        const QString ordner = qEnvironmentVariable("LW_SCREENSHOT_DIR");
        if (!ordner.isEmpty())
            dialog.grab().save(
                QDir(ordner).filePath(QStringLiteral("indikatoren-%1.png").arg(skin)));
    }
}
