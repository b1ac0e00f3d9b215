// TObjGlobSession: the session data and the race-option groups shared by the general data, the
// race session and the track's options.
#include "core/UObjectSession.h"

#include "core/Meldungen.h"
#include "core/UDateiUtils.h"
#include "core/ULkData.h"
#include "core/UObjectSessionLesen.h"
#include "core/USystemKategorie.h"
#include "core/UXMLHelper.h"
#include "core/UXMLWriter.h"
#include "scripting/UAddOnRBSManager.h"
#include "scripting/UfsAddOnEingabeVariablen.h"
#include "sound/UAudioEventItems.h"

using namespace sessionxml;

namespace {

// Writes the penalty record as one empty root element with its values as children, under the names
// LeseBestrafung looks for; renaming a key on one side only makes the reader fall back to that
// field's default.
void SchreibeBestrafung(TXMLHelper& x, const QString& name, const tBestrafung& b,
                        bool mitKeinAbbruch, bool keinAbbruch)
{
    // The children that follow attach to the element added last, so this empty value has to come
    // first.
    x.AddValue(name, QString());
    x.AddSubValueBool(K("bRundenStrafe"), b.bRundenStrafe != 0);
    x.AddSubValueBool(K("bZeitStrafe"), b.bZeitStrafe != 0);
    x.AddSubValueBool(K("bBxgStrafe"), b.bBxgStrafe != 0);
    x.AddSubValueBool(K("bBxgDisq"), b.bBxgDisq != 0);
    x.AddSubValueBool(K("bAuftankenNachBxStrafe"), b.bAuftankenNachBxStrafe != 0);
    x.AddSubValueInt(K("RundenStrafe"), b.RundenStrafe);
    x.AddSubValueInt(K("ZeitStrafe"), b.ZeitStrafe);
    x.AddSubValueInt(K("BxgMussNachRunden"), b.BxgMussNachRunden);
    x.AddSubValueInt(K("BxgRundenStrafe"), b.BxgRundenStrafe);
    x.AddSubValueInt(K("BxgRundenAbzugNachRennende"), b.BxgRundenAbzugNachRennende);
    x.AddSubValueInt(K("BxgStrafzeit"), b.BxgStrafzeit);
    // Only the false-start penalty carries this flag; the key penalty passes false and its
    // document holds no such child.
    if (mitKeinAbbruch)
        x.AddSubValueBool(K("cbFruehStartKeinAbbruch"), keinAbbruch);
}

// Starts from the defaults; every child that is there replaces its value.
void LeseBestrafung(TXMLHelper* x, const QString& name, tBestrafung& b, bool mitKeinAbbruch,
                    bool& keinAbbruch)
{
    // The reset comes before the document is looked at, so a null document or a missing element
    // leaves plain defaults rather than the previous session's penalties.
    b = tBestrafung();
    if (mitKeinAbbruch)
        keinAbbruch = false;
    QString dummy;
    // Finding the element also makes it the current one for the child reads below; its own text is
    // empty and not used.
    if (!x || !x->GetValue(name, dummy))
        return;
    // The record keeps these flags as bytes while the reader wants a bool. Starting from the
    // present byte lets a missing child keep its default, and the result is stored as exactly 0 or
    // 1.
    auto flag = [x](const char* n, quint8& ziel) {
        bool w = ziel != 0;
        LeseSubBool(*x, K(n), w);
        ziel = w ? 1 : 0;
    };
    flag("bRundenStrafe", b.bRundenStrafe);
    flag("bZeitStrafe", b.bZeitStrafe);
    flag("bBxgStrafe", b.bBxgStrafe);
    flag("bBxgDisq", b.bBxgDisq);
    flag("bAuftankenNachBxStrafe", b.bAuftankenNachBxStrafe);
    // A missing child keeps the default set above, whereas one that is present but not a number,
    // such as "abc", gives 0.
    LeseSubInt(*x, K("RundenStrafe"), b.RundenStrafe);
    LeseSubInt(*x, K("ZeitStrafe"), b.ZeitStrafe);
    LeseSubInt(*x, K("BxgMussNachRunden"), b.BxgMussNachRunden);
    LeseSubInt(*x, K("BxgRundenStrafe"), b.BxgRundenStrafe);
    LeseSubInt(*x, K("BxgRundenAbzugNachRennende"), b.BxgRundenAbzugNachRennende);
    LeseSubInt(*x, K("BxgStrafzeit"), b.BxgStrafzeit);
    if (mitKeinAbbruch)
        LeseSubBool(*x, K("cbFruehStartKeinAbbruch"), keinAbbruch);
}

void SchreibeScreenAuswahl(TXMLHelper& x, const tsessionScreenAuswahl& a)
{
    // Nine entries, index 0 included; the index becomes part of the name, so entry 3 is stored as
    // "ScreenName3" and "FahrerFix3".
    for (int n = 0; n <= 8; ++n) {
        x.AddSubValue(K("ScreenName", n), a.ScreenName[n]);
        x.AddSubValueBool(K("FahrerFix", n), a.FahrerFix[n]);
    }
}

void LeseScreenAuswahl(TXMLHelper& x, tsessionScreenAuswahl& a)
{
    // Reads the children of whichever selection element the caller found last, so the caller must
    // have located it; an entry that is not there keeps its present value.
    for (int n = 0; n <= 8; ++n) {
        LeseSubText(x, K("ScreenName", n), a.ScreenName[n]);
        LeseSubBool(x, K("FahrerFix", n), a.FahrerFix[n]);
    }
}

// A value that holds "DirID=" after its first character is of the older stored form and is
// turned into the folder condition (a value that is not exactly of that form gives none).
QString KategorieLesen(const QString& wert)
{
    // The search starts at index 1: "xDirID=5" is found at 1 and converted, while "DirID=5"
    // matches only at 0, gives -1 and is returned unchanged.
    return wert.indexOf(QStringLiteral("DirID="), 1) >= 1 ? KategorieZuDirFilter(wert) : wert;
}

} // namespace

