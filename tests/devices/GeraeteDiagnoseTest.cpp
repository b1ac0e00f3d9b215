// The diagnosis windows against the emulators: live inputs, an output switched by hand, a box
// that stops answering reported on every tick while the window stays free, the system
// commands and the refuelling page, the box list's window readable at its opening size; the
// Control Unit page finding the unit on its port and writing what it polls.
#include "common/Lesbarkeit.h"
#include "common/OpenboxHilfen.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"
#include "devices/UDevList.h"
#include "devices/UDiagnoseArbeiter.h"
#include "devices/cu/UCarreraCu.h"
#include "devices/cu/UControlUnit.h"
#include "devices/emulators/CuPtyEmulator.h"
#include "devices/emulators/FakeBleKit.h"
#include "devices/ui/FoDiagnose2.h"
#include "devices/ui/FrDeviceDiagnose.h"
#include "devices/ui/FrDeviceEinAusDiagnose.h"
#include "devices/ui/FrDiagnose.h"
#include "devices/ui/FrDiagnoseCaRz.h"
#include "devices/usb/UUSBZugriff.h"
#include "usb/BoxEmulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The emulator behind a transport that can take its time, as a box on a slow or stalled line.
class TLangsamerTransport final : public TUsbTransport
{
public:
    // The transport keeps only a reference, so the emulator must outlive it. The fixture holds the
    // emulator as a member and releases the USB access in TearDown, before members are destroyed.
    explicit TLangsamerTransport(TBoxEmulator& emu) : m_Emu(emu) {}
    // While set, an exchange waits (a minute at most) as on a line that has stalled.
    std::atomic<bool> Angehalten{false};

    // These calls go straight to the emulator. Only Austausch can be held up, so searching and
    // opening still work while the line is stalled.
    int32_t FindeBoxen(std::vector<QString>& pfade) override { return m_Emu.FindeBoxen(pfade); }
    int32_t Oeffne(int index, const QString& pfad) override { return m_Emu.Oeffne(index, pfad); }
    void Schliesse(int index) override { m_Emu.Schliesse(index); }
    bool IstOffen(int index) const override { return m_Emu.IstOffen(index); }
    int32_t Austausch(int index, const uint8_t* anfrage, int anfrageLaenge, uint8_t* antwort,
                      int kapazitaet, int& gelesen, int schreibZeit, int leseZeit) override
    {
        // The flag is read again on each pass, so clearing it from the window thread releases a
        // waiting exchange after about a millisecond. After 60000 passes the exchange goes ahead
        // even with the flag still set, so a forgotten reset cannot block the worker for good.
        for (int ms = 0; Angehalten.load() && ms < 60000; ++ms)
            QThread::msleep(1);
        // The emulator's result and any fault set on it come back unchanged. The wait above is not
        // taken off the write and read times handed on.
        return m_Emu.Austausch(index, anfrage, anfrageLaenge, antwort, kapazitaet, gelesen,
                               schreibZeit, leseZeit);
    }

private:
    TBoxEmulator& m_Emu;
};

