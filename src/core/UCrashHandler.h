// Crash reports: an exception that reaches a guarded handler is written to "LogSystem.txt"
// with the exception's text and a stack trace, and the program runs on.
//
// Guarded handlers are every event the application delivers (TLwAnwendung, core/ui) and
// whatever code wraps itself in Geschuetzt. An exception that no handler catches ends the
// program after the terminate handler has logged it the same way.
//
// The stack trace is the glibc backtrace of the place where the exception was caught (the
// handler and its callers), one frame per line, names demangled where the binary exports them.
//
// Threading: any thread. Logging goes through LogFileHelper, which serialises the writes; the
// terminate handler waits until the report is written before it ends the program.
#pragma once

#include <QString>

#include <exception>

// The current thread's call stack, innermost frame first, without the `auslassen` innermost
// frames of the caller (this function itself is never listed).
QString StackTrace(int auslassen = 0);

// Writes one "LogSystem.txt" entry: "Exception in <ort>: <text>" followed by the stack trace.
void MeldeAusnahme(const QString& ort, const QString& text) noexcept;
// The same for the exception being handled (std::current_exception); call it in a catch block.
void MeldeAktuelleAusnahme(const QString& ort) noexcept;

// Runs `aktion`; an exception is reported with MeldeAktuelleAusnahme and swallowed. False when
// one was caught.
template <class F> bool Geschuetzt(const char* ort, F&& aktion) noexcept
{
    try {
        aktion();
        return true;
    } catch (...) {
        MeldeAktuelleAusnahme(QString::fromUtf8(ort));
        return false;
    }
}

// Installs the terminate handler (an exception nobody caught is logged before the program
// ends). Called once at start, before any thread starts.
void InstalliereCrashHandler();