TObjGlobSession::TObjGlobSession()
{
    // Binds the object to the program-wide records at once; SetzeZiel can replace them before any
    // reading or writing.
    SetzeStandardZiel();
}

TObjGlobSession::TObjGlobSession(const QSqlDatabase& verbindung) : TObjectDB(verbindung)
{
    SetzeStandardZiel();
}

void TObjGlobSession::SetzeStandardZiel()
{
    // Starting from an empty target matters when GlobalData is not there: Session then stays null,
    // HatZiel is false, and the read and write methods return without touching anything. The
    // pointers are taken once, at construction, so an object made before GlobalData exists stays
    // without a session until SetzeZiel is called.
    m_Ziel = tSessionZiel();
    if (GlobalData) {
        m_Ziel.Session = &GlobalData->Session;
        m_Ziel.AudioGlobal = GlobalData->Session.AudioGlobal;
    }
    m_Ziel.AddOnVariablen = fsAddOnEingabeVariablen;
}

QString TObjGlobSession::AddOnOrdner(const QString& addOnName)
{
    // With a data path of "daten/", the name "gruppe.paket" becomes "daten/AddOn/gruppe/paket". No
    // separator is inserted after the data path, so it has to bring its own; without GlobalData
    // the result is a relative path.
    QString pfad = addOnName;
    pfad.replace(QLatin1Char('.'), QLatin1Char('/'));
    const QString daten = GlobalData ? GlobalData->DatenPfad : QString();
    return daten + QStringLiteral("AddOn/") + pfad;
}

