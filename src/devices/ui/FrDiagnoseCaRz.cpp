/*
 * Lets the user find a Control Unit or radio box by serial port or Bluetooth, poll it and send it
 * single commands, with the results written as text lines. Searches, polls and commands run as
 * jobs on m_Arbeiter; a second function then writes the collected lines into the output.
 * m_Verbindung steers what is possible: 0 is no link, 1 a serial port and 2 AppConnect, and a
 * search has to succeed before polls or commands are accepted. The constructor takes the shared
 * link objects over from the rest of the program, and the destructor gives them back.
 */
#include "devices/ui/FrDiagnoseCaRz.h"

#include "devices/UDevTypen.h"
#include "devices/UDiagnoseArbeiter.h"
#include "devices/cu/UCarreraCu.h"
#include "devices/cu/UCarreraCuVorStart.h"
#include "devices/cu/UComPort.h"
#include "devices/cu/UControlUnit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

namespace {

const QString OhneLink = QStringLiteral("Zuerst COM oder AppConnect suchen");

QSpinBox* Zahl(QWidget* eltern, int bis)
{
    auto* s = new QSpinBox(eltern);
    s->setRange(0, bis);
    return s;
}

} // namespace

TFrameDiagnoseCaRz::TFrameDiagnoseCaRz(QWidget* parent, int deviceType)
    : QWidget(parent), PortListe(&ListeComPorts), m_DeviceType(deviceType),
      m_Arbeiter(std::make_unique<TDiagnoseArbeiter>())
{
    setObjectName(QStringLiteral("FrameDiagnoseCaRz"));
    memAusgabe = new QPlainTextEdit(this);
    memAusgabe->setReadOnly(true);
    btnLeeren = new QPushButton(QStringLiteral("Ausgabe leeren"), this);
    btnComSuchen = new QPushButton(QStringLiteral("COM-Port suchen"), this);
    btnAppConnect = new QPushButton(QStringLiteral("AppConnect suchen"), this);
    btnFirmware = new QPushButton(QStringLiteral("Firmware Version"), this);
    btnDatenabfrage = new QPushButton(QStringLiteral("Datenabfrage Starten"), this);
    lblTimerLaeuft = new QLabel(QStringLiteral("Abfragetimer läuft"), this);
    lblTimerLaeuft->hide();

    // The Control Unit's commands.
    pnCU = new QWidget(this);
    // Both ranges are wider than most commands accept; Befehl checks the car and limits the value.
    // The lap count of the tower is the one command that uses the full 0 to 255.
    edID = Zahl(pnCU, 15);
    edPos = Zahl(pnCU, 255);
    auto* lcu = new QGridLayout(pnCU);
    lcu->addWidget(new QLabel(QStringLiteral("Regler"), pnCU), 0, 0);
    lcu->addWidget(edID, 0, 1);
    lcu->addWidget(new QLabel(QStringLiteral("Wert"), pnCU), 0, 2);
    lcu->addWidget(edPos, 0, 3);
    int zeile = 1;
    // The button text is also the command key: Befehl recognises it by its beginning or by the
    // whole text. Whoever renames a button must change the comparison there too.
    for (const char* name :
         {"TankMenge setzen 0-15", "Geschw. setzen 0-15", "Bremswert setzen 0-15",
          "PosT. Position setzen", "PosT. Rundenzahl setzen", "Timer Zurücksetzen"}) {
        const QString text = QString::fromUtf8(name);
        auto* b = new QPushButton(text, pnCU);
        lcu->addWidget(b, zeile++, 0, 1, 4);
        connect(b, &QPushButton::clicked, this, [this, text] { Befehl(text); });
    }
    pnBefehl = new QWidget(this);
    edBefehl = Zahl(pnBefehl, 31);
    auto* lb = new QHBoxLayout(pnBefehl);
    lb->addWidget(new QLabel(QStringLiteral("Befehl"), pnBefehl));
    lb->addWidget(edBefehl);
    for (const char* name : {"Befehl setzen", "START-Taste", "ESC-Taste"}) {
        const QString text = QString::fromUtf8(name);
        auto* b = new QPushButton(text, pnBefehl);
        lb->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, text] { Befehl(text); });
    }
    pnRelais = new QWidget(this);
    auto* lr = new QHBoxLayout(pnRelais);
    lr->addWidget(new QLabel(QStringLiteral("Relais Schalten"), pnRelais));
    for (int i = 0; i < 4; ++i) {
        const QString text = QStringLiteral("Rel-") + QString::number(i + 1);
        cbRelais[static_cast<std::size_t>(i)] = new QCheckBox(text, pnRelais);
        lr->addWidget(cbRelais[static_cast<std::size_t>(i)]);
        // The signal clicked comes from the user alone; setting a box from code sends nothing to
        // the relays.
        connect(cbRelais[static_cast<std::size_t>(i)], &QCheckBox::clicked, this,
                [this, text] { Befehl(text); });
    }
    // The panels are built for all device types and merely hidden, so Befehl can read their fields
    // without testing for nullptr.
    pnCU->setVisible(deviceType == dtCCU30352);
    pnBefehl->setVisible(deviceType == dtCCU30352);
    pnRelais->setVisible(deviceType == dtFunkAnalog);

    auto* knoepfe = new QVBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{btnLeeren, btnComSuchen, btnAppConnect, btnFirmware,
                                         btnDatenabfrage, lblTimerLaeuft, pnCU, pnRelais})
        knoepfe->addWidget(w);
    knoepfe->addStretch();
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(memAusgabe, 1);
    rechts->addWidget(pnBefehl);
    auto* l = new QHBoxLayout(this);
    l->addLayout(knoepfe);
    l->addLayout(rechts, 1);

    connect(btnLeeren, &QPushButton::clicked, this, &TFrameDiagnoseCaRz::AusgabeLeeren);
    connect(btnComSuchen, &QPushButton::clicked, this, &TFrameDiagnoseCaRz::ComPortSuchen);
    connect(btnAppConnect, &QPushButton::clicked, this, &TFrameDiagnoseCaRz::AppConnectSuchen);
    connect(btnFirmware, &QPushButton::clicked, this, &TFrameDiagnoseCaRz::FirmwareVersion);
    connect(btnDatenabfrage, &QPushButton::clicked, this,
            &TFrameDiagnoseCaRz::DatenabfrageUmschalten);
    PollTimer.setInterval(100);
    connect(&PollTimer, &QTimer::timeout, this, &TFrameDiagnoseCaRz::PollTick);

    // The pre-start link would hold the same port: it pauses while the page is open.
    if (CarreraCuVorStart) {
        // Remembered so that the destructor wakes the pre-start link only if it was running when
        // the page opened.
        m_VorStartLief = CarreraCuVorStart->Thread() != nullptr;
        CarreraCuVorStart->StopVorStart();
    }
    if (CarreraCu)
        CarreraCu->Beobachtungsmodus = 1;
    // While the page is open the program answers Bluetooth pairing requests itself.
    if (ControlUnit)
        ControlUnit->Btle().KopplungBenutzen();
}

