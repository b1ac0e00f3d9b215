/*
 * Shows the events of one TAudioEventItems as a tree of groups and edits the chosen event beside
 * it. A click runs from KnotenGewaehlt through ZeigeEvent to BaueZeilen, which makes a
 * TFrameAudioManagerNeu for each item, and to FuelleOptionen, which sets the option controls.
 * Edits go straight into the event, through the rows or through OptionenGeaendert, so there is no
 * apply step. m_Ebene and m_Event are the shared state. The rows hold bare pointers to items and
 * have to be deleted before a load replaces those items.
 */
#include "sound/ui/FrAudiomanager.h"

#include "core/Meldungen.h"
#include "core/ULkTabellen.h"
#include "core/UObject.h"
#include "core/URegHelper.h"
#include "core/ui/FrObjectSaveDialog.h"
#include "sound/UAudioEventItems.h"
#include "sound/UAudioReport.h"
#include "sound/UAudioVorlage.h"
#include "sound/ui/FrAudioManagerNeu.h"
#include "statistics/ui/FoReport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The destructor stores the tree width under this name and the constructor reads it back.
const QString kAudioBaumBreiteWert = QStringLiteral("FrAudiomanager1");
// Own roles start at Qt::UserRole; the numbers below belong to Qt. The 0 on group nodes lets one
// lookup tell groups from events.
constexpr int kAudioEventRolle = Qt::UserRole + 1; // event number; 0 on group nodes
constexpr int kAudioIconRolle = Qt::UserRole + 2;  // the node shows the "has items" icon
// AudioID of the event that has call times in seconds; pnReporter is shown for this one alone.
constexpr int kAudioReporterEvent = 9;

// The markup makes Qt show the tool tip as rich text, so the line breaks have to be tags; plain
// line ends would be swallowed.
QString AudioHilfeText()
{
    return QStringLiteral(
        "<b>Nks:</b> Anzahl Nachkommastellen die gesprochen werden. z.B. bei "
        "%schnellsterunde%<br><br>"
        "<b>Folgende Variablen werden in der Sprachausgabe unterstützt</b><br><br>"
        "Die Daten werden von dem Fahrer genommen der das Ereignis auslöst:<br><br>"
        "- %fahrer%  Fahrernamen<br>"
        "- %fahrzeug% Fahrzeugnamen<br>"
        "- %rundenzeit% Aktuelle Rundenzeit<br>"
        "  %runde% Aktuelle Rundenzahl<br>"
        "- %restrunden% Restrunden die noch zu fahren sind<br>"
        "- %rundenrekord% Neuster Rundenrekord<br>"
        "- %schnellsterunde% Schnellste Rundenzeit in diesem Rennen<br>"
        "- %abstand% Abstand zum Führenden<br>"
        "- %position% Aktuelle Position<br>"
        "- %spur%  Spur<br>"
        "- %topspeed% TopSpeed Geschw.(1)<br><br>"
        "Durch Hinzufügen einer Zahl (Position 1-8) bekommt man die Werte für den Fahrer an "
        "dieser Position<br>"
        "<b>Beispiel:</b> %fahrer2% spricht den Fahrernamen der an 2. Position liegt<br><br>");
}

} // namespace

