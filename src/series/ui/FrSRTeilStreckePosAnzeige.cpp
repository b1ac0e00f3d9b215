/*
 * Shows a read-only start position box for each slot, placed beside the matching row of a driver
 * selection. ZeigeStartPos fills the boxes from the starts of one race and the timer's slot data.
 * RichteAusNach remembers the selection, and Ausrichten moves the boxes to its rows, also after
 * each refill and whenever the frame is shown.
 */
#include "series/ui/FrSRTeilStreckePosAnzeige.h"

#include "core/ULkData.h"
#include "core/ui/LwPictureComboBox.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "series/URennList.h"
#include "series/USerieLock.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// Dark text on the light fill whatever the skin's colours: a skin's style sheet would
// otherwise give its own (e.g. light) text colour and background.
QString StartPosStil(const char* hintergrund)
{
    return QStringLiteral("QLineEdit { background-color: %1; color: #000000; padding: 0px; }")
        .arg(QLatin1String(hintergrund));
}

} // namespace

TFrameSRTeilStreckePosAnzeige::TFrameSRTeilStreckePosAnzeige(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameSRTeilStreckePosAnzeige"));
    setFixedWidth(75);
    auto* kopf = new QLabel(QStringLiteral("StartPos."), this);
    kopf->move(5, 4);
    for (int s = 1; s <= 8; ++s) {
        auto* box = new QLineEdit(this);
        box->setReadOnly(true);
        QFont f = box->font();
        f.setBold(true);
        box->setFont(f);
        // Provisional places 38 pixels apart, from y = 26 for slot 1 to y = 292 for slot 8; they
        // hold until a selection is set.
        box->setGeometry(5, 38 * s - 12, 65, box->sizeHint().height());
        box->hide();
        // Boxen is indexed by the slot number itself, from 1 to 8.
        Boxen[size_t(s)] = box;
    }
}

void TFrameSRTeilStreckePosAnzeige::ZeigeStartPos(const TRennList& d, qint32 rennen)
{
    tRennDatenKopie kopie;
    KopiereRennDaten(kopie);
    for (int s = 1; s <= 8; ++s) {
        // Boxes up to the heat's slot count are shown and all texts are cleared, so a slot without
        // a driver in this race stays blank.
        Boxen[size_t(s)]->setVisible(s <= d.AnzahlSlots);
        Boxen[size_t(s)]->clear();
    }
    // Held until the method returns, covering the walk through the heat's starts.
    TSerieSperre sperre(SerieLock());
    for (const auto& e : d.Starts) {
        const TRennSet& st = *e.Objekt;
        // Skips other races and empty drivers. The range check also protects the two array
        // accesses below, which use the slot number as index.
        if (st.RennNummer != rennen || IstLeererFahrer(st.FahrerName) || st.SteckPlatz < 1 ||
            st.SteckPlatz > 8)
            continue;
        const tSlotData& sl = kopie.Timer.Slot[st.SteckPlatz];
        QLineEdit* box = Boxen[size_t(st.SteckPlatz)];
        if (sl.TeilstreckeFortsetzen) {
            box->setText(QStringLiteral("  ") + QString::number(sl.TeilstreckePosition));
            box->setStyleSheet(StartPosStil("#ffffa4"));
        } else {
            box->setText(QStringLiteral("Start/Ziel"));
            box->setStyleSheet(StartPosStil("#aaffaa"));
        }
    }
    Ausrichten();
}

void TFrameSRTeilStreckePosAnzeige::RichteAusNach(const TFrameAuswahlFahrer* auswahl)
{
    m_Auswahl = auswahl;
    Ausrichten();
}

// Centres each box vertically on its driver combo box and does nothing until a selection is set.
// With a combo 30 high whose top maps to y = 100, the centre is 115, and a box 22 high is moved to
// y = 104.
void TFrameSRTeilStreckePosAnzeige::Ausrichten()
{
    if (!m_Auswahl)
        return;
    for (int s = 1; s <= 8; ++s) {
        const TFrameAuswahlOneFahrer* zeile = m_Auswahl->Zeilen[size_t(s)];
        if (!zeile || !zeile->cbFahrer)
            continue;
        const QWidget* ziel = zeile->cbFahrer;
        // Through screen coordinates: the selection and this frame share no parent.
        const int mitte = mapFromGlobal(ziel->mapToGlobal(QPoint(0, ziel->height() / 2))).y();
        QLineEdit* box = Boxen[size_t(s)];
        box->move(5, mitte - box->height() / 2);
    }
}

// The rows may have been laid out or moved while this frame was hidden, so the boxes are aligned
// again.
void TFrameSRTeilStreckePosAnzeige::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    Ausrichten();
}
