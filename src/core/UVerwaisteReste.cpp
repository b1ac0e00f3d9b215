/*
 * Finds the entries of a folder that no running job holds and removes them, with flock as the sign
 * that a job is alive. TArbeitsSperre takes the lock for a job, FuerVerwaisteReste tries the same
 * lock on each match and passes on those it gets, and RaeumeVerwaisteReste supplies the deletion
 * and the count. The lock belongs to the open handle, so closing the handle is the release.
 */
#include "core/UVerwaisteReste.h"

#include "core/ULogFileHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Creates nothing, so the entry must exist before it can be locked; a link at the end of the path
// is refused. Without O_CLOEXEC a started program could inherit the handle and keep the lock
// beyond the job, and without O_NONBLOCK opening a FIFO could wait for a writer.
int OeffneOhneLink(const QString& pfad)
{
    return ::open(QFile::encodeName(pfad).constData(),
                  O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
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

void FuerVerwaisteReste(const QString& ordner, const QString& maske, TRestArt art,
                        const std::function<void(const QFileInfo& rest)>& behandle)
{
    QDir::Filters welche = QDir::Hidden | QDir::NoSymLinks;
    if (art != TRestArt::Ordner)
        welche |= QDir::Files;
    if (art != TRestArt::Datei)
        welche |= QDir::Dirs | QDir::NoDotAndDotDot;
    const QFileInfoList reste = QDir(ordner).entryInfoList({maske}, welche);
    for (const QFileInfo& rest : reste) {
        // The list is a snapshot: an entry renamed or removed since then fails to open and is
        // passed over.
        const int handle = OeffneOhneLink(rest.absoluteFilePath());
        if (handle < 0)
            continue;
        // Held while it is dealt with, so no job can take it up in between.
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0)
            behandle(rest);
        ::close(handle);
    }
}

int RaeumeVerwaisteReste(const QString& ordner, const QString& maske, TRestArt art,
                         const QString& vorgang)
{
    int entfernt = 0;
    FuerVerwaisteReste(ordner, maske, art, [&](const QFileInfo& rest) {
        const QString pfad = rest.absoluteFilePath();
        const bool istOrdner = rest.isDir();
        const bool weg = istOrdner ? QDir(pfad).removeRecursively() : QFile::remove(pfad);
        const QString was = istOrdner ? QStringLiteral("Der Ordner") : QStringLiteral("Die Datei");
        // The arg call with three texts replaces them in one pass, so a "%3" inside a path is not
        // taken for a placeholder.
        LogSystem(weg ? QStringLiteral("%1 %2 eines nicht beendeten %3 wurde entfernt")
                            .arg(was, pfad, vorgang)
                      : QStringLiteral("%1 %2 eines nicht beendeten %3 kann nicht entfernt werden")
                            .arg(was, pfad, vorgang));
        entfernt += weg ? 1 : 0;
    });
    return entfernt;
}
