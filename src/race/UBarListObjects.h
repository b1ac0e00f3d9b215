// What the race list bar of the start centre does with its entries, without widgets: the
// single-race favourites (object type 0, folder "Favoriten") and the series races (type 2 with
// their rounds of type 5, folders "Favoriten", "Aktiv" and "Archiv"). Every entry is a named
// object of the object store written through TObjRennSession; its folder is the object's Attr1.
//
// The bar (ui/FrBarListObjects.h) shows the folders and asks the user; this class does the
// work and tells the bar through OnOrdnerGeaendert which folders to refill. The start centre's
// callbacks (refresh, store, load, set codes) and the series edit dialog are hooks: a hook that
// is not set is skipped (the series edit dialog then counts as cancelled, after a message).
//
// Failures: a name that exists gives the German warning and changes nothing; an entry that
// cannot be loaded or saved is reported in German and nothing is claimed as stored.
//
// Threading: main thread (object store, message boxes, session records).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

inline constexpr const char* OrdnerFavoriten = "Favoriten";
inline constexpr const char* OrdnerAktiv = "Aktiv";
inline constexpr const char* OrdnerArchiv = "Archiv";

// The bar's list kinds.
enum TBarListArt : int { blEinzelrennen = 0, blSerienrennen = 2 };

// What the series edit dialog is asked to do.
struct tSerienEditAuftrag
{
    bool Neu = false;           // a new series (else the loaded one is edited)
    bool Standardwerte = false; // a new series without a basis starts from the defaults
    QString Name;
    QString Titel;
};

class TBarListAblauf
{
public:
    explicit TBarListAblauf(int listArt);

    int ListArt() const { return m_ListArt; }
    // The root folders of the kind.
    QStringList Ordner() const;
    // The entries of a folder, by name.
    QStringList Eintraege(const QString& ordner) const;

    // The single-race bar offers "Wieder Aktivieren" while a series race is active, so the way
    // back to the single race is always in sight; "Speichern" is then disabled.
    bool WiederAktivieren() const;
    bool SpeichernErlaubt() const { return !WiederAktivieren(); }

    // "Neu" (a basis: "Neu auf Basis dieser Daten"). Asks for the name through Eingabe.
    void Neu(const QString& basis = QString());
    // "Laden": the entry becomes the start centre's settings. False after a message when it
    // could not be loaded.
    bool Laden(const QString& name, const QString& ordner);
    // "Speichern" (single races): the start centre's values under the entry's name.
    bool Speichern(const QString& name);
    // "Löschen" after the question.
    void Loeschen(const QString& name, const QString& ordner);
    void Umbenennen(const QString& name, const QString& ordner);
    void Kopieren(const QString& name);
    // The entry into another folder (series races).
    void Verschiebe(const QString& name, const QString& zielOrdner);
    void Bearbeiten(const QString& name, const QString& ordner);

    // The start centre (each may be empty).
    std::function<void()> Aktualisiere;
    std::function<void()> SpeichereWerte;
    std::function<void()> LadeWerte;
    std::function<void()> SetzeKodierungen;
    // Raises a frame event; by default SendFrameChange.
    std::function<void(const QString&)> FrameEreignis;
    // Asks for a text: caption, prompt, the text (prefilled); false when cancelled.
    std::function<bool(const QString& titel, const QString& frage, QString& text)> Eingabe;
    // The series edit dialog, shown modally; true when it was confirmed and has stored its
    // values into the series records.
    std::function<bool(const tSerienEditAuftrag&)> SerieBearbeiten;
    // The folder's entries changed.
    std::function<void(const QString& ordner)> OnOrdnerGeaendert;

private:
    bool Serie() const { return m_ListArt == blSerienrennen; }
    void SichereAktuellen();
    void StelleWiederHer();
    void NeuEinzelrennen();
    void NeueSerie(const QString& basis);
    // Loads the object of the bar's type; false after a message when it is missing or cannot
    // be read.
    bool LadeEintrag(const QString& name);
    bool SpeichereEintrag(const QString& name, const QString& ordner);
    void NachSerienWechsel();
    // The series edit dialog with the marker of the open dialog set; false when cancelled or
    // not available.
    bool ZeigeSerienDialog(const tSerienEditAuftrag& auftrag);
    void Ereignis(const QString& name);
    void OrdnerGeaendert(const QString& ordner);
    bool Frage(const QString& titel, const QString& frage, QString& text);
    QString OrdnerVon(const QString& name) const;

    int m_ListArt = blEinzelrennen;
};
