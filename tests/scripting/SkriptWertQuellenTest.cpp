// Race screens read the script variables through the program's value provider: a
// "scriptVariable" text and a bar of a script variable follow what scripts put into the store,
// including the bar colour scripts give a variable.
#include "core/ULkData.h"
#include "screens/UGrafVar.h"
#include "screens/ULwScreen.h"
#include "screens/ULwScreenDaten.h"
#include "scripting/UfsVariablenManager.h"
#include "scripting/UfsWertQuellen.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList Texte(const TLwScreen& screen)
{
    QStringList texte;
    for (const auto& o : screen.Objekte())
        if (auto* var = dynamic_cast<const TGrafVar*>(o.get()))
            texte << var->LetzterText;
    return texte;
}

int Pixel(const QImage& bild, const QRect& r, QRgb farbe)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (bild.pixel(x, y) & 0xFFFFFF) == (farbe & 0xFFFFFF);
    return n;
}

TEST(SkriptWertQuellen, ScreenTextAndBarFollowTheStore)
{
    ErzeugeLkData();
    ErzeugefsVariablenManager();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    GlobalData->DatenPfad = dir.path() + QLatin1Char('/');
    const QString datei = dir.filePath(QStringLiteral("s.xml"));
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A text of global variable 7, one of "name" in the sub-screen package "Paket" and a
        // green bar of the slot variable "fuell", 100 x 20 at 10,60.
        f.write(R"(<?xml version="1.0" encoding="UTF-8"?><r><base>
<dim xmax="200" ymax="100" bcolor="000000" bimage=""/><defaults fh="20" fc="FFFFFF"/></base>
<variablen>
<scriptVariable xpos="10" ypos="5" nr="1" option="7">MMMMMM</scriptVariable>
<scriptVariable xpos="110" ypos="5" nr="1" option="name">MMMMMM</scriptVariable>
<progressbar nr="1" nc="FF00" lc="00" typ="variable" left="10" top="60" breite="100"
 hoehe="20" tc="FF" opt1c="00" addonvariablename="fuell"/>
</variablen></r>)");
    }
    TLwScreenDaten daten;
    daten.Renn.Fahrer[1].FahrerName = QStringLiteral("A");
    daten.Renn.Fahrer[1].FahrerID = 1;
    daten.Renn.Fahrer[1].InBenutzung = true;
    daten.Quellen = &ProgrammWertQuellen();
    TLwScreen screen;
    screen.SetzeDaten(&daten);
    screen.SetzeSlotsFix(true);
    screen.SetzeSubScreenName(QStringLiteral("Paket"));
    screen.LadeScreen(datei, RbBahnAnalog);
    const QRect zeile(0, 70, 200, 1); // one row through the bar

    fsVariablenManager->SetIntegerVar(TfsVariablenManager::GlobalPackage, QStringLiteral("7"), 42);
    fsVariablenManager->SetStringVar(QStringLiteral("Paket"), QStringLiteral("NAME"),
                                     QStringLiteral("Hallo"));
    fsVariablenManager->SetRBSIntegerVar(QStringLiteral("fuell"), 1, 50);
    screen.Zeichne();
    EXPECT_EQ(Texte(screen), QStringList({QStringLiteral("42"), QStringLiteral("Hallo")}));
    EXPECT_EQ(Pixel(screen.Puffer(), zeile, qRgb(0, 255, 0)), 49) << "half in green";

    // Scripts change the values and give the bar a colour (Windows colour: 0x00BBGGRR).
    fsVariablenManager->SetIntegerVar(TfsVariablenManager::GlobalPackage, QStringLiteral("7"), 43);
    fsVariablenManager->SetRBSIntegerVar(QStringLiteral("fuell"), 1, 100);
    fsVariablenManager->SetRBSBarColor(QStringLiteral("fuell"), 1, 0xFF0000);
    screen.Aktualisiere();
    EXPECT_EQ(Texte(screen), QStringList({QStringLiteral("43"), QStringLiteral("Hallo")}));
    EXPECT_EQ(Pixel(screen.Puffer(), zeile, qRgb(0, 0, 255)), 99) << "full in blue";

    // Cleared by the runtime's start: the texts go empty, the bar goes back to nothing.
    fsVariablenManager->Clear();
    screen.Aktualisiere();
    EXPECT_EQ(Texte(screen), QStringList({QString(), QString()}));
    EXPECT_EQ(Pixel(screen.Puffer(), zeile, qRgb(0, 0, 255)), 0);

    FreigebefsVariablenManager();
    FreigebeLkData();
}

} // namespace
