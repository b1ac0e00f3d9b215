// Windows that fit the screen: the rule that puts a window's frame into the screen's available
// area, over generated windows, screens and frames; and under the window manager (openbox on a
// 1024 x 768 screen) the program's windows, each opened with its frame inside the screen.
#include "common/OpenboxHilfen.h"
#include "core/ProgrammUmgebung.h"
#include "core/ui/FBase.h"
#include "core/ui/FMain.h"
#include "core/ui/FoAllgemeinDaten2.h"
#include "core/ui/FoErweiterteDaten.h"
#include "core/ui/FoHilfe.h"
#include "core/ui/FoPdfAnsicht.h"
#include "core/ui/Splash.h"
#include "core/ui/UFensterImBildschirm.h"
#include "datacenter/ui/FoFahrerDaten.h"
#include "datacenter/ui/FoFahrzeugDaten.h"
#include "datacenter/ui/FoMassenAktionen.h"
#include "datacenter/ui/FoRennbahnDaten.h"
#include "devices/ui/FoInstaller.h"
#include "devices/ui/FoTastenSimulation3.h"
#include "online/ui/FoHoleNeuesOnlineDesign.h"
#include "race/UTrainingWechsel.h"
#include "race/ui/FoRennControlCenter.h"
#include "race/ui/FoTrainingSlotwechsel.h"
#include "screens/ui/FoDesigner.h"
#include "screens/ui/FoHoleNeuenScreen.h"
#include "screens/ui/FoPropertyEditor.h"
#include "series/ui/FoSRNachRennen.h"
#include "series/ui/FoSerienRennenEdit.h"
#include "statistics/ui/FoExport.h"
#include "statistics/ui/FoGrafStatistik.h"
#include "statistics/ui/FoGrafStatistik2.h"

#include <QCheckBox>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QTabBar>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <algorithm>

namespace {

QRect MitRahmen(const QRect& client, const QMargins& rahmen)
{
    return client.marginsAdded(rahmen);
}

} // namespace

// Any window on any screen: where its least size fits, its frame ends inside the area, as large
// as it was or as the area allows, and never smaller than its minimum; a window whose frame lay
// inside keeps its rectangle; one larger than the area even at its minimum keeps its title bar
// on the area (its frame's corner inside).
RC_GTEST_PROP(FensterImFeld, FrameEndsInsideTheAreaAndAFittingWindowStaysAsItWas, ())
{
    const QRect feld(*rc::gen::inRange(-3000, 3000), *rc::gen::inRange(-1000, 1000),
                     *rc::gen::inRange(300, 4000), *rc::gen::inRange(200, 2500));
    const QMargins rahmen(*rc::gen::inRange(0, 12), *rc::gen::inRange(0, 45),
                          *rc::gen::inRange(0, 12), *rc::gen::inRange(0, 12));
    const QSize minimum(*rc::gen::inRange(0, 1500), *rc::gen::inRange(0, 1000));
    const QRect client(*rc::gen::inRange(-6000, 6000), *rc::gen::inRange(-3000, 3000),
                       std::max(minimum.width(), *rc::gen::inRange(1, 5000)),
                       std::max(minimum.height(), *rc::gen::inRange(1, 3000)));

    const QRect neu = PasseInsFeld(client, rahmen, minimum, feld);
    const QRect aussen = MitRahmen(neu, rahmen);
    RC_ASSERT(neu.width() >= minimum.width());
    RC_ASSERT(neu.height() >= minimum.height());
    RC_ASSERT(neu.width() <= client.width());
    RC_ASSERT(neu.height() <= client.height());
    // The title bar on the area, whatever the size.
    RC_ASSERT(aussen.left() >= feld.left());
    RC_ASSERT(aussen.top() >= feld.top());
    const bool breitePasst = minimum.width() + rahmen.left() + rahmen.right() <= feld.width();
    const bool hoehePasst = minimum.height() + rahmen.top() + rahmen.bottom() <= feld.height();
    if (breitePasst) {
        RC_ASSERT(aussen.right() <= feld.right());
        RC_ASSERT(neu.width() ==
                  std::min(client.width(), feld.width() - rahmen.left() - rahmen.right()));
    }
    if (hoehePasst) {
        RC_ASSERT(aussen.bottom() <= feld.bottom());
        RC_ASSERT(neu.height() ==
                  std::min(client.height(), feld.height() - rahmen.top() - rahmen.bottom()));
    }
    if (feld.contains(MitRahmen(client, rahmen)))
        RC_ASSERT(neu == client);
}

