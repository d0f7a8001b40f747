// A text label with a transparent background that sizes itself to its text.
#include "controls/TextLabel.h"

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
    if (m_chain) {
        renderLines();
        update(inkBox());
    }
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
    m_lines.clear();
    m_chain.reset();
}

FontChain& TextLabel::loadedFont()
{
    if (!m_chain) {
        m_chain = std::make_unique<FontChain>(m_font, m_scale);
        m_loadedFamily = m_chain->face(0).family;
    }
    return *m_chain;
}

SDL_Rect TextLabel::inkBox() const
{
    SDL_Rect ink{0, 0, 0, 0};
    for (std::size_t i = 0; i < m_rendered.size() && i < m_lines.size(); ++i) {
        const SDL_Rect& place = m_rendered[i].place;
        if (!m_rendered[i].picture)
            continue;
        ink = unite(ink, {geometry().x + place.x, geometry().y + m_lines[i].y + place.y, place.w,
                          place.h});
    }
    return ink;
}

void TextLabel::layOut()
{
    const SDL_Rect before = geometry();
    const SDL_Rect inkBefore = inkBox();
    m_lines.clear();
    m_rendered.clear();
    if (m_text.empty()) {
        setGeometry({before.x, before.y, 0, 0});
        update(inkBefore);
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
            TextLine laidOut = font.layOut(measured);
            width = std::max(width, laidOut.width);
            lastHeight = font.metrics(laidOut).height;
            extra = lastHeight - plainHeight;
            m_lines.push_back({std::move(laidOut), y, visibleWidth});
        }
        y += font.lineSkip() + extra;
    }
    const int height = lines.size() == 1 ? lastHeight : y;
    setGeometry({before.x, before.y, width, height});
    renderLines();
    // The old text's ink goes wherever it reached, and the new one's shows wherever it reaches.
    update(inkBefore);
    update(inkBox());
}

void TextLabel::renderLines()
{
    m_rendered.clear();
    for (const Line& line : m_lines)
        m_rendered.push_back(m_chain->render(line.laidOut, m_color, line.visibleWidth));
}

void TextLabel::draw(SDL_Surface& target, const SDL_Rect& area) const
{
    for (std::size_t i = 0; i < m_rendered.size() && i < m_lines.size(); ++i) {
        SDL_Surface* rendered = m_rendered[i].picture.get();
        if (!rendered)
            continue;
        const SDL_Rect& at = m_rendered[i].place;
        const SDL_Rect place{geometry().x + at.x, geometry().y + m_lines[i].y + at.y, at.w, at.h};
        SDL_Rect shown;
        if (!intersect(area, place, shown))
            continue;
        SDL_Rect source{shown.x - place.x, shown.y - place.y, shown.w, shown.h};
        SDL_BlitSurface(rendered, &source, &target, &shown);
    }
}

} // namespace kimbo
