#include "devices/USetupLauf.h"

#include "core/ULogFileHelper.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TProzessFehlerText
{
    QProcess::ProcessError Fehler;
    const char* Text;
};

const TProzessFehlerText ProzessFehlerTexte[] = {
    {QProcess::FailedToStart, "konnte nicht gestartet werden"},
    {QProcess::Crashed, "ist abgestürzt oder wurde von außen beendet"},
    {QProcess::Timedout, "hat nicht rechtzeitig geantwortet"},
    {QProcess::WriteError, "nahm keine Eingaben an"},
    {QProcess::ReadError, "lieferte keine lesbare Ausgabe"},
    {QProcess::UnknownError, "ist mit einem unbekannten Fehler beendet worden"},
};

// The system's reasons for a failed start, by error number. QProcess words a reason in the
// language of Qt's translations (qt_error_string: "Zugriff verweigert" with the German ones
// loaded, "Permission denied" without); the number is found again by asking Qt for the same
// wording, and the English text is compared too for a translator that came or went since.
struct TSystemGrund
{
    int Nummer;
    const char* Englisch;
    const char* Deutsch;
};

const TSystemGrund SystemGruende[] = {
    {EACCES, "Permission denied", "keine Berechtigung zum Ausführen"},
    {ENOENT, "No such file or directory", "Datei nicht gefunden"},
    {ENOEXEC, "Exec format error", "kein unter Linux ausführbares Programm"},
    {ENOTDIR, "Not a directory", "ein Teil des Pfades ist kein Ordner"},
    {EISDIR, "Is a directory", "ein Ordner, kein Programm"},
    {ETXTBSY, "Text file busy", "die Datei wird gerade geschrieben"},
    {E2BIG, "Argument list too long", "zu viele Argumente"},
    {ENAMETOOLONG, "File name too long", "Dateiname zu lang"},
    {ELOOP, "Too many levels of symbolic links", "zu viele verkettete Verknüpfungen"},
    {ENOMEM, "Cannot allocate memory", "nicht genug Arbeitsspeicher"},
    {EAGAIN, "Resource temporarily unavailable", "zu viele laufende Prozesse"},
    {EMFILE, "Too many open files", "zu viele offene Dateien"},
    {EPERM, "Operation not permitted", "Vorgang nicht erlaubt"},
    {EIO, "Input/output error", "Ein-/Ausgabefehler"},
    {ENOSPC, "No space left on device", "kein Platz mehr auf dem Datenträger"},
    {EROFS, "Read-only file system", "Datenträger nur lesbar"},
    {EPIPE, "Broken pipe", "Verbindung zum Programm unterbrochen"},
    {ECONNREFUSED, "Connection refused", "Verbindung abgelehnt"},
    {ECONNRESET, "Connection reset by peer", "Verbindung von der Gegenseite getrennt"},
    {ETIMEDOUT, "Connection timed out", "Zeitüberschreitung der Verbindung"},
};

// How a program ended by a signal reads; %1 is the signal's name ("SIGKILL").
struct TSignalText
{
    int Signal;
    const char* Text;
};

const TSignalText SignalTexte[] = {
    {SIGSEGV, "ist abgestürzt (Speicherzugriffsfehler, Signal %1)"},
    {SIGABRT, "ist abgestürzt (Programmabbruch, Signal %1)"},
    {SIGBUS, "ist abgestürzt (Busfehler, Signal %1)"},
    {SIGFPE, "ist abgestürzt (Rechenfehler, Signal %1)"},
    {SIGILL, "ist abgestürzt (ungültiger Maschinenbefehl, Signal %1)"},
    {SIGKILL, "wurde von außen zwangsweise beendet (Signal %1)"},
    {SIGTERM, "wurde von außen beendet (Signal %1)"},
    {SIGINT, "wurde von außen unterbrochen (Signal %1)"},
    {SIGHUP, "wurde beendet, weil sein Terminal geschlossen wurde (Signal %1)"},
    {SIGPIPE, "wurde beendet, die Verbindung zum Programm war unterbrochen (Signal %1)"},
};

