// A driver made in the driver editor, from the form to the loudspeaker: created with a picture,
// a speech name and an audio item of his own, "Sprachtest" speaks through flite (into a
// PulseAudio null sink), and in a race his lap is announced with his speech name.
#include "common/PulseNullSink.h"
#include "SoundRennenTest.h"
#include "core/UDBCache.h"
#include "datacenter/ui/FoFahrerDaten.h"
#include "datacenter/ui/FrBildLaden.h"
#include "sound/USpeakEngine.h"
#include "sound/ui/FrAudiomanager.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTextToSpeech>

namespace {

class FahrerAnsage : public SoundRennenTest
{
protected:
    static void SetUpTestSuite() { ProgrammSenke(); }

    void SetUp() override
    {
        SoundRennenTest::SetUp();
        if (!HasFatalFailure())
            ErzeugeDBCache(30, 25);
    }

    void TearDown() override
    {
        delete Fenster.data(); // before the cache it may still use
        FreigebeDBCache();
        SoundRennenTest::TearDown();
    }
};

TEST_F(FahrerAnsage, NewDriverIsSpokenByFliteAndAnnouncedInTheRace)
{
    const QString bildDatei = Ordner.DatenPfad() + QStringLiteral("gesicht.png");
    QImage bild(40, 30, QImage::Format_RGB32);
    bild.fill(Qt::blue);
    ASSERT_TRUE(bild.save(bildDatei));

    {
        TFormFahrerDaten form(nullptr);
        ASSERT_TRUE(form.LadeFahrer(0, -1));
        form.edName->setText(QStringLiteral("Maximilian"));
        form.edKurz->setText(QStringLiteral("MAX"));
        form.edSprachname->setText(QStringLiteral("Maks"));
        ASSERT_TRUE(form.FrameBild->LoadPictureFile(bildDatei));
        ASSERT_TRUE(form.FrameAudioManager->WaehleEvent(1));
        form.FrameAudioManager->NeuerSprachtext();
        form.AudioItems()->FindByNumber(1)->Item(0)->SprachText = QStringLiteral("%fahrer% Runde");

        // "Sprachtest" through the real flite engine where it is installed.
        if (ProgrammSenke().Bereit() &&
            QTextToSpeech::availableEngines().contains(QStringLiteral("flite"))) {
            TSpeakEngine engine;
            ASSERT_TRUE(engine.Init(1));
            ASSERT_TRUE(WarteBis([&engine] { return engine.IstAktiv(); }, 10000));
            AudioTools->SetzeSprachAusgabe(&engine);
            bool sprach = false;
            form.btnSprachtest->click();
            EXPECT_TRUE(WarteBis(
                [&] {
                    sprach = sprach || engine.Zustand() == QTextToSpeech::Speaking;
                    return sprach && engine.Zustand() == QTextToSpeech::Ready;
                },
                20000))
                << "state " << engine.Zustand();
            AudioTools->SetzeSprachAusgabe(&Sprache);
        }
        form.btnSprachtest->click();
        EXPECT_EQ(Sprache.Texte(), QStringList{QStringLiteral("Maks")});
        ASSERT_TRUE(form.Speichern()) << MeldungsTexte().toStdString();
    }

    // The start centre puts him on lane 1: his speech name and his own audio item come along.
    Bahn();
    DBCache->SetzeFahrer(QString(), QStringLiteral("Maximilian"), 1, 1, false);
    ASSERT_EQ(FahrerData[1].FahrerNameSprechen, QStringLiteral("Maks"));
    ASSERT_TRUE(FahrerData[1].AudioItems->HatItems(1));
    EXPECT_TRUE(FahrerData[1].Bild.endsWith(QStringLiteral(".png")));

    StarteRennen();
    if (HasFatalFailure())
        return;
    FahreErsteRundeSpur1();
    EXPECT_TRUE(WarteBis([this] { return Sprache.Texte().contains(QStringLiteral("Maks Runde")); }))
        << Sprache.Texte().join(QStringLiteral(" | ")).toStdString();

    SchliesseRennen();
}

} // namespace
