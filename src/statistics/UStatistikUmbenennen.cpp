// Renames of TStatistikHelper: a renamed track, driver or car keeps its statistics.
#include "statistics/UStatistikModul.h"

#include "core/UDatabase2.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QVariant>

#include <pugixml.hpp>

#include <sstream>

namespace {

// The name as the document writer puts it into element text or an attribute value (escaped),
// so that the text search finds exactly what the documents hold.
QString XmlForm(const QString& name, bool attribut)
{
    // The pugixml writer itself does the escaping here, so the result follows its rules for text
    // and for attributes. For the element text "A & B" it prints <a>A &amp; B</a>; the value then
    // starts at 3, behind the first ">", ends at 12, before the last "</", and mid(3, 9) returns
    // "A &amp; B".
    pugi::xml_document doc;
    pugi::xml_node n = doc.append_child("a");
    const QByteArray utf8 = name.toUtf8();
    if (attribut)
        n.append_attribute("v").set_value(utf8.constData());
    else
        n.append_child(pugi::node_pcdata).set_value(utf8.constData());
    // format_raw prints without indentation or line breaks, so nothing but the tag or the quotes
    // surrounds the value that is cut out below.
    std::ostringstream aus;
    n.print(aus, "", pugi::format_raw, pugi::encoding_utf8);
    const QString text = QString::fromStdString(aus.str());
    // <a v="..."/>  or  <a>...</a>
    const qsizetype anfang =
        attribut ? text.indexOf(QLatin1Char('"')) + 1 : text.indexOf(QLatin1Char('>')) + 1;
    // The last quote is the closing delimiter, because a quote inside the value is written as an
    // entity; likewise "<" in text is escaped, so the last "</" belongs to the end tag.
    const qsizetype ende =
        attribut ? text.lastIndexOf(QLatin1Char('"')) : text.lastIndexOf(QLatin1String("</"));
    // A delimiter that is not found makes indexOf return -1 and the start 0, which ends here with
    // an empty string.
    if (anfang <= 0 || ende < anfang)
        return {};
    return text.mid(anfang, ende - anfang);
}

// A LIKE pattern that matches `text` literally ("!" escapes).
QString LikeWoertlich(const QString& text)
{
    QString e;
    e.reserve(text.size() + 4);
    // "GT_3!" becomes "GT!_3!!". The escape character has to be doubled as well, otherwise it
    // would take the character after it as escaped.
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('!'))
            e += QLatin1Char('!');
        e += c;
    }
    return e;
}

// Replaces every `vorher` by `nachher` in the documents of the open query's rows (ID, XMLData)
// and writes the changed ones back to `tabelle` through `exec`. The query is read to its end
// before the first write. False when a statement failed.
bool ErsetzeInDokumenten(QSqlQuery& q, const QString& vorher, const QString& nachher,
                         bool (TDataModul2::*exec)(const QString&, const TSqlParameter&),
                         const char* tabelle)
{
    // An inactive query means that the Select failed, whereas an active one without rows passes
    // through and counts as success with nothing to change.
    if (!q.isActive())
        return false;
    QList<QPair<qint64, QString>> geaendert;
    // The query arrives standing on its first row, so the loop tests isValid() before it calls
    // next(); starting with next() would skip that row.
    for (bool da = q.isValid(); da; da = q.next()) {
        QString xml = q.value(1).toString();
        // The row may have matched a search that ignores letter case: only exact text changes.
        if (!xml.contains(vorher))
            continue;
        xml.replace(vorher, nachher);
        geaendert.append({q.value(0).toLongLong(), xml});
    }
    q.finish();
    // A table name cannot be bound as a parameter, so it goes into the statement text; the
    // document and the ID are bound.
    const QString sql =
        QStringLiteral("Update %1 Set XMLData=:XMLData where ID=:ID").arg(QLatin1String(tabelle));
    // The member pointer decides which side is written, ExecStamm or ExecStat, and must fit the
    // query that was read. The first failed write ends the loop; the callers then leave without
    // reaching Commit().
    for (const auto& [id, xml] : geaendert)
        if (!(DataModul2->*exec)(sql,
                                 {{QStringLiteral("XMLData"), xml}, {QStringLiteral("ID"), id}}))
            return false;
    return true;
}

} // namespace

