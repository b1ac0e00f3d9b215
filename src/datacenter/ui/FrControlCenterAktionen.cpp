// The actions half of TFrameControlCenter: what the list's and the tree's menus, the double
// click, the Delete key and drag and drop from the list onto the tree do.
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/ui/FoXMLEditor.h"
#include "datacenter/UDatenCenterAktionen.h"
#include "datacenter/UKategorieFilter.h"
#include "datacenter/UMassenAktionen.h"
#include "datacenter/UStammZeile.h"
#include "datacenter/ui/FoFahrerDaten.h"
#include "datacenter/ui/FoFahrzeugDaten.h"
#include "datacenter/ui/FoRennbahnDaten.h"
#include "datacenter/ui/FrControlCenter.h"
#include "race/ui/FrConfigCenter2.h"
#include "screens/ui/FoDesigner.h"
#include "screens/ui/FoHoleNeuenScreen.h"
#include "screens/ui/FoRBSConverter.h"
#include "scripting/UAddOnRBSManager.h"
#include "scripting/UPaketDatei.h"
#include "scripting/ui/FoScriptEditor.h"
#include "statistics/ui/FoDruckItems.h"
#include "statistics/ui/FoExport.h"

#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHash>
#include <QInputDialog>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QStackedWidget>
#include <QTreeWidget>

// The default passes the edited text back through the reference and drops the highlighting flag,
// because BearbeiteXml is called without it. Whoever replaces this function must return true only
// when the user saved, since BearbeiteDatei writes the file on true.
std::function<bool(QWidget*, const QString&, QString&, bool)> TFrameControlCenter::XmlEditor =
    [](QWidget* owner, const QString& titel, QString& text, bool) {
        return BearbeiteXml(owner, titel, text);
    };

// Splits by file name alone, ignoring case: "addon.LWS.xml" goes to the script editor, which is
// given the file's folder and that folder's own name. Other files go back through BearbeiteDatei,
// which needs the owner to be this frame itself. With another widget as owner nothing opens, so
// callers pass the frame and not window().
std::function<void(QWidget*, const QString&, const QString&)> TFrameControlCenter::ScriptEditor =
    [](QWidget* owner, const QString& titel, const QString& datei) {
        const QFileInfo info(datei);
        // An add-on's event scripts open in the script editor; a library's Pascal file is text.
        if (info.fileName().compare(QLatin1String("AddOn.lws.xml"), Qt::CaseInsensitive) == 0) {
            BearbeiteAddOnScript(owner, info.absolutePath(), info.dir().dirName());
            return;
        }
        if (auto* frame = qobject_cast<TFrameControlCenter*>(owner))
            frame->BearbeiteDatei(titel, datei, true);
    };

namespace {

// File names are appended to this path directly, so it has to end with a separator. Without
// GlobalData it is empty and the resulting paths are relative to the working directory.
QString AktionsDatenPfad()
{
    return GlobalData ? GlobalData->DatenPfad : QString();
}

// The kind's change flag, read by the start centre when it is shown next.
void SetzeTypGeaendert(int typ)
{
    // A track raises two flags, a driver or a car one each, and other kinds leave everything
    // unchanged.
    if (!GlobalData)
        return;
    if (typ == ciFahrer)
        GlobalData->FahrerListeGeaendert = true;
    else if (typ == ciFahrzeug)
        GlobalData->FahrzeugListeGeaendert = true;
    else if (typ == ciRennbahn) {
        GlobalData->RennbahnListeGeaendert = true;
        GlobalData->RennbahnGeaendert = true;
    }
}

// Cancelling sets ok to false, while confirming an empty field leaves ok true with an empty
// string. Callers therefore test both before they change anything.
QString FrageText(QWidget* owner, const QString& titel, const QString& frage, const QString& wert,
                  bool& ok)
{
    return QInputDialog::getText(owner, titel, frage, QLineEdit::Normal, wert, &ok);
}

} // namespace

