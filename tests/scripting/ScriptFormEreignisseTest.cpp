// Events of script forms, offscreen with real mouse and key events: the script's procedures
// run on its own thread with its variables while the form is shown, OnCloseQuery can refuse
// a close, a modal result still closes, an error inside a procedure is reported and the form
// goes on, and stopping the runtime while a form with events is open ends it without waiting
// for the script. A run on the window thread itself that stops inside its wait leaves the
// window it waited for safe to close.
// The suite name ends in "Threads", so it also runs under ThreadSanitizer.
#include "ScriptAnzeigeTest.h"

#include "devices/UScriptEventRing.h"
#include "scripting/UfsScriptHelper.h"
#include "scripting/ui/UScriptAnzeigeFenster.h"

#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

QPushButton* FeKnopf(QWidget* form, const QString& text)
{
    for (QPushButton* k : form->findChildren<QPushButton*>())
        if (k->text() == text)
            return k;
    return nullptr;
}

QLabel* FeBeschriftung(QWidget* form, const QString& text)
{
    for (QLabel* l : form->findChildren<QLabel*>())
        if (l->text() == text)
            return l;
    return nullptr;
}

// A form with a counting button, a label, an OK button with a modal result and an
// OnCloseQuery that refuses the first close. Text variable 3 gets what the script saw after
// the form closed.
const char* const kZaehlForm = R"(
var f: TForm; l: TLabel; b, ok: TButton; zaehler: Integer; darf: Boolean;

procedure KnopfClick(Sender: TObject);
begin
  zaehler := zaehler + 1;
  l.Caption := 'Klick ' + IntToStr(zaehler);
  lwSetIntegerVarG(1, zaehler);
end;

procedure FormCloseQuery(Sender: TObject; var CanClose: Boolean);
begin
  lwSetIntegerVarG(2, lwGetIntegerVarG(2) + 1);
  CanClose := darf;
  if not darf then l.Caption := 'Noch nicht';
  darf := True;
end;

begin
  zaehler := 0;
  darf := False;
  f := TForm.Create(nil); f.Caption := 'Ereignisse'; f.Width := 320; f.Height := 140;
  f.OnCloseQuery := @FormCloseQuery;
  l := TLabel.Create(f); l.Name := 'Anzeige'; l.Caption := 'Noch kein Klick';
  l.Left := 10; l.Top := 10; l.Width := 280; l.Height := 24;
  b := TButton.Create(f); b.Caption := 'Zählen'; b.OnClick := @KnopfClick;
  b.Left := 10; b.Top := 50; b.Width := 120; b.Height := 32;
  ok := TButton.Create(f); ok.Caption := 'OK'; ok.ModalResult := mrOk;
  ok.Left := 150; ok.Top := 50; ok.Width := 120; ok.Height := 32;
  lwShowModal(f);
  lwSetStringVarG(3, l.Caption + ':' + IntToStr(zaehler) + ':' + IntToStr(f.ModalResult));
  lwFormFree(f);
end.
)";

class ScriptFormEreignisseThreads : public ScriptAnzeigeTest
{
protected:
    void TearDown() override
    {
        if (m_Lauf.joinable()) { // a failed step left the run going
            m_Host.SetzeAbbruch();
            m_Host.terminate();
            WarteBis([this] { return m_Fertig.load(); });
            m_Lauf.join();
        }
        ScriptAnzeigeTest::TearDown();
    }

    // Runs the script on a thread of its own, as a handler runs.
    void Starte(const QString& text)
    {
        ASSERT_TRUE(m_Host.KompiliereText(text))
            << m_Host.errorMsg().toStdString() << " at " << m_Host.errorPos().toStdString();
        m_Lauf = std::thread([this] {
            m_Ok = m_Host.execute();
            m_Fertig = true;
        });
    }
    void WarteAufEnde()
    {
        ASSERT_TRUE(WarteBis([this] { return m_Fertig.load(); }, 30000));
        m_Lauf.join();
        EXPECT_TRUE(m_Ok) << m_Host.errorMsg().toStdString();
    }
    QDialog* WarteAufForm(int nummer)
    {
        WarteBis([this, nummer] {
            return Anzeige.Fenster(nummer) && Anzeige.Fenster(nummer)->isVisible();
        });
        return qobject_cast<QDialog*>(Anzeige.Fenster(nummer));
    }

