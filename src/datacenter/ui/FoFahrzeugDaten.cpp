/*
 * Edits one row of CarItems together with what hangs on it: the XML document, the service values,
 * the power supply data, the audio level and the car's properties. LadeFahrzeug spreads the row
 * over the tabs and their frames, and Speichern collects it again, builds all documents first and
 * then writes the row. The car type and the mode decide through ZeigeReiter which tabs are
 * visible. The service part works on m_Service for the driven values and on the input fields for
 * the targets; BerechneServiceAmpel joins both into the traffic light and the bars. LadeFahrzeug
 * has to run between construction and exec, as BearbeiteFahrzeug does.
 */
#include "datacenter/ui/FoFahrzeugDaten.h"

#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "core/ui/UDruckDatei.h"
#include "datacenter/UFahrzeugXMLData.h"
#include "datacenter/UKategorieZahlen.h"
#include "datacenter/UStammZeile.h"
#include "datacenter/ui/EingabeLaengen.h"
#include "datacenter/ui/FrBildLaden.h"
#include "datacenter/ui/FrFahrzeugBestzeiten.h"
#include "datacenter/ui/FrFahrzeugEigenschaften.h"
#include "datacenter/ui/HilfeBild.h"
#include "datacenter/ui/KategorieAnzeige.h"
#include "datacenter/ui/TastaturMenue.h"
#include "devices/ui/FrControlCenterCU.h"
#include "devices/ui/FrFahrzeugEinstellungenCU.h"
#include "race/ui/FoFahrerWechsel.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "race/ui/FrLapwerkTanken.h"
#include "race/ui/FrTankenFahrzeug.h"
#include "sound/UAudioEventItems.h"
#include "sound/ui/FrAudiomanager.h"
#include "statistics/UStatistikModul.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

// Optional factory for the audio page. While it is empty, the constructor creates a
// TFrameAudioManager itself; to have an effect it must be set before a form is built.
std::function<QWidget*(QWidget*, TAudioEventItems*)> TFormFahrzeugDaten::ErzeugeAudioEditor;

namespace {

// These values are the entry positions in cbCarTyp and are also what the CarType column stores.
// Reordering the entries in BaueAllgemein would change the meaning of stored cars.
enum : int { ctAnalog = 0, ctDigital = 1, ctProX = 2, ctAlle = 3 };

// Adds an empty page to the tab widget, which takes ownership of it. The tabs stand in the order
// of the calls.
QWidget* NeueFzSeite(QTabWidget* tabs, const QString& name, const QString& titel)
{
    auto* seite = new QWidget;
    seite->setObjectName(name);
    tabs->addTab(seite, titel);
    return seite;
}

// Reads a column of the current row by name; a NULL column gives an empty string. The result is a
// copy and stays usable after the query is finished.
QString FzText(const QSqlQuery& q, const char* spalte)
{
    return q.value(QString::fromLatin1(spalte)).toString();
}

QString FahrzeugHilfeText()
{
    return QStringLiteral(
        "<b>*** Info zu den Eingaben ***</b><br>"
        "<b>Fahrzeugname</b><br>"
        "Eindeutiger Name. Darf nur einmal vorkommen<br>"
        "<b>Voller Name</b><br>"
        "Kompletter Name des Fahrzeuges. Kann im Rennbildschirm ausgegeben werden<br>"
        "<b>Fahrzeugtyp</b><br>"
        "Geben Sie hier an um welchen Typ des Fahrzeuges es sich handelt.<br>"
        "Bei einem PRO-X Fahrzeug wird zusätzlich die Leitkiel-Kodierung gewählt<br>"
        "<b>Im Einsatz seit</b><br>"
        "Datum, seit dem das Fahrzeug gefahren wird<br>"
        "<b>Kategorien</b><br>"
        "Hier sieht man in welchen Kategorien sich das Fahrzeug befindet<br>"
        "Kategorie löschen: alle Kategorien außer der aktuellen werden gelöscht<br>"
        "<b>Info zum Fahrzeug</b><br>"
        "Freier Text zum Fahrzeug, z.B. Umbauten, Übersetzung oder Einstellungen<br>"
        "<b>Bildschirmtastatur</b><br>"
        "Rechte Maustaste im Fahrzeugnamen drücken und Text auswählen. Schaltet die "
        "Bildschirmtastatur Ein und Aus<br>");
}

QString ServiceHilfeText()
{
    return QStringLiteral(
        "<b>*** Info zu ServiceIntervalle ***</b><br>"
        "Für Strecke, Fahrzeit, Runden und ServiceTermin kann je ein Ziel eingegeben werden. "
        "Ein Ziel 0 (oder kein Termin) wird nicht beachtet<br>"
        "Die Balken zeigen, wie viel davon seit dem letzten Service erreicht ist<br>"
        "<b>Ampel</b><br>"
        "Grün: kein Wert hat sein Ziel erreicht<br>"
        "Gelb: mindestens ein Wert hat sein Ziel erreicht<br>"
        "Rot: alle Werte haben ihr Ziel erreicht<br>"
        "<b>Reset  Service</b><br>"
        "Nach einem Service drücken: die gefahrenen Werte beginnen wieder bei 0<br>");
}

} // namespace