// The sizes met on a small screen, by name.
TEST(FensterImFeld, DesignSizesOnA1024x768Screen)
{
    const QRect feld(0, 0, 1024, 768);
    const QMargins openbox(1, 22, 1, 5);
    const struct
    {
        const char* Name;
        QRect Client;
        QSize Minimum;
        QRect Erwartet;
    } faelle[] = {
        {"designer at 1024 x 768, centred at 0,0", QRect(1, 22, 1024, 768), QSize(400, 300),
         QRect(1, 22, 1022, 741)},
        {"main window 1024 x 720 at 0,0", QRect(1, 22, 1024, 720), QSize(0, 600),
         QRect(1, 22, 1022, 720)},
        {"PDF window 900 x 1000 in the middle", QRect(63, 40, 900, 1000), QSize(),
         QRect(63, 22, 900, 741)},
        {"dialog that fits keeps its place", QRect(200, 150, 538, 417), QSize(),
         QRect(200, 150, 538, 417)},
        {"dialog past the right edge moves in", QRect(700, 150, 538, 417), QSize(),
         QRect(485, 150, 538, 417)},
        {"minimum larger than the screen: title bar on it", QRect(-50, -30, 1200, 900),
         QSize(1100, 800), QRect(1, 22, 1100, 800)},
    };
    for (const auto& fall : faelle)
        EXPECT_EQ(PasseInsFeld(fall.Client, openbox, fall.Minimum, feld), fall.Erwartet)
            << fall.Name;
}

namespace {

class FensterImBildschirmOpenbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LW_NUR_UNTER_OPENBOX();
        ASSERT_TRUE(U.IstBereit()) << qPrintable(U.Daten.Fehler());
        InstalliereFensterImBildschirm();
        // The program's windows open beside a running main window, as in the program.
        Haupt = std::make_unique<TFormMain>();
        ASSERT_FALSE(Haupt->ErzeugungAbgebrochen());
    }
    void TearDown() override
    {
        if (Haupt)
            Haupt->close();
        Haupt.reset();
        EntferneFensterImBildschirm();
    }

    TProgrammUmgebung U{false};
    std::unique_ptr<TFormMain> Haupt;
};

// The frame the window manager put around the window, in screen coordinates.
QRect XRahmen(const QWidget* fenster)
{
    const TXFensterMasse m = XFensterMasse(fenster->winId());
    return QRect(m.RahmenX, m.RahmenY, m.RahmenBreite, m.RahmenHoehe);
}

// The lane-change training's dialog as the race window opens it: four drivers on an analogue
// track of four lanes, the plan made and the first run's drivers in the rows.
QWidget* SpurwechselTraining(QWidget* haupt)
{
    const char* namen[] = {"Anna Schönberger", "Bernd Müller", "Christiane Oberhauser",
                           "Dietrich von Falkenstein"};
    TimerData->CourseTyp = 0;
    TimerData->CountOfSlots = 4;
    for (int s = 1; s <= 8; ++s) {
        TimerData->Spuren[s] = s <= 4 ? s : 0;
        FahrerData[s].FahrerName = s <= 4 ? QString::fromUtf8(namen[s - 1]) : QString();
        FahrerData[s].FahrerID = s <= 4 ? s : 0;
    }
    GlobalData->Session.TrSlotwechsel = true;
    GlobalData->Session.TrPausenzeit = 300; // seconds: no run starts during the test
    EXPECT_TRUE(ErzeugeTrainingsPlan());
    auto* dialog = new TFrmTrainingSlotwechsel(haupt);
    EXPECT_TRUE(dialog->ZeigePlan());
    return dialog;
}

struct TProgrammFenster
{
    const char* Name;
    std::function<QWidget*(QWidget*)> Erzeuge; // beside the main window given
    // For a window that sizes itself once shown: true when it has come to that size.
    std::function<bool(const QWidget*)> Fertig = {};
};

