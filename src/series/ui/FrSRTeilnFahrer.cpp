/*
 * Moves driver names between two list widgets, whose item texts are the working state; no separate
 * copy is kept. LadeListe fills the chosen list and then has FuelleAlleFahrer rebuild the offered
 * one from the active drivers, the search text and the chosen names. The buttons pass row numbers
 * to Hinzufuegen and Entfernen, which copy the texts out, let a helper move them and write the
 * lists back. What the user moves reaches the series data only when SpeichereWerte runs.
 */
#include "series/ui/FrSRTeilnFahrer.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "series/UTeilnehmerAuswahl.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

std::function<void(QWidget*)> TFrameSRTeilnFahrer::NeuerFahrerDialog;

namespace {

QList<int> TeilnGewaehlt(const QListWidget* liste)
{
    QList<int> zeilen;
    for (const QListWidgetItem* eintrag : liste->selectedItems())
        zeilen << liste->row(eintrag);
    return zeilen;
}

QList<int> TeilnAlle(const QListWidget* liste)
{
    QList<int> zeilen;
    for (int i = 0; i < liste->count(); ++i)
        zeilen << i;
    return zeilen;
}

QStringList TeilnTexte(const QListWidget* liste)
{
    QStringList texte;
    for (int i = 0; i < liste->count(); ++i)
        texte << liste->item(i)->text();
    return texte;
}

QPushButton* Pfeilknopf(QWidget* owner, const char* name, QStyle::StandardPixmap bild,
                        const QString& tipp)
{
    auto* knopf = new QPushButton(owner->style()->standardIcon(bild), QString(), owner);
    knopf->setObjectName(QLatin1String(name));
    knopf->setToolTip(tipp);
    return knopf;
}

} // namespace

TFrameSRTeilnFahrer::TFrameSRTeilnFahrer(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameSRTeilnFahrer"));
    auto* links = new QGroupBox(QStringLiteral("Liste aller Fahrer"), this);
    eSuche = new QLineEdit(links);
    eSuche->setObjectName(QStringLiteral("eSuche"));
    eSuche->setPlaceholderText(QStringLiteral("Suche"));
    lbAlleFahrer = new QListWidget(links);
    lbAlleFahrer->setObjectName(QStringLiteral("lbAlleFahrer"));
    lbAlleFahrer->setSelectionMode(QAbstractItemView::ExtendedSelection);
    btnNewDriver = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                                   QStringLiteral("Neuer Fahrer"), links);
    btnNewDriver->setObjectName(QStringLiteral("btnNewDriver"));
    auto* linksLayout = new QVBoxLayout(links);
    auto* suche = new QHBoxLayout;
    suche->addWidget(new QLabel(QStringLiteral("Suche"), links));
    suche->addWidget(eSuche, 1);
    linksLayout->addLayout(suche);
    linksLayout->addWidget(lbAlleFahrer, 1);
    linksLayout->addWidget(btnNewDriver);

    auto* mitte = new QWidget(this);
    btnAdd = Pfeilknopf(mitte, "btnAdd", QStyle::SP_ArrowRight, QStringLiteral("Hinzufügen"));
    btnAddAll = Pfeilknopf(mitte, "btnAddAll", QStyle::SP_MediaSeekForward, QStringLiteral("Alle"));
    btnDel = Pfeilknopf(mitte, "btnDel", QStyle::SP_ArrowLeft, QStringLiteral("Entfernen"));
    btnDelAll =
        Pfeilknopf(mitte, "btnDelAll", QStyle::SP_MediaSeekBackward, QStringLiteral("Alle"));
    auto* mitteLayout = new QVBoxLayout(mitte);
    mitteLayout->addStretch();
    for (QPushButton* k : {btnAdd, btnAddAll, btnDel, btnDelAll})
        mitteLayout->addWidget(k);
    mitteLayout->addStretch();

    auto* rechts = new QGroupBox(QStringLiteral("Ausgewählt"), this);
    lbTeilnFahrer = new QListWidget(rechts);
    lbTeilnFahrer->setObjectName(QStringLiteral("lbTeilnFahrer"));
    lbTeilnFahrer->setSelectionMode(QAbstractItemView::ExtendedSelection);
    eTeilnFahrer = new QLineEdit(rechts);
    eTeilnFahrer->setObjectName(QStringLiteral("eTeilnFahrer"));
    eTeilnFahrer->setReadOnly(true);
    auto* rechtsLayout = new QVBoxLayout(rechts);
    rechtsLayout->addWidget(lbTeilnFahrer, 1);
    auto* anzahl = new QHBoxLayout;
    anzahl->addWidget(new QLabel(QStringLiteral("Anzahl"), rechts));
    anzahl->addWidget(eTeilnFahrer, 1);
    rechtsLayout->addLayout(anzahl);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(links, 1);
    layout->addWidget(mitte);
    layout->addWidget(rechts, 1);

    // The signal's text becomes the suche argument, so a change of the text rebuilds the offered
    // list at once. Changes made from code fire it too, which is why LadeListe blocks the signal.
    connect(eSuche, &QLineEdit::textChanged, this, &TFrameSRTeilnFahrer::FuelleAlleFahrer);
    connect(btnAdd, &QPushButton::clicked, this, &TFrameSRTeilnFahrer::btnAddClick);
    connect(btnAddAll, &QPushButton::clicked, this, &TFrameSRTeilnFahrer::btnAddAllClick);
    connect(btnDel, &QPushButton::clicked, this, &TFrameSRTeilnFahrer::btnDelClick);
    connect(btnDelAll, &QPushButton::clicked, this, &TFrameSRTeilnFahrer::btnDelAllClick);
    connect(btnNewDriver, &QPushButton::clicked, this, &TFrameSRTeilnFahrer::btnNewDriverClick);
    connect(lbAlleFahrer, &QListWidget::itemDoubleClicked, this, &TFrameSRTeilnFahrer::btnAddClick);
    connect(lbTeilnFahrer, &QListWidget::itemDoubleClicked, this,
            &TFrameSRTeilnFahrer::btnDelClick);
    connect(lbAlleFahrer, &QListWidget::itemClicked, this, &TFrameSRTeilnFahrer::LinksGeklickt);
    connect(lbTeilnFahrer, &QListWidget::itemClicked, this, &TFrameSRTeilnFahrer::RechtsGeklickt);
    AktualisiereKnoepfe();
}