// Creates the pages first and fills them afterwards. BaueAllgemein has to come before the power
// supply block, which already uses edSpannung and pnSpannung.
TFormFahrzeugDaten::TFormFahrzeugDaten(QWidget* owner, int modus)
    : TFrmBase(owner), m_Modus(modus),
      m_Audio(std::make_unique<TAudioEventItems>(QStringLiteral("Fz")))
{
    setObjectName(QStringLiteral("FormFahrzeugDaten"));
    setWindowTitle(QStringLiteral("Neues Fahrzeug anlegen"));
    cbaktiviert->hide();

    auto* splitter = new QSplitter(Qt::Vertical, Inhalt);
    m_Splitter = splitter;
    pcOben = new QTabWidget(splitter);
    pcOben->setObjectName(QStringLiteral("pcOben"));
    tsAllgemein = NeueFzSeite(pcOben, QStringLiteral("tsAllgemein"), QStringLiteral("Allgemein"));
    tsLapwerkTanken = NeueFzSeite(pcOben, QStringLiteral("tsLapwerkTanken"),
                                  QStringLiteral("Lapwerk-Tanken Analog"));
    tsControlCenterCU = NeueFzSeite(pcOben, QStringLiteral("tsControlCenterCU"),
                                    QStringLiteral("ControlCenter CU-30352"));
    tsTankNetzteil =
        NeueFzSeite(pcOben, QStringLiteral("tsTankNetzteil"), QStringLiteral("TankNetzteil"));
    tsAudioManager =
        NeueFzSeite(pcOben, QStringLiteral("tsAudioManager"), QStringLiteral("AudioManager"));
    BaueAllgemein();

    // Own refuelling in a scroll box, the car's switch visible.
    auto* scroll = new QScrollArea(tsLapwerkTanken);
    scroll->setWidgetResizable(true);
    FrameLapwerkTanken = new TFrameLapwerkTanken(scroll, ltmFahrzeug);
    FrameLapwerkTanken->setObjectName(QStringLiteral("FrameFahrzeugLapwerkTanken"));
    scroll->setWidget(FrameLapwerkTanken);
    (new QVBoxLayout(tsLapwerkTanken))->addWidget(scroll);

    FrameControlCenterCU = new TFrameControlCenterCU(tsControlCenterCU, 1);
    FrameControlCenterCU->setObjectName(QStringLiteral("FrameControlCenterCUFahrzeug"));
    if (m_Modus != 1)
        FrameControlCenterCU->ZeigeAlleSeiten();
    (new QVBoxLayout(tsControlCenterCU))->addWidget(FrameControlCenterCU);

    // FrameTNT exists only while this setting is on and is null otherwise, so the other methods
    // test the pointer before using it. Without it the voltage is fixed at 12.0, matching the 120
    // tenths that Speichern writes in that case.
    const bool tnt = GlobalData && GlobalData->Session.AllgemeineEinstellungen.cbTNTImEinsatz;
    if (tnt) {
        FrameTNT = new TFrameTankenFahrzeug(tsTankNetzteil);
        FrameTNT->setObjectName(QStringLiteral("FormFahrzeugDatenTNT"));
        (new QVBoxLayout(tsTankNetzteil))->addWidget(FrameTNT);
    } else {
        edSpannung->setValue(12.0);
    }
    SetzeSeite(tsTankNetzteil, tnt);
    pnSpannung->setVisible(tnt);

    // The cast gives null when the factory returns some other kind of widget; the default frame is
    // created then as well. AudioEditor is thus never null afterwards, which the destructor,
    // showEvent and LadeFahrzeug rely on.
    AudioEditor =
        ErzeugeAudioEditor
            ? qobject_cast<TFrameAudioManager*>(ErzeugeAudioEditor(tsAudioManager, m_Audio.get()))
            : nullptr;
    if (!AudioEditor)
        AudioEditor = new TFrameAudioManager(tsAudioManager, m_Audio.get());
    AudioEditor->setObjectName(QStringLiteral("FormFahrzeugDatenAudioManager"));
    (new QVBoxLayout(tsAudioManager))->addWidget(AudioEditor);

    // Both start hidden, since no type is chosen yet. ZeigeReiter shows the one that fits.
    SetzeSeite(tsControlCenterCU, false);
    SetzeSeite(tsLapwerkTanken, false);

    // Lower page control: information text and properties.
    pcUnten = new QTabWidget(splitter);
    pcUnten->setObjectName(QStringLiteral("pcUnten"));
    mmInfo = new QPlainTextEdit;
    mmInfo->setObjectName(QStringLiteral("mmInfo"));
    pcUnten->addTab(mmInfo, QStringLiteral("Info zum Fahrzeug"));
    FrameEigenschaften = new TFrameFahrzeugEigenschaften;
    pcUnten->addTab(FrameEigenschaften, QStringLiteral("Eigenschaften"));
    FrameBestzeiten = new TFrameFahrzeugBestzeiten;
    pcUnten->addTab(FrameBestzeiten, QStringLiteral("Bestzeiten"));
    auto* hochRunter = new QWidget;
    auto* pfeile = new QHBoxLayout(hochRunter);
    pfeile->setContentsMargins(0, 0, 0, 0);
    pfeile->setSpacing(0);
    btnUntenHoch = new QToolButton;
    btnUntenHoch->setArrowType(Qt::UpArrow);
    btnUntenRunter = new QToolButton;
    btnUntenRunter->setArrowType(Qt::DownArrow);
    // The lower part starts in its normal position, so there is nothing to move back yet.
    btnUntenRunter->setEnabled(false);
    pfeile->addWidget(btnUntenHoch);
    pfeile->addWidget(btnUntenRunter);
    pcUnten->setCornerWidget(hochRunter);
    connect(btnUntenHoch, &QToolButton::clicked, this, [this] { VerschiebeUnten(true); });
    connect(btnUntenRunter, &QToolButton::clicked, this, [this] { VerschiebeUnten(false); });
    (new QVBoxLayout(Inhalt))->addWidget(splitter);

    // A stored height below 340 is raised to it, so a value of 120 opens with 340; without a
    // stored value it is 400.
    const int oben = std::max(
        340, RegLeseInteger(RegKeyEinstellungen, QStringLiteral("FoFahrzeugDatenSplitter"), 400));
    splitter->setSizes({oben, 200});
    // The signal comes from dragging the handle and not from setSizes, so the height set by
    // VerschiebeUnten is not stored as the user's choice.
    connect(splitter, &QSplitter::splitterMoved, this, [splitter] {
        RegSchreibeString(RegKeyEinstellungen, QStringLiteral("FoFahrzeugDatenSplitter"),
                          QString::number(splitter->sizes().value(0)));
    });
    QTableWidget* grid = FrameEigenschaften->PropGrid;
    // The lower limit of 20 keeps a column visible and draggable even if a width of 0 was stored.
    grid->setColumnWidth(0, std::max(20, RegLeseInteger(RegKeyEinstellungen,
                                                        QStringLiteral("FoFahrzeugDatenW1"), 190)));
    grid->setColumnWidth(1, std::max(20, RegLeseInteger(RegKeyEinstellungen,
                                                        QStringLiteral("FoFahrzeugDatenW2"), 240)));
    // Only the first two pages are restored. SpeichereRasterLayout can also store 2 for the best
    // laps; the form then starts on the first page.
    const int seite = RegLeseInteger(RegKeyEinstellungen, QStringLiteral("FoFahrzeugDatenP1"), 0);
    if (seite == 0 || seite == 1)
        pcUnten->setCurrentIndex(seite);

    // Removes the existing connections of btnSave to this form. Speichern does not close the
    // dialog here, so the new handler calls accept() after a successful save and leaves the form
    // open otherwise.
    disconnect(btnSave, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, [this] {
        if (Speichern())
            accept();
    });
    resize(760, 640);
    BegrenzeEingaben(this, edName);
}

