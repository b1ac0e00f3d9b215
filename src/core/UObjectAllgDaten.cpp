// TObjAllgDaten: the general data "Allg.Daten" (object type 1).
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/UObjectSession.h"
#include "core/UObjectSessionLesen.h"
#include "core/UXMLHelper.h"
#include "sound/USpeakEngine.h"

using namespace sessionxml;

namespace {

// A selector byte: "missing" when the key is absent, 0 when it is no number, values outside
// 0..255 as 255 (which keeps the group out of every document).
quint8 LeseSelektor(TXMLHelper& x, const QString& name, quint8 fehlt)
{
    QString text;
    // A missing key and an unusable text are kept apart: without the key the caller's default
    // applies, while a text such as "abc" gives 0. A stored "2" comes back as 2.
    if (!x.GetValue(name, text))
        return fehlt;
    int w = 0;
    if (!XMLTextZuInt(text, w))
        return 0;
    return AlsByte(w);
}

} // namespace

TObjAllgDaten::TObjAllgDaten() = default;

TObjAllgDaten::TObjAllgDaten(const QSqlDatabase& verbindung) : TObjGlobSession(verbindung) {}

// Builds the whole document anew from the settings and stores it under the one fixed name, so
// there is a single row of general data. SpeichernXML keeps the attributes of an existing row, and
// it refuses a document that cannot be written, which leaves the old row in place.
bool TObjAllgDaten::Speichern()
{
    TXMLHelper xml;
    ZuXML(xml);
    return SpeichernXML(otAllgDaten, K(AllgDatenName), xml);
}

// False means that the store handed out no document, either because there is no row or because the
// database failed. A row that exists but cannot be parsed is reported to the user and still gives
// true, with the settings in memory untouched.
bool TObjAllgDaten::Laden()
{
    QString text;
    // The class name is needed because a Laden() declared in a derived class hides the base's
    // overloads of that name.
    if (!TObjectDB::Laden(otAllgDaten, K(AllgDatenName), text))
        return false;
    TXMLHelper xml;
    // Parsing goes into a local document first, so a broken text is noticed before AusXML changes
    // a single field.
    if (!xml.LoadXML(text)) {
        const QString meldung =
            QStringLiteral("Die allgemeinen Daten \"%1\" sind fehlerhaft und werden nicht "
                           "gelesen: %2")
                .arg(K(AllgDatenName), xml.Fehlertext());
        if (LogFileHelper)
            LogFileHelper->LogSystem(meldung);
        ZeigeFehler(meldung);
        return true;
    }
    AusXML(xml);
    return true;
}

void TObjAllgDaten::ZuXML(TXMLHelper& x)
{
    NeuesDokument(x, otAllgDaten, K(AllgDatenName));
    // S() is used only after HatZiel() has confirmed a target. Without one the document ends after
    // its "Info" element.
    if (!HatZiel())
        return;
    const tAllgemeineEinstellungen& a = S().AllgemeineEinstellungen;
    // The keys are the contract with AusXML: a key renamed on one side only would make the reader
    // fall back to its default for that field.
    x.AddValueInt(K("cbOptionen"), a.cbOptionen);
    x.AddValueInt(K("cbFruehstarter"), a.cbFruehstarter);
    x.AddValueInt(K("cbTastenBestrafung"), a.cbTastenBestrafung);
    x.AddValueInt(K("cbSlotFarben"), a.cbSlotFarben);
    x.AddValueInt(K("cbAudioManager"), a.cbAudioManager);
    x.AddValueInt(K("cbTankSimulation"), a.cbTankSimulation);
    x.AddValueInt(K("cbKategorie"), a.cbKategorie);
    x.AddValueInt(K("cbAddOn"), a.cbAddOn);
    x.AddValueBool(K("cbTNTImEinsatz"), a.cbTNTImEinsatz);
    x.AddValueBool(K("cbZusMonitore"), a.cbZusMonitore);
    x.AddValueInt(K("seAnzahlMonitore"), a.seAnzahlMonitore);
    x.AddValueInt(K("iSprachIndex"), a.iSprachIndex);
    x.AddValue(K("sSprachSprecher"), a.sSprachSprecher);
    x.AddValueInt(K("SprachVolume"), a.SprachVolume);
    x.AddValueBool(K("cbFahrzeugOhneControlCenterCU"), a.cbFahrzeugOhneControlCenterCU);
    x.AddValue(K("sPunkteStrafe"), a.sPunkteStrafe);
    x.AddValueInt(K("AuswahlBildWidth"), a.AuswahlBildWidth);
    x.AddValueInt(K("AuswahlBildHeight"), a.AuswahlBildHeight);
    x.AddValueInt(K("AuswahlFahrerLen"), a.AuswahlFahrerLen);
    x.AddValueInt(K("AuswahlFahrzeugLen"), a.AuswahlFahrzeugLen);
    x.AddValueInt(K("AuswahlAnzahlEintraege"), a.AuswahlAnzahlEintraege);
    x.AddFont(K("AuswahlSlotFont"), a.AuswahlSlotFont);
    // Adds the option groups for this document's source; the selectors written above tell which
    // source each group belongs to.
    SchreibeOptionen(x, OptionenQuelleAllgDaten);
}

