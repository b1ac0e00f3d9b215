/*
 * Moves event scripts between three places: Oeffne loads Datei into m_Events, tvClick copies one
 * event into the editor, btnUebernahmeClick compiles the text and puts it back into m_Events, and
 * SpeichereEventXML writes the vector to disk. Tree items carry indexes into m_Events, so vector
 * and tree are filled and cleared together. Datei must be set before Oeffne, which derives Ordner
 * from it. Two script hosts exist: m_Script on the window thread for compiling and for the help
 * tree, and one local to the worker thread of a test run, reachable through m_TestScript under
 * m_TestSperre.
 */
#include "scripting/ui/FrScriptEditor.h"

#include "core/Meldungen.h"
#include "core/UDateiUtils.h"
#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "scripting/UEventThreadManager.h"
#include "scripting/URennScreensHelper.h"
#include "scripting/UScriptKatalog.h"
#include "scripting/UfsConfigManager.h"
#include "scripting/UfsScriptHelper.h"
#include "scripting/ui/FoScriptEngineSuche.h"
#include "scripting/ui/UScriptLexer.h"
#include "scripting/ui/UScriptTestMonitor.h"
#include "scripting/ui/fs_tree.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <Qsci/qsciapis.h>
#include <Qsci/qsciscintilla.h>

namespace {

// Item data of tvEvents: the event's index in m_Events, and the picture number SetzeBild was last
// given.
constexpr int EventIndexRolle = Qt::UserRole;
constexpr int EventBildRolle = Qt::UserRole + 1;
// Completion list images: procedure, function, property.
enum { KompBildProzedur = 1, KompBildFunktion = 2, KompBildProperty = 3 };

// The 8 pixel dot starts at 2,2 in a 12 pixel square, which leaves a transparent border of 2
// pixels on each side.
QPixmap KompletierungsBild(const QColor& farbe)
{
    QPixmap bild(12, 12);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(farbe);
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 8, 8);
    return bild;
}

QString ScriptTextAusZeilen(const QStringList& zeilen)
{
    return zeilen.join(QLatin1Char('\n'));
}

// Line n of the editor is entry n - 1 here, so compiler line numbers fit the editor. Empty parts
// are kept: an empty editor gives one empty line, not an empty list, and "a\r\n" gives "a" and "".
QStringList EditorZeilen(const QsciScintilla* editor)
{
    QString text = editor->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(QLatin1Char('\n'));
}

// Value names under RegKeyEinstellungen for the widths of the event tree and the help tree; the
// destructor writes them and the constructor reads them.
const QString FrScriptEditBreite1 = QStringLiteral("FrScriptEdit1");
const QString FrScriptEditBreite2 = QStringLiteral("FrScriptEdit2");

} // namespace

