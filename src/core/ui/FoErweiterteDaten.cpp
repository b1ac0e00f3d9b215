/*
 * Edits the global ExtendedKonfig object through three tabs: settings, logging and texts. Opening
 * the dialog reloads that object from storage and copies it into the controls; saving goes the
 * other way, first testing the text fragment on a scratch object, then setting the live fields,
 * passing on the log switches and writing to the store. The grid font has no control of its own: a
 * choice waits in m_GewaehlterFont until saving. Cancelling before a save therefore leaves the
 * live settings as they were loaded.
 */
#include "core/ui/FoErweiterteDaten.h"

#include "core/Meldungen.h"
#include "core/UExtendedKonfig.h"
#include "core/UExtendedTexte.h"
#include "core/ULkData.h"
#include "core/UObject.h"
#include "core/ui/XmlEditorFeld.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace {

// The order of the two items matters: SetzeNeinJa and NeinJaWert rely on index 0 being "Nein" and
// index 1 being "Ja".
QComboBox* NeinJaBox(QWidget* eltern, const QString& name)
{
    auto* box = new QComboBox(eltern);
    box->setObjectName(name);
    box->addItems({QStringLiteral("Nein"), QStringLiteral("Ja")});
    return box;
}

void SetzeNeinJa(QComboBox* box, bool an)
{
    box->setCurrentIndex(an ? 1 : 0);
}

// An empty selection has index -1 and would count as "Ja"; the boxes here always hold two items,
// so one of them is selected from the start.
bool NeinJaWert(const QComboBox* box)
{
    return box->currentIndex() != 0;
}

} // namespace

