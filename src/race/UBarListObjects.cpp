/*
 * Carries out the commands on a list of saved single races or race series, from creating and
 * loading to renaming, copying and editing. Serie() selects the kind of entry and the folders, and
 * the stored entries are reached through TObjRennSession or TObjectDB. The series in work is
 * shared state in GlobalData's SerieDaten. Commands that put another series in its place therefore
 * call SichereAktuellen first, and the edit commands bring the former state back when the dialog
 * is over or was cancelled. The surrounding window is reached through optional callbacks, which
 * are tested before use.
 */
#include "race/UBarListObjects.h"

#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "core/UDBCache.h"
#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "core/UObjectSession.h"
#include "core/UXMLHelper.h"

namespace {

QString K(const char* text)
{
    return QString::fromUtf8(text);
}

// GlobalData is dereferenced without a test, so it must exist before a command runs.
// WiederAktivieren tests it before it gets here.
tSerieDaten& SD()
{
    return GlobalData->SerieDaten;
}

const QString TextFavoritExistiert = QStringLiteral("Favorit mit diesem Namen existiert bereits !");
const QString TextSerieExistiert =
    QStringLiteral("SerienRennen mit diesem Namen existiert bereits !");

} // namespace

TBarListAblauf::TBarListAblauf(int listArt) : m_ListArt(listArt) {}

// True in the single-race list while a series is active. NeuEinzelrennen then returns to the
// single race instead of asking for a name and saving a favourite.
bool TBarListAblauf::WiederAktivieren() const
{
    return !Serie() && GlobalData && SD().SerieAktiv;
}

QStringList TBarListAblauf::Ordner() const
{
    if (Serie())
        return {K(OrdnerFavoriten), K(OrdnerAktiv), K(OrdnerArchiv)};
    return {K(OrdnerFavoriten)};
}

QStringList TBarListAblauf::Eintraege(const QString& ordner) const
{
    TObjRennSession session;
    session.Typ = Serie() ? otSerie : otRennSession;
    QList<tListObject> liste;
    session.ListeSessions(0, ordner, liste);
    QStringList namen;
    for (const tListObject& o : liste)
        namen << o.Name;
    return namen;
}

// Searches in the order given by Ordner(), so a name present in two folders yields the first. The
// comparison respects letter case, and a name found nowhere yields OrdnerAktiv.
QString TBarListAblauf::OrdnerVon(const QString& name) const
{
    for (const QString& ordner : Ordner())
        if (Eintraege(ordner).contains(name))
            return ordner;
    return K(OrdnerAktiv);
}

void TBarListAblauf::Ereignis(const QString& name)
{
    // A handler that is set replaces the general message; the two are never sent together.
    if (FrameEreignis)
        FrameEreignis(name);
    else
        SendFrameChange(name);
}

void TBarListAblauf::OrdnerGeaendert(const QString& ordner)
{
    if (OnOrdnerGeaendert)
        OnOrdnerGeaendert(ordner);
}

// text carries the proposal in and the answer out. A missing Eingabe, a cancelled prompt and an
// answer made of blanks all give false, so after true the callers hold a trimmed name that is not
// empty.
bool TBarListAblauf::Frage(const QString& titel, const QString& frage, QString& text)
{
    if (!Eingabe || !Eingabe(titel, frage, text))
        return false;
    text = text.trimmed();
    return !text.isEmpty();
}

bool TBarListAblauf::LadeEintrag(const QString& name)
{
    TObjRennSession session;
    session.Typ = Serie() ? otSerie : otRennSession;
    QString text;
    TXMLHelper probe;
    // The entry is first read and parsed into a throwaway helper. A missing or unreadable one is
    // thus reported before LadeSession is called, and the settings in work stay as they were.
    if (!session.Laden(session.Typ, name, text) || !probe.LoadXML(text)) {
        // The store may have no error to report, for example when the text was read but is not
        // valid XML; the general sentence then stands in.
        const QString grund = session.LetzterFehler().isEmpty()
                                  ? QStringLiteral("Der Eintrag fehlt oder ist nicht lesbar.")
                                  : session.LetzterFehler();
        ZeigeFehler(QStringLiteral("\"%1\" konnte nicht geladen werden.\n%2").arg(name, grund));
        return false;
    }
    session.LadeSession(name);
    return true;
}

bool TBarListAblauf::SpeichereEintrag(const QString& name, const QString& ordner)
{
    TObjRennSession session;
    session.Typ = Serie() ? otSerie : otRennSession;
    if (session.SpeichereSession(name, ordner))
        return true;
    ZeigeFehler(QStringLiteral("\"%1\" konnte nicht gespeichert werden.\n%2")
                    .arg(name, session.LetzterFehler()));
    return false;
}

