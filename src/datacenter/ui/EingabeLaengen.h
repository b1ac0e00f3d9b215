// The master-data editors' one-line fields stop at the length their column holds, so a save
// never fails on a strict MariaDB server for a text that was typed or pasted.
#pragma once

#include "datacenter/UStammZeile.h"

#include <QLineEdit>
#include <QWidget>

#include <algorithm>

inline void BegrenzeEingaben(QWidget* editor, QLineEdit* name)
{
    for (QLineEdit* e : editor->findChildren<QLineEdit*>())
        e->setMaxLength(std::min(e->maxLength(), kStammTextLaenge));
    name->setMaxLength(std::min(name->maxLength(), kStammNameLaenge));
}
