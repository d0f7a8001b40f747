// The player's window on SDL.
#include "sdl/SdlPlayerWindow.h"

#include "sdl/PlatformQuirks.h"

#include <SDL_shape.h>

#include <stdexcept>

namespace kimbo {

SdlPlayerWindow::SdlPlayerWindow(const std::string& title, int width, int height)
    : m_window(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width, height, SDL_WINDOW_HIDDEN))
{
    if (!m_window)
        throw std::runtime_error(std::string("Cannot make the window: ") + SDL_GetError());
    // SDL was asked for a centred place above, so centre() has nothing to do until the size
    // changes.
    m_centred = true;
    m_centredSize = {width, height};
}

SdlPlayerWindow::~SdlPlayerWindow()
{
    // SDL's current cursor belongs to no single window, so the default goes back before m_hand is
    // destroyed with the members.
    if (m_handShown)
        SDL_SetCursor(SDL_GetDefaultCursor());
}

void SdlPlayerWindow::setTitle(const std::string& title)
{
    SDL_SetWindowTitle(m_window.get(), title.c_str());
}

std::string SdlPlayerWindow::title() const
{
    return SDL_GetWindowTitle(m_window.get());
}

void SdlPlayerWindow::setBordered(bool bordered)
{
    m_bordered = bordered;
    SDL_SetWindowBordered(m_window.get(), bordered ? SDL_TRUE : SDL_FALSE);
}

bool SdlPlayerWindow::bordered() const
{
    return m_bordered;
}

void SdlPlayerWindow::setSize(int width, int height)
{
    // Each change of a window costs a round trip to the desktop (many under Wine): one that
    // changes nothing is left out.
    const SDL_Point now = size();
    if (now.x == width && now.y == height)
        return;
    SDL_SetWindowSize(m_window.get(), width, height);
    // A resize alone keeps the top left corner where it was; centre() sees that the size differs
    // from m_centredSize and places the window again.
    if (m_centred)
        centre();
}

SDL_Point SdlPlayerWindow::size() const
{
    SDL_Point size{0, 0};
    SDL_GetWindowSize(m_window.get(), &size.x, &size.y);
    return size;
}

// Skips the move while the size is the one last centred: centred at 300 by 200 and then set to 400
// by 200, the window is placed once more, and a further call does nothing.
void SdlPlayerWindow::centre()
{
    const SDL_Point now = size();
    if (!m_centred || m_centredSize.x != now.x || m_centredSize.y != now.y)
        placeAtCentre();
}

void SdlPlayerWindow::placeAtCentre()
{
    SDL_SetWindowPosition(m_window.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    m_centred = true;
    m_centredSize = size();
}

SDL_Point SdlPlayerWindow::position() const
{
    SDL_Point place{0, 0};
    SDL_GetWindowPosition(m_window.get(), &place.x, &place.y);
    return place;
}

void SdlPlayerWindow::setShape(const SkinRegion& outline)
{
    // Kept even when the window cannot be cut, so shape() gives the latest outline and shaped()
    // tells whether a cut was made.
    m_shape = outline;
    m_shaped = becomeShaped();
}

bool SdlPlayerWindow::becomeShaped()
{
    // A window already cut is not cut again, and one on the screen is never swapped for another.
    if (m_shaped || visible())
        return m_shaped;
    const SDL_Point now = size();
    // The outline must match the window to the pixel, so the size has to be set before the
    // outline.
    if (m_shape.width() != now.x || m_shape.height() != now.y)
        return false;
    // Where the platform cuts windows itself, this one is cut as it is.
    if (cutWindow(m_window.get(), m_shape))
        return true;
    // SDL makes a shaped window off the screen until its shape is set; it is placed here.
    WindowPtr shaped(SDL_CreateShapedWindow(title().c_str(), 0, 0, unsigned(now.x), unsigned(now.y),
                                            SDL_WINDOW_HIDDEN));
    // Up to the swap below, a failure leaves the present window in use and untouched.
    if (!shaped)
        return false;
    const SurfacePtr mask = m_shape.toMask();
    SDL_WindowShapeMode mode;
    mode.mode = ShapeModeBinarizeAlpha;
    // Mask pixels with an alpha of 128 or more belong to the window, lower ones are cut away.
    mode.parameters.binarizationCutoff = 128;
    if (SDL_SetWindowShape(shaped.get(), mask.get(), &mode) != 0)
        return false;
    // Read before the assignment below destroys the old window; pointers taken earlier from
    // handle() or surface() are dead after it.
    const SDL_Point place = position();
    m_window = std::move(shaped);
    if (m_centred)
        placeAtCentre();
    else
        SDL_SetWindowPosition(m_window.get(), place.x, place.y);
    return true;
}

void SdlPlayerWindow::show()
{
    SDL_ShowWindow(m_window.get());
}

void SdlPlayerWindow::hide()
{
    SDL_HideWindow(m_window.get());
}

bool SdlPlayerWindow::visible() const
{
    return (SDL_GetWindowFlags(m_window.get()) & SDL_WINDOW_SHOWN) != 0;
}

Uint32 SdlPlayerWindow::pixelFormat() const
{
    return SDL_GetWindowPixelFormat(m_window.get());
}

// The pixels belong to SDL and must not be freed; a resize invalidates them, so ask again instead
// of keeping the reference.
SDL_Surface& SdlPlayerWindow::surface()
{
    SDL_Surface* pixels = SDL_GetWindowSurface(m_window.get());
    if (!pixels)
        throw std::runtime_error(std::string("Cannot draw the window: ") + SDL_GetError());
    return *pixels;
}

void SdlPlayerWindow::present(const std::vector<SDL_Rect>& areas)
{
    if (!areas.empty())
        SDL_UpdateWindowSurfaceRects(m_window.get(), areas.data(), int(areas.size()));
}

void SdlPlayerWindow::setIcon(SDL_Surface& icon)
{
    SDL_SetWindowIcon(m_window.get(), &icon);
}

void SdlPlayerWindow::setHandCursor(bool hand)
{
    if (hand == m_handShown)
        return;
    // Made at the first need and kept for later; if SDL has no such cursor, the default one is
    // shown instead.
    if (hand && !m_hand)
        m_hand.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND));
    SDL_SetCursor(hand && m_hand ? m_hand.get() : SDL_GetDefaultCursor());
    m_handShown = hand;
}

} // namespace kimbo
