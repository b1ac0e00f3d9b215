// The race helper: the design per race kind and monitor with its fallbacks, sizes and
// conversion, and the openers of the series and qualifying dialogs.
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "race/URennHelper.h"
#include "screens/UMonitore.h"
#include "series/URennList.h"
#include "series/USerie.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// Checks how the race helper picks a screen design and its size, and how its openers pass requests
// on to the dialogs. Each test works in a temporary data folder with two simulated monitors, so
// that designs and their converted copies are real files. The choice reads the session's settings,
// and the converted XML is read back to see the size. For the openers a recording object takes the
// place of the dialogs. Session, monitor source and dialogs are global state, which TearDown
// resets.
class RennHelper : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        ErzeugeLkData();
        GlobalData->DatenPfad = m_Dir.path() + QLatin1Char('/');
        InstalliereMeldungsAnzeige(nullptr);
        LoescheAufgezeichneteMeldungen();
        // Each monitor has its full area and then its work area, which is 40 pixels lower. The
        // second one lies to the right of the first and starts at x = 1920. The sizes expected
        // below come from the work areas.
        Monitore({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
                  {{1920, 0, 1280, 1024}, {1920, 0, 1280, 984}}});
    }
    void TearDown() override
    {
        SetzeMonitorQuelle({});
        SetzeRennHelperDialoge(nullptr);
        LoescheAufgezeichneteMeldungen();
        FreigebeLkData();
    }

    static void Monitore(QList<TMonitorInfo> liste)
    {
        // The list is captured by value because the source is asked again long after this call has
        // returned.
        SetzeMonitorQuelle([liste] { return liste; });
    }

    // A design of 800 x 600, with or without its preview picture.
    QString Design(const QString& name, bool vorschau = true)
    {
        const QString ordner = m_Dir.path() + QStringLiteral("/RennBildschirm/") + name;
        EXPECT_TRUE(QDir().mkpath(ordner));
        QFile f(ordner + QStringLiteral("/Rennen.xml"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"(<r><base><dim xmax="800" ymax="600"/></base><t><text xpos="400"/></t></r>)");
        if (vorschau) {
            QImage bild(8, 6, QImage::Format_RGB32);
            bild.fill(Qt::blue);
            EXPECT_TRUE(bild.save(ordner + QStringLiteral("/Vorschau.jpg"), "JPG"));
        }
        return name;
    }

    // xmax x ymax of the converted design.
    QString KonvertierteGroesse(const QString& name) const
    {
        pugi::xml_document doc;
        const QString datei = m_Dir.path() + QStringLiteral("/RennBildschirm/") + name +
                              QStringLiteral("/Rennen.xml");
        // A missing file gives a text that no size can equal, so the comparison fails with a
        // readable message.
        if (!doc.load_file(datei.toLocal8Bit().constData()))
            return QStringLiteral("<keine Datei>");
        const pugi::xml_node dim = doc.select_node("//dim").node();
        return QStringLiteral("%1x%2").arg(QLatin1String(dim.attribute("xmax").value()),
                                           QLatin1String(dim.attribute("ymax").value()));
    }

    tSession& S() { return GlobalData->Session; }

    QTemporaryDir m_Dir;
};

