// The hint of a click area, drawn inside the window near the pointer.
#include "controls/Tooltip.h"

#include "art/SkinShape.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace kimbo {

namespace {

// The look of a desktop hint: pale yellow, a grey border, black text of 9 points.
constexpr SDL_Color Background{255, 255, 225, 255};
constexpr SDL_Color Border{118, 118, 118, 255};
constexpr SDL_Color Ink{0, 0, 0, 255};
constexpr int Points = 9;
constexpr int Padding = 3;
// Below the pointer's hot spot, clear of the arrow.
constexpr int BelowPointer = 20;

// Whether every pixel of `box` lies inside the outline.
bool holds(const SkinRegion& outline, const SDL_Rect& box)
{
    const std::vector<SDL_Rect>& runs = outline.runs();
    for (int y = box.y; y < box.y + box.h; ++y) {
        // The first run of the row that ends right of the box's left edge.
        const auto run = std::lower_bound(runs.begin(), runs.end(), std::pair{y, box.x},
                                          [](const SDL_Rect& r, const std::pair<int, int>& at) {
                                              return r.y < at.first
                                                  || (r.y == at.first && r.x + r.w <= at.second);
                                          });
        if (run == runs.end() || run->y != y || run->x > box.x || run->x + run->w < box.x + box.w)
            return false;
    }
    return true;
}

// The box's left and top edge: below the pointer, else above it, as near the pointer's right
// as the window lets it be; inside the outline where one is given.
SDL_Point place(int w, int h, int x, int y, int scale, const SDL_Rect& area,
                const SkinRegion& outline)
{
    const int below = y + BelowPointer * scale;
    const int above = y - h - Padding * scale;
    const int right = std::max(std::min(x, area.x + area.w - w), area.x);
    if (!outline.empty()) {
        for (const int top : {below, above}) {
            for (int left = right; left >= area.x; --left) {
                if (holds(outline, {left, top, w, h}))
                    return {left, top};
            }
        }
    }
    // No place lies inside the outline: the box keeps to the window's rectangle.
    const int top = below + h > area.y + area.h ? above : below;
    return {right, std::max(top, area.y)};
}

} // namespace

Tooltip::Tooltip(std::string name)
    : Control(std::move(name))
{
}

void Tooltip::setScale(int scale)
{
    m_scale = std::max(scale, 1);
}

void Tooltip::showAt(const std::string& text, int x, int y, const SDL_Rect& windowArea,
                     const SkinRegion& outline)
{
    hide();
    if (text.empty())
        return;
    try {
        m_picture = m_face.draw(text, Ink, Points, m_scale);
    } catch (const std::runtime_error& error) {
        // A hint is a courtesy: without it the window goes on as it was.
        if (!m_noted)
            std::fprintf(stderr, "KimboApp: the hint is not shown: %s\n", error.what());
        m_noted = true;
        return;
    }
    m_text = text;
    const int pad = Padding * m_scale;
    const int w = m_picture->w + 2 * pad;
    const int h = m_picture->h + 2 * pad;
    const SDL_Point at = place(w, h, x, y, m_scale, windowArea, outline);
    setGeometry({at.x, at.y, w, h});
}

void Tooltip::hide()
{
    if (!shown())
        return;
    m_picture.reset();
    m_text.clear();
    setGeometry({0, 0, 0, 0});
}

void Tooltip::draw(SDL_Surface& target, const SDL_Rect& area) const
{
    SDL_Rect shown;
    if (!this->shown() || !intersect(area, geometry(), shown))
        return;
    const SDL_Rect& box = geometry();
    SDL_FillRect(&target, &shown, SDL_MapRGB(target.format, Border.r, Border.g, Border.b));
    const SDL_Rect inner{box.x + m_scale, box.y + m_scale, box.w - 2 * m_scale,
                         box.h - 2 * m_scale};
    SDL_Rect innerShown;
    if (intersect(shown, inner, innerShown)) {
        SDL_FillRect(&target, &innerShown,
                     SDL_MapRGB(target.format, Background.r, Background.g, Background.b));
    }
    // The text lies inside the box; the target's clip keeps it to the area drawn.
    const int pad = Padding * m_scale;
    SDL_Rect textAt{box.x + pad, box.y + pad, m_picture->w, m_picture->h};
    SDL_BlitSurface(m_picture.get(), nullptr, &target, &textAt);
}

} // namespace kimbo
