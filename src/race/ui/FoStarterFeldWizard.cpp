/*
 * Works on a copy of the track setup: the constructor reads course type and lane entries under the
 * lock, builds rows and picture lists from them and prefills the rows from the race records. Menu
 * choices and double clicks change only these rows; the driver selection is written by
 * UebertrageAuswahl, which StarteStarterFeldWizard calls after the modal run when the result flag
 * is 1. New drivers are different: they are created at once, stay even after a cancel, and are
 * announced through GlobalData->FahrerListeGeaendert. Row arrays are used from 1 to 8, so the
 * index is the row number and entry 0 stays null.
 */
#include "race/ui/FoStarterFeldWizard.h"

#include "core/Meldungen.h"
#include "core/UDBCache.h"
#include "core/ULkData.h"
#include "core/ULkTimerData.h"
#include "core/URegHelper.h"
#include "core/ui/LwComboBox.h"
#include "race/UStarterFeldWizard.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "race/ui/FrGrosseBilder.h"
#include "race/ui/FrWizardOneFahrer.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <mutex>

namespace {

// Registry value that keeps the width of the left picture list between runs; written by
// SpeichereSplitter, read by showEvent.
const QString WizardSplitterWert = QStringLiteral("StarterfeldSplitter");

const QString WizardHilfeText =
    QStringLiteral("Fahrer bzw. Fahrzeug anklicken und mit der rechten Maustaste die Spur bzw. "
                   "ID auswählen<br>") +
    QStringLiteral("Oder über Drag&Drop den Fahrer/Fahrzeug in das Fahrer/Fahrzeugfeld fallen "
                   "lassen<br>") +
    QStringLiteral("<b>Alles Zurücksetzen:</b> leert alle Fahrer/Fahrzeugfelder<br>");

} // namespace

