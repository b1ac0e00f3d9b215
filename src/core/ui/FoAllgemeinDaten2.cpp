/*
 * Builds the dialog for the general settings and moves its values between the widgets and the
 * settings object of the session. The constructor creates all pages once; each time the program
 * shows the window, LadeWerte fills them again, and Speichern writes them back when the save
 * button is pressed. Most edits wait in the widgets, in m_Font and in m_Strafpunkte until then,
 * while the choice of speaker, the preview and the deletion of a stored catalogue entry act at
 * once. Methods that touch the session check GlobalData first, because AllgEinstellungen does not.
 */
#include "core/ui/FoAllgemeinDaten2.h"

#include "core/UDbSchreibFehler.h"

#include "core/Meldungen.h"
#include "core/UDBCache.h"
#include "core/ULkData.h"
#include "core/UObjectSession.h"
#include "core/URegHelper.h"
#include "core/ui/FMainSymbole.h"
#include "core/ui/FoStrafpunkteEintrag.h"
#include "core/ui/LapwerkEdit.h"
#include "race/UStrafPunkteFahrerList.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "race/ui/FrOptionenRennen.h"
#include "sound/USpeakEngine.h"
#include "statistics/ui/FoExport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A failed write as the user reads it: the database's reason without the driver's read wording,
// then the question the program asks after every failed write.
QString SchreibGrund(const QString& text)
{
    // An empty reason must not leave two blank lines at the top of the message, so the separator
    // is added only together with a reason.
    const QString grund = SchreibFehlerText(text);
    return (grund.isEmpty() ? QString() : grund + QStringLiteral("\n\n")) +
           QStringLiteral("Ist der Datenträger voll oder fehlt die Schreibberechtigung?");
}

const QString SchluesselStrafpunkte = QStringLiteral("\\Software\\LapwerkV2\\Strafpunkte");
const QString SprachTestText = QStringLiteral("Guten Tag hier spricht Lapwerk-ZT V 3");

// One row of the visibility group. Feld is a pointer to member, so LadeWerte and Speichern can
// handle all rows in one loop instead of naming each setting.
struct TAllgSelektor
{
    const char* Label;
    quint8 tAllgemeineEinstellungen::*Feld;
    bool NurZwei; // only "here" and "on the track"
};

// The position in this table is also the index in Selektoren, and the array size is fixed by
// AnzahlSelektoren. A row missing here would be zero-filled, with a null Label and a null Feld
// that the loops would then use, so table and constant have to change together.
const TAllgSelektor AllgSelektorListe[TFrmAllgemeineDaten2::AnzahlSelektoren] = {
    {"Chaos-Optionen", &tAllgemeineEinstellungen::cbOptionen, false},
    {"Frühstarter", &tAllgemeineEinstellungen::cbFruehstarter, false},
    {"Tasten-Bestrafung", &tAllgemeineEinstellungen::cbTastenBestrafung, false},
    {"AudioManager", &tAllgemeineEinstellungen::cbAudioManager, false},
    {"Slot-Farben", &tAllgemeineEinstellungen::cbSlotFarben, true},
    {"TankSimulation", &tAllgemeineEinstellungen::cbTankSimulation, false},
    {"Kategorie", &tAllgemeineEinstellungen::cbKategorie, false},
    {"AddOn", &tAllgemeineEinstellungen::cbAddOn, false},
};

QSpinBox* NeuerAllgSpin(QWidget* eltern, int min, int max)
{
    auto* spin = new QSpinBox(eltern);
    spin->setRange(min, max);
    return spin;
}

// Returns a reference into the session, so an assignment through it changes the settings of the
// running program at once. GlobalData is dereferenced unchecked: callers test it first.
tAllgemeineEinstellungen& AllgEinstellungen()
{
    return GlobalData->Session.AllgemeineEinstellungen;
}

} // namespace

