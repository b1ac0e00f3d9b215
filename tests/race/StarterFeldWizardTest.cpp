// The starting-field wizard: rows and menu targets per track kind, rows pre-filled from the race
// records, new drivers created (or marked when the name exists), the car search and the result
// taken into the driver selection.
#include "common/Lesbarkeit.h"
#include "common/TestRennbahnDaten.h"
#include "common/WarteBis.h"
#include "core/ProgrammUmgebung.h"
#include "core/UDBCache.h"
#include "core/UDatabase2.h"
#include "core/ULkTimerData.h"
#include "core/UXMLHelper.h"
#include "core/ui/LwComboBox.h"
#include "race/UStarterFeldWizard.h"
#include "race/ui/FoStarterFeldWizard.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "race/ui/FrGrosseBilder.h"
#include "race/ui/FrWizardOneFahrer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>

namespace {

class StarterFeldWizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program environment is a member and so exists before this runs; the test data and
        // its cache can only be filled when it is ready.
        ASSERT_TRUE(m_Umgebung.IstBereit());
        QString fehler;
        ASSERT_TRUE(TestRennbahnDaten::FuelleMitCache(&fehler)) << fehler.toStdString();
    }
    // The cache is released here, while the environment is still alive, since members are
    // destroyed only after TearDown.
    void TearDown() override { FreigebeDBCache(); }

    // A track of that kind whose active lanes are given.
    static void Bahn(int kurs, std::initializer_list<int> spuren, bool cu = false)
    {
        // These are global records, not settings of a wizard. A test calls this before it creates
        // the wizard, which takes its rows from the track during construction.
        TimerData->CourseTyp = quint8(kurs);
        TimerData->CountOfSlots = 8;
        // Lanes are cleared before the given ones are set, so a second call in the same test
        // leaves nothing of the first. An active lane holds its own number and an inactive one 0,
        // with index 1 as the first lane.
        for (int s = 1; s <= 8; ++s)
            TimerData->Spuren[s] = 0;
        for (int s : spuren)
            TimerData->Spuren[s] = s;
        GlobalData->RunTime.CUBahn = cu;
    }

    static QStringList Menue(const TFrameGrosseBilder& f)
    {
        // Reads the menu entries in their order, which also shows that each entry's position
        // matches its row.
        QStringList texte;
        for (const QAction* a : f.pmZiele->actions())
            texte << a->text();
        return texte;
    }

    static QStringList Namen(const QListWidget* liste)
    {
        QStringList namen;
        for (int i = 0; i < liste->count(); ++i)
            namen << liste->item(i)->text();
        return namen;
    }

    TProgrammUmgebung m_Umgebung{true};
};

} // namespace

