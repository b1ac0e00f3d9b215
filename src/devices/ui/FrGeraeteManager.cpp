/*
 * Edits a track's TDevList in place and mirrors it in lvKonfig, where row i stands for device i.
 * Adding, taking over or moving devices changes the list first and then rebuilds the rows. The
 * device editor keeps a pointer to the device it shows, so its pending edits are written back
 * before another device is loaded or devices are added, and it is emptied before its device is
 * removed or the list is replaced. The plug-and-play search opens the boxes for a moment, compares
 * them with the list and keeps only the types that the take-over may append.
 */
#include "devices/ui/FrGeraeteManager.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "devices/UDevList.h"
#include "devices/UGeraeteManager.h"
#include "devices/ui/FrDeviceEdit.h"
#include "devices/ui/UGeraeteBilder.h"
#include "devices/usb/UUSBBox.h"
#include "devices/usb/UUSBGeraete.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

QListWidget* Geraeteliste(QWidget* eltern)
{
    auto* l = new QListWidget(eltern);
    l->setIconSize(QSize(32, 32));
    return l;
}

} // namespace

TFrameGeraeteManager::TFrameGeraeteManager(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameGeraeteManager"));
    auto* links = new QWidget(this);
    auto* konfig = new QGroupBox(QStringLiteral("Geräte"), links);
    lvKonfig = Geraeteliste(konfig);
    lvKonfig->setContextMenuPolicy(Qt::CustomContextMenu);
    (new QVBoxLayout(konfig))->addWidget(lvKonfig);

    auto* info = new QWidget(links);
    lblName = new QLabel(info);
    lblName->setTextFormat(Qt::PlainText);
    lblAddOnNr = new QLabel(info);
    lblBoxNummer = new QLabel(info);
    auto* li = new QVBoxLayout(info);
    li->addWidget(lblName);
    li->addWidget(lblAddOnNr);
    li->addWidget(lblBoxNummer);

    btnNeu = new QPushButton(QStringLiteral("Neu"), links);
    // The doubled ampersand shows a single "&"; one alone would mark the next character as the
    // shortcut key.
    btnPlugPlay = new QPushButton(QStringLiteral("Plug && Play"), links);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(btnNeu);
    knoepfe->addWidget(btnPlugPlay);

    pnPalette = new QGroupBox(QStringLiteral("Neue Geräte"), links);
    lvPalette = Geraeteliste(pnPalette);
    for (int typ : GeraetePalette) {
        auto* item = new QListWidgetItem(GeraeteBild(typ), DeviceTypName(typ), lvPalette);
        // NeuAusPalette reads the device type from this role, so the visible text can change
        // freely.
        item->setData(Qt::UserRole, typ);
    }
    btnPaletteSchliessen = new QPushButton(QStringLiteral("Schließen"), pnPalette);
    auto* lp = new QVBoxLayout(pnPalette);
    lp->addWidget(lvPalette);
    lp->addWidget(btnPaletteSchliessen);
    pnPalette->hide();

    pnPlugPlay =
        new QGroupBox(QStringLiteral("Aktuell angeschlossene Lapwerk USB-Geräte erkennen"), links);
    lvGefunden = Geraeteliste(pnPlugPlay);
    lblPlugPlay = new QLabel(pnPlugPlay);
    lblPlugPlay->setWordWrap(true);
    btnStartErkennung = new QPushButton(QStringLiteral("Start Erkennung"), pnPlugPlay);
    btnUebernehmen =
        new QPushButton(QStringLiteral("Übernehmen in Konfiguration\r\nder Rennbahn"), pnPlugPlay);
    // Only a search enables this button, as the take-over needs the types that StartErkennung
    // collects.
    btnUebernehmen->setEnabled(false);
    btnPlugPlaySchliessen = new QPushButton(QStringLiteral("Plug && Play Schließen"), pnPlugPlay);
    auto* lpp = new QVBoxLayout(pnPlugPlay);
    lpp->addWidget(lvGefunden);
    lpp->addWidget(lblPlugPlay);
    lpp->addWidget(btnStartErkennung);
    lpp->addWidget(btnUebernehmen);
    lpp->addWidget(btnPlugPlaySchliessen);
    pnPlugPlay->hide();

    auto* ll = new QVBoxLayout(links);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(konfig, 1);
    ll->addWidget(info);
    ll->addLayout(knoepfe);
    ll->addWidget(pnPalette, 1);
    ll->addWidget(pnPlugPlay, 1);

    FrameDeviceEdit = new TFrameDeviceEdit(this);
    auto* teiler = new QSplitter(Qt::Horizontal, this);
    teiler->addWidget(links);
    teiler->addWidget(FrameDeviceEdit);
    // Extra width goes to the editor at index 1; the lists on the left keep theirs.
    teiler->setStretchFactor(1, 1);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(teiler);

    pmKonfig = new QMenu(this);
    connect(pmKonfig->addAction(QStringLiteral("Bearbeiten")), &QAction::triggered, this,
            [this] { WaehleGeraet(AuswahlIndex()); });
    connect(pmKonfig->addAction(QStringLiteral("nach Oben schieben")), &QAction::triggered, this,
            &TFrameGeraeteManager::NachOben);
    connect(pmKonfig->addAction(QStringLiteral("nach Unten Schieben")), &QAction::triggered, this,
            &TFrameGeraeteManager::NachUnten);
    connect(pmKonfig->addAction(QStringLiteral("Gerät zeige Dich")), &QAction::triggered, this,
            &TFrameGeraeteManager::ZeigeDich);
    connect(pmKonfig->addAction(QStringLiteral("Löschen")), &QAction::triggered, this,
            &TFrameGeraeteManager::Loeschen);
    // The position arrives in viewport coordinates, so the viewport has to map it; mapping through
    // the list widget would shift the menu by the frame.
    connect(lvKonfig, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmKonfig->popup(lvKonfig->viewport()->mapToGlobal(p)); });
    // Reacts to clicks, not to a change of the current row. The setCurrentRow calls in the methods
    // below therefore only move the highlight and do not load the editor again.
    connect(lvKonfig, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { WaehleGeraet(lvKonfig->row(item)); });
    connect(lvPalette, &QListWidget::itemDoubleClicked, this, &TFrameGeraeteManager::NeuAusPalette);
    // Palette and plug-and-play panel share the same place: opening one hides the other.
    connect(btnNeu, &QPushButton::clicked, this, [this] {
        pnPlugPlay->hide();
        pnPalette->show();
    });
    connect(btnPaletteSchliessen, &QPushButton::clicked, pnPalette, &QWidget::hide);
    connect(btnPlugPlay, &QPushButton::clicked, this, [this] {
        pnPalette->hide();
        pnPlugPlay->show();
    });
    connect(btnPlugPlaySchliessen, &QPushButton::clicked, pnPlugPlay, &QWidget::hide);
    connect(btnStartErkennung, &QPushButton::clicked, this, &TFrameGeraeteManager::StartErkennung);
    connect(btnUebernehmen, &QPushButton::clicked, this, &TFrameGeraeteManager::UebernehmeErkannte);
    ZeigeInfo(-1);
}

