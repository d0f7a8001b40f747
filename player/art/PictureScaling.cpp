// The player's art drawn at a size it is not carried at.
#include "art/PictureScaling.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace kimbo {

namespace {

// The two source pixels a destination pixel's centre falls between, and the second's weight.
struct Tap
{
    int first;
    int second;
    float weight;
};

// Maps destination centres back to source positions. From 4 pixels to 2 the step is 2: pixel 0
// falls at 0.5, halfway between sources 0 and 1, and pixel 1 at 2.5, between 2 and 3.
std::vector<Tap> taps(int from, int to)
{
    std::vector<Tap> result(static_cast<std::size_t>(to));
    const double step = double(from) / double(to);
    for (int i = 0; i < to; ++i) {
        const double at = (i + 0.5) * step - 0.5;
        const double base = std::floor(at);
        int first = int(base);
        int second = first + 1;
        float weight = float(at - base);
        // When enlarging, the outer centres fall beyond the source's. From 2 to 4, pixel 0 lies at
        // -0.25 and takes source 0 alone.
        if (first < 0) {
            first = 0;
            weight = 0;
        }
        // At the far end both taps name the last pixel, so the weight no longer matters.
        if (second > from - 1)
            second = from - 1;
        result[std::size_t(i)] = {first, second, weight};
    }
    return result;
}

} // namespace

SurfacePtr scalePicture(SDL_Surface& picture, int width, int height, PictureEdge edge)
{
    // A fixed 32-bit format lets the loops read and write whole pixels with known channel
    // positions.
    SurfacePtr source(SDL_ConvertSurfaceFormat(&picture, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!source || width < 1 || height < 1)
        throw std::runtime_error(std::string("Cannot resize a picture: ") + SDL_GetError());
    SurfacePtr scaled = makeSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
    const std::vector<Tap> columns = taps(source->w, width);
    const std::vector<Tap> rows = taps(source->h, height);
    const auto* in = static_cast<const Uint8*>(source->pixels);
    // The top left pixel's colour, alpha ignored, marks the outside of a keyed picture.
    const Uint32 key = *reinterpret_cast<const Uint32*>(in) & 0xFFFFFFu;
    for (int y = 0; y < height; ++y) {
        const Tap& row = rows[std::size_t(y)];
        const auto* top =
            reinterpret_cast<const Uint32*>(in + std::ptrdiff_t(row.first) * source->pitch);
        const auto* bottom =
            reinterpret_cast<const Uint32*>(in + std::ptrdiff_t(row.second) * source->pitch);
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(scaled->pixels)
                                              + std::ptrdiff_t(y) * scaled->pitch);
        for (int x = 0; x < width; ++x) {
            const Tap& column = columns[std::size_t(x)];
            const Uint32 pixels[4] = {top[column.first], top[column.second], bottom[column.first],
                                      bottom[column.second]};
            // The four weights add up to 1, so their sum over the pixels that count is the covered
            // share.
            const float weights[4] = {(1 - column.weight) * (1 - row.weight),
                                      column.weight * (1 - row.weight),
                                      (1 - column.weight) * row.weight, column.weight * row.weight};
            float r = 0;
            float g = 0;
            float b = 0;
            float covered = 0; // the weight of the inside, or the opacity
            for (int i = 0; i < 4; ++i) {
                const Uint32 p = pixels[i];
                float w = weights[i];
                if (edge == PictureEdge::Keyed) {
                    // Outside pixels give neither colour nor weight, which keeps the key colour
                    // from tinting the edge.
                    if ((p & 0xFFFFFFu) == key)
                        continue;
                } else {
                    // Weighting by opacity keeps the colour hidden in clear pixels out of the
                    // result.
                    w *= float(p >> 24) / 255.0f;
                }
                r += w * float((p >> 16) & 0xFF);
                g += w * float((p >> 8) & 0xFF);
                b += w * float(p & 0xFF);
                covered += w;
            }
            // Less than half inside becomes the exact key colour, so a keyed picture keeps a hard
            // edge without mixed shades.
            if (edge == PictureEdge::Keyed && covered < 0.5f) {
                out[x] = 0xFF000000u | key;
                continue;
            }
            // Nothing opaque contributed, and the division below would be by zero.
            if (covered <= 0) {
                out[x] = 0;
                continue;
            }
            const auto channel = [covered](float sum) {
                // Dividing restores full strength: red 200 at a covered share of 0.75 sums to 150
                // and comes back as 200. The cap keeps rounding errors out of the next channel.
                return Uint32(std::lround(std::fmin(255.0f, sum / covered)));
            };
            const Uint32 alpha =
                edge == PictureEdge::Keyed ? 255u : Uint32(std::lround(covered * 255.0f));
            out[x] = alpha << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
        }
    }
    return scaled;
}

} // namespace kimbo
