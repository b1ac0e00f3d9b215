/*
 * Checks the arithmetic that turns a window's four stored texts and a monitor list into a
 * rectangle, and the rule that keeps a popup on its screen. Both run as tables of plain numbers,
 * with made-up monitors and no window shown. A third test sends a rectangle through the settings,
 * saving and loading it again. That one needs the registry helper created first and released at
 * the end.
 */
#include "core/UFensterPlatz.h"
#include "core/URegHelper.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The order is width, height, top, left, while QRect takes left before top: Werte(600, 400, 100,
// 200) stands for QRect(200, 100, 600, 400).
TFensterPlatzWerte Werte(int w, int h, int t, int l)
{
    return {QString::number(w), QString::number(h), QString::number(t), QString::number(l)};
}

const QSize Design(538, 417);

// One monitor of 1920 x 1080.
TMonitore EinMonitor()
{
    // The number after the list is the primary monitor's index, counted from 0.
    return {{QRect(0, 0, 1920, 1080)}, 0};
}

// The primary monitor at the origin and a second 1280 x 1024 one to its left.
TMonitore ZweiMonitore()
{
    return {{QRect(0, 0, 1920, 1080), QRect(-1280, 0, 1280, 1024)}, 0};
}

} // namespace

TEST(Fensterplatz, Tabelle)
{
    struct Fall
    {
        const char* Name;
        // Kept as text, so that a row can hold an empty value or one such as "1e2".
        TFensterPlatzWerte Werte;
        TMonitore Monitore;
        QRect Erwartet;
    };
    // The height leaves 663 pixels over, and integer division drops the half: 331.
    const QRect zentriert(691, 331, 538, 417); // (1920-538)/2, (1080-417)/2 on the primary
    const Fall faelle[] = {
        {"stored place restored", Werte(600, 400, 100, 200), EinMonitor(),
         QRect(200, 100, 600, 400)},
        {"width cut to the desktop, left to its edge", Werte(5000, 400, 100, 300), EinMonitor(),
         QRect(0, 100, 1920, 400)},
        {"height cut to the desktop", Werte(600, 3000, 0, 10), EinMonitor(),
         QRect(10, 0, 600, 1080)},
        {"bottom below the desktop: moved to its top, not up by the overlap",
         Werte(600, 400, 900, 100), EinMonitor(), QRect(100, 0, 600, 400)},
        {"above the desktop: top edge", Werte(600, 400, -50, 100), EinMonitor(),
         QRect(100, 0, 600, 400)},
        {"right edge beyond the desktop: left edge", Werte(600, 400, 10, 1500), EinMonitor(),
         QRect(0, 10, 600, 400)},
        {"on a monitor left of the primary: stays there", Werte(600, 400, 100, -1000),
         ZweiMonitore(), QRect(-1000, 100, 600, 400)},
        {"that monitor unplugged: desktop left", Werte(600, 400, 100, -1000), EinMonitor(),
         QRect(0, 100, 600, 400)},
        {"wide over both monitors", Werte(3200, 400, 100, -1280), ZweiMonitore(),
         QRect(-1280, 100, 3200, 400)},
        {"no values: centred on the primary", TFensterPlatzWerte{}, EinMonitor(), zentriert},
        {"one value missing: centred", {"600", "400", "", "200"}, EinMonitor(), zentriert},
        {"one value not a number: centred", {"600", "400", "1e2", "200"}, EinMonitor(), zentriert},
        {"zero width: centred", Werte(0, 400, 100, 200), EinMonitor(), zentriert},
        {"centred on the primary, not the first monitor",
         TFensterPlatzWerte{},
         {{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)}, 1},
         QRect(1280 + 691, 331, 538, 417)},
        {"primary smaller than the form: never above or left of it",
         TFensterPlatzWerte{},
         {{QRect(0, 0, 400, 300)}, 0},
         QRect(0, 0, 538, 417)},
        {"huge values do not overflow", Werte(2147483647, 2147483647, 2147483647, 2147483647),
         EinMonitor(), QRect(0, 0, 1920, 1080)},
    };
    for (const Fall& f : faelle) {
        bool gespeichert = false;
        EXPECT_EQ(BerechneFensterPlatz(f.Werte, Design, f.Monitore, &gespeichert), f.Erwartet)
            << f.Name;
        // The flag is expected exactly where the size differs from Design, as the centred rows all
        // end at 538 x 417. A new row that restores a stored 538 x 417 would break this shortcut.
        EXPECT_EQ(gespeichert, f.Erwartet.size() != Design) << f.Name;
    }
}

TEST(Fensterplatz, RundgangUeberDieEinstellungen)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ErzeugeRegHelper(tmp.filePath(QStringLiteral("registry.ini")));

    ASSERT_TRUE(
        SpeichereFensterPlatz(QStringLiteral("FormObjectSaveDialog"), QRect(-100, 50, 640, 480)));
    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("FormObjectSaveDialogW")),
              QStringLiteral("640"));
    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("FormObjectSaveDialogL")),
              QStringLiteral("-100"));
    // The left of -100 survives only because the second monitor reaches to -1280; with one monitor
    // the table above expects such a left to become 0.
    EXPECT_EQ(LadeFensterPlatz(QStringLiteral("FormObjectSaveDialog"), Design, ZweiMonitore()),
              QRect(-100, 50, 640, 480));
    // Another form's values are its own.
    bool gespeichert = true;
    // The flag starts as true, so the check passes only if the call itself clears it.
    LadeFensterPlatz(QStringLiteral("FormAnders"), Design, ZweiMonitore(), &gespeichert);
    EXPECT_FALSE(gespeichert);

    FreigebeRegHelper();
}

// Unlike a dialog, which jumps to the desktop's top or left edge, a popup moves back just far
// enough: 1075 + 20 passes 1080, so its top becomes 1060.
TEST(Fensterplatz, PopupBleibtImBildschirm)
{
    const QRect schirm(0, 0, 1920, 1080);
    const QSize g(200, 20);
    struct Fall
    {
        const char* Name;
        QPoint Wunsch, Erwartet;
    };
    const Fall faelle[] = {
        {"fits", {100, 100}, {100, 100}},
        {"at the bottom: ends at the screen bottom", {100, 1075}, {100, 1060}},
        {"at the right: ends at the right edge", {1800, 100}, {1720, 100}},
        {"negative left becomes the screen's left", {-30, 100}, {0, 100}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(PlatziereImBildschirm(f.Wunsch, g, schirm), f.Erwartet) << f.Name;
}
