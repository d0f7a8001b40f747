// The window's outline taken from the skin picture.
#include "art/SkinShape.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>

namespace kimbo {

namespace {

// Whether a colour lies within `key` .. key + tolerance, channel by channel.
struct KeyRange
{
    // Both ends are included, and index 0 is red, the lowest byte of the key. Key 0xFF00FF with
    // tolerance 0x101010 gives red 255..255, green 0..16 and blue 255..255.
    int low[3];
    int high[3];

    KeyRange(std::uint32_t key, std::uint32_t tolerance)
    {
        for (int c = 0; c < 3; ++c) {
            low[c] = int((key >> (8 * c)) & 0xFF);
            high[c] = std::min(255, low[c] + int((tolerance >> (8 * c)) & 0xFF));
        }
    }

    bool contains(Uint8 r, Uint8 g, Uint8 b) const
    {
        const int rgb[3] = {r, g, b};
        for (int c = 0; c < 3; ++c) {
            if (rgb[c] < low[c] || rgb[c] > high[c])
                return false;
        }
        return true;
    }
};

// Locks the surface for reading its pixels while it lives.
class PixelLock
{
public:
    explicit PixelLock(SDL_Surface& surface)
        : m_surface(surface)
    {
        // A run-length coded surface has readable pixels only while it is locked.
        SDL_LockSurface(&m_surface);
    }
    ~PixelLock() { SDL_UnlockSurface(&m_surface); }
    PixelLock(const PixelLock&) = delete;
    PixelLock& operator=(const PixelLock&) = delete;

private:
    SDL_Surface& m_surface;
};

// Gives the raw value in the surface's own format, not yet split into colours. The caller holds a
// PixelLock and keeps x and y inside the surface.
Uint32 pixelAt(const SDL_Surface& surface, int x, int y)
{
    const int bytes = surface.format->BytesPerPixel;
    const auto* at = static_cast<const Uint8*>(surface.pixels) + y * surface.pitch + x * bytes;
    switch (bytes) {
    case 1: return *at;
    // Copied rather than read through a wider pointer, so the address needs no alignment.
    case 2: {
        Uint16 value;
        std::memcpy(&value, at, 2);
        return value;
    }
    // No integer type is three bytes long, so the value is put together in the machine's byte
    // order, which the format's masks refer to.
    case 3:
        return SDL_BYTEORDER == SDL_LIL_ENDIAN
            ? Uint32(at[0]) | Uint32(at[1]) << 8 | Uint32(at[2]) << 16
            : Uint32(at[2]) | Uint32(at[1]) << 8 | Uint32(at[0]) << 16;
    default: {
        Uint32 value;
        std::memcpy(&value, at, 4);
        return value;
    }
    }
}

} // namespace

// The runs are taken as given and must already be sorted by row and column, because contains and
// overhanging search them by row.
SkinRegion::SkinRegion(int width, int height, std::vector<SDL_Rect> runs)
    : m_width(width)
    , m_height(height)
    , m_runs(std::move(runs))
{
}

bool SkinRegion::contains(int x, int y) const
{
    // The first run of row y, then the runs of that row in order.
    auto run = std::lower_bound(m_runs.begin(), m_runs.end(), y,
                                [](const SDL_Rect& r, int row) { return r.y < row; });
    for (; run != m_runs.end() && run->y == y; ++run) {
        // The right end is excluded: a run with x 5 and width 3 holds 5, 6 and 7.
        if (x >= run->x && x < run->x + run->w)
            return true;
    }
    return false;
}

SurfacePtr SkinRegion::toMask() const
{
    // An empty region of size 0 × 0 still gives a mask, one transparent pixel.
    SurfacePtr mask =
        makeSurface(std::max(1, m_width), std::max(1, m_height), SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(mask.get(), nullptr, 0);
    const Uint32 inside = SDL_MapRGBA(mask->format, 255, 255, 255, 255);
    for (const SDL_Rect& run : m_runs)
        SDL_FillRect(mask.get(), &run, inside);
    return mask;
}

SkinRegion SkinRegion::overhanging() const
{
    // Only the rows are compared, so the x and size of the probe rectangle do not matter. A row
    // without runs, such as -1, gives an empty range.
    const auto runsOfRow = [this](int y) {
        return std::equal_range(m_runs.begin(), m_runs.end(), SDL_Rect{0, y, 0, 0},
                                [](const SDL_Rect& a, const SDL_Rect& b) { return a.y < b.y; });
    };
    std::vector<SDL_Rect> runs;
    std::vector<std::pair<int, int>> spans; // [from, to) of one row, the row above's included
    for (int y = 0; y < m_height; ++y) {
        spans.clear();
        for (const int row : {y - 1, y}) {
            const auto [first, last] = runsOfRow(row);
            // Each run grows by one pixel to the right, up to the outline's width: x 10 with width
            // 5 becomes [10, 16). Taking the row above as well adds the pixels below and below
            // right.
            for (auto run = first; run != last; ++run)
                spans.emplace_back(run->x, std::min(m_width, run->x + run->w + 1));
        }
        std::sort(spans.begin(), spans.end());
        // Spans that overlap or just touch are joined, so the result keeps the rule that runs
        // never touch: [10, 16) and [16, 20) become one run at 10 of width 10.
        for (auto span = spans.begin(); span != spans.end();) {
            int to = span->second;
            auto next = span + 1;
            for (; next != spans.end() && next->first <= to; ++next)
                to = std::max(to, next->second);
            runs.push_back({span->first, y, to - span->first, 1});
            span = next;
        }
    }
    return SkinRegion(m_width, m_height, std::move(runs));
}

bool SkinRegion::operator==(const SkinRegion& other) const
{
    // SDL_Rect has no comparison of its own. As the runs are sorted and never touch, two equal
    // outlines of one size have the same list of runs.
    const auto same = [](const SDL_Rect& a, const SDL_Rect& b) {
        return std::tie(a.x, a.y, a.w, a.h) == std::tie(b.x, b.y, b.w, b.h);
    };
    return m_width == other.m_width && m_height == other.m_height
        && std::equal(m_runs.begin(), m_runs.end(), other.m_runs.begin(), other.m_runs.end(), same);
}

SkinRegion regionFromBitmap(SDL_Surface& bitmap, std::uint32_t key, std::uint32_t tolerance)
{
    const KeyRange transparent(key, tolerance);
    std::vector<SDL_Rect> runs;
    const PixelLock lock(bitmap);
    const SDL_PixelFormat& format = *bitmap.format;
    // Four bytes with whole-byte channels (the window's own formats) are read directly.
    const bool direct = format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0
        && format.Bloss == 0 && format.palette == nullptr;
    const auto outside = [&](int x, int y) {
        // Alpha plays no part: the colour is taken as stored.
        const Uint32 pixel = pixelAt(bitmap, x, y);
        // Shifting the channels out spares a call to SDL_GetRGB for each pixel; other formats need
        // that call to widen their channels or look up the palette.
        if (direct) {
            return transparent.contains(Uint8((pixel & format.Rmask) >> format.Rshift),
                                        Uint8((pixel & format.Gmask) >> format.Gshift),
                                        Uint8((pixel & format.Bmask) >> format.Bshift));
        }
        Uint8 r, g, b;
        SDL_GetRGB(pixel, bitmap.format, &r, &g, &b);
        return transparent.contains(r, g, b);
    };
    for (int y = 0; y < bitmap.h; ++y) {
        int x = 0;
        while (x < bitmap.w) {
            // Skips the outside, then takes the longest stretch inside. In a row 6 wide with 0, 1
            // and 5 outside, the run is x 2, width 3.
            while (x < bitmap.w && outside(x, y))
                ++x;
            const int start = x;
            while (x < bitmap.w && !outside(x, y))
                ++x;
            // Nothing is added when the row ended while the outside was being skipped.
            if (x > start)
                runs.push_back({start, y, x - start, 1});
        }
    }
    return SkinRegion(bitmap.w, bitmap.h, std::move(runs));
}

std::uint32_t colorRefAt(SDL_Surface& bitmap, int x, int y)
{
    const PixelLock lock(bitmap);
    Uint8 r, g, b;
    SDL_GetRGB(pixelAt(bitmap, x, y), bitmap.format, &r, &g, &b);
    return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16;
}

std::uint32_t keyColorOf(SDL_Surface& bitmap)
{
    // An empty picture has no top-left pixel to read, so its key is 0.
    return bitmap.w > 0 && bitmap.h > 0 ? colorRefAt(bitmap, 0, 0) : 0;
}

void setTransparentColor(SDL_Surface& bitmap, std::uint32_t color)
{
    SDL_SetColorKey(&bitmap, SDL_TRUE,
                    SDL_MapRGB(bitmap.format, Uint8(color & 0xFF), Uint8((color >> 8) & 0xFF),
                               Uint8((color >> 16) & 0xFF)));
}

// Finds the pixels first and paints them afterwards. For an outline of the single pixel (4, 4),
// with room around it, (5, 4) takes its colour from the left, (4, 5) from above and (5, 5) from
// the diagonal.
void extendEdges(SDL_Surface& bitmap, const SkinRegion& outline)
{
    struct Paint
    {
        SDL_Rect at;
        // Kept raw in the bitmap's format, as SDL_FillRect takes it, so the colour is copied
        // exactly.
        Uint32 value;
    };
    std::vector<Paint> paints;
    {
        const PixelLock lock(bitmap);
        // The outline may differ in size from the bitmap; only the part they share is read or
        // painted.
        const int w = std::min(bitmap.w, outline.width());
        const int h = std::min(bitmap.h, outline.height());
        // The pixels to paint are those the overhanging outline adds, a few a row: each grown
        // run is walked beside the outline's runs of its row, skipping what they hold.
        const std::vector<SDL_Rect>& own = outline.runs();
        const SkinRegion overhanging = outline.overhanging();
        // Both lists are sorted by row, so this only ever moves forward. The inner walk uses a
        // copy, because a row may have several grown runs.
        auto inRow = own.begin();
        for (const SDL_Rect& grown : overhanging.runs()) {
            const int y = grown.y;
            if (y >= h)
                break;
            while (inRow != own.end() && inRow->y < y)
                ++inRow;
            auto run = inRow;
            for (int x = grown.x; x < std::min(w, grown.x + grown.w); ++x) {
                while (run != own.end() && run->y == y && run->x + run->w <= x)
                    ++run;
                if (run != own.end() && run->y == y && run->x <= x) {
                    // Goes to the run's last pixel and lets the loop step past it: a run at 10 of
                    // width 5 sets x to 14, and 15 is looked at next.
                    x = run->x + run->w - 1;
                    continue;
                }
                // The outline's pixel this one continues: to its left, above it, or both.
                for (const auto& [dx, dy] :
                     {std::pair{-1, 0}, std::pair{0, -1}, std::pair{-1, -1}}) {
                    if (x + dx >= 0 && y + dy >= 0 && outline.contains(x + dx, y + dy)) {
                        paints.push_back({{x, y, 1, 1}, pixelAt(bitmap, x + dx, y + dy)});
                        break;
                    }
                }
            }
        }
    }
    // Painted once the lock is released. Sources lie inside the outline and painted pixels outside
    // it, so no painting changes a colour another one needs.
    for (Paint& paint : paints)
        SDL_FillRect(&bitmap, &paint.at, paint.value);
}

} // namespace kimbo