TEST_F(StarterFeldWizard, RowsAndMenuTargetsFollowTheTrack)
{
    struct Fall
    {
        const char* name;
        int kurs;
        std::initializer_list<int> spuren;
        bool cu;
        QList<int> zeilen;
        QStringList menue;
    };
    // On the analogue track (kurs 0) the active lanes decide which rows appear. The digital cases
    // show all eight IDs, although only two lanes or one lane are active. On a Control Unit track,
    // IDs 7 and 8 carry the names Ghost and Pace.
    const Fall faelle[] = {
        {"analogue lanes 1 and 3", 0, {1, 3}, false, {1, 3}, {"Spur 1", "Spur 3"}},
        {"digital shows all IDs",
         2,
         {1, 2},
         false,
         {1, 2, 3, 4, 5, 6, 7, 8},
         {"ID 1", "ID 2", "ID 3", "ID 4", "ID 5", "ID 6", "ID 7", "ID 8"}},
        {"Control Unit ghost and pace",
         1,
         {1},
         true,
         {1, 2, 3, 4, 5, 6, 7, 8},
         {"ID 1", "ID 2", "ID 3", "ID 4", "ID 5", "ID 6", "ID Ghost", "ID Pace"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Bahn(f.kurs, f.spuren, f.cu);
        // A new wizard is created for each case, because the rows are checked as construction
        // leaves them.
        TFormStarterFeldWizard wizard(nullptr, nullptr);
        EXPECT_EQ(wizard.SichtbareZeilen(), f.zeilen);
        EXPECT_EQ(Menue(*wizard.FrameFahrer), f.menue);
        EXPECT_EQ(Menue(*wizard.FrameFahrzeuge), f.menue);
        // Row 8 exists even when only lanes 1 and 3 are shown, so Zeilen can be indexed by row
        // number for hidden rows too.
        EXPECT_EQ(wizard.Zeilen[8]->objectName(), QStringLiteral("collectionWizard8"));
    }
    // The same number gets a different label depending on the flag, so 7 is only "Ghost" on a
    // Control Unit track.
    EXPECT_EQ(WizardZeilenID(7, true), QStringLiteral("Ghost"));
    EXPECT_EQ(WizardZeilenID(7, false), QStringLiteral("7"));
}

TEST_F(StarterFeldWizard, MenuDragAndPrefillPutNamesIntoRows)
{
    Bahn(0, {1, 2});
    // Lane and FahrerID differ on purpose: the row is chosen by the ID, so both the driver and the
    // car of lane 2 turn up in row 1.
    FahrerData[2].FahrerID = 1; // lane 2's driver sits in row 1
    FahrerData[2].FahrerName = QStringLiteral("Clara");
    FahrzeugData[2].FahrzeugName = QStringLiteral("Anna Wagen");
    TFormStarterFeldWizard wizard(nullptr, nullptr);
    EXPECT_EQ(wizard.Zeilen[1]->Fahrer(), QStringLiteral("Clara"));
    EXPECT_EQ(wizard.Zeilen[1]->cbFahrer->count(), 2); // the name and one blank
    EXPECT_EQ(wizard.Zeilen[1]->Fahrzeug(), QStringLiteral("Anna Wagen"));

    EXPECT_EQ(Namen(wizard.FrameFahrer->lv), QStringList({"Anna", "Bernd", "Clara", "Dieter"}));
    // The list has no current item yet, so the menu's target has nothing to put into row 2.
    wizard.FrameFahrer->WaehleZiel(2); // nothing selected: nothing happens
    EXPECT_TRUE(wizard.Zeilen[2]->Fahrer().isEmpty());
    // List rows and menu actions count from 0: row 1 is "Bernd" and action 1 is "Spur 2", while
    // Zeilen counts from 1.
    wizard.FrameFahrer->lv->setCurrentRow(1);
    wizard.FrameFahrer->pmZiele->actions().at(1)->trigger(); // "Spur 2"
    EXPECT_EQ(wizard.Zeilen[2]->Fahrer(), QStringLiteral("Bernd"));

    // A dragged car is taken by a car box only.
    wizard.FrameFahrzeuge->lv->setCurrentRow(0);
    // mimeData hands over a new object that the caller owns, hence the unique_ptr.
    std::unique_ptr<QMimeData> daten(
        wizard.FrameFahrzeuge->lv->mimeData({wizard.FrameFahrzeuge->lv->item(0)}));
    // The refusal is tried first, so that the driver check below can show that the car's name has
    // not replaced "Bernd".
    EXPECT_FALSE(wizard.Zeilen[2]->NimmAbgelegt(wizard.Zeilen[2]->cbFahrer, daten.get()));
    EXPECT_TRUE(wizard.Zeilen[2]->NimmAbgelegt(wizard.Zeilen[2]->cbFahrzeug, daten.get()));
    EXPECT_EQ(wizard.Zeilen[2]->Fahrer(), QStringLiteral("Bernd"));
    EXPECT_EQ(wizard.Zeilen[2]->Fahrzeug(), QStringLiteral("Anna Wagen"));

    // The blank entry empties a box; "Alles Zurücksetzen" empties every row.
    emit wizard.Zeilen[2]->cbFahrzeug->activated(1);
    EXPECT_TRUE(wizard.Zeilen[2]->Fahrzeug().isEmpty());
    wizard.AllesZuruecksetzen();
    EXPECT_TRUE(wizard.Zeilen[1]->Fahrer().isEmpty());
    EXPECT_TRUE(wizard.Zeilen[2]->Fahrer().isEmpty());
}

TEST_F(StarterFeldWizard, NewDriversAreCreatedOnceWithShortNameAndExistingNamesMarked)
{
    Bahn(0, {1, 2, 3});
    TFormStarterFeldWizard wizard(nullptr, nullptr);
    // The three rows cover a name that already exists, one shorter than three letters, and one
    // with a quote, a semicolon and dashes that must arrive in the database as plain text.
    wizard.Zeilen[1]->sNeuerFahrer->setText(QStringLiteral("Anna"));
    wizard.Zeilen[2]->sNeuerFahrer->setText(QStringLiteral("Jo"));
    wizard.Zeilen[3]->sNeuerFahrer->setText(QStringLiteral("Ölsen'; --"));
    // Cleared first, so that the check below proves that creating the drivers has set it.
    GlobalData->FahrerListeGeaendert = false;
    wizard.NeueFahrerAnlegen();
    // An existing name is not created. It stays in the input field with "_" added, and the row
    // gets no driver.
    EXPECT_EQ(wizard.Zeilen[1]->sNeuerFahrer->text(), QStringLiteral("Anna_"));
    EXPECT_TRUE(wizard.Zeilen[1]->Fahrer().isEmpty());
    // After success the input field is emptied and the name moves into the driver box, so the next
    // call has nothing left to create for this row.
    EXPECT_TRUE(wizard.Zeilen[2]->sNeuerFahrer->text().isEmpty());
    EXPECT_EQ(wizard.Zeilen[2]->Fahrer(), QStringLiteral("Jo"));
    EXPECT_EQ(wizard.Zeilen[3]->Fahrer(), QStringLiteral("Ölsen'; --"));
    EXPECT_TRUE(GlobalData->FahrerListeGeaendert);

    // The field still holds "Anna_", which does not exist yet, so this time the driver is created
    // under that name.
    wizard.NeueFahrerAnlegen(); // a second try creates the marked name
    EXPECT_EQ(wizard.Zeilen[1]->Fahrer(), QStringLiteral("Anna_"));

    QSqlQuery q(DataModul2->ZConnection());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Driver, Shortname, Activ, Nation, XMLData FROM "
                                      "DriverItems WHERE Driver IN ('Jo', 'Anna_', 'Ölsen''; --') "
                                      "ORDER BY Driver")));
    QStringList zeilen;
    while (q.next()) {
        // The third letter is the limit of the short name: "Anna_" gives "Ann", "Jo" stays whole
        // and "Ölsen'; --" gives "Öls", counted in characters and not in bytes.
        zeilen << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString()}
                      .join(QLatin1Char('|'));
        TXMLHelper xml;
        ASSERT_TRUE(xml.LoadXML(q.value(4).toString()));
        QString version;
        // Starts at -1, so the expected 0 must really have been read from the XML.
        int stufe = -1;
        EXPECT_TRUE(xml.GetValue(QStringLiteral("AudioEventItemVersion"), version));
        EXPECT_EQ(version, QStringLiteral("V1"));
        EXPECT_TRUE(xml.GetValueInt(QStringLiteral("maxGeschwStufe"), stufe));
        EXPECT_EQ(stufe, 0);
    }
    EXPECT_EQ(zeilen, QStringList({"Anna_|Ann|1|Deutschland", "Jo|Jo|1|Deutschland",
                                   "Ölsen'; --|Öls|1|Deutschland"}));
    // The original "Anna" must still be there exactly once, neither doubled nor renamed by the two
    // attempts.
    QSqlQuery anzahl(DataModul2->ZConnection());
    ASSERT_TRUE(
        anzahl.exec(QStringLiteral("SELECT COUNT(*) FROM DriverItems WHERE Driver = 'Anna'")));
    ASSERT_TRUE(anzahl.next());
    EXPECT_EQ(anzahl.value(0).toInt(), 1);
}

