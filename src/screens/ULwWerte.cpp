/*
 * Turns a screen element's variable binding into the text it displays. VariablenText is the way
 * in: it has LeseVariablenWert pick the raw value out of the race data, then formats it by kind
 * and adds the prefix and suffix. The value travels as a TLwWert, whose Art says whether text, a
 * whole number or a floating-point number is filled in. Everything is read from the TLwWertKontext
 * passed in, and its optional parts (output data, sources, lane-change list) are tested for null
 * before use. The formatter belongs to the caller and is reused, so its per-call state is reset or
 * restored here.
 */
#include "screens/ULwWerte.h"

#include "core/UKonvertierung.h"

namespace {

TLwWert Text(const QString& t)
{
    TLwWert w;
    w.Art = TLwWert::waText;
    w.Text = t;
    return w;
}

// Takes 64 bits so that callers can add and multiply without narrowing first; BegrenzeInt32 brings
// the result to the stored range in this one place.
TLwWert Ganz(qint64 g)
{
    TLwWert w;
    w.Art = TLwWert::waGanz;
    w.Ganz = BegrenzeInt32(g);
    return w;
}

TLwWert Real(double r)
{
    TLwWert w;
    w.Art = TLwWert::waReal;
    w.Real = r;
    return w;
}

// The arrays read with this index are used from element 1, so a binding without a station (0) and
// one out of range (9) both show station 1 instead of reading outside.
int Station(int mst) // sectors and intermediate times 1..8, others read 1
{
    return mst >= 1 && mst <= 8 ? mst : 1;
}

int Block(int mst) // top-speed blocks 1..4, others read 1
{
    return mst >= 1 && mst <= 4 ? mst : 1;
}

// The match is exact and case-sensitive: "MS" or "ms " selects the other unit's field.
bool InMs(const QString& option)
{
    return option == QLatin1String("ms");
}

// Whether the variable shows a value of the element's slot (and so needs one).
bool BrauchtSlot(int nummer)
{
    // An unlisted number counts as slot-bound and gets no value without a slot from 1 to 8. A new
    // variable that is independent of the slot must be listed here. A listed one may be read with
    // any slot, so its case in LeseVariablenWert must not index by b.Slot without its own check.
    switch (nummer) {
    case vnRennmodus:
    case vnRennmodusbase:
    case vnRennzeit:
    case vnStatus:
    case vnDatum:
    case vnAutoclose:
    case vnSollrennrunden:
    case vnSollrennzeit:
    case vnRennbahn:
    case vnRennbahnln:
    case vnBahnrekord:
    case vnBahnrekordfahrer:
    case vnBahnrekordfahrzeug:
    case vnBahnrekorddatum:
    case vnBahnrekordslot:
    case vnSektorrekord:
    case vnSektorrekordfahrer:
    case vnTopspeedrekord:
    case vnTopspeedrekordfahrer:
    case vnBestzeitsektorfahrer:
    case vnBestzeitsektoraktuellerfahrer:
    case vnSicherheitsrundenzeit:
    case vnCrname:
    case vnCrrenntag:
    case vnCrdurchgang:
    case vnCranzahlrennengesamt:
    case vnCranzahlrennenoffen:
    case vnCranzahlrennengefahren:
    case vnCraktuellesrennen:
    case vnCrplatz:
    case vnCrpunkte:
    case vnCrfahrer:
    case vnSrgruppennr:
    case vnSrgruppeneinzelrennennr:
    case vnScriptVariable:
    case vnAddonVariable:
    case vnPositionimquali:
    case vnCrrundenzahlgesamt:
        return false;
    default:
        return true;
    }
}

QString SkriptText(const TLwFormat& format, TLwSkriptTyp typ, const QString& text, qint64 ganz,
                   double real)
{
    return format.SkriptVariableText(typ, text, ganz, real);
}

// "scriptVariable": "option" names the variable; a whole number is the numbered global
// variable, any other text a variable of the screen's sub-screen package.
TLwWert SkriptVariable(const TLwVarBindung& b, const TLwWertKontext& k, const TLwFormat& f)
{
    // Without sources or a variable name there is nothing to look up, and the element gets an
    // empty text.
    if (!k.Quellen || b.Option.isEmpty())
        return Text(QString());
    TLwSkriptTyp typ = TLwSkriptTyp::Keiner;
    QString text;
    qint64 ganz = 0;
    double real = 0;
    bool istZahl = false;
    // toInt accepts only a string that is a number as a whole: "12" asks for global variable 12,
    // while "12a" or a number too large for int is looked up as a name in the sub-screen's
    // package.
    const int nummer = b.Option.toInt(&istZahl);
    const bool gefunden =
        istZahl ? k.Quellen->GlobaleSkriptVariable(nummer, typ, text, ganz, real)
                : k.Quellen->SkriptVariable(k.SubScreenName, b.Option, typ, text, ganz, real);
    return Text(gefunden ? SkriptText(f, typ, text, ganz, real) : QString());
}

// "addonVariable": the package "GlobalPackageXXX" followed by the slot (0 for element number
// 0), else "GlobalPackageXXX0".
TLwWert AddonVariable(const TLwVarBindung& b, const TLwWertKontext& k, const TLwFormat& f)
{
    if (!k.Quellen || b.AddonVariablenName.isEmpty())
        return Text(QString());
    TLwSkriptTyp typ = TLwSkriptTyp::Keiner;
    QString text;
    qint64 ganz = 0;
    double real = 0;
    const QString basis = QStringLiteral("GlobalPackageXXX");
    // With Nr 2 and Slot 3 the package is "GlobalPackageXXX3"; with Nr 0 it is "GlobalPackageXXX0"
    // whatever the slot.
    const int slot = b.Nr == 0 ? 0 : b.Slot;
    bool gefunden = k.Quellen->SkriptVariable(basis + QString::number(slot), b.AddonVariablenName,
                                              typ, text, ganz, real);
    // The fallback is skipped for slot 0, since it would repeat the lookup that has just failed.
    if (!gefunden && slot != 0)
        gefunden = k.Quellen->SkriptVariable(basis + QLatin1Char('0'), b.AddonVariablenName, typ,
                                             text, ganz, real);
    return Text(gefunden ? SkriptText(f, typ, text, ganz, real) : QString());
}

} // namespace

