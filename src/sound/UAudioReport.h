// The printout of an audio level: every event that has items, in the editor's tree order, with
// each item's race mode, activation window and sound file or speech text, as lines of the text
// report ("/B" marks the event's bold heading line).
#pragma once

#include <QStringList>

class TAudioEventItems;

QStringList AudioReportZeilen(const TAudioEventItems& ebene);
