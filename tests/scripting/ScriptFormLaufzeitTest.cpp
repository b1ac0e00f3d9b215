// Script forms of add-on handlers, run by the add-on runtime and worked offscreen with real
// keys and clicks: what the user types into a memo survives the refreshes that the script's
// event procedures cause and reaches the script whole; a form that outlives its script goes
// when the runtime stops, so the program can quit; a pile-up of clicks behind a busy event
// procedure runs one after the other, with one log line for the pile-up and one for its total;
// the lists a procedure changes (combo box items, memo lines, a memo's Text) reach the screen
// when it ends, the pick reads back the item shown, and typing meanwhile is kept; what a main
// body writes shows while it sleeps; a combo box's Text and ItemIndex and its screen agree; a
// timer that changes the items leaves the open drop-down list's highlight where it was.
#include "ScriptAnzeigeTest.h"

#include "common/LogUmleitung.h"
#include "devices/UScriptEventRing.h"
#include "scripting/UfsFormEreignisse.h"
#include "scripting/ui/UScriptAnzeigeFenster.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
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

// One click's procedure is busy; the user clicks on. The clicks wait and run after it, one
// after the other (never nested inside the busy one); beyond the 256 that may wait they are
// dropped. The system log gets one line for the pile-up, however the queue drains meanwhile,
// and its total once the queue has run empty; what ran and what was dropped make every click.
TEST_F(ScriptFormLaufzeit, ClicksBehindABusyProcedureRunInTurnAndThePileUpIsLoggedWithItsTotal)
{
    struct TFall
    {
        const char* Name;
        const char* Warten; // the click's procedure until it returns
        int Klicks;         // after the first one
    };
    const TFall faelle[] = {
        // Nothing drains while the user clicks: exactly the clicks beyond 256 are dropped.
        {"Stau1", "while lwGetIntegerVarG(9) = 0 do lwSleep(5);", 300},
        // A slow procedure drains one click in 30 ms while the clicks pour in.
        {"Stau2", "lwSleep(30);", 1000},
    };
    for (const TFall& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        QTemporaryDir logOrdner;
        TLogUmleitung log(logOrdner.path());
        const QString titel = QLatin1String(fall.Name);
        StarteHandler(titel, QStringLiteral(R"(
var f: TForm; b: TButton; tiefe: Integer;
procedure KnopfClick(Sender: TObject);
begin
  tiefe := tiefe + 1;
  if tiefe > lwGetIntegerVarG(2) then lwSetIntegerVarG(2, tiefe);
  lwSetIntegerVarG(1, lwGetIntegerVarG(1) + 1);
  %2
  tiefe := tiefe - 1;
end;
begin
  tiefe := 0;
  f := TForm.Create(nil); f.Caption := '%1';
  b := TButton.Create(f); b.Caption := 'Klick'; b.OnClick := @KnopfClick;
  lwShow(f);
  while lwGetIntegerVarG(3) = 0 do lwSleep(5);
  lwFormFree(f);
end.
)")
                                 .arg(titel, QLatin1String(fall.Warten)));
        const int nummer = WarteAufForm(titel);
        ASSERT_NE(nummer, 0);
        QPushButton* knopf = FlKnopf(Anzeige.Fenster(nummer), QStringLiteral("Klick"));
        ASSERT_NE(knopf, nullptr);
        QTest::mouseClick(knopf, Qt::LeftButton);
        ASSERT_TRUE(WarteBis([] { return GlobaleZahl(1) == 1; }));
        for (int i = 0; i < fall.Klicks; ++i)
            QTest::mouseClick(knopf, Qt::LeftButton);
        const QByteArray stau = QStringLiteral("Script-Formular \"%1\": 256 Ereignisse warten "
                                               "schon, das Ereignis OnClick wird verworfen")
                                    .arg(titel)
                                    .toUtf8();
        EXPECT_EQ(log.SystemLog().count(stau), 1) << log.SystemLog().toStdString();

        SetzeGlobaleZahl(9, 1);
        const QRegularExpression summe(
            QStringLiteral("Script-Formular \"%1\": Stau vorbei, insgesamt (\\d+) Ereignisse "
                           "verworfen")
                .arg(titel));
        ASSERT_TRUE(WarteBis([&] {
            return summe.match(QString::fromUtf8(log.SystemLog())).hasMatch();
        })) << log.SystemLog().toStdString();
        SetzeGlobaleZahl(3, 1);
        ASSERT_TRUE(WarteBis([] { return EventThreadManager->AnzahlHandlerThreads() == 0; }));
        const QString system = QString::fromUtf8(log.SystemLog());
        const int verworfen = summe.match(system).captured(1).toInt();
        EXPECT_EQ(GlobaleZahl(1) + verworfen, 1 + fall.Klicks);
        EXPECT_GE(GlobaleZahl(1), 1 + TfsEreignisPost::MaxWartend);
        if (fall.Klicks == 300) {
            EXPECT_EQ(verworfen, fall.Klicks - TfsEreignisPost::MaxWartend);
        }
        EXPECT_EQ(GlobaleZahl(2), 1) << "procedures ran nested";
        EXPECT_EQ(system.count(QStringLiteral("Script-Formular")), 2) << system.toStdString();
        EXPECT_TRUE(Texte().isEmpty()) << Texte().join(QLatin1Char('|')).toStdString();
        EventThreadManager->Beende();
    }
}

