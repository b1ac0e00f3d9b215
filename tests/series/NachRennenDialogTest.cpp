// The after-race dialog offscreen: its four decisions, the start dialog, the undo of
// "Ohne Speichern beenden", the automatic countdown and a corrected result cell.
#include "series/SerieTestHilfe.h"
#include "series/SerienDialogUmgebung.h"

#include "common/Meldungstexte.h"
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "series/USerieSpeicher.h"
#include "series/ui/FoSREasyMode.h"
#include "series/ui/FoSRNachRennen.h"
#include "series/ui/FrSREditRennErg.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

namespace {

class NachRennenDialog : public SerienDialogUmgebung
{
protected:
    NachRennenDialog()
    {
        tSerieDaten& sd = GlobalData->SerieDaten;
        sd.SerieName = QStringLiteral("Abend");
        sd.SerieAktiv = 1;
        d = AktuelleSerie().NeuerDurchgang(QStringLiteral("Freitag"));
        d->Durchgang = 1;
        FuelleDurchgang(*d, 3,
                        {{1, "Anna", 12, 0, 30},
                         {1, "Bernd", 10, 0, 60},
                         {2, "Carl", 0, 0, 0, 0, false},
                         {2, "Dora", 0, 0, 0, 0, false},
                         {3, "Anna", 0, 0, 0, 0, false},
                         {3, "Carl", 0, 0, 0, 0, false}});
        d->RennDaten.rbRennenTeilStrecke = true;
        d->GetStartAufSteckplatz(1, 1)->Platz = 1;
        d->GetStartAufSteckplatz(1, 2)->Platz = 2;
        d->WerteDurchgangAus();
        sd.AktuelleRennList = d;
        sd.LetztesRennen = 1;
        sd.NaechstesRennen = 2;
        LoescheAufgezeichneteMeldungen();
    }
    ~NachRennenDialog() override { LoescheAufgezeichneteMeldungen(); }

    // The dialog's decision after `aktion`, or -1 when it is still open.
    int Entscheidung(TFormSRNachRennen& dialog, const std::function<void()>& aktion)
    {
        int ergebnis = -1;
        const auto verbindung =
            QObject::connect(&dialog, &TFormSRNachRennen::Beendet, [&](quint8 e) { ergebnis = e; });
        aktion();
        QObject::disconnect(verbindung);
        return ergebnis;
    }