// Leaves the frame without an event: editing is off and btnEdit stays disabled until a click in
// the tree has chosen one.
TFrScriptEdit::TFrScriptEdit(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrScriptEdit"));
    tvEvents = new QTreeWidget(this);
    tvEvents->setObjectName(QStringLiteral("tvEvents"));
    tvEvents->setHeaderHidden(true);
    Editor = new QsciScintilla(this);
    Editor->setObjectName(QStringLiteral("SynEdit1"));
    auto* lexer = new TScriptLexer(Editor);
    // Without GlobalData the bare file name remains, which is then relative to the working
    // directory.
    const QString ini = (GlobalData ? GlobalData->ProgrammPfad : QString()) +
                        QStringLiteral("lapwerkHighlightScript.ini");
    lexer->LadeIni(ini);
    Editor->setUtf8(true);
    Editor->setMarginType(0, QsciScintilla::NumberMargin);
    Editor->setMarginWidth(0, QStringLiteral("00000"));
    Editor->setAutoIndent(true);
    // The caret's line in light yellow.
    Editor->setCaretLineVisible(true);
    Editor->setCaretLineBackgroundColor(QColor(0xFF, 0xFF, 0xC0));
    // The numbers registered here are the ones BaueKomplettierung appends to its entries after
    // "?", so both must use the same constants.
    Editor->registerImage(KompBildProzedur, KompletierungsBild(QColor(0x80, 0, 0)));
    Editor->registerImage(KompBildFunktion, KompletierungsBild(QColor(0x80, 0x80, 0)));
    Editor->registerImage(KompBildProperty, KompletierungsBild(QColor(0, 0, 0x80)));
    // Must come before BaueKomplettierung, which fetches the lexer from the editor, attaches the
    // completion entries to it and casts it to TScriptLexer.
    Editor->setLexer(lexer);
    BaueKomplettierung();
    Editor->setAutoCompletionSource(QsciScintilla::AcsAll);
    Editor->setAutoCompletionThreshold(2);
    Editor->setAutoCompletionCaseSensitivity(false);
    Editor->installEventFilter(this);

    lbEreignis = new QLabel(this);
    // Shows the event name literally, even if it contains characters that Qt would take for rich
    // text.
    lbEreignis->setTextFormat(Qt::PlainText);
    lbEreignis->setObjectName(QStringLiteral("lbEreignis"));
    lbError = new QLabel(this);
    lbError->setObjectName(QStringLiteral("lbError"));
    auto knopf = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    btnEdit = knopf("btnEdit", QStringLiteral("Ändern"));
    btnUebernahme = knopf("btnUebernahme", QStringLiteral("Übernehmen"));
    btnAbbruch = knopf("btnAbbruch", QStringLiteral("Abbrechen"));
    btnSuche = knopf("btnSuche", QStringLiteral("Suche (Ctrl-f)"));
    btnCompile = knopf("btnCompile", QStringLiteral("Compile Script"));
    btnRun = knopf("btnRun", QStringLiteral("Run Script"));
    btnUndo = knopf("btnUndo", QStringLiteral("Undo"));
    btnOpenScript = knopf("btnOpenScript", QStringLiteral("Open Script"));
    btnSaveScript = knopf("btnSaveScript", QStringLiteral("Save Script"));
    btnRennbildschirm = knopf("btnRennbildschirm", QStringLiteral("Zeige Rennbildschirm"));
    cbRennbildschirm = new QComboBox(this);
    cbRennbildschirm->setObjectName(QStringLiteral("cbRennbildschirm"));
    fsTree1 = new TfsTree(this);

    auto* mitte = new QWidget(this);
    auto* mitteLayout = new QVBoxLayout(mitte);
    mitteLayout->setContentsMargins(0, 0, 0, 0);
    auto* bearbeiten = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(lbEreignis)})
        bearbeiten->addWidget(w, 1);
    for (QPushButton* b : {btnEdit, btnUebernahme, btnAbbruch, btnSuche, btnUndo})
        bearbeiten->addWidget(b);
    mitteLayout->addLayout(bearbeiten);
    mitteLayout->addWidget(Editor, 1);
    auto* test = new QHBoxLayout;
    for (QPushButton* b : {btnCompile, btnRun, btnOpenScript, btnSaveScript})
        test->addWidget(b);
    test->addWidget(cbRennbildschirm, 1);
    test->addWidget(btnRennbildschirm);
    mitteLayout->addLayout(test);
    mitteLayout->addWidget(lbError);

    Teiler = new QSplitter(this);
    Teiler->setObjectName(QStringLiteral("Teiler"));
    Teiler->addWidget(tvEvents);
    Teiler->addWidget(mitte);
    Teiler->addWidget(fsTree1);
    // Only the middle part grows with the window; the two trees keep their widths.
    Teiler->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Teiler);

    const int baum = RegLeseInteger(RegKeyEinstellungen, FrScriptEditBreite1, 200);
    // The left width is the fallback for the right one: with nothing stored both get 200, with
    // only the first stored as 260 both get 260.
    const int hilfe = RegLeseInteger(RegKeyEinstellungen, FrScriptEditBreite2, baum);
    Teiler->setSizes({baum, 600, hilfe});

    connect(tvEvents, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { tvClick(item); });
    connect(btnEdit, &QPushButton::clicked, this, &TFrScriptEdit::btnEditClick);
    connect(btnUebernahme, &QPushButton::clicked, this, [this] { btnUebernahmeClick(); });
    connect(btnAbbruch, &QPushButton::clicked, this, &TFrScriptEdit::btnAbbruchClick);
    connect(btnSuche, &QPushButton::clicked, this, &TFrScriptEdit::Suche);
    connect(btnUndo, &QPushButton::clicked, Editor, &QsciScintilla::undo);
    connect(btnCompile, &QPushButton::clicked, this,
            [this] { Kompiliere(EditorZeilen(Editor), false); });
    connect(btnRun, &QPushButton::clicked, this,
            [this] { Kompiliere(EditorZeilen(Editor), true); });
    connect(btnRennbildschirm, &QPushButton::clicked, this, &TFrScriptEdit::ZeigeTestMonitor);
    connect(btnOpenScript, &QPushButton::clicked, this, [this] {
        const QString datei = QFileDialog::getOpenFileName(
            this, QStringLiteral("Select Lapwerk/Pascal Script"),
            GlobalData ? GlobalData->DatenPfad : QString(),
            QStringLiteral("Lapwerk Scripts (*.lws);;Pascal Script (*.pas)"));
        if (!datei.isEmpty())
            OeffneScript(datei);
    });
    connect(btnSaveScript, &QPushButton::clicked, this, [this] {
        // The dialog's own overwrite question is off because the name can still change below: for
        // "test" the file written is "test.lws", so the question has to be asked about that one.
        QString datei = QFileDialog::getSaveFileName(this, QStringLiteral("Save Lapwerk Script"),
                                                     GlobalData ? GlobalData->DatenPfad : QString(),
                                                     QStringLiteral("Lapwerk Scripts (*.lws)"),
                                                     nullptr, QFileDialog::DontConfirmOverwrite);
        if (datei.isEmpty())
            return;
        if (!datei.endsWith(QStringLiteral(".lws"), Qt::CaseInsensitive))
            datei += QStringLiteral(".lws");
        if (QFileInfo::exists(datei) &&
            !FrageJaNein(QStringLiteral("Datei existiert. Überschreiben ?")))
            return;
        SpeichereScript(datei);
    });
    connect(fsTree1, &TfsTree::DblClick, this, [this] {
        // Inserting by program is tied to edit mode, as typing is.
        if (!Editor->isReadOnly() && !fsTree1->Auswahl().isEmpty())
            Editor->insert(fsTree1->Auswahl());
    });
    auto* suche = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), Editor);
    // Fires only while the editor itself has the focus. Unlike btnSuche, the shortcuts do not
    // depend on edit mode, so the replace methods check for a read-only editor themselves.
    suche->setContext(Qt::WidgetShortcut);
    connect(suche, &QShortcut::activated, this, &TFrScriptEdit::Suche);
    auto* weiter = new QShortcut(QKeySequence(Qt::Key_F3), Editor);
    weiter->setContext(Qt::WidgetShortcut);
    connect(weiter, &QShortcut::activated, this, &TFrScriptEdit::SucheWeiter);

    FuelleRennbildschirme(TRennScreensHelper::RennScreenOrdner());
    lbEreignis->clear();
    lbError->clear();
    tvEvents->setEnabled(true);
    SetzeBearbeitung(false);
    btnEdit->setEnabled(false);
    Editor->clear();
    ScriptSuche().SucheVorwaerts = true;
}

