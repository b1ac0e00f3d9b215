/*
 * Builds the race report as a list of text lines from one copy of the race data: placings, fastest
 * laps, speeds and track records, in that order. Each table row goes through one column helper,
 * and headings carry a "/B" prefix that is added after padding, so it takes no part in the column
 * widths. The placings and the fastest laps start from the running order, while the speed and slot
 * record tables go by slot number. Nothing is written back to the race data.
 */
#include "race/URennbericht.h"

#include "core/UKonvertierung.h"
#include "core/ULkData.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// One line of columns: each text cut or padded to its width.
QString Spalten(std::initializer_list<std::pair<QString, int>> spalten)
{
    QString zeile;
    for (const auto& [text, breite] : spalten)
        zeile += FuelleLeerzeichen(text, breite);
    return zeile;
}

QString Fett(const QString& text)
{
    return QStringLiteral("/B") + text;
}

QString ZeitOderLeer(qint32 ms)
{
    // A value that is no valid time leaves its column blank but still padded, so the columns after
    // it stay aligned.
    return IstZeit(ms) ? MsZuSekText(ms) : QString();
}

void Ueberschrift(QStringList& z, const QString& titel)
{
    // The underline takes its length from the title without the "/B" prefix, so both lines have
    // the same number of characters after it.
    z << Fett(titel) << Fett(QString(titel.size(), QLatin1Char('=')));
}

// Speed of a lap in km/h at model scale: the car's scale, the track's below 1.
QString Geschwindigkeit(const tRennDatenKopie& d, int slot, qint32 ms)
{
    const qint32 massstab = d.Fahrzeug[slot].Massstab;
    // A car scale below 1 counts as not set, and the track's Relation takes its place. With Len
    // 1000, Massstab 24 and a lap of 8000 ms the result is 1000 * 24 * 36 / 8000 = 108. The lap
    // time is the divisor, so the caller checks it with IstZeit first.
    const double skala = massstab >= 1 ? massstab : d.Timer.Relation;
    return FloatZuText(double(d.Timer.Len) * skala * 36.0 / double(ms));
}

} // namespace

