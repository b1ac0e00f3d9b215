/*
 * Checks how TObjectDB stores named XML documents per type in the Objects table, using a real
 * SQLite file in a temporary folder. A test writes through the store and then reads back either
 * through the store, which applies its own name matching, or through Zeilen, which queries the
 * table directly and shows the exact spelling and the number of rows. The store, the helper query
 * and the transaction scopes share the connection of DataModul2, so SetUp has to connect it first.
 * Only the read-only test opens a second connection, to the same file.
 */
#include "common/TempDataFolder.h"
#include "core/UDatabase2.h"
#include "core/UObject.h"
#include "core/UXMLHelper.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <gtest/gtest.h>

namespace {

// googletest builds a new fixture object for each test, so rows saved by one test are not there in
// the next. Checks such as an empty type or exactly one listed row depend on that.
class ObjectDB : public ::testing::Test
{
protected:
    // A fatal failure here makes googletest skip the test body, so the bodies can use DataModul2
    // without checking it again.
    void SetUp() override
    {
        ASSERT_TRUE(m_Ordner.IstBereit()) << m_Ordner.Fehler().toStdString();
        ASSERT_TRUE(m_Ordner.VerbindeDataModul2());
    }

    // Rows of a type as "name|attr1|xml".
    QStringList Zeilen(int typ)
    {
        QSqlQuery q(DataModul2->ZConnection());
        // Sorting by ID lists the rows in the order they were inserted, which the expected lists
        // rely on. A NULL column turns into empty text, so a row without Attr1 reads "Sommer||s".
        q.prepare(
            QStringLiteral("SELECT Name, Attr1, XMLData FROM Objects WHERE typ = :t ORDER BY ID"));
        q.bindValue(QStringLiteral(":t"), typ);
        // EXPECT, not ASSERT: the ASSERT macros return without a value and do not compile in a
        // function that returns a list. A failed query marks the test as failed and yields an
        // empty list.
        EXPECT_TRUE(q.exec());
        QStringList zeilen;
        while (q.next())
            zeilen << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() +
                          QLatin1Char('|') + q.value(2).toString();
        return zeilen;
    }

    TTempDataFolder m_Ordner;
};

} // namespace

TEST_F(ObjectDB, OneRowPerUpperCaseNameAndTheFirstLetterCaseStays)
{
    TObjectDB db;
    struct Fall
    {
        // erst is saved first and its spelling has to survive, dann is saved second in another
        // case, and gesucht is a third spelling used only for lookups.
        const char* erst;
        const char* dann;
        const char* gesucht;
    };
    // SQLite's built-in case folding covers ASCII only, so the umlaut case fails if matching is
    // left to it. The two names with quotes fail if a name is pasted into the SQL text instead of
    // being passed as a value.
    const Fall faelle[] = {
        {"TEST", "Test", "test"},
        {"Ärger Übel", "ärger übel", "ÄRGER ÜBEL"},
        {"O'Brien", "o'brien", "O'BRIEN"},
        {"x'); DROP TABLE Objects; --", "X'); drop table objects; --",
         "x'); drop table objects; --"},
    };
    for (const Fall& f : faelle) {
        const QString erst = QString::fromUtf8(f.erst);
        ASSERT_TRUE(db.Speichern(otTankSimu, erst, QStringLiteral("<a>1</a>"), QString(),
                                 QStringLiteral("S1")))
            << f.erst << " " << db.LetzterFehler().toStdString();
        // The second save has to find the row of the first and replace its XML and Attr1: S1
        // becomes S2 and <a>1</a> becomes <a>2</a>, while the name stays as first written.
        ASSERT_TRUE(db.Speichern(otTankSimu, QString::fromUtf8(f.dann), QStringLiteral("<a>2</a>"),
                                 QString(), QStringLiteral("S2")))
            << f.erst;
        QString xml;
        EXPECT_TRUE(db.Laden(otTankSimu, QString::fromUtf8(f.gesucht), xml)) << f.erst;
        EXPECT_EQ(xml, QStringLiteral("<a>2</a>")) << f.erst;
        EXPECT_TRUE(db.Existiert(otTankSimu, QString::fromUtf8(f.gesucht))) << f.erst;
        EXPECT_FALSE(db.Existiert(otSerie, erst)) << "other type: " << f.erst;
    }
    // Four cases with two saves each leave four rows, not eight, each with the first spelling and
    // the second content.
    EXPECT_EQ(Zeilen(otTankSimu),
              (QStringList{"TEST|S2|<a>2</a>", "Ärger Übel|S2|<a>2</a>", "O'Brien|S2|<a>2</a>",
                           "x'); DROP TABLE Objects; --|S2|<a>2</a>"}));

    // Starts with a value so that the check shows Laden clearing the output on a miss, not just
    // leaving it alone.
    QString xml = QStringLiteral("alt");
    EXPECT_FALSE(db.Laden(otTankSimu, QStringLiteral("Gibtsnicht"), xml));
    EXPECT_TRUE(xml.isEmpty());
    EXPECT_TRUE(db.LetzterFehler().isEmpty()) << "a missing object is no error";
}

