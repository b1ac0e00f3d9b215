/*
 * Prepares the script editor's data without any window: the events with their scripts, the
 * completion entries and the list of designs to choose from. Loading makes one entry for each row
 * of ShowEvents and fills in the texts of the add-on's XML file; edited text goes back into its
 * entry, and saving writes the entries that have a script. Catalogue lines become completion
 * entries with display markup, from which the editor's word list is collected and which can be
 * reduced to plain text. The functions keep no state between calls beyond constant tables.
 */
#include "scripting/UScriptEditorDaten.h"

#include "core/UDateiUtils.h"
#include "core/ULkTabellen.h"
#include "core/UXMLHelper.h"
#include "scripting/URennScreensHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QStringList EditorZeilenAusText(QString text)
{
    // The pairs must go first: were the single "\r" replaced before them, "a\r\nb" would become
    // three lines instead of two. An empty text gives one empty line, not an empty list.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

QString OhneEndLeerraum(const QString& text)
{
    qsizetype ende = text.size();
    while (ende > 0 && text.at(ende - 1).isSpace())
        --ende;
    return text.left(ende);
}

const QStringList& ScriptObjektNamen()
{
    static const QStringList namen = {QStringLiteral("Lapwerk"), QStringLiteral("CSerie"),
                                      QStringLiteral("LwComPort"), QStringLiteral("LwScreen")};
    return namen;
}

} // namespace

bool LadeEventMessages(const QString& datei, std::vector<TEventMessage>& events, QString* fehler)
{
    events.clear();
    int index = 0;
    // The full list is built before the file is looked at, so a missing or unreadable file still
    // leaves every event in it, without scripts. Index counts from 1 in table order.
    for (const tShowEvent& e : ShowEvents) {
        TEventMessage m;
        m.Name = e.Name.toString();
        m.Hilfe = e.Hilfe.toString();
        m.Nummer = e.Nummer;
        m.Index = ++index;
        events.push_back(std::move(m));
    }
    // An add-on without a script file yet is no error.
    if (!QFileInfo::exists(datei))
        return true;
    TXMLHelper xml;
    if (!xml.LoadFromFile(datei)) {
        if (fehler)
            *fehler = datei + QLatin1Char('\n') + xml.Fehlertext();
        return false;
    }
    for (TEventMessage& m : events) {
        QString text;
        // Scripts are found by event name, so the table's order may differ from the file's. An
        // empty value counts as no script.
        if (xml.GetValue(m.Name, text) && !text.isEmpty()) {
            m.Zeilen = EditorZeilenAusText(text);
            m.Bild = 3;
        }
    }
    return true;
}

QStringList EventVorlage(const TEventMessage& event)
{
    return {QStringLiteral("{ Pascal Script Engine }"),
            QStringLiteral("{ Event: ") + event.Name + QStringLiteral(" }"),
            QStringLiteral("{ Parameter: ") + event.Hilfe + QStringLiteral(" }"),
            QStringLiteral("begin"),
            QString(),
            QStringLiteral("end.")};
}

void UebernimmEventText(TEventMessage& event, const QString& text)
{
    event.Zeilen = EditorZeilenAusText(text);
    // Zeilen is set even for an empty text, to one empty line; Bild then becomes -1, while an
    // event with text gets the same 3 as on loading.
    event.Bild = text.isEmpty() ? -1 : 3;
}