// Must run once per frame, after the menus and views exist: a second run would connect each action
// again, and one click would then run its handler twice. Double clicks share the handler of the
// edit action, which works on the selection and not on the item the signal names.
void TFrameControlCenter::VerbindeAktionen()
{
    connect(Bearbeiten1, &QAction::triggered, this, &TFrameControlCenter::Bearbeiten1Click);
    connect(puNeu, &QAction::triggered, this, &TFrameControlCenter::puNeuClick);
    connect(mnuKopieren, &QAction::triggered, this, &TFrameControlCenter::mnuKopierenClick);
    connect(puLoeschen, &QAction::triggered, this, &TFrameControlCenter::puLoeschenClick);
    connect(Export2, &QAction::triggered, this, &TFrameControlCenter::Export2Click);
    connect(mnuDrucken, &QAction::triggered, this, &TFrameControlCenter::mnuDruckenClick);
    connect(mnuDeaktivieren, &QAction::triggered, this, &TFrameControlCenter::mnuDeaktivierenClick);
    connect(mnuAktiv, &QAction::triggered, this, &TFrameControlCenter::mnuAktivClick);
    connect(pmtvNeu, &QAction::triggered, this, &TFrameControlCenter::pmtvNeuClick);
    connect(pmtvBearbeiten, &QAction::triggered, this, &TFrameControlCenter::pmtvBearbeitenClick);
    connect(pmtvLoeschen, &QAction::triggered, this, &TFrameControlCenter::pmtvLoeschenClick);
    connect(miAktivieren, &QAction::triggered, this, &TFrameControlCenter::miAktivierenClick);
    connect(RBSkonvertieren1, &QAction::triggered, this,
            &TFrameControlCenter::RBSkonvertieren1Click);
    connect(lv, &QTreeWidget::itemDoubleClicked, this, &TFrameControlCenter::Bearbeiten1Click);
    connect(lvBilder, &QListView::doubleClicked, this, &TFrameControlCenter::Bearbeiten1Click);

    // Rows are dragged onto the tree's categories; Ctrl offers the copy (add) action.
    for (QAbstractItemView* ansicht :
         {static_cast<QAbstractItemView*>(lv), static_cast<QAbstractItemView*>(lvBilder)}) {
        ansicht->setDragEnabled(true);
        ansicht->setDragDropMode(QAbstractItemView::DragOnly);
        ansicht->setDefaultDropAction(Qt::MoveAction);
        // Key presses arrive at the view itself, so the filter for the Delete key sits there. Drag
        // and drop events of a scroll area arrive at its viewport, which is why the tree is
        // filtered on the viewport below.
        ansicht->installEventFilter(this);
    }
    tv->setAcceptDrops(true);
    tv->viewport()->setAcceptDrops(true);
    tv->viewport()->installEventFilter(this);
}

// The first selected row stands for the whole selection. The result is -1 when nothing is
// selected, which callers must treat as "no kind" and not as an index.
int TFrameControlCenter::ListenTyp() const
{
    const QList<QTreeWidgetItem*> zeilen = AusgewaehlteZeilen();
    return zeilen.isEmpty() ? -1 : zeilen.first()->data(0, RolleTyp).toInt();
}

// Only ID and kind are filled in, and the category shown stays the same. Row pointers taken before
// this call must not be used afterwards, because the rows are built anew.
void TFrameControlCenter::ListeNeuFuellen(int typ)
{
    TControlInfo info;
    info.ID = m_AktuelleKategorie;
    info.Typ = typ;
    ZeigeListe(info);
}

// The count comes before its display, since ZeigeKategorieZahlen shows what ZaehleKategorien has
// stored. The list is filled last, so everything that needs the old rows or their selection has to
// be done before this is called.
void TFrameControlCenter::AktualisiereTyp(int typ)
{
    ZaehleWurzeln();
    ZaehleKategorien(typ);
    ZeigeKategorieZahlen(typ);
    ListeNeuFuellen(typ);
}

