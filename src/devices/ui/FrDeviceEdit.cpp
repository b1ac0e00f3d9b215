/*
 * Edits one TDevice in place on tabs that depend on its type. ZeigeGeraet loads the device into
 * the controls and picks the visible tabs. Inputs and output rules are written to the device at
 * once by their own buttons, while the refuelling, Control Unit and serial-link pages are written
 * together by UebernehmeGeraet. m_Eingang, m_Ausgang and m_Regel hold the current selection, where
 * 0 or nullptr means none, and have to match the tree lines. The course type changes how inputs
 * and rules are worded and stored, so it should be set before a device is shown.
 */
#include "devices/ui/FrDeviceEdit.h"

#include "core/Meldungen.h"
#include "core/ULkTabellen.h"
#include "core/UObject.h"
#include "core/URegHelper.h"
#include "devices/UDevCUSensorGruppe.h"
#include "devices/UDevDevice.h"
#include "devices/cu/UComPort.h"
#include "devices/ui/FrBtKopplung.h"
#include "devices/ui/FrConfigCU30352.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Names of the stored values for the tree widths of the input and output pages.
const QString BreiteEin = QStringLiteral("FrameDeviceEditEin");
const QString BreiteAus = QStringLiteral("FrameDeviceEditAus");
// Tree width in pixels as long as none has been stored.
constexpr int StandardBreite = 200;
constexpr int RolleNummer = Qt::UserRole;       // top node: input/output number; rule: SlotID
constexpr int RolleFunktion = Qt::UserRole + 1; // rule line: output function

QComboBox* Liste(QWidget* eltern, const QStringList& texte)
{
    auto* c = new QComboBox(eltern);
    c->addItems(texte);
    return c;
}

// Both ends are included: "Spur ", 1, 8 gives "Spur 1" to "Spur 8". If von is greater than bis the
// list is empty.
QStringList Nummern(const QString& vorsatz, int von, int bis)
{
    QStringList l;
    for (int i = von; i <= bis; ++i)
        l << vorsatz + QString::number(i);
    return l;
}

QDoubleSpinBox* Zahlenfeld(QWidget* eltern, double bis, int stellen)
{
    auto* f = new QDoubleSpinBox(eltern);
    // Fixes the decimal comma regardless of the system's language setting.
    f->setLocale(QLocale(QLocale::German, QLocale::Germany));
    f->setDecimals(stellen);
    f->setRange(0.0, bis);
    f->setSingleStep(stellen == 1 ? 0.1 : 0.1);
    return f;
}

QSpinBox* Ganzzahl(QWidget* eltern, int von, int bis)
{
    auto* f = new QSpinBox(eltern);
    f->setRange(von, bis);
    return f;
}

// A list index for a value 1..n (the first entry when out of range).
void WaehleNummer(QComboBox* c, int nummer)
{
    // The count is the limit, so the list has to be filled first: number 3 selects index 2, while
    // number 5 in a list of four selects index 0.
    c->setCurrentIndex(nummer >= 1 && nummer <= c->count() ? nummer - 1 : 0);
}

} // namespace

TFrameDeviceEdit::TFrameDeviceEdit(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameDeviceEdit"));
    Seiten = new QTabWidget(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Seiten);
    // The pages are built first because SetCourseTyp, FuelleSpuren and ZeigeGeraet below work on
    // their controls. The order of the calls is also the order of the tabs.
    BaueEingaenge();
    BaueAusgaenge();
    BaueTNT();
    tsCarreraRz = new QWidget;
    auto* rz = new QVBoxLayout(tsCarreraRz);
    rz->addWidget(new QLabel(QStringLiteral("Der Carrera-Rundenzähler 30342 braucht keine "
                                            "Einstellungen."),
                             tsCarreraRz));
    rz->addStretch();
    Seiten->addTab(tsCarreraRz, QStringLiteral("Carrera-Rz 30342"));
    BaueCU();
    BaueComPort();
    SetCourseTyp(0);
    FuelleSpuren();
    ZeigeGeraet(nullptr);
}

void TFrameDeviceEdit::BaueEingaenge()
{
    tsEingaenge = new QWidget;
    spEingaenge = new QSplitter(Qt::Horizontal, tsEingaenge);
    tvEingaenge = new QTreeWidget(spEingaenge);
    tvEingaenge->setHeaderHidden(true);
    auto* rechts = new QWidget(spEingaenge);
    lblEingangTitel = new QLabel(rechts);
    pnEingang = new QWidget(rechts);
    cbInvertieren = new QCheckBox(QStringLiteral("Eingang Invertieren"), pnEingang);
    // Stays empty until FuelleSpuren knows the number of lanes.
    cmbSpur = new QComboBox(pnEingang);
    cbStartZiel = new QCheckBox(QStringLiteral("Start/Ziel"), pnEingang);
    cbTankenEinfahrt = new QCheckBox(QStringLiteral("TankenEinfahrt"), pnEingang);
    cbNurEinFz = new QCheckBox(QStringLiteral("nur ein Fahrzeug darf tanken"), pnEingang);
    // The position in this list is the option's stored code, counted from 0; the same holds for
    // the exit options, the event kinds and the button functions.
    cmbOptionEinfahrt = Liste(pnEingang, EingangsOptionenEinfahrt());
    cbTankenAusfahrt = new QCheckBox(QStringLiteral("TankenAusfahrt"), pnEingang);
    cmbOptionAusfahrt = Liste(pnEingang, EingangsOptionenAusfahrt());
    cbTankenAufEinerLS = new QCheckBox(QStringLiteral("TankenAufEinerLS"), pnEingang);
    cbTopSpeedStart = new QCheckBox(QStringLiteral("TopSpeedStart"), pnEingang);
    cmbTopSpeedStart = Liste(pnEingang, Nummern(QString(), 1, 4));
    cbTopSpeedStopp = new QCheckBox(QStringLiteral("TopSpeedStopp"), pnEingang);
    cmbTopSpeedStopp = Liste(pnEingang, Nummern(QString(), 1, 4));
    seLaenge = Ganzzahl(pnEingang, 0, 100000);
    seLaenge->setSuffix(QStringLiteral(" mm"));
    cbZwischenzeit = new QCheckBox(QStringLiteral("Zwischenzeit"), pnEingang);
    cmbZwischenzeit = Liste(pnEingang, Nummern(QString(), 1, 8));
    cbFruehstart = new QCheckBox(QStringLiteral("Nur Frühstarterkennung"), pnEingang);
    cbEreignis = new QCheckBox(QStringLiteral("Ereignis erzeugen"), pnEingang);
    cmbEreignis = Liste(pnEingang, EreignisArten());
    cbTaster = new QCheckBox(QStringLiteral("Taster/Schalter"), pnEingang);
    // Filled by SetCourseTyp, because the list of functions depends on the course type.
    cmbTaster = new QComboBox(pnEingang);
    lblKodierung = new QLabel(QStringLiteral("Fz. Kodierung/ID"), pnEingang);
    cmbKodierung = Liste(pnEingang, Nummern(QString(), 1, 8));
    btnEingangUebernehmen = new QPushButton(QStringLiteral("&Übernehmen"), rechts);
    btnEingangLoeschen = new QPushButton(QStringLiteral("&Löschen"), rechts);

    auto* raster = new QGridLayout(pnEingang);
    // A control that shares its row uses zeile as it is, and the last control of the row uses
    // zeile++. A new control placed between two such lines must keep that pattern or the rows
    // below shift.
    int zeile = 0;
    raster->addWidget(cbInvertieren, zeile++, 0, 1, 2);
    raster->addWidget(new QLabel(QStringLiteral("Slot/Spur"), pnEingang), zeile, 0);
    raster->addWidget(cmbSpur, zeile++, 1);
    raster->addWidget(cbStartZiel, zeile++, 0, 1, 2);
    raster->addWidget(cbTankenEinfahrt, zeile, 0);
    raster->addWidget(cmbOptionEinfahrt, zeile++, 1);
    raster->addWidget(cbNurEinFz, zeile++, 1);
    raster->addWidget(cbTankenAusfahrt, zeile, 0);
    raster->addWidget(cmbOptionAusfahrt, zeile++, 1);
    raster->addWidget(cbTankenAufEinerLS, zeile++, 0, 1, 2);
    raster->addWidget(cbTopSpeedStart, zeile, 0);
    raster->addWidget(cmbTopSpeedStart, zeile++, 1);
    raster->addWidget(cbTopSpeedStopp, zeile, 0);
    raster->addWidget(cmbTopSpeedStopp, zeile++, 1);
    raster->addWidget(new QLabel(QStringLiteral("Länge TopSpeedStrecke"), pnEingang), zeile, 0);
    raster->addWidget(seLaenge, zeile++, 1);
    raster->addWidget(cbZwischenzeit, zeile, 0);
    raster->addWidget(cmbZwischenzeit, zeile++, 1);
    raster->addWidget(cbFruehstart, zeile++, 0, 1, 2);
    raster->addWidget(cbEreignis, zeile, 0);
    raster->addWidget(cmbEreignis, zeile++, 1);
    raster->addWidget(cbTaster, zeile, 0);
    raster->addWidget(cmbTaster, zeile++, 1);
    raster->addWidget(lblKodierung, zeile, 0);
    raster->addWidget(cmbKodierung, zeile++, 1);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(btnEingangUebernehmen);
    knoepfe->addWidget(btnEingangLoeschen);
    knoepfe->addStretch();
    auto* r = new QVBoxLayout(rechts);
    r->addWidget(lblEingangTitel);
    r->addWidget(pnEingang);
    r->addLayout(knoepfe);
    r->addStretch();
    // The left pane gets the stored width; SpeichereBreite writes it back when the splitter is
    // moved.
    spEingaenge->setSizes({RegLeseInteger(RegKeyEinstellungen, BreiteEin, StandardBreite), 400});
    auto* l = new QVBoxLayout(tsEingaenge);
    l->addWidget(spEingaenge);
    Seiten->addTab(tsEingaenge, QStringLiteral("Eingänge"));

    // itemClicked reports clicks by the user alone. Code that sets the current item has to call
    // WaehleEingang itself.
    connect(tvEingaenge, &QTreeWidget::itemClicked, this, &TFrameDeviceEdit::EingangGeklickt);
    connect(btnEingangUebernehmen, &QPushButton::clicked, this,
            &TFrameDeviceEdit::EingangUebernehmen);
    connect(btnEingangLoeschen, &QPushButton::clicked, this, &TFrameDeviceEdit::EingangLoeschen);
    connect(spEingaenge, &QSplitter::splitterMoved, this,
            [this] { SpeichereBreite(spEingaenge, BreiteEin); });
}

