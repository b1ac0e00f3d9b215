/*
 * Turns a speech text with placeholders into the text to be spoken, and checks whether its percent
 * signs and positions fit the drivers present. Both public functions walk from one percent sign to
 * its partner and split off the position digit with the same helper. Only the replacement looks up
 * values, and it reads race data solely from the tSprachWerte passed in. A missing value comes
 * back from the lookup as nullopt and ends the replacement at once.
 */
#include "sound/USprachPlatzhalter.h"

#include "core/UKonvertierung.h"
#include "sound/USprachWerte.h"

#include <cmath>
#include <optional>

namespace {

// Splits "fahrer2" into the name and the position digit (0 when there is none).
QString Name(const QString& platzhalter, int& position)
{
    position = 0;
    // "%%" yields an empty name, and back() needs at least one character. The empty name matches
    // no value and is spoken as "Fehler".
    if (!platzhalter.isEmpty()) {
        const QChar letztes = platzhalter.back();
        // Only one digit from 1 to 8 is cut off. "fahrer9" keeps its digit, and "fahrer12" becomes
        // "fahrer1" at position 2; neither is a known name.
        if (letztes >= QLatin1Char('1') && letztes <= QLatin1Char('8')) {
            position = letztes.digitValue();
            return platzhalter.chopped(1);
        }
    }
    return platzhalter;
}

QString Sekunden(qint32 ms, int nks)
{
    return MsZuSekTextNk(ms, nks);
}

// The value of one placeholder; nothing when the text must stay silent.
std::optional<QString> Wert(const QString& name, int position, int slot, int nks,
                            const tSprachWerte& werte)
{
    // A position digit takes precedence over the event's slot. A position without a slot gives 0
    // and so the empty record, whose empty driver name silences %fahrer5%.
    const tSprachSlot& w = werte.Von(position > 0 ? werte.SlotAnPosition(position) : slot);
    if (name == QLatin1String("fahrer")) {
        if (w.Fahrer.isEmpty())
            return std::nullopt;
        return w.Fahrer;
    }
    if (name == QLatin1String("fahrzeug")) {
        if (w.Fahrzeug.isEmpty())
            return std::nullopt;
        return w.Fahrzeug;
    }
    if (name == QLatin1String("runde")) {
        if (w.Runde <= 0)
            return std::nullopt;
        return QString::number(w.Runde);
    }
    if (name == QLatin1String("restrunden")) {
        if (w.RestRunden <= 0)
            return std::nullopt;
        return QString::number(w.RestRunden);
    }
    if (name == QLatin1String("topspeed"))
        return QString::number(qint64(std::llround(w.TopSpeed)));
    if (name == QLatin1String("rundenzeit")) {
        if (w.Rundenzeit <= 0 || w.TankStand1000 == 0)
            return std::nullopt;
        return Sekunden(w.Rundenzeit, nks);
    }
    // A record that does not exist yet (MaxInt, -1) would be spoken as a nonsense number.
    if (name == QLatin1String("rundenrekord")) {
        if (!IstZeit(w.PersRundenrekord))
            return std::nullopt;
        return Sekunden(w.PersRundenrekord, nks);
    }
    if (name == QLatin1String("schnellsterunde")) {
        if (!IstZeit(w.SchnellsteRunde))
            return std::nullopt;
        return Sekunden(w.SchnellsteRunde, nks);
    }
    if (name == QLatin1String("abstand")) {
        // Widened before std::abs, because the smallest qint32 has no positive counterpart. -3 is
        // spoken as "3", zero or a positive gap as "0", and more than 100 laps in either direction
        // silences the text.
        const qint64 betrag = std::abs(qint64(w.AbstandRunden));
        if (betrag > 100)
            return std::nullopt;
        return w.AbstandRunden < 0 ? QString::number(betrag) : QStringLiteral("0");
    }
    // The position and the lane (spur) are those of the event's slot; a digit in the placeholder
    // does not change them.
    if (name == QLatin1String("position"))
        return QString::number(werte.Von(slot).Position);
    if (name == QLatin1String("spur"))
        return QString::number(slot);
    // An unknown name does not silence the text: the word is spoken in its place.
    return QStringLiteral("Fehler");
}

} // namespace

QString ErsetzePlatzhalter(const QString& text, int slot, int nks, const tSprachWerte& werte)
{
    QString ergebnis = text;
    qsizetype ab = 0;
    for (;;) {
        const qsizetype anfang = ergebnis.indexOf(QLatin1Char('%'), ab);
        if (anfang < 0)
            return ergebnis;
        const qsizetype ende = ergebnis.indexOf(QLatin1Char('%'), anfang + 1);
        // A percent sign without a partner ends the search and stays in the result;
        // KannTextSprechen refuses such a text.
        if (ende < 0)
            return ergebnis;
        int position = 0;
        const QString name = Name(ergebnis.mid(anfang + 1, ende - anfang - 1), position);
        const std::optional<QString> wert = Wert(name, position, slot, nks, werte);
        if (!wert)
            return QString();
        // Both percent signs go too. In "Hallo %fahrer2%!" the placeholder covers 6 to 14; with
        // the value "Max" the search resumes at 9, on the exclamation mark.
        ergebnis.replace(anfang, ende - anfang + 1, *wert);
        ab = anfang + wert->size();
    }
}

bool KannTextSprechen(const QString& text, int aktiveFahrer)
{
    qsizetype ab = 0;
    for (;;) {
        const qsizetype anfang = text.indexOf(QLatin1Char('%'), ab);
        if (anfang < 0)
            return true;
        const qsizetype ende = text.indexOf(QLatin1Char('%'), anfang + 1);
        if (ende < 0)
            return false;
        int position = 0;
        // Only the position matters here, so the returned name is dropped and an unknown name
        // passes. Without a digit the position is 0, which exceeds no driver count.
        Name(text.mid(anfang + 1, ende - anfang - 1), position);
        if (position > aktiveFahrer)
            return false;
        // Continues behind the closing sign, which would otherwise be taken as the opening of the
        // next placeholder.
        ab = ende + 1;
    }
}