// Builds the complete form but loads no values; that waits for showEvent. LadeWerte and Speichern
// use widgets from all pages, so none of the pages may be built later on demand.
TFrmAllgemeineDaten2::TFrmAllgemeineDaten2(QWidget* owner) : TFrmBase(owner)
{
    setObjectName(QStringLiteral("FrmAllgemeineDaten2"));
    setWindowTitle(QStringLiteral("Allgemeine Einstellungen"));
    cbaktiviert->hide();

    pcSeiten = new QTabWidget(Inhalt);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    auto* layout = new QVBoxLayout(Inhalt);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcSeiten);
    // The pages are created without a parent; addTab takes them over, and they are then deleted
    // with the tab widget.
    pcSeiten->addTab(BaueKonfiguration(), Symbol(88, 16), QStringLiteral("Konfiguration"));
    pcSeiten->addTab(BaueKonfiguration2(), Symbol(88, 16), QStringLiteral("Konfiguration(2)"));
    pcSeiten->addTab(BaueStrafkatalog(), Symbol(89, 16), QStringLiteral("Strafkatalog"));
    auto* optionen = new QWidget;
    FrameOptionenRennenAllgemein = new TFrameOptionenRennen(optionen);
    FrameOptionenRennenAllgemein->setObjectName(QStringLiteral("FrameOptionenRennenAllgemein"));
    (new QVBoxLayout(optionen))->addWidget(FrameOptionenRennenAllgemein);
    pcSeiten->addTab(optionen, Symbol(42, 16), QStringLiteral("Optionen"));
    pcSeiten->setCurrentIndex(0);

    // NeuerEintrag and BearbeiteEintrag run their dialog only through this function object.
    // Replacing it lets a caller fill in and confirm the dialog without a modal loop; true means
    // the input is to be taken over.
    ZeigeEintragDialog = [](TFormStrafpunkteEintrag& dialog) {
        return dialog.exec() == QDialog::Accepted;
    };

    // Passing nullptr for receiver and slot removes every connection of the signal, including
    // those made by the base class. Otherwise those slots would run as well, beside the handlers
    // below, which close the form only after a successful Speichern and call Abbrechen before
    // rejecting.
    disconnect(btnSave, &QPushButton::clicked, nullptr, nullptr);
    disconnect(btnCancel, &QPushButton::clicked, nullptr, nullptr);
    connect(btnSave, &QPushButton::clicked, this, [this] {
        if (Speichern())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        Abbrechen();
        reject();
    });
}