// Splitter index 1 is the editor part and is not stored. The help tree is a child widget and is
// destroyed only after the members, so it has to let go of m_Script here, before the host is
// freed.
TFrScriptEdit::~TFrScriptEdit()
{
    StoppeTestlauf();
    const QList<int> breiten = Teiler->sizes();
    RegSchreibeString(RegKeyEinstellungen, FrScriptEditBreite1, QString::number(breiten.value(0)));
    RegSchreibeString(RegKeyEinstellungen, FrScriptEditBreite2, QString::number(breiten.value(2)));
    fsTree1->SetzeScript(nullptr);
}

QsciLexer* TFrScriptEdit::Lexer() const
{
    return Editor->lexer();
}

// Fills the completion list, m_Komplettierungen and the highlighted object words from one
// catalogue snapshot. The QsciAPIs object belongs to the lexer it is created with.
void TFrScriptEdit::BaueKomplettierung()
{
    const auto katalog = ScriptKatalog();
    m_Komplettierungen.clear();
    auto* apis = new QsciAPIs(Editor->lexer());
    for (const TScriptKatalogEintrag& e : *katalog) {
        // Catalogue rows that yield no completion are left out of both lists.
        auto k = KatalogZeileZuKomplettierung(e.Zeile);
        if (!k)
            continue;
        // An empty Wort decides first, so such a row counts as a property even if it begins with
        // "p". Otherwise a lower-case "p" at the start means procedure, and the rest are
        // functions.
        const int bild = k->Wort.isEmpty()                         ? KompBildProperty
                         : e.Zeile.startsWith(QStringLiteral("p")) ? KompBildProzedur
                                                                   : KompBildFunktion;
        // The list shows the name without an empty pair of brackets, followed by the image number:
        // "Stop()" from a procedure row becomes "Stop?1". The completion kept in
        // m_Komplettierungen retains the brackets.
        QString eintrag = k->Einfuegen;
        eintrag.remove(QStringLiteral("()"));
        apis->add(eintrag + QLatin1Char('?') + QString::number(bild));
        m_Komplettierungen.push_back(std::move(*k));
    }
    // QScintilla does not offer the added entries until they have been prepared.
    apis->prepare();
    m_ObjektWoerter = ScriptObjektWoerter(*katalog);
    static_cast<TScriptLexer*>(Editor->lexer())->SetzeObjektWoerter(m_ObjektWoerter);
    // The object words changed after the lexer was set, so text already styled has to be styled
    // again.
    Editor->recolor();
}

