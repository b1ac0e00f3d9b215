/*
 * Runs one wizard row whose choices live in the driver and car boxes themselves. Names come in
 * through the setters or by a drop, and both ways end in SetzeWizardName; Fahrer and Fahrzeug read
 * the current text back through WizardName. The row filters the events of its two boxes:
 * eventFilter accepts or refuses a drag by its kind, and NimmAbgelegt carries out the drop. Both
 * must map the boxes to the same kinds, 1 for driver and 2 for car.
 */
#include "race/ui/FrWizardOneFahrer.h"

#include "core/ui/LwComboBox.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>

namespace {

void SetzeWizardName(TLwComboBox* box, const QString& name)
{
    box->clear();
    if (name.trimmed().isEmpty())
        return;
    // The blank second entry is the user's way to empty the box; the activated handler in the
    // constructor clears it when that entry is chosen.
    box->addItems({name, QStringLiteral(" ")});
    box->setCurrentIndex(0);
}

QString WizardName(const TLwComboBox* box)
{
    // Text of blanks only counts as no choice; any other text is returned untrimmed.
    const QString text = box->currentText();
    return text.trimmed().isEmpty() ? QString() : text;
}

// The kind and name of a dragged wizard item; kind 0 when it is none.
int GezogenerWizardEintrag(const QMimeData* daten, QString& name)
{
    if (!daten || !daten->hasFormat(QString::fromLatin1(WizardMimeTyp)))
        return 0;
    const QString text = QString::fromUtf8(daten->data(QString::fromLatin1(WizardMimeTyp)));
    // For "2\nCar A" the name is "Car A" and the kind 2. Later line breaks stay in the name, and a
    // first line that is no number gives kind 0, which no box accepts.
    name = text.section(QLatin1Char('\n'), 1);
    return text.section(QLatin1Char('\n'), 0, 0).toInt();
}

} // namespace

TFrameWizardOneFahrer::TFrameWizardOneFahrer(int nummer, const QString& id, QWidget* parent)
    : QFrame(parent), m_Nummer(nummer)
{
    setObjectName(QStringLiteral("collectionWizard") + QString::number(nummer));
    sPanelID = new QLabel(id, this);
    sPanelID->setObjectName(QStringLiteral("sPanelID"));
    sPanelID->setMinimumWidth(40);
    sPanelID->setAlignment(Qt::AlignCenter);
    cbFahrer = new TLwComboBox(this);
    cbFahrer->setObjectName(QStringLiteral("cbFahrer"));
    cbFahrzeug = new TLwComboBox(this);
    cbFahrzeug->setObjectName(QStringLiteral("cbFahrzeug"));
    sNeuerFahrer = new QLineEdit(this);
    sNeuerFahrer->setObjectName(QStringLiteral("sNeuerFahrer"));
    sNeuerFahrer->setPlaceholderText(QStringLiteral("Neuer Fahrer"));
    for (TLwComboBox* box : {cbFahrer, cbFahrzeug}) {
        box->SetzeBackgroundColour(QColor(0xE0, 0xE0, 0xE0));
        box->setMinimumWidth(160);
        box->setAcceptDrops(true);
        box->installEventFilter(this);
        // This signal comes only from a choice by the user, so filling the box from code does not
        // trigger it. Each lambda holds its own box pointer.
        connect(box, &QComboBox::activated, this, [box](int index) {
            if (box->itemText(index).trimmed().isEmpty())
                box->clear();
        });
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->addWidget(cbFahrer, 1);
    layout->addWidget(cbFahrzeug, 1);
    layout->addWidget(sPanelID);
    layout->addWidget(sNeuerFahrer, 1);
}

std::array<QWidget*, 4> TFrameWizardOneFahrer::Spalten() const
{
    // The order must match the order in which the constructor adds the widgets to the layout.
    return {cbFahrer, cbFahrzeug, sPanelID, sNeuerFahrer};
}

void TFrameWizardOneFahrer::SetzeFahrer(const QString& name)
{
    SetzeWizardName(cbFahrer, name);
}

void TFrameWizardOneFahrer::SetzeFahrzeug(const QString& name)
{
    SetzeWizardName(cbFahrzeug, name);
}

QString TFrameWizardOneFahrer::Fahrer() const
{
    return WizardName(cbFahrer);
}

QString TFrameWizardOneFahrer::Fahrzeug() const
{
    return WizardName(cbFahrzeug);
}

void TFrameWizardOneFahrer::Leere()
{
    // Only the two boxes are emptied; the text for a new driver stays.
    cbFahrer->clear();
    cbFahrzeug->clear();
}

bool TFrameWizardOneFahrer::NimmAbgelegt(const QObject* box, const QMimeData* daten)
{
    const int erlaubt = box == cbFahrer ? 1 : box == cbFahrzeug ? 2 : 0;
    QString name;
    // An object that is neither box is refused before the data is read. A car over the driver box
    // fails too, since 2 is not 1.
    if (!erlaubt || GezogenerWizardEintrag(daten, name) != erlaubt)
        return false;
    SetzeWizardName(erlaubt == 1 ? cbFahrer : cbFahrzeug, name);
    return true;
}

bool TFrameWizardOneFahrer::eventFilter(QObject* objekt, QEvent* event)
{
    const int erlaubt = objekt == cbFahrer ? 1 : objekt == cbFahrzeug ? 2 : 0;
    if (erlaubt && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        // QDragEnterEvent derives from QDragMoveEvent, so this cast fits both event types.
        auto* e = static_cast<QDragMoveEvent*>(event);
        QString name;
        if (GezogenerWizardEintrag(e->mimeData(), name) == erlaubt)
            e->acceptProposedAction();
        else
            e->ignore();
        // Returning true keeps the combo box's own drag handling from changing the answer just
        // given.
        return true;
    }
    if (erlaubt && event->type() == QEvent::Drop) {
        auto* e = static_cast<QDropEvent*>(event);
        if (NimmAbgelegt(objekt, e->mimeData()))
            e->acceptProposedAction();
        // A refused drop is consumed as well, so the box never handles it itself.
        return true;
    }
    return QFrame::eventFilter(objekt, event);
}
