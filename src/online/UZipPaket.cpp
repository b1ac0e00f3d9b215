#include "online/UZipPaket.h"

#include "scripting/UAddOnRBSManager.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <zip.h>

namespace {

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

bool LiegtIn(const QString& pfad, const QString& wurzel)
{
    return pfad == wurzel || pfad.startsWith(wurzel + QLatin1Char('/'));
}

} // namespace

TZipPaket::~TZipPaket()
{
    Schliesse();
}

bool TZipPaket::Oeffne(const QString& datei, QString& fehler)
{
    Schliesse();
    int code = 0;
    m_Zip = zip_open(QFile::encodeName(datei).constData(), ZIP_RDONLY, &code);
    if (!m_Zip) {
        zip_error_t err;
        zip_error_init_with_code(&err, code);
        fehler = QStringLiteral("ZIP-Datei %1 kann nicht gelesen werden: %2")
                     .arg(datei, QString::fromLocal8Bit(zip_error_strerror(&err)));
        zip_error_fini(&err);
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

bool TZipPaket::Lies(int index, QByteArray& daten, QString& fehler) const
{
    daten.clear();
    zip_stat_t st;
    zip_stat_init(&st);
    zip_file_t* f = nullptr;
    if (m_Zip && zip_stat_index(m_Zip, zip_uint64_t(index), 0, &st) == 0)
        f = zip_fopen_index(m_Zip, zip_uint64_t(index), 0);
    if (!f) {
        fehler = QStringLiteral("Eintrag %1 kann nicht gelesen werden").arg(Name(index));
        return false;
    }
    char puffer[65536];
    zip_int64_t n = 0;
    while ((n = zip_fread(f, puffer, sizeof puffer)) > 0)
        daten.append(puffer, qsizetype(n));
    zip_fclose(f);
    if (n < 0 || ((st.valid & ZIP_STAT_SIZE) && zip_uint64_t(daten.size()) != st.size)) {
        fehler = QStringLiteral("Eintrag %1 ist beschädigt").arg(Name(index));
        return false;
    }
    return true;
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

bool EntpackeSicher(const TZipPaket& paket, const QList<int>& eintraege, const QString& ziel,
                    const QString& wurzel, QStringList& probleme, QString& fehler)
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

    // Everything is checked before the first byte is written.
    QList<std::pair<int, QString>> auftrag;
    for (int index : eintraege) {
        const QString name = paket.Name(index);
        QString relativ;
        if (!NormalisiereZipPfad(name, relativ) || !paket.IstGewoehnlich(index))
            return unzulaessig(name);
        if (relativ.endsWith(QLatin1String(".ilc"), Qt::CaseInsensitive))
            continue;
        const QString pfad = zielPfad + QLatin1Char('/') + relativ;
        const QString vorhanden = VorhandenerOrdnerKanonisch(pfad);
        if (!LiegtIn(pfad, wurzelPfad) || vorhanden.isEmpty() ||
            !LiegtIn(vorhanden, wurzelKanonisch) ||
            (!paket.IstOrdner(index) && QFileInfo(pfad).isSymLink()))
            return unzulaessig(name);
        auftrag.append({index, pfad});
    }

    for (const auto& [index, pfad] : auftrag) {
        const QString name = paket.Name(index);
        if (paket.IstOrdner(index)) {
            if (!QDir().mkpath(pfad))
                probleme << QStringLiteral("Unzip Probleme mit Datei: ") + name;
            continue;
        }
        QByteArray daten;
        QString grund;
        QSaveFile datei(pfad);
        datei.setDirectWriteFallback(false);
        const bool ok = paket.Lies(index, daten, grund) && QDir().mkpath(QFileInfo(pfad).path()) &&
                        datei.open(QIODevice::WriteOnly) && datei.write(daten) == daten.size() &&
                        datei.commit();
        if (!ok)
            probleme << QStringLiteral("Unzip Probleme mit Datei: ") + name;
    }
    return true;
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
                          QString& fehler)
{
    QByteArray daten;
    if (!paket.Lies(index, daten, fehler))
        return false;
    QTemporaryDir tmp;
    const QString datei = tmp.filePath(QStringLiteral("Version.xml"));
    QFile f(datei);
    if (!tmp.isValid() || !f.open(QIODevice::WriteOnly) || f.write(daten) != daten.size()) {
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