TEST_F(StarterFeldWizard, CarSearchFiltersCaseInsensitiveAnywhereInTheName)
{
    // "WAG" is found in the middle of a name and in another letter case; an empty search keeps
    // every name in its order.
    EXPECT_EQ(FiltereNamen({"Anna Wagen", "Bernd Wagen", "Flitzer"}, QStringLiteral("WAG")),
              QStringList({"Anna Wagen", "Bernd Wagen"}));
    EXPECT_EQ(FiltereNamen({"Anna Wagen", "Flitzer"}, QStringLiteral("itz")),
              QStringList({"Flitzer"}));
    EXPECT_EQ(FiltereNamen({"A", "B"}, QString()), QStringList({"A", "B"}));

    Bahn(0, {1});
    TFormStarterFeldWizard wizard(nullptr, nullptr);
    EXPECT_EQ(Namen(wizard.FrameFahrzeuge->lv), QStringList({"Anna Wagen", "Bernd Wagen"}));
    wizard.eSuche->setText(QStringLiteral("bERND"));
    // Typing does not filter at once but starts a timer of 750 ms.
    EXPECT_TRUE(wizard.FzSucheTimer->isActive());
    EXPECT_EQ(wizard.FzSucheTimer->interval(), 750);
    // With the interval at 0 the timer fires on the next pass of the event loop. It is started
    // again so that the new interval applies from now.
    wizard.FzSucheTimer->setInterval(0); // the wait itself is not what is tested here
    wizard.FzSucheTimer->start();
    // The timer stops itself when it fires, so its end shows that the search has been run.
    // WarteBis gives up after 2000 ms.
    ASSERT_TRUE(WarteBis([&] { return !wizard.FzSucheTimer->isActive(); }, 2000));
    EXPECT_EQ(Namen(wizard.FrameFahrzeuge->lv), QStringList({"Bernd Wagen"}));
    wizard.FrameFahrzeuge->Filtere(QString());
    EXPECT_EQ(Namen(wizard.FrameFahrzeuge->lv), QStringList({"Anna Wagen", "Bernd Wagen"}));
}

