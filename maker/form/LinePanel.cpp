/*
 * Builds the controls for editing the message lines and carries out their clicks. The texts live
 * in the list widget itself; Remove Selected, Clear All and Undo change it through the line
 * history, while adding, moving and loading change it directly and record no undo step. Whatever
 * inserts rows, an undo or a move included, sets off the model's rowsInserted, which has those
 * rows checked for cutting. The line buttons act on the selected row; the remove and move handlers
 * clear the selection when done, so the user picks a line again before the next step.
 */
#include "form/LinePanel.h"

#include "LabelFont.h"
#include "MakerArt.h"
#include "MakerDialogs.h"
#include "form/CutLineMarks.h"
#include "form/FormControls.h"
#include "form/LineHistory.h"
#include "form/LineList.h"
#include "greeting/GreetingOpener.h"
#include "greeting/TextFileLoad.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kimbo {

using FormControls::bind;
using FormControls::label;
using FormControls::pictureButton;

// The panel, like the edit line and the list, is a child of `form` and is deleted with it.
// `dialogs` is kept by reference and must outlive the panel.
LinePanel::LinePanel(MakerDialogs& dialogs, QWidget* form, std::function<LabelFont()> lineFont,
                     std::function<void(const QString&)> openGreeting)
    : QObject(form)
    , m_dialogs(dialogs)
    , m_form(form)
    , m_openGreeting(std::move(openGreeting))
{
    Label4 = label(form, "Label4", QStringLiteral("Message Strings:"), QRect(16, 160, 120, 14));
    StringLine = new QLineEdit(form);
    StringLine->setObjectName(QStringLiteral("StringLine"));
    StringLine->setGeometry(16, 184, 296, 21);

    BitBtn2 = pictureButton(form, "BitBtn2", QStringLiteral("Add"),
                            buttonIcon(QStringLiteral("list-add"), QStringLiteral("add")),
                            QRect(328, 181, 64, 26));
    bind(BitBtn2, this, &LinePanel::BitBtn2Click);

    TheStrings = new LineList(form);
    TheStrings->setObjectName(QStringLiteral("TheStrings"));
    TheStrings->setGeometry(16, 216, 296, 168);
    // The mark of a line the screen will cut, no higher than the line itself.
    TheStrings->setIconSize(QSize(12, 12));
    connect(TheStrings, &LineList::userClicked, this,
            [this] { runReported([this] { TheStringsClick(); }); });
    // New lines, added or loaded, are measured as they come.
    m_cutLines = new CutLineMarks(*TheStrings, std::move(lineFont));
    // Loading 40 lines into an empty list arrives here as one call with first 0 and last 39, since
    // the list is not sorted.
    connect(TheStrings->model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { m_cutLines->mark(first, last); });

    DelLine = pictureButton(form, "DelLine", QStringLiteral("Remove Selected"),
                            buttonIcon(QStringLiteral("list-remove"), QStringLiteral("remove")),
                            QRect(328, 216, 144, 30), QStringLiteral("Remove selected string"));
    bind(DelLine, this, &LinePanel::DelLineClick);
    MoveLineUp = pictureButton(form, "MoveLineUp", QStringLiteral("   Move Up"),
                               buttonIcon(QStringLiteral("go-up"), QStringLiteral("up")),
                               QRect(328, 248, 142, 30), QStringLiteral("Move string line up"));
    bind(MoveLineUp, this, &LinePanel::MoveLineUpClick);
    MoveLineDown = pictureButton(form, "MoveLineDown", QStringLiteral("Move Down"),
                                 buttonIcon(QStringLiteral("go-down"), QStringLiteral("down")),
                                 QRect(328, 280, 142, 30), QStringLiteral("Move string line down"));
    bind(MoveLineDown, this, &LinePanel::MoveLineDownClick);
    setLineButtonsEnabled(false);

    BitBtn5 =
        pictureButton(form, "BitBtn5", QStringLiteral("Load"),
                      buttonIcon(QStringLiteral("document-open"), QStringLiteral("load")),
                      QRect(328, 312, 142, 30), QStringLiteral("Open strings from text file"));
    bind(BitBtn5, this, &LinePanel::BitBtn5Click);
    BitBtn7 = pictureButton(form, "BitBtn7", QStringLiteral("Clear All"),
                            buttonIcon(QStringLiteral("edit-clear"), QStringLiteral("clear")),
                            QRect(328, 344, 144, 30), QStringLiteral("Remove all strings "));
    bind(BitBtn7, this, &LinePanel::BitBtn7Click);

    // Above the list's right end: Clear All and Remove Selected taken back (Ctrl+Z).
    m_lineHistory = new LineHistory(*TheStrings, this);
    // A shortcut works only once its action belongs to a widget; without this the button would
    // still undo, but the keys would not.
    form->addAction(m_lineHistory->undoAction());
    // Ends at 252 + 60 = 312, the list's right edge (16 + 296), and at 156 + 26 = 182, just above
    // the edit line at 184.
    UndoBtn = pictureButton(form, "UndoBtn", QStringLiteral("Undo"),
                            buttonIcon(QStringLiteral("edit-undo"), QStringLiteral("undo")),
                            QRect(252, 156, 60, 26),
                            QStringLiteral("Bring back the lines Clear All or Remove Selected took "
                                           "(Ctrl+Z)"));
    UndoBtn->setEnabled(false);
    bind(UndoBtn, this, &LinePanel::UndoBtnClick);
    connect(m_lineHistory, &LineHistory::canUndoChanged, UndoBtn, &QWidget::setEnabled);
}

