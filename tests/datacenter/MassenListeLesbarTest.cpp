// The mass-action window's record list stays readable under every shipped skin: each row's
// text, plain and selected, stands out from the row's background as a reader needs, and so do
// the rows' check boxes.
#include "common/Lesbarkeit.h"
#include "core/ProgrammUmgebung.h"
#include "core/ui/FMainSkins.h"
#include "datacenter/DataCenterTestDaten.h"
#include "datacenter/ui/FoMassenAktionen.h"
#include "datacenter/ui/FrAuswahlMassenAktionen.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace DataCenterTestDaten;

double RelativeHelligkeit(QRgb farbe)
{
    const auto kanal = [](int wert) {
        const double c = wert / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * kanal(qRed(farbe)) + 0.7152 * kanal(qGreen(farbe)) +
           0.0722 * kanal(qBlue(farbe));
}

double Kontrast(QRgb a, QRgb b)
{
    const double la = RelativeHelligkeit(a), lb = RelativeHelligkeit(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast between the row's background (at its right end, where no text is)
// and a pixel of the first half of its text (right of the check box).
double ZeilenKontrast(const QImage& bild, const QRect& zeile, int textBreite)
{
    const QRgb hintergrund = bild.pixel(zeile.right() - 3, zeile.center().y());
    double bester = 1;
    for (int x = zeile.left() + 32; x < zeile.left() + 32 + textBreite / 2; ++x)
        for (int y = zeile.top() + 1; y < zeile.bottom(); ++y)
            bester = std::max(bester, Kontrast(bild.pixel(x, y), hintergrund));
    return bester;
}

TEST(MassenListeLesbar, RecordsReadableUnderEveryShippedSkin)
{
    TProgrammUmgebung u(true);
    Fahrer(QStringLiteral("Annabell Langenfeld"), QStringLiteral("|-1|"));
    Fahrer(QStringLiteral("Bertram Mittelhaus"), QStringLiteral("|-1|"));
    const TSkinVerwaltung skins(QStringLiteral(LW_SHIPPED_DATA_DIR "/Datenordner/Skins"));
    const QStringList namen = TSkinVerwaltung::InterneSkins() + skins.ExterneSkins();
    ASSERT_GE(namen.size(), 5) << qPrintable(namen.join(QLatin1Char(',')));
    for (const QString& skin : namen) {
        qApp->setStyleSheet(skins.StyleSheet(skin));
        TFormMassenAktionen fenster;
        fenster.resize(900, 600);
        fenster.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
        auto* fahrer = fenster.findChild<QPushButton*>(QStringLiteral("btnFahrer"));
        ASSERT_NE(fahrer, nullptr);
        QTest::mouseClick(fahrer, Qt::LeftButton);
        QTreeWidget* liste = fenster.FrameAuswahlMassenAktionen->tvItems;
        ASSERT_EQ(liste->topLevelItemCount(), 2) << qPrintable(skin);
        QTreeWidgetItem* zweite = liste->topLevelItem(1);
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, Qt::NoModifier,
                          liste->visualItemRect(zweite).center());
        ASSERT_TRUE(zweite->isSelected());
        const QImage bild = liste->grab().toImage();
        for (QTreeWidgetItem* zeile : {liste->topLevelItem(0), zweite}) {
            const int breite = liste->fontMetrics().horizontalAdvance(zeile->text(0));
            const QRect rechteck =
                liste->visualItemRect(zeile).translated(liste->viewport()->pos());
            EXPECT_GE(ZeilenKontrast(bild, rechteck, breite), 4.5)
                << qPrintable(skin) << ": " << qPrintable(zeile->text(0))
                << (zeile->isSelected() ? " (selected)" : "");
        }
        // The rows' check boxes show on the list's own white, unchecked and checked.
        liste->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        zweite->setCheckState(0, Qt::Checked);
        liste->clearSelection();
        QApplication::processEvents();
        for (QTreeWidgetItem* zeile : {liste->topLevelItem(0), zweite}) {
            const Lesbarkeit::tIndikatorKontrast k = Lesbarkeit::IndikatorKontrast(liste, zeile);
            EXPECT_GE(k.Rahmen, 3.0) << qPrintable(skin) << ": " << qPrintable(zeile->text(0));
            if (zeile->checkState(0) == Qt::Checked) {
                EXPECT_GE(k.Marke, 3.0) << qPrintable(skin) << ": the mark";
            }
        }
    }
    qApp->setStyleSheet(QString());
}

} // namespace
