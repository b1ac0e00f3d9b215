// The after-race dialog offscreen: its four decisions, the start dialog, the undo of
// "Ohne Speichern beenden", the automatic countdown and a corrected result cell; the result
// grid's stored height, its cells and the start positions under every shipped skin.
#include "common/Lesbarkeit.h"
#include "common/OpenboxHilfen.h"
#include "series/SerieTestHilfe.h"
#include "series/SerienDialogUmgebung.h"

#include "common/Meldungstexte.h"
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "core/ui/FMainSkins.h"
#include "core/ui/LwPictureComboBox.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "series/USerieSpeicher.h"
#include "series/ui/FoSREasyMode.h"
#include "series/ui/FoSRNachRennen.h"
#include "series/ui/FrSREditRennErg.h"
#include "series/ui/FrSRListView.h"
#include "series/ui/FrSRTeilStreckePosAnzeige.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <cmath>

namespace {

// Opens the dialog on a heat whose race 1 is driven and whose races 2 and 3 are open, then works
// its buttons, cells and timer and reads the effect from the heat and the global data.
// LetztesRennen selects the form: 1 shows the result of race 1, while 0 turns the same class into
// the start dialog. It must be set before the dialog is constructed, like the heat's other
// settings. Decisions arrive through the signal Beendet, which Entscheidung turns into a return
// value. The later tests measure the laid-out window, so they wait until it is exposed.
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
        // The places of race 1 are set by hand before the evaluation, which builds the heat's
        // result from the starts.
        d->GetStartAufSteckplatz(1, 1)->Platz = 1;
        d->GetStartAufSteckplatz(1, 2)->Platz = 2;
        d->WerteDurchgangAus();
        sd.AktuelleRennList = d;
        // Race 1 is the one just finished and race 2 the one on offer. Starting the next race
        // moves LetztesRennen on to NaechstesRennen, here from 1 to 2.
        sd.LetztesRennen = 1;
        sd.NaechstesRennen = 2;
        // The tests read messages by index, so the list has to be empty when they begin.
        LoescheAufgezeichneteMeldungen();
    }
    ~NachRennenDialog() override { LoescheAufgezeichneteMeldungen(); }

    // The dialog's decision after `aktion`, or -1 when it is still open.
    int Entscheidung(TFormSRNachRennen& dialog, const std::function<void()>& aktion)
    {
        // The signal is only heard while the action runs, so a decision that comes later is not
        // seen. If several arrive, the last one counts.
        int ergebnis = -1;
        const auto verbindung =
            QObject::connect(&dialog, &TFormSRNachRennen::Beendet, [&](quint8 e) { ergebnis = e; });
        aktion();
        // The lambda holds a reference to the local result. The dialog lives on after this call,
        // and a later signal would write to a variable that no longer exists.
        QObject::disconnect(verbindung);
        return ergebnis;
    }

    TRennList* d = nullptr;
};

// Under openbox on its 1024 x 768 screen: a real frame, the screen of a small laptop.
class NachRennenDialogOpenbox : public NachRennenDialog
{
protected:
    void SetUp() override
    {
        LW_NUR_UNTER_OPENBOX();
        NachRennenDialog::SetUp();
    }
};

using Lesbarkeit::TextKontrast;

using Lesbarkeit::MitgelieferteSkins;
using Lesbarkeit::StyleSheetZurueck;

TEST_F(NachRennenDialog, StartDialogBeendetOhneFrageUndStartetDenGewaehltenLauf)
{
    // No last race: the dialogs of this test are start dialogs, with the result group hidden and
    // another text on the start button.
    GlobalData->SerieDaten.LetztesRennen = 0;
    {
        TFormSRNachRennen dialog(nullptr);
        dialog.show();
        EXPECT_TRUE(dialog.gbLetzterLauf->isHidden());
        EXPECT_EQ(dialog.btnNaechsterLauf->text(), QStringLiteral("&Lauf starten"));
        // 3 is the decision to end without saving, 0 the one to start the next race.
        EXPECT_EQ(Entscheidung(dialog, [&] { dialog.btnOhneSpeichernEnde->click(); }), 3);
        EXPECT_TRUE(Meldungstexte().isEmpty()) << "no question in the start dialog";
    }
    TFormSRNachRennen dialog(nullptr);
    dialog.show();
    // On the selection page the start button only reports a message and leaves the dialog open.
    // The same click on the page of the next race then gives 0.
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
    // The answer is laid down before the click, because the question is asked and answered while
    // the click is being handled.
    LegeAntwortFest(mrNo);
    EXPECT_EQ(Entscheidung(dialog, [&] { dialog.btnOhneSpeichernEnde->click(); }), -1);
    EXPECT_TRUE(d->IstRennenGefahren(1)) << "No changes nothing";
    LegeAntwortFest(mrYes);
    EXPECT_EQ(Entscheidung(dialog, [&] { dialog.btnOhneSpeichernEnde->click(); }), 3);
    // Both clicks asked the question: index 0 belongs to the one answered with No, index 1 to this
    // one.
    EXPECT_EQ(Meldungstexte().value(1), QStringLiteral("Ohne Speichern beenden ?"));
    EXPECT_FALSE(d->IstRennenGefahren(1)) << "the race is open again";
}

