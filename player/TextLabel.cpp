// A text label with a transparent background that sizes itself to its text.
#include "TextLabel.h"

#include "FontChain.h"

#include <algorithm>
#include <utility>

namespace kimbo {

namespace {

// The most of one line that is ever measured: far more than any window shows.
constexpr std::size_t MaxMeasuredBytes = 4096;

// The length of the longest prefix of `text` no longer than `limit` bytes that ends between
// two UTF-8 characters.
std::size_t characterBoundary(const std::string& text, std::size_t limit)
{
    if (limit >= text.size())
        return text.size();
    while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0) == 0x80)
        --limit;
    return limit;
}

// The shortest prefix of `text` (at a character boundary) at least `width` pixels wide; the
// whole text when it is narrower.
std::string visiblePrefix(FontChain& font, const std::string& text, int width)
{
    if (width <= 0)
        return {};
    std::vector<std::size_t> ends; // where each character ends
    for (std::size_t i = 1; i <= text.size(); ++i) {
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ends.push_back(i);
    }
    // The first character whose prefix reaches `width`: binary search over the ends.
    std::size_t low = 0;
    std::size_t high = ends.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (font.width(text.substr(0, ends[middle])) >= width)
            high = middle;
        else
            low = middle + 1;
    }
    return text.substr(0, low < ends.size() ? ends[low] : text.size());
}

// The text's lines: a line break is a line feed, a carriage return or both together.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

} // namespace

TextLabel::TextLabel(std::string name)
    : Control(std::move(name))
{
}

TextLabel::~TextLabel() = default;

void TextLabel::setText(std::string text)
{
    m_text = std::move(text);
    layOut();
}

void TextLabel::setFont(const LabelFont& font)
{
    if (font == m_font)
        return;
    m_font = font;
    closeFont();
    layOut();
}

void TextLabel::setColor(SDL_Color color)
{
    m_color = color;
    m_renderedValid = false;
    update();
}

void TextLabel::setScale(int scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    closeFont();
    layOut();
}

void TextLabel::setVisibleArea(const SDL_Rect& area)
{
    m_visible = area;
    layOut();
}

void TextLabel::closeFont()
{
    m_rendered.clear();
    m_chain.reset();
    m_renderedValid = false;
}

FontChain& TextLabel::loadedFont()
{
    if (!m_chain) {
        m_chain = std::make_unique<FontChain>(m_font, m_scale);
        m_loadedFamily = m_chain->face(0).family;
    }
    return *m_chain;
}

void TextLabel::layOut()
{
    const SDL_Rect before = geometry();
    m_lines.clear();
    m_renderedValid = false;
    if (m_text.empty()) {
        setGeometry({before.x, before.y, 0, 0});
        return;
    }
    FontChain& font = loadedFont();
    const int visibleWidth = std::max(0, m_visible.x + m_visible.w - before.x);
    const int visibleBottom = m_visible.y + m_visible.h;
    // A line is as high as the first face makes it, and higher where a face of the chain that
    // draws some of it reaches further up or down.
    const int plainHeight = font.metrics({}).height;
    int width = 0;
    int y = 0;
    int lastHeight = plainHeight;
    const std::vector<std::string> lines = splitLines(m_text);
    for (const std::string& line : lines) {
        // Lines below the visible area are counted, not measured.
        int extra = 0;
        if (before.y + y < visibleBottom) {
            const std::string measured = line.substr(0, characterBoundary(line, MaxMeasuredBytes));
            const int lineWidth = font.width(measured);
            width = std::max(width, lineWidth);
            std::string shown =
                lineWidth <= visibleWidth ? measured : visiblePrefix(font, measured, visibleWidth);
            lastHeight = font.metrics(font.runs(shown)).height;
            extra = lastHeight - plainHeight;
            m_lines.push_back({std::move(shown), y});
        }
        y += font.lineSkip() + extra;
    }
    const int height = lines.size() == 1 ? lastHeight : y;
    setGeometry({before.x, before.y, width, height});
}

void TextLabel::renderLines() const
{
    m_rendered.clear();
    for (const Line& line : m_lines)
        m_rendered.push_back(m_chain->render(m_chain->runs(line.text), m_color));
    m_renderedValid = true;
}

void TextLabel::draw(SDL_Surface& target, const SDL_Rect& area) const
{
    if (m_lines.empty() || !m_chain)
        return;
    if (!m_renderedValid)
        renderLines();
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        SDL_Surface* rendered = m_rendered[i].get();
        if (!rendered)
            continue;
        const SDL_Rect place{geometry().x, geometry().y + m_lines[i].y, rendered->w, rendered->h};
        SDL_Rect shown;
        if (!intersect(area, place, shown))
            continue;
        SDL_Rect source{shown.x - place.x, shown.y - place.y, shown.w, shown.h};
        SDL_BlitSurface(rendered, &source, &target, &shown);
    }
}

} // namespace kimbo
