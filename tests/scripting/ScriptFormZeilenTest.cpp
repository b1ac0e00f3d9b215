// The merge of a memo's lines when the script and the user both changed them since they last
// agreed: a few cases that show the rule, and the rule itself over generated sequences of
// script changes and user typing (seeded; the seed is printed, LW_SEED repeats it).
#include "scripting/UfsFormen.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <cstdio>
#include <random>

namespace {

QStringList ZlListe(const char* text)
{
    return *text ? QString::fromUtf8(text).split(QLatin1Char(',')) : QStringList();
}

std::string ZlText(const QStringList& zeilen)
{
    return zeilen.join(QLatin1Char(',')).toStdString();
}

} // namespace

TEST(ScriptFormZeilen, ChangesOfBothSidesAreKeptTheScriptsFirstAtOnePlace)
{
    struct TFall
    {
        const char* Basis;
        const char* Skript;
        const char* Getippt;
        const char* Ergebnis;
    };
    const TFall faelle[] = {
        {"Hallo", "Hallo,Langsam", "Hallo", "Hallo,Langsam"}, // the script alone
        {"Hallo", "Hallo", "Hallo,Tippen", "Hallo,Tippen"},   // the user alone
        {"Hallo", "Hallo,Langsam", "Hallo,Tippen", "Hallo,Langsam,Tippen"},
        {"Hallo", "Hallo,Langsam", "HalloTippen", "HalloTippen,Langsam"},
        {"Hallo,Drei", "Hallo,Drei,Langsam", "Hallo!,Drei,Tippen", "Hallo!,Drei,Langsam,Tippen"},
        {"A,B,C", "", "A,Bx,C", "Bx"},                // Clear; the typing stays
        {"A,B,C", "A,X,C", "A,Y,C", "A,X,Y,C"},       // the same line
        {"A,B,C,D", "X,B,C,D", "A,B,C,Y", "X,B,C,Y"}, // apart
        {"A", "", "", ""},                            // both cleared
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(std::string(f.Skript) + " / " + f.Getippt);
        EXPECT_EQ(ZlText(MischeZeilen(ZlListe(f.Basis), ZlListe(f.Skript), ZlListe(f.Getippt))),
                  f.Ergebnis);
    }
    EXPECT_TRUE(MemoZeilen(QString()).isEmpty());
    EXPECT_EQ(ZlText(MemoZeilen(QStringLiteral("a\r\nb\rc\n"))), "a,b,c,");
}

// Base lines "b<n>", every line the script or the user makes is new ("s<n>", "u<n>"). Whatever
// both did: a side that changed nothing takes the other's lines; every new line of either side
// is there once and in its side's order; the base lines that are there keep their order, the
// script's deletions stay deleted and the lines both kept stay.
TEST(ScriptFormZeilen, MergeKeepsEveryChangeOfBothSidesOverGeneratedSequences)
{
    // LW_SEED repeats a run.
    const unsigned saat = qEnvironmentVariableIsSet("LW_SEED")
                              ? unsigned(qEnvironmentVariableIntValue("LW_SEED"))
                              : std::random_device{}();
    std::printf("ScriptFormZeilen seed %u\n", saat);
    std::mt19937 zufall(saat);
    auto wuerfel = [&zufall](int bis) { return int(zufall() % unsigned(bis + 1)); };
    int neue = 0;
    for (int fall = 0; fall < 3000; ++fall) {
        SCOPED_TRACE(testing::Message() << "seed " << saat << ", case " << fall);
        QStringList basis;
        for (int i = 0, n = wuerfel(8); i < n; ++i)
            basis << QStringLiteral("b%1").arg(i);

        // The script: Add, Insert, Delete, Strings[i] :=, Clear, Text := .
        QStringList skript = basis;
        for (int i = 0, n = wuerfel(4); i < n; ++i) {
            const QString neu = QStringLiteral("s%1").arg(++neue);
            const int stelle = wuerfel(int(skript.size()));
            switch (wuerfel(9)) {
            case 0:
                skript.clear();
                break;
            case 1:
                skript = {neu, neu + QLatin1Char('+')};
                break;
            case 2:
            case 3:
                skript << neu;
                break;
            case 4:
            case 5:
                skript.insert(stelle, neu);
                break;
            case 6:
            case 7:
                if (stelle < skript.size())
                    skript.removeAt(stelle);
                break;
            default:
                if (stelle < skript.size())
                    skript[stelle] = neu;
            }
        }
        // The user: types into a line, starts a new line, deletes a line.
        QStringList getippt = basis;
        for (int i = 0, n = wuerfel(4); i < n; ++i) {
            const QString neu = QStringLiteral("u%1").arg(++neue);
            const int stelle = wuerfel(int(getippt.size()));
            switch (wuerfel(4)) {
            case 0:
            case 1:
                if (stelle < getippt.size())
                    getippt[stelle] = neu;
                else
                    getippt << neu;
                break;
            case 2:
            case 3:
                getippt.insert(stelle, neu);
                break;
            default:
                if (stelle < getippt.size())
                    getippt.removeAt(stelle);
            }
        }

        const QStringList ergebnis = MischeZeilen(basis, skript, getippt);
        if (skript == basis) {
            ASSERT_EQ(ZlText(ergebnis), ZlText(getippt));
        }
        if (getippt == basis) {
            ASSERT_EQ(ZlText(ergebnis), ZlText(skript));
        }
        for (const QStringList* seite : {&skript, &getippt}) {
            QStringList neuInErgebnis;
            for (const QString& z : ergebnis)
                if (!basis.contains(z) && seite->contains(z))
                    neuInErgebnis << z;
            QStringList neuInSeite;
            for (const QString& z : *seite)
                if (!basis.contains(z))
                    neuInSeite << z;
            ASSERT_EQ(ZlText(neuInErgebnis), ZlText(neuInSeite)) << ZlText(ergebnis);
        }
        int zuletzt = -1;
        for (const QString& z : ergebnis) {
            const int b = int(basis.indexOf(z));
            if (b < 0)
                continue;
            ASSERT_GT(b, zuletzt) << ZlText(ergebnis);
            zuletzt = b;
            ASSERT_TRUE(skript.contains(z))
                << "a line the script deleted came back: " << ZlText(ergebnis);
        }
        for (const QString& z : basis) {
            if (skript.contains(z) && getippt.contains(z)) {
                ASSERT_TRUE(ergebnis.contains(z))
                    << z.toStdString() << " lost: " << ZlText(ergebnis);
            }
        }
    }
}