// m_Audio is a member and is destroyed before the QWidget base deletes the child frames, so the
// frame has to let go of it here.
TFormFahrzeugDaten::~TFormFahrzeugDaten()
{
    // The level goes with this form, before the child frames.
    AudioEditor->SetzeEbene(nullptr);
}

// Most widgets are created without a parent and get one when their layout is set on the page. The
// signals are connected at the end, after the start values, so building the page does not call
// handlers that need frames created later in the constructor.
void TFormFahrzeugDaten::BaueAllgemein()
{
    edName = new QLineEdit;
    edName->setObjectName(QStringLiteral("edName"));
    edFullName = new QLineEdit;
    cbCarTyp = new QComboBox;
    cbCarTyp->addItems({QStringLiteral("Analoges Fahrzeug"), QStringLiteral("Digitales Fahrzeug"),
                        QStringLiteral("PRO-X Fahrzeug"), QStringLiteral("Alle")});
    // addItems selects the first entry by itself. -1 undoes that, so a new car has no type until
    // the user picks one, and Speichern refuses to store it before that.
    cbCarTyp->setCurrentIndex(-1);
    lblLeitkiel = new QLabel(QStringLiteral("Leitkiel Kodg."));
    cbCarID = new QComboBox;
    cbCarID->setObjectName(QStringLiteral("cbCarID"));
    // The empty entry at position 0 makes the index equal to the code: index 5 is code 5, and 0
    // means none.
    cbCarID->addItem(QString());
    for (int i = 1; i <= 8; ++i)
        cbCarID->addItem(QString::number(i));
    // Shown only while "PRO-X Fahrzeug" is chosen (CarTypGeaendert).
    lblLeitkiel->hide();
    cbCarID->hide();
    dtImEinsatz = new QDateEdit;
    dtImEinsatz->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtImEinsatz->setCalendarPopup(true);
    edMassstab = new QSpinBox;
    edMassstab->setRange(0, 100);
    cbAktiv = new QCheckBox(QStringLiteral("Fahrzeug aktiv"));
    pnSpannung = new QWidget;
    edSpannung = new QDoubleSpinBox;
    // The XML document holds the voltage in tenths, so the range 0 to 25.5 with one decimal place
    // corresponds to whole numbers from 0 to 255.
    edSpannung->setRange(0, 25.5);
    edSpannung->setDecimals(1);
    edSpannung->setSuffix(QStringLiteral(" V"));
    auto* spannung = new QHBoxLayout(pnSpannung);
    spannung->setContentsMargins(0, 0, 0, 0);
    spannung->addWidget(
        new QLabel(QStringLiteral("TNT-Spannung bei ausgeschalteter TankSimulation")));
    spannung->addWidget(edSpannung);
    cbKategorien = new QComboBox;
    cbKategorien->setObjectName(QStringLiteral("cbKategorien"));
    btnKategorieLoeschen = new QPushButton(QStringLiteral("Kategorie löschen"));
    btnDrucken = new QPushButton(QStringLiteral("Drucken"));
    imgHilfe = NeuesHilfeBild(nullptr, QStringLiteral("imgHilfe"), FahrzeugHilfeText());
    BildFrame = new TFrameBildLaden(tsAllgemein, QStringLiteral("Fahrzeug"));
    BildFrame->setObjectName(QStringLiteral("BilDFrameFahrzeug"));

    auto* form = new QFormLayout;
    auto* nameZeile = new QHBoxLayout;
    nameZeile->addWidget(edName, 1);
    nameZeile->addWidget(imgHilfe);
    form->addRow(QStringLiteral("Name:"), nameZeile);
    form->addRow(QStringLiteral("Voller Name:"), edFullName);
    auto* typ = new QHBoxLayout;
    typ->addWidget(cbCarTyp, 1);
    typ->addWidget(lblLeitkiel);
    typ->addWidget(cbCarID);
    form->addRow(QStringLiteral("Fahrzeugtyp:"), typ);
    form->addRow(QStringLiteral("Im Einsatz seit:"), dtImEinsatz);
    form->addRow(QStringLiteral("Maßstab:"), edMassstab);
    form->addRow(QString(), cbAktiv);
    form->addRow(pnSpannung);
    auto* kategorie = new QHBoxLayout;
    kategorie->addWidget(cbKategorien, 1);
    kategorie->addWidget(btnKategorieLoeschen);
    form->addRow(QStringLiteral("Kategorien:"), kategorie);

    auto* links = new QVBoxLayout;
    links->addLayout(form);
    auto* service = new QGroupBox(QStringLiteral("Service Intervall"));
    BaueService(service);
    links->addWidget(service);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(BildFrame);
    rechts->addWidget(btnDrucken);
    rechts->addStretch();
    auto* layout = new QHBoxLayout(tsAllgemein);
    layout->addLayout(links, 1);
    layout->addLayout(rechts);

    connect(cbCarTyp, &QComboBox::currentIndexChanged, this, &TFormFahrzeugDaten::CarTypGeaendert);
    connect(btnKategorieLoeschen, &QPushButton::clicked, this,
            &TFormFahrzeugDaten::KategorieLoeschenClick);
    connect(btnDrucken, &QPushButton::clicked, this, &TFormFahrzeugDaten::DruckeFormular);
    // FrameEigenschaften is created later in the constructor. The lambda reads the member when the
    // signal arrives, so edName must not be given a text before that.
    connect(edName, &QLineEdit::textChanged, this,
            [this](const QString& name) { FrameEigenschaften->Titel = name; });

    edName->setContextMenuPolicy(Qt::CustomContextMenu);
    acTastatur = NeuerTastaturEintrag(this, edName);
    connect(acTastatur, &QAction::triggered, this, &TFormFahrzeugDaten::TastaturUmschalten);
}