// Reads the raw value for one binding. The order matters: race data first, then the slot check,
// then the references the cases share. Past the check, a case not listed in BrauchtSlot may index
// by b.Slot directly.
TLwWert LeseVariablenWert(const TLwVarBindung& b, const TLwWertKontext& k, const TLwFormat& f)
{
    if (!k.Renn)
        return {};
    const tTimerWerte& t = k.Renn->Timer;
    const bool slotGueltig = b.Slot >= 1 && b.Slot <= 8;
    if (BrauchtSlot(b.Nummer) && !slotGueltig)
        return {};
    // Slot-bound fields are only touched when the slot is valid (checked above).
    static const tSlotData kLeer{};
    // The empty records are static so that the references below can bind to them without a copy
    // and stay valid.
    static const tFahrerData kKeinFahrer{};
    static const tFahrzeugData kKeinFahrzeug{};
    // With slot 0 or 9 the three references point at the empty records, so a variable that needs
    // no slot gets this far without an array being read out of range.
    const tSlotData& s = slotGueltig ? t.Slot[b.Slot] : kLeer;
    const tFahrerData& fa = slotGueltig ? k.Renn->Fahrer[b.Slot] : kKeinFahrer;
    const tFahrzeugData& fz = slotGueltig ? k.Renn->Fahrzeug[b.Slot] : kKeinFahrzeug;
    const tSingleAusgabe* a = k.Ausgabe;
    const TLwWertQuellen* q = k.Quellen;
    // Lane-change screens show the list entry at the element number.
    const TLwSpurwechselEintrag* liste = nullptr;
    // Element numbers count from 1 and the list from 0: with three entries, Nr 3 reads index 2,
    // while Nr 0 or 4 leaves the pointer null.
    if (k.Spurwechsel && b.Nr >= 1 && b.Nr <= int(k.Spurwechsel->size()))
        liste = &(*k.Spurwechsel)[b.Nr - 1];

    switch (b.Nummer) {
    case vnPosition:
        return Ganz(s.Position);
    case vnFahrer:
        // On a lane-change screen the name comes from the list entry at Nr, not from the slot's
        // driver. The slot must still be 1 to 8, because the check above has already run.
        if (k.Spurwechsel)
            return Text(liste ? liste->Fahrer : QString());
        return Text(fa.FahrerName);
    case vnFahrersn:
        return Text(fa.FahrerNameKurz);
    case vnFahrzeug:
        return Text(fz.FahrzeugName);
    case vnTankinhalt:
        return Ganz(s.TankProzent);
    case vnRundenzeit:
        return Ganz(s.Rundenzeit);
    case vnSchnellsterunde:
    case vnSchnellsterunderd: {
        TLwWert w = Ganz(b.Nummer == vnSchnellsterunde ? s.SchnellsteRunde : s.SchnellsteRundeRd);
        // Marks the slot that holds the session's fastest lap; VariablenText combines this flag
        // with the one the formatter sets.
        w.ZweiteFarbe = t.SchnellsteRundeSlot == b.Slot;
        return w;
    }
    case vnHistrundenzeit:
        return Ganz(0); // the formatter reads the slot's history (TLwFormat::Slot)
    case vnRunde:
        if (k.Spurwechsel)
            return liste ? Ganz(liste->Runden) : TLwWert{};
        return Ganz(s.Runde);
    case vnRestrunden:
        return a ? Ganz(a->RestRunden[b.Slot]) : TLwWert{};
    case vnFahrzeit:
        if (k.Spurwechsel)
            return liste ? Ganz(liste->Zeit) : TLwWert{};
        return Ganz(s.GesamtZeit);
    case vnDurchv:
        return Real(InMs(b.Option) ? s.DurchGeschwMs : s.DurchGeschw);
    case vnTopspeed:
        return Real(InMs(b.Option) ? s.TopSpeed[Block(b.Mst)].GeschwMs
                                   : s.TopSpeed[Block(b.Mst)].Geschw);
    // Both variables read the same field, so a difference in how they look can only come from the
    // TLwFormat in use.
    case vnAbstand:
    case vnAbstandrd:
        return a ? Ganz(a->AbstandRundeFuehrenden[b.Slot]) : TLwWert{};
    case vnAbstandzeit:
        return a ? Ganz(a->AbstandZeitFuehrenden[b.Slot]) : TLwWert{};
    case vnAbstandvordermann:
    case vnAbstandrdvordermann:
        return a ? Ganz(a->AbstandRundeVordermann[b.Slot]) : TLwWert{};
    case vnAbstandzeitvordermann:
        return a ? Ganz(a->AbstandZeitVordermann[b.Slot]) : TLwWert{};
    case vnRundenrekord:
        return Ganz(s.Rekorde.PersRundenrekord);
    case vnRennmodus:
        return Text(a ? a->RennModusText : QString());
    case vnRennmodusbase:
        return Text(a ? a->RennArtText : QString());
    case vnRennzeit: {
        if (!a)
            return Ganz(t.RennUhr);
        // The letter of the session in "option" asks for the other of the two clocks.
        static const char kBuchstabe[] = {'t', 'q', 'r'};
        // The status test must come first, as it keeps the index inside the three letters. In
        // status 1, option "q" gives RennzeitInvers and option "r" gives Rennzeit; "tr" swaps the
        // clock in status 0 and 2.
        const bool anders =
            t.RennStatus <= 2 && b.Option.contains(QLatin1Char(kBuchstabe[t.RennStatus]));
        return Ganz(anders ? a->RennzeitInvers : a->Rennzeit);
    }
    case vnSlot:
    case vnReglerid:
        return Ganz(fa.FahrerID);
    case vnZwischenzeit:
        return Ganz(s.Zwischenzeit[Station(b.Mst)]);
    case vnStatus:
        return Text(a ? a->StatusText : QString());
    case vnDatum:
        return Ganz(0);
    case vnAutoclose:
        // The element number itself is the value; below 1 there is none.
        return b.Nr >= 1 ? Ganz(b.Nr) : TLwWert{};
    case vnDiffletzterunde:
        return Ganz(s.DiffLetzteRunde);
    case vnDiffrundenrekord:
        return Ganz(s.DiffPersRekord);
    case vnDiffschnellsterunde:
        return Ganz(s.DiffSchnellsteRunde);
    case vnSektorzeit:
        return Ganz(s.Sektorzeit[Station(b.Mst)]);
    case vnCrrundenzahlgesamt: {
        qint32 runden = 0;
        // Printing a certificate takes precedence: Nr is then the place in the series, and neither
        // race status nor slot counts.
        if (q && q->UrkundeWirdGedruckt())
            return q->SeriePlatzRunden(b.Nr, runden) ? Ganz(runden) : Text(QString());
        // The slot is tested here because BrauchtSlot lets this variable through without one;
        // otherwise the count of the empty record would be shown.
        if (t.RennStatus == 2 && (k.SerienRennen || k.SpurwechselRennen) && slotGueltig)
            return Ganz(s.SerienRunden);
        return Text(QString());
    }
    case vnCrplatz:
    case vnCrpunkte:
    case vnCrfahrer:
        return Text(q ? q->SeriePlatzText(b.Nummer, b.Nr) : QString());
    case vnCrname:
    case vnCrrenntag:
    case vnCrdurchgang:
    case vnCranzahlrennengesamt:
    case vnCranzahlrennenoffen:
    case vnCranzahlrennengefahren:
    case vnCraktuellesrennen:
        return Text(q && q->SerieLaeuft() ? q->SerienText(b.Nummer) : QString());
    case vnCrnextfahrer:
        return Text(q ? q->NaechsteFahrer(b.Slot) : QString());
    case vnCrpositiongesamt:
    case vnSrgruppennr:
    case vnSrgruppeneinzelrennennr: {
        qint32 wert = 0;
        // Only vnCrpositiongesamt is sure of a valid slot here; the two group variables pass
        // b.Slot on as it stands, even outside 1 to 8.
        return q && q->SerienZahl(b.Nummer, b.Slot, wert) ? Ganz(wert) : Text(QString());
    }
    case vnBoxenstrafe:
        return Text(a ? a->StrafText[b.Slot] : QString());
    case vnSollrennrunden:
        return a ? Ganz(a->ZielRundenAnzeige) : TLwWert{};
    case vnSollrennzeit:
        return a ? Ganz(a->ZeitLimitSek) : TLwWert{};
    case vnBestzeitsektor:
        return Ganz(s.BesteSektorzeit[Station(b.Mst)]);
    case vnBestzeitsektorsum: {
        qint64 summe = 0;
        // Adds the best times from sector 1 up to the chosen one: 12000, 11000 and 13000 with Mst
        // 3 give 36000. An Mst of 0 or 9 gives sector 1 alone.
        for (int i = 1; i <= Station(b.Mst); ++i)
            summe += s.BesteSektorzeit[i];
        return Ganz(summe < 0 ? 0 : summe);
    }
    case vnDurchvsum:
        return Real(InMs(b.Option) ? s.DurchGeschwSchnittMs : s.DurchGeschwSchnitt);
    case vnFahrerln:
        return Text(fa.FullName);
    case vnFahrzeugln:
        return Text(fz.FullName);
    case vnRennbahn:
        return Text(k.RennbahnName);
    case vnRennbahnln:
        return Text(k.RennbahnFullName);
    case vnZeitstrafe:
        // An inactive penalty reads 0 even if Strafzeit still holds a value.
        return Ganz(t.ZeitStrafe[b.Slot].Aktiv ? t.ZeitStrafe[b.Slot].Strafzeit : 0);
    case vnGefahrenestrecke: {
        // Laps times the track length in cm / 100: metres, shown as km by the format.
        const qint64 runden = k.SerienRennen ? s.SerienRunden : s.Runde;
        // Multiplying before dividing keeps the precision: 25 laps of 1250 cm are 31250 cm, shown
        // as 312 m with the fraction dropped. The 64-bit lap count keeps the product from
        // overflowing int.
        return Ganz(runden > 0 ? runden * t.Len / 100 : 0);
    }
    case vnSchnellstetopspeed:
        return Real(InMs(b.Option) ? s.TopSpeed[Block(b.Mst)].BestGeschwMs
                                   : s.TopSpeed[Block(b.Mst)].BestGeschw);
    case vnBahnrekord:
        return Ganz(t.Bahnrekord);
    case vnTank1000:
        return Ganz(s.TankStand1000);
    case vnTankmVolt:
        return Ganz(s.TNTSpannung);
    case vnTankVerbrauchProRunde:
        return Ganz(s.TankverbrauchProRunde);
    case vnTankZeit:
        return Ganz(s.TankZeit);
    case vnRundenzeitlauf:
        return Ganz(s.AnzeigeRundenzeit);
    case vnStrafpunktefahrer:
        return a ? Ganz(a->StrafPunkte[b.Slot]) : TLwWert{};
    case vnSlotrekord:
        return Ganz(s.Rekorde.Slotrekord);
    case vnBahnrekordfahrer:
        return Text(t.BahnrekordFahrer);
    case vnBahnrekordfahrzeug:
        return Text(t.BahnrekordFahrzeug);
    case vnBahnrekorddatum:
        return Text(t.BahnrekordDatum);
    case vnScriptVariable:
        return SkriptVariable(b, k, f);
    case vnAddonVariable:
        return AddonVariable(b, k, f);
    case vnPositionimquali: {
        // Only in qualifying: the place the element number's driver would take with the
        // fastest lap of slot 1.
        if (t.RennStatus != 1 || !q)
            return Text(QString());
        const qint32 zeit = t.Slot[1].SchnellsteRunde;
        // Nr 3 asks about the driver in slot 3; an Nr outside 1 to 8 falls back to the element's
        // own slot, and if that is out of range too, the text stays empty.
        const int fahrerSlot = b.Nr >= 1 && b.Nr <= 8 ? b.Nr : b.Slot;
        qint32 platz = 0;
        if (zeit <= 0 || fahrerSlot < 1 || fahrerSlot > 8 ||
            !q->QualiPlatzBeiZeit(k.Renn->Fahrer[fahrerSlot].FahrerName, zeit, platz))
            return Text(QString());
        return Ganz(platz);
    }
    case vnDurchschnsektorzeit:
        return Ganz(s.SektorSchnitt[Station(b.Mst)]);
    case vnDurchschnrundenzeit:
        return Ganz(s.DurchschnittRundenzeit);
    case vnDiffdurchschnrundenzeit:
        return Ganz(s.DiffDurchschnitt);
    case vnSektorrekord:
        return Ganz(t.SektorRekorde[Station(b.Mst)].Zeit);
    case vnSektorrekordfahrer:
        return Text(t.SektorRekorde[Station(b.Mst)].Fahrer);
    case vnBestzeitsektorfahrer: {
        const int st = Station(b.Mst);
        int bester = 0;
        for (int i = 1; i <= qMin(int(t.CountOfSlots), 8); ++i) {
            const qint32 z = t.Slot[i].BesteSektorzeit[st];
            // Times of 0 or less count as not driven. The strict comparison leaves a tie with the
            // lower slot: 0, 9100, 8900, 8900 gives slot 3. Testing bester for 0 first keeps
            // Slot[0] out of the comparison.
            if (z > 0 && (bester == 0 || z < t.Slot[bester].BesteSektorzeit[st]))
                bester = i;
        }
        return Text(bester ? k.Renn->Fahrer[bester].FahrerName : QString());
    }
    case vnBestzeitsektorrd:
        return Ganz(s.BesteSektorRunde[Station(b.Mst)]);
    case vnSlotrekordfahrer:
        return Text(s.Rekorde.SlotrekordFahrer);
    case vnTopspeedrekord:
        return Real(t.TopSpeedRekorde[Block(b.Mst)].Geschw);
    case vnTopspeedrekordfahrer:
        return Text(t.TopSpeedRekorde[Block(b.Mst)].Fahrer);
    case vnTankStopps:
        return Ganz(s.TankStopps);
    case vnSlotrekordfahrzeug:
        return Text(s.Rekorde.SlotrekordFahrzeug);
    case vnSlotrekorddatum:
        return Text(s.Rekorde.SlotrekordDatum);
    case vnRundenrekorddatum:
        return Text(s.Rekorde.PersRundenrekordDatum);
    case vnBahnrekordslot:
        return Ganz(t.BahnrekordFahrerID);
    case vnDiffbahnrekord:
        return Ganz(s.DiffBahnrekord);
    case vnDiffschnellsterunde2:
        return Ganz(s.DiffBesteRunde);
    case vnTeamname:
        return Text(fa.Team);
    case vnCugeschwwert:
        return Ganz(fz.ControlCenterCU.CUGeschwindigkeit);
    case vnCubremswert:
        return Ganz(fz.ControlCenterCU.CUBremse);
    case vnRundenrekordfz:
        return Ganz(s.Rekorde.PersRundenrekordFz);
    case vnPersslotrekord:
        return Ganz(s.Rekorde.PersSlotrekord);
    case vnPersslotrekordfz:
        return Ganz(s.Rekorde.PersSlotrekordFz);
    case vnRundenrekordfzdatum:
        return Text(s.Rekorde.PersRundenrekordFzDatum);
    case vnFahrzeugrekordabsolut:
        return Ganz(s.Rekorde.FahrzeugRekordAbsolut);
    case vnFahrzeugrekordabsolutfahrer:
        return Text(s.Rekorde.FahrzeugRekordAbsolutFahrer);
    case vnSicherheitsrundenzeit:
        return Ganz(t.SecurityTime);
    case vnBestzeitsektoraktuellerfahrer: {
        // 0 or above 8 read sector 1; the session's best times per station.
        const int st = b.Mst >= 1 && b.Mst <= 8 ? b.Mst : 1;
        return Ganz(t.SektorBestzeiten[st].Zeit);
    }
    // Numbers without a case, such as those of the picture variables, end here with a default
    // value.
    default:
        return {};
    }
}