TFrameAudioManager::TFrameAudioManager(QWidget* owner, TAudioEventItems* ebene) : QWidget(owner)
{
    setObjectName(QStringLiteral("FrameAudioManager"));

    // Tree panel.
    pnTree = new QWidget;
    pnTree->setObjectName(QStringLiteral("pnTree"));
    auto* titel = new QLabel(QStringLiteral("Alle Audioereignisse"), pnTree);
    btnNeuerSprachtext = new QPushButton(QStringLiteral("Neuer Sprachtext"), pnTree);
    btnNeuerSprachtext->setObjectName(QStringLiteral("btnNeuerSprachtext"));
    btnNeuerSound = new QPushButton(QStringLiteral("Neuer Sound"), pnTree);
    btnNeuerSound->setObjectName(QStringLiteral("btnNeuerSound"));
    btnAlleOeffnen = new QToolButton(pnTree);
    btnAlleOeffnen->setObjectName(QStringLiteral("btnAlleOeffnen"));
    btnAlleOeffnen->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    btnAlleOeffnen->setToolTip(QStringLiteral("Alle Nodes öffnen"));
    btnDrucken = new QToolButton(pnTree);
    btnDrucken->setObjectName(QStringLiteral("btnDrucken"));
    btnDrucken->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    btnDrucken->setToolTip(QStringLiteral("Alle konfigurierten Events listen"));
    imgHilfe = new QLabel(pnTree);
    imgHilfe->setObjectName(QStringLiteral("imgHilfe"));
    imgHilfe->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(20, 20));
    imgHilfe->setToolTip(AudioHilfeText());
    imgHilfe->setToolTipDuration(20000);
    // A view does not take ownership of its model, so the frame is the parent.
    Modell = new QStandardItemModel(this);
    tvEvents = new QTreeView(pnTree);
    tvEvents->setObjectName(QStringLiteral("tvEvents"));
    tvEvents->setModel(Modell);
    tvEvents->setHeaderHidden(true);
    tvEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(btnAlleOeffnen);
    knoepfe->addWidget(btnDrucken);
    knoepfe->addStretch();
    knoepfe->addWidget(imgHilfe);
    auto* treeLayout = new QVBoxLayout(pnTree);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(titel);
    treeLayout->addLayout(knoepfe);
    treeLayout->addWidget(tvEvents, 1);
    treeLayout->addWidget(btnNeuerSprachtext);
    treeLayout->addWidget(btnNeuerSound);

    // Edit panel.
    pnEdit = new QWidget;
    pnEdit->setObjectName(QStringLiteral("pnEdit"));
    lblEvent = new QLabel(pnEdit);
    // Names and descriptions are data: as plain text, a "<" in them is shown and not read as
    // markup.
    lblEvent->setTextFormat(Qt::PlainText);
    lblEvent->setObjectName(QStringLiteral("lblEvent"));
    lblEvent->setWordWrap(true);
    auto* gbOptionen = new QGroupBox(QStringLiteral("Optionen"), pnEdit);
    // The three buttons share the parent gbOptionen, and Qt makes sibling radio buttons exclusive,
    // so no button group is needed.
    rbZufall =
        new QRadioButton(QStringLiteral("Zufällig Sound oder Sprachtext ausgeben"), gbOptionen);
    rbZufall->setObjectName(QStringLiteral("rbZufall"));
    rbAbwechselnd =
        new QRadioButton(QStringLiteral("Sound / Sprachtext abwechselnd ausgegeben"), gbOptionen);
    rbAbwechselnd->setObjectName(QStringLiteral("rbAbwechselnd"));
    rbReihenfolge = new QRadioButton(
        QStringLiteral("Alle Sounds / Sprachtexte nacheinander ausgegeben"), gbOptionen);
    rbReihenfolge->setObjectName(QStringLiteral("rbReihenfolge"));
    cbVorrang = new QCheckBox(
        QStringLiteral(
            "Alle anderen Sounds/Sprachausgaben abbrechen und diesen Vorrangig ausgeben"),
        gbOptionen);
    cbVorrang->setObjectName(QStringLiteral("cbVorrang"));
    pnReporter = new QWidget(gbOptionen);
    pnReporter->setObjectName(QStringLiteral("pnReporter"));
    seMinTimeRep = new QSpinBox(pnReporter);
    seMinTimeRep->setObjectName(QStringLiteral("seMinTimeRep"));
    seMaxTimeRep = new QSpinBox(pnReporter);
    seMaxTimeRep->setObjectName(QStringLiteral("seMaxTimeRep"));
    // A QSpinBox ends at 99 by default; without the wider range a stored 300 would show as 99 and
    // be written back as 99 on the next option change.
    for (QSpinBox* se : {seMinTimeRep, seMaxTimeRep})
        se->setRange(0, 99999);
    auto* reporter = new QHBoxLayout(pnReporter);
    reporter->setContentsMargins(0, 0, 0, 0);
    reporter->addWidget(new QLabel(QStringLiteral("Aufrufzeit Reporter alle"), pnReporter));
    reporter->addWidget(seMinTimeRep);
    reporter->addWidget(new QLabel(QStringLiteral("bis"), pnReporter));
    reporter->addWidget(seMaxTimeRep);
    reporter->addWidget(new QLabel(QStringLiteral("Sekunden"), pnReporter));
    reporter->addStretch();
    auto* optionen = new QVBoxLayout(gbOptionen);
    optionen->addWidget(rbZufall);
    optionen->addWidget(rbAbwechselnd);
    optionen->addWidget(rbReihenfolge);
    optionen->addWidget(cbVorrang);
    optionen->addWidget(pnReporter);
    m_ZeilenInhalt = new QWidget;
    m_ZeilenLayout = new QVBoxLayout(m_ZeilenInhalt);
    // This stretch has to stay the last entry, because NeueZeile inserts at count() - 1, just
    // before it.
    m_ZeilenLayout->addStretch();
    sbZeilen = new QScrollArea(pnEdit);
    sbZeilen->setObjectName(QStringLiteral("sbZeilen"));
    sbZeilen->setWidgetResizable(true);
    sbZeilen->setWidget(m_ZeilenInhalt);
    auto* editLayout = new QVBoxLayout(pnEdit);
    editLayout->setContentsMargins(0, 0, 0, 0);
    editLayout->addWidget(lblEvent);
    editLayout->addWidget(gbOptionen);
    editLayout->addWidget(sbZeilen, 1);
    pnEdit->hide();

    FrameVorlage =
        new TFrameObjectSaveDialog(this, otAudioItems, QStringLiteral("Vorlage AudioManager"));
    FrameVorlage->setObjectName(QStringLiteral("FrameAudioManagerVorlageDialog1"));
    FrameVorlage->SetzeTitel(QStringLiteral("AudioManager Vorlage laden/speichern"));
    FrameVorlage->OnVorlageLaden = [this](const QString& name) { VorlageLaden(name); };
    FrameVorlage->OnVorlageSpeichern = [this](const QString& name) { VorlageSpeichern(name); };

    auto* rechts = new QWidget;
    auto* rechtsLayout = new QVBoxLayout(rechts);
    rechtsLayout->setContentsMargins(0, 0, 0, 0);
    rechtsLayout->addWidget(pnEdit, 1);
    rechtsLayout->addWidget(FrameVorlage);
    Splitter = new QSplitter(Qt::Horizontal, this);
    // Both sides were created without a parent; addWidget makes them children of the splitter,
    // which then deletes them.
    Splitter->addWidget(pnTree);
    Splitter->addWidget(rechts);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({RegLeseInteger(RegKeyEinstellungen, kAudioBaumBreiteWert, 200), 600});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter);

    // setCurrentIndex does not raise clicked, so WaehleEvent calls KnotenGewaehlt itself.
    connect(tvEvents, &QTreeView::clicked, this, &TFrameAudioManager::KnotenGewaehlt);
    connect(tvEvents, &QTreeView::expanded, this, &TFrameAudioManager::AktualisiereIcons);
    connect(btnAlleOeffnen, &QToolButton::clicked, this, &TFrameAudioManager::AlleNodesOeffnen);
    connect(btnDrucken, &QToolButton::clicked, this, &TFrameAudioManager::Drucken);
    connect(btnNeuerSound, &QPushButton::clicked, this, &TFrameAudioManager::NeuerSound);
    connect(btnNeuerSprachtext, &QPushButton::clicked, this, &TFrameAudioManager::NeuerSprachtext);
    // Changing from one button to another raises toggled for both. OptionenGeaendert reads the
    // whole group each time, so the last call leaves the final state.
    for (QRadioButton* rb : {rbZufall, rbAbwechselnd, rbReihenfolge})
        connect(rb, &QRadioButton::toggled, this, &TFrameAudioManager::OptionenGeaendert);
    connect(cbVorrang, &QCheckBox::toggled, this, &TFrameAudioManager::OptionenGeaendert);
    connect(seMinTimeRep, &QSpinBox::valueChanged, this, &TFrameAudioManager::OptionenGeaendert);
    connect(seMaxTimeRep, &QSpinBox::valueChanged, this, &TFrameAudioManager::OptionenGeaendert);

    // Comes last, since it uses pnEdit, Modell and the row layout built above.
    SetzeEbene(ebene);
}

