/*
 * Shows the race folders as root nodes with their entries below, and turns clicks, double clicks
 * and menu choices into calls on m_Ablauf. A handler that works on an entry first asks Auswahl for
 * its name and folder, both read from the tree's current item, so WaehleEintrag has to make a node
 * current before the menu acts on it. Changes come back through OnOrdnerGeaendert, and
 * FuelleOrdner then rebuilds that folder's nodes from m_Ablauf's list.
 */
#include "race/ui/FrBarListObjects.h"

#include "core/Meldungen.h"
#include "core/ui/UNurText.h"

#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Data value of an entry's node (folders carry none).
constexpr int kEintragRolle = Qt::UserRole + 1;

// Turns the UTF-8 folder constants into QStrings, so that they can be compared with node texts and
// passed on as folder names.
QString Text(const char* text)
{
    return QString::fromUtf8(text);
}

// A null node counts as no entry, so results of currentItem() and itemAt() can be passed in
// unchecked. A folder has no value under the role, and an invalid QVariant gives false.
bool IstEintrag(const QTreeWidgetItem* knoten)
{
    return knoten && knoten->data(0, kEintragRolle).toBool();
}

} // namespace

TFrameBarListObjects::TFrameBarListObjects(QWidget* owner, int listArt)
    : QWidget(owner), m_Ablauf(listArt)
{
    setObjectName(listArt == blSerienrennen ? QStringLiteral("FrameBarListSerien")
                                            : QStringLiteral("FrameBarListEinzel"));
    tv = new QTreeWidget(this);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    tv->setIndentation(15);
    // Without this policy the tree does not emit customContextMenuRequested, and KontextMenu would
    // not run.
    tv->setContextMenuPolicy(Qt::CustomContextMenu);
    btnNeu = new QPushButton(QStringLiteral("Neu"), this);
    btnNeu->setObjectName(QStringLiteral("btnNeu"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tv, 1);
    layout->addWidget(btnNeu);

    pmListe = new QMenu(this);
    pmListe->setObjectName(QStringLiteral("pmListe"));
    miFavo = pmListe->addAction(QStringLiteral("Zu Favoriten hinzufügen"));
    miArchiv = pmListe->addAction(QStringLiteral("Zum Archiv hinzufügen"));
    pmListe->addSeparator();
    miLaden = pmListe->addAction(QStringLiteral("Laden"));
    miNeuBasis = pmListe->addAction(QStringLiteral("Neu auf Basis dieser Daten"));
    miSpeichern = pmListe->addAction(QStringLiteral("Speichern"));
    pmListe->addSeparator();
    miBearbeiten = pmListe->addAction(QStringLiteral("Bearbeiten"));
    miUmbenenen = pmListe->addAction(QStringLiteral("Umbenenen"));
    miKopieren = pmListe->addAction(QStringLiteral("Kopieren"));
    pmListe->addSeparator();
    miLoeschen = pmListe->addAction(QStringLiteral("Löschen"));
    // Moving between folders, copying, editing and using an entry as a base belong to series
    // races, saving into an entry to single races. Load, rename and delete stay visible for both
    // kinds.
    const bool serie = listArt == blSerienrennen;
    for (QAction* a : {miFavo, miArchiv, miNeuBasis, miBearbeiten, miKopieren})
        a->setVisible(serie);
    miSpeichern->setVisible(!serie);

    // `text` goes both ways: its old value fills the input line and the answer replaces it. On
    // cancel getText returns a null string, so the old value is gone and only the false result
    // tells of the cancel.
    m_Ablauf.Eingabe = [this](const QString& titel, const QString& frage, QString& text) {
        bool ok = false;
        text = QInputDialog::getText(this, titel, frage, QLineEdit::Normal, text, &ok);
        return ok;
    };
    m_Ablauf.OnOrdnerGeaendert = [this](const QString& ordner) { FuelleOrdner(ordner); };

    for (const QString& ordner : m_Ablauf.Ordner()) {
        // The root node has to exist before FuelleOrdner runs, because that looks it up by its
        // text and returns silently when it finds none.
        auto* knoten = new QTreeWidgetItem(tv, {ordner});
        knoten->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        FuelleOrdner(ordner);
    }
    ZeigeKnopf();

    connect(btnNeu, &QPushButton::clicked, this, &TFrameBarListObjects::NeuClick);
    // LadenClick works on the current item, which the first press of the double click has already
    // set. A double click on a folder loads nothing.
    connect(tv, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* knoten) {
        if (IstEintrag(knoten))
            LadenClick();
    });
    connect(tv, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* knoten) { WaehleEintrag(knoten); });
    connect(tv, &QTreeWidget::customContextMenuRequested, this, &TFrameBarListObjects::KontextMenu);
    connect(miLaden, &QAction::triggered, this, &TFrameBarListObjects::LadenClick);
    connect(miSpeichern, &QAction::triggered, this, &TFrameBarListObjects::SpeichernClick);
    connect(miFavo, &QAction::triggered, this, &TFrameBarListObjects::FavoClick);
    connect(miArchiv, &QAction::triggered, this, &TFrameBarListObjects::ArchivClick);
    // These four handlers need no branch for a missing selection, since Auswahl reports it itself.
    // Here the selected name is handed over as the base of the new race, unlike NeuClick, which
    // passes none.
    connect(miNeuBasis, &QAction::triggered, this, [this] {
        QString name, ordner;
        if (Auswahl(name, ordner))
            m_Ablauf.Neu(name);
    });
    connect(miBearbeiten, &QAction::triggered, this, [this] {
        QString name, ordner;
        if (Auswahl(name, ordner))
            m_Ablauf.Bearbeiten(name, ordner);
    });
    connect(miUmbenenen, &QAction::triggered, this, [this] {
        QString name, ordner;
        if (Auswahl(name, ordner))
            m_Ablauf.Umbenennen(name, ordner);
    });
    connect(miKopieren, &QAction::triggered, this, [this] {
        QString name, ordner;
        if (Auswahl(name, ordner))
            m_Ablauf.Kopieren(name);
    });
    connect(miLoeschen, &QAction::triggered, this, [this] {
        QString name, ordner;
        if (Auswahl(name, ordner))
            m_Ablauf.Loeschen(name, ordner);
    });
}