void TFrameDeviceEdit::BaueAusgaenge()
{
    tsAusgaenge = new QWidget;
    spAusgaenge = new QSplitter(Qt::Horizontal, tsAusgaenge);
    tvAusgaenge = new QTreeWidget(spAusgaenge);
    tvAusgaenge->setHeaderHidden(true);
    auto* rechts = new QWidget(spAusgaenge);
    lblAusgangTitel = new QLabel(rechts);
    // The title quotes the text of a rule, which must not be interpreted as rich text.
    lblAusgangTitel->setTextFormat(Qt::PlainText);
    pnRegel = new QWidget(rechts);
    cmbFunktion = new QComboBox(pnRegel);
    // The list index is the function number, so the entries must stay complete and in ascending
    // order. AusgangsFunktionLetzter itself is excluded.
    for (int f = 0; f < AusgangsFunktionLetzter; ++f)
        cmbFunktion->addItem(AusgangsFunktionKurz(f));
    lblAusgSpur = new QLabel(QStringLiteral("Spur"), pnRegel);
    // Offers lanes up to MaxSlotID, regardless of the number set by SetzeAnzahlSlots.
    cmbAusgSpur = Liste(pnRegel, Nummern(QString(), 1, MaxSlotID));
    rbMitTakt = new QRadioButton(QStringLiteral("mit Takt"), pnRegel);
    rbOhneTakt = new QRadioButton(QStringLiteral("ohne Takt"), pnRegel);
    // The four radio buttons share one parent and would all exclude each other. The two groups
    // split them into independent pairs: with or without clock, and timed or sequence-controlled.
    auto* takt = new QButtonGroup(pnRegel);
    takt->addButton(rbMitTakt);
    takt->addButton(rbOhneTakt);
    seTakt1 = Ganzzahl(pnRegel, 0, 100000);
    seTakt0 = Ganzzahl(pnRegel, 0, 100000);
    rbZeitgesteuert = new QRadioButton(QStringLiteral("Zeitgesteuert"), pnRegel);
    rbAblaufgesteuert = new QRadioButton(QStringLiteral("Ablaufgesteuert"), pnRegel);
    auto* zeit = new QButtonGroup(pnRegel);
    zeit->addButton(rbZeitgesteuert);
    zeit->addButton(rbAblaufgesteuert);
    seMindestZeit = Ganzzahl(pnRegel, 0, 100000);
    cbAusgInvertiert = new QCheckBox(QStringLiteral("Ausgang invertieren"), pnRegel);
    btnAusgUebernehmen = new QPushButton(QStringLiteral("&Übernehmen"), pnRegel);
    btnAusgLoeschen = new QPushButton(QStringLiteral("&Löschen"), pnRegel);

    auto* raster = new QGridLayout(pnRegel);
    raster->addWidget(new QLabel(QStringLiteral("Funktion"), pnRegel), 0, 0);
    raster->addWidget(cmbFunktion, 0, 1, 1, 2);
    raster->addWidget(lblAusgSpur, 1, 0);
    raster->addWidget(cmbAusgSpur, 1, 1);
    raster->addWidget(rbOhneTakt, 2, 0);
    raster->addWidget(rbMitTakt, 3, 0);
    raster->addWidget(new QLabel(QStringLiteral("Takte Ausgang=1"), pnRegel), 3, 1);
    raster->addWidget(seTakt1, 3, 2);
    raster->addWidget(new QLabel(QStringLiteral("Takte Ausgang=0"), pnRegel), 4, 1);
    raster->addWidget(seTakt0, 4, 2);
    raster->addWidget(rbAblaufgesteuert, 5, 0);
    raster->addWidget(rbZeitgesteuert, 6, 0);
    raster->addWidget(new QLabel(QStringLiteral("Mindestzeit (1/10 s)"), pnRegel), 6, 1);
    raster->addWidget(seMindestZeit, 6, 2);
    raster->addWidget(cbAusgInvertiert, 7, 0, 1, 3);
    raster->addWidget(btnAusgUebernehmen, 8, 0);
    raster->addWidget(btnAusgLoeschen, 8, 1);
    auto* r = new QVBoxLayout(rechts);
    r->addWidget(lblAusgangTitel);
    r->addWidget(pnRegel);
    r->addStretch();
    spAusgaenge->setSizes({RegLeseInteger(RegKeyEinstellungen, BreiteAus, StandardBreite), 400});
    auto* l = new QVBoxLayout(tsAusgaenge);
    l->addWidget(spAusgaenge);
    Seiten->addTab(tsAusgaenge, QStringLiteral("Ausgänge"));

    connect(tvAusgaenge, &QTreeWidget::itemClicked, this, &TFrameDeviceEdit::AusgangGeklickt);
    // One button of each pair is enough, since ticking its partner unticks it and that emits
    // toggled as well.
    connect(rbMitTakt, &QRadioButton::toggled, this, &TFrameDeviceEdit::RegelFreigaben);
    connect(rbZeitgesteuert, &QRadioButton::toggled, this, &TFrameDeviceEdit::RegelFreigaben);
    connect(cmbFunktion, &QComboBox::currentIndexChanged, this,
            [this](int f) { cmbFunktion->setToolTip(AusgangsFunktionLang(f)); });
    connect(btnAusgUebernehmen, &QPushButton::clicked, this, &TFrameDeviceEdit::AusgangUebernehmen);
    connect(btnAusgLoeschen, &QPushButton::clicked, this, &TFrameDeviceEdit::AusgangLoeschen);
    connect(spAusgaenge, &QSplitter::splitterMoved, this,
            [this] { SpeichereBreite(spAusgaenge, BreiteAus); });
}

