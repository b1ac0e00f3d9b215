#include "core/UVerwaisteReste.h"

#include "core/ULogFileHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int OeffneOhneLink(const QString& pfad)
{
    return ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
}

} // namespace

TArbeitsSperre::TArbeitsSperre(const QString& pfad) : m_Handle(OeffneOhneLink(pfad))
{
    if (m_Handle >= 0 && ::flock(m_Handle, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_Handle);
        m_Handle = -1;
    }
}

TArbeitsSperre::~TArbeitsSperre()
{
    if (m_Handle >= 0)
        ::close(m_Handle);
}

int RaeumeVerwaisteReste(const QString& ordner, const QString& maske, TRestArt art,
                         const QString& vorgang)
{
    const QDir::Filters welche =
        art == TRestArt::Ordner ? QDir::Dirs | QDir::NoDotAndDotDot : QDir::Files | QDir::System;
    const QFileInfoList reste =
        QDir(ordner).entryInfoList({maske}, welche | QDir::Hidden | QDir::NoSymLinks);
    int entfernt = 0;
    for (const QFileInfo& rest : reste) {
        const QString pfad = rest.absoluteFilePath();
        const int handle = OeffneOhneLink(pfad);
        if (handle < 0)
            continue;
        // Held while it is removed, so no job can take it up in between.
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0) {
            const bool istOrdner = art == TRestArt::Ordner;
            const bool weg = istOrdner ? QDir(pfad).removeRecursively() : QFile::remove(pfad);
            const QString was =
                istOrdner ? QStringLiteral("Der Ordner") : QStringLiteral("Die Datei");
            LogSystem(weg ? QStringLiteral("%1 %2 eines nicht beendeten %3 wurde entfernt")
                                .arg(was, pfad, vorgang)
                          : QStringLiteral("%1 %2 eines nicht beendeten %3 kann nicht entfernt "
                                           "werden")
                                .arg(was, pfad, vorgang));
            entfernt += weg ? 1 : 0;
        }
        ::close(handle);
    }
    return entfernt;
}
