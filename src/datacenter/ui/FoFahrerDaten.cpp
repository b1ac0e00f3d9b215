/*
 * Edits one driver row: the form is filled from the database or from defaults, checked and written
 * back. LadeFahrer puts the plain columns into the input fields and hands the XML text to
 * LeseXMLData, which fills the audio level m_Fa, the speed slider and the best-lap view; Speichern
 * goes the opposite way. m_Neu, m_ID and m_GeladenerName carry the driver's identity between the
 * two and decide about the name check and the question on renaming. LadeFahrer therefore has to
 * run before the form is shown. VerbindeEditoren hangs the editor into two other windows through
 * their callback members.
 */
#include "datacenter/ui/FoFahrerDaten.h"

#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/ui/FMainSymbole.h"
#include "core/ui/USystemFenster.h"
#include "datacenter/UFahrerDaten.h"
#include "datacenter/ui/EingabeLaengen.h"
#include "datacenter/ui/FrBestzeitenChart.h"
#include "datacenter/ui/FrBildLaden.h"
#include "datacenter/ui/KategorieAnzeige.h"
#include "datacenter/ui/TastaturMenue.h"
#include "race/ui/FoFahrerWechsel.h"
#include "series/ui/FrSRTeilnFahrer.h"
#include "sound/UAudioEventItems.h"
#include "sound/UAudioTools.h"
#include "sound/USpeakEngine.h"
#include "sound/ui/FrAudiomanager.h"
#include "statistics/UStatistikModul.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shared by the slider range and the clamp in LeseXMLData, so a loaded value stays within what the
// slider can show. 0 stands for no limit, as the help text tells the user.
constexpr int kFahrerMaxStufe = 15;
// A new driver from the start centre is filed at the top level of drivers.
constexpr int kFahrerWurzelKategorie = -1;

QString FahrerHilfeText()
{
    return QStringLiteral(
        "<b>*** Info zu den Eingaben ***</b><br>"
        "<b>Fahrername</b><br>"
        "Eindeutiger Name. Darf nur einmal vorkommen<br>"
        "<b>Kurzzeichen</b><br>"
        "3 Zeichen. Wird in vielen Rennbildschirmen angezeigt<br>"
        "<b>Fahrername für Sprachausgabe</b><br>"
        "Manche Namen klingen etwas seltsam. Deshalb kann man hier den Fahrernamen für die "
        "SPrachausgabe anpassen<br>"
        "<b>Voller Name</b><br>"
        "Kompletter Name des Fahrers. Wird eigentlich sonst nirgends benötigt<br>"
        "Kann aber auch im Rennbildschirm ausgegeben werden<br>"
        "<b>Nationalität</b><br>"
        "Nationalität des Fahrers. Muss nicht stimmen<br>"
        "<b>Maximal Fz. Geschw.Stufe</b><br>"
        "Wird nur bei einer digitalen Bahn mit CU 30352 benötigt<br>"
        "Damit kann man die maximale Geschw.Stufe die ans Fahrzeug gesendet wird begrenzen<br>"
        "Bei Eingabe von 0 ist diese Funktion ausgeschaltet (wenn man keine Begrenzung "
        "möchte)<br>"
        "<b>Kategorien</b><br>"
        "Hier sieht man in welchen Kategorien sich der Fahrer befindet<br>"
        "Kategorie löschen: alle Kategorien außer der aktuellen werden gelöscht<br>"
        "<b>Bildschirmtastatur</b><br>"
        "Rechte Maustaste im Fahrername drücken und Text auswählen. Schaltet die "
        "Bildschirmtastatur Ein und Aus<br>");
}

} // namespace