TFrameDiagnoseCaRz::~TFrameDiagnoseCaRz()
{
    // The order matters: no new poll may start, and the worker must have ended before the link is
    // closed, because its jobs use CarreraCu and ControlUnit.
    PollTimer.stop();
    m_Arbeiter.reset(); // waits for an exchange still running
    if (CarreraCu) {
        CarreraCu->Beobachtungsmodus = 0;
        if (m_Verbindung == 2)
            CarreraCu->CloseBTLE();
    }
    if (ControlUnit)
        ControlUnit->Btle().KopplungFreigeben();
    // Comes last, when the worker no longer uses the link.
    if (m_VorStartLief && CarreraCuVorStart)
        CarreraCuVorStart->PruefeVorStart();
}

// Empty lines are dropped, so an empty message passed to Schreibe does not count as a line here.
QStringList TFrameDiagnoseCaRz::Zeilen() const
{
    return memAusgabe->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TFrameDiagnoseCaRz::Schreibe(const QStringList& zeilen)
{
    for (const QString& z : zeilen)
        memAusgabe->appendPlainText(z);
}

void TFrameDiagnoseCaRz::AusgabeLeeren()
{
    memAusgabe->clear();
}

void TFrameDiagnoseCaRz::ComPortSuchen()
{
    // A search is refused without a message while a job is open, so a double click does not queue
    // a second one.
    if (!ControlUnit || m_Arbeiter->Offen() > 0)
        return;
    Schreibe({QStringLiteral("ComPort wird gesucht")});
    PollTimer.stop();
    // Port list and waiting time are read here and captured by value, so the job touches no member
    // of the widget.
    const QStringList ports = PortListe ? PortListe() : QStringList();
    const int warten = SuchWarteMs;
    // Must be read before m_Verbindung is reset: the job still has to know that a Bluetooth link
    // is to be closed before the serial ports are tried.
    const bool btle = m_Verbindung == 2;
    m_Verbindung = 0;
    auto zeilen = std::make_shared<QStringList>();
    auto gefunden = std::make_shared<bool>(false);
    btnComSuchen->setEnabled(false);
    m_Arbeiter->Starte(
        this,
        [ports, warten, btle, zeilen, gefunden] {
            if (btle)
                ControlUnit->Close();
            // The lower bound of 0 matters because a negative number would turn into a huge one in
            // the unsigned cast. The pause runs on the worker, so the window stays responsive.
            QThread::msleep(static_cast<unsigned long>(std::max(warten, 0)));
            // The first port that opens ends the search. With COM3, COM5 and COM7 and the unit on
            // COM5, the output shows COM3 as not found and COM5 as found, and COM7 is not tried.
            // An empty port list adds no line.
            for (const QString& port : ports) {
                if (ControlUnit->OeffneSeriell(port, false)) {
                    *zeilen << port + QStringLiteral(": OK gefunden");
                    *gefunden = true;
                    return;
                }
                *zeilen << port + QStringLiteral(": nicht gefunden");
            }
        },
        [this, zeilen, gefunden] {
            btnComSuchen->setEnabled(true);
            Schreibe(*zeilen);
            if (*gefunden)
                m_Verbindung = 1;
        });
}

void TFrameDiagnoseCaRz::AppConnectSuchen()
{
    if (!ControlUnit || m_Arbeiter->Offen() > 0)
        return;
    Schreibe({QStringLiteral("AppConnect wird gesucht ... Dauert etwas")});
    PollTimer.stop();
    // Cleared before the job starts, so commands given during the search are refused by MitLink.
    m_Verbindung = 0;
    auto code = std::make_shared<int>(0);
    auto meldung = std::make_shared<QString>();
    btnAppConnect->setEnabled(false);
    // The message is fetched in the same job as the opening, before another exchange could replace
    // it. Both results travel in shared objects, since the two functions run one after the other
    // on different threads.
    m_Arbeiter->Starte(
        this,
        [code, meldung] {
            *code = ControlUnit->OpenBTLE();
            *meldung = ControlUnit->LetzteMeldung();
        },
        [this, code, meldung] {
            btnAppConnect->setEnabled(true);
            // Any code but 0 is a failure: m_Verbindung stays 0 and the page remains without a
            // link.
            if (*code != 0) {
                Schreibe({QStringLiteral("AppConnect nicht gefunden ErrorCode(") +
                              QString::number(*code) + QLatin1Char(')'),
                          *meldung});
                return;
            }
            m_Verbindung = 2;
            Schreibe({QStringLiteral("AppConnect gefunden")});
        });
}

// The common way for commands to the unit. The function arbeit runs on the worker, so it must not
// touch widgets and may only add lines to its list, which are written out afterwards. The result
// true means that the job was queued, not that it succeeded. A value of m_Verbindung other than 0
// also tells that ControlUnit was present at the search, which the jobs rely on.
bool TFrameDiagnoseCaRz::MitLink(const QString& ohneLink, std::function<void(QStringList&)> arbeit)
{
    if (m_Verbindung == 0 || !CarreraCu) {
        Schreibe({ohneLink});
        return false;
    }
    auto zeilen = std::make_shared<QStringList>();
    m_Arbeiter->Starte(
        this, [arbeit, zeilen] { arbeit(*zeilen); }, [this, zeilen] { Schreibe(*zeilen); });
    return true;
}

void TFrameDiagnoseCaRz::FirmwareVersion()
{
    MitLink(OhneLink, [](QStringList& z) {
        QString version;
        if (ControlUnit->GetVersion(version))
            z << QStringLiteral("Versionsnummer: ") + version;
        else
            z << QStringLiteral("Versionsnummer konnte nicht gelesen werden.");
    });
}

void TFrameDiagnoseCaRz::DatenabfrageUmschalten()
{
    // Stopping needs no link, starting does. A refused start returns before the caption is
    // touched.
    if (PollTimer.isActive()) {
        PollTimer.stop();
    } else {
        if (m_Verbindung == 0) {
            Schreibe({OhneLink});
            return;
        }
        PollTimer.start();
    }
    // Caption and label are derived from the timer itself, so they fit whichever branch was taken.
    btnDatenabfrage->setText(PollTimer.isActive() ? QStringLiteral("Datenabfrage Stoppen")
                                                  : QStringLiteral("Datenabfrage Starten"));
    lblTimerLaeuft->setVisible(PollTimer.isActive());
}

void TFrameDiagnoseCaRz::PollTick()
{
    // A tick is dropped while a job is open, so slow exchanges do not pile up. If one takes 350
    // ms, the ticks at 100, 200 and 300 ms pass unused and the one at 400 ms starts the next.
    if (m_Arbeiter->Offen() > 0)
        return;
    // The timer stops itself here; otherwise the same message would be written ten times a second.
    if (m_Verbindung == 0 || !CarreraCu) {
        PollTimer.stop();
        btnDatenabfrage->setText(QStringLiteral("Datenabfrage Starten"));
        lblTimerLaeuft->hide();
        Schreibe({OhneLink});
        return;
    }
    // Device types other than the Control Unit are asked for timer and detector only. The result
    // is shared by both functions, and Ok stays false unless the read succeeds.
    if (m_DeviceType != dtCCU30352) {
        struct tRz
        {
            bool Ok = false;
            uint32_t Timer = 0;
            int Detektor = 0;
        };
        auto e = std::make_shared<tRz>();
        m_Arbeiter->Starte(
            this, [e] { e->Ok = CarreraCu->LeseRzTimer(e->Timer, e->Detektor); },
            [this, e] { Schreibe(m_Text.RzAbfrage(e->Ok, e->Timer, e->Detektor)); });
        return;
    }
    struct tCu
    {
        bool Ok = false;
        tCuAbfrage Abfrage;
        QString Meldung;
    };
    auto e = std::make_shared<tCu>();
    // Fixed when the job is queued, so the text describes the link over which the answer came.
    const bool btle = m_Verbindung == 2;
    m_Arbeiter->Starte(
        this,
        [e] {
            e->Ok = CarreraCu->readTimerzeit(e->Abfrage);
            // Read in the same job, so that the message belongs to this exchange and not to a
            // later one.
            e->Meldung = ControlUnit->LetzteMeldung();
        },
        [this, e, btle] { Schreibe(m_Text.Abfrage(e->Ok, e->Abfrage, btle, e->Meldung)); });
}

// Checks the input, picks the call that fits the button text and queues it through MitLink. The
// fields are read here, in the window thread, and the jobs receive plain copies. Range messages
// come before the link is tested, so they can appear even when the command is then refused for
// want of a link.
void TFrameDiagnoseCaRz::Befehl(const QString& name)
{
    const int id = edID->value();
    const int eingabeWert = edPos->value();
    const int befehl = edBefehl->value();
    if (name.startsWith(QLatin1String("Rel-"))) {
        // Relay n is bit n-1, and the state of all four is sent on each click: Rel-1 and Rel-3
        // checked give 1 + 4 = 5.
        int bits = 0;
        for (int i = 0; i < 4; ++i)
            if (cbRelais[static_cast<std::size_t>(i)]->isChecked())
                bits |= 1 << i;
        // Relays need the serial link, so an AppConnect link (2) is refused as well, with its own
        // message.
        if (m_Verbindung != 1) {
            Schreibe({QStringLiteral("Zuerst COM suchen")});
            return;
        }
        MitLink(OhneLink, [bits](QStringList& z) {
            if (!ControlUnit->SetzeRailAusgaenge(bits))
                z << ControlUnit->LetzteMeldung();
        });
        return;
    }
    // The unit takes cars 1..6 (addresses 0..7) and values 0..15 (tower places 0..8): a car
    // or address outside is refused, a value outside is brought into range and said so.
    const bool fahrzeugBefehl = name.startsWith(QLatin1String("TankMenge")) ||
                                name.startsWith(QLatin1String("Geschw.")) ||
                                name.startsWith(QLatin1String("Bremswert")) ||
                                name.startsWith(QLatin1String("PosT. Position"));
    if (fahrzeugBefehl && (id < 1 || id > 6)) {
        Schreibe(
            {QStringLiteral("Regler %1 gibt es nicht: erlaubt sind die Regler 1 bis 6.").arg(id)});
        return;
    }
    if (name == QLatin1String("Befehl setzen") && (id < 0 || id > 7)) {
        Schreibe({QStringLiteral("Adresse %1 gibt es nicht: erlaubt sind die Adressen (Regler) "
                                 "0 bis 7.")
                      .arg(id)});
        return;
    }
    int wert = eingabeWert;
    // An input of 20 becomes 8 for a tower position and 15 for a brake value, and the output names
    // both numbers. The lap count is in neither group and passes unchanged.
    const int hoechst = name.startsWith(QLatin1String("PosT. Position")) ? 8 : 15;
    if ((fahrzeugBefehl || name == QLatin1String("Befehl setzen")) && wert > hoechst) {
        wert = hoechst;
        Schreibe({QStringLiteral("Wert %1 auf %2 begrenzt.").arg(eingabeWert).arg(wert)});
    }
    // The lambdas capture values only, because they run on the worker after this method has
    // returned. The two keys and the timer reset ignore controller and value.
    std::function<bool()> aktion;
    if (name.startsWith(QLatin1String("TankMenge")))
        aktion = [id, wert] { return CarreraCu->SetzeTankMenge(id, wert); };
    else if (name.startsWith(QLatin1String("Geschw.")))
        aktion = [id, wert] { return CarreraCu->SetzeGeschwWert(id, wert); };
    else if (name.startsWith(QLatin1String("Bremswert")))
        aktion = [id, wert] { return CarreraCu->SetzeBremsWert(id, wert); };
    else if (name.startsWith(QLatin1String("PosT. Position")))
        aktion = [id, wert] { return CarreraCu->SetPosition(id, wert); };
    else if (name.startsWith(QLatin1String("PosT. Rundenzahl")))
        aktion = [wert] { return CarreraCu->SetRunde(wert); };
    else if (name == QLatin1String("Befehl setzen"))
        aktion = [befehl, id, wert] { return CarreraCu->SetzeBefehl(befehl, id, wert); };
    else if (name == QLatin1String("START-Taste"))
        aktion = [] { return CarreraCu->SetStarttaste(); };
    else if (name == QLatin1String("ESC-Taste"))
        aktion = [] { return CarreraCu->SetEsctaste(); };
    else if (name.startsWith(QLatin1String("Timer")))
        aktion = [] { return CarreraCu->SetRennstart(); };
    // An unknown name leaves aktion empty; calling it on the worker would throw
    // std::bad_function_call.
    if (!aktion)
        return;
    // Success writes nothing; a line appears only when the call reports failure.
    MitLink(OhneLink, [aktion](QStringList& z) {
        if (!aktion())
            z << ControlUnit->LetzteMeldung();
    });
}
