// The race-screen choice of one race kind: nine designs per kind written into the session, the
// no-screen state, designs without a preview or outside "RennBildschirm" forgotten, previews read
// within bounded memory.
#include "common/BildGrenzFaelle.h"
#include "core/LwNachrichten.h"
#include "core/ProgrammUmgebung.h"
#include "race/URennScreenWahl.h"
#include "screens/ui/FoHoleNeuenScreen.h"
#include "screens/ui/FrScreenAuswahl.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Records the frame events sent to the main window.
class TFrameEreignisse : public QObject
{
public:
    // Filled in order of delivery; a test clears it before an action so that only the events of
    // that action are checked.
    QStringList Namen;
    bool event(QEvent* e) override
    {
        // The name does not come from the event but from the global run-time data, read at the
        // moment of delivery. Returning true marks the message as handled; everything else goes on
        // to QObject.
        if (IstNachricht(e, WM_FrameChange)) {
            Namen << GlobalData->RunTime.FrameChangeName;
            return true;
        }
        return QObject::event(e);
    }
};

class ScreenAuswahlFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegistriereNachrichten();
        // The global handle points at a member of this fixture, so TearDown must reset it before
        // the fixture and its event recorder are destroyed.
        HauptFensterHandle = &Ereignisse;
        const QString basis = TFormHoleNeuenScreen::RennBildschirmOrdner();
        Design(basis + QStringLiteral("/Klassik/Zwei Fahrer"), true);
        Design(basis + QStringLiteral("/Klassik/Ohne Vorschau"), false);
        // This folder has a preview like a proper design. When a name leading to it is refused,
        // the reason can therefore only be its place, not a missing picture.
        Design(Umgebung.Daten.DatenPfad() + QStringLiteral("Aussen"), true);
    }
    void TearDown() override { HauptFensterHandle = nullptr; }

    // Creates a design folder, with or without its preview picture. The ASSERT macros need a
    // function returning void and leave only this function, so SetUp goes on after a failure here.
    static void Design(const QString& ordner, bool vorschau)
    {
        ASSERT_TRUE(QDir().mkpath(ordner));
        if (!vorschau)
            return;
        QImage bild(80, 60, QImage::Format_RGB32);
        bild.fill(Qt::blue);
        ASSERT_TRUE(bild.save(ordner + QStringLiteral("/Vorschau.jpg"), "JPG"));
    }

    // Declared before the event recorder, so the environment is built first and destroyed last;
    // SetUp needs it to ask for the folders.
    TProgrammUmgebung Umgebung{false};
    TFrameEreignisse Ereignisse;
};

// Goes through the no-screen button: hidden for kind R, offered for kind T. Removing a design must
// empty the name and the driver flag together and announce the change.
TEST_F(ScreenAuswahlFrame, RaceFrameAlwaysHasADesignTrainingFrameCanRemoveOne)
{
    TFrameScreenAuswahl rennen(nullptr, QLatin1Char('R'));
    TFrameScreenAuswahl training(nullptr, QLatin1Char('T'));
    // The frames are never shown, so isVisible() would be false for both buttons. isHidden() tells
    // whether the button itself was hidden.
    EXPECT_TRUE(rennen.btnKeinScreen->isHidden());
    EXPECT_FALSE(training.btnKeinScreen->isHidden());
    EXPECT_TRUE(training.btnKeinScreen->isChecked()) << "no design at creation";

    tsessionScreenAuswahl auswahl;
    // The folder on disk is "Klassik/Zwei Fahrer". The label later shows the last part as it was
    // stored, "zwei fahrer", not as the disk spells it.
    auswahl.ScreenName[3] = QStringLiteral("klassik\\zwei fahrer"); // stored with "\" and any case
    auswahl.FahrerFix[3] = true;
    training.SetzeAuswahl(auswahl);
    // Loading a selection leaves the frame on monitor 0, so monitor 3 must be chosen before the
    // widgets can show its design.
    EXPECT_EQ(training.Monitor(), 0);
    training.WaehleMonitor(3);
    EXPECT_EQ(training.lbName->text(), QStringLiteral("zwei fahrer"));
    EXPECT_EQ(training.imgScreen->toolTip(), QStringLiteral("zwei fahrer"));
    EXPECT_FALSE(training.btnKeinScreen->isChecked());
    EXPECT_EQ(training.btnKeinScreen->toolTip(), QStringLiteral("Rennbildschirm wieder entfernen"));
    EXPECT_TRUE(training.cbFahrerFix->isChecked());

    // Drops the events sent while loading and choosing, so the refresh found below must come from
    // the click.
    Ereignisse.Namen.clear();
    training.btnKeinScreen->click();
    // A reference into the global session, so the checks see what the click wrote there and not a
    // copy taken before.
    const tsessionScreenAuswahl& session = GlobalData->Session.sessionScreenAuswahlT;
    EXPECT_TRUE(session.ScreenName[3].isEmpty());
    EXPECT_FALSE(session.FahrerFix[3]);
    EXPECT_TRUE(training.lbName->text().isEmpty());
    EXPECT_EQ(training.btnKeinScreen->toolTip(), QStringLiteral("Rennbildschirm auswählen"));
    EXPECT_TRUE(Ereignisse.Namen.contains(QStringLiteral("InfoRBSRefresh")));
    EXPECT_TRUE(GlobalData->Session.sessionScreenAuswahlR.ScreenName[3].isEmpty())
        << "the other kinds stay as they were";
}

