// One run of a setup program for the driver installer: started, waited for with the calling
// thread's events moving (the dialog stays responsive), and stoppable by the user while it
// runs. One run at a time: a second start while one runs is refused.
//
// Failures are said in German, whatever language Qt's own texts are in: a failed start by what
// the file tells (missing, not executable, a folder) and else by the error number behind
// QProcess's wording; a program ended by a signal by that signal, so that it reads apart from
// the user's own cancel. The original text goes to "LogSystem.txt".
//
// Threading: the thread that owns the object (the window thread); Abbrechen is called from
// that thread's events while Laufe waits.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

class QEventLoop;
class QTimer;

class TSetupLauf
{
public:
    TSetupLauf();
    ~TSetupLauf();
    TSetupLauf(const TSetupLauf&) = delete;
    TSetupLauf& operator=(const TSetupLauf&) = delete;

    enum class tEnde {
        Gelaufen,       // ended with exit code 0
        Fehlgeschlagen, // did not start, crashed or ended with another exit code
        Abgebrochen,    // stopped by Abbrechen
        Abgelehnt       // not started: another run goes on
    };
    // Runs the program and returns when it has ended. `grund` gets the German text of a
    // failure, starting with the verb ("ist mit Fehlercode 2 beendet worden").
    tEnde Laufe(const QString& datei, const QStringList& argumente, QString* grund = nullptr);
    bool Laeuft() const { return m_Laeuft; }
    // The program that runs (empty when none).
    QString Datei() const { return m_Datei; }

    // Stops the running program: it is asked to end and killed when it has not after
    // AbbruchFristMs (a hung setup may ignore the request). Laufe then returns Abgebrochen.
    void Abbrechen();
    static constexpr int AbbruchFristMs = 2000;

private:
    std::unique_ptr<QProcess> m_Prozess;
    QEventLoop* m_Schleife = nullptr; // Laufe's wait while it runs
    std::unique_ptr<QTimer> m_Frist;
    QString m_Datei;
    bool m_Laeuft = false;
    bool m_Abgebrochen = false;
};

// "konnte nicht gestartet werden (keine Berechtigung zum Ausführen)": the German text of a
// QProcess error with the system's reason from QProcess::errorString().
QString ProzessFehlerAufDeutsch(QProcess::ProcessError fehler, const QString& fehlerText);
// Why the program `datei` could not be started, in German: from the file first, else from
// QProcess::errorString() (in any language Qt speaks).
QString StartFehlerAufDeutsch(const QString& datei, const QString& fehlerText);
// The German text of a system reason as QProcess words it; empty when the reason is not known.
QString SystemGrundAufDeutsch(const QString& grund);
// "ist abgestürzt (Speicherzugriffsfehler, Signal SIGSEGV)": how a program the signal ended
// ended, starting with the verb.
QString SignalEndeAufDeutsch(int signal);
