// The caption a script gives the race window's user key (lwSetFTaste). The script sets it on
// its handler thread before it posts "WM_UserFunktionstaste"; the race window reads it when it
// handles that message.
//
// Threading: any thread; the text has a lock of its own.
#pragma once

#include <QString>

QString UserFunktionstasteText();
void SetzeUserFunktionstasteText(const QString& text);
