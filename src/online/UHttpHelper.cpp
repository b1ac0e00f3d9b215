/*
 * Talks to the online server: a command is a multipart POST with a numeric id, and the reply comes
 * back as lines. The calls set the fields they need (sessionname, eventname, privat, option), hand
 * over to SendeAnfrage and judge m_Antwort, whose second line holds the verdict and the later
 * lines the values. The fields persist, so a later command also sends what an earlier one set. The
 * recursive m_Sperre is held over a whole call, which keeps setting, sending and reading together
 * although the inner calls lock again.
 */
#include "online/UHttpHelper.h"

#include "core/UDateiUtils.h"
#include "core/ULogFileHelper.h"
#include "online/UHttpAnfrage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>

THttpHelper* HttpHelper = nullptr;

namespace {

// One pointer for each thread: it stops only requests made on the thread that set it. The flag
// itself is not copied, so it must outlive those requests or be replaced by nullptr.
thread_local const std::atomic<bool>* t_Abbruch = nullptr;

const QByteArray kCrLf = QByteArrayLiteral("\r\n");
// The files sent are pictures and race screens; a larger one is not read, the request not made.
constexpr qint64 GroessteHochladeBytes = qint64(32) * 1024 * 1024;

// A part value never reaches the body with a line break: it would end the part early.
QByteArray PartWert(const QString& wert)
{
    QString w = wert;
    w.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return w.toUtf8();
}

} // namespace

THttpHelper::THttpHelper() = default;
THttpHelper::~THttpHelper() = default;

bool THttpHelper::IstLoopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress adresse(host);
    return !adresse.isNull() && adresse.isLoopback();
}

void THttpHelper::SetzeAnfrageAdresse(const QString& baseLink)
{
    // The scheme is added only so that QUrl can split off the host; a port or path behind it does
    // not disturb the test. Loopback keeps plain http, other hosts get https and "http-" before
    // their name.
    const QUrl probe(QStringLiteral("http://") + baseLink);
    if (IstLoopback(probe.host()))
        m_Url = QUrl(QStringLiteral("http://") + baseLink + QLatin1String(AnfragePfad));
    else
        m_Url = QUrl(QStringLiteral("https://http-") + baseLink + QLatin1String(AnfragePfad));
}

QString THttpHelper::BrowserLink(const QString& text)
{
    const QUrl probe(QStringLiteral("http://") + text);
    return (IstLoopback(probe.host()) ? QStringLiteral("http://") : QStringLiteral("https://")) +
           text;
}

QStringList THttpHelper::Antwort()
{
    std::lock_guard<std::recursive_mutex> sperre(m_Sperre);
    return m_Antwort;
}

void THttpHelper::SetzeAbbruchFlag(const std::atomic<bool>* flag)
{
    t_Abbruch = flag;
}

QByteArray THttpHelper::BaueMultipart(const QList<std::pair<QByteArray, QString>>& parts,
                                      const QString& dateiName, const QByteArray& inhalt)
{
    // A part ends with the separator that opens the next one, so the loop needs no special first
    // or last case. The file part comes last and ends with the closing boundary instead.
    const QByteArray trenner = QByteArrayLiteral("--") + Boundary + kCrLf;
    QByteArray body = kCrLf + kCrLf + trenner;
    for (const auto& [name, wert] : parts)
        body += QByteArrayLiteral("Content-Disposition: form-data; name=\"") + name + "\"" + kCrLf +
                kCrLf + PartWert(wert) + kCrLf + trenner;
    const QString datei = dateiName.isEmpty() ? QStringLiteral("temp.txt") : dateiName;
    // The name stands in double quotes, so one inside it becomes a single quote.
    body += QByteArrayLiteral("Content-Disposition: form-data; name=\"files\"; filename=\"") +
            PartWert(datei).replace('"', '\'') + "\"" + kCrLf +
            QByteArrayLiteral("Content-Type: text/plain") + kCrLf + kCrLf + inhalt;
    body += kCrLf + QByteArrayLiteral("--") + Boundary + QByteArrayLiteral("--");
    return body;
}

QByteArray THttpHelper::BaueAnfrage(const QString& sessionname, int id, const QString& eventname,
                                    int privat, const QString& option, const QString& dateiName,
                                    const QByteArray& inhalt)
{
    return BaueMultipart({{"sessionname", sessionname},
                          {"id", QString::number(id)},
                          {"eventname", eventname},
                          {"private", privat ? QStringLiteral("1") : QStringLiteral("0")},
                          {"option", option}},
                         dateiName, inhalt);
}

