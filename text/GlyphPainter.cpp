// Glyphs drawn with FreeType, colour emoji scaled to the line.
#include "GlyphPainter.h"

#include "FontEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kimbo {

namespace {

// The weights of an area filter taking `from` samples to `to`: each output sample is the mean
// of the input it covers, the input samples at its edges weighted by how much of them it
// covers (when enlarging, the two samples nearest it, weighted by nearness). The weights of an
// output sample add up to 1 << WeightBits.
constexpr int WeightBits = 14;

// The inputs of one output sample: weights[k] belongs to input sample first + k.
struct Taps
{
    int first = 0;
    std::vector<int> weights;
};

// Needs `from` to be at least 1; a `to` of zero or less gives no taps. Taking 3 samples to 2,
// output 0 covers inputs 0 to 1.5, so its raw weights 1 and 0.5 become 10923 and 5461.
std::vector<Taps> areaTaps(int from, int to)
{
    const double scale = double(to) / double(from);
    std::vector<Taps> taps(std::size_t(std::max(to, 0)));
    for (int o = 0; o < to; ++o) {
        Taps& t = taps[std::size_t(o)];
        std::vector<double> weights;
        if (scale <= 1) {
            const double begin = o / scale;
            const double end = (o + 1) / scale;
            t.first = std::clamp(int(std::floor(begin)), 0, from - 1);
            for (int i = t.first; i < from && i < end; ++i)
                weights.push_back(std::min(end, i + 1.0) - std::max(begin, double(i)));
        } else {
            // Sample centres, not edges, are matched. Taking 2 samples to 4, output 1 has its
            // centre at 0.25 and weighs inputs 0 and 1 by 0.75 and 0.25; output 0 falls at -0.25
            // and is clamped to input 0 alone.
            const double centre = (o + 0.5) / scale - 0.5;
            t.first = std::clamp(int(std::floor(centre)), 0, from - 1);
            const double f = std::clamp(centre - t.first, 0.0, 1.0);
            weights = {1 - f};
            // The last input has no right neighbour; dividing by the total below gives it the full
            // weight.
            if (t.first + 1 < from)
                weights.push_back(f);
        }
        double total = 0;
        for (const double w : weights)
            total += w;
        int given = 0;
        for (const double w : weights) {
            t.weights.push_back(int(std::lround(w / total * (1 << WeightBits))));
            given += t.weights.back();
        }
        // The rounding error goes to the first weight, so an even colour keeps its value: three
        // equal weights round to 5461 each, 16383 together, and the first becomes 5462.
        t.weights.front() += (1 << WeightBits) - given;
    }
    return taps;
}

} // namespace

// `pitch` is the step in bytes from one source row to the next, while the result is packed without
// padding.
std::vector<std::uint8_t> resampleBgra(const std::uint8_t* source, int width, int height,
                                       int pitch, int toWidth, int toHeight)
{
    // Across, then down; the pixels are premultiplied, so colours at transparent edges do
    // not bleed.
    const std::vector<Taps> across = areaTaps(width, toWidth);
    const std::vector<Taps> down = areaTaps(height, toHeight);
    // Already `toWidth` wide but still `height` rows tall; the second pass shrinks or stretches
    // the rows.
    std::vector<std::uint16_t> middle(std::size_t(toWidth) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = source + std::ptrdiff_t(y) * pitch;
        std::uint16_t* out = &middle[std::size_t(y) * std::size_t(toWidth) * 4];
        for (int x = 0; x < toWidth; ++x, out += 4) {
            const Taps& t = across[std::size_t(x)];
            int sum[4] = {0, 0, 0, 0};
            const std::uint8_t* p = row + t.first * 4;
            for (const int w : t.weights) {
                for (int c = 0; c < 4; ++c)
                    sum[c] += w * p[c];
                p += 4;
            }
            // Eight bits more than the input's, for the second pass.
            for (int c = 0; c < 4; ++c)
                out[c] = std::uint16_t(sum[c] >> (WeightBits - 8));
        }
    }
    std::vector<std::uint8_t> result(std::size_t(toWidth) * std::size_t(toHeight) * 4);
    const std::size_t rowSize = std::size_t(toWidth) * 4;
    std::vector<int> sums(rowSize);
    for (int y = 0; y < toHeight; ++y) {
        const Taps& t = down[std::size_t(y)];
        std::fill(sums.begin(), sums.end(), 0);
        for (std::size_t k = 0; k < t.weights.size(); ++k) {
            const std::uint16_t* row = &middle[std::size_t(t.first + int(k)) * rowSize];
            const int w = t.weights[k];
            // A middle value is at most 255 * 256 = 65280, so its product with a weight of up to
            // 16384 still fits an int. The shift drops the eight extra bits before the sums are
            // rounded.
            for (std::size_t i = 0; i < rowSize; ++i)
                sums[i] += (w * row[i]) >> 8;
        }
        std::uint8_t* out = &result[std::size_t(y) * rowSize];
        for (std::size_t i = 0; i < rowSize; i += 4) {
            const int alpha = std::min(255, (sums[i + 3] + (1 << (WeightBits - 1))) >> WeightBits);
            // Rounding may leave a colour above its alpha; the cap keeps the pixel validly
            // premultiplied.
            for (int c = 0; c < 3; ++c)
                out[i + std::size_t(c)] = std::uint8_t(
                    std::min(alpha, (sums[i + std::size_t(c)] + (1 << (WeightBits - 1))) >> WeightBits));
            out[i + 3] = std::uint8_t(alpha);
        }
    }
    return result;
}

