/*
 * Queues overlay files for the race screen and shows them one after the other. AddOverlayScreen
 * turns a kind into a file path, checks that the file exists and writes it with its sound number
 * into the program-wide ring; ShowNextOverlayScreen takes entries out again, hands the file to the
 * screen and queues the sound. The two meet only in that ring, so queuing never depends on whether
 * an overlay is on screen at the moment.
 */
#include "screens/UOverlayScreens.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "screens/ULwScreen.h"
#include "screens/URennBildschirmXml.h"

#include <QFileInfo>

namespace {

constexpr quint8 AudioEinzelRennenEnde = 3; // "Einzel Rennen ist zu Ende"

QString RennBildschirmOrdner()
{
    return GlobalData ? GlobalData->DatenPfad + QStringLiteral("RennBildschirm") : QString();
}

} // namespace

int tOverlayScreenList::Anzahl() const
{
    // Adding Plaetze keeps the difference positive after the write place has wrapped: read place 3
    // and write place 1 give (1 - 3 + 4) % 4 = 2, the entries at places 3 and 4.
    return (m_SchreibPlatz - m_LesePlatz + Plaetze) % Plaetze;
}

bool tOverlayScreenList::Schreibe(const QString& datei, quint8 audioEvent)
{
    if (Voll())
        return false;
    m_Eintraege[m_SchreibPlatz] = {datei, audioEvent};
    m_SchreibPlatz = Naechster(m_SchreibPlatz);
    return true;
}

const tOverlayScreenEintrag* tOverlayScreenList::Aktueller() const
{
    return Leer() ? nullptr : &m_Eintraege[m_LesePlatz];
}

void tOverlayScreenList::Weiter()
{
    if (Leer())
        return;
    m_Eintraege[m_LesePlatz] = {};
    m_LesePlatz = Naechster(m_LesePlatz);
}

void tOverlayScreenList::Leere()
{
    for (tOverlayScreenEintrag& e : m_Eintraege)
        e = {};
    m_LesePlatz = 1;
    m_SchreibPlatz = 1;
    LetzterAudioEvent = 0;
}

tOverlayScreenList& OverlayScreenList()
{
    static tOverlayScreenList liste;
    return liste;
}

QString OverlayDateiName(int art)
{
    switch (art) {
    case oaSiegerEinfachesRennen:
        return QStringLiteral("SIEGEREINFACHESRENNEN.XML");
    case oaStandSerieRennen:
        return QStringLiteral("STANDSERIERENNEN.XML");
    case oaSpurwechsel:
        return QStringLiteral("EINFACHESRENNENSPURWECHSEL.XML");
    default:
        return {};
    }
}

QString FindeOverlayDatei(const QString& designOrdner, const QString& dateiName)
{
    const QString basis = RennBildschirmOrdner();
    if (!designOrdner.trimmed().isEmpty()) {
        const QString imDesign = RbFindeDatei(basis, designOrdner + QLatin1Char('/') + dateiName);
        if (!imDesign.isEmpty())
            return imDesign;
    }
    const QString defaults = basis + QStringLiteral("/Lw Defaults");
    const QString gefunden = RbFindeDatei(defaults, dateiName);
    // When nothing is found the path is returned all the same, so that the caller's file check
    // fails and its log line can name the expected place.
    return gefunden.isEmpty() ? defaults + QLatin1Char('/') + dateiName : gefunden;
}

bool AddOverlayScreen(TLwScreen* /*screen*/, int art, const QString& designOrdner)
{
    const QString name = OverlayDateiName(art);
    if (name.isEmpty()) {
        LogSystem(QStringLiteral("Overlay: unbekannte Art %1, nichts eingereiht").arg(art));
        return false;
    }
    const QString datei = FindeOverlayDatei(designOrdner, name);
    if (!QFileInfo(datei).isFile()) {
        if (art == oaSpurwechsel) {
            ZeigeInfo(QStringLiteral("Einfaches Rennen mit Spurwechsel ist beendet"));
        } else {
            // An overlay without its file would lie invisible over the screen and hold back
            // every later one until someone clicks.
            LogSystem(QStringLiteral("Overlay-Datei nicht gefunden: %1").arg(datei));
        }
        return false;
    }
    const quint8 audio = art == oaStandSerieRennen ? 0 : AudioEinzelRennenEnde;
    if (!OverlayScreenList().Schreibe(datei, audio)) {
        LogSystem(QStringLiteral("Overlay-Warteschlange voll, nicht eingereiht: %1").arg(datei));
        return false;
    }
    return true;
}

bool ShowNextOverlayScreen(TLwScreen& screen)
{
    tOverlayScreenList& liste = OverlayScreenList();
    if (screen.HatOverlay())
        return false;
    // Each pass either shows an overlay and returns or drops the current entry, so a broken entry
    // cannot block those behind it and the loop ends with the queue.
    while (const tOverlayScreenEintrag* e = liste.Aktueller()) {
        if (e->Datei.isEmpty() || !QFileInfo(e->Datei).isFile()) {
            LogSystem(QStringLiteral("Overlay-Datei nicht gefunden: %1").arg(e->Datei));
            liste.Weiter();
            continue;
        }
        // The pointer leads into the ring, where Weiter and Leere clear entries; the copy keeps
        // its values whatever happens to the queue while the overlay is being shown.
        const tOverlayScreenEintrag eintrag = *e;
        screen.SetzeDesignerModus(false);
        if (!screen.ZeigeOverlay(eintrag.Datei)) {
            LogSystem(QStringLiteral("Overlay nicht angezeigt: %1").arg(eintrag.Datei));
            liste.Weiter();
            continue;
        }
        // The sound is queued only once the overlay is really on screen, so an entry that fails to
        // load stays silent.
        if (eintrag.AudioEvent != 0 && TimerData)
            TimerData->AudioQueue.Schreibe(eintrag.AudioEvent, 0, 0);
        liste.LetzterAudioEvent = eintrag.AudioEvent;
        liste.Weiter();
        return true;
    }
    return false;
}

void ResetOverlayScreens()
{
    OverlayScreenList().Leere();
}
