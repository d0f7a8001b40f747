// The maker's live sample: a line as the player will show it.
#pragma once

#include "LabelFont.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>

namespace kimbo {

class FontChain;

// Draws its text on the greeting screen's black with the player's own text library: the faces of
// the font's chain, FriBidi's order and HarfBuzz's shaping (TextLayout), FreeType's glyphs and the
// colour emoji scaled to the text (GlyphPainter). So the sender sees the line as the friend will:
// in the chosen face, size and weight, right-to-left lines and emoji included. The sample stands at
// the top left of its area and grows with its text and its ink (the dots under Arabic letters),
// cut at the area's edges. A font that cannot be read leaves the sample empty.
class TextSample : public QWidget
{
    Q_OBJECT
public:
    TextSample(const QRect& area, QWidget* parent);
    ~TextSample() override;

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    // The font the player will draw the lines in.
    void setLineFont(const LabelFont& font);
    const LabelFont& lineFont() const { return m_font; }
    void setColor(const QColor& color);
    const QColor& color() const { return m_color; }

    // The sample as it is shown: the line's box and its ink, on black.
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void redraw();

    const QRect m_area;
    QString m_text;
    LabelFont m_font;
    QColor m_color = Qt::white;
    std::unique_ptr<FontChain> m_chain; // m_font's faces, opened when first drawn
    QImage m_picture;
};

} // namespace kimbo