TEST_F(RennHelper, ChoiceFallsBackToTheRaceOfTheMonitorThenOfTheMainMonitor)
{
    // Monitor 0 and monitor 2 have a race screen, monitor 1 a qualifying screen. The other entries
    // stay unset, which makes the fallbacks visible.
    S().sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Haupt");
    S().sessionScreenAuswahlR.FahrerFix[0] = false;
    S().sessionScreenAuswahlR.ScreenName[2] = QStringLiteral("Rennen2");
    S().sessionScreenAuswahlR.FahrerFix[2] = true;
    S().sessionScreenAuswahlQ.ScreenName[1] = QStringLiteral("Quali\\Eins");
    // A name of blanks counts as no choice, so training on monitor 2 falls back to that monitor's
    // race screen.
    S().sessionScreenAuswahlT.ScreenName[2] = QStringLiteral(" ");

    const struct
    {
        const char* Fall;
        int Modus, Monitor;
        const char* Name;
        bool FahrerFix;
    } faelle[] = {
        {"training, race screen of monitor 2", 0, 2, "Rennen2", true},
        {"training, neither: race screen of monitor 0", 0, 1, "Haupt", false},
        {"qualifying of its own, \\ as /", 1, 1, "Quali/Eins", false},
        {"race of monitor 5 missing", 2, 5, "Haupt", false},
    };
    for (const auto& f : faelle) {
        // The search goes from the kind of race to the race screen of the same monitor and then to
        // that of monitor 0. Training on monitor 1 finds neither of the first two and ends at
        // "Haupt". FahrerFix comes from the entry that supplied the name.
        const tRennBildschirm r = WaehleRennBildschirm(f.Modus, f.Monitor, 0);
        EXPECT_EQ(r.Name, QLatin1String(f.Name)) << f.Fall;
        EXPECT_EQ(r.FahrerFix, f.FahrerFix) << f.Fall;
        EXPECT_EQ(r.StartampelDatei, m_Dir.path() + QStringLiteral("/RennBildschirm/") +
                                         QLatin1String(f.Name) + QStringLiteral("/Startampel.xml"))
            << f.Fall;
    }
}

TEST_F(RennHelper, DesignIsConvertedOnlyWhenItWasNotMadeForTheMonitor)
{
    S().cbShowMonScreenAnpassen[1] = true;
    S().cbShowMonOhneRand[1] = true;
    // The XML of each design says 800 x 600, so it is the size in the name that marks "A
    // 1920x1040" as made for the main monitor. On monitor 1, with 1280 x 984, the same design is
    // converted into a folder of its own.
    const struct
    {
        const char* Fall;
        const char* Design;
        bool Vorschau;
        bool Anpassen;
        int Monitor;
        const char* Name; // after the choice
    } faelle[] = {
        {"made for the main monitor", "A 1920x1040", true, true, 0, "A 1920x1040"},
        {"same design on monitor 1", "A 1920x1040", true, true, 1, "ConvertRBS/1/A 1920x1040"},
        {"without preview", "B", false, true, 1, "B"},
        {"monitor does not adapt", "C", true, false, 1, "C"},
        {"monitor 3 of two", "D", true, true, 3, "D"},
    };
    for (const auto& f : faelle) {
        Design(QLatin1String(f.Design), f.Vorschau);
        // All nine entries name the same design, so no fallback can bring in another one.
        for (int m = 0; m <= 8; ++m)
            S().sessionScreenAuswahlR.ScreenName[m] = QLatin1String(f.Design);
        S().cbScreenAnpassen = f.Anpassen;
        S().cbShowMonScreenAnpassen[1] = f.Anpassen;
        S().cbShowMonScreenAnpassen[3] = f.Anpassen;
        const tRennBildschirm r = WaehleRennBildschirm(2, f.Monitor, 0);
        EXPECT_EQ(r.Name, QLatin1String(f.Name)) << f.Fall;
        // Monitor 3 does not exist, so its case gets the size and the work area of the main
        // monitor, and no conversion takes place.
        const QSize erwartet = f.Monitor == 1 ? QSize(1280, 984) : QSize(1920, 1040);
        EXPECT_EQ(QSize(r.Breite, r.Hoehe), erwartet) << f.Fall;
        EXPECT_EQ(r.Arbeitsbereich.Left, f.Monitor == 1 ? 1920 : 0) << f.Fall;
        EXPECT_EQ(r.Arbeitsbereich.Bottom, erwartet.height()) << f.Fall;
    }
    EXPECT_EQ(KonvertierteGroesse(QStringLiteral("ConvertRBS/1/A 1920x1040")),
              QStringLiteral("1280x984"));
    EXPECT_FALSE(QDir(m_Dir.path() + QStringLiteral("/RennBildschirm/ConvertRBS/3")).exists());
}

