/*
 * Edits one track, a row of CourseItems, in a dialog with pages for general data, race options,
 * USB diagnosis and devices. LadeRennbahn fills the widgets and the form's working copies from the
 * row, or with defaults for a new track; Speichern turns them into three XML documents and writes
 * the row back. While the form is open the track's options live in GlobalData->Session itself. The
 * first load therefore copies the session, and BeendeSitzung puts the copy back when the dialog
 * ends, saved or not. BearbeiteRennbahn shows the order needed: construct, load, execute.
 */
#include "datacenter/ui/FoRennbahnDaten.h"

#include "core/Meldungen.h"
#include "core/UDBCache.h"
#include "core/UDBCacheNamen.h"
#include "core/UDatabase2.h"
#include "core/UObjectSession.h"
#include "core/UXMLHelper.h"
#include "datacenter/UKategorieZahlen.h"
#include "datacenter/URennbahnXMLData.h"
#include "datacenter/UStammZeile.h"
#include "datacenter/ui/EingabeLaengen.h"
#include "datacenter/ui/FrBildLaden.h"
#include "datacenter/ui/KategorieAnzeige.h"
#include "devices/UDevList.h"
#include "devices/ui/FrDiagnose.h"
#include "devices/ui/FrGeraeteManager.h"
#include "race/ui/FrOptionenRennen.h"
#include "scripting/UfsAddOnEingabeVariablen.h"
#include "sound/UAudioEventItems.h"
#include "statistics/UStatistikModul.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <mutex>

namespace {

// These numbers are the item positions in cbCourseTyp and go unchanged into the column CourseTyp.
// Reordering the combo entries would give stored tracks another type.
enum : int { rtAnalog = 0, rtDigital = 1, rtProX = 2 };

QWidget* NeueRbSeite(QTabWidget* tabs, const QString& name, const QString& titel)
{
    // The page needs no parent here, since addTab hands it to the tab widget.
    auto* seite = new QWidget;
    seite->setObjectName(name);
    tabs->addTab(seite, titel);
    return seite;
}

// Qt clamps a value set outside 0 to max. A stored waiting time of 5000 ms, put into a field with
// a maximum of 4, shows as 4.000 s and is saved as 4000 ms.
QDoubleSpinBox* SekundenFeld(double max, int stellen)
{
    auto* feld = new QDoubleSpinBox;
    feld->setRange(0, max);
    feld->setDecimals(stellen);
    feld->setSuffix(QStringLiteral(" s"));
    return feld;
}

int Millisekunden(const QDoubleSpinBox* feld)
{
    // Rounds because the product may fall just short of a whole number: 1.001 s can come out
    // slightly under 1001, and a plain cast would store 1000.
    return int(std::lround(feld->value() * 1000.0));
}

// The ID of the track the race records hold (0: none).
qint64 AktiveRennbahnID()
{
    // Without race records or their lock the answer is 0, which Speichern cannot mistake for a
    // match because it also requires m_ID != 0.
    if (!TimerData || !RealTimeCriticalSection)
        return 0;
    // The ID is copied out while the lock is held, so the caller works with a value and not with
    // the shared record.
    std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
    return TimerData->RennbahnID;
}

} // namespace

