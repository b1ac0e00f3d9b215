// Every shipped start-light file loads through the program's reader, every command of it can
// run, its pictures exist, and the lamp model blinks as the sequencer steps it.
#include "StartampelTest.h"

#include <QDirIterator>

TEST(StartampelDateien, EveryShippedFileLoadsAndEveryCommandCanRun)
{
    const QString wurzel = QStringLiteral(LW_SHIPPED_DATA_DIR "/Datenordner");
    QStringList dateien;
    // The star at the end of the pattern also takes names with something after "xml", and
    // subfolders are walked too, so a further shipped variant is tested without a change here.
    QDirIterator it(wurzel, {QStringLiteral("Startampel.xml*")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        dateien << it.next();
    // A wrong folder would give an empty list, and the loop below would then pass with nothing
    // tested.
    ASSERT_GE(dateien.size(), 2) << "the two defaults in \"RennBildschirm/Lw Defaults\"";

    for (const QString& datei : dateien) {
        SCOPED_TRACE(qPrintable(datei));
        TStartampelDatei xml;
        ASSERT_TRUE(xml.Lade(datei)) << qPrintable(xml.Fehlertext());
        const QStringList events = xml.PhasenUndEvents();
        for (const char* noetig : {"init/one", "training/start", "quali/start", "rennen/start",
                                   "rennen/schnellstart", "rennen/weiter", "rennen/pause",
                                   "rennen/abbruch", "rennen/ende", "rennen/fruehstart"})
            EXPECT_TRUE(events.contains(QLatin1String(noetig))) << noetig;

        // Each entry reads "phase/event": "rennen/start" splits into teile[0] "rennen" and
        // teile[1] "start".
        for (const QString& pe : events) {
            const QStringList teile = pe.split(QLatin1Char('/'));
            const TStartampelDatei::TAuswahl a = xml.Sammle(teile[0], teile[1], false);
            // Collected over all items of one event, since the release may stand anywhere in its
            // sequence.
            bool freigabe = false;
            for (const TAmpelItem& item : a.Items) {
                EXPECT_EQ(PruefeAmpelItem(item), QString()) << qPrintable(pe);
                if (item.Art == TAmpelBefehl::LoadPic) {
                    for (const char* bild : {"red", "yellow", "off", "green"}) {
                        // Picture names are resolved against the folder of the sequence file that
                        // names them, not against the data folder.
                        const QString pfad = QFileInfo(datei).absolutePath() + QLatin1Char('/') +
                                             item.Wert(QString::fromLatin1(bild));
                        EXPECT_TRUE(QFileInfo(pfad).isFile()) << qPrintable(pe) << " " << bild;
                    }
                }
                freigabe = freigabe || (item.Art == TAmpelBefehl::RennStatus &&
                                        item.Wert(u"status") == QLatin1String("freigabe"));
            }
            if (teile[1] == QLatin1String("start") || teile[1] == QLatin1String("schnellstart")) {
                EXPECT_TRUE(freigabe) << qPrintable(pe) << " releases the session";
            }
        }
    }
}

TEST(StartampelLampe, BlinksBetweenItsPhaseAndOffAndStopsWhereItIs)
{
    TAmpelLampe lampe;
    std::vector<quint8> wechsel;
    lampe.OnSwitch = [&](TAmpelLampe& l) { wechsel.push_back(l.Phase()); };
    EXPECT_EQ(lampe.Phase(), apAus) << "after creation";

    lampe.SetzePhase(apRot);
    lampe.SetzeBlinkInterval(500);
    // 20 steps of 100 ms are 2000 ms, so the lamp changes at 500, 1000, 1500 and 2000 ms. With the
    // switch that SetzePhase itself fires, the list holds five entries and ends on red.
    for (int i = 0; i < 20; ++i)
        lampe.Zeitschritt(100);
    EXPECT_EQ(wechsel, (std::vector<quint8>{apRot, apAus, apRot, apAus, apRot}))
        << "a change every 500 ms, each fired";

    // Unequal steps add up as well: 200 + 300 ms reach the interval of 500 ms.
    lampe.Zeitschritt(200);
    lampe.Zeitschritt(300); // off again
    ASSERT_EQ(lampe.Phase(), apAus);
    // Interval 0 ends the blinking but does not bring back the set phase. The lamp stays dark
    // although GesetztePhase still says red, until SetzePhase is called again.
    lampe.SetzeBlinkInterval(0);
    wechsel.clear();
    lampe.Zeitschritt(5000);
    EXPECT_TRUE(wechsel.empty()) << "blinking stopped";
    EXPECT_EQ(lampe.Phase(), apAus) << "in the phase it showed";
    EXPECT_EQ(lampe.GesetztePhase(), apRot);
    lampe.SetzePhase(apGruen);
    lampe.Zeitschritt(5000);
    EXPECT_EQ(lampe.Phase(), apGruen) << "steady";
}