TEST_F(StarterFeldWizard, AcceptedRowsGoIntoTheSelection)
{
    struct Fall
    {
        const char* name;
        int kurs;
        std::initializer_list<int> spuren;
    };
    // In the analogue case lane 2 is inactive and lies between two active ones; in the digital
    // case row 2 takes part. That is the difference the last checks depend on.
    const Fall faelle[] = {{"analogue", 0, {1, 3}}, {"digital", 2, {1, 2, 3}}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Bahn(f.kurs, f.spuren);
        // Both lists are loaded again for each case before the selection fills its boxes from
        // them.
        DBCache->LadeFahrerListe(true);
        DBCache->LadeFahrzeugListe();
        TFrameAuswahlFahrer auswahl;
        // The selection needs its lanes before InitZeilen builds the rows from them; an inactive
        // lane is passed on as 0.
        for (int n = 1; n <= 8; ++n)
            auswahl.SpurEintrag[static_cast<std::size_t>(n)] = TimerData->Spuren[n];
        auswahl.InitZeilen();
        auswahl.LadeFahrerListe(false);
        auswahl.LadeFahrzeugListe(false);
        // Set in the selection only and not in the wizard, to show what becomes of a row that the
        // wizard leaves empty.
        auswahl.Zeilen[2]->SetzeFahrer(QStringLiteral("Dieter"));
        TFormStarterFeldWizard wizard(nullptr, &auswahl);
        wizard.Zeilen[3]->SetzeFahrer(QStringLiteral("Anna"));
        wizard.Zeilen[3]->SetzeFahrzeug(QStringLiteral("Bernd Wagen"));
        wizard.Zeilen[1]->SetzeFahrzeug(QStringLiteral("Anna Wagen"));
        // Accepting only sets the result to 1. The names reach the selection with the separate
        // call of UebertrageAuswahl, so both are needed in this order.
        wizard.Uebernahme();
        EXPECT_EQ(wizard.Ergebnis(), 1);
        wizard.UebertrageAuswahl();
        EXPECT_EQ(auswahl.Zeilen[3]->FahrerText(), QStringLiteral("Anna"));
        EXPECT_EQ(auswahl.Zeilen[3]->FahrzeugText(), QStringLiteral("Bernd Wagen"));
        EXPECT_EQ(auswahl.Zeilen[1]->FahrzeugText(), QStringLiteral("Anna Wagen"));
        // Trimmed, because an empty box may show a blank entry instead of no text at all.
        EXPECT_TRUE(auswahl.Zeilen[1]->FahrerText().trimmed().isEmpty());
        if (f.kurs > 0) {
            // On a digital track a filled row gets its ID as code, here 3, and a cleared row gets
            // 0.
            EXPECT_EQ(auswahl.Zeilen[3]->Kode(), 3);
            EXPECT_EQ(auswahl.Zeilen[2]->Kode(), 0); // an empty wizard row clears the row
            EXPECT_TRUE(auswahl.Zeilen[2]->FahrerText().trimmed().isEmpty());
        } else {
            // Lane 2 is not active here, so the transfer passes over its row and the earlier
            // driver stays.
            EXPECT_EQ(auswahl.Zeilen[2]->FahrerText(), QStringLiteral("Dieter"));
        }
    }
}