TFormStarterFeldWizard::TFormStarterFeldWizard(QWidget* owner, TFrameAuswahlFahrer* auswahl)
    : TFrmBase(owner), m_Auswahl(auswahl)
{
    setObjectName(QStringLiteral("FormStarterFeldWizard"));
    setWindowTitle(QStringLiteral("Starterfeld Wizard"));
    cbaktiviert->hide();
    btnSave->setText(QStringLiteral("Übernahme"));
    // Has to come before the widgets: head texts, row visibility and menu targets depend on these
    // values. Without TimerData the course type and the lane entries stay 0, so no row is shown.
    // The copy is not refreshed while the wizard is open.
    if (TimerData) {
        std::lock_guard lock(*RealTimeCriticalSection);
        m_Kurs = TimerData->CourseTyp;
        for (int n = 1; n <= 8; ++n)
            m_Spuren[static_cast<std::size_t>(n)] = TimerData->Spuren[n];
    }
    m_CUBahn = GlobalData && GlobalData->RunTime.CUBahn;

    // Top panel: heads, help, buttons and the eight rows.
    auto* oben = new QWidget(Inhalt);
    auto* ol = new QGridLayout(oben);
    ol->setContentsMargins(4, 4, 4, 4);
    ol->setVerticalSpacing(1);
    // The heads follow the columns of the rows (PlatziereKoepfe): a layout of their own would
    // share the width out by the heads' texts, not by the rows' boxes.
    m_Kopfzeile = new QWidget(oben);
    m_Kopfzeile->setObjectName(QStringLiteral("Kopfzeile"));
    const QString kopfTexte[] = {QStringLiteral("Fahrer"), QStringLiteral("Fahrzeug"),
                                 m_Kurs > 0 ? QStringLiteral("ID") : QStringLiteral("Spur"),
                                 QStringLiteral("Neuer Fahrer")};
    for (std::size_t i = 0; i < Koepfe.size(); ++i) {
        Koepfe[i] = new QLabel(kopfTexte[i], m_Kopfzeile);
        Koepfe[i]->setAlignment(i == 2 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    m_Kopfzeile->setFixedHeight(Koepfe[0]->sizeHint().height() + 2);
    // The header row is watched too, because its own move or resize shifts the heads against the
    // columns.
    m_Kopfzeile->installEventFilter(this);
    ol->addWidget(m_Kopfzeile, 0, 0);
    Hilfe1 = new QLabel(QStringLiteral("?"), oben);
    Hilfe1->setObjectName(QStringLiteral("Hilfe1"));
    Hilfe1->setToolTip(WizardHilfeText);
    btnZuruecksetzen = new QPushButton(QStringLiteral("Alles Zurücksetzen"), oben);
    btnNeueFahrer = new QPushButton(QStringLiteral("Neue Fahrer anlegen"), oben);
    // In a dialog, Enter in a text field clicks an auto-default button; without this, Enter in the
    // search field could empty all rows.
    for (QPushButton* b : {btnZuruecksetzen, btnNeueFahrer})
        b->setAutoDefault(false);
    auto* knoepfe = new QVBoxLayout;
    knoepfe->addWidget(Hilfe1);
    knoepfe->addWidget(btnZuruecksetzen);
    knoepfe->addWidget(btnNeueFahrer);
    knoepfe->addStretch();
    ol->addLayout(knoepfe, 1, 1, 8, 1);
    for (int n = 1; n <= 8; ++n) {
        auto* zeile = new TFrameWizardOneFahrer(n, WizardZeilenID(n, m_CUBahn), oben);
        Zeilen[static_cast<std::size_t>(n)] = zeile;
        ol->addWidget(zeile, n, 0);
        // Row and columns are both watched: a column can change its width while the row as a whole
        // keeps its geometry.
        zeile->installEventFilter(this);
        for (QWidget* spalte : zeile->Spalten())
            spalte->installEventFilter(this);
        // A digital track shows all eight rows, an analogue one just the lanes with an entry. With
        // entries on lanes 1 and 2 only, rows 3 to 8 are hidden.
        zeile->setVisible(m_Kurs > 0 || m_Spuren[static_cast<std::size_t>(n)] > 0);
        // Chains the new-driver fields, so that Tab runs down the names instead of across the row.
        if (n > 1)
            setTabOrder(Zeilen[static_cast<std::size_t>(n - 1)]->sNeuerFahrer, zeile->sNeuerFahrer);
    }

    // The picture lists.
    sSplitter = new QSplitter(Qt::Horizontal, Inhalt);
    auto* links = new QWidget(sSplitter);
    auto* ll = new QVBoxLayout(links);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(new QLabel(QStringLiteral("Alle Fahrer"), links));
    FrameFahrer = new TFrameGrosseBilder(links);
    FrameFahrer->setObjectName(QStringLiteral("FrameGrosseBilderWizardFahrer"));
    ll->addWidget(FrameFahrer, 1);
    auto* rechts = new QWidget(sSplitter);
    auto* rl = new QVBoxLayout(rechts);
    rl->setContentsMargins(0, 0, 0, 0);
    auto* suche = new QHBoxLayout;
    suche->addWidget(new QLabel(QStringLiteral("Fahrzeug Suche"), rechts));
    eSuche = new QLineEdit(rechts);
    eSuche->setObjectName(QStringLiteral("eSuche"));
    suche->addWidget(eSuche, 1);
    rl->addLayout(suche);
    FrameFahrzeuge = new TFrameGrosseBilder(rechts);
    FrameFahrzeuge->setObjectName(QStringLiteral("FrameGrosseBilderWizardFahrzeuge"));
    rl->addWidget(FrameFahrzeuge, 1);

    auto* layout = new QVBoxLayout(Inhalt);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(oben);
    layout->addWidget(sSplitter, 1);

    // Both lists get the same targets, so a menu entry means the same row for drivers and cars.
    const auto ziele = WizardMenueZiele(m_Kurs, m_CUBahn, m_Spuren);
    FrameFahrer->LadeFahrer();
    FrameFahrer->BaueMenue(ziele);
    // A menu choice names its row and replaces what stands there, unlike the double click below,
    // which looks for an empty box.
    FrameFahrer->FahrerZuweisen = [this](int zeile, const QString& name) {
        Zeilen[static_cast<std::size_t>(zeile)]->SetzeFahrer(name);
    };
    FrameFahrzeuge->LadeFahrzeuge();
    FrameFahrzeuge->BaueMenue(ziele);
    FrameFahrzeuge->FahrzeugZuweisen = [this](int zeile, const QString& name) {
        Zeilen[static_cast<std::size_t>(zeile)]->SetzeFahrzeug(name);
    };
    FrameFahrer->Doppelklick = [this](int, const QString& name) { InNaechsteFreieZeile(1, name); };
    FrameFahrzeuge->Doppelklick = [this](int, const QString& name) {
        InNaechsteFreieZeile(2, name);
    };
    FuelleVorbelegung();

    // Each change of the search text restarts the single shot, so the car list is filtered once,
    // 750 ms after the last keystroke, and not for each letter.
    FzSucheTimer = new QTimer(this);
    FzSucheTimer->setSingleShot(true);
    FzSucheTimer->setInterval(750);
    connect(eSuche, &QLineEdit::textChanged, FzSucheTimer, qOverload<>(&QTimer::start));
    connect(FzSucheTimer, &QTimer::timeout, this,
            [this] { FrameFahrzeuge->Filtere(eSuche->text()); });
    connect(btnZuruecksetzen, &QPushButton::clicked, this,
            &TFormStarterFeldWizard::AllesZuruecksetzen);
    connect(btnNeueFahrer, &QPushButton::clicked, this, &TFormStarterFeldWizard::NeueFahrerAnlegen);
    // Removes the clicked connections the base may have made; otherwise its reaction would run on
    // the same click in addition to Uebernahme or the cancel handler.
    disconnect(btnSave, &QPushButton::clicked, nullptr, nullptr);
    disconnect(btnCancel, &QPushButton::clicked, nullptr, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFormStarterFeldWizard::Uebernahme);
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        m_Ergebnis = 0;
        reject();
    });
    connect(sSplitter, &QSplitter::splitterMoved, this, &TFormStarterFeldWizard::SpeichereSplitter);
}