    TfsScriptHelper m_Host;
    std::thread m_Lauf;
    std::atomic<bool> m_Fertig{false};
    bool m_Ok = false;
};

} // namespace

TEST_F(ScriptFormEreignisseThreads, ButtonClickChangesLabelAndVariableAndCloseQueryRefuses)
{
    Starte(QString::fromUtf8(kZaehlForm));
    QDialog* form = WarteAufForm(1);
    ASSERT_NE(form, nullptr);
    QLabel* label = FeBeschriftung(form, QStringLiteral("Noch kein Klick"));
    ASSERT_NE(label, nullptr);
    QPushButton* zaehlen = FeKnopf(form, QStringLiteral("Zählen"));
    QPushButton* ok = FeKnopf(form, QStringLiteral("OK"));
    ASSERT_TRUE(zaehlen && ok);

    for (int i = 1; i <= 2; ++i) {
        QTest::mouseClick(zaehlen, Qt::LeftButton);
        const QString erwartet = QStringLiteral("Klick %1").arg(i);
        EXPECT_TRUE(WarteBis([&] { return label->text() == erwartet && GlobaleZahl(1) == i; }))
            << label->text().toStdString() << " / " << GlobaleZahl(1);
    }
    if (const QString ordner = qEnvironmentVariable("LW_SCREENSHOT_DIR"); !ordner.isEmpty())
        form->grab().save(ordner + QStringLiteral("/skript_form_ereignisse.png"));

    // The first close is refused: the form stays, the script is still in lwShowModal.
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(WarteBis([&] { return label->text() == QStringLiteral("Noch nicht"); }))
        << label->text().toStdString();
    EXPECT_EQ(GlobaleZahl(2), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(m_Fertig.load());

    // The second is allowed; the button's modal result is the form's.
    QTest::mouseClick(ok, Qt::LeftButton);
    WarteAufEnde();
    EXPECT_EQ(GlobaleZahl(2), 2);
    EXPECT_EQ(GlobalerText(3), QStringLiteral("Noch nicht:2:1"));
    EXPECT_EQ(Anzeige.Fenster(1), nullptr) << "freed by lwFormFree";
    EXPECT_TRUE(Texte().isEmpty()) << Texte().join(QLatin1Char('|')).toStdString();
}

// Every kind of event reaches its procedure: OnShow, OnChange and the keys of an edit, a check
// box's OnClick, a label's OnDblClick, a timer's OnTimer; a procedure that sets the form's
// modal result closes it. Text variable 5 keeps the order of what ran.
TEST_F(ScriptFormEreignisseThreads, EveryEventKindReachesItsProcedure)
{
    Starte(QStringLiteral(R"(
var f: TForm; e: TEdit; c: TCheckBox; l: TLabel; t: TTimer; ende: TButton;

procedure Log(s: String);
begin
  lwSetStringVarG(5, lwGetStringVarG(5) + s + ';');
end;

procedure FormShow(Sender: TObject); begin Log('show'); end;
procedure EditChange(Sender: TObject); begin Log('change=' + e.Text); end;
procedure EditKeyDown(Sender: TObject; var Key: Word; Shift: TShiftState);
begin
  if (Shift and ssShift) <> 0 then Log('down=' + IntToStr(Key) + '+shift')
  else Log('down=' + IntToStr(Key));
end;
procedure EditKeyPress(Sender: TObject; var Key: Char); begin Log('press=' + Key); end;
procedure BoxClick(Sender: TObject);
begin
  if c.Checked then Log('box=an') else Log('box=aus');
end;
procedure LabelDblClick(Sender: TObject); begin Log('dbl'); end;
procedure Tick(Sender: TObject);
begin
  t.Enabled := False;
  lwSetIntegerVarG(6, lwGetIntegerVarG(6) + 1);
end;
procedure EndeClick(Sender: TObject); begin f.ModalResult := mrYes; end;

begin
  f := TForm.Create(nil); f.Caption := 'Alle Ereignisse'; f.OnShow := @FormShow;
  e := TEdit.Create(f); e.Top := 10; e.Width := 200; e.Height := 24;
  e.OnChange := @EditChange; e.OnKeyDown := @EditKeyDown; e.OnKeyPress := @EditKeyPress;
  c := TCheckBox.Create(f); c.Caption := 'Box'; c.Top := 40; c.OnClick := @BoxClick;
  l := TLabel.Create(f); l.Caption := 'Doppelklick'; l.Top := 70; l.Width := 100; l.Height := 20;
  l.OnDblClick := @LabelDblClick;
  t := TTimer.Create(f); t.Interval := 20; t.OnTimer := @Tick;
  ende := TButton.Create(f); ende.Caption := 'Ende'; ende.Top := 100; ende.OnClick := @EndeClick;
  lwShowModal(f);
  Log('result=' + IntToStr(f.ModalResult));
  lwFormFree(f);
end.
)"));
    QDialog* form = WarteAufForm(1);
    ASSERT_NE(form, nullptr);
    auto* edit = form->findChild<QLineEdit*>();
    auto* box = form->findChild<QCheckBox*>();
    QLabel* label = FeBeschriftung(form, QStringLiteral("Doppelklick"));
    ASSERT_TRUE(edit && box && label);

    QString log;
    auto kommt = [&](const QString& eintrag) {
        const bool da = WarteBis([&] { return GlobalerText(5).contains(eintrag); });
        log = GlobalerText(5);
        return da;
    };
    EXPECT_TRUE(kommt(QStringLiteral("show;"))) << log.toStdString();
    // The timer switches itself off in its first run: one tick, however slow the machine.
    EXPECT_TRUE(WarteBis([] { return GlobaleZahl(6) >= 1; }));

    QTest::keyClick(edit, 'X', Qt::ShiftModifier);
    EXPECT_TRUE(kommt(QStringLiteral("down=88+shift;press=X;change=X;"))) << log.toStdString();
    QTest::keyClick(edit, Qt::Key_F2);
    EXPECT_TRUE(kommt(QStringLiteral("down=113;"))) << log.toStdString();
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(kommt(QStringLiteral("box=an;"))) << log.toStdString();
    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_TRUE(kommt(QStringLiteral("dbl;"))) << log.toStdString();

    QTest::mouseClick(FeKnopf(form, QStringLiteral("Ende")), Qt::LeftButton);
    WarteAufEnde();
    EXPECT_TRUE(GlobalerText(5).endsWith(QStringLiteral("result=6;")))
        << GlobalerText(5).toStdString();
    EXPECT_GE(GlobaleZahl(6), 1);
    EXPECT_TRUE(Texte().isEmpty()) << Texte().join(QLatin1Char('|')).toStdString();
}

// An error inside an event procedure is reported with the procedure, the message and its
// position; the form stays and its other events still run.
TEST_F(ScriptFormEreignisseThreads, ErrorInAnEventProcedureIsReportedAndTheFormGoesOn)
{
    Starte(QStringLiteral(
        "var f: TForm; b, g: TButton;\n"
        "procedure KaputtClick(Sender: TObject);\n"
        "begin\n"
        "  raise Exception.Create('Kaputt im Klick');\n"
        "end;\n"
        "procedure GutClick(Sender: TObject);\n"
        "begin\n"
        "  lwSetIntegerVarG(1, 7);\n"
        "  f.ModalResult := mrOk;\n"
        "end;\n"
        "begin\n"
        "  f := TForm.Create(nil);\n"
        "  b := TButton.Create(f); b.Caption := 'Kaputt'; b.OnClick := @KaputtClick;\n"
        "  g := TButton.Create(f); g.Caption := 'Gut'; g.Top := 40;\n"
        "  g.OnClick := @GutClick;\n"
        "  lwShowModal(f);\n"
        "  lwSetIntegerVarG(2, f.ModalResult);\n"
        "  lwFormFree(f);\n"
        "end."));
    QDialog* form = WarteAufForm(1);
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(FeKnopf(form, QStringLiteral("Kaputt")), Qt::LeftButton);
    const QStringList texte = WarteAufTexte(1);
    ASSERT_EQ(texte.size(), 1);
    EXPECT_TRUE(
        texte[0].contains(QStringLiteral("Ereignis-Prozedur KaputtClick\nKaputt im Klick (4:")))
        << texte[0].toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(m_Fertig.load());

    QTest::mouseClick(FeKnopf(form, QStringLiteral("Gut")), Qt::LeftButton);
    WarteAufEnde();
    EXPECT_EQ(GlobaleZahl(1), 7);
    EXPECT_EQ(GlobaleZahl(2), 1);
}

// The race window closes (the runtime stops) while a handler's form with events is open:
// waiting for the form, or inside one of its procedures. The stop returns, the form goes
// although its OnCloseQuery refuses every close, and the handler ends where it was.
TEST_F(ScriptFormEreignisseThreads, StopWhileAFormWithEventsIsOpenEndsIt)
{
    AddOn(QStringLiteral("G/Form"),
          {{QStringLiteral("StartZiel"),
            QStringLiteral("var f: TForm; b: TButton;\n"
                           "procedure Nie(Sender: TObject; var CanClose: Boolean);\n"
                           "begin CanClose := False; end;\n"
                           "procedure Haengen(Sender: TObject);\n"
                           "begin\n"
                           "  lwSetIntegerVarG(1, 1);\n"
                           "  while True do lwSleep(10);\n"
                           "end;\n"
                           "begin\n"
                           "  f := TForm.Create(nil); f.OnCloseQuery := @Nie;\n"
                           "  b := TButton.Create(f); b.Caption := 'Haengen';\n"
                           "  b.OnClick := @Haengen;\n"
                           "  lwShowModal(f);\n"
                           "  lwSetIntegerVarG(2, 1);\n"
                           "end.")}});
    Aktiviere({QStringLiteral("G.Form")});

    for (bool inProzedur : {false, true}) {
        SCOPED_TRACE(inProzedur);
        EventThreadManager->Starte(QString()); // also empties the script variables
        AddScriptEvent(seStartZiel, 1, 1, 0);
        ASSERT_TRUE(WarteBis([this] {
            for (int n = 1; n < 100; ++n)
                if (Anzeige.Fenster(n) && Anzeige.Fenster(n)->isVisible())
                    return true;
            return false;
        }));
        QPointer<QDialog> form;
        for (int n = 1; n < 100 && !form; ++n)
            if (Anzeige.Fenster(n) && Anzeige.Fenster(n)->isVisible())
                form = qobject_cast<QDialog*>(Anzeige.Fenster(n));
        ASSERT_TRUE(form);
        // Esc is refused by the form's own OnCloseQuery.
        QTest::keyClick(form, Qt::Key_Escape);
        if (inProzedur) {
            QTest::mouseClick(FeKnopf(form, QStringLiteral("Haengen")), Qt::LeftButton);
            ASSERT_TRUE(WarteBis([] { return GlobaleZahl(1) == 1; }));
        }
        EXPECT_TRUE(form->isVisible());

        EventThreadManager->Beende();
        EXPECT_EQ(EventThreadManager->AnzahlHandlerThreads(), 0);
        EXPECT_TRUE(WarteBis([&] { return form.isNull() || !form->isVisible(); }))
            << "the form went with its handler";
        EXPECT_EQ(GlobaleZahl(2), 0) << "the handler ended in lwShowModal";
    }
    EXPECT_TRUE(Texte().isEmpty()) << Texte().join(QLatin1Char('|')).toStdString();
}

// A script runs on the window thread itself and is stopped while it waits there: for its modal
// form, or for a message box while a form it showed with lwShow stays open beside it. The stop
// comes out of the event procedure of the form's click, so the wait ends without its answer
// and the window it waited for outlives it. The user's later close of that window, and the
// display closing what is still open, must not call back into the wait that is gone.
TEST_F(ScriptFormEreignisseThreads, RunOnTheWindowThreadStoppedInItsWaitLeavesItsWindowSafe)
{
    struct TFall
    {
        const char* Name;
        const char* Skript;
        bool Meldung; // the wait is for a message box, not for the form
    };
    const TFall faelle[] = {
        {"lwShowModal",
         "var f: TForm; b, ok: TButton;\n"
         "procedure KnopfClick(Sender: TObject); begin lwSetIntegerVarG(1, 1); end;\n"
         "begin\n"
         "  f := TForm.Create(nil); f.Caption := 'Gewartet';\n"
         "  b := TButton.Create(f); b.Caption := 'Zählen'; b.OnClick := @KnopfClick;\n"
         "  ok := TButton.Create(f); ok.Caption := 'OK'; ok.ModalResult := mrOk; ok.Top := 40;\n"
         "  lwShowModal(f);\n"
         "  lwSetIntegerVarG(2, 1);\n"
         "end.",
         false},
        {"lwShow + lwShowMessage",
         "var f: TForm; b: TButton;\n"
         "procedure KnopfClick(Sender: TObject); begin lwSetIntegerVarG(1, 1); end;\n"
         "begin\n"
         "  f := TForm.Create(nil); f.Caption := 'Nebenher';\n"
         "  b := TButton.Create(f); b.Caption := 'Zählen'; b.OnClick := @KnopfClick;\n"
         "  lwShow(f);\n"
         "  lwShowMessage('Gewartet');\n"
         "  lwSetIntegerVarG(2, 1);\n"
         "end.",
         true},
    };
    // The shown window that `passt`; nullptr when none.
    auto offen = [this](const std::function<bool(QWidget*)>& passt) -> QWidget* {
        for (int n = 1; n < 200; ++n)
            if (QWidget* w = Anzeige.Fenster(n); w && w->isVisible() && passt(w))
                return w;
        return nullptr;
    };
    auto istForm = [](QWidget* w) { return FeKnopf(w, QStringLiteral("Zählen")) != nullptr; };
    auto istGewartet = [](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        return box ? box->text() == QStringLiteral("Gewartet")
                   : w->windowTitle() == QStringLiteral("Gewartet");
    };

    for (const TFall& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        TfsScriptHelper host;
        ASSERT_TRUE(host.KompiliereText(QString::fromUtf8(fall.Skript)))
            << host.errorMsg().toStdString();
        // Runs inside the script's wait: once the window it waits for is up, the run is asked
        // to stop and the form's button is clicked; its event ends the wait.
        bool gestoppt = false;
        QTimer schritt;
        schritt.setInterval(5);
        QObject::connect(&schritt, &QTimer::timeout, [&] {
            QWidget* form = offen(istForm);
            if (!form || !offen(istGewartet))
                return;
            schritt.stop();
            host.terminate();
            QTest::mouseClick(FeKnopf(form, QStringLiteral("Zählen")), Qt::LeftButton);
            gestoppt = true;
        });
        schritt.start();
        host.execute(); // on the window thread itself
        schritt.stop();
        ASSERT_TRUE(gestoppt);
        EXPECT_TRUE(host.wasTerminated());
        EXPECT_EQ(GlobaleZahl(2), 0) << "the run ended in its wait";

        // The window it waited for is still up; the user closes it with its button.
        QPointer<QWidget> gewartet = offen(istGewartet);
        ASSERT_TRUE(gewartet);
        QAbstractButton* knopf = nullptr;
        if (fall.Meldung)
            knopf = qobject_cast<QMessageBox*>(gewartet.data())->buttons().value(0);
        else
            knopf = FeKnopf(gewartet, QStringLiteral("OK"));
        ASSERT_NE(knopf, nullptr);
        QTest::mouseClick(knopf, Qt::LeftButton);
        EXPECT_TRUE(WarteBis([&] { return gewartet.isNull() || !gewartet->isVisible(); }));
    }
    // The display goes with the fixture and closes the lwShow form still open.
}

// The wait on the window thread itself still gets its answer: the form's OK button ends it and
// the script goes on with the modal result.
TEST_F(ScriptFormEreignisseThreads, RunOnTheWindowThreadGetsTheAnswerOfItsModalForm)
{
    TfsScriptHelper host;
    ASSERT_TRUE(host.KompiliereText(
        QStringLiteral("var f: TForm; ok: TButton;\n"
                       "begin\n"
                       "  f := TForm.Create(nil); f.Caption := 'Frage';\n"
                       "  ok := TButton.Create(f); ok.Caption := 'OK'; ok.ModalResult := mrOk;\n"
                       "  lwShowModal(f);\n"
                       "  lwSetIntegerVarG(2, f.ModalResult);\n"
                       "  lwFormFree(f);\n"
                       "end.")))
        << host.errorMsg().toStdString();
    bool geklickt = false;
    QTimer schritt;
    schritt.setInterval(5);
    QObject::connect(&schritt, &QTimer::timeout, [&] {
        QWidget* form = Anzeige.Fenster(1);
        if (!form || !form->isVisible())
            return;
        schritt.stop();
        QTest::mouseClick(FeKnopf(form, QStringLiteral("OK")), Qt::LeftButton);
        geklickt = true;
    });
    schritt.start();
    EXPECT_TRUE(host.execute()) << host.errorMsg().toStdString();
    schritt.stop();
    EXPECT_TRUE(geklickt);
    EXPECT_EQ(GlobaleZahl(2), 1);
    EXPECT_EQ(Anzeige.Fenster(1), nullptr) << "freed by lwFormFree";
}

// A form's event procedure shows its own modal form again while the handler waits for it:
// with lwShow the form only comes to the front and stays modal, with lwShowModal the procedure
// waits for the same close. A second click runs while the first procedure is still inside its
// call. The user's OK then answers every wait once, and the handler goes on with the form's
// modal result.
TEST_F(ScriptFormEreignisseThreads, ShowingAModalFormAgainFromItsEventAnswersEveryWait)
{
    struct TFall
    {
        const char* Aufruf;
        bool Wartet; // the procedure waits for the close too
    };
    const TFall faelle[] = {{"lwShow", false}, {"lwShowModal", true}};
    for (const TFall& fall : faelle) {
        SCOPED_TRACE(fall.Aufruf);
        const QString skript =
            QStringLiteral(
                "var f: TForm; b, ok: TButton;\n"
                "procedure Log(s: String);\n"
                "begin lwSetStringVarG(5, lwGetStringVarG(5) + s + ';'); end;\n"
                "procedure NochmalClick(Sender: TObject);\n"
                "begin\n"
                "  lwSetIntegerVarG(1, lwGetIntegerVarG(1) + 1);\n"
                "  %1(f);\n"
                "  Log('innen=' + IntToStr(f.ModalResult));\n"
                "end;\n"
                "begin\n"
                "  f := TForm.Create(nil); f.Caption := 'Nochmal';\n"
                "  b := TButton.Create(f); b.Caption := 'Nochmal'; b.OnClick := @NochmalClick;\n"
                "  ok := TButton.Create(f); ok.Caption := 'OK'; ok.ModalResult := mrOk;\n"
                "  ok.Top := 40;\n"
                "  lwShowModal(f);\n"
                "  Log('aussen=' + IntToStr(f.ModalResult));\n"
                "  lwFormFree(f);\n"
                "end.")
                .arg(QLatin1String(fall.Aufruf));
        // An add-on of its own for each case: the runtime keeps what it compiled.
        const QString paket = QStringLiteral("Nochmal") + QLatin1String(fall.Aufruf);
        AddOn(QStringLiteral("G/") + paket, {{QStringLiteral("StartZiel"), skript}});
        Aktiviere({QStringLiteral("G.") + paket});
        EventThreadManager->Starte(QString()); // also empties the script variables
        AddScriptEvent(seStartZiel, 1, 1, 0);

        int nummer = 0;
        ASSERT_TRUE(WarteBis([&] {
            for (int n = 1; n < 200 && nummer == 0; ++n)
                if (QWidget* w = Anzeige.Fenster(n);
                    w && w->isVisible() && w->windowTitle() == QStringLiteral("Nochmal"))
                    nummer = n;
            return nummer != 0;
        }));
        QPointer<QDialog> form = qobject_cast<QDialog*>(Anzeige.Fenster(nummer));
        ASSERT_TRUE(form);
        QString erwartet;
        for (int i = 1; i <= 2; ++i) {
            QTest::mouseClick(FeKnopf(form, QStringLiteral("Nochmal")), Qt::LeftButton);
            ASSERT_TRUE(WarteBis([i] { return GlobaleZahl(1) == i; })) << GlobaleZahl(1);
            // The handler's wait and one of each procedure inside its lwShowModal.
            const int wartende = fall.Wartet ? 1 + i : 1;
            if (!fall.Wartet)
                erwartet += QStringLiteral("innen=0;");
            EXPECT_TRUE(WarteBis([&] {
                return GlobalerText(5) == erwartet && Anzeige.Wartende(nummer) == wartende;
            })) << GlobalerText(5).toStdString()
                << " / waits: " << Anzeige.Wartende(nummer);
            ASSERT_TRUE(form);
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(form->windowModality(), Qt::ApplicationModal);
        }

        QTest::mouseClick(FeKnopf(form, QStringLiteral("OK")), Qt::LeftButton);
        if (fall.Wartet)
            erwartet += QStringLiteral("innen=1;innen=1;");
        erwartet += QStringLiteral("aussen=1;");
        EXPECT_TRUE(WarteBis([&] { return GlobalerText(5) == erwartet; }))
            << GlobalerText(5).toStdString() << " instead of " << erwartet.toStdString();
        EXPECT_TRUE(WarteBis([&] { return form.isNull(); })) << "freed by lwFormFree";
        EventThreadManager->Beende();
    }
    EXPECT_TRUE(Texte().isEmpty()) << Texte().join(QLatin1Char('|')).toStdString();
}

// The same on the window thread itself: the procedure's lwShowModal waits in a loop of its
// own inside the run's wait, and the one close answers both. Should the run's wait miss its
// answer, a click on "Wecken" (after 30 s) posts an event that ends the stuck wait.
TEST_F(ScriptFormEreignisseThreads, RunOnTheWindowThreadShowingItsModalFormAgainGetsBothAnswers)
{
    TfsScriptHelper host;
    ASSERT_TRUE(host.KompiliereText(QStringLiteral(
        "var f: TForm; b, ok, w: TButton;\n"
        "procedure Log(s: String);\n"
        "begin lwSetStringVarG(5, lwGetStringVarG(5) + s + ';'); end;\n"
        "procedure NochmalClick(Sender: TObject);\n"
        "begin\n"
        "  lwSetIntegerVarG(1, 1);\n"
        "  lwShowModal(f);\n"
        "  Log('innen=' + IntToStr(f.ModalResult));\n"
        "end;\n"
        "procedure WeckenClick(Sender: TObject); begin Log('geweckt'); end;\n"
        "begin\n"
        "  f := TForm.Create(nil); f.Caption := 'Nochmal';\n"
        "  b := TButton.Create(f); b.Caption := 'Nochmal'; b.OnClick := @NochmalClick;\n"
        "  ok := TButton.Create(f); ok.Caption := 'OK'; ok.ModalResult := mrOk; ok.Top := 40;\n"
        "  w := TButton.Create(f); w.Caption := 'Wecken'; w.OnClick := @WeckenClick;\n"
        "  w.Top := 80;\n"
        "  lwShowModal(f);\n"
        "  Log('aussen=' + IntToStr(f.ModalResult));\n"
        "  lwFormFree(f);\n"
        "end.")))
        << host.errorMsg().toStdString();
    int schritt = 0;
    QElapsedTimer seitOk;
    QTimer takt;
    takt.setInterval(5);
    QObject::connect(&takt, &QTimer::timeout, [&] {
        QWidget* form = Anzeige.Fenster(1);
        if (schritt == 0 && form && form->isVisible() && Anzeige.Wartende(1) == 1) {
            QTest::mouseClick(FeKnopf(form, QStringLiteral("Nochmal")), Qt::LeftButton);
            schritt = 1;
        } else if (schritt == 1 && GlobaleZahl(1) == 1 && Anzeige.Wartende(1) == 2) {
            QTest::mouseClick(FeKnopf(form, QStringLiteral("OK")), Qt::LeftButton);
            seitOk.start();
            schritt = 2;
        } else if (schritt == 2 && form && seitOk.elapsed() > 30000) {
            FeKnopf(form, QStringLiteral("Wecken"))->click();
            schritt = 3;
        }
    });
    takt.start();
    EXPECT_TRUE(host.execute()) << host.errorMsg().toStdString();
    takt.stop();
    EXPECT_EQ(schritt, 2);
    EXPECT_EQ(GlobalerText(5).toStdString(), "innen=1;aussen=1;");
    EXPECT_EQ(Anzeige.Fenster(1), nullptr) << "freed by lwFormFree";
}
