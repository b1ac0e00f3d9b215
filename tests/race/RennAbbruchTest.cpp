// Aborting a race from the race window on the emulated box. In a running series race the
// window asks whether the laps driven so far are kept: Yes takes them into the heat and stores
// it as at the race's end (the after-race dialog follows, once), No keeps nothing of the race,
// which stays open. A paused series race and a plain single race are aborted without a
// question, and the race end handling does not run for them.
#include "SerienRennenTest.h"
#include "common/Meldungstexte.h"

namespace {

const QString RennAbbruchFrage = QStringLiteral(
    "Sollen die bisher gefahrenen Rennergebnisse von diesem Rennen gespeichert werden ?");

class RennAbbruch : public SerienRennenTest
{
protected:
    // The series "Clubabend" with the heat "Abend" on lanes 1 and 2, stored: race 1 Anna on
    // lane 1 and Bernd on lane 2, race 2 the other way round; ten laps a race.
    TRennList* SerienDurchgang()
    {
        TRennList* d = NeuerAbendDurchgang();
        d->AnzahlRennen = 2;
        d->RennDaten.ZeitAuswertung.edRennRunden = QStringLiteral("10");
        const QString anna = QStringLiteral("Anna"), bernd = QStringLiteral("Bernd");
        EXPECT_TRUE(d->AddStart(1, 0, 1, anna + QStringLiteral(" Wagen"), anna, 1).Ok());
        EXPECT_TRUE(d->AddStart(1, 0, 2, bernd + QStringLiteral(" Wagen"), bernd, 2).Ok());
        EXPECT_TRUE(d->AddStart(2, 0, 1, bernd + QStringLiteral(" Wagen"), bernd, 1).Ok());
        EXPECT_TRUE(d->AddStart(2, 0, 2, anna + QStringLiteral(" Wagen"), anna, 2).Ok());
        EXPECT_TRUE(SpeichereSerieTSerie().Ok());
        return d;
    }
};

} // namespace

