/*
 * Edits the track and lanes of a series directly in the global series record. Choosing a track
 * loads it through DBCache, after which the series' lanes and the visible controls are set from
 * its lane count: one box per lane on analogue tracks, a driver limit on digital ones. The
 * controls are saved when the focus leaves the frame. Refilling the track list blocks the combo
 * box's signals, as a change of track otherwise resets the lanes.
 */
#include "series/ui/FrSRAllgemein.h"

#include "core/LwNachrichten.h"
#include "core/UDBCache.h"
#include "core/ULkData.h"
#include "core/ULkTimerData.h"
#include "series/USerieEinstellungen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

bool AllgemeinDigital()
{
    return TimerData && TimerData->CourseTyp != 0;
}

tAllgemeinDaten* AllgemeinSerienDaten()
{
    return GlobalData ? &GlobalData->SerieDaten.AllgemeinDaten : nullptr;
}

} // namespace

TFrameSRAllgemein::TFrameSRAllgemein(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameSRAllgemein"));
    auto* bahn = new QGroupBox(QStringLiteral("Rennbahn"), this);
    cbRennbahn = new QComboBox(bahn);
    cbRennbahn->setObjectName(QStringLiteral("cbRennbahn"));
    (new QVBoxLayout(bahn))->addWidget(cbRennbahn);

    gbSpuren = new QGroupBox(this);
    gbSpuren->setObjectName(QStringLiteral("gbSpuren"));
    auto* raster = new QGridLayout(gbSpuren);
    for (int s = 1; s <= 8; ++s) {
        cbSpur[s] = new QCheckBox(QStringLiteral("Spur %1").arg(s), gbSpuren);
        cbSpur[s]->setObjectName(QStringLiteral("cbSpur%1").arg(s));
        raster->addWidget(cbSpur[s], (s - 1) % 4, (s - 1) / 4);
    }
    seMaxFahrer = new QSpinBox(gbSpuren);
    seMaxFahrer->setObjectName(QStringLiteral("seMaxFahrer"));
    seMaxFahrer->setRange(0, 8);
    raster->addWidget(seMaxFahrer, 4, 0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bahn);
    layout->addWidget(gbSpuren);
    layout->addStretch();
    LeereSpuren();

    connect(cbRennbahn, &QComboBox::currentIndexChanged, this,
            &TFrameSRAllgemein::cbRennbahnChange);
    // An application-wide signal, so FokusGewechselt has to pick out the changes that leave this
    // frame.
    connect(qApp, &QApplication::focusChanged, this, &TFrameSRAllgemein::FokusGewechselt);
}

void TFrameSRAllgemein::FuelleRennbahnen()
{
    QStringList bahnen;
    if (DBCache)
        DBCache->HoleRennbahnListe(bahnen);
    else
        bahnen << QStringLiteral(" ");
    // clear and addItems change the current index; unblocked, cbRennbahnChange could load a track
    // and overwrite the series' lanes.
    const QSignalBlocker sperre(cbRennbahn);
    cbRennbahn->clear();
    cbRennbahn->addItems(bahnen);
    cbRennbahn->setCurrentIndex(0);
}

void TFrameSRAllgemein::SetzeStandardwerte()
{
    tAllgemeinDaten* a = AllgemeinSerienDaten();
    if (!a)
        return;
    a->AktiveSlots.Fuelle(0);
    a->AnzahlAktiveSlots = 0;
    // Maximum first: a spin box clamps its value, so setting 6 while the maximum is still 4 would
    // give 4.
    seMaxFahrer->setMaximum(AnzahlSlots());
    seMaxFahrer->setValue(AnzahlSlots());
    a->RennbahnName = GlobalData->Session.RennbahnName;
    LeereSpuren();
    if (a->RennbahnName.isEmpty()) {
        FuelleRennbahnen();
        // Index 1 is used, passing over the first entry; a list with no second entry leaves the
        // name empty.
        if (cbRennbahn->count() > 1) {
            const QSignalBlocker sperre(cbRennbahn);
            cbRennbahn->setCurrentIndex(1);
            a->RennbahnName = cbRennbahn->currentText();
            if (DBCache)
                DBCache->LadeRennbahn(a->RennbahnName);
        }
    }
    SetzeSerienSpurenBis(*a, AnzahlSlots());
}

