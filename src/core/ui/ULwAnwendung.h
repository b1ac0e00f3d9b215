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
