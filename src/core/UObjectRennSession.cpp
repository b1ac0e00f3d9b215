// TObjRennSession: race sessions (type 0), series settings (type 2) and series rounds (type 5).
#include "core/Meldungen.h"
#include "core/UDateiUtils.h"
#include "core/UExtendedKonfig.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/UObjectSession.h"
#include "core/UObjectSessionLesen.h"
#include "core/UXMLHelper.h"
#include "core/UXMLWriter.h"
#include "core/UXmlLeseFehler.h"
#include "series/UPunkteList.h"
#include "series/URennDatenXml.h"
#include "series/USerie.h"
#include "series/USerieLock.h"
#include "series/UTeamMembers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <pugixml.hpp>

using namespace sessionxml;

namespace {

// Log entries are dropped when there is no log helper, so the callers need no check of their own.
void Protokolliere(const QString& text)
{
    if (LogFileHelper)
        LogFileHelper->LogSystem(text);
}

} // namespace

TObjRennSession::TObjRennSession() = default;

TObjRennSession::TObjRennSession(const QSqlDatabase& verbindung) : TObjGlobSession(verbindung) {}

namespace {

// The stored text cannot be read: a backup copy and a German warning, and only then the
// defaults (which the next save stores).
void SichereUnlesbareSession(const QString& text, const QString& grund)
{
    QString datei, fehler;
    // The outcome picks the message: on success it names the backup file, on failure the reason,
    // so the user learns whether the old content still exists elsewhere.
    const bool gesichert = TExtendedKonfig::SichereUnlesbarenText(
        text, QStringLiteral("AktuelleSession"), datei, fehler);
    const QString meldung =
        gesichert
            ? QStringLiteral("Die gespeicherte aktuelle Session ist nicht lesbar (%1) und wird "
                             "durch die Standardwerte ersetzt.\nDer bisherige Inhalt wurde in "
                             "\"%2\" gesichert.")
                  .arg(grund, QDir::toNativeSeparators(datei))
            : QStringLiteral("Die gespeicherte aktuelle Session ist nicht lesbar (%1) und konnte "
                             "nicht gesichert werden:\n%2\nEs gelten die Standardwerte; sie "
                             "ersetzen die gespeicherte Session beim nächsten Speichern.")
                  .arg(grund, fehler);
    Protokolliere(meldung);
    ZeigeWarnung(meldung);
}

} // namespace

bool TObjRennSession::SpeichereAktuelleSession()
{
    // The fixed session name belongs to type 0 only. An object working on series settings or
    // rounds must not create a row of that name under its own type.
    if (Typ != otRennSession)
        return false;
    TXMLHelper xml;
    Baue(xml);
    return SpeichernXML(Typ, K(AktuelleSessionName), xml);
}

// Returns false only when the store hands out no document. An object of another type, or an
// unreadable text, gives true without anything being read.
bool TObjRennSession::LadeAktuelleSession()
{
    QString text;
    if (!Laden(Typ, K(AktuelleSessionName), text))
        return false;
    if (Typ != otRennSession)
        return true;
    // The text is parsed once as a probe because Parse merely logs an unreadable document. The
    // probe is what leads to the backup copy and the warning. A blank text skips it, as there is
    // nothing worth keeping.
    if (!text.trimmed().isEmpty()) {
        TXMLHelper probe;
        if (!probe.LoadXML(text)) {
            SichereUnlesbareSession(text, probe.Fehlertext());
            return true;
        }
    }
    Parse(text);
    return true;
}

// Uses the saving call that writes attributes, so overwriting an existing session also replaces
// its Attr1 and empties its Attr2.
bool TObjRennSession::SpeichereSession(const QString& name, const QString& attr1)
{
    TXMLHelper xml;
    Baue(xml);
    return Speichern(Typ, name, xml, QString(), attr1);
}

// The result is true even when no such object exists; ExistiertSession answers that question.
// Laden then leaves the text empty and Parse acts by type: the rounds of a series are cleared,
// while session and series settings stay as they are.
bool TObjRennSession::LadeSession(const QString& name)
{
    QString text;
    Laden(Typ, name, text);
    Parse(text);
    return true;
}

