// The hint of a click area, drawn inside the window near the pointer.
#include "Tooltip.h"

#include <algorithm>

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

} // namespace

Tooltip::Tooltip(std::string name)
    : Control(std::move(name))
    , m_label(this->name() + "Text")
{
    LabelFont font;
    font.setPointSize(Points);
    m_label.setFont(font);
    m_label.setColor(Ink);
}

void Tooltip::setScale(int scale)
{
    m_scale = scale;
    m_label.setScale(scale);
}

void Tooltip::showAt(const std::string& text, int x, int y, const SDL_Rect& windowArea)
{
    hide();
    if (text.empty())
        return;
    m_label.setText(text);
    const int pad = Padding * m_scale;
    const int w = m_label.geometry().w + 2 * pad;
    const int h = m_label.geometry().h + 2 * pad;
    int left = std::min(x, windowArea.x + windowArea.w - w);
    int top = y + BelowPointer * m_scale;
    if (top + h > windowArea.y + windowArea.h)
        top = y - h - pad; // above the pointer when there is no room below
    left = std::max(left, windowArea.x);
    top = std::max(top, windowArea.y);
    m_label.setGeometry({left + pad, top + pad, m_label.geometry().w, m_label.geometry().h});
    setGeometry({left, top, w, h});
}

void Tooltip::hide()
{
    if (!shown())
        return;
    m_label.setText({});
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
    m_label.draw(target, shown);
}

} // namespace kimbo
