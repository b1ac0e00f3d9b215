// The driver editor: loading and storing DriverItems rows with bound values, names unique
// ignoring case, the rename question with the statistics, XMLData, best laps and the small
// controls (short name, categories, speech test, on-screen keyboard).
#include "DataCenterTestDaten.h"
#include "common/Meldungstexte.h"
#include "core/ProgrammUmgebung.h"
#include "datacenter/UFahrerDaten.h"
#include "datacenter/UFahrzeugBestzeiten.h"
#include "datacenter/ui/FoFahrerDaten.h"
#include "datacenter/ui/FrBestzeitenChart.h"
#include "datacenter/ui/FrBildLaden.h"
#include "datacenter/ui/FrFahrerTastatur.h"
#include "sound/UAudioEventItems.h"
#include "sound/UAudioTools.h"
#include "sound/USprachAusgabe.h"
#include "sound/ui/FrAudiomanager.h"
#include "statistics/UStatistikModul.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

namespace {

// Records what the editor speaks.
class TFahrerSprachProtokoll final : public TSprachAusgabe
{
public:
    // The lock lets speech arrive on another thread while the test reads the list.
    void SpeakText(const QString& text) override
    {
        std::lock_guard lock(m_Sperre);
        m_Texte << text;
    }
    void StopSpeech() override {}
    bool IsSpeaking() const override { return false; }
    void SetVolume(int) override {}
    // Hands out a copy made under the lock, so the caller can compare it without holding the lock.
    // The mutex is mutable because this method is const.
    QStringList Texte() const
    {
        std::lock_guard lock(m_Sperre);
        return m_Texte;
    }

private:
    mutable std::mutex m_Sperre;
    QStringList m_Texte;
};

class FahrerEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so no test runs on an
        // environment that is not ready.
        ASSERT_TRUE(m_U.IstBereit()) << qPrintable(m_U.Daten.Fehler());
        ErzeugeStatistikHelper();
        m_Tools.SetzeSprachAusgabe(&m_Sprache);
        // The global pointer is put aside and set back in TearDown. Otherwise it would still point
        // at m_Tools after the fixture is gone.
        m_AltTools = AudioTools;
        AudioTools = &m_Tools;
        // Tests compare the complete message list, so leftovers from before would make them fail.
        LoescheAufgezeichneteMeldungen();
    }
    void TearDown() override
    {
        AudioTools = m_AltTools;
        FreigebeStatistikHelper();
    }

    // Returns 0 when no row has exactly this name. LadeFahrer takes the same 0 as "new driver", so
    // a test that needs an existing driver has to be sure the name was found.
    static qint64 IdVon(const QString& name)
    {
        QSqlQuery& q = DataModul2->OpenStamm(
            QStringLiteral("select ID from DriverItems where Driver=:D"), {{"D", name}});
        return q.isValid() ? q.value(0).toLongLong() : 0;
    }
    // A count yields a row even for an empty table, so -1 can only mean that the query failed and
    // is not mistaken for "no drivers".
    static int AnzahlFahrer()
    {
        QSqlQuery& q = DataModul2->OpenStamm(QStringLiteral("select count(*) from DriverItems"));
        return q.isValid() ? q.value(0).toInt() : -1;
    }
    // Stores one lap in milliseconds with the date as year, month, day without separators. The
    // ASSERT leaves only this helper: after a failed insert the calling test is marked as failed
    // but runs on.
    static void Runde(const QString& fahrer, const QString& bahn, int ms, const QString& datum,
                      const QString& auto_)
    {
        ASSERT_TRUE(DataModul2->ExecStat(
            QStringLiteral("insert into StRoundtime (Course, Car, Driver, Date, Roundtime, Slot) "
                           "values (:C, :A, :D, :T, :R, 1)"),
            {{"C", bahn}, {"A", auto_}, {"D", fahrer}, {"T", datum}, {"R", ms}}))
            << qPrintable(DataModul2->LetzterFehler());
    }

    // Members are destroyed in reverse order, so m_Tools goes before the m_Sprache it points to,
    // and the environment outlives both. Keep this order.
    TProgrammUmgebung m_U{true};
    TFahrerSprachProtokoll m_Sprache;
    TAudioTools m_Tools;
    TAudioTools* m_AltTools = nullptr;
};

