#include "screens/ULwFormat.h"

#include "core/UKonvertierung.h"
#include "core/ULkTimerData.h"

#include <cmath>
#include <limits>

namespace {

const QChar kKomma = QLatin1Char(',');

bool IstStundenOption(const QString& option)
{
    return option == QLatin1String("h") || option == QLatin1String("H");
}

// "h:mm:ss" with at least two digits per part (hours not limited) and a truncated fraction
// of "nks" digits (at most three).
QString StundenText(qint32 ms, int nks)
{
    const bool negativ = ms < 0;
    const qint64 t = negativ ? -qint64(ms) : qint64(ms);
    QString s = negativ ? QStringLiteral("-") : QString();
    s += QStringLiteral("%1:%2:%3")
             .arg(t / 3600000, 2, 10, QLatin1Char('0'))
             .arg((t / 60000) % 60, 2, 10, QLatin1Char('0'))
             .arg((t / 1000) % 60, 2, 10, QLatin1Char('0'));
    const int stellen = qMin(nks, 3);
    if (stellen > 0) {
        const QString rest = QStringLiteral("%1").arg(t % 1000, 3, 10, QLatin1Char('0'));
        s += kKomma + rest.left(stellen);
    }
    return s;
}

// The value padded with leading blanks to `breite` characters.
QString Aufgefuellt(const QString& wert, int breite)
{
    return breite > wert.size() ? QString(breite - wert.size(), QLatin1Char(' ')) + wert : wert;
}

// Replaces the first `platzhalter` (optionally followed by one digit, the width) by `wert`.
void ErsetzePlatzhalter(QString& muster, const QString& platzhalter, const QString& wert)
{
    const qsizetype pos = muster.indexOf(platzhalter);
    if (pos < 0)
        return;
    qsizetype laenge = platzhalter.size();
    int breite = 0;
    if (pos + laenge < muster.size() && muster[pos + laenge].isDigit() &&
        muster[pos + laenge].unicode() < 0x80) {
        breite = muster[pos + laenge].unicode() - '0';
        ++laenge;
    }
    muster.replace(pos, laenge, Aufgefuellt(wert, breite));
}

QString MitKomma(double wert, int nks)
{
    QString t = QString::number(wert, 'f', qMax(0, nks));
    t.replace(QLatin1Char('.'), kKomma);
    if (t.startsWith(QLatin1Char('-'))) {
        // "-0,00" for a value that rounds to zero reads as a sign error.
        bool nurNull = true;
        for (const QChar c : t.mid(1))
            nurNull = nurNull && (c == QLatin1Char('0') || c == kKomma);
        if (nurNull)
            t.remove(0, 1);
    }
    return t;
}

} // namespace

TLwFormat::TLwFormat(int nummer, int nks, int len, bool minuten)
    : Nummer(nummer), Nks(nks), Len(len), Minuten(minuten)
{
}

void TLwFormat::Vorbereiten()
{
    QString beispiel = Beispieltext;
    if (!Prefix.isEmpty() && beispiel.startsWith(Prefix))
        beispiel.remove(0, Prefix.size());
    if (!Post.isEmpty() && beispiel.endsWith(Post))
        beispiel.chop(Post.size());
    Minuten = beispiel.contains(QLatin1Char(':'));
    Stunden = IstStundenOption(Option);
}

int TLwFormat::MaxLaenge() const
{
    return Len > 0 ? Len : int(Beispieltext.size());
}

QString TLwFormat::Kuerze(const QString& text) const
{
    const int l = MaxLaenge();
    return l > 0 && text.size() > l ? text.left(l) : text;
}

QString TLwFormat::SekundenText(qint32 ms) const
{
    return MsZuSekTextNk(ms, qMax(0, Nks));
}

