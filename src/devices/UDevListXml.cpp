// Reading and writing the device list XML of a track ("XMLDeviceList"): one XML value
// document per device, concatenated in list order with nothing between them.
#include "devices/UDevList.h"

#include "core/Meldungen.h"
#include "core/ULogFileHelper.h"
#include "core/UXMLHelper.h"

namespace {

const QString LangeDeklaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>");

// Start of the next XML declaration ("<?xml" followed by blank space) at or after `ab`; -1 when
// there is none. Both the long declaration the writer uses and the short `<?xml version="1.0"?>`
// of older lists are found, also when a list mixes them.
qsizetype SucheDeklaration(const QString& text, qsizetype ab)
{
    const QLatin1String marke("<?xml");
    // Requiring blank space after the marker passes over other instructions such as
    // "<?xml-stylesheet", where a "-" follows. A marker at the very end of the text does not count
    // either, and the length check keeps at() inside the text.
    for (qsizetype p = text.indexOf(marke, ab); p >= 0; p = text.indexOf(marke, p + 1)) {
        const qsizetype n = p + marke.size();
        if (n < text.size() && text.at(n).isSpace())
            return p;
    }
    return -1;
}

// XML 1.0 name in the plain form the device names use (letters, digits, "-", "_", ".").
bool IstXMLName(const QString& name)
{
    if (name.isEmpty())
        return false;
    const QChar erstes = name.at(0);
    // A first character such as a digit, "-" or "." is refused although the loop below accepts it
    // further on: "Box-2" passes, "2-Box" does not.
    if (!erstes.isLetter() && erstes != QLatin1Char('_'))
        return false;
    for (const QChar c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_') &&
            c != QLatin1Char('.'))
            return false;
    return true;
}

// Reads from the node the helper visited last, so the element must have been fetched just before.
// The helper's result is not looked at; wert starts at 0 to give a defined value when nothing is
// written to it.
int AttributInt(TXMLHelper& xml, const char* name)
{
    int wert = 0;
    xml.GetAttributeInt(QLatin1String(name), wert);
    return wert;
}

bool AttributBool(TXMLHelper& xml, const char* name)
{
    bool wert = false;
    xml.GetAttributeBool(QLatin1String(name), wert);
    return wert;
}

// Same pattern for child elements: an entry missing from the document counts as 0, and the two
// functions below use false and an empty string. Documents that lack some elements can therefore
// still be read.
int WertInt(TXMLHelper& xml, const QString& name)
{
    int wert = 0;
    xml.GetValueInt(name, wert);
    return wert;
}

bool WertBool(TXMLHelper& xml, const QString& name)
{
    bool wert = false;
    xml.GetValueBool(name, wert);
    return wert;
}

QString WertText(TXMLHelper& xml, const QString& name)
{
    QString wert;
    xml.GetValue(name, wert);
    return wert;
}

// Writer and reader must agree on this text: SchreibeXML gives it to every "Eingang" and "Ausgang"
// element, and the loop below stops at the first element with another text, leaving later ones
// unread.
const QString AktivText = QStringLiteral("Aktiv");

// Runs `fn` for every root child `name` in document order as long as its text is "Aktiv"; the
// child is the helper's last node while `fn` runs.
template <typename Fn> void FuerAktiveElemente(TXMLHelper& xml, const QString& name, Fn fn)
{
    QString text;
    for (bool da = xml.GetValue(name, text); da && text == AktivText;
         da = xml.GetNextValue(name, text))
        fn();
}

// Device documents: element names of the Control Unit's sensor groups (stored for 2 and 3).
const char* const SensorGruppenSchluessel[] = {
    "CCU_cbAktiviert",           "CCU_rbZwischenzeit",     "CCU_rbTopSpeed",
    "CCU_rbBoxengasse",          "CCU_edTopSpeed",         "CCU_cbMitTanken",
    "CCU_cbToSpeedZwischenzeit", "CCU_cbMitRundenzaehlung"};

// Numbered elements carry their index at the end of the name: "TNTMappingSlots" and 3 give
// "TNTMappingSlots3".
QString Schluessel(const char* name, int nummer)
{
    return QLatin1String(name) + QString::number(nummer);
}

// For faults that cost a whole device or the rest of the list. A single unusable input or
// switching rule inside a device is only logged.
void MeldeLesefehler(const QString& text)
{
    LogSystem(text);
    ZeigeFehler(text);
}

} // namespace

