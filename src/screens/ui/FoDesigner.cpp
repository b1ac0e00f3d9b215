// The screen designer: window, opening, tab change, saving and closing, copy/paste/delete,
// the start-light test and scrolling. The menus and inserting are in FoDesignerMenue.cpp.
#include "screens/ui/FoDesigner.h"

#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "race/ui/FrStartampelXML.h"
#include "screens/UDesignerElemente.h"
#include "screens/UGrafBaseClass.h"
#include "screens/UGrafObjekte.h"
#include "screens/ULwScreen.h"
#include "screens/ui/FoBildschirmEigenschaft.h"
#include "screens/ui/FoDesignerBasisKonfig.h"
#include "screens/ui/FoPropertyEditor.h"
#include "screens/ui/ULwScreenAnzeige.h"
#include "screens/ui/UMenuItemHint.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>

namespace {

// Appended to the start-light file's path for the test: "a.xml" is then run as "a.xml.tmp", the
// working copy.
const QString kTmp = QStringLiteral(".tmp");

} // namespace

TFormDesigner::TFormDesigner(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FormDesigner"));
    setWindowTitle(QStringLiteral("Designer"));
    setModal(false);
    resize(1024, 768);
    cbaktiviert->hide();
    m_Hinweis = new TMenuItemHint(this);

    auto* menueLeiste = new QMenuBar(Inhalt);
    QMenu* konfig = menueLeiste->addMenu(QStringLiteral("Konfiguration"));
    konfig->addAction(QStringLiteral("Basiskonfiguration"), this,
                      &TFormDesigner::Basiskonfiguration);

    Tabs = new QTabWidget(Inhalt);
    Editor = new QsciScintilla(Tabs);
    Editor->setUtf8(true);
    Editor->setLexer(new QsciLexerXML(Editor));
    Editor->setMarginLineNumbers(0, true);
    Editor->setMarginWidth(0, QStringLiteral("00000"));
    Tabs->addTab(Editor, QStringLiteral("XML-Datei"));

    auto* vorschauSeite = new QWidget(Tabs);
    Vorschau = new TLwScreenAnzeige(vorschauSeite);
    Vorschau->setFocusPolicy(Qt::ClickFocus);
    Vorschau->setContextMenuPolicy(Qt::CustomContextMenu);
    sbHorizontal = new QScrollBar(Qt::Horizontal, vorschauSeite);
    sbVertikal = new QScrollBar(Qt::Vertical, vorschauSeite);
    sbHorizontal->hide();
    sbVertikal->hide();
    pnlStartampel = new QWidget(vorschauSeite);
    auto* ampelKnoepfe = new QHBoxLayout(pnlStartampel);
    ampelKnoepfe->setContentsMargins(0, 0, 0, 0);
    // The captions are more than labels: StartampelTest compares them and turns the remaining ones
    // into event names in lower case. Changing one here changes what its button does.
    for (const char* caption : {"Training", "Quali", "SchnellStart", "Startampel", "Abbruch",
                                "Pause", "Weiter", "Ende"}) {
        const QString text = QString::fromLatin1(caption);
        auto* knopf = new QPushButton(text, pnlStartampel);
        connect(knopf, &QPushButton::clicked, this, [this, text] { StartampelTest(text); });
        ampelKnoepfe->addWidget(knopf);
    }
    ampelKnoepfe->addStretch(1);
    pnlStartampel->hide();
    auto* gitter = new QGridLayout(vorschauSeite);
    gitter->setContentsMargins(0, 0, 0, 0);
    gitter->setSpacing(0);
    gitter->addWidget(pnlStartampel, 0, 0, 1, 2);
    gitter->addWidget(Vorschau, 1, 0);
    gitter->addWidget(sbVertikal, 1, 1);
    gitter->addWidget(sbHorizontal, 2, 0);
    gitter->setRowStretch(1, 1);
    gitter->setColumnStretch(0, 1);
    Tabs->addTab(vorschauSeite, QStringLiteral("Vorschau"));

    lblMausPos = new QLabel(Inhalt);
    lblMausPos->setObjectName(QStringLiteral("Mouse-Pos"));
    lblStatus = new QLabel(Inhalt);
    lblStatus->setTextFormat(Qt::PlainText);
    auto* status = new QHBoxLayout;
    status->addWidget(lblMausPos);
    status->addWidget(lblStatus, 1);
    auto* layout = new QVBoxLayout(Inhalt);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menueLeiste);
    layout->addWidget(Tabs, 1);
    layout->addLayout(status);

    // The runtime in design mode: unscrolled, unscaled, no rubber band.
    TLwScreen* screen = Screen();
    screen->SetzeDesignerModus(true);
    screen->SetzeScrollOffset(QPoint(0, 0));
    screen->SetzeZoom(0);
    screen->GummibandModus = false;
    connect(screen, &TLwScreen::MausPosition, this,
            [this](int x, int y, Qt::MouseButtons) { MausPosition(x, y); });
    connect(screen, &TLwScreen::ObjektGewaehlt, this, &TFormDesigner::ObjektGewaehlt);
    {
        // The grid dialog loads the stored grid; it is not shown here.
        TFormDesignerBasisKonfig raster(screen, this);
        raster.UebernehmeRaster();
    }

    // A child of the preview, so the start lights lie over the drawn screen.
    m_Ampel = new TFrameStartAmpelXML(Vorschau);
    m_Ampel->hide();
    // The interval is only set here. LadeDesign starts the timer for a start-light file and
    // closeEvent stops it.
    m_AmpelTakt.setInterval(100);
    connect(&m_AmpelTakt, &QTimer::timeout, this, [this] { m_Ampel->Tick(); });

    BauePopup();
    // The popup works on elements, so it stays away in the XML tab and for a start-light file,
    // whose screen is mere background.
    connect(Vorschau, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_StartampelDatei.isEmpty() && VorschauAktiv())
            Popup->popup(Vorschau->mapToGlobal(pos));
    });
    // Connected after both pages were added: the first page put into an empty QTabWidget emits
    // currentChanged, which would run TabGewechselt in a half-built window.
    connect(Tabs, &QTabWidget::currentChanged, this, &TFormDesigner::TabGewechselt);
    // Each bar replaces its own axis and takes the other one from the current offset.
    connect(sbHorizontal, &QScrollBar::valueChanged, this, [this](int x) {
        Screen()->SetzeScrollOffset(QPoint(x, Screen()->ScrollOffset().y()));
        Vorschau->update();
    });
    connect(sbVertikal, &QScrollBar::valueChanged, this, [this](int y) {
        Screen()->SetzeScrollOffset(QPoint(Screen()->ScrollOffset().x(), y));
        Vorschau->update();
    });
    // Both buttons lose their earlier connections to this object, so that saving and cancelling
    // run through Speichern and Abbrechen alone.
    disconnect(btnSave, nullptr, this, nullptr);
    disconnect(btnCancel, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFormDesigner::Speichern);
    connect(btnCancel, &QPushButton::clicked, this, &TFormDesigner::Abbrechen);
}