// Edits the first selected row only. Cases that leave with return need no refresh; those that
// leave with break go on to the end, where record kinds get new category counts and the selected
// row is read again.
void TFrameControlCenter::Bearbeiten1Click()
{
    const QList<QTreeWidgetItem*> zeilen = AusgewaehlteZeilen();
    if (zeilen.isEmpty())
        return;
    QTreeWidgetItem* zeile = zeilen.first();
    // A copy, so kind and ID stay usable after the modal editor even if the row itself is gone by
    // then.
    const TControlInfo info = InfoVon(zeile);
    const QString daten = AktionsDatenPfad();
    QWidget* owner = window();
    switch (info.Typ) {
    case ciFahrer:
        TFormFahrerDaten::BearbeiteFahrer(owner, info.ID, m_AktuelleKategorie);
        break;
    case ciFahrzeug:
        BearbeiteFahrzeug(owner, info.ID, m_AktuelleKategorie, 0);
        break;
    case ciRennbahn:
        // Tracks are opened by name, drivers and cars by ID.
        BearbeiteRennbahn(owner, info.Name, m_AktuelleKategorie);
        break;
    case ciDiagnose:
    case ciBasisEinstellungen:
    case ciMassenAktionen:
        TFrameConfigCenter2::OeffneKonfigEintrag(info.Typ, info.ID, owner);
        if (info.Typ != ciMassenAktionen)
            return;
        break;
    case ciRennbildschirm:
        if (info.Symbol == 12)
            BearbeiteDatei(QStringLiteral("Bearbeiten: ") + info.Name, daten + info.Name, false);
        else
            OeffneDesigner(info.Name);
        return;
    case ciDruckEinfachesRennen:
    case ciDruckSerienRennen:
        OeffneDesigner(info.Name);
        return;
    case ciAddOn: {
        // For add-on rows the ID is an index into m_AddOnGruppen, not a database ID. With three
        // groups 0 to 2 are valid; 3 or a negative value ends here before at() is reached.
        if (info.ID < 0 || info.ID >= m_AddOnGruppen.size())
            return;
        const QString gruppe = m_AddOnGruppen.at(info.ID);
        // Library files lie directly under "AddOn/", so the group is left out of their path. For
        // other groups it becomes a folder: group "Demo" and name "a.xml" give "AddOn/Demo/a.xml".
        if (gruppe.toUpper() == QLatin1String("LIB")) {
            BearbeiteDatei(QStringLiteral("AddOn Lib Datei bearbeiten: ") + info.Name,
                           daten + QStringLiteral("AddOn/") + info.Name, true);
            return;
        }
        const QString relativ = QStringLiteral("AddOn/") + gruppe + QLatin1Char('/') + info.Name;
        // The icon number tells what sort of file the row is and so selects the editor. Whoever
        // changes the icon of an add-on row must change this chain too, or the row opens in the
        // wrong editor or in none.
        if (info.Symbol == 13)
            OeffneDesigner(relativ);
        else if (info.Symbol == 105)
            BearbeiteDatei(QStringLiteral("AddOn Variablen bearbeiten: ") + info.Name,
                           daten + relativ, true);
        else if (info.Symbol == 48)
            ScriptEditor(this, QStringLiteral("AddOn Script bearbeiten: ") + info.Name,
                         daten + relativ);
        else if (info.Symbol == 12)
            BearbeiteDatei(QStringLiteral("Info.txt bearbeiten: ") + info.Name, daten + relativ,
                           false);
        break;
    }
    default:
        return;
    }
    if (IstDatensatzTyp(info.Typ)) {
        ZaehleKategorien(info.Typ);
        ZeigeKategorieZahlen(info.Typ);
    }
    // The editor may have closed the list's rows meanwhile (a refill): look the row up again.
    const QList<QTreeWidgetItem*> jetzt = AusgewaehlteZeilen();
    if (!jetzt.isEmpty())
        AktualisiereEintrag(jetzt.first());
}

namespace {

// The open designers by design file, of every frame: a design is edited in one designer at a
// time. Two would share its working copy, and the one saved last would overwrite the other.
QHash<QString, QPointer<TFormDesigner>>& OffeneDesigner()
{
    static QHash<QString, QPointer<TFormDesigner>> offen;
    return offen;
}

// Gives one key for different spellings of the same file. canonicalFilePath resolves links and
// ".." but is empty for a file that does not exist; then the path is only tidied as text, so
// "AddOn/a/../b/x" and "AddOn/b/x" still give the same key.
QString DesignSchluessel(const QString& relativerPfad)
{
    const QFileInfo info(AktionsDatenPfad() + relativerPfad);
    const QString echt = info.canonicalFilePath();
    return echt.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : echt;
}

} // namespace