// The splitter is a child and still alive here. A tree dragged shut has width 0, which is not
// stored, so the next start does not open with an invisible tree.
TFrameAudioManager::~TFrameAudioManager()
{
    const QList<int> groessen = Splitter->sizes();
    if (!groessen.isEmpty() && groessen.first() > 0)
        RegSchreibeString(RegKeyEinstellungen, kAudioBaumBreiteWert,
                          QString::number(groessen.first()));
}

// Changes to another set of events, or to none with nullptr. Rows and m_Event point into the old
// set, so both are dropped, and no event is chosen afterwards.
void TFrameAudioManager::SetzeEbene(TAudioEventItems* ebene)
{
    LoescheZeilen();
    m_Ebene = ebene;
    m_Event = nullptr;
    pnEdit->hide();
    BaueBaum();
}

void TFrameAudioManager::BaueBaum()
{
    // Cleared before the test, so that a null m_Ebene leaves an empty tree and not the old one.
    Modell->clear();
    if (!m_Ebene)
        return;
    QStandardItem* gruppenKnoten = nullptr;
    int letzteGruppe = -1;
    for (const auto& event : m_Ebene->Events()) {
        // Events of group 0 get no node. They are skipped before the comparison below, so one
        // standing between two events of the same group does not split that group.
        if (event->Gruppe == 0)
            continue;
        // A group node starts whenever the group number changes, so the events have to come
        // ordered by group: 1, 1, 2 gives two nodes, but 1, 2, 1 gives three, two of them with the
        // same caption.
        if (!gruppenKnoten || event->Gruppe != letzteGruppe) {
            gruppenKnoten = new QStandardItem(AudioGruppenName(event->Gruppe));
            gruppenKnoten->setData(0, kAudioEventRolle);
            Modell->appendRow(gruppenKnoten);
            letzteGruppe = event->Gruppe;
        }
        auto* knoten = new QStandardItem(event->Name);
        knoten->setData(int(event->AudioID), kAudioEventRolle);
        gruppenKnoten->appendRow(knoten);
    }
    AktualisiereIcons();
}

