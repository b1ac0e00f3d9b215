// Sound files made by the tests: MP3 frames behind an optional ID3 tag and the first page of an
// Ogg stream, with the layouts the sound gate checks (a WAV is common/TestWav.h).
#pragma once

#include <QByteArray>

// One MPEG-1 layer III frame, 128 kbit/s at 44.1 kHz: 417 bytes.
inline QByteArray TestMp3Frame()
{
    QByteArray f(417, '\0');
    f[0] = char(0xFF);
    f[1] = char(0xFB);
    f[2] = char(0x90);
    return f;
}

inline QByteArray TestId3Tag(quint32 laenge)
{
    QByteArray t("ID3\x04\x00\x00", 6);
    for (int s = 21; s >= 0; s -= 7)
        t.append(char((laenge >> s) & 0x7F));
    return t + QByteArray(int(laenge), '\0');
}

inline QByteArray TestMp3(int frames, bool mitId3)
{
    QByteArray d = mitId3 ? TestId3Tag(64) : QByteArray();
    for (int i = 0; i < frames; ++i)
        d += TestMp3Frame();
    return d;
}

// Bitwise, as the Ogg format describes it (polynomial 0x04C11DB7, no reflection).
inline quint32 TestOggCrc(const QByteArray& d)
{
    quint32 crc = 0;
    for (char c : d) {
        crc ^= quint32(quint8(c)) << 24;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// A first Ogg page holding one packet, with a correct checksum.
inline QByteArray TestOggSeite(const QByteArray& paket)
{
    QByteArray s("OggS\x00\x02", 6);
    s += QByteArray(20, '\0'); // granule, serial, sequence, checksum
    s += char(1);
    s += char(paket.size());
    s += paket;
    const quint32 crc = TestOggCrc(s);
    for (int i = 0; i < 4; ++i)
        s[22 + i] = char((crc >> (8 * i)) & 0xFF);
    return s;
}

inline QByteArray TestVorbis()
{
    return TestOggSeite(QByteArray("\x01vorbis") + QByteArray(23, '\x01'));
}