TEST_F(RennAbbruch, InARunningSeriesRaceOnlyYesKeepsTheLapsDrivenSoFar)
{
    Bahn();
    SerienDurchgang();
    RennFenster();
    ASSERT_FALSE(HasFatalFailure());

    // The same race, aborted three times: paused, then No, then Yes. The paused abort has a
    // Yes ready for a question that must not come.
    const struct
    {
        const char* Name;
        bool Pausiert;
        int Antwort;
        bool Gefragt;
        bool Behalten;
    } faelle[] = {
        {"paused", true, mrYes, false, false},
        {"No", false, mrNo, true, false},
        {"Yes", false, mrYes, true, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.Name);
        StarteRennen(true);
        ASSERT_FALSE(HasFatalFailure());
        FahreZweiRundenAbJetzt();
        ASSERT_FALSE(HasFatalFailure());
        if (f.Pausiert) {
            Taste(Qt::Key_F5);
            ASSERT_TRUE(WarteBis([this] { return RaceState() == rsPause; })) << int(RaceState());
        }
        const int rennenden = m_Dienste.Rennenden;
        LoescheAufgezeichneteMeldungen();
        LegeAntwortFest(f.Antwort);
        Taste(Qt::Key_Escape, QString(QChar(27)));
        EXPECT_EQ(RaceState(), rsAbbruch);
        EXPECT_EQ(Meldungstexte(), f.Gefragt ? QStringList{RennAbbruchFrage} : QStringList());
        EXPECT_EQ(m_Dienste.StatusTexte.value(m_Dienste.StatusTexte.size() - 1),
                  QStringLiteral("Laufende Aktion wurde abgebrochen"));

        if (!f.Behalten) {
            ASSERT_TRUE(ZweiSchritteSpaeter());
            EXPECT_EQ(NachRennenDialog(), nullptr) << "the race did not end";
            EXPECT_EQ(m_Dienste.Rennenden, rennenden);
            const std::unique_ptr<TSerie> gespeichert = GespeicherteSerie();
            ASSERT_NE(gespeichert, nullptr);
            const TRennList* heat = gespeichert->GetDurchgang(QStringLiteral("Abend"), 1);
            ASSERT_NE(heat, nullptr);
            EXPECT_FALSE(heat->IstRennenGefahren(1));
            for (int i = 0; i < heat->AnzahlRennSets(); ++i)
                EXPECT_EQ(heat->GetRennSet(i)->Runden, 0)
                    << heat->GetRennSet(i)->FahrerName.toStdString();
            continue;
        }

        // Yes: the sequence timer ends the race as at its end, and the after-race dialog
        // shows race 1 as driven.
        ASSERT_TRUE(WarteBis([] { return NachRennenDialog() != nullptr; }))
            << "the race's results were not taken: " << int(RaceState());
        EXPECT_EQ(m_Dienste.Rennenden, rennenden + 1);
        EXPECT_TRUE(NachRennenDialog()->windowTitle().endsWith(
            QStringLiteral("Rennen: 1 - wurde gefahren")))
            << NachRennenDialog()->windowTitle().toStdString();

        const std::unique_ptr<TSerie> gespeichert = GespeicherteSerie();
        ASSERT_NE(gespeichert, nullptr);
        const TRennList* heat = gespeichert->GetDurchgang(QStringLiteral("Abend"), 1);
        ASSERT_NE(heat, nullptr);
        EXPECT_TRUE(heat->IstRennenGefahren(1));
        EXPECT_FALSE(heat->IstRennenGefahren(2));
        const struct
        {
            const char* Fahrer;
            qint32 Schnellste;
            qint32 Platz;
        } starts[] = {{"Anna", 3000, 1}, {"Bernd", 3800, 2}};
        for (const auto& s : starts) {
            SCOPED_TRACE(s.Fahrer);
            const TRennSet* start = nullptr;
            for (int i = 0; i < heat->AnzahlRennSets(); ++i)
                if (heat->GetRennSet(i)->RennNummer == 1 &&
                    heat->GetRennSet(i)->FahrerName == QLatin1String(s.Fahrer))
                    start = heat->GetRennSet(i);
            ASSERT_NE(start, nullptr);
            EXPECT_EQ(start->Runden, 2);
            EXPECT_EQ(start->SchnellsteRunde, s.Schnellste);
            EXPECT_EQ(start->Platz, s.Platz);
            EXPECT_GT(start->Gesamtzeit, 0);
            qint32 runden = 0;
            EXPECT_TRUE(heat->ErgebnisRunden(QString::fromLatin1(s.Fahrer), runden));
            EXPECT_EQ(runden, 2) << "the heat's result";
        }

        // "Speichern & Beenden" ends the race mode: no second question, no second race end.
        NachRennenDialog()->btnSpeichernBeenden->click();
        ASSERT_TRUE(ZweiSchritteSpaeter());
        EXPECT_EQ(NachRennenDialog(), nullptr);
        EXPECT_EQ(RaceState(), rsAbbruch);
        EXPECT_EQ(Meldungstexte(), QStringList{RennAbbruchFrage});
        EXPECT_EQ(m_Dienste.Rennenden, rennenden + 1);
        EXPECT_TRUE(Fenster->btnStartampel->isEnabled());
    }
}

TEST_F(RennAbbruch, APlainSingleRaceIsAbortedWithoutAQuestion)
{
    Bahn();
    RennFenster();
    ASSERT_FALSE(HasFatalFailure());
    StarteRennen(false);
    ASSERT_FALSE(HasFatalFailure());
    FahreZweiRundenAbJetzt();
    ASSERT_FALSE(HasFatalFailure());

    LoescheAufgezeichneteMeldungen();
    Taste(Qt::Key_Escape, QString(QChar(27)));
    EXPECT_EQ(RaceState(), rsAbbruch);
    EXPECT_EQ(Meldungstexte(), QStringList());
    ASSERT_TRUE(ZweiSchritteSpaeter());
    EXPECT_EQ(m_Dienste.Rennenden, 0) << "an aborted race has no race end";
    EXPECT_FALSE(Fenster->Screen()->HatOverlay()) << "no winner";
    EXPECT_TRUE(Fenster->btnStartampel->isEnabled());
}
