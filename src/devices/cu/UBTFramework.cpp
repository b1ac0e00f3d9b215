/*
 * Each operation checks the selected row it needs, hands the work to the link, waits there and
 * stores the answer in a table or a failure text in m_Meldung. The rows build on each other:
 * discover, select a device, connect, read services, select one, read characteristics, select one,
 * then subscribe or send. Meanwhile NeuesEreignis changes the connected flag and empties the GATT
 * tables from another thread. One mutex guards the events and the awaited address, another the
 * GATT tables; they are never held together, nor during a wait on the link.
 */
#include "devices/cu/UBTFramework.h"

#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"
#include "devices/cu/UCuMeldung.h"

namespace {

// An operation that started but got no report has no code to show, so it reads as a time-out; a
// wait ended by a cancel request looks the same. One that could not start shows the kit's code,
// e.g. "0x00000001".
QString CodeText(const tBleAntwort& a)
{
    return a.Fertig || !a.Gestartet ? BLE_CodeText(a.Code) : QStringLiteral("Zeitüberschreitung");
}

} // namespace

TBTFramework::TBTFramework(const tBleKitFabrik& fabrik, TCuMeldung& meldung,
                           const TCuAbbruch* abbruch, tDBusBus kopplungsBus)
    : m_Meldung(meldung)
{
    // The callbacks hold a bare this and run on other threads, so everything NeuesEreignis and
    // IstPartner touch must exist before these two objects and outlive them.
    m_Link = std::make_unique<TBleLink>(
        fabrik, [this](const tBleEreignis& e) { NeuesEreignis(e); }, abbruch);
    m_Agent = std::make_unique<TBlueZAgent>(
        [this](const tBleEreignis& e) { NeuesEreignis(e); },
        [this](const QString& adresse) { return IstPartner(adresse); }, std::move(kopplungsBus));
}

TBTFramework::~TBTFramework()
{
    // Both reporters go before any other member is destroyed, so an event arriving during teardown
    // still finds its mutexes and tables.
    m_Agent.reset();
    m_Link.reset();
}

// Once Connect has set m_Erwartet it is not cleared again, so from then on the stored address is
// no longer consulted. An empty stored address matches nobody. The lock is released before the
// settings are read.
bool TBTFramework::IstPartner(const QString& adresse) const
{
    {
        std::lock_guard lock(m_EreignisSperre);
        if (!m_Erwartet.isEmpty())
            return m_Erwartet.compare(adresse, Qt::CaseInsensitive) == 0;
    }
    const QString gespeichert = RegLeseString(RegKeyEinstellungen, QStringLiteral("BTLEAddress"));
    return !gespeichert.isEmpty() &&
           gespeichert.trimmed().compare(adresse, Qt::CaseInsensitive) == 0;
}

void TBTFramework::NeuesEreignis(const tBleEreignis& e)
{
    QString erwartet;
    {
        std::lock_guard lock(m_EreignisSperre);
        // When the table is full the oldest line makes room: event 1001 pushes out event 1.
        if (m_Ereignisse.size() == MaxEreignisse)
            m_Ereignisse.erase(m_Ereignisse.begin());
        m_Ereignisse.push_back(e);
        // Copied under the lock so that the logging and LeereGatt below run without it.
        erwartet = m_Erwartet;
    }
    if (e.Ereignis == QLatin1String("Connected")) {
        LogSystem(QStringLiteral("BTFramework: Connect"));
        // The link reports "Connected" for failed attempts too, with the code as text. Only
        // "0x00000000" for the awaited address sets the flag.
        if (e.Adresse == erwartet && e.Wert == BLE_CodeText(0)) {
            m_Verbunden = true;
            LogSystem(QStringLiteral("BTFramework: Connect Address u. Error OK"));
        }
    } else if (e.Ereignis == QLatin1String("Disconnected")) {
        LogSystem(QStringLiteral("BTFramework: Disconnect"));
        if (e.Adresse == erwartet) {
            LogSystem(QStringLiteral("BTFramework: Disconnect Address stimmt"));
            m_Verbunden = false;
        }
        // The handles belong to the connection that ended: nothing may be written to them.
        LeereGatt();
    }
    LogSystem(QStringLiteral("Address: ") + e.Adresse + QStringLiteral(" Event: ") + e.Ereignis +
              QStringLiteral(" Param: ") + e.Param + QStringLiteral(" Value: ") + e.Wert);
}