bool holeOneDeviceXML(QString& rest, QString& dokument)
{
    dokument.clear();
    const qsizetype anfang = SucheDeklaration(rest, 0);
    if (anfang < 0)
        return false;
    // Starts behind the five characters of the marker just found; searching from anfang itself
    // would return the same declaration again.
    const qsizetype naechste = SucheDeklaration(rest, anfang + 5);
    if (naechste < 0) {
        // No further declaration, so the document runs to the end of the text. Emptying rest is
        // what ends the loop in TDevList::LeseXML.
        dokument = rest.mid(anfang);
        rest.clear();
    } else {
        // With two blanks, a document of 100 characters and one of 80, anfang is 2 and naechste
        // 102: dokument gets 100 characters, and rest keeps the last 80, starting at a
        // declaration.
        dokument = rest.mid(anfang, naechste - anfang);
        rest.remove(0, naechste);
    }
    return true;
}

// Replaces the device's configuration by the one in the document. The text is parsed before
// anything is changed, so a broken document returns false and leaves the device as it was.
bool TDevice::LeseXML(const QString& text)
{
    TXMLHelper xml;
    if (!xml.LoadXML(text))
        return false;

    // The document lists only inputs with a function and active switching rules. Without emptying
    // first, old entries it does not mention would stay in force.
    LeereKonfiguration();
    int typ = 0;
    // A missing or unknown type leaves DeviceType unchanged instead of failing the read.
    if (xml.GetValueInt(QStringLiteral("DeviceType"), typ) && IstGueltigerDeviceType(typ))
        DeviceType = static_cast<uint8_t>(typ);
    Aktiv = WertBool(xml, QStringLiteral("Aktiv"));

    FuerAktiveElemente(xml, QStringLiteral("Eingang"), [&] {
        const int nr = AttributInt(xml, "Nr");
        // Inputs count from 1, and the upper limit respects both the device's terminals and the
        // array size. A missing "Nr" reads as 0 and is refused here too.
        if (nr < 1 || nr > std::min(AnzahlEingaenge, MaxEingaenge)) {
            LogSystem(QStringLiteral("Geräteliste: %1 hat keinen Eingang %2, die Einstellung wird "
                                     "nicht übernommen")
                          .arg(Name)
                          .arg(nr));
            // Leaves only the lambda, so this element is skipped and the loop goes on with the
            // next one.
            return;
        }
        // Two elements with the same number write to the same record, so the later one wins.
        tEingang& e = Eingang[nr];
        e.Slot = AttributInt(xml, "Slot");
        e.Invertieren = AttributBool(xml, "Invertieren");
        e.StartZiel = AttributInt(xml, "StartZiel");
        e.TankenEinfahrt = AttributInt(xml, "TankenEinfahrt");
        e.TankenAusfahrt = AttributInt(xml, "TankenAusfahrt");
        e.TopSpeedStart = AttributInt(xml, "TopSpeedStart");
        e.TopSpeedStopp = AttributInt(xml, "TopSpeedStopp");
        e.Zwischenzeit = AttributInt(xml, "Zwischenzeit");
        e.StreckeTopSpeed = AttributInt(xml, "StreckeTopSpeed");
        e.Fruehstart = AttributInt(xml, "Fruehstart");
        e.Ereignis = AttributInt(xml, "Ereignis");
        e.TankenAufEinerLS = AttributInt(xml, "TankenAufEinerLS");
        e.OptionTankenEinfahrt = AttributInt(xml, "OptionTankenEinfahrt");
        e.OptionTankenAusfahrt = AttributInt(xml, "OptionTankenAusfahrt");
        e.NurEinFzDarfTanken = AttributBool(xml, "NurEinFzDarfTanken");
        const int taster = AttributInt(xml, "TasterInputs");
        // The field holds one byte: without the range test a stored 265 would turn into key
        // function 9. Values outside 0 to 255 become 0, no key function.
        e.TasterInputs = taster >= 0 && taster <= 255 ? static_cast<uint8_t>(taster) : 0;
    });

    FuerAktiveElemente(xml, QStringLiteral("Ausgang"), [&] {
        const int nr = AttributInt(xml, "Nr");
        const int slot = AttributInt(xml, "Slot");
        const int dig = AttributInt(xml, "dig");
        // All three numbers index Schaltregel, so each is checked before the access. Slot and
        // function may be 0, which is also what a missing attribute gives; the output number may
        // not.
        if (nr < 1 || nr > std::min(AnzahlAusgaenge, MaxAusgaenge) || slot < 0 ||
            slot > MaxSlotID || dig < 0 || dig > MaxAusgangsFunktion) {
            LogSystem(QStringLiteral("Geräteliste: %1 hat keine Schaltregel für Ausgang %2, "
                                     "SlotID %3, Funktion %4, sie wird nicht übernommen")
                          .arg(Name)
                          .arg(nr)
                          .arg(slot)
                          .arg(dig));
            return;
        }
        tSchaltRegel& r = Schaltregel[nr][slot][dig];
        // The attribute is separate from the element's text "Aktiv": the text only lets the
        // element be read, while this flag decides whether the rule is active.
        r.Aktiv = AttributBool(xml, "Aktiv");
        r.Para1 = AttributInt(xml, "Para1");
        r.Invertierung = AttributBool(xml, "Invertierung");
        r.Ausg0 = AttributInt(xml, "Ausg0");
        r.Ausg1 = AttributInt(xml, "Ausg1");
        r.AusgZeit = AttributInt(xml, "AusgZeit");
    });

    // Read for every device, although SchreibeXML stores these values only for devices with
    // channels. For the others the elements are absent, and the fields end up empty or 0.
    TNTKonfigName = WertText(xml, QStringLiteral("TNTKonfigName"));
    TNTYPSlotSpannung = WertInt(xml, QStringLiteral("TNTYPSlotSpannung"));
    TNTYPSlotAbschaltZeit = WertInt(xml, QStringLiteral("TNTYPSlotAbschaltZeit"));
    TNTYPRampenzeit = WertInt(xml, QStringLiteral("TNTYPRampenzeit"));
    // Covers all MaxKanaele entries, while the writer stops at the device's own channels; the
    // mappings beyond those become 0.
    for (int k = 1; k <= MaxKanaele; ++k)
        TNTMappingSlots[k] = WertInt(xml, Schluessel("TNTMappingSlots", k));
    TNTSpgOhneAngabe = WertInt(xml, QStringLiteral("TNTSpgOhneAngabe"));
    ComPort = WertText(xml, QStringLiteral("ComPort"));
    ReconnectCOMPort = WertBool(xml, QStringLiteral("ReconnectCOMPort"));

    CCU_TankInhalt = WertBool(xml, QStringLiteral("CCU_TankInhalt"));
    CCU_LapwerkTankenPit = WertBool(xml, QStringLiteral("CCU_LapwerkTankenPit"));
    CCU_LapwerkTankenSensoren = WertBool(xml, QStringLiteral("CCU_LapwerkTankenSensoren"));
    CCU_BoxengassePit = WertBool(xml, QStringLiteral("CCU_BoxengassePit"));
    CCU_BoxengasseSensoren = WertBool(xml, QStringLiteral("CCU_BoxengasseSensoren"));
    CCU_Startampel = WertBool(xml, QStringLiteral("CCU_Startampel"));
    CCU_Postower = WertBool(xml, QStringLiteral("CCU_Postower"));
    CCU_PostowerRundenzahlRueck = WertBool(xml, QStringLiteral("CCU_PostowerRundenzahlRueck"));
    CCU_PostowerVerbRennzeit = WertBool(xml, QStringLiteral("CCU_PostowerVerbRennzeit"));
    CCU_ProfileAktiviert = WertBool(xml, QStringLiteral("CCU_ProfileAktiviert"));
    CCU_GeschwBremswertNichtSetzen =
        WertBool(xml, QStringLiteral("CCU_GeschwBremswertNichtSetzen"));
    CCU_GeschwBremswertSofortSetzen =
        WertBool(xml, QStringLiteral("CCU_GeschwBremswertSofortSetzen"));
    CCU_BlinkenBeiReserve = WertBool(xml, QStringLiteral("CCU_BlinkenBeiReserve"));
    CCU_BlinkenBeiTank0 = WertBool(xml, QStringLiteral("CCU_BlinkenBeiTank0"));
    CCU_SendNewValue = WertInt(xml, QStringLiteral("CCU_SendNewValue"));
    CCU_SpeedLimitGeschw = WertInt(xml, QStringLiteral("CCU_SpeedLimitGeschw"));
    CCU_SpeedLimitBremse = WertInt(xml, QStringLiteral("CCU_SpeedLimitBremse"));
    for (int g = 2; g <= 3; ++g) {
        tCUSensorGruppe& gr = CCU_SensorGruppe[g];
        // Reader and writer pick the element names by position, so the order of
        // SensorGruppenSchluessel must match the fields here and in SchreibeXML. For g = 2, s[4]
        // gives "CCU_edTopSpeed2".
        const auto* s = SensorGruppenSchluessel;
        gr.cbAktiviert = WertBool(xml, Schluessel(s[0], g));
        gr.rbZwischenzeit = WertBool(xml, Schluessel(s[1], g));
        gr.rbTopSpeed = WertBool(xml, Schluessel(s[2], g));
        gr.rbBoxengasse = WertBool(xml, Schluessel(s[3], g));
        gr.edTopSpeed = WertText(xml, Schluessel(s[4], g));
        gr.cbMitTanken = WertBool(xml, Schluessel(s[5], g));
        gr.cbToSpeedZwischenzeit = WertBool(xml, Schluessel(s[6], g));
        gr.cbMitRundenzaehlung = WertBool(xml, Schluessel(s[7], g));
    }

    // Comes after all reads, because each of them assigns its field and would overwrite a value
    // set earlier.
    SetzeCUVorgaben();
    return true;
}