// Prefills the rows from the race records. The loop runs over record positions, but the row is
// picked by the driver's code: position 2 with FahrerID 5 fills row 5. Positions without a lane
// entry are left out.
void TFormStarterFeldWizard::FuelleVorbelegung()
{
    if (!GlobalData)
        return;
    std::lock_guard lock(*RealTimeCriticalSection);
    for (int s = 1; s <= 8; ++s) {
        if (m_Spuren[static_cast<std::size_t>(s)] <= 0)
            continue;
        const int kode = FahrerData[s].FahrerID;
        // The code becomes the row index below, so values outside 1 to 8 must not get through.
        if (kode < 1 || kode > 8)
            continue;
        TFrameWizardOneFahrer* zeile = Zeilen[static_cast<std::size_t>(kode)];
        // Blank names are not passed on, so the row's box keeps the state it was built with.
        if (!FahrzeugData[s].FahrzeugName.trimmed().isEmpty())
            zeile->SetzeFahrzeug(FahrzeugData[s].FahrzeugName);
        if (!FahrerData[s].FahrerName.trimmed().isEmpty())
            zeile->SetzeFahrer(FahrerData[s].FahrerName);
    }
}

void TFormStarterFeldWizard::showEvent(QShowEvent* e)
{
    TFrmBase::showEvent(e);
    // Spontaneous show events come from the window system, for instance after minimising; handling
    // them would throw away the user's splitter position and focus.
    if (e->spontaneous())
        return;
    const int breite = width();
    // Done at showing because the window's width is needed here. A stored value counts only when
    // it leaves more than 20 pixels on the left and at least 20 on the right: at width 1000, 300
    // gives 300/700, while 990 or the default 0 gives 500/500.
    int links = RegLeseInteger(RegKeyEinstellungen, WizardSplitterWert, 0);
    if (links <= 20 || links > breite - 20)
        links = breite / 2;
    sSplitter->setSizes({links, qMax(0, breite - links)});
    // The cursor starts in the new-driver field of the first shown row.
    for (int n = 1; n <= 8; ++n)
        if (!Zeilen[static_cast<std::size_t>(n)]->isHidden()) {
            Zeilen[static_cast<std::size_t>(n)]->sNeuerFahrer->setFocus();
            break;
        }
}

