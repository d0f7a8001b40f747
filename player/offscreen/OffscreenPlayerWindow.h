// The player's window as pixels in memory alone: no desktop, no display.
#pragma once

#include "SdlHandles.h"
#include "window/PlayerWindow.h"

#include <string>
#include <vector>

namespace kimbo {

// Keeps what the form sets (title, frame, size, shape, showing) and draws into a surface of its
// own in ARGB8888; what the form presents is gathered until taken.
class OffscreenPlayerWindow final : public PlayerWindow
{
public:
    OffscreenPlayerWindow(const std::string& title, int width, int height);

    void setTitle(const std::string& title) override { m_title = title; }
    std::string title() const override { return m_title; }
    void setBordered(bool bordered) override { m_bordered = bordered; }
    bool bordered() const override { return m_bordered; }
    void setSize(int width, int height) override;
    SDL_Point size() const override { return {m_surface->w, m_surface->h}; }
    void centre() override {}
    SDL_Point position() const override { return {0, 0}; }
    void setShape(const SkinRegion& outline) override { m_shape = outline; }
    const SkinRegion& shape() const override { return m_shape; }
    bool shaped() const override { return !m_shape.empty(); }
    void show() override { m_visible = true; }
    void hide() override { m_visible = false; }
    bool visible() const override { return m_visible; }
    Uint32 pixelFormat() const override { return SDL_PIXELFORMAT_ARGB8888; }
    SDL_Surface& surface() override { return *m_surface; }
    void present(const std::vector<SDL_Rect>& areas) override;
    void setIcon(SDL_Surface&) override {}
    void setHandCursor(bool) override {}
    SDL_Window* handle() const override { return nullptr; }

    // The parts presented since the last call, and none after it.
    std::vector<SDL_Rect> takePresented();

private:
    std::string m_title;
    SurfacePtr m_surface;
    SkinRegion m_shape;
    std::vector<SDL_Rect> m_presented;
    bool m_bordered = true;
    bool m_visible = false;
};

} // namespace kimbo