void TObjAllgDaten::AusXML(TXMLHelper& x)
{
    if (!HatZiel())
        return;
    tAllgemeineEinstellungen& a = S().AllgemeineEinstellungen;
    a.cbOptionen = LeseSelektor(x, K("cbOptionen"), OptionenQuelleAllgDaten);
    a.cbFruehstarter = LeseSelektor(x, K("cbFruehstarter"), OptionenQuelleAllgDaten);
    a.cbTastenBestrafung = LeseSelektor(x, K("cbTastenBestrafung"), OptionenQuelleAllgDaten);
    a.cbSlotFarben = LeseSelektor(x, K("cbSlotFarben"), OptionenQuelleAllgDaten);
    // The default differs from the neighbouring selectors: when the key is missing, the audio
    // manager is assigned to the session and not to the general data.
    a.cbAudioManager = LeseSelektor(x, K("cbAudioManager"), OptionenQuelleSession);
    a.cbTankSimulation = LeseSelektor(x, K("cbTankSimulation"), OptionenQuelleAllgDaten);
    a.cbKategorie = LeseSelektor(x, K("cbKategorie"), OptionenQuelleAllgDaten);
    a.cbAddOn = LeseSelektor(x, K("cbAddOn"), OptionenQuelleAllgDaten);
    LeseBool(x, K("cbTNTImEinsatz"), a.cbTNTImEinsatz);
    LeseBool(x, K("cbZusMonitore"), a.cbZusMonitore);
    LeseInt(x, K("seAnzahlMonitore"), a.seAnzahlMonitore);
    LeseInt(x, K("iSprachIndex"), a.iSprachIndex);
    LeseText(x, K("sSprachSprecher"), a.sSprachSprecher);
    LeseInt(x, K("SprachVolume"), a.SprachVolume);
    LeseBool(x, K("cbFahrzeugOhneControlCenterCU"), a.cbFahrzeugOhneControlCenterCU);
    LeseText(x, K("sPunkteStrafe"), a.sPunkteStrafe);

    // The speech engine follows the stored voice; a volume outside 1..100 leaves it as it is.
    if (SpeakEngine) {
        // Runs after both speech fields have been read, so the engine gets the loaded values. The
        // range check guards the engine only: a stored volume of 0 or 150 stays in the settings as
        // read.
        SpeakEngine->SetSprecher(a.sSprachSprecher);
        if (a.SprachVolume >= 1 && a.SprachVolume <= 100)
            SpeakEngine->SetVolume(a.SprachVolume);
    }

    LeseInt(x, K("AuswahlBildWidth"), a.AuswahlBildWidth);
    // The check looks at the field and not at whether the key was found, so a zero already in
    // memory is replaced as well.
    if (a.AuswahlBildWidth <= 0)
        a.AuswahlBildWidth = 30;
    LeseInt(x, K("AuswahlBildHeight"), a.AuswahlBildHeight);
    if (a.AuswahlBildHeight <= 0)
        a.AuswahlBildHeight = 25;
    LeseInt(x, K("AuswahlFahrerLen"), a.AuswahlFahrerLen);
    // The limit for the two lengths is 10, not 0: a stored 10 becomes 210, while 11 is kept.
    if (a.AuswahlFahrerLen <= 10)
        a.AuswahlFahrerLen = 210;
    LeseInt(x, K("AuswahlFahrzeugLen"), a.AuswahlFahrzeugLen);
    if (a.AuswahlFahrzeugLen <= 10)
        a.AuswahlFahrzeugLen = 210;
    LeseInt(x, K("AuswahlAnzahlEintraege"), a.AuswahlAnzahlEintraege);
    if (a.AuswahlAnzahlEintraege <= 0)
        a.AuswahlAnzahlEintraege = 8;
    x.GetFont(K("AuswahlSlotFont"), a.AuswahlSlotFont);

    // The options come last, when the selectors already hold what this document says about the
    // source of each group.
    LeseOptionen(&x, OptionenQuelleAllgDaten);
}