void TBarListAblauf::SichereAktuellen()
{
    // The inputs have to be collected before the save, or it would store the values from before
    // the last changes.
    if (SpeichereWerte)
        SpeichereWerte();
    // Saves whichever is in work: the active series under its own name and folder, otherwise the
    // single race. A failure is reported to the user but not to the caller, which carries on.
    if (SD().SerieAktiv) {
        TObjRennSession serie;
        serie.Typ = otSerie;
        if (!serie.SpeichereSession(SD().SerieName, SD().SerieOrdner))
            ZeigeFehler(QStringLiteral("Das SerienRennen \"%1\" konnte nicht gespeichert "
                                       "werden.\n%2")
                            .arg(SD().SerieName, serie.LetzterFehler()));
    } else {
        TObjRennSession session;
        if (!session.SpeichereAktuelleSession())
            ZeigeFehler(QStringLiteral("Das Einzelrennen konnte nicht gespeichert werden.\n") +
                        session.LetzterFehler());
    }
}

// Counterpart of SichereAktuellen: loads back what that stored. SerieAktiv and SerieName decide
// what is loaded, so a caller that changed them has to put them back first.
void TBarListAblauf::StelleWiederHer()
{
    if (SD().SerieAktiv) {
        TObjRennSession serie;
        serie.Typ = otSerie;
        serie.LadeSession(SD().SerieName);
        if (LadeWerte)
            LadeWerte();
    } else {
        TObjRennSession().LadeAktuelleSession();
    }
}

bool TBarListAblauf::ZeigeSerienDialog(const tSerienEditAuftrag& auftrag)
{
    // A missing dialog gives false just like a cancelled one, so the callers need only one way
    // back.
    if (!SerieBearbeiten) {
        ZeigeInfo(QStringLiteral("Der Dialog für SerienRennen ist in dieser Version noch nicht "
                                 "verfügbar."));
        return false;
    }
    // Marked open for the start centre's frames while it runs.
    SD().SerieImEditor = 1;
    const bool bestaetigt = SerieBearbeiten(auftrag);
    SD().SerieImEditor = 0;
    return bestaetigt;
}

// Call this after SerieAktiv and the series name are set, because the callbacks run at once. The
// flag is raised before Aktualisiere so that the refresh already finds it.
void TBarListAblauf::NachSerienWechsel()
{
    if (LadeWerte)
        LadeWerte();
    GlobalData->FahrerZeilenGeaendert = true;
    if (Aktualisiere)
        Aktualisiere();
}

void TBarListAblauf::Neu(const QString& basis)
{
    if (Serie())
        NeueSerie(basis);
    else
        NeuEinzelrennen();
}

void TBarListAblauf::NeuEinzelrennen()
{
    if (WiederAktivieren()) {
        // The single race kept while the series was active.
        TObjRennSession().LadeAktuelleSession();
        // Both flags are cleared before NachSerienWechsel, so that its callbacks already see a
        // single race.
        SD().SerieAktiv = 0;
        SD().TeamRennen = 0;
        NachSerienWechsel();
        if (SetzeKodierungen)
            SetzeKodierungen();
        return;
    }
    QString name;
    if (!Frage(QStringLiteral("Speichern"), QStringLiteral("Name :"), name))
        return;
    // The name is converted before the check, so that the check, the save and FavoNameRennen all
    // use the same spelling.
    name = UmlauteErsetzen(name);
    TObjRennSession session;
    if (session.ExistiertSession(name)) {
        ZeigeWarnung(TextFavoritExistiert);
        return;
    }
    if (SpeichereWerte)
        SpeichereWerte();
    const bool gespeichert = SpeichereEintrag(name, K(OrdnerFavoriten));
    // The folder is announced even after a failed save; the name becomes the current favourite
    // only after a successful one.
    OrdnerGeaendert(K(OrdnerFavoriten));
    if (!gespeichert)
        return;
    GlobalData->Session.FavoNameRennen = name;
    Ereignis(QStringLiteral("FavoChange"));
}

