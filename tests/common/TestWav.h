// A sound file made by the tests: a mono 16-bit WAV of a 440 Hz tone.
#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <cmath>

// `ms` milliseconds of the tone at 8 kHz.
inline QByteArray TestWav(int ms)
{
    const int rate = 8000;
    const int samples = rate * ms / 1000;
    QByteArray daten;
    QDataStream out(&daten, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2)
        << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    for (int i = 0; i < samples; ++i)
        out << qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
    return daten;
}
