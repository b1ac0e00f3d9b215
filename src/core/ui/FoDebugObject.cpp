/*
 * Lists the stored objects of one kind and runs import, export, deletion or XML editing on the
 * selected one. The drop-down index picks an entry of a fixed table, which gives the object type;
 * the type fills the name list, and type plus name address the object in the store. Each action
 * opens its own store object and reads the selection afresh, so the widgets are the only state
 * kept between clicks. File dialogs and editor are called through replaceable function members.
 */
#include "core/ui/FoDebugObject.h"

#include "core/Meldungen.h"
#include "core/UDBCacheFavoriten.h"
#include "core/ULkData.h"
#include "core/UObject.h"
#include "core/UObjectAustausch.h"
#include "core/ui/FMainSymbole.h"
#include "core/ui/FoXMLEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Pairs a drop-down caption with the object type used for the store calls.
struct TDebugObjektArt
{
    const char* Text;
    int Typ;
};

// The order is the contract: the constructor adds the captions in this order and TypVonEintrag
// uses the drop-down index as the array index, so a new kind needs just one new row here.
constexpr TDebugObjektArt DebugObjektArten[] = {
    {"FzEigenschaftenVorlage", otCarDataKonfig},
    {"Session", otRennSession},
    {"Allg.Daten", otAllgDaten},
    {"Punkte", otPunkteSerie},
    {"TankSimulation", otTankSimu},
    {"FahrzeugFavoriten", otFahrzeugFavo},
    {"Serie", otSerie},
    {"SerieDaten", otSerieTSerie},
    {"ExtendedKonfig", otExtendedKonfig},
    {"AudioManager", otAudioItems},
    {"TNTFahrzeug", otTNTFahrzeug},
    {"TNTKennlinie", otTNTKennl},
};

} // namespace