// The order of building matters: m_Fa exists before the audio frame gets its raw pointer, and
// BaueAllgemein creates cbNation and edName before FuelleNationen and BegrenzeEingaben use them.
// No driver is loaded here; that is left to LadeFahrer.
TFormFahrerDaten::TFormFahrerDaten(QWidget* owner)
    : TFrmBase(owner), m_Fa(std::make_unique<TAudioEventItems>(QStringLiteral("Fa")))
{
    setObjectName(QStringLiteral("FormFahrerDaten"));
    cbaktiviert->setText(QStringLiteral("Fahrer in der Auswahlliste aktivieren"));
    cbaktiviert->show();
    resize(820, 640);

    pcFahrer = new QTabWidget(Inhalt);
    pcFahrer->setObjectName(QStringLiteral("pcFahrer"));
    pcFahrer->addTab(BaueAllgemein(), QStringLiteral("Allgemein"));
    auto* audio = new QWidget;
    audio->setObjectName(QStringLiteral("tsAudioManager"));
    FrameAudioManager = new TFrameAudioManager(audio, m_Fa.get());
    FrameAudioManager->setObjectName(QStringLiteral("FormFahrerDatenAudioManager"));
    auto* audioLayout = new QVBoxLayout(audio);
    audioLayout->setContentsMargins(0, 0, 0, 0);
    audioLayout->addWidget(FrameAudioManager);
    pcFahrer->addTab(audio, QStringLiteral("AudioManager"));
    auto* layout = new QVBoxLayout(Inhalt);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pcFahrer);

    FuelleNationen();

    // Drops the connections btnSave already has to this form, so a click runs Speichern alone.
    // Speichern closes the dialog itself, and a second handler could close it although a check had
    // refused the input.
    disconnect(btnSave, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, [this] { Speichern(); });
    BegrenzeEingaben(this, edName);
}

// Child widgets are normally deleted by the QWidget base destructor, which runs after the members
// are gone. Without the explicit delete the frame would outlive m_Fa and hold a dangling pointer.
// Deleting it here also takes it out of its parent's child list, so it is not deleted twice.
TFormFahrerDaten::~TFormFahrerDaten()
{
    // The audio frame edits m_Fa: it goes first.
    delete FrameAudioManager;
    FrameAudioManager = nullptr;
}