void TBarListAblauf::NeueSerie(const QString& basis)
{
    QString name;
    if (!Frage(QStringLiteral("Neues SerienRennen anlegen"), QStringLiteral("Name :"), name))
        return;
    TObjRennSession serie;
    serie.Typ = otSerie;
    if (serie.ExistiertSession(name)) {
        ZeigeWarnung(TextSerieExistiert);
        return;
    }
    // Leaving before this point changes nothing. From here on the basis and the dialog work on the
    // shared settings, so the current state is stored first.
    SichereAktuellen();
    // LadeEintrag fails before it replaces anything, so there is nothing to restore here.
    if (!basis.isEmpty() && !LadeEintrag(basis))
        return;
    const bool warAktiv = SD().SerieAktiv != 0;
    const QString alterName = SD().SerieName;
    if (warAktiv)
        SD().SerieName.clear();

    tSerienEditAuftrag auftrag;
    auftrag.Neu = true;
    // Default values are asked for only without a basis; with one, the dialog starts from the
    // settings just loaded.
    auftrag.Standardwerte = basis.isEmpty();
    auftrag.Name = name;
    auftrag.Titel = QStringLiteral("Neues SerienRennen: ") + name + QStringLiteral(" anlegen");
    const bool bestaetigt = ZeigeSerienDialog(auftrag);

    if (bestaetigt) {
        SD().SerieName = name;
        SD().SerieOrdner = K(OrdnerAktiv);
        const bool gespeichert = SpeichereEintrag(name, K(OrdnerAktiv));
        OrdnerGeaendert(K(OrdnerAktiv));
        // The series becomes active only once it is stored. A failed save falls through to the
        // restoring part below, just like a cancelled dialog.
        if (gespeichert) {
            SD().SerieAktiv = 1;
            NachSerienWechsel();
            return;
        }
    }
    if (warAktiv) {
        // The series active before comes back with its own settings, not with the basis's.
        SD().SerieName = alterName;
        SD().SerieAktiv = 1;
        TObjRennSession alt;
        alt.Typ = otSerie;
        alt.LadeSession(alterName);
        NachSerienWechsel();
    } else {
        // No series was active before, so the single race stored by SichereAktuellen is the state
        // to return to.
        StelleWiederHer();
    }
}

bool TBarListAblauf::Laden(const QString& name, const QString& ordner)
{
    if (Serie())
        SichereAktuellen();
    if (!LadeEintrag(name))
        return false;
    // The switch waits for a successful load: after a failure SerieAktiv, name and folder still
    // describe the race in work.
    if (Serie()) {
        SD().SerieAktiv = 1;
        SD().SerieName = name;
        // The folder is remembered because SichereAktuellen later saves the series back into it.
        SD().SerieOrdner = ordner;
    } else {
        SD().SerieAktiv = 0;
    }
    NachSerienWechsel();
    if (!Serie()) {
        if (SetzeKodierungen)
            SetzeKodierungen();
        GlobalData->Session.FavoNameRennen = name;
        Ereignis(QStringLiteral("FavoChange"));
        return true;
    }
    const QString bahn = SD().AllgemeinDaten.RennbahnName;
    // A series names its track, which may be gone by now. The series stays loaded and the result
    // is still true; the message asks the user to choose another track.
    if (bahn.isEmpty() || !DBCache || !DBCache->LadeRennbahn(bahn))
        ZeigeFehler(QStringLiteral("Rennbahnname ") + bahn +
                    QStringLiteral(" der Serie existiert nicht mehr\nSerie bearbeiten und neue "
                                   "Rennbahn auswählen"));
    return true;
}

// Unlike NeuEinzelrennen, this does not ask whether the name exists. The entry goes into
// OrdnerFavoriten, whatever folder it was listed in.
bool TBarListAblauf::Speichern(const QString& name)
{
    if (SpeichereWerte)
        SpeichereWerte();
    return SpeichereEintrag(name, K(OrdnerFavoriten));
}

void TBarListAblauf::Loeschen(const QString& name, const QString& ordner)
{
    if (!FrageJaNein(name + QStringLiteral(" löschen ?")))
        return;
    TObjRennSession session;
    session.Typ = Serie() ? otSerie : otRennSession;
    bool geloescht = session.LoescheSession(name);
    if (Serie()) {
        TObjRennSession runden;
        runden.Typ = otSerieTSerie;
        // A series consists of two records, and both have to go. The call stands to the left of &&
        // so that the second is deleted even when the first deletion failed.
        geloescht = runden.LoescheSession(name) && geloescht;
    }
    if (!geloescht)
        ZeigeFehler(QStringLiteral("\"%1\" konnte nicht gelöscht werden.\n%2")
                        .arg(name, session.LetzterFehler()));
    // The names are compared through GrossName, so that letter case does not matter. If the
    // deleted series stayed active, the next SichereAktuellen would store it again.
    if (Serie() && SD().SerieAktiv &&
        TObjectDB::GrossName(SD().SerieName) == TObjectDB::GrossName(name)) {
        SD().SerieName.clear();
        SD().SerieAktiv = 0;
        NachSerienWechsel();
    }
    OrdnerGeaendert(ordner);
}

