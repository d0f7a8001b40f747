// Clear All and Remove Selected as undoable steps on Qt's undo stack.
#include "form/LineHistory.h"

#include <QAction>
#include <QListWidget>
#include <QUndoCommand>
#include <QUndoStack>
#include <memory>

namespace kimbo {

namespace {

// Copies the texts in its constructor because QUndoStack::push runs redo at once, after which the
// items are gone. Only texts are kept, so undo makes new items.
class ClearAllStep : public QUndoCommand
{
public:
    explicit ClearAllStep(QListWidget& list)
        : QUndoCommand(QStringLiteral("Clear All"))
        , m_list(list)
    {
        for (int i = 0; i < list.count(); ++i)
            m_lines << list.item(i)->text();
    }
    void redo() override { m_list.clear(); }
    // Clearing A, B, then adding C and undoing gives A, B, C.
    void undo() override { m_list.insertItems(0, m_lines); }

private:
    QListWidget& m_list;
    QStringList m_lines;
};

class RemoveStep : public QUndoCommand
{
public:
    RemoveStep(QListWidget& list, int row)
        : QUndoCommand(QStringLiteral("Remove Selected"))
        , m_list(list)
        , m_row(row)
        , m_text(list.item(row)->text())
    {
    }
    // takeItem hands the item over to its caller; the temporary unique_ptr deletes it, which would
    // otherwise leak.
    void redo() override { std::unique_ptr<QListWidgetItem>(m_list.takeItem(m_row)); }
    // Row 5 taken from a list that has since shrunk to 3 lines goes back at 3, the end.
    void undo() override { m_list.insertItem(std::min(m_row, m_list.count()), m_text); }

private:
    QListWidget& m_list;
    int m_row;
    QString m_text;
};

} // namespace

LineHistory::LineHistory(QListWidget& list, QObject* parent)
    : QObject(parent)
    , m_list(list)
    , m_stack(new QUndoStack(this))
    , m_undoAction(new QAction(QStringLiteral("Undo"), this))
{
    m_undoAction->setObjectName(QStringLiteral("UndoAction"));
    m_undoAction->setShortcut(QKeySequence::Undo);
    m_undoAction->setShortcutContext(Qt::WindowShortcut);
    // canUndoChanged is sent only on a change, so the disabled start has to be set by hand.
    m_undoAction->setEnabled(false);
    connect(m_undoAction, &QAction::triggered, this, &LineHistory::undo);
    connect(m_stack, &QUndoStack::canUndoChanged, this, [this](bool can) {
        m_undoAction->setEnabled(can);
        Q_EMIT canUndoChanged(can);
    });
}

LineHistory::~LineHistory()
{
    // The stack empties itself as it goes: nothing is told of that any more.
    m_stack->disconnect(this);
}

void LineHistory::clearAll()
{
    if (m_list.count() == 0)
        return;
    m_stack->push(new ClearAllStep(m_list));
}

void LineHistory::removeRow(int row)
{
    // RemoveStep reads the item's text without a check, and item() is null outside 0 to count - 1.
    if (row < 0 || row >= m_list.count())
        return;
    m_stack->push(new RemoveStep(m_list, row));
}

void LineHistory::forgetUndo()
{
    m_stack->clear();
}

void LineHistory::undo()
{
    m_stack->undo();
}

bool LineHistory::canUndo() const
{
    return m_stack->canUndo();
}

void LineHistory::markMade()
{
    m_made = lines();
}

// Texts are compared in order: once A, B was made, B, A counts as unmade. An empty list never
// does.
bool LineHistory::holdsUnmadeLines() const
{
    return m_list.count() > 0 && lines() != m_made;
}

QStringList LineHistory::lines() const
{
    QStringList result;
    for (int i = 0; i < m_list.count(); ++i)
        result << m_list.item(i)->text();
    return result;
}

} // namespace kimbo
