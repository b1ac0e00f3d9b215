/*
 * Checks how a level of audio events is built, stored as XML, read back, copied and swapped. The
 * level name given to the constructor decides which events exist and whether they start with
 * default items. Most tests change or load a level through the two XML helpers and then compare
 * item counts, attributes or the written text. A fresh "Global" level is already filled, so tests
 * that need an empty one call Clear first; otherwise the defaults could hide a failed read.
 */
#include "core/ULkTabellen.h"
#include "core/UXMLHelper.h"
#include "sound/UAudioEventItems.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QString Geschrieben(const TAudioEventItems& ebene)
{
    TXMLHelper xml;
    xml.NewXML(QStringLiteral("items"));
    ebene.SaveToXML(xml);
    return xml.GetXMLText();
}

// ASSERT_TRUE needs a void function and leaves only this helper. After malformed XML the calling
// test goes on with the level as it was, so later failures there may be consequences.
void Lade(TAudioEventItems& ebene, const QString& wurzelInhalt)
{
    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadXML(QStringLiteral("<items>") + wurzelInhalt + QStringLiteral("</items>")));
    ebene.LoadFromXML(xml);
}

// Reading replaces a level's items only when this element is present and not empty. Documents in
// the tests therefore start with it unless they check that the defaults stay.
const QString kVersion = QStringLiteral("<AudioEventItemVersion>V1</AudioEventItemVersion>");

// Counts items, while AnzahlEvents counts the events that have items; two items in one event give
// 2 here and 1 there.
int ItemsGesamt(const TAudioEventItems& ebene)
{
    int n = 0;
    for (const auto& e : ebene.Events())
        n += e->ItemCount();
    return n;
}

} // namespace

TEST(AudioEventItems, LevelsTakeTheirEventsAndOnlyGlobalHasDefaults)
{
    const struct
    {
        const char* ebene;
        size_t events;
        bool mitItems;
    } faelle[] = {{"Global", 80, true}, {"Fa", 29, false}, {"Fz", 8, false}, {"Anders", 80, true}};
    // The row "Anders" is a name with no event set of its own and gets the same 80 filled events
    // as "Global".
    for (const auto& f : faelle) {
        TAudioEventItems ebene(QString::fromLatin1(f.ebene));
        EXPECT_EQ(ebene.Events().size(), f.events) << f.ebene;
        EXPECT_EQ(ItemsGesamt(ebene) > 0, f.mitItems) << f.ebene;
        for (const auto& e : ebene.Events()) {
            // Comparing the object and not just the number also shows that numbers are unique in a
            // level: with a duplicate, the lookup would return the same object for both and one
            // comparison would fail.
            EXPECT_EQ(ebene.FindByNumber(e->AudioID), e.get()) << f.ebene << " " << int(e->AudioID);
            EXPECT_EQ(e->MinTimeRep, 10);
            EXPECT_EQ(e->MaxTimeRep, 20);
            EXPECT_TRUE(e->rbZufall && !e->rbAbwechselnd && !e->rbReihenfolge && !e->cbVorrang);
        }
    }
    TAudioEventItems fa(QStringLiteral("Fa"));
    EXPECT_EQ(fa.FindByNumber(9), nullptr) << "the reporter is no driver event";
    EXPECT_NE(fa.FindByNumber(83), nullptr);
    TAudioEventItems global(QStringLiteral("Global"));
    // The lookup by name ignores case.
    EXPECT_EQ(global.FindByName(QStringLiteral("tank IST auf reserve")), global.FindByNumber(28));
    EXPECT_EQ(global.FindByName(QStringLiteral("gibt es nicht")), nullptr);
    EXPECT_EQ(global.FindByNumber(9)->ItemCount(), 9);
    EXPECT_EQ(global.FindByNumber(10)->Item(1)->cbNks, 3);
    EXPECT_TRUE(global.HatItems(63));
    EXPECT_FALSE(global.HatItems(12));
}

