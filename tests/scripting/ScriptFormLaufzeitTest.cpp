// Script forms of add-on handlers, run by the add-on runtime and worked offscreen with real
// keys and clicks: what the user types into a memo survives the refreshes that the script's
// event procedures cause and reaches the script whole; a form that outlives its script goes
// when the runtime stops, so the program can quit; and a pile-up of clicks behind a busy event
// procedure runs one after the other, with the first click beyond the bound logged.
#include "ScriptAnzeigeTest.h"

#include "common/LogUmleitung.h"
#include "devices/UScriptEventRing.h"
#include "scripting/UfsFormEreignisse.h"
#include "scripting/ui/UScriptAnzeigeFenster.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QPushButton* FlKnopf(QWidget* form, const QString& text)
{
    for (QPushButton* k : form->findChildren<QPushButton*>())
        if (k->text() == text)
            return k;
    return nullptr;
}

class ScriptFormLaufzeit : public ScriptAnzeigeTest
{
protected:
    // Runs `skript` as the lap handler of an add-on of its own and raises one lap.
    void StarteHandler(const QString& paket, const QString& skript)
    {
        AddOn(QStringLiteral("G/") + paket, {{QStringLiteral("StartZiel"), skript}});
        Aktiviere({QStringLiteral("G.") + paket});
        EventThreadManager->Starte(QString());
        AddScriptEvent(seStartZiel, 1, 1, 0);
    }

    // The number of the shown window with that title, once it is up; 0 when none came.
    int WarteAufForm(const QString& titel)
    {
        int nummer = 0;
        WarteBis([&] {
            for (int n = 1; n < 200 && nummer == 0; ++n)
                if (QWidget* w = Anzeige.Fenster(n);
                    w && w->isVisible() && w->windowTitle() == titel)
                    nummer = n;
            return nummer != 0;
        });
        return nummer;
    }
};

// A memo with a label that its buttons change: the refresh that shows the new label leaves
// what was typed in the memo, the script's own added line joins it, and at the close the
// script reads every line. It then shows the lines in a form of their own (the screenshot).
const char* const kNotizForm = R"(
var f, g: TForm; m, m2: TMemo; l, l2: TLabel; setzen, anhaengen, ok: TButton;
    klicks, i: Integer;

procedure SetzenClick(Sender: TObject);
begin
  klicks := klicks + 1;
  l.Caption := 'Klick ' + IntToStr(klicks);
end;

procedure AnhaengenClick(Sender: TObject);
begin
  m.Lines.Add('Zusatz');
  lwSetIntegerVarG(1, 1);
end;

procedure FormClose(Sender: TObject; var Action: TCloseAction);
begin
  lwSetStringVarG(2, m.Lines.CommaText);
end;

begin
  f := TForm.Create(nil); f.Caption := 'Notizen'; f.Width := 360; f.Height := 250;
  f.OnClose := @FormClose;
  l := TLabel.Create(f); l.Caption := 'Noch kein Klick';
  l.Left := 10; l.Top := 8; l.Width := 300; l.Height := 20;
  m := TMemo.Create(f); m.Left := 10; m.Top := 32; m.Width := 330; m.Height := 130;
  setzen := TButton.Create(f); setzen.Caption := 'Setzen'; setzen.OnClick := @SetzenClick;
  setzen.Left := 10; setzen.Top := 175; setzen.Width := 100; setzen.Height := 30;
  anhaengen := TButton.Create(f); anhaengen.Caption := 'Anhängen';
  anhaengen.OnClick := @AnhaengenClick;
  anhaengen.Left := 120; anhaengen.Top := 175; anhaengen.Width := 100; anhaengen.Height := 30;
  ok := TButton.Create(f); ok.Caption := 'OK'; ok.ModalResult := mrOk;
  ok.Left := 240; ok.Top := 175; ok.Width := 100; ok.Height := 30;
  lwShowModal(f);
  lwSetStringVarG(3, m.Lines.CommaText);

  g := TForm.Create(nil); g.Caption := 'Gelesen'; g.Width := 360; g.Height := 220;
  l2 := TLabel.Create(g); l2.Caption := 'Nach dem Schließen: ' + IntToStr(m.Lines.Count) +
    ' Zeilen'; l2.Left := 10; l2.Top := 8; l2.Width := 300; l2.Height := 20;
  m2 := TMemo.Create(g); m2.Left := 10; m2.Top := 32; m2.Width := 330; m2.Height := 170;
  for i := 0 to m.Lines.Count - 1 do
    m2.Lines.Add(m.Lines[i]);
  lwFormFree(f);
  lwShow(g);