TEST_F(ScreenAuswahlFrame, ChosenDesignIsShownAndStoredUnshowableNamesAreForgotten)
{
    TFrameScreenAuswahl qualifikation(nullptr, QLatin1Char('Q'));
    QString antwort;
    int gefragt = 0;
    // Stands in for the chooser dialog: it counts the calls and returns whatever the test last put
    // into the answer. An empty answer means the user cancelled.
    qualifikation.HoleNeuenScreen = [&] {
        ++gefragt;
        return antwort;
    };
    const tsessionScreenAuswahl& session = GlobalData->Session.sessionScreenAuswahlQ;

    qualifikation.WaehleMonitor(2);
    antwort = QStringLiteral("Klassik/Zwei Fahrer");
    qualifikation.btnAuswahl->click();
    EXPECT_EQ(session.ScreenName[2], QStringLiteral("Klassik/Zwei Fahrer"));
    EXPECT_EQ(qualifikation.lbName->text(), QStringLiteral("Zwei Fahrer"));
    // setChecked() emits toggled but not clicked, so the frame has to store the flag on the change
    // of state itself.
    qualifikation.cbFahrerFix->setChecked(true);
    EXPECT_TRUE(session.FahrerFix[2]);

    // Cancelled chooser: the design stays; released no-screen button with nothing chosen is
    // pressed again.
    antwort.clear();
    qualifikation.btnAuswahl->click();
    EXPECT_EQ(session.ScreenName[2], QStringLiteral("Klassik/Zwei Fahrer"));
    qualifikation.btnKeinScreen->click(); // pressed: removes
    EXPECT_TRUE(session.ScreenName[2].isEmpty());
    gefragt = 0;
    qualifikation.btnKeinScreen->click(); // released: asks the chooser
    // Exactly one call: pressing the button again from code after the cancelled chooser must not
    // ask a second time.
    EXPECT_EQ(gefragt, 1);
    EXPECT_TRUE(qualifikation.btnKeinScreen->isChecked());

    // Names that must not be kept. "Klassik\..\..\Aussen" climbs from Klassik over the screen
    // folder into the data folder and ends at the existing folder with a preview, so a check that
    // only asks whether the picture exists would let it through.
    const struct
    {
        const char* Fall;
        const char* Name;
    } verboten[] = {
        {"ohne Vorschau", "Klassik/Ohne Vorschau"},
        {"fehlt", "Klassik/Gibt es nicht"},
        {"ausserhalb ueber ..", "../Aussen"},
        {"ausserhalb ueber ..\\", "Klassik\\..\\..\\Aussen"},
        {"absolut", "/tmp"},
        {"Laufwerk", "C:\\Aussen"},
    };
    // Each name takes both ways into the session: as the answer of the chooser and as part of a
    // loaded selection.
    for (const auto& f : verboten) {
        antwort = QString::fromUtf8(f.Name);
        qualifikation.btnAuswahl->click();
        EXPECT_TRUE(session.ScreenName[2].isEmpty()) << f.Fall;
        EXPECT_TRUE(qualifikation.lbName->text().isEmpty()) << f.Fall;
        EXPECT_TRUE(qualifikation.btnKeinScreen->isChecked()) << f.Fall;

        tsessionScreenAuswahl gespeichert;
        gespeichert.ScreenName[0] = QString::fromUtf8(f.Name);
        // A valid neighbour next to the refused name shows that loading forgets single entries and
        // not the whole selection.
        gespeichert.ScreenName[1] = QStringLiteral("Klassik/Zwei Fahrer");
        qualifikation.SetzeAuswahl(gespeichert);
        EXPECT_TRUE(session.ScreenName[0].isEmpty()) << f.Fall << ": forgotten when loaded";
        EXPECT_EQ(session.ScreenName[1], QStringLiteral("Klassik/Zwei Fahrer")) << f.Fall;
    }
}