QStringList LinePanel::lines() const
{
    QStringList result;
    result.reserve(TheStrings->count());
    for (int i = 0; i < TheStrings->count(); ++i)
        result << TheStrings->item(i)->text();
    return result;
}

int LinePanel::count() const
{
    return TheStrings->count();
}

void LinePanel::showLines(const QStringList& lines)
{
    // addItems appends, so the list must have been emptied with clear() before. markMade copies
    // the list as it stands and so has to come after this.
    TheStrings->addItems(lines);
    clearSelection();
    m_lineHistory->forgetUndo();
    m_lineHistory->markMade();
}

void LinePanel::clear()
{
    // Goes past the history, unlike Clear All: no step is recorded, and older steps stay until
    // showLines drops them.
    TheStrings->clear();
}

void LinePanel::markCutLines()
{
    m_cutLines->mark();
}

void LinePanel::markMade()
{
    m_lineHistory->markMade();
}

bool LinePanel::holdsUnmadeLines() const
{
    return m_lineHistory->holdsUnmadeLines();
}

void LinePanel::BitBtn2Click()
{
    // The text goes to the end as typed, and an empty one is added as a blank line.
    TheStrings->addItem(StringLine->text());
    StringLine->clear();
}

void LinePanel::DelLineClick()
{
    const int row = selectedRow();
    if (row >= 0) {
        m_lineHistory->removeRow(row);
        // When the current row goes, Qt may select a neighbour in its place; clearing that keeps a
        // line the user never picked from being acted on.
        clearSelection();
    }
    setLineButtonsEnabled(false);
}

void LinePanel::MoveLineUpClick()
{
    const int row = selectedRow();
    // Stops both for -1, no single selection, and for 0, a line already at the top.
    if (row <= 0 || TheStrings->count() == 0)
        return;
    // takeItem runs before insertItem, so the new position counts in the shortened list: in A, B,
    // C, row 2 leaves A, B, and inserting at 1 gives A, C, B.
    TheStrings->insertItem(row - 1, TheStrings->takeItem(row));
    clearSelection();
    // The selection was just cleared, so selectedRow() is -1 and both move buttons go off until
    // the next click in the list.
    MoveLineUp->setEnabled(selectedRow() >= 0);
    MoveLineDown->setEnabled(false);
}

void LinePanel::MoveLineDownClick()
{
    const int row = selectedRow();
    if (row < 0 || row >= TheStrings->count() - 1)
        return;
    // Again counted after the take: in A, B, C, row 0 leaves B, C, and inserting at 1 gives B, A,
    // C.
    TheStrings->insertItem(row + 1, TheStrings->takeItem(row));
    clearSelection();
    MoveLineUp->setEnabled(selectedRow() >= 0);
    MoveLineDown->setEnabled(false);
}

void LinePanel::BitBtn5Click()
{
    const std::optional<QString> path = m_dialogs.openTextFile(m_form);
    if (!path)
        return;
    // Asked before the file is read as text: a greeting is handed on whole, and nothing below
    // touches the list.
    if (GreetingOpener::isGreeting(*path)) {
        m_openGreeting(*path);
        return;
    }
    const QStringList lines = TextFileLoad::read(*path);
    TheStrings->clear();
    TheStrings->addItems(lines);
    clearSelection();
    // Older steps belong to the replaced list, and undoing one would mix its lines into the loaded
    // ones. markMade is not called, so loaded lines count as unmade unless they equal the last
    // made ones.
    m_lineHistory->forgetUndo();
}

void LinePanel::BitBtn7Click()
{
    m_lineHistory->clearAll();
}

void LinePanel::UndoBtnClick()
{
    m_lineHistory->undo();
}

void LinePanel::TheStringsClick()
{
    // Works both ways: a click that leaves no line selected turns the buttons off.
    setLineButtonsEnabled(TheStrings->count() > 0 && selectedRow() >= 0);
}

int LinePanel::selectedRow() const
{
    const QList<QListWidgetItem*> selected = TheStrings->selectedItems();
    return selected.size() == 1 ? TheStrings->row(selected.front()) : -1;
}

void LinePanel::clearSelection()
{
    // Clears the current index along with the selection. The list sends no userClicked for this,
    // so callers set the buttons themselves.
    TheStrings->selectionModel()->clear();
}

void LinePanel::setLineButtonsEnabled(bool enabled)
{
    DelLine->setEnabled(enabled);
    MoveLineUp->setEnabled(enabled);
    MoveLineDown->setEnabled(enabled);
}

} // namespace kimbo
