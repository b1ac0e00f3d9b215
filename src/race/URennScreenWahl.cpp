/*
 * Picks a race screen's file by checking the stored name, then walking it folder by folder against
 * the disk, and falls back to the default design when that yields no regular file. The name check
 * runs inside the path walk, so the lookup of a design and of the default both pass through it.
 * Two independent helpers read the session's choice per race kind and the slot with the fastest
 * lap.
 */
#include "race/URennScreenWahl.h"

#include "core/UDateiUtils.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

QString Normalisiert(QString name)
{
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    return name;
}

} // namespace

const tsessionScreenAuswahl& ScreenAuswahlFuer(const tSession& s, int modus)
{
    // The result refers into `s`, so it is valid only as long as that session object.
    switch (modus) {
    case 0:
        return s.sessionScreenAuswahlT;
    case 1:
        return s.sessionScreenAuswahlQ;
    default:
        return s.sessionScreenAuswahlR;
    }
}

bool RBSNameErlaubt(const QString& name)
{
    if (name.trimmed().isEmpty() || name.startsWith(QLatin1Char('/')) ||
        name.startsWith(QLatin1Char('\\')))
        return false;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return false;
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Splitting comes after the separators are unified, so "a\..\b" is refused like "a/../b",
    // while "a..b" passes because only a whole component counts.
    const QStringList teile = n.split(QLatin1Char('/'));
    return std::none_of(teile.begin(), teile.end(),
                        [](const QString& t) { return t.trimmed() == QLatin1String(".."); });
}

QString FindePfadOhneGrossKlein(const QString& basis, const QString& relativ)
{
    if (!RBSNameErlaubt(relativ))
        return {};
    QString pfad = QDir::cleanPath(basis);
    const QStringList teile = Normalisiert(relativ).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& teil : teile) {
        // The exact spelling wins over the listing, which matters where two entries differ only in
        // case.
        const QString genau = pfad + QLatin1Char('/') + teil;
        if (QFileInfo::exists(genau)) {
            pfad = genau;
            continue;
        }
        const QStringList eintraege =
            QDir(pfad).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QString gefunden;
        for (const QString& e : eintraege)
            if (e.compare(teil, Qt::CaseInsensitive) == 0) {
                gefunden = e;
                break;
            }
        if (gefunden.isEmpty())
            return {};
        pfad += QLatin1Char('/') + gefunden;
    }
    return pfad;
}

QString RennBildschirmDatei(const QString& datenPfad, const QString& name, bool* standard)
{
    const QString basis = MitEndSchraegstrich(datenPfad) + QStringLiteral("RennBildschirm");
    const QString datei = QStringLiteral("/Rennen.xml");
    const QString gewaehlt =
        name.trimmed().isEmpty() ? QString() : FindePfadOhneGrossKlein(basis, name + datei);
    if (standard)
        *standard = gewaehlt.isEmpty();
    // The walk also finds folders, so a folder called "Rennen.xml" ends in the default design.
    if (!gewaehlt.isEmpty() && QFileInfo(gewaehlt).isFile())
        return gewaehlt;
    if (standard)
        *standard = true;
    const QString ersatz = FindePfadOhneGrossKlein(basis, RennBildschirmStandard + datei);
    return ersatz.isEmpty() ? basis + QLatin1Char('/') + RennBildschirmStandard + datei : ersatz;
}

int SchnellsteRundeSlot(const tTimerWerte& timer)
{
    int slot = 0;
    qint32 beste = 0;
    for (int s = 1; s <= timer.CountOfSlots && s <= 8; ++s) {
        const tSlotData& d = timer.Slot[s];
        // MaxInt counts as no lap; otherwise a slot without a time could become the first best.
        if (d.Runde <= 0 || d.SchnellsteRunde <= 0 || d.SchnellsteRunde == MaxInt)
            continue;
        if (slot == 0 || d.SchnellsteRunde < beste) {
            slot = s;
            beste = d.SchnellsteRunde;
        }
    }
    return slot;
}