// Lets the window thread run until the worker's jobs have all come back.
bool WarteAuf(TDiagnoseArbeiter& arbeiter, int ms = 30000)
{
    QElapsedTimer uhr;
    uhr.start();
    // The event loop has to run inside this wait, because the jobs come back through the window
    // thread. Sleeping alone would leave Offen() above zero until the limit.
    while (arbeiter.Offen() > 0) {
        // The limit turns a job that never returns into a false result, which the callers check
        // with ASSERT or EXPECT.
        if (uhr.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    // One more round after the count has reached zero delivers events that the last job's return
    // may have posted, such as changes to the display.
    QCoreApplication::processEvents();
    return true;
}

QStringList Memo(const QPlainTextEdit* memo)
{
    // Empty lines are dropped, so an empty memo gives an empty list and not a list with one empty
    // string.
    return memo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class BoxDiagnoseFenster : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without the temporary folder the paths below would be meaningless. A failed ASSERT here
        // ends SetUp, and the test body is then not run.
        ASSERT_TRUE(m_Ordner.isValid());
        ErzeugeLogFileHelper();
        LogFileHelper->SetzeDatenPfad(m_Ordner.path());
        ErzeugeLkData();
        auto transport = std::make_unique<TLangsamerTransport>(Emu);
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. The
        // USB access owns the transport from then on, so Langsam must not be used once
        // FreigebeUsbZugriff has run.
        Langsam = transport.get();
        ErzeugeUsbZugriff(std::move(transport));
    }
    void TearDown() override
    {
        // The frame goes first because its worker reaches the boxes through the USB access. The
        // globals then follow in the reverse order of their creation.
        Frame.reset();
        FreigebeUsbZugriff();
        FreigebeLkData();
        FreigebeLogFileHelper();
    }

    // The frame searched and the box of that row selected.
    TFrameDeviceDiagnose& Oeffne(int zeile)
    {
        // Boxes have to be added to Emu before this call, because the search belongs to opening
        // the frame and the wait below lets it finish.
        Frame = std::make_unique<TFrameDiagnose>(nullptr, true);
        // EXPECT is used because ASSERT returns without a value and so does not compile in a
        // function that returns a reference.
        EXPECT_TRUE(WarteAuf(Frame->Arbeiter()));
        Frame->lvGefunden->setCurrentRow(zeile);
        // Selecting a row starts jobs of its own. Waiting here means a test can count requests or
        // change the emulator without the selection still running.
        EXPECT_TRUE(WarteAuf(Frame->Arbeiter()));
        // The reference belongs to Frame and ends with the next call of Oeffne or with TearDown.
        return *Frame->FrameDeviceDiagnose;
    }
    void Tick()
    {
        // The refresh is called directly, so a test decides when a tick happens and does not
        // depend on the timer's interval.
        Frame->FrameDeviceDiagnose->RefreshTick();
        ASSERT_TRUE(WarteAuf(Frame->Arbeiter()));
    }

    // Boxes are addressed by index in the order of NeueBox, starting at 0, so the second box added
    // is Emu.Ausgaenge(1).
    TBoxEmulator Emu;
    TLangsamerTransport* Langsam = nullptr;
    std::unique_ptr<TFrameDiagnose> Frame;

private:
    QTemporaryDir m_Ordner;
};

TEST_F(BoxDiagnoseFenster, LiveInputsAndAnOutputSwitchedByHand)
{
    // The first box added appears in row 0 and the second in row 1. The 3 is the box number that
    // the info label has to show.
    Emu.NeueBox(dtSensorModul, 3);
    Emu.NeueBox(dtAmpelModul);
    TFrameDeviceDiagnose& d = Oeffne(0);
    ASSERT_EQ(Frame->lvGefunden->count(), 2);
    EXPECT_EQ(Frame->lblInfo->text(), "SensorModul Boxnummer: 3");
    EXPECT_TRUE(d.RefreshTimer.isActive());
    EXPECT_EQ(d.Seiten->currentWidget(), d.tsEingaenge);
    const tDeviceTypInfo* typ = DeviceTypInfo(dtSensorModul);
    const std::size_t anzahl = static_cast<std::size_t>(typ->AnzahlEingaenge);
    // Index anzahl - 1 is the last input of this type. The row after it exists in the frame but
    // must stay hidden.
    EXPECT_TRUE(d.Eingang[anzahl - 1]->isVisibleTo(&d));
    EXPECT_FALSE(d.Eingang[anzahl]->isVisibleTo(&d)) << "only the box's own inputs";
    // Rows are indexed from 0 but labelled from 1, so Eingang[0] reads "Eingang 1" followed by the
    // name from the type table.
    EXPECT_EQ(d.Eingang[0]->lblName->text(),
              QStringLiteral("Eingang 1  ") + QString::fromUtf8(typ->EingangName[0]));

    // 0x05 is binary 101: bits 0 and 2 are set and bit 1 is clear, so rows 0 and 2 must read EIN
    // and row 1 AUS.
    Emu.Ereignis(0, 100, 0x05);
    Tick();
    EXPECT_EQ(d.Eingang[0]->lblZustand->text(), "EIN");
    EXPECT_EQ(d.Eingang[1]->lblZustand->text(), "AUS");
    EXPECT_EQ(d.Eingang[2]->lblZustand->text(), "EIN");

    // The same device frame serves both boxes. Choosing the second row switches it to the output
    // page, so the reference d stays usable.
    Frame->lvGefunden->setCurrentRow(1);
    ASSERT_TRUE(WarteAuf(Frame->Arbeiter()));
    EXPECT_EQ(d.Seiten->currentWidget(), d.tsAusgaenge);
    d.Ausgang[2]->btnAusEin->click();
    // The label changes within the click itself, before any job has been waited for. What the box
    // has received is checked only after the tick.
    EXPECT_EQ(d.Ausgang[2]->lblZustand->text(), "EIN");
    ASSERT_TRUE(WarteAuf(Frame->Arbeiter()));
    Tick();
    // Row 2 stands for bit 2, and 1 << 2 is 0x04. The first index is the box, the second the
    // output byte.
    EXPECT_EQ(Emu.Ausgaenge(1)[0], 0x04) << "the next refresh sends the output";
    d.Ausgang[2]->btnAusEin->click();
    ASSERT_TRUE(WarteAuf(Frame->Arbeiter()));
    Tick();
    EXPECT_EQ(Emu.Ausgaenge(1)[0], 0x00);
}

TEST_F(BoxDiagnoseFenster, StalledBoxReportedOnEveryTickWhileTheWindowStaysFree)
{
    Emu.NeueBox(dtSensorModul);
    TFrameDeviceDiagnose& d = Oeffne(0);
    // The input is switched on while the box still answers. Without this first EIN, the later
    // check that the rows keep their state could not tell old from reset.
    Emu.Ereignis(0, 100, 0x01);
    Tick();
    ASSERT_EQ(d.Eingang[0]->lblZustand->text(), "EIN");

    // The fault stays set until it is taken back below, so both rounds of the loop meet it.
    Emu.SetzeFehler(0, TBoxEmulator::efZeitueberschreitung, true);
    for (int tick = 0; tick < 2; ++tick) {
        // Emptying the label first means that a message found afterwards comes from this round.
        // Otherwise the second round would pass on the text left by the first.
        d.lblMeldung->clear();
        const int vorher = Emu.Anfragen(0, '2');
        // The line must stall before the tick starts. Otherwise the worker could finish the
        // exchange before Offen() is checked.
        Langsam->Angehalten = true;
        d.RefreshTick();
        d.RefreshTick(); // the exchange is still open: this tick does nothing
        EXPECT_GT(Frame->Arbeiter().Offen(), 0) << "the window thread does not wait on the box";
        // The line is released before the wait. WarteAuf gives up after 30 seconds, but a stalled
        // exchange may hold for 60.
        Langsam->Angehalten = false;
        ASSERT_TRUE(WarteAuf(Frame->Arbeiter()));
        // The count only has to grow, so more than one request in a tick is accepted.
        EXPECT_GT(Emu.Anfragen(0, '2'), vorher) << "tick " << tick;
        EXPECT_FALSE(d.lblMeldung->text().isEmpty()) << "tick " << tick;
        EXPECT_EQ(d.Eingang[0]->lblZustand->text(), "EIN") << "the rows keep their last state";
    }

    Emu.SetzeFehler(0, TBoxEmulator::efZeitueberschreitung, false);
    // A single tick with a good answer is enough to clear the message.
    Tick();
    EXPECT_TRUE(d.lblMeldung->text().isEmpty());
}

TEST_F(BoxDiagnoseFenster, SystemCommandsWriteTheirResults)
{
    Emu.NeueBox(dtSensorModul, 7);
    // Main number 2 and sub number 6 must come back as "USB-Version:2.6" in the first case below.
    Emu.SetzeVersion(0, 2, 6);
    TFrameDeviceDiagnose& d = Oeffne(0);
    // With a wait of zero the ZeigeDich command finishes at once and does not slow the test.
    d.ZeigeDichWarteMs = 0;
    // Each command is started through a member pointer. All four share one rule: stop the refresh
    // timer, write exactly one line, start the timer again.
    const struct
    {
        void (TFrameDeviceDiagnose::*Befehl)();
        const char* Zeile;
    } faelle[] = {
        {&TFrameDeviceDiagnose::FirmwareVersion, "USB-Version:2.6"},
        {&TFrameDeviceDiagnose::ZeigeDich, "Erfolgreich gesendet"},
        {&TFrameDeviceDiagnose::SyncPruefen, "Synchronisation erfolgreich durchgeführt"},
        {&TFrameDeviceDiagnose::BoxnummerAbfragen, "Boxnummer: 7"},
    };
    for (const auto& f : faelle) {
        d.memAusgabe->clear();
        (d.*f.Befehl)();
        // This is checked before the event loop runs again, so the command must stop the timer
        // itself and not leave it to the returning job.
        EXPECT_FALSE(d.RefreshTimer.isActive()) << f.Zeile;
        ASSERT_TRUE(WarteAuf(Frame->Arbeiter()));
        // The whole output is compared, so an extra line fails as well. An EXPECT lets the
        // remaining commands still run.
        EXPECT_EQ(Memo(d.memAusgabe), QStringList{QString::fromUtf8(f.Zeile)});
        EXPECT_TRUE(d.RefreshTimer.isActive()) << f.Zeile;
    }
    // The count covers the selection of the box and all four commands together, so a second
    // request of this kind from any of them would show.
    EXPECT_EQ(Emu.Anfragen(0, ';'), 1);

    // With a wrong echo the query for the box number must end in its error text and not in a
    // number.
    Emu.SetzeFehler(0, TBoxEmulator::efFalschesEcho, true);
    d.memAusgabe->clear();
    d.BoxnummerAbfragen();
    ASSERT_TRUE(WarteAuf(Frame->Arbeiter()));
    // Only the beginning is compared, because more text may follow the colon.
    EXPECT_TRUE(d.memAusgabe->toPlainText().startsWith(
        "USB-ERROR: Boxnummer erst ab Firmware Version x.6 abrufbar: "));
}

TEST_F(BoxDiagnoseFenster, RefuellingSupplyShowsItsChannels)
{
    Emu.NeueBox(dtTNT);
    TFrameDeviceDiagnose& d = Oeffne(0);
    // The tab's own visibility is asked. A page's widget is hidden whenever another tab is in
    // front, so isVisible would mislead.
    const auto sichtbar = [&](QWidget* s) { return d.Seiten->isTabVisible(d.Seiten->indexOf(s)); };
    EXPECT_FALSE(sichtbar(d.tsEingaenge));
    EXPECT_FALSE(sichtbar(d.tsAusgaenge));
    EXPECT_TRUE(sichtbar(d.tsTNT));
    EXPECT_TRUE(sichtbar(d.tsSystem));
    // This type shows neither inputs nor outputs, so there is nothing to refresh and the timer
    // stays off.
    EXPECT_FALSE(d.RefreshTimer.isActive());
    // These requests come from selecting the box alone: one 'P' and four 'Q', counted before any
    // slider is moved.
    EXPECT_EQ(Emu.Anfragen(0, 'P'), 1);
    EXPECT_EQ(Emu.Anfragen(0, 'Q'), 4) << "every channel starts at 0";
    for (QSlider* s : d.Kanal)
        EXPECT_EQ(s->value(), 0);
    // Setting the value in code sends it just as dragging would, since the slider reports every
    // change of value. Index 1 is the second channel on both sides.
    d.Kanal[1]->setValue(200);
    ASSERT_TRUE(WarteAuf(Frame->Arbeiter()));
    EXPECT_EQ(Emu.Kanaele(0)[1], 200);
}

class CuDiagnoseFenster : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Ordner.isValid());
        ErzeugeLogFileHelper();
        LogFileHelper->SetzeDatenPfad(m_Ordner.path());
        // The settings go into a file in the temporary folder, so the port stored by the search
        // does not touch those of the user.
        ErzeugeRegHelper(m_Ordner.filePath(QStringLiteral("registry.ini")));
        // The Bluetooth fake works on a unit of its own. Nothing it does can appear in
        // Emu.Einheit(), whose received words the tests count.
        m_Ble = std::make_shared<TFakeBle>(m_BleEinheit);
        ErzeugeControlUnit(m_Ble->Fabrik());
        ErzeugeCarreraCu();
        // The emulator must be running before a test searches for its port. Its error text is
        // printed because the reason lies in the system and not in the test.
        ASSERT_TRUE(Emu.Laeuft()) << Emu.Fehler().toStdString();
    }
    void TearDown() override
    {
        // The release runs in the reverse order of SetUp. GoogleTest calls TearDown even after a
        // fatal failure there.
        FreigebeCarreraCu();
        FreigebeControlUnit();
        FreigebeRegHelper();
        FreigebeLogFileHelper();
    }

    TCuPtyEmulator Emu;