QString SignalName(int signal)
{
    if (const char* kurz = sigabbrev_np(signal))
        return QStringLiteral("SIG") + QString::fromLatin1(kurz);
    return QString::number(signal);
}

// What the file itself tells about a failed start, before any wording of Qt's: 0 when it looks
// startable (the reason then lies in what the system said).
int StartFehlerDerDatei(const QString& datei)
{
    // A bare name is looked for along PATH by the system: the file here says nothing then.
    if (!datei.contains(QLatin1Char('/')))
        return 0;
    const QByteArray pfad = QFile::encodeName(datei);
    if (::access(pfad.constData(), X_OK) != 0)
        return errno;
    struct stat info = {};
    if (::stat(pfad.constData(), &info) == 0 && S_ISDIR(info.st_mode))
        return EISDIR;
    return 0;
}

// The error number behind a system reason as QProcess words it ("execvp: Permission denied",
// "execvp: Zugriff verweigert"); 0 when the reason is not known.
int SystemFehlerNummer(const QString& grund)
{
    // "execvp: Permission denied": the reason is what follows the last function name.
    QString g = grund.trimmed();
    if (const qsizetype doppelpunkt = g.lastIndexOf(QStringLiteral(": ")); doppelpunkt >= 0)
        g = g.mid(doppelpunkt + 2).trimmed();
    if (g.isEmpty())
        return 0;
    for (const TSystemGrund& s : SystemGruende) {
        if (g.compare(qt_error_string(s.Nummer), Qt::CaseInsensitive) == 0 ||
            g.compare(QLatin1String(s.Englisch), Qt::CaseInsensitive) == 0)
            return s.Nummer;
    }
    return 0;
}

QString SystemFehlerAufDeutsch(int nummer)
{
    for (const TSystemGrund& s : SystemGruende) {
        if (s.Nummer == nummer)
            return QString::fromUtf8(s.Deutsch);
    }
    return {};
}

} // namespace

QString SystemGrundAufDeutsch(const QString& grund)
{
    return SystemFehlerAufDeutsch(SystemFehlerNummer(grund));
}

QString SignalEndeAufDeutsch(int signal)
{
    for (const TSignalText& t : SignalTexte) {
        if (t.Signal == signal)
            return QString::fromUtf8(t.Text).arg(SignalName(signal));
    }
    return QStringLiteral("wurde durch das Signal %1 beendet").arg(SignalName(signal));
}

QString StartFehlerAufDeutsch(const QString& datei, const QString& fehlerText)
{
    const QString startFehler = ProzessFehlerAufDeutsch(QProcess::FailedToStart, QString());
    int nummer = StartFehlerDerDatei(datei);
    const bool dateiStartbar = nummer == 0;
    if (dateiStartbar)
        nummer = SystemFehlerNummer(fehlerText);
    // The file is there and may be run, yet "not found": the program named in its first
    // line ("#!") that should run it is missing.
    if (nummer == ENOENT && dateiStartbar)
        return startFehler + QStringLiteral(" (das Programm, das die Datei ausführen soll, fehlt)");
    const QString grund = SystemFehlerAufDeutsch(nummer);
    if (!grund.isEmpty())
        return startFehler + QStringLiteral(" (") + grund + QLatin1Char(')');
    return ProzessFehlerAufDeutsch(QProcess::FailedToStart, fehlerText);
}

QString ProzessFehlerAufDeutsch(QProcess::ProcessError fehler, const QString& fehlerText)
{
    QString text = QStringLiteral("ist mit einem unbekannten Fehler beendet worden");
    for (const TProzessFehlerText& t : ProzessFehlerTexte) {
        if (t.Fehler == fehler)
            text = QString::fromUtf8(t.Text);
    }
    const QString grund = SystemGrundAufDeutsch(fehlerText);
    if (!grund.isEmpty())
        return text + QStringLiteral(" (") + grund + QLatin1Char(')');
    if (!fehlerText.trimmed().isEmpty())
        return text + QStringLiteral(" (Einzelheiten in \"LogSystem.txt\")");
    return text;
}