TEST_F(NachRennenDialog, KorrigierteZelleUndAutomatikStartenDenNaechstenLauf)
{
    // The automatic mode is switched on before the dialog is built, so its timer is already
    // running once it is shown.
    d->RennDaten.AutomatikModus = true;
    d->RennDaten.AutomatikModusPausenzeit = 1;
    TFormSRNachRennen dialog(nullptr);
    dialog.show();
    EXPECT_TRUE(dialog.AutomatikTimer->isActive());
    EXPECT_EQ(dialog.gbGesamt->title(), QStringLiteral("Gesamtergebnis nach 1 Rennen"));

    // Bernd's laps are corrected to 14 and his partial distance typed as 150.
    QTableWidget& grid = *dialog.FrameSREditRennErg->Grid;
    ASSERT_EQ(grid.rowCount(), 2);
    // Row 1 is the second start of race 1. Column 2 holds the driver, 3 the laps and 4 the partial
    // distance.
    ASSERT_EQ(grid.item(1, 2)->text(), QStringLiteral("Bernd"));
    // Setting the text of an item makes the table report a changed cell, and the correction goes
    // from there into the heat without a button.
    grid.item(1, 3)->setText(QStringLiteral("14"));
    grid.item(1, 4)->setText(QStringLiteral("150"));
    qint32 runden = 0;
    // Race 1 is Bernd's only driven race, so his total for the heat equals the corrected 14 laps.
    EXPECT_TRUE(d->ErgebnisRunden(QStringLiteral("Bernd"), runden));
    EXPECT_EQ(runden, 14);
    // The partial distance ends at 99: the typed 150 is cut to that value in the start, and the
    // cell is rewritten to match.
    EXPECT_EQ(d->GetStartAufSteckplatz(1, 2)->TeilStrecke, 99);
    EXPECT_EQ(grid.item(1, 4)->text(), QStringLiteral("99"));

    // Text that is no number: a German message, the cell as typed, the start unchanged.
    grid.item(0, 4)->setText(QStringLiteral("viel"));
    EXPECT_TRUE(
        Meldungstexte().join(QLatin1Char('\n')).contains(QStringLiteral("keine gültige Zahl")));
    EXPECT_EQ(grid.item(0, 4)->text(), QStringLiteral("viel"));
    // A readable number goes back into the cell before the countdown is tried.
    grid.item(0, 4)->setText(QStringLiteral("30"));

    // One tick of a one-second pause starts the next race.
    EXPECT_EQ(Entscheidung(dialog, [&] { dialog.AutomatikTimerTimer(); }), 0);
    EXPECT_EQ(GlobalData->SerieDaten.LetztesRennen, 2);
}