// A null box or an index outside 0..count-1 returns nullptr and leaves the box as it was; with
// three items, 2 is the last valid index.
TFrameBarListObjects* TFrameBarListObjects::FuelleFrameBarItem(QToolBox* frameBar, int index,
                                                               int listArt)
{
    if (!frameBar || index < 0 || index >= frameBar->count())
        return nullptr;
    // Title and icon belong to the item and go with it, so they are read before removeItem and
    // given to the new item.
    const QString titel = frameBar->itemText(index);
    const QIcon symbol = frameBar->itemIcon(index);
    QWidget* alt = frameBar->widget(index);
    auto* bar = new TFrameBarListObjects(frameBar, listArt);
    frameBar->removeItem(index);
    frameBar->insertItem(index, bar, symbol, titel);
    // removeItem only takes the widget out of the box and does not delete it.
    delete alt;
    return bar;
}

// The comparison is exact and case-sensitive, so the folder name must be the same text the
// constructor gave the root node. An unknown name gives nullptr.
QTreeWidgetItem* TFrameBarListObjects::OrdnerKnoten(const QString& ordner) const
{
    for (int i = 0; i < tv->topLevelItemCount(); ++i)
        if (tv->topLevelItem(i)->text(0) == ordner)
            return tv->topLevelItem(i);
    return nullptr;
}

// An unknown folder leaves `wurzel` null, which ends the loop before childCount() is reached. If a
// name occurs twice in the folder, the first node is returned.
QTreeWidgetItem* TFrameBarListObjects::Eintrag(const QString& ordner, const QString& name) const
{
    QTreeWidgetItem* wurzel = OrdnerKnoten(ordner);
    for (int i = 0; wurzel && i < wurzel->childCount(); ++i)
        if (wurzel->child(i)->text(0) == name)
            return wurzel->child(i);
    return nullptr;
}

// Node pointers into this folder, such as those from Eintrag, are invalid after this call. The new
// nodes start with a plain font, so the mark set by MarkiereGeladen is lost for this folder.
void TFrameBarListObjects::FuelleOrdner(const QString& ordner)
{
    QTreeWidgetItem* wurzel = OrdnerKnoten(ordner);
    if (!wurzel)
        return;
    // takeChildren hands ownership of the nodes to the caller, so they have to be deleted here.
    qDeleteAll(wurzel->takeChildren());
    const QIcon symbol = style()->standardIcon(m_Ablauf.ListArt() == blSerienrennen
                                                   ? QStyle::SP_FileDialogDetailedView
                                                   : QStyle::SP_FileIcon);
    for (const QString& name : m_Ablauf.Eintraege(ordner)) {
        auto* knoten = new QTreeWidgetItem(wurzel, {name});
        knoten->setData(0, kEintragRolle, true);
        knoten->setToolTip(0, NurText(QStringLiteral("Doppelklick lädt ") + name));
        knoten->setIcon(0, symbol);
    }
    // Each refill resets the open state, whatever the user had chosen: the archive closes, the
    // other folders open.
    wurzel->setExpanded(ordner != Text(OrdnerArchiv));
}

// The state is read from m_Ablauf at the moment of the call and nothing here watches it, so this
// has to run again after whatever may change it, as NeuClick and LadenClick do. Series races
// return early and leave miSpeichern alone, which is hidden for them anyway.
void TFrameBarListObjects::ZeigeKnopf()
{
    if (m_Ablauf.ListArt() == blSerienrennen) {
        btnNeu->setText(QStringLiteral("Neu"));
        btnNeu->setToolTip(QStringLiteral("Neues Serienrennen anlegen"));
        return;
    }
    if (m_Ablauf.WiederAktivieren()) {
        btnNeu->setText(QStringLiteral("Wieder Aktivieren"));
        btnNeu->setToolTip(QStringLiteral("Einzelrennen wieder aktivieren"));
    } else {
        btnNeu->setText(QStringLiteral("Neu"));
        btnNeu->setToolTip(QStringLiteral("Neuer Favorit für das Einzelrennen anlegen<br>Alle "
                                          "Einstellungen werden hier abgespeichert"));
    }
    miSpeichern->setEnabled(m_Ablauf.SpeichernErlaubt());
}

