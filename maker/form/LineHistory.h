// What the sender may get back in the list of message lines: the lines Clear All and Remove
// Selected took, and whether the lines as they stand were ever made into a greeting.
#pragma once

#include <QObject>
#include <QStringList>

class QAction;
class QListWidget;
class QUndoStack;

namespace kimbo {

class LineHistory : public QObject
{
    Q_OBJECT
public:
    explicit LineHistory(QListWidget& list, QObject* parent = nullptr);
    ~LineHistory() override;

    // Removes every line; Undo puts them back above the lines added since.
    void clearAll();
    // Removes the line at `row`; Undo puts it back at that place (or at the end when the
    // list is shorter by then).
    void removeRow(int row);
    // The list was replaced whole (Load, Open greeting): nothing before it can be undone.
    void forgetUndo();

    // Undoes the last Clear All or Remove Selected; nothing when there is none.
    void undo();
    bool canUndo() const;
    // "Undo", with the platform's shortcut (Ctrl+Z), enabled while there is something to undo.
    QAction* undoAction() const { return m_undoAction; }

    // The lines as they stand are in a greeting (just made, or just opened).
    void markMade();
    // Whether the list holds lines that were never made into a greeting.
    bool holdsUnmadeLines() const;

Q_SIGNALS:
    void canUndoChanged(bool canUndo);

private:
    QStringList lines() const;

    QListWidget& m_list;
    QUndoStack* m_stack;
    QAction* m_undoAction;
    QStringList m_made;
};

} // namespace kimbo