TEST_F(NachRennenDialog, EasyModusUebernimmtTankUndMeldetWeiter)
{
    d->RennDaten.TankEinzelRennenSet100 = true;
    d->GetStartAufSteckplatz(1, 1)->TankStand = 64000;
    // Counts the calls of the callback; the window is expected to call it exactly once for the
    // accepted drivers.
    int weiter = 0;
    TFormSREasyMode fenster(nullptr, [&] { ++weiter; });
    fenster.Zeige();
    EXPECT_EQ(fenster.btnNaechsterLauf->text(), QStringLiteral("Fahrer Übernehmen && Weiter"));
    // A chaos state of 1 locks the button and 0 releases it again; the click further down needs it
    // enabled.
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

TEST_F(NachRennenDialog, EinDoppeltBelegterPlatzFaehrtImEinzelModusNurSeinenErstenStart)
{
    // Bernd's start lies behind Carl's on lane position 1 of race 2 (a damaged heat); Bernd
    // has 10 laps in the heat, Carl none.
    ASSERT_TRUE(d->AddStart(2, 0, 1, QStringLiteral("Auto"), QStringLiteral("Bernd"), 1).Ok());
    TimerData->CountOfSlots = 4;
    int weiter = 0;
    TFormSREasyMode fenster(nullptr, [&] { ++weiter; });
    fenster.Zeige();
    EXPECT_TRUE(fenster.pnInfo->text().contains(
        QStringLiteral("Rennen 2, Spurposition 1 ist doppelt belegt: Carl fährt, der Start von "
                       "Bernd wartet und bleibt unverändert.")))
        << fenster.pnInfo->text().toStdString();
    const TFrameAuswahlFahrer& rows = *fenster.FrameAuswahlFahrer;
    EXPECT_EQ(rows.Zeilen[1]->FahrerText().toStdString(), "Carl");
    // findText gives -1 for a missing entry: the waiting driver is not even offered in the list
    // for this position.
    EXPECT_EQ(rows.Zeilen[1]->cbFahrer->findText(QStringLiteral("Bernd")), -1);

    fenster.btnNaechsterLauf->click();
    EXPECT_EQ(weiter, 1);
    // The lane data are read under the lock, which is taken after the click has been handled and
    // held to the end of the test.
    std::lock_guard lock(*RealTimeCriticalSection);
    EXPECT_EQ(FahrerData[1].FahrerName.toStdString(), "Carl");
    // A driver without a driven race has -1 here, not 0. A 10 would mean that the lane had taken
    // Bernd's laps.
    EXPECT_EQ(TimerData->Slot[1].RundenImDurchgang, -1) << "Carl's laps, not the waiting Bernd's";
}

TEST_F(NachRennenDialog, DieErgebnisTabelleBehaeltIhreHoeheNachDemStartDialog)
{
    // A height of 0 as the start dialog used to store it, then a start dialog of its own.
    ASSERT_TRUE(RegSchreibeString(RegKeyEinstellungen, QStringLiteral("FormSRNachRennenSplitter"),
                                  QStringLiteral("0")));
    // The first pass begins with the stored 0, the second with whatever the dialogs of the first
    // pass left behind.
    for (int durchlauf = 1; durchlauf <= 2; ++durchlauf) {
        GlobalData->SerieDaten.LetztesRennen = 0;
        {
            TFormSRNachRennen start(nullptr);
            start.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&start));
            EXPECT_TRUE(start.gbLetzterLauf->isHidden());
            QTest::mouseClick(start.btnOhneSpeichernEnde, Qt::LeftButton);
            EXPECT_TRUE(start.Fertig);
        }
        GlobalData->SerieDaten.LetztesRennen = 1;
        TFormSRNachRennen dialog(nullptr);
        dialog.show();
        // Heights and cell positions are only meaningful once the window is on the screen and its
        // layout has run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QTableWidget& grid = *dialog.FrameSREditRennErg->Grid;
        ASSERT_EQ(grid.rowCount(), 2);
        EXPECT_GE(dialog.gbLetzterLauf->height(), 120) << durchlauf;
        // Both result rows can be read in full.
        for (int z = 0; z < grid.rowCount(); ++z)
            EXPECT_TRUE(grid.viewport()->rect().contains(grid.visualItemRect(grid.item(z, 3))))
                << durchlauf << " row " << z;
        dialog.close();
    }
    // The default of 0 makes a missing entry fail just like a height that is too small.
    EXPECT_GE(RegLeseInteger(RegKeyEinstellungen, QStringLiteral("FormSRNachRennenSplitter"), 0),
              120);
}