TFrameGeraeteManager::~TFrameGeraeteManager() = default;

void TFrameGeraeteManager::SetzeListe(TDevList* liste)
{
    // The editor lets go of its device before the list changes, as the old list may be gone
    // afterwards. This method does not call UebernehmeAenderungen, so a caller that wants the
    // pending edits kept does so first.
    FrameDeviceEdit->ZeigeGeraet(nullptr);
    m_Liste = liste;
    FuelleKonfigListe();
}

void TFrameGeraeteManager::SetzeAnzahlSlots(int anzahl)
{
    // The count is kept as given and the 8 is put in only on the way to the editor: 6 stays 6,
    // while 0 or a negative count becomes 8. WaehleGeraet applies the same rule.
    m_AnzahlSlots = anzahl;
    FrameDeviceEdit->SetzeAnzahlSlots(anzahl > 0 ? anzahl : 8);
}

void TFrameGeraeteManager::SetCourseTyp(int courseTyp)
{
    m_CourseTyp = courseTyp;
    FrameDeviceEdit->SetCourseTyp(courseTyp);
}

void TFrameGeraeteManager::FuelleKonfigListe()
{
    // Clearing also drops the current row, so a caller that needs a selection sets it again after
    // the rebuild.
    lvKonfig->clear();
    if (!m_Liste)
        return;
    for (int i = 0; i < m_Liste->Count(); ++i) {
        const TDevice& d = *m_Liste->GetDevice(i);
        lvKonfig->addItem(
            new QListWidgetItem(GeraeteBild(d.DeviceType, d.Aktiv), m_Liste->Name(i)));
    }
}

