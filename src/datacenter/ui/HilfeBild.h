// The editors' help image: a question-mark symbol whose tool tip is an HTML help text, shown
// long enough to be read.
//
// Window thread only.
#pragma once

#include <QString>

class QLabel;
class QWidget;

QLabel* NeuesHilfeBild(QWidget* parent, const QString& name, const QString& html);