TEST_F(NachRennenDialog, KorrekturZellenUndStartPositionenSindUnterJedemSkinLesbar)
{
    const StyleSheetZurueck zurueck;
    const auto skins = MitgelieferteSkins();
    ASSERT_GE(skins.size(), 6) << "no skin, three built in, two in the data folder";
    for (const auto& [name, sheet] : skins) {
        SCOPED_TRACE(name.toStdString());
        // Only the entry without a skin may have an empty sheet. Any other empty one would measure
        // the plain look under the name of a skin.
        ASSERT_TRUE(name == QStringLiteral("ohne Skin") || !sheet.isEmpty());
        qApp->setStyleSheet(sheet);
        TFormSRNachRennen dialog(nullptr);
        dialog.resize(1100, 700);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTableWidget& grid = *dialog.FrameSREditRennErg->Grid;
        // A selected or current cell is drawn in highlight colours. Both are cleared so that the
        // ordinary text and background are measured.
        grid.clearSelection();
        grid.setCurrentIndex(QModelIndex());
        // The laps and the partial distance: the cells a user corrects.
        for (int spalte : {3, 4}) {
            // Two pixels are cut from each side, which keeps the grid lines out of the picture
            // whose contrast is measured.
            const QRect zelle = grid.visualItemRect(grid.item(0, spalte)).adjusted(2, 2, -2, -2);
            const QImage bild = grid.viewport()->grab(zelle).toImage();
            EXPECT_GE(TextKontrast(bild), 4.5) << "column " << spalte;
        }
        // Race 2 starts Carl and Dora at start/finish.
        QLineEdit* box = dialog.FrameTeilStreckePos->Boxen[1];
        ASSERT_TRUE(box->isVisible());
        EXPECT_EQ(box->text(), QStringLiteral("Start/Ziel"));
        EXPECT_GE(TextKontrast(box->grab().toImage()), 4.5);
        // The drivers and cars of the next race.
        for (int s = 1; s <= d->AnzahlSlots; ++s) {
            const TFrameAuswahlOneFahrer* zeile = dialog.FrameAuswahlFahrer->Zeilen[size_t(s)];
            for (TLwPictureComboBox* liste : {zeile->cbFahrer, zeile->cbFahrzeug}) {
                // A list without text has nothing whose contrast could be measured.
                if (liste->currentText().trimmed().isEmpty())
                    continue;
                QStyleOptionComboBox option;
                // The option takes size, state and palette from the list, and the style then names
                // the rectangle of the text field. Frame and arrow stay out of the picture, as
                // their colours would distort the contrast.
                option.initFrom(liste);
                const QRect feld = liste->style()
                                       ->subControlRect(QStyle::CC_ComboBox, &option,
                                                        QStyle::SC_ComboBoxEditField, liste)
                                       .adjusted(2, 2, -2, -2);
                EXPECT_GE(TextKontrast(liste->grab(feld).toImage()), 4.5)
                    << "row " << s << " " << liste->currentText().toStdString();
            }
        }

        // Pictures are only saved when the variable names a folder; unset, it reads as empty and
        // the test just measures.
        const QByteArray ordner = qgetenv("LW_SCREENSHOT_DIR");
        if (!ordner.isEmpty()) {
            const QString datei = name == QStringLiteral("ohne Skin")
                                      ? QStringLiteral("nach-rennen-dialog.png")
                                      : QStringLiteral("nach-rennen-dialog-%1.png").arg(name);
            dialog.grab().save(QDir(QString::fromLocal8Bit(ordner)).filePath(datei));
        }
    }
}

TEST_F(NachRennenDialog, StartPositionenStehenAufHoeheIhrerSpur)
{
    TFormSRNachRennen dialog(nullptr);
    dialog.resize(1100, 700);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Widgets on a hidden page are not visible, so the page of the next race has to be the current
    // one.
    ASSERT_EQ(dialog.sPageControlLauf->currentWidget(), dialog.tsNaechsterLauf);
    const TFrameAuswahlFahrer& auswahl = *dialog.FrameAuswahlFahrer;
    for (int s = 1; s <= d->AnzahlSlots; ++s) {
        const QLineEdit* box = dialog.FrameTeilStreckePos->Boxen[size_t(s)];
        const TFrameAuswahlOneFahrer* zeile = auswahl.Zeilen[size_t(s)];
        ASSERT_TRUE(box->isVisible()) << s;
        ASSERT_TRUE(zeile && zeile->isVisible()) << s;
        // The box and the driver list sit in different parents. Their centres are compared in
        // screen coordinates, and up to two pixels of difference are accepted for rounding.
        const int boxMitte = box->mapToGlobal(box->rect().center()).y();
        const QWidget* fahrer = zeile->cbFahrer;
        const int zeilenMitte = fahrer->mapToGlobal(fahrer->rect().center()).y();
        EXPECT_LE(std::abs(boxMitte - zeilenMitte), 2) << "lane position " << s;
    }
}