// Returns -1 when nothing is selected; the callers rely on that value or on GetDevice giving null
// for it.
int TFrameGeraeteManager::AuswahlIndex() const
{
    return lvKonfig->currentRow();
}

// Relies on GetDevice giving null for an index outside the list, so -1 empties the three labels.
void TFrameGeraeteManager::ZeigeInfo(int index)
{
    const TDevice* d = m_Liste ? m_Liste->GetDevice(index) : nullptr;
    if (!d) {
        lblName->clear();
        lblAddOnNr->clear();
        lblBoxNummer->clear();
        return;
    }
    // Shown counting from 1: the device at index 0 reads "AddOn-Nr: 1". The box number is counted
    // separately and is shown only when it is above 0.
    lblAddOnNr->setText(QStringLiteral("AddOn-Nr: ") + QString::number(index + 1));
    const int box = BoxNummer(*m_Liste, index);
    if (box > 0) {
        lblBoxNummer->setText(QStringLiteral("Box-Nummer: ") + QString::number(box));
        lblName->setText(m_Liste->Name(index) + QStringLiteral("  Box-Nummer: ") +
                         QString::number(box));
    } else {
        lblBoxNummer->clear();
        lblName->setText(m_Liste->Name(index));
    }
}

void TFrameGeraeteManager::UebernehmeAenderungen()
{
    if (FrameDeviceEdit->Geraet())
        FrameDeviceEdit->UebernehmeGeraet();
}

void TFrameGeraeteManager::WaehleGeraet(int index)
{
    TDevice* d = m_Liste ? m_Liste->GetDevice(index) : nullptr;
    // The message function needs its leading "::", because the member ZeigeInfo(int) hides it
    // inside this class.
    if (!d) {
        ::ZeigeInfo(QStringLiteral("Keine Auswahl getroffen !"));
        return;
    }
    // Must come before ZeigeGeraet: the editor still holds the previous device, and its edits
    // would be lost once the new one is shown.
    UebernehmeAenderungen();
    lvKonfig->setCurrentRow(index);
    ZeigeInfo(index);
    // The kind and lanes the track editor shows, not the active track's race records: the
    // editor may edit another track.
    FrameDeviceEdit->SetCourseTyp(m_CourseTyp);
    FrameDeviceEdit->SetzeAnzahlSlots(m_AnzahlSlots > 0 ? m_AnzahlSlots : 8);
    FrameDeviceEdit->ZeigeGeraet(d);
}

void TFrameGeraeteManager::NeuAusPalette()
{
    QListWidgetItem* item = lvPalette->currentItem();
    if (!m_Liste || !item) {
        ::ZeigeInfo(QStringLiteral("Keine Auswahl getroffen !"));
        return;
    }
    UebernehmeAenderungen();
    // Remembered by pointer, not by row, since the sorting below can move the device. After the
    // rebuild its new row is looked up, so the highlight stays with the device in the editor and
    // not with the one just added.
    TDevice* bearbeitet = FrameDeviceEdit->Geraet();
    if (!m_Liste->AddDevice(item->data(Qt::UserRole).toInt(), -1))
        return;
    SortiereBoxenNachVorn(*m_Liste);
    FuelleKonfigListe();
    const int index = m_Liste->IndexOf(bearbeitet);
    if (index >= 0)
        lvKonfig->setCurrentRow(index);
}

void TFrameGeraeteManager::NachOben()
{
    const int i = AuswahlIndex();
    // i <= 0 covers both no selection (-1) and the first row, which has nothing above it.
    // DarfTauschen has the last word on whether the two neighbours may change places.
    if (!m_Liste || i <= 0 || !DarfTauschen(*m_Liste, i, i - 1))
        return;
    m_Liste->Tausche(i, i - 1);
    FuelleKonfigListe();
    // The selection follows the moved device: from row 2 it goes to row 1, so repeated calls keep
    // moving the same one.
    lvKonfig->setCurrentRow(i - 1);
    ZeigeInfo(i - 1);
}

