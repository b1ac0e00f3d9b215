/*
 * Loading and saving of TExtendedKonfig is checked against a real database in a temporary data
 * folder. Laden does more than read: it creates a missing object from the defaults, writes an
 * existing one back in full form and passes the log switches on to the global LogFileHelper.
 * SpeichernWennVorhanden writes only when an object is already stored. The tests put raw XML into
 * the database, load it, and then compare the fields, the text stored afterwards and the recorded
 * messages.
 */
#include "common/TempDataFolder.h"
#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/UExtendedKonfig.h"
#include "core/ULogFileHelper.h"
#include "core/UObject.h"
#include "core/UXMLHelper.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The stored default document, with the platform's default font filled in.
QString StandardDokument()
{
    QFile f(QStringLiteral(LW_TEST_DATA_DIR "/xml/ExtendedKonfig-Standard.xml"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    // Trimmed because the text is later compared with the stored one character by character, where
    // a line end at the end of the file would count.
    QString text = QString::fromUtf8(f.readAll()).trimmed();
    const QFont font;
    return text.replace(QStringLiteral("%FONTNAME%"), font.family())
        .replace(QStringLiteral("%FONTSIZE%"), QString::number(font.pointSize()));
}

class ExtendedKonfig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Ordner.IstBereit()) << m_Ordner.Fehler().toStdString();
        ASSERT_TRUE(m_Ordner.VerbindeDataModul2());
        // Must be noted before the helper is created, as the pointer is set afterwards in either
        // case.
        m_LogErzeugt = LogFileHelper == nullptr;
        ErzeugeLogFileHelper();
        // The helper may come from elsewhere and still carry switches; a test that checks them
        // needs all of them at their defaults.
        LogFileHelper->SetzeSchalter(TLogSchalter{});
    }
    void TearDown() override
    {
        // Frees the helper only if this fixture created it, so one that existed before stays
        // usable.
        if (m_LogErzeugt)
            FreigebeLogFileHelper();
    }

    QString Gespeichert()
    {
        TObjectDB db;
        QString xml;
        EXPECT_TRUE(db.Laden(otExtendedKonfig, QStringLiteral("Extended-Konfig"), xml));
        return xml;
    }

    TTempDataFolder m_Ordner;
    bool m_LogErzeugt = false;
};

} // namespace

TEST_F(ExtendedKonfig, FreshDatabaseGetsTheDefaultObject)
{
    TObjectDB db;
    ASSERT_FALSE(db.Existiert(otExtendedKonfig, QStringLiteral("Extended-Konfig")));
    TExtendedKonfig konfig;
    // Having nothing to write counts as success, so the return value alone does not tell whether
    // something was stored.
    EXPECT_TRUE(konfig.SpeichernWennVorhanden()) << "nothing stored yet: nothing written";
    EXPECT_FALSE(db.Existiert(otExtendedKonfig, QStringLiteral("Extended-Konfig")));

    // Laden, unlike the call above, stores the defaults when no object exists.
    ASSERT_TRUE(konfig.Laden());
    EXPECT_EQ(Gespeichert(), StandardDokument());
    EXPECT_EQ(konfig.StatistikAnzahlRenntageEinzelRunden, 20);
    EXPECT_EQ(konfig.BxText4, QStringLiteral("%Fahrer% wurde disqualifiziert"));
}

