/*
 * Shows print templates in a list beside a drawn preview and sends the chosen one to a printer.
 * LadeVorlagen fills the list, gives the screen inside DrawPanel a pointer to m_Daten and loads
 * the first template; later row and zoom changes redraw that same screen. Preview and print share
 * this one screen, so DruckeAuf prints whatever template was loaded last. m_EigeneDaten decides
 * whether the race data is taken afresh before listing and printing or stays as the caller handed
 * it over.
 */
#include "statistics/ui/FoDruckVorlage.h"

#include "core/Meldungen.h"
#include "core/ui/FMainSymbole.h"
#include "core/ui/UDruckDatei.h"
#include "screens/UGrafBaseClass.h"
#include "screens/ULwScreen.h"
#include "screens/URennBildschirmXml.h"
#include "screens/ui/ULwScreenAnzeige.h"
#include "statistics/UDruckVorlage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

std::function<bool()> TFormDruckVorlage::DruckerVorhanden = [] {
    return !QPrinterInfo::availablePrinterNames().isEmpty();
};

// The template fills a single page, so the dialog's page range is fixed to 1 to 1.
std::function<bool(QPrinter&, QWidget*)> TFormDruckVorlage::DruckDialog = [](QPrinter& drucker,
                                                                             QWidget* eltern) {
    QPrintDialog dialog(&drucker, eltern);
    dialog.setMinMax(1, 1);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
};

TFormDruckVorlage::TFormDruckVorlage(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FormDruckVorlage"));
    setWindowTitle(QStringLiteral("Druckvorlage"));
    btnSave->setText(QStringLiteral("Beenden"));
    btnSave->setIcon(Symbol(24, 24));
    btnCancel->setText(QStringLiteral("Drucken"));
    btnCancel->setIcon(Symbol(53, 24));
    cbaktiviert->hide();
    // "Beenden" closes, "Drucken" prints and keeps the window open.
    disconnect(btnCancel, nullptr, this, nullptr);
    connect(btnCancel, &QPushButton::clicked, this, &TFormDruckVorlage::Drucken);

    auto* zeile = new QHBoxLayout(Inhalt);
    zeile->setContentsMargins(4, 4, 4, 4);
    VorlagePanel = new QWidget(Inhalt);
    VorlagePanel->setObjectName(QStringLiteral("VorlagePanel"));
    VorlagePanel->setFixedWidth(180);
    auto* links = new QVBoxLayout(VorlagePanel);
    links->setContentsMargins(0, 0, 0, 0);
    lblAuswahl = new QLabel(QStringLiteral("Auswahl Druckvorlage"), VorlagePanel);
    lbDruckvorlage = new QListWidget(VorlagePanel);
    lbDruckvorlage->setObjectName(QStringLiteral("lbDruckvorlage"));
    auto* zoomZeile = new QHBoxLayout;
    zoomZeile->addWidget(new QLabel(QStringLiteral("Zoom %"), VorlagePanel));
    edFaktor = new QSpinBox(VorlagePanel);
    edFaktor->setObjectName(QStringLiteral("edFaktor"));
    edFaktor->setRange(DruckZoomMin, DruckZoomMax);
    edFaktor->setValue(DruckZoomStandard);
    zoomZeile->addWidget(edFaktor);
    links->addWidget(lblAuswahl);
    links->addWidget(lbDruckvorlage, 1);
    links->addLayout(zoomZeile);
    VorlagePanel->hide();
    zeile->addWidget(VorlagePanel);

    DrawPanel = new TLwScreenAnzeige(Inhalt);
    DrawPanel->setObjectName(QStringLiteral("DrawPanel"));
    zeile->addWidget(DrawPanel, 1);

    connect(lbDruckvorlage, &QListWidget::currentRowChanged, this,
            &TFormDruckVorlage::VorlageGewaehlt);
    connect(edFaktor, &QSpinBox::valueChanged, this, &TFormDruckVorlage::ZoomGeaendert);
}

TFormDruckVorlage::~TFormDruckVorlage()
{
    // The screen holds a pointer to m_Daten. Members are destroyed before the QWidget base deletes
    // its child widgets, so DrawPanel outlives m_Daten and must let go of it here.
    Screen()->SetzeDaten(nullptr);
}

TLwScreen* TFormDruckVorlage::Screen() const
{
    return DrawPanel->Screen();
}