// Works in two transactions on two connections: first the name columns of the statistics tables,
// then the documents in Objects. The statistics are already committed when the documents are
// opened, and an error in the first part returns before the second begins.
bool TStatistikHelper::RennbahnUmbenennen(const QString& alt, const QString& neu)
{
    m_LetzterFehler.clear();
    if (!DataModul2 || !DataModul2->IstVerbunden())
        return Fehler(QStringLiteral("Keine Verbindung zur Datenbank."));
    const TSqlParameter p{{QStringLiteral("OldName"), alt}, {QStringLiteral("NewName"), neu}};
    {
        // The block ends this transaction object before the one on the other connection is
        // created. The && chain stops at the first statement that fails, so Commit() runs only
        // after all four updates succeeded.
        TTransaktion t(DataModul2->ZConnectionStat());
        const bool ok =
            t.Begonnen() &&
            DataModul2->ExecStat(QStringLiteral("Update StRoundtime Set Course=:NewName where "
                                                "Course=:OldName"),
                                 p) &&
            DataModul2->ExecStat(QStringLiteral("Update StRennResults Set RennStrecke=:NewName "
                                                "where RennStrecke=:OldName"),
                                 p) &&
            DataModul2->ExecStat(QStringLiteral("Update StMoreRecords Set Course=:NewName where "
                                                "Course=:OldName"),
                                 p) &&
            DataModul2->ExecStat(QStringLiteral("Update EinzelRundenDef Set Course=:NewName "
                                                "where Course=:OldName"),
                                 p) &&
            t.Commit();
        if (!ok)
            return Fehler(DataModul2->LetzterFehler());
    }

    // Race sessions (typ 0) and series (typ 2) name the track in an element of their document.
    const QString vorher =
        QStringLiteral("<RennbahnName>") + XmlForm(alt, false) + QStringLiteral("</RennbahnName>");
    // Including both tags limits the replacement to whole names: renaming "Ring" looks for
    // <RennbahnName>Ring</RennbahnName> and leaves a track called "Ring 2" alone.
    const QString nachher =
        QStringLiteral("<RennbahnName>") + XmlForm(neu, false) + QStringLiteral("</RennbahnName>");
    TTransaktion t(DataModul2->ZConnection());
    bool ok = t.Begonnen();
    if (ok) {
        // No text filter is applied in SQL; each row of the two types is read, and
        // ErsetzeInDokumenten picks those that contain the old element.
        QSqlQuery& q = DataModul2->OpenStamm(
            QStringLiteral("Select ID,XMLData from Objects where typ=0 or typ=2"));
        ok = ErsetzeInDokumenten(q, vorher, nachher, &TDataModul2::ExecStamm, "Objects");
    }
    if (!ok || !t.Commit())
        return Fehler(DataModul2->LetzterFehler());
    return true;
}