TFormRennbahnDaten::TFormRennbahnDaten(QWidget* owner)
    : TFrmBase(owner), m_DevList(std::make_unique<TDevList>()),
      m_AddOnVariablen(std::make_unique<TfsAddOnEingabeVariablen>())
{
    setObjectName(QStringLiteral("FormRennbahnDaten"));
    cbaktiviert->hide();
    const TAudioEventItems* global = GlobalData ? GlobalData->Session.AudioGlobal : nullptr;
    // The form's own set of audio events, filled from the session's global set if there is one.
    // LeseOptionen reads the track's audio options into this set, so the global set is not their
    // target.
    m_Audio =
        std::make_unique<TAudioEventItems>(global ? global->Ebene() : QStringLiteral("Global"));
    if (global)
        m_Audio->KopiereVon(*global);

    pcSeiten = new QTabWidget(Inhalt);
    tsAllgemein =
        NeueRbSeite(pcSeiten, QStringLiteral("tsAllgemein"), QStringLiteral("Allgemeine Daten"));
    tsOptionen = NeueRbSeite(pcSeiten, QStringLiteral("tsOptionen"), QStringLiteral("Optionen"));
    tsDiagnose =
        NeueRbSeite(pcSeiten, QStringLiteral("tsDiagnose"), QStringLiteral("USB-Diagnose"));
    tsGeraete =
        NeueRbSeite(pcSeiten, QStringLiteral("tsGeraete"), QStringLiteral("Geräte Manager"));
    (new QVBoxLayout(Inhalt))->addWidget(pcSeiten);
    // Needs tsAllgemein, which becomes the parent of the picture frame and carries the layout.
    BaueAllgemein();

    FrameOptionen = new TFrameOptionenRennen(tsOptionen);
    FrameOptionen->setObjectName(QStringLiteral("FrameOptionenRB"));
    (new QVBoxLayout(tsOptionen))->addWidget(FrameOptionen);
    FrameDiagnose = new TFrameDiagnose(tsDiagnose, false);
    FrameDiagnose->setObjectName(QStringLiteral("FrameDiagnoseRB"));
    (new QVBoxLayout(tsDiagnose))->addWidget(FrameDiagnose);
    FrameGeraeteManager = new TFrameGeraeteManager(tsGeraete);
    FrameGeraeteManager->setObjectName(QStringLiteral("FrameGeraeteManagerRB"));
    (new QVBoxLayout(tsGeraete))->addWidget(FrameGeraeteManager);
    // The frame gets a plain pointer; the list stays owned by the form, and the destructor takes
    // the pointer back.
    FrameGeraeteManager->SetzeListe(m_DevList.get());

    // Connected after the pages and frames exist. Adding the first tab already emits
    // currentChanged, and SeiteGewechselt uses FrameDiagnose.
    connect(pcSeiten, &QTabWidget::currentChanged, this, &TFormRennbahnDaten::SeiteGewechselt);
    // Cuts the existing connections from btnSave to this form, so that a click reaches accept()
    // through the handler below, after Speichern has succeeded. A failed save leaves the dialog
    // open with its entries.
    disconnect(btnSave, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, [this] {
        if (Speichern())
            accept();
    });
    resize(760, 600);
    BegrenzeEingaben(this, edName);
}

TFormRennbahnDaten::~TFormRennbahnDaten()
{
    // Covers a form destroyed without passing through done(). After done() the call returns at
    // once.
    BeendeSitzung();
    // The member m_DevList is destroyed before QWidget deletes the child frames, so the frame must
    // let go of the list first.
    FrameGeraeteManager->SetzeListe(nullptr);
}

