#include "devices/cu/UCuMeldung.h"

#include "core/ULogFileHelper.h"

QString TCuMeldung::BeendeSerie()
{
    QString zeile;
    if (m_Wiederholungen > 0)
        zeile =
            QStringLiteral("Vorige Meldung %1-mal wiederholt: ").arg(m_Wiederholungen) + m_Geloggt;
    m_Wiederholungen = 0;
    m_Geloggt.clear();
    return zeile;
}

void TCuMeldung::Fehler(const QString& text)
{
    QString zaehlung;
    bool schreiben = true;
    {
        std::lock_guard lock(m_Sperre);
        m_Text = text;
        if (!m_Geloggt.isEmpty() && text == m_Geloggt) {
            ++m_Wiederholungen;
            schreiben = false;
        } else {
            zaehlung = BeendeSerie();
            m_Geloggt = text;
        }
    }
    if (!zaehlung.isEmpty())
        LogCaRzCu(zaehlung);
    if (schreiben)
        LogCaRzCu(text);
}

void TCuMeldung::FehlerEnde()
{
    QString zaehlung;
    {
        std::lock_guard lock(m_Sperre);
        zaehlung = BeendeSerie();
    }
    if (!zaehlung.isEmpty())
        LogCaRzCu(zaehlung);
}
