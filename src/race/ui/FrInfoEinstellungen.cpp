/*
 * Shows session settings as a tree under five fixed section heads and offers a diagnostic export
 * and a ZIP import. The heads are made once in the constructor; afterwards FrameChange maps an
 * event name to sections, and BaueAbschnitt discards and rebuilds the children of one head from
 * GlobalData. The export goes from the file dialog through a save event and a track reload to
 * SchreibeBericht, so the order of these steps decides how fresh the report is. Dialogs and
 * package import are callbacks that can be replaced.
 */
#include "race/ui/FrInfoEinstellungen.h"

#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "core/UDBCache.h"
#include "core/ULkData.h"
#include "core/USystemVersion.h"
#include "core/ui/FMainSymbole.h"
#include "online/ui/FoImportZIP.h"
#include "race/UDiagnoseExport.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The member is static, so one handler serves all instances; assigning an empty function makes
// ZipImport show its message that the import is not available.
std::function<void(const QString&, QWidget*)> TFrameInfoEinstellungen::PaketImport =
    &TFormImportZIP::ZeigeImport;

namespace {

// Passing the parent to the item's constructor hangs the row into the tree, which then owns it, so
// callers may drop the returned pointer.
QTreeWidgetItem* InfoKnoten(QTreeWidgetItem* eltern, const QString& text, int bild)
{
    auto* item = new QTreeWidgetItem(eltern, {text});
    item->setIcon(0, Symbol(bild, 16));
    return item;
}

} // namespace