TFormDesigner::~TFormDesigner()
{
    // The runtime goes with the child widgets, after this object's own part.
    disconnect(Screen(), nullptr, this, nullptr);
    // The property editor outlives the designer and must not keep its elements.
    if (FrmPropertyEditor)
        FrmPropertyEditor->Vergiss();
}

TLwScreen* TFormDesigner::Screen() const
{
    return Vorschau->Screen();
}

QString TFormDesigner::XmlText() const
{
    return Editor->text();
}

void TFormDesigner::SetzeXmlText(const QString& text)
{
    Editor->setText(text);
}

bool TFormDesigner::VorschauAktiv() const
{
    // The index follows the order of the addTab calls in the constructor: 0 is the XML text, 1 the
    // preview.
    return Tabs->currentIndex() == 1;
}

QString TFormDesigner::DesignOrdner() const
{
    return QFileInfo(DesignDatei()).absolutePath();
}

// ---- opening ------------------------------------------------------------------------------

void TFormDesigner::LadeDesign(const QString& relativerPfad)
{
    // What belongs to the previous design is cleared before the new paths are set. An empty
    // m_StartampelDatei stands for an ordinary design with editable elements.
    m_StartampelDatei.clear();
    m_TestSuffix.clear();
    pnlStartampel->hide();
    m_Ampel->hide();
    m_TestModus = 0;
    // Muted because m_VorschauGeladen may still be true from the previous design: leaving its
    // preview tab would run ZeigeXml and save that preview once more.
    m_TabWechsel = true;
    Tabs->setCurrentIndex(0);
    m_TabWechsel = false;
    VergissAuswahl();
    m_Ampel->Initialisiere();
    m_VorschauGeladen = false;

    m_RelativerPfad = relativerPfad;
    // The two parts are joined without a separator, so DatenPfad has to bring its own. Without
    // GlobalData the relative path is used alone.
    const QString datenPfad = GlobalData ? GlobalData->DatenPfad : QString();
    m_Dateien.Setze(datenPfad + relativerPfad);
    Screen()->BearbeitenErlaubt = true;
    QString hintergrund;
    // A start-light file is shown over a background screen that cannot be edited. Setting
    // m_StartampelDatei also turns off the popup, the element keys and the loading in
    // ZeigeVorschau.
    if (TDesignerArbeitskopie::IstStartampel(relativerPfad)) {
        Screen()->BearbeitenErlaubt = false;
        hintergrund = TDesignerArbeitskopie::Hintergrund(DesignDatei());
        pnlStartampel->show();
        m_StartampelDatei = DesignDatei();
        m_AmpelTakt.start();
    }

    QString text;
    QString fehler;
    const bool geladen = m_Dateien.LadeDesign(text, fehler);
    // Text that came with a failed load is still shown, so that it can be corrected.
    if (!text.isEmpty() || geladen)
        SetzeXmlText(text);
    // Read back from the editor and not taken from "text", so that Geaendert later compares two
    // texts from the same source and a failed load does not count as a change.
    m_GeladenerText = XmlText();
    if (!geladen)
        ZeigeFehler(QStringLiteral("Fehler beim laden: ") + DesignDatei());

    Screen()->SetzeDesignerModus(true);
    Screen()->SetzeSlotsFix(false);
    Screen()->SetzeZoom(0);
    // The background is loaded here because ZeigeVorschau leaves the screen alone for a
    // start-light file.
    if (!m_StartampelDatei.isEmpty())
        Screen()->LadeScreen(hintergrund, RbBahnAlle);

    m_VorschauMoeglich = !TDesignerArbeitskopie::IstCcu(relativerPfad);
    m_TabWechsel = true;
    // The signal is muted and TabGewechselt called by hand, so that it runs exactly once, even
    // when the index does not change.
    Tabs->setCurrentIndex(m_VorschauMoeglich ? 1 : 0);
    m_TabWechsel = false;
    TabGewechselt();

    BaueMenues();
    if (FrmPropertyEditor) {
        FrmPropertyEditor->RelativerPfad = relativerPfad;
        FrmPropertyEditor->DesignDatei = DesignDatei();
        FrmPropertyEditor->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        FrmPropertyEditor->show();
    }
    lblStatus->clear();
}