void TFrScriptEdit::FuelleRennbildschirme(const QString& ordner)
{
    cbRennbildschirm->clear();
    // Shows the name but keeps the relative path as item data, which ZeigeTestMonitor passes on.
    for (const TRennScreenWahl& w :
         FindeRennbildschirme(ordner, TRennScreensHelper::RennScreenOrdner()))
        cbRennbildschirm->addItem(w.Name, w.RelPfad);
    if (cbRennbildschirm->count() > 0)
        cbRennbildschirm->setCurrentIndex(0);
}

// Resets the frame to "no event chosen" and fills the tree from Datei. If loading fails, the tree
// still shows whatever m_Events then holds, but m_Lesbar blocks saving.
bool TFrScriptEdit::Oeffne()
{
    Ordner = OhneBackslash(QFileInfo(Datei).absolutePath());
    m_Script = std::make_unique<TfsScriptHelper>();
    m_Script->AddOnPfad = Ordner;
    m_Script->SetzeTestModus();
    m_Script->KompiliereZeilen(EditorZeilen(Editor));
    fsTree1->SetzeScript(m_Script.get());

    Editor->setEnabled(true);
    SetzeBearbeitung(false);
    btnEdit->setEnabled(false);
    tvEvents->setEnabled(true);
    tvEvents->clear();
    // clear() has deleted the items, so the old pointer must not survive it.
    m_AktuellerKnoten = nullptr;

    QString fehler;
    m_Lesbar = LadeEventMessages(Datei, m_Events, &fehler);
    for (size_t i = 0; i < m_Events.size(); ++i) {
        auto* item = new QTreeWidgetItem(tvEvents, {m_Events[i].Name});
        // Ties the item to its place in the vector; reordering or removing entries of m_Events
        // without rebuilding the tree would make items point to the wrong event.
        item->setData(0, EventIndexRolle, int(i));
        SetzeBild(item, m_Events[i].Bild);
    }
    Editor->clear();
    if (!m_Lesbar)
        ZeigeFehler(fehler);
    return m_Lesbar;
}

// Only picture 3 has an icon; with another number the icon is removed.
void TFrScriptEdit::SetzeBild(QTreeWidgetItem* item, int bild)
{
    item->setData(0, EventBildRolle, bild);
    item->setIcon(0, bild == 3 ? style()->standardIcon(QStyle::SP_FileIcon) : QIcon());
}

// The result points into m_Events and is valid only until the vector is changed. With 19 events
// the indexes 0 to 18 are accepted; others, like a null item, give nullptr.
TEventMessage* TFrScriptEdit::EventVon(QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    const int i = item->data(0, EventIndexRolle).toInt();
    return i >= 0 && size_t(i) < m_Events.size() ? &m_Events[size_t(i)] : nullptr;
}

QTreeWidgetItem* TFrScriptEdit::EventKnoten(const QString& name) const
{
    // Without the recursive flag only top-level items are searched, which is where Oeffne puts the
    // events.
    const auto treffer = tvEvents->findItems(name, Qt::MatchExactly);
    return treffer.isEmpty() ? nullptr : treffer.first();
}

// The tree is locked while editing, so m_AktuellerKnoten cannot change before the text is accepted
// or dropped. btnEdit is left to the callers because it also depends on whether an event is
// chosen.
void TFrScriptEdit::SetzeBearbeitung(bool aktiv)
{
    btnUebernahme->setEnabled(aktiv);
    btnAbbruch->setEnabled(aktiv);
    btnSuche->setEnabled(aktiv);
    Editor->setReadOnly(!aktiv);
    tvEvents->setEnabled(!aktiv);
}

