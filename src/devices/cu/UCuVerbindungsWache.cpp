/*
 * Tracks one device's outage by the time since its last good answer. Start sets that reference
 * time and must come before the first Poll. Failed polls first report the silence, then set the
 * failure flag, after which Poll does nothing until the next Start.
 */
#include "devices/cu/UCuVerbindungsWache.h"

#include "core/ULogFileHelper.h"
#include "devices/UAusgabeHelper.h"

std::atomic<int64_t> CU_AusfallMs{CU_AusfallStandardMs};

namespace {

constexpr int WacheTextSekunden = 5;

void WacheZeige(const QString& text, int sekunden)
{
    if (AusgabeHelper)
        AusgabeHelper->ZeigeStatusText(text, sekunden);
}

} // namespace

TCuVerbindungsWache::TCuVerbindungsWache(QString geraet) : m_Geraet(std::move(geraet)) {}

QString TCuVerbindungsWache::StummText() const
{
    return m_Gemeldet ? QStringLiteral("%1 antwortet nicht").arg(m_Geraet) : QString();
}

void TCuVerbindungsWache::Start(int64_t jetzt)
{
    m_LetzteAntwort = jetzt;
    m_Gemeldet = false;
    m_Ausgefallen = false;
}

void TCuVerbindungsWache::Poll(int64_t jetzt, bool antwort, const QString& fehler)
{
    if (m_Ausgefallen.load())
        return;
    if (antwort) {
        if (m_Gemeldet) {
            const QString text = QStringLiteral("%1 antwortet wieder").arg(m_Geraet);
            // The outage length needs the old answer time, so m_LetzteAntwort is updated only
            // afterwards.
            LogSystem(
                text +
                QStringLiteral(" (nach %1 s)").arg((jetzt - m_LetzteAntwort) / 1000.0, 0, 'f', 1));
            WacheZeige(text, WacheTextSekunden);
            m_Gemeldet = false;
        }
        m_LetzteAntwort = jetzt;
        return;
    }
    const int64_t stumm = jetzt - m_LetzteAntwort;
    // With the last answer at 10000, a failed poll at 11900 reports nothing and one at 12000 does;
    // the default limit is reached at 40000.
    if (!m_Gemeldet && stumm >= StummMeldenMs) {
        m_Gemeldet = true;
        // m_Gemeldet must already be true here, or StummText would return an empty string.
        const QString text = StummText();
        LogSystem(fehler.isEmpty() ? text : text + QStringLiteral(": ") + fehler);
        WacheZeige(text, -1); // until the device answers or something else is shown
    }
    const int64_t grenze = CU_AusfallMs.load();
    if (stumm >= grenze) {
        LogSystem(QStringLiteral("%1 antwortet seit %2 s nicht -> Rennbildschirm wird beendet")
                      .arg(m_Geraet)
                      .arg(stumm / 1000));
        m_Ausgefallen = true;
    }
}