// Only a reference is kept, so the chain must outlive the painter.
GlyphPainter::GlyphPainter(FontChain& chain)
    : m_chain(chain)
{
}

// False means the glyph could not be loaded, rendered or read. A blank glyph such as a space
// returns true with the image's size still zero, and draw leaves it out without noting a failure.
bool GlyphPainter::rasterize(const PlacedGlyph& glyph, int ascent, Image& image)
{
    const FontEngine& engine = fontEngine();
    const FontChain::OpenFace& face = m_chain.openFace(glyph.face);
    FT_Int32 flags = FT_LOAD_NO_HINTING;
    // Replaces the flags rather than adding to them; FT_LOAD_COLOR is what makes FreeType hand
    // over BGRA pictures.
    if (face.color)
        flags = FT_LOAD_COLOR;
    if (engine.FT_Load_Glyph(face.ft, glyph.glyph, flags) != 0)
        return false;
    // The slot belongs to the face and is overwritten by its next load, so the pixels are copied
    // into `image` before returning.
    FT_GlyphSlot slot = face.ft->glyph;
    // Has to come before rendering, as it thickens the outline. The pen positions come from the
    // laid-out line and do not change here.
    if (face.embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE)
        engine.FT_GlyphSlot_Embolden(slot);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP
        && engine.FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Positions are in 64ths of a pixel: an x of 100 is 1.56 and lands on pixel 2. Glyph y grows
    // upwards and picture rows downwards, hence the subtraction for the baseline.
    const int penX = int(std::lround(glyph.x / 64.0));
    const int baseline = ascent - int(std::lround(glyph.y / 64.0));
    if (bitmap.width == 0 || bitmap.rows == 0 || !bitmap.buffer)
        return true;
    const int width = int(bitmap.width);
    const int height = int(bitmap.rows);
    const int pitch = bitmap.pitch;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
        image.colored = true;
        const double scale = face.bitmapScale;
        // At practically full size the rows are copied unfiltered, one by one because `pitch` may
        // differ from the row's own bytes.
        if (std::abs(scale - 1.0) < 1e-3) {
            image.width = width;
            image.height = height;
            image.left = penX + slot->bitmap_left;
            image.top = baseline - slot->bitmap_top;
            image.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
            for (int y = 0; y < height; ++y)
                std::copy_n(bitmap.buffer + std::ptrdiff_t(y) * pitch, width * 4,
                            &image.pixels[std::size_t(y) * std::size_t(width) * 4]);
        } else {
            // A picture scaled to almost nothing still gets one pixel. The offsets below take the
            // same scale, which keeps the picture in its place on the baseline.
            image.width = std::max(1, int(std::lround(width * scale)));
            image.height = std::max(1, int(std::lround(height * scale)));
            image.left = penX + int(std::lround(slot->bitmap_left * scale));
            image.top = baseline - int(std::lround(slot->bitmap_top * scale));
            image.pixels =
                resampleBgra(bitmap.buffer, width, height, pitch, image.width, image.height);
        }
        return true;
    }
    image.width = width;
    image.height = height;
    image.left = penX + slot->bitmap_left;
    image.top = baseline - slot->bitmap_top;
    image.pixels.resize(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = bitmap.buffer + std::ptrdiff_t(y) * pitch;
        std::uint8_t* out = &image.pixels[std::size_t(y) * std::size_t(width)];
        // Eight pixels to a byte, the leftmost in the highest bit: pixel 10 is bit 5 of byte 1.
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            for (int x = 0; x < width; ++x)
                out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
        } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::copy_n(row, width, out);
        } else {
            return false;
        }
    }
    return true;
}