// Like the methods after it, this passes the object's own Typ to the store, so an object set to
// series settings never lists, deletes or renames race sessions.
bool TObjRennSession::ListeSessions(int ordnung, const QString& attr1Filter,
                                    QList<tListObject>& liste)
{
    return Liste(Typ, ordnung, attr1Filter, liste);
}

bool TObjRennSession::LoescheSession(const QString& name)
{
    return Loeschen(Typ, name);
}

bool TObjRennSession::UmbenenneSession(const QString& alterName, const QString& neuerName)
{
    return Umbenennen(Typ, alterName, neuerName);
}

bool TObjRennSession::ExistiertSession(const QString& name)
{
    return Existiert(Typ, name);
}

// Picks the builder by Typ and must stay the mirror of Parse. For the rounds of a series, building
// also writes a backup file to disk, so this call is more than a conversion in memory.
void TObjRennSession::Baue(TXMLHelper& xml)
{
    switch (Typ) {
    case otSerie:
        SerieZuXML(xml);
        break;
    case otSerieTSerie:
        SerieRundenZuXML(xml);
        break;
    default:
        SessionZuXML(xml);
        break;
    }
}

void TObjRennSession::Parse(const QString& text)
{
    // The rounds are handled before the check for an empty text, because for them empty has a
    // meaning: no heats. They also take the raw text, since their reader uses a broken document up
    // to the fault, whereas the LoadXML below rejects it whole.
    if (Typ == otSerieTSerie) {
        QString fehler;
        if (!SerieRundenAusXML(text, &fehler))
            ZeigeFehler(fehler);
        return;
    }
    if (text.isEmpty())
        return;
    TXMLHelper xml;
    if (!xml.LoadXML(text)) {
        // What was read stays; the document is left as it is in the store.
        Protokolliere(
            QStringLiteral("Sitzung vom Typ %1 nicht lesbar: %2").arg(Typ).arg(xml.Fehlertext()));
        return;
    }
    if (Typ == otSerie)
        SerieAusXML(xml);
    else
        SessionAusXML(xml);
}

void TObjRennSession::SessionZuXML(TXMLHelper& x)
{
    NeuesDokument(x, otRennSession, QString());
    if (!HatZiel())
        return;
    const tSession& s = S();
    x.AddValue(K("RennbahnName"), s.RennbahnName);
    x.AddValueInt(K("RennZeit"), s.RennZeit);
    x.AddValueInt(K("RennRunden"), s.RennRunden);
    x.AddValueInt(K("RennEnde"), s.RennEnde);
    x.AddValueBool(K("cbSpurwechselEinfachesRennen"), s.cbSpurwechselEinfachesRennen);
    x.AddValueBool(K("cbQualiTankInhalt"), s.cbQualiTankInhalt);
    x.AddValueBool(K("cbRennzeitStart"), s.cbRennzeitStart);
    x.AddValue(K("FavoNameRennen"), s.FavoNameRennen);
    x.AddValue(K("sCUVersion"), s.sCUVersion);
    x.AddValue(K("sCUVersionDate"), s.sCUVersionDate);
    TXMLWriter::SchreibeControlCenterCU(x, s.ControlCenterCU);
    SchreibeSessionDaten(x);
    SchreibeOptionen(x, OptionenQuelleSession);
    const tsessionAuswahlFahrer& f = s.AuswahlFahrer;
    // The selection arrays are used from 1 to 8; element 0 is not stored. SessionAusXML runs over
    // the same range with the same keys.
    for (int n = 1; n <= 8; ++n) {
        x.AddValue(K("Fahrer", n), f.Fahrer[n]);
        x.AddValue(K("Fahrzeug", n), f.Fahrzeug[n]);
        x.AddValueInt(K("Slot", n), f.Slot[n]);
        x.AddValueInt(K("AnzahlGhost", n), f.AnzahlGhost[n]);
    }
}