QWidget* TFrmAllgemeineDaten2::BaueKonfiguration()
{
    auto* seite = new QWidget;
    auto* layout = new QVBoxLayout(seite);
    cbTNTImEinsatz = new QCheckBox(
        QStringLiteral("Ein TankNetzteil (TNT) ist im Einsatz (globale Freigabe aller "
                       "Eingabemasken für das TNT)"),
        seite);
    layout->addWidget(cbTNTImEinsatz);
    auto* monitore = new QHBoxLayout;
    cbZusMonitore = new QCheckBox(QStringLiteral("Zusätzliche Monitore aktivieren"), seite);
    seAnzahlMonitore = NeuerAllgSpin(seite, 0, 8);
    monitore->addWidget(cbZusMonitore);
    monitore->addWidget(new QLabel(QStringLiteral("Anzahl zusätzliche Monitore "), seite));
    monitore->addWidget(seAnzahlMonitore);
    monitore->addStretch();
    layout->addLayout(monitore);
    // The signal clicked comes from the user's click and not from setChecked, so LadeWerte has to
    // call MonitoreGeklickt itself after setting the box.
    connect(cbZusMonitore, &QCheckBox::clicked, this, &TFrmAllgemeineDaten2::MonitoreGeklickt);

    auto* sicht =
        new QGroupBox(QStringLiteral("Sichtbarkeit der Eingabemasken unter Optionen"), seite);
    auto* form = new QFormLayout(sicht);
    // The entry index is the stored number: 0 here, 1 on the track, 2 in the StartCenter. Rows
    // with NurZwei lack the third entry, so the order of the entries must not change.
    for (int i = 0; i < AnzahlSelektoren; ++i) {
        auto* box = new QComboBox(sicht);
        box->addItems(
            {QStringLiteral("Eingabe erfolgt Hier"), QStringLiteral("Eingabe in der Rennbahn")});
        if (!AllgSelektorListe[i].NurZwei)
            box->addItem(QStringLiteral("Eingabe im StartCenter"));
        Selektoren[i] = box;
        // The labels are plain char texts with umlauts, hence the explicit conversion from UTF-8.
        form->addRow(QString::fromUtf8(AllgSelektorListe[i].Label), box);
    }
    layout->addWidget(sicht);

    auto* sprache = new QGroupBox(QStringLiteral("Sprachausgabe"), seite);
    auto* sl = new QVBoxLayout(sprache);
    rbSpeechApi = new QRadioButton(
        QStringLiteral("Speech API  (Default 2 Sprachen im Lieferumfang)"), sprache);
    rbSapi5 =
        new QRadioButton(QStringLiteral("SAPI 5.1  (Sprachen nicht im Lieferumfang)"), sprache);
    cbSpracheAus = new QCheckBox(QStringLiteral("Sprachausgabe komplett ausschalten"), sprache);
    cbSprecher = new QComboBox(sprache);
    seVolume = NeuerAllgSpin(sprache, 1, 100);
    auto* test = new QPushButton(Symbol(22, 16), QStringLiteral("Sprachtest"), sprache);
    // Push buttons in a dialog are auto-default unless told otherwise, so Enter in an input field
    // could start the speech test.
    test->setAutoDefault(false);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(QStringLiteral("Sprecher wählen"), sprache));
    zeile->addWidget(cbSprecher, 1);
    zeile->addWidget(seVolume);
    zeile->addWidget(new QLabel(QStringLiteral("%  Lautstärke der Sprachausgabe"), sprache));
    zeile->addWidget(test);
    sl->addWidget(rbSpeechApi);
    sl->addWidget(rbSapi5);
    sl->addWidget(cbSpracheAus);
    sl->addLayout(zeile);
    layout->addWidget(sprache);
    // Without a speech engine the box stays empty; LadeWerte then finds no speaker and leaves it
    // without a selection.
    if (SpeakEngine)
        cbSprecher->addItems(SpeakEngine->Stimmen());
    connect(cbSprecher, &QComboBox::activated, this, &TFrmAllgemeineDaten2::SprecherGewaehlt);
    connect(test, &QPushButton::clicked, this, &TFrmAllgemeineDaten2::Sprachtest);

    cbFahrzeugOhneControlCenterCU = new QCheckBox(
        QStringLiteral("Digitale Fahrzeuge werden ohne den Reiter \"ControlCenter CU 30352\" "
                       "angezeigt"),
        seite);
    layout->addWidget(cbFahrzeugOhneControlCenterCU);
    layout->addWidget(new QLabel(QStringLiteral("Hinweis:  Die meisten Änderungen auf dieser "
                                                "Seite erfordern einen Neustart von Lapwerk-ZT"),
                                 seite));
    layout->addStretch();
    return seite;
}