void TFormRennbahnDaten::BaueAllgemein()
{
    edName = new QLineEdit;
    edName->setObjectName(QStringLiteral("edName"));
    edInfo = new QLineEdit;
    cbAktiv = new QCheckBox(QStringLiteral("Rennbahn aktivieren"));
    cbCourseTyp = new QComboBox;
    cbCourseTyp->addItems({QStringLiteral("Analoge Rennbahn"), QStringLiteral("Digitale Rennbahn"),
                           QStringLiteral("PRO-X Rennbahn")});
    lblSpuren = new QLabel(QStringLiteral("Anzahl\n Spuren"));
    cbSpuren = new QComboBox;
    // The entry at index i stands for i + 1 slots; loading, saving and SpurenGeaendert rely on
    // this offset.
    for (int i = 1; i <= 8; ++i)
        cbSpuren->addItem(QString::number(i));
    edLen = new QSpinBox;
    edLen->setRange(0, 300000);
    edLen->setSuffix(QStringLiteral(" cm"));
    edSecurityTime = SekundenFeld(100, 3);
    edWartezeitTanken = SekundenFeld(4, 3);
    edRelation = new QSpinBox;
    edRelation->setRange(1, 100);
    edNachlaufzeit = SekundenFeld(10, 3);
    edTankReserve = new QSpinBox;
    edTankReserve->setRange(0, 100);
    edTankReserve->setSuffix(QStringLiteral(" %"));
    cbFahrtrichtung = new QCheckBox(QStringLiteral("Ausgang Fahrtrichtung setzen"));
    gbAnalog = new QGroupBox(QStringLiteral("Analoge Rennbahn"));
    auto* analog = new QFormLayout(gbAnalog);
    analog->addRow(QStringLiteral("Wartezeit vor dem Tanken:"), edWartezeitTanken);
    gbKodierung = new QGroupBox(QStringLiteral("Fahrzeug Kodierung"));
    rbCarreraKodierung = new QRadioButton(QStringLiteral("Carrera Orginal Kodierung"));
    rbLoecher = new QRadioButton(QStringLiteral("Löcherzählung"));
    auto* kodierung = new QVBoxLayout(gbKodierung);
    // Radio buttons with the same parent exclude each other. The separate group boxes keep the
    // coding pair and the product pair independent.
    kodierung->addWidget(rbCarreraKodierung);
    kodierung->addWidget(rbLoecher);
    gbProdukt = new QGroupBox(QStringLiteral("Produktname"));
    rb143 = new QRadioButton(QStringLiteral("Carrera 143"));
    rb124 = new QRadioButton(QStringLiteral("Carrera 124/132"));
    auto* produkt = new QVBoxLayout(gbProdukt);
    produkt->addWidget(rb124);
    produkt->addWidget(rb143);
    // Both boxes stay hidden until KindGeaendert shows the one that belongs to the track type.
    gbKodierung->hide();
    gbProdukt->hide();
    cbKategorien = new QComboBox;
    cbKategorien->setObjectName(QStringLiteral("cbKategorien"));
    btnKategorieLoeschen = new QPushButton(QStringLiteral("Kategorie löschen"));
    BildFrame = new TFrameBildLaden(tsAllgemein, QStringLiteral("Rennbahn"));
    BildFrame->setObjectName(QStringLiteral("BilDFrameRennbahn"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), edName);
    form->addRow(QStringLiteral("Weitere Info:"), edInfo);
    form->addRow(QString(), cbAktiv);
    form->addRow(QStringLiteral("Art:"), cbCourseTyp);
    form->addRow(lblSpuren, cbSpuren);
    form->addRow(QStringLiteral("Länge:"), edLen);
    form->addRow(QStringLiteral("Sicherheitsrundenzeit:"), edSecurityTime);
    form->addRow(QStringLiteral("Maßstab:"), edRelation);
    form->addRow(QStringLiteral("Nachlaufzeit:"), edNachlaufzeit);
    form->addRow(QStringLiteral("Tank Reserve:"), edTankReserve);
    form->addRow(QString(), cbFahrtrichtung);
    auto* kategorie = new QHBoxLayout;
    kategorie->addWidget(cbKategorien, 1);
    kategorie->addWidget(btnKategorieLoeschen);
    form->addRow(QStringLiteral("Kategorien:"), kategorie);
    auto* links = new QVBoxLayout;
    links->addLayout(form);
    links->addWidget(gbAnalog);
    links->addWidget(gbKodierung);
    links->addWidget(gbProdukt);
    links->addStretch();
    auto* layout = new QHBoxLayout(tsAllgemein);
    layout->addLayout(links, 1);
    layout->addWidget(BildFrame, 0, Qt::AlignTop);

    // Connected last, because filling an empty combo box already changes its index, and both
    // handlers use FrameGeraeteManager, which the constructor creates after this method.
    connect(cbCourseTyp, &QComboBox::currentIndexChanged, this, &TFormRennbahnDaten::KindGeaendert);
    connect(cbSpuren, &QComboBox::currentIndexChanged, this, &TFormRennbahnDaten::SpurenGeaendert);
    connect(btnKategorieLoeschen, &QPushButton::clicked, this,
            &TFormRennbahnDaten::KategorieLoeschenClick);
}