bool THttpHelper::SendeAnfrage(int id, const QString& dateiName, const QStringList* liste,
                               const QString& dateiPfad, int zeitLimitMs)
{
    std::lock_guard<std::recursive_mutex> sperre(m_Sperre);
    m_Antwort.clear();
    QByteArray inhalt;
    QString lesefehler;
    if (!dateiPfad.isEmpty())
        LeseDateiBegrenzt(dateiPfad, GroessteHochladeBytes, inhalt, lesefehler);
    // A read error skips the request: the status stays 0 and the error text becomes the third line
    // of m_Antwort.
    const bool lesbar = lesefehler.isEmpty();
    if (liste)
        for (const QString& zeile : *liste)
            inhalt += zeile.toUtf8() + kCrLf;
    const QString dateiText = dateiName.isEmpty() ? QStringLiteral("temp.txt") : dateiName;

    THttpErgebnis ergebnis;
    ergebnis.Fehler = lesefehler;
    if (lesbar)
        ergebnis = FuehreHttpAus(
            m_Url, true, QByteArrayLiteral("multipart/form-data;boundary=") + Boundary,
            BaueAnfrage(sessionname, id, eventname, privat, option, dateiText, inhalt),
            zeitLimitMs > 0 ? zeitLimitMs : ZeitLimitMs, t_Abbruch);
    const int status = ergebnis.Status;
    m_Status.store(status);
    if (!ergebnis.Ok) {
        // The second line is not "OK" here, so IstOK stays false after a failed request.
        m_Antwort << QStringLiteral("Failed !") << QStringLiteral("StatusCode   = %1").arg(status);
        if (!ergebnis.Fehler.isEmpty())
            m_Antwort << ergebnis.Fehler;
        LogOnline(
            QStringLiteral("ID=%1  StatusCode=%2  Filename: %3").arg(id).arg(status).arg(dateiText),
            true);
        return false;
    }
    m_Antwort = AntwortZeilen(ergebnis);
    return true;
}

bool THttpHelper::IstOK() const
{
    // Takes no lock itself: call it with m_Sperre held, right after the request it judges. The
    // size test keeps at(1) in range for a reply of one line.
    return m_Antwort.size() >= 2 && m_Antwort.at(1) == QLatin1String("OK");
}

bool THttpHelper::HoleWebVerzeichnisse(QString& oeffentlich, QString& privatOrdner)
{
    std::lock_guard<std::recursive_mutex> sperre(m_Sperre);
    oeffentlich.clear();
    privatOrdner.clear();
    if (!SendeAnfrage(5, QString(), nullptr, QString()) || m_Antwort.size() < 2)
        return false;
    // NOK is a valid reply here: the call succeeds and both names stay empty, so callers must test
    // the names as well as the result.
    if (m_Antwort.at(1) == QLatin1String("NOK"))
        return true;
    if (m_Antwort.at(1) != QLatin1String("OK"))
        return false;
    oeffentlich = m_Antwort.value(2);
    privatOrdner = m_Antwort.value(3);
    return true;
}

// name is sent as sessionname and then replaced by the reply's third line; after a failure name
// and zweiterWert keep their values.
bool THttpHelper::LegeWebVerzeichnisAn(QString& name, QString& zweiterWert)
{
    std::lock_guard<std::recursive_mutex> sperre(m_Sperre);
    sessionname = name;
    if (!SendeAnfrage(4, QString(), nullptr, QString()) || !IstOK())
        return false;
    name = m_Antwort.value(2);
    zweiterWert = m_Antwort.value(3);
    return true;
}

bool THttpHelper::LegeEventAn(const QString& event, bool privatEvent, int tage)
{
    std::lock_guard<std::recursive_mutex> sperre(m_Sperre);
    // The event name and privat stay set after the call, so later uploads carry them; option lasts
    // only until the next call that sets it.
    eventname = event;
    privat = privatEvent ? 1 : 0;
    option = QString::number(tage);
    return SendeAnfrage(6, QString(), nullptr, QString()) && IstOK();
}

bool THttpHelper::LadeDateiHoch(const QString& dateiPfad, const QString& dateiName)
{
    std::lock_guard<std::recursive_mutex> sperre(m_Sperre);
    return SendeAnfrage(1, dateiName, nullptr, dateiPfad) && IstOK();
}

bool THttpHelper::SendeBefehlsliste(const QStringList& liste, int zeitLimitMs)
{
    std::lock_guard<std::recursive_mutex> sperre(m_Sperre);
    return SendeAnfrage(3, QStringLiteral("temp.txt"), &liste, QString(), zeitLimitMs) && IstOK();
}

void THttpHelper::MeldeOnlineStart()
{
    std::lock_guard<std::recursive_mutex> sperre(m_Sperre);
    // Start and end share id 7; option tells them apart, "1" here and "2" in MeldeOnlineEnde. The
    // result is dropped, and MeldungZeitLimitMs bounds the wait.
    option = QStringLiteral("1");
    SendeAnfrage(7, QString(), nullptr, QString(), MeldungZeitLimitMs);
}