QWidget* TFrmAllgemeineDaten2::BaueKonfiguration2()
{
    auto* seite = new QWidget;
    auto* layout = new QVBoxLayout(seite);
    auto* form = new QFormLayout;
    seBildBreite = NeuerAllgSpin(seite, 1, 500);
    seBildHoehe = NeuerAllgSpin(seite, 1, 500);
    seFahrerLen = NeuerAllgSpin(seite, 20, 1000);
    seFahrzeugLen = NeuerAllgSpin(seite, 20, 1000);
    seAnzahlEintraege = NeuerAllgSpin(seite, 0, 100);
    form->addRow(QStringLiteral("Bildbreite"), seBildBreite);
    form->addRow(QStringLiteral("Bildhöhe"), seBildHoehe);
    form->addRow(QStringLiteral("Länge Box Fahrername"), seFahrerLen);
    form->addRow(QStringLiteral("Länge Box Fahrzeugname"), seFahrzeugLen);
    form->addRow(QStringLiteral("Anzahl sichtbare Einträge"), seAnzahlEintraege);
    auto* font = new QHBoxLayout;
    lblFontMuster = new QLabel(QStringLiteral("Fahrer 1"), seite);
    auto* btnFont = new QPushButton(QStringLiteral("Schriftart und Größe"), seite);
    btnFont->setAutoDefault(false);
    font->addWidget(btnFont);
    font->addWidget(lblFontMuster, 1);
    form->addRow(font);
    layout->addLayout(form);
    auto* vorschau = new QPushButton(QStringLiteral("Änderungen anzeigen"), seite);
    vorschau->setAutoDefault(false);
    layout->addWidget(vorschau);
    layout->addWidget(new QLabel(QStringLiteral("Achtung:  Neustart von Lapwerk bei Änderung "
                                                "unbedingt notwendig (auch wenn man Abbrechen "
                                                "drückt) !!!"),
                                 seite));
    AuswahlClient = new QGroupBox(seite);
    AuswahlClient->setObjectName(QStringLiteral("AuswahlClient"));
    // Vorschau adds its frame through AuswahlClient->layout(), so the group box needs this layout
    // even while it is empty.
    new QVBoxLayout(AuswahlClient);
    layout->addWidget(AuswahlClient, 1);
    connect(btnFont, &QPushButton::clicked, this, &TFrmAllgemeineDaten2::WaehleFont);
    connect(vorschau, &QPushButton::clicked, this, &TFrmAllgemeineDaten2::Vorschau);
    return seite;
}

QWidget* TFrmAllgemeineDaten2::BaueStrafkatalog()
{
    auto* seite = new QWidget;
    auto* layout = new QVBoxLayout(seite);
    auto* zeile = new QHBoxLayout;
    edPunkteStrafe = new TLkEdit(seite);
    edPunkteStrafe->setObjectName(QStringLiteral("edPunkteStrafe"));
    edPunkteStrafe->SetzeAnzahlNkSt(0);
    // The limit is a whole number from 1 to 100. Speichern still converts the text through
    // MaxPunkteZuText and does not rely on this check alone.
    edPunkteStrafe->SetzeMinValue(QStringLiteral("1"));
    edPunkteStrafe->SetzeMaxValue(QStringLiteral("100"));
    edPunkteStrafe->SetzeMinMaxCheck(true);
    zeile->addWidget(
        new QLabel(QStringLiteral("Strafpunkte Limit für Strafe hier eingeben"), seite));
    zeile->addWidget(edPunkteStrafe);
    zeile->addStretch();
    layout->addLayout(zeile);
    lvStrafpunkte = new QTreeWidget(seite);
    lvStrafpunkte->setObjectName(QStringLiteral("lvStrafpunkte"));
    lvStrafpunkte->setRootIsDecorated(false);
    lvStrafpunkte->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvStrafpunkte->setHeaderLabels(
        {QStringLiteral("Text für Strafpunkte"), QStringLiteral("Strafpunkte")});
    const int breiten[] = {300, 100};
    for (int c = 0; c < 2; ++c) {
        int breite = breiten[c];
        // The header text serves as the name of the stored value, here and in Speichern, so
        // renaming a column loses its saved width. A width of 0 or less is replaced by the
        // default: a stored 0 for the first column gives 300.
        if (RegHelper)
            RegHelper->ReadInteger(SchluesselStrafpunkte, lvStrafpunkte->headerItem()->text(c),
                                   breite);
        lvStrafpunkte->setColumnWidth(c, breite > 0 ? breite : breiten[c]);
    }
    layout->addWidget(lvStrafpunkte, 1);

    pmStrafpunkte = new QMenu(this);
    miNeu =
        pmStrafpunkte->addAction(QStringLiteral("Neu"), this, &TFrmAllgemeineDaten2::NeuerEintrag);
    miBearbeiten = pmStrafpunkte->addAction(QStringLiteral("Bearbeiten"), this,
                                            &TFrmAllgemeineDaten2::BearbeiteEintrag);
    pmStrafpunkte->addSeparator();
    miLoeschen = pmStrafpunkte->addAction(QStringLiteral("Löschen"), this,
                                          &TFrmAllgemeineDaten2::LoescheEintrag);
    miExport = pmStrafpunkte->addAction(QStringLiteral("Export"), this,
                                        &TFrmAllgemeineDaten2::ExportiereListe);
    // Nothing is selected yet. ListeGeklickt enables both actions, and FuelleStrafListe disables
    // them again after every rebuild.
    miBearbeiten->setEnabled(false);
    miLoeschen->setEnabled(false);
    lvStrafpunkte->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the reported position is relative to the viewport, not to the outer
    // widget; mapping it from the widget itself would shift the menu by the header's height.
    connect(lvStrafpunkte, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        pmStrafpunkte->popup(lvStrafpunkte->viewport()->mapToGlobal(p));
    });
    connect(lvStrafpunkte, &QTreeWidget::itemClicked, this, &TFrmAllgemeineDaten2::ListeGeklickt);
    connect(lvStrafpunkte, &QTreeWidget::itemDoubleClicked, this,
            &TFrmAllgemeineDaten2::BearbeiteEintrag);
    return seite;
}

