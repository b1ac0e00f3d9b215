// Who drives a series race in the race window on the emulated box: the race screen names the
// heat's drivers from the moment the window opens, through the start lights and until the
// cars' first passes; and a heat with two starts on one lane position (a damaged heat) races
// the position's first start only: the start dialog says in German whose start waits, the race
// result and the after-race grid go to the start that drove, and the waiting start keeps its
// laps, time, place and points.
#include "SerienRennenTest.h"
#include "common/OpenboxHilfen.h"
#include "race/UAuswahlFahrer.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "series/UPunkteList.h"
#include "series/ui/FrSREditRennErg.h"

#include <QLabel>
#include <QTableWidget>

namespace {

class SerienRennenFahrer : public SerienRennenTest
{
protected:
    static const TRennSet* StartVon(const TRennList& d, int rennen, const QString& fahrer)
    {
        for (int i = 0; i < d.AnzahlRennSets(); ++i)
            if (d.GetRennSet(i)->RennNummer == rennen && d.GetRennSet(i)->FahrerName == fahrer)
                return d.GetRennSet(i);
        return nullptr;
    }

    // The heat's race 1 seats Bernd on lane 1 only, race 2 Anna and Bernd. The window opens
    // after the start centre's seating, the director chooses race 2 in the start dialog, and
    // the start lights hold the start phase for two seconds: the screen names the drivers
    // seated at each moment.
    void PruefeNamenVonDerOeffnungBisZurErstenDurchfahrt()
    {
        Bahn();
        TRennList* d = NeuerAbendDurchgang();
        d->AnzahlRennen = 2;
        d->RennDaten.ZeitAuswertung.edRennRunden = QStringLiteral("10");
        const QString anna = QStringLiteral("Anna"), bernd = QStringLiteral("Bernd");
        // Race 1 leaves lane 2 free: its screen objects have no slot until race 2 seats one.
        ASSERT_TRUE(d->AddStart(1, 0, 1, bernd + QStringLiteral(" Wagen"), bernd, 1).Ok());
        ASSERT_TRUE(d->AddStart(2, 0, 1, anna + QStringLiteral(" Wagen"), anna, 1).Ok());
        ASSERT_TRUE(d->AddStart(2, 0, 2, bernd + QStringLiteral(" Wagen"), bernd, 2).Ok());
        ASSERT_TRUE(SpeichereSerieTSerie().Ok());
        // As the start centre seats a series race before its window opens.
        SetzeSerienFahrerVorStart(*d);

        // Start lights that hold the start phase for two seconds.
        m_WeitereElemente =
            "    <fahrer xpos=\"200\" ypos=\"10\" nr=\"1\" fc=\"FFFFFF\">Xxxxxxxx</fahrer>\n"
            "    <fahrer xpos=\"200\" ypos=\"50\" nr=\"2\" fc=\"FFFFFF\">Xxxxxxxx</fahrer>\n";
        Rennbildschirm(QStringLiteral("Test"));
        QFile ampel(Ordner.DatenPfad() + QStringLiteral("RennBildschirm/Test/Startampel.xml"));
        ASSERT_TRUE(ampel.open(QIODevice::WriteOnly));
        ampel.write(
            "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<startampel>\n  <rennen><start>"
            "<wait time=\"20\"/><rennstatus status=\"freigabe\"/></start></rennen>\n"
            "</startampel>\n");
        ampel.close();
        RennFenster(false);
        ASSERT_FALSE(HasFatalFailure());
        const auto zeigt = [&](const QString& eins, const QString& zwei) {
            return Zeigt(QStringLiteral("fahrer"), 1) == eins &&
                   Zeigt(QStringLiteral("fahrer"), 2) == zwei;
        };
        EXPECT_TRUE(WarteBis([&] { return zeigt(bernd, QString()); }))
            << "the window names race 1's drivers when it opens: "
            << Zeigt(QStringLiteral("fahrer"), 1).toStdString() << " / "
            << Zeigt(QStringLiteral("fahrer"), 2).toStdString();

        // The director chooses race 2 in the start dialog.
        Taste(Qt::Key_A, QStringLiteral("a"));
        ASSERT_TRUE(WarteBis([] { return NachRennenDialog() != nullptr; }));
        NachRennenDialog()->sPageControlLauf->setCurrentWidget(NachRennenDialog()->tsAuswahl);
        GlobalData->SerieDaten.NaechstesRennen = 2;
        NachRennenDialog()->sPageControlLauf->setCurrentWidget(NachRennenDialog()->tsNaechsterLauf);
        NachRennenDialog()->btnNaechsterLauf->click();
        ASSERT_FALSE(HasFatalFailure());
        const auto zeigtDieFahrer = [&] { return zeigt(anna, bernd); };
        EXPECT_TRUE(WarteBis([&] { return RaceState() == rsStartphase && zeigtDieFahrer(); }))
            << "start lights: " << int(RaceState()) << " "
            << Zeigt(QStringLiteral("fahrer"), 1).toStdString() << " / "
            << Zeigt(QStringLiteral("fahrer"), 2).toStdString();
        ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; })) << int(RaceState());
        // Green, no car has passed yet: two more refreshes still name them.
        const int schritte = m_Dienste.Schritte;
        ASSERT_TRUE(WarteBis([&] { return m_Dienste.Schritte > schritte + 1; }));
        EXPECT_TRUE(zeigtDieFahrer()) << Zeigt(QStringLiteral("fahrer"), 1).toStdString() << " / "
                                      << Zeigt(QStringLiteral("fahrer"), 2).toStdString();
        {
            std::lock_guard lock(*RealTimeCriticalSection);
            EXPECT_EQ(TimerData->Slot[1].Runde, KeineZeit) << "no pass yet";
        }
    }
};