void TFrameControlCenter::OeffneDesigner(const QString& relativerPfad)
{
    const QString schluessel = DesignSchluessel(relativerPfad);
    // A key that is not in the map yields a null pointer, so an unknown design and one whose
    // designer is gone both go on to open a new window.
    if (const QPointer<TFormDesigner> offen = OffeneDesigner().value(schluessel)) {
        // The design is open already: that designer comes to the front.
        offen->setWindowState(offen->windowState() & ~Qt::WindowMinimized);
        offen->show();
        offen->raise();
        offen->activateWindow();
        return;
    }
    // Shown without blocking (nothing of this frame waits for it); it frees itself once it
    // reports that it has closed.
    auto* designer = new TFormDesigner(nullptr);
    // Leaves deletion to the handler of Geschlossen below. With deletion on close as well, two
    // places would decide the lifetime of a window that has no parent to own it.
    designer->setAttribute(Qt::WA_DeleteOnClose, false);
    designer->setWindowTitle(relativerPfad);
    designer->LadeDesign(relativerPfad);
    // Entered before the window is shown, so a second request for the same design finds this one.
    OffeneDesigner().insert(schluessel, designer);
    connect(designer, &TFormDesigner::Geschlossen, designer, [schluessel, designer] {
        // Removes the entry only while it still points to this designer, so a newer window
        // registered under the same key keeps its entry. deleteLater is used because the designer
        // is still sending the signal at this point.
        if (OffeneDesigner().value(schluessel) == designer)
            OffeneDesigner().remove(schluessel);
        designer->deleteLater();
    });
    designer->show();
}

void TFrameControlCenter::BearbeiteDatei(const QString& titel, const QString& datei,
                                         bool hervorheben)
{
    // Holds the text along with what was learned about the file on reading. It is handed to
    // SchreibePaketText again so that the encoding is kept, while the editor changes only
    // text.Text.
    TPaketText text;
    QString fehler;
    if (!LesePaketText(datei, text, &fehler)) {
        ZeigeFehler(fehler);
        return;
    }
    // Without a save the file is not written at all and keeps its bytes and its time stamp.
    if (!XmlEditor(window(), titel, text.Text, hervorheben))
        return;
    if (!SchreibePaketText(datei, text, text.Text, &fehler))
        ZeigeFehler(fehler);
}

void TFrameControlCenter::puNeuClick()
{
    // Without a selected row the node shown tells the kind (an empty category).
    int typ = ListenTyp();
    // The isValid test matters because an unset role converts to 0, which could not be told apart
    // from a node whose kind is 0.
    if (typ < 0 && tv->currentItem() && tv->currentItem()->data(0, RolleTyp).isValid())
        typ = tv->currentItem()->data(0, RolleTyp).toInt();
    if (!IstDatensatzTyp(typ))
        return;
    QWidget* owner = window();
    // ID 0, or an empty name for a track, asks the editor for a new record; the category shown is
    // passed along. The refresh below runs whatever the user did in the editor.
    if (typ == ciFahrer)
        TFormFahrerDaten::BearbeiteFahrer(owner, 0, m_AktuelleKategorie);
    else if (typ == ciFahrzeug)
        BearbeiteFahrzeug(owner, 0, m_AktuelleKategorie, 0);
    else
        BearbeiteRennbahn(owner, QString(), m_AktuelleKategorie);
    AktualisiereTyp(typ);
}

void TFrameControlCenter::mnuKopierenClick()
{
    const QList<QTreeWidgetItem*> zeilen = AusgewaehlteZeilen();
    // A copy needs a single new name, so a selection of several rows is ignored.
    if (zeilen.size() != 1)
        return;
    const TControlInfo info = InfoVon(zeilen.first());
    if (!IstDatensatzTyp(info.Typ))
        return;
    SetzeTypGeaendert(info.Typ);
    const QString wort = DatensatzWort(info.Typ);
    bool ok = false;
    const QString name =
        FrageText(window(), wort + QStringLiteral(" kopieren ?"),
                  QStringLiteral("Name in den kopiert werden soll angeben"), QString(), ok);
    if (!ok || name.isEmpty())
        return;
    QString fehler;
    // A name already in use ends here with the list untouched. A failed copy shows its message and
    // then still refreshes, just as a successful one does.
    switch (KopiereDatensatz(info.Typ, info.ID, name, fehler)) {
    case TKopierErgebnis::NameVergeben:
        ZeigeWarnung(wort + QStringLiteral(": ") + name + QStringLiteral(" existiert bereits !"));
        return;
    case TKopierErgebnis::Fehler:
        ZeigeFehler(wort + QStringLiteral(" \"") + KurzName(zeilen.first()->text(0)) +
                    QStringLiteral("\" konnte nicht kopiert werden:\n") + fehler);
        break;
    case TKopierErgebnis::Kopiert:
        break;
    }
    AktualisiereTyp(info.Typ);
}