void TFrameDeviceEdit::BaueTNT()
{
    tsTNT = new QWidget;
    auto* form = new QFormLayout(tsTNT);
    cmbKennlinie = new QComboBox(tsTNT);
    form->addRow(QStringLiteral("Kennlinie"), cmbKennlinie);
    // Entry 0 means no lane and entry n means lane n, which matches the numbers 0 to 8 in
    // TNTMappingSlots.
    QStringList kanaele{QStringLiteral("Nicht aktiv")};
    kanaele << Nummern(QStringLiteral("Spur "), 1, 8);
    for (int i = 0; i < 4; ++i) {
        lblKanal[static_cast<std::size_t>(i)] =
            new QLabel(QStringLiteral("Kanal ") + QString::number(i + 1), tsTNT);
        cmbKanal[static_cast<std::size_t>(i)] = Liste(tsTNT, kanaele);
        form->addRow(lblKanal[static_cast<std::size_t>(i)], cmbKanal[static_cast<std::size_t>(i)]);
    }
    // The device stores these values as whole numbers: voltages in tenths of a volt, the
    // switch-off time in milliseconds. One and three decimals therefore show each stored step
    // exactly.
    edYPSlotSpannung = Zahlenfeld(tsTNT, 25.0, 1);
    edYPAbschaltZeit = Zahlenfeld(tsTNT, 10.0, 3);
    edRampenSpannung = Zahlenfeld(tsTNT, 20.0, 1);
    edSpgOhneAngabe = Zahlenfeld(tsTNT, 25.0, 1);
    form->addRow(QStringLiteral("Spannung Spur in Gelbphase (V)"), edYPSlotSpannung);
    form->addRow(QStringLiteral("Abschaltzeit (s)"), edYPAbschaltZeit);
    form->addRow(QStringLiteral("Rampenspannung (V)"), edRampenSpannung);
    form->addRow(QStringLiteral("Spannung ohne Fahrzeug (V)"), edSpgOhneAngabe);
    Seiten->addTab(tsTNT, QStringLiteral("TankNetzteil"));
}

void TFrameDeviceEdit::BaueCU()
{
    tsCarreraCU = new QWidget;
    auto* innen = new QWidget;
    // The radio buttons of each group box have that box as parent, so the choices for refuelling
    // and pit lane exclude each other separately without a QButtonGroup.
    auto* tanken = new QGroupBox(QStringLiteral("Tanken"), innen);
    rbTankInhalt = new QRadioButton(QStringLiteral("TankInhalt der Fahrzeuge von der CU "
                                                   "übernehmen"),
                                    tanken);
    rbLapwerkTankenPit = new QRadioButton(QStringLiteral("Tanken mit Lapwerk-Tanken "
                                                         "(PitStopAdapter-Unit)"),
                                          tanken);
    rbLapwerkTankenSensoren = new QRadioButton(QStringLiteral("Tanken mit Lapwerk-Tanken "
                                                              "(zusätzliche IR-Sensoren)"),
                                               tanken);
    auto* lt = new QVBoxLayout(tanken);
    lt->addWidget(rbTankInhalt);
    lt->addWidget(rbLapwerkTankenPit);
    lt->addWidget(rbLapwerkTankenSensoren);
    auto* box = new QGroupBox(QStringLiteral("Boxengasse"), innen);
    rbBoxengassePit = new QRadioButton(QStringLiteral("Boxengasse wird mit PitStopAdapter-Unit "
                                                      "erkannt"),
                                       box);
    rbBoxengasseSensoren = new QRadioButton(QStringLiteral("Boxengasse wird über IR-Sensoren "
                                                           "erkannt"),
                                            box);
    auto* lb = new QVBoxLayout(box);
    lb->addWidget(rbBoxengassePit);
    lb->addWidget(rbBoxengasseSensoren);

    cbStartampel = new QCheckBox(QStringLiteral("Startampel von Lapwerk mit der Startampel der CU "
                                                "synchronisieren (Default)"),
                                 innen);
    cbPostower = new QCheckBox(QStringLiteral("Positionstower nicht von Lapwerk ansteuern"), innen);
    cbPostowerRundenzahlRueck =
        new QCheckBox(QStringLiteral("Positionstower: Rundenzahl rückwärts zählen"), innen);
    cbPostowerVerbRennzeit =
        new QCheckBox(QStringLiteral("Positionstower: verbleibende Rennzeit anzeigen"), innen);
    cbProfileAktiviert =
        new QCheckBox(QStringLiteral("Aktivierung der Geschwindigkeits- und Bremsprofile"), innen);
    cbGeschwBremswertNichtSetzen = new QCheckBox(
        QStringLiteral("Geschw.- und Bremswerte der Fahrzeuge werden von Lapwerk nicht gesetzt"),
        innen);
    cbGeschwBremswertSofortSetzen = new QCheckBox(
        QStringLiteral("Neue Geschw.- und Bremswerte werden sofort nach Tanken gesetzt"), innen);
    cbBlinkenBeiReserve = new QCheckBox(QStringLiteral("Fahrzeug blinkt bei Tank-Reserve"), innen);
    cbBlinkenBeiTank0 = new QCheckBox(QStringLiteral("Fahrzeug blinkt bei leerem Tank"), innen);
    seSendNewValue = Ganzzahl(innen, 0, 100000);
    // Both speed limit fields accept 0 to 15; a device value outside that range is cut to the
    // nearest end when shown and is stored that way afterwards.
    seSpeedLimitGeschw = Ganzzahl(innen, 0, 15);
    seSpeedLimitBremse = Ganzzahl(innen, 0, 15);
    // The second argument is the group number, which the frame uses directly as index into
    // CCU_SensorGruppe.
    FrameConfigCUSensorGruppe2 = new TFrameConfigCU30352(innen, 2);
    FrameConfigCUSensorGruppe2->setObjectName(QStringLiteral("FrameConfigCUSensorGruppe2"));
    FrameConfigCUSensorGruppe3 = new TFrameConfigCU30352(innen, 3);
    FrameConfigCUSensorGruppe3->setObjectName(QStringLiteral("FrameConfigCUSensorGruppe3"));

    auto* l = new QVBoxLayout(innen);
    l->addWidget(tanken);
    l->addWidget(box);
    for (QWidget* w : std::initializer_list<QWidget*>{
             cbStartampel, cbPostower, cbPostowerRundenzahlRueck, cbPostowerVerbRennzeit,
             cbProfileAktiviert, cbGeschwBremswertNichtSetzen, cbGeschwBremswertSofortSetzen,
             cbBlinkenBeiReserve, cbBlinkenBeiTank0})
        l->addWidget(w);
    auto* zahlen = new QFormLayout;
    zahlen->addRow(QStringLiteral("Neue Werte senden nach (ms)"), seSendNewValue);
    zahlen->addRow(QStringLiteral("SpeedLimit Geschwindigkeit"), seSpeedLimitGeschw);
    zahlen->addRow(QStringLiteral("SpeedLimit Bremse"), seSpeedLimitBremse);
    l->addLayout(zahlen);
    l->addWidget(FrameConfigCUSensorGruppe2);
    l->addWidget(FrameConfigCUSensorGruppe3);
    l->addStretch();
    // The page is long, so it sits in a scroll area; innen, the parent of the controls above,
    // becomes the scrolled widget.
    auto* scroll = new QScrollArea(tsCarreraCU);
    scroll->setWidgetResizable(true);
    scroll->setWidget(innen);
    auto* aussen = new QVBoxLayout(tsCarreraCU);
    aussen->addWidget(scroll);
    Seiten->addTab(tsCarreraCU, QStringLiteral("Carrera-CU 30352"));

    // The two blink options exclude each other.
    connect(cbBlinkenBeiReserve, &QCheckBox::toggled, this, [this](bool an) {
        // Reacts to ticking alone. Unticking the other box triggers its handler with false, which
        // does nothing, so the two handlers do not call each other in a loop and both boxes may be
        // off.
        if (an)
            cbBlinkenBeiTank0->setChecked(false);
    });
    connect(cbBlinkenBeiTank0, &QCheckBox::toggled, this, [this](bool an) {
        if (an)
            cbBlinkenBeiReserve->setChecked(false);
    });
    // clicked and not toggled: the warning should follow the user's click, not the setChecked in
    // ZeigeCU.
    connect(cbProfileAktiviert, &QCheckBox::clicked, this, &TFrameDeviceEdit::ProfileUmgeschaltet);
}