// ---- tabs ---------------------------------------------------------------------------------

void TFormDesigner::ZeigeTab(int tab)
{
    Tabs->setCurrentIndex(tab); // runs TabGewechselt when the tab changes
}

void TFormDesigner::TabGewechselt()
{
    if (m_TabWechsel)
        return;
    // A design without a preview is sent back to the XML tab. The flag stops the nested
    // currentChanged from coming in here again.
    if (!m_VorschauMoeglich) {
        m_TabWechsel = true;
        Tabs->setCurrentIndex(0);
        m_TabWechsel = false;
        return;
    }
    if (VorschauAktiv())
        ZeigeVorschau();
    else
        ZeigeXml();
}

void TFormDesigner::ZeigeXml()
{
    unsetCursor();
    // A loaded preview may hold changed elements, so it is saved first and the editor then reads
    // the result. Otherwise, as with a start-light file, the working copy alone is read.
    if (m_VorschauGeladen)
        SichereVorschau();
    else
        LadeEditorAusArbeitskopie();
    if (FrmPropertyEditor) {
        // Kept for ZeigeVorschau, which puts the property editor back in the same place.
        m_EditorPlatz = FrmPropertyEditor->pos();
        FrmPropertyEditor->hide();
    }
}

void TFormDesigner::ZeigeVorschau()
{
    // The actions are used without the null check VergissAuswahl makes, so they have to exist
    // before the first tab change. The copied element is dropped as well: it does not outlast a
    // change to the preview.
    acEinfuegen->setEnabled(false);
    acKopieren->setEnabled(false);
    acLoeschen->setEnabled(false);
    m_Kopie.reset();

    // Text that is no XML stays in the editor; the preview keeps the last good working copy.
    QString fehler;
    // The order matters: the text is written only after the check has passed, so text that is no
    // XML cannot overwrite the working copy.
    if (!TDesignerArbeitskopie::PruefeText(XmlText(), fehler) ||
        !m_Dateien.SchreibeText(Arbeitskopie(), XmlText(), fehler)) {
        ZeigeFehler(QStringLiteral("Die XML-Datei kann nicht in die Vorschau übernommen "
                                   "werden:\n") +
                    fehler);
        // Muted so that ZeigeXml does not run: it would reload the editor from the working copy
        // and wipe out the very text the user has to correct.
        m_TabWechsel = true;
        Tabs->setCurrentIndex(0);
        m_TabWechsel = false;
        return;
    }
    // From here on the start-light test runs the working copy, that is the editor's text, and not
    // the saved file.
    m_TestSuffix = kTmp;
    // For a start-light file m_VorschauGeladen stays false, which makes FuegeEin, Einfuegen and
    // Eigenschaft return without doing anything. The selection goes before LadeScreen so that no
    // pointer to an element of the old design is left.
    if (m_StartampelDatei.isEmpty()) {
        VergissAuswahl();
        Screen()->LadeScreen(Arbeitskopie(), RbBahnAlle);
        m_VorschauGeladen = true;
    }
    Screen()->ZeichneAlle();
    Vorschau->update();
    PasseScrollbarsAn();
    // A y below 0 counts as no stored place; the property editor is then neither moved nor shown
    // here.
    if (FrmPropertyEditor && m_EditorPlatz.y() >= 0) {
        FrmPropertyEditor->move(m_EditorPlatz);
        FrmPropertyEditor->show();
    }
}