// Builds the service block inside the given group box. The input fields hold the targets, and the
// bars show how far the driven values have come. Everything below the check box starts hidden and
// appears when the service is active.
void TFormFahrzeugDaten::BaueService(QWidget* seite)
{
    cbServiceAktiv = new QCheckBox(QStringLiteral("Service Intervall aktivieren"));
    btnResetService = new QPushButton(QStringLiteral("Reset  Service"));
    gbService = new QWidget;
    edStrecke = new QLineEdit;
    // Allows up to four digits and, after a comma or point, up to three decimals, which is a
    // resolution of one metre: "1234,567" is accepted, "12345" is not. Each part may be empty, so
    // the field can be cleared.
    edStrecke->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,4}([.,]\\d{0,3})?")), edStrecke));
    edFahrzeit = new QLineEdit;
    edFahrzeit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,6}")), edFahrzeit));
    edRunden = new QLineEdit;
    edRunden->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,7}")), edRunden));
    // Has no validator, so any text can stand here. Wherever it is read, ServiceTerminDatum
    // decides, and an invalid date counts as no date.
    edServiceTermin = new QLineEdit;
    edServiceTermin->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    pbStrecke = new QProgressBar;
    pbFahrzeit = new QProgressBar;
    pbRunden = new QProgressBar;
    pbTermin = new QProgressBar;
    imgAmpel = new QLabel;
    imgAmpel->setFixedSize(24, 24);
    imgAmpel->hide();

    auto* g = new QGridLayout(gbService);
    g->setContentsMargins(0, 0, 0, 0);
    // One entry is one grid row: caption, target field and bar. The position in the list is the
    // row number, so a further service value needs just one more entry for its layout and signal.
    const QList<std::pair<QString, std::pair<QLineEdit*, QProgressBar*>>> zeilen = {
        {QStringLiteral("Strecke [km]"), {edStrecke, pbStrecke}},
        {QStringLiteral("Fahrzeit [min]"), {edFahrzeit, pbFahrzeit}},
        {QStringLiteral("Runden"), {edRunden, pbRunden}},
        {QStringLiteral("ServiceTermin"), {edServiceTermin, pbTermin}}};
    for (int r = 0; r < zeilen.size(); ++r) {
        g->addWidget(new QLabel(zeilen[r].first), r, 0);
        g->addWidget(zeilen[r].second.first, r, 1);
        g->addWidget(zeilen[r].second.second, r, 2);
        zeilen[r].second.second->setRange(0, 100);
        zeilen[r].second.second->setValue(0);
        connect(zeilen[r].second.first, &QLineEdit::textChanged, this, [this] {
            // While LeseServiceWerte fills the fields one by one, recalculating would mix new
            // targets with the driven values of the previous car.
            if (!m_ServiceLaedt)
                BerechneServiceAmpel();
        });
    }
    g->addWidget(imgAmpel, 0, 3);
    auto* layout = new QVBoxLayout(seite);
    auto* kopf = new QHBoxLayout;
    imgServiceHilfe =
        NeuesHilfeBild(nullptr, QStringLiteral("imgServiceHilfe"), ServiceHilfeText());
    imgServiceHilfe->hide();
    kopf->addWidget(cbServiceAktiv);
    kopf->addWidget(btnResetService);
    kopf->addWidget(imgServiceHilfe);
    kopf->addStretch();
    layout->addLayout(kopf);
    layout->addWidget(gbService);
    gbService->hide();
    btnResetService->hide();
    imgServiceHilfe->hide();
    connect(cbServiceAktiv, &QCheckBox::clicked, this, &TFormFahrzeugDaten::ServiceAktivGeklickt);
    connect(btnResetService, &QPushButton::clicked, this, &TFormFahrzeugDaten::ResetServiceClick);
    connect(edServiceTermin, &QLineEdit::editingFinished, this, [this] {
        // A due date needs a start: the last service becomes today when there is none.
        if (ServiceTerminDatum(edServiceTermin->text()).isValid() &&
            !m_Service.TerminService.isValid()) {
            m_Service.TerminService = Heute();
            BerechneServiceAmpel();
        }
    });
}

// Hides just the tab. The page keeps its position and its values, so Speichern also reads the
// frames on hidden pages.
void TFormFahrzeugDaten::SetzeSeite(QWidget* seite, bool sichtbar)
{
    pcOben->setTabVisible(pcOben->indexOf(seite), sichtbar);
}

void TFormFahrzeugDaten::ZeigeKategorien()
{
    ZeigeKategorieNamen(m_sDirID, cbKategorien);
}