// Shows the event's script, or a template when it has none. The template exists only in the
// editor; m_Events is not touched until btnUebernahmeClick.
void TFrScriptEdit::tvClick(QTreeWidgetItem* item)
{
    TEventMessage* e = EventVon(item);
    if (!e)
        return;
    // setText works on a read-only editor too and empties the undo history, so Undo cannot bring
    // back the text of the previously shown event.
    Editor->setText(
        ScriptTextAusZeilen(e->HatScript() && e->Zeilen ? *e->Zeilen : EventVorlage(*e)));
    btnEdit->setEnabled(true);
    SetzeBearbeitung(false);
    m_AktuellerKnoten = item;
    lbEreignis->setText(e->Name);
}

void TFrScriptEdit::btnEditClick()
{
    btnEdit->setEnabled(false);
    SetzeBearbeitung(true);
    emit Bearbeitung(true);
}

// Text that does not compile stays in the editor: edit mode continues and m_Events keeps its old
// script. An empty text skips the compiler and is accepted, which is how a script is emptied.
bool TFrScriptEdit::btnUebernahmeClick()
{
    bool ok = true;
    const QString text = Editor->text();
    if (!text.isEmpty())
        ok = Kompiliere(EditorZeilen(Editor), false);
    if (ok) {
        if (TEventMessage* e = EventVon(m_AktuellerKnoten)) {
            UebernimmEventText(*e, text);
            // Read after the text was taken over, so the icon follows the event's new state.
            SetzeBild(m_AktuellerKnoten, e->Bild);
        }
        SetzeBearbeitung(false);
        btnEdit->setEnabled(m_AktuellerKnoten != nullptr);
    }
    // Sent after a failed compile as well; the second signal then reports true, meaning that
    // editing goes on.
    emit Uebernommen();
    emit Bearbeitung(!ok);
    return ok;
}

void TFrScriptEdit::btnAbbruchClick()
{
    const TEventMessage* e = EventVon(m_AktuellerKnoten);
    // Goes back to the lines stored in m_Events. An event without stored lines leaves the editor
    // empty; its template appears with the next click in the tree.
    Editor->setText(e && e->Zeilen ? ScriptTextAusZeilen(*e->Zeilen) : QString());
    SetzeBearbeitung(false);
    btnEdit->setEnabled(m_AktuellerKnoten != nullptr);
    emit Bearbeitung(false);
}

bool TFrScriptEdit::SpeichereEventXML()
{
    if (!m_Lesbar) {
        ZeigeFehler(QStringLiteral("Die Datei \"") + Datei +
                    QStringLiteral("\" war nicht lesbar und wird nicht überschrieben."));
        return false;
    }
    QString fehler;
    // A failed write leaves m_Events and m_Lesbar as they are, so saving can be tried again.
    if (!SpeichereEventMessages(Datei, m_Events, &fehler)) {
        ZeigeFehler(fehler);
        return false;
    }
    return true;
}

// Compiles in m_Script on the window thread. For a test run this is the check beforehand; the
// worker compiles the same lines once more in its own host.
bool TFrScriptEdit::Kompiliere(const QStringList& zeilen, bool ausfuehren)
{
    lbError->clear();
    // There is no host before Oeffne or after Aufraeumen, for instance when a single script file
    // is compiled.
    if (!m_Script) {
        m_Script = std::make_unique<TfsScriptHelper>();
        m_Script->SetzeTestModus();
    }
    m_Script->AddOnPfad = Ordner;
    const bool ok = m_Script->KompiliereZeilen(zeilen);
    if (ok) {
        if (ausfuehren) {
            if (fsConfigManager)
                fsConfigManager->Load(Ordner);
            FuehreTestlaufAus(zeilen);
        } else
            lbError->setText(QStringLiteral("Compile OK"));
    } else {
        Editor->setFocus();
        lbError->setText(KompilierFehlerPosition(m_Script->errorUnit(), m_Script->errorPos()));
        if (m_Script->errorUnit().isEmpty() && m_Script->errorLine() > 0)
            Editor->setCursorPosition(m_Script->errorLine() - 1,
                                      qMax(0, m_Script->errorColumn() - 1));
        ZeigeFehler(m_Script->errorMsg());
    }
    // FuehreTestlaufAus disables the button and leaves switching it back on to this line.
    btnRun->setEnabled(true);
    return ok;
}

