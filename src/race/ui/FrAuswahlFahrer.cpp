#include "race/ui/FrAuswahlFahrer.h"

#include "core/UDBCache.h"
#include "core/UDBCacheFavoriten.h"
#include "core/ULkData.h"
#include "core/ULkTimerData.h"
#include "core/ui/USystemFenster.h"
#include "race/UAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "series/URennList.h"
#include "series/USerieLock.h"
#include "statistics/UStatistikModul.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <mutex>

TFrameAuswahlFahrer::TFrameAuswahlFahrer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFrameAuswahlFahrer"));
    auto* layout = new QGridLayout(this);
    cbKeineBindung = new QRadioButton(QStringLiteral("Keine Bindung"), this);
    cbFahrzeugFahrerBinden = new QRadioButton(this);
    cbFahrzeugSlotBinden = new QRadioButton(this);
    // The three buttons are handled together: they lie in one parent and exclude each other.
    layout->addWidget(cbKeineBindung, 0, 0);
    layout->addWidget(cbFahrzeugSlotBinden, 0, 1);
    layout->addWidget(cbFahrzeugFahrerBinden, 0, 2);
    PanelFahrer = new QLabel(QStringLiteral("Fahrer"), this);
    panelFahrzeug = new QLabel(QStringLiteral("Fahrzeug"), this);
    panelSlot = new QLabel(QStringLiteral("Spur"), this);
    layout->addWidget(PanelFahrer, 1, 0);
    layout->addWidget(panelFahrzeug, 1, 1);
    layout->addWidget(panelSlot, 1, 2);
    for (int n = 1; n <= 8; ++n) {
        auto* zeile = new TFrameAuswahlOneFahrer(n, this);
        zeile->hide();
        zeile->KodeGeaendert = [this] { PruefeDoppelteKodes(); };
        Zeilen[static_cast<std::size_t>(n)] = zeile;
        layout->addWidget(zeile, n + 1, 0, 1, 3);
        SpurEintrag[static_cast<std::size_t>(n)] = n;
    }
    for (QRadioButton* b : {cbKeineBindung, cbFahrzeugFahrerBinden, cbFahrzeugSlotBinden})
        connect(b, &QRadioButton::clicked, this, &TFrameAuswahlFahrer::BindungClick);
}

int TFrameAuswahlFahrer::Kurs() const
{
    return TimerData ? TimerData->CourseTyp : 0;
}

int TFrameAuswahlFahrer::Bindung() const
{
    if (cbFahrzeugSlotBinden->isChecked())
        return fbSlotBinden;
    if (cbFahrzeugFahrerBinden->isChecked())
        return fbFahrerBinden;
    return fbKeine;
}

void TFrameAuswahlFahrer::InitZeilen()
{
    const int kurs = Kurs();
    const bool digital = kurs != 0;
    switch (LeseFahrzeugBindung(kurs)) {
    case fbKeine:
        cbKeineBindung->setChecked(true);
        break;
    case fbFahrerBinden:
        cbFahrzeugFahrerBinden->setChecked(true);
        break;
    case fbSlotBinden:
        cbFahrzeugSlotBinden->setChecked(true);
        break;
    default:
        break;
    }
    if (GlobalData && GlobalData->FahrzeugFavoFahrer) {
        GlobalData->FahrzeugFavoFahrer->FavoMode = Bindung();
        GlobalData->FahrzeugFavoFahrer->RennbahnTyp = quint8(kurs);
    }
    cbKeineBindung->setVisible(digital);
    cbFahrzeugFahrerBinden->setText(AuswahlBindungsText(kurs, fbFahrerBinden));
    cbFahrzeugSlotBinden->setText(AuswahlBindungsText(kurs, fbSlotBinden));
    panelSlot->setText(AuswahlSlotKopf(kurs));
    for (int n = 1; n <= 8; ++n) {
        const int spur = SpurEintrag[static_cast<std::size_t>(n)];
        TFrameAuswahlOneFahrer* zeile = Zeilen[static_cast<std::size_t>(n)];
        zeile->setVisible(spur > 0);
        zeile->Bindung = Bindung();
        if (spur > 0)
            zeile->InitZeile(kurs, spur, Serie);
    }
}