// The shipped defaults as they are stored: the golden file is the document other programs and
// earlier versions read.
TEST(AudioEventItems, GlobalDefaultsWriteTheGoldenDocument)
{
    TAudioEventItems global(QStringLiteral("Global"));
    // Opened without text mode, so line endings are compared as they are stored.
    QFile golden(QStringLiteral(LW_TEST_DATA_DIR "/sound/Audio-Global-Standard.xml"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QString erwartet = QString::fromUtf8(golden.readAll());
    const QString text = Geschrieben(global);
    EXPECT_EQ(text.toStdString(), erwartet.toStdString());

    // Read back into a fresh level, the same document comes out.
    TAudioEventItems zweite(QStringLiteral("Global"));
    // Without Clear, the defaults already in the level would make the comparison pass even if
    // LoadFromXML read nothing.
    zweite.Clear();
    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadXML(text));
    zweite.LoadFromXML(xml);
    EXPECT_EQ(Geschrieben(zweite).toStdString(), text.toStdString());
}

TEST(AudioEventItems, OneEventWritesItsAttributesInTheStoredOrder)
{
    TAudioEventItems global(QStringLiteral("Global"));
    TAudioItem* reserve = global.FindByNumber(28)->Item(0);
    // The copy has to be made before Clear, because reserve points to an item of the level being
    // emptied. AddItem then takes over the copy.
    auto item = std::make_unique<TAudioItem>(*reserve);
    global.Clear();
    global.FindByNumber(28)->AddItem(std::move(item));
    const QString text = Geschrieben(global);
    // A literal fragment, so attribute order, indentation and spelling are all fixed. The text
    // inside AudioItem is the number of the event, here 28. Only the root element around it is
    // left out, which is why the check uses contains.
    const QString erwartet = QStringLiteral(
        "<AudioEventItemVersion>V1</AudioEventItemVersion>\n  <AudioEventItem AudioID=\"28\" "
        "rbZufall=\"true\" rbAbwechselnd=\"false\" rbReihenfolge=\"false\" cbVorrang=\"false\" "
        "MinTimeRep=\"10\" MaxTimeRep=\"20\">\n    <AudioItem SoundFile=\"\" SprachText=\"%fahrer% "
        "dein tank ist auf Reserve\" cbRennModus=\"0\" AudioLevel=\"1000\" "
        "rbRundenVonStart=\"true\" rbRundenVorZiel=\"false\" rbRundenZwischen=\"false\" "
        "rbZeitVonStart=\"true\" rbZeitVorZiel=\"false\" rbZeitZwischen=\"false\" "
        "rbProzVonStart=\"false\" rbProzVorZiel=\"false\" rbProzZwischen=\"false\" Value1=\"0\" "
        "Value2=\"0\" Value3=\"0\" Value4=\"0\" Value5=\"0\" Value6=\"0\" Value7=\"0\" "
        "Value8=\"0\" Value9=\"0\" Value10=\"0\" Value11=\"0\" Value12=\"0\" "
        "rbProzentAus=\"true\" cbImmerAktiviert=\"true\" cbNks=\"0\">28</AudioItem>\n  "
        "</AudioEventItem>");
    EXPECT_TRUE(text.contains(erwartet)) << text.toStdString();
}

TEST(AudioEventItems, ReadingRules)
{
    // Leaves out most attributes on purpose, rbZufall and cbImmerAktiviert among them, so that the
    // checks at the end can show what a missing one becomes.
    const QString item9 =
        QStringLiteral("<AudioEventItem AudioID=\"9\" rbAbwechselnd=\"true\" MinTimeRep=\"3\" "
                       "MaxTimeRep=\"7\"><AudioItem SprachText=\"Hallo\" AudioLevel=\"0\" "
                       "Value12=\"4\" rbZeitVorZiel=\"true\">9</AudioItem></AudioEventItem>");
    struct Fall
    {
        const char* name;
        const char* ebene;
        QString dokument;
        int events; // events with items afterwards
        int items;  // items on the level afterwards
        int items9; // items of event 9, -1 when the level lacks it
    };
    const int standard9 = 9;
    // The first two rows keep the 35 filled events and 45 items of the defaults. In the others the
    // version empties the level first. A repeated event adds to its list, giving 1 event with 2
    // items. An item whose text is no number ends the list, so "c" is lost although it is valid,
    // and only "a" remains.
    const Fall faelle[] = {
        {"ohne Version bleiben die Standards", "Global", item9, 35, 45, standard9},
        {"leere Version bleibt", "Global",
         QStringLiteral("<AudioEventItemVersion></AudioEventItemVersion>") + item9, 35, 45,
         standard9},
        {"nur Version leert", "Global", kVersion, 0, 0, 0},
        {"Event 9 fehlt beim Fahrer", "Fa", kVersion + item9, 0, 0, -1},
        {"zweimal dasselbe Event", "Global", kVersion + item9 + item9, 1, 2, 2},
        {"leeres Item faellt weg", "Global",
         kVersion + QStringLiteral("<AudioEventItem AudioID=\"9\"><AudioItem SoundFile=\"\" "
                                   "SprachText=\"\">9</AudioItem></AudioEventItem>"),
         0, 0, 0},
        {"Item ohne Zahl beendet die Liste", "Global",
         kVersion + QStringLiteral("<AudioEventItem AudioID=\"9\"><AudioItem SprachText=\"a\">9"
                                   "</AudioItem><AudioItem SprachText=\"b\">x</AudioItem>"
                                   "<AudioItem SprachText=\"c\">9</AudioItem></AudioEventItem>"),
         1, 1, 1},
        {"unbekanntes Event", "Global",
         kVersion + QStringLiteral("<AudioEventItem AudioID=\"200\"><AudioItem "
                                   "SprachText=\"a\">200</AudioItem></AudioEventItem>"),
         0, 0, 0},
    };
    for (const Fall& f : faelle) {
        TAudioEventItems ebene(QString::fromLatin1(f.ebene));
        Lade(ebene, f.dokument);
        EXPECT_EQ(ebene.AnzahlEvents(), f.events) << f.name;
        EXPECT_EQ(ItemsGesamt(ebene), f.items) << f.name;
        const TAudioEventItem* e9 = ebene.FindByNumber(9);
        // The -1 separates a level without event 9 from one where the event exists but is empty.
        EXPECT_EQ(e9 ? e9->ItemCount() : -1, f.items9) << f.name;
    }

    TAudioEventItems global(QStringLiteral("Global"));
    Lade(global, kVersion + item9);
    const TAudioEventItem& e = *global.FindByNumber(9);
    EXPECT_TRUE(e.rbAbwechselnd);
    EXPECT_FALSE(e.rbZufall) << "a missing attribute reads as false";
    EXPECT_EQ(e.MinTimeRep, 3);
    EXPECT_EQ(e.MaxTimeRep, 7);
    const TAudioItem& i = *e.Item(0);
    EXPECT_EQ(i.AudioLevel, 1000) << "AudioLevel 0 reads as 1000";
    // Value is indexed by the number in the attribute name, so Value12 is element 12.
    EXPECT_EQ(i.Value[12], 4);
    EXPECT_TRUE(i.rbZeitVorZiel);
    EXPECT_FALSE(i.rbRundenVonStart);
    EXPECT_FALSE(i.cbImmerAktiviert);
    EXPECT_TRUE(e.HatItems());
    EXPECT_FALSE(global.HatItems(10));
}

TEST(AudioEventItems, EmptyLevelWritesOnlyTheVersionAndReadsBackEmpty)
{
    TAudioEventItems global(QStringLiteral("Global"));
    global.Clear();
    const QString text = Geschrieben(global);
    EXPECT_TRUE(text.contains(kVersion));
    // The space after the name matters: without it the search would also match
    // AudioEventItemVersion.
    EXPECT_FALSE(text.contains(QStringLiteral("AudioEventItem ")));
    // Left with its defaults on purpose, so a count of 0 can only come from the read.
    TAudioEventItems zweite(QStringLiteral("Global"));
    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadXML(text));
    zweite.LoadFromXML(xml);
    EXPECT_EQ(zweite.AnzahlEvents(), 0) << "not the defaults";
}