namespace {

// The items a combo box shows.
QStringList FlEintraege(const QComboBox* box)
{
    QStringList e;
    for (int i = 0; i < box->count(); ++i)
        e << box->itemText(i);
    return e;
}

// The same surroundings for the lists a procedure changes: the script's thread writes them
// while the window shows them, so these also run under ThreadSanitizer (the suite name ends
// in "Threads").
class ScriptFormListenThreads : public ScriptFormLaufzeit
{
};

} // namespace

// A click replaces only the combo box's items; the user then picks with the arrow key. The new
// items are on screen when the click's procedure has ended, and OnChange reads the item the
// user saw. A pick made while the procedure still runs (the old items on screen) reads that
// same item where the new list has it, and no item where it has gone: ItemIndex -1 and Text ''.
TEST_F(ScriptFormListenThreads, ComboItemsTheScriptReplacesShowAtOnceAndThePickReadsTheShownItem)
{
    struct TFall
    {
        const char* Name;
        const char* Neu;     // the items the click sets
        bool WaehltWaehrend; // the user picks while the click's procedure still runs
        const char* Gelesen; // what OnChange reads: Items[ItemIndex] or "-1"
        const char* Text;    // and Text
    };
    const TFall faelle[] = {
        {"Wahl1", "X,Y,Z", false, "Y", "Y"},
        {"Wahl2", "X,Y,Z", true, "-1", ""}, // "B" has gone
        {"Wahl3", "Z,A,B", true, "B", "B"}, // "B" has moved to index 2
    };
    for (const TFall& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        const QString titel = QLatin1String(fall.Name);
        StarteHandler(titel, QStringLiteral(R"(
var f: TForm; cb: TComboBox; b: TButton; i: Integer;
// Busy without waiting in the program: the new items are not on screen until it ends.
procedure TauschenClick(Sender: TObject);
begin
  cb.Items.CommaText := '%2';
  lwSetIntegerVarG(1, 1);
  while lwGetIntegerVarG(9) = 0 do i := i + 1;
end;
procedure CbChange(Sender: TObject);
begin
  if cb.ItemIndex < 0 then lwSetStringVarG(2, '-1|' + cb.Text)
  else lwSetStringVarG(2, cb.Items[cb.ItemIndex] + '|' + cb.Text);
end;
begin
  f := TForm.Create(nil); f.Caption := '%1'; f.Width := 300; f.Height := 150;
  cb := TComboBox.Create(f); cb.Left := 10; cb.Top := 10; cb.Width := 200;
  cb.Items.Add('A'); cb.Items.Add('B'); cb.Items.Add('C'); cb.ItemIndex := 0;
  cb.OnChange := @CbChange;
  b := TButton.Create(f); b.Caption := 'Tauschen'; b.Left := 10; b.Top := 60;
  b.OnClick := @TauschenClick;
  lwShowModal(f);
end.
)")
                                 .arg(titel, QLatin1String(fall.Neu)));
        const int nummer = WarteAufForm(titel);
        ASSERT_NE(nummer, 0);
        QPointer<QWidget> form = Anzeige.Fenster(nummer);
        auto* box = form->findChild<QComboBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(FlEintraege(box).join(QLatin1Char(',')).toStdString(), "A,B,C");
        const QStringList neu = QString::fromLatin1(fall.Neu).split(QLatin1Char(','));

        if (!fall.WaehltWaehrend)
            SetzeGlobaleZahl(9, 1);
        QTest::mouseClick(FlKnopf(form, QStringLiteral("Tauschen")), Qt::LeftButton);
        ASSERT_TRUE(WarteBis([] { return GlobaleZahl(1) == 1; }));
        if (fall.WaehltWaehrend) {
            // The procedure still runs: the old items are on screen; the user picks "B".
            EXPECT_EQ(FlEintraege(box).join(QLatin1Char(',')).toStdString(), "A,B,C");
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Down);
            EXPECT_EQ(box->currentText().toStdString(), "B");
            SetzeGlobaleZahl(9, 1);
        }
        EXPECT_TRUE(WarteBis([&] { return FlEintraege(box) == neu; }))
            << FlEintraege(box).join(QLatin1Char(',')).toStdString();
        if (!fall.WaehltWaehrend) {
            // The second item shown, picked with the arrow key.
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Home);
            QTest::keyClick(box, Qt::Key_Down);
            EXPECT_EQ(box->currentText().toStdString(), "Y");
        }
        const QString gelesen = QLatin1String(fall.Gelesen);
        const QString mitText = gelesen + QLatin1Char('|') + QLatin1String(fall.Text);
        EXPECT_TRUE(WarteBis([&] { return GlobalerText(2) == mitText; }))
            << GlobalerText(2).toStdString();
        // The screen shows what the script holds: the item it read, or none.
        EXPECT_TRUE(WarteBis([&] {
            return gelesen == QStringLiteral("-1") ? box->currentIndex() == -1
                                                   : box->currentText() == gelesen;
        })) << box->currentText().toStdString();
        EventThreadManager->Beende();
    }
    EXPECT_TRUE(Texte().isEmpty()) << Texte().join(QLatin1Char('|')).toStdString();
}

