// A text label with a transparent background that sizes itself to its text.
#include "TextLabel.h"

#include "FontFinder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace kimbo {

namespace {

// Characters are never drawn larger than this many design pixels: a larger size could show no
// more than a corner of one letter, and would cost time and memory for nothing.
constexpr int MaxCharacterPixels = 1000;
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

int widthOf(TTF_Font* font, const std::string& text)
{
    int w = 0;
    int h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0)
        return 0;
    return w;
}

// The shortest prefix of `text` (at a character boundary) at least `width` pixels wide; the
// whole text when it is narrower.
std::string visiblePrefix(TTF_Font* font, const std::string& text, int width)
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
        if (widthOf(font, text.substr(0, ends[middle])) >= width)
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

TextLabel::~TextLabel()
{
    m_rendered.clear();
    closeFont();
    if (m_ttfStarted)
        TTF_Quit();
}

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
    if (m_ttf) {
        TTF_CloseFont(m_ttf);
        m_ttf = nullptr;
    }
    m_renderedValid = false;
}

TTF_Font* TextLabel::loadedFont()
{
    if (m_ttf)
        return m_ttf;
    if (!m_ttfStarted) {
        if (TTF_Init() != 0)
            throw std::runtime_error(std::string("Cannot start the font engine: ") + TTF_GetError());
        m_ttfStarted = true;
    }
    const FontFace face = findFont(m_font.family, m_font.bold);
    // Points are at 96 dots per inch, pixel heights at 72 (one point a pixel); both times the
    // desktop's density. The size is the height of the characters (the em).
    int size = m_font.pointSize > 0 ? m_font.pointSize : m_font.pixelHeight;
    const unsigned dpi = unsigned(m_font.pointSize > 0 ? 96 : 72) * unsigned(m_scale);
    if (size <= 0)
        size = 1;
    const int largest = m_font.pointSize > 0 ? MaxCharacterPixels * 72 / 96 : MaxCharacterPixels;
    size = std::min(size, largest);
    m_ttf = TTF_OpenFontIndexDPI(face.path.c_str(), size, face.index, dpi, dpi);
    if (!m_ttf)
        throw std::runtime_error("Cannot read the font " + face.path + ": " + TTF_GetError());
    // A family without a bold face is drawn bold by thickening its regular one.
    TTF_SetFontStyle(m_ttf, m_font.bold && !face.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    m_loadedFamily = face.family;
    return m_ttf;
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
    TTF_Font* font = loadedFont();
    const int skip = TTF_FontLineSkip(font);
    const int visibleWidth = std::max(0, m_visible.x + m_visible.w - before.x);
    const int visibleBottom = m_visible.y + m_visible.h;
    int width = 0;
    int y = 0;
    const std::vector<std::string> lines = splitLines(m_text);
    for (const std::string& line : lines) {
        // Lines below the visible area are counted, not measured.
        if (before.y + y < visibleBottom) {
            const std::string measured = line.substr(0, characterBoundary(line, MaxMeasuredBytes));
            const int lineWidth = widthOf(font, measured);
            width = std::max(width, lineWidth);
            m_lines.push_back({lineWidth <= visibleWidth ? measured
                                                         : visiblePrefix(font, measured, visibleWidth),
                               y});
        }
        y += skip;
    }
    const int height = lines.size() == 1 ? TTF_FontHeight(font) : y;
    setGeometry({before.x, before.y, width, height});
}

void TextLabel::renderLines() const
{
    m_rendered.clear();
    for (const Line& line : m_lines) {
        SurfacePtr rendered;
        if (!line.text.empty())
            rendered.reset(TTF_RenderUTF8_Blended(m_ttf, line.text.c_str(), m_color));
        m_rendered.push_back(std::move(rendered));
    }
    m_renderedValid = true;
}

void TextLabel::draw(SDL_Surface& target, const SDL_Rect& area) const
{
    if (m_lines.empty() || !m_ttf)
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