TEST_F(FahrerEditor, NewDriverIsStoredWithBoundValuesAudioAndPicture)
{
    // The source picture lives in a directory that is deleted with this object, apart from the
    // data path where the stored picture is looked for later.
    QTemporaryDir quelle;
    const QString bildDatei = quelle.filePath(QStringLiteral("gesicht.png"));
    QImage bild(40, 30, QImage::Format_RGB32);
    bild.fill(Qt::red);
    ASSERT_TRUE(bild.save(bildDatei));

    TFormFahrerDaten form(nullptr);
    // ID 0 starts a new driver, and the second argument becomes the first entry of the category
    // list, here "|5|".
    ASSERT_TRUE(form.LadeFahrer(0, 5));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Neuer Fahrer anlegen"));
    EXPECT_EQ(form.KategorieListe(), QStringLiteral("|5|"));
    EXPECT_TRUE(form.cbaktiviert->isChecked());
    EXPECT_EQ(form.cbNation->currentText(), QStringLiteral("Deutschland"));
    EXPECT_EQ(form.FrameAudioManager->objectName(), QStringLiteral("FormFahrerDatenAudioManager"));
    EXPECT_EQ(form.FrameAudioManager->Ebene(), form.AudioItems());

    // The quotes would end a text literal if the name were pasted into the SQL. Finding the row
    // again under this name shows that it was handled as plain data.
    const QString name = QStringLiteral("O'Brien\"; drop table DriverItems; --");
    form.edName->setText(name);
    // setText does not send editingFinished, so the test sends it itself to trigger the short
    // name.
    emit form.edName->editingFinished();
    EXPECT_EQ(form.edKurz->text(), QStringLiteral("O'B")) << "the short name from the name";
    form.edSprachname->setText(QStringLiteral("Obrajen"));
    form.tbMaxGeschw->setValue(7);
    // The marker shows for a speed value above zero; a driver without stored data has 0 and it
    // stays hidden.
    EXPECT_FALSE(form.shGruen->isHidden());
    // The event has to be selected before a speech text is added, because the new item goes to the
    // selected event. Item(0) on the next lines exists only after that.
    ASSERT_TRUE(form.FrameAudioManager->WaehleEvent(1));
    form.FrameAudioManager->NeuerSprachtext();
    form.AudioItems()->FindByNumber(1)->Item(0)->SprachText = QStringLiteral("%fahrer% Runde");
    ASSERT_TRUE(form.FrameBild->LoadPictureFile(bildDatei));
    // Reset right before storing, so the flag checked below was set by Speichern.
    GlobalData->FahrerListeGeaendert = false;

    ASSERT_TRUE(form.Speichern()) << qPrintable(Meldungstexte().join('|'));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(GlobalData->FahrerListeGeaendert);
    const qint64 id = IdVon(name);
    ASSERT_NE(id, 0);
    // The form began with ID 0 and must take over the ID of the inserted row.
    EXPECT_EQ(form.FahrerID(), id);

    // The record is read past the form first. A fault in storing then shows up here and not as a
    // fault in the second form's loading.
    tFahrerDatensatz d;
    QString fehler;
    ASSERT_TRUE(LadeFahrerDatensatz(id, d, fehler)) << qPrintable(fehler);
    EXPECT_EQ(d.Shortname, QStringLiteral("O'B"));
    EXPECT_EQ(d.NameSprachausgabe, QStringLiteral("Obrajen"));
    EXPECT_EQ(d.Nation, QStringLiteral("Deutschland"));
    EXPECT_TRUE(d.Activ);
    EXPECT_EQ(d.sDirID, QStringLiteral("|5|"));
    EXPECT_TRUE(d.Picture.endsWith(QStringLiteral(".png")));
    EXPECT_TRUE(QFile::exists(GlobalData->DatenPfad + QStringLiteral("Bilder/") + d.Picture));
    TAudioEventItems fa(QStringLiteral("Fa"));
    // One XML text carries both the speed and the audio items: the speed 7 is the return value,
    // and the items are filled into fa.
    EXPECT_EQ(LeseFahrerXMLData(d.XMLData, fa), 7);
    ASSERT_EQ(fa.FindByNumber(1)->ItemCount(), 1);
    EXPECT_EQ(fa.FindByNumber(1)->Item(0)->SprachText, QStringLiteral("%fahrer% Runde"));

    // Loaded again, the form shows what was stored.
    TFormFahrerDaten wieder(nullptr);
    ASSERT_TRUE(wieder.LadeFahrer(id, 5));
    EXPECT_EQ(wieder.windowTitle(),
              QStringLiteral("Fahrer: ") + name + QStringLiteral(" bearbeiten"));
    EXPECT_EQ(wieder.edSprachname->text(), QStringLiteral("Obrajen"));
    EXPECT_EQ(wieder.tbMaxGeschw->value(), 7);
    EXPECT_EQ(wieder.AudioItems()->FindByNumber(1)->ItemCount(), 1);
    EXPECT_TRUE(wieder.FrameBild->BildGesetzt());
}