TEST_F(StarterFeldWizard, DoubleClickPutsTheItemIntoTheNextFreeRow)
{
    Bahn(0, {1, 2, 3});
    TFormStarterFeldWizard wizard(nullptr, nullptr);
    wizard.resize(900, 700);
    // The window must be shown and its events handled before the clicks, because the positions of
    // the items come from the finished layout.
    wizard.show();
    QApplication::processEvents();
    wizard.Zeilen[1]->SetzeFahrer(QStringLiteral("Dieter"));
    const auto doppelklick = [](TFrameGrosseBilder* liste, const QString& name) {
        // The name must match exactly one item. If it does not, the ASSERT leaves only this
        // lambda, and the test itself goes on.
        const QList<QListWidgetItem*> treffer = liste->lv->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(treffer.size(), 1) << name.toStdString();
        const QPoint stelle = liste->lv->visualItemRect(treffer.front()).center();
        // A double click by hand begins with a normal click, so both are sent. They go to the
        // viewport, because visualItemRect gives its coordinates there.
        QTest::mouseClick(liste->lv->viewport(), Qt::LeftButton, {}, stelle);
        QTest::mouseDClick(liste->lv->viewport(), Qt::LeftButton, {}, stelle);
    };
    // Row 1 already has a driver, so "Bernd" goes into row 2 and then "Anna" into row 3.
    doppelklick(wizard.FrameFahrer, QStringLiteral("Bernd"));
    doppelklick(wizard.FrameFahrer, QStringLiteral("Anna"));
    // Free is judged separately for drivers and cars: row 1 has a driver but no car, so the car
    // goes there.
    doppelklick(wizard.FrameFahrzeuge, QStringLiteral("Anna Wagen"));
    EXPECT_EQ(wizard.Zeilen[1]->Fahrer(), QStringLiteral("Dieter")) << "a filled row stays";
    EXPECT_EQ(wizard.Zeilen[2]->Fahrer(), QStringLiteral("Bernd"));
    EXPECT_EQ(wizard.Zeilen[3]->Fahrer(), QStringLiteral("Anna"));
    EXPECT_EQ(wizard.Zeilen[1]->Fahrzeug(), QStringLiteral("Anna Wagen"));
    // Every row has a driver: a further one goes nowhere.
    doppelklick(wizard.FrameFahrer, QStringLiteral("Clara"));
    for (int n : {1, 2, 3})
        EXPECT_NE(wizard.Zeilen[std::size_t(n)]->Fahrer(), QStringLiteral("Clara")) << n;
}