void TFrameDeviceEdit::BaueComPort()
{
    tsComPort = new QWidget;
    auto* form = new QFormLayout(tsComPort);
    // Filled by ZeigeComPort, so the list is renewed each time a device with a serial link is
    // shown.
    cmbComPort = new QComboBox(tsComPort);
    cbReconnectCOMPort =
        new QCheckBox(QStringLiteral("Verbindung bei Abbruch neu aufbauen"), tsComPort);
    form->addRow(QStringLiteral("Serieller Anschluss"), cmbComPort);
    form->addRow(cbReconnectCOMPort);
    form->addRow(new QLabel(QStringLiteral("\"Suchen\": der Anschluss wird beim Rennstart "
                                           "gesucht (serielle Anschlüsse, dann AppConnect)."),
                            tsComPort));
    FrameBtKopplung = new TFrameBtKopplung(tsComPort);
    form->addRow(FrameBtKopplung);
    Seiten->addTab(tsComPort, QStringLiteral("Info zu Com/AppConnect"));
}

void TFrameDeviceEdit::ProfileUmgeschaltet(bool an)
{
    // Switching the profiles off needs no warning.
    if (an)
        ZeigeWarnung(QStringLiteral("Achtung:  Die Profile funktionieren nicht bei jeder Bahn !\n"
                                    "Prüfen Sie die Geschwindigkeits- und Bremswerte vor dem "
                                    "Rennen im Training."));
}

void TFrameDeviceEdit::SpeichereBreite(QSplitter* splitter, const QString& wert)
{
    // The first size is the tree's pane. It is stored as text and read back with RegLeseInteger
    // when the page is built.
    const QList<int> groessen = splitter->sizes();
    if (!groessen.isEmpty())
        RegSchreibeString(RegKeyEinstellungen, wert, QString::number(groessen.first()));
}

// Switches the controls between lanes and car coding. Tree lines already listed are not rebuilt
// here, so the call belongs before ZeigeGeraet.
void TFrameDeviceEdit::SetCourseTyp(int courseTyp)
{
    m_CourseTyp = courseTyp;
    // clear loses the selection, so the position is kept across the refill. The first call finds
    // an empty list with index -1, which becomes 0.
    const int alt = cmbTaster->currentIndex();
    cmbTaster->clear();
    cmbTaster->addItems(TasterFunktionsListe(courseTyp));
    cmbTaster->setCurrentIndex(std::max(alt, 0));
    // Every type except KursAnalog counts as coded: the input page then shows the coding list in
    // place of the lane list, and the output page relabels its lane field.
    const bool codiert = courseTyp != KursAnalog;
    cmbSpur->setEnabled(!codiert);
    cmbSpur->setVisible(!codiert);
    lblKodierung->setVisible(codiert);
    cmbKodierung->setVisible(codiert);
    lblAusgSpur->setText(codiert ? QStringLiteral("Kod.") : QStringLiteral("Spur"));
}

void TFrameDeviceEdit::SetzeAnzahlSlots(int anzahl)
{
    // At least one lane remains, so the upper bound m_AnzahlSlots - 1 in FuelleSpuren cannot drop
    // below its lower bound 0.
    m_AnzahlSlots = std::clamp(anzahl, 1, MaxSlotID);
    FuelleSpuren();
}

void TFrameDeviceEdit::FuelleSpuren()
{
    const int alt = cmbSpur->currentIndex();
    cmbSpur->clear();
    cmbSpur->addItems(Nummern(QString(), 1, m_AnzahlSlots));
    // With lane 6 selected (index 5) and the number reduced to 4, the index is clamped to 3, which
    // is lane 4. The initial -1 becomes 0.
    cmbSpur->setCurrentIndex(std::clamp(alt, 0, m_AnzahlSlots - 1));
}

// Makes the device the one being edited, or none for nullptr. The pointer is kept and written
// through later, so the device must stay alive until another call replaces it. Changes in the
// controls that were not applied are lost.
void TFrameDeviceEdit::ZeigeGeraet(TDevice* device)
{
    m_Device = device;
    m_Eingang = 0;
    m_Ausgang = 0;
    // Clearing the output tree deletes its items, including the one m_Regel points to, so the
    // pointer is reset along with it.
    m_Regel = nullptr;
    tvEingaenge->clear();
    tvAusgaenge->clear();
    const int typ = device ? device->DeviceType : 0;
    const bool tnt = typ == dtTNT || typ == dtTNTPlus;
    const bool cu = typ == dtCCU30352;
    // The types with a serial link; UebernehmeGeraet tests the same three before it stores the
    // port, so both places have to change together.
    const bool seriell = cu || typ == dtCRz30342 || typ == dtFunkAnalog;
    // The inputs of these three types are not edited here even if the device has some. dtTNTPlus
    // is not excluded, so it can show both inputs and the power supply page.
    const bool eingaenge =
        device && device->AnzahlEingaenge > 0 && !cu && typ != dtCRz30342 && typ != dtTNT;
    const bool ausgaenge = device && device->AnzahlAusgaenge > 0;
    Seiten->setTabVisible(Seiten->indexOf(tsEingaenge), eingaenge);
    Seiten->setTabVisible(Seiten->indexOf(tsAusgaenge), ausgaenge);
    Seiten->setTabVisible(Seiten->indexOf(tsTNT), tnt);
    // This page is hidden for every device type.
    Seiten->setTabVisible(Seiten->indexOf(tsCarreraRz), false);
    Seiten->setTabVisible(Seiten->indexOf(tsCarreraCU), cu);
    Seiten->setTabVisible(Seiten->indexOf(tsComPort), seriell);
    setEnabled(device != nullptr);
    if (!device)
        return;

    if (eingaenge)
        ZeigeEingaenge();
    if (ausgaenge)
        ZeigeAusgaenge();
    // Loaded for every type, even where the page is hidden: UebernehmeGeraet writes these fields
    // back without looking at the type, and would otherwise store the values of the device shown
    // before.
    ZeigeTNT();
    if (cu)
        ZeigeCU();
    if (seriell)
        ZeigeComPort();
    // The first match decides. A dtFunkAnalog with inputs opens on the inputs although its serial
    // page is visible too; with neither inputs nor outputs it opens on the serial page.
    if (cu)
        Seiten->setCurrentWidget(tsCarreraCU);
    else if (tnt)
        Seiten->setCurrentWidget(tsTNT);
    else if (eingaenge)
        Seiten->setCurrentWidget(tsEingaenge);
    else if (ausgaenge)
        Seiten->setCurrentWidget(tsAusgaenge);
    else if (seriell)
        Seiten->setCurrentWidget(tsComPort);
}