QStringList RennberichtZeilen(const tRennDatenKopie& d)
{
    const tTimerWerte& t = d.Timer;
    // The count bounds every loop below, and the clamp keeps slot and place indexes within 1..8
    // even if the data holds a larger or negative number.
    const int anzahl = std::clamp<int>(t.CountOfSlots, 0, 8);
    const auto slotAnPlatz = [&t](int platz) {
        // Reihenfolge holds a slot number per place; anything outside 1..8 becomes 0, which
        // callers treat as an empty place and skip before indexing a slot.
        const int s = t.Reihenfolge[platz];
        return s >= 1 && s <= 8 ? s : 0;
    };
    QStringList z;
    z << Fett(QStringLiteral("Gesamtübersicht des Rennens"))
      << Fett(QStringLiteral("===========================")) << QString();

    Ueberschrift(z, QStringLiteral("Platzierungen"));
    z << Fett(Spalten({{QStringLiteral("Platz"), 6},
                       {QStringLiteral("Fahrer"), 18},
                       {QStringLiteral("Fahrzeug"), 14},
                       {QStringLiteral("Runden"), 8},
                       {QStringLiteral("GesamtZeit"), 14},
                       {QStringLiteral("Schnellste Rd.Zeit"), 20}}));
    for (int platz = 1; platz <= anzahl; ++platz) {
        const int s = slotAnPlatz(platz);
        // A slot with 0 laps is still listed, only a negative count drops it. The printed place is
        // the loop's own number, so a skipped entry leaves a gap in the numbering.
        if (s == 0 || t.Slot[s].Runde < 0)
            continue;
        const tSlotData& sl = t.Slot[s];
        z << Spalten({{QString::number(platz), 6},
                      {d.Fahrer[s].FahrerName, 18},
                      {d.Fahrzeug[s].FahrzeugName, 14},
                      {QString::number(sl.Runde), 8},
                      {MsZuMinSekText(sl.GesamtZeit, 0), 14},
                      {ZeitOderLeer(sl.SchnellsteRunde), 20}});
    }

    // Fastest laps: the running order sorted by fastest lap; a slot without a lap counts as
    // slowest, so it never holds a place ahead of one with a time.
    z << QString() << QString();
    Ueberschrift(z, QStringLiteral("Schnellste Rundenzeiten"));
    z << Fett(Spalten({{QStringLiteral("Platz"), 6},
                       {QStringLiteral("Fahrer"), 18},
                       {QStringLiteral("Schnellste Rd.Zeit"), 20},
                       {QStringLiteral("In Runde"), 14}}));
    QList<int> sortiert;
    for (int platz = 1; platz <= anzahl; ++platz)
        if (const int s = slotAnPlatz(platz))
            sortiert << s;
    const auto zeit = [&t](int s) { return t.Slot[s].SchnellsteRunde; };
    // Exchange sort in which a slot with a time moves ahead of one without. Running order 3, 1, 2
    // with no time, 7000 and 6500 becomes 1, 3, 2, then 2, 3, 1, and finally 2, 1, 3. Equal times
    // are not swapped against each other.
    for (int i = 0; i < sortiert.size(); ++i)
        for (int j = i + 1; j < sortiert.size(); ++j)
            if (IstZeit(zeit(sortiert[j])) &&
                (!IstZeit(zeit(sortiert[i])) || zeit(sortiert[j]) < zeit(sortiert[i])))
                std::swap(sortiert[i], sortiert[j]);
    for (int i = 0; i < sortiert.size(); ++i) {
        const int s = sortiert[i];
        // Slots without a time are all at the end after the sort, so skipping them leaves no gap
        // in the places counted from i + 1.
        if (!IstZeit(zeit(s)))
            continue;
        z << Spalten({{QString::number(i + 1), 6},
                      {d.Fahrer[s].FahrerName, 18},
                      {MsZuSekText(zeit(s)), 20},
                      {QString::number(t.Slot[s].SchnellsteRundeRd), 14}});
    }

    z << QString() << QString();
    Ueberschrift(z, QStringLiteral("Weitere Renndaten"));
    z << Fett(Spalten({{QStringLiteral("Fahrer"), 18},
                       {QStringLiteral("Schnellste Rundengeschw."), 28},
                       {QStringLiteral("Durchschn. Geschw. km/h"), 26}}));
    for (int s = 1; s <= anzahl; ++s) {
        const tSlotData& sl = t.Slot[s];
        // Without a valid fastest lap there is no speed to compute, so the driver is left out of
        // this table, the average speed included.
        if (!IstZeit(sl.SchnellsteRunde))
            continue;
        z << Spalten({{d.Fahrer[s].FahrerName, 18},
                      {Geschwindigkeit(d, s, sl.SchnellsteRunde), 28},
                      {FloatZuText(sl.DurchGeschwSchnitt), 26}});
    }

    z << QString() << QString();
    Ueberschrift(z, QStringLiteral("Bahnrekorde"));
    // CourseTyp decides between one record for the whole track and a record per slot; only one of
    // the two tables is written.
    if (t.CourseTyp != 0) {
        z << Fett(Spalten({{QStringLiteral("Bahnrekord"), 12},
                           {QStringLiteral("Fahrer"), 20},
                           {QStringLiteral("Fahrzeug"), 20},
                           {QStringLiteral("Datum"), 20}}));
        z << Spalten({{ZeitOderLeer(t.Bahnrekord), 12},
                      {t.BahnrekordFahrer, 20},
                      {t.BahnrekordFahrzeug, 20},
                      {t.BahnrekordDatum, 20}});
    } else {
        z << Fett(Spalten({{QStringLiteral("Slot"), 5},
                           {QStringLiteral("Slotrekord"), 12},
                           {QStringLiteral("Fahrer"), 20},
                           {QStringLiteral("Fahrzeug"), 20},
                           {QStringLiteral("Datum"), 20}}));
        // Unlike the tables above, this one keeps a row for each slot up to the count, with a
        // blank time where no record is set.
        for (int s = 1; s <= anzahl; ++s) {
            const tRundenrekord& r = t.Slot[s].Rekorde;
            z << Spalten({{QString::number(d.Fahrer[s].FahrerID), 5},
                          {ZeitOderLeer(r.Slotrekord), 12},
                          {r.SlotrekordFahrer, 20},
                          {r.SlotrekordFahrzeug, 20},
                          {r.SlotrekordDatum, 20}});
        }
    }
    return z;
}
