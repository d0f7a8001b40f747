// The hint of a click area, drawn inside the window near the pointer.
#pragma once

#include "Control.h"
#include "TextLabel.h"

namespace kimbo {

// A small box with a border and the hint's text in the desktop's sans face, placed below and
// to the right of the pointer and moved to stay inside the window.
class Tooltip : public Control
{
public:
    explicit Tooltip(std::string name);

    // Device pixels per design pixel.
    void setScale(int scale);
    // Shows `text` for a pointer at (x, y) in a window of `windowArea`.
    void showAt(const std::string& text, int x, int y, const SDL_Rect& windowArea);
    void hide();
    bool shown() const { return !m_label.text().empty(); }
    const std::string& text() const { return m_label.text(); }

    void draw(SDL_Surface& target, const SDL_Rect& area) const override;

private:
    TextLabel m_label;
    int m_scale = 1;
};

} // namespace kimbo