TEST_F(ObjectDB, SaveStampsDateAndTime)
{
    TObjectDB db;
    ASSERT_TRUE(db.SpeichernXML(otCUValues, QStringLiteral("Kurve"), QStringLiteral("<x/>")));
    QList<tListObject> liste;
    ASSERT_TRUE(db.Liste(otCUValues, 0, QString(), liste));
    ASSERT_EQ(liste.size(), 1);
    // Compared in the text form the database uses, since tListObject carries the date as text.
    EXPECT_EQ(liste[0].Datum, TDataModul2::DatumZuDBText(QDate::currentDate()));
    EXPECT_EQ(liste[0].Uhrzeit.size(), 6);
    EXPECT_EQ(liste[0].XML, QStringLiteral("<x/>"));
    EXPECT_GT(liste[0].ID, 0);
}

TEST_F(ObjectDB, ListFiltersOrdersAndHidesEmptyNames)
{
    TObjectDB db;
    // The last two arguments are Attr2 and then Attr1: "b2" comes back as Attr2 below, while "Cup"
    // is the value the list filter matches.
    ASSERT_TRUE(db.Speichern(otSerie, QStringLiteral("Bravo"), QString(), QStringLiteral("b2"),
                             QStringLiteral("Cup")));
    ASSERT_TRUE(db.Speichern(otSerie, QStringLiteral("Alpha"), QString(), QString(),
                             QStringLiteral("Cup")));
    ASSERT_TRUE(db.Speichern(otSerie, QStringLiteral("Charlie"), QString(), QString(),
                             QStringLiteral("Liga")));
    // An object without a name is accepted by the store, but the lists below show three of the
    // four rows.
    ASSERT_TRUE(db.Speichern(otSerie, QString(), QStringLiteral("<leer/>"), QString(), QString()));
    // Date and time decide order 1: make Charlie the oldest.
    QSqlQuery q(DataModul2->ZConnection());
    // The rows are saved so quickly that their stamps can be equal, so an explicit old one is
    // needed to get a definite first place.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "UPDATE Objects SET Datum = '20200101', Uhrzeit = '120000' WHERE Name = 'Charlie'")));

    // Ignores the result of Liste, because an empty list of names already says that nothing was
    // found.
    auto namen = [&](int ordnung, const QString& filter) {
        QList<tListObject> liste;
        db.Liste(otSerie, ordnung, filter, liste);
        QStringList n;
        for (const tListObject& o : liste)
            n << o.Name;
        return n;
    };
    EXPECT_EQ(namen(0, QString()), (QStringList{"Alpha", "Bravo", "Charlie"}));
    // Only the first place is checked: Alpha and Bravo may carry the same second, which leaves
    // their order open.
    EXPECT_EQ(namen(1, QString()).first(), QStringLiteral("Charlie"));
    EXPECT_EQ(namen(0, QStringLiteral("Cup")), (QStringList{"Alpha", "Bravo"}));
    QList<tListObject> liste;
    // Liste returns false when no row matches, be it because of the filter or because the type has
    // no objects.
    EXPECT_FALSE(db.Liste(otSerie, 0, QStringLiteral("Keine"), liste));
    EXPECT_FALSE(db.Liste(otAudioItems, 0, QString(), liste));
    ASSERT_TRUE(db.Liste(otSerie, 0, QStringLiteral("Cup"), liste));
    EXPECT_EQ(liste.size(), 2) << "appends to the list";
    EXPECT_EQ(liste[1].Attr2, QStringLiteral("b2"));
}