// The windows the user opens, made as the program makes them.
std::vector<TProgrammFenster> ProgrammFenster()
{
    return {
        {"designer", [](QWidget*) { return new TFormDesigner; }},
        {"PDF window", [](QWidget*) { return new TFormPdfAnsicht; }},
        {"help", [](QWidget* h) { return new TFormHilfe(TFormHilfe::ModusDokumente, h); }},
        {"variable chooser",
         [](QWidget* h) { return new TFormHilfe(TFormHilfe::ModusVariablen, h); }},
        {"race control", [](QWidget*) { return new TFrmRennControlCenter; }},
        {"driver editor", [](QWidget* h) { return new TFormFahrerDaten(h); }},
        {"car editor", [](QWidget* h) { return new TFormFahrzeugDaten(h, 0); }},
        {"track editor", [](QWidget* h) { return new TFormRennbahnDaten(h); }},
        {"mass actions", [](QWidget* h) { return new TFormMassenAktionen(h); }},
        {"statistics chart", [](QWidget*) { return new TFormGrafStatistik; }},
        {"statistics chart 2", [](QWidget*) { return new TFormGrafStatistik2; }},
        {"installer", [](QWidget*) { return new TFormInstaller; }},
        {"race screen chooser", [](QWidget*) { return new TFormHoleNeuenScreen; }},
        {"online design chooser", [](QWidget*) { return new TFormHoleNeuesOnlineDesign; }},
        {"general settings", [](QWidget* h) { return new TFrmAllgemeineDaten2(h); }},
        {"extended settings", [](QWidget* h) { return new TFrmErweiterteDaten(h); }},
        {"export", [](QWidget*) { return new TFormExport; }},
        {"property editor", [](QWidget*) { return new TFrmPropertyEditor; }},
        {"info", [](QWidget* h) { return new TSplashForm(false, h); }},
        {"series editor", [](QWidget* h) { return new TFrmSerienRennenEdit(h, 0); }},
        {"after the race", [](QWidget* h) { return new TFormSRNachRennen(h); }},
        {"key simulation", [](QWidget* h) { return new TFormTastenSimulation3(h); }},
        {"lane-change training", [](QWidget* h) { return SpurwechselTraining(h); },
         [](const QWidget* w) {
             // The pause's countdown, in large letters, widens the dialog.
             return static_cast<const TFrmTrainingSlotwechsel*>(w)->lbPause->text().contains(
                 QStringLiteral("Pausenzeit noch"));
         }},
    };
}

} // namespace

// Every window the user opens, each at the size and place it opens with when nothing is
// stored, has its whole frame (title bar and borders) on a 1024 x 768 screen.
TEST_F(FensterImBildschirmOpenbox, EveryWindowOpensWithItsFrameInsideTheScreen)
{
    const QRect feld = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(feld.size(), QSize(1024, 768));
    Haupt->show();
    ASSERT_TRUE(WarteAufXGroesse(Haupt.get()));
    Haupt->btnStartCenter->click();
    BildschirmFoto(QStringLiteral("hauptfenster-1024x768.png"));
    EXPECT_TRUE(feld.contains(XRahmen(Haupt.get())))
        << "main window: frame " << XRahmen(Haupt.get()).x() << "," << XRahmen(Haupt.get()).y()
        << " " << XRahmen(Haupt.get()).width() << "x" << XRahmen(Haupt.get()).height();

    for (const auto& f : ProgrammFenster()) {
        SCOPED_TRACE(f.Name);
        std::unique_ptr<QWidget> w(f.Erzeuge(Haupt.get()));
        w->show();
        ASSERT_TRUE(WarteAufXGroesse(w.get()));
        if (f.Fertig) {
            ASSERT_TRUE(WarteBis([&] { return f.Fertig(w.get()); }));
        }
        // Fitted again once the window manager's frame is known: wait for the last word.
        WarteBis([&] { return feld.contains(XRahmen(w.get())); });
        const QRect rahmen = XRahmen(w.get());
        EXPECT_TRUE(feld.contains(rahmen))
            << "frame " << rahmen.x() << "," << rahmen.y() << " " << rahmen.width() << "x"
            << rahmen.height() << ", minimum " << w->minimumSize().width() << "x"
            << w->minimumSize().height();
        // The dialogs' "Speichern" and "Abbrechen" whole on the screen; the bar's check box
        // shown only with a caption of the dialog's own.
        if (const auto* dialog = qobject_cast<const TFrmBase*>(w.get())) {
            for (const QPushButton* k : {dialog->btnSave, dialog->btnCancel}) {
                if (k->isVisible()) {
                    EXPECT_TRUE(feld.contains(QRect(k->mapToGlobal(QPoint(0, 0)), k->size())))
                        << k->text().toStdString();
                }
            }
            EXPECT_FALSE(dialog->cbaktiviert->isVisible() &&
                         dialog->cbaktiviert->text() == QLatin1String("cbaktiviert"));
            // The bar's controls side by side, none over another.
            const std::vector<const QWidget*> leiste{dialog->btnSave, dialog->btnCancel,
                                                     dialog->cbaktiviert};
            for (std::size_t i = 0; i < leiste.size(); ++i) {
                for (std::size_t j = i + 1; j < leiste.size(); ++j) {
                    EXPECT_FALSE(leiste[i]->isVisible() && leiste[j]->isVisible() &&
                                 leiste[i]->geometry().intersects(leiste[j]->geometry()))
                        << leiste[i]->objectName().toStdString() << " over "
                        << leiste[j]->objectName().toStdString();
                }
            }
        }
        if (QString::fromLatin1(f.Name) == QLatin1String("designer"))
            BildschirmFoto(QStringLiteral("designer-1024x768.png"));
        if (f.Fertig)
            BildschirmFoto(
                QStringLiteral("%1-1024x768.png")
                    .arg(QString::fromLatin1(f.Name).replace(QLatin1Char(' '), QLatin1Char('-'))));
        w->close();
    }
}