namespace {

// A memo and buttons that set its Text, add a line, clear it, read it back (text variable 4)
// and add a line and then wait for the test (number 9) while the user types on.
const char* const kMemoTextForm = R"(
var f: TForm; m: TMemo; klicks: Integer;

procedure Fertig;
begin
  klicks := klicks + 1;
  lwSetIntegerVarG(1, klicks);
end;
procedure SetzenClick(Sender: TObject);
begin m.Text := 'Eins' + #13#10 + 'Zwei'; Fertig; end;
procedure AnhaengenClick(Sender: TObject);
begin m.Lines.Add('Drei'); Fertig; end;
procedure LeerenClick(Sender: TObject);
begin m.Text := ''; Fertig; end;
procedure LesenClick(Sender: TObject);
begin lwSetStringVarG(4, m.Text + '|' + IntToStr(m.Lines.Count)); Fertig; end;
procedure LangsamClick(Sender: TObject);
begin
  m.Lines.Add('Langsam');
  lwSetIntegerVarG(8, 1);
  while lwGetIntegerVarG(9) = 0 do lwSleep(5);
  lwSetIntegerVarG(8, 0);
  lwSetIntegerVarG(9, 0);
  Fertig;
end;
procedure Knopf(titel: String; links: Integer; p: String);
var k: TButton;
begin
  k := TButton.Create(f); k.Caption := titel; k.Left := links; k.Top := 170;
  k.Width := 70; k.Height := 30; k.OnClick := p;
end;

begin
  klicks := 0;
  f := TForm.Create(nil); f.Caption := 'Memotext'; f.Width := 420; f.Height := 220;
  m := TMemo.Create(f); m.Left := 10; m.Top := 10; m.Width := 390; m.Height := 150;
  Knopf('Setzen', 10, 'SetzenClick');
  Knopf('Anhängen', 85, 'AnhaengenClick');
  Knopf('Leeren', 160, 'LeerenClick');
  Knopf('Lesen', 235, 'LesenClick');
  Knopf('Langsam', 310, 'LangsamClick');
  lwShowModal(f);
end.
)";

} // namespace

