// The player's window on a web page: SDL's canvas, drawn with the skin's outline see-through.
#pragma once

#include "sdl/SdlPlayerWindow.h"

#include <memory>

namespace kimbo {

// The page's canvas as the window. SDL's own presenting on the web makes every pixel opaque, so
// this window keeps its pixels itself and puts them on the canvas with the outside of its
// outline fully transparent: the page shows through the cut corners. Each window pixel covers
// 1 / `scale` of a page pixel, so the window keeps its design size on a dense screen.
class WebPlayerWindow final : public SdlPlayerWindow
{
public:
    WebPlayerWindow(const std::string& title, int width, int height, int scale);

    void setSize(int width, int height) override;
    void setShape(const SkinRegion& outline) override;
    const SkinRegion& shape() const override { return m_outline; }
    bool shaped() const override { return !m_outline.empty(); }
    Uint32 pixelFormat() const override { return SDL_PIXELFORMAT_ARGB8888; }
    SDL_Surface& surface() override;
    void present(const std::vector<SDL_Rect>& areas) override;
    // The window's pixels become `pixels`, a picture of the window's size in its format: the
    // first picture is shown without being copied first.
    void takePixels(SurfacePtr pixels);

private:
    int m_scale;
    SkinRegion m_outline;
    SurfacePtr m_pixels;
    // One byte a pixel: 255 inside the outline, 0 outside; empty while there is no outline.
    std::vector<Uint8> m_opacity;
    // One area's pixels as the canvas takes them; left unset until written, since setting a
    // canvas's worth of bytes first is a sizeable part of the page's start-up.
    std::unique_ptr<Uint8[]> m_rgba;
    std::size_t m_rgbaSize = 0;
};

} // namespace kimbo
