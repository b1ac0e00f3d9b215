/*
 * Offers the bundled Windows setups, checks what Linux needs, counts sensor modules and sends one
 * to its bootloader. Setups go through StarteSetup, which finds the file, shows the run panel,
 * waits in m_Lauf.Laufe and translates how it ended; InstallationStarten chains the ticked ones,
 * SensorTreiberStarten runs a single one. The cancel button has to work during that wait, so other
 * slots can be entered then too. m_InstallationLaeuft covers the whole chain and m_Lauf.Laeuft() a
 * single setup; together they block closing and a second start.
 */
#include "devices/ui/FoInstaller.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/ULkFarbe.h"
#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"
#include "core/ui/FoPdfAnsicht.h"
#include "devices/usb/UUSBBox.h"
#include "devices/usb/UUSBZugriff.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Holds "Checked" once the user has declined the dialog at program start; Schliessen writes it and
// ZeigeBeimStart reads it.
const QString InstallerWert = QStringLiteral("LapwerkInstaller");

// Relative to a driver folder; FindeSetup puts the base in front. The same text names the setup in
// messages and in the result label.
const QString PL2303Setup = QStringLiteral("KabelTreiber/pl2303hx/PL2303Setup.exe");
const QString FTDISetup = QStringLiteral("KabelTreiber/ftdi/CDM20814.exe");
const QString SprachSetup1 = QStringLiteral("SprachEngine/lhttsged.exe");
const QString SprachSetup2 = QStringLiteral("SprachEngine/spchapi.exe");
const QString SensorSetup = QStringLiteral("Sensor-Modul/zadig_2.2.exe");

// Empty without GlobalData, which turns the paths built from it into relative ones.
QString ProgrammPfad()
{
    return GlobalData ? GlobalData->ProgrammPfad : QString();
}

// A red for failure texts that reads (contrast 4.5:1 or more) on `grund`: dark on light
// backgrounds, light on dark ones; the skin's own text colour when no red does.
QColor LesbaresRot(const QColor& grund, const QColor& text)
{
    // The dark red suits light backgrounds, the light one dark backgrounds. On a middle grey like
    // 0x808080 both reach only about 2:1 by the WCAG formula, so the text colour is returned.
    for (const QColor& rot : {QColor(0xb0, 0x00, 0x00), QColor(0xff, 0x9c, 0x9c)})
        if (FarbKontrast(rot, grund) >= 4.5)
            return rot;
    return text;
}

} // namespace