// Builds the controls, installs the default dialogs and fills the list for the first kind. The
// base class's save button serves as the close button, since every action here takes effect at
// once.
TFormDebugObject::TFormDebugObject(QWidget* owner) : TFrmBase(owner)
{
    setObjectName(QStringLiteral("FormDebugObject"));
    setWindowTitle(QStringLiteral("Erweiterter Export/Import"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    cbaktiviert->hide();
    btnCancel->hide();
    btnSave->setText(QStringLiteral("Schließen"));
    btnSave->setIcon(Symbol(24, 24));

    cbObjects = new QComboBox(Inhalt);
    cbObjects->setObjectName(QStringLiteral("cbObjects"));
    for (const TDebugObjektArt& art : DebugObjektArten)
        cbObjects->addItem(QString::fromUtf8(art.Text));
    lbObjects = new QListWidget(Inhalt);
    lbObjects->setObjectName(QStringLiteral("lbObjects"));

    auto* knoepfe = new QVBoxLayout;
    // Caption and handler stand side by side, so the loop below can create and connect the buttons
    // in one go. The captions pass through fromUtf8 because some contain umlauts.
    const struct
    {
        const char* Text;
        void (TFormDebugObject::*Aktion)();
    } aktionen[] = {{"Import", &TFormDebugObject::Importieren},
                    {"Export", &TFormDebugObject::Exportieren},
                    {"Löschen", &TFormDebugObject::Loeschen},
                    {"Öffnen", &TFormDebugObject::Oeffnen}};
    for (const auto& a : aktionen) {
        auto* knopf = new QPushButton(QString::fromUtf8(a.Text), Inhalt);
        // Without this, Enter in the dialog could press one of these buttons, deletion included.
        knopf->setAutoDefault(false);
        connect(knopf, &QPushButton::clicked, this, a.Aktion);
        knoepfe->addWidget(knopf);
    }
    knoepfe->addStretch();
    auto* links = new QVBoxLayout;
    links->addWidget(cbObjects);
    links->addWidget(lbObjects, 1);
    auto* layout = new QHBoxLayout(Inhalt);
    layout->addLayout(links, 1);
    layout->addLayout(knoepfe);

    // The handlers call these members at click time, so a replacement set after construction takes
    // effect. Cancelling gives an empty string, which the callers treat as "do nothing".
    SpeichernDialog = [this](const QString& titel, const QString& vorschlag) {
        QFileDialog dialog(this, titel, vorschlag, QStringLiteral("Export (*.xml *.XML)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("XML"));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    OeffnenDialog = [this](const QString& titel) {
        QFileDialog dialog(this, titel, QString(), QStringLiteral("Import (*.xml *.XML)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("XML"));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    XmlBearbeiten = [this](const QString& titel, QString& xml) {
        return BearbeiteXml(this, titel, xml);
    };

    // Connected after the drop-down has been filled, so adding the captions does not query the
    // store; the call at the end loads the list once.
    connect(cbObjects, &QComboBox::currentIndexChanged, this, &TFormDebugObject::FuelleListe);
    connect(lbObjects, &QListWidget::itemDoubleClicked, this, &TFormDebugObject::Oeffnen);
    FuelleListe();
}

// Index 2 gives otAllgDaten; -1 (nothing chosen) and 12 (one past the last row) both give -1.
int TFormDebugObject::TypVonEintrag(int index)
{
    return index >= 0 && index < int(std::size(DebugObjektArten)) ? DebugObjektArten[index].Typ
                                                                  : -1;
}

int TFormDebugObject::GewaehlterTyp() const
{
    return TypVonEintrag(cbObjects->currentIndex());
}

QString TFormDebugObject::GewaehlterName() const
{
    const QListWidgetItem* eintrag = lbObjects->currentItem();
    // An item can be current without being selected, so both are checked; otherwise an action
    // could hit a name that is not highlighted.
    return eintrag && eintrag->isSelected() ? eintrag->text() : QString();
}

void TFormDebugObject::FuelleListe()
{
    lbObjects->clear();
    const int typ = GewaehlterTyp();
    // Must come before the cast to quint8, which would turn -1 into type 255.
    if (typ < 0)
        return;
    TObjectDB store;
    QList<tListObject> liste;
    // A false result without an error text is not reported; the list then simply shows what was
    // returned.
    if (!store.Liste(static_cast<quint8>(typ), 0, QString(), liste) &&
        !store.LetzterFehler().isEmpty())
        ZeigeFehler(store.LetzterFehler());
    for (const tListObject& o : std::as_const(liste))
        lbObjects->addItem(o.Name);
}

// Reads the objects again instead of keeping XML in the list widget, so the editor starts from
// what the store holds now and the attributes are at hand for saving.
void TFormDebugObject::Oeffnen()
{
    const QString name = GewaehlterName();
    const int typ = GewaehlterTyp();
    if (name.isEmpty() || typ < 0)
        return;
    TObjectDB store;
    QList<tListObject> liste;
    store.Liste(static_cast<quint8>(typ), 0, QString(), liste);
    // Points into liste, which must therefore stay alive and unchanged until the save below has
    // used the attributes.
    const tListObject* objekt = nullptr;
    for (const tListObject& o : std::as_const(liste))
        if (TObjectDB::GrossName(o.Name) == TObjectDB::GrossName(name))
            objekt = &o;
    if (!objekt) {
        if (!store.LetzterFehler().isEmpty())
            ZeigeFehler(store.LetzterFehler());
        return;
    }
    // The editor works on a copy; when it returns false, nothing is written.
    QString xml = objekt->XML;
    if (!XmlBearbeiten(name, xml))
        return;
    if (!store.Speichern(static_cast<quint8>(typ), name, xml, objekt->Attr2, objekt->Attr1)) {
        ZeigeFehler(store.LetzterFehler());
        return;
    }
    // The favourites are also held in memory, so an edited document is loaded again through the
    // same store; otherwise the program would go on with the old ones.
    if (typ == otFahrzeugFavo && GlobalData && GlobalData->FahrzeugFavoFahrer)
        GlobalData->FahrzeugFavoFahrer->Laden(store);
}

void TFormDebugObject::Exportieren()
{
    const QString name = GewaehlterName();
    if (name.isEmpty())
        return;
    const QString datei = SpeichernDialog(QStringLiteral("Export ausgewählten Datensatz"),
                                          name + QStringLiteral(".XML"));
    if (datei.isEmpty())
        return;
    TObjectDB store;
    QString fehler;
    if (!ExportiereObjekt(store, GewaehlterTyp(), name, datei, fehler))
        ZeigeFehler(fehler);
}

// The file is read and checked completely before the store is touched. Type and name come from the
// file, not from the drop-down, so an imported object of another kind does not appear in the list
// until that kind is chosen.
void TFormDebugObject::Importieren()
{
    const QString datei = OeffnenDialog(QStringLiteral("Importiere/Aktualisiere Datensätze"));
    if (datei.isEmpty())
        return;
    TObjektImport import;
    QString fehler;
    if (!LeseObjektImport(datei, import, fehler)) {
        ZeigeFehler(fehler);
        return;
    }
    TObjectDB store;
    // The question is asked only when the object exists; answering no leaves the store as it was.
    if (store.Existiert(static_cast<quint8>(import.Typ), import.Name) &&
        !FrageJaNein(QStringLiteral("Der Datensatz: ") + import.Name + QStringLiteral(" (") +
                     ObjectTypName(import.Typ) +
                     QStringLiteral(") existiert bereits. Möchten Sie ihn überschreiben ?")))
        return;
    if (!SpeichereObjektImport(store, import, fehler))
        ZeigeFehler(fehler);
    // Runs after a failed write too, so the list shows what the store really contains.
    FuelleListe();
}

// Name and type are taken before the question, so the object deleted is the one named in it.
void TFormDebugObject::Loeschen()
{
    const QString name = GewaehlterName();
    const int typ = GewaehlterTyp();
    if (name.isEmpty() || typ < 0)
        return;
    if (!FrageJaNein(QStringLiteral("Möchten Sie: ") + name +
                     QStringLiteral(" wirklich löschen ?")))
        return;
    TObjectDB store;
    if (!store.Loeschen(static_cast<quint8>(typ), name))
        ZeigeFehler(store.LetzterFehler());
    FuelleListe();
}
