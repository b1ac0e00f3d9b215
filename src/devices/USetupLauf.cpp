#include "devices/USetupLauf.h"

#include "core/ULogFileHelper.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

namespace {

struct TProzessFehlerText
{
    QProcess::ProcessError Fehler;
    const char* Text;
};

const TProzessFehlerText ProzessFehlerTexte[] = {
    {QProcess::FailedToStart, "konnte nicht gestartet werden"},
    {QProcess::Crashed, "wurde abgebrochen"},
    {QProcess::Timedout, "hat nicht rechtzeitig geantwortet"},
    {QProcess::WriteError, "nahm keine Eingaben an"},
    {QProcess::ReadError, "lieferte keine lesbare Ausgabe"},
    {QProcess::UnknownError, "ist mit einem unbekannten Fehler beendet worden"},
};

// The system's reasons (strerror's English texts, as QProcess passes them on) in German.
struct TSystemGrund
{
    const char* Englisch;
    const char* Deutsch;
};

const TSystemGrund SystemGruende[] = {
    {"Permission denied", "keine Berechtigung zum Ausführen"},
    {"No such file or directory", "Datei nicht gefunden"},
    {"Exec format error", "kein unter Linux ausführbares Programm"},
    {"Not a directory", "ein Teil des Pfades ist kein Ordner"},
    {"Is a directory", "ein Ordner, kein Programm"},
    {"Text file busy", "die Datei wird gerade geschrieben"},
    {"Argument list too long", "zu viele Argumente"},
    {"File name too long", "Dateiname zu lang"},
    {"Too many levels of symbolic links", "zu viele verkettete Verknüpfungen"},
    {"Cannot allocate memory", "nicht genug Arbeitsspeicher"},
    {"Resource temporarily unavailable", "zu viele laufende Prozesse"},
    {"Too many open files", "zu viele offene Dateien"},
    {"Operation not permitted", "Vorgang nicht erlaubt"},
    {"Input/output error", "Ein-/Ausgabefehler"},
    {"No space left on device", "kein Platz mehr auf dem Datenträger"},
    {"Read-only file system", "Datenträger nur lesbar"},
    {"Broken pipe", "Verbindung zum Programm unterbrochen"},
    {"Connection refused", "Verbindung abgelehnt"},
    {"Connection reset by peer", "Verbindung von der Gegenseite getrennt"},
    {"Connection timed out", "Zeitüberschreitung der Verbindung"},
};

} // namespace

QString SystemGrundAufDeutsch(const QString& grund)
{
    // "execvp: Permission denied": the reason is what follows the last function name.
    QString g = grund.trimmed();
    if (const qsizetype doppelpunkt = g.lastIndexOf(QStringLiteral(": ")); doppelpunkt >= 0)
        g = g.mid(doppelpunkt + 2).trimmed();
    for (const TSystemGrund& s : SystemGruende) {
        if (g.compare(QLatin1String(s.Englisch), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(s.Deutsch);
    }
    return {};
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
                         ProzessFehlerAufDeutsch(QProcess::FailedToStart, prozess.errorString()));
    }
    if (m_Abgebrochen) {
        LogSystem(QStringLiteral("Treiber-Installation: %1 vom Benutzer abgebrochen").arg(name));
        return scheitert(tEnde::Abgebrochen, QStringLiteral("wurde vom Benutzer abgebrochen"));
    }
    if (prozess.exitStatus() != QProcess::NormalExit) {
        LogSystem(QStringLiteral("Treiber-Installation: %1 abgebrochen: %2")
                      .arg(name, prozess.errorString()));
        return scheitert(tEnde::Fehlgeschlagen, ProzessFehlerAufDeutsch(QProcess::Crashed, {}));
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