// Compares each event node with the event's present item count and changes the nodes that differ.
// Selection and expanded groups stay as they are, so it can follow any edit.
void TFrameAudioManager::AktualisiereIcons()
{
    if (!m_Ebene)
        return;
    const QIcon mitItems = style()->standardIcon(QStyle::SP_MediaVolume);
    for (int g = 0; g < Modell->rowCount(); ++g) {
        QStandardItem* gruppe = Modell->item(g);
        for (int e = 0; e < gruppe->rowCount(); ++e) {
            QStandardItem* knoten = gruppe->child(e);
            const TAudioEventItem* event =
                m_Ebene->FindByNumber(knoten->data(kAudioEventRolle).toInt());
            const bool gesetzt = event && event->ItemCount() > 0;
            // A fresh node has no value in this role, and an invalid QVariant reads as false.
            // Without isValid an event with no items would pass as up to date and its role would
            // never be set; with it, the first pass writes false and later passes skip the node.
            if (knoten->data(kAudioIconRolle).toBool() == gesetzt &&
                knoten->data(kAudioIconRolle).isValid())
                continue;
            knoten->setIcon(gesetzt ? mitItems : QIcon());
            knoten->setData(gesetzt, kAudioIconRolle);
        }
    }
}

// Reads what the tree shows, not the event. The search goes down into the groups and stops at the
// first hit. An unknown number gives false, and so does 0, which finds a group node with no icon
// role.
bool TFrameAudioManager::EventIconGesetzt(int nummer) const
{
    const QModelIndexList treffer = Modell->match(Modell->index(0, 0), kAudioEventRolle, nummer, 1,
                                                  Qt::MatchExactly | Qt::MatchRecursive);
    return !treffer.isEmpty() && treffer.first().data(kAudioIconRolle).toBool();
}