// Returns no result: an ID of 0, a failed query and a missing row all end in the branch for a new
// car, the latter two after an error message. The form is therefore usable after each call, and
// m_Neu tells which case occurred.
void TFormFahrzeugDaten::LadeFahrzeug(qint64 id, int kategorie)
{
    pcOben->setCurrentWidget(tsAllgemein);
    mmInfo->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    mmInfo->clear();
    m_Neu = false;
    // Speichern writes this text back unchanged when there is no FrameTNT, so a value from a
    // previously loaded car must not remain.
    m_TankNT.clear();
    FrameControlCenterCU->Leeren();
    if (FrameTNT)
        FrameTNT->ResetKurve();
    m_Audio->Clear();

    QString name;
    bool gefunden = false;
    if (id != 0 && DataModul2) {
        // The query is expected to stand on its first row already. An inactive query means the
        // statement failed; an active one without a valid row means no car has this ID.
        QSqlQuery& q = DataModul2->OpenStamm(QStringLiteral("Select * from CarItems where ID=:ID"),
                                             {{QStringLiteral("ID"), id}});
        if (!q.isActive()) {
            q.finish();
            ZeigeFehler(DataModul2->LetzterFehler());
        } else if (!q.isValid()) {
            q.finish();
            // Saving must not report an update of no row: the car is taken as a new one.
            ZeigeFehler(QStringLiteral("Das Fahrzeug mit der ID ") + QString::number(id) +
                        QStringLiteral(" wurde nicht gefunden !"));
        } else {
            gefunden = true;
            name = FzText(q, "Car");
            m_GeladenerName = name;
            edName->setText(name);
            edFullName->setText(FzText(q, "FullName"));
            cbAktiv->setChecked(q.value(QStringLiteral("Activ")).toInt() == 1);
            const bool service = q.value(QStringLiteral("ServiceAktiv")).toInt() == 1;
            // setChecked does not emit clicked, so ServiceAktivGeklickt, which would clear the
            // driven values, does not run. It must come before LeseServiceWerte, because the
            // traffic light computed there depends on the check box.
            cbServiceAktiv->setChecked(service);
            btnResetService->setVisible(service);
            imgServiceHilfe->setVisible(service);
            LeseServiceWerte(FzText(q, "ServiceWerte"));
            const int typ = q.value(QStringLiteral("CarType")).toInt();
            // A value outside 0 to 3 leaves the type open, so 7 becomes -1 and the user has to
            // choose a type before saving.
            cbCarTyp->setCurrentIndex(typ >= 0 && typ <= 3 ? typ : -1);
            const int code = q.value(QStringLiteral("CarID")).toInt();
            cbCarID->setCurrentIndex(code >= 0 && code <= 8 ? code : 0);
            const QString bild = FzText(q, "Picture");
            BildFrame->ZeigeBild(bild, QStringLiteral("Fahrzeug: ") + name);
            FrameControlCenterCU->FrameFahrzeugEinstellungen->SetFahrzeug(bild, name);
            m_sDirID = FzText(q, "sDirID");
            // Kept even when no frame can show it, so the column survives a save while the power
            // supply is switched off in the settings.
            m_TankNT = FzText(q, "TankNT");
            if (!m_TankNT.isEmpty() && FrameTNT)
                FrameTNT->FromXML(m_TankNT);
            // Both texts are copied out while the row is still open; after finish() the query has
            // no values left.
            const QString xmlData = FzText(q, "XMLData");
            const QString vorlage = FzText(q, "Propertys");
            // The row is read: a statement left open on the shared query would hold the master
            // database (no VACUUM, other programs get "database is locked") whenever nothing
            // below runs another statement on it, as when the template is missing.
            q.finish();

            tFahrzeugXMLDaten d;
            QString fehler;
            if (LeseFahrzeugXMLData(xmlData, d, m_Audio.get(), fehler)) {
                dtImEinsatz->setDate(d.ImEinsatzSeit);
                mmInfo->setPlainText(d.MoreInfo);
                edMassstab->setValue(d.Massstab.toInt());
                // The document stores tenths of a volt: 120 is shown as 12.0.
                edSpannung->setValue(d.SpgOhneTankSimu / 10.0);
                FrameLapwerkTanken->LadeWerte(d.TankSimu);
                FrameControlCenterCU->SetDaten(d.ControlCenterCU);
            } else {
                ZeigeFehler(QStringLiteral("Die Daten des Fahrzeugs ") + name +
                            QStringLiteral(" sind fehlerhaft: ") + fehler);
            }
            gbService->setVisible(service);
            FrameEigenschaften->Titel = name;
            FrameEigenschaften->LadeVorlageUndZeige(vorlage, name);
            FrameBestzeiten->LadeFahrzeug(name);
            // Set for a car that was really read; the update statement in Speichern uses this ID.
            m_ID = id;
        }
    }
    if (gefunden) {
        // Called directly, because setCurrentIndex emits no signal when the index stays the same.
        // It also drops a guide-keel code on a car that is not PRO-X: type 1 with code 5 ends with
        // code 0.
        CarTypGeaendert();
        setWindowTitle(QStringLiteral("Fahrzeug: ") + name + QStringLiteral(" bearbeiten"));
    } else {
        m_Neu = true;
        m_ID = 0;
        m_GeladenerName.clear();
        BildFrame->ZeigeBild(QString(), QString());
        edName->clear();
        edFullName->clear();
        cbAktiv->setChecked(true);
        cbCarID->setCurrentIndex(0);
        // No type is chosen yet: the guide-keel code belongs to a PRO-X car only.
        lblLeitkiel->hide();
        cbCarID->hide();
        dtImEinsatz->setDate(QDate::currentDate());
        FrameLapwerkTanken->SetzeStandardwerte();
        m_sDirID = StartKategorieListe(kategorie);
        setWindowTitle(QStringLiteral("Neues Fahrzeug anlegen"));
        cbServiceAktiv->setChecked(false);
        gbService->hide();
        btnResetService->hide();
        imgServiceHilfe->hide();
        // Empties the driven values and the last service date, so a new car does not start with
        // those of a car shown before.
        m_Service = {};
        m_Ampel = 0;
        FrameEigenschaften->LadeVorlageUndZeige(QString(), QString());
        FrameBestzeiten->LadeFahrzeug(QString());
    }
    m_Kategorie = kategorie;
    // The audio level was filled or cleared above, so the frame is given it now, when its content
    // is final.
    AudioEditor->SetzeEbene(m_Audio.get());
    ZeigeKategorien();
    btnKategorieLoeschen->setVisible(m_Modus != 1);
}

// The tab has to be chosen here for mode 1, since LadeFahrzeug selects the general page. On a CU
// track the CU page comes to the front, otherwise the refuelling page, the same split ZeigeReiter
// uses for this mode.
void TFormFahrzeugDaten::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    edName->setFocus();
    AudioEditor->AlleNodesOeffnen();
    if (m_Modus != 1)
        return;
    if (GlobalData && GlobalData->RunTime.CUBahn) {
        FrameControlCenterCU->InitAnzeige();
        pcOben->setCurrentWidget(tsControlCenterCU);
    } else {
        pcOben->setCurrentWidget(tsLapwerkTanken);
    }
}

// The attribute takes effect when the window is shown, so this has to be called before exec().
void TFormFahrzeugDaten::BringToTop()
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    raise();
}

// Runs on a change of the type and at the end of loading a car.
void TFormFahrzeugDaten::CarTypGeaendert()
{
    const bool proX = cbCarTyp->currentIndex() == ctProX;
    lblLeitkiel->setVisible(proX);
    cbCarID->setVisible(proX);
    // Speichern stores the index of this box whether or not it is visible, so it is set back to 0
    // for the other types.
    if (!proX)
        cbCarID->setCurrentIndex(0);
    ZeigeReiter();
}

