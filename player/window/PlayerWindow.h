// The player's window as the form sees it: frame, size, place, shape, pixels and showing.
#pragma once

#include "art/SkinShape.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace kimbo {

// All places and sizes are in window pixels.
class PlayerWindow
{
public:
    virtual ~PlayerWindow() = default;

    virtual void setTitle(const std::string& title) = 0;
    virtual std::string title() const = 0;

    // With the desktop's frame and caption bar, or without (the client area is the window).
    virtual void setBordered(bool bordered) = 0;
    virtual bool bordered() const = 0;

    virtual void setSize(int width, int height) = 0;
    virtual SDL_Point size() const = 0;

    // Places the window at the centre of the desktop.
    virtual void centre() = 0;
    virtual SDL_Point position() const = 0;

    // Cuts the window to the outline, for the rest of its life. A desktop that cannot cut
    // windows keeps the outline only (shape), and shaped() stays false.
    virtual void setShape(const SkinRegion& outline) = 0;
    virtual const SkinRegion& shape() const = 0;
    virtual bool shaped() const = 0;

    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool visible() const = 0;

    // The pixel format of the window's pixels.
    virtual Uint32 pixelFormat() const = 0;
    // The window's pixels to draw into; valid until the window changes size or shows.
    virtual SDL_Surface& surface() = 0;
    // Shows what was drawn in these parts of the pixels.
    virtual void present(const std::vector<SDL_Rect>& areas) = 0;

    virtual void setIcon(SDL_Surface& icon) = 0;
    // The pointer as a pointing hand (over something to click) or the usual arrow.
    virtual void setHandCursor(bool hand) = 0;

    // The SDL window, for message boxes above it and the desktop's settings.
    virtual SDL_Window* handle() const = 0;
};

} // namespace kimbo