TEST_F(FahrerEditor, NamesAreUniqueIgnoringCase)
{
    DataCenterTestDaten::Fahrer(QStringLiteral("Max"), QStringLiteral("|-1|"));
    DataCenterTestDaten::Fahrer(QStringLiteral("Jörg"), QStringLiteral("|-1|"));
    DataCenterTestDaten::Fahrer(QStringLiteral("Anna"), QStringLiteral("|-1|"));
    struct Fall
    {
        const char* Titel;
        QString Geladen; // empty: a new driver
        QString Name;
        QString Meldung;
    };
    // The umlaut case fails if only the letters A to Z are compared without case. A driver's own
    // row counts too, so turning Max into MAX is refused like a clash with someone else. Two
    // blanks count as no name.
    const Fall faelle[] = {
        {"new driver, other case",
         {},
         QStringLiteral("max"),
         QStringLiteral("Fahrer: max gibt es bereits !")},
        {"new driver, umlaut in other case",
         {},
         QStringLiteral("JÖRG"),
         QStringLiteral("Fahrer: JÖRG gibt es bereits !")},
        {"rename onto another driver", QStringLiteral("Anna"), QStringLiteral("MAX"),
         QStringLiteral("Fahrer: MAX gibt es bereits !")},
        {"rename by letter case only finds the driver himself", QStringLiteral("Max"),
         QStringLiteral("MAX"), QStringLiteral("Fahrer: MAX gibt es bereits !")},
        {"empty name", {}, QStringLiteral("  "), QStringLiteral("Kein Fahrername angegeben !")},
    };
    for (const Fall& f : faelle) {
        LoescheAufgezeichneteMeldungen();
        TFormFahrerDaten form(nullptr);
        ASSERT_TRUE(form.LadeFahrer(f.Geladen.isEmpty() ? 0 : IdVon(f.Geladen), -1)) << f.Titel;
        form.edName->setText(f.Name);
        // The short name is filled in so that the message can only be about the name; a missing
        // one has a message of its own.
        form.edKurz->setText(QStringLiteral("XX"));
        EXPECT_FALSE(form.Speichern()) << f.Titel;
        EXPECT_EQ(Meldungstexte(), QStringList{f.Meldung}) << f.Titel;
        // Three drivers were created above, so a fourth row would mean that a refused name was
        // stored after all.
        EXPECT_EQ(AnzahlFahrer(), 3) << f.Titel;
        EXPECT_NE(form.result(), QDialog::Accepted) << f.Titel;
        EXPECT_EQ(form.edName->text(), f.Name) << f.Titel << ": the input stays";
    }
    // The refused rename to MAX must have left Anna's row under its old name.
    EXPECT_NE(IdVon(QStringLiteral("Anna")), 0);

    LoescheAufgezeichneteMeldungen();
    TFormFahrerDaten ohneKurz(nullptr);
    ohneKurz.LadeFahrer(0, -1);
    // Without editingFinished no short name is derived from the name, so the field stays empty and
    // the second check is reached.
    ohneKurz.edName->setText(QStringLiteral("Neu"));
    EXPECT_FALSE(ohneKurz.Speichern());
    EXPECT_EQ(Meldungstexte(), QStringList{QStringLiteral("Kein Kurzzeichen angegeben !")});
}

