/*
 * Carries speed, brake and fuel values between a tControlCenterCU record and three gauges.
 * SetWerte fills the gauges, GetWerte reads them back, and in between the record is not touched.
 * The choice between global and own settings decides with the track's options what can be edited:
 * the constructor, SetWerte and each change of the choice end in AktualisierePanels, which applies
 * the state CUPanelZustand works out.
 */
#include "devices/ui/FrFahrzeugEinstellungenCU.h"

#include "core/UBilder.h"
#include "core/ULkData.h"
#include "devices/cu/UCUWerteKurve.h"
#include "devices/ui/FrSteuerelementeCU.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The one mode value this code tells apart; any other number behaves as the page of a single car.
constexpr int kModusGlobal = 2;

} // namespace

TFrameFahrzeugEinstellungenCU::TFrameFahrzeugEinstellungenCU(QWidget* parent, int modus)
    : QWidget(parent), m_Modus(modus)
{
    setObjectName(QStringLiteral("FrameFahrzeugEinstellungenCU"));
    const bool global = modus == kModusGlobal;
    lbTitel = new QLabel(global ? QStringLiteral("Globales CU-ControlCenter")
                                : QStringLiteral("CU-ControlCenter"),
                         this);
    lbTitel->setObjectName(QStringLiteral("lbTitel"));
    QFont gross = lbTitel->font();
    gross.setBold(true);
    gross.setPointSize(gross.pointSize() + 2);
    lbTitel->setFont(gross);
    lbFahrzeug = new QLabel(this);
    // Plain text, so a car name containing something like "<b>" is shown as typed instead of being
    // read as rich text.
    lbFahrzeug->setTextFormat(Qt::PlainText);
    lbFahrzeug->setObjectName(QStringLiteral("lbFahrzeug"));
    imgFahrzeug = new QLabel(this);
    imgFahrzeug->setObjectName(QStringLiteral("imgFahrzeug"));
    imgFahrzeug->setFixedSize(120, 60);
    rbGlobal = new QRadioButton(
        QStringLiteral("Für dieses Fahrzeug die globalen Einstellungen verwenden"), this);
    rbGlobal->setObjectName(QStringLiteral("rbGlobal"));
    rbEigene =
        new QRadioButton(QStringLiteral("Dieses Fahrzeug bekommt eigene Einstellungen"), this);
    rbEigene->setObjectName(QStringLiteral("rbEigene"));
    // Set before the toggled signal is connected; the call at the end of the constructor does the
    // first refresh. In the global mode both buttons are hidden but still exist, so SetWerte can
    // set them without asking for the mode.
    rbGlobal->setChecked(true);
    rbGlobal->setVisible(!global);
    rbEigene->setVisible(!global);

    FrameGeschw =
        new TFrameSteuerelementeCU(this, QString(), TFrameSteuerelementeCU::Rundinstrument);
    FrameGeschw->setObjectName(QStringLiteral("FrameGeschw"));
    FrameBremse =
        new TFrameSteuerelementeCU(this, QString(), TFrameSteuerelementeCU::Rundinstrument);
    FrameBremse->setObjectName(QStringLiteral("FrameBremse"));
    FrameTank =
        new TFrameSteuerelementeCU(this, QString(), TFrameSteuerelementeCU::Balkeninstrument);
    FrameTank->setObjectName(QStringLiteral("FrameTank"));

    auto* kopf = new QHBoxLayout;
    kopf->addWidget(imgFahrzeug);
    kopf->addWidget(lbFahrzeug, 1);
    auto* instrumente = new QHBoxLayout;
    instrumente->addWidget(FrameGeschw);
    instrumente->addWidget(FrameBremse);
    instrumente->addWidget(FrameTank);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbTitel);
    layout->addLayout(kopf);
    layout->addWidget(rbGlobal);
    layout->addWidget(rbEigene);
    layout->addLayout(instrumente, 1);

    // One connection is enough: the two radio buttons share a parent and exclude each other, so
    // choosing either one toggles rbEigene.
    connect(rbEigene, &QRadioButton::toggled, this,
            &TFrameFahrzeugEinstellungenCU::AktualisierePanels);
    // The callback is tested at the click, because the host can set it only after construction,
    // and calling an empty std::function throws.
    connect(FrameTank->btnEinstellung, &QPushButton::clicked, this, [this] {
        if (OnZeigeTanken)
            OnZeigeTanken();
    });
    for (TFrameSteuerelementeCU* f : {FrameGeschw, FrameBremse})
        connect(f->btnEinstellung, &QPushButton::clicked, this, [this] {
            if (OnZeigeProfile)
                OnZeigeProfile();
        });
    AktualisierePanels();
}