// Text and Lines of a memo are one value, on screen and in the script: Text set shows, a line
// added after it keeps it, Text := '' clears, and the script reads what the user typed. Typing
// while a procedure that added a line still runs is kept beside the script's line.
TEST_F(ScriptFormListenThreads, MemoTextAndLinesAreOneValueAndTypingDuringAProcedureIsKept)
{
    StarteHandler(QStringLiteral("Memotext"), QString::fromUtf8(kMemoTextForm));
    const int nummer = WarteAufForm(QStringLiteral("Memotext"));
    ASSERT_NE(nummer, 0);
    QPointer<QWidget> form = Anzeige.Fenster(nummer);
    auto* memo = form->findChild<QPlainTextEdit*>();
    ASSERT_NE(memo, nullptr);

    struct TSchritt
    {
        const char* Knopf;   // clicked; nullptr: typed
        const char* Tippen;  // typed at the end (a Return in front when it starts with '\n')
        const char* Schirm;  // the memo on screen afterwards
        const char* Gelesen; // text variable 4 afterwards ("Lesen")
    };
    const TSchritt schritte[] = {
        {"Setzen", nullptr, "Eins\nZwei", ""},
        {"Anhängen", nullptr, "Eins\nZwei\nDrei", ""},
        {"Lesen", nullptr, "Eins\nZwei\nDrei", "Eins\r\nZwei\r\nDrei|3"},
        {nullptr, "\nVier", "Eins\nZwei\nDrei\nVier", "Eins\r\nZwei\r\nDrei|3"},
        {"Lesen", nullptr, "Eins\nZwei\nDrei\nVier", "Eins\r\nZwei\r\nDrei\r\nVier|4"},
        {"Leeren", nullptr, "", "Eins\r\nZwei\r\nDrei\r\nVier|4"},
        {"Lesen", nullptr, "", "|0"},
        {nullptr, "Hallo", "Hallo", "|0"},
        {"Anhängen", nullptr, "Hallo\nDrei", "|0"},
        {"Lesen", nullptr, "Hallo\nDrei", "Hallo\r\nDrei|2"},
    };
    auto tippe = [memo](const QString& text) {
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        for (const QChar z : text) {
            if (z == QLatin1Char('\n'))
                QTest::keyClick(memo, Qt::Key_Return);
            else
                QTest::keyClicks(memo, QString(z));
        }
    };
    int klicks = 0;
    for (const TSchritt& s : schritte) {
        SCOPED_TRACE(s.Knopf ? s.Knopf : s.Tippen);
        if (s.Knopf) {
            QTest::mouseClick(FlKnopf(form, QString::fromUtf8(s.Knopf)), Qt::LeftButton);
            ++klicks;
            ASSERT_TRUE(WarteBis([klicks] { return GlobaleZahl(1) == klicks; }));
        } else {
            tippe(QString::fromUtf8(s.Tippen));
        }
        const QString schirm = QString::fromUtf8(s.Schirm);
        EXPECT_TRUE(WarteBis([&] { return memo->toPlainText() == schirm; }))
            << memo->toPlainText().toStdString();
        EXPECT_EQ(GlobalerText(4).toStdString(), s.Gelesen);
    }

    // "Langsam" adds a line and waits; the user types on a line of its own and at the end of
    // the first one meanwhile. At the procedure's end the screen and the script have all of it.
    QTest::mouseClick(FlKnopf(form, QStringLiteral("Langsam")), Qt::LeftButton);
    ASSERT_TRUE(WarteBis([] { return GlobaleZahl(8) == 1; }));
    tippe(QStringLiteral("\nTippen"));
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_End);
    QTest::keyClicks(memo, QStringLiteral("!"));
    EXPECT_EQ(memo->toPlainText().toStdString(), "Hallo!\nDrei\nTippen");
    SetzeGlobaleZahl(9, 1);
    ++klicks;
    ASSERT_TRUE(WarteBis([klicks] { return GlobaleZahl(1) == klicks; }));
    const QString erwartet = QStringLiteral("Hallo!\nDrei\nLangsam\nTippen");
    EXPECT_TRUE(WarteBis([&] { return memo->toPlainText() == erwartet; }))
        << memo->toPlainText().toStdString();
    QTest::mouseClick(FlKnopf(form, QStringLiteral("Lesen")), Qt::LeftButton);
    ++klicks;
    ASSERT_TRUE(WarteBis([klicks] { return GlobaleZahl(1) == klicks; }));
    EXPECT_EQ(GlobalerText(4).toStdString(), "Hallo!\r\nDrei\r\nLangsam\r\nTippen|4");
    EXPECT_EQ(memo->toPlainText().toStdString(), erwartet.toStdString());
    EXPECT_TRUE(Texte().isEmpty()) << Texte().join(QLatin1Char('|')).toStdString();
}

