#include "online/UZipPaket.h"

#include "core/UDateiUtils.h"
#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"
#include "core/UVerwaisteReste.h"
#include "scripting/UAddOnRBSManager.h"
#include "sound/USoundPruefung.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <sys/stat.h>
#include <zip.h>

namespace {

const QString kNichtsEntpackt = QStringLiteral(" Nichts wurde entpackt.");
const QString kAbgebrochen = QStringLiteral("Das Entpacken wurde abgebrochen.");

// The nearest folder of the path that exists, resolved through links; empty when none.
QString VorhandenerOrdnerKanonisch(QString pfad)
{
    while (!pfad.isEmpty()) {
        const QFileInfo info(pfad);
        if (info.exists() || info.isSymLink())
            return info.canonicalFilePath();
        const QString oben = info.path();
        if (oben == pfad)
            break;
        pfad = oben;
    }
    return {};
}

// The nearest folder of the path that exists, as written.
QString VorhandenerOrdner(QString pfad)
{
    while (!pfad.isEmpty() && !QFileInfo(pfad).isDir()) {
        const QString oben = QFileInfo(pfad).path();
        if (oben == pfad)
            return {};
        pfad = oben;
    }
    return pfad;
}

bool LiegtIn(const QString& pfad, const QString& wurzel)
{
    return pfad == wurzel || pfad.startsWith(wurzel + QLatin1Char('/'));
}

// libzip's reasons, in the program's language.
QString ZipFehlerText(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("keine ZIP-Datei oder unvollständig (abgeschnitten)");
    case ZIP_ER_INCONS:
        return QStringLiteral("das Archiv ist widersprüchlich oder beschädigt");
    case ZIP_ER_NOENT:
        return QStringLiteral("die Datei gibt es nicht");
    case ZIP_ER_OPEN:
        return QStringLiteral("die Datei kann nicht geöffnet werden");
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        return QStringLiteral("Lesefehler");
    case ZIP_ER_EOF:
        return QStringLiteral("die Datei endet zu früh");
    case ZIP_ER_MEMORY:
        return QStringLiteral("zu wenig Speicher");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("mehrteilige Archive werden nicht unterstützt");
    case ZIP_ER_CRC:
        return QStringLiteral("die Prüfsumme stimmt nicht");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("die gepackten Daten sind beschädigt");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("das Packverfahren wird nicht unterstützt");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("verschlüsselte Archive werden nicht unterstützt");
    default:
        return QStringLiteral("Fehler %1").arg(code);
    }
}

QString MBText(qint64 bytes)
{
    return QString::number((bytes + TZipGrenzen::MB - 1) / TZipGrenzen::MB);
}

// Removes a file, a link or a folder with everything in it (links are not followed).
bool EntferneAlles(const QString& pfad)
{
    const QFileInfo info(pfad);
    if (info.isDir() && !info.isSymLink())
        return QDir(pfad).removeRecursively();
    return QFile::remove(pfad);
}

bool Umbenenne(const QString& von, const QString& nach)
{
    return std::rename(QFile::encodeName(von).constData(), QFile::encodeName(nach).constData()) ==
           0;
}

// An installed entry steps aside under ".lapwerk-alt-<32 hex digits>-<its name>" while the new one
// takes its place; the name tells where it goes back when a crash came in between.
const QString kBeiseite = QStringLiteral(".lapwerk-alt-");
constexpr qsizetype kBeiseiteKennung = 32;

QString BeiseiteName(const QString& name)
{
    const QString kennung = QUuid::createUuid().toString(QUuid::Id128);
    const QString voll = kBeiseite + kennung + QLatin1Char('-') + name;
    // A name too long for the disk steps aside without it (it cannot be put back by name).
    return QFile::encodeName(voll).size() <= 255 ? voll : kBeiseite + kennung;
}

