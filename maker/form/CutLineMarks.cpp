#include "form/CutLineMarks.h"

#include "FontChain.h"
#include "LabelFont.h"
#include "window/PlayerScreen.h"
#include "fonts/FaceCoverage.h"

#include <QListWidget>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace kimbo {

namespace {

// The lines measured at one turn of the event loop: a few tens of milliseconds.
constexpr int CutLineBatch = 250;
const QString CutLineHint = QStringLiteral(
    "This line is wider than the greeting's screen: it will be cut at the screen's edge.");

// The note on a line with characters no font of this computer has.
QString unfacedNote(const std::vector<char32_t>& missing)
{
    QStringList named;
    for (const char32_t c : missing) {
        named
            << QStringLiteral("%1 (U+%2)")
                   .arg(QString::fromUcs4(&c, 1),
                        QString::number(uint(c), 16).rightJustified(4, QLatin1Char('0')).toUpper());
    }
    return QStringLiteral("No font on this computer can draw %1: the greeting shows a "
                          "replacement mark in %2 place.")
        .arg(named.join(QStringLiteral(", ")),
             missing.size() > 1 ? QStringLiteral("their") : QStringLiteral("its"));
}

} // namespace

CutLineMarks::CutLineMarks(QListWidget& list, std::function<LabelFont()> lineFont)
    : QObject(&list)
    , m_list(list)
    , m_lineFont(std::move(lineFont))
{
}

void CutLineMarks::mark(int first, int last)
{
    if (last < 0 || last >= m_list.count())
        last = m_list.count() - 1;
    if (first > last)
        return;
    // A long list is measured a batch at a time between the window's other events, so that
    // loading many lines does not hold the window.
    const int batchEnd = std::min(last, first + CutLineBatch - 1);
    if (batchEnd < last)
        QTimer::singleShot(0, this, [this, next = batchEnd + 1, last] { mark(next, last); });
    // Measured as the player measures its label, on the font files it will use.
    const LabelFont font = m_lineFont();
    const QIcon warning = m_list.style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (int row = first; row <= batchEnd; ++row) {
        QListWidgetItem* item = m_list.item(row);
        QStringList notes;
        try {
            const std::string line = item->text().toStdString();
            if (measureLine(font, line) > PlayerScreen::LineWidth)
                notes << CutLineHint;
            if (const std::vector<char32_t> missing = unfacedCharacters(font, line);
                !missing.empty())
                notes << unfacedNote(missing);
        } catch (const std::exception&) {
            // Without a font to measure with, no line is marked.
        }
        item->setIcon(notes.isEmpty() ? QIcon() : warning);
        item->setToolTip(notes.join(QLatin1Char('\n')));
    }
}

} // namespace kimbo
