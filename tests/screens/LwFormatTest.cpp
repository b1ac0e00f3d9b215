/*
 * Checks how a race screen's values become text and how the catalogue of screen variables is
 * searched. Four tests give a TLwFormat its variable number and settings such as decimals, length,
 * sample text or option, then compare the text it produces and, in places, the flags it leaves
 * set. Expected numbers use a decimal comma, and several variables have a text of their own, or an
 * empty one, for a missing value. The last test fills the catalogue first and then checks its
 * order, its numbers and the lookups by name and by number.
 */
#include "core/ULkTimerData.h"
#include "screens/ULwFormat.h"
#include "screens/ULwVariablen.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// One row of the table: the settings for a TLwFormat, the raw value handed to FormatValue, and the
// text and colour flag that must come out.
struct TFormatFall
{
    const char* Name;
    int Nummer;
    qint32 Wert;
    int Nks;
    int Len;
    const char* Beispiel; // element text
    const char* Option;
    const char* Post;
    const char* Text; // expected
    // Defaults to false, so a row names it just where the second colour is due: a lap difference
    // of -250 sets it, +250 does not.
    bool ZweiteFarbe = false;
};

} // namespace

TEST(LwFormat, FormatValueTable)
{
    // What happens to a text that is too long depends on the variable: 83456 at length 5 loses a
    // decimal and becomes 83,45, at length 2 a time becomes *, the integer 12345 at length 3 is
    // cut to 123, and a difference falls back to +0. A colon in the sample text turns 83456 from
    // 83,456 into 01:23,456. Rounding takes a half up: 5150 with one decimal is 5,2. MaxInt stands
    // for no value, shown as -.- by records and differences but as * by a lap time of length 6.
    const TFormatFall faelle[] = {
        // Times: minutes with ":" in the sample text, seconds otherwise; cutting.
        {"T Minuten", vnRundenzeit, 83456, 3, 0, "00:00,000", "", "", "01:23,456"},
        {"T Sekunden", vnRundenzeit, 83456, 3, 0, "88,888", "", "", "83,456"},
        {"T len 5 schneidet Nachkommastelle", vnRundenzeit, 83456, 3, 5, "", "", "", "83,45"},
        {"T len 2 Ueberlauf", vnRundenzeit, 83456, 3, 2, "", "", "", "*"},
        {"T nks 1 gerundet", vnRundenzeit, 5150, 1, 0, "", "", "", "5,2"},
        {"T nks 0", vnRundenzeit, 83456, 0, 0, "", "", "", "83"},
        {"T negativ", vnZwischenzeit, -1250, 2, 0, "", "", "", "-1,25"},
        {"T Option h ohne Minuten", vnRundenzeit, 83456, 3, 0, "00:00,000", "h", "", "83,456"},
        {"T schnellsterunde negativ leer", vnSchnellsterunde, -1, 3, 0, "", "", "", ""},
        {"T Rekord ohne Wert", vnBahnrekord, MaxInt, 3, 0, "", "", "", "-.-"},
        {"T Rekord mit Wert", vnRundenrekord, 9001, 3, 0, "", "", "", "9,001"},
        {"T Sektorbestzeit 0", vnBestzeitsektor, 0, 3, 0, "", "", "", "-.-"},
        {"T Sektorsumme unter 1", vnBestzeitsektorsum, 0, 3, 0, "", "", "", ""},
        {"T persslotrekord ohne Wert", vnPersslotrekord, MaxInt, 3, 6, "", "", "", "-.-"},
        {"T persslotrekordfz ohne Wert", vnPersslotrekordfz, MaxInt, 3, 0, "00:00,000", "", "",
         "-.-"},
        {"T persslotrekordfz mit Wert", vnPersslotrekordfz, 9001, 3, 0, "", "", "", "9,001"},
        {"T ohne Strich-Regel", vnRundenzeit, MaxInt, 3, 6, "", "", "", "*"},
        // Hours only for TH with "option" h.
        {"TH Stunden", vnFahrzeit, 3723456, 1, 0, "", "h", "", "01:02:03,4"},
        {"TH ohne Option", vnFahrzeit, 3723456, 0, 0, "00:00", "", "", "62:03"},
        {"TH Rennzeit Sekunden", vnRennzeit, 59000, 0, 0, "", "", "", "59"},
        // Integers.
        {"I", vnPosition, 12345, 0, 3, "", "", "", "123"},
        {"I runde -1 leer", vnRunde, -1, 0, 0, "", "", "", ""},
        {"I runde 0", vnRunde, 0, 0, 0, "", "", "", "0"},
        {"I sollrennrunden 0 leer", vnSollrennrunden, 0, 0, 0, "", "", "", ""},
        {"N negativ leer", vnRestrunden, -3, 0, 0, "", "", "", ""},
        {"N", vnRestrunden, 7, 0, 0, "", "", "", "7"},
        // Gaps.
        {"G Runden", vnAbstand, -2, 3, 0, "", "", "", "+ 2 R"},
        {"G Runden mit Post", vnAbstand, -2, 3, 0, "", "", " Rd.", "+ 2"},
        {"G Zeit", vnAbstandvordermann, 1500, 1, 0, "", "", "", "+ 1,5 s"},
        {"G Zeit mit Post leer", vnAbstand, 1500, 1, 0, "", "", " Rd.", ""},
        {"G Zeit geschnitten", vnAbstand, 1500, 3, 4, "", "", "", "+ 1,"},
        {"G null", vnAbstand, 0, 3, 0, "", "", "", ""},
        {"P positiv", vnAbstandzeit, 2500, 3, 0, "", "", "", "+2,500"},
        {"P null", vnAbstandzeit, 0, 3, 0, "", "", "", ""},
        {"P negativ", vnZeitstrafe, -5, 3, 0, "", "", "", ""},
        {"L", vnAbstandrd, -3, 0, 0, "", "", "", "3"},
        {"L positiv leer", vnAbstandrdvordermann, 3, 0, 0, "", "", "", ""},
        // Differences.
        {"DF negativ", vnDiffletzterunde, -250, 3, 0, "", "", "", "-0,250", true},
        {"DF positiv", vnDiffletzterunde, 250, 3, 0, "", "", "", "+0,250"},
        {"DF Ueberlauf wird 0", vnDiffrundenrekord, 123456, 3, 3, "", "", "", "+0"},
        {"DF ohne Wert", vnDiffbahnrekord, MaxInt, 3, 0, "", "", "", "-.-"},
        {"DF null", vnDiffschnellsterunde2, 0, 3, 0, "", "", "", "0,000"},
        {"DA positiv", vnDiffdurchschnrundenzeit, 40, 2, 0, "", "", "", "+0,04"},
        {"DA negativ", vnDiffdurchschnrundenzeit, -40, 2, 0, "", "", "", "-0,04", true},
        {"RL laufend", vnRundenzeitlauf, 4321, 1, 0, "", "", "", "4,3", true},
        {"RL letzte Runde", vnRundenzeitlauf, -4321, 1, 0, "", "", "", "4,3"},
        // Seconds of thousandths: distance in km, fuel, voltage; never minutes.
        {"S km", vnGefahrenestrecke, 12345, 2, 0, "00:00,00", "", "", "12,35"},
        {"S tank1000", vnTank1000, 99500, 1, 0, "", "", "", "99,5"},
        {"M", vnSollrennzeit, 125, 0, 0, "", "", "", "2:05"},
        {"M null", vnSollrennzeit, 0, 0, 0, "", "", "", "0:00"},
        {"Millisekunden als Zahl", vnBestzeitsektoraktuellerfahrer, 4567, 3, 0, "", "", "", "4567"},
    };
    for (const TFormatFall& f : faelle) {
        // A new object for each row, so a setting or ZweiteFarbe from one row cannot reach the
        // next.
        TLwFormat fmt;
        fmt.Nummer = f.Nummer;
        fmt.Nks = f.Nks;
        fmt.Len = f.Len;
        fmt.Beispieltext = QString::fromUtf8(f.Beispiel);
        fmt.Option = QString::fromUtf8(f.Option);
        fmt.Post = QString::fromUtf8(f.Post);
        // Comes after the fields are filled, so that it works with this row's sample text, option
        // and length and not with the defaults.
        fmt.Vorbereiten();
        // Starts with old content: a row that expects an empty text passes only if FormatValue
        // clears the string, not if it merely returns early.
        QString text = QStringLiteral("alt");
        fmt.FormatValue(f.Wert, text);
        EXPECT_EQ(text, QString::fromUtf8(f.Text)) << f.Name;
        EXPECT_EQ(fmt.ZweiteFarbe, f.ZweiteFarbe) << f.Name;
    }
}