QString TLwFormat::ZeitText(qint32 ms) const
{
    const QString text =
        Minuten && !IstStundenOption(Option) ? MsZuMinSekText(ms, qMax(0, Nks)) : SekundenText(ms);
    const int l = MaxLaenge();
    if (l <= 0 || text.size() <= l)
        return text;
    // Cutting decimals is fine; cutting into the whole seconds would show a wrong time.
    return text.size() - l > qMax(0, Nks) ? QStringLiteral("*") : text.left(l);
}

QString TLwFormat::Historie() const
{
    if (!Slot || Mst < 1 || Mst > 20)
        return {};
    const bool sortiert = Option.startsWith(QLatin1Char('S'));
    QString muster = sortiert ? Option.mid(1) : Option;
    qint32 zeit = 0;
    qint32 runde = 0;
    if (sortiert) {
        zeit = Slot->BesteRunden[Mst];
        runde = Slot->BesteRundenNr[Mst];
        if (!IstZeit(zeit) || runde < 0)
            runde = 0;
    } else {
        // The write index points at the place of the next lap: mst 1 is the one before it.
        int index = Slot->RundenHistorieIndex - Mst;
        while (index < 1)
            index += 20;
        if (index > 20)
            return {};
        zeit = Slot->RundenHistorie[index].Rundenzeit;
        runde = Slot->RundenHistorie[index].Runde;
    }
    if (runde <= 0)
        return {};
    const QString zeitText = ZeitText(zeit);
    const QString rundeText = QString::number(runde);
    if (muster.isEmpty())
        return rundeText + QLatin1Char('/') + zeitText;
    ErsetzePlatzhalter(muster, QStringLiteral("R#"), rundeText);
    ErsetzePlatzhalter(muster, QStringLiteral("Z#"), zeitText);
    return muster;
}

