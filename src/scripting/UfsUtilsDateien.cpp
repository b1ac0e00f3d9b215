// The file, car-property and category functions of the general script module. File names are
// taken as QFile paths (never through a shell), "\" turned into "/", relative names in the
// add-on folder.
#include "core/Meldungen.h"
#include "core/UDateiUtils.h"
#include "core/ULkData.h"
#include "datacenter/UKategorieIDs.h"
#include "datacenter/UKategoriePfad.h"
#include "scripting/UfsFensterThread.h"
#include "scripting/UfsUtils.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>

using lwscript::CallContext;
using lwscript::ScriptError;
using lwscript::Value;

// An empty name stays empty instead of naming the folder itself, and without a folder a relative
// name comes back relative. With folder "D:\AddOns\Uhr" and name "bilder\a.png" the result is
// "D:/AddOns/Uhr/bilder/a.png".
QString ScriptDateiPfad(const QString& addOnOrdner, const QString& name)
{
    QString datei = name;
    // This runs before the relative check, so a leading backslash counts as absolute:
    // "\temp\a.txt" becomes "/temp/a.txt" and is not put under the add-on folder.
    datei.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (datei.isEmpty() || addOnOrdner.isEmpty() || !QDir::isRelativePath(datei))
        return datei;
    QString ordner = addOnOrdner;
    ordner.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!ordner.endsWith(QLatin1Char('/')))
        ordner += QLatin1Char('/');
    return ordner + datei;
}

QString TfsUtils::Datei(const QString& name) const
{
    return ScriptDateiPfad(AddOnPfad, name);
}

// The two failures end differently: a missing source throws and so ends the call with a script
// error, while a failed copy only shows a message and the script goes on.
Value TfsUtils::lwCopyFile(CallContext& c)
{
    const QString quelle = Datei(c.argString(0));
    const QString ziel = Datei(c.argString(1));
    if (!QFile::exists(quelle))
        throw ScriptError(QStringLiteral("Source file (to copy) not found:\n") + c.argString(0));
    if (!KopiereDateiUeberschreiben(quelle, ziel)) {
        const QString text = QStringLiteral("Die Datei ") + quelle +
                             QStringLiteral(" kann nicht nach ") + ziel +
                             QStringLiteral(" kopiert werden.");
        // The text is captured by reference, which holds because the call waits until the window
        // thread has run the lambda.
        FuehreAufFensterThreadAus([&text] { ZeigeFehler(text); });
    }
    return {};
}

Value TfsUtils::lwDeleteFile(CallContext& c)
{
    // The result is dropped: a file that is absent or cannot be removed raises no script error.
    QFile::remove(Datei(c.argString(0)));
    return {};
}

Value TfsUtils::lwRenameFile(CallContext& c)
{
    // QFile::rename does not overwrite, so an existing target gives false. Both names are resolved
    // separately, which lets a script move a file to another folder.
    return Value::fromBool(QFile::rename(Datei(c.argString(0)), Datei(c.argString(1))));
}

Value TfsUtils::lwMD5File(CallContext& c)
{
    QFile f(Datei(c.argString(0)));
    if (!f.open(QIODevice::ReadOnly))
        throw ScriptError(QStringLiteral("Die Datei ") + c.argString(0) +
                          QStringLiteral(" kann nicht geöffnet werden: ") + f.errorString());
    QCryptographicHash md5(QCryptographicHash::Md5);
    // addData reads the open file to its end in blocks, so a large file is not held in memory. The
    // 16 digest bytes become 32 upper-case hex digits.
    if (!md5.addData(&f))
        throw ScriptError(QStringLiteral("Die Datei ") + c.argString(0) +
                          QStringLiteral(" kann nicht gelesen werden: ") + f.errorString());
    return Value::fromString(QString::fromLatin1(md5.result().toHex().toUpper()));
}

// Both names match without regard to case and the first row wins. No connection, a failed query
// and no matching row all give the empty string, which a script cannot tell from a stored empty
// value.
Value TfsUtils::lwGetPropValue(CallContext& c)
{
    // The run's own connection: the data module's belongs to the window thread.
    if (!m_Verbindungen)
        m_Verbindungen = std::make_unique<TfsDbVerbindungen>();
    QSqlDatabase db;
    QString fehler;
    if (!m_Verbindungen->Hole(TfsDbVerbindungen::Stamm, db, fehler))
        return Value::fromString(QString());
    QSqlQuery q(db);
    q.prepare(QStringLiteral("Select * from CarData where Upper(CarName)=:sFahrzeugName and "
                             "Upper(Property)=:sProperty"));
    // Bound values keep quotes in a car name from ending the SQL text.
    q.bindValue(QStringLiteral(":sFahrzeugName"), c.argString(0).toUpper());
    q.bindValue(QStringLiteral(":sProperty"), c.argString(1).toUpper());
    if (!q.exec() || !q.next())
        return Value::fromString(QString());
    return Value::fromString(q.value(QStringLiteral("Value")).toString());
}

namespace {

// The session's category choice, read on the window thread (the session and the data
// module's connection belong to it).
QString KategorienText(bool fahrzeug, bool alsIDs)
{
    QString text;
    // Without GlobalData the text stays empty, just as with no category chosen.
    FuehreAufFensterThreadAus([&] {
        if (!GlobalData)
            return;
        const tOptionenRennen& o = GlobalData->Session.OptionenRennen;
        const QString& ids = fahrzeug ? o.KategorieFahrzeug : o.KategorieFahrer;
        QStringList liste;
        if (alsIDs)
            KategorieIDsZuListe(ids, liste);
        else
            KategorieIDsZuNamen(ids, fahrzeug ? 1 : 0, liste);
        // Entries "A" and "B" give "A|B"; a single entry has no separator.
        text = liste.join(QLatin1Char('|'));
    });
    return text;
}

} // namespace

Value TfsUtils::lwGetFahrzeugKategorien(CallContext&)
{
    return Value::fromString(KategorienText(true, false));
}

Value TfsUtils::lwGetFahrerKategorien(CallContext&)
{
    return Value::fromString(KategorienText(false, false));
}

Value TfsUtils::lwGetFahrzeugKategorienID(CallContext&)
{
    return Value::fromString(KategorienText(true, true));
}

Value TfsUtils::lwGetFahrerKategorienID(CallContext&)
{
    return Value::fromString(KategorienText(false, true));
}