TFormInstaller::TFormInstaller(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FormInstaller"));
    setWindowTitle(QStringLiteral(
        "Installation Treiber [Aufruf auch über: ConfigCenter->Basis Einstellungen->Treiber]"));
    resize(620, 420);

    Seiten = new QTabWidget(Inhalt);
    auto* layout = new QVBoxLayout(Inhalt);
    layout->addWidget(Seiten);

    // Page 1: cables and speech engine.
    auto* seite1 = new QWidget;
    cbPL2303 = new QCheckBox(
        QStringLiteral("USB-Kabel Treiber für das Meterware Kabel (PL2303-Chip mit farbigem "
                       "Stecker) "),
        seite1);
    cbFTDI = new QCheckBox(QStringLiteral("USB-Kabel Treiber für das 1,8 Meter Kabel (FTDI-Chip)"),
                           seite1);
    // Only the wording of the checkbox depends on this; the test ignores case and matches the
    // folder anywhere in the path.
    const bool imPgm = ProgrammPfad().toUpper().contains(QLatin1String("/PGM/"));
    cbSprachEngine =
        new QCheckBox(imPgm ? QStringLiteral("Michrosoft Sprachengine Installieren")
                            : QStringLiteral("Microsoft Sprachengine erneut installieren"),
                      seite1);
    btnInstallation = new QPushButton(QStringLiteral("Installation starten"), seite1);
    auto* l1 = new QVBoxLayout(seite1);
    // Makes the hidden line beneath a checkbox in which PruefeAngebot names the missing setup
    // files.
    const auto fehltZeile = [seite1] {
        auto* zeile = new QLabel(seite1);
        zeile->setWordWrap(true);
        zeile->setContentsMargins(24, 0, 0, 4);
        zeile->hide();
        return zeile;
    };
    lblPL2303Fehlt = fehltZeile();
    lblFTDIFehlt = fehltZeile();
    lblSprachEngineFehlt = fehltZeile();
    l1->addWidget(cbPL2303);
    l1->addWidget(lblPL2303Fehlt);
    l1->addWidget(cbFTDI);
    l1->addWidget(lblFTDIFehlt);
    l1->addWidget(cbSprachEngine);
    l1->addWidget(lblSprachEngineFehlt);
    lblErgebnis = new QLabel(seite1);
    lblErgebnis->setObjectName(QStringLiteral("lblErgebnis"));
    lblErgebnis->setWordWrap(true);
    l1->addWidget(lblErgebnis);
    l1->addStretch();
    l1->addWidget(btnInstallation, 0, Qt::AlignLeft);
    Seiten->addTab(seite1, QStringLiteral("Sprachengine/USB-Kabel"));

    // Page 2: the box driver.
    auto* seite2 = new QWidget;
    auto* l2 = new QVBoxLayout(seite2);
    // The steps are plain char literals, so fromUtf8 is needed to keep their umlauts.
    for (const char* schritt :
         {"1. Alle Sensor-Module über USB anschließen und einschalten.",
          "2. \"Starte Sensor-Modul Treiber Installation\" drücken und den Anweisungen folgen.",
          "3. Die Sensor-Module einmal ausstecken und wieder anstecken.",
          "4. Mit \"Zeige Anzahl gefundener Sensor-Modul(en)\" prüfen, ob alle erkannt werden."})
        l2->addWidget(new QLabel(QString::fromUtf8(schritt), seite2));
    btnSensorTreiber =
        new QPushButton(QStringLiteral("Starte Sensor-Modul Treiber Installation"), seite2);
    btnAnzahlBoxen =
        new QPushButton(QStringLiteral("Zeige Anzahl gefundener Sensor-Modul(en)"), seite2);
    // "hilfe" is no real address: QLabel does not open links by itself by default but emits
    // linkActivated, which leads to HilfeOeffnen.
    lblHilfe = new QLabel(QStringLiteral("<a href=\"hilfe\">Ausführliche Hilfe zur Sensor-Modul "
                                         "Treiber Installation finden Sie hier</a>"),
                          seite2);
    l2->addWidget(btnSensorTreiber, 0, Qt::AlignLeft);
    l2->addWidget(btnAnzahlBoxen, 0, Qt::AlignLeft);
    l2->addStretch();
    l2->addWidget(lblHilfe);
    Seiten->addTab(seite2, QStringLiteral("Sensor-Modul-Treiber"));

    // Page 3: firmware.
    auto* seite3 = new QWidget;
    seBoxNummer = new QSpinBox(seite3);
    // BootLoaderAktivieren compares this with a single byte read from the module, hence the limit
    // of 255.
    seBoxNummer->setRange(1, 255);
    seBoxNummer->setValue(1);
    btnBootLoader = new QPushButton(QStringLiteral("BootLoader aktivieren"), seite3);
    btnFirmwareLoader = new QPushButton(QStringLiteral("Starte FirmwareLoader Programm"), seite3);
    auto* l3 = new QFormLayout(seite3);
    l3->addRow(QStringLiteral("Sensor-Modulnummer"), seBoxNummer);
    l3->addRow(btnBootLoader);
    l3->addRow(btnFirmwareLoader);
    Seiten->addTab(seite3, QStringLiteral("Sensor-Modul Firmware"));

    // Page 4: what this Linux system needs.
    auto* seite4 = new QWidget;
    auto* l4 = new QVBoxLayout(seite4);
    auto* hinweis = new QLabel(
        QStringLiteral("Unter Linux werden keine Treiber installiert: die Kabel-Treiber, die "
                       "Microsoft Sprachengine und das Sensor-Modul Treiberprogramm gibt es nur "
                       "für Windows. Hier wird geprüft, was Linux für die Rennbahn-Hardware "
                       "braucht. \"Zeige Anzahl gefundener Sensor-Modul(en)\" und "
                       "\"BootLoader aktivieren\" funktionieren auch unter Linux."),
        seite4);
    hinweis->setWordWrap(true);
    btnPruefen = new QPushButton(QStringLiteral("System prüfen"), seite4);
    memPruefung = new QPlainTextEdit(seite4);
    memPruefung->setReadOnly(true);
    l4->addWidget(hinweis);
    l4->addWidget(btnPruefen, 0, Qt::AlignLeft);
    l4->addWidget(memPruefung, 1);
    Seiten->addTab(seite4, QStringLiteral("Linux"));
    Seiten->setCurrentIndex(0);

    // Beneath the pages, whichever is shown: the setup that runs and its cancel.
    pnlLauf = new QWidget(Inhalt);
    auto* lLauf = new QHBoxLayout(pnlLauf);
    lLauf->setContentsMargins(0, 0, 0, 0);
    lblLauf = new QLabel(pnlLauf);
    btnSetupAbbrechen = new QPushButton(QStringLiteral("Setup abbrechen"), pnlLauf);
    lLauf->addWidget(lblLauf, 1);
    lLauf->addWidget(btnSetupAbbrechen);
    layout->addWidget(pnlLauf);
    pnlLauf->hide();

    btnSave->setText(QStringLiteral("Schließen"));
    cbaktiviert->hide();
    // Removes the connections btnSave already has to this form, so that a click runs Schliessen
    // alone.
    disconnect(btnSave, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFormInstaller::Schliessen);
    connect(btnInstallation, &QPushButton::clicked, this, &TFormInstaller::InstallationStarten);
    connect(btnSensorTreiber, &QPushButton::clicked, this, &TFormInstaller::SensorTreiberStarten);
    connect(btnAnzahlBoxen, &QPushButton::clicked, this, &TFormInstaller::ZeigeAnzahlBoxen);
    connect(btnBootLoader, &QPushButton::clicked, this, &TFormInstaller::BootLoaderAktivieren);
    connect(btnFirmwareLoader, &QPushButton::clicked, this, &TFormInstaller::FirmwareLoaderStarten);
    connect(lblHilfe, &QLabel::linkActivated, this, &TFormInstaller::HilfeOeffnen);
    connect(btnPruefen, &QPushButton::clicked, this, &TFormInstaller::PruefeLinux);
    connect(btnSetupAbbrechen, &QPushButton::clicked, this, &TFormInstaller::SetupAbbrechen);
    // Both calls come last because they work on widgets created above.
    FaerbeErgebnis();
    PruefeAngebot();
}