TEST(RennBildschirmName, OnlyNamesBelowTheScreenFolderAreAllowed)
{
    // Two dots are refused only as a whole path part, with either separator: "Design..alt" is a
    // plain name, "Klassik\.." is not. Absolute paths, server shares and drive letters are refused
    // as well, and so is the empty name.
    const struct
    {
        const char* Name;
        bool Erlaubt;
    } faelle[] = {
        {"Lapwerk/2 Fahrer/Lw-2S-01 Standard 800x600", true},
        {"Klassik\\Design", true},
        {"Design..alt", true},
        {"", false},
        {"..", false},
        {"Klassik/../../etc", false},
        {"Klassik\\..", false},
        {"/etc", false},
        {"\\\\server\\freigabe", false},
        {"D:\\Designs", false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(RBSNameErlaubt(QString::fromUtf8(f.Name)), f.Erlaubt) << f.Name;

    QTemporaryDir ordner;
    ASSERT_TRUE(QDir().mkpath(ordner.filePath(QStringLiteral("Daten/RennBildschirm/A"))));
    // This path leads out of the folder and straight back to the existing "A". An empty result
    // therefore means the ".." itself is refused, not that nothing was found.
    EXPECT_TRUE(FindePfadOhneGrossKlein(ordner.filePath(QStringLiteral("Daten/RennBildschirm")),
                                        QStringLiteral("../RennBildschirm/A"))
                    .isEmpty());
    // The counter-check: "a" finds "A", so the lookup works on this folder and the empty result
    // above is no accident of the setup.
    EXPECT_FALSE(FindePfadOhneGrossKlein(ordner.filePath(QStringLiteral("Daten/RennBildschirm")),
                                         QStringLiteral("a"))
                     .isEmpty());
}

} // namespace

// A design's "Vorschau.jpg" with each costly small picture, in the frame and in the chooser's
// list: a refused file shows no design (the frame) or the white square (the list) like one that
// cannot be read; a metafile with a huge frame and the picture just inside the bound are shown
// within the 160 x 120 box and the 200 x 200 square.
TEST_F(ScreenAuswahlFrame, DesignPreviewsAreReadWithinBoundedMemory)
{
    const QString ordner =
        TFormHoleNeuenScreen::RennBildschirmOrdner() + QStringLiteral("/Klassik/Zwei Fahrer");
    TFrameScreenAuswahl frame(nullptr, QLatin1Char('T'));
    // Each way has a name, a function returning the size of the picture shown, and the size
    // expected for a good one. An invalid QSize() stands for "nothing shown".
    BildGrenzFaelle::JeWegUndFall(
        ordner + QStringLiteral("/Vorschau.jpg"),
        {
            {"frame",
             [&] {
                 if (!frame.ZeigeScreen(1, QStringLiteral("Klassik/Zwei Fahrer"), false))
                     return QSize();
                 return frame.imgScreen->pixmap().size();
             },
             QSize(160, 120)},
            {"chooser list",
             [&] {
                 const QImage bild = TFormHoleNeuenScreen::ErzeugeVorschau(
                     ordner + QStringLiteral("/Vorschau.jpg"));
                 // The middle of the 200 x 200 picture decides: white there counts as the empty
                 // square. A test picture with a white middle would thus be taken for a refused
                 // one.
                 return bild.pixelColor(100, 100) == QColor(Qt::white) ? QSize() : bild.size();
             },
             QSize(200, 200)},
        });
}
