/*
 * Turns an audio level into an XML document and back, and moves that text in and out of the object
 * store under a name. Saving builds the document before the store is used; loading fetches the
 * text and then parses it. The store object lives for one call, so its last error is copied to the
 * caller before it goes.
 */
#include "sound/UAudioVorlage.h"

#include "core/UObject.h"
#include "core/UXMLHelper.h"
#include "sound/UAudioEventItems.h"

bool AudioVorlageXML(const TAudioEventItems& ebene, const QString& name, QString& text,
                     QString& fehler)
{
    TXMLHelper xml;
    TObjectDB::NeuesDokument(xml, otAudioItems, QString());
    ebene.SaveToXML(xml);
    return xml.SpeicherText(name, text, fehler);
}

bool LeseAudioVorlage(TAudioEventItems& ebene, const QString& xml)
{
    TXMLHelper dokument;
    if (!dokument.LoadXML(xml))
        return false;
    // Reached only once the text has parsed, so unreadable XML leaves the level unchanged.
    ebene.LoadFromXML(dokument);
    return true;
}

bool SpeichereAudioVorlage(const QString& name, const TAudioEventItems& ebene, QString& fehler)
{
    QString text;
    // A failure here returns before the store is used, so a template already kept under the name
    // stays as it is.
    if (!AudioVorlageXML(ebene, name, text, fehler))
        return false;
    TObjectDB store;
    if (store.SpeichernXML(otAudioItems, name, text))
        return true;
    fehler = store.LetzterFehler();
    return false;
}

bool LadeAudioVorlage(const QString& name, TAudioEventItems& ebene, QString& fehler)
{
    TObjectDB store;
    QString xml;
    if (!store.Laden(otAudioItems, name, xml)) {
        // Laden also fails without an error text; that is reported as a missing name, while a
        // database error is passed on unchanged.
        fehler = store.LetzterFehler().isEmpty() ? QStringLiteral("AudioManager Vorlage \"") +
                                                       name + QStringLiteral("\" nicht gefunden")
                                                 : store.LetzterFehler();
        return false;
    }
    if (!LeseAudioVorlage(ebene, xml)) {
        fehler = QStringLiteral("AudioManager Vorlage \"") + name +
                 QStringLiteral("\" ist kein lesbares XML-Dokument");
        return false;
    }
    return true;
}