// --- inputs ---

void TFrameDeviceEdit::FuelleEingangsKnoten(QTreeWidgetItem* knoten, int eingang)
{
    // takeChildren only detaches the lines and hands over their ownership, so they have to be
    // deleted here.
    qDeleteAll(knoten->takeChildren());
    for (const QString& zeile : EingangsZeilen(m_Device->Eingang[eingang], m_CourseTyp))
        new QTreeWidgetItem(knoten, QStringList{zeile});
    knoten->setExpanded(true);
}

void TFrameDeviceEdit::ZeigeEingaenge()
{
    // Limited to the table size as well as to the device's own number. Inputs count from 1, and
    // the tree nodes from 0.
    const int anzahl = std::min<int>(m_Device->AnzahlEingaenge, MaxEingaenge);
    for (int i = 1; i <= anzahl; ++i) {
        auto* knoten = new QTreeWidgetItem(
            tvEingaenge, QStringList{EingangsKnotenText(i, m_Device->EingangName[i])});
        // The number lets a click find its input again; the function lines below the node carry
        // none.
        knoten->setData(0, RolleNummer, i);
        FuelleEingangsKnoten(knoten, i);
    }
    if (anzahl > 0) {
        // Setting the current item does not emit itemClicked, so the selection is made explicitly
        // in the next call.
        tvEingaenge->setCurrentItem(tvEingaenge->topLevelItem(0));
        WaehleEingang(1);
    }
}

void TFrameDeviceEdit::EingangGeklickt(QTreeWidgetItem* item)
{
    // A function line below an input has a parent and yields 0, which WaehleEingang answers with
    // the request to click the input itself.
    WaehleEingang(item && !item->parent() ? item->data(0, RolleNummer).toInt() : 0);
}

void TFrameDeviceEdit::WaehleEingang(int eingang)
{
    // Out-of-range numbers are treated like no selection: m_Eingang becomes 0, which the apply and
    // delete buttons' handlers check, and the panel is disabled.
    const bool gueltig =
        m_Device && eingang >= 1 && eingang <= m_Device->AnzahlEingaenge && eingang <= MaxEingaenge;
    m_Eingang = gueltig ? eingang : 0;
    pnEingang->setEnabled(gueltig);
    btnEingangUebernehmen->setEnabled(gueltig);
    btnEingangLoeschen->setEnabled(gueltig);
    if (!gueltig) {
        lblEingangTitel->setText(QStringLiteral("Bitte direkt auf den Eingang klicken !"));
        return;
    }
    lblEingangTitel->setText(QStringLiteral("Funktionen Eingang ") + QString::number(eingang));
    // Loads what is stored in the device, replacing edits to the previously selected input that
    // were not applied.
    SetzeEingangsControls(AuswahlAusEingang(m_Device->Eingang[eingang], m_CourseTyp));
}

// Lane and coding are both read, whichever of the two is visible; the course type goes along to
// EingangAusAuswahl. List positions become numbers from 1 for lanes, stations and coding, but stay
// codes from 0 for options, event kinds and button functions.
tEingangsAuswahl TFrameDeviceEdit::EingangsControls() const
{
    tEingangsAuswahl a;
    a.Invertieren = cbInvertieren->isChecked();
    a.Spur = cmbSpur->currentIndex() + 1;
    a.StartZiel = cbStartZiel->isChecked();
    a.TankenEinfahrt = cbTankenEinfahrt->isChecked();
    a.NurEinFzDarfTanken = cbNurEinFz->isChecked();
    // An empty list or one without a selection has index -1, which is stored as code 0.
    a.OptionEinfahrt = std::max(cmbOptionEinfahrt->currentIndex(), 0);
    a.TankenAusfahrt = cbTankenAusfahrt->isChecked();
    a.OptionAusfahrt = std::max(cmbOptionAusfahrt->currentIndex(), 0);
    a.TankenAufEinerLS = cbTankenAufEinerLS->isChecked();
    a.TopSpeedStart = cbTopSpeedStart->isChecked();
    a.TopSpeedStartStation = cmbTopSpeedStart->currentIndex() + 1;
    a.TopSpeedStopp = cbTopSpeedStopp->isChecked();
    a.TopSpeedStoppStation = cmbTopSpeedStopp->currentIndex() + 1;
    a.Laenge = seLaenge->value();
    a.Zwischenzeit = cbZwischenzeit->isChecked();
    a.ZwischenzeitStation = cmbZwischenzeit->currentIndex() + 1;
    a.Fruehstart = cbFruehstart->isChecked();
    a.Ereignis = cbEreignis->isChecked();
    a.EreignisArt = std::max(cmbEreignis->currentIndex(), 0);
    a.Taster = cbTaster->isChecked();
    a.TasterFunktion = std::max(cmbTaster->currentIndex(), 0);
    a.Kodierung = cmbKodierung->currentIndex() + 1;
    return a;
}

void TFrameDeviceEdit::SetzeEingangsControls(const tEingangsAuswahl& a)
{
    cbInvertieren->setChecked(a.Invertieren);
    WaehleNummer(cmbSpur, a.Spur);
    cbStartZiel->setChecked(a.StartZiel);
    cbTankenEinfahrt->setChecked(a.TankenEinfahrt);
    cbNurEinFz->setChecked(a.NurEinFzDarfTanken);
    // WaehleNummer expects numbers from 1 while these codes start at 0, hence the + 1: option 2 is
    // passed as 3 and selects index 2. The event kind and the button function below do the same.
    WaehleNummer(cmbOptionEinfahrt, a.OptionEinfahrt + 1);
    cbTankenAusfahrt->setChecked(a.TankenAusfahrt);
    WaehleNummer(cmbOptionAusfahrt, a.OptionAusfahrt + 1);
    cbTankenAufEinerLS->setChecked(a.TankenAufEinerLS);
    cbTopSpeedStart->setChecked(a.TopSpeedStart);
    WaehleNummer(cmbTopSpeedStart, a.TopSpeedStartStation);
    cbTopSpeedStopp->setChecked(a.TopSpeedStopp);
    WaehleNummer(cmbTopSpeedStopp, a.TopSpeedStoppStation);
    // The field limits the length to 0 to 100000, so a stored value beyond that is shown cut off.
    seLaenge->setValue(a.Laenge);
    cbZwischenzeit->setChecked(a.Zwischenzeit);
    WaehleNummer(cmbZwischenzeit, a.ZwischenzeitStation);
    cbFruehstart->setChecked(a.Fruehstart);
    cbEreignis->setChecked(a.Ereignis);
    WaehleNummer(cmbEreignis, a.EreignisArt + 1);
    cbTaster->setChecked(a.Taster);
    WaehleNummer(cmbTaster, a.TasterFunktion + 1);
    WaehleNummer(cmbKodierung, a.Kodierung);
}

