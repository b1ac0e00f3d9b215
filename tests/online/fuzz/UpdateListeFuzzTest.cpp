// The update service's item list read from damaged and mutated answers (see FuzzMutator.h).
#include "common/FuzzMutator.h"
#include "common/LesbareMeldung.h"
#include "online/UUpdateServiceHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

// Reads item-list answers of the update service in two ways. Answers damaged by hand go to a
// TServiceHelper that already holds a good list, and each has to be refused while that list stays.
// Mutated answers go as raw bytes to the function declared here, within a bound on runs and on
// time. GuteListe serves both: as the list to be kept and as the start of the mutations.
extern "C" int lwFuzzUpdateListe(const uint8_t* data, size_t size);

namespace {

// Has to stand before GuteListe, which is built from it: objects at namespace scope are
// initialized in the order of their definition.
const QByteArray ListenKopf = "OK\r\n";
// Holds one item of each type, so the chosen uploadtyp decides what is listed. For a program build
// of 1200, as in FuzzUpdateListe.cpp, the update is in range: 1100 <= 1200 <= 1300.
const QByteArray GuteListe =
    ListenKopf + "<liste>\r\n<uploadService name=\"Foo Bar\" typ=\"AddOn\" version=\"1.0\" "
                 "entwickler=\"Eva\" onlinedir=\"AddOn\\Foo\"/>\r\n"
                 "<uploadService name=\"Neu\" typ=\"LwUpdate\" build=\"1300\" abbuild=\"1100\"/>"
                 "\r\n</liste>\r\n";

} // namespace

TEST(UpdateListeFuzz, DamagedAnswersAreRefusedInGermanAndKeepTheList)
{
    const struct
    {
        const char* Name;
        QByteArray Antwort;
    } faelle[] = {
        {"leer", QByteArray()},
        {"nur die erste Zeile", "OK"},
        {"ohne Wurzel", ListenKopf + "\r\n"},
        {"abgeschnitten", GuteListe.left(GuteListe.size() / 2)},
        {"HTML-Fehlerseite", ListenKopf + "<html><body><p>Fehler<br></body></html>"},
        {"nicht geschlossen", ListenKopf + "<liste><uploadService name=\"a\""},
    };
    // One helper serves all cases, so the list read once below has to outlast every refusal in
    // turn.
    TServiceHelper helper;
    helper.uploadtyp = QStringLiteral("AddOn");
    QString gut;
    ASSERT_TRUE(helper.LeseItems(GuteListe, gut)) << gut.toStdString();
    ASSERT_EQ(helper.Items.size(), 1u); // the program update is for other builds
    for (const auto& fall : faelle) {
        QString fehler;
        EXPECT_FALSE(helper.LeseItems(fall.Antwort, fehler)) << fall.Name;
        EXPECT_TRUE(IstDeutscheMeldung(fehler)) << fall.Name << ": " << fehler.toStdString();
        EXPECT_TRUE(fehler.startsWith(
            QStringLiteral("Die Liste des Update-Service kann nicht gelesen werden:\n")))
            << fall.Name;
        // Fatal on a mismatch, since the next line reads the first item.
        ASSERT_EQ(helper.Items.size(), 1u) << fall.Name;
        EXPECT_EQ(helper.Items[0]->name, QStringLiteral("Foo Bar")) << fall.Name;
    }
}

// The third seed offers the same program update three times, with an unreadable build, with 1200
// and with 1201, to reach the duplicate and range checks together. The fourth repeats an add-on
// whose name has bytes outside ASCII. The leading zero byte is built by count, as the literal "\0"
// would give an empty array.
TEST(UpdateListeFuzz, ListReaderSurvivesMutatedAnswers)
{
    // First byte: odd for the program updates' list; then the answer.
    const std::vector<QByteArray> corpus = {
        QByteArray(1, '\0') + GuteListe,
        QByteArray("\x01") + GuteListe,
        QByteArray("\x01") + ListenKopf +
            "<l><uploadService typ=\"LwUpdate\" name=\"a\" build=\"x\"/>"
            "<uploadService typ=\"LwUpdate\" name=\"a\" build=\"1200\" abbuild=\"1200\"/>"
            "<uploadService typ=\"LwUpdate\" name=\"a\" build=\"1201\"/></l>",
        QByteArray(1, '\0') + ListenKopf +
            "<l><uploadService name=\"\xe4\xf6\xfc\" typ=\"AddOn\"/>"
            "<uploadService name=\"\xe4\xf6\xfc\" typ=\"AddOn\"/></l>",
    };
    TFuzzMutator mutator(20261217u, {"<uploadService ", "typ=\"LwUpdate\" ", "build=\"",
                                     "abbuild=\"", "/>", "\r\n", "<", ">", "\"", "&", "&#0;",
                                     "<![CDATA[", "<?xml ", "<!DOCTYPE "});
    const int gelaufen =
        FuttereFuzzZiel(lwFuzzUpdateListe, corpus, mutator, 20000, std::chrono::milliseconds(3000));
    // How many inputs run may depend on the machine's speed, so only the floor is asserted: the
    // four seeds themselves.
    EXPECT_GE(gelaufen, int(corpus.size()));
    std::printf("UpdateListeFuzz: %d Eingaben\n", gelaufen);
}
