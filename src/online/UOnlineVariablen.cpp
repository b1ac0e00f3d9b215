/*
 * Turns the placeholder names of the online page into variables and their changing values into
 * command lines for the server. LadeOnlineDef has to run before ErzeugeVariablen, which looks up
 * add-on names in its definitions; Aktualisiere then appends lines for changed values.
 * StarteOnline hands variables and list to the send thread, and BeendeOnline takes them back for a
 * last send. A value counts as reported once its line is in Befehlsliste, so a line may be dropped
 * only after a successful send.
 */
#include "online/UOnlineVariablen.h"

#include "core/Meldungen.h"
#include "core/UDateiUtils.h"
#include "core/UKonvertierung.h"
#include "core/ULogFileHelper.h"
#include "core/UXMLHelper.h"
#include "online/UHttpHelper.h"
#include "online/UOnlineThread.h"
#include "screens/ULwFormat.h"
#include "screens/ULwVariablen.h"
#include "scripting/UfsVariablenManager.h"

#include <QFileInfo>

#include <pugixml.hpp>

TOnlineManager* OnlineManager = nullptr;

namespace {

QString Html(const QString& text)
{
    return text.toHtmlEscaped();
}

// The add-on variable of that name for the slot, else for slot 0: its text by its type and its
// bar colour (unchanged when there is none).
QString LeseAddOnVariable(const QString& name, int slot, qint32& farbe)
{
    if (!fsVariablenManager)
        return {};
    // A slot's own package wins over the common one: slot 3 asks GlobalPackageXXX3 first and
    // GlobalPackageXXX0 after that.
    auto v = fsVariablenManager->FindVar(QStringLiteral("GlobalPackageXXX%1").arg(slot), name);
    if (!v)
        v = fsVariablenManager->FindVar(QStringLiteral("GlobalPackageXXX0"), name);
    if (!v)
        return {};
    farbe = v->BarColor;
    switch (v->Typ) {
    case fsTypInteger:
        return QString::number(v->IntegerValue);
    case fsTypFloat:
        // Fractions are rounded to the nearest whole number, so 2.6 is shown as 3.
        return QString::number(qRound64(v->FloatValue));
    default:
        return v->StringValue;
    }
}

// One row of the name table: it tells ErzeugeVariablen which variables a placeholder gets and
// Aktualisiere how to read and present them.
struct TZeile
{
    const char* name;
    // True gives one variable per slot; false gives a single one that keeps its default slot.
    bool slotGebunden;
    // Picks the branch of the switch in Aktualisiere, and with it the form of the value on the
    // page.
    quint8 art;
    TOnlineQuelle quelle;
    // True compares the value as a number from Zahl, false as a string from Text; a source has to
    // be handled by the function this selects.
    bool zahl;
    const char* katalog; // catalogue name of the value's format; null: none
};

// The placeholder names with a fixed meaning, in the order they are tried.
const TZeile kTabelle[] = {
    {"position", true, oaWert, TOnlineQuelle::Position, true, "position"},
    {"id", true, oaWert, TOnlineQuelle::FahrerID, true, "id"},
    {"slot", true, oaWert, TOnlineQuelle::FahrerID, true, "slot"},
    {"rundenzeit", true, oaWert, TOnlineQuelle::Rundenzeit, true, "rundenzeit"},
    {"runde", true, oaWert, TOnlineQuelle::Runde, true, "runde"},
    {"schnellsterunde", true, oaWert, TOnlineQuelle::SchnellsteRunde, true, "schnellsterunde"},
    {"schnellsterunderd", true, oaWert, TOnlineQuelle::SchnellsteRundeRd, true,
     "schnellsterunderd"},
    {"tankinhalt", true, oaWert, TOnlineQuelle::TankProzent, true, "tankinhalt"},
    {"restrunden", true, oaWert, TOnlineQuelle::RestRunden, true, "restrunden"},
    {"abstandvordermann", true, oaWert, TOnlineQuelle::AbstandVordermann, true,
     "abstandvordermann"},
    {"abstand", true, oaWert, TOnlineQuelle::Abstand, true, "abstand"},
    {"sollrennrunden", false, oaWert, TOnlineQuelle::SollRennRunden, true, "sollrennrunden"},
    {"fahrer", true, oaWert, TOnlineQuelle::Fahrer, false, "fahrer"},
    {"fahrersn", true, oaWert, TOnlineQuelle::FahrerKurz, false, "fahrersn"},
    {"fahrzeug", true, oaWert, TOnlineQuelle::Fahrzeug, false, "fahrzeug"},
    {"rennmodus", false, oaWert, TOnlineQuelle::RennModus, false, "rennmodus"},
    {"rennzeit", false, oaWert, TOnlineQuelle::RennZeit, false, "rennzeit"},
    {"tankbar", true, oaTankBar, TOnlineQuelle::TankProzent, true, nullptr},
    {"fahrerbild", true, oaBildDatei, TOnlineQuelle::FahrerBild, false, nullptr},
    {"fahrzeugbild", true, oaBildDatei, TOnlineQuelle::FahrzeugBild, false, nullptr},
    {"pitin", true, oaStatusBild, TOnlineQuelle::PitText, false, nullptr},
    {"bestrafung", true, oaStatusBild, TOnlineQuelle::StrafText, false, nullptr},
    {"rennstatus", false, oaStatusBild, TOnlineQuelle::RennStatus, false, nullptr},
    {"sound", false, oaText, TOnlineQuelle::Sound, false, nullptr},
};

// Reads the current number of a variable from the snapshot. A source that is not numeric gives 0.
qint64 Zahl(const TOnlineVariable& v, const TOnlineQuellen& q)
{
    // The clamp keeps the array access valid for a variable without a slot; a source such as
    // SollRennRunden does not use the slot at all.
    const int s = qBound(1, v.Slot, 8);
    const tSlotData& d = q.Daten.Timer.Slot[s];
    const tSingleAusgabe& a = q.Ausgabe;
    switch (v.Quelle) {
    case TOnlineQuelle::Position:
        return d.Position;
    case TOnlineQuelle::FahrerID:
        return q.Daten.Fahrer[s].FahrerID;
    case TOnlineQuelle::Rundenzeit:
        return d.Rundenzeit;
    case TOnlineQuelle::Runde:
        return d.Runde;
    case TOnlineQuelle::SchnellsteRunde:
        return d.SchnellsteRunde;
    case TOnlineQuelle::SchnellsteRundeRd:
        return d.SchnellsteRundeRd;
    case TOnlineQuelle::TankProzent:
        return d.TankProzent;
    case TOnlineQuelle::RestRunden:
        return a.RestRunden[s];
    case TOnlineQuelle::AbstandVordermann:
        return a.AbstandRundeVordermann[s];
    case TOnlineQuelle::Abstand:
        return a.AbstandRundeFuehrenden[s];
    case TOnlineQuelle::Zwischenzeit:
        return d.Zwischenzeit[qBound(1, v.Index, 8)];
    case TOnlineQuelle::Sektorzeit:
        return d.Sektorzeit[qBound(1, v.Index, 8)];
    case TOnlineQuelle::SollRennRunden:
        return a.ZielRundenAnzeige;
    case TOnlineQuelle::Historie: {
        // A place of 20 or more counts as no lap: the 0 becomes an empty text in Aktualisiere.
        if (v.HistPlatz >= 20)
            return 0;
        // The history is a ring of 20 entries counted from 1. With the index at 5, place 1 reads
        // entry 5 - 2 = 3; with the index at 2, place 3 gives 2 - 4 = -2 and wraps to entry 18.
        int eintrag = d.RundenHistorieIndex - (v.HistPlatz + 1);
        if (eintrag <= 0)
            eintrag += 20;
        return d.RundenHistorie[qBound(1, eintrag, 20)].Rundenzeit;
    }
    default:
        return 0;
    }
}

// The counterpart of Zahl for text sources. The result is raw: the caller escapes it for HTML or
// looks up a picture with it.
QString Text(const TOnlineVariable& v, const TOnlineQuellen& q, const TOnlineHelper& h)
{
    const int s = qBound(1, v.Slot, 8);
    switch (v.Quelle) {
    case TOnlineQuelle::Fahrer:
        return q.Daten.Fahrer[s].FahrerName;
    case TOnlineQuelle::FahrerKurz:
        return q.Daten.Fahrer[s].FahrerNameKurz;
    case TOnlineQuelle::Fahrzeug:
        return q.Daten.Fahrzeug[s].FahrzeugName;
    case TOnlineQuelle::RennModus:
        return q.Ausgabe.RennModusText;
    case TOnlineQuelle::RennZeit:
        return h.RennzeitText;
    case TOnlineQuelle::FahrerBild:
        return q.Daten.Fahrer[s].Bild;
    case TOnlineQuelle::FahrzeugBild:
        return q.Daten.Fahrzeug[s].Bild;
    case TOnlineQuelle::PitText:
        return h.PitText[s];
    case TOnlineQuelle::StrafText:
        return h.StrafText[s];
    case TOnlineQuelle::RennStatus:
        return h.RennstatusText;
    case TOnlineQuelle::Sound:
        return h.SoundText;
    default:
        return {};
    }
}

} // namespace

