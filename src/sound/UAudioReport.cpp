/*
 * Builds the text report by walking the level's events and then their items, appending to one
 * string list. Each printed item gives its race mode, then its window lines unless it is always
 * active, then its sound file and speech text where these are not empty. The two helpers only
 * format fields of the item and keep no state.
 */
#include "sound/UAudioReport.h"

#include "sound/UAudioEventItems.h"

namespace {

// The item's modes sit one above RennStatus: 2 here is qualifying, where the session kind is 1. 0
// and unknown values read as "Alle".
QString AudioRennModusText(int modus)
{
    switch (modus) {
    case 1:
        return QStringLiteral("Rennmodus: Training");
    case 2:
        return QStringLiteral("Rennmodus: Quali");
    case 3:
        return QStringLiteral("Rennmodus: Rennen");
    default:
        return QStringLiteral("Rennmodus: Alle");
    }
}

// rbProzentAus picks the family: laps and seconds from Value[1] to Value[8] when set, percentages
// from Value[9] to Value[12] otherwise. The flags are tested independently, so several set flags
// give several lines and none gives no line. With rbRundenZwischen, Value[3] = 5 and Value[4] =
// 10, the line reads "Aktiviert: 5 Runden nach Start bis 10 Runden vor Ende".
void AudioFensterZeilen(const TAudioItem& item, QStringList& zeilen)
{
    const auto v = [&item](int n) { return QString::number(item.Value[std::size_t(n)]); };
    const QString akt = QStringLiteral("Aktiviert: ");
    if (item.rbProzentAus) {
        if (item.rbRundenVonStart)
            zeilen << akt + QStringLiteral("Vom Start bis zur ") + v(1) + QStringLiteral(" Runde");
        if (item.rbRundenVorZiel)
            zeilen << akt + QStringLiteral("ab ") + v(2) + QStringLiteral(" Runden vor dem Ende");
        if (item.rbRundenZwischen)
            zeilen << akt + v(3) + QStringLiteral(" Runden nach Start bis ") + v(4) +
                          QStringLiteral(" Runden vor Ende");
        if (item.rbZeitVonStart)
            zeilen << akt + QStringLiteral("Vom Start bis zur ") + v(5) + QStringLiteral(" Sek.");
        if (item.rbZeitVorZiel)
            zeilen << akt + QStringLiteral("ab ") + v(6) + QStringLiteral(" Sek. vor dem Ende");
        if (item.rbZeitZwischen)
            zeilen << akt + v(7) + QStringLiteral(" Sek. nach Start bis ") + v(8) +
                          QStringLiteral(" Sek. vor Ende");
    } else {
        if (item.rbProzVonStart)
            zeilen << akt + QStringLiteral("Vom Start bis ") + v(9) + QStringLiteral(" %");
        if (item.rbProzVorZiel)
            zeilen << akt + QStringLiteral("ab ") + v(10) + QStringLiteral(" % vor dem Ende");
        if (item.rbProzZwischen)
            zeilen << akt + v(11) + QStringLiteral(" % nach Start bis ") + v(12) +
                          QStringLiteral(" % vor Ende");
    }
}

} // namespace

QStringList AudioReportZeilen(const TAudioEventItems& ebene)
{
    QStringList zeilen;
    for (const auto& event : ebene.Events()) {
        // Group 0 has no node in the editor's tree, so it is not printed either.
        if (event->Gruppe == 0 || event->ItemCount() == 0)
            continue;
        zeilen << QStringLiteral("/B") + event->Name;
        for (const auto& item : event->Items()) {
            zeilen << AudioRennModusText(item->cbRennModus);
            if (!item->cbImmerAktiviert)
                AudioFensterZeilen(*item, zeilen);
            if (!item->SoundFile.isEmpty())
                zeilen << QStringLiteral("Sounddatei: ") + item->SoundFile;
            if (!item->SprachText.isEmpty())
                zeilen << QStringLiteral("Sprachtext: ") + item->SprachText;
            // The empty line sets the item apart from the next item or heading.
            zeilen << QString();
        }
    }
    return zeilen;
}
