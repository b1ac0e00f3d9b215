/*
 * The dialog is tested against the global ExtendedKonfig, whose texts it offers as one XML
 * document with CR line ends, next to boxes for the switches and a field for the number of race
 * days. Each test stores known values first, then opens the dialog, changes its widgets and calls
 * Speichern. The outcome is read from the database into a separate object, so values held in
 * memory cannot pass for stored ones.
 */
#include "ProgrammUmgebung.h"
#include "core/UObject.h"
#include "core/ui/FoErweiterteDaten.h"

#include <QComboBox>
#include <QLineEdit>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {

class ErweiterteDaten : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Umgebung.IstBereit());
        ASSERT_TRUE(ExtendedKonfig->Laden()); // the stored object exists from now on
        LoescheAufgezeichneteMeldungen();
    }
    void TearDown() override { LoescheAufgezeichneteMeldungen(); }

    // The stored document read into a fresh object.
    static bool LeseGespeichert(TExtendedKonfig& k)
    {
        TObjectDB store;
        QString xml;
        // AusXML runs only when the document was found, so a false result means either missing or
        // unreadable.
        return store.Laden(otExtendedKonfig, QStringLiteral("Extended-Konfig"), xml) &&
               k.AusXML(xml);
    }

    TProgrammUmgebung m_Umgebung{true};
};

} // namespace

TEST_F(ErweiterteDaten, TextsAreEditedAsXmlAndSwitchesActAtOnce)
{
    // Set and stored before the dialog is created, which shows the values in its editor.
    ExtendedKonfig->BxText3 = QStringLiteral("alt drei");
    ExtendedKonfig->BxText5 = QStringLiteral("alt fünf");
    ASSERT_TRUE(ExtendedKonfig->Speichern());
    TFrmErweiterteDaten dlg;
    const QStringList zeilen = dlg.edTexte->text().split(QLatin1Char('\r'));
    ASSERT_EQ(zeilen.size(), 13); // <texte>, ten texts, </texte>, nothing after the last CR
    EXPECT_EQ(zeilen[0], QStringLiteral("<texte>"));
    EXPECT_EQ(zeilen[3], QStringLiteral("  <BxText3>alt drei</BxText3>"));
    EXPECT_EQ(zeilen[10], QStringLiteral("  <SecurityMessage>") + ExtendedKonfig->SecurityMessage +
                              QStringLiteral("</SecurityMessage>"));

    QStringList neu = zeilen;
    // The entity is needed because the editor holds XML; it is stored as a plain "&".
    neu[3] = QStringLiteral("  <BxText3>%Fahrer% &amp; neu</BxText3>");
    // A text whose element is missing keeps its value instead of being emptied, as the check for
    // "alt fünf" shows.
    neu.removeAt(5); // the whole BxText5 line
    dlg.edTexte->setText(neu.join(QLatin1Char('\r')));
    dlg.cbLogUSB->setCurrentIndex(1);
    // Not a number: saving still succeeds without a message, and 20 is stored.
    dlg.edStatistikTage->setText(QStringLiteral("zehn"));
    ASSERT_TRUE(dlg.Speichern());
    EXPECT_TRUE(AufgezeichneteMeldungen().empty());
    EXPECT_TRUE(LogFileHelper->USBAn());

    TExtendedKonfig gespeichert;
    ASSERT_TRUE(LeseGespeichert(gespeichert));
    EXPECT_EQ(gespeichert.BxText3, QStringLiteral("%Fahrer% & neu"));
    EXPECT_EQ(gespeichert.BxText5, QStringLiteral("alt fünf"));
    EXPECT_TRUE(gespeichert.LogUSB.load());
    EXPECT_EQ(gespeichert.StatistikAnzahlRenntageEinzelRunden.load(), 20);
}

TEST_F(ErweiterteDaten, MalformedTextsStoreNothing)
{
    // Differs from the default of 20, so the check at the end can tell an untouched value from a
    // reset one.
    ExtendedKonfig->StatistikAnzahlRenntageEinzelRunden = 30;
    ASSERT_TRUE(ExtendedKonfig->Speichern());
    TFrmErweiterteDaten dlg;
    dlg.edTexte->setText(QStringLiteral("<texte>\r  <BxText1>kaputt\r</texte>\r"));
    // This change and the next are valid in themselves, but must be dropped together with the
    // malformed texts.
    dlg.cbInternal->setCurrentIndex(1);
    dlg.edStatistikTage->setText(QStringLiteral("5"));
    EXPECT_FALSE(dlg.Speichern());
    ASSERT_EQ(AufgezeichneteMeldungen().size(), 1u);
    EXPECT_EQ(AufgezeichneteMeldungen()[0].Meldung.Art, maFehler);
    // The editor ends its lines with CR: the error names the line of the missing end tag.
    EXPECT_TRUE(AufgezeichneteMeldungen()[0].Meldung.Text.contains(QLatin1String("Zeile 3,")))
        << AufgezeichneteMeldungen()[0].Meldung.Text.toStdString();
    EXPECT_FALSE(ExtendedKonfig->lapwerkInternal.load());
    TExtendedKonfig gespeichert;
    ASSERT_TRUE(LeseGespeichert(gespeichert));
    EXPECT_EQ(gespeichert.StatistikAnzahlRenntageEinzelRunden.load(), 30);
    EXPECT_FALSE(gespeichert.lapwerkInternal.load());
}
