// ZIP files made by the tests: with libzip plain entries, folder entries and symbolic links;
// written byte by byte (TZipRohEintrag) packages no packer writes: declared sizes that lie,
// damaged data, a gigabyte of zeros in a small file.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

struct TZipTestEintrag
{
    QByteArray Name; // stored as written ("\" and absolute names included)
    QByteArray Inhalt;
    bool Link = false; // a Unix symbolic link whose target is Inhalt
};

// How SchreibeTestZip keeps the files' data: deflated, as packers do, or stored as it is. Stored
// is for packages of thousands of entries whose packing no test looks at: libzip sets up a
// deflate state of a few hundred KB per entry, which under AddressSanitizer takes most of such a
// test's time.
enum class tTestZipDaten { Gepackt, Gespeichert };

inline bool SchreibeTestZip(const QString& datei, const QList<TZipTestEintrag>& eintraege,
                            tTestZipDaten daten = tTestZipDaten::Gepackt)
{
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(datei).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z)
        return false;
    for (const TZipTestEintrag& e : eintraege) {
        zip_int64_t index = -1;
        if (e.Name.endsWith('/'))
            index = zip_dir_add(z, e.Name.constData(), ZIP_FL_ENC_UTF_8);
        else {
            zip_source_t* quelle =
                zip_source_buffer(z, e.Inhalt.constData(), zip_uint64_t(e.Inhalt.size()), 0);
            index = zip_file_add(z, e.Name.constData(), quelle, ZIP_FL_ENC_UTF_8);
            if (index < 0)
                zip_source_free(quelle);
            else if (daten == tTestZipDaten::Gespeichert &&
                     zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0) < 0)
                index = -1;
        }
        if (index < 0) {
            zip_discard(z);
            return false;
        }
        if (e.Link)
            zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    return zip_close(z) == 0;
}

inline QByteArray VersionXmlText(const QByteArray& onlineDir, const QByteArray& version)
{
    return "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><Version><version>" + version +
           "</version><entwickler>Eva</entwickler><build>300</build><onlinedir>" + onlineDir +
           "</onlinedir></Version>";
}

// One entry of a ZIP file written byte by byte: the data as stored (raw deflate for method 8)
// and what the headers declare.
struct TZipRohEintrag
{
    QByteArray Name;
    QByteArray Daten;
    quint16 Methode = 0; // 0 stored, 8 deflate
    quint32 Crc = 0;
    quint32 Groesse = 0; // declared unpacked size
};

inline TZipRohEintrag ZipRohGespeichert(const QByteArray& name, const QByteArray& inhalt)
{
    return {
        name, inhalt, 0,
        quint32(crc32(0, reinterpret_cast<const Bytef*>(inhalt.constData()), uInt(inhalt.size()))),
        quint32(inhalt.size())};
}