void TFrameControlCenter::puLoeschenClick()
{
    const QList<QTreeWidgetItem*> zeilen = AusgewaehlteZeilen();
    const int typ = ListenTyp();
    if (zeilen.isEmpty() || !IstDatensatzTyp(typ))
        return;
    if (!FrageJaNein(zeilen.size() == 1
                         ? QStringLiteral("Soll der Datensatz wirklich gelöscht werden ?")
                         : QStringLiteral("Sollen die Datensätze wirklich gelöscht werden ?")))
        return;
    // The entries are copied out of the rows first, because the refill at the end replaces the
    // rows. It runs even if some deletes were refused, and the records that were kept then appear
    // again.
    QList<TControlInfo> eintraege;
    for (const QTreeWidgetItem* zeile : zeilen) {
        TControlInfo info = InfoVon(zeile);
        info.Name = zeile->text(0); // names the record in an error message
        eintraege << info;
    }
    // A refused delete keeps its record and shows the database's text.
    LoescheMassenEintraege(eintraege);
    SetzeTypGeaendert(typ);
    AktualisiereTyp(typ);
}

// Shared by both menu actions, with 1 for active and 0 for inactive. Rows that are not records are
// left out, and the first remaining entry gives the kind for the flag and the refill. Categories
// are not counted again here.
void TFrameControlCenter::SetzeAktiv(int wert)
{
    QList<TControlInfo> eintraege;
    for (const QTreeWidgetItem* zeile : AusgewaehlteZeilen())
        if (IstDatensatzTyp(zeile->data(0, RolleTyp).toInt()))
            eintraege << InfoVon(zeile);
    if (eintraege.isEmpty())
        return;
    SetzeMassenAktiv(eintraege, wert);
    SetzeTypGeaendert(eintraege.first().Typ);
    ListeNeuFuellen(eintraege.first().Typ);
}

void TFrameControlCenter::mnuAktivClick()
{
    SetzeAktiv(1);
}

void TFrameControlCenter::mnuDeaktivierenClick()
{
    SetzeAktiv(0);
}

void TFrameControlCenter::Export2Click()
{
    if (!FormExport)
        return;
    // The visible view is exported: lv for details, lvBilder for miniature and list. The cast
    // gives both branches of the condition a common type.
    FormExport->Prepare(QStringLiteral("ControlCenter"), Ansichten->currentWidget() == lv
                                                             ? static_cast<QAbstractItemView*>(lv)
                                                             : lvBilder);
    FormExport->BringToTop();
    FormExport->exec();
}

// Prints what m_DruckItem describes, that is the list last shown, and not the node that happens to
// be selected in the tree.
void TFrameControlCenter::mnuDruckenClick()
{
    if (!IstDatensatzTyp(m_DruckItem.Typ))
        return;
    TFormDruckItems druck;
    druck.Titel = m_DruckItem.Titel;
    druck.Auswahl.Typ = m_DruckItem.Typ;
    druck.Auswahl.Pfad = m_DruckItem.Pfad;
    // The folders of the list shown: the category and every one below it.
    if (m_AktuelleKategorie > 0)
        druck.Auswahl.Kategorien << m_AktuelleKategorie;
    // The current category was added above, so it is skipped here to avoid listing it twice. With
    // category 5 shown and 5, 7 and 9 in the filter, the result is 5, 7, 9. For a root, whose ID
    // is not above 0, only the filter decides.
    for (const TControlInfo& k : std::as_const(m_Kategorien))
        if (k.ID != m_AktuelleKategorie && IstImFilter(m_Filter, k.ID))
            druck.Auswahl.Kategorien << k.ID;
    // The selected rows are passed on by the text of their first column, not by ID.
    for (const QTreeWidgetItem* zeile : AusgewaehlteZeilen())
        druck.Auswahl.Ausgewaehlt << zeile->text(0);
    druck.ZeigeVorschau(window());
}