TEST_F(ExtendedKonfig, StoredValuesAreReadByTheirRules)
{
    TObjectDB db;
    // Valid, invalid and missing entries are mixed in one document, so each field shows its own
    // rule and one bad entry does not spoil the others.
    ASSERT_TRUE(db.SpeichernXML(
        otExtendedKonfig, QStringLiteral("Extended-Konfig"),
        QStringLiteral(
            "<item><Info typ=\"otExtendedKonfig\" typid=\"9\" version=\"zwei\"/>"
            "<Texte><BxText1>Strafe für %Fahrer%</BxText1><BxText4></BxText4></Texte>"
            "<StatistikAnzahlRenntageEinzelRunden>x</StatistikAnzahlRenntageEinzelRunden>"
            "<lapwerkInternal>true</lapwerkInternal><bRBSKonvertieren>True</bRBSKonvertieren>"
            "<FontInGrids><FontName>Liberation Sans</FontName><FontSize>14</FontSize>"
            "<FontStyle>fsBold fsItalic</FontStyle></FontInGrids>"
            "<Logging><USB>true</USB><Events>true</Events><TNT>ja</TNT>"
            "<sLogfileSize>5000</sLogfileSize></Logging>"
            "<bRoundDataNichtSchreiben>false</bRoundDataNichtSchreiben>"
            "<bAutostart>true</bAutostart></item>")));

    TExtendedKonfig konfig;
    konfig.bRoundDataNichtSchreiben = true; // "false" keeps the value
    ASSERT_TRUE(konfig.Laden());
    // The version "zwei" is not a number and is read as 0.
    EXPECT_EQ(konfig.version, 0);
    EXPECT_EQ(konfig.BxText1, QStringLiteral("Strafe für %Fahrer%"));
    EXPECT_EQ(konfig.BxText4, QStringLiteral("%Fahrer% wurde disqualifiziert")) << "empty text";
    EXPECT_EQ(konfig.BxText9, QStringLiteral("%Fahrer% noch %Runde% Rd. Zeit")) << "missing";
    EXPECT_EQ(konfig.StatistikAnzahlRenntageEinzelRunden, 20) << "no number";
    EXPECT_TRUE(konfig.lapwerkInternal);
    EXPECT_FALSE(konfig.bRBSKonvertieren) << "only exactly \"true\"";
    EXPECT_EQ(konfig.FontInGrids.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(konfig.FontInGrids.pointSize(), 14);
    EXPECT_TRUE(konfig.FontInGrids.bold());
    EXPECT_TRUE(konfig.FontInGrids.italic());
    EXPECT_EQ(konfig.sLogfileSize, QStringLiteral("5000"));
    EXPECT_TRUE(konfig.bRoundDataNichtSchreiben);
    EXPECT_TRUE(konfig.bAutostart);

    // The log switches reach the log files.
    const TLogSchalter s = LogFileHelper->Schalter();
    // USB and Events are "true" in the document. TNT says "ja", which does not count as true, and
    // Online is missing, so both stay off.
    EXPECT_TRUE(s.USB);
    EXPECT_TRUE(s.Events);
    EXPECT_FALSE(s.TNT);
    EXPECT_FALSE(s.Online);

    // Laden saved the object again in the full form.
    const QString neu = Gespeichert();
    EXPECT_TRUE(neu.contains(QStringLiteral("<USB>true</USB>")));
    EXPECT_TRUE(neu.contains(QStringLiteral("version=\"0\"")));
    // The unusable "x" has been replaced in the stored text by the default that was used for it.
    EXPECT_TRUE(neu.contains(QStringLiteral("<StatistikAnzahlRenntageEinzelRunden>20<")));

    // Zero keeps every race day; a changed switch is saved and handed over.
    konfig.StatistikAnzahlRenntageEinzelRunden = 0;
    konfig.LogOnline = true;
    // An object is stored by now, so this call writes, unlike in the test with the fresh database.
    ASSERT_TRUE(konfig.SpeichernWennVorhanden());
    EXPECT_TRUE(LogFileHelper->Schalter().Online);
    // A new object starts from the defaults, so the values found in it can only come from the
    // database.
    TExtendedKonfig wieder;
    ASSERT_TRUE(wieder.Laden());
    // Zero is a valid number and must not be replaced by 20, as the "x" above was.
    EXPECT_EQ(wieder.StatistikAnzahlRenntageEinzelRunden, 0);
    EXPECT_TRUE(wieder.LogOnline);
}

TEST_F(ExtendedKonfig, UnreadableDocumentKeepsTheValuesAndFailedSaveIsReported)
{
    TExtendedKonfig konfig;
    konfig.BxText2 = QStringLiteral("eigener Text");
    // Neither element is closed. The text set before must survive, so a failed read may not reset
    // the fields.
    EXPECT_FALSE(konfig.AusXML(QStringLiteral("<item><Texte>")));
    EXPECT_EQ(konfig.BxText2, QStringLiteral("eigener Text"));

    // A default-constructed QSqlDatabase is invalid, so both saving and loading must report
    // failure. The braces matter: with round brackets the line would declare a function.
    TObjectDB ohneVerbindung{QSqlDatabase()};
    EXPECT_FALSE(konfig.Speichern(ohneVerbindung));
    EXPECT_FALSE(konfig.Laden(ohneVerbindung));
}

// An unreadable stored document is copied to "Backup/" and the user told before the defaults
// replace it; when no copy can be made, nothing is written.
TEST_F(ExtendedKonfig, UnreadableStoredDocumentIsBackedUpBeforeTheDefaultsReplaceIt)
{
    // The end tags of Texte and item are missing, so the document cannot be parsed although it
    // still holds the user's own text.
    const QString kaputt = QStringLiteral("<item><Texte><BxText1>Eigener Text</BxText1>");
    TObjectDB db;
    ASSERT_TRUE(db.SpeichernXML(otExtendedKonfig, QStringLiteral("Extended-Konfig"), kaputt));
    // Clears earlier messages, so the one counted below comes from this Laden.
    LoescheAufgezeichneteMeldungen();

    TExtendedKonfig konfig;
    EXPECT_TRUE(konfig.Laden());
    // Joined without a separator, as DatenPfad() already ends with one.
    const QString backup = m_Ordner.DatenPfad() + QStringLiteral("Backup");
    const QStringList dateien =
        QDir(backup).entryList({QStringLiteral("Extended-Konfig_unlesbar_*.xml")}, QDir::Files);
    ASSERT_EQ(dateien.size(), 1);
    QFile kopie(backup + QLatin1Char('/') + dateien.first());
    ASSERT_TRUE(kopie.open(QIODevice::ReadOnly));
    // The copy holds the unreadable text unchanged, not a repaired form of it.
    EXPECT_EQ(QString::fromUtf8(kopie.readAll()), kaputt);
    auto meldungen = AufgezeichneteMeldungen();
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(meldungen[0].Meldung.Text.contains(dateien.first()))
        << meldungen[0].Meldung.Text.toStdString();
    TXMLHelper erwartet;
    // The expected text is built from the loaded object itself, so the check holds for whatever
    // default font the platform has.
    konfig.ZuXML(erwartet);
    EXPECT_EQ(Gespeichert(), erwartet.GetXMLText());

    // No place for the copy ("Backup" is a file): the stored text stays as it is.
    ASSERT_TRUE(db.SpeichernXML(otExtendedKonfig, QStringLiteral("Extended-Konfig"), kaputt));
    // The folder has to go first, since a file of the same name cannot be created beside it.
    ASSERT_TRUE(QDir(backup).removeRecursively());
    QFile blockiert(backup);
    ASSERT_TRUE(blockiert.open(QIODevice::WriteOnly));
    blockiert.close();
    LoescheAufgezeichneteMeldungen();
    // A second object, so nothing left from the first Laden can influence the result.
    TExtendedKonfig zweite;
    EXPECT_FALSE(zweite.Laden());
    // Laden fails here instead of storing the defaults, because the database holds the one
    // remaining copy of the text.
    EXPECT_EQ(Gespeichert(), kaputt);
    meldungen = AufgezeichneteMeldungen();
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(meldungen[0].Meldung.Text.contains(QStringLiteral("nicht gesichert")));
}