void TFormRennbahnDaten::LadeRennbahn(const QString& name, int kategorie)
{
    // Copied at the first load only. A second load in the same form would otherwise take the
    // session as altered by the previous track for the state to restore.
    if (!m_SitzungOffen && GlobalData) {
        m_SessionSicherung = GlobalData->Session;
        m_SitzungOffen = true;
    }
    m_Kategorie = kategorie;
    m_Name = name;
    m_Neu = false;
    // If the diagnosis page was in front, this change of page also closes its devices through
    // SeiteGewechselt.
    pcSeiten->setCurrentWidget(tsAllgemein);

    bool gefunden = false;
    if (!name.isEmpty() && DataModul2) {
        m_GeladenName = name;
        // Letter case is ignored by German rules; the database's UPPER() knows only ASCII.
        qint64 id = 0;
        // Reads ID and name of the tracks in ID order and stops at the first match. If ID 3 is
        // "Süd" and ID 7 is "SÜD", a request for "süd" loads ID 3.
        QSqlQuery& alle = DataModul2->OpenStamm(QStringLiteral("Select ID,Course from CourseItems "
                                                               "order by ID"));
        const TNamenVergleich vergleich;
        for (bool da = alle.isValid(); da && id == 0; da = alle.next())
            if (vergleich.Gleich(alle.value(1).toString(), name))
                id = alle.value(0).toLongLong();
        // Also runs with id 0 when no name matched; the test of id below keeps such a result from
        // being used as a track.
        QSqlQuery& q = DataModul2->OpenStamm(
            QStringLiteral("Select * from CourseItems where ID=:ID"), {{QStringLiteral("ID"), id}});
        if (id != 0 && q.isValid()) {
            gefunden = true;
            auto text = [&q](const char* spalte) {
                return q.value(QString::fromLatin1(spalte)).toString();
            };
            // Keeps the spelling stored in the row, which may differ in case from the requested
            // name. Speichern compares against it and hands it to the statistics as the name to
            // replace.
            m_GeladenName = text("Course");
            cbAktiv->setChecked(q.value(QStringLiteral("Activ")).toInt() == 1);
            edName->setText(name);
            m_ID = id;
            const int spuren = q.value(QStringLiteral("CountOfSlots")).toInt();
            // Slot count to index: 6 gives index 5. A count outside 1 to 8 falls back to index 0,
            // one slot.
            cbSpuren->setCurrentIndex(spuren >= 1 && spuren <= 8 ? spuren - 1 : 0);
            const int typ = q.value(QStringLiteral("CourseTyp")).toInt();
            {
                // Holds back KindGeaendert, which can overwrite the refuelling wait. It is called
                // once at the end, when the fields are loaded.
                const QSignalBlocker sperre(cbCourseTyp);
                cbCourseTyp->setCurrentIndex(typ >= 0 && typ <= 2 ? typ : 0);
            }
            LeseXMLData(text("XMLData"));
            BildFrame->ZeigeBild(text("Picture"), QStringLiteral("Rennbahn: ") + name);
            m_sDirID = text("sDirID");
            edInfo->setText(text("FullName"));
            // Has no widget here; the text is kept so that Speichern writes it back unchanged.
            m_Option1 = text("Option1");
            LeseOptionen(text("XMLOptionen"));
            m_DevList->LeseXML(text("XMLDeviceList"));
            FrameGeraeteManager->SetzeListe(m_DevList.get());
            FrameGeraeteManager->FuelleKonfigListe();
        } else if (!q.isActive()) {
            // An inactive query means that the statement itself failed, as opposed to finding no
            // row. The form then still goes on to the branch for a new track.
            ZeigeFehler(DataModul2->LetzterFehler());
        }
        // Releases the result set, so that it does not stay open in the database while the dialog
        // is shown.
        q.finish();
    }
    // Reached with an empty name, an unknown name or no database. An unknown name is reported
    // first, then the form offers a new track, and saving it inserts a row.
    if (!gefunden) {
        if (!name.isEmpty())
            ZeigeFehler(QStringLiteral("Die Rennbahn ") + name +
                        QStringLiteral(" wurde nicht gefunden !"));
        m_Neu = true;
        m_ID = 0;
        m_Name = QStringLiteral("Neue Rennbahn");
        // A new track has no stored name, so there is nothing to rename in the statistics.
        m_GeladenName.clear();
        edName->setText(m_Name);
        edInfo->clear();
        cbAktiv->setChecked(true);
        {
            const QSignalBlocker sperre(cbCourseTyp);
            cbCourseTyp->setCurrentIndex(rtAnalog);
        }
        cbSpuren->setCurrentIndex(0);
        rbCarreraKodierung->setChecked(false);
        rbLoecher->setChecked(false);
        rb143->setChecked(false);
        rb124->setChecked(false);
        tRennbahnKopf leer;
        leer.Relation = 1;
        leer.TankReserve = 20;
        edLen->setValue(0);
        edSecurityTime->setValue(0);
        edNachlaufzeit->setValue(0);
        edWartezeitTanken->setValue(0);
        cbFahrtrichtung->setChecked(false);
        edRelation->setValue(leer.Relation);
        edTankReserve->setValue(leer.TankReserve);
        m_Option1.clear();
        m_sDirID = StartKategorieListe(kategorie);
        BildFrame->ZeigeBild(QString(), QString());
        // Emptied instead of replaced, because the device frame holds a pointer to this very
        // object.
        m_DevList->Clear();
        FrameGeraeteManager->SetzeListe(m_DevList.get());
        FrameGeraeteManager->FuelleKonfigListe();
        LeseOptionen(QString());
    }
    setWindowTitle(QStringLiteral("Rennbahn: ") + edName->text() + QStringLiteral(" bearbeiten"));
    ZeigeKategorieNamen(m_sDirID, cbKategorien);
    // Must follow LeseOptionen, which both branches call, since that puts this track's options
    // into the session.
    FrameOptionen->LadeWerte(OptionenQuelleRennbahn);
    cbCourseTyp->setEnabled(true);
    cbSpuren->setEnabled(true);
    // Called directly because the combo boxes emit nothing when the index stays the same or
    // signals are blocked. Without these two calls the visible groups and the device frame could
    // still match the previous track.
    KindGeaendert();
    SpurenGeaendert();
}

