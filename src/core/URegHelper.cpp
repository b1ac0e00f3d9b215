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

TRegHelper* RegHelper = nullptr;

namespace {

// Raw text of a value, or a null QVariant when it is missing.
QVariant LeseWert(const QString& datei, const QString& key, const QString& name)
{
    QSettings s(datei, QSettings::IniFormat);
    return s.value(TRegHelper::GruppenPfad(key) + QLatin1Char('/') + TRegHelper::KodiereName(name));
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

} // namespace

TRegHelper::TRegHelper(const QString& datei) : m_Datei(datei.isEmpty() ? StandardDatei() : datei) {}

QString TRegHelper::PruefeLesbarkeit()
{
    std::call_once(m_Geprueft, [this] {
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
        const QString ordner = info.absolutePath() + QStringLiteral("/Backup");
        const QString stamm =
            ordner + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_unlesbar_") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString kopie = stamm + QLatin1Char('.') + info.suffix();
        for (int n = 2; QFileInfo::exists(kopie); ++n)
            kopie = stamm + QStringLiteral("_%1.").arg(n) + info.suffix();
        const bool gesichert =
            !info.isDir() && QDir().mkpath(ordner) && QFile::copy(m_Datei, kopie);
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
bool TRegHelper::Geschrieben(const QSettings& s, const QString& name) const
{
    if (s.status() == QSettings::NoError)
        return true;
    const QString grund = s.status() == QSettings::AccessError ? QStringLiteral("Zugriffsfehler")
                                                               : QStringLiteral("Formatfehler");
    LogSystem(QStringLiteral("Einstellung \"%1\" nicht gespeichert: %2 (%3)")
                  .arg(name, s.fileName(), grund));
    // A file the user has been told cannot be read needs no second box; a format error is a
    // fault of reading, not of the disk.
    if (!m_LeseFehler.isEmpty() || s.status() == QSettings::FormatError)
        return false;
    // The log may be on the same full disk: the user hears of it once.
    MeldeSchreibFehlerEinmal(s.fileName(), grund);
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

bool TRegHelper::ReadString(const QString& key, const QString& name, QString& text) const
{
    QString wert;
    if (!AlsText(LeseWert(m_Datei, key, name), wert) || wert.isEmpty())
        return false;
    text = wert;
    return true;
}

bool TRegHelper::ReadInteger(const QString& key, const QString& name, int& wert) const
{
    QString text;
    int zahl = 0;
    if (!AlsText(LeseWert(m_Datei, key, name), text) || !TextZuInt(text.trimmed(), zahl))
        return false;
    wert = zahl;
    return true;
}

bool TRegHelper::ReadBool(const QString& key, const QString& name, bool& wert) const
{
    QString text;
    if (!AlsText(LeseWert(m_Datei, key, name), text))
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
    QSettings s(m_Datei, QSettings::IniFormat);
    s.setValue(GruppenPfad(key) + QLatin1Char('/') + KodiereName(name), text);
    s.sync();
    return Geschrieben(s, name);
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
    QSettings s(m_Datei, QSettings::IniFormat);
    s.beginGroup(gruppe);
    const QStringList unter = s.childGroups();
    if (unter.isEmpty() && s.childKeys().isEmpty()) {
        s.endGroup();
        return false; // the key does not exist
    }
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
    s.sync();
    return Geschrieben(s, name);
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
