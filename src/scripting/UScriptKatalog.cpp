/*
 * Reads the catalogue text into a list of lines, tags each with the number of the nearest "[n]"
 * header above it and checks it against the rules of that number. One sorted list is kept for the
 * whole program behind a mutex, and InitScriptKatalog fills it in a fixed order: read, sort,
 * publish. A published list is const and handed out by shared pointer, so the lock covers only the
 * exchange of the pointer and not the reading.
 */
#include "scripting/UScriptKatalog.h"

#include "core/UDateiUtils.h"
#include "core/ULkData.h"
#include "scripting/engine/ScriptRegistry.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <mutex>

namespace {

std::mutex g_KatalogSperre; // guards g_Katalog (the pointer, not the list it points to)
std::shared_ptr<const TScriptKatalog> g_Katalog;

bool IstDeklaration(const QString& zeile)
{
    // The blank is part of the test because ScriptKatalogSchluessel cuts the keyword off at the
    // first blank. Letter case counts, so "Procedure X" is no declaration.
    return zeile.startsWith(QLatin1String("procedure ")) ||
           zeile.startsWith(QLatin1String("function "));
}

bool IstBekannterCode(int code)
{
    return (code >= 1 && code <= 7) || (code >= 100 && code <= 103);
}

// What is wrong with the line for its code; empty when it fits.
QString PruefeZeile(const QString& zeile, int code)
{
    // LeseScriptKatalog starts with code 0 and refuses a "[0]" header, so 0 can only mean that no
    // header has come yet.
    if (code == 0)
        return QStringLiteral("Eintrag vor der ersten Kategorie \"[n]\"");
    // Only known codes get this far, so "<= 7" needs no lower bound. Code 101 takes both kinds of
    // line, 102 declarations only, 100 and 103 help lines only.
    const bool deklarationErlaubt = code <= 7 || code == 101 || code == 102;
    const bool hilfeErlaubt = code == 100 || code == 101 || code == 103;
    if (IstDeklaration(zeile)) {
        if (!deklarationErlaubt)
            return QStringLiteral("in Kategorie %1 steht keine Deklaration").arg(code);
        QString grund;
        // The parse is only a test; the null target means the parsed declaration is not kept.
        if (!lwscript::functionFromDeclaration(zeile, nullptr, &grund))
            return QStringLiteral("Deklaration nicht lesbar (%1)").arg(grund);
        return {};
    }
    // Anchored at both ends: "Ab.Cd:Integer\RO" fits, while "Ab.Cd: Integer\RO" fails because of
    // the blank.
    static const QRegularExpression hilfe(
        QStringLiteral("^[A-Za-z_]\\w*\\.[A-Za-z_]\\w*:[A-Za-z_]\\w*\\\\(RO|RW|WO)$"));
    if (!hilfeErlaubt)
        return QStringLiteral("Deklaration mit \"procedure\" oder \"function\" erwartet");
    if (!hilfe.match(zeile).hasMatch())
        return QStringLiteral("Hilfezeile der Form \"Objekt.Name:Typ\\RO\" erwartet");
    return {};
}

// -1, 0 or 1 by the sort keys of two lines.
int VergleicheZeilen(const QString& a, const QString& b)
{
    // QString::compare promises only the sign of its result, hence the reduction to -1, 0 or 1
    // below.
    const int c =
        QString::compare(ScriptKatalogSchluessel(a), ScriptKatalogSchluessel(b), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

bool LeseScriptKatalog(const QString& datei, TScriptKatalog& ziel, QString* fehler)
{
    // Returns false itself so that each failure can leave with one return statement; `fehler` may
    // be null.
    const auto scheitere = [&](const QString& grund) {
        if (fehler)
            *fehler =
                QStringLiteral("Der Katalog der Script-Funktionen \"%1\" ist nicht lesbar: %2")
                    .arg(datei, grund);
        return false;
    };
    QByteArray bytes;
    if (const QString grund = LeseDateiBegrenztGrund(datei, GroessteTextDateiBytes, bytes);
        !grund.isEmpty())
        return scheitere(grund);
    const QStringList zeilen = QString::fromUtf8(bytes).split(QLatin1Char('\n'));

    // At most three digits, so toInt cannot overflow. "[1000]" is not taken as a header and then
    // fails in PruefeZeile as an entry.
    static const QRegularExpression kopf(QStringLiteral("^\\[(\\d{1,3})\\]$"));
    TScriptKatalog liste;
    int code = 0;
    for (int i = 0; i < zeilen.size(); ++i) {
        QString zeile = zeilen[i];
        // Splitting at "\n" leaves the "\r" of Windows line ends, which would keep the "$" of both
        // patterns from matching.
        if (zeile.endsWith(QLatin1Char('\r')))
            zeile.chop(1);
        // "#" marks a comment only in the first column; after a blank the line is checked as an
        // entry and refused.
        if (zeile.trimmed().isEmpty() || zeile.startsWith(QLatin1Char('#')))
            continue;
        // Skipped lines count too, so the number is the one a text editor shows.
        const QString nummer = QStringLiteral("Zeile %1: ").arg(i + 1);
        const QRegularExpressionMatch m = kopf.match(zeile);
        if (m.hasMatch()) {
            code = m.captured(1).toInt();
            if (!IstBekannterCode(code))
                return scheitere(nummer + QStringLiteral("unbekannte Kategorie ") + zeile);
            continue;
        }
        const QString grund = PruefeZeile(zeile, code);
        if (!grund.isEmpty())
            return scheitere(nummer + grund + QStringLiteral(": ") + zeile);
        liste.push_back({zeile, code});
    }
    if (liste.empty())
        return scheitere(QStringLiteral("er enthält keinen Eintrag"));
    // Every failure has returned before this point, so `ziel` never receives a partial list.
    ziel = std::move(liste);
    return true;
}

QString ScriptKatalogSchluessel(const QString& zeile)
{
    if (!IstDeklaration(zeile))
        return zeile;
    // "procedure Foo(a)" gives "Foo(a)", so procedures and functions sort together by name.
    return zeile.mid(zeile.indexOf(QLatin1Char(' ')) + 1);
}

int ScriptKatalogCompare(const TScriptKatalog& liste, int a, int b)
{
    // Has to come before at(), which throws for an index outside the list.
    if (a == -1 || b == -1)
        return 0;
    return VergleicheZeilen(liste.at(a).Zeile, liste.at(b).Zeile);
}

void SortiereScriptKatalog(TScriptKatalog& liste)
{
    // The stable sort keeps lines with equal keys in file order.
    std::stable_sort(liste.begin(), liste.end(),
                     [](const TScriptKatalogEintrag& a, const TScriptKatalogEintrag& b) {
                         return VergleicheZeilen(a.Zeile, b.Zeile) < 0;
                     });
}

bool InitScriptKatalog(QString* fehler)
{
    // The file name is appended without a separator, so ProgrammPfad has to end with one.
    const QString programm = GlobalData ? GlobalData->ProgrammPfad : QString();
    auto liste = std::make_shared<TScriptKatalog>();
    if (!LeseScriptKatalog(programm + QLatin1String(ScriptKatalogDateiName), *liste, fehler)) {
        // Drops an earlier list as well, so a failed second read does not leave old entries in
        // use.
        SetzeScriptKatalog(nullptr);
        return false;
    }
    // Sorting has to be finished before publishing, since readers go through the list without the
    // lock.
    SortiereScriptKatalog(*liste);
    SetzeScriptKatalog(std::move(liste));
    return true;
}

std::shared_ptr<const TScriptKatalog> ScriptKatalog()
{
    std::lock_guard<std::mutex> sperre(g_KatalogSperre);
    // Created on demand, also after nullptr was set, so callers never get a null pointer.
    if (!g_Katalog)
        g_Katalog = std::make_shared<const TScriptKatalog>();
    return g_Katalog;
}

void SetzeScriptKatalog(std::shared_ptr<const TScriptKatalog> katalog)
{
    std::lock_guard<std::mutex> sperre(g_KatalogSperre);
    g_Katalog = std::move(katalog);
}

void FreigebeScriptKatalog()
{
    SetzeScriptKatalog(nullptr);
}
