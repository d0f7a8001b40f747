// A control of the player's window.
#include "controls/Control.h"

#include "SdlHandles.h"

namespace kimbo {

// Keeps a control's rectangle and passes areas that need redrawing to its repaint function,
// dropping empty areas and those asked for before one is set.
Control::Control(std::string name)
    : m_name(std::move(name))
{
}

void Control::setGeometry(const SDL_Rect& geometry)
{
    const SDL_Rect before = m_geometry;
    m_geometry = geometry;
    // Covers the old place too, so that what lay beneath reappears.
    update(unite(before, m_geometry));
}

bool Control::contains(int x, int y) const
{
    const SDL_Point point{x, y};
    return SDL_PointInRect(&point, &m_geometry) == SDL_TRUE;
}

void Control::draw(SDL_Surface&, const SDL_Rect&) const
{
}

void Control::update(const SDL_Rect& area) const
{
    if (m_repaint && !SDL_RectEmpty(&area))
        m_repaint(area);
}

} // namespace kimbo
