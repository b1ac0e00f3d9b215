#include "sound/UStandardSounds.h"

#include "core/UDateiUtils.h"

#include <QDataStream>
#include <QDir>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

// Nested, so that the short names below cannot meet those of the files compiled in the same
// batch.
namespace {
namespace standardsound {

using TKlang = std::vector<double>;

constexpr double kPi = 3.14159265358979323846;

// Samples of `sekunden` length.
TKlang Stille(double sekunden)
{
    return TKlang(size_t(std::lround(sekunden * StandardSoundRate)), 0.0);
}

double Zeit(size_t i)
{
    return double(i) / StandardSoundRate;
}

// Attack and release ramps against clicks at the start and the end.
void Rampen(TKlang& k, double anstieg, double abfall)
{
    const size_t a = size_t(anstieg * StandardSoundRate);
    const size_t r = size_t(abfall * StandardSoundRate);
    for (size_t i = 0; i < k.size(); ++i) {
        double f = 1.0;
        if (i < a)
            f = double(i) / double(a);
        if (r > 0 && i + r > k.size())
            f = std::min(f, double(k.size() - i) / double(r));
        k[i] *= f;
    }
}

// Adds a tone of partials (frequency factor, amplitude) from `start` seconds on, decaying with
// the time constant `tau` (0: held), for `dauer` seconds.
void Ton(TKlang& k, double start, double dauer, double frequenz,
         const std::vector<std::pair<double, double>>& teile, double tau, double anstieg = 0.004)
{
    const size_t von = size_t(start * StandardSoundRate);
    const size_t n = size_t(dauer * StandardSoundRate);
    if (k.size() < von + n)
        k.resize(von + n, 0.0);
    const size_t a = std::max<size_t>(1, size_t(anstieg * StandardSoundRate));
    const size_t r = std::min<size_t>(n, size_t(0.02 * StandardSoundRate));
    for (size_t i = 0; i < n; ++i) {
        const double t = Zeit(i);
        double huelle = tau > 0 ? std::exp(-t / tau) : 1.0;
        if (i < a)
            huelle *= double(i) / double(a);
        if (i + r > n)
            huelle *= double(n - i) / double(r);
        double wert = 0;
        for (const auto& [faktor, amplitude] : teile)
            wert += amplitude * std::sin(2 * kPi * frequenz * faktor * t);
        k[von + i] += huelle * wert;
    }
}

// A repeatable noise source (xorshift), values in -1..1.
class TRauschen
{
public:
    explicit TRauschen(quint32 saat) : m_Zustand(saat) {}
    double Naechster()
    {
        m_Zustand ^= m_Zustand << 13;
        m_Zustand ^= m_Zustand >> 17;
        m_Zustand ^= m_Zustand << 5;
        return double(m_Zustand) / 2147483648.0 - 1.0;
    }

private:
    quint32 m_Zustand;
};

// One-pole low-pass filter with the cut-off frequency in Hz.
void Tiefpass(TKlang& k, double grenze)
{
    const double a = 1.0 - std::exp(-2 * kPi * grenze / StandardSoundRate);
    double y = 0;
    for (double& x : k) {
        y += a * (x - y);
        x = y;
    }
}

const std::vector<std::pair<double, double>> Sinus = {{1.0, 1.0}};
const std::vector<std::pair<double, double>> Glocke = {{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.12}};
const std::vector<std::pair<double, double>> Blech = {{1.0, 1.0},  {2.0, 0.5},  {3.0, 0.33},
                                                      {4.0, 0.25}, {5.0, 0.2},  {6.0, 0.16}};
const std::vector<std::pair<double, double>> Rechteckig = {{1.0, 1.0}, {3.0, 0.33}, {5.0, 0.2}};
const std::vector<std::pair<double, double>> Metall = {{1.0, 1.0}, {2.76, 0.4}, {5.4, 0.15}};

// Lap: a short bright "ding".
TKlang Rundensound()
{
    TKlang k;
    Ton(k, 0, 0.35, 1567.98, Glocke, 0.08, 0.002);
    return k;
}

// Start shot: a bang of noise over a low thump.
TKlang Startschuss()
{
    TKlang k = Stille(0.6);
    TRauschen r(0x5eed1234u);
    for (size_t i = 0; i < k.size(); ++i)
        k[i] = r.Naechster() * std::exp(-Zeit(i) / 0.06);
    Tiefpass(k, 3500);
    Ton(k, 0, 0.6, 90, Sinus, 0.1, 0.001);
    Rampen(k, 0.001, 0.05);
    return k;
}

// Lap record: a quick rising arpeggio, its last note ringing.
TKlang Rundenrekord()
{
    TKlang k;
    const double noten[] = {1046.5, 1318.51, 1567.98, 2093.0};
    for (int i = 0; i < 4; ++i)
        Ton(k, 0.08 * i, i == 3 ? 0.5 : 0.12, noten[i], Metall, i == 3 ? 0.15 : 0.06);
    return k;
}

// Winner of a simple race: a short fanfare.
TKlang Sieger()
{
    TKlang k;
    const double noten[] = {392.0, 523.25, 659.25, 783.99};
    const double dauer[] = {0.15, 0.15, 0.15, 0.6};
    double start = 0;
    for (int i = 0; i < 4; ++i) {
        Ton(k, start, dauer[i], noten[i], Blech, 0, 0.01);
        start += dauer[i];
    }
    Rampen(k, 0.01, 0.15);
    return k;
}

// Tank full: two chimes, low then high.
TKlang TankIstVoll()
{
    TKlang k;
    Ton(k, 0, 0.2, 987.77, Glocke, 0.12);
    Ton(k, 0.18, 0.45, 1318.51, Glocke, 0.15);
    return k;
}

// Refuelling: gurgling low noise over a slowly rising hum.
TKlang Auftanken()
{
    TKlang k = Stille(1.0);
    TRauschen r(0x0f0e1a57u);
    for (double& x : k)
        x = r.Naechster();
    Tiefpass(k, 500);
    Tiefpass(k, 900);
    for (size_t i = 0; i < k.size(); ++i) {
        const double wellen = 0.5 + 0.5 * std::sin(2 * kPi * 7 * Zeit(i));
        k[i] *= 4.0 * wellen * wellen;
    }
    double phase = 0;
    for (size_t i = 0; i < k.size(); ++i) {
        phase += 2 * kPi * (180 + 140 * Zeit(i)) / StandardSoundRate;
        k[i] += 0.25 * std::sin(phase);
    }
    Rampen(k, 0.05, 0.1);
    return k;
}

// Start light n (1 to 5): a beep, one step higher per light; the fifth an octave up and longer.
TKlang Startlicht(int n)
{
    const double noten[] = {523.25, 587.33, 659.25, 698.46, 1046.5};
    TKlang k;
    Ton(k, 0, n == 5 ? 0.45 : 0.22, noten[n - 1], Rechteckig, 0, 0.005);
    return k;
}

struct TStandardSound
{
    const char* Datei;
    std::function<TKlang()> Klang;
};

const std::vector<TStandardSound>& Sounds()
{
    static const std::vector<TStandardSound> sounds = {
        {"LwRundensound.wav", Rundensound},
        {"LwSiegerEinfachesRennen.wav", Sieger},
        {"LwRundenrekord.wav", Rundenrekord},
        {"LwTankIstVoll.wav", TankIstVoll},
        {"LwAuftanken.wav", Auftanken},
        {"LwStartschuss.wav", Startschuss},
        {"Lwone.wav", [] { return Startlicht(1); }},
        {"Lwtwo.wav", [] { return Startlicht(2); }},
        {"Lwthree.wav", [] { return Startlicht(3); }},
        {"Lwfour.wav", [] { return Startlicht(4); }},
        {"Lwfive.wav", [] { return Startlicht(5); }},
    };
    return sounds;
}

// 16-bit mono PCM, the loudest sample at about -2 dBFS.
QByteArray AlsWav(const TKlang& k)
{
    double spitze = 0;
    for (double x : k)
        spitze = std::max(spitze, std::abs(x));
    const double faktor = spitze > 0 ? 0.8 * 32767 / spitze : 0;
    const quint32 bytes = quint32(k.size() * 2);
    QByteArray daten;
    QDataStream out(&daten, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(StandardSoundRate)
        << quint32(StandardSoundRate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    for (double x : k)
        out << qint16(std::lround(std::clamp(x * faktor, -32767.0, 32767.0)));
    return daten;
}

} // namespace standardsound
} // namespace

QStringList StandardSoundDateien()
{
    QStringList namen;
    for (const standardsound::TStandardSound& s : standardsound::Sounds())
        namen << QLatin1String(s.Datei);
    return namen;
}

QByteArray ErzeugeStandardSound(const QString& datei)
{
    for (const standardsound::TStandardSound& s : standardsound::Sounds())
        if (datei.compare(QLatin1String(s.Datei), Qt::CaseInsensitive) == 0)
            return standardsound::AlsWav(s.Klang());
    return {};
}

int LegeStandardSoundsAn(const QString& soundOrdner, QString* fehler)
{
    if (!QDir().mkpath(soundOrdner)) {
        if (fehler)
            *fehler = QStringLiteral("Ordner %1 kann nicht angelegt werden").arg(soundOrdner);
        return -1;
    }
    int geschrieben = 0;
    for (const standardsound::TStandardSound& s : standardsound::Sounds()) {
        const QString name = QLatin1String(s.Datei);
        if (!FindeDateiOhneGrossKlein(soundOrdner, name).isEmpty())
            continue; // the user's file (any letter case) stays
        QString grund;
        if (!SchreibeDateiSicher(QDir(soundOrdner).filePath(name), standardsound::AlsWav(s.Klang()), grund)) {
            if (fehler)
                *fehler = grund;
            return -1;
        }
        ++geschrieben;
    }
    return geschrieben;
}
