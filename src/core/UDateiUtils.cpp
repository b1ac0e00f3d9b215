/*
 * Deletes, copies, finds, reads and writes files and takes path names apart. LoescheOrdner depends
 * on a shared root folder, guarded by a mutex, which has to be set first; until then it removes
 * nothing. Copying and writing go through QSaveFile, so an old target stays intact until the final
 * commit, and the reason for a failure travels back as text. Lookups try a name as written before
 * they compare it without regard to case, and the reading functions work against a size bound
 * given by the caller.
 */
#include "core/UDateiUtils.h"

#include "core/Meldungen.h"
#include "core/ULogFileHelper.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

std::mutex g_WurzelSperre;
QString g_LoeschWurzel; // guarded by g_WurzelSperre

// Backslashes are replaced by hand because QDir::fromNativeSeparators() converts them only on
// Windows.
QString MitSchraegstrich(const QString& pfad)
{
    return QDir::fromNativeSeparators(QString(pfad).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

bool HatMaske(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// Splits "folder/mask" into the folder and the mask; "*.*" means every name, as users of
// these masks expect.
void TeileMaske(const QString& maske, QString& ordner, QString& muster)
{
    const QString m = MitSchraegstrich(maske);
    const qsizetype p = m.lastIndexOf(QLatin1Char('/'));
    ordner = p < 0 ? QDir::currentPath() : m.left(p + 1);
    if (ordner.isEmpty())
        ordner = QStringLiteral("/");
    muster = p < 0 ? m : m.mid(p + 1);
    if (muster == QLatin1String("*.*"))
        muster = QStringLiteral("*");
}

QStringList Eintraege(const QString& maske, QDir::Filters filter)
{
    QString ordner, muster;
    TeileMaske(maske, ordner, muster);
    // A mask that ends in a slash names no entry and yields an empty list, not the whole folder.
    if (muster.isEmpty())
        return {};
    QDir d(ordner);
    return d.entryList(QStringList{muster}, filter | QDir::NoDotAndDotDot | QDir::Hidden,
                       QDir::Name | QDir::IgnoreCase);
}

// Resolved path of the data folder, or "" when none is set or it does not exist.
QString Wurzel()
{
    std::lock_guard<std::mutex> sperre(g_WurzelSperre);
    if (g_LoeschWurzel.isEmpty())
        return QString();
    // Resolved anew on each call, so a folder created after the root was set is still recognised.
    // An empty result makes LiegtIn refuse every path.
    return QFileInfo(MitSchraegstrich(g_LoeschWurzel)).canonicalFilePath();
}

// Compares plain text, so both paths must already be resolved with canonicalFilePath().
// wurzelErlaubt matters only when the two are equal.
bool LiegtIn(const QString& aufgeloest, const QString& wurzel, bool wurzelErlaubt)
{
    if (wurzel.isEmpty() || aufgeloest.isEmpty())
        return false;
    if (aufgeloest == wurzel)
        return wurzelErlaubt;
    // The separator keeps similarly named siblings out: with the root "/srv/data", "/srv/data/x"
    // passes but "/srv/database" does not.
    const QString mitTrenner =
        wurzel.endsWith(QLatin1Char('/')) ? wurzel : wurzel + QLatin1Char('/');
    return aufgeloest.startsWith(mitTrenner);
}

void Verweigert(const QString& pfad)
{
    LogSystem(QStringLiteral("LoescheOrdner: \"%1\" liegt nicht im Datenordner, nichts gelöscht")
                  .arg(pfad));
}

bool Entferne(const QFileInfo& fi)
{
    // isDir() is also true for a link to a folder. The second test sends such a link to
    // QFile::remove(), which takes the link away and leaves the contents behind it alone.
    if (fi.isDir() && !fi.isSymLink())
        return QDir(fi.absoluteFilePath()).removeRecursively();
    return QFile::remove(fi.absoluteFilePath());
}

// Wait cursor while a copy runs; only on the window thread of a GUI application.
class TWarteCursor
{
public:
    TWarteCursor()
    {
        // The decision is stored because override cursors form a stack: the destructor may pop one
        // only if this object pushed one. Copying is disabled for the same reason.
        m_Aktiv = qGuiApp && QThread::currentThread() == qGuiApp->thread();
        if (m_Aktiv)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TWarteCursor()
    {
        if (m_Aktiv)
            QGuiApplication::restoreOverrideCursor();
    }
    TWarteCursor(const TWarteCursor&) = delete;
    TWarteCursor& operator=(const TWarteCursor&) = delete;

private:
    bool m_Aktiv = false;
};

// Follows the parts from dir on: each part as written where it exists, else the entry whose
// name differs from it only in letter case. Every part but the last must be a folder, the last
// a file.
QString FindeTeileOhneGrossKlein(QDir dir, const QStringList& teile)
{
    for (qsizetype i = 0; i < teile.size(); ++i) {
        const bool letzter = i == teile.size() - 1;
        const QString& teil = teile[i];
        QString gefunden;
        const QFileInfo genau(dir.filePath(teil));
        // "." and ".." are taken as they stand, since the listing below leaves them out.
        if (teil == QLatin1String(".") || teil == QLatin1String("..") ||
            (letzter ? genau.isFile() : genau.isDir())) {
            gefunden = teil;
        } else {
            const QStringList eintraege = dir.entryList((letzter ? QDir::Files : QDir::Dirs) |
                                                        QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QString& e : eintraege) {
                if (e.compare(teil, Qt::CaseInsensitive) == 0) {
                    // If several entries differ only in case, the first one in the listing's order
                    // wins.
                    gefunden = e;
                    break;
                }
            }
        }
        if (gefunden.isEmpty())
            return {};
        if (letzter)
            return dir.filePath(gefunden);
        if (!dir.cd(gefunden))
            return {};
    }
    // Reached only when teile is empty.
    return {};
}

} // namespace

void SetzeLoeschWurzel(const QString& datenOrdner)
{
    std::lock_guard<std::mutex> sperre(g_WurzelSperre);
    g_LoeschWurzel = datenOrdner;
}

QString LoeschWurzel()
{
    std::lock_guard<std::mutex> sperre(g_WurzelSperre);
    return g_LoeschWurzel;
}

// Handles three cases in turn: a mask in the last path part, a link to a folder, and a real
// folder. The data folder itself cannot be removed, and a missing target gives false.
bool LoescheOrdner(const QString& ordner)
{
    if (ordner.trimmed().isEmpty()) {
        Verweigert(ordner);
        return false;
    }
    // Fetched once, so the whole call judges by the same root even if another thread sets a new
    // one meanwhile.
    const QString wurzel = Wurzel();
    const QString pfad = MitSchraegstrich(ordner);
    const QFileInfo ziel(pfad);

    if (HatMaske(ziel.fileName())) {
        // Only the parent is resolved; wildcards in earlier parts of the path are not expanded.
        const QString elternOrdner = QFileInfo(ziel.path()).canonicalFilePath();
        if (elternOrdner.isEmpty())
            return false;
        // Strictly below the data folder: a mask in the data folder itself could empty it.
        if (!LiegtIn(elternOrdner, wurzel, false)) {
            Verweigert(ordner);
            return false;
        }
        bool ok = true;
        const QFileInfoList treffer =
            QDir(elternOrdner)
                .entryInfoList(
                    QStringList{ziel.fileName() == QLatin1String("*.*") ? QStringLiteral("*")
                                                                        : ziel.fileName()},
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo& fi : treffer)
            ok = Entferne(fi) && ok;
        return ok;
    }

    if (!ziel.exists() || !ziel.isDir())
        return false;
    // A link inside the data folder may point anywhere: judge by where it leads, and remove
    // only the link itself.
    if (ziel.isSymLink()) {
        // The folder holding the link is checked, not the link's target. Passing true lets a link
        // directly in the data folder be removed.
        if (!LiegtIn(QFileInfo(ziel.absolutePath()).canonicalFilePath(), wurzel, true)) {
            Verweigert(ordner);
            return false;
        }
        return QFile::remove(ziel.absoluteFilePath());
    }
    // Resolving first also covers ".." parts and links higher up in the path: "data/x/../../y" is
    // judged as the "y" beside "data".
    const QString aufgeloest = ziel.canonicalFilePath();
    if (!LiegtIn(aufgeloest, wurzel, false)) {
        Verweigert(ordner);
        return false;
    }
    return QDir(aufgeloest).removeRecursively();
}

void LoescheDateienImOrdner(const QString& ordner)
{
    if (ordner.trimmed().isEmpty())
        return;
    QDir d(MitSchraegstrich(ordner));
    if (!d.exists())
        return;
    // Takes direct entries only, so subfolders and their contents stay. Failed removals are not
    // reported.
    const QFileInfoList dateien =
        d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : dateien)
        QFile::remove(fi.absoluteFilePath());
}

// Puts the question to the user, then leaves the work to KopiereDateiUeberschreiben. An answer of
// no returns false, just as a failed copy does.
bool KopiereDatei(const QString& quelle, const QString& ziel)
{
    if (!QFileInfo(MitSchraegstrich(quelle)).isFile()) {
        MeldungsDialog(QCoreApplication::applicationName(), maOhneSymbol, mkOK,
                       QStringLiteral("Copy: Source file not found: ") + quelle);
        return false;
    }
    if (QFileInfo::exists(MitSchraegstrich(ziel))) {
        if (!FrageJaNein(QStringLiteral("Copy: destination file already exists:") + ziel +
                         QStringLiteral("\nOverwrite (y/n)?")))
            return false;
    }
    return KopiereDateiUeberschreiben(quelle, ziel);
}

bool KopiereDateiUeberschreiben(const QString& quelle, const QString& ziel, QString* grund)
{
    const QString q = MitSchraegstrich(quelle);
    const QString z = MitSchraegstrich(ziel);
    if (!QFileInfo(q).isFile()) {
        ZeigeFehler(QStringLiteral("Source file (to copy) not found:\n") + quelle);
        return false;
    }
    const QString qAufgeloest = QFileInfo(q).canonicalFilePath();
    // A target that does not exist yet has an empty canonical path, which cannot equal that of the
    // existing source.
    if (qAufgeloest == QFileInfo(z).canonicalFilePath())
        return true; // copying a file onto itself changes nothing

    TWarteCursor cursor;
    const auto scheitere = [grund](const QString& text) {
        if (grund)
            *grund = text;
        return false;
    };
    QFile ein(q);
    if (!ein.open(QIODevice::ReadOnly))
        return scheitere(ein.errorString());
    // Bytes go to a temporary file first. Each early return below destroys aus without a commit,
    // so an existing target keeps its old content.
    QSaveFile aus(z);
    if (!aus.open(QIODevice::WriteOnly))
        return scheitere(aus.errorString());
    char puffer[64 * 1024];
    for (;;) {
        const qint64 n = ein.read(puffer, sizeof puffer);
        if (n < 0)
            return scheitere(ein.errorString()); // the copy is dropped with aus
        if (n == 0)
            break;
        // Cleared so that SchreibFehlerGrund sees an error from this write and not one left by an
        // earlier call.
        errno = 0;
        if (aus.write(puffer, n) != n)
            return scheitere(SchreibFehlerGrund(aus));
    }
    return SchliesseSicher(aus, grund);
}

QString FindeDateiOhneGrossKlein(const QString& pfad)
{
    QString p = pfad;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty())
        return {};
    if (QFileInfo(p).isFile())
        return p;
    // The search starts at "/" for an absolute path, else at the current directory. Empty parts
    // are skipped, so "a//b" is treated like "a/b".
    return FindeTeileOhneGrossKlein(QDir::isAbsolutePath(p) ? QDir(QStringLiteral("/")) : QDir(),
                                    p.split(QLatin1Char('/'), Qt::SkipEmptyParts));
}

QString FindeDateiOhneGrossKlein(const QString& ordner, const QString& name)
{
    if (name.trimmed().isEmpty())
        return {};
    QString rel = name;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An absolute name is looked up on its own, and ordner plays no part.
    if (QDir::isAbsolutePath(rel))
        return FindeDateiOhneGrossKlein(rel);
    const QString voll = QDir(ordner).filePath(rel);
    if (QFileInfo(voll).isFile())
        return voll;
    return FindeTeileOhneGrossKlein(QDir(ordner), rel.split(QLatin1Char('/'), Qt::SkipEmptyParts));
}

QString FindeDateiImOrdner(const QString& ordner, const QString& name)
{
    QString rel = name;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Backslashes were converted above, so "..\x" is caught as well. A second character ":" marks
    // a drive letter, and only a part that is exactly ".." is refused: "a..b" passes.
    const bool laufwerk = rel.size() >= 2 && rel.at(1) == QLatin1Char(':');
    if (laufwerk || QDir::isAbsolutePath(rel) ||
        rel.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return {};
    return FindeDateiOhneGrossKlein(ordner, rel);
}

QString SchreibFehlerGrund(const QIODevice& datei)
{
    // Copied before anything else, as later calls may change errno. Callers set it to 0 before the
    // operation; a value that is still 0 means the device's own text is used.
    const int systemFehler = errno;
    if (systemFehler != 0)
        return QString::fromLocal8Bit(std::strerror(systemFehler));
    return datei.errorString();
}

bool SchliesseSicher(QSaveFile& datei, QString* grund)
{
    errno = 0;
    // commit() is tried only after flush() has passed on the buffered bytes. It is the step that
    // puts the new file in the target's place.
    if (datei.flush() && datei.commit())
        return true;
    if (grund)
        *grund = SchreibFehlerGrund(datei);
    return false;
}

bool SchreibeUndSchliesse(QSaveFile& datei, const QByteArray& daten, QString& grund)
{
    errno = 0;
    if (datei.write(daten) != daten.size()) {
        grund = SchreibFehlerGrund(datei); // the copy is dropped with the QSaveFile
        return false;
    }
    return SchliesseSicher(datei, &grund);
}

bool SchreibeDateiSicher(const QString& datei, const QByteArray& daten, QString& fehlertext)
{
    QSaveFile f(datei);
    QString grund;
    if (!f.open(QIODevice::WriteOnly))
        grund = f.errorString();
    else if (SchreibeUndSchliesse(f, daten, grund))
        return true;
    fehlertext = QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(datei, grund);
    return false;
}

TBegrenztGelesen LeseBisGrenze(QFile& datei, qint64 grenze, QByteArray& daten)
{
    daten.clear();
    if (!datei.isSequential()) {
        // The size is tested before reading, so a file over the bound is not loaded at all.
        if (datei.size() > grenze)
            return TBegrenztGelesen::ZuGross;
        daten = datei.readAll();
    } else {
        // In pieces: one read of the whole bound would reserve all of it at once.
        while (daten.size() <= grenze) {
            const QByteArray stueck = datei.read(1 << 20);
            if (stueck.isEmpty())
                break;
            daten += stueck;
        }
    }
    if (datei.error() != QFileDevice::NoError)
        return TBegrenztGelesen::Lesefehler;
    // Also catches a regular file that grew between size() and readAll().
    return daten.size() > grenze ? TBegrenztGelesen::ZuGross : TBegrenztGelesen::Gelesen;
}

QString LeseDateiBegrenztGrund(const QString& datei, qint64 grenze, QByteArray& daten)
{
    QFile f(datei);
    QString grund;
    if (QFileInfo(datei).isDir())
        grund = QStringLiteral("es ist ein Ordner");
    else if (!f.open(QIODevice::ReadOnly))
        grund = f.errorString();
    else if (const TBegrenztGelesen e = LeseBisGrenze(f, grenze, daten);
             e == TBegrenztGelesen::ZuGross)
        grund =
            grenze >= 1024 * 1024
                ? QStringLiteral("sie ist größer als %1 MB").arg(grenze / (1024 * 1024))
                : QStringLiteral("sie ist größer als %1 KB").arg(qMax<qint64>(1, grenze / 1024));
    else if (e == TBegrenztGelesen::Lesefehler)
        grund = f.errorString();
    // An empty reason means success. On failure the buffer is emptied, so callers do not see
    // partly read data.
    if (!grund.isEmpty())
        daten.clear();
    return grund;
}

bool LeseDateiBegrenzt(const QString& datei, qint64 grenze, QByteArray& daten, QString& fehlertext)
{
    const QString grund = LeseDateiBegrenztGrund(datei, grenze, daten);
    if (grund.isEmpty())
        return true;
    fehlertext = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(datei, grund);
    return false;
}

bool OrdnerExistiert(const QString& ordner)
{
    if (ordner.isEmpty())
        return false;
    const QFileInfo fi(MitSchraegstrich(ordner));
    // For a folder, the execute permission on Unix means that it may be entered.
    return fi.isDir() && fi.isExecutable();
}

void ZerlegeDateiname(const QString& datei, QString& pfad, QString& name, QString& erweiterung)
{
    // Without a separator trenner is -1, so left(0) gives an empty path and mid(0) the whole name.
    const qsizetype trenner =
        std::max(datei.lastIndexOf(QLatin1Char('/')), datei.lastIndexOf(QLatin1Char('\\')));
    pfad = datei.left(trenner + 1);
    const QString rest = datei.mid(trenner + 1);
    const qsizetype punkt = rest.lastIndexOf(QLatin1Char('.'));
    if (punkt < 0) {
        name = rest;
        erweiterung.clear();
    } else {
        // The last dot decides and stays with the extension: "a/b.tar.gz" gives "a/", "b.tar" and
        // ".gz", while ".profil" gives an empty name.
        name = rest.left(punkt);
        erweiterung = rest.mid(punkt);
    }
}

QString MitEndSchraegstrich(QString pfad)
{
    if (!pfad.endsWith(QLatin1Char('/')))
        pfad += QLatin1Char('/');
    return pfad;
}

QString OhneBackslash(const QString& pfad)
{
    if (pfad.isEmpty() || pfad == QLatin1String("/"))
        return pfad;
    const QChar letztes = pfad.back();
    if (letztes != QLatin1Char('\\') && letztes != QLatin1Char('/'))
        return pfad;
    // "C:\" keeps its separator, because "C:" alone means the current directory of that drive.
    if (pfad.size() == 3 && pfad.at(1) == QLatin1Char(':'))
        return pfad;
    return pfad.left(pfad.size() - 1);
}

void HoleUnterordner(const QString& maske, QStringList& liste)
{
    liste.append(Eintraege(maske, QDir::Dirs));
}

void HoleDateien(const QString& maske, QStringList& liste)
{
    // Matching folders are listed too, not just files. The entries are bare names without their
    // folder, added after what liste already holds.
    liste.append(Eintraege(maske, QDir::Files | QDir::Dirs | QDir::System));
}
