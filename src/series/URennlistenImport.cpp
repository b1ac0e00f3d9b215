#include "series/URennlistenImport.h"

#include "core/UCsvBase.h"
#include "core/UDatabase2.h"
#include "series/URennList.h"
#include "series/USerieLock.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace {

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

bool LiesImportZahl(const QString& text, int von, int bis, qint32& wert)
{
    bool ok = false;
    wert = text.trimmed().toInt(&ok);
    return ok && wert >= von && wert <= bis;
}

} // namespace

TFahrerNachschlag SerienFahrerNachschlag()
{
    QHash<QString, QString> namen;
    if (DataModul2) {
        QSqlQuery& q = DataModul2->OpenStamm(QStringLiteral("Select Driver from DriverItems"));
        for (bool da = q.isValid(); da; da = q.next()) {
            const QString name = q.value(0).toString();
            namen.insert(name.toUpper(), name);
        }
    }
    return [namen](const QString& name) { return namen.value(name.toUpper()); };
}

namespace {

TSerieResultat LeseRennlistenZeilen(const QString& datei, int anzahlSlots,
                                    const TFahrerNachschlag& fahrer, TImportierteRennliste& liste)
{
    TCSVBase csv;
    if (!csv.Oeffne(datei))
        return TSerieResultat::Fehlerhaft(csv.Fehler());
    if (!csv.ErsterDatensatz())
        return {};
    const bool mitGruppe = csv.Kopfzeile.size() > 1 &&
                           csv.Kopfzeile.at(1).trimmed().toUpper() == QLatin1String("GRUPPE");
    const int ersterFahrer = mitGruppe ? 2 : 1;
    QSet<qint32> rennen;
    do {
        const QStringList& felder = csv.Datensatz;
        const int zeile = csv.Index() + 1;
        TImportStart start;
        const QString nummer = felder.value(0);
        if (!LiesImportZahl(nummer, 1, MaxRennenImDurchgang, start.Rennen))
            return TSerieResultat::Fehlerhaft(ImportZeile(datei, zeile) +
                                              QStringLiteral("\"%1\" ist keine gültige "
                                                             "Rennnummer (1 bis %2).")
                                                  .arg(nummer)
                                                  .arg(MaxRennenImDurchgang));
        if (mitGruppe && !LiesImportZahl(felder.value(1), 0, MaxGruppenNummer, start.Gruppe))
            return TSerieResultat::Fehlerhaft(ImportZeile(datei, zeile) +
                                              QStringLiteral("\"%1\" ist keine gültige "
                                                             "Gruppennummer (0 bis %2).")
                                                  .arg(felder.value(1))
                                                  .arg(MaxGruppenNummer));
        for (int p = 1; p <= anzahlSlots; ++p) {
            const QString name = felder.value(ersterFahrer + p - 1);
            if (IstFreierPlatz(name))
                continue;
            const QString gespeichert = fahrer ? fahrer(name.trimmed()) : name.trimmed();
            if (gespeichert.isEmpty())
                return TSerieResultat::Fehlerhaft(
                    ImportZeile(datei, zeile) +
                    QStringLiteral("Den Fahrer \"%1\" gibt es nicht.").arg(name.trimmed()));
            start.SteckPlatz = p;
            start.Fahrer = gespeichert;
            liste.Starts << start;
            if (!liste.Fahrer.contains(gespeichert))
                liste.Fahrer << gespeichert;
            rennen.insert(start.Rennen);
        }
        liste.AnzahlRennen = std::max(liste.AnzahlRennen, start.Rennen);
    } while (csv.NaechsterDatensatz());

    QStringList fehlend;
    for (qint32 r = 1; r <= liste.AnzahlRennen; ++r)
        if (!rennen.contains(r))
            fehlend << QString::number(r);
    if (!fehlend.isEmpty()) {
        const QString fehler =
            QStringLiteral("Rennliste \"%1\": die Rennen %2 haben keinen Fahrer. Die Rennlisten "
                           "wurden nicht übernommen.")
                .arg(QFileInfo(datei).fileName(), fehlend.join(QStringLiteral(", ")));
        return TSerieResultat::Fehlerhaft(fehler);
    }
    liste.Leer = false;
    return {};
}

} // namespace

TSerieResultat LeseRennlistenCsv(const QString& datei, int anzahlSlots,
                                 const TFahrerNachschlag& fahrer, TImportierteRennliste& liste)
{
    liste = TImportierteRennliste();
    const TSerieResultat r = LeseRennlistenZeilen(datei, anzahlSlots, fahrer, liste);
    // A refused file hands out nothing of what was read before the fault.
    if (!r.Ok())
        liste = TImportierteRennliste();
    return r;
}

void UebernehmeRennliste(TRennList& d, const TImportierteRennliste& liste)
{
    const TSerieSperre sperre(SerieLock());
    d.LoescheStarts();
    for (const TImportStart& s : liste.Starts) {
        const qint32 spur = d.AktiveSlots[s.SteckPlatz];
        d.AddStart(s.Rennen, s.Gruppe, s.SteckPlatz, QString(), s.Fahrer, spur);
    }
    d.AnzahlRennen = liste.AnzahlRennen;
    d.LoescheQualiAlles();
    for (const QString& name : liste.Fahrer)
        d.AddUpdateQuali(name, QString(), 0, 0, 0);
}