private:
    QTemporaryDir m_Ordner;
    // It is declared before m_Ble, which is built on it, so it is destroyed after the fixture's
    // hold on the fake has ended.
    TCuEinheit m_BleEinheit;
    std::shared_ptr<TFakeBle> m_Ble;
};

TEST_F(CuDiagnoseFenster, FindsTheUnitOnItsPortAndWritesWhatItPolls)
{
    {
        // The inner block ends the frame before the test does, so that the mode can be checked
        // both while the frame lives (1) and after its destruction (0).
        TFrameDiagnoseCaRz f(nullptr, dtCCU30352);
        EXPECT_EQ(CarreraCu->Beobachtungsmodus.load(), 1);
        f.SuchWarteMs = 0;
        // Two paths that do not exist come before the real one, so the search has to carry on
        // after failures to reach the emulator.
        f.PortListe = [this] {
            return QStringList{"/dev/lapwerk-gibt-es-nicht-1", "/dev/lapwerk-gibt-es-nicht-2",
                               Emu.Pfad()};
        };
        // A poll without a connection must write the hint and not try to reach a unit.
        f.PollTick();
        EXPECT_EQ(f.Zeilen(), QStringList{"Zuerst COM oder AppConnect suchen"});
        f.AusgabeLeeren();

        f.ComPortSuchen();
        ASSERT_TRUE(WarteAuf(f.Arbeiter()));
        EXPECT_EQ(f.Zeilen(), (QStringList{"ComPort wird gesucht",
                                           "/dev/lapwerk-gibt-es-nicht-1: nicht gefunden",
                                           "/dev/lapwerk-gibt-es-nicht-2: nicht gefunden",
                                           Emu.Pfad() + ": OK gefunden"}));
        EXPECT_EQ(f.Verbindung(), 1);
        // The port that was found is also stored, and is read back here from the settings.
        EXPECT_EQ(CU_LeseCuComPort(), Emu.Pfad());

        // Two identical status answers write one line; an event its own line; a silent unit
        // one time-out until it answers again.
        f.AusgabeLeeren();
        // The ASSERT inside the lambda leaves only the lambda. After a failed wait the test itself
        // goes on.
        const auto poll = [&] {
            f.PollTick();
            ASSERT_TRUE(WarteAuf(f.Arbeiter()));
        };
        poll();
        poll();
        EXPECT_EQ(f.Zeilen().size(), 1);
        EXPECT_TRUE(f.Zeilen().value(0).startsWith(" Tk ID=1 ("))
            << f.Zeilen().value(0).toStdString();
        // The arguments are car 2, sensor 3 and time 4711, while the line prints the time before
        // the sensor.
        Emu.Einheit().Ereignis(2, 3, 4711);
        poll();
        // value(1) gives an empty string if the line is not there, so a missing line fails the
        // comparison instead of reading past the list.
        EXPECT_EQ(f.Zeilen().value(1), "FahrzeugID: 2  Timerzeit: 4711 Sensor: 3");
        Emu.Einheit().SetzeFehler(cfStumm, true);
        poll();
        poll();
        Emu.Einheit().SetzeFehler(cfStumm, false);
        EXPECT_EQ(f.Zeilen().mid(2), QStringList{"Timeout -> keine Daten angekommen"});

        // The unit answers again since the fault was taken back, so the version query must now
        // work on the same connection.
        f.FirmwareVersion();
        ASSERT_TRUE(WarteAuf(f.Arbeiter()));
        EXPECT_TRUE(f.Zeilen().last().startsWith("Versionsnummer: "));
    }
    EXPECT_EQ(CarreraCu->Beobachtungsmodus.load(), 0);
}