void THttpHelper::MeldeOnlineEnde()
{
    std::lock_guard<std::recursive_mutex> sperre(m_Sperre);
    option = QStringLiteral("2");
    SendeAnfrage(7, QString(), nullptr, QString(), MeldungZeitLimitMs);
}

// Adds to Platzhalter and HoechsteSlotZiffer, which LadeDesignHoch resets, so the findings of
// several pages collect. A line without a closed id is passed over; a malformed id ends the scan
// with fehler set.
bool THttpHelper::SucheIds(const QString& datei, QString& fehler)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) {
        fehler = QStringLiteral("Datei nicht lesbar: ") + datei;
        return false;
    }
    const QByteArray marke = QByteArrayLiteral("id=\"");
    while (!f.atEnd()) {
        const QByteArray zeile = f.readLine();
        const qsizetype anfang = zeile.indexOf(marke);
        if (anfang < 0)
            continue;
        const qsizetype von = anfang + marke.size();
        const qsizetype bis = zeile.indexOf('"', von);
        if (bis < 0)
            continue;
        const QString id = QString::fromUtf8(zeile.mid(von, bis - von));
        // The last but one character must be a digit from 0 to 9. isDigit also accepts digits of
        // other scripts; the test against '9' keeps those out of the subtraction below.
        if (id.size() < 3 || !id.at(id.size() - 2).isDigit() ||
            id.at(id.size() - 2).unicode() > '9') {
            fehler = QStringLiteral("Ungültiger Platzhalter id=\"%1\"").arg(id);
            return false;
        }
        HoechsteSlotZiffer = qMax(HoechsteSlotZiffer, id.at(id.size() - 2).unicode() - '0');
        // The last three characters come off: "Zeit_3a" gives the digit 3 and the name "Zeit",
        // which is listed once however many slots use it.
        const QString name = id.left(id.size() - 3);
        if (!Platzhalter.contains(name))
            Platzhalter << name;
    }
    return true;
}

bool THttpHelper::LadeDesignHoch(const QString& ordner)
{
    std::lock_guard<std::recursive_mutex> sperre(m_Sperre);
    Platzhalter.clear();
    HoechsteSlotZiffer = 0;
    qint64 gesamt = 0;
    QStringList fehler;
    static const QStringList erlaubt = {QStringLiteral(".png"), QStringLiteral(".gif"),
                                        QStringLiteral(".jpg"), QStringLiteral(".html"),
                                        QStringLiteral(".css")};
    // Regular files only, in name order; links and special files are never read.
    const QFileInfoList eintraege =
        QDir(ordner).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                                   QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : eintraege) {
        if (info.isSymLink() || !info.isFile())
            continue;
        const QString name = info.fileName().toLower();
        // Passed over without an error; the last two would otherwise be reported as forbidden
        // types.
        if (name == QLatin1String("vorschau.jpg") || name == QLatin1String("onlinedef.xml") ||
            name == QLatin1String("thumbs.db"))
            continue;
        const qsizetype punkt = info.fileName().lastIndexOf(QLatin1Char('.'));
        const QString erweiterung = punkt < 0 ? QString() : info.fileName().mid(punkt);
        // A forbidden type is noted and the remaining files still go up, yet the call returns
        // false in the end. The errors further down stop the upload at once, and files already
        // sent stay sent.
        if (!erlaubt.contains(erweiterung)) {
            fehler << name + QStringLiteral(" dieser Dateityp ist nicht erlaubt");
            continue;
        }
        if (gesamt > MaxGesamt) {
            fehler << QStringLiteral("Mehr als insgesamt 500 KB Upload ist nicht erlaubt");
            break;
        }
        if (info.size() > MaxDatei) {
            fehler << name + QStringLiteral(": mehr als 50 KB Dateigröße ist nicht erlaubt");
            break;
        }
        if (erweiterung == QLatin1String(".html")) {
            QString text;
            // Checked before sending, so a page with a malformed placeholder is not uploaded.
            if (!SucheIds(info.filePath(), text)) {
                fehler << name + QStringLiteral(": ") + text;
                break;
            }
        }
        if (!LadeDateiHoch(info.filePath(), name)) {
            fehler << name + QStringLiteral(": UploadError");
            break;
        }
        gesamt += info.size();
    }
    // The uploads left their own replies in m_Antwort; now it holds the error list, which is empty
    // after success.
    m_Antwort = fehler;
    return fehler.isEmpty();
}

void ErzeugeHttpHelper()
{
    // Replaces a helper that exists already; pointers taken from HttpHelper earlier are then
    // invalid.
    delete HttpHelper;
    HttpHelper = new THttpHelper;
}

void FreigebeHttpHelper()
{
    delete HttpHelper;
    // Without this a second call would delete the same object again.
    HttpHelper = nullptr;
}