QWidget* TFormFahrerDaten::BaueAllgemein()
{
    auto* seite = new QWidget;
    seite->setObjectName(QStringLiteral("tsAllgemein"));
    const auto feld = [seite](const QString& name) {
        auto* ed = new QLineEdit(seite);
        ed->setObjectName(name);
        return ed;
    };
    edName = feld(QStringLiteral("edName"));
    edKurz = feld(QStringLiteral("edKurz"));
    // Same length as the left(3) in NameVerlassen, so the suggested short name always fits.
    edKurz->setMaxLength(3);
    edSprachname = feld(QStringLiteral("edSprachname"));
    edVollerName = feld(QStringLiteral("edVollerName"));
    cbNation = new QComboBox(seite);
    cbNation->setObjectName(QStringLiteral("cbNation"));
    cbNation->setIconSize(QSize(40, 30));
    cbKategorien = new QComboBox(seite);
    cbKategorien->setObjectName(QStringLiteral("cbKategorien"));
    btnKategorieLoeschen = new QPushButton(QStringLiteral("Kategorie löschen"), seite);
    btnKategorieLoeschen->setObjectName(QStringLiteral("btnKategorieLoeschen"));
    FrameBild = new TFrameBildLaden(seite, QStringLiteral("Fahrer"));
    FrameBild->setObjectName(QStringLiteral("BilDFrameFahrer"));
    btnSprachtest = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay),
                                    QStringLiteral("Sprachtest"), seite);
    btnSprachtest->setObjectName(QStringLiteral("btnSprachtest"));
    tbMaxGeschw = new QSlider(Qt::Horizontal, seite);
    tbMaxGeschw->setObjectName(QStringLiteral("tbMaxGeschw"));
    tbMaxGeschw->setRange(0, kFahrerMaxStufe);
    tbMaxGeschw->setSingleStep(1);
    tbMaxGeschw->setPageStep(1);
    tbMaxGeschw->setTickPosition(QSlider::TicksBelow);
    lblMaxGeschw = new QLabel(seite);
    lblMaxGeschw->setObjectName(QStringLiteral("lblMaxGeschw"));
    shGruen = new QLabel(seite);
    shGruen->setObjectName(QStringLiteral("shGruen"));
    shGruen->setFixedSize(12, 12);
    shGruen->setStyleSheet(QStringLiteral("background-color: #00c000; border-radius: 6px;"));
    imgDrucken = new QToolButton(seite);
    imgDrucken->setObjectName(QStringLiteral("imgDrucken"));
    imgDrucken->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    imgDrucken->setToolTip(QStringLiteral("Beim Klicken wird sofort gedruckt"));
    imgHilfe = new QLabel(seite);
    imgHilfe->setObjectName(QStringLiteral("imgHilfe"));
    imgHilfe->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(20, 20));
    imgHilfe->setToolTip(FahrerHilfeText());
    imgHilfe->setToolTipDuration(20000);

    auto* felder = new QGridLayout;
    // Row counter of the grid: the label is placed at r and the field beside it at r++, so both
    // share a row and the next pair moves down. A new row must keep this pattern.
    int r = 0;
    felder->addWidget(new QLabel(QStringLiteral("Fahrername:"), seite), r, 0);
    felder->addWidget(edName, r++, 1);
    felder->addWidget(new QLabel(QStringLiteral("Kurzzeichen:"), seite), r, 0);
    felder->addWidget(edKurz, r++, 1);
    felder->addWidget(new QLabel(QStringLiteral("Fahrername für die\nSprachausgabe:"), seite), r,
                      0);
    auto* sprache = new QHBoxLayout;
    sprache->addWidget(edSprachname, 1);
    sprache->addWidget(btnSprachtest);
    felder->addLayout(sprache, r++, 1);
    felder->addWidget(new QLabel(QStringLiteral("Voller Name:"), seite), r, 0);
    felder->addWidget(edVollerName, r++, 1);
    felder->addWidget(new QLabel(QStringLiteral("Nationalität:"), seite), r, 0);
    felder->addWidget(cbNation, r++, 1);
    felder->addWidget(new QLabel(QStringLiteral("Kategorien"), seite), r, 0);
    auto* kategorien = new QHBoxLayout;
    kategorien->addWidget(cbKategorien, 1);
    kategorien->addWidget(btnKategorieLoeschen);
    felder->addLayout(kategorien, r++, 1);
    felder->addWidget(new QLabel(QStringLiteral("Maximal Fz. Geschw.Stufe"), seite), r, 0);
    auto* stufe = new QHBoxLayout;
    stufe->addWidget(tbMaxGeschw, 1);
    stufe->addWidget(lblMaxGeschw);
    stufe->addWidget(shGruen);
    felder->addLayout(stufe, r++, 1);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(FrameBild);
    auto* symbole = new QHBoxLayout;
    symbole->addStretch();
    symbole->addWidget(imgDrucken);
    symbole->addWidget(imgHilfe);
    rechts->addLayout(symbole);
    rechts->addStretch();
    auto* oben = new QHBoxLayout;
    oben->addLayout(felder, 1);
    oben->addLayout(rechts);

    auto* gbRennbahn = new QGroupBox(QStringLiteral("Rennbahn"), seite);
    cbRennbahn = new QComboBox(gbRennbahn);
    cbRennbahn->setObjectName(QStringLiteral("cbRennbahn"));
    lblBestzeit = new QLabel(gbRennbahn);
    lblBestzeit->setObjectName(QStringLiteral("lblBestzeit"));
    ChartBestzeiten = new TFrameBestzeitenChart(gbRennbahn);
    ChartBestzeiten->setMinimumHeight(180);
    auto* bahn = new QVBoxLayout(gbRennbahn);
    auto* bahnZeile = new QHBoxLayout;
    bahnZeile->addWidget(cbRennbahn);
    bahnZeile->addWidget(lblBestzeit, 1);
    bahn->addLayout(bahnZeile);
    bahn->addWidget(ChartBestzeiten, 1);

    auto* layout = new QVBoxLayout(seite);
    layout->addLayout(oben);
    layout->addWidget(gbRennbahn, 1);

    // With this policy a right click emits customContextMenuRequested instead of opening the line
    // edit's standard menu, which leaves room for the keyboard entry created next.
    edName->setContextMenuPolicy(Qt::CustomContextMenu);
    acTastatur = NeuerTastaturEintrag(this, edName);
    connect(acTastatur, &QAction::triggered, this, &TFormFahrerDaten::TastaturUmschalten);
    connect(edName, &QLineEdit::editingFinished, this, &TFormFahrerDaten::NameVerlassen);
    // Forces capitals while typing. setText emits textChanged again, but the second call finds the
    // text already in upper case and stops: "abc" becomes "ABC", and "ABC" changes nothing more.
    connect(edKurz, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != text.toUpper())
            edKurz->setText(text.toUpper());
    });
    connect(btnSprachtest, &QPushButton::clicked, this, &TFormFahrerDaten::Sprachtest);
    connect(btnKategorieLoeschen, &QPushButton::clicked, this,
            &TFormFahrerDaten::KategorieLoeschen);
    connect(tbMaxGeschw, &QSlider::valueChanged, this, &TFormFahrerDaten::MaxGeschwGeaendert);
    // grab() renders the form as it stands, so the page of the tab that is not selected does not
    // appear on the print.
    connect(imgDrucken, &QToolButton::clicked, this,
            [this] { DruckeBitmap(grab().toImage(), 80); });
    // activated is emitted for a choice by the user, not for setCurrentIndex. That is why
    // LadeBestzeitBahnen calls ZeigeBestzeiten itself for the first track.
    connect(cbRennbahn, &QComboBox::activated, this,
            [this](int index) { ZeigeBestzeiten(edName->text(), cbRennbahn->itemText(index)); });
    // The slider already stands at 0 and emits valueChanged only on a real change, so the label
    // and the green dot get their first state by hand.
    MaxGeschwGeaendert(0);
    return seite;
}