// Clears the names in the series data only; the lists on screen keep their entries until LadeWerte
// or LadeListe refills them.
void TFrameSRTeilnFahrer::SetzeStandardwerte()
{
    if (!GlobalData)
        return;
    GlobalData->SerieDaten.Fahrer.Fuelle(QString());
}

// Empty slots are skipped, so gaps close: slots holding A, nothing, B give the list A, B, and the
// next SpeichereWerte writes them to slots 1 and 2. Without GlobalData the chosen list ends up
// empty.
void TFrameSRTeilnFahrer::LadeWerte()
{
    QStringList namen;
    if (GlobalData)
        for (const QString& name : GlobalData->SerieDaten.Fahrer)
            if (!name.isEmpty())
                namen << name;
    LadeListe(namen);
}

void TFrameSRTeilnFahrer::SpeichereWerte()
{
    if (!GlobalData)
        return;
    tSerieDaten& sd = GlobalData->SerieDaten;
    // Emptied first so that a shorter list leaves no old names behind: with 5 names before and 3
    // now, slots 4 and 5 stay empty.
    sd.Fahrer.Fuelle(QString());
    const QStringList namen = Liste();
    const int anzahl = std::min<int>(namen.size(), MaxSerienTeilnehmer);
    for (int i = 0; i < anzahl; ++i)
        sd.Fahrer[i + 1] = namen.at(i);
    sd.AnzahlFahrer = anzahl;
}

void TFrameSRTeilnFahrer::LadeListe(const QStringList& namen)
{
    // The chosen list has to be complete before FuelleAlleFahrer runs, because that reads it to
    // leave the chosen names out on the left.
    lbTeilnFahrer->clear();
    lbTeilnFahrer->addItems(namen.mid(0, MaxSerienTeilnehmer));
    {
        // Without the block, clearing a non-empty search would fire textChanged and fill the left
        // list a second time. The call below is still needed, as clearing an empty search fires
        // nothing.
        const QSignalBlocker sperre(eSuche);
        eSuche->clear();
    }
    FuelleAlleFahrer(QString());
}

void TFrameSRTeilnFahrer::HoleListe(QStringList& liste) const
{
    liste = Liste();
}

QStringList TFrameSRTeilnFahrer::Liste() const
{
    return TeilnTexte(lbTeilnFahrer);
}

void TFrameSRTeilnFahrer::Aktualisiere()
{
    FuelleAlleFahrer(eSuche->text());
}