void TFrameDeviceEdit::EingangUebernehmen()
{
    if (!m_Device || m_Eingang == 0)
        return;
    tEingang& e = m_Device->Eingang[m_Eingang];
    // Built as a separate record and then copied field by field. A new configuration field has to
    // be added to this list as well, or applying would silently leave it unchanged.
    const tEingang neu = EingangAusAuswahl(EingangsControls(), m_CourseTyp);
    // Only the stored configuration changes; the kernel's state of the input stays.
    e.Slot = neu.Slot;
    e.StartZiel = neu.StartZiel;
    e.TankenEinfahrt = neu.TankenEinfahrt;
    e.TankenAusfahrt = neu.TankenAusfahrt;
    e.OptionTankenEinfahrt = neu.OptionTankenEinfahrt;
    e.OptionTankenAusfahrt = neu.OptionTankenAusfahrt;
    e.TopSpeedStart = neu.TopSpeedStart;
    e.TopSpeedStopp = neu.TopSpeedStopp;
    e.Zwischenzeit = neu.Zwischenzeit;
    e.StreckeTopSpeed = neu.StreckeTopSpeed;
    e.Fruehstart = neu.Fruehstart;
    e.Ereignis = neu.Ereignis;
    e.TasterInputs = neu.TasterInputs;
    e.TankenAufEinerLS = neu.TankenAufEinerLS;
    e.Invertieren = neu.Invertieren;
    e.NurEinFzDarfTanken = neu.NurEinFzDarfTanken;
    // Nodes were added in number order without gaps, so input n is top-level item n - 1. Its lines
    // are rebuilt from the device, not from the controls.
    if (QTreeWidgetItem* knoten = tvEingaenge->topLevelItem(m_Eingang - 1))
        FuelleEingangsKnoten(knoten, m_Eingang);
}

void TFrameDeviceEdit::EingangLoeschen()
{
    if (!m_Device || m_Eingang == 0)
        return;
    tEingang& e = m_Device->Eingang[m_Eingang];
    // The record is changed in the device at once; the two flags are reset explicitly along with
    // the functions.
    e.LeereFunktionen();
    e.Invertieren = false;
    e.NurEinFzDarfTanken = false;
    // The controls are reloaded from the cleared record so that they do not offer the deleted
    // functions for applying again.
    SetzeEingangsControls(AuswahlAusEingang(e, m_CourseTyp));
    if (QTreeWidgetItem* knoten = tvEingaenge->topLevelItem(m_Eingang - 1))
        FuelleEingangsKnoten(knoten, m_Eingang);
}

// --- outputs ---

void TFrameDeviceEdit::ZeigeAusgaenge()
{
    // As with the inputs, the list stops at the table size even if the device reports more.
    const int anzahl = std::min<int>(m_Device->AnzahlAusgaenge, MaxAusgaenge);
    for (int i = 1; i <= anzahl; ++i) {
        auto* knoten = new QTreeWidgetItem(
            tvAusgaenge, QStringList{AusgangsKnotenText(i, m_Device->AusgangName[i])});
        knoten->setData(0, RolleNummer, i);
        for (const tRegelZeile& z : RegelZeilen(*m_Device, i, m_CourseTyp)) {
            auto* zeile = new QTreeWidgetItem(knoten, QStringList{z.Text});
            // Slot and function together identify a rule; with the text they rebuild the
            // tRegelZeile that RegelAuswahl, SpeichereRegel and LoescheRegel take. The same role
            // holds the output number on the node above.
            zeile->setData(0, RolleNummer, z.SlotID);
            zeile->setData(0, RolleFunktion, z.Funktion);
        }
        knoten->setExpanded(true);
    }
    if (anzahl > 0) {
        // As with the inputs, this emits no itemClicked, so the output is selected by the next
        // call.
        tvAusgaenge->setCurrentItem(tvAusgaenge->topLevelItem(0));
        WaehleAusgang(1);
    }
}

QTreeWidgetItem* TFrameDeviceEdit::AusgangsKnoten(int ausgang) const
{
    // Output 0 means none and gives nullptr. topLevelItem also returns nullptr beyond the last
    // node, so callers test the result.
    return ausgang >= 1 ? tvAusgaenge->topLevelItem(ausgang - 1) : nullptr;
}

void TFrameDeviceEdit::AusgangGeklickt(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // A click on an output prepares a new rule for it, a click on a line below it opens that rule
    // for editing.
    if (!item->parent()) {
        WaehleAusgang(item->data(0, RolleNummer).toInt());
        return;
    }
    QTreeWidgetItem* knoten = item->parent();
    WaehleRegel(knoten->data(0, RolleNummer).toInt(), knoten->indexOfChild(item));
}

// Selects an output with no rule, so that applying adds a new one. AusgangLoeschen also ends here
// after removing a rule.
void TFrameDeviceEdit::WaehleAusgang(int ausgang)
{
    m_Ausgang = m_Device && ausgang >= 1 && ausgang <= m_Device->AnzahlAusgaenge ? ausgang : 0;
    // nullptr marks the new-rule mode: AusgangUebernehmen then passes no old rule to
    // SpeichereRegel.
    m_Regel = nullptr;
    pnRegel->setEnabled(m_Ausgang != 0);
    lblAusgangTitel->setText(QStringLiteral("Neue Schaltfunktion kann hinzugefügt werden"));
    btnAusgLoeschen->setEnabled(false);
    tRegelAuswahl neu;
    // The function last chosen stays selected, which helps when the same function is added to
    // several outputs; the other fields return to their defaults.
    neu.Funktion = std::max(cmbFunktion->currentIndex(), 0);
    SetzeRegelControls(neu);
}

void TFrameDeviceEdit::WaehleRegel(int ausgang, int zeile)
{
    QTreeWidgetItem* knoten = AusgangsKnoten(ausgang);
    // Ends without touching the current selection if the output or line does not exist.
    if (!m_Device || !knoten || zeile < 0 || zeile >= knoten->childCount())
        return;
    m_Ausgang = ausgang;
    m_Regel = knoten->child(zeile);
    pnRegel->setEnabled(true);
    btnAusgLoeschen->setEnabled(true);
    lblAusgangTitel->setText(QStringLiteral("Schaltfunktion: \"") + m_Regel->text(0) +
                             QStringLiteral("\" ändern"));
    // Rebuilt from the data stored in the line; the values of the rule itself are then read from
    // the device.
    const tRegelZeile z{m_Regel->data(0, RolleNummer).toInt(),
                        m_Regel->data(0, RolleFunktion).toInt(), m_Regel->text(0)};
    SetzeRegelControls(RegelAuswahl(*m_Device, ausgang, z));
}

tRegelAuswahl TFrameDeviceEdit::RegelControls() const
{
    tRegelAuswahl a;
    a.Funktion = cmbFunktion->currentIndex();
    a.Spur = cmbAusgSpur->currentIndex() + 1;
    // 0 stands for no clock, and likewise for no minimum time below. The numbers count only with
    // their radio button ticked, whatever the fields contain.
    a.Takt1 = rbMitTakt->isChecked() ? seTakt1->value() : 0;
    a.Takt0 = rbMitTakt->isChecked() ? seTakt0->value() : 0;
    a.MindestZeit = rbZeitgesteuert->isChecked() ? seMindestZeit->value() : 0;
    a.Invertiert = cbAusgInvertiert->isChecked();
    return a;
}

