// An invisible click area laid over something drawn in the skin.
#pragma once

#include <QWidget>

namespace kimbo {

// Draws nothing; a left-button press released inside it is a click.
class ClickArea : public QWidget
{
    Q_OBJECT

public:
    explicit ClickArea(QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

} // namespace kimbo
