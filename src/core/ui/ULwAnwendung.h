// The program's application object: every event it delivers runs as a guarded handler, so an
// exception out of a slot, a timer or a paint event is logged with its stack trace
// (UCrashHandler.h) and the program runs on. The event then counts as not handled.
//
// Threading: notify runs on the thread of the receiving object.
#pragma once

#include <QApplication>

class TLwAnwendung : public QApplication
{
public:
    TLwAnwendung(int& argc, char** argv);

    bool notify(QObject* empfaenger, QEvent* ereignis) override;
};

// Installs Qt's German translations (file and print dialogs, standard buttons) from Qt's
// translations folder (Debian package qt6-translations-l10n), or from `ordner` when given.
// The installed translator (owned by `app`), or nullptr when they are not installed: Qt's own
// texts stay English then.
class QTranslator;
QTranslator* LadeQtUebersetzungen(QCoreApplication* app, const QString& ordner = QString());
