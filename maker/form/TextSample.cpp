// The maker's live sample, drawn by the player's text library.
#include "form/TextSample.h"

#include "FontChain.h"

#include <QPainter>
#include <algorithm>
#include <exception>

namespace kimbo {

namespace {

// The most of a line that is laid out: far more than the sample's area shows.
constexpr qsizetype MaxSampleCharacters = 1000;

} // namespace

TextSample::TextSample(const QRect& area, QWidget* parent)
    : QWidget(parent)
    , m_area(area)
{
    setGeometry(QRect(area.topLeft(), QSize(0, 0)));
}

TextSample::~TextSample() = default;

void TextSample::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    redraw();
}

void TextSample::setLineFont(const LabelFont& font)
{
    if (font == m_font && m_chain)
        return;
    m_font = font;
    m_chain.reset();
    redraw();
}

void TextSample::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    redraw();
}

void TextSample::redraw()
{
    QString shown = m_text.left(MaxSampleCharacters);
    if (shown.size() < m_text.size() && shown.back().isHighSurrogate())
        shown.chop(1);
    FontChain::Drawing drawing;
    int width = 0;
    int height = 0;
    // Until the form gives it a font with a size, the sample draws nothing.
    if (m_font.pixelHeight > 0 || m_font.pointSize > 0) {
        try {
            if (!m_chain)
                m_chain = std::make_unique<FontChain>(m_font, 1);
            const TextLine line = m_chain->layOut(shown.toStdString());
            width = line.width;
            height = m_chain->metrics(line).height;
            const SDL_Color color{Uint8(m_color.red()), Uint8(m_color.green()),
                                  Uint8(m_color.blue()), 255};
            drawing = m_chain->render(line, color, m_area.width());
        } catch (const std::exception&) {
            // A cosmetic failure: without a font to draw with, the sample shows nothing.
            m_chain.reset();
            drawing = {};
            width = height = 0;
        }
    }

    // The line's box from its pen's start and the top of its line, grown to the ink right of
    // and below it, as far as the area reaches.
    const SDL_Rect& ink = drawing.place;
    if (drawing.picture) {
        width = std::max(width, ink.x + ink.w);
        height = std::max(height, ink.y + ink.h);
    }
    width = std::clamp(width, 0, m_area.width());
    height = std::clamp(height, 0, m_area.height());
    m_picture = QImage(width, height, QImage::Format_RGB32);
    m_picture.fill(Qt::black);
    if (SDL_Surface* picture = drawing.picture.get()) {
        // The ink's straight alpha laid over the black.
        for (int y = std::max(0, -ink.y); y < ink.h && ink.y + y < height; ++y) {
            const auto* from = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(picture->pixels) + std::ptrdiff_t(y) * picture->pitch);
            auto* to = reinterpret_cast<QRgb*>(m_picture.scanLine(ink.y + y));
            for (int x = std::max(0, -ink.x); x < ink.w && ink.x + x < width; ++x) {
                const Uint32 p = from[x];
                const unsigned a = p >> 24;
                const auto over = [a](unsigned c) { return int((c * a + 127) / 255); };
                to[ink.x + x] = qRgb(over(p >> 16 & 0xFF), over(p >> 8 & 0xFF), over(p & 0xFF));
            }
        }
    }
    setGeometry(QRect(m_area.topLeft(), m_picture.size()));
    update();
}

void TextSample::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

} // namespace kimbo