// Fills the general page from the XML head. Times are stored in milliseconds and shown in seconds:
// 2500 becomes 2.5. Each 0/1 flag sets both buttons of its pair, so a flag of 0 selects
// "Löcherzählung" or "Carrera 124/132". After a read error the message appears and the fields take
// what k then holds.
void TFormRennbahnDaten::LeseXMLData(const QString& text)
{
    tRennbahnKopf k;
    QString fehler;
    if (!TDBCache::LeseRennbahnKopf(text, k, fehler))
        ZeigeFehler(QStringLiteral("Die Daten der Rennbahn sind fehlerhaft: ") + fehler);
    edLen->setValue(k.Len);
    edSecurityTime->setValue(k.SecurityTime / 1000.0);
    edRelation->setValue(k.Relation);
    edNachlaufzeit->setValue(k.Nachlaufzeit / 1000.0);
    edWartezeitTanken->setValue(k.eWartezeitTanken / 1000.0);
    edTankReserve->setValue(k.TankReserve);
    cbFahrtrichtung->setChecked(k.Fahrtrichtung != 0);
    rbCarreraKodierung->setChecked(k.PROXCarreraCodierung != 0);
    rbLoecher->setChecked(k.PROXCarreraCodierung == 0);
    rb143->setChecked(k.DigitaleRennbahn143 != 0);
    rb124->setChecked(k.DigitaleRennbahn143 == 0);
}