// Builds the three tabs, rewires the save button and loads the values last, when all the controls
// that LadeWerte writes to exist.
TFrmErweiterteDaten::TFrmErweiterteDaten(QWidget* owner) : TFrmBase(owner)
{
    setObjectName(QStringLiteral("FrmErweiterteDaten"));
    setWindowTitle(QStringLiteral("Erweiterte Einstellungen"));
    cbaktiviert->hide();
    pcSeiten = new QTabWidget(Inhalt);
    (new QVBoxLayout(Inhalt))->addWidget(pcSeiten);

    auto* settings = new QWidget;
    auto* form = new QFormLayout(settings);
    edStatistikTage = new QLineEdit(settings);
    edStatistikTage->setObjectName(QStringLiteral("edStatistikTage"));
    form->addRow(QStringLiteral("Statistik Anzahl Renntage EinzelRunden"), edStatistikTage);
    seAddOnLaeufe = new QSpinBox(settings);
    seAddOnLaeufe->setObjectName(QStringLiteral("seAddOnLaeufe"));
    // The spin box enforces this range on loading as well: a stored 0 appears as 1, a stored 100
    // as 64, and saving then writes the limited value.
    seAddOnLaeufe->setRange(1, 64);
    seAddOnLaeufe->setToolTip(QStringLiteral(
        "Läuft ein AddOn-Handler so oft gleichzeitig, warten weitere Ereignisse für ihn der "
        "Reihe nach (bis 256); erst darüber hinaus wird verworfen und in der Statuszeile "
        "gemeldet"));
    form->addRow(QStringLiteral("AddOn: gleichzeitige Läufe je Handler"), seAddOnLaeufe);
    cbInternal = NeinJaBox(settings, QStringLiteral("cbInternal"));
    cbInternal->setToolTip(QStringLiteral("Freischaltung interne Hilfsroutinen für die Diagnose"));
    form->addRow(QStringLiteral("Lapwerk-ZT Internals Einschalten"), cbInternal);
    cbChecker = NeinJaBox(settings, QStringLiteral("cbChecker"));
    form->addRow(QStringLiteral("CU StartCenter Checker Ausschalten"), cbChecker);
    cbRBSKonvertieren = NeinJaBox(settings, QStringLiteral("cbRBSKonvertieren"));
    form->addRow(QStringLiteral("Menüpunkt \"RBS konvertieren\" aktivieren"), cbRBSKonvertieren);
    auto* font = new QPushButton(QStringLiteral("Ändern"), settings);
    // Keeps Enter in an input field from opening the font dialog.
    font->setAutoDefault(false);
    form->addRow(QStringLiteral("Font für Grids im SerienRennen"), font);
    cbEinzelRundenDaten = NeinJaBox(settings, QStringLiteral("cbEinzelRundenDaten"));
    form->addRow(QStringLiteral("Einzelrundendaten nicht in die DB schreiben"),
                 cbEinzelRundenDaten);
    cbAutostart = NeinJaBox(settings, QStringLiteral("cbAutostart"));
    cbAutostart->setToolTip(QStringLiteral("Nach dem Start von Lapwerk-ZT wird automatisch der "
                                           "ausgwählte Rennbildschirm gestartet"));
    form->addRow(QStringLiteral("Autostart RBS"), cbAutostart);
    pcSeiten->addTab(settings, QStringLiteral("Settings"));

    auto* logging = new QWidget;
    auto* ll = new QVBoxLayout(logging);
    ll->addWidget(
        new QLabel(QStringLiteral("Logging für folgende Komponenten einschalten"), logging));
    auto* lf = new QFormLayout;
    cbLogAddOn = NeinJaBox(logging, QStringLiteral("cbLogAddOn"));
    cbLogUSB = NeinJaBox(logging, QStringLiteral("cbLogUSB"));
    cbLogCaRzCU = NeinJaBox(logging, QStringLiteral("cbLogCaRzCU"));
    cbLogTNT = NeinJaBox(logging, QStringLiteral("cbLogTNT"));
    cbLogOnline = NeinJaBox(logging, QStringLiteral("cbLogOnline"));
    cbLogEvents = NeinJaBox(logging, QStringLiteral("cbLogEvents"));
    lf->addRow(QStringLiteral("AddOns (LogAddOn.txt)"), cbLogAddOn);
    lf->addRow(QStringLiteral("USB (LogUSB.txt)"), cbLogUSB);
    lf->addRow(QStringLiteral("CU30352 (LogCaRzCU.txt)"), cbLogCaRzCU);
    lf->addRow(QStringLiteral("TNT (LogTNT.txt)"), cbLogTNT);
    lf->addRow(QStringLiteral("Online (LogOnline.txt)"), cbLogOnline);
    lf->addRow(QStringLiteral("Events u. RealTime (LogEvents.txt)"), cbLogEvents);
    ll->addLayout(lf);
    lblDatenPfad = new QLabel(logging);
    lblDatenPfad->setWordWrap(true);
    ll->addWidget(lblDatenPfad);
    ll->addStretch();
    pcSeiten->addTab(logging, QStringLiteral("Logging"));

    auto* texte = new QWidget;
    edTexte = ErzeugeXmlEditor(texte);
    edTexte->setObjectName(QStringLiteral("edTexte"));
    // Lines typed in the editor end in a single carriage return; text already loaded keeps its own
    // line ends.
    edTexte->setEolMode(QsciScintilla::EolMac);
    (new QVBoxLayout(texte))->addWidget(edTexte);
    pcSeiten->addTab(texte, QStringLiteral("Texte"));
    pcSeiten->setCurrentIndex(0);

    // Existing receivers of the click are removed first, so the dialog is accepted only when
    // Speichern succeeds. Left connected, a base class handler could close it despite malformed
    // texts.
    disconnect(btnSave, &QPushButton::clicked, nullptr, nullptr);
    connect(btnSave, &QPushButton::clicked, this, [this] {
        if (Speichern())
            accept();
    });
    connect(font, &QPushButton::clicked, this, &TFrmErweiterteDaten::AendereFont);
    LadeWerte();
}

// Does nothing without the global settings object; the controls then keep their initial values,
// and Speichern refuses as well.
void TFrmErweiterteDaten::LadeWerte()
{
    if (!ExtendedKonfig)
        return;
    TExtendedKonfig& k = *ExtendedKonfig;
    // Reads the stored state before the controls are filled, so the dialog does not start from
    // values that are out of date.
    k.Laden();
    edStatistikTage->setText(QString::number(k.StatistikAnzahlRenntageEinzelRunden.load()));
    seAddOnLaeufe->setValue(k.AddOnMaxLaeufeProHandler.load());
    SetzeNeinJa(cbInternal, k.lapwerkInternal);
    SetzeNeinJa(cbChecker, k.CUStartCenterCheckerOff);
    SetzeNeinJa(cbRBSKonvertieren, k.bRBSKonvertieren);
    SetzeNeinJa(cbEinzelRundenDaten, k.bRoundDataNichtSchreiben);
    SetzeNeinJa(cbAutostart, k.bAutostart);
    SetzeNeinJa(cbLogAddOn, k.LogAddOn);
    SetzeNeinJa(cbLogUSB, k.LogUSB);
    SetzeNeinJa(cbLogCaRzCU, k.LogCaRzCU);
    SetzeNeinJa(cbLogTNT, k.LogTNT);
    SetzeNeinJa(cbLogOnline, k.LogOnline);
    SetzeNeinJa(cbLogEvents, k.LogEvents);
    // The texts are turned into an XML fragment here, and UebernehmeTexteFragment reads the same
    // form back on saving.
    edTexte->setText(TexteZuFragment(k));
    const QString ordner = GlobalData ? GlobalData->DatenPfad : QString();
    lblDatenPfad->setText(QStringLiteral("Die Logfiles werden ins Datenverzeichnis: ") + ordner +
                          QStringLiteral(" abgespeichert"));
}

