// The marks in the list of message lines: a warning on each line the player's screen will cut
// and on each line with characters no font of this computer has, the reason in its tooltip.
#pragma once

#include <QObject>
#include <functional>

class QListWidget;

namespace kimbo {

struct LabelFont;

class CutLineMarks : public QObject
{
    Q_OBJECT
public:
    // `lineFont` gives the font the player will show the lines in.
    CutLineMarks(QListWidget& list, std::function<LabelFont()> lineFont);

    // Marks each line from `first` to `last` that the player's screen will cut, and unmarks
    // the others; every line when called without a range. A long list is measured a batch at
    // a time between the window's other events.
    void mark(int first = 0, int last = -1);

private:
    QListWidget& m_list;
    std::function<LabelFont()> m_lineFont;
};

} // namespace kimbo
