/*
 * Lets an offence be chosen per lane, works out the driver's new penalty points and hands points
 * and penalties over when asked. LadeWerte copies drivers and stored points into the rows,
 * VergehenGewaehlt and BerechneStrafpunkte write the outcome into the columns spPunkteDanach and
 * spAktiviert, and UebernehmeStrafpunkte reads these texts back, so the rows themselves hold the
 * pending state. The catalogue penalty is one shared record in GlobalData->RunTime, kept in step
 * with the page "Strafe" and the stored setting. LadeWerte has to run first, as it creates the
 * rows.
 */
#include "race/ui/FrStrafkatalog.h"

#include "core/ULkData.h"
#include "core/ULkFarbe.h"
#include "devices/URealTimeStrafen.h"
#include "race/UBestrafungEinstellung.h"
#include "race/UStrafPunkteFahrerList.h"
#include "race/UStrafkatalog.h"
#include "race/ui/FrBestrafung.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <mutex>

namespace {

const QString RegStrafkatalogBestrafung = QStringLiteral("StrafkatalogBestrafung");
constexpr int ListenSchrift = 8;

// Returns the shared record itself, so writes through it change the penalty for the whole program.
// GlobalData must exist.
tBestrafung& KatalogStrafe()
{
    return GlobalData->RunTime.StrafkatalogBestrafung;
}

// The lane's colours on its offence list: the colour entry of the driver's code on analogue
// tracks, of the row on digital tracks (only when the race option allows it); black on the
// window colour otherwise.
void SetzeSpurFarben(QComboBox* liste, int slot, int kurs, int kode)
{
    // A driver with code 3 in lane 5 gets entry 3 on an analogue track (kurs 0) and entry 5 on a
    // digital one.
    const int eintrag = kurs == 0 ? kode : slot;
    const bool erlaubt = kurs == 0 || GlobalData->Session.OptionenRennen.cbColorDigRennbahn;
    // Starts from the application's palette, not the list's own, so colours from the lane's
    // previous driver do not linger after a reload.
    QPalette p = QApplication::palette(liste);
    QFont f = QApplication::font(liste);
    // The range test stands before the array access: a driver's code may lie outside 1..8 and then
    // gets the plain colours.
    if (erlaubt && eintrag >= 1 && eintrag <= 8 &&
        GlobalData->Session.SlotFarben[eintrag].IsColorSet) {
        const tSlotFarbe& farbe = GlobalData->Session.SlotFarben[eintrag];
        f = farbe.Font;
        const QColor text = TColorZuQColor(farbe.FontColor);
        const QColor grund = TColorZuQColor(farbe.SlotBackgroundColor);
        for (QPalette::ColorRole r : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            p.setColor(r, text);
        for (QPalette::ColorRole r : {QPalette::Base, QPalette::Button, QPalette::Window})
            p.setColor(r, grund);
    } else {
        for (QPalette::ColorRole r : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            p.setColor(r, Qt::black);
        const QColor fenster = p.color(QPalette::Window);
        p.setColor(QPalette::Base, fenster);
        p.setColor(QPalette::Button, fenster);
    }
    // Set last, because the colour entry's font brings its own size, which must not change the row
    // height.
    f.setPointSize(ListenSchrift);
    liste->setFont(f);
    liste->setPalette(p);
}

} // namespace

TFrameStrafkatalog::TFrameStrafkatalog(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFrameStrafkatalog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(this);
    layout->addWidget(PageControl);

    auto* punkte = new QWidget(PageControl);
    auto* g = new QGridLayout(punkte);
    g->addWidget(new QLabel(QStringLiteral("Strafpunkte für Auswahl"), punkte), 0, 0);
    eStrafpunkte = new QLineEdit(punkte);
    eStrafpunkte->setObjectName(QStringLiteral("eStrafpunkte"));
    eStrafpunkte->setReadOnly(true);
    eStrafpunkte->setMaximumWidth(60);
    g->addWidget(eStrafpunkte, 0, 1);
    txtMaxPunkte = new QLabel(punkte);
    txtMaxPunkte->setObjectName(QStringLiteral("txtMaxPunkte"));
    g->addWidget(txtMaxPunkte, 0, 2);
    lblStrafe = new QLabel(punkte);
    lblStrafe->setTextFormat(Qt::PlainText);
    lblStrafe->setObjectName(QStringLiteral("lblStrafe"));
    lblStrafe->setStyleSheet(QStringLiteral("font-weight: bold; color: red;"));
    g->addWidget(lblStrafe, 1, 0, 1, 3);
    lv = new QTreeWidget(punkte);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setRootIsDecorated(false);
    lv->setHeaderLabels({QStringLiteral("Fahrer"), QStringLiteral("Vergehen"),
                         QStringLiteral("Strafpunkte"), QStringLiteral("Nach Vergehen"),
                         QStringLiteral("Strafe")});
    lv->header()->resizeSection(spFahrer, 140);
    lv->header()->resizeSection(spVergehen, 220);
    g->addWidget(lv, 2, 0, 1, 3);
    btnLoeschen = new QPushButton(QStringLiteral("Strafpunkte für alle Fahrer löschen"), punkte);
    btnLoeschen->setObjectName(QStringLiteral("btnLoeschen"));
    connect(btnLoeschen, &QPushButton::clicked, this, &TFrameStrafkatalog::LoescheAllePunkte);
    g->addWidget(btnLoeschen, 3, 0, 1, 3, Qt::AlignLeft);
    g->setColumnStretch(2, 1);
    PageControl->addTab(punkte, QStringLiteral("Strafpunkte"));

    FrameBestrafungStrafkatalog = new TFrameBestrafung(PageControl);
    FrameBestrafungStrafkatalog->setObjectName(QStringLiteral("FrameBestrafungStrafkatalog"));
    PageControl->addTab(FrameBestrafungStrafkatalog, QStringLiteral("Strafe"));

    // Comes last, as it fills FrameBestrafungStrafkatalog. The rows are left to the first
    // LadeWerte.
    LadeEinstellungen();
}

// Row s becomes tree item s - 1 and list m_Listen[s]; Zeile and Vergehen rely on this, and index 0
// of the array stays unused. Must run once only, since a second run would append eight more rows.
void TFrameStrafkatalog::ErzeugeZeilen()
{
    for (int s = 1; s <= 8; ++s) {
        auto* zeile = new QTreeWidgetItem(lv, {QStringLiteral("Fahrer%1").arg(s)});
        auto* liste = new QComboBox(lv);
        liste->setObjectName(QStringLiteral("cbVergehen%1").arg(s));
        liste->setProperty("Zeile", s);
        // activated fires on a user's choice, not on changes made by code, so filling the lists in
        // LadeWerte starts no calculation.
        connect(liste, &QComboBox::activated, this, [this, s] { VergehenGewaehlt(s); });
        // The tree shows its item widgets again whenever it lays them out: the list sits in a
        // holder, so a row without a driver keeps its list hidden.
        auto* halter = new QWidget(lv);
        auto* hl = new QHBoxLayout(halter);
        hl->setContentsMargins(0, 0, 0, 0);
        liste->setParent(halter);
        hl->addWidget(liste);
        lv->setItemWidget(zeile, spVergehen, halter);
        m_Listen[std::size_t(s)] = liste;
    }
}

// Gives null for a slot outside 1..8 and also before the rows have been created.
QTreeWidgetItem* TFrameStrafkatalog::Zeile(int slot) const
{
    return slot >= 1 && slot <= lv->topLevelItemCount() ? lv->topLevelItem(slot - 1) : nullptr;
}

QComboBox* TFrameStrafkatalog::Vergehen(int slot) const
{
    return slot >= 1 && slot <= 8 ? m_Listen[std::size_t(slot)] : nullptr;
}

void TFrameStrafkatalog::LadeWerte()
{
    // The first list serves as the sign that the rows exist.
    if (!m_Listen[1])
        ErzeugeZeilen();
    int anzahl = 0;
    int kurs = 0;
    std::array<QString, 9> namen;
    std::array<int, 9> kodes{};
    {
        // The lock covers just the copying of lane data; the slower widget work below runs on the
        // local arrays.
        std::lock_guard sperre(*RealTimeCriticalSection);
        // With four lanes, rows 5 to 8 keep empty names and are shown without an offence list.
        anzahl = std::min<int>(TimerData->CountOfSlots, 8);
        kurs = TimerData->CourseTyp;
        for (int s = 1; s <= anzahl; ++s) {
            namen[std::size_t(s)] = FahrerData[s].FahrerName;
            kodes[std::size_t(s)] = FahrerData[s].FahrerID;
        }
    }
    // The blank entry takes index 0 and means "no offence"; the tests for currentIndex() > 0
    // depend on it.
    const QStringList katalog = QStringList{QStringLiteral(" ")} + StrafkatalogNamen();
    for (int s = 1; s <= 8; ++s) {
        QString& name = namen[std::size_t(s)];
        // A lane's own placeholder counts as no driver: "Fahrer 3" is dropped in lane 3 but would
        // be kept as a name in lane 2.
        if (name.trimmed().isEmpty() || name == QStringLiteral("Fahrer %1").arg(s))
            name.clear();
        m_Fahrer[std::size_t(s)] = name;
        QTreeWidgetItem* zeile = Zeile(s);
        QComboBox* liste = m_Listen[std::size_t(s)];
        zeile->setText(spFahrer, name.isEmpty() ? QStringLiteral(" ") : name);
        // Clearing the result columns too discards a pending offence, so it cannot be handed over
        // after a reload.
        for (int sp : {spPunkte, spPunkteDanach, spAktiviert})
            zeile->setText(sp, QString());
        liste->clear();
        liste->setVisible(!name.isEmpty());
        if (name.isEmpty())
            continue;
        SetzeSpurFarben(liste, s, kurs, kodes[std::size_t(s)]);
        liste->addItems(katalog);
        zeile->setText(spPunkte, QString::number(StrafPunkteVon(name)));
    }
    // Kept for the later calculations, so a changed threshold counts from the next LadeWerte on.
    m_Grenze = TStrafPunkteFahrerList::GetMaxPunkte();
    txtMaxPunkte->setText(QStringLiteral("Eine Strafe gibt es bei %1 Punkte "
                                         "(Allgemeine Daten->Strafkatalog)")
                              .arg(m_Grenze));
    eStrafpunkte->clear();
    lblStrafe->clear();
}

// The record is updated first and then written out, so frame, record and setting agree afterwards.
void TFrameStrafkatalog::SpeichereWerte()
{
    FrameBestrafungStrafkatalog->HoleWerte(KatalogStrafe());
    SchreibeBestrafungEinstellung(RegStrafkatalogBestrafung, KatalogStrafe());
}

void TFrameStrafkatalog::LadeEinstellungen()
{
    if (!GlobalData)
        return;
    if (LeseBestrafungEinstellung(RegStrafkatalogBestrafung, KatalogStrafe()))
        FrameBestrafungStrafkatalog->SetzeWerte(KatalogStrafe());
}

void TFrameStrafkatalog::VergehenGewaehlt(int slot)
{
    QComboBox* liste = m_Listen[std::size_t(slot)];
    const QString name = liste->currentText();
    // BerechneStrafpunkte reads the points back from this field, so it has to be filled before the
    // call.
    eStrafpunkte->setText(
        QString::number(liste->currentIndex() > 0 ? StrafkatalogPunkte(name) : 0));
    BerechneStrafpunkte(slot);
}

void TFrameStrafkatalog::BerechneStrafpunkte(int slot)
{
    // Takes over edits on the page "Strafe" that have not been stored yet, so the calculation uses
    // the penalty now on display.
    SpeichereWerte();
    LadeEinstellungen();
    lblStrafe->clear();
    QTreeWidgetItem* zeile = Zeile(slot);
    zeile->setText(spAktiviert, QString());
    // Adds to the stored points, not to an earlier result: with 4 points, choosing an offence of 3
    // and then one of 2 calculates from 4 and 2. The leading :: is needed, as the method of the
    // same name hides the free function.
    const TStrafpunkteErgebnis e =
        ::BerechneStrafpunkte(zeile->text(spPunkte).toInt(), eStrafpunkte->text().toInt(), m_Grenze,
                              KatalogStrafe(), m_Fahrer[std::size_t(slot)]);
    if (e.Aktiviert) {
        zeile->setText(spAktiviert, QStringLiteral("Aktiviert"));
        lblStrafe->setText(e.Meldung);
    }
    zeile->setText(spPunkteDanach, QString::number(e.Punkte));
}

void TFrameStrafkatalog::WaehleEintrag(int slot, const QString& prefix)
{
    QComboBox* liste = Vergehen(slot);
    if (!liste || m_Fahrer[std::size_t(slot)].isEmpty())
        return;
    // Starts at 1 to pass over the blank entry. Just the item text is turned to upper case, so a
    // prefix with small letters finds nothing.
    for (int i = 1; i < liste->count(); ++i) {
        if (!liste->itemText(i).toUpper().startsWith(prefix))
            continue;
        // Setting the index from code does not emit activated, hence the direct call that follows.
        liste->setCurrentIndex(i);
        VergehenGewaehlt(slot);
    }
}

void TFrameStrafkatalog::UebernehmeStrafpunkte()
{
    {
        std::lock_guard sperre(*RealTimeCriticalSection);
        // In any other state nothing is handed over, neither points nor penalties.
        if (TimerData->RennStatus != 2)
            return;
    }
    std::array<bool, 9> strafe{};
    for (int s = 1; s <= 8; ++s) {
        const QComboBox* liste = m_Listen[std::size_t(s)];
        if (!liste || m_Fahrer[std::size_t(s)].isEmpty() || liste->currentIndex() <= 0)
            continue;
        const QTreeWidgetItem* zeile = Zeile(s);
        // An empty result column means nothing has been calculated for the row. What is passed on
        // is the new total, not the points of the single offence.
        if (!zeile->text(spPunkteDanach).isEmpty() && StrafPunkteFahrerList)
            StrafPunkteFahrerList->SetzePunkte(m_Fahrer[std::size_t(s)],
                                               zeile->text(spPunkteDanach).toInt());
        // Any text in this column marks the penalty as reached; the wording is not compared.
        strafe[std::size_t(s)] = !zeile->text(spAktiviert).isEmpty();
    }
    const tBestrafung b = KatalogStrafe();
    // Taken once for all lanes, after the widget texts have been read, so the lock is held only
    // while penalties are pronounced.
    std::lock_guard sperre(*RealTimeCriticalSection);
    for (int s = 1; s <= 8; ++s)
        if (strafe[std::size_t(s)])
            VerhaengeStrafe(s, b);
}

// The reload shows the reset points and also drops offences already chosen in the rows.
void TFrameStrafkatalog::LoescheAllePunkte()
{
    if (StrafPunkteFahrerList)
        StrafPunkteFahrerList->Loeschen();
    LadeWerte();
}
