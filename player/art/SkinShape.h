// The window's outline taken from the skin picture, and the skin made ready for drawing.
#pragma once

#include "SdlHandles.h"

#include <cstdint>
#include <vector>

namespace kimbo {

// The tolerance around the key colour that still counts as outside: 16 in each channel.
inline constexpr std::uint32_t SkinTolerance = 0x101010;
// The colour drawn outside the skin's outline, $00BBGGRR: magenta.
inline constexpr std::uint32_t SkinTransparentColor = 0xFF00FF;

// An outline as the union of one-pixel-high runs, sorted by row, then by column, never touching.
class SkinRegion
{
public:
    SkinRegion() = default;
    SkinRegion(int width, int height, std::vector<SDL_Rect> runs);

    bool empty() const { return m_runs.empty(); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<SDL_Rect>& runs() const { return m_runs; }
    bool contains(int x, int y) const;

    // The mask a shaped window is cut with: ARGB8888, opaque inside, transparent outside.
    SurfacePtr toMask() const;

    // The outline as a shaper that makes each run one pixel too wide and too tall cuts it: each
    // pixel of the outline with the ones right of, below and below right of it, within the
    // outline's size.
    SkinRegion overhanging() const;

    bool operator==(const SkinRegion& other) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<SDL_Rect> m_runs;
};

// The union of the one-pixel-high runs of pixels that are not transparent. A pixel is
// transparent when each of its red, green and blue components c lies in
// key_c <= c <= min(255, key_c + tolerance_c); alpha plays no part. `key` and `tolerance`
// hold red in the lowest byte ($00BBGGRR).
SkinRegion regionFromBitmap(SDL_Surface& bitmap, std::uint32_t key, std::uint32_t tolerance);

// The top-left pixel as a key colour, $00BBGGRR.
std::uint32_t keyColorOf(SDL_Surface& bitmap);

// From now on pixels of exactly `color` ($00BBGGRR) are not drawn; they keep their colour, so
// the outline can still be taken from the picture.
void setTransparentColor(SDL_Surface& bitmap, std::uint32_t color);

// Paints each pixel just right of or below the outline, outside it, with the colour of the
// outline's pixel it continues, so that a window shaper that cuts one pixel too wide and too
// tall shows the skin's edge there rather than the key colour or the window's background.
void extendEdges(SDL_Surface& bitmap, const SkinRegion& outline);

// The colour of one pixel as $00BBGGRR, whatever the surface's format.
std::uint32_t colorRefAt(SDL_Surface& bitmap, int x, int y);

} // namespace kimbo