// Reverses LeseXMLData: 2.5 s becomes 2500 again. If neither button of a pair is chosen, as is
// possible on a new track, 0 is written, and the next load shows "Löcherzählung" and "Carrera
// 124/132".
bool TFormRennbahnDaten::ErzeugeXMLData(QString& text, QString& fehler) const
{
    tRennbahnKopf k;
    k.Len = edLen->value();
    k.SecurityTime = Millisekunden(edSecurityTime);
    k.eWartezeitTanken = Millisekunden(edWartezeitTanken);
    k.Relation = edRelation->value();
    k.Nachlaufzeit = Millisekunden(edNachlaufzeit);
    k.TankReserve = edTankReserve->value();
    k.Fahrtrichtung = cbFahrtrichtung->isChecked() ? 1 : 0;
    k.PROXCarreraCodierung = rbCarreraKodierung->isChecked() ? 1 : 0;
    k.DigitaleRennbahn143 = rb143->isChecked() ? 1 : 0;
    return ErzeugeRennbahnXMLData(k, text, fehler);
}

void TFormRennbahnDaten::LeseOptionen(const QString& xmlOptionen)
{
    if (!GlobalData)
        return;
    TObjGlobSession optionen;
    // The reader is a local object that works on borrowed targets: the live session plus the
    // form's own audio events and add-on variables. This is why the session must be copied before
    // the first call.
    optionen.SetzeZiel({&GlobalData->Session, m_Audio.get(), m_AddOnVariablen.get()});
    TXMLHelper xml;
    // Blank text and text that does not load take the second call, with a null document, so the
    // options are still processed for this source.
    if (!xmlOptionen.trimmed().isEmpty() && xml.LoadXML(xmlOptionen))
        optionen.LeseOptionen(&xml, OptionenQuelleRennbahn);
    else
        optionen.LeseOptionen(nullptr, OptionenQuelleRennbahn);
}

bool TFormRennbahnDaten::SchreibeOptionen(QString& text, QString& fehler)
{
    text.clear();
    if (!GlobalData)
        return true;
    // Must come first: the document below is written from the session and the working copies, not
    // from the widgets. Without GlobalData the method has already returned success with an empty
    // text.
    FrameOptionen->SpeichereWerte(OptionenQuelleRennbahn);
    TObjGlobSession optionen;
    optionen.SetzeZiel({&GlobalData->Session, m_Audio.get(), m_AddOnVariablen.get()});
    TXMLHelper xml;
    xml.NewXML(QStringLiteral("items"));
    optionen.SchreibeOptionen(xml, OptionenQuelleRennbahn);
    return xml.SpeicherText(QStringLiteral("Rennbahnoptionen"), text, fehler);
}

// Adapts the page to the type. Analogue and PRO-X share the direction box and the refuelling wait,
// PRO-X adds the car coding, and digital shows the product choice instead.
void TFormRennbahnDaten::KindGeaendert()
{
    const int art = cbCourseTyp->currentIndex();
    lblSpuren->setText(art == rtAnalog ? QStringLiteral("Anzahl\n Spuren")
                                       : QStringLiteral("Anzahl\n Fahrer"));
    gbKodierung->setVisible(art == rtProX);
    const bool digital = art == rtDigital;
    cbFahrtrichtung->setVisible(!digital);
    gbAnalog->setVisible(!digital);
    gbProdukt->setVisible(digital);
    // The field is hidden for digital tracks, so its value is cleared too. Switching from analogue
    // to digital and back turns an entered 2.5 s into 0.
    if (digital)
        edWartezeitTanken->setValue(0);
    FrameGeraeteManager->SetCourseTyp(art);
}