void TBTFramework::LeereGatt()
{
    std::lock_guard lock(m_GattSperre);
    m_Dienste.clear();
    m_Merkmale.clear();
    m_Dienst = -1;
    m_Merkmal = -1;
}

std::vector<tBleDienst> TBTFramework::Services() const
{
    std::lock_guard lock(m_GattSperre);
    return m_Dienste;
}

std::vector<tBleMerkmal> TBTFramework::Characteristics() const
{
    std::lock_guard lock(m_GattSperre);
    return m_Merkmale;
}

int TBTFramework::SelectedService() const
{
    std::lock_guard lock(m_GattSperre);
    return m_Dienst;
}

int TBTFramework::SelectedCharacteristic() const
{
    std::lock_guard lock(m_GattSperre);
    return m_Merkmal;
}

void TBTFramework::SelectService(int i)
{
    std::lock_guard lock(m_GattSperre);
    // Only the row changes here; the characteristics table keeps its content until
    // ReadCharacteristics clears it. With three services, row 3 is out of range and becomes -1.
    m_Dienst = Gueltig(i, m_Dienste.size());
}

void TBTFramework::SelectCharacteristic(int i)
{
    std::lock_guard lock(m_GattSperre);
    m_Merkmal = Gueltig(i, m_Merkmale.size());
}

std::vector<tBleEreignis> TBTFramework::Ereignisse() const
{
    std::lock_guard lock(m_EreignisSperre);
    return m_Ereignisse;
}

bool TBTFramework::GetRadio()
{
    if (m_Link->RadioVorhanden())
        return true;
    m_Meldung.Fehler(
        QStringLiteral("TBTFramework.GetRadio: ErrorCode: No one Bluetooth Radio found"));
    return false;
}

tBleAntwort TBTFramework::Discover(int warteMs)
{
    // Old rows mean nothing after a new search, so the selection goes with them. This table needs
    // no mutex because the event callback does not touch it.
    m_Geraete.clear();
    m_Geraet = -1;
    const tBleAntwort a = m_Link->Entdecke(DiscoverMs, warteMs, m_Geraete);
    if (!a.Gestartet)
        m_Meldung.Fehler(QStringLiteral("TBTFramework.btnDiscover: Error starting discovering: ") +
                         BLE_CodeText(a.Code));
    return a;
}