void TFrmAllgemeineDaten2::showEvent(QShowEvent* e)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Reloading then would overwrite input that has not been saved, so only a show made
    // by the program loads the values.
    TFrmBase::showEvent(e);
    if (!e->spontaneous())
        LadeWerte();
}

void TFrmAllgemeineDaten2::LadeWerte()
{
    if (!GlobalData)
        return;
    // Laden has to run before the settings are read: the values are taken from the session
    // afterwards, not from this local object.
    TObjAllgDaten dokument;
    dokument.Laden();
    const tAllgemeineEinstellungen& a = AllgEinstellungen();
    cbTNTImEinsatz->setChecked(a.cbTNTImEinsatz);
    cbZusMonitore->setChecked(a.cbZusMonitore);
    seAnzahlMonitore->setValue(a.seAnzahlMonitore);
    for (int i = 0; i < AnzahlSelektoren; ++i) {
        // A stored number without an entry in the box falls back to 0. For "Slot-Farben" with its
        // two entries a stored 2 is shown as 0, and the next Speichern writes that 0.
        const int wert = a.*(AllgSelektorListe[i].Feld);
        Selektoren[i]->setCurrentIndex(wert < Selektoren[i]->count() ? wert : 0);
    }
    const int engine = RegLeseInteger(RegKeyEinstellungen, QStringLiteral("SprachEngine"), 0);
    // Number 2 means speech off and checks "Speech API" as well as the off box. Clearing only the
    // off box therefore saves 0. Numbers other than 0 and 2 show as SAPI 5.1.
    rbSpeechApi->setChecked(engine == 0 || engine == 2);
    rbSapi5->setChecked(engine != 0 && engine != 2);
    cbSpracheAus->setChecked(engine == 2);
    // The speaker is found by name, so a changed order of the voices does no harm. An unknown name
    // gives -1, which clears the selection.
    const int stimme = cbSprecher->findText(a.sSprachSprecher);
    cbSprecher->setCurrentIndex(stimme);
    // The spin box starts at 1, so a stored 0 would appear as the quietest setting; it is read as
    // full volume instead.
    seVolume->setValue(a.SprachVolume == 0 ? 100 : a.SprachVolume);
    cbFahrzeugOhneControlCenterCU->setChecked(a.cbFahrzeugOhneControlCenterCU);
    seBildBreite->setValue(a.AuswahlBildWidth);
    seBildHoehe->setValue(a.AuswahlBildHeight);
    seFahrerLen->setValue(a.AuswahlFahrerLen);
    seFahrzeugLen->setValue(a.AuswahlFahrzeugLen);
    seAnzahlEintraege->setValue(a.AuswahlAnzahlEintraege);
    // Vorschau leaves its own number of entries in the session; this copy is what Abbrechen puts
    // back.
    m_AnzahlEintraegeBeimZeigen = a.AuswahlAnzahlEintraege;
    m_Font = a.AuswahlSlotFont;
    lblFontMuster->setFont(m_Font);
    edPunkteStrafe->setText(
        QString::number(TStrafPunkteFahrerList::MaxPunkteAusText(a.sPunkteStrafe)));
    FrameOptionenRennenAllgemein->LadeWerte(OptionenQuelleAllgDaten);
    QString fehler;
    if (!LadeStrafpunkteItems(m_Strafpunkte, fehler))
        ZeigeFehler(fehler);
    FuelleStrafListe();
    // Runs last because it adjusts the number to the box: a checked box with a stored 0 becomes 1,
    // an unchecked one with 3 becomes 0.
    MonitoreGeklickt();
}

