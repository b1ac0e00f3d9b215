/*
 * The dialog is driven without its real windows: lambdas stand in for the file dialogs and the XML
 * editor, and LegeAntwortFest sets the answer to a question before the action that asks it.
 * Messages the dialog shows are recorded, so a test can count them and read their text. Results
 * are read from the Objects table with a separate SQL query instead of through the dialog. The
 * recorded messages outlive a single action, so they must be cleared wherever a count is meant for
 * one step.
 */
#include "ProgrammUmgebung.h"
#include "core/UObject.h"
#include "core/UObjectSession.h"
#include "core/ui/FoDebugObject.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DebugObjectDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Umgebung.IstBereit());
        ASSERT_TRUE(m_Dateien.isValid());
    }

    // Chooses the kind by its caption and selects the name in the list.
    static void Waehle(TFormDebugObject& dlg, const QString& art, const QString& name)
    {
        // The kind comes first, because the name is then looked up in the list belonging to it. An
        // unknown caption makes findText return -1, which leaves no kind chosen.
        dlg.cbObjects->setCurrentIndex(dlg.cbObjects->findText(art));
        const auto treffer = dlg.lbObjects->findItems(name, Qt::MatchExactly);
        // Guards first() below, which must not be called on an empty list. A failed ASSERT leaves
        // this helper but not the calling test.
        ASSERT_EQ(treffer.size(), 1) << name.toStdString();
        dlg.lbObjects->setCurrentItem(treffer.first());
    }

    // XMLData and Attr1 of the object, "|"-joined; empty when there is none.
    static QString Zeile(int typ, const QString& name)
    {
        QSqlQuery q(DataModul2->ZConnection());
        q.prepare(
            QStringLiteral("SELECT XMLData, Attr1 FROM Objects WHERE typ = :t AND Name = :n"));
        q.bindValue(QStringLiteral(":t"), typ);
        q.bindValue(QStringLiteral(":n"), name);
        EXPECT_TRUE(q.exec());
        // A row with two empty columns gives "|", so it can be told from a missing row, which
        // gives an empty string.
        return q.next() ? q.value(0).toString() + QLatin1Char('|') + q.value(1).toString()
                        : QString();
    }

    TProgrammUmgebung m_Umgebung{true};
    QTemporaryDir m_Dateien;
};

} // namespace

TEST_F(DebugObjectDialog, GeneralDataExportedAndImportedAgainIsUnchangedWithEmptyAttr1)
{
    TObjAllgDaten allg;
    ASSERT_TRUE(allg.Speichern());
    TObjectDB store;
    // A filled attribute is needed here: were it empty from the start, the check after the import
    // could not show that it was emptied.
    ASSERT_TRUE(store.SetzeAttribute(otAllgDaten, AllgDatenName, QString(), QStringLiteral("alt")));
    const QString vorher = Zeile(otAllgDaten, AllgDatenName);
    ASSERT_FALSE(vorher.isEmpty());

    TFormDebugObject dlg;
    const QString datei = m_Dateien.filePath(QStringLiteral("Allg.Daten.XML"));
    QString vorschlag;
    // Keeps the suggested name for the check below and sends the export to the temporary folder.
    // The import hook returns the same path, so the dialog reads back its own export.
    dlg.SpeichernDialog = [&](const QString&, const QString& v) {
        vorschlag = v;
        return datei;
    };
    dlg.OeffnenDialog = [&](const QString&) { return datei; };
    Waehle(dlg, QStringLiteral("Allg.Daten"), AllgDatenName);
    dlg.Exportieren();
    EXPECT_EQ(vorschlag, QStringLiteral("Allg.Daten.XML"));
    ASSERT_TRUE(QFile::exists(datei));

    LegeAntwortFest(mrYes); // overwrite the stored object
    dlg.Importieren();
    ASSERT_EQ(AufgezeichneteMeldungen().size(), 1u);
    EXPECT_TRUE(
        AufgezeichneteMeldungen()[0].Meldung.Text.contains(QStringLiteral("überschreiben")));
    // Takes the part before the first bar and adds an empty Attr1: "<xml>|alt" becomes "<xml>|".
    EXPECT_EQ(Zeile(otAllgDaten, AllgDatenName), vorher.section(QLatin1Char('|'), 0, 0) + "|");
    EXPECT_EQ(dlg.lbObjects->count(), 1);
}