void TFrameSRAllgemein::LadeWerte()
{
    tAllgemeinDaten* a = AllgemeinSerienDaten();
    if (!a)
        return;
    FuelleRennbahnen();
    {
        const QSignalBlocker sperre(cbRennbahn);
        const int i = cbRennbahn->findText(a->RennbahnName);
        if (i >= 0)
            cbRennbahn->setCurrentIndex(i);
    }
    if (!a->RennbahnName.isEmpty() && DBCache && DBCache->LadeRennbahn(a->RennbahnName)) {
        ZeigeSpuren();
        SendFrameChange(QStringLiteral("RennbahnChange"));
    } else {
        LeereSpuren();
    }
}

void TFrameSRAllgemein::ZeigeSpuren()
{
    LeereSpuren();
    const tAllgemeinDaten* a = AllgemeinSerienDaten();
    if (!a)
        return;
    const int spuren = AnzahlSlots();
    if (AllgemeinDigital()) {
        gbSpuren->setTitle(QStringLiteral("Max. Anzahl Fahrer pro Rennen"));
        // The driver limit is not read from a number of its own; it is the count of slots other
        // than 0, so 1, 2, 3, 0, 0 shows 3.
        int aktiv = 0;
        for (qint32 s : a->AktiveSlots)
            if (s != 0)
                ++aktiv;
        seMaxFahrer->setMaximum(spuren);
        seMaxFahrer->setValue(aktiv);
        seMaxFahrer->show();
    } else {
        gbSpuren->setTitle(QStringLiteral("Aktivierte Spuren"));
        for (int s = 1; s <= spuren && s <= 8; ++s) {
            cbSpur[s]->show();
            // Searches by lane number, not by position: slots 1, 3, 0 tick the boxes of lanes 1
            // and 3.
            cbSpur[s]->setChecked(std::find(a->AktiveSlots.begin(), a->AktiveSlots.end(), s) !=
                                  a->AktiveSlots.end());
        }
    }
    if (DBCache) {
        DBCache->LadeFahrzeugListe();
        DBCache->LadeFahrerListe(GlobalData->SerieDaten.SerieAktiv != 0);
    }
}

void TFrameSRAllgemein::LeereSpuren()
{
    for (QCheckBox* c : cbSpur) {
        c->hide();
        // SpeichereWerte reads hidden boxes too, so a tick left from a track with more lanes would
        // be saved with the series.
        c->setChecked(false);
    }
    seMaxFahrer->hide();
    gbSpuren->setTitle(QString());
}

void TFrameSRAllgemein::cbRennbahnChange(int index)
{
    tAllgemeinDaten* a = AllgemeinSerienDaten();
    // LadeRennbahn stands last because it acts: it runs only for a name that is not blank, and if
    // it fails the series keeps its lanes.
    if (!a || index < 0 || cbRennbahn->currentText().trimmed().isEmpty() || !DBCache ||
        !DBCache->LadeRennbahn(cbRennbahn->currentText()))
        return;
    SetzeSerienSpurenBis(*a, AnzahlSlots());
    seMaxFahrer->setMaximum(AnzahlSlots());
    seMaxFahrer->setValue(AnzahlSlots());
    ZeigeSpuren();
}

void TFrameSRAllgemein::SpeichereWerte()
{
    tAllgemeinDaten* a = AllgemeinSerienDaten();
    if (!a)
        return;
    const QString name = cbRennbahn->currentIndex() >= 0 ? cbRennbahn->currentText() : QString();
    // A blank entry is stored as an empty name, which LadeWerte treats as no track.
    a->RennbahnName = name.trimmed().isEmpty() ? QString() : name;
    a->RennbahnTyp = TimerData ? TimerData->CourseTyp : 0;
    if (AllgemeinDigital()) {
        SetzeSerienSpurenBis(*a, seMaxFahrer->value());
        return;
    }
    QList<int> spuren;
    for (int s = 1; s <= 8; ++s)
        if (cbSpur[s]->isChecked())
            spuren << s;
    SetzeSerienSpuren(*a, spuren);
}

void TFrameSRAllgemein::FokusGewechselt(QWidget* alt, QWidget* neu)
{
    // Moves between controls of this frame do not save; a null neu, as when the application loses
    // the focus, counts as leaving.
    if (alt && isAncestorOf(alt) && !(neu && isAncestorOf(neu)))
        SpeichereWerte();
}
