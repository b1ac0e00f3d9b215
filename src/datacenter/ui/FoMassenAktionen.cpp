/*
 * Window for actions on many database records at once: the user fills a list on the right, then
 * starts an action from one of three tabs on the left. Most handlers follow one path: check the
 * selection, ask for confirmation, pass the list's entries to a function of the data layer, then
 * report the result in a message box. Long work goes through StarteAuftrag, which runs it on the
 * writer's thread and locks the tabs and the close button until the answer returns. Only one such
 * job runs at a time, guarded by m_AuftragLaeuft. The file and template pickers are replaceable
 * functions whose empty result means that the user cancelled. Closing with the button marks the
 * lists in GlobalData as changed.
 */
#include "datacenter/ui/FoMassenAktionen.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/UObject.h"
#include "core/ui/FMainSymbole.h"
#include "core/ui/FoObjectSaveDialog.h"
#include "datacenter/UMassenAktionen.h"
#include "datacenter/UMassenAuswahl.h"
#include "datacenter/UMassenBilderMD5.h"
#include "datacenter/UMassenExport.h"
#include "datacenter/UMassenFzEigenschaften.h"
#include "datacenter/UMassenImport.h"
#include "datacenter/UMassenTankprofil.h"
#include "datacenter/ui/FrAuswahlMassenAktionen.h"
#include "statistics/UStatistikLeser.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Base folder for export, import and the picture renaming. Without GlobalData it is an empty
// string instead of a null access, so the callers need no check of their own.
QString MassenDatenPfad()
{
    return GlobalData ? GlobalData->DatenPfad : QString();
}

// A button of a page's group box, connected to the window's handler.
template <class F>
QPushButton* AktionsKnopf(QWidget* eltern, QVBoxLayout* layout, const char* name,
                          const QString& text, TFormMassenAktionen* form, F handler)
{
    auto* knopf = new QPushButton(text, eltern);
    knopf->setObjectName(QLatin1String(name));
    // The form is the context object of the connection, so the handler runs as its member and the
    // connection ends with the form.
    QObject::connect(knopf, &QPushButton::clicked, form, handler);
    // Buttons stack in the order of the calls, so the order in the Seite... methods is the order
    // on screen.
    layout->addWidget(knopf);
    return knopf;
}

} // namespace

// Returns the chosen path, or an empty string when the dialog was left without a choice; the
// export and import handlers then stop without a message. Being a static std::function it can be
// swapped for one that opens no dialog. speichern selects between a save dialog and one that
// accepts only an existing file.
std::function<QString(QWidget*, bool)> TFormMassenAktionen::WaehleDatei = [](QWidget* eltern,
                                                                             bool speichern) {
    QFileDialog dialog(eltern);
    // Completes a name typed without an extension when saving: "liste" becomes "liste.XML".
    dialog.setDefaultSuffix(QStringLiteral("XML"));
    if (speichern) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("Export (*.xml *.XML)"));
        dialog.setWindowTitle(QStringLiteral("Export ausgewählte Datensätze"));
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(QStringLiteral("Import (*.xml *.XML)"));
        dialog.setWindowTitle(QStringLiteral("Importiere/Aktualisiere Datensätze"));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
};

// The result code of exec() is not used: GewaehlterName() alone decides, and the callers take an
// empty name as a cancel. typ is the kind of template to offer, such as otTankSimu or
// otCarDataKonfig. Like WaehleDatei it can be replaced.
std::function<QString(QWidget*, quint8, const QString&)> TFormMassenAktionen::WaehleVorlage =
    [](QWidget* eltern, quint8 typ, const QString& caption) {
        TFormObjectSaveDialog dialog(eltern, typ, false, caption);
        dialog.NachVorne();
        dialog.exec();
        return dialog.GewaehlterName();
    };