    TRennList* d = nullptr;
};

TEST_F(NachRennenDialog, StartDialogBeendetOhneFrageUndStartetDenGewaehltenLauf)
{
    GlobalData->SerieDaten.LetztesRennen = 0;
    {
        TFormSRNachRennen dialog(nullptr);
        dialog.show();
        EXPECT_TRUE(dialog.gbLetzterLauf->isHidden());
        EXPECT_EQ(dialog.btnNaechsterLauf->text(), QStringLiteral("&Lauf starten"));
        EXPECT_EQ(Entscheidung(dialog, [&] { dialog.btnOhneSpeichernEnde->click(); }), 3);
        EXPECT_TRUE(Meldungstexte().isEmpty()) << "no question in the start dialog";
    }
    TFormSRNachRennen dialog(nullptr);
    dialog.show();
    dialog.sPageControlLauf->setCurrentWidget(dialog.tsAuswahl);
    EXPECT_EQ(Entscheidung(dialog, [&] { dialog.btnNaechsterLauf->click(); }), -1)
        << "only from the page 'Nächster Lauf'";
    EXPECT_EQ(Meldungstexte().value(0),
              QStringLiteral("Eingabemaske \"Nächster Lauf\" muss zum Start aktiviert sein !"));
    dialog.sPageControlLauf->setCurrentWidget(dialog.tsNaechsterLauf);
    EXPECT_EQ(Entscheidung(dialog, [&] { dialog.btnNaechsterLauf->click(); }), 0);
    EXPECT_EQ(GlobalData->SerieDaten.LetztesRennen, 2);
    EXPECT_EQ(GlobalData->SerieDaten.LaufendeRennNummer, 2);
    EXPECT_TRUE(dialog.Fertig);
}

TEST_F(NachRennenDialog, OhneSpeichernFragtUndNimmtDenLetztenLaufZurueck)
{
    TFormSRNachRennen dialog(nullptr);
    dialog.show();
    EXPECT_EQ(dialog.btnNaechsterLauf->text(), QStringLiteral("&Speichern && Nächster Lauf"));
    LegeAntwortFest(mrNo);
    EXPECT_EQ(Entscheidung(dialog, [&] { dialog.btnOhneSpeichernEnde->click(); }), -1);
    EXPECT_TRUE(d->IstRennenGefahren(1)) << "No changes nothing";
    LegeAntwortFest(mrYes);
    EXPECT_EQ(Entscheidung(dialog, [&] { dialog.btnOhneSpeichernEnde->click(); }), 3);
    EXPECT_EQ(Meldungstexte().value(1), QStringLiteral("Ohne Speichern beenden ?"));
    EXPECT_FALSE(d->IstRennenGefahren(1)) << "the race is open again";
}

TEST_F(NachRennenDialog, KorrigierteZelleUndAutomatikStartenDenNaechstenLauf)
{
    d->RennDaten.AutomatikModus = true;
    d->RennDaten.AutomatikModusPausenzeit = 1;
    TFormSRNachRennen dialog(nullptr);
    dialog.show();
    EXPECT_TRUE(dialog.AutomatikTimer->isActive());
    EXPECT_EQ(dialog.gbGesamt->title(), QStringLiteral("Gesamtergebnis nach 1 Rennen"));

    // Bernd's laps are corrected to 14 and his partial distance typed as 150.
    QTableWidget& grid = *dialog.FrameSREditRennErg->Grid;
    ASSERT_EQ(grid.rowCount(), 2);
    ASSERT_EQ(grid.item(1, 2)->text(), QStringLiteral("Bernd"));
    grid.item(1, 3)->setText(QStringLiteral("14"));
    grid.item(1, 4)->setText(QStringLiteral("150"));
    qint32 runden = 0;
    EXPECT_TRUE(d->ErgebnisRunden(QStringLiteral("Bernd"), runden));
    EXPECT_EQ(runden, 14);
    EXPECT_EQ(d->GetStartAufSteckplatz(1, 2)->TeilStrecke, 99);
    EXPECT_EQ(grid.item(1, 4)->text(), QStringLiteral("99"));

    // Text that is no number: a German message, the cell as typed, the start unchanged.
    grid.item(0, 4)->setText(QStringLiteral("viel"));
    EXPECT_TRUE(
        Meldungstexte().join(QLatin1Char('\n')).contains(QStringLiteral("keine gültige Zahl")));
    EXPECT_EQ(grid.item(0, 4)->text(), QStringLiteral("viel"));
    grid.item(0, 4)->setText(QStringLiteral("30"));

    // One tick of a one-second pause starts the next race.
    EXPECT_EQ(Entscheidung(dialog, [&] { dialog.AutomatikTimerTimer(); }), 0);
    EXPECT_EQ(GlobalData->SerieDaten.LetztesRennen, 2);
}

TEST_F(NachRennenDialog, EasyModusUebernimmtTankUndMeldetWeiter)
{
    d->RennDaten.TankEinzelRennenSet100 = true;
    d->GetStartAufSteckplatz(1, 1)->TankStand = 64000;
    int weiter = 0;
    TFormSREasyMode fenster(nullptr, [&] { ++weiter; });
    fenster.Zeige();
    EXPECT_EQ(fenster.btnNaechsterLauf->text(), QStringLiteral("Fahrer Übernehmen && Weiter"));
    fenster.ChaosGeaendert(1);
    EXPECT_FALSE(fenster.btnNaechsterLauf->isEnabled());
    fenster.ChaosGeaendert(0);
    ASSERT_TRUE(fenster.btnNaechsterLauf->isEnabled());

    // Race 3 after race 2: Anna's tank of race 1 is taken although the heat fills tanks.
    GlobalData->SerieDaten.NaechstesRennen = 3;
    fenster.btnNaechsterLauf->click();
    EXPECT_EQ(weiter, 1);
    EXPECT_FALSE(fenster.isVisible());
    EXPECT_EQ(GlobalData->SerieDaten.TankEinzelRennenSetzen, 1);
    EXPECT_EQ(GlobalData->SerieDaten.LetztesRennen, 3);
    EXPECT_EQ(TimerData->Slot[1].TankStand1000, 64000);
}

} // namespace