void TObjRennSession::SessionAusXML(TXMLHelper& x)
{
    if (!HatZiel())
        return;
    tSession& s = S();
    LeseSessionDaten(x);
    LeseOptionen(&x, OptionenQuelleSession);
    LeseText(x, K("RennbahnName"), s.RennbahnName);
    LeseInt(x, K("RennZeit"), s.RennZeit);
    LeseInt(x, K("RennRunden"), s.RennRunden);
    LeseByte(x, K("RennEnde"), s.RennEnde);
    LeseBool(x, K("cbSpurwechselEinfachesRennen"), s.cbSpurwechselEinfachesRennen);
    LeseBool(x, K("cbRennzeitStart"), s.cbRennzeitStart);
    LeseBool(x, K("cbQualiTankInhalt"), s.cbQualiTankInhalt);
    LeseText(x, K("FavoNameRennen"), s.FavoNameRennen);
    LeseText(x, K("sCUVersion"), s.sCUVersion);
    LeseText(x, K("sCUVersionDate"), s.sCUVersionDate);
    TXMLWriter::LeseControlCenterCU(x, s.ControlCenterCU);
    // Set after the Control Unit values are read, so it is true after every load, whatever the
    // document contained.
    s.ControlCenterCU.CUWerteSetztLapwerk = true;
    tsessionAuswahlFahrer& f = s.AuswahlFahrer;
    for (int n = 1; n <= 8; ++n) {
        LeseText(x, K("Fahrer", n), f.Fahrer[n]);
        LeseText(x, K("Fahrzeug", n), f.Fahrzeug[n]);
        LeseInt(x, K("Slot", n), f.Slot[n]);
        LeseInt(x, K("AnzahlGhost", n), f.AnzahlGhost[n]);
    }
}

// Writes the series settings in an order that matters where attributes are used: SetAttribute
// works on the value added last, so each value must be followed directly by its own attributes.
void TObjRennSession::SerieZuXML(TXMLHelper& x)
{
    NeuesDokument(x, otSerie, QString());
    if (!GlobalData)
        return;
    const tSerieDaten& sd = GlobalData->SerieDaten;
    const tAllgemeinDaten& ad = sd.AllgemeinDaten;
    x.AddValue(K("RennbahnName"), ad.RennbahnName);
    x.AddValueInt(K("RennbahnTyp"), ad.RennbahnTyp);
    // An empty value that only carries attributes, one for each slot in use. With slots 1 and 3 in
    // use, two attributes are written, and the reader counts 2 active slots from them.
    x.AddValue(K("AktiveSlots"), QString());
    for (int n = 1; n <= 8; ++n)
        if (ad.AktiveSlots[n] > 0)
            x.SetAttributeInt(K("Slot", n), ad.AktiveSlots[n]);
    if (sd.PunkteList)
        sd.PunkteList->SchreibeXML(x);

    x.AddValue(K("Rennen"), QString());
    // The element just added is the last child of the root, and the race data are written into it.
    // Any value added between these two lines would receive them instead.
    SchreibeRennDaten(x.Dokument().document_element().last_child(), sd.RennDaten);

    const int anzahl = qBound(0, sd.AnzahlFahrer, int(sd.Fahrer.size()));
    x.AddValueInt(K("Fahrer"), anzahl);
    for (int n = 1; n <= anzahl; ++n)
        x.SetAttribute(K("F", n), sd.Fahrer[n]);

    const TTeamMembers* teams = sd.TeamMembers;
    const int anzahlTeams = teams ? teams->AnzahlTeams() : 0;
    x.AddValueInt(K("AnzahlTeams"), anzahlTeams);
    // All team names must be attached before the first "AnzahlTeamMember" is added, since they are
    // attributes of "AnzahlTeams". Merging the two loops would put later names on the wrong
    // element. Teams and their members count from 0, the drivers of the series from 1.
    for (int i = 0; i < anzahlTeams; ++i)
        x.SetAttribute(K("Team", i), teams->TeamListe()[size_t(i)]->TeamName);
    for (int i = 0; i < anzahlTeams; ++i) {
        const TTeamMember& t = *teams->TeamListe()[size_t(i)];
        x.AddValueInt(K("AnzahlTeamMember", i), t.AnzahlFahrer());
        for (int j = 0; j < t.AnzahlFahrer(); ++j)
            x.SetAttribute(K("F", j), t.Fahrer.at(j));
    }

    SchreibeSessionDaten(x);
}