void TFrameControlCenter::pmtvNeuClick()
{
    QTreeWidgetItem* knoten = tv->currentItem();
    if (!knoten || !IstDatensatzTyp(knoten->data(0, RolleTyp).toInt()))
        return;
    const TControlInfo eltern = InfoVon(knoten);
    bool ok = false;
    const QString name = FrageText(window(), QStringLiteral("Neue Kategorie anlegen ?"),
                                   QStringLiteral("Name der Kategorie"), QString(), ok);
    if (!ok || name.isEmpty())
        return;
    QString fehler;
    const qint32 id = NeueKategorie(name, eltern.Typ, eltern.ID, fehler);
    // 0 is the failure value of NeueKategorie, so neither the list of categories nor the tree has
    // been touched yet.
    if (id == 0) {
        ZeigeFehler(QStringLiteral("Fehler aufgetreten beim anlegen der Kategorie !"));
        return;
    }
    // The new category joins the list of categories at once: it is counted (and shows its
    // count) with the others, and its parent's list takes in its records.
    TControlInfo kategorie;
    kategorie.ID = id;
    kategorie.Typ = eltern.Typ;
    kategorie.ParentID = eltern.ID;
    kategorie.Name = name;
    kategorie.ImBaum = true;
    kategorie.Anzahl = 0;
    m_Kategorien.append(kategorie);
    auto* neu = new QTreeWidgetItem(knoten);
    neu->setText(0, name + QStringLiteral(" (0)"));
    // These roles are what InfoVon and the tree actions read later. Without the ID and the kind
    // the new node could not be renamed, deleted or used as a drop target before the tree is built
    // again.
    neu->setData(0, RolleID, id);
    neu->setData(0, RolleTyp, eltern.Typ);
    neu->setData(0, RolleName, name);
    neu->setData(0, RolleParentID, eltern.ID);
    neu->setData(0, RolleSymbol, 6);
    neu->setData(0, RolleSymbolGewaehlt, eltern.Typ);
    knoten->setExpanded(true);
    // The size does not change; the call is there for the new node, whose icon numbers have only
    // just been set.
    SetzeSymbolGroesse(m_KleineSymbole);
    ZaehleKategorien(eltern.Typ);
    ZeigeKategorieZahlen(eltern.Typ);
}

// The category chosen in the tree (one of a record kind's own, not a root), or null.
static QTreeWidgetItem* GewaehlteKategorie(QTreeWidget* tv, TControlInfo& info)
{
    QTreeWidgetItem* knoten = tv->currentItem();
    if (!knoten)
        return nullptr;
    info = TFrameControlCenter::InfoVon(knoten);
    // IDs up to 0 belong to fixed nodes, so a root is refused although it has a record kind. info
    // is filled in even when the result is null.
    return IstDatensatzTyp(info.Typ) && info.ID > 0 ? knoten : nullptr;
}

void TFrameControlCenter::pmtvBearbeitenClick()
{
    TControlInfo info;
    QTreeWidgetItem* knoten = GewaehlteKategorie(tv, info);
    if (!knoten)
        return;
    bool ok = false;
    // The caption carries the count, so it is stripped for the input field: "GT (4)" is offered as
    // "GT". Otherwise the count would become part of the stored name.
    const QString name = FrageText(window(), QStringLiteral("Kategorie umbennenen ?"),
                                   QStringLiteral("Neuer Name der Kategorie"),
                                   KategorieOhneAnzahl(knoten->text(0)), ok);
    if (!ok || name.isEmpty())
        return;
    QString fehler;
    if (!BenenneKategorieUm(info.ID, name, fehler)) {
        ZeigeFehler(fehler);
        return;
    }
    knoten->setData(0, RolleName, name);
    // The bare name is the fallback if the category is not in m_Kategorien. When it is found, the
    // loop adds the stored count again, for example "GT (4)".
    knoten->setText(0, name);
    for (TControlInfo& k : m_Kategorien)
        if (k.ID == info.ID) {
            k.Name = name;
            knoten->setText(0, name + QStringLiteral(" (") + QString::number(k.Anzahl) +
                                   QLatin1Char(')'));
        }
}