// Writes the device as one document that LeseXML can read back. Element and attribute names must
// match those used there, as a name the reader does not find silently becomes 0, false or empty.
bool TDevice::SchreibeXML(QString& text, QString& fehler) const
{
    TXMLHelper xml;
    // A name that cannot be an XML element, for example one with a blank such as "Box 1", is
    // replaced by the type's name. Reading does not depend on the root name, since the type comes
    // from "DeviceType".
    xml.NewXML(IstXMLName(Name) ? Name : DeviceTypName(DeviceType));
    xml.AddValueInt(QStringLiteral("DeviceType"), DeviceType);
    xml.AddValueBool(QStringLiteral("Aktiv"), Aktiv);

    for (int i = 1; i <= std::min(AnzahlEingaenge, MaxEingaenge); ++i) {
        const tEingang& e = Eingang[i];
        // Inputs without a function are left out, so other settings they may still hold do not
        // survive saving and reading.
        if (!e.HatFunktion())
            continue;
        xml.AddValue(QStringLiteral("Eingang"), AktivText);
        // Attributes belong to the element added last, so they have to follow their AddValue
        // directly, before the next element is added.
        xml.SetAttributeInt(QStringLiteral("Nr"), i);
        xml.SetAttributeInt(QStringLiteral("Slot"), e.Slot);
        xml.SetAttributeBool(QStringLiteral("Invertieren"), e.Invertieren);
        xml.SetAttributeInt(QStringLiteral("StartZiel"), e.StartZiel);
        xml.SetAttributeInt(QStringLiteral("TankenEinfahrt"), e.TankenEinfahrt);
        xml.SetAttributeInt(QStringLiteral("TankenAusfahrt"), e.TankenAusfahrt);
        xml.SetAttributeInt(QStringLiteral("TopSpeedStart"), e.TopSpeedStart);
        xml.SetAttributeInt(QStringLiteral("TopSpeedStopp"), e.TopSpeedStopp);
        xml.SetAttributeInt(QStringLiteral("Zwischenzeit"), e.Zwischenzeit);
        xml.SetAttributeInt(QStringLiteral("StreckeTopSpeed"), e.StreckeTopSpeed);
        xml.SetAttributeInt(QStringLiteral("Fruehstart"), e.Fruehstart);
        xml.SetAttributeInt(QStringLiteral("Ereignis"), e.Ereignis);
        xml.SetAttributeInt(QStringLiteral("TankenAufEinerLS"), e.TankenAufEinerLS);
        xml.SetAttributeInt(QStringLiteral("TasterInputs"), e.TasterInputs);
        xml.SetAttributeInt(QStringLiteral("OptionTankenEinfahrt"), e.OptionTankenEinfahrt);
        xml.SetAttributeInt(QStringLiteral("OptionTankenAusfahrt"), e.OptionTankenAusfahrt);
        xml.SetAttributeBool(QStringLiteral("NurEinFzDarfTanken"), e.NurEinFzDarfTanken);
    }

    for (int a = 1; a <= std::min(AnzahlAusgaenge, MaxAusgaenge); ++a)
        for (int f = 0; f <= MaxAusgangsFunktion; ++f)
            for (int s = 0; s <= MaxSlotID; ++s) {
                // The loops run by function and then slot, but the array is indexed slot before
                // function. The document thus lists all slots of function 0 before function 1; the
                // reader goes by the attributes and does not need this order.
                const tSchaltRegel& r = Schaltregel[a][s][f];
                if (!r.Aktiv)
                    continue;
                xml.AddValue(QStringLiteral("Ausgang"), AktivText);
                xml.SetAttributeInt(QStringLiteral("Nr"), a);
                xml.SetAttributeInt(QStringLiteral("Slot"), s);
                xml.SetAttributeInt(QStringLiteral("dig"), f);
                xml.SetAttributeBool(QStringLiteral("Aktiv"), r.Aktiv);
                xml.SetAttributeInt(QStringLiteral("Para1"), r.Para1);
                xml.SetAttributeBool(QStringLiteral("Invertierung"), r.Invertierung);
                xml.SetAttributeInt(QStringLiteral("Ausg0"), r.Ausg0);
                xml.SetAttributeInt(QStringLiteral("Ausg1"), r.Ausg1);
                xml.SetAttributeInt(QStringLiteral("AusgZeit"), r.AusgZeit);
            }

    // Without channels the whole block is missing from the document, and LeseXML then fills these
    // fields with 0 or an empty string.
    if (AnzahlKanaele > 0) {
        xml.AddValue(QStringLiteral("TNTKonfigName"), TNTKonfigName);
        xml.AddValueInt(QStringLiteral("TNTYPSlotSpannung"), TNTYPSlotSpannung);
        xml.AddValueInt(QStringLiteral("TNTYPSlotAbschaltZeit"), TNTYPSlotAbschaltZeit);
        xml.AddValueInt(QStringLiteral("TNTYPRampenzeit"), TNTYPRampenzeit);
        for (int k = 1; k <= std::min(AnzahlKanaele, MaxKanaele); ++k)
            xml.AddValueInt(Schluessel("TNTMappingSlots", k), TNTMappingSlots[k]);
        xml.AddValueInt(QStringLiteral("TNTSpgOhneAngabe"), TNTSpgOhneAngabe);
    }

    xml.AddValue(QStringLiteral("ComPort"), ComPort);
    xml.AddValueBool(QStringLiteral("ReconnectCOMPort"), ReconnectCOMPort);
    xml.AddValueBool(QStringLiteral("CCU_TankInhalt"), CCU_TankInhalt);
    xml.AddValueBool(QStringLiteral("CCU_LapwerkTankenPit"), CCU_LapwerkTankenPit);
    xml.AddValueBool(QStringLiteral("CCU_LapwerkTankenSensoren"), CCU_LapwerkTankenSensoren);
    xml.AddValueBool(QStringLiteral("CCU_BoxengassePit"), CCU_BoxengassePit);
    xml.AddValueBool(QStringLiteral("CCU_BoxengasseSensoren"), CCU_BoxengasseSensoren);
    xml.AddValueBool(QStringLiteral("CCU_Startampel"), CCU_Startampel);
    xml.AddValueBool(QStringLiteral("CCU_Postower"), CCU_Postower);
    xml.AddValueBool(QStringLiteral("CCU_PostowerRundenzahlRueck"), CCU_PostowerRundenzahlRueck);
    xml.AddValueBool(QStringLiteral("CCU_PostowerVerbRennzeit"), CCU_PostowerVerbRennzeit);
    xml.AddValueBool(QStringLiteral("CCU_ProfileAktiviert"), CCU_ProfileAktiviert);
    xml.AddValueBool(QStringLiteral("CCU_GeschwBremswertNichtSetzen"),
                     CCU_GeschwBremswertNichtSetzen);
    xml.AddValueBool(QStringLiteral("CCU_GeschwBremswertSofortSetzen"),
                     CCU_GeschwBremswertSofortSetzen);
    xml.AddValueBool(QStringLiteral("CCU_BlinkenBeiReserve"), CCU_BlinkenBeiReserve);
    xml.AddValueBool(QStringLiteral("CCU_BlinkenBeiTank0"), CCU_BlinkenBeiTank0);
    xml.AddValueInt(QStringLiteral("CCU_SendNewValue"), CCU_SendNewValue);
    xml.AddValueInt(QStringLiteral("CCU_SpeedLimitGeschw"), CCU_SpeedLimitGeschw);
    xml.AddValueInt(QStringLiteral("CCU_SpeedLimitBremse"), CCU_SpeedLimitBremse);
    for (int g = 2; g <= 3; ++g) {
        const tCUSensorGruppe& gr = CCU_SensorGruppe[g];
        const auto* s = SensorGruppenSchluessel;
        xml.AddValueBool(Schluessel(s[0], g), gr.cbAktiviert);
        xml.AddValueBool(Schluessel(s[1], g), gr.rbZwischenzeit);
        xml.AddValueBool(Schluessel(s[2], g), gr.rbTopSpeed);
        xml.AddValueBool(Schluessel(s[3], g), gr.rbBoxengasse);
        xml.AddValue(Schluessel(s[4], g), gr.edTopSpeed);
        xml.AddValueBool(Schluessel(s[5], g), gr.cbMitTanken);
        xml.AddValueBool(Schluessel(s[6], g), gr.cbToSpeedZwischenzeit);
        xml.AddValueBool(Schluessel(s[7], g), gr.cbMitRundenzaehlung);
    }

    // The label carries the device's name so that a failure reason can say which device it
    // concerns. The result goes straight to the caller, and TDevList::SchreibeXML gives up the
    // whole list on false.
    return xml.SpeicherText(QStringLiteral("Gerät ") + Name, text, fehler);
}

