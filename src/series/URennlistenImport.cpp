/*
 * Turns a CSV race list into a TImportierteRennliste and, as a separate step, puts that list into
 * a heat. LeseRennlistenCsv resets the list and has LeseRennlistenZeilen fill it row by row,
 * passing each name through the lookup it was given; UebernehmeRennliste then writes the result
 * into the heat under SerieLock. Leer has to be looked at between the two steps: a file without
 * records is read successfully but leaves an empty list, and applying that would delete the starts
 * and set the number of races to 0.
 */
#include "series/URennlistenImport.h"

#include "core/UCsvBase.h"
#include "core/ULkData.h"
#include "series/URennList.h"
#include "series/USerieLock.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

// Used twice per row: to pass over free lane positions, and to tolerate surplus columns as long as
// they name nobody.
bool IstFreierPlatz(const QString& name)
{
    return name.trimmed().isEmpty() || name == QLatin1String("---");
}

QString ImportZeile(const QString& datei, int zeile)
{
    return QStringLiteral("Rennliste \"%1\", Zeile %2: ")
        .arg(QFileInfo(datei).fileName())
        .arg(zeile);
}

// Both limits are inclusive. " 12 " reads as 12, while "" and "1,5" fail. `wert` is overwritten
// even on failure, so it counts only when the result is true.
bool LiesImportZahl(const QString& text, int von, int bis, qint32& wert)
{
    bool ok = false;
    wert = text.trimmed().toInt(&ok);
    return ok && wert >= von && wert <= bis;
}

} // namespace

// The names are copied into the returned function: drivers added or renamed later are not found
// until a new lookup is made. The key is the upper-case name, the value the stored spelling, so of
// two names differing only in case the later one wins. Without GlobalData the lookup finds nobody.
TFahrerNachschlag SerienTeilnehmerNachschlag()
{
    QHash<QString, QString> namen;
    if (GlobalData) {
        const tSerieDaten& sd = GlobalData->SerieDaten;
        for (int i = 1; i <= qBound(0, sd.AnzahlFahrer, 250); ++i)
            if (!sd.Fahrer[i].isEmpty())
                namen.insert(sd.Fahrer[i].toUpper(), sd.Fahrer[i]);
    }
    return [namen](const QString& name) { return namen.value(name.toUpper()); };
}