// The filled rows' names stand out from their boxes under every shipped skin.
TEST_F(StarterFeldWizard, FilledRowsAreReadableUnderTheShippedSkins)
{
    Bahn(0, {1, 2});
    QStringList skins;
    // Skins come from two places, those built into the program and those in the shipped data
    // folder.
    for (const QFileInfo& d : QDir(QStringLiteral(":/skins")).entryInfoList(QDir::Files))
        skins << d.filePath();
    for (const QFileInfo& d :
         QDir(QStringLiteral(LW_SHIPPED_DATA_DIR "/Datenordner/Skins")).entryInfoList(QDir::Files))
        skins << d.filePath();
    // Guards against a missing folder or resource, which would leave the loop with little or
    // nothing to test.
    ASSERT_GE(skins.size(), 4);
    for (const QString& skin : skins) {
        QFile datei(skin);
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly)) << skin.toStdString();
        // The sheet is set for the whole application before the wizard is created, so the boxes
        // are built and drawn with it.
        qApp->setStyleSheet(QString::fromUtf8(datei.readAll()));
        TFormStarterFeldWizard wizard(nullptr, nullptr);
        wizard.resize(900, 700);
        wizard.show();
        QApplication::processEvents();
        wizard.Zeilen[1]->SetzeFahrer(QStringLiteral("Bernd"));
        TLwComboBox* box = wizard.Zeilen[1]->cbFahrer;
        const QImage bild = box->grab().toImage();
        // The fill is the colour most of the box shows; text pixels differ from it strongly.
        const QColor fuellung = box->BackgroundColour();
        // Brightness from 0 to 255 with green weighted most: pure green comes to about 150, pure
        // blue only to about 29. Two colours that differ only in blue therefore hardly count as
        // contrast.
        const auto hell = [](QRgb c) {
            return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
        };
        const double fuellHell = hell(fuellung.rgb());
        // Inside the name's field only (the skins' borders stand out too).
        QStyleOptionComboBox option;
        option.initFrom(box);
        // The style is asked where the name is drawn, so the arrow is left out. Two pixels less on
        // each side keep the border out, and the intersection keeps pixel() within the image.
        const QRect feld =
            box->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
                .adjusted(2, 2, -2, -2)
                .intersected(bild.rect());
        // Counts the pixels that are at least 100 brightness steps away from the fill, lighter or
        // darker, so that it works for dark and bright skins alike.
        int text = 0;
        for (int y = feld.top(); y <= feld.bottom(); ++y)
            for (int x = feld.left(); x <= feld.right(); ++x)
                if (std::abs(hell(bild.pixel(x, y)) - fuellHell) >= 100)
                    ++text;
        // A few stray pixels are not enough; a drawn name gives at least 15 such pixels.
        EXPECT_GE(text, 15) << QFileInfo(skin).fileName().toStdString();
    }
    // The style sheet belongs to the application, which the following tests share.
    qApp->setStyleSheet(QString());
}

// The column heads stand over their columns, each in full and apart from the next ("Spur" and
// "Neuer Fahrer" did run together), on analogue and digital tracks, under no skin and every
// shipped skin.
TEST_F(StarterFeldWizard, ColumnHeadsStandOverTheirColumnsInFull)
{
    // Lives until the test returns, so its destructor also runs when an ASSERT leaves the test
    // early.
    const Lesbarkeit::StyleSheetZurueck zurueck;
    for (const auto& [name, sheet] : Lesbarkeit::MitgelieferteSkins())
        for (int kurs : {0, 1}) {
            SCOPED_TRACE(name.toStdString() + (kurs ? " digital" : " analogue"));
            qApp->setStyleSheet(sheet);
            // Lane 2 is active, so row 2, which is measured below, is visible on the analogue
            // track as well as on the digital one.
            Bahn(kurs, {2, 3});
            TFormStarterFeldWizard wizard(nullptr, nullptr);
            wizard.resize(900, 700);
            wizard.show();
            // Widths and positions are only final once the window has been laid out and exposed.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
            QApplication::processEvents();
            const TFrameWizardOneFahrer* zeile = wizard.Zeilen[2];
            ASSERT_TRUE(zeile->isVisible());
            // Heads and columns are compared by index, so both lists must keep the same order.
            const auto spalten = zeile->Spalten();
            // Starts at -1 so that a first head at x = 0 still counts as lying to the right of it.
            int rechts = -1;
            for (std::size_t i = 0; i < wizard.Koepfe.size(); ++i) {
                const QLabel* kopf = wizard.Koepfe[i];
                SCOPED_TRACE(kopf->text().toStdString());
                // Head and column are mapped to the window, as positions in different parents
                // cannot be compared directly.
                const int links = kopf->mapTo(&wizard, QPoint(0, 0)).x();
                EXPECT_EQ(links, spalten[i]->mapTo(&wizard, QPoint(0, 0)).x()) << "over its column";
                EXPECT_EQ(kopf->width(), spalten[i]->width());
                EXPECT_EQ(Lesbarkeit::FehlendeBreite(kopf), 0) << "the head in full";
                EXPECT_GT(links, rechts) << "apart from the head before";
                // The last pixel the head covers: one at 10 with a width of 40 ends at 49, so the
                // next must begin at 50 or later.
                rechts = links + kopf->width() - 1;
            }
            EXPECT_EQ(wizard.Koepfe[2]->text(),
                      kurs ? QStringLiteral("ID") : QStringLiteral("Spur"));
            // Pictures are saved only when this variable names a folder; a normal run writes
            // nothing.
            const QByteArray ordner = qgetenv("LW_SCREENSHOT_DIR");
            if (!ordner.isEmpty() && kurs == 0 &&
                (sheet.isEmpty() || name == QStringLiteral("Nacht")))
                wizard.grab().save(
                    QDir(QString::fromLocal8Bit(ordner))
                        .filePath(QStringLiteral("wizard-koepfe-%1.png")
                                      .arg(sheet.isEmpty() ? QStringLiteral("ohne") : name)));
            // Closes this window before the next skin is set and the next wizard is created.
            wizard.reject();
        }
}