bool SpeichereEventMessages(const QString& datei, const std::vector<TEventMessage>& events,
                            QString* fehler)
{
    TXMLHelper xml;
    xml.NewXML(QStringLiteral("AddOnClasses"));
    for (const TEventMessage& m : events) {
        if (!m.HatScript())
            continue;
        // White space at the end of the script, blank lines included, is not saved; indentation at
        // the start stays.
        xml.AddValue(m.Name,
                     OhneEndLeerraum(m.Zeilen ? m.Zeilen->join(QLatin1Char('\n')) : QString()));
    }
    if (!xml.SaveToFile(datei)) {
        if (fehler)
            *fehler = QStringLiteral("Die Datei \"") + datei +
                      QStringLiteral("\" konnte nicht gespeichert werden:\n") + xml.Fehlertext();
        return false;
    }
    // Only the cached compiled handlers directly in the add-on's folder go.
    QDir ordner(QFileInfo(datei).absolutePath());
    // This runs only after a successful save. The runtime prefers a cached form to the script
    // text, so a cache left here would keep the old script running.
    const QFileInfoList caches =
        ordner.entryInfoList({QStringLiteral("*.ilc")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& f : caches)
        QFile::remove(f.absoluteFilePath());
    return true;
}

// Turns the engine's "line:column" into readable text: unit "Start" and position "12:5" give
// "Start Line: 12/ Column: 5". Without a colon the whole position is taken as the line and the
// column stays empty.
QString KompilierFehlerPosition(const QString& unit, const QString& position)
{
    const qsizetype doppelpunkt = position.indexOf(QLatin1Char(':'));
    const QString zeile = doppelpunkt < 0 ? position : position.left(doppelpunkt);
    const QString spalte = doppelpunkt < 0 ? QString() : position.mid(doppelpunkt + 1);
    return unit + QStringLiteral(" Line: ") + zeile + QStringLiteral("/") +
           QStringLiteral(" Column: ") + spalte;
}

// Knows two kinds of catalogue line: members, which start with one of the script objects' names,
// and routines, which start with "procedure" or "function"; any other line gives nullopt. Members
// leave Wort unset, and ScriptObjektWoerter relies on that to tell them from routines.
std::optional<TKomplettierung> KatalogZeileZuKomplettierung(const QString& zeile)
{
    for (const QString& objekt : ScriptObjektNamen()) {
        if (!zeile.startsWith(objekt))
            continue;
        TKomplettierung k;
        const qsizetype doppelpunkt = zeile.indexOf(QLatin1Char(':'));
        // The type after the colon is shown but not inserted: "Lapwerk.Zeit:Integer\RO" inserts
        // "Lapwerk.Zeit".
        k.Einfuegen = doppelpunkt < 0 ? zeile : zeile.left(doppelpunkt);
        QString art = QStringLiteral("property");
        QString farbe;
        if (zeile.endsWith(QStringLiteral("\\RO")))
            art = QStringLiteral("propReadOnly");
        else if (zeile.endsWith(QStringLiteral("\\WO")))
            art = QStringLiteral("propWriteOnly");
        else if (zeile.endsWith(QStringLiteral("\\RW")))
            art = QStringLiteral("propReadWrite");
        if (art != QStringLiteral("property"))
            farbe = QStringLiteral("clNavy");
        const QString rest = zeile.mid(objekt.size());
        // The object's name is bold and the rest follows without its three-character access
        // suffix, so ".Zeit:Integer\RO" is shown as ".Zeit:Integer" behind the word propReadOnly.
        k.Anzeige = QStringLiteral("\\color{") + farbe + QStringLiteral("}") + art +
                    QStringLiteral("\\color{0}\\column{}\\style{+B}") + objekt +
                    QStringLiteral("\\style{-B}") + rest.left(qMax<qsizetype>(0, rest.size() - 3));
        return k;
    }
    const bool prozedur = zeile.startsWith(QStringLiteral("procedure"));
    if (!prozedur && !zeile.startsWith(QStringLiteral("function")))
        return std::nullopt;
    const qsizetype blank = zeile.indexOf(QLatin1Char(' '));
    const QString erstesWort = blank < 0 ? zeile : zeile.left(blank);
    qsizetype ende = blank < 0 ? zeile.size() : blank + 1;
    const qsizetype anfang = ende;
    // The name ends at the first "(", "." or ":". In "function Zeit(a: Integer): string" the blank
    // is at 8, so the name runs from 9 up to the bracket at 13: Einfuegen becomes "Zeit()" and
    // Wort "ZEIT". "function Jetzt: Double" stops at the colon and gets no brackets. A line
    // without a blank gives an empty name.
    while (ende < zeile.size() && zeile.at(ende) != QLatin1Char('(') &&
           zeile.at(ende) != QLatin1Char('.') && zeile.at(ende) != QLatin1Char(':'))
        ++ende;
    TKomplettierung k;
    const QString name = zeile.mid(anfang, ende - anfang).trimmed();
    k.Einfuegen = name;
    if (ende < zeile.size() && zeile.at(ende) == QLatin1Char('('))
        k.Einfuegen += QStringLiteral("()");
    k.Wort = name.toUpper();
    k.Anzeige = QStringLiteral("\\color{") +
                (prozedur ? QStringLiteral("clMaroon") : QStringLiteral("clOlive")) +
                QStringLiteral("}") + erstesWort +
                QStringLiteral("\\color{0}\\column{}\\style{+B}") + name +
                QStringLiteral("\\style{-B}") + zeile.mid(ende);
    return k;
}

QStringList ScriptObjektWoerter(const TScriptKatalog& katalog)
{
    // The objects are listed by hand because their catalogue lines yield no Wort. The loop adds
    // the routines in upper case like these; a name with two catalogue lines appears twice.
    QStringList woerter = {QStringLiteral("LAPWERK"), QStringLiteral("CSERIE"),
                           QStringLiteral("LWSCREEN"), QStringLiteral("LWCOMPORT")};
    for (const TScriptKatalogEintrag& e : katalog) {
        const auto k = KatalogZeileZuKomplettierung(e.Zeile);
        if (k && !k->Wort.isEmpty())
            woerter << k->Wort;
    }
    return woerter;
}

QString KomplettierungOhneMarkup(const QString& anzeige)
{
    static const QRegularExpression markup(QStringLiteral(R"(\\(color|column|style)\{[^}]*\})"));
    QString text = anzeige;
    // Each tag becomes a blank rather than nothing, so the kind and the name it separates do not
    // run together; simplified() then reduces the run left by neighbouring tags to one blank.
    text.replace(markup, QStringLiteral(" "));
    return text.simplified();
}

// Collects the designs depth first, in name order within each folder. The same basis goes down
// unchanged, so each relative path counts from the one root; it must have no separator at its end,
// as RelativerPfad only counts characters.
std::vector<TRennScreenWahl> FindeRennbildschirme(const QString& ordner, const QString& basis)
{
    std::vector<TRennScreenWahl> liste;
    const QDir dir(ordner);
    const QStringList unter = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& s : unter) {
        const QString gross = s.toUpper();
        if (gross == QStringLiteral("CONVERTRBS") || gross == QStringLiteral("LW DEFAULTS"))
            continue;
        const QString pfad = dir.filePath(s);
        // A folder with a preview image, in any letter case, is a design and is not searched
        // further; one without is taken as a category and its designs are added at this place in
        // the list.
        if (!FindeDateiOhneGrossKlein(pfad, QStringLiteral("Vorschau.jpg")).isEmpty())
            liste.push_back({s, TRennScreensHelper::RelativerPfad(basis, pfad)});
        else {
            auto tiefer = FindeRennbildschirme(pfad, basis);
            liste.insert(liste.end(), tiefer.begin(), tiefer.end());
        }
    }
    return liste;
}