// Returns only when the worker has ended, which is why the lambda may capture local variables by
// reference.
void TFrScriptEdit::FuehreTestlaufAus(const QStringList& zeilen)
{
    btnRun->setEnabled(false);
    // A run can start in or out of edit mode, so the state found here is restored afterwards.
    const bool warNurLesen = Editor->isReadOnly();
    Editor->setReadOnly(true);
    m_TestLaeuft = true;
    // Clears an earlier stop request, which would otherwise keep this run from starting. It has to
    // happen before the thread starts.
    m_TestAbbruch = false;
    // On the application, so that Esc is seen whichever widget of the program has the focus.
    qApp->installEventFilter(this);

    bool fertig = false;
    QString fehler;
    // The worker uses copies of the folder and the lines, since the window thread keeps handling
    // events and could change the member meanwhile.
    const QString ordner = Ordner;
    QEventLoop schleife;
    QThread* lauf = QThread::create([&, ordner, zeilen] {
        // A host of the run's own thread, as for a handler run.
        TfsScriptHelper host;
        host.AddOnPfad = ordner;
        host.SetzeTestModus();
        bool ok = host.KompiliereZeilen(zeilen);
        {
            // Publishes the host so that StoppeTestlauf can end the run from the window thread.
            std::lock_guard<std::mutex> sperre(m_TestSperre);
            m_TestScript = &host;
        }
        // An Esc before the host was known ends the run before it starts.
        if (ok && !m_TestAbbruch.load())
            ok = host.execute() || host.wasTerminated();
        // execute() may fail because the run was stopped; wasTerminated() makes that count as
        // success, so Esc brings up no error message.
        if (!ok)
            fehler = host.errorMsg();
        // The host is destroyed when the lambda ends. Clearing the pointer under the lock first
        // means StoppeTestlauf either finishes with a living host or finds none.
        std::lock_guard<std::mutex> sperre(m_TestSperre);
        m_TestScript = nullptr;
    });
    // Takes effect only if set before start(); the script gets the same stack size as in a handler
    // run.
    lauf->setStackSize(TEventThreadManager::HandlerStackGroesse);
    // With the loop as receiver the lambda runs in the window thread. If the worker ends before
    // exec(), the signal waits in the queue and ends the loop then.
    connect(lauf, &QThread::finished, &schleife, [&] {
        fertig = true;
        schleife.quit();
    });
    lauf->start();
    if (!fertig)
        schleife.exec();
    // finished is emitted shortly before the thread is really gone, and deleting a QThread that
    // still runs aborts the program. After the wait, fehler can be read without a lock.
    lauf->wait();
    delete lauf;

    qApp->removeEventFilter(this);
    m_TestLaeuft = false;
    Editor->setReadOnly(warNurLesen);
    if (!fehler.isEmpty())
        ZeigeFehler(fehler);
}

void TFrScriptEdit::StoppeTestlauf()
{
    // Set before the lock is taken: either the worker sees the flag before it executes, or its
    // host is already published and is terminated below. Without a run the flag just stays set
    // until the next run clears it.
    m_TestAbbruch = true;
    std::lock_guard<std::mutex> sperre(m_TestSperre);
    if (m_TestScript) {
        m_TestScript->SetzeAbbruch();
        m_TestScript->terminate();
    }
}

bool TFrScriptEdit::eventFilter(QObject* objekt, QEvent* event)
{
    // Swallows Esc only during a test run, so that it does not also close or cancel something; at
    // other times the key takes its normal way.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && m_TestLaeuft) {
        StoppeTestlauf();
        return true;
    }
    return QWidget::eventFilter(objekt, event);
}

// The help tree gives up the host before it is freed, and the items go together with the events
// their indexes refer to.
void TFrScriptEdit::Aufraeumen()
{
    StoppeTestlauf();
    fsTree1->SetzeScript(nullptr);
    m_Events.clear();
    tvEvents->clear();
    m_AktuellerKnoten = nullptr;
    m_Script.reset();
    cbRennbildschirm->clear();
}

bool TFrScriptEdit::OeffneScript(const QString& datei)
{
    QByteArray bytes;
    // The size is limited, and the editor is changed only after a complete read, so a failure
    // leaves its text alone.
    if (const QString grund = LeseDateiBegrenztGrund(datei, GroessteTextDateiBytes, bytes);
        !grund.isEmpty()) {
        ZeigeFehler(QStringLiteral("Die Datei \"") + datei +
                    QStringLiteral("\" kann nicht gelesen werden: ") + grund);
        return false;
    }
    Editor->setText(QString::fromUtf8(bytes));
    return true;
}

