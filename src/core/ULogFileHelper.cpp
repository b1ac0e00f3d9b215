#include "core/ULogFileHelper.h"

#include "core/USchreibFehler.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLog, "lw.log")

TLogFileHelper* LogFileHelper = nullptr;

namespace {

QString ZweiZiffern(int wert)
{
    return QStringLiteral("%1").arg(wert, 2, 10, QLatin1Char('0'));
}

} // namespace

TLogFileHelper::TLogFileHelper() = default;
TLogFileHelper::~TLogFileHelper() = default;

void TLogFileHelper::SetzeDatenPfad(const QString& pfad)
{
    std::lock_guard<std::mutex> sperre(m_Sperre);
    m_DatenPfad = pfad;
}

QString TLogFileHelper::DatenPfad() const
{
    std::lock_guard<std::mutex> sperre(m_Sperre);
    return m_DatenPfad;
}

void TLogFileHelper::SetzeSchalter(const TLogSchalter& s)
{
    m_Online.store(s.Online, std::memory_order_relaxed);
    m_TNT.store(s.TNT, std::memory_order_relaxed);
    m_USB.store(s.USB, std::memory_order_relaxed);
    m_AddOn.store(s.AddOn, std::memory_order_relaxed);
    m_CaRzCU.store(s.CaRzCU, std::memory_order_relaxed);
    m_Events.store(s.Events, std::memory_order_relaxed);
}

TLogSchalter TLogFileHelper::Schalter() const
{
    TLogSchalter s;
    s.Online = OnlineAn();
    s.TNT = TNTAn();
    s.USB = USBAn();
    s.AddOn = AddOnAn();
    s.CaRzCU = CaRzCUAn();
    s.Events = EventsAn();
    return s;
}

bool TLogFileHelper::LogSystem(const QString& text) noexcept
{
    return SchreibeZeile(QStringLiteral("LogSystem.txt"), text);
}

bool TLogFileHelper::LogOnline(const QString& text, bool immer) noexcept
{
    if (!immer && !OnlineAn())
        return false;
    return SchreibeZeile(QStringLiteral("LogOnline.txt"), text);
}

bool TLogFileHelper::LogTNT(const QString& text) noexcept
{
    return TNTAn() && SchreibeZeile(QStringLiteral("LogDebugTNT.txt"), text);
}

bool TLogFileHelper::LogUSB(const QString& text) noexcept
{
    return USBAn() && SchreibeZeile(QStringLiteral("LogUSB.txt"), text);
}

bool TLogFileHelper::LogAddOn(const QString& text) noexcept
{
    return AddOnAn() && SchreibeZeile(QStringLiteral("LogAddOn.txt"), text);
}

bool TLogFileHelper::LogCaRzCu(const QString& text) noexcept
{
    return CaRzCUAn() && SchreibeZeile(QStringLiteral("LogCaRzCu.txt"), text);
}

bool TLogFileHelper::LogEvents(const QString& text) noexcept
{
    return EventsAn() && SchreibeZeile(QStringLiteral("LogEvents.txt"), text);
}

QString TLogFileHelper::VollerName(const QString& datei) const
{
    if (QFileInfo(datei).isAbsolute())
        return datei;
    if (m_DatenPfad.isEmpty())
        return QString();
    QString pfad = QDir::fromNativeSeparators(m_DatenPfad);
    if (!pfad.endsWith(QLatin1Char('/')))
        pfad += QLatin1Char('/');
    return pfad + datei;
}

bool TLogFileHelper::SchreibeZeile(const QString& datei, const QString& text) noexcept
{
    try {
        QString fehlerDatei, fehlerGrund;
        bool ok = false;
        {
            std::lock_guard<std::mutex> sperre(m_Sperre);
            // Stamped under the lock, so the stamps in a file follow the order of its lines.
            const QString zeile = Zeitstempel() + QLatin1Char(' ') + text;
            QByteArray daten = zeile.toUtf8();
            daten.append("\r\n", 2);
            const QString name = VollerName(datei);
            if (name.isEmpty()) {
                qCInfo(lcLog).noquote() << datei << zeile;
                return false;
            }
            // Append only: a file that exists is never emptied, a missing one is created.
            QFile f(name);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
                qCWarning(lcLog).noquote()
                    << "Log" << name << "nicht zu oeffnen:" << f.errorString();
                fehlerDatei = name;
                fehlerGrund = f.errorString();
            } else {
                ok = f.write(daten) == daten.size() && f.flush();
                f.close();
                if (!ok) {
                    qCWarning(lcLog).noquote()
                        << "Log" << name << "nicht zu schreiben:" << f.errorString();
                    fehlerDatei = name;
                    fehlerGrund = f.errorString();
                }
            }
        }
        // Outside the lock: without a display the warning itself goes to this log.
        if (!fehlerDatei.isEmpty())
            MeldeSchreibFehlerEinmal(fehlerDatei, fehlerGrund);
        return ok;
    } catch (...) {
        return false;
    }
}

QString TLogFileHelper::Zeitstempel()
{
    return Zeitstempel(QDateTime::currentDateTime());
}

QString TLogFileHelper::Zeitstempel(const QDateTime& zeit)
{
    const QDate d = zeit.date();
    const QTime t = zeit.time();
    return QLatin1Char('[') + ZweiZiffern(d.day()) + QLatin1Char('.') + ZweiZiffern(d.month()) +
           QLatin1Char('.') + QString::number(d.year()) + QLatin1Char(' ') + ZweiZiffern(t.hour()) +
           QLatin1Char(':') + ZweiZiffern(t.minute()) + QLatin1Char(':') + ZweiZiffern(t.second()) +
           QLatin1Char(' ') + QString::number(t.msec()) + QLatin1Char(']');
}

void ErzeugeLogFileHelper()
{
    if (!LogFileHelper)
        LogFileHelper = new TLogFileHelper;
}

void FreigebeLogFileHelper()
{
    delete LogFileHelper;
    LogFileHelper = nullptr;
}

bool LogSystem(const QString& text) noexcept
{
    return LogFileHelper && LogFileHelper->LogSystem(text);
}

bool LogOnline(const QString& text, bool immer) noexcept
{
    return LogFileHelper && LogFileHelper->LogOnline(text, immer);
}

bool LogTNT(const QString& text) noexcept
{
    return LogFileHelper && LogFileHelper->LogTNT(text);
}

bool LogUSB(const QString& text) noexcept
{
    return LogFileHelper && LogFileHelper->LogUSB(text);
}

bool LogAddOn(const QString& text) noexcept
{
    return LogFileHelper && LogFileHelper->LogAddOn(text);
}

bool LogCaRzCu(const QString& text) noexcept
{
    return LogFileHelper && LogFileHelper->LogCaRzCu(text);
}

bool LogEvents(const QString& text) noexcept
{
    return LogFileHelper && LogFileHelper->LogEvents(text);
}