TEST_F(FahrerEditor, RenameAsksAndRenamesThroughoutTheStatistics)
{
    DataCenterTestDaten::Fahrer(QStringLiteral("Alt"), QStringLiteral("|-1|"));
    Runde(QStringLiteral("Alt"), QStringLiteral("Bahn"), 9000, QStringLiteral("20240201"),
          QStringLiteral("Car1"));
    // Taken before the rename, to show later that the same row was changed and no new one added.
    const qint64 id = IdVon(QStringLiteral("Alt"));

    // Saved under the loaded name: no question.
    {
        // No answer is laid down here, as storing an unchanged name must not ask anything.
        TFormFahrerDaten form(nullptr);
        ASSERT_TRUE(form.LadeFahrer(id, -1));
        ASSERT_TRUE(form.Speichern());
        EXPECT_TRUE(Meldungstexte().isEmpty());
    }
    TFormFahrerDaten form(nullptr);
    ASSERT_TRUE(form.LadeFahrer(id, -1));
    form.edName->setText(QStringLiteral("Neu"));
    // The answer has to be ready before Speichern, which asks the question while it runs.
    LegeAntwortFest(mrYes);
    ASSERT_TRUE(form.Speichern());
    EXPECT_EQ(Meldungstexte(),
              QStringList{QStringLiteral("Fahrer wurde umbenannt. Soll auch in der kompletten "
                                         "Statistik \"Alt\" durch \"Neu\" ersetzt werden ?")});
    EXPECT_EQ(IdVon(QStringLiteral("Neu")), id);
    // The statistics hold a single lap, so reading the first row is enough to see whether the name
    // was replaced there.
    QSqlQuery& q = DataModul2->OpenStat(QStringLiteral("select Driver from StRoundtime"));
    ASSERT_TRUE(q.isValid());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Neu"));
}

TEST_F(FahrerEditor, BestLapsPerTrackWithLabelAndChart)
{
    // The slower track is inserted first, so the order in the box has to come from the lap times:
    // Kurz 12.345, Lang 20.000, Ohne 30.000 seconds.
    Runde(QStringLiteral("Max"), QStringLiteral("Lang"), 20000, QStringLiteral("20240301"),
          QStringLiteral("CarL"));
    Runde(QStringLiteral("Max"), QStringLiteral("Kurz"), 12345, QStringLiteral("20240201"),
          QStringLiteral("Car1"));
    // With the 12345 lap this makes twelve laps on Kurz, two more than the chart takes.
    for (int i = 0; i < 11; ++i)
        Runde(QStringLiteral("Max"), QStringLiteral("Kurz"), 13000 + i, QStringLiteral("20240105"),
              QStringLiteral("Car2"));
    // The fastest lap on Kurz belongs to another driver; it would head the label and the chart if
    // the driver were not part of the selection.
    Runde(QStringLiteral("Andere"), QStringLiteral("Kurz"), 1000, QStringLiteral("20240105"),
          QStringLiteral("Car9"));
    Runde(QStringLiteral("Max"), QStringLiteral("Ohne"), 30000, QStringLiteral("20240401"),
          QString()); // a lap stored without a car
    DataCenterTestDaten::Fahrer(QStringLiteral("Max"), QStringLiteral("|-1|"));
    DataCenterTestDaten::Fahrer(QStringLiteral("Leer"), QStringLiteral("|-1|"));

    TFormFahrerDaten form(nullptr);
    ASSERT_TRUE(form.LadeFahrer(IdVon(QStringLiteral("Max")), -1));
    ASSERT_EQ(form.cbRennbahn->count(), 3);
    EXPECT_EQ(form.cbRennbahn->itemText(0), QStringLiteral("Kurz")) << "fastest track first";
    // Loading already shows the first track without a choice by the user. The label turns 12345 ms
    // into "12,345" and 20240201 into "01.02.2024".
    EXPECT_EQ(form.lblBestzeit->text(),
              QStringLiteral("Bestzeit: 12,345 Sek. am 01.02.2024 gefahren mit \"Car1\""));
    const QList<qreal> werte = form.ChartBestzeiten->Werte();
    ASSERT_EQ(werte.size(), 10) << "at most 10 laps";
    EXPECT_DOUBLE_EQ(werte[0], 12.345);
    // The best lap takes index 0 and the series starts at index 1 with 13.000, so index 9 is the
    // lap with i = 8. The laps with i = 9 and 10 are cut off.
    EXPECT_DOUBLE_EQ(werte[9], 13.008);
    EXPECT_EQ(form.ChartBestzeiten->Beschriftungen().first(), QStringLiteral("Car1 [01.02.2024]"));

    form.ZeigeBestzeiten(QStringLiteral("Max"), QStringLiteral("Lang"));
    // One value only: the ten bars of Kurz are replaced, not added to.
    EXPECT_EQ(form.ChartBestzeiten->Werte(), QList<qreal>{20.0});

    // Without a car the label ends after the date (no 'gefahren mit ""'), the bar shows the date.
    form.cbRennbahn->setFocus();
    // The key goes the user's way through the box. End jumps to the last entry, which is the
    // slowest track.
    QTest::keyClick(form.cbRennbahn, Qt::Key_End);
    ASSERT_EQ(form.cbRennbahn->currentText(), QStringLiteral("Ohne"));
    EXPECT_EQ(form.lblBestzeit->text(), QStringLiteral("Bestzeit: 30,000 Sek. am 01.04.2024"));
    EXPECT_EQ(form.ChartBestzeiten->Beschriftungen(), QStringList{QStringLiteral("[01.04.2024]")});
    // The vehicle side follows the same rule: with no driver set, the label ends after the date
    // and the bar caption is the bare date.
    tFahrzeugBestzeit ohneFahrer;
    ohneFahrer.Rundenzeit = 3900;
    ohneFahrer.Datum = QStringLiteral("20240201");
    EXPECT_EQ(FahrzeugBestzeitText(ohneFahrer),
              QStringLiteral("Bestzeit: 3,900 Sek. am 01.02.2024"));
    EXPECT_EQ(FahrzeugBestzeitBeschriftung(ohneFahrer), QStringLiteral("[01.02.2024]"));

    // A driver without laps and without stored XML must give empty controls and zero values, not
    // an error.
    TFormFahrerDaten leer(nullptr);
    ASSERT_TRUE(leer.LadeFahrer(IdVon(QStringLiteral("Leer")), -1));
    EXPECT_EQ(leer.cbRennbahn->count(), 0);
    EXPECT_TRUE(leer.lblBestzeit->text().isEmpty());
    EXPECT_TRUE(leer.ChartBestzeiten->Werte().isEmpty());
    EXPECT_TRUE(leer.AudioItems()->AnzahlEvents() == 0) << "no XMLData: an empty level";
    EXPECT_EQ(leer.tbMaxGeschw->value(), 0);
    EXPECT_TRUE(leer.shGruen->isHidden());
}

