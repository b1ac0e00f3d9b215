#pragma once
// The fixed vocabulary that the kernel, the device configuration, the sound assignments and
// the scripts share: script events, audio events with their groups, output functions and the
// functions of key inputs. The numbers and the texts are stored in documents and exchanged
// between subsystems: a text is a key and must never change.
//
// The tables are constant data (no static initialisation, read from any thread).

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <array>

// One script event: its name, its number and the help text that tells a script which values
// of the object Lapwerk the event fills. The table order is not the order of the numbers.
struct tShowEvent
{
    QStringView Name;
    qint32 Nummer;
    QStringView Hilfe;
};

inline constexpr int AnzahlShowEvents = 19;
extern const std::array<tShowEvent, AnzahlShowEvents> ShowEvents;

// The row with that number / name (exact); nullptr when none.
const tShowEvent* FindeShowEvent(int nummer);
const tShowEvent* FindeShowEventName(QStringView name);
// The name of the script event with that number, "unknown" when the table has none.
QString ScriptEventName(int nummer);

// One audio event.
struct tAudioEvent
{
    qint32 Gruppe; // 1..9, 0 for no group (hidden event 88)
    QStringView Name;
    quint8 Nummer;
    quint8 OhneBedingung; // 1: its items take no race mode and no activation window
    quint8 FahrerEbene;   // 1: offered at the driver level "Fa"
    quint8 FahrzeugEbene; // 1: offered at the car level "Fz"
    QStringView Beschreibung;
    qint32 SpurBezogen; // 1: the event concerns one lane or car
};

inline constexpr int AnzahlAudioEvents = 80;
extern const std::array<tAudioEvent, AnzahlAudioEvents> AudioEvents;

// Group names, index 1..9 (index 0 unused, empty).
inline constexpr int AnzahlAudioGruppen = 9;
extern const std::array<QStringView, AnzahlAudioGruppen + 1> AudioGruppen;
// The group's name; empty for 0 or a number outside 1..9.
QString AudioGruppenName(int gruppe);

// The levels of audio assignments: "Global" takes every row, "Fa" the rows offered at driver
// level, "Fz" those offered at car level.
enum class tAudioEbene { Global, Fa, Fz };
QString AudioEbenenName(tAudioEbene ebene);
// "Global", "Fa" or "Fz" (exact); false for any other text.
bool AudioEbeneAusName(QStringView name, tAudioEbene& ebene);
bool AudioEventInEbene(const tAudioEvent& event, tAudioEbene ebene);
// The rows of a level in table order.
QList<const tAudioEvent*> AudioEventsDerEbene(tAudioEbene ebene);

// The row with that number / name (exact); nullptr when none.
const tAudioEvent* FindeAudioEvent(int nummer);
const tAudioEvent* FindeAudioEventName(QStringView name);

// Output functions 0..35: 0..18 concern the whole track, 19 is the separator of the lists,
// 20..34 are switched per slot or car code, 35 closes the list. A short text for lists and
// the switching-rule editor, a long text for the explanation beside it.
inline constexpr int AnzahlAusgangsFunktionen = 36;
inline constexpr int AusgangsFunktionTrenner = 19;
inline constexpr int AusgangsFunktionLetzter = 35;
extern const std::array<QStringView, AnzahlAusgangsFunktionen> AusgangsFunktionenKurz;
extern const std::array<QStringView, AnzahlAusgangsFunktionen> AusgangsFunktionenLang;
// The text of that function; empty outside 0..35.
QString AusgangsFunktionKurz(int nummer);
QString AusgangsFunktionLang(int nummer);
// The number of the function with that short text (exact); -1 when none.
int FindeAusgangsFunktion(QStringView kurzText);

// Functions of key inputs 0..14; the index is the number stored with the input (0 = none).
inline constexpr int AnzahlTasterFunktionen = 15;
extern const std::array<QStringView, AnzahlTasterFunktionen> TasterFunktionen;
inline constexpr QStringView TasterFunktionGesperrt = u"***";
// The text of that function; empty outside 0..14.
QString TasterFunktionText(int nummer);
// The number of the function with that text (exact); -1 when none (also for "***").
int FindeTasterFunktion(QStringView text);
// The list the device editor offers, in number order: for a digital input "***" stands in
// place of 8, 10, 13 and 14; otherwise in place of 11 and 12.
QStringList TasterFunktionsListe(bool digital);