TFrameInfoEinstellungen::TFrameInfoEinstellungen(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameInfoEinstellungen"));
    tv = new QTreeWidget(this);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    tv->setIndentation(15);
    tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The rows must stay in the order of TAbschnitt, because the loop uses one index for both: row
    // 2 becomes Abschnitte[Kategorien]. A new section needs a row here and a case in
    // BaueAbschnitt.
    const struct
    {
        const char* Text;
        int Bild;
    } koepfe[AnzahlAbschnitte] = {{"Aktivierte AddOns", 48},
                                  {"Aktivierte Rennbildschirme", 13},
                                  {"Kategorieauswahl", 97},
                                  {"Weitere Einstellungen", 23},
                                  {"System", 26}};
    for (int i = 0; i < AnzahlAbschnitte; ++i) {
        Abschnitte[i] = new QTreeWidgetItem(tv, {QString::fromUtf8(koepfe[i].Text)});
        Abschnitte[i]->setIcon(0, Symbol(koepfe[i].Bild, 16));
    }
    btnExport = new QPushButton(Symbol(21, 16), QStringLiteral("Einstellungen Exportieren"), this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setToolTip(QStringLiteral("Exportieren der Einstellungen in eine Textdatei"));
    btnImport = new QPushButton(Symbol(58, 16), QStringLiteral("ZIP-Import"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnImport->setToolTip(QStringLiteral("Import von AddOns/Rennbildschirme über eine ZIP-Datei"));
    // One above the other: the page sits in the start centre's narrow left panel.
    auto* unten = new QVBoxLayout;
    unten->addWidget(btnExport);
    unten->addWidget(btnImport);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tv, 1);
    layout->addLayout(unten);
    tv->expandAll();

    // Cancelling gives an empty string, which Exportieren takes as the sign to do nothing;
    // value(0) also gives an empty string should the selection list be empty.
    SpeichernDialog = [this] {
        QFileDialog dialog(
            this, QStringLiteral("Export Lapwerk-ZT Einstellungen für Diagnosezwecke"),
            QStringLiteral("LapwerkZT-ExportDiag.txt"), QStringLiteral("Textdatei (*.txt)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    OeffnenDialog = [this] {
        QFileDialog dialog(this, QStringLiteral("ZIP-Importdatei auswählen"), QString(),
                           QStringLiteral("ZIP Archiv (*.ZIP *.zip)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    connect(btnExport, &QPushButton::clicked, this, &TFrameInfoEinstellungen::Exportieren);
    connect(btnImport, &QPushButton::clicked, this, &TFrameInfoEinstellungen::ZipImport);
}

// Turns the event name into three flags, one per group of sections. "RennbahnChange", for
// instance, renews Weitere and System and leaves the other three alone, while "InfoRefresh" renews
// all five. An unknown name rebuilds nothing but still expands the tree.
void TFrameInfoEinstellungen::FrameChange(const QString& name)
{
    const bool alle =
        name == QLatin1String("InfoRefresh") || name == QLatin1String("StartCenterClick");
    const bool rbs = alle || name == QLatin1String("InfoRBSRefresh");
    const bool bahn = alle || name == QLatin1String("RennbahnChange");
    if (alle)
        BaueAbschnitt(AddOns);
    if (rbs) {
        BaueAbschnitt(Rennbildschirme);
        BaueAbschnitt(Kategorien);
    }
    if (bahn) {
        BaueAbschnitt(Weitere);
        BaueAbschnitt(System);
    }
    tv->expandAll();
}

void TFrameInfoEinstellungen::BaueAbschnitt(TAbschnitt abschnitt)
{
    QTreeWidgetItem* kopf = Abschnitte[abschnitt];
    // takeChildren() detaches the rows before they are deleted, so the head stays usable for new
    // ones. This comes before the GlobalData test, so without data the section is empty rather
    // than outdated.
    qDeleteAll(kopf->takeChildren());
    if (!GlobalData)
        return;
    const tSession& s = GlobalData->Session;
    switch (abschnitt) {
    case AddOns:
        for (const QString& addOn : s.OptionenRennen.AktiveAddOns) {
            QTreeWidgetItem* knoten = InfoKnoten(kopf, addOn, 48);
            QString version;
            QString entwickler;
            // An add-on without information keeps its row, only without the two detail rows.
            if (AddOnInfo(addOn, version, entwickler)) {
                new QTreeWidgetItem(knoten, {QStringLiteral("Version : ") + version});
                new QTreeWidgetItem(knoten, {QStringLiteral("Entwickler : ") + entwickler});
            }
        }
        break;
    case Rennbildschirme: {
        // Limited to 0 to 8 because the number serves as an index into the ScreenName arrays. The
        // loop includes both ends, and entry 0 is shown without a monitor prefix: a setting of 2
        // gives entries 0, 1 and 2 with three rows each, nine in all, and a setting of 12 is
        // treated as 8.
        const int monitore = qBound(0, s.AllgemeineEinstellungen.seAnzahlMonitore, 8);
        for (int m = 0; m <= monitore; ++m) {
            const QString p =
                m == 0 ? QString()
                       : QStringLiteral("Monitor ") + QString::number(m) + QLatin1Char(' ');
            InfoKnoten(kopf, p + QStringLiteral("Rennen: ") + s.sessionScreenAuswahlR.ScreenName[m],
                       13);
            InfoKnoten(
                kopf, p + QStringLiteral("Training: ") + s.sessionScreenAuswahlT.ScreenName[m], 13);
            InfoKnoten(kopf, p + QStringLiteral("Quali: ") + s.sessionScreenAuswahlQ.ScreenName[m],
                       13);
        }
        break;
    }
    case Kategorien: {
        // Typ tells KategorieNamenVon which kind of category the stored condition belongs to: 0
        // for drivers, 1 for vehicles, the same numbers the race options page hands to its
        // category trees.
        const struct
        {
            const char* Text;
            int Bild;
            QString Bedingung;
            int Typ;
        } arten[] = {{"Fahrer", 92, s.OptionenRennen.KategorieFahrer, 0},
                     {"Fahrzeug", 93, s.OptionenRennen.KategorieFahrzeug, 1}};
        for (const auto& art : arten) {
            const QStringList namen = KategorieNamenVon(art.Bedingung, art.Typ);
            const QString text = QString::fromUtf8(art.Text);
            if (namen.isEmpty()) {
                InfoKnoten(kopf, text + QStringLiteral(": Alle Kategorien"), art.Bild);
                continue;
            }
            QTreeWidgetItem* knoten = InfoKnoten(kopf, text, art.Bild);
            for (const QString& name : namen)
                new QTreeWidgetItem(knoten, {name});
        }
        break;
    }
    case Weitere: {
        if (GlobalData->RunTime.CUBahn) {
            const tCu30352& cu = GlobalData->Cu30352;
            const tControlCenterCU& werte = s.ControlCenterCU;
            if (!s.sCUVersion.isEmpty())
                InfoKnoten(kopf,
                           QStringLiteral("CU Version = ") + s.sCUVersion + QStringLiteral(" (") +
                               s.sCUVersionDate + QLatin1Char(')'),
                           120);
            // The three parts are collected separately and joined into one row at the end, so a
            // later test can still replace what an earlier one wrote.
            QString tank;
            if (cu.CCU_TankInhalt) {
                InfoKnoten(kopf,
                           QStringLiteral("TankInhalt von den Fahrzeugen holen (Carrera-Tanken)"),
                           35);
                tank = QStringLiteral("TankInhalt: ") +
                       QString::number(CUProzent(werte.CUTankInhalt)) + QStringLiteral(" %");
            } else {
                InfoKnoten(kopf, QStringLiteral("Lapwerk-Tanken aktiviert"), 35);
            }
            QString geschw;
            QString bremse;
            if (cu.CCU_ProfileAktiviert) {
                geschw = QStringLiteral("GeschwWert und BremsWert kommen von den Profilen");
            } else {
                geschw = QStringLiteral("GeschwWert: ") +
                         QString::number(CUProzent(werte.CUGeschwindigkeit)) + QStringLiteral(" %");
                bremse = QStringLiteral("BremsWert: ") +
                         QString::number(CUProzent(werte.CUBremse)) + QStringLiteral(" %");
            }
            // Tested last because it overrides both branches above: when setting the values is
            // switched off, neither the percentages nor the profile note may remain.
            if (cu.CCU_GeschwBremswertNichtSetzen) {
                geschw = QStringLiteral("GeschwWert und BremsWert setzen ausgeschaltet");
                bremse.clear();
            }
            InfoKnoten(kopf, QStringList{tank, geschw, bremse}.join(QLatin1Char(' ')), 120);
        }
        QString training = QStringLiteral("Freies Training");
        // TrZeitRunden holds minutes in mode 1 and laps in mode 2, so the value 10 reads as "10
        // Min." or "10 Runden". Any other mode is shown as free training.
        if (s.TrModus == 1)
            training = QStringLiteral("Zeittraining ") + QString::number(s.TrZeitRunden) +
                       QStringLiteral(" Min.");
        else if (s.TrModus == 2)
            training = QStringLiteral("Rundentraining ") + QString::number(s.TrZeitRunden) +
                       QStringLiteral(" Runden");
        InfoKnoten(kopf, training, 43);
        QString quali = QStringLiteral("Qualifikation - Erste Runde einfahren, zweite Runde zählt");
        // Mode 1 is timed, with QualiZeitSek choosing between seconds and minutes; mode 2 takes
        // its laps from a separate field. Any other value keeps the default text.
        if (s.QualiModus == 1)
            quali = QStringLiteral("Qualifikation ") + QString::number(s.QualiZeit) +
                    (s.QualiZeitSek ? QStringLiteral(" Sek.") : QStringLiteral(" Min."));
        else if (s.QualiModus == 2)
            quali = QStringLiteral("Qualifikation ") + QString::number(s.QualiRunden) +
                    QStringLiteral(" Runden");
        InfoKnoten(kopf, quali, 37);
        break;
    }
    case System: {
        // Kept in the member as well as shown, so VersionZeile() gives the line from the last
        // build of this section and is empty before that.
        m_VersionZeile = ProgrammVersionsZeile();
        QString system;
        HoleWindowsVersion(system);
        InfoKnoten(kopf, m_VersionZeile, 26);
        InfoKnoten(kopf, QStringLiteral("Windows Version: ") + system, 26);
        break;
    }
    case AnzahlAbschnitte:
        break;
    }
}

void TFrameInfoEinstellungen::Exportieren()
{
    const QString datei = SpeichernDialog();
    if (datei.isEmpty())
        return;
    // Sent before anything is read, so that entries still open in the start centre are in the
    // session when the report is made. After a cancelled dialog nothing is stored.
    SendFrameChange(QStringLiteral("SaveData"));
    // A missing track is a finding of the report, not an error box in the middle of it.
    QString hinweis;
    // The name is looked up in the list first, ignoring case, and only a track found there is
    // loaded. Otherwise hinweis carries the finding, and the report is written all the same.
    if (DBCache && GlobalData) {
        const QString name = GlobalData->Session.RennbahnName;
        QStringList bahnen;
        DBCache->HoleRennbahnListe(bahnen);
        if (name.trimmed().isEmpty())
            hinweis = QStringLiteral("*** Keine aktive Rennbahn ausgewählt ***");
        else if (!bahnen.contains(name, Qt::CaseInsensitive))
            hinweis = QStringLiteral("*** Aktivierte Rennbahn %1 nicht gefunden (nicht vorhanden "
                                     "oder nicht aktiv) ***")
                          .arg(name);
        else
            DBCache->LadeRennbahn(name);
    }
    SchreibeBericht(datei, hinweis);
}

bool TFrameInfoEinstellungen::SchreibeBericht(const QString& datei, const QString& bahnHinweis)
{
    tDiagnoseUmfeld umfeld = AktuellesDiagnoseUmfeld();
    umfeld.BahnHinweis = bahnHinweis;
    // Stored before writing, so Bericht() gives the text even when the file could not be written.
    m_Bericht = ErzeugeDiagnoseBericht(umfeld);
    QString fehler;
    if (!SchreibeDiagnoseBericht(datei, m_Bericht, fehler)) {
        ZeigeFehler(fehler);
        return false;
    }
    ZeigeInfo(QStringLiteral("Lapwerk-ZT Einstellungen in die Datei: ") + datei +
              QStringLiteral(" geschrieben"));
    return true;
}

void TFrameInfoEinstellungen::ZipImport()
{
    const QString datei = OeffnenDialog();
    if (datei.isEmpty())
        return;
    // A dialog put in place of the default may return any path, so existence is tested here as
    // well.
    if (!QFileInfo::exists(datei)) {
        ZeigeFehler(QStringLiteral("Datei: ") + datei + QStringLiteral(" nicht gefunden !"));
        return;
    }
    // Calling an empty std::function throws, so a missing handler is turned into a message first.
    if (!PaketImport) {
        ZeigeFehler(QStringLiteral("Der ZIP-Import ist in dieser Version nicht verfügbar"));
        return;
    }
    PaketImport(datei, this);
}
