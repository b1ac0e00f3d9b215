/*
 * Four independent checks each fill one result record with a name, a verdict and a German text
 * that carries either the finding or the repair steps. A check starts with Ok false and sets it
 * only on positive evidence, so running off the end of a search is the failure case. Rule folders
 * and device nodes come from the passed places, while groups, engines and adapters come from a
 * callback there or, if it is unset, from the system or Qt. PruefeTreiber runs all four, and they
 * share no state apart from the constant rule line.
 */
#include "devices/UTreiberPruefung.h"

#include "core/UDateiUtils.h"

#include <QBluetoothLocalDevice>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextToSpeech>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shown to the user for pasting, so it has to stay a line that UdevRegelPasst accepts; otherwise
// the check would still fail after the advice was followed. If the ids change, change the patterns
// there too.
const QString UdevZeile =
    QStringLiteral("SUBSYSTEM==\"usb\", ATTR{idVendor}==\"04d8\", ATTR{idProduct}==\"0f01\", "
                   "MODE=\"0660\", TAG+=\"uaccess\"");

// The first getgroups call only asks for the count, the second fills the buffer. If the second
// fails or returns a different count, the list is dropped and just the effective group remains.
std::vector<unsigned> EigeneGruppen()
{
    std::vector<unsigned> gruppen;
    const int n = getgroups(0, nullptr);
    if (n > 0) {
        std::vector<gid_t> g(static_cast<std::size_t>(n));
        if (getgroups(n, g.data()) == n)
            gruppen.assign(g.begin(), g.end());
    }
    // POSIX leaves open whether getgroups includes the effective group, so it is added here. A
    // duplicate does no harm because the list is only searched.
    gruppen.push_back(getegid());
    return gruppen;
}

// A gid without an entry in the group database comes back as its number, e.g. 1234 as "1234". The
// name is copied at once because getgrgid returns storage that later group lookups may overwrite.
QString GruppenName(unsigned gid)
{
    if (const group* g = getgrgid(gid))
        return QString::fromLocal8Bit(g->gr_name);
    return QString::number(gid);
}

} // namespace