// Returns true only when both the catalogue and the general data were written; the save button
// closes the form only then. On failure the user sees the reason and keeps the input.
bool TFrmAllgemeineDaten2::Speichern()
{
    if (!GlobalData)
        return false;
    // A limit that cannot be written keeps the form open with the reason; nothing is changed.
    QString punkteStrafe, fehler;
    if (!MaxPunkteZuText(edPunkteStrafe->text(), punkteStrafe, fehler)) {
        ZeigeFehler(QStringLiteral("Die allgemeinen Daten konnten nicht gespeichert werden:\n") +
                    fehler);
        return false;
    }
    tAllgemeineEinstellungen& a = AllgEinstellungen();
    a.cbTNTImEinsatz = cbTNTImEinsatz->isChecked();
    a.cbZusMonitore = cbZusMonitore->isChecked();
    a.seAnzahlMonitore = a.cbZusMonitore ? seAnzahlMonitore->value() : 0;
    // A box without a selection has index -1, which would turn into 255 as quint8; qMax makes it
    // 0.
    for (int i = 0; i < AnzahlSelektoren; ++i)
        a.*(AllgSelektorListe[i].Feld) =
            static_cast<quint8>(qMax(0, Selektoren[i]->currentIndex()));
    int engine = rbSpeechApi->isChecked() ? 0 : 1;
    // Off wins over either radio button, so the chosen engine is not kept while speech is switched
    // off.
    if (cbSpracheAus->isChecked())
        engine = 2;
    // The engine number is kept outside the settings object and is written right here, before the
    // two saves below that can still fail.
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("SprachEngine"), QString::number(engine));
    a.SprachVolume = seVolume->value();
    a.cbFahrzeugOhneControlCenterCU = cbFahrzeugOhneControlCenterCU->isChecked();
    a.AuswahlBildWidth = seBildBreite->value();
    a.AuswahlBildHeight = seBildHoehe->value();
    a.AuswahlFahrerLen = seFahrerLen->value();
    a.AuswahlFahrzeugLen = seFahrzeugLen->value();
    a.AuswahlAnzahlEintraege = seAnzahlEintraege->value();
    a.AuswahlSlotFont = m_Font;
    a.sPunkteStrafe = punkteStrafe;
    FrameOptionenRennenAllgemein->SpeichereWerte(OptionenQuelleAllgDaten);
    // The catalogue is written first. When that fails, the general data are not written at all;
    // when only the later step fails, the catalogue has already been saved.
    if (!SpeichereStrafpunkteItems(m_Strafpunkte, fehler)) {
        ZeigeFehler(QStringLiteral("Der Strafkatalog konnte nicht gespeichert werden:\n") +
                    SchreibGrund(fehler));
        return false;
    }
    TObjAllgDaten dokument;
    if (!dokument.Speichern()) {
        ZeigeFehler(QStringLiteral("Die allgemeinen Daten konnten nicht gespeichert werden:\n") +
                    SchreibGrund(dokument.LetzterFehler()));
        return false;
    }
    if (RegHelper)
        for (int c = 0; c < 2; ++c)
            RegHelper->WriteInteger(SchluesselStrafpunkte, lvStrafpunkte->headerItem()->text(c),
                                    lvStrafpunkte->columnWidth(c));
    return true;
}

// Takes back only the number of entries left behind by Vorschau. Shown with 10 and previewed with
// 25, the session returns to 10.
void TFrmAllgemeineDaten2::Abbrechen()
{
    if (GlobalData)
        AllgEinstellungen().AuswahlAnzahlEintraege = m_AnzahlEintraegeBeimZeigen;
}