TEST(AudioEventItems, CopyAndSwapKeepTheEventObjects)
{
    TAudioEventItems global(QStringLiteral("Global"));
    TAudioEventItems kopie(QStringLiteral("Global"));
    kopie.Clear();
    // Taken before the copy and the swap. Both must exchange only the contents, so that pointers
    // to events held elsewhere stay usable.
    TAudioEventItem* e28 = kopie.FindByNumber(28);
    kopie.KopiereVon(global);
    EXPECT_EQ(kopie.FindByNumber(28), e28);
    EXPECT_EQ(kopie.AnzahlEvents(), global.AnzahlEvents());
    EXPECT_NE(kopie.FindByNumber(28)->Item(0), global.FindByNumber(28)->Item(0)) << "deep copy";

    TAudioEventItems leer(QStringLiteral("Global"));
    leer.Clear();
    leer.FindByNumber(12)->NewItem()->SoundFile = QStringLiteral("x.wav");
    // After the swap kopie holds only x.wav in event 12, and leer holds the defaults, including
    // those of event 28.
    kopie.Tausche(leer);
    EXPECT_EQ(kopie.FindByNumber(28), e28);
    EXPECT_FALSE(kopie.HatItems(28));
    EXPECT_TRUE(kopie.HatItems(12));
    EXPECT_TRUE(leer.HatItems(28));

    TAudioEventItem& e = *kopie.FindByNumber(12);
    // A null item is ignored, and the one item that came with the swap stays.
    e.DeleteItem(nullptr);
    EXPECT_EQ(e.ItemCount(), 1);
    e.DeleteItem(e.Item(0));
    EXPECT_FALSE(e.HatItems());
}