TEST(LwFormat, RunningLapAsksForRedrawAndDateUsesTheGivenClock)
{
    TLwFormat fmt(vnRundenzeitlauf, 3, 0, false);
    QString text;
    fmt.FormatValue(-1000, text);
    EXPECT_TRUE(fmt.NeuZeichnen);
    // The same object formats both values, so FormatValue has to reset NeuZeichnen itself; a flag
    // left over from -1000 would fail the next check.
    fmt.FormatValue(1000, text);
    EXPECT_FALSE(fmt.NeuZeichnen);

    TLwFormat datum(vnDatum, 0, 0, false);
    // A fixed clock makes the expected texts constant. Day, month, hour, minute and second are all
    // below 10, so a missing leading zero would show.
    datum.Uhr = [] { return QDateTime(QDate(2024, 3, 9), QTime(7, 5, 3)); };
    const char* erwartet[] = {"09.03.2024", "09.03.2024 07:05:03", "07:05:03", "07:05"};
    // For the date, Nks picks the layout and not a number of decimals: 0 is the date, 1 date and
    // time, 2 the time with seconds, 3 the time without them.
    for (int nks = 0; nks < 4; ++nks) {
        datum.Nks = nks;
        datum.FormatValue(0, text);
        EXPECT_EQ(text, QString::fromLatin1(erwartet[nks])) << nks;
    }
}

