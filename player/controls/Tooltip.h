// The hint of a click area, drawn inside the window near the pointer.
#pragma once

#include "SdlHandles.h"
#include "art/HintFace.h"
#include "controls/Control.h"

#include <string>

namespace kimbo {

class SkinRegion;

// A small box with a border and the hint's text in the program's own hint face, placed below
// and to the right of the pointer and moved so that the whole box lies inside the window's
// outline. A hint that cannot be drawn is not shown (with one note on stderr): it never
// stops the window.
class Tooltip : public Control
{
public:
    explicit Tooltip(std::string name);

    // Device pixels per design pixel.
    void setScale(int scale);
    // Shows `text` for a pointer at (x, y) in a window of `windowArea`, cut to `outline` when
    // that is not empty.
    void showAt(const std::string& text, int x, int y, const SDL_Rect& windowArea,
                const SkinRegion& outline);
    void hide();
    bool shown() const { return m_picture != nullptr; }
    const std::string& text() const { return m_text; }

    void draw(SDL_Surface& target, const SDL_Rect& area) const override;

private:
    HintFace m_face;
    std::string m_text;
    SurfacePtr m_picture;
    int m_scale = 1;
    bool m_noted = false;
};

} // namespace kimbo