// Mode 1 goes by the track that is running, the other modes by the chosen car type. FrameTNT
// doubles as the sign that the power supply is in use.
void TFormFahrzeugDaten::ZeigeReiter()
{
    const bool cuBahn = GlobalData && GlobalData->RunTime.CUBahn;
    const bool tntBahn = GlobalData && GlobalData->RunTime.TNTAufBahn;
    const bool tntImEinsatz = FrameTNT != nullptr;
    if (m_Modus == 1) {
        // In mode 1 exactly one of these two pages is visible, depending on cuBahn.
        SetzeSeite(tsLapwerkTanken, !cuBahn);
        SetzeSeite(tsControlCenterCU, cuBahn);
        if (cuBahn)
            FrameControlCenterCU->InitAnzeige();
        SetzeSeite(tsTankNetzteil, tntBahn && tntImEinsatz);
        return;
    }
    const int typ = cbCarTyp->currentIndex();
    if (typ == ctDigital) {
        // For a digital car this setting swaps the pages: with it the car gets the refuelling
        // page, without it the CU page.
        const bool ohneCU =
            GlobalData && GlobalData->Session.AllgemeineEinstellungen.cbFahrzeugOhneControlCenterCU;
        SetzeSeite(tsControlCenterCU, !ohneCU);
        SetzeSeite(tsLapwerkTanken, ohneCU);
    } else {
        SetzeSeite(tsLapwerkTanken, true);
        // "Alle" is the one type with both pages. Analog, PRO-X and a type not yet chosen get the
        // refuelling page alone.
        SetzeSeite(tsControlCenterCU, typ == ctAlle);
    }
    // Types 1 to 3 have no power supply page. An analog car gets it if FrameTNT exists; with no
    // type chosen, or analog without FrameTNT, the state set earlier stays.
    if (typ >= ctDigital && typ <= ctAlle) {
        SetzeSeite(tsTankNetzteil, false);
        pnSpannung->hide();
    } else if (typ == ctAnalog && tntImEinsatz) {
        SetzeSeite(tsTankNetzteil, true);
        pnSpannung->show();
    }
}

// Puts the targets into the fields and keeps the whole record in m_Service for the driven values.
// The traffic light is calculated once, after m_Service and the fields both belong to the same
// car.
void TFormFahrzeugDaten::LeseServiceWerte(const QString& text)
{
    m_ServiceLaedt = true;
    m_ServiceReset = false;
    tFahrzeugServiceWerte w;
    if (LeseFahrzeugService(text, w)) {
        edStrecke->setText(MeterZuKmText(w.Strecke));
        edFahrzeit->setText(QString::number(w.Fahrzeit));
        edRunden->setText(QString::number(w.Runden));
        const QDate termin = ServiceTerminDatum(w.ServiceTermin);
        // A text that is no date, such as the "0" ErzeugeServiceWerte writes for no date, leaves
        // the field empty.
        edServiceTermin->setText(termin.isValid() ? termin.toString(QStringLiteral("dd.MM.yyyy"))
                                                  : QString());
    } else {
        edStrecke->setText(QStringLiteral("0"));
        edFahrzeit->setText(QStringLiteral("0"));
        edRunden->setText(QStringLiteral("0"));
        edServiceTermin->clear();
    }
    m_Service = w;
    m_ServiceLaedt = false;
    BerechneServiceAmpel();
}

// Starts from the loaded record and replaces the targets by the input, so the driven values pass
// through unchanged unless a reset was asked for.
bool TFormFahrzeugDaten::ErzeugeServiceWerte(QString& text, QString& fehler) const
{
    tFahrzeugServiceWerte w = m_Service;
    w.Strecke = KmZuMeter(edStrecke->text());
    w.Fahrzeit = edFahrzeit->text().toLongLong();
    w.Runden = edRunden->text().toLongLong();
    const QDate termin = ServiceTerminDatum(edServiceTermin->text());
    w.ServiceTermin =
        termin.isValid() ? termin.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("0");
    // A reset takes effect in the stored data here and nowhere earlier; closing the form without
    // saving keeps the old values. The day of saving becomes the last service.
    if (m_ServiceReset) {
        w.StreckeService = 0;
        w.FahrzeitService = 0;
        w.RundenService = 0;
        w.TerminService = Heute();
    }
    return ErzeugeFahrzeugService(w, text, fehler);
}

// Combines the targets from the fields with the driven values from m_Service; an inactive service
// gives 0. The result stays in m_Ampel, from where Speichern writes it to the row.
void TFormFahrzeugDaten::BerechneServiceAmpel()
{
    if (cbServiceAktiv->isChecked()) {
        const QDate termin = ServiceTerminDatum(edServiceTermin->text());
        // Mind the order of the arguments: for the distance the target comes first and the driven
        // value second, while for laps and driving time it is the other way round.
        m_Ampel = TStatistikHelper::BerechneServiceAmpel(
            KmZuMeter(edStrecke->text()), m_Service.StreckeService,
            termin.isValid() ? termin.toString(QStringLiteral("dd.MM.yyyy")) : QString(),
            m_Service.RundenService, edRunden->text().toLongLong(), m_Service.FahrzeitService,
            edFahrzeit->text().toLongLong());
    } else {
        m_Ampel = 0;
    }
    // Indexed by m_Ampel: 1 is green, 2 yellow and 3 red. Entry 0 is a placeholder that is not
    // used, because the lamp is hidden at 0.
    static const char* const farben[] = {"", "#20b020", "#e0c000", "#d02020"};
    imgAmpel->setVisible(m_Ampel > 0);
    if (m_Ampel > 0)
        imgAmpel->setStyleSheet(QStringLiteral("background:%1;border-radius:12px;")
                                    .arg(QString::fromLatin1(farben[m_Ampel])));
    ServiceAnzeige();
}

// Each bar gets the share of its target that has been reached, and the tooltip gives the driven
// value itself. Distances are compared in metres, so the kilometre input is converted first.
void TFormFahrzeugDaten::ServiceAnzeige()
{
    pbStrecke->setValue(ServiceProzent(m_Service.StreckeService, KmZuMeter(edStrecke->text())));
    pbStrecke->setToolTip(MeterZuKmText(m_Service.StreckeService) + QStringLiteral(" km"));
    pbFahrzeit->setValue(
        ServiceProzent(m_Service.FahrzeitService, edFahrzeit->text().toLongLong()));
    pbFahrzeit->setToolTip(QString::number(m_Service.FahrzeitService) + QStringLiteral(" Min"));
    pbRunden->setValue(ServiceProzent(m_Service.RundenService, edRunden->text().toLongLong()));
    pbRunden->setToolTip(QString::number(m_Service.RundenService) + QStringLiteral(" Runden"));
    const tServiceTerminAnzeige termin = ServiceTerminAnzeige(
        m_Service.TerminService, ServiceTerminDatum(edServiceTermin->text()), Heute());
    pbTermin->setValue(termin.Prozent);
    pbTermin->setToolTip(termin.Hinweis);
}