QString TFormDruckVorlage::VorlagenDatei(int zeile) const
{
    // item() returns null for a row outside the list, such as the -1 of an empty selection;
    // callers then get an empty file name.
    const QListWidgetItem* eintrag = lbDruckvorlage->item(zeile);
    return eintrag ? DruckVorlagenOrdner(m_Art) + eintrag->text() : QString();
}

void TFormDruckVorlage::LadeVorlagen(const QString& text, int art, const TLwScreenDaten& daten)
{
    m_Daten = daten;
    // Has to be set before the call below, which would otherwise overwrite the records just
    // copied. It is not reset here or in the two-argument overload, so later listings on this
    // window keep using the caller's records.
    m_EigeneDaten = true;
    LadeVorlagen(text, art);
}

void TFormDruckVorlage::LadeVorlagen(const QString& text, int art)
{
    m_Text = text;
    m_Art = art;
    VorlagePanel->show();
    {
        // Clearing and refilling change the current row. Without the blocker VorlageGewaehlt could
        // load a template before the screen has its data and page size.
        const QSignalBlocker sperre(lbDruckvorlage);
        lbDruckvorlage->clear();
        lbDruckvorlage->addItems(DruckVorlagenListe(art));
    }
    TLwScreen* screen = Screen();
    if (!m_EigeneDaten)
        FuelleDruckDaten(m_Daten);
    screen->SetzeDaten(&m_Daten);
    if (lbDruckvorlage->count() == 0) {
        screen->Leeren();
        DrawPanel->update();
        return;
    }
    // The preview shows the template as it goes onto the printer's page.
    QPrinter drucker;
    screen->SetzeDesignerModus(false);
    // The size handed over is the full sheet including margins, in pixels at this printer object's
    // own resolution.
    screen->SetzeSeitenModus(true,
                             drucker.pageLayout().fullRectPixels(drucker.resolution()).size());
    screen->SetzeZoom(edFaktor->value());
    {
        // The first row is marked silently because the load follows explicitly below, once, with
        // the page mode and zoom already set.
        const QSignalBlocker sperre(lbDruckvorlage);
        lbDruckvorlage->setCurrentRow(0);
    }
    screen->LadeScreen(VorlagenDatei(0), RbBahnAlle);
    DrawPanel->update();
}

void TFormDruckVorlage::VorlageGewaehlt(int zeile)
{
    const QString datei = VorlagenDatei(zeile);
    if (datei.isEmpty())
        return;
    TLwScreen* screen = Screen();
    screen->LadeScreen(datei, RbBahnAlle);
    screen->SetzeNeuZeichnen(true);
    screen->SetzeNeuBinden(true);
    screen->ZeichneAlle();
    DrawPanel->update();
}

void TFormDruckVorlage::ZoomGeaendert(int prozent)
{
    Screen()->SetzeZoom(prozent);
    Screen()->ZeichneAlle();
    DrawPanel->update();
}

int TFormDruckVorlage::DruckeAuf(QPagedPaintDevice& geraet, int kopien)
{
    TLwScreen* screen = Screen();
    if (!screen->Geladen())
        return 0;
    // Fresh race data must be in m_Daten before DruckBild draws, since the screen reads it through
    // its pointer.
    if (!m_EigeneDaten)
        FuelleDruckDaten(m_Daten);
    // Filled by DruckBild and passed on together with the image, so both come from the same
    // drawing.
    std::vector<TLwDruckText> texte;
    const QImage bild = screen->DruckBild(texte);
    DrawPanel->update();
    return DruckeVorlagenBild(geraet, bild, texte, DruckFaktor(edFaktor->text()), kopien);
}

void TFormDruckVorlage::Drucken()
{
    // The hooks are replaceable, so an empty one is tested before the call: no check counts as no
    // printer, no dialog as cancelled.
    if (!DruckerVorhanden || !DruckerVorhanden()) {
        ZeigeFehler(QStringLiteral("Kein Drucker gefunden !"));
        return;
    }
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setFromTo(1, 1);
    if (!DruckDialog || !DruckDialog(drucker, this))
        return;
    // The copies are printed page by page here, so the printer makes one of each.
    const int kopien = std::max(1, drucker.copyCount());
    drucker.setCopyCount(1);
    DruckeSicherMitMeldung(drucker,
                           [this, kopien](QPrinter& d) { return DruckeAuf(d, kopien) > 0; });
}