// Turns the base form's save and cancel bar into a single close button and builds the window: tabs
// on the left, the list on the right, the job line below. The list frame must exist before a
// button is clicked, since nearly all handlers reach into it without a null check.
TFormMassenAktionen::TFormMassenAktionen(QWidget* owner) : TFrmBase(owner)
{
    setObjectName(QStringLiteral("FormMassenAktionen"));
    setWindowTitle(QStringLiteral("Massen Aktionen"));
    // CustomizeWindowHint with only the title hint leaves out the title bar's close button, so the
    // user leaves through btnSave, whose handler also sets the change flags.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    btnSave->setText(QStringLiteral("Schließen"));
    btnSave->setIcon(Symbol(24, 16));
    btnCancel->hide();
    cbaktiviert->hide();
    // Removes every connection from the button to this form, so a click no longer runs what the
    // base class attached. It has to stand before the connect below, which it would otherwise
    // remove as well.
    disconnect(btnSave, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFormMassenAktionen::btnSaveClick);

    PageControl1 = new QTabWidget(Inhalt);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(SeiteWaehle(), QStringLiteral("Wähle"));
    PageControl1->addTab(SeiteAktion(), QStringLiteral("Aktion"));
    PageControl1->addTab(SeiteImport(), QStringLiteral("Import"));
    PageControl1->setCurrentIndex(0);

    GroupListe = new QGroupBox(QStringLiteral("Liste"), Inhalt);
    GroupListe->setObjectName(QStringLiteral("GroupListe"));
    FrameAuswahlMassenAktionen = new TFrameAuswahlMassenAktionen(GroupListe);
    auto* liste = new QVBoxLayout(GroupListe);
    liste->addWidget(FrameAuswahlMassenAktionen);

    Auftragszeile = new QWidget(Inhalt);
    Auftragszeile->setObjectName(QStringLiteral("Auftragszeile"));
    sAuftrag = new QLabel(Auftragszeile);
    sAuftrag->setObjectName(QStringLiteral("sAuftrag"));
    pbAuftrag = new QProgressBar(Auftragszeile);
    pbAuftrag->setObjectName(QStringLiteral("pbAuftrag"));
    pbAuftrag->setRange(0, 0); // no steps to count: it only shows that the job runs
    pbAuftrag->setTextVisible(false);
    auto* zeile = new QHBoxLayout(Auftragszeile);
    zeile->setContentsMargins(0, 0, 0, 0);
    zeile->addWidget(sAuftrag);
    zeile->addWidget(pbAuftrag, 1);
    // Hidden until ZeigeAuftrag(true) shows it for the length of a job.
    Auftragszeile->hide();

    auto* oben = new QHBoxLayout;
    oben->addWidget(PageControl1);
    oben->addWidget(GroupListe, 1);
    auto* layout = new QVBoxLayout(Inhalt);
    layout->addLayout(oben, 1);
    layout->addWidget(Auftragszeile);
    resize(900, 560);
}

// A job still running ends on the writer's thread by itself; its answer is dropped.
TFormMassenAktionen::~TFormMassenAktionen() = default;

// A close request is refused while a job runs, so the window is still there to take the answer and
// show its message. Otherwise the base class decides.
void TFormMassenAktionen::closeEvent(QCloseEvent* event)
{
    if (m_AuftragLaeuft) {
        event->ignore();
        return;
    }
    TFrmBase::closeEvent(event);
}

