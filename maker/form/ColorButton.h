// A push button that shows a colour as a swatch; the window decides how a click picks a colour.
#pragma once

#include <QColor>
#include <QPushButton>

namespace kimbo {

class ColorButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ColorButton(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    // Takes the colour; colorChanged follows only when it differs from the current one.
    void setColor(const QColor& color);

Q_SIGNALS:
    void colorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = Qt::black;
};

} // namespace kimbo