void TObjGlobSession::SchreibeSessionDaten(TXMLHelper& x)
{
    if (!HatZiel())
        return;
    // The names written here are the ones LeseSessionDaten asks for; an integer left out of the
    // document would come back as 0, not as the old value.
    const tSession& s = S();
    x.AddValueInt(K("TrModus"), s.TrModus);
    x.AddValueInt(K("TrZeitRunden"), s.TrZeitRunden);
    x.AddValueBool(K("TrSlotwechsel"), s.TrSlotwechsel);
    x.AddValueInt(K("TrPausenzeit"), s.TrPausenzeit);
    x.AddValueInt(K("QualiModus"), s.QualiModus);
    x.AddValueInt(K("QualiZeit"), s.QualiZeit);
    x.AddValueInt(K("QualiRunden"), s.QualiRunden);
    x.AddValueBool(K("QualiAufEinerSpur"), s.QualiAufEinerSpur);
    x.AddValueBool(K("QualiAufAllenSpuren"), s.QualiAufAllenSpuren);
    x.AddValueInt(K("QualiSpur"), s.QualiSpur);
    x.AddValueBool(K("QualiZeitSek"), s.QualiZeitSek);

    // The three selections use the same child names, so each needs its own parent element to keep
    // them apart.
    x.AddValue(K("sessionScreenAuswahlT"), QString());
    SchreibeScreenAuswahl(x, s.sessionScreenAuswahlT);
    x.AddValue(K("sessionScreenAuswahlQ"), QString());
    SchreibeScreenAuswahl(x, s.sessionScreenAuswahlQ);
    x.AddValue(K("sessionScreenAuswahlR"), QString());
    SchreibeScreenAuswahl(x, s.sessionScreenAuswahlR);
    // No new root value is added before these flags, so they become children of
    // "sessionScreenAuswahlR". A root value inserted in between would move them out of the element
    // in which LeseSessionDaten looks for them.
    x.AddSubValueBool(K("cbFunkLeisteAktiv"), s.cbFunkLeisteAktiv);
    x.AddSubValueBool(K("cbScreenAnpassen"), s.cbScreenAnpassen);
    x.AddSubValueBool(K("cbOhneRand"), s.cbOhneRand);
    // The monitor flags count from 1 to 8, unlike the screen names, which start at 0.
    for (int n = 1; n <= 8; ++n) {
        x.AddSubValueBool(K("cbShowMonStartampel", n), s.cbShowMonStartampel[n]);
        x.AddSubValueBool(K("cbShowMonScreenAnpassen", n), s.cbShowMonScreenAnpassen[n]);
        x.AddSubValueBool(K("cbShowMonOhneRand", n), s.cbShowMonOhneRand[n]);
    }
}

void TObjGlobSession::LeseSessionDaten(TXMLHelper& x)
{
    if (!HatZiel())
        return;
    tSession& s = S();
    // The mode is kept in a byte: a stored 300 becomes 255 instead of wrapping to 44, which could
    // pass for a real mode. A missing value gives 0.
    LeseByte(x, K("TrModus"), s.TrModus);
    LeseInt(x, K("TrZeitRunden"), s.TrZeitRunden);
    LeseBool(x, K("TrSlotwechsel"), s.TrSlotwechsel);
    LeseInt(x, K("TrPausenzeit"), s.TrPausenzeit);
    LeseByte(x, K("QualiModus"), s.QualiModus);
    LeseInt(x, K("QualiZeit"), s.QualiZeit);
    LeseInt(x, K("QualiRunden"), s.QualiRunden);
    LeseBool(x, K("QualiAufEinerSpur"), s.QualiAufEinerSpur);
    LeseBool(x, K("QualiAufAllenSpuren"), s.QualiAufAllenSpuren);
    LeseInt(x, K("QualiSpur"), s.QualiSpur);
    LeseBool(x, K("QualiZeitSek"), s.QualiZeitSek);

    // Only the presence of the element counts; when a selection is missing, its block is skipped
    // and the record keeps the old screens.
    QString dummy;
    if (x.GetValue(K("sessionScreenAuswahlT"), dummy))
        LeseScreenAuswahl(x, s.sessionScreenAuswahlT);
    if (x.GetValue(K("sessionScreenAuswahlQ"), dummy))
        LeseScreenAuswahl(x, s.sessionScreenAuswahlQ);
    if (x.GetValue(K("sessionScreenAuswahlR"), dummy)) {
        LeseScreenAuswahl(x, s.sessionScreenAuswahlR);
        // These flags were written as children of the race selection, so they can be read only
        // while that element is the current one, before another root value is looked up.
        LeseSubBool(x, K("cbFunkLeisteAktiv"), s.cbFunkLeisteAktiv);
        LeseSubBool(x, K("cbScreenAnpassen"), s.cbScreenAnpassen);
        LeseSubBool(x, K("cbOhneRand"), s.cbOhneRand);
        for (int n = 1; n <= 8; ++n) {
            LeseSubBool(x, K("cbShowMonStartampel", n), s.cbShowMonStartampel[n]);
            LeseSubBool(x, K("cbShowMonScreenAnpassen", n), s.cbShowMonScreenAnpassen[n]);
            LeseSubBool(x, K("cbShowMonOhneRand", n), s.cbShowMonOhneRand[n]);
        }
    }
    // Runs after the last field has been read, so that it works on the complete new values and not
    // on a mix with those of the previous document.
    s.BerechneZeitenMs();
}

