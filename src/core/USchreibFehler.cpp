/*
 * Raises a write-failure warning once per path. A mutex-guarded set remembers the paths already
 * told, and the caller's thread decides whether the box opens directly or is queued to the
 * application's thread.
 */
#include "core/USchreibFehler.h"

#include "core/Meldungen.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QSet>
#include <QThread>

#include <mutex>

namespace {

std::mutex s_GemeldetSperre;
QSet<QString> s_Gemeldet;

} // namespace

bool MeldeSchreibFehlerEinmal(const QString& datei, const QString& grund)
{
    {
        std::lock_guard<std::mutex> sperre(s_GemeldetSperre);
        // Paths are compared as text. Lookup and insert share one lock, so when two threads fail
        // on the same file only one goes on to warn.
        if (s_Gemeldet.contains(datei))
            return false;
        s_Gemeldet.insert(datei);
    }
    const QString text =
        QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden (%2).\nIst der "
                       "Datenträger voll oder fehlt die Schreibberechtigung? Was in diese Datei "
                       "gehört, geht verloren, bis sie wieder geschrieben werden kann.")
            .arg(QDir::toNativeSeparators(datei), grund);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        ZeigeWarnung(text);
    else
        QMetaObject::invokeMethod(app, [text] { ZeigeWarnung(text); }, Qt::QueuedConnection);
    return true;
}

void VergesseSchreibFehler()
{
    std::lock_guard<std::mutex> sperre(s_GemeldetSperre);
    s_Gemeldet.clear();
}
