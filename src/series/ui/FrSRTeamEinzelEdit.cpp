/*
 * Provides a list that exchanges text entries with other lists of its class, and a frame that
 * joins such a list to a team name. The drag handlers accept a drag only if Quelle finds another
 * such list, and dropEvent then leaves the transfer to NimmVon.
 */
#include "series/ui/FrSRTeamEinzelEdit.h"

#include <QDragEnterEvent>
#include <QLineEdit>
#include <QVBoxLayout>

TTeamDragListe::TTeamDragListe(QWidget* owner, bool behaeltEintraege)
    : QListWidget(owner), BehaeltEintraege(behaeltEintraege)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

bool TTeamDragListe::NimmVon(TTeamDragListe& quelle)
{
    if (&quelle == this)
        return false;
    const QList<QListWidgetItem*> gewaehlt = quelle.selectedItems();
    // Without a selection the current entry is taken; if there is none either, nothing moves.
    QListWidgetItem* eintrag = gewaehlt.isEmpty() ? quelle.currentItem() : gewaehlt.first();
    if (!eintrag)
        return false;
    // The text is copied before the entry is deleted below.
    const QString text = eintrag->text();
    // takeItem hands ownership to the caller, so the entry must be deleted here.
    if (!quelle.BehaeltEintraege)
        delete quelle.takeItem(quelle.row(eintrag));
    // A name already present is not added twice, yet it has left a source that gives up its
    // entries, and the result is still true.
    if (findItems(text, Qt::MatchExactly).isEmpty())
        addItem(text);
    return true;
}

QStringList TTeamDragListe::Eintraege() const
{
    QStringList texte;
    for (int i = 0; i < count(); ++i)
        texte << item(i)->text();
    return texte;
}

// source() is null for a drag from another application, so that case and a drag from this list
// both give nullptr.
TTeamDragListe* TTeamDragListe::Quelle(const QDropEvent* e) const
{
    auto* q = qobject_cast<TTeamDragListe*>(e->source());
    return q == this ? nullptr : q;
}

void TTeamDragListe::dragEnterEvent(QDragEnterEvent* e)
{
    if (Quelle(e))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TTeamDragListe::dragMoveEvent(QDragMoveEvent* e)
{
    if (Quelle(e))
        e->acceptProposedAction();
    else
        e->ignore();
}

// The base class handler is not called, since it would insert the dropped data itself in addition
// to NimmVon.
void TTeamDragListe::dropEvent(QDropEvent* e)
{
    TTeamDragListe* q = Quelle(e);
    if (!q) {
        e->ignore();
        return;
    }
    NimmVon(*q);
    // The move is done here; the source must not delete the entry a second time.
    e->setDropAction(Qt::CopyAction);
    e->accept();
}

TFrameSRTeamEinzelEdit::TFrameSRTeamEinzelEdit(QWidget* owner) : QFrame(owner)
{
    setFrameShape(QFrame::StyledPanel);
    sTeamname = new QLineEdit(this);
    sTeamname->setObjectName(QStringLiteral("sTeamname"));
    lbGruppe = new TTeamDragListe(this, false);
    lbGruppe->setObjectName(QStringLiteral("lbGruppe"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sTeamname);
    layout->addWidget(lbGruppe, 1);
    setMinimumSize(160, 200);
}

QString TFrameSRTeamEinzelEdit::TeamName() const
{
    return sTeamname->text();
}
