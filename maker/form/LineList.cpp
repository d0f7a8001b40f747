// The message line list: reports clicks once the selection they make is in place.
#include "form/LineList.h"

#include <QKeyEvent>

namespace kimbo {

LineList::LineList(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    // Every line is one row of text and its mark: laid out without measuring each, so that a
    // list of thousands stays quick to lay out again.
    setUniformItemSizes(true);
}

void LineList::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    Q_EMIT userClicked();
}

void LineList::keyPressEvent(QKeyEvent* event)
{
    const QItemSelection before = selectionModel()->selection();
    QListWidget::keyPressEvent(event);
    if (selectionModel()->selection() != before)
        Q_EMIT userClicked();
}

} // namespace kimbo