TEST_F(FahrerEditor, LoadErrorsAndARefusedWriteKeepTheForm)
{
    TFormFahrerDaten fehlt(nullptr);
    // An ID without a row makes the load fail with a message, so a caller can tell it from ID 0,
    // which opens an empty form.
    EXPECT_FALSE(fehlt.LadeFahrer(4711, -1));
    EXPECT_EQ(Meldungstexte(), QStringList{QStringLiteral("Fahrername nicht gefunden !")});

    // The trigger makes the database itself refuse each insert. The input below is complete, so
    // the form's own checks pass and the error comes from the write.
    ASSERT_TRUE(DataModul2->ExecStamm(
        QStringLiteral("create trigger FahrerGesperrt before insert on DriverItems begin "
                       "select raise(abort, 'Tabelle gesperrt'); end")));
    LoescheAufgezeichneteMeldungen();
    TFormFahrerDaten form(nullptr);
    form.LadeFahrer(0, -1);
    form.edName->setText(QStringLiteral("Neu"));
    form.edKurz->setText(QStringLiteral("NEU"));
    EXPECT_FALSE(form.Speichern());
    ASSERT_EQ(Meldungstexte().size(), 1);
    // The reason given by the database must reach the user; the test leaves the words around it
    // open.
    EXPECT_TRUE(Meldungstexte().first().contains(QStringLiteral("Tabelle gesperrt")));
    EXPECT_NE(form.result(), QDialog::Accepted);
    // The dialog is not accepted and keeps the input, so the user can try again without typing
    // anew.
    EXPECT_EQ(form.edName->text(), QStringLiteral("Neu"));
    EXPECT_EQ(AnzahlFahrer(), 0);
}