// Takes the curve from the attributes of the single element "kennlinie". Both checks come before
// the first assignment, so a failed read leaves the existing curve untouched; fehler may be null
// when the reason is not wanted.
bool TDevice::LeseKennlinieXML(const QString& dokument, QString* fehler)
{
    TXMLHelper xml;
    if (!xml.LoadXML(dokument)) {
        if (fehler)
            *fehler = xml.Fehlertext();
        return false;
    }
    QString text;
    // Besides testing for the element, this makes it the node whose attributes are read below. Its
    // text is not used.
    if (!xml.GetValue(QStringLiteral("kennlinie"), text)) {
        if (fehler)
            *fehler = QStringLiteral("Das Element \"kennlinie\" fehlt.");
        return false;
    }
    for (int i = Kennlinie.Erster; i <= Kennlinie.Letzter; ++i) {
        // Declared inside the loop so that each point starts from 0 and a missing attribute cannot
        // inherit the previous point's value. For i = 3, "x3" and "y3" fill Kennlinie[3].
        int x = 0;
        int y = 0;
        xml.GetAttributeInt(QStringLiteral("x%1").arg(i), x);
        xml.GetAttributeInt(QStringLiteral("y%1").arg(i), y);
        Kennlinie[i] = tKennlinienPunkt{x, y};
    }
    return true;
}

