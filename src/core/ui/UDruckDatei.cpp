#include "core/ui/UDruckDatei.h"

#include "core/Meldungen.h"
#include "core/ULogFileHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPrinter>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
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
    const qint64 schluss = qMin<qint64>(groesse, 1024);
    if (!f.seek(groesse - schluss) || !f.read(schluss).contains("%%EOF"))
        return TPdfStand::Unvollstaendig;
    return ::fsync(f.handle()) == 0 ? TPdfStand::Ganz : TPdfStand::Unvollstaendig;
}

// The hidden file a print writes beside the chosen one: ".<name>.druck-" and six letters or digits.
QString DruckRestMaske()
{
    return QStringLiteral(".*.druck-??????");
}

// Holds a lock on a print's hidden file while the print runs. The lock ends with the process,
// so a hidden file nobody holds is one a crashed or killed print left.
class TDruckSperre
{
public:
    explicit TDruckSperre(int handle) : m_Handle(handle >= 0 ? ::dup(handle) : -1)
    {
        if (m_Handle >= 0)
            ::flock(m_Handle, LOCK_EX | LOCK_NB);
    }
    ~TDruckSperre()
    {
        if (m_Handle >= 0)
            ::close(m_Handle);
    }
    TDruckSperre(const TDruckSperre&) = delete;
    TDruckSperre& operator=(const TDruckSperre&) = delete;

private:
    int m_Handle;
};

// Removes the hidden files of prints that never ended from the folder, each logged; a file a
// running print holds (of this or another process) stays.
void RaeumeDruckReste(const QString& ordner)
{
    const QFileInfoList reste = QDir(ordner).entryInfoList(
        {DruckRestMaske()}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& rest : reste) {
        const QString pfad = rest.absoluteFilePath();
        const int handle =
            ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (handle < 0)
            continue;
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0) {
            if (QFile::remove(pfad))
                LogSystem(QStringLiteral("Druck: die Datei %1 eines nicht beendeten Drucks wurde "
                                         "entfernt")
                              .arg(pfad));
            else
                LogSystem(QStringLiteral("Druck: die Datei %1 eines nicht beendeten Drucks kann "
                                         "nicht entfernt werden")
                              .arg(pfad));
        }
        ::close(handle);
    }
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
    if (drucker.outputFormat() != QPrinter::PdfFormat || gewaehlt.isEmpty() || !engine ||
        engine->type() != QPaintEngine::Pdf)
        return zeichne(drucker);

    QFileInfo info(gewaehlt);
    // A link stays a link: its target is the file that is replaced.
    if (info.isSymLink())
        info = QFileInfo(info.symLinkTarget());
    const QString ziel = info.absoluteFilePath();
    const auto scheitere = [&](const QString& grund) {
        if (fehler)
            *fehler = QStringLiteral("Die PDF-Datei %1 wurde nicht geschrieben: %2. Eine "
                                     "vorhandene Datei dieses Namens bleibt unverändert.")
                          .arg(gewaehlt, grund);
        return false;
    };

    RaeumeDruckReste(info.absolutePath());
    QTemporaryFile vorlaeufig(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                              QStringLiteral(".druck-XXXXXX"));
    if (!vorlaeufig.open())
        return scheitere(QStringLiteral("im Ordner kann keine Datei angelegt werden (") +
                         vorlaeufig.errorString() + QLatin1Char(')'));
    const TDruckSperre sperre(vorlaeufig.handle());
    const QString name = vorlaeufig.fileName();
    vorlaeufig.close(); // removed with it unless it was renamed into place
    bool gezeichnet = false;
    {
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
    QFile::setPermissions(name, info.exists() ? info.permissions()
                                              : QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(name).constData(), QFile::encodeName(ziel).constData()) != 0)
        return scheitere(QString::fromLocal8Bit(std::strerror(errno)));
    vorlaeufig.setAutoRemove(false);
    return gezeichnet;
}

bool DruckeSicherMitMeldung(QPrinter& drucker, const std::function<bool(QPrinter&)>& zeichne)
{
    QString fehler;
    const bool ok = DruckeSicher(drucker, zeichne, &fehler);
    if (!fehler.isEmpty())
        ZeigeFehler(fehler);
    return ok;
}