void TObjRennSession::SerieAusXML(TXMLHelper& x)
{
    if (!GlobalData)
        return;
    tSerieDaten& sd = GlobalData->SerieDaten;
    tAllgemeinDaten& ad = sd.AllgemeinDaten;
    QString dummy;

    LeseText(x, K("RennbahnName"), ad.RennbahnName);
    LeseByte(x, K("RennbahnTyp"), ad.RennbahnTyp);
    // Besides telling whether the value exists, this call selects it, so that the slot attributes
    // in the loop are read from it.
    const bool mitSlots = x.GetValue(K("AktiveSlots"), dummy);
    ad.AnzahlAktiveSlots = 0;
    for (int n = 1; n <= 8; ++n) {
        // Each slot is reset before reading, so a slot that the document does not name is inactive
        // and does not keep its number from the series loaded before. The total is counted here
        // and not taken from the document.
        ad.AktiveSlots[n] = 0;
        if (mitSlots)
            LeseAttrInt(x, K("Slot", n), ad.AktiveSlots[n]);
        if (ad.AktiveSlots[n] > 0)
            ++ad.AnzahlAktiveSlots;
    }
    if (sd.PunkteList)
        sd.PunkteList->LeseXML(x);

    // A document without this element leaves the race data in memory unchanged.
    if (const pugi::xml_node rennen = x.Dokument().document_element().child("Rennen"))
        LeseRennDaten(rennen, sd.RennDaten);

    int anzahl = 0;
    // Also selects the value whose attributes hold the driver names read in the loop below.
    // Without the value the count stays 0 and no names are read.
    x.GetValueInt(K("Fahrer"), anzahl);
    sd.AnzahlFahrer = qBound(0, anzahl, int(sd.Fahrer.size()));
    for (int n = 1; n <= sd.AnzahlFahrer; ++n)
        LeseAttrText(x, K("F", n), sd.Fahrer[n]);

    // Teams: names first (they are attributes of "AnzahlTeams"), then each team's members.
    if (TTeamMembers* teams = sd.TeamMembers) {
        // Members are added one by one below, so the teams of the series loaded before must go
        // first.
        teams->Clear();
        // A team, and the members of a team, are at most the series' drivers: larger counts
        // come from a damaged document and would only make endless empty entries.
        const int hoechstens = int(sd.Fahrer.size());
        // Limits a count to 0 up to the size of the driver array. Too large a count is logged and
        // cut; a negative one such as -3 becomes 0 without an entry.
        const auto begrenzt = [hoechstens](int anzahl, const QString& schluessel) {
            if (anzahl > hoechstens)
                Protokolliere(QStringLiteral("Serie: \"%1\" = %2 ist zu groß, es werden "
                                             "höchstens %3 gelesen")
                                  .arg(schluessel)
                                  .arg(anzahl)
                                  .arg(hoechstens));
            return qBound(0, anzahl, hoechstens);
        };
        int anzahlTeams = 0;
        x.GetValueInt(K("AnzahlTeams"), anzahlTeams);
        anzahlTeams = begrenzt(anzahlTeams, K("AnzahlTeams"));
        QStringList namen;
        // Selects "AnzahlTeams" again and collects all names before any member count is read,
        // because reading a member count moves on to another value and the name attributes would
        // no longer be found.
        if (anzahlTeams > 0 && x.GetValue(K("AnzahlTeams"), dummy)) {
            for (int i = 0; i < anzahlTeams; ++i) {
                QString name;
                LeseAttrText(x, K("Team", i), name);
                namen << name;
            }
        }
        for (int i = 0; i < namen.size(); ++i) {
            int mitglieder = 0;
            if (!x.GetValueInt(K("AnzahlTeamMember", i), mitglieder))
                continue;
            mitglieder = begrenzt(mitglieder, K("AnzahlTeamMember", i));
            for (int j = 0; j < mitglieder; ++j) {
                QString fahrer;
                LeseAttrText(x, K("F", j), fahrer);
                // Teams enter the list only through their members: each driver is added together
                // with the name of the team.
                teams->AddFahrer(fahrer, namen.at(i));
            }
        }
        sd.TeamRennen = anzahlTeams > 0 ? 1 : 0;
    }

    LeseSessionDaten(x);
}