// The same under openbox: a real framed window on X.
class SerienRennenFahrerOpenbox : public SerienRennenFahrer
{
protected:
    void SetUp() override
    {
        LW_NUR_UNTER_OPENBOX();
        SerienRennenFahrer::SetUp();
        m_Eingerichtet = true;
    }
    // Skipped outside the tier: nothing was set up that could be torn down.
    void TearDown() override
    {
        if (m_Eingerichtet)
            SerienRennenFahrer::TearDown();
    }

private:
    bool m_Eingerichtet = false;
};

} // namespace

TEST_F(SerienRennenFahrer, ADoubledLanePositionRacesItsFirstStartAndTheOtherKeepsItsValues)
{
    // Clara's start lies on lane position 1 behind Anna's: on lane 1, or on lane 2 as when a
    // start moved to another position in a damaged heat (the selection puts a driver in the
    // row of his lane).
    const struct
    {
        const char* Name;
        int ClarasSpur;
    } faelle[] = {{"same lane", 1}, {"other lane", 2}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.Name);
        Bahn();
        TRennList* d = NeuerAbendDurchgang();
        d->AnzahlRennen = 2;
        d->RennDaten.ZeitAuswertung.edRennRunden = QStringLiteral("10");
        d->RennDaten.NachJedemEinzelrennenPunkte = true;
        const QString anna = QStringLiteral("Anna"), bernd = QStringLiteral("Bernd"),
                      clara = QStringLiteral("Clara");
        ASSERT_TRUE(d->AddStart(1, 0, 1, anna + QStringLiteral(" Wagen"), anna, 1).Ok());
        ASSERT_TRUE(d->AddStart(1, 0, 1, QString(), clara, f.ClarasSpur).Ok());
        ASSERT_TRUE(d->AddStart(1, 0, 2, bernd + QStringLiteral(" Wagen"), bernd, 2).Ok());
        ASSERT_TRUE(d->AddStart(2, 0, 1, bernd + QStringLiteral(" Wagen"), bernd, 1).Ok());
        ASSERT_TRUE(d->AddStart(2, 0, 2, anna + QStringLiteral(" Wagen"), anna, 2).Ok());
        // What Clara's start holds from before; none of it may change.
        TRennSet& claras = *d->GetRennSet(1);
        claras.Runden = 14;
        claras.Gesamtzeit = 61000;
        claras.Restzeit = 61000;
        claras.SchnellsteRunde = 4100;
        claras.Platz = 1;
        claras.Punkte = 6;
        const TRennSet claraVorher = claras;
        ASSERT_TRUE(SpeichereSerieTSerie().Ok());

        TFormSRNachRennen* start = OeffneStartDialog();
        ASSERT_NE(start, nullptr);
        EXPECT_TRUE(start->pnInfo->text().contains(
            QStringLiteral("Rennen 1, Spurposition 1 ist doppelt belegt: Anna fährt, der Start "
                           "von Clara wartet und bleibt unverändert.")))
            << start->pnInfo->text().toStdString();
        const TFrameAuswahlFahrer& rows = *start->FrameAuswahlFahrer;
        EXPECT_EQ(rows.Zeilen[1]->FahrerText().toStdString(), "Anna");
        EXPECT_EQ(rows.Zeilen[2]->FahrerText().toStdString(), "Bernd");
        for (int n = 1; n <= 2; ++n)
            EXPECT_EQ(rows.Zeilen[size_t(n)]->cbFahrer->findText(clara), -1)
                << "the waiting start is not offered, row " << n;
        start->btnNaechsterLauf->click();
        ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; })) << int(RaceState());
        {
            std::lock_guard lock(*RealTimeCriticalSection);
            EXPECT_EQ(FahrerData[1].FahrerName.toStdString(), "Anna");
            EXPECT_EQ(FahrerData[2].FahrerName.toStdString(), "Bernd");
        }

        // Ten laps a race: the box drives two and the director ends the race with Escape, the
        // laps kept.
        FahreZweiRundenAbJetzt();
        ASSERT_FALSE(HasFatalFailure());
        LegeAntwortFest(mrYes);
        Taste(Qt::Key_Escape, QString(QChar(27)));
        ASSERT_TRUE(WarteBis([] { return NachRennenDialog() != nullptr; }))
            << "the race's results were not taken: " << int(RaceState());

        // The result grid shows the two starts that drove, each with its own result.
        const QTableWidget& grid = *NachRennenDialog()->FrameSREditRennErg->Grid;
        QStringList zeilen;
        for (int i = 0; i < grid.rowCount(); ++i)
            zeilen << grid.item(i, 0)->text() + QLatin1Char(' ') + grid.item(i, 2)->text() +
                          QLatin1Char(' ') + grid.item(i, 3)->text();
        EXPECT_EQ(zeilen, QStringList({"1 Anna 2", "2 Bernd 2"}));

        const struct
        {
            const QString& Fahrer;
            qint32 Schnellste;
            qint32 Platz;
        } gefahren[] = {{anna, 3000, 1}, {bernd, 3800, 2}};
        for (const auto& g : gefahren) {
            SCOPED_TRACE(g.Fahrer.toStdString());
            const TRennSet* s = StartVon(*d, 1, g.Fahrer);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->Runden, 2);
            EXPECT_EQ(s->SchnellsteRunde, g.Schnellste);
            EXPECT_EQ(s->Platz, g.Platz);
            EXPECT_TRUE(s->Gefahren);
            EXPECT_EQ(double(s->Punkte), double(AktuellePunkteList().PlatzPunkte(g.Platz, 2)))
                << "two drove the race";
        }
        const TRennSet* c = StartVon(*d, 1, clara);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Runden, claraVorher.Runden);
        EXPECT_EQ(c->Gesamtzeit, claraVorher.Gesamtzeit);
        EXPECT_EQ(c->Restzeit, claraVorher.Restzeit);
        EXPECT_EQ(c->SchnellsteRunde, claraVorher.SchnellsteRunde);
        EXPECT_EQ(c->Platz, claraVorher.Platz);
        EXPECT_EQ(double(c->Punkte), double(claraVorher.Punkte));
        EXPECT_EQ(c->Slot, claraVorher.Slot);
        EXPECT_FALSE(c->Gefahren) << "she waits";
        EXPECT_EQ(d->NaechstesRennen(), 2) << "the heat goes on with race 2";
        EXPECT_EQ(GlobalData->SerieDaten.NaechstesRennen, 2) << "the dialog's race list";
        EXPECT_FALSE(MeldungsTexte().contains(QStringLiteral("wurde bereits gefahren")))
            << MeldungsTexte().toStdString();

        // A correction in the grid reaches the start that drove, not the waiting one.
        QTableWidget& bearbeitbar = *NachRennenDialog()->FrameSREditRennErg->Grid;
        bearbeitbar.item(0, 3)->setText(QStringLiteral("3"));
        EXPECT_EQ(StartVon(*d, 1, anna)->Runden, 3);
        EXPECT_EQ(StartVon(*d, 1, clara)->Runden, claraVorher.Runden);

        NachRennenDialog()->btnSpeichernBeenden->click();
        ASSERT_TRUE(ZweiSchritteSpaeter());
        const std::unique_ptr<TSerie> gespeichert = GespeicherteSerie();
        ASSERT_NE(gespeichert, nullptr);
        const TRennList* heat = gespeichert->GetDurchgang(QStringLiteral("Abend"), 1);
        ASSERT_NE(heat, nullptr);
        const TRennSet* cs = StartVon(*heat, 1, clara);
        ASSERT_NE(cs, nullptr);
        EXPECT_EQ(cs->Runden, claraVorher.Runden) << "stored as she was";
        EXPECT_EQ(StartVon(*heat, 1, anna)->Runden, 3);

        delete Fenster.data();
        GlobalData->SerieDaten.AktuelleSerie->LoescheDurchgaenge();
        Bahnliste->Clear();
    }
}

TEST_F(SerienRennenFahrer, TheScreenNamesTheHeatsDriversFromTheOpeningUntilTheFirstPass)
{
    PruefeNamenVonDerOeffnungBisZurErstenDurchfahrt();
}

TEST_F(SerienRennenFahrerOpenbox, TheScreenNamesTheHeatsDriversFromTheOpeningUntilTheFirstPass)
{
    PruefeNamenVonDerOeffnungBisZurErstenDurchfahrt();
}