// Fills the nation list from the flag names, with the picture of the same index as icon, and
// remembers the default for new drivers. The list is never left empty, because Speichern stores
// its current text as the nation.
void TFormFahrerDaten::FuelleNationen()
{
    cbNation->clear();
    m_StandardNation = 0;
    if (FlaggenNamen) {
        for (int i = 0; i < FlaggenNamen->size(); ++i) {
            const QIcon flagge = FlaggenBilder ? FlaggenBilder->Icon(i) : QIcon();
            cbNation->addItem(flagge, FlaggenNamen->at(i));
        }
        for (int i = 0; i < FlaggenNamen->size(); ++i) {
            // Compares the first seven letters in upper case, so "Deutschland" is cut to "Deutsch"
            // and matches as "DEUTSCH". The first hit wins; without one the default stays at entry
            // 0.
            if (FlaggenNamen->at(i).left(7).toUpper() == QLatin1String("DEUTSCH")) {
                m_StandardNation = i;
                break;
            }
        }
    }
    if (cbNation->count() == 0)
        cbNation->addItem(QStringLiteral("Deutschland"));
    cbNation->setCurrentIndex(m_StandardNation);
}

// Selects the stored nation regardless of upper and lower case. A name that is not in the list
// falls back to entry 0, not to m_StandardNation, which is used for new drivers.
void TFormFahrerDaten::WaehleNation(const QString& name)
{
    for (int i = 0; i < cbNation->count(); ++i) {
        if (cbNation->itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
            cbNation->setCurrentIndex(i);
            return;
        }
    }
    cbNation->setCurrentIndex(0);
}