TEST(LwFormat, LapHistoryFromTheRingAndTheFastestLaps)
{
    tSlotData slot;
    // Laps 5, 6, 7 written into the ring; the write index now points past lap 7.
    slot.RundenHistorie[19] = {6100, 5};
    slot.RundenHistorie[20] = {5900, 6};
    slot.RundenHistorie[1] = {5123, 7};
    // Mst counts back from the write index: Mst 1 reads entry 1 (lap 7), Mst 2 wraps round to
    // entry 20 (lap 6), Mst 3 reads entry 19 (lap 5), and Mst 4 meets entry 18, which was not
    // filled. Entry 0 is not part of the ring.
    slot.RundenHistorieIndex = 2;
    slot.BesteRunden[1] = 5123;
    slot.BesteRundenNr[1] = 7;

    struct Fall
    {
        const char* Name;
        int Mst;
        const char* Option;
        const char* Text;
    };
    // In the option, R# stands for the lap number and Z# for its time, and a digit after # is the
    // minimum width, filled with blanks on the left: Z#7 turns 5,900 into two blanks and 5,900. A
    // leading S reads BesteRunden instead of the ring. Without an option the text is lap/time.
    const Fall faelle[] = {
        {"letzte Runde", 1, "", "7/5,123"},
        {"Ring ueber das Ende", 3, "", "5/6,100"},
        {"leerer Eintrag", 4, "", ""},
        {"Muster mit Breite", 1, "R#2: Z#", " 7: 5,123"},
        {"Muster Zeit gepolstert", 2, "Z#7|R#", "  5,900|6"},
        {"schnellste Runden", 1, "SR#. Z#", "7. 5,123"},
        {"schnellste leer", 2, "S", ""},
        {"mst ausserhalb", 21, "", ""},
    };
    for (const Fall& f : faelle) {
        TLwFormat fmt(vnHistrundenzeit, 3, 0, false);
        fmt.Mst = f.Mst;
        fmt.Option = QString::fromLatin1(f.Option);
        fmt.Slot = &slot;
        QString text;
        // The value passed is 0 in each case and does not show up in the text; lap and time come
        // from the slot.
        fmt.FormatValue(0, text);
        EXPECT_EQ(text, QString::fromLatin1(f.Text)) << f.Name;
    }
}