bool UdevRegelPasst(const QString& zeile)
{
    // Trimming comes first so that an indented "#" is still recognised as a comment.
    const QString z = zeile.trimmed();
    if (z.isEmpty() || z.startsWith(QLatin1Char('#')))
        return false;
    // The "==" is part of the pattern, so a line that assigns with "=" or excludes with "!=" does
    // not count. ATTRS{idVendor} == "04D8" matches: the S is optional, spaces may surround the
    // operator and case is ignored.
    static const QRegularExpression hersteller(
        QStringLiteral("ATTRS?\\{idVendor\\}\\s*==\\s*\"04d8\""),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression produkt(
        QStringLiteral("ATTRS?\\{idProduct\\}\\s*==\\s*\"0f01\""),
        QRegularExpression::CaseInsensitiveOption);
    return hersteller.match(z).hasMatch() && produkt.match(z).hasMatch();
}

// The first matching line ends the search, and its file is named in the text. A folder that does
// not exist yields an empty file list and is simply passed over.
tTreiberPruefung PruefeUdevRegel(const tTreiberPruefOrte& orte)
{
    tTreiberPruefung p;
    p.Name = QStringLiteral("USB-Zugriff auf die Sensor-Module (udev-Regel 04d8:0f01)");
    for (const QString& ordner : orte.UdevOrdner) {
        const QDir dir(ordner);
        for (const QString& name :
             dir.entryList({QStringLiteral("*.rules")}, QDir::Files, QDir::Name)) {
            // A rule file is a few lines; a huge one (or a pipe) is not read.
            QByteArray bytes;
            // A non-empty result is the reason the read failed; such a file is skipped so that one
            // unreadable file does not end the whole check.
            if (!LeseDateiBegrenztGrund(dir.filePath(name), 1024 * 1024, bytes).isEmpty())
                continue;
            const QStringList zeilen = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
            for (const QString& zeile : zeilen) {
                if (UdevRegelPasst(zeile)) {
                    p.Ok = true;
                    p.Text = QStringLiteral("Regel gefunden in ") + dir.filePath(name);
                    return p;
                }
            }
        }
    }
    // The file name's 70 matters: systemd acts on the uaccess tag in its own rule file numbered
    // 73, so the tag must be set by a file that sorts earlier.
    p.Text = QStringLiteral("Keine udev-Regel für die Sensor-Module gefunden. Als root die Datei "
                            "\"/etc/udev/rules.d/70-lapwerk.rules\" mit der Zeile\n") +
             UdevZeile +
             QStringLiteral("\nanlegen, dann \"udevadm control --reload-rules\" und \"udevadm "
                            "trigger\" ausführen und die Sensor-Module neu einstecken.");
    return p;
}

tTreiberPruefung PruefeSerielleGruppe(const tTreiberPruefOrte& orte)
{
    tTreiberPruefung p;
    p.Name = QStringLiteral("Zugriff auf die seriellen Anschlüsse (CU-Kabel, Rundenzähler)");
    QString geraet;
    struct stat info
    {
    };
    for (const QString& g : orte.SerielleGeraete) {
        // The first node that exists decides, and info keeps its owner data for the comparison
        // below. With ttyUSB0 and ttyS0 both present, only the group of ttyUSB0 is looked at.
        if (stat(QFile::encodeName(g).constData(), &info) == 0) {
            geraet = g;
            break;
        }
    }
    if (geraet.isEmpty()) {
        // Without a port there is nothing to compare; Debian gives serial ports to "dialout".
        const group* dialout = getgrnam("dialout");
        if (!dialout) {
            p.Ok = true;
            p.Text = QStringLiteral("Kein serieller Anschluss vorhanden.");
            return p;
        }
        // Putting the gid into info lets the code below treat both cases alike. It is also copied
        // before GruppenName does another group lookup, which may overwrite what dialout points
        // to.
        info.st_gid = dialout->gr_gid;
        geraet = QStringLiteral("(kein Anschluss eingesteckt)");
    }
    // These are the groups of the running process, fixed at login. After usermod the check
    // therefore keeps failing until the user logs in again, which is why the advice ends with that
    // step.
    const std::vector<unsigned> gruppen = orte.Gruppen ? orte.Gruppen() : EigeneGruppen();
    const QString gruppe = GruppenName(info.st_gid);
    for (unsigned g : gruppen) {
        if (g == info.st_gid) {
            p.Ok = true;
            p.Text = QStringLiteral("Der Benutzer ist in der Gruppe \"") + gruppe +
                     QStringLiteral("\" ") + geraet + QLatin1Char('.');
            return p;
        }
    }
    p.Text = QStringLiteral("Der Benutzer ist nicht in der Gruppe \"") + gruppe +
             QStringLiteral("\", der die seriellen Anschlüsse gehören ") + geraet +
             QStringLiteral(". Als root \"usermod -aG ") + gruppe +
             QStringLiteral(" <Benutzername>\" ausführen, dann ab- und wieder anmelden.");
    return p;
}

tTreiberPruefung PruefeSprachEngine(const tTreiberPruefOrte& orte)
{
    tTreiberPruefung p;
    p.Name = QStringLiteral("Sprachausgabe");
    const QStringList engines =
        orte.SprachEngines ? orte.SprachEngines() : QTextToSpeech::availableEngines();
    p.Ok = !engines.isEmpty();
    p.Text = p.Ok ? QStringLiteral("Sprach-Engine vorhanden: ") + engines.join(QStringLiteral(", "))
                  : QStringLiteral("Keine Sprach-Engine gefunden. Das Paket "
                                   "\"qt6-speech-flite-plugin\" (oder "
                                   "\"qt6-speech-speechd-plugin\") installieren.");
    return p;
}

tTreiberPruefung PruefeBluetooth(const tTreiberPruefOrte& orte)
{
    tTreiberPruefung p;
    p.Name = QStringLiteral("Bluetooth (AppConnect, Sensor-Schiene)");
    // The count from Qt is narrowed to int to match the callback's type. Zero or less counts as no
    // adapter.
    const int anzahl = orte.BluetoothAdapter
                           ? orte.BluetoothAdapter()
                           : static_cast<int>(QBluetoothLocalDevice::allDevices().size());
    p.Ok = anzahl > 0;
    p.Text = p.Ok ? QStringLiteral("Bluetooth-Adapter gefunden: ") + QString::number(anzahl)
                  : QStringLiteral("Kein Bluetooth-Adapter gefunden. Adapter einstecken, das Paket "
                                   "\"bluez\" installieren und den Dienst mit \"systemctl enable "
                                   "--now bluetooth\" starten (nur für AppConnect und die "
                                   "Sensor-Schiene nötig).");
    return p;
}

std::vector<tTreiberPruefung> PruefeTreiber(const tTreiberPruefOrte& orte)
{
    // A failed check does not stop the later ones, so the caller gets four entries whatever the
    // findings.
    return {PruefeUdevRegel(orte), PruefeSerielleGruppe(orte), PruefeSprachEngine(orte),
            PruefeBluetooth(orte)};
}