void TFrameAudioManager::AlleNodesSchliessen()
{
    tvEvents->collapseAll();
}

void TFrameAudioManager::AlleNodesOeffnen()
{
    tvEvents->expandAll();
}

bool TFrameAudioManager::WaehleEvent(int nummer)
{
    const QModelIndexList treffer = Modell->match(Modell->index(0, 0), kAudioEventRolle, nummer, 1,
                                                  Qt::MatchExactly | Qt::MatchRecursive);
    // Group nodes carry 0, so a search for 0 would hit the first group. On false the selection and
    // the edit panel stay as they were.
    if (nummer == 0 || treffer.isEmpty())
        return false;
    tvEvents->setCurrentIndex(treffer.first());
    KnotenGewaehlt(treffer.first());
    return true;
}

void TFrameAudioManager::KnotenGewaehlt(const QModelIndex& index)
{
    const int nummer = index.data(kAudioEventRolle).toInt();
    // A group node, or a number FindByNumber does not know, leads to nullptr, so clicking a group
    // closes the edit panel.
    ZeigeEvent(nummer != 0 && m_Ebene ? m_Ebene->FindByNumber(nummer) : nullptr);
    AktualisiereIcons();
}

void TFrameAudioManager::ZeigeEvent(TAudioEventItem* event)
{
    // Set first, because BaueZeilen and FuelleOptionen take the event from m_Event.
    m_Event = event;
    if (!event) {
        LoescheZeilen();
        pnEdit->hide();
        return;
    }
    pnEdit->show();
    lblEvent->setText(event->Beschreibung.isEmpty() ? event->Name : event->Beschreibung);
    pnReporter->setVisible(event->AudioID == kAudioReporterEvent);
    // The rows are rebuilt even when the same event is chosen again; rows that "Löschen" merely
    // hid are deleted then.
    BaueZeilen();
    FuelleOptionen();
}

void TFrameAudioManager::FuelleOptionen()
{
    if (!m_Event)
        return;
    // Each setter can raise OptionenGeaendert, which copies the state of the whole panel. If the
    // last event had a MinTimeRep of 10 and this one has 30, the first radio button to change
    // would write the 10 over the 30 before seMinTimeRep is set.
    m_Laden = true;
    rbZufall->setChecked(m_Event->rbZufall);
    rbAbwechselnd->setChecked(m_Event->rbAbwechselnd);
    rbReihenfolge->setChecked(m_Event->rbReihenfolge);
    cbVorrang->setChecked(m_Event->cbVorrang);
    seMinTimeRep->setValue(m_Event->MinTimeRep);
    seMaxTimeRep->setValue(m_Event->MaxTimeRep);
    m_Laden = false;
}

// Stores the state of the whole panel, whichever control changed. The tree icons depend on the
// item count alone and need no update here.
void TFrameAudioManager::OptionenGeaendert()
{
    if (m_Laden || !m_Event)
        return;
    m_Event->rbZufall = rbZufall->isChecked();
    m_Event->rbAbwechselnd = rbAbwechselnd->isChecked();
    m_Event->rbReihenfolge = rbReihenfolge->isChecked();
    m_Event->cbVorrang = cbVorrang->isChecked();
    m_Event->MinTimeRep = seMinTimeRep->value();
    m_Event->MaxTimeRep = seMaxTimeRep->value();
}

// Deletes at once, so it must not be reached from a row's own signal or callback: the row would
// vanish while its method is still running. A deleted widget leaves its layout by itself, so the
// closing stretch remains. The items are not touched.
void TFrameAudioManager::LoescheZeilen()
{
    for (TFrameAudioManagerNeu* zeile : m_Zeilen)
        delete zeile;
    m_Zeilen.clear();
    m_ZeilenZaehler = 0;
}

void TFrameAudioManager::BaueZeilen()
{
    LoescheZeilen();
    if (!m_Event)
        return;
    // The kind is derived from the item: an empty SoundFile means a speech row, even when the text
    // is empty too. The row gets a bare pointer; the item stays with the event.
    for (const auto& item : m_Event->Items())
        NeueZeile(item->SoundFile.isEmpty() ? TFrameAudioManagerNeu::Sprache
                                            : TFrameAudioManagerNeu::Sound,
                  item.get());
}