// Works in four steps: rasterize each glyph, find the box around all the ink, compose the glyphs
// on a premultiplied canvas, then convert that to a surface. Without ink the drawing is returned
// as constructed.
FontChain::Drawing GlyphPainter::draw(const TextLine& line, int ascent, SDL_Color color,
                                      int visibleWidth)
{
    std::vector<Image> images;
    images.reserve(line.glyphs.size());
    for (const PlacedGlyph& glyph : line.glyphs) {
        // Skips glyphs that start beyond the visible width; one that starts inside is drawn whole.
        // It goes on to the next glyph instead of stopping, since offsets and advances need not
        // keep x rising.
        if (glyph.x / 64 >= visibleWidth)
            continue;
        Image image;
        if (!rasterize(glyph, ascent, image)) {
            m_chain.noteDrawFailure(glyph.face);
            continue;
        }
        if (image.width > 0 && image.height > 0)
            images.push_back(std::move(image));
    }
    FontChain::Drawing drawing;
    if (images.empty())
        return drawing;
    // Starts from the first image, not from zero, so the box is not stretched to the line's
    // origin.
    int left = images.front().left;
    int top = images.front().top;
    int right = left + images.front().width;
    int bottom = top + images.front().height;
    for (const Image& image : images) {
        left = std::min(left, image.left);
        top = std::min(top, image.top);
        right = std::max(right, image.left + image.width);
        bottom = std::max(bottom, image.top + image.height);
    }
    const int width = right - left;
    const int height = bottom - top;
    // Premultiplied BGRA, composed glyph over glyph (a mark over its letter).
    std::vector<std::uint8_t> canvas(std::size_t(width) * std::size_t(height) * 4, 0);
    const unsigned inkA = color.a;
    for (const Image& image : images) {
        for (int y = 0; y < image.height; ++y) {
            // Subtracting `top` and `left` turns line positions, which may be negative, into
            // canvas positions.
            std::uint8_t* out = &canvas[(std::size_t(image.top - top + y) * std::size_t(width)
                                         + std::size_t(image.left - left))
                                        * 4];
            for (int x = 0; x < image.width; ++x, out += 4) {
                unsigned s[4];
                if (image.colored) {
                    const std::uint8_t* p =
                        &image.pixels[(std::size_t(y) * std::size_t(image.width) + std::size_t(x))
                                      * 4];
                    for (int c = 0; c < 4; ++c)
                        s[c] = p[c] * inkA / 255;
                } else {
                    const unsigned coverage =
                        image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)];
                    // With opaque ink, a coverage of 128 gives alpha 128, and a red of 200 is
                    // stored premultiplied as 100.
                    const unsigned a = coverage * inkA / 255;
                    s[0] = color.b * a / 255;
                    s[1] = color.g * a / 255;
                    s[2] = color.r * a / 255;
                    s[3] = a;
                }
                if (s[3] == 0)
                    continue;
                // What lies beneath shows through by the alpha left over: 100 at alpha 128 over
                // 200 gives 100 + 99 = 199. As no colour exceeds its alpha, the sum fits a byte.
                for (int c = 0; c < 4; ++c)
                    out[c] = std::uint8_t(s[c] + out[c] * (255 - s[3]) / 255);
            }
        }
    }
    drawing.picture = makeSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* picture = drawing.picture.get();
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by the surface's own pitch, which may be larger than four bytes a
        // pixel.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels)
                                              + std::ptrdiff_t(y) * picture->pitch);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &canvas[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            const unsigned a = p[3];
            // Also keeps the divisions below from dividing by zero.
            if (a == 0) {
                row[x] = 0;
                continue;
            }
            // Back to straight alpha, as SDL blends.
            const unsigned b = std::min(255u, (p[0] * 255 + a / 2) / a);
            // Half of alpha is added to round to the nearest: 100 at alpha 128 gives 199, one
            // short of the original 200 because composing rounded down.
            const unsigned g = std::min(255u, (p[1] * 255 + a / 2) / a);
            const unsigned r = std::min(255u, (p[2] * 255 + a / 2) / a);
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
    // Relative to the line's top left; `left` and `top` are negative when ink reaches outside it.
    drawing.place = {left, top, width, height};
    return drawing;
}

} // namespace kimbo