// Carries the preview into the working copy and from there into the editor. Base values have no
// change mark of their own, so Eigenschaft passes true to force the writing. False means that the
// writing failed; the editor then keeps its text.
bool TFormDesigner::SichereVorschau(bool basisGeaendert)
{
    // Without a change the working copy keeps the editor's text byte for byte.
    bool geaendert = basisGeaendert;
    for (const auto& o : Screen()->Objekte())
        geaendert = geaendert || o->Element.Geaendert;
    QString fehler;
    if (geaendert && !Screen()->SaveChangedXML(Arbeitskopie(), &fehler)) {
        ZeigeFehler(fehler);
        return false;
    }
    LadeEditorAusArbeitskopie();
    return true;
}

void TFormDesigner::LadeEditorAusArbeitskopie()
{
    // Without a working copy the editor simply keeps what it has.
    if (!QFileInfo::exists(Arbeitskopie()))
        return;
    QString text;
    QString fehler;
    if (m_Dateien.LeseText(Arbeitskopie(), text, fehler))
        SetzeXmlText(text);
    else
        ZeigeFehler(fehler);
}

void TFormDesigner::VergissAuswahl()
{
    // Clears each place that refers to the selected element: the pointer, the property editor and
    // the actions. Call it before the runtime's elements are replaced.
    m_Ausgewaehlt = nullptr;
    if (FrmPropertyEditor)
        FrmPropertyEditor->Vergiss();
    if (acKopieren) {
        acKopieren->setEnabled(false);
        acEinfuegen->setEnabled(false);
        acLoeschen->setEnabled(false);
    }
}