// In the global mode the hidden radio buttons do not count: the answer is true whatever SetWerte
// has checked.
bool TFrameFahrzeugEinstellungenCU::EigeneWerte() const
{
    return m_Modus == kModusGlobal || rbEigene->isChecked();
}

void TFrameFahrzeugEinstellungenCU::SetWerte(const tControlCenterCU& werte)
{
    (werte.CUWerteSetztLapwerk ? rbEigene : rbGlobal)->setChecked(true);
    FrameGeschw->SetzeWert(werte.CUGeschwindigkeit);
    FrameBremse->SetzeWert(werte.CUBremse);
    FrameTank->SetzeWert(werte.CUTankInhalt);
    // setChecked emits toggled only when the choice really changes. Two cars in a row with the
    // same choice would get no refresh without this call, and changed track options would not
    // show.
    AktualisierePanels();
}

void TFrameFahrzeugEinstellungenCU::GetWerte(tControlCenterCU& werte) const
{
    // The global values are always the program's own: their flag stays as the record has it.
    if (m_Modus != kModusGlobal)
        werte.CUWerteSetztLapwerk = rbEigene->isChecked();
    werte.CUGeschwindigkeit = FrameGeschw->Wert();
    werte.CUBremse = FrameBremse->Wert();
    werte.CUTankInhalt = FrameTank->Wert();
}

void TFrameFahrzeugEinstellungenCU::AktualisierePanels()
{
    // Without GlobalData the panels follow default options and count as not being on a Control
    // Unit track.
    const tCu30352 optionen = GlobalData ? GlobalData->Cu30352 : tCu30352();
    const bool cuBahn = GlobalData && GlobalData->RunTime.CUBahn;
    const tCUPanelZustand z = CUPanelZustand(optionen, cuBahn, EigeneWerte());
    FrameTank->setTitle(z.TankTitel);
    FrameTank->ZeigeInstrument(z.TankGauge);
    // For fuel just the bar and its two step buttons are locked, so the settings button stays
    // usable while the value is fixed.
    FrameTank->Balken->setEnabled(z.TankAktiv);
    FrameTank->btnPlus->setEnabled(z.TankAktiv);
    FrameTank->btnMinus->setEnabled(z.TankAktiv);
    FrameTank->btnEinstellung->setVisible(z.TankEinstellung);
    FrameGeschw->setTitle(z.GeschwTitel);
    FrameBremse->setTitle(z.BremsTitel);
    for (TFrameSteuerelementeCU* f : {FrameGeschw, FrameBremse}) {
        f->ZeigeInstrument(z.GeschwBremsGauge);
        f->btnEinstellung->setVisible(z.GeschwBremsEinstellung);
        // Speed and brake are disabled as whole frames, which also disables the settings button
        // inside them even where it is visible.
        f->setEnabled(z.GeschwBremsPanel);
    }
}

void TFrameFahrzeugEinstellungenCU::SetFahrzeug(const QString& bildDatei,
                                                const QString& fahrzeugName)
{
    lbFahrzeug->setText(fahrzeugName);
    // Cleared before the early return, so a car without a picture does not keep showing the
    // previous car's.
    imgFahrzeug->clear();
    if (bildDatei.isEmpty() || !GlobalData)
        return;
    QString name = bildDatei;
    // Stored names may use backslashes: "Autos\rot.png" becomes "Autos/rot.png", which Qt accepts
    // on every platform.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString pfad = GlobalData->DatenPfad + QStringLiteral("Bilder/") + name;
    const QImage bild = LeseBildDatei(pfad, imgFahrzeug->size());
    // A null image leaves the label empty. The proportions are kept: an image of 400 x 100 is
    // shown as 120 x 30 in the 120 x 60 label.
    if (!bild.isNull())
        imgFahrzeug->setPixmap(QPixmap::fromImage(
            bild.scaled(imgFahrzeug->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