// The standings beside the driver selection on the screens race nights use: started as a child
// of this program on an offscreen screen of that size, as a screen is fixed per process. A
// table with every point column needs a full-HD screen beside the driver selection; the plain
// one fits a laptop's.
TEST_F(NachRennenDialog, StandingsShowEveryColumnBesideTheDriverSelection)
{
    const struct
    {
        int Breite;
        int Hoehe;
        bool AllePunktSpalten;
    } faelle[] = {{1920, 1080, true}, {1366, 768, false}};
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.Breite << "x" << f.Hoehe);
        const QString konfig = ordner.filePath(QStringLiteral("bildschirm.json"));
        QFile datei(konfig);
        // Both cases use the same file name; truncating removes the first screen's text before the
        // second is written.
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
        datei.write(QStringLiteral(R"({"screens":[{"name":"Test","x":0,"y":0,"width":%1,)"
                                   R"("height":%2,"logicalDpi":96,"dpr":1}]})")
                        .arg(f.Breite)
                        .arg(f.Hoehe)
                        .toUtf8());
        // Closing writes the buffered text to disk, which has to happen before the child reads the
        // file at its start.
        datei.close();
        QProcess kind;
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"),
                        QStringLiteral("offscreen:configfile=") + konfig);
        // The child compares this width with its real screen. If the platform ignored the
        // configuration, it would fail there instead of measuring the wrong size.
        umgebung.insert(QStringLiteral("LW_TEST_BILDSCHIRMBREITE"), QString::number(f.Breite));
        umgebung.insert(QStringLiteral("LW_TEST_ALLE_PUNKTSPALTEN"),
                        QString::number(int(f.AllePunktSpalten)));
        kind.setProcessEnvironment(umgebung);
        kind.setProcessChannelMode(QProcess::MergedChannels);
        // The filter picks the one test, but its DISABLED_ prefix would still keep it from running
        // without the second argument.
        kind.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=NachRennenDialog.DISABLED_StandingsOnThisScreen"),
             QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(kind.waitForFinished(180000));
        const QString ausgabe = QString::fromLocal8Bit(kind.readAll());
        EXPECT_EQ(kind.exitCode(), 0) << ausgabe.toStdString();
        // A filter that matches nothing also ends with exit code 0. The line with one passed test
        // proves that the child really ran it.
        EXPECT_TRUE(ausgabe.contains(QStringLiteral("[  PASSED  ] 1 test")))
            << ausgabe.toStdString();
    }
}

// Run by the test above on its screen: opened and opened again (with the width it left
// behind), the last column is in view, the driver selection keeps its width and the dialog
// stays on the screen.
TEST_F(NachRennenDialog, DISABLED_StandingsOnThisScreen)
{
    const QRect frei = QGuiApplication::primaryScreen()->availableGeometry();
    // In a run without the parent test the variable is missing and reads as 0, so the test stops
    // here.
    ASSERT_EQ(frei.width(), qEnvironmentVariableIntValue("LW_TEST_BILDSCHIRMBREITE"));
    const bool alle = qEnvironmentVariableIntValue("LW_TEST_ALLE_PUNKTSPALTEN") != 0;
    // Points for the fastest lap and the pole bring one column each, 6 + 2 = 8. The add-on column
    // is the last one in both cases; the 0.5 only puts a value into it.
    if (alle) {
        GlobalData->SerieDaten.PunkteList->ZpSchnellsteRunde = 2;
        GlobalData->SerieDaten.PunkteList->ZpPoleQuali = 1;
        d->SetPunkteAddOn(QStringLiteral("Bernd"), 0.5L);
    }
    for (int oeffnung = 1; oeffnung <= 2; ++oeffnung) {
        SCOPED_TRACE(oeffnung);
        TFormSRNachRennen dialog(nullptr);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_TRUE(frei.contains(dialog.frameGeometry()));
        const QTreeView& stand = *dialog.FrameGesamtErg->lv;
        const QHeaderView& kopf = *stand.header();
        EXPECT_EQ(kopf.count(), alle ? 8 : 6);
        // The header's sections can be moved, so the last visible place is translated into the
        // logical column before its title and width are read.
        const int letzte = kopf.logicalIndex(kopf.count() - 1);
        EXPECT_EQ(kopf.model()->headerData(letzte, Qt::Horizontal).toString(),
                  QStringLiteral("Pkt AddOn"));
        // Left edge plus width is the right edge of the last column; it may not lie beyond the
        // visible part of the table.
        EXPECT_LE(kopf.sectionViewportPosition(letzte) + kopf.sectionSize(letzte),
                  stand.viewport()->width());
        EXPECT_FALSE(stand.horizontalScrollBar()->isVisible());
        // The start positions at the right of the driver selection are inside the page.
        const QWidget& seite = *dialog.tsNaechsterLauf;
        const QRect pos(dialog.gbPosTeil->mapTo(&seite, QPoint()), dialog.gbPosTeil->size());
        EXPECT_TRUE(seite.rect().contains(pos)) << pos.x() << "+" << pos.width();
        const QByteArray bilder = qgetenv("LW_SCREENSHOT_DIR");
        if (!bilder.isEmpty() && oeffnung == 1)
            dialog.grab().save(
                QDir(QString::fromLocal8Bit(bilder))
                    .filePath(QStringLiteral("nach-rennen-stand-%1.png").arg(frei.width())));
        dialog.close();
    }
}

