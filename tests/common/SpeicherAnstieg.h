// How far a step raises the process's peak memory: for tests that a damaged input is refused
// without the memory it asks for. Linux only (/proc/self).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Resident memory of the process in kB: the peak ("VmHWM:") or the current one ("VmRSS:").
inline qint64 ProzessSpeicherKb(const char* feld)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& zeile : f.readAll().split('\n'))
        if (zeile.startsWith(feld))
            return zeile.mid(qsizetype(qstrlen(feld))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// False under ThreadSanitizer and AddressSanitizer: the one keeps shadow memory beside every
// byte the program touches, the other redzones around every block and freed blocks in
// quarantine, and the kernel counts that in the process's peak, so a rise there is mostly the
// tool's own (a picture of 30 MB shows as 90 MB). A bound on the rise holds only without them;
// the plain tree checks it.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
inline constexpr bool SpeicherAnstiegOhneWerkzeug = false;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
inline constexpr bool SpeicherAnstiegOhneWerkzeug = false;
#else
inline constexpr bool SpeicherAnstiegOhneWerkzeug = true;
#endif
#else
inline constexpr bool SpeicherAnstiegOhneWerkzeug = true;
#endif

// How far the peak memory rose while `schritt` ran, in MB. The kernel's peak is reset first
// where it allows; otherwise the earlier peak is the base (the rise then shows no larger).
template <class F> qint64 SpeicherAnstiegMb(F schritt)
{
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    const bool zurueck = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
    reset.close();
    const qint64 basis = ProzessSpeicherKb(zurueck ? "VmRSS:" : "VmHWM:");
    schritt();
    return (ProzessSpeicherKb("VmHWM:") - basis) / 1024;
}
