// The bear's sprite animation control.
#include "SpriteAnimation.h"

#include <QPainter>
#include <utility>

namespace kimbo {

SpriteAnimation::SpriteAnimation(QWidget* parent)
    : QWidget(parent)
{
    // Only the frame is drawn; whatever lies beneath shows through its transparent pixels.
    setAttribute(Qt::WA_NoSystemBackground);
    m_clock.setTimerType(Qt::CoarseTimer);
    m_clock.setInterval(m_speed);
    connect(&m_clock, &QTimer::timeout, this, &SpriteAnimation::nextFrame);
}

// Sheets are kept premultiplied: the format the painter blends from without converting.
void SpriteAnimation::setSprite(QImage picture)
{
    picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    m_sheet = std::move(picture);
    update();
}

void SpriteAnimation::setBackdrop(const QImage& picture, const QRect& area)
{
    m_backdrop = picture;
    m_backdropArea = area;
    setAttribute(Qt::WA_OpaquePaintEvent, !m_backdrop.isNull());
    update();
}

void SpriteAnimation::setSpriteCount(int count)
{
    if (count == m_count)
        return;
    m_count = (count >= 1 && count <= m_sheet.width()) ? count : 1;
    if (m_count < m_position)
        m_position = 1;
    update();
}

void SpriteAnimation::setAnimPosition(int position)
{
    if (position < 1 || position > m_count || position == m_position)
        return;
    m_position = position;
    update();
}

void SpriteAnimation::setAnimSpeed(int milliseconds)
{
    m_speed = milliseconds;
    m_clock.setInterval(qMax(1, milliseconds));
}

void SpriteAnimation::setAnimRepeat(int rounds)
{
    m_repeat = qMax(0, rounds);
    m_roundsDone = 0;
}

void SpriteAnimation::setAnimated(bool running)
{
    if (running)
        m_clock.start();
    else
        m_clock.stop();
}

void SpriteAnimation::setCenter(bool center)
{
    m_center = center;
    update();
}

void SpriteAnimation::setProportional(bool proportional)
{
    m_proportional = proportional;
    update();
}

void SpriteAnimation::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

QRect SpriteAnimation::frameRect() const
{
    const int w = m_sheet.width() / m_count;
    return QRect((m_position - 1) * w, 0, w, m_sheet.height());
}

QRect SpriteAnimation::targetRect() const
{
    QSize size = frameRect().size();
    if (size.isEmpty())
        return {};
    if (m_stretch || size.width() > width() || size.height() > height())
        size.scale(this->size(), m_proportional ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
    QRect target(QPoint(0, 0), size);
    if (m_center)
        target.moveCenter(rect().center());
    return target;
}

void SpriteAnimation::paintEvent(QPaintEvent*)
{
    const QRect source = frameRect();
    QPainter painter(this);
    if (!m_backdrop.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), m_backdrop, m_backdropArea);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (source.isEmpty())
        return;
    const QRect target = targetRect();
    if (target.size() != source.size())
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_sheet, source);
}

void SpriteAnimation::nextFrame()
{
    if (m_position < m_count) {
        ++m_position;
    } else {
        m_position = 1;
        if (m_repeat > 0 && ++m_roundsDone >= m_repeat)
            m_clock.stop();
    }
    update();
}

} // namespace kimbo