// Connected to clicked, so it answers the user and not setChecked. The box has already changed
// when this runs: checked means the service was just switched on.
void TFormFahrzeugDaten::ServiceAktivGeklickt()
{
    // Clears the driven values and the last service date and sets the flag that makes
    // ErzeugeServiceWerte store the reset. Used when switching on and when switching off.
    auto leeren = [this] {
        m_Service.StreckeService = 0;
        m_Service.FahrzeitService = 0;
        m_Service.RundenService = 0;
        m_Service.TerminService = QDate();
        m_ServiceReset = true;
    };
    if (cbServiceAktiv->isChecked()) {
        gbService->show();
        btnResetService->show();
        imgServiceHilfe->show();
        // Fills empty targets alone; numbers entered earlier stay when the service is switched on
        // again.
        for (QLineEdit* e : {edStrecke, edFahrzeit, edRunden})
            if (e->text().isEmpty())
                e->setText(QStringLiteral("0"));
        leeren();
        BerechneServiceAmpel();
        return;
    }
    if (!FrageJaNein(QStringLiteral("Alle Servicedaten werden nun zurückgesetzt ?"))) {
        // The user declined, so the tick is put back. This emits no clicked signal and does not
        // start the method again.
        cbServiceAktiv->setChecked(true);
        return;
    }
    gbService->hide();
    btnResetService->hide();
    imgServiceHilfe->hide();
    leeren();
    BerechneServiceAmpel();
}

// Unlike leeren in ServiceAktivGeklickt, this leaves the last service date as it is.
// m_ServiceReset makes ErzeugeServiceWerte write today's date when the car is saved.
void TFormFahrzeugDaten::ResetServiceClick()
{
    if (!FrageJaNein(QStringLiteral("Sollen alle Servicedaten zurückgesetzt werden ?")))
        return;
    m_Service.StreckeService = 0;
    m_Service.FahrzeitService = 0;
    m_Service.RundenService = 0;
    m_ServiceReset = true;
    BerechneServiceAmpel();
}

void TFormFahrzeugDaten::TastaturUmschalten()
{
    SchalteTastatur(Tastatur, this, edName, acTastatur,
                    mmInfo->mapToGlobal(QPoint(mmInfo->width(), 0)));
}

// m_SplitterUnten holds the sizes from before and doubles as the state: filled means the lower
// part is up. Heights of 400 and 200 become 0 and 600, and moving down restores 400 and 200.
void TFormFahrzeugDaten::VerschiebeUnten(bool hoch)
{
    // Already in the wanted position. Without this a second move up would overwrite the remembered
    // sizes with the collapsed ones.
    if (hoch == !m_SplitterUnten.isEmpty())
        return;
    if (hoch) {
        m_SplitterUnten = m_Splitter->sizes();
        int alle = 0;
        for (int h : m_SplitterUnten)
            alle += h;
        // A pane that must not collapse would keep its minimum height despite the size 0 set next.
        m_Splitter->setCollapsible(0, true);
        m_Splitter->setSizes({0, alle});
    } else {
        m_Splitter->setSizes(m_SplitterUnten);
        m_SplitterUnten.clear();
    }
    btnUntenHoch->setEnabled(!hoch);
    btnUntenRunter->setEnabled(hoch);
}

// Changes the list in memory; the row follows when the car is saved.
void TFormFahrzeugDaten::KategorieLoeschenClick()
{
    m_sDirID = StartKategorieListe(m_Kategorie);
    ZeigeKategorien();
}

// Stores the column widths and the lower page that the constructor reads back. Speichern calls it
// after the row is written, so a cancelled form leaves the layout settings alone.
void TFormFahrzeugDaten::SpeichereRasterLayout() const
{
    const QTableWidget* grid = FrameEigenschaften->PropGrid;
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("FoFahrzeugDatenW1"),
                      QString::number(grid->columnWidth(0)));
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("FoFahrzeugDatenW2"),
                      QString::number(grid->columnWidth(1)));
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("FoFahrzeugDatenP1"),
                      QString::number(pcUnten->currentIndex()));
}

