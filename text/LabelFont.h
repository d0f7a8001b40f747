// The font of the player's text label, as the script sets it and the maker measures with it.
#pragma once

#include <string>

namespace kimbo {

// A family, a size and a weight, and the folder of the fonts the greeting carries. The size is
// either a character height in pixels or points at 96 dots per inch, whichever was set last.
struct LabelFont
{
    std::string family; // empty: the desktop's sans face
    int pixelHeight = 0;
    int pointSize = 0;
    bool bold = false;
    // The folder whose carried fonts come before the family; empty: none.
    std::string carriedFolder;

    void setPixelHeight(int pixels)
    {
        pixelHeight = pixels;
        pointSize = 0;
    }
    void setPointSize(int points)
    {
        pointSize = points;
        pixelHeight = 0;
    }
    bool operator==(const LabelFont&) const = default;
};

} // namespace kimbo