void TFormFahrerDaten::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    edName->setFocus();
    FrameAudioManager->AlleNodesOeffnen();
    cbNation->setMaxVisibleItems(8);
}

// Only the ID decides between the two branches. When the row cannot be read, the method returns
// before it touches an input field, and BearbeiteFahrer then does not open the form. m_ID and
// m_Kategorie are set at the end, once the form really shows that driver.
bool TFormFahrerDaten::LadeFahrer(qint64 id, int kategorie)
{
    pcFahrer->setCurrentIndex(0);
    m_Neu = false;
    if (id != 0) {
        tFahrerDatensatz d;
        QString fehler;
        if (!LadeFahrerDatensatz(id, d, fehler)) {
            ZeigeFehler(fehler);
            return false;
        }
        // Has to be set before LeseXMLData below, which takes the name for the best-lap query from
        // this field. setText does not emit editingFinished, so NameVerlassen does not run while
        // loading.
        edName->setText(d.Driver);
        setWindowTitle(QStringLiteral("Fahrer: ") + d.Driver + QStringLiteral(" bearbeiten"));
        // The name as stored. Speichern compares the input with it to recognise a rename, and the
        // statistics are searched for this old name.
        m_GeladenerName = d.Driver;
        edKurz->setText(d.Shortname);
        edSprachname->setText(d.NameSprachausgabe);
        edVollerName->setText(d.FullName);
        WaehleNation(d.Nation);
        cbaktiviert->setChecked(d.Activ);
        FrameBild->ZeigeBild(d.Picture, QStringLiteral("Fahrer: ") + d.Driver);
        // Kept as the stored text and written back as it is unless KategorieLoeschen replaces it;
        // the combo box merely displays it.
        m_sDirID = d.sDirID;
        ZeigeKategorieNamen(m_sDirID, cbKategorien);
        LeseXMLData(d.XMLData);
    } else {
        m_Neu = true;
        FrameBild->ZeigeBild(QString(), QString());
        edName->clear();
        edKurz->clear();
        edSprachname->clear();
        edVollerName->clear();
        m_GeladenerName.clear();
        m_sDirID = StartKategorieListe(kategorie);
        ZeigeKategorieNamen(m_sDirID, cbKategorien);
        cbaktiviert->setChecked(true);
        cbNation->setCurrentIndex(m_StandardNation);
        // The level is emptied first and then handed to the frame, the same order as in
        // LeseXMLData, so the frame is set up on the new content.
        m_Fa->Clear();
        FrameAudioManager->SetzeEbene(m_Fa.get());
        tbMaxGeschw->setValue(0);
        // An empty name clears the track list, the label and the chart without asking for any best
        // laps.
        LadeBestzeitBahnen(QString());
        setWindowTitle(QStringLiteral("Neuer Fahrer anlegen"));
    }
    m_ID = id;
    m_Kategorie = kategorie;
    return true;
}

// Splits the XML text: the audio assignments go into m_Fa and the speed step comes back as the
// result. The name field must already hold the driver, because the best laps are looked up by it.
void TFormFahrerDaten::LeseXMLData(const QString& text)
{
    const int stufe = LeseFahrerXMLData(text, *m_Fa);
    FrameAudioManager->SetzeEbene(m_Fa.get());
    // Keeps a stored step within the slider range: 20 becomes 15 and -1 becomes 0.
    tbMaxGeschw->setValue(std::clamp(stufe, 0, kFahrerMaxStufe));
    LadeBestzeitBahnen(edName->text());
}

// Counterpart of LeseXMLData. It takes the audio level and the slider value as they are now; on
// false Speichern shows the reason from fehler and writes no row.
bool TFormFahrerDaten::ErzeugeXMLData(QString& text, QString& fehler) const
{
    return ErzeugeFahrerXMLData(*m_Fa, tbMaxGeschw->value(), text, fehler);
}