void TFormInstaller::showEvent(QShowEvent* ereignis)
{
    TFrmBase::showEvent(ereignis);
    // Setup files may have been added or removed since the form was built. During an installation
    // the check is left out, since it would enable btnInstallation again and could untick boxes
    // the chain has yet to read.
    if (!m_InstallationLaeuft)
        PruefeAngebot();
}

// Guards the window's close button; done() below needs the same test, because accept() and
// reject() get there without a close event.
void TFormInstaller::closeEvent(QCloseEvent* ereignis)
{
    if (m_InstallationLaeuft || m_Lauf.Laeuft()) {
        ereignis->ignore();
        return;
    }
    TFrmBase::closeEvent(ereignis);
}

// Without this, Escape could end the dialog while a setup is still running.
void TFormInstaller::done(int r)
{
    if (m_InstallationLaeuft || m_Lauf.Laeuft())
        return;
    TFrmBase::done(r);
}

// Decides which setups can be chosen. An offer counts only when all its files exist: with just one
// of the two speech engine files present, the box is disabled and the line below names the other.
// The install button is enabled as soon as one offer is complete, whether or not it is ticked.
void TFormInstaller::PruefeAngebot()
{
    const struct
    {
        QCheckBox* Box;
        QLabel* Grund;
        QStringList Setups;
    } angebote[] = {
        {cbPL2303, lblPL2303Fehlt, {PL2303Setup}},
        {cbFTDI, lblFTDIFehlt, {FTDISetup}},
        {cbSprachEngine, lblSprachEngineFehlt, {SprachSetup1, SprachSetup2}},
    };
    bool etwas = false;
    for (const auto& a : angebote) {
        QStringList fehlen;
        for (const QString& setup : a.Setups)
            if (FindeSetup(setup).isEmpty())
                fehlen << setup;
        a.Box->setEnabled(fehlen.isEmpty());
        a.Grund->setVisible(!fehlen.isEmpty());
        etwas = etwas || fehlen.isEmpty();
        if (fehlen.isEmpty()) {
            a.Grund->clear();
            continue;
        }
        // Disabling alone is not enough, because InstallationStarten looks only at isChecked().
        a.Box->setChecked(false);
        a.Grund->setText(fehlen.size() == 1
                             ? QStringLiteral("Nicht angeboten, die Setup-Datei fehlt: ") +
                                   fehlen.first()
                             : QStringLiteral("Nicht angeboten, die Setup-Dateien fehlen: ") +
                                   fehlen.join(QStringLiteral(", ")));
    }
    btnInstallation->setEnabled(etwas);
}