// Deflated (raw) and declared as it is.
inline TZipRohEintrag ZipRohGepackt(const QByteArray& name, const QByteArray& inhalt)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray aus(int(deflateBound(&z, uLong(inhalt.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(inhalt.constData()));
    z.avail_in = uInt(inhalt.size());
    z.next_out = reinterpret_cast<Bytef*>(aus.data());
    z.avail_out = uInt(aus.size());
    deflate(&z, Z_FINISH);
    aus.truncate(int(z.total_out));
    deflateEnd(&z);
    TZipRohEintrag e = ZipRohGespeichert(name, inhalt);
    e.Daten = aus;
    e.Methode = 8;
    return e;
}

// `mb` megabytes of zeros, deflated without ever holding them: one flushed block of a megabyte
// repeated, then the final block. A gigabyte packs into about a megabyte.
inline TZipRohEintrag ZipRohNullen(const QByteArray& name, int mb)
{
    const QByteArray null(1024 * 1024, '\0');
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray block(int(deflateBound(&z, uLong(null.size()))) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(null.constData()));
    z.avail_in = uInt(null.size());
    z.next_out = reinterpret_cast<Bytef*>(block.data());
    z.avail_out = uInt(block.size());
    deflate(&z, Z_FULL_FLUSH); // byte-aligned, no reference back: the block repeats as it is
    block.truncate(int(z.total_out));
    QByteArray ende(64, '\0');
    z.next_out = reinterpret_cast<Bytef*>(ende.data());
    z.avail_out = uInt(ende.size());
    deflate(&z, Z_FINISH);
    ende.truncate(int(ende.size() - z.avail_out));
    deflateEnd(&z);

    TZipRohEintrag e;
    e.Name = name;
    e.Methode = 8;
    e.Daten = block.repeated(mb) + ende;
    uLong crc = crc32(0, nullptr, 0);
    for (int i = 0; i < mb; ++i)
        crc = crc32(crc, reinterpret_cast<const Bytef*>(null.constData()), uInt(null.size()));
    e.Crc = quint32(crc);
    e.Groesse = quint32(qint64(mb) * 1024 * 1024);
    return e;
}

// The bytes of a ZIP file (local headers, data, central directory, end record). With `zip64`
// the directory's place, size and entry count are told by a ZIP64 end record and its locator;
// the end record after them carries the markers that say "see the ZIP64 end record" (0xFFFF,
// 0xFFFFFFFF), as packers write it for large archives.
inline QByteArray ZipRoh(const QList<TZipRohEintrag>& eintraege, bool zip64 = false)
{
    const auto u16 = [](QByteArray& b, quint32 v) {
        b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    };
    const auto u32 = [&](QByteArray& b, quint32 v) {
        u16(b, v & 0xFFFF);
        u16(b, v >> 16);
    };
    QByteArray datei;
    QByteArray verzeichnis;
    for (const TZipRohEintrag& e : eintraege) {
        const quint32 lage = quint32(datei.size());
        const auto kopf = [&](QByteArray& b) {
            u16(b, 20); // version needed
            u16(b, 0);  // flags
            u16(b, e.Methode);
            u16(b, 0);      // time
            u16(b, 0x5A21); // date
            u32(b, e.Crc);
            u32(b, quint32(e.Daten.size()));
            u32(b, e.Groesse);
            u16(b, quint32(e.Name.size()));
            u16(b, 0); // extra field
        };
        u32(datei, 0x04034B50);
        kopf(datei);
        datei += e.Name + e.Daten;
        u32(verzeichnis, 0x02014B50);
        u16(verzeichnis, 20); // made by
        kopf(verzeichnis);
        u16(verzeichnis, 0); // comment
        u16(verzeichnis, 0); // disk
        u16(verzeichnis, 0); // internal attributes
        u32(verzeichnis, 0); // external attributes
        u32(verzeichnis, lage);
        verzeichnis += e.Name;
    }
    const auto u64 = [&](QByteArray& b, quint64 v) {
        u32(b, quint32(v & 0xFFFFFFFF));
        u32(b, quint32(v >> 32));
    };
    QByteArray ende;
    if (zip64) {
        const quint64 lage = quint64(datei.size() + verzeichnis.size());
        u32(ende, 0x06064B50);
        u64(ende, 44); // the record's size after this field
        u16(ende, 45); // made by
        u16(ende, 45); // version needed
        u32(ende, 0);  // this disk
        u32(ende, 0);  // the directory's disk
        u64(ende, quint64(eintraege.size()));
        u64(ende, quint64(eintraege.size()));
        u64(ende, quint64(verzeichnis.size()));
        u64(ende, quint64(datei.size()));
        u32(ende, 0x07064B50);
        u32(ende, 0); // the ZIP64 end record's disk
        u64(ende, lage);
        u32(ende, 1); // disks
    }
    u32(ende, 0x06054B50);
    u16(ende, 0);
    u16(ende, 0);
    u16(ende, zip64 ? 0xFFFF : quint32(eintraege.size()));
    u16(ende, zip64 ? 0xFFFF : quint32(eintraege.size()));
    u32(ende, zip64 ? 0xFFFFFFFF : quint32(verzeichnis.size()));
    u32(ende, zip64 ? 0xFFFFFFFF : quint32(datei.size()));
    u16(ende, 0);
    return datei + verzeichnis + ende;
}

inline bool SchreibeZipRoh(const QString& datei, const QByteArray& bytes)
{
    QFile f(datei);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