// Lists the tracks on which the driver has best laps and shows the first one at once. Without a
// name or without tracks the label and the chart are emptied, so nothing of a previously shown
// driver remains.
void TFormFahrerDaten::LadeBestzeitBahnen(const QString& fahrer)
{
    cbRennbahn->clear();
    const QStringList bahnen = fahrer.isEmpty() ? QStringList() : FahrerBestzeitBahnen(fahrer);
    cbRennbahn->addItems(bahnen);
    if (bahnen.isEmpty()) {
        lblBestzeit->clear();
        ChartBestzeiten->Leeren();
        return;
    }
    cbRennbahn->setCurrentIndex(0);
    ZeigeBestzeiten(fahrer, bahnen.first());
}

// The label describes the first entry of the list, while the chart gets all of them. ms and
// beschriftungen are filled in the same loop, so the same index belongs to the same lap in both;
// an entry must not be skipped in just one of them.
void TFormFahrerDaten::ZeigeBestzeiten(const QString& fahrer, const QString& bahn)
{
    const QList<tFahrerBestzeit> zeiten = FahrerBestzeiten(fahrer, bahn);
    if (zeiten.isEmpty()) {
        lblBestzeit->clear();
        ChartBestzeiten->Leeren();
        return;
    }
    lblBestzeit->setText(FahrerBestzeitText(zeiten.first()));
    QList<qint32> ms;
    QStringList beschriftungen;
    for (const tFahrerBestzeit& z : zeiten) {
        ms << z.Rundenzeit;
        beschriftungen << FahrerBestzeitBeschriftung(z);
    }
    ChartBestzeiten->Zeige(ms, beschriftungen);
}

// The checks run from cheap to costly: empty fields, then the name query, then building the XML
// text and writing the row. Up to the write nothing in the database has changed, so each of these
// exits leaves the stored driver as it was.
bool TFormFahrerDaten::Speichern()
{
    btnSave->setFocus(); // an edit in progress is taken
    const QString name = edName->text().trimmed();
    if (name.isEmpty()) {
        ZeigeFehler(QStringLiteral("Kein Fahrername angegeben !"));
        return false;
    }
    // Moving the focus to the button can end an edit of the name, and NameVerlassen then fills an
    // empty short name. The check therefore has to follow the focus change.
    if (edKurz->text().trimmed().isEmpty()) {
        ZeigeFehler(QStringLiteral("Kein Kurzzeichen angegeben !"));
        return false;
    }
    QString fehler;
    // An unchanged name of a stored driver is not looked up, since it would find the driver's own
    // row. The return value tells whether the query worked, vergeben whether the name is taken.
    if (m_Neu || name != m_GeladenerName) {
        bool vergeben = false;
        if (!FahrerNameVergeben(name, vergeben, fehler)) {
            ZeigeFehler(fehler);
            return false;
        }
        if (vergeben) {
            ZeigeWarnung(QStringLiteral("Fahrer: ") + name + QStringLiteral(" gibt es bereits !"));
            return false;
        }
    }
    tFahrerDatensatz d;
    // ID 0 marks a driver that has no row yet.
    d.ID = m_Neu ? 0 : m_ID;
    d.Driver = name;
    d.Shortname = edKurz->text().trimmed();
    d.NameSprachausgabe = edSprachname->text();
    d.FullName = edVollerName->text();
    d.Nation = cbNation->currentText();
    d.Activ = cbaktiviert->isChecked();
    // Asked for after the checks, so a refused name does not reach the picture frame.
    d.Picture = FrameBild->SpeichereBild();
    d.sDirID = m_sDirID;
    // A refused write keeps the form open with the input, so nothing typed is lost.
    if (!ErzeugeXMLData(d.XMLData, fehler) || !SpeichereFahrerDatensatz(d, fehler)) {
        ZeigeFehler(QStringLiteral("Fahrer konnte nicht gespeichert werden:\n") + fehler);
        return false;
    }
    m_ID = d.ID;
    // Asked once the row is stored. m_GeladenerName still holds the old name here, for the text as
    // well as for the renaming. If the statistics fail, the error is shown, but the driver stays
    // saved and the form still closes.
    if (!m_Neu && name != m_GeladenerName &&
        FrageJaNein(QStringLiteral("Fahrer wurde umbenannt. Soll auch in der kompletten "
                                   "Statistik \"") +
                    m_GeladenerName + QStringLiteral("\" durch \"") + name +
                    QStringLiteral("\" ersetzt werden ?"))) {
        if (!StatistikHelper || !StatistikHelper->FahrerUmbenennen(m_GeladenerName, name))
            ZeigeFehler(QStringLiteral("Statistik konnte nicht umbenannt werden:\n") +
                        (StatistikHelper ? StatistikHelper->LetzterFehler()
                                         : QStringLiteral("keine Statistik vorhanden")));
    }
    if (GlobalData)
        GlobalData->FahrerListeGeaendert = true;
    // Ends exec() with Accepted, which BearbeiteFahrer turns into true.
    done(QDialog::Accepted);
    return true;
}