// What an update cut off between its two renames left in `ordner`: an installed entry set aside
// goes back to its name when nothing took that name; one whose place the new entry already took
// is removed. Each logged. An entry set aside without its name stays untouched.
void RaeumeBeiseiteGelegtes(const QString& ordner)
{
    FuerVerwaisteReste(
        ordner, kBeiseite + QLatin1Char('*'), TRestArt::Beide, [&ordner](const QFileInfo& rest) {
            const QString pfad = rest.absoluteFilePath();
            const QString kennung = rest.fileName().mid(kBeiseite.size());
            if (kennung.size() <= kBeiseiteKennung + 1 ||
                kennung.at(kBeiseiteKennung) != QLatin1Char('-'))
                return;
            const QString name = kennung.mid(kBeiseiteKennung + 1);
            const QString platz = ordner + QLatin1Char('/') + name;
            const QFileInfo platzInfo(platz);
            if (name.contains(QLatin1Char('/')) || name == QLatin1String("..") ||
                name == QLatin1String("."))
                return;
            if (!platzInfo.exists() && !platzInfo.isSymLink()) {
                LogSystem(Umbenenne(pfad, platz) ? QStringLiteral("%1 eines nicht beendeten "
                                                                  "Entpackens wurde wieder zu %2")
                                                       .arg(pfad, platz)
                                                 : QStringLiteral("%1 eines nicht beendeten "
                                                                  "Entpackens kann nicht wieder zu "
                                                                  "%2 werden")
                                                       .arg(pfad, platz));
                return;
            }
            LogSystem(EntferneAlles(pfad) ? QStringLiteral("%1 eines nicht beendeten Entpackens "
                                                           "wurde entfernt; an seiner Stelle "
                                                           "steht %2")
                                                .arg(pfad, platz)
                                          : QStringLiteral("%1 eines nicht beendeten Entpackens "
                                                           "kann nicht entfernt werden")
                                                .arg(pfad));
        });
}

// Copies what lies in `alt` and is missing in `neu` into `neu` (links as links).
bool UebernimmVorhandenes(const QString& alt, const QString& neu)
{
    QDirIterator it(alt, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString ziel = neu + QLatin1Char('/') + QDir(alt).relativeFilePath(info.filePath());
        if (QFileInfo::exists(ziel) || QFileInfo(ziel).isSymLink())
            continue;
        // Where the package put a file in place of an installed folder, the folder goes.
        if (!QDir().mkpath(QFileInfo(ziel).path()))
            continue;
        bool ok = true;
        if (info.isSymLink())
            ok = QFile::link(info.symLinkTarget(), ziel);
        else if (info.isDir())
            ok = QDir().mkpath(ziel);
        else
            ok = QFile::copy(info.filePath(), ziel);
        if (!ok)
            return false;
    }
    return true;
}

QString ZuVieleEintraege(qint64 anzahl, qint64 erlaubt)
{
    return QStringLiteral("Das ZIP-Archiv hat zu viele Einträge: %1, erlaubt sind %2.")
               .arg(anzahl)
               .arg(erlaubt) +
           kNichtsEntpackt;
}

// The number of entries the archive's end records claim, read before libzip reads (and
// allocates for) the central directory. Every end record in the file's last 64 KiB counts, as
// libzip tries each of them; the largest claim wins; 0 when the file has none (libzip then
// tells what is wrong). A count field at its marker 0xFFFF ("see the ZIP64 end record") takes
// the ZIP64 end record's count, found through the locator right before the end record; without
// a readable ZIP64 end record the marker counts as it stands, as libzip then reads it.
quint64 AngegebeneEintraege(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    constexpr qint64 kEndeLaenge = 22;
    constexpr qint64 kZip64Laenge = 56;
    constexpr qint64 kLocatorLaenge = 20;
    const qint64 groesse = f.size();
    const qint64 ab = std::max<qint64>(0, groesse - (kEndeLaenge + 0xFFFF));
    if (!f.seek(ab))
        return 0;
    const QByteArray ende = f.read(groesse - ab);
    const auto u16 = [](const QByteArray& b, qsizetype pos) {
        return quint64(qFromLittleEndian<quint16>(b.constData() + pos));
    };
    const auto u64 = [](const QByteArray& b, qsizetype pos) {
        return qFromLittleEndian<quint64>(b.constData() + pos);
    };
    // The ZIP64 end record the locator before the end record at `pos` names, if it lies whole
    // inside the file.
    const auto zip64Satz = [&](qsizetype pos) -> std::optional<QByteArray> {
        if (pos < kLocatorLaenge ||
            QByteArrayView(ende).sliced(pos - kLocatorLaenge, 4) != QByteArrayView("PK\x06\x07"))
            return std::nullopt;
        const quint64 lage = u64(ende, pos - kLocatorLaenge + 8);
        if (groesse < kZip64Laenge || lage > quint64(groesse - kZip64Laenge) ||
            !f.seek(qint64(lage)))
            return std::nullopt;
        QByteArray satz = f.read(kZip64Laenge);
        if (satz.size() != kZip64Laenge || !satz.startsWith("PK\x06\x06"))
            return std::nullopt;
        return satz;
    };
    quint64 groesste = 0;
    for (qsizetype pos = ende.indexOf("PK\x05\x06"); pos >= 0 && pos + kEndeLaenge <= ende.size();
         pos = ende.indexOf("PK\x05\x06", pos + 1)) {
        const std::optional<QByteArray> zip64 = zip64Satz(pos);
        // This disk's entries, then all entries: classic fields at +8 and +10, ZIP64 ones at
        // +24 and +32.
        for (const auto& [klassisch, weit] : {std::pair{8, 24}, std::pair{10, 32}}) {
            const quint64 anzahl = u16(ende, pos + klassisch);
            if (!zip64)
                groesste = std::max(groesste, anzahl);
            else if (anzahl == 0xFFFF)
                groesste = std::max(groesste, u64(*zip64, weit));
            else
                groesste = std::max({groesste, anzahl, u64(*zip64, weit)});
        }
    }
    return groesste;
}

} // namespace