namespace {

// The buttons of a window the user should be able to reach: the visible ones, but for those
// inside a scrolled view (the user scrolls to them) and the tab bars' own scroll arrows.
QList<QAbstractButton*> ErreichbareKnoepfe(QWidget* fenster)
{
    QList<QAbstractButton*> knoepfe;
    for (QAbstractButton* k : fenster->findChildren<QAbstractButton*>()) {
        if (!k->isVisibleTo(fenster) || qobject_cast<QTabBar*>(k->parentWidget()))
            continue;
        bool gescrollt = false;
        for (QWidget* w = k->parentWidget(); w && w != fenster; w = w->parentWidget())
            if (auto* bereich = qobject_cast<QAbstractScrollArea*>(w->parentWidget()))
                gescrollt = gescrollt || bereich->viewport() == w;
        if (!gescrollt)
            knoepfe.append(k);
    }
    return knoepfe;
}

} // namespace

// Every window the user opens, shown as large as the screen and then dragged as small as the
// window manager lets it be: every button lies in sight inside it (a frame's edge may cover a
// pixel of it). Its least size does not hang on the size it was shown at.
TEST_F(FensterImBildschirmOpenbox, EveryWindowKeepsItsButtonsInSightAtItsLeastSize)
{
    const QSize gross = QGuiApplication::primaryScreen()->availableGeometry().size() - QSize(40, 60);
    Haupt->show();
    ASSERT_TRUE(WarteAufXGroesse(Haupt.get()));
    for (const auto& f : ProgrammFenster()) {
        SCOPED_TRACE(f.Name);
        std::unique_ptr<QWidget> w(f.Erzeuge(Haupt.get()));
        w->resize(gross.boundedTo(w->maximumSize()));
        w->show();
        ASSERT_TRUE(WarteAufXGroesse(w.get()));
        const QSize anfang = w->size();
        const QSize kleinste =
            QSize(100, 100).expandedTo(w->minimumSize()).boundedTo(w->maximumSize());
        if (w->minimumSize() != w->maximumSize()) {
            EXPECT_TRUE(kleinste.width() < gross.width() && kleinste.height() < gross.height())
                << "least " << kleinste.width() << "x" << kleinste.height() << " once shown at "
                << gross.width() << "x" << gross.height();
        }
        // Done once the window manager has made it smaller (or it was as small as it can be).
        TXFensterMasse x;
        EXPECT_TRUE(WieDerBenutzer([&] { GroesseUeberFenstermanager(w->winId(), 100, 100); },
                                   [&] {
                                       x = XFensterMasse(w->winId());
                                       const QSize jetzt(x.Breite, x.Hoehe);
                                       return jetzt == w->size() &&
                                              (jetzt == kleinste || jetzt != anfang);
                                   }))
            << "X " << x.Breite << "x" << x.Hoehe << ", least " << kleinste.width() << "x"
            << kleinste.height() << ", Qt " << w->width() << "x" << w->height();
        QApplication::processEvents();
        BildschirmFoto(QStringLiteral("kleinst-%1.png")
                           .arg(QString::fromLatin1(f.Name).replace(QLatin1Char(' '), QLatin1Char('-'))));
        for (QAbstractButton* k : ErreichbareKnoepfe(w.get())) {
            const QRect sicht = k->visibleRegion().boundingRect();
            EXPECT_TRUE(sicht.width() >= k->width() - 1 && sicht.height() >= k->height() - 1)
                << qPrintable(k->text().isEmpty() ? k->objectName() : k->text()) << " ("
                << k->metaObject()->className() << " in "
                << qPrintable(k->parentWidget()->objectName()) << ") shows " << sicht.width() << "x"
                << sicht.height() << " of " << k->width() << "x" << k->height() << " at "
                << w->width() << "x" << w->height();
            // A push button's caption whole: not squeezed below what its text needs.
            if (qobject_cast<QPushButton*>(k) && !k->text().isEmpty()) {
                EXPECT_GE(k->width(), k->sizeHint().width())
                    << qPrintable(k->text()) << " at " << w->width() << "x" << w->height();
            }
        }
        w->close();
    }
}
