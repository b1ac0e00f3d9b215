/*
 * Runs one row of the selection: driver, car, code or lane label, ghost count and refuelling
 * button. A new driver pulls a car and a code out of the favourites; setting these runs
 * FahrzeugChange and SlotChange, which write the result back to the favourites, so one choice can
 * pass through all three handlers. Refilling a list is kept silent and its consequences are
 * applied by hand. InitZeile has to come before codes or colours are set, because m_Kurs (0 is
 * analogue) decides how both are treated.
 */
#include "race/ui/FrAuswahlOneFahrer.h"

#include "core/UDBCache.h"
#include "core/UDBCacheFavoriten.h"
#include "core/ULkData.h"
#include "core/ULkFarbe.h"
#include "core/ui/FMainSymbole.h"
#include "core/ui/LwPictureComboBox.h"
#include "race/UAuswahlFahrer.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QSpinBox>
#include <QToolButton>

namespace {

// A blank name chooses entry 0, which the lists keep as the entry without a name. A name that is
// not in the list leaves the choice as it was.
void WaehleName(QComboBox* combo, const QString& name)
{
    const int i = name.trimmed().isEmpty() ? 0 : combo->findText(name);
    if (i >= 0)
        combo->setCurrentIndex(i);
}

QString TextOderBlank(const QComboBox* combo)
{
    const QString t = combo->currentText();
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

// Besides the blank, "---" counts as no name. The comparison is exact: two blanks would pass as a
// name here, whereas the trimmed checks on car names treat them as empty.
bool KeinName(const QString& text)
{
    return text.isEmpty() || text == QLatin1String(" ") || text == QLatin1String("---");
}

TFahrzeugFavoFahrer* Favoriten()
{
    return GlobalData ? GlobalData->FahrzeugFavoFahrer : nullptr;
}

} // namespace

TFrameAuswahlOneFahrer::TFrameAuswahlOneFahrer(int steckplatz, QWidget* parent)
    : QWidget(parent), m_Steckplatz(steckplatz)
{
    setObjectName(QStringLiteral("collection%1").arg(steckplatz));
    cbFahrer = new TLwPictureComboBox(this);
    cbFahrer->setObjectName(QStringLiteral("cbFahrer"));
    cbFahrer->setMaxVisibleItems(8);
    cbFahrer->addItem(QStringLiteral(" "));
    cbFahrzeug = new TLwPictureComboBox(this);
    cbFahrzeug->setObjectName(QStringLiteral("cbFahrzeug"));
    cbFahrzeug->setMaxVisibleItems(8);
    cbFahrzeug->addItem(QStringLiteral(" "));
    cbSlot = new QComboBox(this);
    cbSlot->setObjectName(QStringLiteral("cbSlot"));
    anaSlot = new QLabel(this);
    anaSlot->setObjectName(QStringLiteral("anaSlot"));
    seAnzahlGhost = new QSpinBox(this);
    seAnzahlGhost->setObjectName(QStringLiteral("seAnzahlGhost"));
    seAnzahlGhost->setRange(1, 99);
    seAnzahlGhost->setValue(1);
    seAnzahlGhost->hide();
    sbTanken = new QToolButton(this);
    sbTanken->setObjectName(QStringLiteral("sbTanken"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(cbFahrer);
    layout->addWidget(cbFahrzeug);
    layout->addWidget(cbSlot);
    layout->addWidget(anaSlot);
    layout->addWidget(seAnzahlGhost);
    layout->addWidget(sbTanken);
    ZeigeTanken(nullptr);
    // Connected last, so that the blank entries added above, which change the current index from
    // -1 to 0, run no handler.
    connect(cbSlot, &QComboBox::currentIndexChanged, this, &TFrameAuswahlOneFahrer::SlotChange);
    connect(cbFahrer, &QComboBox::currentIndexChanged, this, &TFrameAuswahlOneFahrer::FahrerChange);
    connect(cbFahrzeug, &QComboBox::currentIndexChanged, this,
            &TFrameAuswahlOneFahrer::FahrzeugChange);
    connect(sbTanken, &QToolButton::clicked, this, &TFrameAuswahlOneFahrer::TankenClick);
}

void TFrameAuswahlOneFahrer::SetzeBreiten(int fahrerBreite, int fahrzeugBreite, int hoehe)
{
    cbFahrer->setFixedWidth(fahrerBreite);
    cbFahrzeug->setFixedWidth(fahrzeugBreite);
    // Each control is 4 pixels lower than the row: a row height of 46 gives boxes of 42.
    for (QWidget* w : {static_cast<QWidget*>(cbFahrer), static_cast<QWidget*>(cbFahrzeug),
                       static_cast<QWidget*>(cbSlot), static_cast<QWidget*>(anaSlot),
                       static_cast<QWidget*>(seAnzahlGhost), static_cast<QWidget*>(sbTanken)})
        w->setFixedHeight(hoehe - 4);
    cbSlot->setFixedWidth(64);
    anaSlot->setFixedWidth(64);
    anaSlot->setAlignment(Qt::AlignCenter);
    setFixedHeight(hoehe);
}

// isHidden() asks for the widget's own hidden state, so the choice between box and label is also
// right before the window has been shown.
int TFrameAuswahlOneFahrer::SpaltenLinks(const QWidget* spalte) const
{
    // The code column and the lane label share their place.
    if (spalte == cbSlot && cbSlot->isHidden())
        spalte = anaSlot;
    return spalte->geometry().left();
}

int TFrameAuswahlOneFahrer::SlotBreite() const
{
    return cbSlot->width();
}

// A name already in the list is not added again; the search is exact and case-sensitive. The
// picture index goes in before the entry, while the two lengths can still be compared; a picture
// list that is not in step with the entries is left alone.
void TFrameAuswahlOneFahrer::AddFahrer(const QString& name)
{
    if (cbFahrer->findText(name) >= 0)
        return;
    // A name from outside the cache's list has no picture.
    if (cbFahrer->ItemsBildIndex.size() == cbFahrer->count())
        cbFahrer->ItemsBildIndex << QStringLiteral("-1");
    cbFahrer->addItem(name);
}

namespace {

// The list down to the blank entry; true when the blank entry was chosen before, so that no
// change signal follows.
bool LeereBisAufBlank(TLwPictureComboBox* combo)
{
    {
        const QSignalBlocker sperre(combo);
        // At once: a list of thousands of names, one by one, reports thousands of changes.
        if (combo->count() > 1)
            combo->model()->removeRows(1, combo->count() - 1, combo->rootModelIndex());
        if (combo->count() == 0)
            combo->addItem(QStringLiteral(" "));
        combo->ItemsBildIndex = {QStringLiteral("-1")};
    }
    // If the chosen entry was among those removed, Qt has already moved the index to the remaining
    // entry while signals were blocked. With " ", "A", "B" and "B" chosen, the index is 0 here,
    // and setting it again would signal nothing. True therefore tells the caller to run the change
    // handler itself; otherwise the signal below does it.
    if (combo->currentIndex() == 0)
        return true;
    combo->setCurrentIndex(0);
    return false;
}

} // namespace

void TFrameAuswahlOneFahrer::LeereFahrerListe()
{
    TeamName.clear();
    // The blank driver through the change handler: the row's car and code follow.
    if (LeereBisAufBlank(cbFahrer))
        FahrerChange();
}

// FahrzeugChange runs once either way: through the signal, or called here when the index is on the
// blank entry already.
void TFrameAuswahlOneFahrer::LeereFahrzeugListe()
{
    if (LeereBisAufBlank(cbFahrzeug))
        FahrzeugChange();
}

// On an analogue track m_Kode is the lane number itself, on a digital one the index in the code
// box. With kurs 0 and spur 3 the label shows "3" and m_Kode is 3; with any other kurs m_Kode is
// whatever start index the list was given.
void TFrameAuswahlOneFahrer::InitZeile(int kurs, int spur, bool serie)
{
    m_Kurs = kurs;
    m_Serie = serie;
    // Refilling the box must not look like a choice: SlotChange would store the passing codes in
    // the favourites. As it stays quiet, m_Kode and the ghost count's visibility are set by hand
    // below.
    const QSignalBlocker sperre(cbSlot);
    cbSlot->clear();
    cbSlot->addItems(AuswahlKodierListe(kurs, spur));
    cbSlot->setCurrentIndex(AuswahlStartIndex(kurs, spur));
    const bool digital = kurs != 0;
    cbSlot->setEnabled(digital);
    cbSlot->setVisible(digital);
    anaSlot->setVisible(!digital);
    anaSlot->setText(QString::number(spur));
    m_Kode = digital ? cbSlot->currentIndex() : spur;
    seAnzahlGhost->setVisible(digital && !serie && m_Kode == AuswahlKodeGhost);
}

// Does nothing on analogue tracks, where the lane is fixed, or for a code outside the box's list.
// Choosing the code already shown gives no signal from Qt, so SlotChange is called directly; the
// code is then stored and reported even though the box did not change.
void TFrameAuswahlOneFahrer::SetzeSpur(int n)
{
    if (m_Kurs == 0 || n < 0 || n >= cbSlot->count())
        return;
    if (cbSlot->currentIndex() == n)
        SlotChange();
    else
        cbSlot->setCurrentIndex(n);
}

void TFrameAuswahlOneFahrer::SetzeFahrer(const QString& name)
{
    WaehleName(cbFahrer, name);
}

void TFrameAuswahlOneFahrer::SetzeFahrzeug(const QString& name)
{
    WaehleName(cbFahrzeug, name);
}

namespace {

// Refills a picture combo; with `behalten` the old name again when it is still there.
void FuelleListe(TLwPictureComboBox* combo, const QStringList& namen,
                 const QStringList& bildIndizes, const QList<QImage>* bilder, bool behalten)
{
    // Read before the entries are replaced, since the box forgets its text with them.
    const QString vorher = combo->currentText();
    {
        const QSignalBlocker sperre(combo);
        // The function keeps the pointer to the picture list, so that list must live as long as
        // the box may ask for pictures.
        combo->BildLaden = [bilder](int bild) {
            if (DBCache)
                DBCache->BildNachladen(bilder, bild);
        };
        // The pictures are read off the window thread: the box is drawn again as each comes.
        if (DBCache) {
            // A refill would otherwise add a further connection each time, and after five refills
            // every picture read would redraw the box five times.
            QObject::disconnect(DBCache->BildLader(), nullptr, combo, nullptr);
            QObject::connect(DBCache->BildLader(), &TKachelLader::Geladen, combo, [combo] {
                combo->update();
                if (combo->view())
                    combo->view()->viewport()->update();
            });
        }
        combo->SetzeImageList(bilder);
        // The names are shared with the cache's list and the other rows' boxes.
        combo->SetzeEintraege(namen, bildIndizes);
        // A list that already starts with a blank or "---" keeps its own first entry. Otherwise
        // names A, B with pictures 4, 7 become " ", A, B with -1, 4, 7; both lists have to move
        // together or each name would show its neighbour's picture.
        if (combo->count() == 0 || !KeinName(combo->itemText(0))) {
            combo->insertItem(0, QStringLiteral(" "));
            combo->ItemsBildIndex.prepend(QStringLiteral("-1"));
        }
        // Choosing again is no change of the user's: the change handlers stay quiet.
        combo->setCurrentIndex(0);
        // A name that is gone from the new list leaves the choice on entry 0 set just before.
        if (behalten)
            WaehleName(combo, vorher);
    }
}

} // namespace

void TFrameAuswahlOneFahrer::LadeFahrerListe(const QStringList& namen,
                                             const QStringList& bildIndizes,
                                             const QList<QImage>* bilder, bool behalten)
{
    FuelleListe(cbFahrer, namen, bildIndizes, bilder, behalten);
    // The refill was silent, so FahrerChange did not run. If the driver was lost with the new
    // list, his car is taken off here; this does signal, and FahrzeugChange follows.
    if (KeinName(cbFahrer->currentText()))
        SetzeFahrzeug(QString());
}

void TFrameAuswahlOneFahrer::LadeFahrzeugListe(const QStringList& namen,
                                               const QStringList& bildIndizes,
                                               const QList<QImage>* bilder, bool behalten)
{
    FuelleListe(cbFahrzeug, namen, bildIndizes, bilder, behalten);
    // A car kept by name is dropped again when the row has no driver.
    if (KeinName(cbFahrer->currentText()))
        SetzeFahrzeug(QString());
}

// The boxes take the lane's colours only when IsColorSet is true; the lane label goes by `skins`
// and the mere presence of `farbe`. A null `farbe` resets both. The label is touched on analogue
// tracks only, so m_Kurs must be set before.
void TFrameAuswahlOneFahrer::SetzeFarben(const tSlotFarbe* farbe, bool skins)
{
    const QFont grund =
        GlobalData ? GlobalData->Session.AllgemeineEinstellungen.AuswahlSlotFont : font();
    const bool gesetzt = farbe && farbe->IsColorSet;
    for (TLwPictureComboBox* combo : {cbFahrer, cbFahrzeug}) {
        // Starts from the row's palette each time, so that no colour of an earlier lane stays
        // behind.
        QPalette pal = palette();
        combo->setFont(gesetzt ? farbe->Font : grund);
        const QColor text = gesetzt ? TColorZuQColor(farbe->FontColor) : QColor(Qt::black);
        pal.setColor(QPalette::Text, text);
        pal.setColor(QPalette::ButtonText, text);
        combo->setPalette(pal);
        // The box draws the lane's colours itself (a skin's style sheet would replace them in
        // the palette); without lane colours it shows the box colours of the skin in use, or
        // black on the window colour without one.
        combo->SetzeTextColour(gesetzt ? text : QColor());
        combo->SetzeBackgroundColour(gesetzt ? TColorZuQColor(farbe->SlotBackgroundColor)
                                             : QColor());
    }
    if (m_Kurs != 0)
        return;
    anaSlot->setFont(grund);
    // In a style sheet of the label's own: it stands over the skin's rules, which the palette
    // does not.
    if (skins && farbe)
        anaSlot->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; }")
                                   .arg(TColorZuQColor(farbe->FontColor).name(),
                                        TColorZuQColor(farbe->SlotBackgroundColor).name()));
    else
        anaSlot->setStyleSheet(QString());
}

QString TFrameAuswahlOneFahrer::FahrerText() const
{
    return TextOderBlank(cbFahrer);
}

QString TFrameAuswahlOneFahrer::FahrzeugText() const
{
    return TextOderBlank(cbFahrzeug);
}

// Takes over the code chosen in the box, on digital tracks only. KodeGeaendert is called after
// m_Kode is set and before the favourites are looked up, so the listener sees the new code and
// hears of it even without favourites.
void TFrameAuswahlOneFahrer::SlotChange()
{
    if (m_Kurs == 0)
        return;
    // A box without a choice has index -1, which counts as code 0.
    m_Kode = std::max(0, cbSlot->currentIndex());
    const bool cu = GlobalData && GlobalData->RunTime.CUBahn;
    sbTanken->setVisible(!(cu && (m_Kode == AuswahlKodeGhost || m_Kode == AuswahlKodePace)));
    seAnzahlGhost->setVisible(!m_Serie && m_Kode == AuswahlKodeGhost);
    if (KodeGeaendert)
        KodeGeaendert();
    TFahrzeugFavoFahrer* favo = Favoriten();
    if (!favo)
        return;
    // In mode 2 the driver's favourite carries the code. Code 0 is left out, so that it does not
    // replace a stored one.
    if (m_Kode > 0 && Bindung == 2)
        favo->SetzeFavorit(cbFahrer->currentText(), cbFahrzeug->currentText(), m_Steckplatz,
                           m_Kode);
    // isVisibleTo asks whether the box would show together with the row, so settings are also
    // stored while the window itself is still closed.
    if (cbFahrzeug->isVisibleTo(this))
        favo->SetzeLetzteEinstellung(cbFahrzeug->currentText(), m_Kode, m_Steckplatz);
}

// Completes the row for a newly chosen driver. Without a name, car and code are reset; a series
// code overrides the favourites; otherwise the binding mode decides what comes from the driver's
// favourite and what from the row's last setting. Rows whose car box is hidden are left alone.
void TFrameAuswahlOneFahrer::FahrerChange()
{
    if (!cbFahrzeug->isVisibleTo(this))
        return;
    const QString fahrer = cbFahrer->currentText();
    const bool digital = m_Kurs != 0;
    if (KeinName(fahrer)) {
        m_MaxGeschwStufe = 0;
        SetzeFahrzeug(QString());
        ZeigeTanken(nullptr);
        if (digital) {
            // Blocked so that SlotChange does not store code 0 as the row's last setting; m_Kode
            // is therefore set by hand.
            const QSignalBlocker sperre(cbSlot);
            cbSlot->setCurrentIndex(0);
            m_Kode = 0;
        }
        return;
    }
    // The driver goes into the cache's scratch record 0 for his speed cap.
    if (DBCache) {
        DBCache->SetzeFahrer(QString(), fahrer, 0, 0, false);
        m_MaxGeschwStufe = FahrerData[0].maxGeschwStufe;
    }
    ZeigeTanken(nullptr);
    // With a series code the favourites choose neither code nor car.
    if (digital && m_SerienKode > 0) {
        WaehleSerienKode();
        return;
    }
    TFahrzeugFavoFahrer* favo = Favoriten();
    if (!favo)
        return;
    const TFavoSet* letzte = favo->FindeLetzteEinstellung(m_Steckplatz);
    const TFavoSet* favorit = favo->FindeFavorit(fahrer);
    const bool favoritAuto = favorit && !favorit->FahrzeugName.trimmed().isEmpty();
    // Copies: choosing a car or code stores settings, which may move the entries.
    const QString letztesAuto = letzte ? letzte->FahrzeugName : QString();
    const int letzterKode = letzte ? letzte->Slot : 0;
    if (digital) {
        // Mode 2 takes the code from the driver's favourite and the car from the row's last
        // setting, mode 3 the other way round, and mode 1 takes both from the last setting. Say
        // the favourite is car A with code 4 and the last setting car B with code 2: mode 2 gives
        // B with 4, mode 3 gives A with 2, mode 1 gives B with 2. A driver without a usable
        // favourite gets the row's present car and code as his favourite.
        if (Bindung == 2) {
            if (favorit && favorit->Slot > 0)
                SetzeSpur(favorit->Slot);
            else
                favo->SetzeFavorit(fahrer, cbFahrzeug->currentText(), m_Steckplatz, m_Kode);
            if (letzte)
                SetzeFahrzeug(letztesAuto);
        } else if (Bindung == 3) {
            if (favoritAuto)
                SetzeFahrzeug(favorit->FahrzeugName);
            else
                favo->SetzeFavorit(fahrer, cbFahrzeug->currentText(), m_Steckplatz, m_Kode);
            if (letzte)
                SetzeSpur(letzterKode);
        } else if (letzte) {
            SetzeFahrzeug(letztesAuto);
            SetzeSpur(letzterKode);
        }
        return;
    }
    // The lane is fixed here, so only a car is chosen: from the driver's favourite in mode 2, from
    // the row's last setting in the other modes.
    if (Bindung == 2) {
        if (favoritAuto)
            SetzeFahrzeug(favorit->FahrzeugName);
        else
            favo->SetzeFavorit(fahrer, cbFahrzeug->currentText(), m_Steckplatz, m_Kode);
    } else if (letzte) {
        SetzeFahrzeug(letztesAuto);
    }
}

// SetzeSpur runs SlotChange before it returns, so the calls to the favourites made there happen
// with Gesperrt at 1. The former value is put back instead of 0, so a caller that had set it
// already keeps it set.
void TFrameAuswahlOneFahrer::WaehleSerienKode()
{
    TFahrzeugFavoFahrer* favo = Favoriten();
    const quint8 vorher = favo ? favo->Gesperrt : 0;
    if (favo)
        favo->Gesperrt = 1;
    SetzeSpur(m_SerienKode);
    if (favo)
        favo->Gesperrt = vorher;
}

void TFrameAuswahlOneFahrer::FahrzeugChange()
{
    TFahrzeugFavoFahrer* favo = Favoriten();
    const QString fahrer = cbFahrer->currentText();
    const QString fahrzeug = cbFahrzeug->currentText();
    // A blank car is passed to the favourites in every binding mode, unlike a named one below.
    if (fahrzeug.trimmed().isEmpty()) {
        if (favo)
            favo->SetzeFavorit(fahrer, fahrzeug, m_Steckplatz, m_Kode);
        ZeigeTanken(nullptr);
    } else {
        if (DBCache) {
            DBCache->SetzeFahrzeug(fahrzeug, 0, false);
            // A car the cache could not load ends the handler here: nothing is stored and the
            // refuelling display stays as it was.
            if (!FahrzeugData[0].InBenutzung)
                return;
            ZeigeTanken(&FahrzeugData[0]);
        }
        if (favo) {
            // The favourite is written only where it decides the car: mode 3 on digital tracks,
            // mode 2 on analogue ones. In digital mode 2 it holds the code, which SlotChange
            // stores.
            if (m_Kurs != 0 && Bindung == 3)
                favo->SetzeFavorit(fahrer, fahrzeug, m_Steckplatz, m_Kode);
            else if (m_Kurs != 0 && Bindung == 1)
                favo->SetzeLetzteEinstellung(fahrzeug, m_Kode, m_Steckplatz);
            else if (m_Kurs == 0 && Bindung == 2)
                favo->SetzeFavorit(fahrer, fahrzeug, m_Steckplatz, m_Kode);
        }
    }
    // A blank driver does not overwrite the row's last setting here.
    if (favo && fahrer != QLatin1String(" "))
        favo->SetzeLetzteEinstellung(fahrzeug, m_Kode, m_Steckplatz);
}

// Opens the editor for the row's car; without a car, an editor function or a positive id nothing
// happens.
void TFrameAuswahlOneFahrer::TankenClick()
{
    const QString fahrzeug = cbFahrzeug->currentText();
    if (fahrzeug.trimmed().isEmpty() || !FahrzeugEditor)
        return;
    const qint64 id = AuswahlFahrzeugId(fahrzeug);
    if (id <= 0)
        return;
    FahrzeugEditor(id, QStringLiteral("Fahrzeug ") + fahrzeug + QStringLiteral(" bearbeiten"));
    // The editor may have changed the car's refuelling values.
    if (DBCache) {
        // Record 0 is scratch space that other rows load too, so the car is loaded again right
        // before it is read.
        DBCache->SetzeFahrzeug(fahrzeug, 0, false);
        ZeigeTanken(FahrzeugData[0].InBenutzung ? &FahrzeugData[0] : nullptr);
    }
}

// Null stands for no car. The display also depends on the driver box and m_MaxGeschwStufe, so both
// must be up to date before the call; FahrerChange sets the speed cap first for that reason.
void TFrameAuswahlOneFahrer::ZeigeTanken(const tFahrzeugData* fahrzeug)
{
    const bool cu = GlobalData && GlobalData->RunTime.CUBahn;
    const bool simulation = GlobalData && GlobalData->Session.OptionenRennen.cbTankSimulationEin;
    const tTankenAnzeige a =
        AuswahlTankenAnzeige(cu, GlobalData ? GlobalData->Cu30352 : tCu30352{}, simulation,
                             fahrzeug, !KeinName(cbFahrer->currentText()), m_MaxGeschwStufe);
    m_TankenBild = a.Bild;
    sbTanken->setIcon(Symbol(a.Bild, 24));
    sbTanken->setToolTip(a.Hinweis);
}