// Starts from the font already picked in this dialog, then from the stored grid font, then from
// the dialog's own font. Opening it twice thus continues from the first choice.
void TFrmErweiterteDaten::AendereFont()
{
    const QFont start = m_GewaehlterFont ? *m_GewaehlterFont
                                         : (ExtendedKonfig ? ExtendedKonfig->FontInGrids : font());
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, start, this);
    // Only remembers the choice; ExtendedKonfig changes in Speichern. Cancelling the font dialog
    // keeps an earlier pick.
    if (ok)
        m_GewaehlterFont = f;
}

// Returns true only after the store call succeeded; each false result comes with the dialog
// staying open, because the button handler then skips accept().
bool TFrmErweiterteDaten::Speichern()
{
    if (!ExtendedKonfig)
        return false;
    TExtendedKonfig& k = *ExtendedKonfig;
    // The texts are checked before anything changes, so a malformed edit stores nothing.
    TExtendedKonfig pruefung;
    // The scratch object takes the parsed texts and is dropped at the end; only success and the
    // error message matter here.
    QString fehler;
    if (!UebernehmeTexteFragment(edTexte->text(), pruefung, fehler)) {
        ZeigeFehler(QStringLiteral("Die Texte sind kein gültiges XML:\n") + fehler);
        return false;
    }
    bool ok = false;
    // Surrounding blanks are ignored, so " 30 " gives 30. An empty field, or text such as "abc",
    // fails the conversion and stores StandardRenntage instead of 0.
    const int tage = edStatistikTage->text().trimmed().toInt(&ok);
    k.StatistikAnzahlRenntageEinzelRunden = ok ? tage : TExtendedKonfig::StandardRenntage;
    k.AddOnMaxLaeufeProHandler = seAddOnLaeufe->value();
    k.lapwerkInternal = NeinJaWert(cbInternal);
    // Some switches are negative: "Ja" here sets the Off flag and so turns the checker off, just
    // as "Ja" for the lap data below means they are not written.
    k.CUStartCenterCheckerOff = NeinJaWert(cbChecker);
    k.bRBSKonvertieren = NeinJaWert(cbRBSKonvertieren);
    k.bRoundDataNichtSchreiben = NeinJaWert(cbEinzelRundenDaten);
    k.bAutostart = NeinJaWert(cbAutostart);
    k.LogAddOn = NeinJaWert(cbLogAddOn);
    k.LogUSB = NeinJaWert(cbLogUSB);
    k.LogCaRzCU = NeinJaWert(cbLogCaRzCU);
    k.LogTNT = NeinJaWert(cbLogTNT);
    k.LogOnline = NeinJaWert(cbLogOnline);
    k.LogEvents = NeinJaWert(cbLogEvents);
    // Without a pick the optional is empty and the existing grid font stays.
    if (m_GewaehlterFont)
        k.FontInGrids = *m_GewaehlterFont;
    // The result needs no check, since the same text has just passed on the scratch object.
    UebernehmeTexteFragment(edTexte->text(), k, fehler);
    // Has to follow the six Log assignments above, so that the new switches are passed on and not
    // the old ones.
    k.UebergebeLogSchalter();
    TObjectDB store;
    if (!k.SpeichernWennVorhanden(store)) {
        ZeigeFehler(QStringLiteral("Die erweiterten Einstellungen konnten nicht gespeichert "
                                   "werden:\n") +
                    store.LetzterFehler());
        return false;
    }
    return true;
}
