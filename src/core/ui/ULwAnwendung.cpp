#include "core/ui/ULwAnwendung.h"

#include "core/UCrashHandler.h"

#include <QEvent>

TLwAnwendung::TLwAnwendung(int& argc, char** argv) : QApplication(argc, argv) {}

bool TLwAnwendung::notify(QObject* empfaenger, QEvent* ereignis)
{
    try {
        return QApplication::notify(empfaenger, ereignis);
    } catch (...) {
        // The receiver and event kind tell where it happened; the name is read only now.
        const char* klasse = empfaenger ? empfaenger->metaObject()->className() : "?";
        MeldeAktuelleAusnahme(QStringLiteral("Ereignis %1 an %2")
                                  .arg(ereignis ? int(ereignis->type()) : -1)
                                  .arg(QString::fromLatin1(klasse)));
        return false;
    }
}
