/*
 * Moves or copies one name between list boxes by drag and drop. The drag handlers accept only a
 * different QListWidget as source, and the drop passes that source to UebernehmeAus, which changes
 * both lists first and then calls their OnGeaendert callbacks.
 */
#include "series/ui/SRGruppenListe.h"

#include <QDropEvent>

TSRGruppenListe::TSRGruppenListe(QWidget* owner, bool kopierQuelle)
    : QListWidget(owner), m_KopierQuelle(kopierQuelle)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

QStringList TSRGruppenListe::Eintraege() const
{
    QStringList texte;
    for (int i = 0; i < count(); ++i)
        texte << item(i)->text();
    return texte;
}

bool TSRGruppenListe::UebernehmeAus(QListWidget* quelle)
{
    if (!quelle || quelle == this)
        return false;
    // The order of selectedItems need not be the row order, so the rows are walked from the top:
    // with rows 4 and 2 selected, row 2 is taken.
    const QList<QListWidgetItem*> gewaehlt = quelle->selectedItems();
    QListWidgetItem* eintrag = nullptr;
    for (int i = 0; i < quelle->count() && !eintrag; ++i)
        if (gewaehlt.contains(quelle->item(i)))
            eintrag = quelle->item(i);
    if (!eintrag)
        return false;
    // Copied now, because the delete below frees the entry.
    const QString name = eintrag->text();
    auto* gruppenQuelle = qobject_cast<TSRGruppenListe*>(quelle);
    // A source that is a plain QListWidget fails the cast and therefore loses its entry too.
    if (!(gruppenQuelle && gruppenQuelle->m_KopierQuelle))
        delete quelle->takeItem(quelle->row(eintrag));
    // When the name is already here, the source has still given up its entry, so both callbacks
    // run and the result is true.
    if (!Eintraege().contains(name))
        addItem(name);
    if (OnGeaendert)
        OnGeaendert();
    if (gruppenQuelle && gruppenQuelle->OnGeaendert)
        gruppenQuelle->OnGeaendert();
    return true;
}

void TSRGruppenListe::dragEnterEvent(QDragEnterEvent* event)
{
    if (qobject_cast<QListWidget*>(event->source()) && event->source() != this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TSRGruppenListe::dragMoveEvent(QDragMoveEvent* event)
{
    if (qobject_cast<QListWidget*>(event->source()) && event->source() != this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TSRGruppenListe::dropEvent(QDropEvent* event)
{
    // The lists are changed here; Qt's own move would delete the source row a second time.
    UebernehmeAus(qobject_cast<QListWidget*>(event->source()));
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}