TZipGrenzen TZipGrenzen::AusEinstellungen()
{
    TZipGrenzen g;
    const int mb =
        RegLeseInteger(RegKeyEinstellungen, QStringLiteral("ZipMaxMB"), int(g.MaxBytes / MB));
    const int verhaeltnis = RegLeseInteger(RegKeyEinstellungen, QStringLiteral("ZipMaxVerhaeltnis"),
                                           int(g.MaxVerhaeltnis));
    const int eintraege =
        RegLeseInteger(RegKeyEinstellungen, QStringLiteral("ZipMaxEintraege"), int(g.MaxEintraege));
    if (mb > 0)
        g.MaxBytes = qint64(mb) * MB;
    if (verhaeltnis > 0)
        g.MaxVerhaeltnis = verhaeltnis;
    if (eintraege > 0)
        g.MaxEintraege = eintraege;
    return g;
}

TZipPaket::~TZipPaket()
{
    Schliesse();
}

bool TZipPaket::Oeffne(const QString& datei, QString& fehler, const TZipGrenzen& grenzen)
{
    Schliesse();
    // A small file may claim a huge directory: the claim is refused before libzip reads it.
    if (const quint64 angegeben = AngegebeneEintraege(datei);
        angegeben > quint64(grenzen.MaxEintraege)) {
        fehler = ZuVieleEintraege(qint64(std::min<quint64>(angegeben, quint64(1) << 62)),
                                  grenzen.MaxEintraege);
        return false;
    }
    // Every entry's local header must agree with its directory entry (name, method, sizes):
    // a package whose directory was changed afterwards would otherwise be installed under
    // names its packer never wrote.
    int code = 0;
    m_Zip = zip_open(QFile::encodeName(datei).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_Zip) {
        fehler = QStringLiteral("ZIP-Datei %1 kann nicht gelesen werden: %2")
                     .arg(datei, ZipFehlerText(code));
        return false;
    }
    m_Datei = datei;
    return true;
}

void TZipPaket::Schliesse()
{
    if (m_Zip)
        zip_discard(m_Zip);
    m_Zip = nullptr;
    m_Datei.clear();
}

int TZipPaket::Anzahl() const
{
    return m_Zip ? int(zip_get_num_entries(m_Zip, 0)) : 0;
}

QString TZipPaket::Name(int index) const
{
    const char* name = m_Zip ? zip_get_name(m_Zip, zip_uint64_t(index), ZIP_FL_ENC_GUESS) : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

int TZipPaket::Finde(const QString& name) const
{
    if (!m_Zip)
        return -1;
    for (int i = 0; i < Anzahl(); ++i)
        if (Name(i) == name)
            return i;
    return -1;
}

bool TZipPaket::IstOrdner(int index) const
{
    const QString name = Name(index);
    return name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'));
}

bool TZipPaket::IstGewoehnlich(int index) const
{
    zip_uint8_t system = 0;
    zip_uint32_t attribute = 0;
    if (!m_Zip ||
        zip_file_get_external_attributes(m_Zip, zip_uint64_t(index), 0, &system, &attribute) != 0)
        return false;
    if (system != ZIP_OPSYS_UNIX)
        return true; // other systems store no file kind here
    const mode_t art = mode_t(attribute >> 16) & S_IFMT;
    return art == 0 || art == S_IFREG || art == S_IFDIR;
}

qint64 TZipPaket::Groesse(int index) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (!m_Zip || zip_stat_index(m_Zip, zip_uint64_t(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE))
        return 0;
    // Kept far from the end of the range so that sums of sizes cannot overflow.
    return qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(1) << 56));
}