void TFrameGeraeteManager::NachUnten()
{
    const int i = AuswahlIndex();
    // With three devices, row 2 stops here because 2 + 1 reaches the count.
    if (!m_Liste || i < 0 || i + 1 >= m_Liste->Count() || !DarfTauschen(*m_Liste, i, i + 1))
        return;
    m_Liste->Tausche(i, i + 1);
    FuelleKonfigListe();
    lvKonfig->setCurrentRow(i + 1);
    ZeigeInfo(i + 1);
}

void TFrameGeraeteManager::Loeschen()
{
    const int i = AuswahlIndex();
    TDevice* d = m_Liste ? m_Liste->GetDevice(i) : nullptr;
    if (!d)
        return;
    if (!FrageJaNein(QStringLiteral("USB-Gerät mit kompletter Ein/Ausbelegung löschen ?")))
        return;
    // The editor has to release the device while it is still in the list; otherwise the next
    // UebernehmeAenderungen would write into a removed one.
    if (FrameDeviceEdit->Geraet() == d)
        FrameDeviceEdit->ZeigeGeraet(nullptr);
    m_Liste->Remove(d);
    // takeItem hands the item over to the caller, so it is deleted here. The rows behind it move
    // up by one just as the devices do, and no rebuild is needed.
    delete lvKonfig->takeItem(i);
    // The list widget may pick a new current row by itself; the labels stay empty until a device
    // is chosen.
    ZeigeInfo(-1);
}

void TFrameGeraeteManager::ZeigeDich()
{
    const int i = AuswahlIndex();
    if (!m_Liste || !m_Liste->GetDevice(i))
        return;
    // The box at the same place among the found boxes as the device among the track's active
    // boxes; a device that is no box is never found on the USB bus.
    const int platz = BoxNummer(*m_Liste, i) - 1;
    TDevList gefunden;
    const int32_t ergebnis = USB_OpenAllBoxes(gefunden, false);
    // The third active box has place 2 and needs at least three found boxes. A device that is no
    // box has number 0, so its place is -1 and ends in the message.
    if (ergebnis != USB_OK || platz < 0 || platz >= gefunden.Count())
        ::ZeigeInfo(QStringLiteral("USB-Gerät ist nicht angeschlossen"));
    else
        USB_ZeigeDich(gefunden.GetDevice(platz)->USBInstanz);
    // Runs after success and failure alike, so the boxes opened for the search do not stay open.
    USB_SchliesseGeraete(gefunden);
}

void TFrameGeraeteManager::StartErkennung()
{
    // The previous result is dropped first, so a failed search cannot leave old types ready for
    // the take-over.
    lvGefunden->clear();
    m_Uebernehmbar.clear();
    btnUebernehmen->setEnabled(false);
    TDevList gefunden;
    const int32_t ergebnis = USB_OpenAllBoxes(gefunden, false);
    if (ergebnis != USB_OK) {
        // An error can come after some boxes were already opened, so they are closed on this path
        // too.
        USB_SchliesseGeraete(gefunden);
        lblPlugPlay->setText(QStringLiteral("USB-Error: ") + USB_FehlerText(ergebnis));
        return;
    }
    for (int i = 0; i < gefunden.Count(); ++i)
        lvGefunden->addItem(
            new QListWidgetItem(GeraeteBild(gefunden.GetDevice(i)->DeviceType), gefunden.Name(i)));
    // The found boxes are listed even without a track list; only the comparison and the take-over
    // need one.
    if (m_Liste) {
        const tPlugPlayVergleich v = VergleicheGefundeneBoxen(*m_Liste, gefunden);
        lblPlugPlay->setText(v.Text);
        // Just the type numbers are kept, so the take-over still works after the found boxes have
        // been closed below.
        m_Uebernehmbar = v.NeueTypen;
        btnUebernehmen->setEnabled(v.Uebernehmbar);
    }
    USB_SchliesseGeraete(gefunden);
}

void TFrameGeraeteManager::UebernehmeErkannte()
{
    // Disabled at once, and the types are cleared after use, so the same boxes cannot be appended
    // twice; another take-over needs a new search.
    btnUebernehmen->setEnabled(false);
    if (!m_Liste || m_Uebernehmbar.empty())
        return;
    // Pending edits go into their device before the list changes around it.
    UebernehmeAenderungen();
    UebernehmeGefundeneBoxen(*m_Liste, m_Uebernehmbar);
    m_Uebernehmbar.clear();
    // The rebuild leaves no row selected, while the editor keeps the device it was showing.
    FuelleKonfigListe();
}
