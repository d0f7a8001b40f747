// The player's window on SDL: a shaped window when the desktop can cut one, drawn in software.
#pragma once

#include "SdlHandles.h"
#include "window/PlayerWindow.h"

namespace kimbo {

// Made hidden and framed at the given size; SDL must be running with its video. Where the
// platform cuts the window itself, the first outline set before it is first shown cuts it;
// elsewhere SDL cuts only windows made as shaped windows (always without a frame), so that
// outline makes the window anew as one, with the same title, size and place.
class SdlPlayerWindow : public PlayerWindow
{
public:
    SdlPlayerWindow(const std::string& title, int width, int height);
    ~SdlPlayerWindow() override;

    void setTitle(const std::string& title) override;
    std::string title() const override;
    void setBordered(bool bordered) override;
    bool bordered() const override;
    void setSize(int width, int height) override;
    SDL_Point size() const override;
    void centre() override;
    SDL_Point position() const override;
    void setShape(const SkinRegion& outline) override;
    const SkinRegion& shape() const override { return m_shape; }
    bool shaped() const override { return m_shaped; }
    void show() override;
    void hide() override;
    bool visible() const override;
    Uint32 pixelFormat() const override;
    SDL_Surface& surface() override;
    void present(const std::vector<SDL_Rect>& areas) override;
    void setIcon(SDL_Surface& icon) override;
    void setHandCursor(bool hand) override;
    SDL_Window* handle() const override { return m_window.get(); }

private:
    // The window cut to the outline, by the platform or made anew as a shaped window; false when
    // neither can.
    bool becomeShaped();
    void placeAtCentre();

    WindowPtr m_window;
    SkinRegion m_shape;
    // What was asked for: a video driver without frames (offscreen) keeps no such setting.
    bool m_bordered = true;
    bool m_shaped = false;
    bool m_centred = false;
    SDL_Point m_centredSize{0, 0}; // the size the window had when it was last centred
    CursorPtr m_hand;
    bool m_handShown = false;
};

} // namespace kimbo