// Only observes: the heads are moved along and the event still goes on to the base.
bool TFormStarterFeldWizard::eventFilter(QObject* objekt, QEvent* e)
{
    switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        PlatziereKoepfe();
        break;
    default:
        break;
    }
    return TFrmBase::eventFilter(objekt, e);
}

// Lays each head over its column in the first shown row. The heads themselves have no event
// filter, so moving them does not lead back into this method.
void TFormStarterFeldWizard::PlatziereKoepfe()
{
    if (!m_Kopfzeile)
        return;
    for (int n = 1; n <= 8; ++n) {
        const TFrameWizardOneFahrer* zeile = Zeilen[static_cast<std::size_t>(n)];
        // The filter is installed before the rows exist, so a call during construction can meet
        // null entries.
        if (!zeile || zeile->isHidden())
            continue;
        const auto spalten = zeile->Spalten();
        for (std::size_t i = 0; i < Koepfe.size(); ++i) {
            // Column and head have different parents, so the position goes through the window's
            // coordinates: a column at x 204 in the window and a header row at x 4 put the head at
            // 200.
            const QPoint links = spalten[i]->mapTo(this, QPoint(0, 0));
            Koepfe[i]->setGeometry(m_Kopfzeile->mapFrom(this, links).x(), 0, spalten[i]->width(),
                                   m_Kopfzeile->height());
        }
        // One shown row is enough; the remaining rows are not measured.
        return;
    }
}

void TFormStarterFeldWizard::InNaechsteFreieZeile(int art, const QString& name)
{
    for (int n : SichtbareZeilen()) {
        TFrameWizardOneFahrer* zeile = Zeilen[static_cast<std::size_t>(n)];
        // Driver and car boxes are judged separately. If row 1 has a driver but no car, a
        // double-clicked car goes into row 1 and a double-clicked driver into the next row without
        // one.
        const bool frei = (art == 1 ? zeile->Fahrer() : zeile->Fahrzeug()).isEmpty();
        if (!frei)
            continue;
        if (art == 1)
            zeile->SetzeFahrer(name);
        else
            zeile->SetzeFahrzeug(name);
        return;
    }
}

QList<int> TFormStarterFeldWizard::SichtbareZeilen() const
{
    QList<int> zeilen;
    // Asks for isHidden, not isVisible: the latter is false for all rows as long as the window
    // itself is not shown.
    for (int n = 1; n <= 8; ++n)
        if (!Zeilen[static_cast<std::size_t>(n)]->isHidden())
            zeilen.append(n);
    return zeilen;
}

void TFormStarterFeldWizard::AllesZuruecksetzen()
{
    // Hidden rows are emptied as well, so no name can remain in a row the user does not see.
    for (int n = 1; n <= 8; ++n)
        Zeilen[static_cast<std::size_t>(n)]->Leere();
}

// Goes through all rows independently: a name that exists or fails does not stop the rows after
// it.
void TFormStarterFeldWizard::NeueFahrerAnlegen()
{
    for (int n = 1; n <= 8; ++n) {
        TFrameWizardOneFahrer* zeile = Zeilen[static_cast<std::size_t>(n)];
        const QString name = zeile->sNeuerFahrer->text().trimmed();
        if (name.isEmpty())
            continue;
        QString fehler;
        switch (LegeWizardFahrerAn(name, fehler)) {
        case TNeuerFahrer::Vorhanden:
            // "Max" becomes "Max_" in the field, and nothing is created for this row in this pass;
            // the changed name is tried at the next call.
            zeile->sNeuerFahrer->setText(name + QLatin1Char('_'));
            break;
        case TNeuerFahrer::Angelegt:
            zeile->SetzeFahrer(name);
            zeile->sNeuerFahrer->clear();
            // StarteStarterFeldWizard reads this flag after the dialog and reloads the driver
            // lists.
            if (GlobalData)
                GlobalData->FahrerListeGeaendert = true;
            break;
        case TNeuerFahrer::Fehler:
            // The field keeps its text after a failure, so the user can correct it.
            ZeigeFehler(QStringLiteral("Der Fahrer ") + name +
                        QStringLiteral(" konnte nicht angelegt werden:\n") + fehler);
            break;
        }
    }
}

