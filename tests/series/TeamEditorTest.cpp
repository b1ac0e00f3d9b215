// The team page: team frames set by "Anzahl Teams", drivers dragged between the lists, the teams
// stored into the series and read back.
#include "common/Meldungstexte.h"
#include "series/SerienDialogUmgebung.h"

#include "core/ULkData.h"
#include "series/UTeamMembers.h"
#include "series/ui/FrSRTeamEinzelEdit.h"
#include "series/ui/FrSRTeamMemberEdit.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class TeamEditor : public SerienDialogUmgebung
{
protected:
    // Clears messages recorded earlier, so that a test compares just its own.
    TeamEditor() { LoescheAufgezeichneteMeldungen(); }
};

// Makes the entry current, since NimmVon takes the source list's current entry. A failed ASSERT
// leaves this helper but not the calling test.
void WaehleErstes(QListWidget& liste, const QString& text)
{
    const QList<QListWidgetItem*> k = liste.findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(k.isEmpty()) << text.toStdString();
    liste.setCurrentItem(k.first());
}

TEST_F(TeamEditor, TeamsEntstehenPerZiehenUndWerdenGespeichert)
{
    TFrameSRTeamMemberEdit f(nullptr);
    // The argument true opens the page as for a new series, with two teams under default names;
    // the second page further down passes false to read the stored teams.
    f.LadeWerte(true);
    ASSERT_EQ(f.AnzahlTeams(), 2);
    EXPECT_EQ(f.Team(2)->TeamName(), QStringLiteral("Team 2"));
    // Guards the three item calls below, as item gives null beyond the end of the list.
    ASSERT_GE(f.lbAlleFahrer->count(), 3);
    const QString a = f.lbAlleFahrer->item(0)->text();
    const QString b = f.lbAlleFahrer->item(1)->text();
    const QString c = f.lbAlleFahrer->item(2)->text();

    f.Team(1)->sTeamname->setText(QStringLiteral("Rot"));
    f.Team(2)->sTeamname->setText(QStringLiteral("Blau"));
    TTeamDragListe& rot = *f.Team(1)->lbGruppe;
    TTeamDragListe& blau = *f.Team(2)->lbGruppe;
    // The third drag repeats the first driver and must change nothing.
    for (const QString& n : {a, b, a}) {
        WaehleErstes(*f.lbAlleFahrer, n);
        rot.NimmVon(*f.lbAlleFahrer);
    }
    EXPECT_EQ(rot.Eintraege(), (QStringList{a, b})) << "a driver is added once";
    EXPECT_GE(f.lbAlleFahrer->count(), 3) << "the list of all drivers keeps its entries";
    WaehleErstes(*f.lbAlleFahrer, c);
    blau.NimmVon(*f.lbAlleFahrer);
    // Moved between teams the driver leaves his old team; a list takes nothing from itself.
    WaehleErstes(rot, b);
    blau.NimmVon(rot);
    EXPECT_FALSE(blau.NimmVon(blau));
    EXPECT_EQ(rot.Eintraege(), QStringList{a});
    EXPECT_EQ(blau.Eintraege(), (QStringList{c, b}));
    WaehleErstes(blau, b);
    // Dragging a driver back to the list of all drivers takes him out of his team, so c and b
    // become c alone.
    f.lbAlleFahrer->NimmVon(blau);
    EXPECT_EQ(blau.Eintraege(), QStringList{c});

    f.SpeichereWerte();
    // The teams are now the participants: two are counted, although the page knows more drivers,
    // and Fahrer starts at index 1.
    const tSerieDaten& sd = GlobalData->SerieDaten;
    EXPECT_EQ(sd.TeamRennen, 1);
    EXPECT_EQ(sd.AnzahlFahrer, 2);
    EXPECT_EQ(sd.Fahrer[1], QStringLiteral("Rot"));

    // A second page has no widgets in common with the first, so what it shows must come from the
    // stored series.
    TFrameSRTeamMemberEdit wieder(nullptr);
    wieder.LadeWerte(false);
    ASSERT_EQ(wieder.AnzahlTeams(), 2);
    EXPECT_EQ(wieder.Team(2)->TeamName(), QStringLiteral("Blau"));
    EXPECT_EQ(wieder.Team(2)->lbGruppe->Eintraege(), QStringList{c});
}

TEST_F(TeamEditor, AnzahlTeamsPrueftDieEingabeUndFragtVorDemLoeschen)
{
    TFrameSRTeamMemberEdit f(nullptr);
    f.LadeWerte(true);
    struct Fall
    {
        const char* Text;
        int Antwort;
        int Teams;
        const char* Meldung;
    };
    // The cases share one page and build on each other: 2 teams become 4, stay 4 through two bad
    // inputs and a refusal, and drop to 1 on consent. Changing the order changes the expected
    // counts.
    const Fall faelle[] = {
        {"4", 0, 4, nullptr},
        {"0", 0, 4, "Fehler beim Eingabewert \"Anzahl Teams\""},
        {"x", 0, 4, "'x' ist kein gültiger ganzzahliger Wert"},
        {"1", mrNo, 4, "Sollen Teams und auch die Teammitglieder wirklich gelöscht ?"},
        {"1", mrYes, 1, "Sollen Teams und auch die Teammitglieder wirklich gelöscht ?"},
    };
    for (const Fall& fall : faelle) {
        LoescheAufgezeichneteMeldungen();
        // 0 means that no answer is prepared, as these inputs ask no question.
        if (fall.Antwort)
            LegeAntwortFest(fall.Antwort);
        f.eAnzahlTeams->setText(QString::fromUtf8(fall.Text));
        f.btnAnzahlFahrerProGruppe->click();
        EXPECT_EQ(f.AnzahlTeams(), fall.Teams) << fall.Text;
        // Compares the whole list of messages, so an additional one fails as well, and a case
        // without a text demands silence.
        EXPECT_EQ(Meldungstexte(),
                  fall.Meldung ? QStringList{QString::fromUtf8(fall.Meldung)} : QStringList())
            << fall.Text;
    }
    EXPECT_EQ(f.Team(1)->objectName(), QStringLiteral("FrameEinzelGruppe1"));
}

} // namespace