// Rebuilds the list from the text, going on past a document that cannot be used. Empty or blank
// text gives an empty list and true. The loop ends because each pass either cuts a document off
// rest or returns.
bool TDevList::LeseXML(const QString& text)
{
    Clear();
    bool alles = true;
    QString rest = text;
    int nummer = 0;
    while (!rest.trimmed().isEmpty()) {
        // Counts the documents in the text, including skipped ones, so a reported number can be
        // higher than the device's position in the list.
        ++nummer;
        // Looked up before the cut, because holeOneDeviceXML drops leading text without a word.
        // Blank space between documents is accepted; a result of -1 is left to the call below.
        const qsizetype anfang = SucheDeklaration(rest, 0);
        if (anfang > 0 && !rest.left(anfang).trimmed().isEmpty()) {
            LogSystem(QStringLiteral("Geräteliste: Text vor Gerät %1 wird übergangen").arg(nummer));
            alles = false;
        }
        QString dokument;
        if (!holeOneDeviceXML(rest, dokument)) {
            MeldeLesefehler(QStringLiteral("holeOneDeviceXML Error"));
            // Without a declaration there is nowhere to resume, so reading stops. Devices read up
            // to this point stay in the list.
            return false;
        }

        TXMLHelper xml;
        // Parsed here as well as in TDevice::LeseXML, since the type must be known before the
        // device can be created and the error text comes from this helper.
        if (!xml.LoadXML(dokument)) {
            MeldeLesefehler(QStringLiteral("Gerät %1 der Geräteliste ist fehlerhaft und wird "
                                           "übergangen: %2")
                                .arg(nummer)
                                .arg(xml.Fehlertext()));
            alles = false;
            continue;
        }
        int typ = 0;
        xml.GetValueInt(QStringLiteral("DeviceType"), typ);
        // Creating the device first gives it the terminals of its type, against which LeseXML
        // checks the input and output numbers. A missing type reads as 0, for which AddDevice
        // returns null.
        TDevice* device = AddDevice(typ, -1);
        if (!device) {
            MeldeLesefehler(QStringLiteral("Gerät %1 der Geräteliste hat den unbekannten "
                                           "Gerätetyp \"%2\" und wird übergangen")
                                .arg(nummer)
                                .arg(WertText(xml, QStringLiteral("DeviceType"))));
            alles = false;
            continue;
        }
        device->LeseXML(dokument);
        // Done after reading, which assigns the CCU_ options anew from the document.
        if (device->DeviceType == dtCCU30352)
            device->SetzeCUTankOptionen();
    }
    return alles;
}

// All or nothing: text is cleared at the start and again on the first failure, so a caller never
// receives a partial list. fehler is not reset here and should be looked at only after false.
bool TDevList::SchreibeXML(QString& text, QString& fehler) const
{
    text.clear();
    for (const auto& eintrag : m_Eintraege) {
        QString dokument;
        if (!eintrag.second->SchreibeXML(dokument, fehler)) {
            text.clear();
            return false;
        }
        text += dokument;
    }
    return true;
}

// The reason for a failure is dropped. An empty list gives an empty text as well, so the result
// alone does not tell the two cases apart.
QString TDevList::SchreibeXML() const
{
    QString text, fehler;
    if (!SchreibeXML(text, fehler))
        text.clear();
    return text;
}