TEST_F(DebugObjectDialog, ImportIsRefusedWithoutTypeAndKeepsTheObjectWhenOverwriteIsDeclined)
{
    struct Fall
    {
        // Serves as file name and object name alike: "Neu" is written to Neu.xml and then looked
        // up as "Neu" in the table.
        const char* name;
        QByteArray inhalt;
        int antwort; // answer to the overwrite question, mrNone: none asked
        bool gespeichert;
    };
    const Fall faelle[] = {
        {"ohneInfo", "<?xml version=\"1.0\"?><items><x>1</x></items>", mrNone, false},
        {"ohneTypid", "<?xml version=\"1.0\"?><items><Info typ=\"x\"/></items>", mrNone, false},
        {"fremderTyp", "<?xml version=\"1.0\"?><items><Info typid=\"77\"/></items>", mrNone, false},
        {"kaputt", "<items><Info typid=\"0\"></items>", mrNone, false},
        {"Vorhanden", "<?xml version=\"1.0\"?><items><Info typid=\"0\"/><neu/></items>", mrNo,
         false},
        // A value XML cannot carry: refused before the question, the stored object kept.
        {"Vorhanden", "<?xml version=\"1.0\"?><items><Info typid=\"0\"/><neu>&#1;</neu></items>",
         mrNone, false},
        {"Neu", "<?xml version=\"1.0\"?><items><Info typid=\"0\"/><neu/></items>", mrNone, true},
    };
    TObjectDB store;
    // The stored object holds <alt/> while the imports for it carry <neu>, so the row itself shows
    // which text won.
    ASSERT_TRUE(store.Speichern(otRennSession, QStringLiteral("Vorhanden"),
                                QStringLiteral("<items><alt/></items>"), QString(), QString()));
    TFormDebugObject dlg;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Without this the count of one message below would include those of earlier cases.
        LoescheAufgezeichneteMeldungen();
        const QString datei = m_Dateien.filePath(QString::fromUtf8(f.name) + ".xml");
        QFile d(datei);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write(f.inhalt);
        // Closing writes out the buffered bytes before the import opens the file.
        d.close();
        // Set anew in each round, since it refers to this round's datei.
        dlg.OeffnenDialog = [&](const QString&) { return datei; };
        if (f.antwort != mrNone)
            LegeAntwortFest(f.antwort);
        dlg.Importieren();
        const QString zeile = Zeile(otRennSession, QString::fromUtf8(f.name));
        if (f.gespeichert) {
            EXPECT_TRUE(AufgezeichneteMeldungen().empty());
            EXPECT_TRUE(zeile.contains(QStringLiteral("<neu")));
            // A newly imported session gets "Favoriten" as Attr1, though the file says nothing
            // about it.
            EXPECT_TRUE(zeile.endsWith(QStringLiteral("|Favoriten")));
        } else {
            ASSERT_EQ(AufgezeichneteMeldungen().size(), 1u);
            // Where the question was declined, the question is itself the one recorded message. In
            // the other cases it must be an error, with no question asked.
            if (f.antwort == mrNone) {
                EXPECT_EQ(AufgezeichneteMeldungen()[0].Meldung.Art, maFehler);
                EXPECT_FALSE(AufgezeichneteMeldungen()[0].Meldung.Text.contains(
                    QStringLiteral("überschreiben")));
            }
            EXPECT_FALSE(zeile.contains(QStringLiteral("<neu")));
        }
    }
    // Both attempts on "Vorhanden", the declined one and the refused one, must have left text and
    // attribute as they were.
    EXPECT_EQ(Zeile(otRennSession, QStringLiteral("Vorhanden")),
              QStringLiteral("<items><alt/></items>|"));
    LoescheAufgezeichneteMeldungen();
}

TEST_F(DebugObjectDialog, EditKeepsTheAttributesAndDeleteAsksFirst)
{
    TObjectDB store;
    ASSERT_TRUE(store.Speichern(otSerie, QStringLiteral("Cup"), QStringLiteral("<items/>"),
                                QStringLiteral("a2"), QStringLiteral("Aktiv")));
    TFormDebugObject dlg;
    EXPECT_EQ(TFormDebugObject::TypVonEintrag(0), int(otCarDataKonfig));
    EXPECT_EQ(dlg.cbObjects->count(), 12);
    Waehle(dlg, QStringLiteral("Serie"), QStringLiteral("Cup"));
    QString titel;
    // Returning true accepts the text put into xml.
    dlg.XmlBearbeiten = [&](const QString& t, QString& xml) {
        titel = t;
        xml = QStringLiteral("<items><neu/></items>");
        return true;
    };
    dlg.Oeffnen();
    EXPECT_EQ(titel, QStringLiteral("Cup"));
    // The text is replaced while "Aktiv", stored above, stays in Attr1.
    EXPECT_EQ(Zeile(otSerie, QStringLiteral("Cup")), QStringLiteral("<items><neu/></items>|Aktiv"));

    LegeAntwortFest(mrNo);
    dlg.Loeschen();
    // One message in all: the edit before it reported nothing.
    ASSERT_EQ(AufgezeichneteMeldungen().size(), 1u);
    EXPECT_EQ(AufgezeichneteMeldungen()[0].Meldung.Text,
              QStringLiteral("Möchten Sie: Cup wirklich löschen ?"));
    EXPECT_FALSE(Zeile(otSerie, QStringLiteral("Cup")).isEmpty());
    LegeAntwortFest(mrYes);
    // Works on the same selection as before, as the declined deletion left "Cup" in the list.
    dlg.Loeschen();
    EXPECT_TRUE(Zeile(otSerie, QStringLiteral("Cup")).isEmpty());
    EXPECT_EQ(dlg.lbObjects->count(), 0);
    LoescheAufgezeichneteMeldungen();
}