void TFrameControlCenter::pmtvLoeschenClick()
{
    TControlInfo info;
    QTreeWidgetItem* knoten = GewaehlteKategorie(tv, info);
    if (!knoten)
        return;
    // Checked before the question, because deleting a tree item also deletes its children, whose
    // categories would then be lost from the tree but not from the database.
    if (knoten->childCount() > 0) {
        ZeigeInfo(QStringLiteral("Bitte zuerst die Unterkategorien löschen !"));
        return;
    }
    if (FrageJaNein(QStringLiteral("Wirklich löschen ?\r(Die darin befindlichen Objekte werden "
                                   "nicht gelöscht !"))) {
        QString fehler;
        if (LoescheKategorie(info.ID, info.Typ, fehler)) {
            m_Kategorien.removeIf([&](const TControlInfo& k) { return k.ID == info.ID; });
            // The parent has to be fetched before the delete, since knoten is invalid afterwards.
            // info is a copy and stays valid for the counts at the end. tvClick then shows the
            // list of the node selected now, in place of the deleted category's.
            QTreeWidgetItem* eltern = knoten->parent();
            delete knoten;
            SetzeTypGeaendert(info.Typ);
            if (eltern)
                tv->setCurrentItem(eltern);
            tvClick();
        } else {
            ZeigeFehler(fehler);
        }
    }
    ZaehleWurzeln();
    ZaehleKategorien(info.Typ);
    ZeigeKategorieZahlen(info.Typ);
}

// Answers for the current selection: with no row selected ListenTyp gives -1 and no node accepts
// the drop. Cars can be dropped on car nodes, but not on driver or track nodes.
bool TFrameControlCenter::tvDragOver(const QTreeWidgetItem* ziel) const
{
    if (!ziel || !ziel->data(0, RolleTyp).isValid())
        return false;
    const int typ = ziel->data(0, RolleTyp).toInt();
    return IstDatensatzTyp(typ) && typ == ListenTyp();
}

void TFrameControlCenter::tvDragDrop(const QTreeWidgetItem* ziel, bool hinzufuegen)
{
    if (!ziel)
        return;
    // Both IDs matter for a move: the records go into this category and out of
    // m_AktuelleKategorie. The latter must still be the category the rows were dragged from.
    const qint32 zielID = ziel->data(0, RolleID).toInt();
    QList<int> typen;
    for (const QTreeWidgetItem* zeile : AusgewaehlteZeilen()) {
        const TControlInfo info = InfoVon(zeile);
        if (!IstDatensatzTyp(info.Typ)) {
            ZeigeFehler(QStringLiteral("DragDrop hier nicht möglich !"));
            continue;
        }
        QString fehler;
        if (!OrdneKategorieZu(info.Typ, info.ID, zielID, m_AktuelleKategorie, hinzufuegen, fehler))
            ZeigeFehler(fehler);
        // Each kind is noted once, also when filing its record failed, so the counts are renewed
        // in any case. A selection without records leaves the list empty and ends the method
        // below.
        if (!typen.contains(info.Typ))
            typen << info.Typ;
    }
    if (typen.isEmpty())
        return;
    for (int typ : {ciFahrer, ciFahrzeug, ciRennbahn})
        SetzeTypGeaendert(typ);
    for (int typ : typen) {
        ZaehleKategorien(typ);
        ZeigeKategorieZahlen(typ);
    }
    // Comes last because it fills the list again. Inside the loop above it would replace the rows
    // that are still being read.
    tvClick();
}

// Returns true for each drag event it has decided, whether accepted or ignored, so that the tree's
// own drag handling does not run as well. Other events give false and go their normal way.
bool TFrameControlCenter::BaumZiehen(QEvent* ereignis)
{
    const QEvent::Type art = ereignis->type();
    if (art != QEvent::DragEnter && art != QEvent::DragMove && art != QEvent::Drop)
        return false;
    // Enter and move events derive from QDropEvent, so one cast serves all three kinds.
    auto* e = static_cast<QDropEvent*>(ereignis);
    const bool eigene =
        e->source() == lv || e->source() == lvBilder ||
        (e->mimeData() && e->mimeData()->data(QLatin1String(ZeilenFormat)) == ZeilenMarke());
    if (!eigene) {
        e->ignore();
        return true;
    }
    // Accepted without looking at the node: Qt sends no move events to a widget that refused the
    // enter event. The node under the pointer is checked on each move and once more on the drop.
    if (art == QEvent::DragEnter) {
        e->acceptProposedAction();
        return true;
    }
    QTreeWidgetItem* ziel = tv->itemAt(e->position().toPoint());
    if (!tvDragOver(ziel)) {
        e->ignore();
        return true;
    }
    // Read from each event, so pressing or releasing Ctrl during the drag changes the action, and
    // the state at the drop is the one that counts.
    const bool hinzufuegen = e->modifiers().testFlag(Qt::ControlModifier);
    if (art == QEvent::DragMove) {
        e->setDropAction(hinzufuegen ? Qt::CopyAction : Qt::MoveAction);
        e->accept();
        return true;
    }
    // Reported as a copy, so the list does not remove the dragged rows itself.
    e->setDropAction(Qt::CopyAction);
    e->accept();
    tvDragDrop(ziel, hinzufuegen);
    return true;
}