void TFrameAuswahlFahrer::LadeFahrerListe(bool behalten)
{
    if (!DBCache)
        return;
    for (int n = 1; n <= 8; ++n)
        Zeilen[static_cast<std::size_t>(n)]->LadeFahrerListe(
            DBCache->FahrerNamen, DBCache->FahrerIndizes, &DBCache->FahrerBilder, behalten);
}

void TFrameAuswahlFahrer::LadeFahrzeugListe(bool behalten)
{
    if (!DBCache)
        return;
    for (int n = 1; n <= 8; ++n)
        Zeilen[static_cast<std::size_t>(n)]->LadeFahrzeugListe(
            DBCache->FahrzeugNamen, DBCache->FahrzeugIndizes, &DBCache->FahrzeugBilder, behalten);
}

void TFrameAuswahlFahrer::AnordneZeilen()
{
    if (!GlobalData)
        return;
    const tSession& s = GlobalData->Session;
    const bool digital = Kurs() != 0;
    for (int n = 1; n <= 8; ++n) {
        const int spur = SpurEintrag[static_cast<std::size_t>(n)];
        const int eintrag = digital ? n : spur;
        const tSlotFarbe* farbe =
            (!digital || s.OptionenRennen.cbColorDigRennbahn) && eintrag >= 1 && eintrag <= 8
                ? &s.SlotFarben[eintrag]
                : nullptr;
        Zeilen[static_cast<std::size_t>(n)]->SetzeFarben(farbe, GlobalData->SkinsAktiv);
    }
}

void TFrameAuswahlFahrer::BindungClick()
{
    const int modus = Bindung();
    SchreibeFahrzeugBindung(Kurs(), modus);
    for (int n = 1; n <= 8; ++n)
        Zeilen[static_cast<std::size_t>(n)]->Bindung = modus;
    TFahrzeugFavoFahrer* favo = GlobalData ? GlobalData->FahrzeugFavoFahrer : nullptr;
    if (!favo)
        return;
    favo->FavoMode = modus;
    for (int n = 1; n <= 8; ++n) {
        const TFrameAuswahlOneFahrer* z = Zeilen[static_cast<std::size_t>(n)];
        favo->SetzeFavorit(z->FahrerText(), z->FahrzeugText(), n, z->Kode());
    }
}

bool TFrameAuswahlFahrer::PruefeDoppelteKodes()
{
    std::array<QWidget*, 8> spuren{};
    for (int n = 1; n <= 8; ++n)
        spuren[static_cast<std::size_t>(n - 1)] = Zeilen[static_cast<std::size_t>(n)]->cbSlot;
    return PruefeDoppelteAuswahl(spuren);
}

void TFrameAuswahlFahrer::LadeWerte()
{
    if (!GlobalData)
        return;
    const tsessionAuswahlFahrer& a = GlobalData->Session.AuswahlFahrer;
    for (int n = 1; n <= 8; ++n) {
        TFrameAuswahlOneFahrer* z = Zeilen[static_cast<std::size_t>(n)];
        z->SetzeFahrer(a.Fahrer[n]);
        z->SetzeFahrzeug(a.Fahrzeug[n]);
        z->SetzeSpur(a.Slot[n]);
        z->seAnzahlGhost->setValue(std::max(1, a.AnzahlGhost[n]));
    }
}

void TFrameAuswahlFahrer::SpeichereWerte()
{
    if (!GlobalData)
        return;
    tsessionAuswahlFahrer& a = GlobalData->Session.AuswahlFahrer;
    for (int n = 1; n <= 8; ++n) {
        const TFrameAuswahlOneFahrer* z = Zeilen[static_cast<std::size_t>(n)];
        a.Fahrer[n] = z->FahrerText();
        a.Fahrzeug[n] = z->FahrzeugText();
        a.Slot[n] = AuswahlKodeAusText(z->cbSlot->currentText());
        a.AnzahlGhost[n] = z->seAnzahlGhost->value();
    }
}

namespace {

int AnzahlSpuren()
{
    return TimerData ? std::min<int>(TimerData->CountOfSlots, 8) : 0;
}

} // namespace