TEST_F(ObjectDB, RenameIsExactDeleteAndAttributesIgnoreCase)
{
    TObjectDB db;
    ASSERT_TRUE(db.SpeichernXML(otPunkteSerie, QStringLiteral("Test"), QStringLiteral("1")));
    ASSERT_TRUE(db.SpeichernXML(otPunkteSerie, QStringLiteral("O'Brien"), QStringLiteral("2")));

    // Returns true although "test" matches no row: renaming nothing is not a failure, so the
    // result alone does not tell whether a name changed.
    ASSERT_TRUE(db.Umbenennen(otPunkteSerie, QStringLiteral("test"), QStringLiteral("Neu")));
    EXPECT_TRUE(db.Existiert(otPunkteSerie, QStringLiteral("Test"))) << "exact match only";
    ASSERT_TRUE(db.Umbenennen(otPunkteSerie, QStringLiteral("O'Brien"), QStringLiteral("D'Arcy")));
    EXPECT_TRUE(db.Existiert(otPunkteSerie, QStringLiteral("d'arcy")));
    EXPECT_FALSE(db.Existiert(otPunkteSerie, QStringLiteral("O'Brien")));

    // Attr2 comes before Attr1 here too, so "eins" shows up in the Attr1 column. The stored name
    // and the XML stay untouched.
    ASSERT_TRUE(db.SetzeAttribute(otPunkteSerie, QStringLiteral("TEST"), QStringLiteral("zwei"),
                                  QStringLiteral("eins")));
    EXPECT_EQ(Zeilen(otPunkteSerie).first(), QStringLiteral("Test|eins|1"));

    ASSERT_TRUE(db.Loeschen(otPunkteSerie, QStringLiteral("d'ARCY")));
    ASSERT_TRUE(db.Loeschen(otPunkteSerie, QStringLiteral("tEST")));
    EXPECT_TRUE(Zeilen(otPunkteSerie).isEmpty());
}

TEST_F(ObjectDB, SeriesAndItsRoundsAreDeletedTogetherById)
{
    TObjectDB db;
    ASSERT_TRUE(db.SpeichernXML(otSerie, QStringLiteral("Winter"), QStringLiteral("s")));
    // The rounds belong to the series only through the name, here in another case, so the deletion
    // below has to match it ignoring case.
    ASSERT_TRUE(db.SpeichernXML(otSerieTSerie, QStringLiteral("WINTER"), QStringLiteral("r")));
    ASSERT_TRUE(db.SpeichernXML(otSerie, QStringLiteral("Sommer"), QStringLiteral("s")));
    QList<tListObject> liste;
    ASSERT_TRUE(db.Liste(otSerie, 0, QString(), liste));
    // Order 0 sorts by name, which puts Winter after Sommer although it was saved first. The next
    // check guards this before the id is used.
    const qint32 winterId = liste.last().ID;
    ASSERT_EQ(liste.last().Name, QStringLiteral("Winter"));

    EXPECT_TRUE(db.LoescheSerieVonID(999999));
    EXPECT_EQ(Zeilen(otSerie).size(), 2) << "an unknown id deletes nothing";

    QString name;
    EXPECT_TRUE(db.NameVonID(winterId, name));
    EXPECT_EQ(name, QStringLiteral("Winter"));
    ASSERT_TRUE(db.LoescheSerieVonID(winterId));
    EXPECT_EQ(Zeilen(otSerie), (QStringList{"Sommer||s"}));
    EXPECT_TRUE(Zeilen(otSerieTSerie).isEmpty());
    // The name still holds "Winter" from the call above, so this also shows that a miss clears it.
    EXPECT_FALSE(db.NameVonID(winterId, name));
    EXPECT_TRUE(name.isEmpty());
}