void TObjGlobSession::SchreibeOptionen(TXMLHelper& x, int quelle)
{
    if (!HatZiel())
        return;
    const tSession& s = S();
    // The selectors come from the same record that is being written. With cbKategorie at 1, for
    // instance, the categories go out only in a call with quelle 1, and the calls for 0 and 2
    // leave them out.
    const tAllgemeineEinstellungen& a = s.AllgemeineEinstellungen;
    const tOptionenRennen& o = s.OptionenRennen;

    if (a.cbSlotFarben == quelle) {
        for (int n = 1; n <= 8; ++n) {
            const tSlotFarbe& f = s.SlotFarben[n];
            // Slots count from 1 to 8; each gets its own element, "SlotColor1" to "SlotColor8",
            // which holds the colour and font children added next.
            x.AddValue(K("SlotColor", n), QString());
            x.AddSubValueBool(K("IsColorSet"), f.IsColorSet);
            x.AddSubValueInt(K("SlotBackgroundColor"), f.SlotBackgroundColor);
            x.AddSubValue(K("FontName"), f.Font.family());
            x.AddSubValueInt(K("FontColor"), f.FontColor);
            x.AddSubValueInt(K("FontSize"), f.Font.pointSize());
            x.AddSubValue(K("FontStyle"), FontStyleZuText(f.Font));
        }
        // A root value of its own, although it belongs to the slot colour group, so it is written
        // once after the loop.
        x.AddValueBool(K("cbColorDigRennbahn"), o.cbColorDigRennbahn);
    }
    if (a.cbFruehstarter == quelle)
        SchreibeBestrafung(x, K("FruehStarter"), o.FruehStarter, true, o.cbFruehStartKeinAbbruch);
    if (a.cbTastenBestrafung == quelle)
        SchreibeBestrafung(x, K("TastenBestrafung"), o.TastenBestrafung, false, false);
    if (a.cbAudioManager == quelle && m_Ziel.AudioGlobal)
        m_Ziel.AudioGlobal->SaveToXML(x);
    if (a.cbOptionen == quelle) {
        x.AddValueBool(K("cbBestDialog"), o.cbBestDialog);
        x.AddValueBool(K("cbChaosRundenzeitAngehalten"), o.cbChaosRundenzeitAngehalten);
        x.AddValueBool(K("cbChaosRennzeitOhneNachlaufzeit"), o.cbChaosRennzeitOhneNachlaufzeit);
        x.AddValueBool(K("cbChaosRennzeitLaeuftWeiter"), o.cbChaosRennzeitLaeuftWeiter);
        x.AddValueBool(K("rbStrafeChaosSlotStrafkatalog"), o.rbStrafeChaosSlotStrafkatalog);
        x.AddValueBool(K("rbStrafeChaosSlotDirekt"), o.rbStrafeChaosSlotDirekt);
    }
    if (a.cbTankSimulation == quelle) {
        x.AddValueBool(K("cbTankSimulationEin"), o.cbTankSimulationEin);
        // The consumption values have their own format in TXMLWriter; LeseTankSimuVerbrauch is the
        // counterpart used when reading.
        TXMLWriter::SchreibeTankSimuVerbrauch(x, o.TankSimuVerbrauch);
    }
    if (a.cbKategorie == quelle) {
        x.AddValue(K("KategorieFahrer"), o.KategorieFahrer);
        x.AddValue(K("KategorieFahrzeug"), o.KategorieFahrzeug);
    }
    if (a.cbAddOn == quelle) {
        x.AddValue(K("AddOns"), QString());
        // Active add-ons are repeated children of the same name, in list order; the reader walks
        // them with GetNextSubValue and so restores that order.
        for (const QString& addOn : o.AktiveAddOns)
            x.AddSubValue(K("AktivAddOn"), addOn);
        x.AddValue(K("AddOnVariablen"), QString());
        if (TfsAddOnEingabeVariablen* vars = m_Ziel.AddOnVariablen) {
            for (int i = 0; i < vars->Count(); ++i) {
                const TfsAddOnOneVar* v = vars->GetVar(i);
                // A variable without a value is left out, so after reading it stays as its package
                // definition left it.
                if (!v || !v->HatWert())
                    continue;
                x.AddSubValue(K("AddOnVariable"), QString());
                // Attributes go to the node added last, so they must follow directly after their
                // "AddOnVariable" element.
                x.SetAttribute(K("AddOnName"), v->AddOnName);
                x.SetAttribute(K("XMLIndex"), v->XMLIndex);
                x.SetAttribute(K("sValue"), v->Wert);
            }
        }
    }
    // The online values have no selector of their own; the source itself decides, which keeps them
    // out of the general data and the track options.
    if (quelle == OptionenQuelleSession) {
        const tOnline& on = s.Online;
        x.AddValue(K("onlineLogo"), on.onlineLogo);
        x.AddValueInt(K("onlineAktivierungsIndex"), on.onlineAktivierungsIndex);
        x.AddValueInt(K("onlineZeitraumIndex"), on.onlineZeitraumIndex);
        x.AddValue(K("onlineEventName"), on.onlineEventName);
        x.AddValue(K("onlineDesign"), on.onlineDesign);
    }
}