namespace {

// Appends to `liste` while reading, so after an error it holds the rows before the fault; the
// caller clears it.
TSerieResultat LeseRennlistenZeilen(const QString& datei, int anzahlSlots,
                                    const TFahrerNachschlag& fahrer, bool teams,
                                    TImportierteRennliste& liste)
{
    TCSVBase csv;
    if (!csv.Oeffne(datei))
        return TSerieResultat::Fehlerhaft(csv.Fehler());
    // No record at all is a success with Leer still true, unlike a file whose rows name no driver,
    // which is refused at the end.
    if (!csv.ErsterDatensatz())
        return {};
    const bool mitGruppe = csv.Kopfzeile.size() > 1 &&
                           csv.Kopfzeile.at(1).trimmed().toUpper() == QLatin1String("GRUPPE");
    // Zero-based field index of lane position 1: with a group column position 3 is read from field
    // 4, without one from field 3.
    const int ersterFahrer = mitGruppe ? 2 : 1;
    const QString wer = teams ? QStringLiteral("Das Team") : QStringLiteral("Den Fahrer");
    // The line each race was read from: a race on two lines would put two drivers on one lane
    // position, of whom only one ever drives.
    QHash<qint32, int> zeileDesRennens;
    // `continue` in this loop jumps to the condition at its end, so a skipped row still moves on
    // to the next record.
    do {
        const QStringList& felder = csv.Datensatz;
        const int zeile = csv.Index() + 1;
        // Spreadsheets leave empty rows at the end ("" or ";;;;"); they hold no race.
        if (std::all_of(felder.begin(), felder.end(),
                        [](const QString& f) { return f.trimmed().isEmpty(); }))
            continue;
        TImportStart start;
        const QString nummer = felder.value(0);
        if (!LiesImportZahl(nummer, 1, MaxRennenImDurchgang, start.Rennen))
            return TSerieResultat::Fehlerhaft(ImportZeile(datei, zeile) +
                                              QStringLiteral("\"%1\" ist keine gültige "
                                                             "Rennnummer (1 bis %2).")
                                                  .arg(nummer)
                                                  .arg(MaxRennenImDurchgang));
        // value() gives 0 for a race not seen yet. The number is recorded even when its row turns
        // out to have no driver, so a second row for that race is refused as well.
        if (const int frueher = zeileDesRennens.value(start.Rennen); frueher > 0)
            return TSerieResultat::Fehlerhaft(
                ImportZeile(datei, zeile) + QStringLiteral("Das Rennen %1 steht schon in Zeile %2.")
                                                .arg(start.Rennen)
                                                .arg(frueher));
        zeileDesRennens.insert(start.Rennen, zeile);
        if (mitGruppe && !LiesImportZahl(felder.value(1), 0, MaxGruppenNummer, start.Gruppe))
            return TSerieResultat::Fehlerhaft(ImportZeile(datei, zeile) +
                                              QStringLiteral("\"%1\" ist keine gültige "
                                                             "Gruppennummer (0 bis %2).")
                                                  .arg(felder.value(1))
                                                  .arg(MaxGruppenNummer));
        QStringList imRennen;
        for (int p = 1; p <= anzahlSlots; ++p) {
            const QString name = felder.value(ersterFahrer + p - 1);
            if (IstFreierPlatz(name))
                continue;
            // Without a lookup function any trimmed name is accepted as it stands. From here on
            // only the stored spelling is used, so two spellings of one driver are recognised as
            // the same in the checks below.
            const QString gespeichert = fahrer ? fahrer(name.trimmed()) : name.trimmed();
            if (gespeichert.isEmpty())
                return TSerieResultat::Fehlerhaft(
                    ImportZeile(datei, zeile) +
                    QStringLiteral("%1 \"%2\" gibt es in dieser Serie nicht.")
                        .arg(wer, name.trimmed()));
            if (imRennen.contains(gespeichert))
                return TSerieResultat::Fehlerhaft(
                    ImportZeile(datei, zeile) + QStringLiteral("\"%1\" steht zweimal im Rennen %2.")
                                                    .arg(gespeichert)
                                                    .arg(start.Rennen));
            imRennen << gespeichert;
            // One TImportStart serves the whole row: race and group stay, position and driver are
            // replaced before each copy goes into the list.
            start.SteckPlatz = p;
            start.Fahrer = gespeichert;
            liste.Starts << start;
            if (!liste.Fahrer.contains(gespeichert))
                liste.Fahrer << gespeichert;
        }
        // A name beyond the lane count would have no lane to drive on.
        for (int f = ersterFahrer + anzahlSlots; f < felder.size(); ++f)
            if (!IstFreierPlatz(felder.at(f)))
                return TSerieResultat::Fehlerhaft(
                    ImportZeile(datei, zeile) +
                    QStringLiteral("Das Rennen %1 hat mehr %2 als der Durchgang Spuren hat (%3): "
                                   "\"%4\" hat keine Spur.")
                        .arg(start.Rennen)
                        .arg(teams ? QStringLiteral("Teams") : QStringLiteral("Fahrer"))
                        .arg(anzahlSlots)
                        .arg(felder.at(f).trimmed()));
        // Rows may come in any order, and a row without drivers counts too: rows 3, 1 and an empty
        // race 5 give 5.
        liste.AnzahlRennen = std::max(liste.AnzahlRennen, start.Rennen);
    } while (csv.NaechsterDatensatz());

    // Races missing between the numbers stay empty; a list without any start sets up nothing.
    if (liste.Starts.isEmpty())
        return TSerieResultat::Fehlerhaft(
            QStringLiteral("Rennliste \"%1\": kein Rennen hat %2. Die Rennlisten wurden nicht "
                           "übernommen.")
                .arg(QFileInfo(datei).fileName(),
                     teams ? QStringLiteral("ein Team") : QStringLiteral("einen Fahrer")));
    liste.Leer = false;
    return {};
}

} // namespace

TSerieResultat LeseRennlistenCsv(const QString& datei, int anzahlSlots,
                                 const TFahrerNachschlag& fahrer, TImportierteRennliste& liste,
                                 bool teams)
{
    // Cleared first because reading only appends; a list used before would otherwise keep its old
    // starts.
    liste = TImportierteRennliste();
    const TSerieResultat r = LeseRennlistenZeilen(datei, anzahlSlots, fahrer, teams, liste);
    // A refused file hands out nothing of what was read before the fault.
    if (!r.Ok())
        liste = TImportierteRennliste();
    return r;
}

// The list must have been read with this heat's number of lane positions, as each SteckPlatz is
// used directly as an index into AktiveSlots.
void UebernehmeRennliste(TRennList& d, const TImportierteRennliste& liste)
{
    const TSerieSperre sperre(SerieLock());
    d.LoescheStarts();
    for (const TImportStart& s : liste.Starts) {
        // Translates position to lane: if AktiveSlots[2] holds 3, the driver at position 2 is
        // entered for lane 3.
        const qint32 spur = d.AktiveSlots[s.SteckPlatz];
        d.AddStart(s.Rennen, s.Gruppe, s.SteckPlatz, QString(), s.Fahrer, spur);
    }
    d.AnzahlRennen = liste.AnzahlRennen;
    // Has to come before the loop, which would otherwise have its new entries deleted again.
    d.LoescheQualiAlles();
    for (const QString& name : liste.Fahrer)
        d.AddUpdateQuali(name, QString(), 0, 0, 0);
}