// Needs only column updates, all in one transaction on the statistics connection, so either every
// table gets the new name or Commit() is not reached.
bool TStatistikHelper::FahrerUmbenennen(const QString& alt, const QString& neu)
{
    m_LetzterFehler.clear();
    if (!DataModul2 || !DataModul2->IstVerbunden())
        return Fehler(QStringLiteral("Keine Verbindung zur Datenbank."));
    const TSqlParameter p{{QStringLiteral("oldDriver"), alt}, {QStringLiteral("newDriver"), neu}};
    // StRennCounter keeps drivers and cars in the same Name column and tells them apart by typid,
    // 0 here and 1 in FahrzeugUmbenennen. Without it a car with the driver's name would be renamed
    // too. The other statements have no such placeholder and use p.
    TSqlParameter zaehler = p;
    zaehler.insert(QStringLiteral("typid"), 0);
    TTransaktion t(DataModul2->ZConnectionStat());
    const bool ok =
        t.Begonnen() &&
        DataModul2->ExecStat(
            QStringLiteral("Update StRoundtime Set Driver=:newDriver where Driver=:oldDriver"),
            p) &&
        DataModul2->ExecStat(
            QStringLiteral("Update StWinnerItems Set Name=:newDriver where Name=:oldDriver"), p) &&
        DataModul2->ExecStat(QStringLiteral("Update StRennCounter Set Name=:newDriver where "
                                            "typid=:typid AND Name=:oldDriver"),
                             zaehler) &&
        DataModul2->ExecStat(
            QStringLiteral("Update StRennResults Set Fahrer=:newDriver where Fahrer=:oldDriver"),
            p) &&
        DataModul2->ExecStat(
            QStringLiteral("Update StMoreRecords Set Driver=:newDriver where Driver=:oldDriver"),
            p) &&
        DataModul2->ExecStat(
            QStringLiteral("Update EinzelRunden Set Fahrer=:newDriver where Fahrer=:oldDriver"),
            p) &&
        t.Commit();
    return ok ? true : Fehler(DataModul2->LetzterFehler());
}

// Unlike the track, the car's columns and documents are both reached through the statistics side,
// so a single transaction spans the updates and the rewriting of EinzelRunden.
bool TStatistikHelper::FahrzeugUmbenennen(const QString& alt, const QString& neu)
{
    m_LetzterFehler.clear();
    if (!DataModul2 || !DataModul2->IstVerbunden())
        return Fehler(QStringLiteral("Keine Verbindung zur Datenbank."));
    const TSqlParameter p{{QStringLiteral("old"), alt}, {QStringLiteral("new"), neu}};
    TSqlParameter zaehler = p;
    zaehler.insert(QStringLiteral("typid"), 1);
    TTransaktion t(DataModul2->ZConnectionStat());
    // Commit() is missing from this chain on purpose of order: the document changes below still
    // belong to the same transaction.
    bool ok =
        t.Begonnen() &&
        DataModul2->ExecStat(QStringLiteral("Update StRoundtime Set Car=:new where Car=:old"), p) &&
        DataModul2->ExecStat(QStringLiteral("Update StRennCounter Set Name=:new where "
                                            "typid=:typid AND Name=:old"),
                             zaehler) &&
        DataModul2->ExecStat(
            QStringLiteral("Update StRennResults Set Fahrzeug=:new where Fahrzeug=:old"), p) &&
        DataModul2->ExecStat(QStringLiteral("Update StMoreRecords Set Car=:new where Car=:old"), p);
    if (!ok)
        return Fehler(DataModul2->LetzterFehler());

    // The car attribute of the lap rows' documents, followed by a further attribute.
    const QString vorher = QStringLiteral("Fahrzeug=\"") + XmlForm(alt, true) + QLatin1Char('"');
    // The closing quote is part of the search text, so renaming "911" does not touch Fahrzeug="911
    // RS".
    const QString nachher = QStringLiteral("Fahrzeug=\"") + XmlForm(neu, true) + QLatin1Char('"');
    // LIKE only narrows down the rows; the exact comparison follows in ErsetzeInDokumenten. The
    // car "GT_3" gives the pattern %Fahrzeug="GT!_3" %, in which the blank before the last %
    // stands for the gap to the next attribute. That blank is not part of the replaced text.
    QSqlQuery& q = DataModul2->OpenStat(
        QStringLiteral("Select ID,XMLData from EinzelRunden where XMLData like :XMLData "
                       "escape '!'"),
        {{QStringLiteral("XMLData"),
          QLatin1Char('%') + LikeWoertlich(vorher) + QStringLiteral(" %")}});
    ok = ErsetzeInDokumenten(q, vorher, nachher, &TDataModul2::ExecStat, "EinzelRunden");
    ok = ok && t.Commit();
    return ok ? true : Fehler(DataModul2->LetzterFehler());
}