// The wizard's picture lists name each driver and car under its picture, with a picture or
// without, under no skin and every shipped skin.
TEST_F(StarterFeldWizard, EveryTileShowsItsNameUnderItsPicture)
{
    const QString bilder = GlobalData->DatenPfad + QStringLiteral("Bilder/");
    ASSERT_TRUE(QDir().mkpath(bilder));
    QImage bild(160, 90, QImage::Format_RGB32);
    bild.fill(Qt::darkGreen);
    ASSERT_TRUE(bild.save(bilder + QStringLiteral("wagen.jpg")));
    // Only Anna and her car get the picture. The other entries stay without one, so both kinds of
    // tile are checked in the same list.
    for (const QString& sql :
         {QStringLiteral("update CarItems set Picture='wagen.jpg' where Car='Anna Wagen'"),
          QStringLiteral("update DriverItems set Picture='wagen.jpg' where Driver='Anna'")})
        ASSERT_TRUE(DataModul2->ExecStamm(sql, {})) << DataModul2->LetzterFehler().toStdString();
    Bahn(0, {2, 3});
    const Lesbarkeit::StyleSheetZurueck zurueck;
    for (const auto& [name, sheet] : Lesbarkeit::MitgelieferteSkins()) {
        SCOPED_TRACE(name.toStdString());
        qApp->setStyleSheet(sheet);
        TFormStarterFeldWizard wizard(nullptr, nullptr);
        wizard.resize(900, 700);
        wizard.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
        for (const TFrameGrosseBilder* frame : {wizard.FrameFahrer, wizard.FrameFahrzeuge}) {
            const QListWidget& liste = *frame->lv;
            // Two entries are the least that can hold one tile with a picture and one without.
            ASSERT_GE(liste.count(), 2);
            for (int i = 0; i < liste.count(); ++i) {
                const QListWidgetItem* item = liste.item(i);
                SCOPED_TRACE(item->text().toStdString());
                // Below the picture, across the cell.
                const QRect zelle = liste.visualItemRect(item);
                // Cuts the picture's height off the top of the cell, so that only the strip for
                // the name is left and the picture cannot add to the contrast.
                const QRect unterschrift = zelle.adjusted(0, TFrameGrosseBilder::BildGroesse, 0, 0);
                ASSERT_GT(unterschrift.height(), 0);
                // The strip is grabbed anew on each try, as the tile may still be redrawn when its
                // picture arrives.
                EXPECT_TRUE(WarteBis([&] {
                    const QImage foto = liste.viewport()->grab(unterschrift).toImage();
                    return Lesbarkeit::TextKontrast(foto) >= 4.5;
                }));
            }
        }
        const QByteArray ordner = qgetenv("LW_SCREENSHOT_DIR");
        if (!ordner.isEmpty() && (sheet.isEmpty() || name == QStringLiteral("Nacht")))
            wizard.grab().save(
                QDir(QString::fromLocal8Bit(ordner))
                    .filePath(QStringLiteral("wizard-bilder-%1.png")
                                  .arg(sheet.isEmpty() ? QStringLiteral("ohne") : name)));
        wizard.reject();
    }
}

