// ZIP files made by the tests (libzip): plain entries, folder entries and symbolic links.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <sys/stat.h>
#include <zip.h>

struct TZipTestEintrag
{
    QByteArray Name; // stored as written ("\" and absolute names included)
    QByteArray Inhalt;
    bool Link = false; // a Unix symbolic link whose target is Inhalt
};

inline bool SchreibeTestZip(const QString& datei, const QList<TZipTestEintrag>& eintraege)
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
