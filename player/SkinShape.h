// The window's outline taken from the skin picture, and the skin made ready for drawing.
#pragma once

#include <QImage>
#include <QRegion>
#include <cstdint>

namespace kimbo {

// The tolerance around the key colour that still counts as outside: 16 in each channel.
inline constexpr std::uint32_t SkinTolerance = 0x101010;
// The colour drawn outside the skin's outline.
inline constexpr QRgb SkinTransparentColor = 0xFFFF00FF;

// The union of the one-pixel-high runs of pixels that are not transparent. A pixel is
// transparent when each of its red, green and blue components c lies in
// key_c <= c <= min(255, key_c + tolerance_c); alpha plays no part. `key` and `tolerance`
// hold red in the lowest byte ($00BBGGRR).
QRegion regionFromBitmap(const QImage& bitmap, std::uint32_t key, std::uint32_t tolerance);

// The top-left pixel as a key colour, $00BBGGRR.
std::uint32_t keyColorOf(const QImage& bitmap);

// The same pixels with exactly `color` drawn as fully transparent; those pixels keep their
// colour, so the outline can still be taken from the result. A picture handed over (moved) is
// changed in place.
QImage withTransparentColor(QImage bitmap, QRgb color);

} // namespace kimbo