// Loads a rule into the controls. Ticking a radio button can run RegelFreigaben in the middle of
// this method, so the order of the lines matters.
void TFrameDeviceEdit::SetzeRegelControls(const tRegelAuswahl& a)
{
    // An unknown function number falls on the nearest end of the list and does not leave it
    // without a selection.
    cmbFunktion->setCurrentIndex(std::clamp(a.Funktion, 0, cmbFunktion->count() - 1));
    WaehleNummer(cmbAusgSpur, a.Spur);
    // Both clock counts have to be non-zero for the clocked setting. With Takt1 = 5 and Takt0 = 0,
    // rbOhneTakt is ticked and RegelFreigaben sets both fields to 0.
    seTakt1->setValue(a.Takt1);
    seTakt0->setValue(a.Takt0);
    (a.Takt1 != 0 && a.Takt0 != 0 ? rbMitTakt : rbOhneTakt)->setChecked(true);
    // Must come after the clock buttons. Ticking rbMitTakt runs RegelFreigaben, which sets this
    // field to 0 while rbAblaufgesteuert is still ticked from the previous rule; a time of 20 set
    // earlier would be lost.
    seMindestZeit->setValue(a.MindestZeit);
    (a.MindestZeit != 0 ? rbZeitgesteuert : rbAblaufgesteuert)->setChecked(true);
    cbAusgInvertiert->setChecked(a.Invertiert);
    // Covers the case where neither pair changed and no signal was emitted.
    RegelFreigaben();
}

// Keeps the number fields in step with the radio buttons: a field whose setting is not chosen is
// set to 0 and disabled. The numbers are not remembered, so switching back starts at 0.
void TFrameDeviceEdit::RegelFreigaben()
{
    if (rbOhneTakt->isChecked()) {
        seTakt1->setValue(0);
        seTakt0->setValue(0);
    }
    seTakt1->setEnabled(rbMitTakt->isChecked());
    seTakt0->setEnabled(rbMitTakt->isChecked());
    if (rbAblaufgesteuert->isChecked())
        seMindestZeit->setValue(0);
    seMindestZeit->setEnabled(rbZeitgesteuert->isChecked());
}

void TFrameDeviceEdit::AusgangUebernehmen()
{
    // With no output selected m_Ausgang is 0 and the node is nullptr.
    QTreeWidgetItem* knoten = AusgangsKnoten(m_Ausgang);
    if (!m_Device || !knoten)
        return;
    // The stored identity of the rule being edited. It is taken before anything changes, because
    // the new choice may have another slot or function.
    tRegelZeile alt;
    if (m_Regel)
        alt = {m_Regel->data(0, RolleNummer).toInt(), m_Regel->data(0, RolleFunktion).toInt(),
               m_Regel->text(0)};
    tRegelZeile neu;
    // On success neu describes the rule as stored. If the call returns false, the tree and the
    // selection stay as they are.
    if (!SpeichereRegel(*m_Device, m_Ausgang, RegelControls(), m_Regel ? &alt : nullptr,
                        m_CourseTyp, neu))
        return;
    // A changed rule renames its line; a rule that now lands on a line already listed (same
    // function and lane) takes that line over.
    QTreeWidgetItem* zeile = m_Regel;
    // Example: the output lists function F for lanes 1 and 2, and the lane 1 rule is changed to
    // lane 2. The line for lane 2 matches neu, so the edited line is deleted and the other one is
    // reused. A new rule equal to a listed one reuses that line in the same way.
    for (int i = 0; i < knoten->childCount(); ++i) {
        QTreeWidgetItem* k = knoten->child(i);
        if (k != m_Regel && k->data(0, RolleNummer).toInt() == neu.SlotID &&
            k->data(0, RolleFunktion).toInt() == neu.Funktion) {
            // Deleting the item takes it out of the tree and leaves m_Regel dangling until it is
            // set again below. The loop must therefore end here, as its condition reads m_Regel
            // and the child count has changed.
            if (m_Regel)
                delete m_Regel;
            zeile = k;
            break;
        }
    }
    // Still nullptr for a new rule that matched no line, which then gets one of its own.
    if (!zeile)
        zeile = new QTreeWidgetItem(knoten);
    zeile->setText(0, neu.Text);
    zeile->setData(0, RolleNummer, neu.SlotID);
    zeile->setData(0, RolleFunktion, neu.Funktion);
    knoten->setExpanded(true);
    m_Regel = zeile;
    tvAusgaenge->setCurrentItem(zeile);
    // Reloads the controls from the device and switches to edit mode, so applying again changes
    // this rule and adds no second one. The index is looked up afresh because a deleted line may
    // have moved it.
    WaehleRegel(m_Ausgang, knoten->indexOfChild(zeile));
}

void TFrameDeviceEdit::AusgangLoeschen()
{
    if (!m_Device || !m_Regel)
        return;
    // The device comes first: the rule's identity is read from the tree line, which the next
    // statement destroys.
    LoescheRegel(*m_Device, m_Ausgang,
                 {m_Regel->data(0, RolleNummer).toInt(), m_Regel->data(0, RolleFunktion).toInt(),
                  m_Regel->text(0)});
    delete m_Regel;
    m_Regel = nullptr;
    // Returns to the new-rule mode for the same output.
    WaehleAusgang(m_Ausgang);
}

// --- refuelling, Control Unit, serial link ---

void TFrameDeviceEdit::ZeigeTNT()
{
    cmbKennlinie->clear();
    // Entry 0 stands for no curve; UebernehmeGeraet stores an empty name for it.
    cmbKennlinie->addItem(QStringLiteral(" "));
    QList<tListObject> kurven;
    TObjectDB store;
    store.Liste(otTNTKennl, 0, QString(), kurven);
    for (const tListObject& k : kurven)
        cmbKennlinie->addItem(k.Name);
    // A stored name that is not among the curves gives -1 and selects entry 0, so the next
    // UebernehmeGeraet stores an empty name.
    const int gewaehlt = cmbKennlinie->findText(m_Device->TNTKonfigName);
    cmbKennlinie->setCurrentIndex(m_Device->TNTKonfigName.isEmpty() || gewaehlt < 0 ? 0 : gewaehlt);
    for (int i = 0; i < 4; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        // The device's table counts channels from 1, the controls from 0. The stored lane is also
        // the list index, with 0 for an inactive channel.
        cmbKanal[k]->setCurrentIndex(std::clamp(m_Device->TNTMappingSlots[i + 1], 0, 8));
        // Channels 3 and 4 appear only if the device has more than two. Hidden lists are loaded as
        // well, because UebernehmeGeraet stores all four.
        const bool sichtbar = i < 2 || m_Device->AnzahlKanaele > 2;
        lblKanal[k]->setVisible(sichtbar);
        cmbKanal[k]->setVisible(sichtbar);
    }
    // 125 in the device appears as 12.5 V, and a switch-off time of 2300 as 2.300 s.
    // UebernehmeGeraet multiplies by the same factors.
    edYPSlotSpannung->setValue(m_Device->TNTYPSlotSpannung / 10.0);
    edYPAbschaltZeit->setValue(m_Device->TNTYPSlotAbschaltZeit / 1000.0);
    // Despite its name, TNTYPRampenzeit holds the ramp voltage in tenths of a volt.
    edRampenSpannung->setValue(m_Device->TNTYPRampenzeit / 10.0);
    edSpgOhneAngabe->setValue(m_Device->TNTSpgOhneAngabe / 10.0);
}

