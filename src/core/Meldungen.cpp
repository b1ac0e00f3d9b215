/*
 * Brings a message to the user or, when no display is installed, to the system log and a recorder,
 * and gives back an answer either way. The helpers fill in caption, kind and buttons and end in
 * the four-argument MeldungsDialog, which builds the TMeldung and passes it to Zeige. Zeige picks
 * the path: recording on the calling thread, showing directly, or handing over to the
 * application's thread and waiting. The display pointer is atomic; recorded messages and queued
 * answers share one mutex.
 */
#include "core/Meldungen.h"

#include "core/ULogFileHelper.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <deque>
#include <mutex>

Q_LOGGING_CATEGORY(lcMeldung, "lw.meldung")

namespace {

// Stored with release and loaded with acquire, so a thread that sees the pointer also sees the
// display object as it was set up before installing.
std::atomic<IMeldungsAnzeige*> g_Anzeige{nullptr};

// Recorder state of log-and-record mode; guarded by g_RecorderSperre.
std::mutex g_RecorderSperre;
std::vector<TAufgezeichneteMeldung> g_Aufgezeichnet;
std::deque<int> g_Antworten;

QString ArtName(int art)
{
    switch (art) {
    case maFehler:
        return QStringLiteral("Fehler");
    case maInformation:
        return QStringLiteral("Information");
    case maBestaetigung:
        return QStringLiteral("Frage");
    case maOhneSymbol:
        return QStringLiteral("Meldung");
    default:
        return QStringLiteral("Warnung");
    }
}

// Without a display: the message goes to the system log and the recorder; the answer is the
// next queued one or the default of the button set.
int Aufzeichnen(const TMeldung& m)
{
    int ergebnis;
    {
        // Taking the answer and recording the message under one lock keeps both in the same order
        // when several threads raise messages.
        std::lock_guard<std::mutex> sperre(g_RecorderSperre);
        if (!g_Antworten.empty()) {
            ergebnis = g_Antworten.front();
            g_Antworten.pop_front();
        } else {
            ergebnis = StandardAntwort(m.Knoepfe);
        }
        g_Aufgezeichnet.push_back({m, ergebnis});
    }
    QString zeile =
        ArtName(m.Art) + QStringLiteral(" \"") + m.Titel + QStringLiteral("\": ") + m.Text;
    // Only a box with a choice logs its answer: mkJaNein with no queued answer ends in "-> Antwort
    // 7" (mrNo).
    if (m.Knoepfe != mkOK)
        zeile += QStringLiteral(" -> Antwort ") + QString::number(ergebnis);
    qCInfo(lcMeldung).noquote() << zeile;
    LogSystem(zeile);
    return ergebnis;
}

// Runs on the window thread (or on the calling thread when there is no application object).
int ZeigeAufFensterThread(const TMeldung& m)
{
    // Loaded again because the display may have been removed while the call waited for this
    // thread; the message is then recorded instead.
    IMeldungsAnzeige* anzeige = g_Anzeige.load(std::memory_order_acquire);
    if (!anzeige)
        return Aufzeichnen(m);
    return anzeige->Zeige(m);
}

int Zeige(const TMeldung& m)
{
    // Log-and-record mode needs no window thread; answering directly also keeps tools that
    // have no running event loop from blocking.
    if (!g_Anzeige.load(std::memory_order_acquire))
        return Aufzeichnen(m);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return ZeigeAufFensterThread(m);
    // Remains the result if the call cannot be delivered.
    int ergebnis = StandardAntwort(m.Knoepfe);
    // Capturing m by reference holds because the caller is blocked until the lambda has returned.
    // The application's own thread must not get here, as a blocking queued call to itself would
    // deadlock; the branch above sees to that.
    QMetaObject::invokeMethod(
        app, [&m]() { return ZeigeAufFensterThread(m); }, Qt::BlockingQueuedConnection, &ergebnis);
    return ergebnis;
}

} // namespace

void InstalliereMeldungsAnzeige(IMeldungsAnzeige* anzeige)
{
    g_Anzeige.store(anzeige, std::memory_order_release);
}

IMeldungsAnzeige* InstallierteMeldungsAnzeige()
{
    return g_Anzeige.load(std::memory_order_acquire);
}

int StandardAntwort(int knoepfe)
{
    switch (knoepfe) {
    case mkOKAbbrechen:
    case mkJaNeinAbbrechen:
    case mkWiederholenAbbrechen:
        return mrCancel;
    case mkAbbrechenWiederholenIgnorieren:
        return mrAbort;
    case mkJaNein:
        return mrNo;
    default:
        return mrOk;
    }
}

int MeldungsDialog(const QString& titel, int art, int knoepfe, const QString& text)
{
    TMeldung m;
    m.Titel = titel;
    m.Art = art;
    // Turns 6 or -1 into mkOK, so a display and StandardAntwort get a known set.
    m.Knoepfe = (knoepfe >= mkOK && knoepfe <= mkWiederholenAbbrechen) ? knoepfe : mkOK;
    m.Text = text;
    return Zeige(m);
}

int MeldungsDialog(const QString& text, int art, int knoepfe)
{
    QString titel;
    switch (art) {
    case maFehler:
        titel = QStringLiteral("Error");
        break;
    case maInformation:
        titel = QStringLiteral("Info");
        break;
    case maBestaetigung:
        titel = QStringLiteral("Frage ?");
        break;
    default:
        titel = QStringLiteral("Warning");
        break;
    }
    return MeldungsDialog(titel, art, knoepfe, text);
}

void ZeigeFehler(const QString& text)
{
    MeldungsDialog(QStringLiteral("Error"), maFehler, mkOK, text);
}

void ZeigeFehler2(const QString& text)
{
    ZeigeFehler(text);
}

bool FrageJaNein(const QString& text)
{
    return MeldungsDialog(QStringLiteral("Frage ?"), maBestaetigung, mkJaNein, text) == mrYes;
}

void ZeigeInfo(const QString& text)
{
    MeldungsDialog(QStringLiteral("Info"), maBestaetigung, mkOK, text);
}

void ZeigeWarnung(const QString& text)
{
    MeldungsDialog(QStringLiteral("Warning"), maWarnung, mkOK, text);
}

std::vector<TAufgezeichneteMeldung> AufgezeichneteMeldungen()
{
    // The copy is made under the lock, so the caller can walk through it while other threads
    // record.
    std::lock_guard<std::mutex> sperre(g_RecorderSperre);
    return g_Aufgezeichnet;
}

void LoescheAufgezeichneteMeldungen()
{
    std::lock_guard<std::mutex> sperre(g_RecorderSperre);
    g_Aufgezeichnet.clear();
    g_Antworten.clear();
}

void LegeAntwortFest(int ergebnis)
{
    std::lock_guard<std::mutex> sperre(g_RecorderSperre);
    g_Antworten.push_back(ergebnis);
}
