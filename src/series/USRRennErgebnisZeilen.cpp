/*
 * Builds rows of text from the starts of a race and parses the edited rows back into them. Both
 * directions look the start up by race and lane position under SerieLock, so the rows hold no
 * pointer into the heat and may be sorted freely. WertIstZeit is set while building and decides on
 * the way back how Wert is read, so it must return unchanged.
 */
#include "series/USRRennErgebnisZeilen.h"

#include "core/UKonvertierung.h"
#include "series/URennList.h"
#include "series/USerieLock.h"

#include <algorithm>
#include <cmath>

namespace {

// Cuts to tenths instead of rounding: 12.39 becomes 123 tenths. Writing back cuts the same way, so
// the shown and the stored points agree.
QString PunkteText(TPunkte p)
{
    return ZehntelZuText(qint32(std::trunc(double(p) * 10.0)));
}

// Infinite and NaN values are refused because the callers convert the number to an integer or
// store it as points.
bool LiesZahl(const QString& text, double& wert)
{
    return TextZuFloat(text.trimmed(), wert) && std::isfinite(wert);
}

} // namespace

QVector<TSRErgebnisZeile> SRErgebnisZeilen(const TRennList& d, qint32 rennen,
                                           const std::function<QString(int)>& kennung,
                                           const std::function<bool(int)>& restzeit)
{
    QVector<TSRErgebnisZeile> zeilen;
    TSerieSperre sperre(SerieLock());
    const bool zeitModus = d.RennDaten.rbRennenZeit;
    for (int p = 1; p <= qMin<int>(d.AnzahlSlots, 8); ++p) {
        const TRennSet* s = d.GetStartAufSteckplatz(rennen, p);
        if (!s)
            continue;
        TSRErgebnisZeile z;
        z.SteckPlatz = p;
        z.Kennung = kennung ? kennung(p) : QString::number(p);
        z.Platz = qBound(1, s->Platz, 8);
        z.Fahrer = s->FahrerName;
        z.Runden = QString::number(s->Runden);
        // A time heat shows the total time; otherwise the remaining time is shown where `restzeit`
        // says so, and the partial distance elsewhere.
        if (zeitModus) {
            z.WertIstZeit = true;
            z.Wert = MsZuSekText(s->Gesamtzeit);
        } else if (restzeit && restzeit(p)) {
            z.WertIstZeit = true;
            z.Wert = MsZuSekText(s->Restzeit);
        } else {
            z.Wert = QString::number(s->TeilStrecke);
        }
        z.Punkte = PunkteText(s->Punkte);
        zeilen.push_back(z);
    }
    std::stable_sort(zeilen.begin(), zeilen.end(),
                     [](const auto& a, const auto& b) { return a.Platz < b.Platz; });
    return zeilen;
}

bool UebernehmeSRErgebnisZeilen(TRennList& d, qint32 rennen, QVector<TSRErgebnisZeile>& zeilen,
                                QString& fehler)
{
    TSerieSperre sperre(SerieLock());
    const bool mitPunkten = d.RennDaten.NachJedemEinzelrennenPunkte;
    for (TSRErgebnisZeile& z : zeilen) {
        TRennSet* s = d.GetStartAufSteckplatz(rennen, z.SteckPlatz);
        if (!s)
            continue;
        auto falsch = [&](const QString& spalte, const QString& text) {
            fehler = QStringLiteral("Fahrer %1: \"%2\" ist keine gültige Zahl (%3).")
                         .arg(z.Fahrer, text, spalte);
            return false;
        };
        // All texts of a row are checked before the first write, so a start is taken over
        // completely or not at all.
        int runden = 0;
        if (!TextZuInt(z.Runden.trimmed(), runden) || runden < 0)
            return falsch(QStringLiteral("Runden"), z.Runden);
        double wert = 0;
        if (!LiesZahl(z.Wert, wert) || wert < 0)
            return falsch(z.WertIstZeit ? QStringLiteral("Zeit") : QStringLiteral("TeilStrecke"),
                          z.Wert);
        double punkte = 0;
        // Without points after every race the points text is not even parsed, and the start keeps
        // its points.
        if (mitPunkten && !LiesZahl(z.Punkte, punkte))
            return falsch(QStringLiteral("Punkte"), z.Punkte);

        s->Runden = runden;
        z.Runden = QString::number(runden);
        if (z.WertIstZeit) {
            // The cap comes before the multiplication: 2,000,000 s become 2,000,000,000 ms, which
            // still fits into qint32. An entry of 5.1 becomes 5100.
            const qint32 ms = qint32(std::lround(qMin(wert, 2.0e6) * 1000.0));
            // A time heat ranks equal laps by this time (UebernehmeRennErgebnis sets both).
            if (d.RennDaten.rbRennenZeit) {
                s->Gesamtzeit = ms;
                s->Restzeit = runden > 0 ? ms : 0;
            } else {
                s->Restzeit = ms;
            }
            s->TeilStrecke = 0;
            z.Wert = MsZuSekText(ms);
        } else {
            // Decimals are cut off before the limit applies: 37.8 is stored as 37, 150 as 99.
            s->TeilStrecke = qMin(99, int(wert));
            z.Wert = QString::number(s->TeilStrecke);
        }
        if (mitPunkten) {
            s->Punkte = TPunkte(std::trunc(punkte * 10.0) / 10.0);
            z.Punkte = PunkteText(s->Punkte);
        }
    }
    return true;
}