// On false the message has already been shown and both output strings are unchanged.
bool TFrameBarListObjects::Auswahl(QString& name, QString& ordner) const
{
    QTreeWidgetItem* knoten = tv->currentItem();
    // The parent is tested as well because the folder name is read from it.
    if (!IstEintrag(knoten) || !knoten->parent()) {
        ZeigeFehler(QStringLiteral("Keine Auswahl getroffen !"));
        return false;
    }
    name = knoten->text(0);
    ordner = knoten->parent()->text(0);
    return true;
}

void TFrameBarListObjects::WaehleEintrag(QTreeWidgetItem* knoten)
{
    if (!knoten)
        return;
    // The menu handlers read the current item later through Auswahl, so it is set here. A folder
    // becomes current too, but the menu texts then stay as they were.
    tv->setCurrentItem(knoten);
    if (IstEintrag(knoten) && knoten->parent())
        PasseMenuAn(knoten->parent()->text(0));
}

// An entry in "Aktiv" is offered both moves. One in "Favoriten" can only be taken out of the
// favourites and one in "Archiv" only out of the archive, so the way between these two leads
// through "Aktiv". For single races the early return keeps both actions hidden, as the constructor
// left them.
void TFrameBarListObjects::PasseMenuAn(const QString& ordner)
{
    if (m_Ablauf.ListArt() != blSerienrennen)
        return;
    const bool favoriten = ordner == Text(OrdnerFavoriten);
    const bool archiv = ordner == Text(OrdnerArchiv);
    miFavo->setVisible(!archiv);
    miFavo->setText(favoriten ? QStringLiteral("Von Favoriten entfernen")
                              : QStringLiteral("Zu Favoriten hinzufügen"));
    miArchiv->setVisible(!favoriten);
    miArchiv->setText(archiv ? QStringLiteral("Vom Archiv entfernen")
                             : QStringLiteral("Zum Archiv hinzufügen"));
}

void TFrameBarListObjects::KontextMenu(const QPoint& stelle)
{
    QTreeWidgetItem* knoten = tv->itemAt(stelle);
    if (!IstEintrag(knoten))
        return; // folders have no menu
    // The clicked entry becomes the current one before the menu opens, so that the captions fit
    // its folder. popup() returns at once, and the chosen action later works on the current item.
    WaehleEintrag(knoten);
    // The position is relative to the viewport, not to the tree widget, so the viewport has to map
    // it.
    pmListe->popup(tv->viewport()->mapToGlobal(stelle));
}

void TFrameBarListObjects::NeuClick()
{
    m_Ablauf.Neu();
    // For single races the same button creates a favourite or reactivates the race, so its caption
    // is brought up to date after each press.
    ZeigeKnopf();
}

// Goes through the entries of all folders, so the bold font also leaves the entry loaded before.
// With nullptr no entry stays bold.
void TFrameBarListObjects::MarkiereGeladen(QTreeWidgetItem* geladen)
{
    for (int i = 0; i < tv->topLevelItemCount(); ++i) {
        QTreeWidgetItem* wurzel = tv->topLevelItem(i);
        for (int k = 0; k < wurzel->childCount(); ++k) {
            QFont schrift = wurzel->child(k)->font(0);
            schrift.setBold(wurzel->child(k) == geladen);
            wurzel->child(k)->setFont(0, schrift);
        }
    }
}

void TFrameBarListObjects::LadenClick()
{
    QString name, ordner;
    if (!Auswahl(name, ordner))
        return;
    QTreeWidgetItem* knoten = tv->currentItem();
    // The mark moves only when Laden reports success; after a failed load the previous entry stays
    // bold. The button is refreshed in both cases.
    if (m_Ablauf.Laden(name, ordner))
        MarkiereGeladen(knoten);
    ZeigeKnopf();
}

void TFrameBarListObjects::SpeichernClick()
{
    QString name, ordner;
    if (Auswahl(name, ordner))
        m_Ablauf.Speichern(name);
}

void TFrameBarListObjects::FavoClick()
{
    QString name, ordner;
    if (!Auswahl(name, ordner))
        return;
    // A toggle that matches the captions of PasseMenuAn: from "Favoriten" the entry goes to
    // "Aktiv", from elsewhere to "Favoriten".
    m_Ablauf.Verschiebe(name, ordner == Text(OrdnerFavoriten) ? Text(OrdnerAktiv)
                                                              : Text(OrdnerFavoriten));
}

void TFrameBarListObjects::ArchivClick()
{
    QString name, ordner;
    if (!Auswahl(name, ordner))
        return;
    // The same toggle for the archive: from "Archiv" back to "Aktiv", otherwise into "Archiv".
    m_Ablauf.Verschiebe(name,
                        ordner == Text(OrdnerArchiv) ? Text(OrdnerAktiv) : Text(OrdnerArchiv));
}