void TBarListAblauf::Umbenennen(const QString& name, const QString& ordner)
{
    QString neu = name;
    // The current name is the proposal. Frage trims the answer, so "Cup" entered as " Cup " counts
    // as unchanged and ends here.
    if (!Frage(QStringLiteral("Umbenennen"), QStringLiteral("Neuer Name :"), neu) || neu == name)
        return;
    TObjRennSession session;
    session.Typ = Serie() ? otSerie : otRennSession;
    // Another letter case of the same name is a rename, not a clash.
    if (TObjectDB::GrossName(neu) != TObjectDB::GrossName(name) && session.ExistiertSession(neu)) {
        ZeigeWarnung(Serie() ? TextSerieExistiert : TextFavoritExistiert);
        return;
    }
    bool umbenannt = session.UmbenenneSession(name, neu);
    if (Serie()) {
        TObjRennSession runden;
        runden.Typ = otSerieTSerie;
        // As in Loeschen, the call stands first so that the second record is renamed even when the
        // first attempt failed.
        umbenannt = runden.UmbenenneSession(name, neu) && umbenannt;
    }
    if (!umbenannt) {
        ZeigeFehler(QStringLiteral("\"%1\" konnte nicht umbenannt werden.\n%2")
                        .arg(name, session.LetzterFehler()));
    } else if (Serie()) {
        // The active series has to follow its new name, or the next SichereAktuellen would write
        // it under the old one.
        if (SD().SerieAktiv && SD().SerieName == name) {
            SD().SerieName = neu;
            NachSerienWechsel();
        }
    } else {
        GlobalData->Session.FavoNameRennen = neu;
        Ereignis(QStringLiteral("FavoChange"));
    }
    OrdnerGeaendert(ordner);
}

void TBarListAblauf::Kopieren(const QString& name)
{
    QString ziel;
    if (!Frage(QStringLiteral("Kopieren"), QStringLiteral("Nach :"), ziel))
        return;
    TObjectDB store;
    if (store.Existiert(otSerie, ziel)) {
        ZeigeWarnung(TextSerieExistiert);
        return;
    }
    QString einstellungen;
    QString runden;
    // The second call runs only when the source could be read, so a missing source leaves no empty
    // target. The copy goes into OrdnerAktiv, whatever folder the source is in.
    bool ok = store.Laden(otSerie, name, einstellungen) &&
              store.Speichern(otSerie, ziel, einstellungen, QString(), K(OrdnerAktiv));
    // The second record is optional: if it is missing or empty, the copy still counts as complete.
    // Only a failure to write an existing one makes ok false.
    if (ok && store.Laden(otSerieTSerie, name, runden) && !runden.isEmpty())
        ok = store.SpeichernXML(otSerieTSerie, ziel, runden);
    if (!ok)
        ZeigeFehler(QStringLiteral("\"%1\" konnte nicht nach \"%2\" kopiert werden.\n%3")
                        .arg(name, ziel, store.LetzterFehler()));
    OrdnerGeaendert(K(OrdnerAktiv));
}

void TBarListAblauf::Verschiebe(const QString& name, const QString& zielOrdner)
{
    TObjectDB store;
    if (!store.SetzeAttribute(Serie() ? otSerie : otRennSession, name, QString(), zielOrdner)) {
        ZeigeFehler(QStringLiteral("\"%1\" konnte nicht verschoben werden.\n%2")
                        .arg(name, store.LetzterFehler()));
        return;
    }
    // The active series is saved into its folder later: it must be the new one.
    if (Serie() && SD().SerieAktiv && SD().SerieName == name)
        SD().SerieOrdner = zielOrdner;
    // The old folder is not passed in, so all folders of the list are announced, which covers the
    // one left and the one entered.
    for (const QString& ordner : Ordner())
        OrdnerGeaendert(ordner);
}

void TBarListAblauf::Bearbeiten(const QString& name, const QString& ordner)
{
    SichereAktuellen();
    // Flag and name are taken before the load, so that they still describe the series in work and
    // not the one to be edited.
    const bool warAktiv = SD().SerieAktiv != 0;
    const QString alterName = SD().SerieName;
    if (!LadeEintrag(name))
        return;
    tSerienEditAuftrag auftrag;
    auftrag.Name = name;
    auftrag.Titel = QStringLiteral("SerienRennen: ") + name + QStringLiteral(" bearbeiten");
    const bool bestaetigt = ZeigeSerienDialog(auftrag);
    if (bestaetigt) {
        // SpeichereEintrag reports a failure itself; the former state is restored below in either
        // case.
        SpeichereEintrag(name, ordner);
        OrdnerGeaendert(ordner);
    }
    // Both values go back before StelleWiederHer, which reads them to choose what to load. Editing
    // thus does not make an entry active. If the active series itself was edited, the version just
    // saved is loaded.
    SD().SerieName = alterName;
    SD().SerieAktiv = warAktiv ? 1 : 0;
    StelleWiederHer();
}