qint64 TZipPaket::GepackteGroesse(int index) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (!m_Zip || zip_stat_index(m_Zip, zip_uint64_t(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_COMP_SIZE))
        return 0;
    return qint64(std::min<zip_uint64_t>(st.comp_size, zip_uint64_t(1) << 56));
}

bool TZipPaket::Lies(int index, QByteArray& daten, QString& fehler, qint64 max) const
{
    daten.clear();
    if (Groesse(index) > max) {
        fehler = QStringLiteral("Eintrag %1 ist zu groß").arg(Name(index));
        return false;
    }
    QBuffer puffer(&daten);
    puffer.open(QIODevice::WriteOnly);
    QString grund;
    if (!Schreibe(index, puffer, {}, grund)) {
        daten.clear();
        fehler = QStringLiteral("Eintrag %1: %2").arg(Name(index), grund);
        return false;
    }
    return true;
}

bool TZipPaket::Schreibe(int index, QIODevice& ziel, const std::function<bool(qint64)>& weiter,
                         QString& fehler) const
{
    const qint64 angegeben = Groesse(index);
    zip_file_t* f = m_Zip ? zip_fopen_index(m_Zip, zip_uint64_t(index), 0) : nullptr;
    if (!f) {
        fehler = QStringLiteral("kann nicht gelesen werden");
        return false;
    }
    std::vector<char> puffer(64 * 1024);
    qint64 summe = 0;
    zip_int64_t n = 0;
    bool ok = true;
    // What is inflated is counted here: a declared size that lies stops the entry at once.
    while (ok && (n = zip_fread(f, puffer.data(), puffer.size())) > 0) {
        summe += n;
        if (summe > angegeben) {
            fehler = QStringLiteral("größer als im ZIP-Archiv angegeben");
            ok = false;
        } else if (errno = 0; ziel.write(puffer.data(), n) != n) {
            fehler = QStringLiteral("kann nicht geschrieben werden: ") + SchreibFehlerGrund(ziel);
            ok = false;
        } else if (weiter && !weiter(n)) {
            fehler = kAbgebrochen;
            ok = false;
        }
    }
    if (ok && (n < 0 || summe != angegeben)) {
        fehler = QStringLiteral("beschädigt");
        ok = false;
    }
    zip_fclose(f);
    return ok;
}

bool NormalisiereZipPfad(const QString& name, QString& pfad)
{
    QString p = name;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty() || p.startsWith(QLatin1Char('/')) ||
        (p.size() >= 2 && p.at(1) == QLatin1Char(':')))
        return false;
    QStringList teile = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    teile.removeAll(QStringLiteral("."));
    if (teile.isEmpty() || teile.contains(QStringLiteral("..")))
        return false;
    pfad = teile.join(QLatin1Char('/'));
    return true;
}

QString FindeUnzulaessigenEintrag(const TZipPaket& paket)
{
    QString pfad;
    for (int i = 0; i < paket.Anzahl(); ++i)
        if (!NormalisiereZipPfad(paket.Name(i), pfad) || !paket.IstGewoehnlich(i))
            return paket.Name(i).isEmpty() ? QStringLiteral("(ohne Namen)") : paket.Name(i);
    return {};
}

bool PruefeGroessen(const TZipPaket& paket, const QList<int>& eintraege, const TZipGrenzen& grenzen,
                    QString& fehler)
{
    if (eintraege.size() > grenzen.MaxEintraege) {
        fehler = ZuVieleEintraege(eintraege.size(), grenzen.MaxEintraege);
        return false;
    }
    qint64 summe = 0;
    QString gepresst;
    qint64 verhaeltnis = 0;
    for (int index : eintraege) {
        if (paket.IstOrdner(index))
            continue;
        const qint64 groesse = paket.Groesse(index);
        const qint64 gepackt = std::max<qint64>(paket.GepackteGroesse(index), 1);
        summe += groesse;
        if (gepresst.isEmpty() && groesse >= grenzen.VerhaeltnisAb &&
            groesse > grenzen.MaxVerhaeltnis * gepackt) {
            gepresst = paket.Name(index);
            verhaeltnis = groesse / gepackt;
        }
    }
    if (summe > grenzen.MaxBytes) {
        fehler = QStringLiteral("Das ZIP-Archiv ist zu groß: entpackt %1 MB, erlaubt sind %2 MB.")
                     .arg(MBText(summe), MBText(grenzen.MaxBytes)) +
                 kNichtsEntpackt;
        return false;
    }
    if (!gepresst.isEmpty()) {
        fehler = QStringLiteral("Der Eintrag %1 ist ungewöhnlich stark gepackt (%2 zu 1, erlaubt "
                                "sind %3 zu 1).")
                     .arg(gepresst)
                     .arg(verhaeltnis)
                     .arg(grenzen.MaxVerhaeltnis) +
                 kNichtsEntpackt;
        return false;
    }
    return true;
}