// Keeps box and number consistent: unchecked means 0 and a locked field, checked means at least 1.
// A number already above 0 stays as it is.
void TFrmAllgemeineDaten2::MonitoreGeklickt()
{
    const bool an = cbZusMonitore->isChecked();
    seAnzahlMonitore->setEnabled(an);
    if (!an)
        seAnzahlMonitore->setValue(0);
    else if (seAnzahlMonitore->value() == 0)
        seAnzahlMonitore->setValue(1);
}

void TFrmAllgemeineDaten2::SprecherGewaehlt(int index)
{
    if (!GlobalData)
        return;
    // The choice goes to the session and the engine immediately; Speichern does not write the
    // speaker again. The name is what LadeWerte later searches for.
    tAllgemeineEinstellungen& a = AllgEinstellungen();
    a.sSprachSprecher = index >= 0 ? cbSprecher->itemText(index) : QString();
    a.iSprachIndex = index;
    if (SpeakEngine)
        SpeakEngine->SetSprecher(a.sSprachSprecher);
}

void TFrmAllgemeineDaten2::Sprachtest()
{
    if (!SpeakEngine)
        return;
    // Uses the values currently on the form, saved or not, and does not set the engine back
    // afterwards.
    SpeakEngine->SetSprecher(cbSprecher->currentText());
    SpeakEngine->SetVolume(seVolume->value());
    SpeakEngine->SpeakText(SprachTestText);
}

void TFrmAllgemeineDaten2::WaehleFont()
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, m_Font, this);
    if (!ok)
        return;
    m_Font = f;
    lblFontMuster->setFont(m_Font);
}

// Shows the selection rows with the values on the form. The frame gets no parameters for them, so
// they are placed in the session while it is built and three of them are put back at the end. The
// number of entries stays changed until Speichern or Abbrechen sets it.
void TFrmAllgemeineDaten2::Vorschau()
{
    if (!GlobalData)
        return;
    tAllgemeineEinstellungen& a = AllgEinstellungen();
    const tAllgemeineEinstellungen alt = a;
    a.AuswahlSlotFont = m_Font;
    a.AuswahlFahrerLen = seFahrerLen->value();
    a.AuswahlFahrzeugLen = seFahrzeugLen->value();
    a.AuswahlAnzahlEintraege = seAnzahlEintraege->value();
    // The rebuilt cache stays: the selection boxes of the program use its pictures from now
    // on, which is why the page asks for a restart.
    ErzeugeDBCache(seBildBreite->value(), seBildHoehe->value());
    // The new cache must be filled before the frame loads its drivers and vehicles.
    DBCache->LadeFahrzeugListe();
    DBCache->LadeFahrerListe(false);
    // Removes the frame of an earlier preview; its destruction also takes it out of the layout, so
    // repeated previews do not pile up.
    delete FrameAuswahl;
    FrameAuswahl = new TFrameAuswahlFahrer(AuswahlClient);
    FrameAuswahl->setObjectName(QStringLiteral("FrameAuswahlFahrerAllgemeindaten"));
    FrameAuswahl->hide();
    AuswahlClient->layout()->addWidget(FrameAuswahl);
    for (int i = 1; i <= 8; ++i)
        FrameAuswahl->SpurEintrag[i] = i;
    FrameAuswahl->InitZeilen();
    FrameAuswahl->LadeFahrerListe(false);
    FrameAuswahl->LadeFahrzeugListe(false);
    // Gives the rows different sample entries where there are enough. With 4 drivers in the box,
    // rows 1 to 3 select indexes 1 to 3 and the others keep their selection.
    for (int i = 1; i <= 8; ++i) {
        if (TFrameAuswahlOneFahrer* zeile = FrameAuswahl->Zeilen[i]) {
            if (zeile->cbFahrer->count() > i)
                zeile->cbFahrer->setCurrentIndex(i);
            if (zeile->cbFahrzeug->count() > i)
                zeile->cbFahrzeug->setCurrentIndex(i);
        }
    }
    FrameAuswahl->show();
    a.AuswahlSlotFont = alt.AuswahlSlotFont;
    a.AuswahlFahrerLen = alt.AuswahlFahrerLen;
    a.AuswahlFahrzeugLen = alt.AuswahlFahrzeugLen;
}