// A main body fills a memo and a combo box and sleeps between the steps, with no procedure
// ending and no other value of the form set: each step is on screen while the script sleeps,
// the last one within a single long sleep.
TEST_F(ScriptFormListenThreads, MainBodyFillingAMemoAndAComboShowsEachStepWhileItSleeps)
{
    StarteHandler(QStringLiteral("Hauptteil"), QStringLiteral(R"(
var f: TForm; m: TMemo; cb: TComboBox; i: Integer;
procedure Schritt(n: Integer);
begin
  m.Lines.Add('Zeile ' + IntToStr(n));
  cb.Items.Add('Eintrag ' + IntToStr(n));
  lwSetIntegerVarG(1, n);
end;
begin
  f := TForm.Create(nil); f.Caption := 'Hauptteil'; f.Width := 300; f.Height := 250;
  m := TMemo.Create(f); m.Left := 10; m.Top := 10; m.Width := 280; m.Height := 150;
  m.Lines.Add('Start');
  cb := TComboBox.Create(f); cb.Left := 10; cb.Top := 170; cb.Width := 200;
  lwShow(f);
  for i := 1 to 2 do
  begin
    Schritt(i);
    while lwGetIntegerVarG(2) < i do lwSleep(5);
  end;
  Schritt(3);
  lwSleep(600000);
end.
)"));
    const int nummer = WarteAufForm(QStringLiteral("Hauptteil"));
    ASSERT_NE(nummer, 0);
    QPointer<QWidget> form = Anzeige.Fenster(nummer);
    auto* memo = form->findChild<QPlainTextEdit*>();
    auto* box = form->findChild<QComboBox*>();
    ASSERT_TRUE(memo && box);
    QStringList zeilen{QStringLiteral("Start")};
    QStringList eintraege;
    for (int schritt = 1; schritt <= 3; ++schritt) {
        SCOPED_TRACE(schritt);
        ASSERT_TRUE(WarteBis([schritt] { return GlobaleZahl(1) == schritt; }));
        zeilen << QStringLiteral("Zeile %1").arg(schritt);
        eintraege << QStringLiteral("Eintrag %1").arg(schritt);
        const QString text = zeilen.join(QLatin1Char('\n'));
        EXPECT_TRUE(WarteBis([&] { return memo->toPlainText() == text; }))
            << memo->toPlainText().toStdString();
        EXPECT_TRUE(WarteBis([&] { return FlEintraege(box) == eintraege; }))
            << FlEintraege(box).join(QLatin1Char(',')).toStdString();
        SetzeGlobaleZahl(2, schritt);
    }
    const QString ordner = qEnvironmentVariable("LW_SCREENSHOT_DIR");
    if (!ordner.isEmpty())
        form->grab().save(ordner + QStringLiteral("/skript_hauptteil_schlaeft.png"));
    EventThreadManager->Beende();
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(Texte().isEmpty()) << Texte().join(QLatin1Char('|')).toStdString();
}

// cb.Text := ... chooses the item of that text (as TStrings.IndexOf finds it, any case), on
// screen as in ItemIndex and Text; a text no item has chooses none, and Text reads ''.
TEST_F(ScriptFormListenThreads, ComboTextSetChoosesThatItemOrNoneOnScreenAndInTheScript)
{
    StarteHandler(QStringLiteral("Kombitext"), QStringLiteral(R"(
var f: TForm; cb: TComboBox; schritt: Integer;
begin
  f := TForm.Create(nil); f.Caption := 'Kombitext'; f.Width := 300; f.Height := 120;
  cb := TComboBox.Create(f); cb.Left := 10; cb.Top := 10; cb.Width := 200;
  cb.Items.CommaText := 'Alpha,Beta,Gamma'; cb.ItemIndex := 0;
  lwShow(f);
  schritt := 0;
  while lwGetIntegerVarG(3) = 0 do
  begin
    if lwGetIntegerVarG(1) > schritt then
    begin
      schritt := lwGetIntegerVarG(1);
      cb.Text := lwGetStringVarG(4);
      lwSetStringVarG(5, IntToStr(cb.ItemIndex) + '|' + cb.Text);
      lwSetIntegerVarG(2, schritt);
    end;
    lwSleep(5);
  end;
  lwFormFree(f);
end.
)"));
    const int nummer = WarteAufForm(QStringLiteral("Kombitext"));
    ASSERT_NE(nummer, 0);
    QPointer<QWidget> form = Anzeige.Fenster(nummer);
    auto* box = form->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText().toStdString(), "Alpha");
    struct TFall
    {
        const char* Setzen;
        const char* Gelesen; // ItemIndex|Text in the script
        int Index;           // on screen
    };
    const TFall faelle[] = {
        {"Gamma", "2|Gamma", 2},
        {"Delta", "-1|", -1},
        {"beta", "1|Beta", 1},
    };
    int schritt = 0;
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Setzen);
        SetzeGlobalenText(4, QString::fromUtf8(f.Setzen));
        SetzeGlobaleZahl(1, ++schritt);
        ASSERT_TRUE(WarteBis([schritt] { return GlobaleZahl(2) == schritt; }));
        EXPECT_EQ(GlobalerText(5).toStdString(), f.Gelesen);
        EXPECT_TRUE(WarteBis([&] { return box->currentIndex() == f.Index; }))
            << box->currentIndex();
        EXPECT_EQ(box->currentText(),
                  f.Index < 0 ? QString() : FlEintraege(box).value(f.Index));
    }
    SetzeGlobaleZahl(3, 1);
    EXPECT_TRUE(WarteBis([] { return EventThreadManager->AnzahlHandlerThreads() == 0; }));
    EXPECT_TRUE(Texte().isEmpty()) << Texte().join(QLatin1Char('|')).toStdString();
}