void TFormRennbahnDaten::SpurenGeaendert()
{
    FrameGeraeteManager->SetzeAnzahlSlots(cbSpuren->currentIndex() + 1);
}

void TFormRennbahnDaten::KategorieLoeschenClick()
{
    // Returns to the start list of the category given to LadeRennbahn. The row keeps its old
    // categories until Speichern writes sDirID.
    m_sDirID = StartKategorieListe(m_Kategorie);
    ZeigeKategorieNamen(m_sDirID, cbKategorien);
}

// Ties the diagnosis devices to their page. With the pages in their present order, going from 0 to
// 2 runs btnPlugPlayClick and going from 2 to 3 closes the devices. m_DiagnoseSeite holds the
// index of the page shown last, whichever it was, so it is updated after both tests.
void TFormRennbahnDaten::SeiteGewechselt(int index)
{
    const int diagnose = pcSeiten->indexOf(tsDiagnose);
    if (m_DiagnoseSeite == diagnose && index != diagnose)
        FrameDiagnose->SchliesseGeraete();
    if (index == diagnose && m_DiagnoseSeite != diagnose)
        FrameDiagnose->btnPlugPlayClick();
    m_DiagnoseSeite = index;
}

// Checks first, then builds the documents, then writes the row; a false result means that the row
// was not written and the reason was shown. After the row is written the result is true, even if
// renaming in the statistics fails.
bool TFormRennbahnDaten::Speichern()
{
    const QString name = edName->text().trimmed();
    if (name.isEmpty()) {
        ZeigeFehler(QStringLiteral("Kein Name für die Rennbahn angegeben !"));
        return false;
    }
    if (QString zuLang; !PruefeNamenLaenge(name, zuLang)) {
        ZeigeFehler(QStringLiteral("Rennbahn konnte nicht gespeichert werden:\n") + zuLang);
        return false;
    }
    // A new track, and a renamed one, must not take the name of another track.
    if ((m_Neu || name != m_GeladenName) &&
        !NameFrei(QStringLiteral("Select ID,Course from CourseItems"), m_ID, name, &ZeigeFehler,
                  QStringLiteral("Rennbahnname existiert bereits !")))
        return false;

    // Must run before m_DevList is written out below, so that edits still pending in the device
    // frame reach the list.
    FrameGeraeteManager->UebernehmeAenderungen();
    // A document that cannot be written keeps the form open with the reason; the stored row
    // stays as it was.
    QString xmlData, geraete, xmlOptionen, fehler;
    // The chain stops at the first document that fails, so the message carries that document's
    // reason.
    if (!ErzeugeXMLData(xmlData, fehler) || !m_DevList->SchreibeXML(geraete, fehler) ||
        !SchreibeOptionen(xmlOptionen, fehler)) {
        ZeigeFehler(QStringLiteral("Rennbahn konnte nicht gespeichert werden:\n") + fehler);
        return false;
    }
    // The keys must match the placeholders in both statements below. The ID is not among them; it
    // is passed separately as m_ID.
    TSqlParameter p{{QStringLiteral("Course"), name},
                    {QStringLiteral("Activ"), cbAktiv->isChecked() ? 1 : 0},
                    {QStringLiteral("CountOfSlots"), cbSpuren->currentIndex() + 1},
                    {QStringLiteral("CourseTyp"), cbCourseTyp->currentIndex()},
                    {QStringLiteral("Picture"), BildFrame->SpeichereBild()},
                    {QStringLiteral("FullName"), edInfo->text()},
                    {QStringLiteral("sDirID"), m_sDirID},
                    {QStringLiteral("Option1"), m_Option1},
                    {QStringLiteral("XMLData"), xmlData},
                    {QStringLiteral("XMLDeviceList"), geraete},
                    {QStringLiteral("XMLOptionen"), xmlOptionen}};
    // m_Neu decides between the insert and the update, so it must keep its value until the write
    // is done.
    if (!SchreibeStammZeile(
            m_Neu,
            QStringLiteral("Insert Into CourseItems ( Course,Activ,CountOfSlots,CourseTyp,Picture,"
                           "FullName,sDirID,Option1,XMLData,XMLDeviceList,XMLOptionen) VALUES( "
                           ":Course,:Activ,:CountOfSlots,:CourseTyp,:Picture,:FullName,:sDirID,"
                           ":Option1,:XMLData,:XMLDeviceList,:XMLOptionen)"),
            QStringLiteral("Update CourseItems Set Course=:Course,Activ=:Activ,"
                           "CountOfSlots=:CountOfSlots,CourseTyp=:CourseTyp,Picture=:Picture,"
                           "FullName=:FullName,sDirID=:sDirID,Option1=:Option1,XMLData=:XMLData,"
                           "XMLDeviceList=:XMLDeviceList,XMLOptionen=:XMLOptionen Where ID=:ID"),
            p, m_ID, fehler)) {
        ZeigeFehler(fehler);
        return false;
    }
    VerwerfeKategorieZahlen(ciRennbahn);
    m_Name = name;
    // Still depends on the old m_Neu: a new track marks the list as changed, an existing one marks
    // the track.
    if (GlobalData) {
        if (m_Neu)
            GlobalData->RennbahnListeGeaendert = true;
        else
            GlobalData->RennbahnGeaendert = true;
    }
    // Asked after the row already has its new name. Answering no leaves the statistics under the
    // old name and does not undo the save.
    if (!m_Neu && name != m_GeladenName &&
        FrageJaNein(QStringLiteral("Rennbahn wurde umbenannt. Soll auch in der kompletten "
                                   "Lapwerk-ZT Datenbank - \"") +
                    m_GeladenName + QStringLiteral("\" durch \"") + name +
                    QStringLiteral("\" ersetzt werden ?"))) {
        // Stands in when there is no shared StatistikHelper, so the renaming can run without it.
        TStatistikHelper eigener;
        TStatistikHelper& statistik = StatistikHelper ? *StatistikHelper : eigener;
        if (!statistik.RennbahnUmbenennen(m_GeladenName, name))
            ZeigeFehler(statistik.LetzterFehler());
    }
    // Only noted here. The session still holds the dialog's working state, so the reload waits for
    // BeendeSitzung.
    if (m_ID != 0 && m_ID == AktiveRennbahnID())
        m_AktiveGespeichert = true;
    // From here a further save in the same form is an update, and a rename is measured against the
    // name just stored.
    m_GeladenName = name;
    m_Neu = false;
    return true;
}

