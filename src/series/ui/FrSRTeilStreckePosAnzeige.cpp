#include "series/ui/FrSRTeilStreckePosAnzeige.h"

#include "core/ULkData.h"
#include "series/URennList.h"
#include "series/USerieLock.h"

#include <QLabel>
#include <QLineEdit>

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
        box->setGeometry(5, 38 * s - 12, 65, box->sizeHint().height());
        box->hide();
        Boxen[size_t(s)] = box;
    }
}

void TFrameSRTeilStreckePosAnzeige::ZeigeStartPos(const TRennList& d, qint32 rennen)
{
    tRennDatenKopie kopie;
    KopiereRennDaten(kopie);
    for (int s = 1; s <= 8; ++s) {
        Boxen[size_t(s)]->setVisible(s <= d.AnzahlSlots);
        Boxen[size_t(s)]->clear();
    }
    TSerieSperre sperre(SerieLock());
    for (const auto& e : d.Starts) {
        const TRennSet& st = *e.Objekt;
        if (st.RennNummer != rennen || IstLeererFahrer(st.FahrerName) || st.SteckPlatz < 1 ||
            st.SteckPlatz > 8)
            continue;
        const tSlotData& sl = kopie.Timer.Slot[st.SteckPlatz];
        QLineEdit* box = Boxen[size_t(st.SteckPlatz)];
        QPalette p = box->palette();
        if (sl.TeilstreckeFortsetzen) {
            box->setText(QStringLiteral("  ") + QString::number(sl.TeilstreckePosition));
            p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xA4));
        } else {
            box->setText(QStringLiteral("Start/Ziel"));
            p.setColor(QPalette::Base, QColor(0xAA, 0xFF, 0xAA));
        }
        box->setPalette(p);
    }
}