TSetupLauf::TSetupLauf() = default;

TSetupLauf::~TSetupLauf()
{
    if (m_Prozess && m_Prozess->state() != QProcess::NotRunning) {
        m_Prozess->kill();
        m_Prozess->waitForFinished(AbbruchFristMs);
    }
}

TSetupLauf::tEnde TSetupLauf::Laufe(const QString& datei, const QStringList& argumente,
                                    QString* grund)
{
    const QString name = QFileInfo(datei).fileName();
    if (m_Laeuft) {
        LogSystem(QStringLiteral("Treiber-Installation: %1 nicht gestartet, %2 läuft noch")
                      .arg(name, QFileInfo(m_Datei).fileName()));
        return tEnde::Abgelehnt;
    }
    m_Laeuft = true;
    m_Abgebrochen = false;
    m_Datei = datei;
    const auto aufraeumen = qScopeGuard([this] {
        m_Frist.reset();
        m_Prozess.reset();
        m_Datei.clear();
        m_Laeuft = false;
    });
    const auto scheitert = [&](tEnde ende, const QString& text) {
        if (grund)
            *grund = text;
        return ende;
    };

    m_Prozess = std::make_unique<QProcess>();
    QProcess& prozess = *m_Prozess;
    QEventLoop schleife;
    bool startFehler = false;
    QObject::connect(&prozess, &QProcess::finished, &schleife, &QEventLoop::quit);
    QObject::connect(&prozess, &QProcess::errorOccurred, &schleife,
                     [&schleife, &startFehler](QProcess::ProcessError fehler) {
                         if (fehler == QProcess::FailedToStart) {
                             startFehler = true;
                             schleife.quit();
                         }
                     });
    prozess.start(datei, argumente);
    // A start that failed at once has said so already; a loop started now would not end.
    if (!startFehler && prozess.state() != QProcess::NotRunning)
        schleife.exec();

    if (startFehler || prozess.error() == QProcess::FailedToStart) {
        LogSystem(QStringLiteral("Treiber-Installation: %1 konnte nicht gestartet werden: %2")
                      .arg(name, prozess.errorString()));
        return scheitert(tEnde::Fehlgeschlagen,
                         StartFehlerAufDeutsch(datei, prozess.errorString()));
    }
    if (m_Abgebrochen) {
        LogSystem(QStringLiteral("Treiber-Installation: %1 vom Benutzer abgebrochen").arg(name));
        return scheitert(tEnde::Abgebrochen, QStringLiteral("wurde vom Benutzer abgebrochen"));
    }
    if (prozess.exitStatus() != QProcess::NormalExit) {
        // After a crash QProcess gives the signal that ended the program as its exit code.
        LogSystem(QStringLiteral("Treiber-Installation: %1 durch Signal %2 beendet: %3")
                      .arg(name, SignalName(prozess.exitCode()), prozess.errorString()));
        return scheitert(tEnde::Fehlgeschlagen, SignalEndeAufDeutsch(prozess.exitCode()));
    }
    if (prozess.exitCode() != 0) {
        LogSystem(QStringLiteral("Treiber-Installation: %1 mit Fehlercode %2 beendet")
                      .arg(name)
                      .arg(prozess.exitCode()));
        return scheitert(
            tEnde::Fehlgeschlagen,
            QStringLiteral("ist mit Fehlercode %1 beendet worden").arg(prozess.exitCode()));
    }
    return tEnde::Gelaufen;
}

void TSetupLauf::Abbrechen()
{
    if (!m_Laeuft || !m_Prozess || m_Abgebrochen)
        return;
    m_Abgebrochen = true;
    m_Prozess->terminate();
    m_Frist = std::make_unique<QTimer>();
    m_Frist->setSingleShot(true);
    QObject::connect(m_Frist.get(), &QTimer::timeout, m_Frist.get(), [this] {
        if (m_Prozess && m_Prozess->state() != QProcess::NotRunning)
            m_Prozess->kill();
    });
    m_Frist->start(AbbruchFristMs);
}