void TFormStarterFeldWizard::Uebernahme()
{
    // Must come first: it moves the created names into the driver boxes, which UebertrageAuswahl
    // reads later.
    NeueFahrerAnlegen();
    m_Ergebnis = 1;
    SpeichereSplitter();
    accept();
}

void TFormStarterFeldWizard::SpeichereSplitter()
{
    const QList<int> groessen = sSplitter->sizes();
    // A left list dragged shut has width 0 and is not stored, so the last usable width remains.
    if (!groessen.isEmpty() && groessen.first() > 0)
        RegSchreibeString(RegKeyEinstellungen, WizardSplitterWert,
                          QString::number(groessen.first()));
}

void TFormStarterFeldWizard::UebertrageAuswahl()
{
    if (!m_Auswahl)
        return;
    // An empty box is handed over as a single blank, the same value that resets a row below.
    auto leer = [](const QString& name) { return name.isEmpty() ? QStringLiteral(" ") : name; };
    if (m_Kurs > 0) {
        // Digital tracks need two passes: first all rows lose driver, car and code, so that
        // nothing of the former choice remains, then the used rows are written.
        for (int n = 1; n <= 8; ++n) {
            TFrameAuswahlOneFahrer* ziel = m_Auswahl->Zeilen[static_cast<std::size_t>(n)];
            ziel->SetzeFahrer(QStringLiteral(" "));
            ziel->SetzeFahrzeug(QStringLiteral(" "));
            ziel->SetzeSpur(0);
        }
        for (int n = 1; n <= 8; ++n) {
            const TFrameWizardOneFahrer* zeile = Zeilen[static_cast<std::size_t>(n)];
            // A row counts as used when it has a driver or a car. Row 3 with just a car hands over
            // a blank driver, the car and code 3; a wholly empty row keeps code 0.
            if (zeile->Fahrer().isEmpty() && zeile->Fahrzeug().isEmpty())
                continue;
            TFrameAuswahlOneFahrer* ziel = m_Auswahl->Zeilen[static_cast<std::size_t>(n)];
            ziel->SetzeFahrer(leer(zeile->Fahrer()));
            ziel->SetzeFahrzeug(leer(zeile->Fahrzeug()));
            ziel->SetzeSpur(n);
        }
        return;
    }
    // On analogue tracks the row is the lane, so no code is set. An empty row blanks its lane in
    // the selection, and lanes without an entry are not touched.
    for (int n = 1; n <= 8; ++n) {
        if (m_Spuren[static_cast<std::size_t>(n)] <= 0)
            continue;
        const TFrameWizardOneFahrer* zeile = Zeilen[static_cast<std::size_t>(n)];
        TFrameAuswahlOneFahrer* ziel = m_Auswahl->Zeilen[static_cast<std::size_t>(n)];
        ziel->SetzeFahrer(leer(zeile->Fahrer()));
        ziel->SetzeFahrzeug(leer(zeile->Fahrzeug()));
    }
}

void StarteStarterFeldWizard(TFrameAuswahlFahrer* auswahl, QWidget* owner)
{
    if (!auswahl)
        return;
    // Needed before the wizard is built: its constructor prefills the rows from the race records,
    // which this call brings up to date.
    auswahl->UebernehmeAuswahl();
    TFormStarterFeldWizard wizard(owner, auswahl);
    wizard.exec();
    // Also runs after a cancel, since created drivers remain. The cache is reloaded before the
    // selection's list, and both before the transfer, so that new names are already listed when
    // the rows are set.
    if (GlobalData && GlobalData->FahrerListeGeaendert) {
        if (DBCache)
            DBCache->LadeFahrerListe(false);
        auswahl->LadeFahrerListe(true);
        GlobalData->FahrerListeGeaendert = false;
    }
    if (wizard.Ergebnis() == 1)
        wizard.UebertrageAuswahl();
}