void TLwFormat::FormatValue(qint32 wert, QString& text)
{
    ZweiteFarbe = false;
    NeuZeichnen = false;
    text.clear();
    const TLwFormatCode code = FormatCodeVon(Nummer);

    switch (WertRegelVon(Nummer)) {
    case rrLeerNegativ:
        if (wert < 0)
            return;
        break;
    case rrStrichOhneWert:
        // Differences may be 0 or negative; for them only MaxInt means "no value".
        if (wert == MaxInt || (code == TLwFormatCode::T && wert <= 0)) {
            text = QStringLiteral("-.-");
            return;
        }
        break;
    case rrStrichBeiNull:
        if (wert == 0 || wert == MaxInt) {
            text = QStringLiteral("-.-");
            return;
        }
        break;
    case rrLeerUnterEins:
        if (wert < 1)
            return;
        break;
    case rrLeerBeiMinusEins:
        if (wert == -1)
            return;
        break;
    case rrLeerBeiNull:
        if (wert == 0)
            return;
        break;
    case rrKeine:
        break;
    }

    switch (code) {
    case TLwFormatCode::N:
        if (wert < 0)
            return;
        [[fallthrough]];
    case TLwFormatCode::I:
    case TLwFormatCode::R:
    case TLwFormatCode::Q:
    case TLwFormatCode::Text:
    case TLwFormatCode::Real:
    case TLwFormatCode::SR:
    case TLwFormatCode::SE:
    case TLwFormatCode::BF:
    case TLwFormatCode::SV:
    case TLwFormatCode::AV:
        text = Kuerze(QString::number(wert));
        return;
    case TLwFormatCode::T:
        text = ZeitText(wert);
        return;
    case TLwFormatCode::TH:
        if (Stunden || IstStundenOption(Option)) {
            text = StundenText(wert, Nks);
            const int l = MaxLaenge();
            if (l > 0 && text.size() > l)
                text = text.size() - l > qMax(0, Nks) ? QStringLiteral("*") : text.left(l);
        } else {
            text = ZeitText(wert);
        }
        return;
    case TLwFormatCode::S: {
        // Thousandths as a number with "nks" decimals; never minutes.
        const bool minuten = Minuten;
        Minuten = false;
        text = ZeitText(wert);
        Minuten = minuten;
        return;
    }
    case TLwFormatCode::P:
        if (wert > 0)
            text = QLatin1Char('+') + ZeitText(wert);
        return;
    case TLwFormatCode::G:
        if (wert < 0) {
            text = QStringLiteral("+ ") + QString::number(-qint64(wert));
            if (Post.isEmpty())
                text += QStringLiteral(" R");
            text = Kuerze(text);
        } else if (wert > 0 && Post.isEmpty()) {
            text = Kuerze(QStringLiteral("+ ") + SekundenText(wert) + QStringLiteral(" s"));
        }
        return;
    case TLwFormatCode::L:
        if (wert < 0)
            text = QString::number(-qint64(wert));
        return;
    case TLwFormatCode::DF:
        text = ZeitText(wert);
        if (text == QLatin1String("*"))
            text = QStringLiteral("0");
        if (wert > 0)
            text.prepend(QLatin1Char('+'));
        ZweiteFarbe = wert < 0;
        return;
    case TLwFormatCode::DA:
        text = ZeitText(wert);
        if (wert > 0)
            text.prepend(QLatin1Char('+'));
        ZweiteFarbe = wert < 0;
        return;
    case TLwFormatCode::RL:
        if (wert > 0) {
            text = ZeitText(wert);
            ZweiteFarbe = true;
        } else {
            text = ZeitText(wert == std::numeric_limits<qint32>::min() ? MaxInt : -wert);
            NeuZeichnen = true;
        }
        return;
    case TLwFormatCode::D: {
        const QDateTime jetzt = Uhr ? Uhr() : QDateTime::currentDateTime();
        switch (Nks) {
        case 0:
            text = jetzt.toString(QStringLiteral("dd.MM.yyyy"));
            break;
        case 1:
            text = jetzt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
            break;
        case 2:
            text = jetzt.toString(QStringLiteral("HH:mm:ss"));
            break;
        default:
            text = jetzt.toString(QStringLiteral("HH:mm"));
            break;
        }
        return;
    }
    case TLwFormatCode::M:
        if (wert < 1)
            text = QStringLiteral("0:00");
        else
            text = QStringLiteral("%1:%2").arg(wert / 60).arg(wert % 60, 2, 10, QLatin1Char('0'));
        return;
    case TLwFormatCode::H:
        text = Historie();
        return;
    }
}

QString TLwFormat::FormatReal(double wert) const
{
    if ((Nummer == vnSchnellstetopspeed || Nummer == vnTopspeedrekord) && wert == -1.0)
        return QStringLiteral("_._");
    if (!std::isfinite(wert))
        return {};
    return MitKomma(wert, Nks);
}

QString TLwFormat::SkriptVariableText(TLwSkriptTyp typ, const QString& text, qint64 ganz,
                                      double real) const
{
    switch (typ) {
    case TLwSkriptTyp::Text:
        return text;
    case TLwSkriptTyp::Integer: {
        if (Nks < 1 || Nks > 3)
            return QString::number(ganz);
        // Exact decimal shift of the integer, no floating-point rounding.
        const qint64 teiler = Nks == 1 ? 10 : Nks == 2 ? 100 : 1000;
        const bool negativ = ganz < 0;
        const quint64 betrag = negativ ? quint64(0) - quint64(ganz) : quint64(ganz);
        return (negativ ? QStringLiteral("-") : QString()) + QString::number(betrag / teiler) +
               kKomma + QStringLiteral("%1").arg(betrag % teiler, Nks, 10, QLatin1Char('0'));
    }
    case TLwSkriptTyp::Real:
        return std::isfinite(real) ? MitKomma(real, Nks) : QString();
    case TLwSkriptTyp::Keiner:
        break;
    }
    return {};
}

void TLwFormat::AddPrefixPost(const QString& wert, QString& text) const
{
    text = wert.isEmpty() ? QString() : Prefix + wert + Post;
}