// Formats one element's value. Text values are taken as they are; only whole and floating-point
// numbers go through the formatter. The zweiteFarbe pointer may be null.
QString VariablenText(const TLwVarBindung& bindung, const TLwWertKontext& kontext,
                      TLwFormat& format, bool* zweiteFarbe)
{
    const TLwWert wert = LeseVariablenWert(bindung, kontext, format);
    QString text;
    // The formatter is shared between calls, so flags left by the previous element must be cleared
    // before this one is formatted.
    format.ZweiteFarbe = false;
    format.NeuZeichnen = false;
    switch (wert.Art) {
    case TLwWert::waKein:
        break;
    case TLwWert::waText:
        text = wert.Text;
        break;
    case TLwWert::waReal:
        text = format.FormatReal(wert.Real);
        break;
    case TLwWert::waGanz: {
        // The lap history needs the slot's data, which the value 0 does not carry. The pointer is
        // set for this one call and then put back, so that the next element does not format with
        // this slot.
        const tSlotData* vorher = format.Slot;
        if (bindung.Nummer == vnHistrundenzeit && kontext.Renn && bindung.Slot >= 1 &&
            bindung.Slot <= 8)
            format.Slot = &kontext.Renn->Timer.Slot[bindung.Slot];
        format.FormatValue(wert.Ganz, text);
        format.Slot = vorher;
        break;
    }
    }
    if (zweiteFarbe)
        *zweiteFarbe = wert.ZweiteFarbe || format.ZweiteFarbe;
    QString mitRahmen;
    // Runs for an empty text as well, so AddPrefixPost decides what an element without a value
    // shows. The colour flag has been handed over by then.
    format.AddPrefixPost(text, mitRahmen);
    return mitRahmen;
}