end.
)";

} // namespace

TEST_F(ScriptFormLaufzeit, TypedTextInAMemoSurvivesClicksThatChangeTheFormAndReachesTheScript)
{
    StarteHandler(QStringLiteral("Notizen"), QString::fromUtf8(kNotizForm));
    const int nummer = WarteAufForm(QStringLiteral("Notizen"));
    ASSERT_NE(nummer, 0);
    QPointer<QWidget> form = Anzeige.Fenster(nummer);
    auto* memo = form->findChild<QPlainTextEdit*>();
    auto* label = form->findChild<QLabel*>();
    ASSERT_TRUE(memo && label);
    auto tippe = [memo](const QString& text) {
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(memo, text);
    };

    tippe(QStringLiteral("Hallo"));
    QTest::mouseClick(FlKnopf(form, QStringLiteral("Setzen")), Qt::LeftButton);
    ASSERT_TRUE(WarteBis([&] { return label->text() == QStringLiteral("Klick 1"); }));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Hallo"));

    QTest::keyClick(memo, Qt::Key_Return);
    tippe(QStringLiteral("Welt"));
    QTest::mouseClick(FlKnopf(form, QStringLiteral("Setzen")), Qt::LeftButton);
    ASSERT_TRUE(WarteBis([&] { return label->text() == QStringLiteral("Klick 2"); }));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Hallo\nWelt"));

    // The script adds a line to what was typed; typing goes on below it.
    QTest::mouseClick(FlKnopf(form, QStringLiteral("Anhängen")), Qt::LeftButton);
    EXPECT_TRUE(WarteBis([&] {
        return GlobaleZahl(1) == 1 && memo->toPlainText() == QStringLiteral("Hallo\nWelt\nZusatz");
    })) << memo->toPlainText().toStdString();
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Return);
    tippe(QStringLiteral("Ende"));
    QTest::mouseClick(FlKnopf(form, QStringLiteral("Setzen")), Qt::LeftButton);
    ASSERT_TRUE(WarteBis([&] { return label->text() == QStringLiteral("Klick 3"); }));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Hallo\nWelt\nZusatz\nEnde"));

    const QString ordner = qEnvironmentVariable("LW_SCREENSHOT_DIR");
    if (!ordner.isEmpty())
        form->grab().save(ordner + QStringLiteral("/skript_memo_vor_schliessen.png"));
    QTest::mouseClick(FlKnopf(form, QStringLiteral("OK")), Qt::LeftButton);
    ASSERT_TRUE(WarteBis([] { return !GlobalerText(3).isEmpty(); }));
    EXPECT_EQ(GlobalerText(2), QStringLiteral("Hallo,Welt,Zusatz,Ende")) << "in OnClose";
    EXPECT_EQ(GlobalerText(3), QStringLiteral("Hallo,Welt,Zusatz,Ende")) << "after lwShowModal";

    const int gelesen = WarteAufForm(QStringLiteral("Gelesen"));
    ASSERT_NE(gelesen, 0);
    QPointer<QWidget> zweite = Anzeige.Fenster(gelesen);
    auto* memo2 = zweite->findChild<QPlainTextEdit*>();
    ASSERT_NE(memo2, nullptr);
    EXPECT_TRUE(WarteBis([&] {
        return memo2->toPlainText() == QStringLiteral("Hallo\nWelt\nZusatz\nEnde");
    })) << memo2->toPlainText().toStdString();
    if (!ordner.isEmpty())
        zweite->grab().save(ordner + QStringLiteral("/skript_memo_nach_schliessen.png"));
    EXPECT_TRUE(Texte().isEmpty()) << Texte().join(QLatin1Char('|')).toStdString();

    // The script has ended; its form goes with the runtime.
    ASSERT_TRUE(WarteBis([] { return EventThreadManager->AnzahlHandlerThreads() == 0; }));
    EventThreadManager->Beende();
    EXPECT_TRUE(zweite.isNull());
}