int TBTFramework::FindDevice(const QString& adresse) const
{
    for (std::size_t i = 0; i < m_Geraete.size(); ++i)
        if (m_Geraete[i].Adresse.compare(adresse, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// Only a missing selection or a failed start leaves a message here. A time-out or an error code
// from the kit is returned without one, so the caller has to examine the answer.
tBleAntwort TBTFramework::Connect(int warteMs)
{
    if (m_Geraet < 0) {
        m_Meldung.Fehler(QStringLiteral("TBTFramework.btnConnect: Select device"));
        return tBleAntwort{};
    }
    const QString adresse = m_Geraete[static_cast<std::size_t>(m_Geraet)].Adresse;
    {
        // The address must be set before the link starts: "Connected" and pairing requests are
        // compared with it and can arrive before Verbinde returns.
        std::lock_guard lock(m_EreignisSperre);
        m_Erwartet = adresse;
    }
    // Cleared before the start, not after it, since the event may already have set the flag by the
    // time Verbinde returns.
    m_Verbunden = false;
    const tBleAntwort a = m_Link->Verbinde(adresse, warteMs);
    if (!a.Gestartet)
        m_Meldung.Fehler(QStringLiteral("TBTFramework.btnConnect Error: ") + BLE_CodeText(a.Code));
    return a;
}

bool TBTFramework::ReadServices(int warteMs)
{
    LeereGatt();
    std::vector<tBleDienst> dienste;
    // Waiting happens without m_GattSperre. The link thread needs that mutex to handle
    // "Disconnected", and it also delivers the answer, so holding it here could block both until
    // the time runs out.
    const tBleAntwort a = m_Link->LeseDienste(warteMs, dienste);
    if (!a.Ok()) {
        m_Meldung.Fehler(QStringLiteral("TBTFramework.btnServices Error: ") + CodeText(a));
        return false;
    }
    std::lock_guard lock(m_GattSperre);
    m_Dienste = std::move(dienste);
    // A successful read that found no services also gives false, but without a message. No service
    // is selected afterwards.
    return !m_Dienste.empty();
}

bool TBTFramework::ReadCharacteristics(int warteMs)
{
    int dienst;
    {
        std::lock_guard lock(m_GattSperre);
        m_Merkmale.clear();
        m_Merkmal = -1;
        // The row is remembered so that the answer can be matched to it after the wait.
        dienst = m_Dienst;
    }
    if (dienst < 0) {
        m_Meldung.Fehler(
            QStringLiteral("TBTFramework.btnGetCharacteristics Error: Select service"));
        return false;
    }
    std::vector<tBleMerkmal> merkmale;
    const tBleAntwort a = m_Link->LeseMerkmale(dienst, warteMs, merkmale);
    if (!a.Ok()) {
        m_Meldung.Fehler(QStringLiteral("TBTFramework.btnGetCharacteristics Error: ") +
                         CodeText(a));
        return false;
    }
    std::lock_guard lock(m_GattSperre);
    // A disconnect while they were read emptied the services: the answer is stale.
    if (m_Dienst == dienst)
        m_Merkmale = std::move(merkmale);
    // If row 2 was read and a disconnect set m_Dienst to -1, the result is false with an empty
    // table and no message. An empty but valid answer gives true, unlike in ReadServices.
    return m_Dienst == dienst;
}

bool TBTFramework::Subscribe(int warteMs)
{
    const int dienst = SelectedService();
    // A disconnect between these two reads leaves the second at -1, so the check below still
    // refuses the operation.
    const int merkmal = SelectedCharacteristic();
    if (dienst < 0 || merkmal < 0) {
        m_Meldung.Fehler(QStringLiteral("TBTFramework.btnSubscribeAll: Select characteristic"));
        return false;
    }
    const tBleAntwort a = m_Link->Abonniere(dienst, merkmal, warteMs);
    if (!a.Ok()) {
        m_Meldung.Fehler(QStringLiteral("TBTFramework.btnSubscribeAll: ErrorCode: ") + CodeText(a));
        return false;
    }
    return true;
}

// Success means the write was reported complete. A reply from the unit arrives separately as a
// notification, so call WaitForNotification before sending; calling it afterwards could discard
// the reply.
bool TBTFramework::SendString(const QByteArray& text, int warteMs)
{
    const int dienst = SelectedService();
    const int merkmal = SelectedCharacteristic();
    if (dienst < 0 || merkmal < 0) {
        m_Meldung.Fehler(QStringLiteral("TBTFramework.SendString: Select characteristic"));
        return false;
    }
    const tBleAntwort a = m_Link->Schreibe(dienst, merkmal, text, warteMs);
    if (!a.Ok()) {
        m_Meldung.Fehler(
            QStringLiteral("TBTFramework.SendString: WriteCharacteristicValue ErrorCode: ") +
            CodeText(a));
        return false;
    }
    return true;
}

void TBTFramework::Disconnect()
{
    // The connected flag and the tables are not changed here; that happens when the "Disconnected"
    // event arrives.
    m_Link->Trenne();
}