struct TZipEntpacker::TAuftrag
{
    QString Ziel;
    std::unique_ptr<QTemporaryDir> Bereich; // beside the target, removed with the job
    std::unique_ptr<TArbeitsSperre> Sperre; // on Bereich while the job lives
    QStringList Namen;                      // top-level names below the target
};

TZipEntpacker::TZipEntpacker(const TZipPaket& paket, const TZipGrenzen& grenzen)
    : m_Paket(paket), m_Grenzen(grenzen)
{
}

TZipEntpacker::~TZipEntpacker() = default;

bool TZipEntpacker::Bereite(const QList<int>& eintraege, const QString& ziel, const QString& wurzel,
                            QString& fehler)
{
    const QString wurzelPfad = QDir::cleanPath(wurzel);
    const QString zielPfad = QDir::cleanPath(ziel);
    QDir().mkpath(wurzelPfad);
    const QString wurzelKanonisch = QFileInfo(wurzelPfad).canonicalFilePath();
    const auto unzulaessig = [&](const QString& eintrag) {
        fehler =
            QStringLiteral("Unzulässiger Eintrag im ZIP-Archiv, nichts wurde entpackt: ") + eintrag;
        return false;
    };
    if (wurzelKanonisch.isEmpty() || !LiegtIn(zielPfad, wurzelPfad))
        return unzulaessig(ziel);

    // Everything is checked before the first byte is written. The nearest existing folder of
    // a path is looked up once per folder: a package of many files in few folders costs one
    // look-up per folder, not per file.
    QHash<QString, QString> vorhandenIn;
    const auto vorhandenerOrdner = [&vorhandenIn](const QString& pfad) {
        const QString ordner = pfad.section(QLatin1Char('/'), 0, -2);
        auto it = vorhandenIn.constFind(ordner);
        if (it == vorhandenIn.constEnd())
            it = vorhandenIn.insert(ordner, VorhandenerOrdnerKanonisch(ordner));
        return *it;
    };
    QList<std::pair<int, QString>> liste;
    QList<int> dateien;
    for (int index : eintraege) {
        const QString name = m_Paket.Name(index);
        QString relativ;
        if (!NormalisiereZipPfad(name, relativ) || !m_Paket.IstGewoehnlich(index))
            return unzulaessig(name);
        if (relativ.endsWith(QLatin1String(".ilc"), Qt::CaseInsensitive))
            continue;
        const QString pfad = zielPfad + QLatin1Char('/') + relativ;
        // The path itself when it exists (a link is resolved), else its nearest folder.
        const QFileInfo info(pfad);
        const bool da = info.exists() || info.isSymLink();
        const QString vorhanden = da ? info.canonicalFilePath() : vorhandenerOrdner(pfad);
        if (!LiegtIn(pfad, wurzelPfad) || vorhanden.isEmpty() ||
            !LiegtIn(vorhanden, wurzelKanonisch) || (!m_Paket.IstOrdner(index) && info.isSymLink()))
            return unzulaessig(name);
        liste.append({index, relativ});
        dateien << index;
    }
    if (!PruefeGroessen(m_Paket, dateien, m_Grenzen, fehler))
        return false;

    auto auftrag = std::make_unique<TAuftrag>();
    auftrag->Ziel = zielPfad;
    const QString basis = VorhandenerOrdner(zielPfad);
    // What an unpacking that never ended (a crash) left in this folder goes first.
    if (!basis.isEmpty() && !m_Geraeumt.contains(basis)) {
        m_Geraeumt.insert(basis);
        RaeumeVerwaisteReste(basis, QStringLiteral(".lapwerk-entpacken-??????"), TRestArt::Ordner,
                             QStringLiteral("Entpackens"));
    }
    if (basis == zielPfad && !m_BeiseiteGeprueft.contains(zielPfad)) {
        m_BeiseiteGeprueft.insert(zielPfad);
        RaeumeBeiseiteGelegtes(zielPfad);
    }
    auftrag->Bereich =
        std::make_unique<QTemporaryDir>(basis + QStringLiteral("/.lapwerk-entpacken-XXXXXX"));
    if (basis.isEmpty() || !auftrag->Bereich->isValid()) {
        fehler = QStringLiteral("Im Ordner %1 kann nicht entpackt werden.").arg(zielPfad) +
                 kNichtsEntpackt;
        return false;
    }
    const QString bereich = auftrag->Bereich->path();
    auftrag->Sperre = std::make_unique<TArbeitsSperre>(bereich);

    qint64 gesamt = 0;
    for (const auto& [index, relativ] : liste)
        gesamt += m_Paket.IstOrdner(index) ? 0 : m_Paket.Groesse(index);
    qint64 geschrieben = 0;
    const auto weiter = [&](qint64 n) {
        geschrieben += n;
        return !Fortschritt || Fortschritt(geschrieben, gesamt);
    };
    if (Fortschritt && !Fortschritt(0, gesamt)) {
        fehler = kAbgebrochen + kNichtsEntpackt;
        return false;
    }
    QSet<QString> namen;
    QSet<QString> angelegt; // folders made in the area so far
    const auto legeAn = [&angelegt](const QString& ordner) {
        if (angelegt.contains(ordner))
            return true;
        if (!QDir().mkpath(ordner))
            return false;
        angelegt.insert(ordner);
        return true;
    };
    for (const auto& [index, relativ] : liste) {
        const QString name = m_Paket.Name(index);
        const QString pfad = bereich + QLatin1Char('/') + relativ;
        const QString erster = relativ.section(QLatin1Char('/'), 0, 0);
        if (!namen.contains(erster)) {
            namen.insert(erster);
            auftrag->Namen << erster;
        }
        QString grund;
        bool ok = true;
        if (m_Paket.IstOrdner(index)) {
            ok = legeAn(pfad);
        } else {
            QFile datei(pfad);
            ok = legeAn(pfad.section(QLatin1Char('/'), 0, -2)) &&
                 datei.open(QIODevice::WriteOnly) && m_Paket.Schreibe(index, datei, weiter, grund);
            errno = 0;
            if (ok && !datei.flush()) {
                grund =
                    QStringLiteral("kann nicht geschrieben werden: ") + SchreibFehlerGrund(datei);
                ok = false;
            }
            datei.close();
            // A sound of the package passes the sound gate now, not first when it is played.
            if (ok && IstSoundDateiName(relativ)) {
                if (const TSoundPruefung p = PruefeSoundDatei(pfad); !p.Ok()) {
                    fehler =
                        QStringLiteral("Die Sounddatei %1 im ZIP-Archiv wird nicht übernommen: %2.")
                            .arg(name, p.Grund) +
                        kNichtsEntpackt;
                    return false;
                }
            }
        }
        if (ok && EintragFertig && !EintragFertig()) {
            grund = kAbgebrochen;
            ok = false;
        }
        if (!ok) {
            fehler = grund == kAbgebrochen
                         ? kAbgebrochen + kNichtsEntpackt
                         : QStringLiteral("Unzip Probleme mit Datei: ") + name +
                               (grund.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(grund)) +
                               QLatin1Char('.') + kNichtsEntpackt;
            return false;
        }
    }
    // An installed folder keeps the files that the package does not bring.
    for (const QString& erster : auftrag->Namen) {
        const QString alt = zielPfad + QLatin1Char('/') + erster;
        const QFileInfo altInfo(alt);
        if (altInfo.isDir() && !altInfo.isSymLink() &&
            QFileInfo(bereich + QLatin1Char('/') + erster).isDir() &&
            !UebernimmVorhandenes(alt, bereich + QLatin1Char('/') + erster)) {
            fehler = QStringLiteral("Die installierten Dateien in %1 können nicht übernommen "
                                    "werden.")
                         .arg(alt) +
                     kNichtsEntpackt;
            return false;
        }
    }
    m_Auftraege.push_back(std::move(auftrag));
    return true;
}

