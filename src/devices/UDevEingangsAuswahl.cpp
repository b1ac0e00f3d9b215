/*
 * Translates between the controls of the input page and the input record, and builds the texts
 * shown for both. EingangAusAuswahl reduces the ticked controls to a record in which 0 stands for
 * an unused role; AuswahlAusEingang goes the other way and gives unused stations a number the
 * controls can show. EingangsZeilen turns a record into display lines using the same lists that
 * number the controls, so list positions and stored numbers must stay in step. The functions share
 * no state, and the track kind decides whether Slot holds a lane or a car code.
 */
#include "devices/UDevEingangsAuswahl.h"

#include "core/ULkTabellen.h"

namespace {

bool IstCodiert(int courseTyp)
{
    return courseTyp == KursDigital || courseTyp == KursProX;
}

// A number outside the list is shown as itself, so a stored value without a text stays visible:
// with three texts, option 1 gives the second text and option 5 gives "5".
QString OptionText(const QStringList& liste, int option)
{
    return option >= 0 && option < liste.size() ? liste[option] : QString::number(option);
}

// Folds tick and station into one number, 0 meaning not ticked. Stations therefore count from 1; a
// ticked station 0 would come back from AuswahlAusEingang as not ticked.
int Station(bool an, int station)
{
    return an ? station : 0;
}

} // namespace

bool TasterMitKodierung(int tasterFunktion)
{
    return tasterFunktion == 9 || tasterFunktion == 10 || tasterFunktion == 14;
}

QStringList TasterFunktionsListe(int courseTyp)
{
    // The position in this list is the number stored in TasterInputs, so blocked entries are
    // overwritten in place, not removed. The fixed indexes below need AnzahlTasterFunktionen to be
    // at least 15.
    QStringList liste;
    for (int i = 0; i < AnzahlTasterFunktionen; ++i)
        liste << TasterFunktionText(i);
    // Only KursDigital counts as digital here: KursProX gets the same blocked entries as the
    // analogue kind, 11 and 12, although IstCodiert groups it with digital.
    const bool digital = courseTyp == KursDigital;
    // Each kind offers only the functions its tracks have; the others keep their place.
    for (int i : {8, 10, 13, 14})
        if (digital)
            liste[i] = TasterFunktionGesperrt.toString();
    for (int i : {11, 12})
        if (!digital)
            liste[i] = TasterFunktionGesperrt.toString();
    return liste;
}

QStringList EingangsOptionenAusfahrt()
{
    return {QStringLiteral("Tanken und Strafe"), QStringLiteral("nur Boxengasse-Strafe"),
            QStringLiteral("nur Tanken")};
}

QStringList EingangsOptionenEinfahrt()
{
    // Builds on the exit texts, so positions 0 to 2 mean the same in both lists and 3 to 7 add the
    // ID ranges. A text inserted in between would change the meaning of stored options.
    return EingangsOptionenAusfahrt() << QStringLiteral("nur ID1-2") << QStringLiteral("nur ID3-4")
                                      << QStringLiteral("nur ID5-6") << QStringLiteral("nur ID1-3")
                                      << QStringLiteral("nur ID4-6");
}

QStringList EreignisArten()
{
    return {QStringLiteral("Fahrzeug"), QStringLiteral("Taster")};
}

tEingang EingangAusAuswahl(const tEingangsAuswahl& a, int courseTyp)
{
    tEingang e;
    e.StartZiel = a.StartZiel ? 1 : 0;
    e.TankenEinfahrt = a.TankenEinfahrt ? 1 : 0;
    // Sub-options survive only together with their ticked role; a leftover choice under an
    // unticked one is dropped, and a negative list position becomes 0.
    e.NurEinFzDarfTanken = a.TankenEinfahrt && a.NurEinFzDarfTanken;
    e.OptionTankenEinfahrt = a.TankenEinfahrt && a.OptionEinfahrt > 0 ? a.OptionEinfahrt : 0;
    e.TankenAusfahrt = a.TankenAusfahrt ? 1 : 0;
    e.OptionTankenAusfahrt = a.TankenAusfahrt && a.OptionAusfahrt > 0 ? a.OptionAusfahrt : 0;
    e.TankenAufEinerLS = a.TankenAufEinerLS ? 1 : 0;
    e.TopSpeedStart = Station(a.TopSpeedStart, a.TopSpeedStartStation);
    e.TopSpeedStopp = Station(a.TopSpeedStopp, a.TopSpeedStoppStation);
    e.StreckeTopSpeed = a.TopSpeedStopp ? a.Laenge : 0;
    e.Zwischenzeit = Station(a.Zwischenzeit, a.ZwischenzeitStation);
    e.Fruehstart = a.Fruehstart ? 1 : 0;
    // Stored one higher than the list position to leave 0 for no event: "Fahrzeug" becomes 1 and
    // "Taster" 2.
    e.Ereignis = a.Ereignis ? a.EreignisArt + 1 : 0;
    e.TasterInputs = a.Taster && a.TasterFunktion > 0 ? static_cast<uint8_t>(a.TasterFunktion) : 0;
    e.Invertieren = a.Invertieren;
    // Has to follow the assignments above, because the conditions read the finished record. If
    // none of them holds, Slot keeps its initial value.
    if (IstCodiert(courseTyp)) {
        if (TasterMitKodierung(e.TasterInputs))
            e.Slot = a.Kodierung;
    } else if (courseTyp == KursAnalog && e.HatFunktion()) {
        e.Slot = a.Spur;
    }
    return e;
}