// A timer changes the combo box's items at every tick while the user has its list open: the
// item highlighted with the arrow key stays highlighted over the ticks, where the items around
// it change and where it moves, and Return picks it.
TEST_F(ScriptFormLaufzeit, TimerChangingComboItemsLeavesTheOpenListsHighlight)
{
    struct TFall
    {
        const char* Name;
        const char* Gerade;   // the items at an even tick
        const char* Ungerade; // at an odd one
    };
    const TFall faelle[] = {
        {"Liste1", "A,B,C,D", "A,B,C,D"},   // written again alike
        {"Liste2", "A,B,C,D", "A,B,C,D,E"}, // one at the end
        {"Liste3", "A,B,C,D", "Z,A,B,C,D"}, // one in front
        {"Liste4", "A,B,C,D", "C,D,A,B"},   // every item moves
    };
    for (const TFall& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        const QString titel = QLatin1String(fall.Name);
        StarteHandler(titel, QStringLiteral(R"(
var f: TForm; cb: TComboBox; t: TTimer; n: Integer;
procedure Tick(Sender: TObject);
begin
  n := n + 1;
  if n mod 2 = 0 then cb.Items.CommaText := '%2' else cb.Items.CommaText := '%3';
  lwSetIntegerVarG(1, n);
end;
procedure CbChange(Sender: TObject);
begin
  lwSetStringVarG(2, cb.Text);
end;
begin
  n := 0;
  f := TForm.Create(nil); f.Caption := '%1'; f.Width := 300; f.Height := 120;
  cb := TComboBox.Create(f); cb.Left := 10; cb.Top := 10; cb.Width := 200;
  cb.Items.CommaText := 'A,B,C,D'; cb.ItemIndex := 0; cb.OnChange := @CbChange;
  t := TTimer.Create(f); t.Interval := 20; t.OnTimer := @Tick;
  lwShow(f);
  while lwGetIntegerVarG(3) = 0 do lwSleep(5);
  lwFormFree(f);
end.
)")
                                 .arg(titel, QLatin1String(fall.Gerade),
                                      QLatin1String(fall.Ungerade)));
        const int nummer = WarteAufForm(titel);
        ASSERT_NE(nummer, 0);
        auto* box = Anzeige.Fenster(nummer)->findChild<QComboBox*>();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(WarteBis([] { return GlobaleZahl(1) >= 2; }));
        box->showPopup();
        QAbstractItemView* liste = box->view();
        ASSERT_TRUE(WarteBis([liste] { return liste->isVisible(); }));
        auto markiert = [liste] { return liste->currentIndex().data().toString(); };
        const QString vorher = markiert();
        QTest::keyClick(liste, Qt::Key_Down);
        const QString gewaehlt = markiert();
        ASSERT_FALSE(gewaehlt.isEmpty());
        EXPECT_NE(gewaehlt, vorher);
        // Ticks go on at the pace of a user reading the list.
        for (int runde = 0; runde < 2; ++runde) {
            const int bis = GlobaleZahl(1) + 3;
            ASSERT_TRUE(WarteBis([bis] { return GlobaleZahl(1) >= bis; }));
            QCoreApplication::processEvents();
            EXPECT_EQ(markiert(), gewaehlt) << "after tick " << GlobaleZahl(1);
        }
        const QString ordner = qEnvironmentVariable("LW_SCREENSHOT_DIR");
        if (!ordner.isEmpty())
            liste->window()->grab().save(ordner + QStringLiteral("/skript_combo_") + titel +
                                         QStringLiteral(".png"));
        QTest::keyClick(liste, Qt::Key_Return);
        EXPECT_TRUE(WarteBis([&] { return !liste->isVisible(); }));
        EXPECT_EQ(box->currentText(), gewaehlt);
        EXPECT_TRUE(WarteBis([&] { return GlobalerText(2) == gewaehlt; }))
            << GlobalerText(2).toStdString();
        SetzeGlobaleZahl(3, 1);
        EXPECT_TRUE(WarteBis([] { return EventThreadManager->AnzahlHandlerThreads() == 0; }));
        SetzeGlobaleZahl(1, 0);
        SetzeGlobaleZahl(3, 0);
        SetzeGlobalenText(2, QString());
        EventThreadManager->Beende();
    }
    EXPECT_TRUE(Texte().isEmpty()) << Texte().join(QLatin1Char('|')).toStdString();
}