// Both done() and the destructor call this; clearing m_SitzungOffen first makes the second call do
// nothing. The session is restored before the reload, because restoring it afterwards would
// overwrite whatever the reload had put there.
void TFormRennbahnDaten::BeendeSitzung()
{
    if (!m_SitzungOffen)
        return;
    m_SitzungOffen = false;
    if (GlobalData)
        GlobalData->Session = m_SessionSicherung;
    // Only the active track's own save reaches the race records, all at once.
    if (m_AktiveGespeichert && DBCache)
        DBCache->LadeRennbahn(m_Name);
    m_AktiveGespeichert = false;
}

// QDialog sends accept, reject and closing the window through done(), so this one place ends the
// session. The devices are closed here because leaving the dialog from the diagnosis page does not
// change the page.
void TFormRennbahnDaten::done(int r)
{
    FrameDiagnose->SchliesseGeraete();
    BeendeSitzung();
    TFrmBase::done(r);
}

// Blocks until the dialog ends and reports whether it was accepted. The session has been restored
// by then, so the caller sees its own session again.
bool BearbeiteRennbahn(QWidget* parent, const QString& name, int kategorie)
{
    TFormRennbahnDaten form(parent);
    form.LadeRennbahn(name, kategorie);
    return form.exec() == QDialog::Accepted;
}