bool TZipEntpacker::Uebernehme(QString& fehler)
{
    bool alleOk = true;
    qint64 fertig = 0;
    for (std::unique_ptr<TAuftrag>& auftrag : m_Auftraege) {
        const QString bereich = auftrag->Bereich->path();
        if (!QDir().mkpath(auftrag->Ziel)) {
            fehler = QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(auftrag->Ziel);
            alleOk = false;
            continue;
        }
        for (const QString& name : auftrag->Namen) {
            const QString neu = bereich + QLatin1Char('/') + name;
            const QString alt = auftrag->Ziel + QLatin1Char('/') + name;
            const QFileInfo altInfo(alt);
            bool ok = true;
            if (!altInfo.exists() && !altInfo.isSymLink()) {
                ok = Umbenenne(neu, alt);
            } else if (!altInfo.isDir() && !QFileInfo(neu).isDir()) {
                ok = Umbenenne(neu, alt); // a file replaces a file in one step
            } else {
                // Folders: the installed one steps aside, the new one takes its place. It is
                // held meanwhile, so another unpacking does not take it for a crash's leftover.
                const QString beiseite = auftrag->Ziel + QLatin1Char('/') + BeiseiteName(name);
                const TArbeitsSperre sperre(alt);
                ok = Umbenenne(alt, beiseite);
                if (ok && !Umbenenne(neu, alt)) {
                    Umbenenne(beiseite, alt);
                    ok = false;
                }
                if (ok)
                    EntferneAlles(beiseite);
            }
            if (!ok) {
                fehler = QStringLiteral("%1 kann nicht an seinen Platz gebracht werden; das "
                                        "Installierte bleibt unverändert.")
                             .arg(alt);
                alleOk = false;
            }
        }
        auftrag.reset(); // its temporary folder goes now, so that progress counts that too
        if (UebernahmeFortschritt)
            UebernahmeFortschritt(++fertig, qint64(m_Auftraege.size()));
    }
    m_Auftraege.clear();
    return alleOk;
}