TEST_F(ObjectDB, WriteToReadOnlyDatabaseIsReportedAsFailure)
{
    TObjectDB schreibend;
    ASSERT_TRUE(
        schreibend.SpeichernXML(otAllgDaten, QStringLiteral("Allg.Daten"), QStringLiteral("alt")));
    // Qt keeps connections in a process-wide list by name, so a unique name avoids replacing
    // another one.
    const QString name = QStringLiteral("nurlesen-") + QUuid::createUuid().toString();
    {
        // The inner block destroys ro and db before removeDatabase is called, because Qt warns
        // about a connection that is still in use when it is removed.
        QSqlDatabase ro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        ro.setDatabaseName(m_Ordner.StammDatei());
        // Connect options take effect only when set before open().
        ro.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        ASSERT_TRUE(ro.open());
        TObjectDB db(ro);
        // The name exists in another case, so this would change the stored row. The next save uses
        // a new name and would insert one, so both ways of writing are covered.
        EXPECT_FALSE(
            db.SpeichernXML(otAllgDaten, QStringLiteral("allg.daten"), QStringLiteral("neu")));
        EXPECT_FALSE(db.LetzterFehler().isEmpty());
        EXPECT_FALSE(db.SpeichernXML(otAllgDaten, QStringLiteral("Neu"), QStringLiteral("neu")));
        EXPECT_FALSE(db.Loeschen(otAllgDaten, QStringLiteral("Allg.Daten")));
        QString xml;
        EXPECT_TRUE(db.Laden(otAllgDaten, QStringLiteral("ALLG.DATEN"), xml));
        EXPECT_EQ(xml, QStringLiteral("alt"));
        ro.close();
    }
    QSqlDatabase::removeDatabase(name);
    EXPECT_EQ(Zeilen(otAllgDaten), (QStringList{"Allg.Daten||alt"}));

    // A default-constructed QSqlDatabase is invalid. Saving over it has to return false like any
    // other failure.
    TObjectDB ohneVerbindung{QSqlDatabase()};
    EXPECT_FALSE(ohneVerbindung.SpeichernXML(otAllgDaten, QStringLiteral("x"), QString()));
}

TEST_F(ObjectDB, FailedUpdateLeavesNoHalfInsertedRow)
{
    QSqlQuery q(DataModul2->ZConnection());
    // The trigger fires on UPDATE only, so it lets the insert of the new name through and aborts
    // when the XML is written. That is the moment at which a half-finished row could remain.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "CREATE TRIGGER kaputt BEFORE UPDATE OF XMLData ON Objects WHEN NEW.XMLData = 'boom' "
        "BEGIN SELECT RAISE(ABORT, 'kaputt'); END")));
    TObjectDB db;
    EXPECT_FALSE(db.SpeichernXML(otTankSimu, QStringLiteral("Neu"), QStringLiteral("boom")));
    EXPECT_TRUE(db.LetzterFehler().contains(QStringLiteral("kaputt")))
        << db.LetzterFehler().toStdString();
    EXPECT_TRUE(Zeilen(otTankSimu).isEmpty()) << "the insert is rolled back with the update";
    // The same name with other content passes the trigger, which also shows that the failed save
    // left no open transaction behind.
    EXPECT_TRUE(db.SpeichernXML(otTankSimu, QStringLiteral("Neu"), QStringLiteral("gut")));
}

TEST_F(ObjectDB, NewDocumentCarriesInfo)
{
    TXMLHelper xml;
    TObjectDB::NeuesDokument(xml, otExtendedKonfig, QStringLiteral("Extended-Konfig"),
                             QStringLiteral("item"));
    // Set after NeuesDokument without choosing a node, the attribute lands on the Info element, as
    // the expected line shows.
    xml.SetAttributeInt(QStringLiteral("version"), 2);
    EXPECT_EQ(xml.GetXML().value(1), QStringLiteral("<item>"));
    EXPECT_EQ(xml.GetXML().value(2).trimmed(),
              QStringLiteral("<Info typ=\"otExtendedKonfig\" typid=\"9\" "
                             "name=\"Extended-Konfig\" version=\"2\" />"));
    for (int typ = 0; typ < ObjectTypAnzahl; ++typ)
        EXPECT_TRUE(ObjectTypName(typ).startsWith(QStringLiteral("ot"))) << typ;
    EXPECT_EQ(ObjectTypName(13), QStringLiteral("otCarDataKonfig"));
    // 13 is the last type number with a name. As every number below ObjectTypAnzahl must have one,
    // that constant cannot exceed 14.
    EXPECT_TRUE(ObjectTypName(14).isEmpty());
}