// ---- runtime callbacks and messages -------------------------------------------------------

void TFormDesigner::MausPosition(int x, int y)
{
    lblMausPos->setText(QStringLiteral("X=%1 Y=%2").arg(x).arg(y));
    // Kept for Einfuegen, which hands this point to KopiereElement as the place for the copy.
    m_MausPos = QPoint(x, y);
}

void TFormDesigner::ObjektGewaehlt(TGrafBaseClass* objekt, bool ausgewaehlt)
{
    // The property editor follows any object reported, even one that is being deselected; a null
    // object leaves its contents alone.
    if (FrmPropertyEditor && objekt)
        FrmPropertyEditor->ZeigeObjekt(objekt, this);
    if (ausgewaehlt) {
        m_Ausgewaehlt = objekt;
        acKopieren->setEnabled(true);
        acLoeschen->setEnabled(true);
    } else {
        m_Ausgewaehlt = nullptr;
        acKopieren->setEnabled(false);
        acEinfuegen->setEnabled(false);
        acLoeschen->setEnabled(false);
    }
}

bool TFormDesigner::event(QEvent* e)
{
    // Menu entries send their hints as status tips. Returning true ends the event here, so it does
    // not travel on to a parent window.
    if (e->type() == QEvent::StatusTip) {
        HinweisGeaendert(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    // The property editor changed a value of an element: a redraw is enough, and the design is not
    // loaded again.
    if (IstNachricht(e, PropEditorObjChanged)) {
        ZeichneNeu();
        e->accept();
        return true;
    }
    return TFrmBase::event(e);
}

void TFormDesigner::HinweisGeaendert(const QString& text)
{
    lblStatus->setText(text);
    // While closing, a late tip must not bring back the hint that closeEvent has just hidden.
    if (!m_Schliesst)
        m_Hinweis->HinweisGeaendert(text);
}

void TFormDesigner::ZeichneNeu()
{
    Screen()->SetzeNeuZeichnen(true);
    Screen()->Zeichne();
    Vorschau->update();
}

// ---- copy, paste, delete ------------------------------------------------------------------

void TFormDesigner::Kopieren()
{
    // The element is copied by value, so changing or deleting the original later does not affect
    // what is pasted. Without a selection an earlier copy is dropped.
    if (m_Ausgewaehlt)
        m_Kopie = m_Ausgewaehlt->Element;
    else
        m_Kopie.reset();
    acEinfuegen->setEnabled(m_Kopie.has_value());
}

void TFormDesigner::Einfuegen()
{
    TRbElement neu;
    // Evaluated from left to right: m_Kopie is read only when it holds something, and "neu" is
    // used only when KopiereElement reports success.
    if (m_Kopie && m_VorschauGeladen && KopiereElement(*m_Kopie, m_MausPos, neu))
        FuegeEin(neu);
}

void TFormDesigner::Loeschen()
{
    TGrafBaseClass* objekt = m_Ausgewaehlt;
    if (!objekt)
        return;
    // It stays in the list until the next SaveChangedXML removes it from the file.
    objekt->Element.Geloescht = true;
    // Without this mark SichereVorschau would see no change and leave the element in the file, and
    // closing would not ask about the deletion.
    objekt->Element.Geaendert = true;
    Screen()->WaehleAus(nullptr);
    VergissAuswahl();
    ZeichneNeu();
}

TGrafBaseClass* TFormDesigner::FuegeEin(const TRbElement& element)
{
    // Callers have to expect null: without a loaded preview there is no design to take the
    // element.
    if (!m_VorschauGeladen)
        return nullptr;
    const QString datenPfad = GlobalData ? GlobalData->DatenPfad : QString();
    TGrafBaseClass* objekt =
        Screen()->FuegeObjektHinzu(ErzeugeGrafObjekt(element, DesignOrdner(), datenPfad));
    ZeichneNeu();
    return objekt;
}

void TFormDesigner::keyPressEvent(QKeyEvent* e)
{
    // In the XML tab and for a start-light file the keys go on to the base class, so copy and
    // paste cannot touch elements there. Delete counts only without a modifier; Shift+Delete is
    // passed on too.
    if (VorschauAktiv() && m_StartampelDatei.isEmpty()) {
        if (e->matches(QKeySequence::Copy)) {
            Kopieren();
            return;
        }
        if (e->matches(QKeySequence::Paste)) {
            Einfuegen();
            return;
        }
        if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
            Loeschen();
            return;
        }
    }
    TFrmBase::keyPressEvent(e);
}

// ---- dialogs ------------------------------------------------------------------------------

void TFormDesigner::Eigenschaft()
{
    if (!m_VorschauGeladen)
        return;
    TFrmBildschirmEigenschaft dialog(this);
    dialog.ZeigeEigenschaften(Screen());
    // The accepted dialog has already changed the runtime's base values. They are written to the
    // working copy and loaded again from there, which also brings them into the editor's text,
    // where Geaendert finds them. If writing fails, nothing is reloaded.
    if (dialog.exec() != QDialog::Accepted || !SichereVorschau(true))
        return;
    VergissAuswahl();
    Screen()->LadeScreen(Arbeitskopie(), RbBahnAlle);
    Screen()->ZeichneAlle();
    Vorschau->update();
    PasseScrollbarsAn();
}

void TFormDesigner::Basiskonfiguration()
{
    TFormDesignerBasisKonfig dialog(Screen(), this);
    dialog.exec();
    // Redrawn whatever the result of the dialog, which works directly on the screen.
    ZeichneNeu();
}

// ---- saving and closing -------------------------------------------------------------------

void TFormDesigner::Speichern()
{
    // The file is written from the editor's text, so changes in the preview have to reach the
    // editor first. If that fails, the window stays open and the design file is left as it was.
    if (VorschauAktiv() && m_VorschauGeladen && !SichereVorschau())
        return;
    QString fehler;
    if (!m_Dateien.SchreibeText(DesignDatei(), XmlText(), fehler)) {
        ZeigeFehler(fehler);
        return;
    }
    // Reached only once the design has been written; a failed save leaves the conversions in
    // place.
    m_Dateien.LoescheKonvertierungen();
    // Tells closeEvent to skip its question: the text still differs from m_GeladenerText, so
    // Geaendert alone would make it ask.
    m_Gespeichert = true;
    close();
}

void TFormDesigner::Abbrechen()
{
    m_Gespeichert = false;
    close();
}

bool TFormDesigner::Geaendert() const
{
    // The editor's text as loaded, and no element of the preview changed since the preview
    // last went into it.
    if (XmlText() != m_GeladenerText)
        return true;
    // Catches changes that have not reached the editor yet, such as an element moved in the
    // preview while its tab is still open.
    if (m_VorschauGeladen)
        for (const auto& o : Screen()->Objekte())
            if (o->Element.Geaendert)
                return true;
    return false;
}

void TFormDesigner::closeEvent(QCloseEvent* e)
{
    // Closing was already agreed to, so neither the question nor the cleanup runs a second time.
    if (m_Schliesst) {
        TFrmBase::closeEvent(e);
        return;
    }
    // Only changes that would be lost are asked about.
    if (!m_Gespeichert && Geaendert() &&
        !FrageJaNein(QStringLiteral("Möchten Sie wirklich schließen ?\n\r Evtl. durchgeführten "
                                    "Änderungen gehen verloren"))) {
        e->ignore();
        return;
    }
    // Set before the base class runs: QDialog closes by way of reject and done, and done would
    // otherwise call close again.
    m_Schliesst = true;
    m_Hinweis->Verbirg();
    m_AmpelTakt.stop();
    m_Ampel->Ablauf().Stoppe();
    // The working copy goes on every completed close, whether saved or not; the design file itself
    // is written by Speichern alone.
    m_Dateien.LoescheArbeitskopie();
    VergissAuswahl();
    // Closed, not hidden: its placement is stored for the next design.
    if (FrmPropertyEditor)
        FrmPropertyEditor->close();
    TFrmBase::closeEvent(e);
    // Sent last, when the timer has stopped and the working copy and the selection are gone.
    emit Geschlossen();
}

void TFormDesigner::done(int r)
{
    // Every way out goes through the close question.
    if (!m_Schliesst) {
        // Escape, for example, arrives here through reject. close runs closeEvent, which asks if
        // needed and sets m_Schliesst; the done call that follows then reaches the base class. If
        // the user declines, the window stays open.
        close();
        return;
    }
    TFrmBase::done(r);
}

// ---- start-light test ---------------------------------------------------------------------

void TFormDesigner::StartampelTest(const QString& knopf)
{
    if (m_StartampelDatei.isEmpty())
        return;
    // The suffix is empty until ZeigeVorschau has written the working copy; up to then the design
    // file itself is run.
    const QString datei = m_StartampelDatei + m_TestSuffix;
    // Each start sends "init" before the real event, so a test begins from the initial state even
    // while another one is running. "Quali", for example, sends "init" and then "start", both with
    // mode 1.
    const auto starte = [this, &datei](int modus, const char* event) {
        m_TestModus = modus;
        m_Ampel->hide();
        m_Ampel->StarteAmpelAblauf(datei, m_TestModus, true, false, QStringLiteral("init"));
        m_Ampel->StarteAmpelAblauf(datei, m_TestModus, true, false, QString::fromLatin1(event));
    };
    if (knopf == QLatin1String("Training"))
        starte(0, "start");
    else if (knopf == QLatin1String("Quali"))
        starte(1, "start");
    else if (knopf == QLatin1String("Startampel"))
        starte(2, "start");
    else if (knopf == QLatin1String("SchnellStart"))
        starte(2, "schnellstart");
    else
        m_Ampel->StarteAmpelAblauf(datei, m_TestModus, true, false, knopf.toLower());
}

// ---- size and scrolling -------------------------------------------------------------------

void TFormDesigner::resizeEvent(QResizeEvent* e)
{
    TFrmBase::resizeEvent(e);
    PasseScrollbarsAn();
}

void TFormDesigner::PasseScrollbarsAn()
{
    // Before the window is shown the widget sizes are not final, so there is nothing useful to
    // compare.
    if (!isVisible() || !Vorschau)
        return;
    // With a panel of 800, a design of 780 needs no bar, while one of 781 gets a bar with maximum
    // 781 and page step 780. The lower limit of 1 keeps the page step positive for a tiny panel.
    const auto passe = [](QScrollBar* bar, int design, int panel) {
        if (design > panel - 20) {
            bar->setMaximum(design);
            bar->setPageStep(std::max(1, panel - 20));
            bar->show();
        } else {
            bar->hide();
            // Back to 0, or a design that fits again would stay shifted by the last offset with no
            // bar left to move it.
            bar->setValue(0);
        }
    };
    passe(sbHorizontal, Screen()->DesignBreite(), Vorschau->width());
    passe(sbVertikal, Screen()->DesignHoehe(), Vorschau->height());
    // Set directly as well, because valueChanged is emitted only when a bar's value really
    // changes.
    Screen()->SetzeScrollOffset(QPoint(sbHorizontal->value(), sbVertikal->value()));
    ZeichneNeu();
}