// Speaks the current input without saving it. An empty speech name falls back to the driver's
// name.
void TFormFahrerDaten::Sprachtest()
{
    const QString text = edSprachname->text().isEmpty() ? edName->text() : edSprachname->text();
    // Through the sound tools, which speak with the program's engine (or a test's output).
    if (AudioTools)
        AudioTools->SpeakText(text);
    else if (SpeakEngine)
        SpeakEngine->SpeakText(text);
}

// Suggests a short name from the first three letters but never replaces one already entered.
// "anton" gives "ant", which the textChanged handler of edKurz turns into "ANT".
void TFormFahrerDaten::NameVerlassen()
{
    if (edKurz->text().isEmpty())
        edKurz->setText(edName->text().trimmed().left(3));
}

// Replaces the category list by the start list for the category the form was opened with. The
// change lives in m_sDirID until Speichern, so cancelling the form keeps the stored categories.
void TFormFahrerDaten::KategorieLoeschen()
{
    m_sDirID = StartKategorieListe(m_Kategorie);
    ZeigeKategorieNamen(m_sDirID, cbKategorien);
}

// The green dot signals an active limit and disappears at 0.
void TFormFahrerDaten::MaxGeschwGeaendert(int wert)
{
    lblMaxGeschw->setText(QString::number(wert));
    shGruen->setVisible(wert > 0);
}

void TFormFahrerDaten::TastaturUmschalten()
{
    // Beside the form, level with the nation list's right edge.
    const QPoint rechts = cbNation->mapToGlobal(QPoint(cbNation->width(), 0));
    SchalteTastatur(Tastatur, this, edName, acTastatur,
                    QPoint(rechts.x(), frameGeometry().top() + Panel1->y() + 70));
}

// The form lives on the stack and is destroyed on return, so a caller gets no more than the
// result. False covers a failed load as well as a cancelled dialog.
bool TFormFahrerDaten::BearbeiteFahrer(QWidget* parent, qint64 id, int kategorie)
{
    TFormFahrerDaten form(parent);
    if (!form.LadeFahrer(id, kategorie))
        return false;
    return form.exec() == QDialog::Accepted;
}

// Fills the static callbacks of both windows, so it has to run before their buttons are used. Each
// opens the editor for a new driver; the first passes the result on, the second drops it.
void TFormFahrerDaten::VerbindeEditoren()
{
    TFormFahrerwechsel::NeuerFahrerEditor = [](QWidget* parent) {
        return BearbeiteFahrer(parent, 0, kFahrerWurzelKategorie);
    };
    TFrameSRTeilnFahrer::NeuerFahrerDialog = [](QWidget* owner) {
        BearbeiteFahrer(owner, 0, kFahrerWurzelKategorie);
    };
}