TEST(LwFormat, RealScriptValuesAndPrefixPost)
{
    TLwFormat fmt(vnDurchv, 2, 0, false);
    EXPECT_EQ(fmt.FormatReal(123.456), QStringLiteral("123,46"));
    // Rounds to zero at two decimals, and the minus sign must go with it.
    EXPECT_EQ(fmt.FormatReal(-0.001), QStringLiteral("0,00"));
    EXPECT_EQ(fmt.FormatReal(-1.0), QStringLiteral("-1,00"));
    // The variable number decides what -1 means: an ordinary negative value for vnDurchv, no
    // record yet for vnTopspeedrekord.
    fmt.Nummer = vnTopspeedrekord;
    EXPECT_EQ(fmt.FormatReal(-1.0), QStringLiteral("_._"));

    struct Fall
    {
        const char* Name;
        TLwSkriptTyp Typ;
        qint64 Ganz;
        double Real;
        int Nks;
        const char* Text;
    };
    // For an integer, 2 or 3 decimals shift the comma without changing a digit: 1234 becomes 12,34
    // and -5 becomes -0,005. With 4 the number stays plain. The last row passes 7 in both number
    // fields to show that a variable without a type prints neither.
    const Fall faelle[] = {
        {"Text", TLwSkriptTyp::Text, 0, 0, 2, "abc"},
        {"Integer ohne nks", TLwSkriptTyp::Integer, 1234, 0, 0, "1234"},
        {"Integer nks 2", TLwSkriptTyp::Integer, 1234, 0, 2, "12,34"},
        {"Integer nks 3 negativ", TLwSkriptTyp::Integer, -5, 0, 3, "-0,005"},
        {"Integer nks 4", TLwSkriptTyp::Integer, 1234, 0, 4, "1234"},
        {"Real", TLwSkriptTyp::Real, 0, 2.5, 1, "2,5"},
        {"keine", TLwSkriptTyp::Keiner, 7, 7, 1, ""},
    };
    for (const Fall& f : faelle) {
        TLwFormat s(vnScriptVariable, f.Nks, 0, false);
        // "abc" goes in for each type, so an integer or real that picked the text argument would
        // be noticed.
        EXPECT_EQ(s.SkriptVariableText(f.Typ, QStringLiteral("abc"), f.Ganz, f.Real),
                  QString::fromLatin1(f.Text))
            << f.Name;
    }

    TLwFormat pp;
    pp.Prefix = QStringLiteral("P");
    pp.Post = QStringLiteral(" s");
    QString text;
    pp.AddPrefixPost(QStringLiteral("3"), text);
    EXPECT_EQ(text, QStringLiteral("P3 s"));
    // An empty value gets neither prefix nor suffix, and the "P3 s" still held in text must be
    // cleared.
    pp.AddPrefixPost(QString(), text);
    EXPECT_EQ(text, QString());
}

TEST(LwVariablen, CatalogueNamesNumbersAndLookup)
{
    // The lists and lookups below read the catalogue, so it is filled before the first of them.
    FuelleVariablenKatalog();
    const auto& text = TextVariablen();
    // Ends the test on a wrong size, before front(), back() and the index below touch the list.
    ASSERT_EQ(text.size(), size_t(AnzahlTextVariablen));
    EXPECT_EQ(text.front().Name, QStringLiteral("position"));
    EXPECT_EQ(text[2].Name, QStringLiteral("fahrersn")); // catalogue order, not number order
    EXPECT_EQ(text.back().Name, QStringLiteral("bestzeitsektoraktuellerfahrer"));
    EXPECT_EQ(text.back().Nummer, 115);
    ASSERT_EQ(BildVariablen().size(), size_t(AnzahlBildVariablen));
    EXPECT_EQ(BildVariablen().back().Name, QStringLiteral("bildueberaddon"));

    // Numbers 0..115 are unique over the four kinds and 47 is not used.
    QSet<int> nummern;
    for (const auto& v : text)
        nummern.insert(v.Nummer);
    for (const auto& v : BildVariablen())
        nummern.insert(v.Nummer);
    nummern.insert(SymbolVariable().Nummer);
    nummern.insert(WebBrowserVariable().Nummer);
    // 0 to 115 are 116 numbers, less the unused 47 makes 115. The set drops duplicates, so two
    // variables with one number would bring the size below that.
    EXPECT_EQ(nummern.size(), 115);
    EXPECT_FALSE(nummern.contains(47));
    // Each number must lead back to an entry, and 47 must give a null pointer, which callers have
    // to expect.
    for (int n = 0; n <= 115; ++n)
        EXPECT_EQ(VariableMitNummer(n) != nullptr, n != 47) << n;

    EXPECT_EQ(SucheTextVariable(QStringLiteral("tankmVolt")), vnTankmVolt);
    EXPECT_EQ(SucheTextVariable(QStringLiteral("tankmvolt")), -1); // case-sensitive
    EXPECT_EQ(SucheBildVariable(QStringLiteral("bildnation")), vnBildnation);
    EXPECT_EQ(SucheVariable(QStringLiteral("webbrowser"))->Nummer, 111);
    EXPECT_EQ(SucheVariable(QStringLiteral("symbole_einaus"))->Beschreibung,
              QStringLiteral("Symbole die Ein- und Ausgeblendet werden können"));
    EXPECT_EQ(VariableMitNummer(vnBestzeitsektorsum)->Beschreibung,
              QStringLiteral("Summe der Sektor-Bestzeiten  mst=letzter Sektor"));
    EXPECT_EQ(DesignerPlatzhalter(vnBildnation), QStringLiteral("designer.flagge.bmp"));
}