// The one place that switches between busy and idle, so flag, controls, job line and cursor can't
// drift apart. Disabling PageControl1 disables every button on its pages with it; the list on the
// right stays usable, which is why a job must not depend on the list after its start.
void TFormMassenAktionen::ZeigeAuftrag(bool laeuft, const QString& hinweis)
{
    m_AuftragLaeuft = laeuft;
    PageControl1->setEnabled(!laeuft);
    btnSave->setEnabled(!laeuft);
    sAuftrag->setText(hinweis);
    Auftragszeile->setVisible(laeuft);
    if (laeuft)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

// Short form for jobs that only need a message at the end: erfolg on success, otherwise the text
// the job left in its error string. erfolg is captured by value because the answer arrives after
// this call has returned.
void TFormMassenAktionen::StarteAuftrag(const QString& hinweis,
                                        std::function<bool(QString*)> arbeit, const QString& erfolg)
{
    StarteAuftrag(hinweis, std::move(arbeit), [erfolg](bool ok, const QString& fehler) {
        if (ok)
            ZeigeInfo(erfolg);
        else
            ZeigeFehler(fehler);
    });
}

// Hands arbeit to the writer and returns at once; danach gets the result later. arbeit runs off
// the window thread, so it must not touch widgets, and it must return false with a text in its
// QString on failure. danach may use widgets and message boxes. Everything both need has to be
// captured by value or shared ownership, since the caller's locals are gone by then.
void TFormMassenAktionen::StarteAuftrag(const QString& hinweis,
                                        std::function<bool(QString*)> arbeit,
                                        std::function<void(bool, const QString&)> danach)
{
    // A second start is dropped silently: neither its arbeit nor its danach is called, and
    // AuftragFertig is not emitted for it.
    if (m_AuftragLaeuft)
        return;
    // Made at the first job and kept for later ones, so a window that starts no job never creates
    // a writer.
    if (!m_Schreiber)
        m_Schreiber = std::make_unique<TStatistikLeser>(this);
    GibGemeinsameAbfragenFrei();
    ZeigeAuftrag(true, hinweis);
    m_Schreiber->Schreibe(
        std::move(arbeit),
        [this, danach = std::move(danach)](bool ok, const QString& fehler) {
            // The window is released before danach runs, because danach opens message boxes: they
            // appear over an idle window, and danach could itself start a follow-up job, which the
            // m_AuftragLaeuft check would otherwise drop. AuftragFertig comes last, after danach
            // has returned.
            ZeigeAuftrag(false);
            danach(ok, fehler);
            emit AuftragFertig(ok);
        },
        QStringLiteral("Der Auftrag wurde abgebrochen: "));
}

QWidget* TFormMassenAktionen::SeiteWaehle()
{
    // Created without a parent; addTab in the constructor hands the page to the tab widget, which
    // then owns it. The same holds for the other two pages.
    auto* seite = new QWidget;
    seite->setObjectName(QStringLiteral("TabSheet1"));
    auto* gruppe = new QGroupBox(QStringLiteral("Auswahl für Export / Löschen"), seite);
    auto* l = new QVBoxLayout(gruppe);
    using F = TFormMassenAktionen;
    AktionsKnopf(gruppe, l, "btnFahrer", QStringLiteral("Liste aller Fahrer"), this,
                 &F::btnFahrerClick);
    AktionsKnopf(gruppe, l, "btnFahrzeuge", QStringLiteral("Liste aller Fahrzeuge"), this,
                 &F::btnFahrzeugeClick);
    AktionsKnopf(gruppe, l, "btnRennbahn", QStringLiteral("Liste aller Rennbahnen"), this,
                 &F::btnRennbahnClick);
    AktionsKnopf(gruppe, l, "btnSerienRennen", QStringLiteral("Liste Serien Rennen"), this,
                 &F::btnSerienRennenClick);
    l->addSpacing(12);
    AktionsKnopf(gruppe, l, "BitBtn1", QStringLiteral("Statistik löschen"), this, &F::BitBtn1Click);
    AktionsKnopf(gruppe, l, "btnFavoDel", QStringLiteral("Favoriten löschen"), this,
                 &F::btnFavoDelClick);
    AktionsKnopf(gruppe, l, "sBitBtnOpt", QStringLiteral("DB Dateigröße optimieren"), this,
                 &F::sBitBtnOptClick);
    AktionsKnopf(gruppe, l, "sBtnFenster", QStringLiteral("LapwerkV2 Registry löschen"), this,
                 &F::sBtnFensterClick);
    l->addStretch();
    auto* layout = new QVBoxLayout(seite);
    layout->addWidget(gruppe);
    return seite;
}

// The page's buttons work on the entries of the list on the right, apart from the picture
// renaming, which goes through whole tables whatever is listed.
QWidget* TFormMassenAktionen::SeiteAktion()
{
    auto* seite = new QWidget;
    seite->setObjectName(QStringLiteral("TabSheet2"));
    auto* gruppe = new QGroupBox(QStringLiteral("Aktion Auswahl"), seite);
    auto* l = new QVBoxLayout(gruppe);
    using F = TFormMassenAktionen;
    AktionsKnopf(gruppe, l, "btnDelete", QStringLiteral("Löschen"), this, &F::btnDeleteClick);
    AktionsKnopf(gruppe, l, "btnExport", QStringLiteral("Export"), this, &F::btnExportClick);
    AktionsKnopf(gruppe, l, "btnAktivieren", QStringLiteral("Aktivieren"), this,
                 &F::btnAktivierenClick);
    AktionsKnopf(gruppe, l, "btnDeaktivieren", QStringLiteral("Deaktivieren"), this,
                 &F::btnDeaktivierenClick);
    AktionsKnopf(gruppe, l, "btnTankProfil", QStringLiteral("Tankprofil setzen"), this,
                 &F::btnTankProfilClick);
    AktionsKnopf(gruppe, l, "btnFzDatenVorlage", QStringLiteral("FzEigenschaften Vorlage setzen"),
                 this, &F::btnFzDatenVorlageClick);
    AktionsKnopf(gruppe, l, "btnFzdatenImport", QStringLiteral("FzEigenschaften kopieren"), this,
                 &F::btnFzdatenImportClick);
    AktionsKnopf(gruppe, l, "sBitBtn1", QStringLiteral("Bilder in MD5 umbenennen"), this,
                 &F::sBitBtn1Click);
    l->addStretch();
    auto* layout = new QVBoxLayout(seite);
    layout->addWidget(gruppe);
    return seite;
}

QWidget* TFormMassenAktionen::SeiteImport()
{
    auto* seite = new QWidget;
    seite->setObjectName(QStringLiteral("TabSheet3"));
    auto* gruppe = new QGroupBox(QStringLiteral("Import"), seite);
    auto* l = new QVBoxLayout(gruppe);
    AktionsKnopf(gruppe, l, "btnImport", QStringLiteral("Import starten"), this,
                 &TFormMassenAktionen::btnImportClick);
    l->addWidget(new QLabel(QStringLiteral("Aktion wenn Datensatz bereits existiert"), gruppe));
    // All four radio buttons have the same parent, so Qt keeps exactly one of them checked, even
    // though a label sets the fourth one apart. A button moved into another container would leave
    // this exclusive group.
    rbNachfragen = new QRadioButton(QStringLiteral("Nachfragen"), gruppe);
    rbUeberschreiben = new QRadioButton(QStringLiteral("Überschreiben"), gruppe);
    rbUmbenennen = new QRadioButton(QStringLiteral("Importieren und Umbenennen"), gruppe);
    l->addWidget(rbNachfragen);
    l->addWidget(rbUeberschreiben);
    l->addWidget(rbUmbenennen);
    l->addWidget(
        new QLabel(QStringLiteral("Aktion unabhängig ob Datensatz existiert oder nicht"), gruppe));
    rbImmerUmbenennen =
        new QRadioButton(QStringLiteral("Alles Importieren und Umbenennen"), gruppe);
    l->addWidget(rbImmerUmbenennen);
    // The starting choice. btnImportClick has no branch for it: with this button checked the
    // import keeps the mode it was constructed with.
    rbNachfragen->setChecked(true);
    l->addWidget(new QLabel(QStringLiteral("Umbenennung starten mit"), gruppe));
    ePrefix = new QLineEdit(QStringLiteral("_"), gruppe);
    ePrefix->setObjectName(QStringLiteral("ePrefix"));
    l->addWidget(ePrefix);
    sMemoImport = new QPlainTextEdit(gruppe);
    sMemoImport->setObjectName(QStringLiteral("sMemoImport"));
    sMemoImport->setReadOnly(true);
    // Without wrapping each log message stays on one line and long ones scroll sideways.
    sMemoImport->setLineWrapMode(QPlainTextEdit::NoWrap);
    l->addWidget(sMemoImport, 1);
    auto* layout = new QVBoxLayout(seite);
    layout->addWidget(gruppe);
    return seite;
}

bool TFormMassenAktionen::HatAuswahl() const
{
    return FrameAuswahlMassenAktionen->HatAuswahl();
}

// Fills the list frame for one kind of record. art is one of the ci... constants, the same values
// the entries carry in Typ, which btnTankProfilClick later compares. The old entries are removed
// first so that kinds don't mix.
void TFormMassenAktionen::ZeigeListe(qint32 art)
{
    FrameAuswahlMassenAktionen->tvItems->clear();
    FrameAuswahlMassenAktionen->LadeAuswahl(art, QString());
    FrameAuswahlMassenAktionen->LadeEintraege(art, QString());
}

void TFormMassenAktionen::btnFahrerClick()
{
    ZeigeListe(ciFahrer);
}

void TFormMassenAktionen::btnFahrzeugeClick()
{
    ZeigeListe(ciFahrzeug);
}

void TFormMassenAktionen::btnRennbahnClick()
{
    ZeigeListe(ciRennbahn);
}

// Race series don't go through LadeAuswahl and LadeEintraege: both trees are emptied and the rows
// are added one by one from LeseSerienEintraege.
void TFormMassenAktionen::btnSerienRennenClick()
{
    FrameAuswahlMassenAktionen->tv->clear();
    FrameAuswahlMassenAktionen->tvItems->clear();
    QList<TControlInfo> serien;
    QString fehler;
    // After a read error the message is shown and the loop still runs over whatever was read; with
    // an empty list it adds nothing.
    if (!LeseSerienEintraege(serien, &fehler))
        ZeigeFehler(fehler);
    for (const TControlInfo& s : std::as_const(serien))
        FrameAuswahlMassenAktionen->NeuerEintrag(s, false);
}

// The selection is checked before the question, so an empty list ends the click without a dialog.
void TFormMassenAktionen::btnDeleteClick()
{
    if (!HatAuswahl() ||
        !FrageJaNein(QStringLiteral("Sollen alle ausgewählten Datensätze gelöscht werden ?")))
        return;
    LoescheMassenEintraege(FrameAuswahlMassenAktionen->Eintraege());
    ZeigeInfo(QStringLiteral("Alle ausgewählten Datensätze wurden gelöscht !"));
    // Otherwise the list would go on offering the entries just handed to the deletion.
    FrameAuswahlMassenAktionen->tvItems->clear();
}

// Shared by both buttons: 1 activates, 0 deactivates. The word is chosen once and used in the
// question and in the success message, so both fit the action. A false result is reported as the
// kinds that have no active mark, not as a database error. The list stays filled, so the same
// selection can be switched back right away.
void TFormMassenAktionen::SetzeAktiv(int wert)
{
    if (!HatAuswahl())
        return;
    const QString wort = wert == 1 ? QStringLiteral("aktiviert") : QStringLiteral("deaktiviert");
    if (!FrageJaNein(QStringLiteral("Sollen alle ausgewählten Datensätze ") + wort +
                     QStringLiteral(" werden ?")))
        return;
    if (SetzeMassenAktiv(FrameAuswahlMassenAktionen->Eintraege(), wert))
        ZeigeInfo(QStringLiteral("Alle ausgewählten Datensätze wurden ") + wort +
                  QStringLiteral(" !"));
    else
        ZeigeInfo(QStringLiteral("Serien Rennen und Sessions können nicht aktiviert bzw. "
                                 "deaktiviert werden !"));
}

void TFormMassenAktionen::btnAktivierenClick()
{
    SetzeAktiv(1);
}

void TFormMassenAktionen::btnDeaktivierenClick()
{
    SetzeAktiv(0);
}

// Selection first, then the file, then the writing, so nobody picks a file for an empty list. The
// export runs directly in the click handler and blocks the window until it is done.
void TFormMassenAktionen::btnExportClick()
{
    if (!HatAuswahl())
        return;
    const QString datei = WaehleDatei(this, true);
    if (datei.isEmpty())
        return;
    // The trailing underscore is needed because export is a C++ keyword; import, used below, is
    // still allowed as a variable name.
    TMassenExport export_(MassenDatenPfad());
    if (export_.Exportiere(FrameAuswahlMassenAktionen->Eintraege(), datei))
        ZeigeInfo(QStringLiteral("Alle ausgewählten Datensätze wurden Exportiert !"));
    else
        ZeigeFehler(export_.Fehler());
}

// Sets mode, prefix and both callbacks before Importiere starts, because the import uses them
// while it runs. It runs on the window thread, which is what lets Frage open a dialog and
// Protokoll write to the memo directly. The memo is not cleared, so the logs of several imports
// follow one another.
void TFormMassenAktionen::btnImportClick()
{
    const QString datei = WaehleDatei(this, false);
    if (datei.isEmpty())
        return;
    // An empty prefix is replaced in the field itself, so the user sees the one that is really
    // used.
    if (ePrefix->text().isEmpty())
        ePrefix->setText(QStringLiteral("_"));
    TMassenImport import(MassenDatenPfad());
    import.Prefix = ePrefix->text();
    if (rbUeberschreiben->isChecked())
        import.Modus = TImportModus::Ueberschreiben;
    else if (rbUmbenennen->isChecked())
        import.Modus = TImportModus::Umbenennen;
    else if (rbImmerUmbenennen->isChecked())
        import.Modus = TImportModus::AllesUmbenennen;
    import.Frage = [](const QString& frage) { return FrageJaNein(frage);
};
import.Protokoll = [this](const QString& zeile) { sMemoImport->appendPlainText(zeile);
}
;
// Three outcomes: a failed import shows its error, one that ran but refused records shows its
// result text as a warning, and one without refusals shows the same kind of text as plain
// information.
if (!import.Importiere(datei))
    ZeigeFehler(import.Fehler());
else if (import.Abgelehnt() > 0)
    ZeigeWarnung(import.ErgebnisText());
else
    ZeigeInfo(import.ErgebnisText());
}

// The question is asked here on the window thread; the job captures nothing and so can't reach the
// window.
void TFormMassenAktionen::BitBtn1Click()
{
    if (!FrageJaNein(QStringLiteral("Sollen alle Statistikdaten unwiderruflich gelöscht werden ?")))
        return;
    StarteAuftrag(
        QStringLiteral("Statistik wird gelöscht …"),
        [](QString* fehler) {
            // On failure the reason from LoescheStatistik is kept and put behind a sentence for
            // the user. The right side is built completely before the assignment, so the old text
            // is read before it is overwritten.
            if (LoescheStatistik(fehler))
                return true;
            *fehler = QStringLiteral("Die Statistik konnte nicht gelöscht werden, sie ist "
                                     "unverändert: ") +
                      *fehler;
            return false;
        },
        QStringLiteral("Alle Statistikdaten wurden gelöscht !"));
}

// Done directly in the click handler without StarteAuftrag, so the window is neither locked nor
// AuftragFertig emitted.
void TFormMassenAktionen::btnFavoDelClick()
{
    if (!FrageJaNein(QStringLiteral(
            "Sollen alle Favoriten (Einfaches Rennen) unwiderruflich gelöscht werden ?")))
        return;
    QString fehler;
    if (LoescheFavoriten(&fehler))
        ZeigeInfo(QStringLiteral("Alle Favoriten wurden gelöscht !"));
    else
        ZeigeFehler(fehler);
}

void TFormMassenAktionen::sBitBtnOptClick()
{
    if (!FrageJaNein(QStringLiteral("Soll nun die DB optimiert werden ?")))
        return;
    StarteAuftrag(
        QStringLiteral("Datenbank wird optimiert …"),
        [](QString* fehler) {
            // Same pattern as the deletion of the statistics: the detail stays at the end of the
            // message, and false makes StarteAuftrag show it as an error.
            if (OptimiereDatenbanken(fehler))
                return true;
            *fehler = QStringLiteral("Die DB konnte nicht optimiert werden: ") + *fehler;
            return false;
        },
        QStringLiteral("DB wurde optimiert !"));
}

void TFormMassenAktionen::sBtnFensterClick()
{
    if (!FrageJaNein(
            QStringLiteral("Soll komplette Registry LapwerFrAuswahl.tvItems2 gelöscht werden ?")))
        return;
    LoescheMassenRegistry();
    ZeigeInfo(QStringLiteral("Registry LapwerFrAuswahl.tvItems2 wurde gelöscht !"));
}

void TFormMassenAktionen::btnTankProfilClick()
{
    if (!HatAuswahl())
        return;
    const QString name =
        WaehleVorlage(this, otTankSimu, QStringLiteral("Wähle Vorlage Tank-Verbrauch"));
    if (name.isEmpty() || !FrageJaNein(QStringLiteral(
                              "Alle ausgewählten Fahrzeuge bekommen nun das neue Tankprofil ?")))
        return;
    int anzahl = 0;
    // Only cars have a refuelling profile, so other kinds in the list are skipped, and a car
    // counts only when SetzeTankprofil reports success. With 5 cars and 2 drivers listed and one
    // car failing, the message says 4.
    for (const TControlInfo& e : FrameAuswahlMassenAktionen->Eintraege())
        if (e.Typ == ciFahrzeug && SetzeTankprofil(e.ID, name))
            ++anzahl;
    FrameAuswahlMassenAktionen->tvItems->clear();
    ZeigeInfo(QString::number(anzahl) +
              QStringLiteral(" Fahrzeuge haben das neue Tankprofil bekommen"));
}

// Asks twice: first about losing the present inputs, then, with the template chosen, about
// applying it. Leaving the picker without a name ends the action before anything is written.
void TFormMassenAktionen::btnFzDatenVorlageClick()
{
    if (!FrageJaNein(QStringLiteral("Beim laden einer neuen FahrzeugEigenschafts-Vorlage gehen "
                                    "alle bisherigen Eingaben verloren.\n\r"
                                    "Trotzdem neue Vorlagen laden ?")))
        return;
    const QString name =
        WaehleVorlage(this, otCarDataKonfig, QStringLiteral("Vorlage Fahrzeug Eigenschaften"));
    if (name.isEmpty() || !FrageJaNein(QStringLiteral(
                              "Alle ausgewählten Fahrzeuge bekommen nun die neue Fahrzeugdaten "
                              "Vorlage ?")))
        return;
    const int anzahl = SetzeFzEigenschaftenVorlage(FrameAuswahlMassenAktionen->Eintraege(), name);
    FrameAuswahlMassenAktionen->tvItems->clear();
    ZeigeInfo(QString::number(anzahl) +
              QStringLiteral(" Fahrzeuge haben die neue Fahrzeugdaten Vorlage bekommen"));
}

// Copies the properties of one source car to the listed cars. The source is VorlageFahrzeug, the
// car marked by right click in the list, and is separate from the selection. Unlike the template
// handler it leaves the list filled.
void TFormMassenAktionen::btnFzdatenImportClick()
{
    const QString vorlage = FrameAuswahlMassenAktionen->VorlageFahrzeug;
    if (vorlage.isEmpty()) {
        ZeigeInfo(QStringLiteral("Fahrzeug mit der rechten Maustaste rechts auswählen.\n\r"
                                 "Die FahrzeugEigenschaften von diesem Fahrzeug wird dann für "
                                 "alle ausgewählten verwendet"));
        return;
    }
    // A source car without an assigned template is refused before the question, since there would
    // be nothing to copy from it.
    if (FzEigenschaftenVorlageVon(vorlage).isEmpty()) {
        ZeigeFehler(QStringLiteral("Dem ausgewählten Fahrzeug \"%1\" wurde noch keine Vorlage "
                                   "zugewiesen !")
                        .arg(vorlage));
        return;
    }
    if (!FrageJaNein(QStringLiteral("Soll nun für alle ausgewählten Fahrzeuge die "
                                    "FahrzeugEigenschaften von Fahrzeug: ") +
                     vorlage + QStringLiteral(" eingespielt werden ?")))
        return;
    const int anzahl = KopiereFzEigenschaften(FrameAuswahlMassenAktionen->Eintraege(), vorlage);
    ZeigeInfo(QString::number(anzahl) +
              QStringLiteral(" Fahrzeuge haben neue FahrzeugDaten bekommen"));
}

void TFormMassenAktionen::sBitBtn1Click()
{
    if (!FrageJaNein(QStringLiteral(
            "Möchten Sie alle Bildnamen (Fahrer/Fahrzeug/Rennbahn) in das MD5 Format umbenennen "
            "?\n\rAb der Version 3.2.4 werden diese Bilder im MD5 Format automatisch "
            "abgespeichert.\n\rDies hat den Vorteil dass gleiche Bilder nicht mehr mehrfach "
            "abgespeichert werden.")))
        return;
    // Every picture file is read for its digest: on the writer's thread, its errors kept for
    // the window.
    auto fehlerListe = std::make_shared<QStringList>();
    // The error list is shared by both functions through the shared_ptr, which keeps it alive
    // after this handler has returned. It needs no lock: the job appends while it runs, and the
    // window reads only after the job has ended.
    StarteAuftrag(
        QStringLiteral("Bilder werden umbenannt …"),
        [pfad = MassenDatenPfad(), fehlerListe](QString*) {
            // The path was copied into the capture on the window thread, so the job doesn't access
            // GlobalData. The object is created inside the job and lives only there.
            TBilderMD5 md5(pfad);
            md5.Fehler = [fehlerListe](const QString& text) { fehlerListe->append(text); };
            md5.BilderZuMD5(QStringLiteral("CarItems"), QStringLiteral("Car"));
            md5.BilderZuMD5(QStringLiteral("DriverItems"), QStringLiteral("Driver"));
            md5.BilderZuMD5(QStringLiteral("CourseItems"), QStringLiteral("Course"));
            // Errors of single pictures are collected and don't fail the job, so one unreadable
            // file doesn't stop the other tables. ok is therefore false only when the writer
            // itself reports a failure.
            return true;
        },
        [fehlerListe](bool ok, const QString& fehler) {
            // The collected errors come first, one message box each, then the message for the job
            // as a whole.
            for (const QString& text : std::as_const(*fehlerListe))
                ZeigeFehler(text);
            if (!ok)
                ZeigeFehler(fehler);
            else
                MeldungsDialog(
                    QCoreApplication::applicationName(), maOhneSymbol, mkOK,
                    QStringLiteral("Alle Bildnamen wurden nun im MD5 Format abgespeichert !"));
        });
}

// The flags are set on every close through the button, whatever was done before, because the
// handlers don't record which kinds they touched. An unneeded reload is the price for never
// showing outdated lists. Without GlobalData the window just closes.
void TFormMassenAktionen::btnSaveClick()
{
    if (GlobalData) {
        GlobalData->RennbahnGeaendert = true;
        GlobalData->RennbahnListeGeaendert = true;
        GlobalData->FahrerListeGeaendert = true;
        GlobalData->FahrzeugListeGeaendert = true;
        GlobalData->KategorieAnzahlGeaendert = true;
    }
    accept();
}