void TObjGlobSession::LeseOptionen(TXMLHelper* x, int quelle)
{
    if (!HatZiel())
        return;
    tSession& s = S();
    // The selectors are taken from the target record and not from the document being read, so they
    // must already hold their new values when this is called. Otherwise groups are read from the
    // wrong source or skipped.
    const tAllgemeineEinstellungen& a = s.AllgemeineEinstellungen;
    tOptionenRennen& o = s.OptionenRennen;
    QString dummy;

    if (a.cbSlotFarben == quelle) {
        for (int n = 1; n <= 8; ++n) {
            tSlotFarbe& f = s.SlotFarben[n];
            // These two fields are reset for each slot before the lookup, so a null document or a
            // missing slot still ends with no colour set and a white background. The font and its
            // colour are not reset and keep their values.
            f.IsColorSet = false;
            f.SlotBackgroundColor = clWhite;
            if (!x || !x->GetValue(K("SlotColor", n), dummy))
                continue;
            LeseSubBool(*x, K("IsColorSet"), f.IsColorSet);
            LeseSubInt(*x, K("SlotBackgroundColor"), f.SlotBackgroundColor);
            LeseSubInt(*x, K("FontColor"), f.FontColor);
            QString name;
            // An empty family name is ignored, so the font keeps the family it had.
            if (x->GetSubValue(K("FontName"), name) && !name.isEmpty())
                f.Font.setFamily(name);
            // Qt reports -1 for a font sized in pixels, and text that is no number reads as 0; the
            // test for a positive size keeps both away from setPointSize, which needs a value
            // above 0.
            qint32 groesse = f.Font.pointSize();
            LeseSubInt(*x, K("FontSize"), groesse);
            if (groesse > 0)
                f.Font.setPointSize(groesse);
            QString stil;
            if (x->GetSubValue(K("FontStyle"), stil))
                TextZuFontStyle(stil, f.Font);
        }
        if (x)
            LeseBool(*x, K("cbColorDigRennbahn"), o.cbColorDigRennbahn);
    }
    if (a.cbFruehstarter == quelle)
        LeseBestrafung(x, K("FruehStarter"), o.FruehStarter, true, o.cbFruehStartKeinAbbruch);
    if (a.cbTastenBestrafung == quelle) {
        // LeseBestrafung takes a reference for the extra flag but leaves it alone when
        // mitKeinAbbruch is false; this variable only fills the place.
        bool unbenutzt = false;
        LeseBestrafung(x, K("TastenBestrafung"), o.TastenBestrafung, false, unbenutzt);
    }
    // Below this point x is dereferenced without a further test, so a new group that has defaults
    // belongs above this line.
    if (!x)
        return; // the further groups have no defaults

    if (a.cbAudioManager == quelle && m_Ziel.AudioGlobal)
        m_Ziel.AudioGlobal->LoadFromXML(*x);
    if (a.cbOptionen == quelle) {
        LeseBool(*x, K("cbBestDialog"), o.cbBestDialog);
        LeseBool(*x, K("cbChaosRundenzeitAngehalten"), o.cbChaosRundenzeitAngehalten);
        LeseBool(*x, K("cbChaosRennzeitOhneNachlaufzeit"), o.cbChaosRennzeitOhneNachlaufzeit);
        LeseBool(*x, K("cbChaosRennzeitLaeuftWeiter"), o.cbChaosRennzeitLaeuftWeiter);
        LeseBool(*x, K("rbStrafeChaosSlotStrafkatalog"), o.rbStrafeChaosSlotStrafkatalog);
        LeseBool(*x, K("rbStrafeChaosSlotDirekt"), o.rbStrafeChaosSlotDirekt);
    }
    if (a.cbTankSimulation == quelle) {
        LeseBool(*x, K("cbTankSimulationEin"), o.cbTankSimulationEin);
        TXMLWriter::LeseTankSimuVerbrauch(*x, o.TankSimuVerbrauch);
    }
    if (a.cbKategorie == quelle) {
        QString wert;
        // A missing category keeps the present one; one that is there passes through
        // KategorieLesen, so older stored forms are converted on loading.
        if (x->GetValue(K("KategorieFahrer"), wert))
            o.KategorieFahrer = KategorieLesen(wert);
        if (x->GetValue(K("KategorieFahrzeug"), wert))
            o.KategorieFahrzeug = KategorieLesen(wert);
    }
    if (a.cbAddOn == quelle) {
        // Names and values are first gathered into local lists, because a value can be applied
        // only after the variables have been cleared and defined again further down.
        QStringList namen;
        if (x->GetValue(K("AddOns"), dummy)) {
            QString name;
            // GetSubValue finds the first child and GetNextSubValue the next one of the same name;
            // the loop ends when no more is found.
            for (bool da = x->GetSubValue(K("AktivAddOn"), name); da;
                 da = x->GetNextSubValue(K("AktivAddOn"), name))
                namen << name;
        }
        // Holds one stored variable between reading its attributes and setting its value.
        struct tWert
        {
            QString AddOnName, XMLIndex, Wert;
        };
        QList<tWert> werte;
        if (x->GetValue(K("AddOnVariablen"), dummy)) {
            for (bool da = x->GetSubValue(K("AddOnVariable"), dummy); da;
                 da = x->GetNextSubValue(K("AddOnVariable"), dummy)) {
                tWert w;
                // The attributes are those of the "AddOnVariable" node just found, so they are
                // read before the search moves on.
                LeseAttrText(*x, K("AddOnName"), w.AddOnName);
                LeseAttrText(*x, K("XMLIndex"), w.XMLIndex);
                LeseAttrText(*x, K("sValue"), w.Wert);
                werte << w;
            }
        }
        // The group is replaced, not merged: a document without an "AddOns" element leaves no
        // add-on active and the variables cleared.
        o.AktiveAddOns.clear();
        if (m_Ziel.AddOnVariablen)
            m_Ziel.AddOnVariablen->Clear();
        // An add-on whose folder holds no "AddOn.lws.xml" drops out of the active list here; one
        // whose configuration merely failed to read stays in.
        for (const QString& name : namen)
            if (LeseAddOnVariablen(name))
                o.AktiveAddOns << name;
        // Stored values come last, so they override what the definitions set; before the Clear
        // above they would be lost.
        if (m_Ziel.AddOnVariablen)
            for (const tWert& w : werte)
                m_Ziel.AddOnVariablen->SetValue(w.AddOnName, w.XMLIndex, w.Wert);
    }
    if (quelle == OptionenQuelleSession) {
        tOnline& on = s.Online;
        // Missing texts keep their fields here, but a missing index becomes 0.
        LeseText(*x, K("onlineLogo"), on.onlineLogo);
        LeseInt(*x, K("onlineAktivierungsIndex"), on.onlineAktivierungsIndex);
        LeseInt(*x, K("onlineZeitraumIndex"), on.onlineZeitraumIndex);
        LeseText(*x, K("onlineEventName"), on.onlineEventName);
        LeseText(*x, K("onlineDesign"), on.onlineDesign);
    }
}

bool TObjGlobSession::LeseAddOnVariablen(const QString& addOnName)
{
    const QString ordner = AddOnOrdner(addOnName);
    // An empty name is refused explicitly, since AddOnOrdner would turn it into the bare "AddOn/"
    // folder, which is no package.
    if (addOnName.isEmpty() || FindeDateiOhneGrossKlein(ordner, K("AddOn.lws.xml")).isEmpty())
        return false;
    QString fehler;
    // Without a target for the variables the definitions are not read at all, and the add-on still
    // counts as present.
    if (m_Ziel.AddOnVariablen &&
        !LeseConfigPackageVariablen(ordner, addOnName, *m_Ziel.AddOnVariablen, fehler))
        ZeigeFehler(QStringLiteral("Package: ") + ordner + QLatin1Char('\n') + fehler);
    return true;
}