TEST_F(FahrerEditor, SmallControls)
{
    TFormFahrerDaten form(nullptr);
    form.LadeFahrer(0, 12);

    struct Kurz
    {
        QString Name, Erwartet;
    };
    for (const Kurz& k : {Kurz{QStringLiteral("Al"), QStringLiteral("AL")},
                          Kurz{QStringLiteral("Maximilian"), QStringLiteral("MAX")}}) {
        // A filled short name is not replaced, so it has to be emptied before each case. "Al" has
        // fewer than three letters and is used whole, "Maximilian" is cut to "MAX".
        form.edKurz->clear();
        form.edName->setText(k.Name);
        emit form.edName->editingFinished();
        EXPECT_EQ(form.edKurz->text(), k.Erwartet) << qPrintable(k.Name);
    }
    // The name field still holds Maximilian. The result "ABC" shows that the existing short name
    // was only put in capitals and not derived again as "MAX".
    form.edKurz->setText(QStringLiteral("abc"));
    emit form.edName->editingFinished();
    EXPECT_EQ(form.edKurz->text(), QStringLiteral("ABC")) << "a set short name stays";

    // With an empty speech name the driver's name is spoken, here Maximilian from the last loop
    // pass. Once a speech name is set, it takes precedence.
    form.Sprachtest();
    form.edSprachname->setText(QStringLiteral("Maxi"));
    form.Sprachtest();
    EXPECT_EQ(m_Sprache.Texte(),
              (QStringList{QStringLiteral("Maximilian"), QStringLiteral("Maxi")}));

    // Category and driver are stored before the form loads them. The driver is in 12 and 40 and
    // the form is opened for 12; deleting takes out 40 and leaves 12.
    DataCenterTestDaten::Kategorie(40, QStringLiteral("Profis"), 0, 0);
    DataCenterTestDaten::Fahrer(QStringLiteral("K"), QStringLiteral("|12||40|"));
    TFormFahrerDaten kat(nullptr);
    ASSERT_TRUE(kat.LadeFahrer(IdVon(QStringLiteral("K")), 12));
    EXPECT_EQ(kat.KategorieListe(), QStringLiteral("|12||40|"));
    kat.KategorieLoeschen();
    EXPECT_EQ(kat.KategorieListe(), QStringLiteral("|12|"));

    EXPECT_EQ(form.acTastatur->text(), QStringLiteral("Bildschirmtastatur einschalten"));
    form.TastaturUmschalten();
    // The keyboard is reached through this pointer below, so the test stops here if switching on
    // did not create it.
    ASSERT_NE(form.Tastatur, nullptr);
    EXPECT_TRUE(form.Tastatur->isVisible());
    EXPECT_EQ(form.acTastatur->text(), QStringLiteral("Bildschirmtastatur wieder ausschalten"));
    form.edName->clear();
    // Shift holds for one letter: "J" is followed by a small "ö". "Leer" adds a blank and "Zurück"
    // removes the "x" again, which leaves "Jörg" with the blank at its end.
    for (const QString& t : {QStringLiteral("Shift"), QStringLiteral("j"), QStringLiteral("ö"),
                             QStringLiteral("r"), QStringLiteral("g"), QStringLiteral("Leer"),
                             QStringLiteral("x"), QStringLiteral("Zurück")})
        form.Tastatur->Taste(t);
    EXPECT_EQ(form.edName->text(), QStringLiteral("Jörg "));
    form.TastaturUmschalten();
    // Switching off hides the keyboard but keeps the object, so the pointer may still be used.
    EXPECT_FALSE(form.Tastatur->isVisible());
    EXPECT_EQ(form.acTastatur->text(), QStringLiteral("Bildschirmtastatur einschalten"));
}

} // namespace

// A name longer than the column stops in the field as it is typed, and the store refuses it
// with a German text before the database could.
TEST_F(FahrerEditor, NamesStopAtTheirColumnsLength)
{
    TFormFahrerDaten form(nullptr);
    form.LadeFahrer(0, -1);
    // Single key events meet the limit as a typing user does: of 300 characters the first 255 stay
    // and the rest are dropped.
    for (int i = 0; i < 300; ++i) {
        QKeyEvent taste(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(form.edName, &taste);
    }
    EXPECT_EQ(form.edName->text().size(), 255);
    form.edKurz->setText(QStringLiteral("XXX"));
    // Exactly 255 characters are still accepted, so the limit includes its last value.
    EXPECT_TRUE(form.Speichern()) << Meldungstexte().join(u'|').toStdString();
    EXPECT_GT(IdVon(QString(255, QLatin1Char('x'))), 0);

    // This record bypasses the field and its limit, so the refusal has to come from the store
    // function. The count below stays at the one driver saved above.
    tFahrerDatensatz d;
    d.Driver = QString(300, QLatin1Char('y'));
    QString fehler;
    EXPECT_FALSE(SpeichereFahrerDatensatz(d, fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("höchstens 255 Zeichen"))) << fehler.toStdString();
    EXPECT_EQ(AnzahlFahrer(), 1);
}