TEST_F(RennHelper, ButtonBarIsDeductedOnTheMainMonitorOnly)
{
    Design(QStringLiteral("E"));
    for (int m = 0; m <= 8; ++m)
        S().sessionScreenAuswahlR.ScreenName[m] = QStringLiteral("E");
    S().cbScreenAnpassen = true;
    S().cbShowMonScreenAnpassen[1] = true;
    // The work area of 1920 x 1040 loses 50 for the bar and becomes 1920 x 990. With a border
    // another 8 in width and 27 in height go, which leaves 1912 x 963.
    const struct
    {
        const char* Fall;
        bool Leiste, OhneRand;
        int Monitor;
        const char* Groesse;
    } faelle[] = {
        {"bar, border: frame and caption off too", true, false, 0, "1912x963"},
        {"bar, no border", true, true, 0, "1920x990"},
        {"no bar: nothing deducted", false, true, 0, "1920x1040"},
        {"extra monitor ignores the bar", true, true, 1, "1280x984"},
    };
    for (const auto& f : faelle) {
        S().cbFunkLeisteAktiv = f.Leiste;
        S().cbOhneRand = f.OhneRand;
        S().cbShowMonOhneRand[1] = f.OhneRand;
        // The bar height of 50 is passed in each case, but it counts only while the bar is active
        // and the monitor is the main one.
        const tRennBildschirm r = WaehleRennBildschirm(2, f.Monitor, 50);
        EXPECT_EQ(r.FunktionsleisteAktiv, f.Leiste) << f.Fall;
        EXPECT_EQ(r.OhneRand, f.OhneRand) << f.Fall;
        EXPECT_EQ(KonvertierteGroesse(r.Name), QLatin1String(f.Groesse)) << f.Fall;
    }
}

// Records what the openers ask of the dialogs.
class TDialogeAufnahme : public IRennHelperDialoge
{
public:
    // Differs from the 0 that the opener gives without dialogs, so the test can tell the two
    // apart.
    int TrainingWechsel() override { return 2; }
    void TrainingsPlan() override { ++Plaene; }
    bool NeuerDurchgang(const QString& renntag, TRennList* liste) override
    {
        Renntag = renntag;
        Liste = liste;
        return true;
    }
    // The callback is kept and not called, so the test can decide when the after-race dialog is
    // done.
    void NachRennen(std::function<void(quint8)> fertig) override { Fertig = std::move(fertig); }
    int Qualifikation(const TQualiKnoepfe& knoepfe) override
    {
        Knoepfe = knoepfe;
        return QualiErgebnis;
    }
    void QualiInitialStart() override { ++InitialStarts; }
    void QualiLaeufe(TRennList* durchgang) override { Durchgang = durchgang; }

    int Plaene = 0;
    int InitialStarts = 0;
    QString Renntag;
    TRennList* Liste = nullptr;
    TRennList* Durchgang = nullptr;
    std::function<void(quint8)> Fertig;
    TQualiKnoepfe Knoepfe;
    int QualiErgebnis = 1;
};

