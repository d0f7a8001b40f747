// The message lines: the line being typed and "Add", the list, Remove Selected, Move Up and
// Down, Load, Clear All and Undo, and the marks on lines the player's screen will cut.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kimbo {

class CutLineMarks;
class LineHistory;
class LineList;
class MakerDialogs;
struct LabelFont;

class LinePanel : public QObject
{
    Q_OBJECT
public:
    // Builds the controls on `form`, where the design places them. `lineFont` gives the font
    // the lines are measured in; `openGreeting` opens a greeting that Load was given in place of
    // a text file.
    LinePanel(MakerDialogs& dialogs, QWidget* form, std::function<LabelFont()> lineFont,
              std::function<void(const QString&)> openGreeting);

    // The lines in list order.
    QStringList lines() const;
    int count() const;
    // The lines of an opened greeting in place of the list's; nothing before can be undone, and
    // they stand as made.
    void showLines(const QStringList& lines);
    // Empties the list; its lines come back with showLines.
    void clear();
    // Measures every line again (the font changed).
    void markCutLines();

    // The lines as they stand are in a greeting (just made, or just opened).
    void markMade();
    // Whether the list holds lines that were never made into a greeting.
    bool holdsUnmadeLines() const;

    // The controls, for the window's focus order.
    QLabel* Label4;
    QLineEdit* StringLine;
    QPushButton* BitBtn2;
    LineList* TheStrings;
    QPushButton* DelLine;
    QPushButton* MoveLineUp;
    QPushButton* MoveLineDown;
    QPushButton* BitBtn5;
    QPushButton* BitBtn7;
    QPushButton* UndoBtn;

private:
    void BitBtn2Click();
    void DelLineClick();
    void MoveLineUpClick();
    void MoveLineDownClick();
    void BitBtn5Click();
    void BitBtn7Click();
    void UndoBtnClick();
    void TheStringsClick();

    // The selected line's position, or -1 when not exactly one line is selected.
    int selectedRow() const;
    void clearSelection();
    void setLineButtonsEnabled(bool enabled);

    MakerDialogs& m_dialogs;
    QWidget* m_form;
    std::function<void(const QString&)> m_openGreeting;
    CutLineMarks* m_cutLines;
    // Undo for Clear All and Remove Selected, and whether the lines were made into a greeting.
    LineHistory* m_lineHistory;
};

} // namespace kimbo