bool EntpackeSicher(const TZipPaket& paket, const QList<int>& eintraege, const QString& ziel,
                    const QString& wurzel, QString& fehler, const TEntpackFortschritt& fortschritt)
{
    TZipEntpacker entpacker(paket);
    entpacker.Fortschritt = fortschritt;
    return entpacker.Bereite(eintraege, ziel, wurzel, fehler) && entpacker.Uebernehme(fehler);
}

bool PruefeOnlineDir(const QString& onlineDir, QString& relativ, bool& istAddOn)
{
    QString pfad;
    if (!NormalisiereZipPfad(onlineDir, pfad))
        return false;
    const qsizetype trenner = pfad.indexOf(QLatin1Char('/'));
    if (trenner <= 0)
        return false;
    const QString erster = pfad.left(trenner);
    if (erster.compare(QLatin1String("AddOn"), Qt::CaseInsensitive) == 0) {
        istAddOn = true;
        relativ = QStringLiteral("AddOn") + pfad.mid(trenner);
    } else if (erster.compare(QLatin1String("RennBildschirm"), Qt::CaseInsensitive) == 0) {
        istAddOn = false;
        relativ = QStringLiteral("RennBildschirm") + pfad.mid(trenner);
    } else
        return false;
    return true;
}

bool LiesVersionXmlAusZip(const TZipPaket& paket, int index, QString& version, QString& entwickler,
                          QString& build, QString& onlineDir, QString& schnellstart,
                          QString& fehler, const QString& arbeitsOrdner)
{
    QByteArray daten;
    if (!paket.Lies(index, daten, fehler))
        return false;
    std::optional<QTemporaryDir> tmp;
    if (arbeitsOrdner.isEmpty())
        tmp.emplace();
    const bool bereit = tmp ? tmp->isValid() : QFileInfo(arbeitsOrdner).isDir();
    const QString datei = (tmp ? tmp->path() : arbeitsOrdner) + QStringLiteral("/Version.xml");
    QFile f(datei);
    if (!bereit || !f.open(QIODevice::WriteOnly) || f.write(daten) != daten.size()) {
        fehler = QStringLiteral("Temporäre Datei kann nicht geschrieben werden");
        return false;
    }
    f.close();
    QString reserve;
    if (!TAddOnRBSManager::ReadVersionXML(datei, version, entwickler, build, reserve, onlineDir,
                                          schnellstart, &fehler)) {
        if (fehler.isEmpty())
            fehler = QStringLiteral("Version.xml nicht lesbar");
        return false;
    }
    return true;
}