void TFormInstaller::changeEvent(QEvent* ereignis)
{
    TFrmBase::changeEvent(ereignis);
    // A new skin changes the background, so the red has to be chosen again.
    if (ereignis->type() == QEvent::StyleChange || ereignis->type() == QEvent::PaletteChange)
        FaerbeErgebnis();
}

void TFormInstaller::FaerbeErgebnis()
{
    // The first test stops the recursion through changeEvent, the second covers change events that
    // arrive before the constructor has created the label.
    if (m_Faerbt || !lblErgebnis)
        return;
    m_Faerbt = true; // the label's own style sheet below changes the style again
    // Takes off the colour set last time, so that the palette read below is the skin's own and not
    // the previous red; ensurePolished makes the style take effect before that.
    lblErgebnis->setStyleSheet(QString());
    lblErgebnis->ensurePolished();
    const QPalette palette = lblErgebnis->palette();
    const QColor grund = palette.color(lblErgebnis->backgroundRole());
    const QColor farbe = LesbaresRot(grund, palette.color(lblErgebnis->foregroundRole()));
    lblErgebnis->setStyleSheet(QStringLiteral("color: %1;").arg(farbe.name()));
    m_Faerbt = false;
}

void TFormInstaller::PruefeLinux()
{
    // Each run replaces the previous report.
    memPruefung->clear();
    for (const tTreiberPruefung& p : PruefeTreiber(PruefOrte))
        memPruefung->appendPlainText((p.Ok ? QStringLiteral("OK: ") : QStringLiteral("FEHLT: ")) +
                                     p.Name + QStringLiteral("\n    ") + p.Text +
                                     QLatin1Char('\n'));
}

// Prepares the form for the start of the program and returns whether it should be shown; showing
// it is left to the caller. The offers are checked first, so the speech engine is ticked only when
// both its files exist. m_BeimStart makes Schliessen ask whether the dialog should appear again.
bool TFormInstaller::ZeigeBeimStart()
{
    PruefeAngebot();
    cbSprachEngine->setChecked(cbSprachEngine->isEnabled());
    m_BeimStart = true;
    return RegLeseString(RegKeyEinstellungen, InstallerWert) != QLatin1String("Checked");
}

// Searches TreiberPfad first and then the "Treiber" folder under DatenPfad, so a file in the first
// place hides one in the second. TreiberPfad gets its slash here, while DatenPfad is used as
// already ending in one. Empty means not found, also without GlobalData.
QString TFormInstaller::FindeSetup(const QString& relativ)
{
    if (!GlobalData)
        return {};
    for (const QString& basis : {GlobalData->TreiberPfad + QLatin1Char('/'),
                                 GlobalData->DatenPfad + QStringLiteral("Treiber/")}) {
        const QString datei = basis + relativ;
        if (QFileInfo(datei).isFile())
            return datei;
    }
    return {};
}