// A handler shows a form with lwShow and ends; the form's button has no one left to answer
// it. Stopping the runtime (the race window closing) closes and frees it, and the program then
// quits when its main window closes, as Qt does after the last window.
TEST_F(ScriptFormLaufzeit, FormOfAnEndedScriptGoesWithTheRuntimeAndTheProgramQuits)
{
    QWidget haupt;
    haupt.setWindowTitle(QStringLiteral("Hauptfenster"));
    haupt.show();
    StarteHandler(QStringLiteral("Nebenher"), QStringLiteral(R"(
var f: TForm; b: TButton;
procedure KnopfClick(Sender: TObject); begin lwSetIntegerVarG(1, 1); end;
begin
  f := TForm.Create(nil); f.Caption := 'Nebenher';
  b := TButton.Create(f); b.Caption := 'Klick'; b.OnClick := @KnopfClick;
  lwShow(f);
end.
)"));
    const int nummer = WarteAufForm(QStringLiteral("Nebenher"));
    ASSERT_NE(nummer, 0);
    QPointer<QWidget> form = Anzeige.Fenster(nummer);
    ASSERT_TRUE(WarteBis([] { return EventThreadManager->AnzahlHandlerThreads() == 0; }));
    EXPECT_TRUE(form->isVisible()) << "lwShow leaves the form up after the script's end";

    EventThreadManager->Beende();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(Anzeige.Fenster(nummer), nullptr);

    QStringList andere;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &haupt && w->isVisible())
            andere << w->windowTitle();
    ASSERT_TRUE(andere.isEmpty()) << "other windows keep the program: "
                                  << andere.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(QApplication::quitOnLastWindowClosed());
    bool ueberfaellig = false;
    QTimer wache;
    wache.setSingleShot(true);
    QObject::connect(&wache, &QTimer::timeout, [&] {
        ueberfaellig = true;
        QCoreApplication::exit(1);
    });
    wache.start(60000);
    QTimer::singleShot(0, &haupt, [&haupt] { haupt.close(); });
    const int ergebnis = QApplication::exec();
    EXPECT_FALSE(ueberfaellig) << "the program did not quit after its main window closed";
    EXPECT_EQ(ergebnis, 0);
}

// One click's procedure waits in lwSleep; the user clicks on. The clicks wait and run after it,
// one after the other (never nested inside the sleeping one); beyond the 256 that may wait they
// are dropped, and the first of them is logged.
TEST_F(ScriptFormLaufzeit, ClicksBehindASleepingProcedureRunInTurnAndTheFirstDropIsLogged)
{
    QTemporaryDir logOrdner;
    TLogUmleitung log(logOrdner.path());
    StarteHandler(QStringLiteral("Stau"), QStringLiteral(R"(
var f: TForm; b: TButton; tiefe: Integer;
procedure KnopfClick(Sender: TObject);
begin
  tiefe := tiefe + 1;
  if tiefe > lwGetIntegerVarG(2) then lwSetIntegerVarG(2, tiefe);
  lwSetIntegerVarG(1, lwGetIntegerVarG(1) + 1);
  while lwGetIntegerVarG(9) = 0 do lwSleep(5);
  tiefe := tiefe - 1;
end;
begin
  tiefe := 0;
  f := TForm.Create(nil); f.Caption := 'Stau';
  b := TButton.Create(f); b.Caption := 'Klick'; b.OnClick := @KnopfClick;
  lwShow(f);
  while lwGetIntegerVarG(3) = 0 do lwSleep(5);
  lwFormFree(f);
end.
)"));
    const int nummer = WarteAufForm(QStringLiteral("Stau"));
    ASSERT_NE(nummer, 0);
    QPushButton* knopf = FlKnopf(Anzeige.Fenster(nummer), QStringLiteral("Klick"));
    ASSERT_NE(knopf, nullptr);
    QTest::mouseClick(knopf, Qt::LeftButton);
    ASSERT_TRUE(WarteBis([] { return GlobaleZahl(1) == 1; }));

    constexpr int kWeitere = 300;
    for (int i = 0; i < kWeitere; ++i)
        QTest::mouseClick(knopf, Qt::LeftButton);
    const QByteArray system = log.SystemLog();
    EXPECT_EQ(system.count("Script-Formular \"Stau\": 256 Ereignisse warten schon, das Ereignis "
                           "OnClick wird verworfen"),
              1)
        << system.toStdString();
    EXPECT_EQ(GlobaleZahl(1), 1) << "no click ran inside the sleeping procedure";

    SetzeGlobaleZahl(9, 1);
    ASSERT_TRUE(WarteBis([] { return GlobaleZahl(1) == 1 + TfsEreignisPost::MaxWartend; }))
        << GlobaleZahl(1);
    EXPECT_EQ(GlobaleZahl(2), 1) << "procedures ran nested";
    SetzeGlobaleZahl(3, 1);
    ASSERT_TRUE(WarteBis([] { return EventThreadManager->AnzahlHandlerThreads() == 0; }));
    EXPECT_EQ(GlobaleZahl(1), 1 + TfsEreignisPost::MaxWartend);
    EXPECT_TRUE(Texte().isEmpty()) << Texte().join(QLatin1Char('|')).toStdString();
}