void TFrmAllgemeineDaten2::FuelleStrafListe()
{
    lvStrafpunkte->clear();
    for (int i = 0; i < m_Strafpunkte.size(); ++i) {
        auto* item = new QTreeWidgetItem(
            lvStrafpunkte, {m_Strafpunkte[i].Name, QString::number(m_Strafpunkte[i].Strafpunkte)});
        // Each row carries its index in m_Strafpunkte. The indexes hold only until the list
        // changes: removing entry 1 of 3 moves entry 2 to 1. Every change to m_Strafpunkte must
        // therefore be followed by a rebuild.
        item->setData(0, Qt::UserRole, i);
    }
    // Clearing the tree also dropped the selection, so no row is left for these actions to work
    // on.
    miBearbeiten->setEnabled(false);
    miLoeschen->setEnabled(false);
}

// Any selection enables the actions, even several rows; BearbeiteEintrag and LoescheEintrag
// themselves insist on exactly one.
void TFrmAllgemeineDaten2::ListeGeklickt()
{
    const bool gewaehlt = !lvStrafpunkte->selectedItems().isEmpty();
    miBearbeiten->setEnabled(gewaehlt);
    miLoeschen->setEnabled(gewaehlt);
}

// Appends the entry only in memory; it is written with the whole catalogue in Speichern. A
// dismissed dialog changes nothing.
void TFrmAllgemeineDaten2::NeuerEintrag()
{
    TFormStrafpunkteEintrag dialog(this);
    dialog.SetzeWerte(QString(), QStringLiteral("1"));
    if (!ZeigeEintragDialog(dialog))
        return;
    tStrafpunkteEintrag e;
    e.Name = dialog.Text();
    e.Strafpunkte = dialog.Punkte();
    m_Strafpunkte.append(e);
    FuelleStrafListe();
}

void TFrmAllgemeineDaten2::BearbeiteEintrag()
{
    const QList<QTreeWidgetItem*> gewaehlt = lvStrafpunkte->selectedItems();
    if (gewaehlt.size() != 1)
        return;
    // The reference points into the list and is used again after the dialog, so m_Strafpunkte must
    // not grow or shrink while the dialog is open.
    tStrafpunkteEintrag& e = m_Strafpunkte[gewaehlt.first()->data(0, Qt::UserRole).toInt()];
    TFormStrafpunkteEintrag dialog(this);
    dialog.SetzeWerte(e.Name, QString::number(e.Strafpunkte));
    if (!ZeigeEintragDialog(dialog))
        return;
    e.Name = dialog.Text();
    e.Strafpunkte = dialog.Punkte();
    // Set even when the user confirms unchanged values; no comparison is made.
    e.Geaendert = true;
    FuelleStrafListe();
}

void TFrmAllgemeineDaten2::LoescheEintrag()
{
    const QList<QTreeWidgetItem*> gewaehlt = lvStrafpunkte->selectedItems();
    if (gewaehlt.isEmpty()) {
        ZeigeInfo(QStringLiteral("Zum löschen einen Eintrag auswählen !"));
        return;
    }
    if (gewaehlt.size() != 1)
        return;
    const int index = gewaehlt.first()->data(0, Qt::UserRole).toInt();
    QString fehler;
    // An entry with ID 0 is only taken out of the list. Any other is deleted from storage right
    // now, not in Speichern, and stays in the list when that fails, so that list and storage
    // agree.
    if (m_Strafpunkte[index].ID != 0 && !LoescheStrafpunkteItem(m_Strafpunkte[index].ID, fehler)) {
        ZeigeFehler(fehler);
        return;
    }
    m_Strafpunkte.removeAt(index);
    FuelleStrafListe();
}

// Passes the list widget itself instead of m_Strafpunkte. Without an export form the menu item
// does nothing.
void TFrmAllgemeineDaten2::ExportiereListe()
{
    if (!FormExport)
        return;
    FormExport->Prepare(QStringLiteral("Strafpunkte"), lvStrafpunkte);
    FormExport->BringToTop();
    FormExport->exec();
}
