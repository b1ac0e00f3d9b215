/*
 * Turns exceptions and the terminate event into log entries with a readable stack trace. The
 * reporting functions end in MeldeAusnahme, which adds the trace from StackTrace and hands the
 * entry to LogSystem; they swallow failures of their own, so a report never throws out of a catch
 * block. The terminate handler takes the same path, then flushes the log and aborts.
 */
#include "core/UCrashHandler.h"

#include "core/ULogFileHelper.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <typeinfo>

namespace {

constexpr int MaxFrames = 64;

// "module(mangled+0x12) [0xaddr]" -> "module(demangled+0x12) [0xaddr]".
QString Entschluessele(const char* zeile)
{
    const QString text = QString::fromLocal8Bit(zeile);
    const int auf = text.indexOf(QLatin1Char('('));
    const int plus = text.indexOf(QLatin1Char('+'), auf);
    // No name to demangle: no bracket, no plus after it, or nothing between the two, as in
    // "prog(+0x12)".
    if (auf < 0 || plus <= auf + 1)
        return text;
    const QByteArray name = text.mid(auf + 1, plus - auf - 1).toLocal8Bit();
    int status = -1;
    std::unique_ptr<char, void (*)(void*)> klar(
        abi::__cxa_demangle(name.constData(), nullptr, nullptr, &status), std::free);
    // A plain C name such as main is not a mangled one: demangling fails and the line stays as it
    // is.
    if (status != 0 || !klar)
        return text;
    return text.left(auf + 1) + QString::fromLocal8Bit(klar.get()) + text.mid(plus);
}

QString AusnahmeText(std::exception_ptr p)
{
    try {
        if (p)
            std::rethrow_exception(p);
        return QStringLiteral("(keine Ausnahme)");
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what()) + QStringLiteral(" [") +
               QString::fromLocal8Bit(typeid(e).name()) + QLatin1Char(']');
    } catch (...) {
        return QStringLiteral("unbekannte Ausnahme");
    }
}

void BeiTerminate()
{
    MeldeAusnahme(QStringLiteral("std::terminate"), AusnahmeText(std::current_exception()));
    // The log is written by its own thread; the report must be in the file before the end.
    SchreibeAusstehendeLogs();
    std::abort();
}

} // namespace

QString StackTrace(int auslassen)
{
    void* adressen[MaxFrames];
    const int n = backtrace(adressen, MaxFrames);
    std::unique_ptr<char*, void (*)(void*)> zeilen(backtrace_symbols(adressen, n), std::free);
    QString trace;
    // Frame 0 is this function. With auslassen 1 the loop starts at frame 2 and numbers it #0.
    for (int i = 1 + qMax(0, auslassen); i < n; ++i) {
        trace += QStringLiteral("  #%1 ").arg(i - 1 - qMax(0, auslassen));
        trace += zeilen ? Entschluessele(zeilen.get()[i])
                        : QStringLiteral("0x%1").arg(quintptr(adressen[i]), 0, 16);
        trace += QLatin1Char('\n');
    }
    return trace;
}

void MeldeAusnahme(const QString& ort, const QString& text) noexcept
{
    try {
        // One arg call fills all three places at once, so a "%3" inside the exception's text stays
        // text.
        LogSystem(QStringLiteral("Exception in %1: %2\nStack trace:\n%3")
                      .arg(ort, text, StackTrace(1).trimmed()));
    } catch (...) {
        // Out of memory while reporting: nothing more can be done here.
    }
}

void MeldeAktuelleAusnahme(const QString& ort) noexcept
{
    try {
        MeldeAusnahme(ort, AusnahmeText(std::current_exception()));
    } catch (...) {
    }
}

void InstalliereCrashHandler()
{
    std::set_terminate(BeiTerminate);
}