bool TFrScriptEdit::SpeichereScript(const QString& datei)
{
    QString fehler;
    if (!SchreibeDateiSicher(datei, Editor->text().toUtf8(), fehler)) {
        ZeigeFehler(fehler);
        return false;
    }
    return true;
}

void TFrScriptEdit::ZeigeTestMonitor()
{
    // The index is -1 while the list is empty.
    if (cbRennbildschirm->currentIndex() < 0)
        return;
    ZeigeScriptTestMonitor(cbRennbildschirm->currentData().toString(), false);
}

void TFrScriptEdit::Suche()
{
    TFrmScriptEngineSuche dialog(this);
    dialog.exec();
    // A cancelled dialog must not repeat the previous search, whose settings are still in
    // ScriptSuche().
    if (ScriptSuche().SucheBestaetigt)
        FuehreSucheAus();
}

void TFrScriptEdit::FuehreSucheAus()
{
    const TScriptSucheEinstellung& s = ScriptSuche();
    // A line number of 1 or more takes precedence over a search text.
    if (s.GeheZuZeile >= 1)
        GeheZuZeile(s.GeheZuZeile);
    else if (!s.SuchText.isEmpty()) {
        if (!s.ErsetzenAktiv)
            Finde();
        else if (s.AlleErsetzen)
            ErsetzeAlle();
        else
            ErsetzeNaechstes();
    }
}

// Repeats a find or a single replace; line jumps and replacing all are not repeated.
void TFrScriptEdit::SucheWeiter()
{
    const TScriptSucheEinstellung& s = ScriptSuche();
    if (s.SuchText.isEmpty())
        return;
    if (!s.ErsetzenAktiv)
        Finde();
    else if (!s.AlleErsetzen)
        ErsetzeNaechstes();
}

void TFrScriptEdit::GeheZuZeile(int zeile)
{
    Editor->setCursorPosition(qMin(zeile, Editor->lines()) - 1, 0);
    Editor->ensureLineVisible(zeile - 1);
    Editor->setFocus();
}

// Searches without regard to case, as plain text, not limited to whole words and without wrapping
// round at the end. With a selection the search begins at its start, so that a backward search
// does not find the selected occurrence again.
bool TFrScriptEdit::Finde()
{
    const TScriptSucheEinstellung& s = ScriptSuche();
    int zeile = 0, index = 0, zeileBis = 0, indexBis = 0;
    const bool auswahl = Editor->hasSelectedText();
    if (auswahl)
        Editor->getSelection(&zeile, &index, &zeileBis, &indexBis);
    else
        Editor->getCursorPosition(&zeile, &index);
    bool gefunden =
        Editor->findFirst(s.SuchText, false, false, false, false, s.SucheVorwaerts, zeile, index);
    // Forward, an occurrence beginning at the selection's start is the one selected.
    if (gefunden && auswahl && s.SucheVorwaerts) {
        int z = 0, i = 0, zb = 0, ib = 0;
        Editor->getSelection(&z, &i, &zb, &ib);
        // For "ab ab" with the first "ab" selected, findFirst returns that one again at index 0
        // and findNext moves on to index 3.
        if (z == zeile && i == index)
            gefunden = Editor->findNext();
    }
    if (gefunden)
        Editor->setFocus();
    return gefunden;
}

void TFrScriptEdit::ErsetzeNaechstes()
{
    // Checked before searching, so a read-only editor keeps its selection as well as its text.
    if (Editor->isReadOnly() || !Finde())
        return;
    Editor->replaceSelectedText(ScriptSuche().ErsetzText);
}

// Replaces in a copy in a single pass, so inserted text is not searched again: "a" to "aa" turns
// "aba" into "aabaa". FuehreSucheAus has already ruled out an empty search text.
void TFrScriptEdit::ErsetzeAlle()
{
    if (Editor->isReadOnly())
        return;
    const TScriptSucheEinstellung& s = ScriptSuche();
    QString text = Editor->text();
    text.replace(s.SuchText, s.ErsetzText, Qt::CaseInsensitive);
    // Replacing the selection keeps the undo history, which setText would empty; the bracket makes
    // the whole replacement one undo step.
    Editor->beginUndoAction();
    Editor->selectAll();
    Editor->replaceSelectedText(text);
    Editor->endUndoAction();
}
