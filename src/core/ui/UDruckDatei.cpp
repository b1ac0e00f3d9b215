/*
 * Redirects a PDF print to a temporary file beside the target, checks the result and renames it
 * over the target. Until that rename the target is untouched, so any earlier return leaves the old
 * file as it was. The printer's file name is changed only while the drawing callback runs. Prints
 * that do not go into a PDF file pass straight to the callback.
 */
#include "core/ui/UDruckDatei.h"

#include "core/Meldungen.h"
#include "core/UVerwaisteReste.h"

#include <QFile>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPrinter>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

enum class TPdfStand { Ganz, Unvollstaendig, Unlesbar };

// Whole: begins as a PDF, ends with its end mark and is on the disk.
TPdfStand PdfGanz(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return TPdfStand::Unlesbar;
    const qint64 groesse = f.size();
    if (groesse < 16 || f.read(5) != "%PDF-")
        return TPdfStand::Unvollstaendig;
    // The end mark is sought in the last 1024 bytes: a file of 5000 bytes is read from 3976, one
    // of 600 from its start.
    const qint64 schluss = qMin<qint64>(groesse, 1024);
    if (!f.seek(groesse - schluss) || !f.read(schluss).contains("%%EOF"))
        return TPdfStand::Unvollstaendig;
    // Flushed before the rename, so that the new name cannot reach the disk ahead of its contents.
    // A failed flush counts as incomplete.
    return ::fsync(f.handle()) == 0 ? TPdfStand::Ganz : TPdfStand::Unvollstaendig;
}

// Restores the printer's file name however the print ends.
class TAusgabeZurueck
{
public:
    TAusgabeZurueck(QPrinter& drucker, QString name) : m_Drucker(drucker), m_Name(std::move(name))
    {
    }
    ~TAusgabeZurueck() { m_Drucker.setOutputFileName(m_Name); }
    TAusgabeZurueck(const TAusgabeZurueck&) = delete;
    TAusgabeZurueck& operator=(const TAusgabeZurueck&) = delete;

private:
    QPrinter& m_Drucker;
    QString m_Name;
};

} // namespace

bool DruckeSicher(QPrinter& drucker, const std::function<bool(QPrinter&)>& zeichne, QString* fehler)
{
    const QString gewaehlt = drucker.outputFileName();
    // A print preview draws with its own engine and writes no file, whatever the format says.
    const QPaintEngine* engine = drucker.paintEngine();
    // On this path fehler stays untouched, and false means only that zeichne gave false.
    if (drucker.outputFormat() != QPrinter::PdfFormat || gewaehlt.isEmpty() || !engine ||
        engine->type() != QPaintEngine::Pdf)
        return zeichne(drucker);

    QFileInfo info(gewaehlt);
    // A link stays a link: its target is the file that is replaced.
    if (info.isSymLink())
        info = QFileInfo(info.symLinkTarget());
    const QString ziel = info.absoluteFilePath();
    // Names the file as the user chose it, even when a link led elsewhere.
    const auto scheitere = [&](const QString& grund) {
        if (fehler)
            *fehler = QStringLiteral("Die PDF-Datei %1 wurde nicht geschrieben: %2. Eine "
                                     "vorhandene Datei dieses Namens bleibt unverändert.")
                          .arg(gewaehlt, grund);
        return false;
    };

    RaeumeVerwaisteReste(info.absolutePath(), QStringLiteral(".*.druck-??????"), TRestArt::Datei,
                         QStringLiteral("Drucks"));
    // The same folder keeps the rename within one file system. "Liste.pdf" becomes
    // ".Liste.pdf.druck-" plus six characters, which the clean-up pattern above matches.
    QTemporaryFile vorlaeufig(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                              QStringLiteral(".druck-XXXXXX"));
    if (!vorlaeufig.open())
        return scheitere(QStringLiteral("im Ordner kann keine Datei angelegt werden (") +
                         vorlaeufig.errorString() + QLatin1Char(')'));
    // Declared after vorlaeufig, so it is released before that object removes its file.
    const TArbeitsSperre sperre(vorlaeufig.fileName());
    const QString name = vorlaeufig.fileName();
    vorlaeufig.close(); // removed with it unless it was renamed into place
    bool gezeichnet = false;
    {
        // The block ends before the check, so the printer has its old name back on each later
        // return and also if zeichne throws.
        TAusgabeZurueck zurueck(drucker, gewaehlt);
        drucker.setOutputFileName(name);
        gezeichnet = zeichne(drucker);
    }
    // A job that stopped before its first page wrote nothing: the caller says why.
    if (!gezeichnet && QFileInfo(name).size() == 0)
        return false;
    switch (PdfGanz(name)) {
    case TPdfStand::Ganz:
        break;
    case TPdfStand::Unlesbar:
        return scheitere(QStringLiteral("die geschriebene Datei ist nicht lesbar"));
    case TPdfStand::Unvollstaendig:
        return scheitere(QStringLiteral("die Datei wurde nicht vollständig geschrieben "
                                        "(Datenträger voll?)"));
    }
    // QTemporaryFile creates its file for the owner alone; without this the finished PDF would
    // lose the old file's permissions or, if new, be unreadable for others.
    QFile::setPermissions(name, info.exists() ? info.permissions()
                                              : QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ReadGroup | QFile::ReadOther);
    // std::rename replaces an existing file in one step, whereas QFile::rename refuses when the
    // target exists.
    if (std::rename(QFile::encodeName(name).constData(), QFile::encodeName(ziel).constData()) != 0)
        return scheitere(QString::fromLocal8Bit(std::strerror(errno)));
    vorlaeufig.setAutoRemove(false);
    // May be false although the file was replaced: zeichne stopped early but left a complete PDF
    // of the pages so far.
    return gezeichnet;
}

bool DruckeSicherMitMeldung(QPrinter& drucker, const std::function<bool(QPrinter&)>& zeichne)
{
    QString fehler;
    const bool ok = DruckeSicher(drucker, zeichne, &fehler);
    // An empty text with ok false means zeichne itself gave up, which the caller reports.
    if (!fehler.isEmpty())
        ZeigeFehler(fehler);
    return ok;
}
