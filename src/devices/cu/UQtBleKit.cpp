/*
 * Drives one Bluetooth LE link through QtBluetooth and turns its signals into calls on Senke. A
 * request that passes its checks returns 0, and its outcome arrives later through Senke. The calls
 * build on each other: Verbinde creates the controller, LeseDienste fills m_Dienste, LeseMerkmale
 * fills the Merkmale of one entry, and only then can Abonniere and Schreibe resolve their indices.
 * m_Phase remembers the request in flight, because the error and completion signals do not say
 * which request they answer.
 */
#include "devices/cu/UQtBleKit.h"

#include "devices/cu/UBleLink.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QTimer>

namespace {

QString AdresseText(const QBluetoothAddress& a)
{
    return BLE_AdressText(a.toUInt64());
}

// Sets kurz when the UUID has a 16-bit form, which is then written as four uppercase hex digits
// with leading zeros: 0x2a becomes "002A". Other UUIDs come back in full, in braces.
QString UuidText(const QBluetoothUuid& uuid, bool& kurz)
{
    bool ok = false;
    const quint16 k = uuid.toUInt16(&ok);
    kurz = ok;
    if (ok)
        return QStringLiteral("%1").arg(k, 4, 16, QLatin1Char('0')).toUpper();
    return uuid.toString(QUuid::WithBraces);
}

QString Typ(const QBluetoothDeviceInfo& info)
{
    const auto k = info.coreConfigurations();
    const bool le = k.testFlag(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    const bool klassisch = k.testFlag(QBluetoothDeviceInfo::BaseRateCoreConfiguration);
    // Both flags have to be tested first, or a dual-mode device would be reported as plain "BLE".
    if (le && klassisch)
        return QStringLiteral("Mixed");
    if (le)
        return QStringLiteral("BLE");
    if (klassisch)
        return QStringLiteral("Classic");
    return QStringLiteral("Unknown");
}

tBleGeraet Geraet(const QBluetoothDeviceInfo& info)
{
    return tBleGeraet{AdresseText(info.address()), info.name(), Typ(info)};
}

// Gives the null address when there is no adapter; callers test isNull() to detect that.
QBluetoothAddress ErsteRadioAdresse()
{
    const QList<QBluetoothHostInfo> radios = QBluetoothLocalDevice::allDevices();
    return radios.isEmpty() ? QBluetoothAddress() : radios.first().address();
}

// Codes for requests refused here, before Qt is asked. They travel in the same uint32_t as the Qt
// error enums, whose values are small, so the high base keeps the two apart.
constexpr uint32_t KeinRadio = 0x10000001;
constexpr uint32_t NichtVerbunden = 0x10000002;
constexpr uint32_t UngueltigeAuswahl = 0x10000003;
constexpr uint32_t KeinDeskriptor = 0x10000004;

} // namespace

TQtBleKit::TQtBleKit() = default;

TQtBleKit::~TQtBleKit()
{
    // Service objects go before their controller. Controller and agent are also QObject children,
    // but ~QObject would delete them only after the members used by their lambdas are gone.
    RaeumeGattAuf();
    delete m_Controller;
    delete m_Agent;
}

bool TQtBleKit::RadioVorhanden()
{
    return !ErsteRadioAdresse().isNull();
}

uint32_t TQtBleKit::StarteEntdeckung(int dauerMs)
{
    const QBluetoothAddress radio = ErsteRadioAdresse();
    if (radio.isNull())
        return KeinRadio;
    // A new search replaces the old agent along with its connections and forgets the earlier
    // finds, so Verbinde only matches devices of the latest search.
    delete m_Agent;
    m_Gefunden.clear();
    m_Agent = new QBluetoothDeviceDiscoveryAgent(radio, this);
    m_Agent->setLowEnergyDiscoveryTimeout(dauerMs);
    connect(m_Agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
            [this](const QBluetoothDeviceInfo& info) {
                // The complete info is kept, not just the address, because Verbinde hands it to
                // the controller.
                m_Gefunden.push_back(info);
                if (Senke)
                    Senke->GeraetGefunden(Geraet(info));
            });
    connect(m_Agent, &QBluetoothDeviceDiscoveryAgent::finished, this, [this] {
        std::vector<tBleGeraet> liste;
        for (const QBluetoothDeviceInfo& info : m_Agent->discoveredDevices())
            liste.push_back(Geraet(info));
        if (Senke)
            Senke->EntdeckungFertig(0, liste);
    });
    connect(m_Agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
            [this](QBluetoothDeviceDiscoveryAgent::Error e) {
                if (Senke)
                    Senke->EntdeckungFertig(static_cast<uint32_t>(e), {});
            });
    m_Agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    // start() can fail immediately; the agent's error is then returned to the caller as the
    // result.
    if (m_Agent->error() != QBluetoothDeviceDiscoveryAgent::NoError)
        return static_cast<uint32_t>(m_Agent->error());
    return 0;
}

// Invalidates every service index and every pointer obtained from Merkmal(), so it runs only where
// the service list is rebuilt or dropped.
void TQtBleKit::RaeumeGattAuf()
{
    for (tDienst& d : m_Dienste)
        delete d.Dienst;
    m_Dienste.clear();
}

uint32_t TQtBleKit::Verbinde(const QString& adresse)
{
    const QBluetoothAddress radio = ErsteRadioAdresse();
    if (radio.isNull())
        return KeinRadio;
    bool ok = false;
    // The address must be bare hex digits such as "0011AA22BB33"; with colons the conversion fails
    // and the selection is refused.
    const QBluetoothAddress ziel(adresse.toULongLong(&ok, 16));
    if (!ok || ziel.isNull())
        return UngueltigeAuswahl;
    // Fallback for an address the last search did not report: an unnamed, LE-only device. A device
    // that was found replaces it, and with several reports for one address the last wins.
    QBluetoothDeviceInfo info(ziel, QString(), 0);
    info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    for (const QBluetoothDeviceInfo& g : m_Gefunden)
        if (g.address() == ziel)
            info = g;

    RaeumeGattAuf();
    delete m_Controller;
    m_Controller = QLowEnergyController::createCentral(info, radio, this);
    if (!m_Controller)
        return UngueltigeAuswahl;
    // Set before connectToDevice(), so that an error while connecting is reported as
    // Verbunden(code) and not as Getrennt(code).
    m_Phase = tPhase::Verbinden;
    connect(m_Controller, &QLowEnergyController::connected, this, [this] {
        m_Phase = tPhase::Keine;
        if (Senke)
            Senke->Verbunden(0);
    });
    connect(m_Controller, &QLowEnergyController::disconnected, this, [this] {
        if (Senke)
            Senke->Getrennt(0);
    });
    connect(m_Controller, &QLowEnergyController::errorOccurred, this,
            [this](QLowEnergyController::Error e) {
                const auto code = static_cast<uint32_t>(e);
                // Copied and cleared before Senke is called: the receiver may start the next
                // request from inside the callback, and its phase must not be overwritten
                // afterwards.
                const tPhase phase = m_Phase;
                m_Phase = tPhase::Keine;
                if (!Senke)
                    return;
                if (phase == tPhase::Verbinden)
                    Senke->Verbunden(code);
                else if (phase == tPhase::Dienste)
                    Senke->DiensteGelesen(code, {});
                else
                    Senke->Getrennt(code);
            });
    connect(m_Controller, &QLowEnergyController::discoveryFinished, this, [this] {
        m_Phase = tPhase::Keine;
        // A repeated discovery rebuilds the list from scratch, so service numbers and
        // characteristics from an earlier run no longer apply.
        RaeumeGattAuf();
        std::vector<tBleDienst> liste;
        for (const QBluetoothUuid& uuid : m_Controller->services()) {
            tDienst d;
            d.Dienst = m_Controller->createServiceObject(uuid);
            if (!d.Dienst)
                continue;
            // Taken before push_back, so it equals the entry's later position. The lambdas capture
            // this number rather than a reference, since m_Dienste may move its entries while
            // growing.
            const int index = static_cast<int>(m_Dienste.size());
            connect(d.Dienst, &QLowEnergyService::characteristicChanged, this,
                    [this, index](const QLowEnergyCharacteristic& c, const QByteArray& wert) {
                        // Finds a match only after MeldeMerkmale has filled this service's list;
                        // the position in that list is what Senke receives.
                        const auto& merkmale = m_Dienste[static_cast<std::size_t>(index)].Merkmale;
                        for (std::size_t i = 0; i < merkmale.size(); ++i)
                            if (merkmale[i] == c && Senke)
                                Senke->WertGeaendert(static_cast<int>(i), wert);
                    });
            connect(d.Dienst, &QLowEnergyService::stateChanged, this,
                    [this, index](QLowEnergyService::ServiceState s) {
                        // The phase test drops a discovery that nobody is waiting for any more.
                        if (s == QLowEnergyService::RemoteServiceDiscovered &&
                            m_Phase == tPhase::Merkmale)
                            MeldeMerkmale(index);
                    });
            connect(d.Dienst, &QLowEnergyService::descriptorWritten, this, [this] {
                if (m_Phase == tPhase::Abonnieren) {
                    m_Phase = tPhase::Keine;
                    if (Senke)
                        Senke->Abonniert(0);
                }
            });
            // Qt emits this for writes with response only; Schreibe reports the others itself.
            connect(d.Dienst, &QLowEnergyService::characteristicWritten, this, [this] {
                if (m_Phase == tPhase::Schreiben) {
                    m_Phase = tPhase::Keine;
                    if (Senke)
                        Senke->Geschrieben(0);
                }
            });
            connect(d.Dienst, &QLowEnergyService::errorOccurred, this,
                    [this](QLowEnergyService::ServiceError e) {
                        DienstFehler(static_cast<uint32_t>(e));
                    });
            m_Dienste.push_back(d);
            tBleDienst b;
            b.UUID = UuidText(uuid, b.IstKurz);
            // This number is what callers pass back as `dienst`.
            b.Handle = index;
            liste.push_back(b);
        }
        if (Senke)
            Senke->DiensteGelesen(0, liste);
    });
    m_Controller->connectToDevice();
    return 0;
}

// Routes a service error to the callback of the pending request. With no matching phase the error
// is dropped, so one request is not answered twice.
void TQtBleKit::DienstFehler(uint32_t code)
{
    const tPhase phase = m_Phase;
    m_Phase = tPhase::Keine;
    if (!Senke)
        return;
    if (phase == tPhase::Merkmale)
        Senke->MerkmaleGelesen(code, {});
    else if (phase == tPhase::Abonnieren)
        Senke->Abonniert(code);
    else if (phase == tPhase::Schreiben)
        Senke->Geschrieben(code);
}

uint32_t TQtBleKit::LeseDienste()
{
    if (!m_Controller || m_Controller->state() == QLowEnergyController::UnconnectedState)
        return NichtVerbunden;
    m_Phase = tPhase::Dienste;
    m_Controller->discoverServices();
    return 0;
}

// Range check for all service indices: negative or too large gives nullptr, which the callers turn
// into UngueltigeAuswahl.
QLowEnergyService* TQtBleKit::Dienst(int dienst) const
{
    if (dienst < 0 || static_cast<std::size_t>(dienst) >= m_Dienste.size())
        return nullptr;
    return m_Dienste[static_cast<std::size_t>(dienst)].Dienst;
}

// The pointer leads into the stored vector and holds only until the characteristics are read again
// or the services are cleared.
const QLowEnergyCharacteristic* TQtBleKit::Merkmal(int dienst, int merkmal) const
{
    if (!Dienst(dienst))
        return nullptr;
    const auto& merkmale = m_Dienste[static_cast<std::size_t>(dienst)].Merkmale;
    if (merkmal < 0 || static_cast<std::size_t>(merkmal) >= merkmale.size())
        return nullptr;
    return &merkmale[static_cast<std::size_t>(merkmal)];
}

void TQtBleKit::MeldeMerkmale(int dienst)
{
    m_Phase = tPhase::Keine;
    tDienst& d = m_Dienste[static_cast<std::size_t>(dienst)];
    // Rebuilt in the order of characteristics(), so position i in the reported list is also the
    // `merkmal` index for Abonniere and Schreibe.
    d.Merkmale.clear();
    std::vector<tBleMerkmal> liste;
    for (const QLowEnergyCharacteristic& c : d.Dienst->characteristics()) {
        d.Merkmale.push_back(c);
        tBleMerkmal m;
        m.UUID = UuidText(c.uuid(), m.IstKurz);
        m.OhneAntwort = c.properties().testFlag(QLowEnergyCharacteristic::WriteNoResponse);
        m.Benachrichtigend = c.properties().testFlag(QLowEnergyCharacteristic::Notify);
        liste.push_back(m);
    }
    if (Senke)
        Senke->MerkmaleGelesen(0, liste);
}

uint32_t TQtBleKit::LeseMerkmale(int dienst)
{
    QLowEnergyService* s = Dienst(dienst);
    if (!s)
        return UngueltigeAuswahl;
    m_Phase = tPhase::Merkmale;
    // An already explored service changes its state no more, so stateChanged would never answer.
    // The timer answers from the known details, after this call has returned as in the other case,
    // and only if no other request took over the phase meanwhile.
    if (s->state() == QLowEnergyService::RemoteServiceDiscovered)
        QTimer::singleShot(0, this, [this, dienst] {
            if (m_Phase == tPhase::Merkmale)
                MeldeMerkmale(dienst);
        });
    else
        s->discoverDetails();
    return 0;
}

uint32_t TQtBleKit::Abonniere(int dienst, int merkmal)
{
    QLowEnergyService* s = Dienst(dienst);
    const QLowEnergyCharacteristic* c = Merkmal(dienst, merkmal);
    if (!s || !c)
        return UngueltigeAuswahl;
    const QLowEnergyDescriptor d =
        c->descriptor(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
    // Without this descriptor notifications cannot be switched on, so the request ends before the
    // phase is touched.
    if (!d.isValid())
        return KeinDeskriptor;
    m_Phase = tPhase::Abonnieren;
    s->writeDescriptor(d, QLowEnergyCharacteristic::CCCDEnableNotification);
    return 0;
}

uint32_t TQtBleKit::Schreibe(int dienst, int merkmal, const QByteArray& wert)
{
    QLowEnergyService* s = Dienst(dienst);
    const QLowEnergyCharacteristic* c = Merkmal(dienst, merkmal);
    if (!s || !c)
        return UngueltigeAuswahl;
    const bool ohneAntwort = c->properties().testFlag(QLowEnergyCharacteristic::WriteNoResponse);
    m_Phase = tPhase::Schreiben;
    s->writeCharacteristic(*c, wert,
                           ohneAntwort ? QLowEnergyService::WriteWithoutResponse
                                       : QLowEnergyService::WriteWithResponse);
    // Qt sends no characteristicWritten for a write without response. Success is therefore
    // reported from the event loop, unless an error has already cleared the phase; it means handed
    // over, not received.
    if (ohneAntwort)
        QTimer::singleShot(0, this, [this] {
            if (m_Phase == tPhase::Schreiben) {
                m_Phase = tPhase::Keine;
                if (Senke)
                    Senke->Geschrieben(0);
            }
        });
    return 0;
}

// Only asks for the disconnect; Getrennt follows from the controller's signal. Controller and
// service list stay until the next Verbinde.
void TQtBleKit::Trenne()
{
    if (m_Controller)
        m_Controller->disconnectFromDevice();
}
