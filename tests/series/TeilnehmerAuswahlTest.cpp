// The participant picker: the search over the active drivers, the category filter, the moves
// with their order and the 250 limit, drivers deactivated meanwhile, the add-driver dialog.
#include "common/Meldungstexte.h"
#include "core/ProgrammUmgebung.h"
#include "series/SerienFahrerDaten.h"
#include "series/UTeilnehmerAuswahl.h"
#include "series/ui/FoSRAddFahrer.h"
#include "series/ui/FrSRTeilnFahrer.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The texts are taken row by row, so comparing the result checks the order as well as the content.
QStringList TeilnListe(const QListWidget* l)
{
    QStringList t;
    for (int i = 0; i < l->count(); ++i)
        t << l->item(i)->text();
    return t;
}

class TeilnehmerAuswahl : public ::testing::Test
{
protected:
    TeilnehmerAuswahl()
    {
        // The names go in unsorted, so the sorted list expected later comes from the reader and
        // not from the order of insertion.
        EXPECT_TRUE(FuegeSerienFahrerEin({"Jäger", "O'Brien", "anna", "Bernd", "100%_Max"}));
        // The 0 makes this driver inactive: he is missing from the expected lists, which leaves
        // six of the seven drivers.
        EXPECT_TRUE(FuegeSerienFahrerEin({"Ruhend"}, 0));
        // Only Katrin is given directory IDs here; the bars around the 7 let a condition match
        // that whole number.
        EXPECT_TRUE(FuegeSerienFahrerEin({"Katrin"}, 1, QStringLiteral("|-1|7|")));
    }

    // As a member it is built before the constructor body runs, so the inserts there already find
    // the database.
    TProgrammUmgebung m_Umgebung{true};
};

