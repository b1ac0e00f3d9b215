/*
 * Turns wizard rows into captions and menu targets, adds new drivers to the DriverItems table and
 * narrows name lists by a search text. Creating a driver runs in a fixed order: look the name up,
 * build the XML document, then insert the row. The other functions touch no database and work only
 * on their arguments.
 */
#include "race/UStarterFeldWizard.h"

#include "core/UDatabase2.h"
#include "core/UXMLHelper.h"

#include <QSqlQuery>

QString WizardZeilenID(int zeile, bool cuBahn)
{
    if (cuBahn && zeile == 7)
        return QStringLiteral("Ghost");
    if (cuBahn && zeile == 8)
        return QStringLiteral("Pace");
    return QString::number(zeile);
}

QList<QPair<QString, int>> WizardMenueZiele(int kurs, bool cuBahn, const std::array<int, 9>& spuren)
{
    QList<QPair<QString, int>> ziele;
    // Index 0 of spuren is never read, so lane numbers serve directly as indexes. With kurs 0 and
    // only lanes 1 and 3 above 0, the result is "Spur 1" with 1 and "Spur 3" with 3.
    for (int n = 1; n <= 8; ++n) {
        if (kurs > 0)
            ziele.append({QStringLiteral("ID ") + WizardZeilenID(n, cuBahn), n});
        else if (spuren[static_cast<std::size_t>(n)] > 0)
            ziele.append({QStringLiteral("Spur ") + QString::number(n), n});
    }
    return ziele;
}

bool WizardFahrerXML(QString& text, QString& fehler)
{
    TXMLHelper xml;
    xml.NewXML(QStringLiteral("items"));
    xml.AddValue(QStringLiteral("AudioEventItemVersion"), QStringLiteral("V1"));
    xml.AddValueInt(QStringLiteral("maxGeschwStufe"), 0);
    return xml.SpeicherText(QStringLiteral("Fahrerdaten"), text, fehler);
}

TNeuerFahrer LegeWizardFahrerAn(const QString& name, QString& fehler)
{
    if (!DataModul2) {
        fehler = QStringLiteral("Keine Verbindung zur Datenbank");
        return TNeuerFahrer::Fehler;
    }
    QSqlQuery& q =
        DataModul2->OpenStamm(QStringLiteral("SELECT ID FROM DriverItems WHERE Driver = :Name"),
                              {{QStringLiteral("Name"), name}});
    // An inactive query means that the SELECT itself failed; it must not pass for "no such
    // driver", or the INSERT below would run.
    if (!q.isActive()) {
        fehler = DataModul2->LetzterFehler();
        return TNeuerFahrer::Fehler;
    }
    if (q.isValid())
        return TNeuerFahrer::Vorhanden;
    // The document is built before the INSERT, so a failure here leaves no row behind.
    QString xmlData;
    if (!WizardFahrerXML(xmlData, fehler))
        return TNeuerFahrer::Fehler;
    if (!DataModul2->ExecStamm(
            QStringLiteral("INSERT INTO DriverItems (Driver, Shortname, Activ, sDirID, XMLData, "
                           "Nation) VALUES (:Driver, :Shortname, 1, '', :XMLData, :Nation)"),
            {{QStringLiteral("Driver"), name},
             {QStringLiteral("Shortname"), name.left(3)},
             {QStringLiteral("XMLData"), xmlData},
             {QStringLiteral("Nation"), QStringLiteral("Deutschland")}})) {
        fehler = DataModul2->LetzterFehler();
        return TNeuerFahrer::Fehler;
    }
    return TNeuerFahrer::Angelegt;
}

QStringList FiltereNamen(const QStringList& namen, const QString& text)
{
    if (text.isEmpty())
        return namen;
    // Matches keep the order of the input, and duplicates stay.
    QStringList treffer;
    for (const QString& name : namen)
        if (name.contains(text, Qt::CaseInsensitive))
            treffer.append(name);
    return treffer;
}