void TFrameAuswahlFahrer::UebernehmeAuswahl()
{
    if (!DBCache || !TimerData)
        return;
    DBCache->LeereSlots();
    const int kurs = Kurs();
    for (int s = 1; s <= AnzahlSpuren(); ++s) {
        const TFrameAuswahlOneFahrer* z = Zeilen[static_cast<std::size_t>(s)];
        const bool ohne = z->Kode() == 0;
        DBCache->SetzeFahrer(QString(), ohne ? QStringLiteral(" ") : z->FahrerText(), s, z->Kode(),
                             false);
        DBCache->SetzeFahrzeug(ohne ? QStringLiteral(" ") : z->FahrzeugText(), s, false);
    }
    std::lock_guard lock(*RealTimeCriticalSection);
    for (int s = 1; s <= AnzahlSpuren(); ++s) {
        const TFrameAuswahlOneFahrer* z = Zeilen[static_cast<std::size_t>(s)];
        if (FahrerData[s].InBenutzung)
            FahrzeugData[s].InBenutzung = true;
        FahrzeugData[s].AnzahlGhost = z->seAnzahlGhost->value();
        if (kurs == 1 && (z->Kode() == AuswahlKodeGhost || z->Kode() == AuswahlKodePace))
            FahrerData[s].NichtDabei = true;
    }
    VergibSlotKodierungen(SpurEintrag);
}

void TFrameAuswahlFahrer::UebernehmeRennen(TRennList& liste, int rennen)
{
    {
        const TSerieSperre sperre(SerieLock());
        for (int s = 1; s <= AnzahlSpuren(); ++s) {
            const TFrameAuswahlOneFahrer* z = Zeilen[static_cast<std::size_t>(s)];
            const QString fahrer = z->FahrerText();
            for (const auto& e : liste.Starts)
                if (e.Objekt->RennNummer == rennen && e.Objekt->FahrerName == fahrer)
                    e.Objekt->FahrzeugName = z->FahrzeugText();
        }
    }
    UebernehmeAuswahl();
    if (StatistikHelper)
        StatistikHelper->LadeRekorde();
}

void TFrameAuswahlFahrer::UebernehmePlatzhalter()
{
    if (!DBCache)
        return;
    for (int n = 1; n <= 8; ++n) {
        if (SpurEintrag[static_cast<std::size_t>(n)] <= 0)
            continue;
        const TFrameAuswahlOneFahrer* z = Zeilen[static_cast<std::size_t>(n)];
        DBCache->SetzeFahrer(QString(), QStringLiteral(" "), n, z->Kode(), true);
        DBCache->SetzeFahrzeug(QStringLiteral(" "), n, true);
        std::lock_guard lock(*RealTimeCriticalSection);
        FahrzeugData[n].InBenutzung = true;
        FahrzeugData[n].AnzahlGhost = z->seAnzahlGhost->value();
    }
    if (StatistikHelper)
        StatistikHelper->LadeRekorde();
}

void TFrameAuswahlFahrer::LadeAusSession()
{
    for (int s = 1; s <= AnzahlSpuren(); ++s) {
        if (SpurEintrag[static_cast<std::size_t>(s)] <= 0)
            continue;
        QString fahrer;
        QString fahrzeug;
        int kode = 0;
        int ghost = 1;
        {
            std::lock_guard lock(*RealTimeCriticalSection);
            fahrer = FahrerData[s].FahrerName;
            fahrzeug = FahrzeugData[s].FahrzeugName;
            kode = FahrerData[s].FahrerID;
            ghost = FahrzeugData[s].AnzahlGhost;
        }
        TFrameAuswahlOneFahrer* z = Zeilen[static_cast<std::size_t>(s)];
        z->SetzeFahrer(fahrer);
        z->SetzeFahrzeug(fahrzeug);
        z->SetzeSpur(kode);
        z->seAnzahlGhost->setValue(std::max(1, ghost));
    }
}

void TFrameAuswahlFahrer::MarkiereLeereSpuren()
{
    std::array<QString, 9> texte;
    for (int n = 1; n <= 8; ++n)
        texte[static_cast<std::size_t>(n)] = Zeilen[static_cast<std::size_t>(n)]->FahrerText();
    ::MarkiereLeereSpuren(texte);
}
