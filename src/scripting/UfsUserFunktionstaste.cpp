/*
 * Keeps one caption for the whole process behind a mutex; the getter returns a copy, so callers
 * hold no reference into it.
 */
#include "scripting/UfsUserFunktionstaste.h"

#include <mutex>

namespace {

std::mutex& Sperre()
{
    static std::mutex sperre;
    return sperre;
}

QString& Text()
{
    static QString text;
    return text;
}

} // namespace

QString UserFunktionstasteText()
{
    std::lock_guard lock(Sperre());
    return Text();
}

void SetzeUserFunktionstasteText(const QString& text)
{
    std::lock_guard lock(Sperre());
    Text() = text;
}