// Works in three stages: check the input, build all documents, write. An error in the first two
// returns false with the stored row untouched. Once the row is written, later errors are shown but
// no longer turn the result into false.
bool TFormFahrzeugDaten::Speichern()
{
    const QString name = edName->text().trimmed();
    if (name.isEmpty()) {
        ZeigeFehler(QStringLiteral("Kein Fahrzeugname angegeben !"));
        return false;
    }
    if (QString zuLang; !PruefeNamenLaenge(name, zuLang)) {
        ZeigeFehler(QStringLiteral("Fahrzeug konnte nicht gespeichert werden:\n") + zuLang);
        return false;
    }
    if (cbCarTyp->currentIndex() < 0) {
        ZeigeFehler(QStringLiteral("Kein Fahrzeugtyp angegeben !"));
        return false;
    }
    // The name is looked up for a new car or after a rename; a stored car that keeps its name
    // skips the query.
    if ((m_Neu || name != m_GeladenerName) &&
        !NameFrei(QStringLiteral("Select ID,Car From CarItems"), m_ID, name, &ZeigeWarnung,
                  QStringLiteral("Fahrzeug: ") + name + QStringLiteral(" gibt es bereits !")))
        return false;

    tFahrzeugXMLDaten d;
    d.ImEinsatzSeit = dtImEinsatz->date();
    d.MoreInfo = mmInfo->toPlainText();
    d.Massstab = QString::number(edMassstab->value());
    // Rounds to tenths, so 12.5 V becomes 125. A plain cast would lose a tenth whenever the
    // product lies just below a whole number.
    d.SpgOhneTankSimu = FrameTNT ? int(std::lround(edSpannung->value() * 10)) : 120;
    FrameLapwerkTanken->SpeichereWerte(d.TankSimu);
    FrameControlCenterCU->GetDaten(d.ControlCenterCU);
    // A document that cannot be written keeps the form open with the reason; the stored row
    // stays as it was.
    QString xmlData, serviceWerte, tankNT = m_TankNT, fehler;
    if (!ErzeugeFahrzeugXMLData(d, m_Audio.get(), xmlData, fehler) ||
        !ErzeugeServiceWerte(serviceWerte, fehler) ||
        (FrameTNT && !FrameTNT->ToXML(name, tankNT, fehler))) {
        ZeigeFehler(QStringLiteral("Fahrzeug konnte nicht gespeichert werden:\n") + fehler);
        return false;
    }
    // Taken over after all three documents could be built, so a failure leaves m_TankNT as loaded.
    // Without FrameTNT tankNT is still the loaded text.
    m_TankNT = tankNT;
    const bool service = cbServiceAktiv->isChecked();
    // An inactive service must not leave a lamp state in the row.
    if (!service)
        m_Ampel = 0;
    const QString bild = BildFrame->SpeichereBild();

    // One parameter set serves both statements below, so each name must match its placeholder in
    // both. A new column has to be added here, in the insert and in the update.
    TSqlParameter p{{QStringLiteral("Car"), name},
                    {QStringLiteral("Fullname"), edFullName->text()},
                    {QStringLiteral("Activ"), cbAktiv->isChecked() ? 1 : 0},
                    {QStringLiteral("CarType"), cbCarTyp->currentIndex()},
                    {QStringLiteral("CarID"), std::max(0, cbCarID->currentIndex())},
                    {QStringLiteral("Picture"), bild},
                    {QStringLiteral("XMLData"), xmlData},
                    {QStringLiteral("sDirID"), m_sDirID},
                    {QStringLiteral("TankNT"), m_TankNT},
                    {QStringLiteral("ServiceAktiv"), service ? 1 : 0},
                    {QStringLiteral("ServiceAmpel"), m_Ampel},
                    {QStringLiteral("ServiceWerte"), serviceWerte},
                    {QStringLiteral("Propertys"), FrameEigenschaften->VorlageName()}};
    if (!SchreibeStammZeile(
            m_Neu,
            QStringLiteral("Insert Into CarItems (Car,FullName,Activ,CarType,CarID,Picture,"
                           "XMLData,sDirID,TankNT,ServiceAktiv,ServiceAmpel,ServiceWerte,"
                           "Propertys) VALUES(:Car,:Fullname,:Activ,:CarType,:CarID,:Picture,"
                           ":XMLData,:sDirID,:TankNT,:ServiceAktiv,:ServiceAmpel,:ServiceWerte,"
                           ":Propertys)"),
            QStringLiteral("Update CarItems Set Car=:Car,FullName=:Fullname,CarType=:CarType,"
                           "CarID=:CarID, Activ=:Activ,Picture=:Picture,XMLData=:XMLData,"
                           "sDirID=:sDirID,TankNT=:TankNT,ServiceAktiv=:ServiceAktiv,"
                           "ServiceAmpel=:ServiceAmpel,ServiceWerte=:ServiceWerte,"
                           "Propertys=:Propertys  where ID=:ID"),
            p, m_ID, fehler)) {
        ZeigeFehler(fehler);
        return false;
    }
    VerwerfeKategorieZahlen(ciFahrzeug);

    // The row already carries the new name, while m_GeladenerName still holds the old one. The
    // properties are renamed before SpeichereEigenschaften writes under the new name, and without
    // asking; the statistics are changed only if the user agrees.
    if (!m_Neu && name != m_GeladenerName) {
        if (!TFrameFahrzeugEigenschaften::BenenneEigenschaftenUm(m_GeladenerName, name, fehler))
            ZeigeFehler(fehler);
        if (FrageJaNein(QStringLiteral("Fahrzeug wurde umbenannt. Soll auch in der kompletten "
                                       "Statistik \"") +
                        m_GeladenerName + QStringLiteral("\" durch \"") + name +
                        QStringLiteral("\" ersetzt werden ?"))) {
            TStatistikHelper eigener;
            // Uses the program's helper if there is one and otherwise the local one, so the
            // renaming is tried in either case.
            TStatistikHelper& statistik = StatistikHelper ? *StatistikHelper : eigener;
            if (!statistik.FahrzeugUmbenennen(m_GeladenerName, name))
                ZeigeFehler(statistik.LetzterFehler());
        }
    }
    if (!FrameEigenschaften->SpeichereEigenschaften(name, fehler))
        ZeigeFehler(fehler);
    SpeichereRasterLayout();
    // From here on the form counts as loaded: a further save uses the update statement, compares
    // with the new name and does not reset the service values again.
    m_GeladenerName = name;
    m_Neu = false;
    m_ServiceReset = false;
    if (GlobalData)
        GlobalData->FahrzeugListeGeaendert = true;
    // The form is still open at this point; the handler of btnSave closes it.
    return true;
}

// Prints a picture of the form as it stands, unsaved input included. Cancelling the print dialog
// ends the method before anything is drawn.
void TFormFahrzeugDaten::DruckeFormular()
{
    QPrinter drucker(QPrinter::HighResolution);
    QPrintDialog dialog(&drucker, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    DruckeSicherMitMeldung(drucker, [this](QPrinter& d) {
        QPainter p(&d);
        // Converts screen pixels to printer dots and shrinks the form to 80 percent. With 1200 dpi
        // on the printer and 96 dpi on the screen the factor is 0.8 * 1200 / 96 = 10.
        const double faktor = 0.8 * d.resolution() / logicalDpiX();
        p.scale(faktor, faktor);
        render(&p);
        return p.isActive();
    });
}

// Since LadeFahrzeug reports no failure, the dialog opens in any case; for a car that was not
// found it offers a new one. True means the car was saved.
bool BearbeiteFahrzeug(QWidget* parent, qint64 id, int kategorie, int modus)
{
    TFormFahrzeugDaten form(parent, modus);
    form.LadeFahrzeug(id, kategorie);
    form.BringToTop();
    return form.exec() == QDialog::Accepted;
}

// Sets the static callbacks of two race windows and has to run before they are used. The driver
// change opens an empty form in mode 0 and passes the result on. The driver selection opens the
// car with the given ID in mode 1, ignoring the second argument and the result.
void InstalliereFahrzeugEditor()
{
    TFormFahrerwechsel::NeuesFahrzeugEditor = [](QWidget* parent) {
        return BearbeiteFahrzeug(parent, 0, -2, 0);
    };
    TFrameAuswahlOneFahrer::FahrzeugEditor = [](qint64 id, const QString&) {
        BearbeiteFahrzeug(nullptr, id, -2, 1);
    };
}