// Makes a text fit between the single quotes of a command line. One pass over the input keeps an
// added backslash from being escaped again: O'Neil becomes O\'Neil. Line breaks become blanks so
// that a value cannot split its command into two lines.
QString OnlineEscape(const QString& text)
{
    QString e;
    e.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            e += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\''))
            e += QStringLiteral("\\'");
        else if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            e += QLatin1Char(' ');
        else
            e += c;
    }
    return e;
}

TOnlineManager::TOnlineManager() : Tageszeit([] { return TageszeitMsText(); }) {}

TOnlineManager::~TOnlineManager()
{
    // A thread that ended by itself still counts here, because its std::thread has to be joined
    // before it is destroyed.
    if (m_Thread)
        BeendeOnline();
}

bool TOnlineManager::LadeOnlineDef(const QString& datei)
{
    // The lists and the width are reset before the file is looked at, so a failed load leaves no
    // definitions of an earlier design. BaseLink is not reset and keeps its value unless the file
    // names a new one.
    PictureDefs.clear();
    AddOnDefs.clear();
    PictureWidth = QStringLiteral("80");
    // A missing file is reported by the return value alone; an unreadable or malformed one also
    // shows a message.
    if (!QFileInfo(datei).isFile())
        return false;
    QByteArray bytes;
    QString fehler;
    if (!LeseDateiBegrenzt(datei, GroessteXmlDateiBytes, bytes, fehler)) {
        ZeigeFehler(QStringLiteral("Online load onlinedef.xml: \r") + fehler);
        return false;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(bytes.constData(), size_t(bytes.size()));
    if (!r) {
        ZeigeFehler(QStringLiteral("Online load onlinedef.xml: \r") +
                    QString::fromUtf8(r.description()));
        return false;
    }
    const pugi::xml_node wurzel = doc.document_element();
    if (const pugi::xml_node def = wurzel.child("webserverdef"))
        BaseLink = QString::fromUtf8(def.child("item").attribute("webserverbaselink").value());
    // The order of the file is kept, since BildZuWert takes the first match. A missing element is
    // harmless: pugixml answers with an empty node whose children and attributes are empty too.
    for (const pugi::xml_node item : wurzel.child("picturedef").children("item"))
        PictureDefs.push_back({QString::fromUtf8(item.attribute("variable").value()),
                               QString::fromUtf8(item.attribute("value").value()),
                               QString::fromUtf8(item.attribute("picture").value())});
    const pugi::xml_node option = wurzel.child("option");
    // The default of 80 applies when the attribute is missing; an attribute that is present but
    // empty gives an empty width, which Aktualisiere replaces with 80.
    if (const pugi::xml_node bilder = option.child("fahrerfahrzeugbilder"))
        PictureWidth = QString::fromUtf8(bilder.attribute("width").as_string("80"));
    for (const pugi::xml_node n : option.children()) {
        // Other children of the option element, the picture width among them, get an empty type
        // and are skipped.
        const QString typ =
            QString::fromUtf8(n.name()) == QLatin1String("addonbar")      ? QStringLiteral("Bar")
            : QString::fromUtf8(n.name()) == QLatin1String("addonstring") ? QStringLiteral("String")
                                                                          : QString();
        if (!typ.isEmpty())
            AddOnDefs.push_back({typ, QString::fromUtf8(n.attribute("addonvariable").value())});
    }
    return true;
}

// Finds the catalogue number that later selects the format of a value. "slot" and "id" share one
// number. An unknown name is reported and gets the first catalogue entry, so the caller has a
// number in either case.
int TOnlineManager::VariablenNr(const QString& name) const
{
    if (name == QLatin1String("slot") || name == QLatin1String("id"))
        return vnSlot;
    const int nr = SucheTextVariable(name);
    if (nr >= 0)
        return nr;
    ZeigeFehler(name + QStringLiteral(" : kein erlaubter Variablenname"));
    return TextVariablen().front().Nummer;
}

// Builds the variables for the names found in a design. A name is tried against the fixed table,
// the station times, the event name, the add-on definitions and the lap history, in that order,
// and the first kind that matches wins. The list is begun anew, while the variables are appended
// to those already held.
void TOnlineManager::ErzeugeVariablen(const QStringList& namen, int slotAnzahl)
{
    TOnlineQuellen q;
    TOnlineQuellen::Hole(q);
    Helper.Aktualisiere(q);
    Befehlsliste.clear();
    // This has to stay the first line, ahead of the inserts that the event name and the first
    // evaluation append.
    Befehlsliste << QStringLiteral("%DELETE%");
    for (const QString& name : namen) {
        std::vector<TOnlineVariable> neu;
        // The variable is passed by value, so the slot number is set on a copy and the caller's
        // variable stays unchanged.
        auto proSlot = [&](TOnlineVariable v) {
            for (int s = 1; s <= slotAnzahl; ++s) {
                v.Slot = s;
                neu.push_back(v);
            }
        };
        bool bekannt = false;
        // Names are compared whole, so "runde" does not catch "rundenzeit" and the order of the
        // rows does not matter.
        for (const TZeile& z : kTabelle) {
            if (name != QLatin1String(z.name))
                continue;
            TOnlineVariable v;
            v.Name = name;
            v.Art = z.art;
            v.Quelle = z.quelle;
            v.IstZahl = z.zahl;
            // Rows without a catalogue name are bars, pictures or plain texts, whose branches in
            // Aktualisiere do not use the formatter.
            if (z.katalog)
                v.KatalogNr = VariablenNr(QLatin1String(z.katalog));
            z.slotGebunden ? proSlot(v) : neu.push_back(v);
            bekannt = true;
            break;
        }
        for (const char* stationen : {"zwischenzeit", "sektorzeit"}) {
            if (bekannt || !name.startsWith(QLatin1String(stationen)))
                continue;
            const QString rest = name.mid(int(qstrlen(stationen)));
            // Exactly one digit from 1 to 3 may follow: "sektorzeit2" gives index 2, while
            // "sektorzeit4" goes on to the later kinds.
            if (rest != QLatin1String("1") && rest != QLatin1String("2") &&
                rest != QLatin1String("3"))
                continue;
            TOnlineVariable v;
            v.Name = name;
            v.Quelle =
                stationen[0] == 'z' ? TOnlineQuelle::Zwischenzeit : TOnlineQuelle::Sektorzeit;
            v.Index = rest.toInt();
            v.IstZahl = true;
            v.KatalogNr = VariablenNr(QLatin1String(stationen));
            proSlot(v);
            bekannt = true;
        }
        if (!bekannt && name == QLatin1String("eventname")) {
            // The event name becomes a finished insert and no variable, so a later change of it is
            // not sent. It is cut to 75 characters before the escaping, which keeps an HTML entity
            // or a backslash pair from being cut in half.
            const QString event = HttpHelper ? HttpHelper->eventname.left(75) : QString();
            Befehlsliste << QStringLiteral("%INSERT% 0,0,'eventname','") +
                                OnlineEscape(Html(event)) + QStringLiteral("')");
            continue;
        }
        // One set of variables per add-on definition of that name.
        bool addOn = false;
        // The loop goes on after a match, and "bekannt" is set after it, so a name defined both as
        // bar and as string gets both sets.
        for (const TAddOnVariable& a : AddOnDefs) {
            if (bekannt || a.Name != name)
                continue;
            addOn = true;
            TOnlineVariable v;
            v.Name = name;
            v.Art = a.Typ == QLatin1String("String") ? oaAddOnText : oaAddOnBar;
            v.Quelle = TOnlineQuelle::AddOn;
            proSlot(v);
        }
        bekannt = bekannt || addOn;
        if (!bekannt && name.startsWith(QLatin1String("histrundenzeit"))) {
            bool zahl = false;
            const int platz = name.mid(14).toInt(&zahl);
            // Turning the number back into text refuses other spellings: "histrundenzeit7" is
            // accepted, but "histrundenzeit07" gives 7, which does not equal "07".
            if (zahl && platz >= 1 && platz <= 20 && name.mid(14) == QString::number(platz)) {
                TOnlineVariable v;
                v.Name = name;
                v.Art = oaHistorie;
                v.Quelle = TOnlineQuelle::Historie;
                v.HistPlatz = platz;
                v.IstZahl = true;
                proSlot(v);
                bekannt = true;
            }
        }
        if (!bekannt) {
            // An unknown name is reported and skipped; the remaining names still get their
            // variables.
            ZeigeFehler(QStringLiteral("Variable: ") + name + QStringLiteral(" ist unbekannt"));
            continue;
        }
        for (TOnlineVariable& v : neu) {
            // The current text is the starting point for later comparisons; the Neu mark still
            // forces the first line for a non-empty value. Add-on variables are left out because
            // Text does not know their source.
            if (!v.IstZahl && v.Quelle != TOnlineQuelle::AddOn)
                v.LetzterText = Text(v, q, Helper);
            m_Variablen.push_back(std::move(v));
        }
    }
}

// Looks up the picture for a status, for example "pitin" with status "1". No match and a match
// without a picture both give an empty value, which removes the picture from the page.
QString TOnlineManager::BildZuWert(const QString& name, const QString& status) const
{
    for (const TPictureVariable& p : PictureDefs) {
        if (p.Variable != name || p.Wert != status)
            continue;
        if (p.Bild.isEmpty())
            return {};
        // A path with a leading slash is completed with the address of the design's server; any
        // other path is used as it stands.
        const QString bild = p.Bild.startsWith(QLatin1Char('/'))
                                 ? THttpHelper::BrowserLink(BaseLink) + p.Bild
                                 : p.Bild;
        // The time of day makes each link differ, so the browser does not show a stored picture.
        return QStringLiteral("<img src='") + bild + QStringLiteral("?t=") + Tageszeit() +
               QStringLiteral("' />");
    }
    return {};
}

// Writes the command for one value: an insert while the variable is new, afterwards an update that
// finds its row by slot and name. The caller clears Neu after this call, not before it.
void TOnlineManager::Zeile(const TOnlineVariable& v, const QString& platz, const QString& wert)
{
    if (v.Neu)
        Befehlsliste << QStringLiteral("%INSERT% %1,%2,'%3','%4')")
                            .arg(v.Slot)
                            .arg(platz, OnlineEscape(v.Name), OnlineEscape(wert));
    else
        Befehlsliste << QStringLiteral("%UPDATE% para_platz=%1, para_value='%2' where "
                                       "para_steckplatz=%3 AND para_name='%4'")
                            .arg(platz, OnlineEscape(wert))
                            .arg(v.Slot)
                            .arg(OnlineEscape(v.Name));
}

// Takes the snapshot and works on it after the kernel's lock is released, so an upload that waits
// for the server does not hold up the race.
void TOnlineManager::Aktualisiere()
{
    TOnlineQuellen q;
    TOnlineQuellen::Hole(q);
    Aktualisiere(q);
}

// Compares each variable with its last value and appends a line when it differs. The new value is
// remembered at once, not after the send, so a line lost from Befehlsliste would not be made again
// until the value changes once more.
void TOnlineManager::Aktualisiere(const TOnlineQuellen& q)
{
    Helper.Aktualisiere(q);
    for (TOnlineVariable& v : m_Variablen) {
        const int s = qBound(1, v.Slot, 8);
        // A line carries the present race position of its slot, or 0 for a variable without a
        // slot.
        const QString platz =
            v.Slot == 0 ? QStringLiteral("0") : QString::number(q.Daten.Timer.Slot[s].Position);
        QString wert;
        bool geaendert = false;
        switch (v.Art) {
        case oaWert:
        case oaHistorie:
            if (v.IstZahl) {
                const qint64 zahl = Zahl(v, q);
                geaendert = v.Neu || zahl != v.LetzteZahl;
                if (!geaendert)
                    break;
                // A new position concerns all rows of the slot, including those whose values stay
                // the same. If slot 3 moves up to position 1, this line sets para_platz=1 for slot
                // 3, and the line for the position value itself follows. A new variable needs no
                // such move, as its insert carries the place.
                if (v.KatalogNr == vnPosition && v.Art == oaWert && !v.Neu)
                    Befehlsliste << QStringLiteral("%UPDATE% para_platz=%1 where "
                                                   "para_steckplatz=%2")
                                        .arg(zahl)
                                        .arg(v.Slot);
                v.LetzteZahl = zahl;
                if (v.Art == oaHistorie) {
                    // A lap not yet driven is stored as 0 and leaves its cell empty.
                    wert = zahl == 0 ? QString() : RundenzeitZuText(qint32(zahl));
                } else if (v.Slot == 0) {
                    // Without a slot there is no slot record for the formatter, so the plain
                    // number is sent.
                    wert = QString::number(zahl);
                } else {
                    TLwFormat format(v.KatalogNr, 3, 255, false);
                    format.Slot = &q.Daten.Timer.Slot[s];
                    format.FormatValue(qint32(zahl), wert);
                }
                break;
            }
            // Values that are texts, such as driver names, are handled like the plain texts below.
            [[fallthrough]];
        case oaText:
        case oaAddOnText: {
            qint32 farbe = v.LetzteFarbe;
            const QString text = v.Art == oaAddOnText ? LeseAddOnVariable(v.Name, v.Slot, farbe)
                                                      : Text(v, q, Helper);
            geaendert = v.Neu || text != v.LetzterText;
            v.LetzterText = text;
            wert = Html(text);
            break;
        }
        case oaStatusBild: {
            const QString text = Text(v, q, Helper);
            // The status is compared, not the finished link, which would differ in every cycle
            // because of its time.
            geaendert = v.Neu || text != v.LetzterText;
            v.LetzterText = text;
            if (geaendert)
                wert = BildZuWert(v.Name, text);
            break;
        }
        case oaBildDatei: {
            const QString pfad = Text(v, q, Helper);
            // An empty path keeps the page's last picture.
            geaendert = !pfad.isEmpty() && (v.Neu || pfad != v.LetzterText);
            // An empty path is not remembered, so the same picture coming back after a gap is not
            // uploaded again.
            if (!pfad.isEmpty())
                v.LetzterText = pfad;
            if (!geaendert)
                break;
            // The name depends on variable and slot alone, as in "fahrerbild(3).jpg", so a new
            // picture replaces the old one on the server and the link needs the time to be loaded
            // afresh.
            const QString datei = QStringLiteral("%1(%2).jpg").arg(v.Name).arg(v.Slot);
            const QString voll =
                QFileInfo(pfad).isRelative() && GlobalData ? GlobalData->DatenPfad + pfad : pfad;
            // The upload comes before the list that names the file is sent, and the cycle waits
            // for it.
            if (HttpHelper)
                HttpHelper->LadeDateiHoch(voll, datei);
            wert = QStringLiteral("<img width=\"") +
                   (PictureWidth.isEmpty() ? QStringLiteral("80") : PictureWidth) +
                   QStringLiteral("\" src='") + datei + QStringLiteral("?t=") + Tageszeit() +
                   QStringLiteral("' />");
            break;
        }
        case oaTankBar: {
            const qint64 prozent = Zahl(v, q);
            geaendert = v.Neu || prozent != v.LetzteZahl;
            v.LetzteZahl = prozent;
            // The reserve itself counts as low: with a reserve of 20, a level of 21 gets the
            // normal class and 20 the reserve class.
            const char* klasse =
                q.Daten.Timer.TankReserve < prozent ? "tankbarcolor" : "tankbarcolorres";
            wert = QStringLiteral("<table class='tankbar'><tr><td class='%1' width='%2%'></td>"
                                  "<td class='tankbarcolor2'></td></tr></table>")
                       .arg(QLatin1String(klasse))
                       .arg(prozent);
            break;
        }
        case oaAddOnBar: {
            qint32 farbe = v.LetzteFarbe;
            QString text = LeseAddOnVariable(v.Name, v.Slot, farbe);
            // A missing variable and a value of 0 thus give the same bar without a filled part.
            if (text.isEmpty())
                text = QStringLiteral("0");
            // The colour counts as well, so a bar is sent again when its length stays the same.
            geaendert = v.Neu || text != v.LetzterText || farbe != v.LetzteFarbe;
            v.LetzterText = text;
            v.LetzteFarbe = farbe;
            const QString name = Html(v.Name);
            // The colour holds red in its lowest byte, while HTML wants red first, so the bytes
            // are written from the lowest up: 0xCC8040 becomes "#4080cc".
            if (text != QLatin1String("0"))
                wert = QStringLiteral("<table class='%1'><tr><td bgcolor=\"#%2%3%4\" "
                                      "width='%5%'></td>")
                           .arg(name)
                           .arg(farbe & 0xFF, 2, 16, QLatin1Char('0'))
                           .arg((farbe >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                           .arg((farbe >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                           .arg(Html(text));
            else
                wert = QStringLiteral("<table class='%1'><tr><td></td>").arg(name);
            wert += QStringLiteral("<td class='%1color2'></td></tr></table>").arg(name);
            break;
        }
        default:
            break;
        }
        if (!geaendert)
            continue;
        Zeile(v, platz, wert);
        // A picture variable without a path does not get here and stays new, so its first real
        // picture is still sent as an insert.
        v.Neu = false;
    }
}

// Sends the list and leaves it to the caller to empty it on success. After a failure the reply is
// added to FehlerZeilen, which collects the replies of all failures in a row for the log.
bool TOnlineManager::SendeListe(int zeitLimitMs)
{
    if (!HttpHelper)
        return false;
    // The lock spans the request and the reading of the reply; otherwise a request of another
    // thread could replace the lines in between.
    std::lock_guard<std::recursive_mutex> sperre(HttpHelper->Sperre());
    if (HttpHelper->SendeBefehlsliste(Befehlsliste, zeitLimitMs))
        return true;
    FehlerZeilen << HttpHelper->Antwort();
    return false;
}

// Sends the start notice and then starts the send thread. The variables have to be built before,
// because from the last line on they belong to the thread.
void TOnlineManager::StarteOnline()
{
    // The window's close may run while the start notice waits; a start within a start is none.
    if (m_Startet)
        return;
    // A thread of an earlier run that was never stopped would send beside the new one.
    if (m_Thread)
        BeendeOnline();
    if (!OnlineAktiv.load())
        return;
    // The start notice waits for the server in a local event loop, in which the race window
    // may close: that stop ends the notice (its flag) and the start with it.
    m_Startet = true;
    // A stop during an earlier start may have left the flag set, which would end this notice at
    // once.
    m_StartAbbruch.store(false);
    if (HttpHelper) {
        THttpHelper::SetzeAbbruchFlag(&m_StartAbbruch);
        HttpHelper->MeldeOnlineStart();
        // The flag belongs to the calling thread and would otherwise also act on its later
        // requests.
        THttpHelper::SetzeAbbruchFlag(nullptr);
    }
    m_Startet = false;
    if (m_StartAbbruch.load())
        return;
    m_Thread = TOnlineThread::Starte(*this);
}

// Ends the online run from whichever state it is in: during the start notice, with a running
// thread, or with a thread that gave up. Without a thread it does nothing, so a second call is
// harmless.
void TOnlineManager::BeendeOnline()
{
    if (m_Startet) {
        // Stopped during the start notice: no thread will start; the server hears the end.
        m_StartAbbruch.store(true);
        // The end notice is a request of this same thread, and the flag just set would end it too.
        THttpHelper::SetzeAbbruchFlag(nullptr);
        if (HttpHelper)
            HttpHelper->MeldeOnlineEnde();
        return;
    }
    if (!m_Thread)
        return;
    // The member is emptied first, so a call that comes in while this one waits finds no thread
    // and returns.
    const std::shared_ptr<TOnlineThreadZustand> z = std::move(m_Thread);
    m_Thread.reset();
    // The thread is stopped before the stop notice: a request of the thread that hangs would
    // otherwise hold the helper, and the notice with it, past the time limit.
    z->Beenden.store(true);
    // The wake-up has to follow the flag: a thread woken before it would find no stop and sleep
    // for another interval.
    z->Wecker.Setze();
    if (!z->EventOnlineThreadClose.Warte(BeendeWarteMs)) {
        // The thread keeps the shared state alive through its own pointer. Detaching is needed
        // because destroying a joinable std::thread ends the program. Variables and list are left
        // alone, as the thread may still be using them.
        z->Thread.detach();
        ZeigeFehler(QStringLiteral("Online Thread kann nicht beendet werden."));
        return;
    }
    // From here on the variables and the list belong to this thread again, which the last
    // evaluation below depends on.
    z->Thread.join();
    // A thread that ended itself after its failures gets no stop notice.
    if (!z->EndeMeldung.isEmpty()) {
        ZeigeFehler(z->EndeMeldung);
        return;
    }
    // The values changed since the thread's last cycle (and lines a cut-off request kept) go
    // once. A server that let that request run out of time gets no stop notice to wait for.
    Aktualisiere();
    if (!Befehlsliste.isEmpty()) {
        if (LogFileHelper && LogFileHelper->OnlineAn())
            for (const QString& zeile : Befehlsliste)
                LogOnline(zeile);
        if (SendeListe(LetzteWerteZeitLimitMs)) {
            Befehlsliste.clear();
            // Earlier replies are dropped once the server has accepted the lines they were about.
            FehlerZeilen.clear();
        } else if (HttpHelper && HttpHelper->LetzterStatus() == 0) {
            return;
        }
    }
    if (HttpHelper)
        HttpHelper->MeldeOnlineEnde();
}

// Tells the window that the thread has left its loop while its state is still held, so
// BeendeOnline can collect the end message. Once that has run there is no thread and the answer is
// false.
bool TOnlineManager::ThreadHatGeendet() const
{
    return m_Thread && m_Thread->EventOnlineThreadClose.IstGesetzt();
}

void ErzeugeOnlineManager()
{
    // An earlier manager is deleted first, and its destructor stops a thread it still holds;
    // deleting a null pointer does nothing.
    delete OnlineManager;
    OnlineManager = new TOnlineManager;
}

void FreigebeOnlineManager()
{
    delete OnlineManager;
    OnlineManager = nullptr;
}