// Turns a series name into a usable file name. "GT/Cup: A" becomes "GT_Cup_ A", and control or
// invisible format characters also become underscores.
QString TObjRennSession::SichererDateiname(const QString& name)
{
    static const QString verboten = QStringLiteral("/\\:*?\"<>|");
    QString ergebnis;
    ergebnis.reserve(name.size());
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            verboten.contains(c))
            ergebnis += QLatin1Char('_');
        else
            ergebnis += c;
    }
    ergebnis = ergebnis.trimmed();
    // Runs after the trimming so that dots behind leading blanks are caught too: " ..A" becomes
    // "__A". The result therefore cannot be ".." or begin with a dot.
    for (int i = 0; i < ergebnis.size() && ergebnis.at(i) == QLatin1Char('.'); ++i)
        ergebnis[i] = QLatin1Char('_');
    // Leaves room for the endings added later: 200 characters and the 16 of "_SerieTSerie.xml"
    // make 216.
    if (ergebnis.size() > 200)
        ergebnis.truncate(200);
    return ergebnis.isEmpty() ? QStringLiteral("Serie") : ergebnis;
}

// The data path is joined as it is and must end with a separator. Both callers leave early when
// the path is empty, since the result would otherwise be relative to the working directory.
QString TObjRennSession::SerieBackupDatei(const QString& serienName)
{
    const QString daten = GlobalData ? GlobalData->DatenPfad : QString();
    return daten + QStringLiteral("Backup/") + SichererDateiname(serienName) +
           QStringLiteral("_SerieTSerie.xml");
}

void TObjRennSession::SerieRundenZuXML(TXMLHelper& x)
{
    NeuesDokument(x, otSerieTSerie, QString());
    if (!GlobalData)
        return;
    if (GlobalData->SerieDaten.AktuelleSerie) {
        // The lock is held only while the heats are copied into the document. It ends with this
        // block, so writing the backup file does not hold up others waiting for the series.
        TSerieSperre sperre(SerieLock());
        GlobalData->SerieDaten.AktuelleSerie->SchreibeXML(x);
    }

    // The backup copy is a convenience: a failure to write it is logged and otherwise ignored.
    if (GlobalData->DatenPfad.isEmpty())
        return;
    const QString datei = SerieBackupDatei(GlobalData->SerieDaten.SerieName);
    QDir().mkpath(GlobalData->DatenPfad + QStringLiteral("Backup"));
    if (!x.SaveToFile(datei))
        Protokolliere(QStringLiteral("Sicherung der Serie nicht geschrieben: ") + datei + u' ' +
                      x.Fehlertext());
}