// A click with the mouse in the middle of the button.
void KlickeKnopf(QWidget* seite, const QString& text)
{
    // The first button with exactly this text is clicked. Several buttons on a page may not share
    // a caption if a later one is meant.
    for (QPushButton* b : seite->findChildren<QPushButton*>()) {
        if (b->text() != text)
            continue;
        const QPointF mitte = QRectF(b->rect()).center();
        // Press and release are both needed, since a button counts as clicked only on release
        // inside its area. The release names the left button as its cause but reports none as
        // still held.
        QMouseEvent druck(QEvent::MouseButtonPress, mitte, b->mapToGlobal(mitte), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent los(QEvent::MouseButtonRelease, mitte, b->mapToGlobal(mitte), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so the events can live on the
        // stack and the click has been handled when the function returns.
        QCoreApplication::sendEvent(b, &druck);
        QCoreApplication::sendEvent(b, &los);
        return;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

TEST_F(CuDiagnoseFenster, ValuesAreClampedAndCarsOutOfRangeRefused)
{
    TFrameDiagnoseCaRz f(nullptr, dtCCU30352);
    f.SuchWarteMs = 0;
    f.PortListe = [this] { return QStringList{Emu.Pfad()}; };
    f.resize(800, 600);
    // The page is shown so that the layout gives the buttons their real size and the middle of
    // each lies on it.
    f.show();
    f.ComPortSuchen();
    ASSERT_TRUE(WarteAuf(f.Arbeiter()));
    ASSERT_EQ(f.Verbindung(), 1);
    struct tFall
    {
        const char* Knopf;
        int Regler;
        int Wert;
        QString Zeile;                          // written to the page, empty for none
        std::optional<tCuEmpfangenesWort> Wort; // what the unit received, none when refused
    };
    // Controllers count from 1 and addresses from 0. In the first case controller 2 with value 16
    // becomes address 1, command 0, value 15. Values too high are cut and still sent; controllers
    // outside 1 to 6 are refused and send nothing.
    const tFall faelle[] = {
        {"Geschw. setzen 0-15", 2, 16, "Wert 16 auf 15 begrenzt.", tCuEmpfangenesWort{1, 0, 15, 1}},
        {"Bremswert setzen 0-15", 3, 20, "Wert 20 auf 15 begrenzt.",
         tCuEmpfangenesWort{2, 1, 15, 1}},
        {"Geschw. setzen 0-15", 9, 5, "Regler 9 gibt es nicht: erlaubt sind die Regler 1 bis 6.",
         std::nullopt},
        {"TankMenge setzen 0-15", 0, 5, "Regler 0 gibt es nicht: erlaubt sind die Regler 1 bis 6.",
         std::nullopt},
        {"PosT. Position setzen", 4, 12, "Wert 12 auf 8 begrenzt.", tCuEmpfangenesWort{3, 6, 8, 1}},
        {"Geschw. setzen 0-15", 6, 7, QString(), tCuEmpfangenesWort{5, 0, 7, 1}},
    };
    for (const tFall& fall : faelle) {
        SCOPED_TRACE(fall.Knopf);
        f.AusgabeLeeren();
        const std::size_t vorher = Emu.Einheit().Datenworte().size();
        // The spin boxes must accept the values outside the range, because the page itself is to
        // answer them. QSpinBox would otherwise cut them silently and no message would appear.
        f.edID->setValue(fall.Regler);
        f.edPos->setValue(fall.Wert);
        KlickeKnopf(f.pnCU, QString::fromUtf8(fall.Knopf));
        ASSERT_TRUE(WarteAuf(f.Arbeiter()));
        // Joining the lines lets one comparison cover both cases: an empty string for no message,
        // and no '|' when there is just one.
        EXPECT_EQ(f.Zeilen().join(u'|'), fall.Zeile);
        const std::vector<tCuEmpfangenesWort> worte = Emu.Einheit().Datenworte();
        if (!fall.Wort) {
            EXPECT_EQ(worte.size(), vorher) << "nothing is sent";
            continue;
        }
        // This must hold before back() is read, as the last word would otherwise be one from an
        // earlier case.
        ASSERT_EQ(worte.size(), vorher + 1);
        EXPECT_EQ(worte.back().Adresse, fall.Wort->Adresse);
        EXPECT_EQ(worte.back().Befehl, fall.Wort->Befehl);
        EXPECT_EQ(worte.back().Wert, fall.Wort->Wert);
    }

    // The free word: controller 9 as address would reach car 2.
    f.AusgabeLeeren();
    const std::size_t vorher = Emu.Einheit().Datenworte().size();
    // Kept to three bits, 9 becomes 1, and address 1 is controller 2. The page must refuse the
    // number instead of letting it wrap.
    f.edID->setValue(9);
    f.edBefehl->setValue(0);
    KlickeKnopf(f.pnBefehl, QStringLiteral("Befehl setzen"));
    ASSERT_TRUE(WarteAuf(f.Arbeiter()));
    EXPECT_EQ(f.Zeilen(), QStringList{"Adresse 9 gibt es nicht: erlaubt sind die Adressen "
                                      "(Regler) 0 bis 7."});
    EXPECT_EQ(Emu.Einheit().Datenworte().size(), vorher);
}

TEST(Diagnose, WindowHostsTheFrameOfItsKind)
{
    QTemporaryDir ordner;
    ErzeugeRegHelper(ordner.filePath(QStringLiteral("registry.ini")));
    TCuEinheit einheit;
    auto ble = std::make_shared<TFakeBle>(einheit);
    ErzeugeControlUnit(ble->Fabrik());
    ErzeugeCarreraCu();
    // Kinds 1 to 3 share one frame class and differ in object name and panels: the relay panel
    // belongs to kind 3 and the Control Unit panel to kind 2.
    const struct
    {
        int Art;
        const char* Name;
    } faelle[] = {
        {1, "FrameDiagnoseRzForm"}, {2, "FrameDiagnoseCCUForm"}, {3, "FrameDiagnoseFKAnalog"}};
    for (const auto& f : faelle) {
        // The window lives for one pass, so its frame is gone before the globals are released
        // below.
        TFormDiagnose2 fenster(nullptr, f.Art);
        EXPECT_EQ(fenster.windowTitle(), "Diagnose");
        ASSERT_NE(fenster.FrameDiagnoseCaRz, nullptr);
        EXPECT_EQ(fenster.FrameDiagnoseCaRz->objectName(), f.Name);
        // isVisibleTo asks whether the panel would be seen if the window were shown, so the window
        // need not open.
        EXPECT_EQ(fenster.FrameDiagnoseCaRz->pnRelais->isVisibleTo(&fenster), f.Art == 3);
        EXPECT_EQ(fenster.FrameDiagnoseCaRz->pnCU->isVisibleTo(&fenster), f.Art == 2);
    }
    FreigebeCarreraCu();
    FreigebeControlUnit();
    FreigebeRegHelper();
}

} // namespace

namespace {

// The box list's window as it opens, under openbox on its 1024 x 768 screen.
class BoxDiagnoseOpenbox : public BoxDiagnoseFenster
{
protected:
    void SetUp() override
    {
        LW_NUR_UNTER_OPENBOX();
        BoxDiagnoseFenster::SetUp();
        ASSERT_TRUE(m_Registry.isValid());
        ErzeugeRegHelper(m_Registry.filePath(QStringLiteral("registry.ini")));
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp ended early, and the registry helper, created last, may
        // then not exist.
        if (RegHelper)
            FreigebeRegHelper();
        BoxDiagnoseFenster::TearDown();
    }

    static void Speichere(const QString& datei, QWidget* w)
    {
        // Pictures are written only when the variable names a folder. An ordinary run leaves no
        // files.
        const QByteArray ordner = qgetenv("LW_SCREENSHOT_DIR");
        if (!ordner.isEmpty())
            w->grab().save(QDir(QString::fromLocal8Bit(ordner)).filePath(datei));
    }

private:
    QTemporaryDir m_Registry;
};

// The output of the system commands is wide enough at the window's opening size for each
// message on one line, and the states of the inputs read dark on yellow and white on red
// under every skin the program ships.
TEST_F(BoxDiagnoseOpenbox, MessagesOnOneLineAndStatesReadableAtTheOpeningSize)
{
    Emu.NeueBox(dtSensorModul, 3);
    // Kind 0 is the box list. Here the window fills FrameDiagnose and not FrameDiagnoseCaRz.
    TFormDiagnose2 fenster(nullptr, 0);
    ASSERT_NE(fenster.FrameDiagnose, nullptr);
    ASSERT_TRUE(WarteAuf(fenster.FrameDiagnose->Arbeiter()));
    fenster.FrameDiagnose->lvGefunden->setCurrentRow(0);
    ASSERT_TRUE(WarteAuf(fenster.FrameDiagnose->Arbeiter()));
    fenster.show();
    // The size is settled by the window manager after show(), so measuring earlier could use a
    // width that the user never sees.
    ASSERT_TRUE(WarteAufXGroesse(&fenster));
    TFrameDeviceDiagnose& d = *fenster.FrameDiagnose->FrameDeviceDiagnose;
    // A running refresh would read the emulated box and overwrite the state set by hand on the
    // next line.
    fenster.FrameDiagnose->FrameDeviceDiagnose->RefreshTimer.stop();
    // Row 0 is now on and row 1 still off, which puts both colour pairs in front of the loop
    // below.
    d.Eingang[0]->SetzeZustand(true);
    QCoreApplication::processEvents();
    Speichere(QStringLiteral("BoxDiagnose_Eingaenge.png"), &fenster);

    const Lesbarkeit::StyleSheetZurueck zurueck;
    for (const auto& [skin, sheet] : Lesbarkeit::MitgelieferteSkins()) {
        qApp->setStyleSheet(sheet);
        // The new sheet has to reach the labels before they are grabbed, or the picture could show
        // the skin before it.
        QCoreApplication::processEvents();
        for (std::size_t i : {std::size_t(0), std::size_t(1)}) {
            QLabel* zustand = d.Eingang[i]->lblZustand;
            // One pixel is cut from each side, so that only the text and its background enter the
            // contrast.
            const QImage bild =
                zustand->grab(zustand->contentsRect().adjusted(1, 1, -1, -1)).toImage();
            EXPECT_GE(Lesbarkeit::TextKontrast(bild), 4.5)
                << zustand->text().toStdString() << " under " << skin.toStdString();
        }
    }
    // The line widths below are measured without a skin.
    qApp->setStyleSheet(QString());

    // The page is brought to the front so that the output gets its real width before the lines are
    // laid out.
    d.Seiten->setCurrentWidget(d.tsSystem);
    const QStringList meldungen{
        QStringLiteral("Synchronisationsproblem aufgetreten ! Boxnummer: 2"),
        QStringLiteral("USB-ERROR: Boxnummer erst ab Firmware Version x.6 abrufbar: "),
        QStringLiteral("USB-Error beim StartSync-Kommando der Box(en) "),
        QStringLiteral("TNT USB-ERROR: AusgabeChannel aufgetreten"),
    };
    for (const QString& m : meldungen)
        d.memAusgabe->appendPlainText(m);
    QCoreApplication::processEvents();
    Speichere(QStringLiteral("BoxDiagnose_System.png"), &fenster);
    const QTextDocument* doc = d.memAusgabe->document();
    // Each message appended makes one block. The loop uses the block number as index into
    // meldungen, so the two counts must agree.
    ASSERT_EQ(doc->blockCount(), meldungen.size());
    // lineCount() of a block's layout is the number of rows after wrapping, so 1 means that the
    // message fits the width.
    for (int i = 0; i < doc->blockCount(); ++i)
        EXPECT_EQ(doc->findBlockByNumber(i).layout()->lineCount(), 1)
            << meldungen[i].toStdString() << ": output " << d.memAusgabe->viewport()->width()
            << " px wide";
}

} // namespace