// A club of many pictured drivers: the lists fill with names only, and each item shows its own
// picture once it comes into view, read off the window thread.
TEST_F(StarterFeldWizard, PicturesAreReadAsTheirItemsComeIntoView)
{
    const QString bilder = GlobalData->DatenPfad + QStringLiteral("Bilder/");
    ASSERT_TRUE(QDir().mkpath(bilder));
    constexpr int Anzahl = 150;
    // The hue moves on by 7 degrees for each driver and would repeat only after 360 of them, so
    // all 150 colours differ and a picture on the wrong item is noticed. Driver 52 has the hue 364
    // % 360 = 4 and the value 202.
    const auto farbe = [](int n) { return QColor::fromHsv((n * 7) % 360, 255, 200 + n % 50); };
    for (int n = 0; n < Anzahl; ++n) {
        const QString datei = QStringLiteral("f%1.png").arg(n);
        QImage bild(20, 20, QImage::Format_RGB32);
        bild.fill(farbe(n));
        ASSERT_TRUE(bild.save(bilder + datei));
        ASSERT_TRUE(DataModul2->ExecStamm(
            QStringLiteral("Insert into DriverItems (Driver,Activ,sDirID,Picture) "
                           "values (:D,1,'|-1|',:P)"),
            {{QStringLiteral("D"), QStringLiteral("Zz %1").arg(n, 3, 10, QLatin1Char('0'))},
             {QStringLiteral("P"), datei}}))
            << DataModul2->LetzterFehler().toStdString();
    }
    Bahn(0, {1, 2});
    TFormStarterFeldWizard wizard(nullptr, nullptr);
    TFrameGrosseBilder& fahrer = *wizard.FrameFahrer;
    // The four drivers of the test data, Anna, Bernd, Clara and Dieter, come on top of the 150.
    ASSERT_EQ(fahrer.lv->count(), Anzahl + 4);
    EXPECT_EQ(fahrer.GehalteneBilder(), 0) << "filled with names only";

    wizard.resize(900, 600);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    const auto zeigtSeinBild = [&](const QListWidgetItem* item) {
        // Skips "Zz " and reads the rest: "Zz 007" gives 7, which leads back to the colour its
        // file was filled with.
        const int n = item->text().mid(3).toInt();
        // The source has only the pixels 0..19, so (22, 22) lies in the picture as it was prepared
        // for the tile. The colour can be compared exactly because the file is one plain colour in
        // lossless PNG.
        return fahrer.Bild(item).toImage().pixel(22, 22) == farbe(n).rgb();
    };
    const auto pruefeSichtbare = [&] {
        // Reading goes on beside the window thread, so the check waits until the visible items
        // have their pictures.
        ASSERT_TRUE(WarteBis([&] { return fahrer.SichtbareBilderDa(); }));
        int gesehen = 0;
        const QRect sicht = fahrer.lv->viewport()->rect();
        for (int i = 0; i < fahrer.lv->count(); ++i) {
            const QListWidgetItem* item = fahrer.lv->item(i);
            // The four drivers without a picture are left out, as are items wholly outside the
            // view; one that is partly visible does count.
            if (!item->text().startsWith(QStringLiteral("Zz ")) ||
                !fahrer.lv->visualItemRect(item).intersects(sicht))
                continue;
            ++gesehen;
            EXPECT_TRUE(zeigtSeinBild(item)) << item->text().toStdString();
        }
        // Without at least one item seen, the loop would have proved nothing.
        EXPECT_GT(gesehen, 0);
    };
    pruefeSichtbare();
    // Fewer than 150 pictures may be held at this point, which would fail if the list had read all
    // of them at once.
    EXPECT_LT(fahrer.GehalteneBilder(), Anzahl) << "the items out of view are not read";

    fahrer.lv->scrollToBottom();
    // The same check now meets other items, whose pictures have to be read because of the
    // scrolling.
    pruefeSichtbare();
    // The last item is the driver numbered 149, which was far out of view at the start.
    EXPECT_TRUE(zeigtSeinBild(fahrer.lv->item(fahrer.lv->count() - 1)));
    wizard.reject();
}