TEST_F(RennHelper, QualifyingOffersTheShuffleButtonsThatFit)
{
    TRennList liste;
    // The global pointer refers to a local list here and is cleared at the end of the test, before
    // the list goes out of scope.
    GlobalData->SerieDaten.AktuelleRennList = &liste;
    auto* lauf = liste.QualiLaeufe.Add(QStringLiteral("1"));
    lauf->RennNummer = 1;
    lauf->Slot = 3;
    // Shuffling the lanes needs an analogue track, a single lane and no run driven. Shuffling the
    // starters needs just the last of these, and neither button appears when the caller does not
    // offer them.
    const struct
    {
        const char* Fall;
        bool Anbieten;
        quint8 Bahn;
        std::vector<int> Spuren;
        bool Gefahren;
        bool Spurwahl, Starter;
    } faelle[] = {
        {"analogue, one lane, nothing driven", true, 0, {3}, false, true, true},
        {"not offered", false, 0, {3}, false, false, false},
        {"digital track", true, 1, {3}, false, false, true},
        {"two lanes", true, 0, {3, 4}, false, false, true},
        {"a run driven", true, 0, {3}, true, true, false},
    };
    TDialogeAufnahme d;
    SetzeRennHelperDialoge(&d);
    for (const auto& f : faelle) {
        TimerData->CourseTyp = f.Bahn;
        // All lanes are cleared first, or the second lane of the {3, 4} case would still be set in
        // the case after it.
        for (int s = 1; s <= 8; ++s)
            liste.AktiveSlots[s] = 0;
        for (size_t i = 0; i < f.Spuren.size(); ++i)
            liste.AktiveSlots[int(i) + 1] = f.Spuren[i];
        lauf->Gefahren = f.Gefahren;
        EXPECT_EQ(ZeigeQualifikation(f.Anbieten), 1) << f.Fall;
        EXPECT_EQ(d.Knoepfe.Spurwahl, f.Spurwahl) << f.Fall;
        EXPECT_EQ(d.Knoepfe.Starter, f.Starter) << f.Fall;
    }
    // Result 1 is passed through, and the other two both come back as 2.
    for (int ergebnis : {1, 2, 3}) {
        d.QualiErgebnis = ergebnis;
        EXPECT_EQ(ZeigeQualifikation(true), ergebnis == 1 ? 1 : 2) << ergebnis;
    }
    GlobalData->SerieDaten.AktuelleRennList = nullptr;
}

TEST_F(RennHelper, OpenersReachTheDialogsOrStartNothing)
{
    TRennList liste;
    liste.Renntag = QStringLiteral("Renntag 3");
    GlobalData->SerieDaten.AktuelleRennList = &liste;
    TSerie serie;
    TRennList* quali = serie.NeuerDurchgang(QStringLiteral("Quali"));
    GlobalData->SerieDaten.AktuelleSerie = &serie;

    // Without the dialogs nothing starts, and the window thread is never held.
    quint8 nachRennen = 99;
    // Without dialogs the callback is called at once with 0. The 99 set before shows that it was
    // called at all.
    ZeigeNachRennen([&](quint8 e) { nachRennen = e; });
    EXPECT_EQ(nachRennen, 0);
    EXPECT_EQ(ZeigeTrainingWechsel(), 0);
    EXPECT_FALSE(FrageNeuerDurchgang());
    EXPECT_EQ(ZeigeQualifikation(true), 1);

    TDialogeAufnahme d;
    SetzeRennHelperDialoge(&d);
    EXPECT_EQ(ZeigeTrainingWechsel(), 2);
    BereiteTrainingWechselVor();
    EXPECT_EQ(d.Plaene, 1);
    EXPECT_TRUE(FrageNeuerDurchgang());
    EXPECT_EQ(d.Renntag, QStringLiteral("Renntag 3"));
    EXPECT_EQ(d.Liste, &liste);
    StarteQualifikation();
    EXPECT_EQ(d.InitialStarts, 1);
    // The heat handed over is the one created in the current series, not the current race list,
    // which is a different object here.
    NeueQualiLaeufe();
    EXPECT_EQ(d.Durchgang, quali);

    // The after-race answer arrives when the dialog reports done, not before.
    nachRennen = 99;
    ZeigeNachRennen([&](quint8 e) { nachRennen = e; });
    EXPECT_EQ(nachRennen, 99);
    // Calling an empty std::function throws, so the test stops here if the opener passed no
    // callback on.
    ASSERT_TRUE(d.Fertig);
    d.Fertig(4);
    EXPECT_EQ(nachRennen, 4);

    // Both pointers refer to locals of this test and must be gone before those are destroyed.
    GlobalData->SerieDaten.AktuelleRennList = nullptr;
    GlobalData->SerieDaten.AktuelleSerie = nullptr;
}

} // namespace