// Runs one setup and returns only when it has ended. `fehler` may be null; it is filled for every
// result except Gelaufen and Fehlt, and starts with the setup's name so that several can be listed
// together.
TFormInstaller::tSetupErgebnis
TFormInstaller::StarteSetup(const QString& relativ, const QStringList& argumente, QString* fehler)
{
    const auto endet = [&](tSetupErgebnis ergebnis, const QString& grund) {
        if (fehler)
            *fehler = relativ + QStringLiteral(": ") + grund;
        return ergebnis;
    };
    if (m_Lauf.Laeuft())
        return endet(tSetupErgebnis::Abgelehnt,
                     QStringLiteral("nicht gestartet, es läuft bereits ein Setup"));
    const QString datei = FindeSetup(relativ);
    // The missing file is reported right here and `fehler` stays untouched, so callers need no
    // message of their own for Fehlt.
    if (datei.isEmpty()) {
        ZeigeFehler(relativ + QStringLiteral("\n nicht gefunden !"));
        return tSetupErgebnis::Fehlt;
    }
    // ZeigeLauf and BeendeLaufAnzeige enclose the run. The second is called before the result is
    // evaluated, so the panel disappears however the setup ended.
    ZeigeLauf(relativ);
    QString grund;
    const TSetupLauf::tEnde ende = m_Lauf.Laufe(datei, argumente, &grund);
    BeendeLaufAnzeige();
    switch (ende) {
    case TSetupLauf::tEnde::Gelaufen:
        return tSetupErgebnis::Gelaufen;
    case TSetupLauf::tEnde::Abgebrochen:
        return endet(tSetupErgebnis::Abgebrochen, grund);
    case TSetupLauf::tEnde::Abgelehnt:
        return endet(tSetupErgebnis::Abgelehnt,
                     QStringLiteral("nicht gestartet, es läuft bereits ein Setup"));
    // Leaves the switch for the return below, which also gives the function a result for a value
    // not listed.
    case TSetupLauf::tEnde::Fehlgeschlagen:
        break;
    }
    return endet(tSetupErgebnis::Fehlgeschlagen, grund);
}

void TFormInstaller::ZeigeLauf(const QString& setup)
{
    lblLauf->setText(QStringLiteral("Setup läuft: ") + setup);
    // SetupAbbrechen disables this button, so every run has to enable it anew.
    btnSetupAbbrechen->setEnabled(true);
    pnlLauf->show();
    btnInstallation->setEnabled(false);
    btnSensorTreiber->setEnabled(false);
    btnSave->setEnabled(false);
    btnCancel->setEnabled(false);
}

void TFormInstaller::BeendeLaufAnzeige()
{
    pnlLauf->hide();
    lblLauf->clear();
    // With two cables ticked, the buttons thus stay locked between the first setup and the second.
    if (m_InstallationLaeuft)
        return; // InstallationStarten gives the buttons back when its last setup has run
    btnSensorTreiber->setEnabled(true);
    btnSave->setEnabled(true);
    btnCancel->setEnabled(true);
    // Sets btnInstallation according to the files present instead of simply enabling it.
    PruefeAngebot();
}

// Only requests the cancel. The panel stays with its note until Laufe returns in StarteSetup, and
// the disabled button prevents a second request.
void TFormInstaller::SetupAbbrechen()
{
    if (!m_Lauf.Laeuft())
        return;
    btnSetupAbbrechen->setEnabled(false);
    lblLauf->setText(lblLauf->text() + QStringLiteral(" - wird abgebrochen..."));
    m_Lauf.Abbrechen();
}