void TFrameDeviceEdit::ZeigeCU()
{
    // A reference, so the corrections below change the device itself while it is merely being
    // shown. They give each group of options a valid choice before the controls are set.
    TDevice& d = *m_Device;
    if (!d.CCU_BoxengassePit && !d.CCU_BoxengasseSensoren)
        d.CCU_BoxengassePit = true;
    if (!d.CCU_TankInhalt && !d.CCU_LapwerkTankenPit && !d.CCU_LapwerkTankenSensoren)
        d.CCU_TankInhalt = true;
    // Of two blink options set together the reserve one stays. Without this the result would
    // depend on the order in which the boxes are ticked below, since each one unticks the other.
    if (d.CCU_BlinkenBeiReserve && d.CCU_BlinkenBeiTank0)
        d.CCU_BlinkenBeiTank0 = false;
    (d.CCU_TankInhalt         ? rbTankInhalt
     : d.CCU_LapwerkTankenPit ? rbLapwerkTankenPit
                              : rbLapwerkTankenSensoren)
        ->setChecked(true);
    (d.CCU_BoxengassePit ? rbBoxengassePit : rbBoxengasseSensoren)->setChecked(true);
    cbStartampel->setChecked(d.CCU_Startampel);
    cbPostower->setChecked(d.CCU_Postower);
    cbPostowerRundenzahlRueck->setChecked(d.CCU_PostowerRundenzahlRueck);
    cbPostowerVerbRennzeit->setChecked(d.CCU_PostowerVerbRennzeit);
    // setChecked emits no clicked, so showing a device with profiles switched on does not bring up
    // the warning.
    cbProfileAktiviert->setChecked(d.CCU_ProfileAktiviert);
    cbGeschwBremswertNichtSetzen->setChecked(d.CCU_GeschwBremswertNichtSetzen);
    cbGeschwBremswertSofortSetzen->setChecked(d.CCU_GeschwBremswertSofortSetzen);
    cbBlinkenBeiTank0->setChecked(d.CCU_BlinkenBeiTank0);
    cbBlinkenBeiReserve->setChecked(d.CCU_BlinkenBeiReserve);
    seSendNewValue->setValue(d.CCU_SendNewValue);
    seSpeedLimitGeschw->setValue(d.CCU_SpeedLimitGeschw);
    seSpeedLimitBremse->setValue(d.CCU_SpeedLimitBremse);
    FrameConfigCUSensorGruppe2->Zeige(d);
    FrameConfigCUSensorGruppe3->Zeige(d);
}

void TFrameDeviceEdit::ZeigeComPort()
{
    cmbComPort->clear();
    // Entry 0 is the fallback for a device without a stored port, and its text is what gets
    // stored.
    cmbComPort->addItem(QStringLiteral("Suchen"));
    cmbComPort->addItems(ListeComPorts());
    const int i = cmbComPort->findText(m_Device->ComPort);
    if (i < 0 && !m_Device->ComPort.isEmpty() && m_Device->ComPort != QLatin1String("Suchen"))
        // A stored port that is not plugged in now stays selectable, so saving keeps it.
        cmbComPort->addItem(m_Device->ComPort);
    // Searched again because the entry may just have been added. An empty name matches nothing and
    // selects "Suchen".
    const int j = cmbComPort->findText(m_Device->ComPort);
    cmbComPort->setCurrentIndex(j < 0 ? 0 : j);
    cbReconnectCOMPort->setChecked(m_Device->ReconnectCOMPort);
    const bool cu = m_Device->DeviceType == dtCCU30352;
    // The pairing values concern the Control Unit's link alone, so the other serial types do not
    // see them.
    FrameBtKopplung->setVisible(cu);
    if (cu)
        FrameBtKopplung->Zeige();
}

// Writes the refuelling, Control Unit and serial-link pages into the device. Inputs and output
// rules are absent here because their own buttons have stored them already; edits there that were
// not applied are not picked up.
void TFrameDeviceEdit::UebernehmeGeraet()
{
    if (!m_Device)
        return;
    TDevice& d = *m_Device;
    for (int i = 0; i < 4; ++i)
        d.TNTMappingSlots[i + 1] =
            std::max(cmbKanal[static_cast<std::size_t>(i)]->currentIndex(), 0);
    // Entry 0 is the blank line and becomes an empty name, not a name made of a space.
    d.TNTKonfigName = cmbKennlinie->currentIndex() > 0 ? cmbKennlinie->currentText() : QString();
    // Rounded and not truncated, because decimal fractions are not exact in binary: a product just
    // below 123 must still be stored as 123.
    d.TNTYPSlotSpannung = qRound(edYPSlotSpannung->value() * 10.0);
    d.TNTYPSlotAbschaltZeit = qRound(edYPAbschaltZeit->value() * 1000.0);
    d.TNTYPRampenzeit = qRound(edRampenSpannung->value() * 10.0);
    d.TNTSpgOhneAngabe = qRound(edSpgOhneAngabe->value() * 10.0);

    // Other types keep their CCU_ values, since ZeigeCU has not loaded these controls for them.
    if (d.DeviceType == dtCCU30352) {
        d.CCU_TankInhalt = rbTankInhalt->isChecked();
        d.CCU_LapwerkTankenPit = rbLapwerkTankenPit->isChecked();
        d.CCU_LapwerkTankenSensoren = rbLapwerkTankenSensoren->isChecked();
        d.CCU_BoxengassePit = rbBoxengassePit->isChecked();
        d.CCU_BoxengasseSensoren = rbBoxengasseSensoren->isChecked();
        d.CCU_Startampel = cbStartampel->isChecked();
        d.CCU_Postower = cbPostower->isChecked();
        d.CCU_PostowerRundenzahlRueck = cbPostowerRundenzahlRueck->isChecked();
        d.CCU_PostowerVerbRennzeit = cbPostowerVerbRennzeit->isChecked();
        d.CCU_ProfileAktiviert = cbProfileAktiviert->isChecked();
        d.CCU_GeschwBremswertNichtSetzen = cbGeschwBremswertNichtSetzen->isChecked();
        d.CCU_GeschwBremswertSofortSetzen = cbGeschwBremswertSofortSetzen->isChecked();
        d.CCU_BlinkenBeiReserve = cbBlinkenBeiReserve->isChecked();
        d.CCU_BlinkenBeiTank0 = cbBlinkenBeiTank0->isChecked();
        d.CCU_SendNewValue = seSendNewValue->value();
        d.CCU_SpeedLimitGeschw = seSpeedLimitGeschw->value();
        d.CCU_SpeedLimitBremse = seSpeedLimitBremse->value();
        // Both groups are taken over in one call. It works on this array, which is then shown
        // again so that the frames present the values as they are after storing.
        tCUSensorGruppe gruppen[2] = {FrameConfigCUSensorGruppe2->Werte(),
                                      FrameConfigCUSensorGruppe3->Werte()};
        QStringList meldungen;
        CU_UebernehmeSensorGruppen(d, gruppen, meldungen);
        FrameConfigCUSensorGruppe2->Zeige(gruppen[0]);
        FrameConfigCUSensorGruppe3->Zeige(gruppen[1]);
        // Called after the refuelling choice and the sensor groups are in the device.
        d.SetzeCUTankOptionen();
        // Shown after the device has been written: the messages inform the user and do not stop
        // the storing.
        if (!meldungen.isEmpty())
            ZeigeWarnung(meldungen.join(QLatin1Char('\n')));
    }
    if (d.DeviceType == dtCCU30352 || d.DeviceType == dtCRz30342 || d.DeviceType == dtFunkAnalog) {
        d.ReconnectCOMPort = cbReconnectCOMPort->isChecked();
        // The text is stored, not the index, as the list of ports can differ the next time.
        // "Suchen" is stored literally and recognised by ZeigeComPort.
        d.ComPort = cmbComPort->currentText();
    }
    // The pairing values do not go into the device. Speichere stores them separately and returns a
    // message for each one that fails its check, while the device's own values above are already
    // written.
    if (d.DeviceType == dtCCU30352)
        if (const QStringList meldungen = FrameBtKopplung->Speichere(); !meldungen.isEmpty())
            ZeigeWarnung(meldungen.join(QLatin1Char('\n')));
}
