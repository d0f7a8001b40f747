// A text label with a transparent background that sizes itself to its text, without wrapping.
#pragma once

#include "FontChain.h"
#include "LabelFont.h"
#include "SdlHandles.h"
#include "TextLine.h"
#include "controls/Control.h"

#include <memory>
#include <string>
#include <vector>

namespace kimbo {

// Draws its text straight over what lies beneath, line breaks in the text starting new lines.
// The font is looked up and loaded when the first text that is not empty is set, not before;
// each cluster is drawn with the first face of the font's chain that has it (FontChain). The
// label's box starts at its left edge whatever the line's direction and is as wide as the text
// advances; the ink may reach beyond it (the dots under Arabic letters), and a new text clears
// all the ink of the one before. Only what can be seen is drawn: text beyond the visible area
// (the window) is left out.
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
    // Where the text's ink is, in window pixels; empty when it shows none.
    SDL_Rect inkBox() const;

    void draw(SDL_Surface& target, const SDL_Rect& area) const override;

private:
    struct Line
    {
        TextLine laidOut;
        int y = 0; // from the label's top
        int visibleWidth = 0; // how much of it can be seen, in pixels from its left end
    };

    FontChain& loadedFont();
    void closeFont();
    void layOut();
    void renderLines();

    std::string m_text;
    LabelFont m_font;
    SDL_Color m_color{255, 255, 255, 255};
    int m_scale = 1;
    SDL_Rect m_visible{0, 0, 1 << 16, 1 << 16};

    std::unique_ptr<FontChain> m_chain;
    std::string m_loadedFamily;
    std::vector<Line> m_lines;
    std::vector<FontChain::Drawing> m_rendered; // one per line
};

} // namespace kimbo