TFrameAudioManagerNeu* TFrameAudioManager::NeueZeile(int art, TAudioItem* item)
{
    auto* zeile = new TFrameAudioManagerNeu(m_ZeilenInhalt, art, item, m_Event);
    // The first row gets the number 1. A number is not used again until LoescheZeilen resets the
    // counter, so names stay unique among the rows that exist, hidden ones included.
    zeile->setObjectName(QStringLiteral("FrameAudioManagerNeu") +
                         QString::number(++m_ZeilenZaehler));
    // Runs inside the row's own methods, so it refreshes icons and leaves the rows alone.
    zeile->OnGeaendert = [this] { AktualisiereIcons(); };
    // A row keeps its height; when the rows do not fit, the scroll area scrolls.
    zeile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Above the closing stretch, so rows stack from the top.
    m_ZeilenLayout->insertWidget(m_ZeilenLayout->count() - 1, zeile);
    m_Zeilen.push_back(zeile);
    return zeile;
}

TFrameAudioManagerNeu* TFrameAudioManager::NeuerSound()
{
    if (!m_Event)
        return nullptr;
    // The item exists before a file is chosen, so the row has something to write into from the
    // start.
    TFrameAudioManagerNeu* zeile = NeueZeile(TFrameAudioManagerNeu::Sound, m_Event->NewItem());
    // Building a row does not call OnGeaendert, so the icon is refreshed here.
    AktualisiereIcons();
    return zeile;
}

TFrameAudioManagerNeu* TFrameAudioManager::NeuerSprachtext()
{
    if (!m_Event)
        return nullptr;
    // The kind goes to the row as an argument; the item receives its text once the user types.
    TFrameAudioManagerNeu* zeile = NeueZeile(TFrameAudioManagerNeu::Sprache, m_Event->NewItem());
    AktualisiereIcons();
    return zeile;
}

bool TFrameAudioManager::VorlageSpeichern(const QString& name)
{
    if (!m_Ebene)
        return false;
    QString fehler;
    // Rows and options have already written their changes into the events, so nothing has to be
    // collected before saving.
    if (!SpeichereAudioVorlage(name, *m_Ebene, fehler)) {
        ZeigeFehler(QStringLiteral("AudioManager Vorlage konnte nicht gespeichert werden:\n") +
                    fehler);
        return false;
    }
    FrameVorlage->SetzeTitel(QStringLiteral("AudioManager: ") + name +
                             QStringLiteral(" gespeichert"));
    return true;
}

bool TFrameAudioManager::VorlageLaden(const QString& name)
{
    if (!m_Ebene)
        return false;
    // The rows point at items the loaded template replaces: drop them before reading.
    LoescheZeilen();
    QString fehler;
    // m_Event is used again below, so this call has to fill the existing event objects; if it
    // replaced them, the pointer would dangle.
    const bool ok = LadeAudioVorlage(name, *m_Ebene, fehler);
    if (ok)
        FrameVorlage->SetzeTitel(QStringLiteral("AudioManager: ") + name +
                                 QStringLiteral(" geladen"));
    else
        ZeigeFehler(fehler);
    // Runs after a failed load too: the rows are already gone and have to be built again from what
    // the items hold now.
    if (m_Event) {
        pnReporter->setVisible(m_Event->AudioID == kAudioReporterEvent);
        BaueZeilen();
        FuelleOptionen();
    }
    AktualisiereIcons();
    return ok;
}

void TFrameAudioManager::Drucken()
{
    if (!m_Ebene)
        return;
    TFormReport report;
    // The lines come from m_Ebene as it stands, so changes not yet saved as a template are in the
    // report.
    report.Report.Zeilen = AudioReportZeilen(*m_Ebene);
    report.Report.Titel = QStringLiteral("AudioManager Konfiguration");
    report.Report.FussLinks = QString();
    report.Caption = QStringLiteral("Report AudioManager Konfiguration");
    report.ZeigeVorschau(this);
}
