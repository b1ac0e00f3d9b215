/*
 * Hands each event to Qt inside a catch-all, and loads Qt's German texts through a translator that
 * belongs to the application object.
 */
#include "core/ui/ULwAnwendung.h"

#include "core/UCrashHandler.h"

#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TLwAnwendung::TLwAnwendung(int& argc, char** argv) : QApplication(argc, argv) {}

bool TLwAnwendung::notify(QObject* empfaenger, QEvent* ereignis)
{
    try {
        return QApplication::notify(empfaenger, ereignis);
    } catch (...) {
        // The receiver and event kind tell where it happened; the name is read only now.
        const char* klasse = empfaenger ? empfaenger->metaObject()->className() : "?";
        // A null receiver is written as "?" and a null event as -1. A paint event for a plain
        // QLabel gives "Ereignis 12 an QLabel".
        MeldeAktuelleAusnahme(QStringLiteral("Ereignis %1 an %2")
                                  .arg(ereignis ? int(ereignis->type()) : -1)
                                  .arg(QString::fromLatin1(klasse)));
        return false;
    }
}

QTranslator* LadeQtUebersetzungen(QCoreApplication* app, const QString& ordner)
{
    if (!app)
        return nullptr;
    const QString pfad =
        ordner.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : ordner;
    // "qt_de" gathers the modules' catalogues (qtbase_de and the others it names).
    auto* uebersetzer = new QTranslator(app);
    // Qt tries names built from the locale, such as qt_de_DE, before the shorter qt_de. On failure
    // the translator is deleted at once; as a child of app it would otherwise stay until the
    // application object ends.
    if (!uebersetzer->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qt"),
                           QStringLiteral("_"), pfad)) {
        delete uebersetzer;
        return nullptr;
    }
    if (!QCoreApplication::installTranslator(uebersetzer)) {
        delete uebersetzer;
        return nullptr;
    }
    return uebersetzer;
}
