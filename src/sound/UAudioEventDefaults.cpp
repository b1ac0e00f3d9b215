// The default items of the "Global" level: what a new installation announces before the user
// assigned anything.
#include "sound/UAudioEventItems.h"

namespace {

// Appends an item for a sound file; its other fields keep their creation defaults.
void Sound(TAudioEventItem& e, const char* datei)
{
    e.NewItem()->SoundFile = QString::fromUtf8(datei);
}

// Appends a speech item and returns it so that Reporter can go on setting it; the event stays its
// owner. The value nks goes to cbNks, the decimals of spoken lap times.
TAudioItem* Sprache(TAudioEventItem& e, const char* text, int nks = 0)
{
    TAudioItem* item = e.NewItem();
    // The literals contain umlauts, as in "Führung", so they are decoded as UTF-8.
    item->SprachText = QString::fromUtf8(text);
    item->cbNks = nks;
    return item;
}

// The kind of percent window. Each kind has its own places in Value: VonStart uses 9, VorZiel 10,
// and Zwischen 11 and 12.
enum tProzent { VonStart, VorZiel, Zwischen };

// A reporter text that plays only inside a window of the race progress in percent.
void Reporter(TAudioEventItem& e, const char* text, tProzent art, int a, int b = 0)
{
    TAudioItem* item = Sprache(e, text);
    item->cbImmerAktiviert = false;
    // A new item starts with this flag true, which makes the lap and time windows apply; false
    // hands the decision to the percent windows.
    item->rbProzentAus = false;
    switch (art) {
    case VonStart:
        item->rbProzVonStart = true;
        item->Value[9] = a;
        break;
    case VorZiel:
        item->rbProzVorZiel = true;
        item->Value[10] = a;
        break;
    // The only kind that reads b: a call with 50 and 75 stores 50 in Value[11] and 75 in
    // Value[12].
    case Zwischen:
        item->rbProzZwischen = true;
        item->Value[11] = a;
        item->Value[12] = b;
        break;
    }
}

} // namespace

// Picks the default items by AudioID, so that number must be set before the call. Items are
// appended and nothing is cleared, so the event should be empty: a second call would double them.
// CreateEvents calls this once for each new event of the "Global" level.
void TAudioEventItem::SetDefaults()
{
    TAudioEventItem& e = *this;
    switch (AudioID) {
    case 1:
        Sound(e, "LwRundensound.wav");
        break;
    case 2:
        // Several items on one event are alternatives; the event's options decide how one of them
        // is chosen.
        Sprache(e, "%fahrer1% hat gewonnen");
        Sprache(e, "%fahrer1% ist der beste und hat gewonnen");
        break;
    case 3:
        Sound(e, "LwSiegerEinfachesRennen.wav");
        break;
    case 9:
        // The only event here whose texts have percent windows. The windows may overlap: both
        // Zwischen texts cover 50 to 75, and only the second goes on to 80. The texts treat
        // %fahrer1% as the leader and %fahrer2% as the driver behind.
        Reporter(e, "%fahrer1% du bist der beste noch %restrunden1% Runden dann lasse dich feiern",
                 VorZiel, 95);
        Reporter(e, "%fahrer2% tut mir leid denke du wirst nur Zweiter", VorZiel, 95);
        Reporter(e, "Ich bin mir sicher das %fahrer1% gewinnt", VorZiel, 90);
        Reporter(e, "%fahrer1% wird bestimmt gewinnen", VorZiel, 80);
        Reporter(e, "%fahrer1% fährt heute wieder ein klasse Rennen", Zwischen, 50, 75);
        Reporter(e, "%fahrer2% streng dich an du kannst es noch schaffen", Zwischen, 50, 80);
        Reporter(e, "%fahrer2% hat einen Abstand von %abstand2% Runden auf %fahrer1%", VonStart,
                 75);
        Reporter(e, "%fahrer1% ist in Führung", VonStart, 60);
        Reporter(e, "%fahrer2% gib alles %fahrer1% ist vor dir", VonStart, 60);
        break;
    case 10:
        Sprache(e, "%fahrer% supper neuer Bahnrekord", 3);
        // This text speaks a lap time, which the 3 gives three decimals.
        Sprache(e, "%fahrer% hat einen neuen Bahnrekord in %rundenzeit% Sekunden gefahren", 3);
        break;
    case 11:
        Sound(e, "LwRundenrekord.wav");
        break;
    case 28:
        Sprache(e, "%fahrer% dein tank ist auf Reserve");
        break;
    case 29:
        Sprache(e, "%fahrer% dein tank ist leer");
        break;
    case 30:
        Sound(e, "LwTankIstVoll.wav");
        break;
    case 31:
        Sound(e, "LwAuftanken.wav");
        break;
    case 34:
        Sprache(e, "%fahrer% hat eine Boxengassestrafe erhalten");
        break;
    case 35:
        Sprache(e, "Boxengassestrafe ist beendet");
        break;
    case 36:
        Sprache(e, "%fahrer% wurde disqualifiziert");
        break;
    case 39:
        Sprache(e, "Rundenstrafe für %fahrer% wurde ausgerufen");
        break;
    case 43:
    case 49:
    case 71:
    case 72:
        // The four events share the file, but each gets an item of its own, because this method
        // runs once per event.
        Sound(e, "LwStartschuss.wav");
        break;
    case 54:
        Sprache(e, "Ein Frühstart wurde verursacht");
        break;
    case 55:
        Sprache(e, "Bereit machen zum Start");
        break;
    case 57:
        Sprache(e, "Das Rennen wurde abgebrochen");
        break;
    case 58:
        Sprache(e, "Das Rennen wurde unterbrochen");
        break;
    case 59:
        Sprache(e, "Das Rennen geht weiter");
        break;
    case 60:
        Sprache(e, "Das Rennen ist beendet");
        break;
    case 63:
        // Events 63 to 67 take the files one to five in step with their numbers; 68 has no case
        // and stays empty.
        Sound(e, "Lwone.wav");
        break;
    case 64:
        Sound(e, "Lwtwo.wav");
        break;
    case 65:
        Sound(e, "Lwthree.wav");
        break;
    case 66:
        Sound(e, "Lwfour.wav");
        break;
    case 67:
        Sound(e, "Lwfive.wav");
        break;
    case 69:
        Sprache(e, "Startknopf an der C U drücken");
        break;
    case 70:
        Sprache(e, "Startknopf an der C U drücken startet das Rennen erneut");
        break;
    case 73:
        // The 3 matters only when a text speaks a lap time; the texts of events 73 to 76 contain
        // none.
        Sprache(e, "%fahrer% hat einen Motorschaden", 3);
        break;
    case 74:
        Sprache(e, "%fahrer% Motorschaden wurde behoben", 3);
        break;
    case 75:
        Sprache(e, "%fahrer% hat einen Bremsschaden", 3);
        break;
    case 76:
        Sprache(e, "%fahrer% Bremsschaden wurde behoben", 3);
        break;
    default:
        // An event without defaults keeps an empty list, so HatItems answers false until an item
        // is added.
        break;
    }
}
