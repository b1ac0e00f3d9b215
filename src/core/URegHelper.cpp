#include "core/URegHelper.h"

#include "core/Meldungen.h"
#include "core/UKonvertierung.h"
#include "core/ULogFileHelper.h"
#include "core/USchreibFehler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSettings>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

TRegHelper* RegHelper = nullptr;

namespace {

qint64 Nanosekunden(const timespec& t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// A hand-edited value with commas comes back from the INI reader as a list.
bool AlsText(const QVariant& v, QString& text)
{
    if (!v.isValid())
        return false;
    if (v.typeId() == QMetaType::QStringList) {
        text = v.toStringList().join(QStringLiteral(", "));
        return true;
    }
    if (!v.canConvert<QString>())
        return false;
    text = v.toString();
    return true;
}

// A value as text for comparing what was meant to be written with what was read back: the INI
// text of a value reads back as a string or a list whatever type it was set as.
QStringList VergleichsText(const QVariant& v)
{
    return v.typeId() == QMetaType::QStringList ? v.toStringList() : QStringList{v.toString()};
}

// A name beside the settings file no other write of this or another process uses.
QString KopieName(const QFileInfo& ziel, const char* art)
{
    static std::atomic<quint64> zaehler{0};
    return ziel.absolutePath() + QStringLiteral("/.") + ziel.fileName() +
           QStringLiteral(".%1-%2-%3")
               .arg(QString::fromLatin1(art))
               .arg(qint64(::getpid()))
               .arg(++zaehler);
}

bool Umbenennen(const QString& von, const QString& nach)
{
    return std::rename(QFile::encodeName(von).constData(), QFile::encodeName(nach).constData()) ==
           0;
}

// Makes a change to the settings file through QSettings without ever putting a cut-off copy in
// its place. QSettings keeps a small file's text in its write buffer until it closes its copy
// and does not see that flush fail on a full disk: it would put the cut-off copy in place of
// the settings and report success. So the change is made to a copy beside the file, the copy
// is read back (under a name QSettings has not seen, so it is read from the disk) and compared
// key by key with what was meant to be written, and only a complete copy replaces the file.
// Lines of the file QSettings cannot read are left out of the copy, as QSettings itself does.
// False leaves the file as it was, with grund saying why.
bool AendereSicher(const QString& datei, const std::function<void(QSettings&)>& aendere,
                   QString& grund)
{
    // Two instances on one file would each replace the other's change.
    static std::mutex schreiber;
    std::lock_guard sperre(schreiber);
    QFileInfo info(datei);
    // A link stays a link: its target is the file that is replaced.
    if (info.isSymLink())
        info = QFileInfo(info.symLinkTarget());
    const QString ziel = info.absoluteFilePath();
    if (!QDir().mkpath(info.absolutePath())) {
        grund = QStringLiteral("Zugriffsfehler: der Ordner kann nicht angelegt werden");
        return false;
    }
    QByteArray bisher;
    if (info.exists()) {
        QFile alt(ziel);
        if (!alt.open(QIODevice::ReadOnly)) {
            grund = QStringLiteral("Zugriffsfehler: ") + alt.errorString();
            return false;
        }
        bisher = alt.readAll();
    }
    const QString kopie = KopieName(info, "neu");
    const QString geprueft = KopieName(info, "geprueft");
    const auto aufgeben = [&](const QString& warum) {
        QFile::remove(kopie);
        QFile::remove(geprueft);
        grund = warum;
        return false;
    };
    {
        // A scratch file: written whole or given up, with no need to reach the disk itself.
        QFile f(kopie);
        if (!f.open(QIODevice::WriteOnly) || f.write(bisher) != bisher.size() || !f.flush())
            return aufgeben(QStringLiteral("Schreibfehler: ") + f.errorString());
    }
    if (info.exists())
        QFile::setPermissions(kopie, info.permissions());

    QHash<QString, QStringList> gemeint;
    {
        QSettings s(kopie, QSettings::IniFormat);
        aendere(s);
        s.sync();
        if (s.status() == QSettings::AccessError)
            return aufgeben(QStringLiteral("Zugriffsfehler"));
        for (const QString& name : s.allKeys())
            gemeint.insert(name, VergleichsText(s.value(name)));
    }
    if (!Umbenennen(kopie, geprueft))
        return aufgeben(QStringLiteral("Schreibfehler: ") +
                        QString::fromLocal8Bit(strerror(errno)));
    {
        QSettings gelesen(geprueft, QSettings::IniFormat);
        const QStringList namen = gelesen.allKeys();
        bool gleich = namen.size() == gemeint.size();
        for (qsizetype i = 0; gleich && i < namen.size(); ++i) {
            const auto g = gemeint.constFind(namen[i]);
            gleich = g != gemeint.cend() && *g == VergleichsText(gelesen.value(namen[i]));
        }
        if (!gleich)
            return aufgeben(QStringLiteral("Schreibfehler: die Datei wurde nicht vollständig "
                                           "geschrieben (Datenträger voll?)"));
    }
    // Every copy put in place gets a later modification time than the file it replaces:
    // QSettings reads a file again only when its size or that time changed, and would otherwise
    // keep handing out the replaced file's values after a change that kept the size.
    QDateTime zeit = QDateTime::currentDateTimeUtc();
    if (info.exists() && zeit <= info.lastModified())
        zeit = info.lastModified().addMSecs(1);
    {
        QFile f(geprueft);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(zeit, QFileDevice::FileModificationTime);
    }
    if (!Umbenennen(geprueft, ziel))
        return aufgeben(QStringLiteral("Schreibfehler: ") +
                        QString::fromLocal8Bit(strerror(errno)));
    return true;
}

// The process id in a copy's name (".<file>.<art>-<pid>-<n>"); 0 when there is none.
qint64 KopieProzess(const QString& name)
{
    const QStringList teile = name.split(QLatin1Char('-'));
    return teile.size() >= 3 ? teile[teile.size() - 2].toLongLong() : 0;
}

bool ProzessLebt(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// A settings file QSettings reads without complaint and that ends with a whole line: QSettings
// writes every line with its end, so a copy cut by a crash ends in the middle of one.
bool EinstellungenLesbar(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const qint64 groesse = f.size();
    if (groesse > 0 && (!f.seek(groesse - 1) || f.read(1) != "\n"))
        return false;
    f.close();
    QSettings s(datei, QSettings::IniFormat);
    s.allKeys();
    return s.status() == QSettings::NoError;
}

// The free name in "Backup/" beside the file for a copy of what it held: "<name>_<art>_<time>".
QString SicherungsName(const QFileInfo& info, const QString& art)
{
    const QString ordner = info.absolutePath() + QStringLiteral("/Backup");
    const QString stamm = ordner + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('_') +
                          art + QLatin1Char('_') +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kopie = stamm + QLatin1Char('.') + info.suffix();
    for (int n = 2; QFileInfo::exists(kopie); ++n)
        kopie = stamm + QStringLiteral("_%1.").arg(n) + info.suffix();
    return kopie;
}

// The copies a write that was cut off (a crash, a power cut) left beside the settings file.
// They are never mixed into the file: a scratch copy is removed; a read-back copy replaces the
// file only when the file is missing or unreadable and the copy reads back whole (the file then
// goes to "Backup/" first), otherwise it is removed too. The copies of a process that still
// runs (another instance writing now) are left to it. Every step is logged.
void RaeumeUnterbrocheneKopien(const QString& datei)
{
    QFileInfo info(datei);
    if (info.isSymLink())
        info = QFileInfo(info.symLinkTarget());
    const QDir ordner = info.absoluteDir();
    const QString ziel = info.absoluteFilePath();
    const QString vorsatz = QLatin1Char('.') + info.fileName() + QLatin1Char('.');
    QStringList gepruefte;
    QStringList uebrige;
    // Newest first: of two read-back copies the later write is the one to keep.
    for (const QFileInfo& kopie : ordner.entryInfoList(
             {vorsatz + QStringLiteral("neu-*"), vorsatz + QStringLiteral("geprueft-*")},
             QDir::Files | QDir::Hidden | QDir::System, QDir::Time)) {
        const qint64 pid = KopieProzess(kopie.fileName());
        if (pid == qint64(::getpid()) || ProzessLebt(pid))
            continue;
        (kopie.fileName().startsWith(vorsatz + QStringLiteral("geprueft-")) ? gepruefte : uebrige)
            << kopie.absoluteFilePath();
    }
    if (gepruefte.isEmpty() && uebrige.isEmpty())
        return;
    const bool dateiDa = info.exists();
    if (!dateiDa || !EinstellungenLesbar(ziel)) {
        for (qsizetype i = 0; i < gepruefte.size(); ++i) {
            if (!EinstellungenLesbar(gepruefte[i]))
                continue;
            QString gesichert;
            if (dateiDa) {
                gesichert = SicherungsName(info, QStringLiteral("unlesbar"));
                if (!QDir().mkpath(QFileInfo(gesichert).absolutePath()) ||
                    !Umbenennen(ziel, gesichert))
                    break; // the unreadable file stays; PruefeLesbarkeit tells the user
            }
            if (!Umbenennen(gepruefte[i], ziel))
                break;
            LogSystem(
                QStringLiteral("Die Einstellungsdatei %1 war %2; die vollständige Kopie %3 "
                               "eines unterbrochenen Schreibens wurde übernommen%4")
                    .arg(ziel,
                         dateiDa ? QStringLiteral("nicht lesbar")
                                 : QStringLiteral("nicht vorhanden"),
                         QFileInfo(gepruefte[i]).fileName(),
                         dateiDa
                             ? QStringLiteral(" (die unlesbare Datei liegt in %1)").arg(gesichert)
                             : QString()));
            gepruefte.removeAt(i);
            break;
        }
    }
    for (const QString& kopie : gepruefte + uebrige)
        if (QFile::remove(kopie))
            LogSystem(QStringLiteral("Die Kopie %1 eines unterbrochenen Schreibens der "
                                     "Einstellungsdatei %2 wurde entfernt")
                          .arg(QFileInfo(kopie).fileName(), ziel));
}

} // namespace

TRegHelper::TRegHelper(const QString& datei) : m_Datei(datei.isEmpty() ? StandardDatei() : datei) {}

QString TRegHelper::PruefeLesbarkeit()
{
    std::call_once(m_Geprueft, [this] {
        RaeumeUnterbrocheneKopien(m_Datei);
        const QFileInfo info(m_Datei);
        if (!info.exists())
            return;
        QString grund;
        QFile f(m_Datei);
        if (info.isDir() || !f.open(QIODevice::ReadOnly)) {
            grund = info.isDir() ? QStringLiteral("ein Ordner statt einer Datei")
                                 : QStringLiteral("Zugriffsfehler: ") + f.errorString();
        } else {
            f.close();
            QSettings s(m_Datei, QSettings::IniFormat);
            s.allKeys();
            if (s.status() == QSettings::FormatError)
                grund = QStringLiteral("Formatfehler");
            else if (s.status() == QSettings::AccessError)
                grund = QStringLiteral("Zugriffsfehler");
        }
        if (grund.isEmpty())
            return;
        // QSettings writes back only what it could parse: the copy comes before any write.
        const QString kopie = SicherungsName(info, QStringLiteral("unlesbar"));
        const bool gesichert = !info.isDir() && QDir().mkpath(QFileInfo(kopie).absolutePath()) &&
                               QFile::copy(m_Datei, kopie);
        m_NichtSchreiben = !gesichert;
        m_LeseFehler =
            gesichert
                ? QStringLiteral("Die Einstellungsdatei \"%1\" konnte nicht gelesen werden (%2). "
                                 "Was in ihr nicht lesbar ist, wird durch die Standardwerte "
                                 "ersetzt.\nDer bisherige Inhalt wurde in \"%3\" gesichert.")
                      .arg(QDir::toNativeSeparators(m_Datei), grund,
                           QDir::toNativeSeparators(kopie))
                : QStringLiteral("Die Einstellungsdatei \"%1\" konnte nicht gelesen werden (%2) "
                                 "und nicht gesichert werden. Es gelten die Standardwerte; die "
                                 "Datei bleibt unverändert, Änderungen der Einstellungen werden "
                                 "nicht gespeichert.")
                      .arg(QDir::toNativeSeparators(m_Datei), grund);
        LogSystem(m_LeseFehler);
        const QString text = m_LeseFehler;
        QCoreApplication* app = QCoreApplication::instance();
        if (app)
            QMetaObject::invokeMethod(
                app, [text] { ZeigeWarnung(text); }, Qt::QueuedConnection);
        else
            ZeigeWarnung(text);
    });
    return m_LeseFehler;
}

// The outcome of a write; a refused one (full disk, no access) goes to the system log, since
// most callers cannot do more than carry on with the old value.
bool TRegHelper::Geschrieben(bool ok, const QString& grund, const QString& name) const
{
    if (ok)
        return true;
    LogSystem(
        QStringLiteral("Einstellung \"%1\" nicht gespeichert: %2 (%3)").arg(name, m_Datei, grund));
    // A file the user has been told cannot be read needs no second box.
    if (!m_LeseFehler.isEmpty())
        return false;
    // The log may be on the same full disk: the user hears of it once.
    MeldeSchreibFehlerEinmal(m_Datei, grund);
    return false;
}

QString TRegHelper::StandardDatei()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Lapwerk-ZT/registry.ini");
}

QString TRegHelper::GruppenPfad(const QString& key)
{
    QString k = key;
    k.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return k.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

QString TRegHelper::KodiereName(const QString& name)
{
    // "%" first, so that a stored name decodes to exactly one original.
    QString n = name;
    n.replace(QLatin1Char('%'), QStringLiteral("%25"));
    n.replace(QLatin1Char('/'), QStringLiteral("%2F"));
    n.replace(QLatin1Char('\\'), QStringLiteral("%5C"));
    return n;
}

TRegHelper::tDateiStand TRegHelper::Stand(const QString& datei)
{
    struct stat info = {};
    tDateiStand stand;
    if (::stat(QFile::encodeName(datei).constData(), &info) != 0)
        return stand;
    stand.Da = true;
    stand.Geraet = quint64(info.st_dev);
    stand.Knoten = quint64(info.st_ino);
    stand.Groesse = qint64(info.st_size);
    stand.GeaendertNs = Nanosekunden(info.st_mtim);
    stand.StatusNs = Nanosekunden(info.st_ctim);
    return stand;
}

void TRegHelper::Aktualisiere() const
{
    const tDateiStand stand = Stand(m_Datei);
    if (m_Gelesen && !m_Unsicher && stand == m_Stand)
        return;
    // The state before the reading: a change while it reads shows at the next read.
    timespec jetzt{};
    clock_gettime(CLOCK_REALTIME, &jetzt);
    m_Werte.clear();
    if (stand.Da) {
        QSettings s(m_Datei, QSettings::IniFormat);
        const QStringList namen = s.allKeys();
        m_Werte.reserve(namen.size());
        for (const QString& n : namen)
            m_Werte.insert(n, s.value(n));
    }
    m_Stand = stand;
    m_Gelesen = true;
    // File systems keep change times in steps of a clock tick, some of up to two seconds: a
    // file changed within a tick of its reading may change again without a new change time.
    m_Unsicher =
        stand.Da && Nanosekunden(jetzt) - std::max(stand.GeaendertNs, stand.StatusNs) < UnsicherNs;
}

QString TRegHelper::Schluessel(const QString& key, const QString& name) const
{
    auto gruppe = m_Gruppen.constFind(key);
    if (gruppe == m_Gruppen.cend())
        gruppe = m_Gruppen.insert(key, GruppenPfad(key));
    const QString n = KodiereName(name);
    // QSettings drops the empty parts of a path.
    if (gruppe->isEmpty())
        return n;
    if (n.isEmpty())
        return *gruppe;
    return *gruppe + QLatin1Char('/') + n;
}

QVariant TRegHelper::Wert(const QString& key, const QString& name) const
{
    Aktualisiere();
    return m_Werte.value(Schluessel(key, name));
}

void TRegHelper::NachSchreiben(const tDateiStand& vorher, const QString& schluessel,
                               const QVariant* wert)
{
    // The table held the file as it was before this write, and nobody can have changed it
    // unseen: the file is now the table with this value.
    if (wert && m_Gelesen && !m_Unsicher && vorher == m_Stand) {
        m_Werte.insert(schluessel, *wert);
        m_Stand = Stand(m_Datei);
        return;
    }
    m_Gelesen = false;
}

bool TRegHelper::ReadString(const QString& key, const QString& name, QString& text) const
{
    QString wert;
    std::lock_guard sperre(m_TabelleSperre);
    if (!AlsText(Wert(key, name), wert) || wert.isEmpty())
        return false;
    text = wert;
    return true;
}

bool TRegHelper::ReadInteger(const QString& key, const QString& name, int& wert) const
{
    QString text;
    int zahl = 0;
    std::lock_guard sperre(m_TabelleSperre);
    if (!AlsText(Wert(key, name), text) || !TextZuInt(text.trimmed(), zahl))
        return false;
    wert = zahl;
    return true;
}

bool TRegHelper::ReadBool(const QString& key, const QString& name, bool& wert) const
{
    QString text;
    std::lock_guard sperre(m_TabelleSperre);
    if (!AlsText(Wert(key, name), text))
        return false;
    if (text == QLatin1String("true")) {
        wert = true;
        return true;
    }
    if (text == QLatin1String("false")) {
        wert = false;
        return true;
    }
    return false;
}

bool TRegHelper::WriteString(const QString& key, const QString& name, const QString& text)
{
    PruefeLesbarkeit();
    if (m_NichtSchreiben)
        return false;
    bool ok = false;
    QString grund;
    {
        std::lock_guard sperre(m_TabelleSperre);
        // The table current first: a write at start-up then leaves a table that needs no
        // reading.
        Aktualisiere();
        const tDateiStand vorher = Stand(m_Datei);
        const QString schluessel = Schluessel(key, name);
        ok = AendereSicher(
            m_Datei, [&](QSettings& s) { s.setValue(schluessel, text); }, grund);
        const QVariant wert(text);
        NachSchreiben(vorher, schluessel, ok ? &wert : nullptr);
    }
    // Outside the lock: the report of a refused write may read settings.
    return Geschrieben(ok, grund, name);
}

bool TRegHelper::WriteInteger(const QString& key, const QString& name, int wert)
{
    return WriteString(key, name, QString::number(wert));
}

bool TRegHelper::WriteBool(const QString& key, const QString& name, bool wert)
{
    return WriteString(key, name, wert ? QStringLiteral("true") : QStringLiteral("false"));
}

bool TRegHelper::DeleteSubKey(const QString& key, const QString& name)
{
    const QString gruppe = GruppenPfad(key);
    PruefeLesbarkeit();
    if (gruppe.isEmpty() || m_NichtSchreiben)
        return false;
    {
        QSettings s(m_Datei, QSettings::IniFormat);
        s.beginGroup(gruppe);
        if (s.childGroups().isEmpty() && s.childKeys().isEmpty())
            return false; // the key does not exist
    }
    const auto loesche = [&](QSettings& s) {
        s.beginGroup(gruppe);
        const QStringList unter = s.childGroups();
        if (name == QLatin1String("*")) {
            for (const QString& u : unter)
                s.remove(u);
        } else {
            // Key names compare without regard to case, as users typing them expect.
            for (const QString& u : unter) {
                if (u.compare(name, Qt::CaseInsensitive) == 0)
                    s.remove(u);
            }
        }
        const bool leer = s.childGroups().isEmpty();
        s.endGroup();
        if (leer)
            s.remove(gruppe);
    };
    QString grund;
    bool ok = false;
    {
        std::lock_guard sperre(m_TabelleSperre);
        ok = AendereSicher(m_Datei, loesche, grund);
        m_Gelesen = false;
    }
    return Geschrieben(ok, grund, name);
}

bool TRegHelper::ReadMultiSZ(TRegRoot root, const QString& key, const QString& name,
                             QStringList& liste, QString* fehler) const
{
    liste.clear();
    if (root != TRegRoot::CurrentUser)
        return true;
    QSettings s(m_Datei, QSettings::IniFormat);
    s.beginGroup(GruppenPfad(key));
    if (s.childGroups().isEmpty() && s.childKeys().isEmpty())
        return true; // a key that cannot be opened is no error
    const QVariant v = s.value(KodiereName(name));
    if (!v.isValid()) {
        if (fehler)
            *fehler =
                QStringLiteral("Cannot Read MULTI_SZ Value/Kann den MULTI_SZ Wert nicht lesen...");
        return false;
    }
    if (v.typeId() != QMetaType::QStringList) {
        if (fehler)
            *fehler = QStringLiteral("Stringlist expected/ String Liste erwartet...");
        return false;
    }
    for (const QString& t : v.toStringList()) {
        if (t.isEmpty())
            break;
        liste.append(t);
    }
    return true;
}

void ErzeugeRegHelper(const QString& datei)
{
    if (!RegHelper) {
        RegHelper = new TRegHelper(datei);
        RegHelper->PruefeLesbarkeit();
    }
}

void FreigebeRegHelper()
{
    delete RegHelper;
    RegHelper = nullptr;
}

bool RegSchreibeString(const QString& key, const QString& name, const QString& text)
{
    return RegHelper && RegHelper->WriteString(key, name, text);
}

QString RegLeseString(const QString& key, const QString& name)
{
    QString text;
    if (RegHelper)
        RegHelper->ReadString(key, name, text);
    return text;
}

int RegLeseInteger(const QString& key, const QString& name, int vorgabe)
{
    int wert = vorgabe;
    if (RegHelper)
        RegHelper->ReadInteger(key, name, wert);
    return wert;
}