// Runs the ticked setups one after another, sorts their results into lists and closes the program
// only if something ran and nothing failed or was cancelled.
void TFormInstaller::InstallationStarten()
{
    if (m_InstallationLaeuft || m_Lauf.Laeuft()) {
        LogSystem(QStringLiteral("Treiber-Installation läuft bereits, ein zweiter Start wurde "
                                 "abgelehnt"));
        return;
    }
    // Must be set before the first StarteSetup, since BeendeLaufAnzeige reads it to decide whether
    // the buttons are released.
    m_InstallationLaeuft = true;
    btnSave->setEnabled(false);
    btnCancel->setEnabled(false);
    btnSensorTreiber->setEnabled(false);
    btnInstallation->setEnabled(false);
    btnInstallation->setText(QStringLiteral("bitte warten..."));
    lblErgebnis->clear();
    bool gelaufen = false;
    QStringList nichtGelaufen;
    QStringList fehlgeschlagen;
    QStringList abgebrochen;
    // Only a cancel stops the chain; after a failed or missing setup the next one still starts. If
    // the first of two cable setups is cancelled, it lands in `abgebrochen` and the second, never
    // started, in `nichtGelaufen`.
    const auto schritt = [&](const QString& setup, const QStringList& argumente) {
        // After a cancel the setups still waiting are not started.
        if (!abgebrochen.isEmpty()) {
            nichtGelaufen << setup;
            return;
        }
        QString fehler;
        switch (StarteSetup(setup, argumente, &fehler)) {
        case tSetupErgebnis::Gelaufen:
            gelaufen = true;
            break;
        case tSetupErgebnis::Fehlt:
            nichtGelaufen << setup;
            break;
        case tSetupErgebnis::Abgebrochen:
            abgebrochen << fehler;
            break;
        case tSetupErgebnis::Fehlgeschlagen:
        case tSetupErgebnis::Abgelehnt:
            fehlgeschlagen << fehler;
            break;
        }
    };
    if (cbPL2303->isChecked())
        schritt(PL2303Setup, {});
    if (cbFTDI->isChecked())
        schritt(FTDISetup, {});
    // One checkbox stands for two setups in this order, and only the first gets an argument.
    if (cbSprachEngine->isChecked()) {
        schritt(SprachSetup1, {QStringLiteral("/Q")});
        schritt(SprachSetup2, {});
    }
    // Has to be cleared before Schliessen further down: accept() ends in done(), which refuses
    // while the flag is set.
    m_InstallationLaeuft = false;
    btnInstallation->setText(QStringLiteral("Installation starten"));
    btnSave->setEnabled(true);
    btnCancel->setEnabled(true);
    btnSensorTreiber->setEnabled(true);
    // Comes after the chain, as it may untick boxes; files that vanished meanwhile are no longer
    // offered.
    PruefeAngebot();
    // The label keeps the full result after the message boxes are gone; a list without entries
    // adds no heading.
    QStringList ergebnis;
    if (!fehlgeschlagen.isEmpty())
        ergebnis << QStringLiteral("Fehlgeschlagen:\n") + fehlgeschlagen.join(QLatin1Char('\n'));
    if (!abgebrochen.isEmpty())
        ergebnis << QStringLiteral("Abgebrochen:\n") + abgebrochen.join(QLatin1Char('\n'));
    if (!nichtGelaufen.isEmpty())
        ergebnis << QStringLiteral("Nicht installiert:\n") + nichtGelaufen.join(QLatin1Char('\n'));
    lblErgebnis->setText(ergebnis.join(QLatin1Char('\n')));
    // A setup that failed or was cancelled leaves the installation incomplete: the dialog
    // stays open, naming it, so that the user can mend and run it again.
    if (!abgebrochen.isEmpty()) {
        // Cancelling takes precedence over failing, but failures from before the cancel are named
        // in the same message.
        ZeigeFehler(QStringLiteral("Die Treiber-Installation wurde abgebrochen.\n") +
                    (fehlgeschlagen + abgebrochen).join(QLatin1Char('\n')));
        return;
    }
    if (!fehlgeschlagen.isEmpty()) {
        ZeigeFehler(QStringLiteral("Die Treiber-Installation ist nicht abgeschlossen.\n") +
                    fehlgeschlagen.join(QLatin1Char('\n')));
        return;
    }
    // Nothing ran (every ticked setup missing): nothing is complete and there is no reason to
    // restart; the dialog stays open with what is missing.
    if (!gelaufen)
        return;
    ZeigeInfo(QStringLiteral("Die Treiber-Installation ist abgeschlossen"));
    ZeigeInfo(QStringLiteral("Dieser Dialog wird nun geschlossen und Lapwerk-ZT beendet.\n und "
                             "dann starten Sie Windows NEU\nTreiberinstallation muss komplett "
                             "abgeschlossen sein !"));
    // The dialog closes first, including its question about the next start, so that answer is
    // stored before the program ends.
    Schliessen();
    // When set, the callback takes the place of quitting here. Otherwise quit is queued, so this
    // slot returns before the application ends.
    if (BeendeProgramm)
        BeendeProgramm();
    else
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TFormInstaller::SensorTreiberStarten()
{
    // This system is never the old Windows the other driver program was made for.
    QString fehler;
    // Fehlt needs no message here because StarteSetup has already shown one.
    const tSetupErgebnis ergebnis = StarteSetup(SensorSetup, {}, &fehler);
    if (ergebnis == tSetupErgebnis::Fehlgeschlagen || ergebnis == tSetupErgebnis::Abgebrochen)
        ZeigeFehler(fehler);
}

void TFormInstaller::ZeigeAnzahlBoxen()
{
    // Enumerates anew on each click, so modules plugged in again since the last one are counted.
    const int anzahl = USB_Enumeriere();
    ZeigeInfo(QString::number(anzahl) + QStringLiteral(" Sensor-Modul(en) gefunden !"));
}

// Looks for the module whose stored number matches the spin box and sends it the bootloader
// command. Slots are only positions in the enumeration, so each device has to be opened and asked
// for its number.
void TFormInstaller::BootLoaderAktivieren()
{
    const int anzahl = USB_Enumeriere();
    if (anzahl == 0) {
        ZeigeInfo(QStringLiteral("Keine Sensor-Modul gefunden"));
        return;
    }
    const int gesucht = seBoxNummer->value();
    // A number above the count is refused before any device is opened: with 3 modules connected, 4
    // ends here.
    if (gesucht > anzahl) {
        ZeigeInfo(QStringLiteral("Sensor-Modulnummer nicht gefunden "));
        return;
    }
    bool gefunden = false;
    for (int slot = 0; slot < anzahl; ++slot) {
        // `ergebnis` keeps the first error: the number is read only if opening worked, and one
        // check below handles both.
        int32_t ergebnis = USB_OeffneErneut(slot);
        uint8_t nummer = 0;
        if (ergebnis == USB_OK)
            ergebnis = USB_ReadEeprom(slot, 0, nummer);
        // One unreadable module ends the whole search, even if the wanted one would come later;
        // the slot is closed before the message appears.
        if (ergebnis != USB_OK) {
            USB_Schliesse(slot);
            ZeigeFehler(QStringLiteral("USB-Error: ") + USB_FehlerText(ergebnis));
            return;
        }
        // The loop goes on after a match, so a second module with the same number receives the
        // command as well.
        if (nummer == gesucht) {
            gefunden = true;
            USB_Bootloader(slot);
            ZeigeInfo(QStringLiteral("Bootloader Befehl wurde abgeschickt"));
        }
        USB_Schliesse(slot);
    }
    if (!gefunden)
        ZeigeInfo(QStringLiteral("Eingegebene Sensor-Modulnummer nicht gefunden "));
}

// Reports a missing file itself, so callers just return on false.
bool TFormInstaller::DateiVorhanden(const QString& datei)
{
    if (QFileInfo::exists(datei))
        return true;
    ZeigeFehler(QStringLiteral("Datei: ") + datei + QStringLiteral(" nicht gefunden"));
    return false;
}

void TFormInstaller::FirmwareLoaderStarten()
{
    // The call below needs its leading `::` because the form's member of the same name, passed as
    // last argument, hides the global function.
    const QString datei = ProgrammPfad() + QStringLiteral("USB/Firmware/USB_FirmwareLoader.exe");
    if (!DateiVorhanden(datei))
        return;
    ::OeffneMitDesktop(QUrl::fromLocalFile(datei),
                       DesktopDateiFehler(QStringLiteral("Das FirmwareLoader Programm"), datei),
                       OeffneMitDesktop);
}

void TFormInstaller::HilfeOeffnen()
{
    // In the program's own PDF window: a PC without a PDF viewer still shows the help.
    const QString datei = ProgrammPfad() + QStringLiteral("Doku/LwZT-USB-Treiber-Installieren.pdf");
    if (DateiVorhanden(datei))
        TFormPdfAnsicht::Zeige(datei, this); // says itself when the file cannot be shown
}

void TFormInstaller::Schliessen()
{
    // Read before accept(), so the decision does not depend on the form's state after closing.
    const bool frage = m_BeimStart;
    accept();
    if (!frage)
        return;
    const bool nichtMehr = FrageJaNein(QStringLiteral(
        "Soll dieser Dialog beim nächsten starten von Lapwerk-ZT nicht mehr angezeigt werden ?"));
    // "No" stores an empty text, which ZeigeBeimStart treats like a value never set, so the dialog
    // is shown again next time.
    RegSchreibeString(RegKeyEinstellungen, InstallerWert,
                      nichtMehr ? QStringLiteral("Checked") : QString());
}