tEingangsAuswahl AuswahlAusEingang(const tEingang& e, int courseTyp)
{
    tEingangsAuswahl a;
    a.Invertieren = e.Invertieren;
    a.StartZiel = e.StartZiel != 0;
    a.TankenEinfahrt = e.TankenEinfahrt != 0;
    a.NurEinFzDarfTanken = e.NurEinFzDarfTanken;
    a.OptionEinfahrt = e.OptionTankenEinfahrt;
    a.TankenAusfahrt = e.TankenAusfahrt != 0;
    a.OptionAusfahrt = e.OptionTankenAusfahrt;
    a.TankenAufEinerLS = e.TankenAufEinerLS != 0;
    a.TopSpeedStart = e.TopSpeedStart > 0;
    a.TopSpeedStartStation = e.TopSpeedStart > 0 ? e.TopSpeedStart : 1;
    a.TopSpeedStopp = e.TopSpeedStopp > 0;
    a.TopSpeedStoppStation = e.TopSpeedStopp > 0 ? e.TopSpeedStopp : 1;
    a.Laenge = e.StreckeTopSpeed;
    a.Zwischenzeit = e.Zwischenzeit > 0;
    a.ZwischenzeitStation = e.Zwischenzeit > 0 ? e.Zwischenzeit : 1;
    a.Fruehstart = e.Fruehstart != 0;
    a.Ereignis = e.Ereignis > 0;
    a.EreignisArt = e.Ereignis == 2 ? 1 : 0;
    a.Taster = e.TasterInputs > 0;
    a.TasterFunktion = e.TasterInputs;
    // Slot fills the one control that fits the track kind, while the other keeps its default of 1.
    // A Slot of 0 is also shown as 1.
    if (IstCodiert(courseTyp))
        a.Kodierung = e.Slot > 0 ? e.Slot : 1;
    else
        a.Spur = e.Slot > 0 ? e.Slot : 1;
    return a;
}

QString EingangsKnotenText(int nummer, const QString& anschluss)
{
    return QStringLiteral("E ") + QString::number(nummer) + QStringLiteral(" (") + anschluss +
           QLatin1Char(')');
}

QStringList EingangsZeilen(const tEingang& e, int courseTyp)
{
    QStringList z;
    if (e.Invertieren)
        z << QStringLiteral("Eingang Invertieren");
    if (courseTyp == KursAnalog) {
        // An analogue input without a lane ends here with at most the invert line, even if other
        // fields are set.
        if (e.Slot <= 0)
            return z;
        z << QStringLiteral("Slot=") + QString::number(e.Slot);
    }
    if (e.StartZiel != 0)
        z << QStringLiteral("Start/Ziel ");
    if (e.TankenEinfahrt != 0) {
        z << QStringLiteral("TankenEinfahrt");
        if (e.NurEinFzDarfTanken)
            z << QStringLiteral("nur ein Fahrzeug darf tanken");
        if (e.OptionTankenEinfahrt != 0)
            z << OptionText(EingangsOptionenEinfahrt(), e.OptionTankenEinfahrt);
    }
    if (e.TankenAusfahrt != 0) {
        z << QStringLiteral("TankenAusfahrt");
        if (e.OptionTankenAusfahrt != 0)
            z << OptionText(EingangsOptionenAusfahrt(), e.OptionTankenAusfahrt);
    }
    if (e.TankenAufEinerLS != 0)
        z << QStringLiteral("TankenAufEinerLS");
    if (e.TopSpeedStart > 0)
        z << QStringLiteral("TopSpeedStart(%1) ").arg(e.TopSpeedStart);
    if (e.TopSpeedStopp > 0) {
        z << QStringLiteral("TopSpeedStopp(%1) ").arg(e.TopSpeedStopp);
        z << QStringLiteral("Länge TopSpeedStrecke(%1)=%2")
                 .arg(e.TopSpeedStopp)
                 .arg(e.StreckeTopSpeed);
    }
    if (e.Zwischenzeit > 0)
        z << QStringLiteral("Zwischenzeit(%1) ").arg(e.Zwischenzeit);
    if (e.Fruehstart != 0)
        z << QStringLiteral("Nur Frühstarterkennung");
    if (e.Ereignis > 0)
        z << QStringLiteral("Ereignis erzeugen(") + OptionText(EreignisArten(), e.Ereignis - 1) +
                 QLatin1Char(')');
    if (e.TasterInputs > 0) {
        // value() yields an empty string for a number past the end of the list; a function blocked
        // on this track kind shows the blocked text.
        QString text = TasterFunktionsListe(courseTyp).value(e.TasterInputs);
        if (IstCodiert(courseTyp) && TasterMitKodierung(e.TasterInputs))
            text += QStringLiteral(" Kod.=") + QString::number(e.Slot);
        z << text;
    }
    return z;
}
