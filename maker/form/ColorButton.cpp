// The colour button: a 16-pixel swatch framed by a 2-pixel border on a push button.
#include "form/ColorButton.h"

#include <QPainter>

namespace kimbo {

namespace {
constexpr int SwatchSize = 16;
constexpr int BorderWidth = 2;
} // namespace

ColorButton::ColorButton(QWidget* parent)
    : QPushButton(parent)
{
}

void ColorButton::setColor(const QColor& color)
{
    // rgb() leaves the alpha out, so a colour that differs from the current one in alpha alone
    // counts as equal: it is not stored, and neither repaint nor signal follows.
    if (color.rgb() == m_color.rgb())
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged(m_color);
}

void ColorButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    // 16 + 2 * 2 = 20 pixels a side; the colour filled over the middle 16 leaves the border
    // showing.
    const int outer = SwatchSize + 2 * BorderWidth;
    QRect frame(0, 0, outer, outer);
    frame.moveCenter(rect().center());
    if (isDown())
        frame.translate(1, 1);
    painter.fillRect(frame,
                     isEnabled() ? palette().color(QPalette::ButtonText)
                                 : palette().color(QPalette::Mid));
    painter.fillRect(frame.adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth), m_color);
}

} // namespace kimbo
