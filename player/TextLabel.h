// A text label with a transparent background that sizes itself to its text, without wrapping.
#pragma once

#include "Control.h"
#include "LabelFont.h"
#include "SdlHandles.h"

#include <memory>
#include <string>
#include <vector>

namespace kimbo {

class FontChain;

// Draws its text straight over what lies beneath, line breaks in the text starting new lines.
// The font is looked up and loaded when the first text that is not empty is set, not before;
// each character is drawn with the first face of the font's chain that has it (FontChain).
// Only what can be seen is drawn: text beyond the visible area (the window) is left out.
class TextLabel : public Control
{
public:
    explicit TextLabel(std::string name);
    ~TextLabel() override;

    // Shows the text and sizes the label to it; an empty text takes no room.
    void setText(std::string text);
    const std::string& text() const { return m_text; }

    void setFont(const LabelFont& font);
    const LabelFont& font() const { return m_font; }

    void setColor(SDL_Color color);
    SDL_Color color() const { return m_color; }

    // Device pixels per design pixel: 1, or 2 on a desktop of double density.
    void setScale(int scale);
    // The part of the window where anything can be seen, in window pixels.
    void setVisibleArea(const SDL_Rect& area);

    // Whether a font file was read, and the family of the chain's first face.
    bool fontLoaded() const { return m_chain != nullptr; }
    const std::string& fontFamily() const { return m_loadedFamily; }

    void draw(SDL_Surface& target, const SDL_Rect& area) const override;

private:
    struct Line
    {
        std::string text; // the part of the line that can be seen
        int y = 0; // from the label's top
    };

    FontChain& loadedFont();
    void closeFont();
    void layOut();
    void renderLines() const;

    std::string m_text;
    LabelFont m_font;
    SDL_Color m_color{255, 255, 255, 255};
    int m_scale = 1;
    SDL_Rect m_visible{0, 0, 1 << 16, 1 << 16};

    std::unique_ptr<FontChain> m_chain;
    std::string m_loadedFamily;
    std::vector<Line> m_lines;
    mutable std::vector<SurfacePtr> m_rendered; // one per line, made when first drawn
    mutable bool m_renderedValid = false;
};

} // namespace kimbo