// Scopes on one connection nest: inner ones join the outer transaction, and an inner one that
// ends without commit makes the outer commit undo everything.
TEST_F(ObjectDB, NestedScopesJoinTheOuterTransaction)
{
    TObjectDB db;
    const QSqlDatabase v = DataModul2->ZConnection();
    ASSERT_TRUE(db.SpeichernXML(otSerie, QStringLiteral("Cup"), QStringLiteral("<items/>")));
    {
        TTransaktion aussen(v);
        ASSERT_TRUE(aussen.Eigene());
        ASSERT_TRUE(db.SpeichernXML(otSerie, QStringLiteral("Neu"), QStringLiteral("<items/>")));
        // Deletes a row committed before the outer scope began, so the rollback has to restore a
        // row as well as drop a new one.
        EXPECT_TRUE(db.Loeschen(otSerie, QStringLiteral("Cup")));
        // Back at 1: the scopes the store opened for the save and the deletion have closed again,
        // and only aussen is left.
        EXPECT_EQ(TTransaktion::Tiefe(v.connectionName()), 1);
        {
            TTransaktion innen(v);
            EXPECT_TRUE(innen.Begonnen());
            EXPECT_FALSE(innen.Eigene());
            EXPECT_EQ(TTransaktion::Tiefe(v.connectionName()), 2);
        }
        // innen ended without a commit, so the outer commit refuses and reports why, although
        // every store call before it succeeded.
        EXPECT_FALSE(aussen.Commit());
        EXPECT_FALSE(aussen.Fehler().isEmpty());
    }
    EXPECT_EQ(TTransaktion::Tiefe(v.connectionName()), 0);
    EXPECT_FALSE(db.Existiert(otSerie, QStringLiteral("Neu")));
    EXPECT_TRUE(db.Existiert(otSerie, QStringLiteral("Cup")));

    // The store's own scopes still commit when no caller holds a transaction.
    EXPECT_TRUE(db.SpeichernXML(otSerie, QStringLiteral("Neu"), QStringLiteral("<items/>")));
    EXPECT_TRUE(db.Existiert(otSerie, QStringLiteral("Neu")));
}

// A document the writer refuses is never stored as an empty row: the built document's save
// (and the session's at close, which goes through it) leaves the stored row as it was and
// gives the German reason; an empty text is no save either.
TEST_F(ObjectDB, DocumentThatCannotBeWrittenLeavesTheRowAsItWas)
{
    TObjectDB db;
    const QString alt = QStringLiteral("<items><Wert>alt</Wert></items>");
    ASSERT_TRUE(db.SpeichernXML(otPunkteSerie, QStringLiteral("Punkte"), alt));
    TXMLHelper xml;
    TObjectDB::NeuesDokument(xml, otPunkteSerie, QString());
    // U+0001 is a control character that XML 1.0 does not allow, so the document can be built but
    // not written.
    xml.AddValue(QStringLiteral("Wert"), QStringLiteral("neu\x01"));
    EXPECT_FALSE(db.SpeichernXML(otPunkteSerie, QStringLiteral("Punkte"), xml));
    EXPECT_TRUE(db.LetzterFehler().contains(QStringLiteral("U+0001")) &&
                db.LetzterFehler().contains(QStringLiteral("bleibt erhalten")))
        << db.LetzterFehler().toStdString();
    // The overload with attributes has to refuse the document as well, not only SpeichernXML.
    EXPECT_FALSE(db.Speichern(otPunkteSerie, QStringLiteral("Punkte"), xml, QString(), QString()));
    EXPECT_FALSE(db.SpeichernXML(otPunkteSerie, QStringLiteral("Punkte"), QString()));
    EXPECT_TRUE(db.LetzterFehler().contains(QStringLiteral("leer")));
    EXPECT_EQ(Zeilen(otPunkteSerie), QStringList{QStringLiteral("Punkte||") + alt});

    // A writable document replaces it.
    xml.DeleteValue(QStringLiteral("Wert"));
    xml.AddValue(QStringLiteral("Wert"), QStringLiteral("neu"));
    ASSERT_TRUE(db.SpeichernXML(otPunkteSerie, QStringLiteral("Punkte"), xml))
        << db.LetzterFehler().toStdString();
    EXPECT_TRUE(Zeilen(otPunkteSerie).value(0).contains(QStringLiteral("<Wert>neu</Wert>")));
}
