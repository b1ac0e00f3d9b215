// The first race night as far as the data centre carries it: six drivers, two cars and a
// four-lane track with a USB box made through the data centre's "Neu" in the real editors,
// the track loaded by the master-data cache, and a race of two of those drivers in those cars
// on the emulated box driven to its end in the race window.
#include "core/UDBCache.h"
#include "datacenter/UCarDataConfig.h"
#include "datacenter/ui/FoFahrerDaten.h"
#include "datacenter/ui/FoFahrzeugDaten.h"
#include "datacenter/ui/FoRennbahnDaten.h"
#include "datacenter/ui/FrControlCenter.h"
#include "race/RennScreenTest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace {

class ErsterRennabend : public RennScreenTest
{
protected:
    void TearDown() override
    {
        FreigebeDBCache();
        FreigebeCarDataConfig();
        RennScreenTest::TearDown();
    }

    // Runs "Neu" on the root node of the kind; fuelle fills and saves the editor it opens.
    template <typename Editor>
    void NeuImDataCenter(TFrameControlCenter& center, int wurzel,
                         const std::function<void(Editor&)>& fuelle)
    {
        bool gesehen = false;
        QTimer::singleShot(0, [&] {
            auto* editor = qobject_cast<Editor*>(QApplication::activeModalWidget());
            if (!editor)
                return;
            gesehen = true;
            fuelle(*editor);
            // An editor whose check refused keeps its form open: end it for the next step.
            if (editor->isVisible())
                editor->done(QDialog::Rejected);
        });
        center.tv->setCurrentItem(center.FindeNodeID(wurzel));
        center.tvClick();
        center.puNeuClick();
        EXPECT_TRUE(gesehen) << "the data centre opened no editor";
    }
};

TEST_F(ErsterRennabend, DataCentreRecordsCarryARace)
{
    ErzeugeCarDataConfig();
    TFrameControlCenter center(nullptr);
    center.resize(900, 500);
    center.LadeEinstellungen(0);
    center.mnDetails->trigger();
    center.ZeigeDataCenter();

    // 1. Six drivers, two cars and a four-lane track with a USB box.
    const QStringList fahrer{QStringLiteral("Anna"),  QStringLiteral("Bernd"),
                             QStringLiteral("Carla"), QStringLiteral("Dieter"),
                             QStringLiteral("Emma"),  QStringLiteral("Frank")};
    for (const QString& name : fahrer)
        NeuImDataCenter<TFormFahrerDaten>(center, -1, [&](TFormFahrerDaten& f) {
            f.edName->setText(name);
            f.edKurz->setText(name.left(3));
            EXPECT_TRUE(f.Speichern()) << MeldungsTexte().toStdString();
        });
    EXPECT_EQ(center.FindeNodeID(-1)->text(0), QStringLiteral("Fahrer (6)"));
    EXPECT_EQ(center.lv->topLevelItemCount(), 6) << "the list was refilled after each editor";

    for (const QString& wagen : {QStringLiteral("Annas Wagen"), QStringLiteral("Bernds Wagen")})
        NeuImDataCenter<TFormFahrzeugDaten>(center, -2, [&](TFormFahrzeugDaten& f) {
            f.edName->setText(wagen);
            f.cbCarTyp->setCurrentIndex(0);
            EXPECT_TRUE(f.Speichern()) << MeldungsTexte().toStdString();
        });
    EXPECT_EQ(center.FindeNodeID(-2)->text(0), QStringLiteral("Fahrzeuge (2)"));

    NeuImDataCenter<TFormRennbahnDaten>(center, -3, [](TFormRennbahnDaten& t) {
        t.edName->setText(QStringLiteral("Clubbahn"));
        t.cbSpuren->setCurrentIndex(3);
        t.edLen->setValue(1000);
        t.edSecurityTime->setValue(1.0);
        t.edRelation->setValue(32);
        TDevice* box = t.DevList()->AddDevice(dtSensorModul, -1);
        for (int e = 1; e <= 4; ++e) {
            box->Eingang[e].StartZiel = 1;
            box->Eingang[e].Slot = e;
        }
        for (int f = 0; f <= 6; ++f)
            box->Schaltregel[f + 1][0][f].Aktiv = true;
        EXPECT_TRUE(t.Speichern()) << MeldungsTexte().toStdString();
        t.done(QDialog::Accepted);
    });
    EXPECT_EQ(center.FindeNodeID(-3)->text(0), QStringLiteral("Rennbahnen (1)"));

    ErzeugeDBCache(30, 25);
    ASSERT_TRUE(DBCache->LadeRennbahn(QStringLiteral("clubbahn"))) << MeldungsTexte().toStdString();
    Bahnliste = GlobalData->Rennbahn.DevList;
    ASSERT_EQ(Bahnliste->Count(), 1);
    EXPECT_EQ(TimerData->CountOfSlots, 4);

    // 3. (single race) Anna and Bernd in their cars on lanes 1 and 2.
    for (int s = 1; s <= 2; ++s) {
        DBCache->SetzeFahrer(QString(), fahrer.at(s - 1), s, s, false);
        DBCache->SetzeFahrzeug(fahrer.at(s - 1) + QStringLiteral("s Wagen"), s, false);
        FahrerData[s].InBenutzung = FahrzeugData[s].InBenutzung = true;
    }
    Emu->NeueBox(dtSensorModul);
    Rennbildschirm(QStringLiteral("Test"));
    SofortStartampel(Ordner.DatenPfad() + QStringLiteral("RennBildschirm/Test"));
    GlobalData->Session.sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Test");
    GlobalData->Session.sessionScreenAuswahlT.ScreenName[0] = QStringLiteral("Test");
    GlobalData->Session.RennRunden = 2;
    GlobalData->Session.RennEnde = 0;
    Fenster = new TFormRennScreen(nullptr, &Dienste);
    ASSERT_TRUE(Fenster->InitRennScreen(false)) << MeldungsTexte().toStdString();
    Fenster->show();
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(Fenster.data(), &a);
    ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; })) << int(RaceState());
    FahreZweiRunden();
    ASSERT_TRUE(WarteBis([] { return SingleAusgabe->RennModusText == "Rennen beendet"; }))
        << SingleAusgabe->RennModusText.toStdString();
    {
        std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
        EXPECT_EQ(TimerData->Slot[1].Runde, 2);
        EXPECT_EQ(FahrerData[1].FahrerName, QStringLiteral("Anna"));
        EXPECT_EQ(FahrzeugData[2].FahrzeugName, QStringLiteral("Bernds Wagen"));
    }
    Fenster->close();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
}

} // namespace