bool TFrameControlCenter::ListenTaste(QObject* objekt, QEvent* ereignis)
{
    if ((objekt != lv && objekt != lvBilder) || ereignis->type() != QEvent::KeyPress)
        return false;
    const auto* taste = static_cast<QKeyEvent*>(ereignis);
    // Delete with Ctrl or Alt is passed on. Shift is not tested, so Shift+Delete deletes like the
    // plain key, after the same question.
    if (taste->key() != Qt::Key_Delete ||
        (taste->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    puLoeschenClick();
    return true;
}

// The node's icon number is also its state: 48 and 38 are on and off for add-ons, 13 and 113 for
// race screens. A node with 48 gives aus = true, is stored as off and becomes 38; the next click
// turns it back. Other numbers do nothing.
void TFrameControlCenter::miAktivierenClick()
{
    QTreeWidgetItem* knoten = m_AktivNode;
    if (!knoten)
        return;
    const TControlInfo info = InfoVon(knoten);
    int neuesSymbol = info.Symbol;
    if (info.Typ == ciAddOn && (info.Symbol == 48 || info.Symbol == 38)) {
        if (info.ID < 0 || info.ID >= m_AddOnGruppen.size())
            return;
        const bool aus = info.Symbol == 48;
        // The add-on is named by group, backslash and name, unlike the file paths elsewhere, which
        // use a slash. Race screens are named by their full path instead.
        SetzeAddOnDeAktiv(m_AddOnGruppen.at(info.ID) + QLatin1Char('\\') + info.Name, aus);
        neuesSymbol = aus ? 38 : 48;
        if (GlobalData)
            GlobalData->AddOnListeGeaendert = true;
    } else if (info.Typ == ciRennbildschirm && (info.Symbol == 13 || info.Symbol == 113)) {
        const bool aus = info.Symbol == 13;
        SetzeRBSDeAktiv(AktionsDatenPfad() + QStringLiteral("RennBildschirm/") + info.Name, aus);
        neuesSymbol = aus ? 113 : 13;
        if (GlobalData)
            GlobalData->RBSListeGeaendert = true;
    } else {
        return;
    }
    // Must be stored in the node, because the next click reads the state from here. The menu
    // caption and the icons are then brought into line with it.
    knoten->setData(0, RolleSymbol, neuesSymbol);
    miAktivieren->setText(neuesSymbol == 38 || neuesSymbol == 113
                              ? QStringLiteral("Wieder Aktivieren")
                              : QStringLiteral("Nicht Aktiv setzen"));
    SetzeSymbolGroesse(m_KleineSymbole);
}

void TFrameControlCenter::RBSkonvertieren1Click()
{
    if (!m_AktivNode)
        return;
    // Copied before the dialog opens, since the refresh below rebuilds the subtree the node
    // belongs to.
    const QString design = m_AktivNode->data(0, RolleName).toString();
    {
        TFormRBSConverter converter(window());
        converter.LadeQuellDesign(design);
        converter.exec();
    }
    // Runs after the dialog is destroyed, and also when it was closed without a conversion.
    miAktualisierenClick();
}

void TFrameControlCenter::miAktualisierenClick()
{
    if (GlobalData)
        GlobalData->AddOnListeGeaendert = true;
    if (FormHoleNeuenScreen)
        FormHoleNeuenScreen->AktualisiereBaum();
    // Replaces the nodes of both subtrees, so node pointers taken earlier must not be used after
    // this. The flag and the chooser are dealt with first; the chooser is skipped if it was never
    // created.
    AktualisiereKonfiguration();
}
