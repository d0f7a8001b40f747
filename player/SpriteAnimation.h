// The bear's sprite animation control: frames side by side in one sheet, played on its own clock.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

namespace kimbo {

// Shows one frame of a sprite sheet at a time and moves to the next every AnimSpeed
// milliseconds. The frames lie side by side in a single row: with the frame count n, frame k
// (1-based) is the columns (k - 1)·w to k·w - 1, where w is the sheet's width div n.
class SpriteAnimation : public QWidget
{
    Q_OBJECT

public:
    explicit SpriteAnimation(QWidget* parent = nullptr);

    // Copies the picture's pixels, alpha included, into the sheet; frame number and frame
    // count stay as they are. A picture handed over (moved) is converted in place.
    void setSprite(QImage picture);
    const QImage& sprite() const { return m_sheet; }

    // Unchanged count: nothing. Otherwise the count becomes `count` when it lies in
    // 1 .. sheet width, else 1; a current frame beyond the new count goes back to frame 1.
    void setSpriteCount(int count);
    int spriteCount() const { return m_count; }

    // The current frame, 1-based; values outside 1 .. frame count are ignored.
    void setAnimPosition(int position);
    int animPosition() const { return m_position; }

    // Milliseconds per frame.
    void setAnimSpeed(int milliseconds);
    int animSpeed() const { return m_speed; }

    // How many rounds through the frames before the clock stops; 0 plays endlessly.
    void setAnimRepeat(int rounds);
    int animRepeat() const { return m_repeat; }

    // Whether the clock runs.
    void setAnimated(bool running);
    bool animated() const { return m_clock.isActive(); }

    // Drawing: centred in the control or at its top-left corner; a frame larger than the
    // control is shrunk, in proportion when proportional; with stretch it is always fitted.
    void setCenter(bool center);
    void setProportional(bool proportional);
    void setStretch(bool stretch);

    // What lies beneath the control: the part `area` (as large as the control) of `picture`.
    // With a backdrop the control draws every pixel of its own (the frame over the backdrop),
    // so nothing beneath it is drawn again for each frame; without one (the default) it draws
    // the frame alone. The picture is shared, not copied: pass the one drawn beneath.
    void setBackdrop(const QImage& picture, const QRect& area);

    // The pixels of the frame now showing.
    QRect frameRect() const;
    // Where the current frame lands in the control.
    QRect targetRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void nextFrame();

    QImage m_sheet;
    QImage m_backdrop;
    QRect m_backdropArea;
    QTimer m_clock;
    int m_count = 1;
    int m_position = 1;
    int m_speed = 200;
    int m_repeat = 0;
    int m_roundsDone = 0;
    bool m_center = true;
    bool m_proportional = true;
    bool m_stretch = false;
};

} // namespace kimbo