// Rebuilds the offered list from scratch, which also drops its selection, so AktualisiereKnoepfe
// then turns btnAdd off.
void TFrameSRTeilnFahrer::FuelleAlleFahrer(const QString& suche)
{
    QStringList alle;
    HoleAktiveSerienFahrer(alle);
    lbAlleFahrer->setUpdatesEnabled(false);
    lbAlleFahrer->clear();
    lbAlleFahrer->addItems(FiltereSerienFahrer(alle, suche, Liste()));
    lbAlleFahrer->setUpdatesEnabled(true);
    AktualisiereKnoepfe();
}

// The buttons for everything need entries, the single ones a selection: with 12 names on the left,
// none selected and none on the right, only btnAddAll is on and the count reads 0.
void TFrameSRTeilnFahrer::AktualisiereKnoepfe()
{
    const bool links = lbAlleFahrer->count() > 0;
    const bool rechts = lbTeilnFahrer->count() > 0;
    btnAddAll->setEnabled(links);
    btnDelAll->setEnabled(rechts);
    btnAdd->setEnabled(links && !lbAlleFahrer->selectedItems().isEmpty());
    btnDel->setEnabled(rechts && !lbTeilnFahrer->selectedItems().isEmpty());
    eTeilnFahrer->setText(QString::number(lbTeilnFahrer->count()));
}

// The row numbers refer to the left list as it stands, so the texts are read before either list is
// cleared.
void TFrameSRTeilnFahrer::Hinzufuegen(QList<int> indizes)
{
    QStringList links = TeilnTexte(lbAlleFahrer);
    QStringList rechts = Liste();
    const bool vollstaendig = VerschiebeTeilnehmer(links, std::move(indizes), rechts);
    lbAlleFahrer->clear();
    lbAlleFahrer->addItems(links);
    lbTeilnFahrer->clear();
    lbTeilnFahrer->addItems(rechts);
    // False means the limit kept some drivers out. Whatever the helper did move is already on
    // screen; the count is set here because this path returns before AktualisiereKnoepfe.
    if (!vollstaendig) {
        eTeilnFahrer->setText(QString::number(lbTeilnFahrer->count()));
        ZeigeFehler(TextMaxTeilnehmer);
        return;
    }
    AktualisiereKnoepfe();
}

// Returned names go to the end of the left list whatever the search says; the next
// FuelleAlleFahrer rebuilds that list with the filter.
void TFrameSRTeilnFahrer::Entfernen(QList<int> indizes)
{
    QStringList rechts = Liste();
    const QStringList entfernt = EntferneTeilnehmer(rechts, std::move(indizes));
    lbTeilnFahrer->clear();
    lbTeilnFahrer->addItems(rechts);
    // A driver deactivated meanwhile leaves the series without coming back on the left.
    for (const QString& name : entfernt)
        if (IstAktiverSerienFahrer(name))
            lbAlleFahrer->addItem(name);
    AktualisiereKnoepfe();
}

void TFrameSRTeilnFahrer::btnAddClick()
{
    Hinzufuegen(TeilnGewaehlt(lbAlleFahrer));
}

void TFrameSRTeilnFahrer::btnAddAllClick()
{
    Hinzufuegen(TeilnAlle(lbAlleFahrer));
}

void TFrameSRTeilnFahrer::btnDelClick()
{
    Entfernen(TeilnGewaehlt(lbTeilnFahrer));
}

void TFrameSRTeilnFahrer::btnDelAllClick()
{
    Entfernen(TeilnAlle(lbTeilnFahrer));
}

void TFrameSRTeilnFahrer::btnNewDriverClick()
{
    // Off while the dialog is open; the FuelleAlleFahrer call at the end sets them again from the
    // lists.
    for (QPushButton* k : {btnAdd, btnAddAll, btnDel, btnDelAll})
        k->setEnabled(false);
    if (NeuerFahrerDialog)
        NeuerFahrerDialog(this);
    else
        ZeigeInfo(QStringLiteral("Neue Fahrer werden in dieser Version im Data Center angelegt."));
    // Run after the modal dialog has closed, so a driver just created shows up on the left if it
    // is active and matches the search.
    FuelleAlleFahrer(eSuche->text());
}

// The side clicked last decides the direction: the buttons of the other side go off, even with
// entries there, until that list is clicked or AktualisiereKnoepfe runs.
void TFrameSRTeilnFahrer::LinksGeklickt()
{
    btnAdd->setEnabled(true);
    btnAddAll->setEnabled(true);
    btnDel->setEnabled(false);
    btnDelAll->setEnabled(false);
}

void TFrameSRTeilnFahrer::RechtsGeklickt()
{
    btnAdd->setEnabled(false);
    btnAddAll->setEnabled(false);
    btnDel->setEnabled(true);
    btnDelAll->setEnabled(true);
}
