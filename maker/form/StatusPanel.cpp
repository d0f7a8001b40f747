// A status that fits its line: cut with an ellipsis before a "Details" link when too long.
#include "form/StatusPanel.h"

#include <QFontMetrics>

namespace kimbo {

namespace {

const QString DetailsLink = QStringLiteral("details");
const QString DetailsCaption = QStringLiteral("Details");

} // namespace

StatusPanel::StatusPanel(std::function<void(const QString&)> showDetails, QWidget* parent)
    : QLabel(parent)
    , m_showDetails(std::move(showDetails))
{
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setWordWrap(false);
    connect(this, &QLabel::linkActivated, this, [this](const QString& link) {
        if (link == DetailsLink && m_showDetails)
            m_showDetails(m_status);
    });
}

void StatusPanel::setStatus(const QString& text)
{
    m_status = text;
    setToolTip(text);
    layOut();
}

void StatusPanel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    layOut();
}

void StatusPanel::layOut()
{
    const QFontMetrics metrics(font());
    // The status as one line: a line break in it would only be cut off.
    const QString flat = m_status.simplified();
    m_cut = metrics.horizontalAdvance(flat) > width();
    if (!m_cut) {
        setText(flat.toHtmlEscaped());
        return;
    }
    const int room = width() - metrics.horizontalAdvance(QStringLiteral("  ") + DetailsCaption);
    const QString start = metrics.elidedText(flat, Qt::ElideRight, std::max(room, 0));
    setText(QStringLiteral("%1 <a href=\"%2\">%3</a>")
                .arg(start.toHtmlEscaped(), DetailsLink, DetailsCaption));
}

} // namespace kimbo