// On a 1024-pixel screen the dialog at 1000 pixels shows the standings with their points
// without a horizontal scroll bar: the driver selection beside them gives way (narrower name
// columns, the binding buttons wrapped) and still shows every column and button. The dialog
// stays on the screen.
TEST_F(NachRennenDialogOpenbox, StandingsShowTheirPointsAtThousandPixelsOnASmallScreen)
{
    const QRect frei = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(frei.width(), TXvfbOpenbox::BildschirmBreite);
    TFormSRNachRennen dialog(nullptr);
    // Checked before the dialog is shown: 1000 is the width it gives itself, not one the window
    // manager has set.
    ASSERT_EQ(dialog.width(), 1000);
    dialog.show();
    ASSERT_TRUE(WarteAufXGroesse(&dialog));
    QApplication::processEvents();
    // The frame geometry includes the title bar and borders, which here come from a real window
    // manager and need room on the screen too.
    EXPECT_TRUE(frei.contains(dialog.frameGeometry()))
        << dialog.frameGeometry().x() << "+" << dialog.frameGeometry().width();
    const QTreeView& stand = *dialog.FrameGesamtErg->lv;
    const QHeaderView& kopf = *stand.header();
    const int letzte = kopf.logicalIndex(kopf.count() - 1);
    EXPECT_EQ(kopf.model()->headerData(letzte, Qt::Horizontal).toString(),
              QStringLiteral("Pkt AddOn"));
    for (int i = 0; i < kopf.count(); ++i)
        EXPECT_LE(kopf.sectionViewportPosition(i) + kopf.sectionSize(i), stand.viewport()->width())
            << kopf.model()->headerData(i, Qt::Horizontal).toString().toStdString();
    EXPECT_FALSE(stand.horizontalScrollBar()->isVisible());

    // The driver selection: every visible row's columns and buttons inside the page.
    const QWidget& seite = *dialog.tsNaechsterLauf;
    const TFrameAuswahlFahrer& auswahl = *dialog.FrameAuswahlFahrer;
    int zeilen = 0;
    for (int n = 1; n <= 8; ++n) {
        const TFrameAuswahlOneFahrer* z = auswahl.Zeilen[std::size_t(n)];
        // Rows that the race does not use are hidden and have no position worth checking.
        if (!z->isVisibleTo(&dialog))
            continue;
        ++zeilen;
        // The lists, the lane widgets and the button have different types; the casts give the
        // braced list the one element type the loop needs.
        for (const QWidget* w :
             {static_cast<const QWidget*>(z->cbFahrer), static_cast<const QWidget*>(z->cbFahrzeug),
              static_cast<const QWidget*>(z->cbSlot), static_cast<const QWidget*>(z->anaSlot),
              static_cast<const QWidget*>(z->sbTanken)})
            if (w->isVisibleTo(&dialog)) {
                const QRect r(w->mapTo(&seite, QPoint()), w->size());
                EXPECT_TRUE(seite.rect().contains(r))
                    << w->objectName().toStdString() << " at " << r.x() << "+" << r.width();
            }
    }
    // Race 2 has two starts. Without this count the loop would also pass if no row were visible at
    // all.
    EXPECT_GE(zeilen, 2);
    const QRect pos(dialog.gbPosTeil->mapTo(&seite, QPoint()), dialog.gbPosTeil->size());
    EXPECT_TRUE(seite.rect().contains(pos)) << pos.x() << "+" << pos.width();
    BildschirmFoto(QStringLiteral("nach-rennen-1000.png"));
    dialog.close();
}

} // namespace
