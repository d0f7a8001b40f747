// The Linux player's drawing of a line over the skin.
#include "LineOnSkin.h"

#include "art/PlayerArt.h"
#include "window/PlayerScreen.h"
#include "controls/TextLabel.h"

namespace kimbo::test {

// Draws one line of text through the player's own label onto a fresh copy of the skin at scale 1,
// giving tests a picture to compare other renderings with.
SurfacePtr lineOnSkin(const std::string& greetingFolder, const std::string& text, SDL_Color color)
{
    SurfacePtr window = PlayerArt::skin(1, SDL_PIXELFORMAT_ARGB8888);
    TextLabel label("LoveText");
    // Only the corner matters here: width and height stay 0, while the visible area set next spans
    // the whole skin.
    label.setGeometry({PlayerScreen::LineLeft, PlayerScreen::LineTop, 0, 0});
    label.setVisibleArea({0, 0, window->w, window->h});
    LabelFont font;
    font.family = "DejaVu Sans";
    font.setPointSize(14);
    font.bold = true;
    font.carriedFolder = greetingFolder;
    label.setFont(font);
    label.setColor(color);
    label.setText(text);
    label.draw(*window, {0, 0, window->w, window->h});
    return window;
}

} // namespace kimbo::test