// Reads the heats of the current series from the stored text. Damage is not a failure: the result
// stays true and the details go to the optional hint, which remains empty when nothing was
// damaged. Both output pointers may be null.
bool TObjRennSession::SerieRundenAusXML(const QString& text, QString* fehler, QString* hinweis,
                                        const QString& serienName)
{
    if (fehler)
        fehler->clear();
    if (hinweis)
        hinweis->clear();
    if (!GlobalData || !GlobalData->SerieDaten.AktuelleSerie)
        return true;
    TSerie& serie = *GlobalData->SerieDaten.AktuelleSerie;
    TSerieSperre sperre(SerieLock());
    if (text.isEmpty()) {
        // An empty text means that no heats are stored; without this the heats of the series
        // loaded before would remain.
        serie.LoescheDurchgaenge();
        return true;
    }
    // A document cut off (or otherwise broken) is read as far as the parser got: the heats
    // before the fault are whole, the one it lies in is read as damaged. The text as stored
    // goes to the backup folder first, since the part after the fault cannot be kept.
    pugi::xml_document dokument;
    // The same bytes serve the parser, the error text and the backup copy, so a fault position
    // reported by the parser fits all three.
    const QByteArray daten = text.toUtf8();
    // The encoding is fixed because the bytes are UTF-8 whatever the XML declaration says. Line
    // ends are not normalised, and a text of blanks only is kept when it is the sole content of
    // its element.
    const pugi::xml_parse_result res = dokument.load_buffer(
        daten.constData(), size_t(daten.size()),
        (pugi::parse_full | pugi::parse_ws_pcdata_single) & ~pugi::parse_eol, pugi::encoding_utf8);
    QString abgebrochen;
    QString kopie;
    if (!res) {
        abgebrochen = XmlLeseFehlerText(res, daten);
        kopie = SichereBeschaedigteRunden(serienName, daten);
        Protokolliere(QStringLiteral("Die Durchgänge der Serie \"%1\" sind fehlerhaft (%2); "
                                     "gelesen wird, was vor dem Fehler steht. Kopie: %3")
                          .arg(serienName, abgebrochen, kopie));
    }
    const QStringList schaeden =
        serie.LeseDokument(dokument.document_element(), serienName, abgebrochen);
    if (!hinweis || (schaeden.isEmpty() && abgebrochen.isEmpty()))
        return true;
    QStringList zeilen;
    // The document broke off but no damaged heat was reported, so the parser's reason becomes the
    // only line; otherwise the message would have a heading and no details.
    if (!abgebrochen.isEmpty() && schaeden.isEmpty())
        zeilen << QStringLiteral("Das gespeicherte Dokument ist fehlerhaft (%1); es enthält "
                                 "keinen lesbaren Durchgang.")
                      .arg(abgebrochen);
    // Keeps the message short: with 13 damaged heats, 10 are listed and the last line speaks of 3
    // more.
    const int gezeigt = std::min<int>(int(schaeden.size()), 10);
    for (int i = 0; i < gezeigt; ++i)
        zeilen << schaeden.at(i);
    if (schaeden.size() > gezeigt)
        zeilen << QStringLiteral("... und %1 weitere Durchgänge").arg(schaeden.size() - gezeigt);
    *hinweis =
        QStringLiteral("In den gespeicherten Durchgängen der Serie \"%1\" sind Werte "
                       "beschädigt:\n\n")
            .arg(serienName) +
        zeilen.join(u'\n') +
        QStringLiteral("\n\nBeschädigte Zahlen werden als 0 gelesen. Der gespeicherte Text "
                       "eines solchen Durchgangs bleibt erhalten, bis Sie eine Änderung an diesem "
                       "Durchgang speichern. Einzelheiten stehen in \"LogSystem.txt\".");
    // The copy is mentioned only if it exists; its name is empty when there is no data path or the
    // writing failed.
    if (!kopie.isEmpty())
        *hinweis +=
            QStringLiteral("\nDas gespeicherte Dokument wurde nach \"%1\" kopiert.").arg(kopie);
    return true;
}

// Returns the file that holds the copy, or an empty text when none could be made. The caller goes
// on reading in either case.
QString TObjRennSession::SichereBeschaedigteRunden(const QString& serienName,
                                                   const QByteArray& daten)
{
    if (!GlobalData || GlobalData->DatenPfad.isEmpty())
        return QString();
    QDir().mkpath(GlobalData->DatenPfad + QStringLiteral("Backup"));
    QString datei = SerieBackupDatei(serienName);
    // Replaces the four characters of ".xml", so the copy lies next to the normal backup:
    // "GT_SerieTSerie.xml" becomes "GT_SerieTSerie_beschaedigt.xml".
    datei.replace(datei.size() - 4, 4, QStringLiteral("_beschaedigt.xml"));
    // The same text copied before (the heats read again): nothing to do; another one does not
    // replace it.
    QFile vorhanden(datei);
    if (vorhanden.open(QIODevice::ReadOnly)) {
        // The sizes are compared first, so the old copy is read only when it can be equal.
        if (vorhanden.size() == daten.size() && vorhanden.readAll() == daten)
            return datei;
        vorhanden.close();
        // A different damaged text gets its own file, with date and time before the extension, and
        // the earlier copy stays.
        datei.replace(datei.size() - 4, 4,
                      QDateTime::currentDateTime().toString(QStringLiteral("_yyyyMMdd_hhmmss")) +
                          QStringLiteral(".xml"));
    }
    // QSaveFile puts the content in place only on commit, so a failed write leaves no half-written
    // copy under this name.
    QSaveFile f(datei);
    QString grund;
    if (!f.open(QIODevice::WriteOnly))
        grund = f.errorString();
    // A reason already set means that opening failed, and the write is then not attempted.
    if (!grund.isEmpty() || !SchreibeUndSchliesse(f, daten, grund)) {
        Protokolliere(QStringLiteral("Kopie der fehlerhaften Durchgänge nicht geschrieben: %1 (%2)")
                          .arg(datei, grund));
        return QString();
    }
    return datei;
}