TEST_F(TeilnehmerAuswahl, SucheFindetUmlauteApostropheUndPlatzhalterZeichenWoertlich)
{
    QStringList alle;
    ASSERT_TRUE(HoleAktiveSerienFahrer(alle));
    // The order ignores case: "anna" stands before "Bernd", while a plain code comparison would
    // put lower case last.
    EXPECT_EQ(alle, QStringList({"100%_Max", "anna", "Bernd", "Jäger", "Katrin", "O'Brien"}));

    struct Fall
    {
        const char* Name;
        const char* Suche;
        QStringList Erwartet;
    };
    // As SQL wildcards "%" would find all six drivers and "n_" would find "anna" and "Bernd";
    // taken literally they find one and none.
    const Fall faelle[] = {
        {"umlaut klein", "jä", {"Jäger"}},
        {"apostroph", "O'B", {"O'Brien"}},
        {"prozent ist kein joker", "%", {"100%_Max"}},
        {"unterstrich ist kein joker", "n_", {}},
        {"gross und klein", "ANN", {"anna"}},
        {"leer", "", alle},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(FiltereSerienFahrer(alle, QString::fromUtf8(f.Suche), {}), f.Erwartet) << f.Name;
    // The third argument holds names to leave out. "a" occurs in "100%_Max", "anna" and "Katrin",
    // and "anna" is dropped; "Jäger" does not match because ä is not a.
    EXPECT_EQ(FiltereSerienFahrer(alle, QStringLiteral("a"), {QStringLiteral("anna")}),
              QStringList({"100%_Max", "Katrin"}));
}

TEST_F(TeilnehmerAuswahl, KategorieDerRennoptionenBeschraenktDieListe)
{
    GlobalData->Session.OptionenRennen.KategorieFahrer = QStringLiteral("(sDirID like '%|7|%')");
    QStringList alle;
    ASSERT_TRUE(HoleAktiveSerienFahrer(alle));
    EXPECT_EQ(alle, QStringList({"Katrin"}));
    // Text that is no category condition never reaches the SQL: the filter is left out.
    GlobalData->Session.OptionenRennen.KategorieFahrer =
        QStringLiteral("1=1) or (sDirID like '%|7|%'");
    ASSERT_TRUE(HoleAktiveSerienFahrer(alle));
    // Six is every active driver, so an unusable filter widens the list instead of emptying it or
    // failing the read.
    EXPECT_EQ(alle.size(), 6);
}

TEST_F(TeilnehmerAuswahl, VerschiebenVonUntenNachObenBisZurGrenze)
{
    QStringList links = {"A", "B", "C", "D"};
    QStringList rechts = {"X"};
    // The indexes refer to the list before the move. Working from the bottom keeps the smaller
    // ones valid: "C" at 2 goes first, then "A" at 0, which gives X, C, A.
    EXPECT_TRUE(VerschiebeTeilnehmer(links, {0, 2}, rechts));
    EXPECT_EQ(links, QStringList({"B", "D"}));
    EXPECT_EQ(rechts, QStringList({"X", "C", "A"}));

    QStringList viele;
    for (int i = 0; i < 249; ++i)
        viele << QString::number(i);
    QStringList rest = {"a", "b", "c"};
    // One place is free at 249. The lowest row "c" takes it, "a" and "b" stay where they were, and
    // false reports the incomplete move.
    EXPECT_FALSE(VerschiebeTeilnehmer(rest, {0, 1, 2}, viele));
    EXPECT_EQ(viele.size(), MaxSerienTeilnehmer);
    EXPECT_EQ(viele.last(), QStringLiteral("c"));
    EXPECT_EQ(rest, QStringList({"a", "b"}));

    QStringList gewaehlt = {"A", "B", "C"};
    // The removed names come back in the same order from the bottom up.
    EXPECT_EQ(EntferneTeilnehmer(gewaehlt, {0, 2}), QStringList({"C", "A"}));
    EXPECT_EQ(gewaehlt, QStringList({"B"}));
}

TEST_F(TeilnehmerAuswahl, FrameSpeichertTeilnehmerUndMeldetDieGrenze)
{
    TFrameSRTeilnFahrer f(nullptr);
    // Slot 2 stays empty on purpose: loading has to skip the gap and still find slot 3.
    GlobalData->SerieDaten.Fahrer[1] = QStringLiteral("Bernd");
    GlobalData->SerieDaten.Fahrer[3] = QStringLiteral("Jäger");
    f.LadeWerte();
    EXPECT_EQ(TeilnListe(f.lbTeilnFahrer), QStringList({"Bernd", "Jäger"}));
    EXPECT_EQ(TeilnListe(f.lbAlleFahrer), QStringList({"100%_Max", "anna", "Katrin", "O'Brien"}));
    EXPECT_EQ(f.eTeilnFahrer->text(), QStringLiteral("2"));
    EXPECT_FALSE(f.btnAdd->isEnabled());
    EXPECT_TRUE(f.btnAddAll->isEnabled());

    f.eSuche->setText(QStringLiteral("o'"));
    ASSERT_EQ(f.lbAlleFahrer->count(), 1);
    f.lbAlleFahrer->item(0)->setSelected(true);
    f.AktualisiereKnoepfe();
    EXPECT_TRUE(f.btnAdd->isEnabled());
    f.btnAdd->click();
    f.SpeichereWerte();
    EXPECT_EQ(GlobalData->SerieDaten.AnzahlFahrer, 3);
    // Saving closes the gap: Bernd takes slot 1, Jäger 2 and O'Brien 3, which overwrites the old
    // entry there.
    EXPECT_EQ(GlobalData->SerieDaten.Fahrer[3], QStringLiteral("O'Brien"));
    EXPECT_TRUE(GlobalData->SerieDaten.Fahrer[4].isEmpty());

    // A driver deactivated meanwhile leaves the series and is not offered again.
    ASSERT_TRUE(DataModul2->ExecStamm(
        QStringLiteral("update DriverItems set Activ=0 where Driver='Jäger'")));
    // With "o'" still in the search box Jäger would be hidden anyway, and the check below would
    // prove nothing.
    f.eSuche->clear();
    f.btnDelAllClick();
    EXPECT_TRUE(TeilnListe(f.lbTeilnFahrer).isEmpty());
    EXPECT_FALSE(TeilnListe(f.lbAlleFahrer).contains(QStringLiteral("Jäger")));
    EXPECT_TRUE(TeilnListe(f.lbAlleFahrer).contains(QStringLiteral("O'Brien")));

    // The 250th participant is added and the limit is shown.
    QStringList voll;
    // Five drivers are still active, so after 248 names two more fit and the others remain on the
    // left for the refusals below.
    for (int i = 0; i < 248; ++i)
        voll << QStringLiteral("F%1").arg(i);
    f.LadeListe(voll);
    LoescheAufgezeichneteMeldungen();
    f.btnAddAllClick();
    EXPECT_EQ(f.lbTeilnFahrer->count(), MaxSerienTeilnehmer);
    EXPECT_EQ(Meldungstexte(), QStringList({TextMaxTeilnehmer}));

    // The 251st is refused when it is added, by the button or by a double click, and stays on
    // the left; saving keeps all 250.
    const QStringList vorher = TeilnListe(f.lbTeilnFahrer);
    ASSERT_GT(f.lbAlleFahrer->count(), 0);
    f.resize(600, 400);
    f.show();
    // The clicks need item rectangles from a window that is really shown and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QString links = f.lbAlleFahrer->item(0)->text();
    for (const char* weg : {"Doppelklick", "Knopf"}) {
        LoescheAufgezeichneteMeldungen();
        const QRect zeile = f.lbAlleFahrer->visualItemRect(f.lbAlleFahrer->item(0));
        if (std::string_view(weg) == "Doppelklick") {
            // A double click is preceded by a single one, as from a user; the exact message list
            // shows that the pair reports the limit only once.
            QTest::mouseClick(f.lbAlleFahrer->viewport(), Qt::LeftButton, {}, zeile.center());
            QTest::mouseDClick(f.lbAlleFahrer->viewport(), Qt::LeftButton, {}, zeile.center());
        } else {
            QTest::mouseClick(f.lbAlleFahrer->viewport(), Qt::LeftButton, {}, zeile.center());
            // The button stays enabled on a full list, because the refusal with its message
            // happens on the click.
            ASSERT_TRUE(f.btnAdd->isEnabled()) << weg;
            QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        }
        EXPECT_EQ(Meldungstexte(), QStringList({TextMaxTeilnehmer})) << weg;
        EXPECT_EQ(TeilnListe(f.lbTeilnFahrer), vorher) << weg;
        EXPECT_TRUE(TeilnListe(f.lbAlleFahrer).contains(links)) << weg;
    }
    f.SpeichereWerte();
    EXPECT_EQ(GlobalData->SerieDaten.AnzahlFahrer, MaxSerienTeilnehmer);
    // The slots count from 1, so the last participant sits at the index equal to the limit.
    EXPECT_EQ(GlobalData->SerieDaten.Fahrer[MaxSerienTeilnehmer], vorher.last());
}

TEST_F(TeilnehmerAuswahl, DialogGibtDieAuswahlNurBeimSpeichernZurueck)
{
    TFormSRAddFahrer d(nullptr, {QStringLiteral("Bernd")});
    EXPECT_EQ(d.FrameSRTeilnFahrer->objectName(),
              QStringLiteral("FrameSRTeilnFahrerFormSRAddFahrer"));
    d.FrameSRTeilnFahrer->btnAddAllClick();
    d.btnCancel->click();
    EXPECT_FALSE(d.Gespeichert);
    // Everything had been moved to the right, yet cancelling hands nothing out.
    EXPECT_TRUE(d.Ergebnis.isEmpty());
    d.btnSave->click();
    EXPECT_TRUE(d.Gespeichert);
    // Bernd was passed in and the five other active drivers follow. They are added from the
    // bottom, so the topmost, "100%_Max", comes last.
    EXPECT_EQ(d.Ergebnis.size(), 6);
    EXPECT_EQ(d.Ergebnis.first(), QStringLiteral("Bernd"));
    EXPECT_EQ(d.Ergebnis.last(), QStringLiteral("100%_Max"));
}

} // namespace
