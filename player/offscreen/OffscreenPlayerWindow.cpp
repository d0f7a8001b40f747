// The player's window as pixels in memory alone.
#include "offscreen/OffscreenPlayerWindow.h"

#include <utility>

namespace kimbo {

OffscreenPlayerWindow::OffscreenPlayerWindow(const std::string& title, int width, int height)
    : m_title(title)
    , m_surface(makeSurface(width, height, SDL_PIXELFORMAT_ARGB8888))
{
}

void OffscreenPlayerWindow::setSize(int width, int height)
{
    // An unchanged size keeps the surface with its pixels and the parts not yet taken.
    if (width == m_surface->w && height == m_surface->h)
        return;
    m_surface = makeSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
    // These parts were measured on the surface just replaced and might reach past the new one.
    m_presented.clear();
}

void OffscreenPlayerWindow::present(const std::vector<SDL_Rect>& areas)
{
    // Parts add up across calls, in order and with repeats.
    m_presented.insert(m_presented.end(), areas.begin(), areas.end());
}

std::vector<SDL_Rect> OffscreenPlayerWindow::takePresented()
{
    return std::exchange(m_presented, {});
}

} // namespace kimbo
