// The player's window on a web page.
#include "web/WebPlayerWindow.h"

#include <emscripten.h>

#include <stdexcept>
#include <string>

namespace kimbo {

// A scale of zero or less counts as 1, so setSize always has a divisor of at least 1.
WebPlayerWindow::WebPlayerWindow(const std::string& title, int width, int height, int scale)
    : SdlPlayerWindow(title, width, height)
    , m_scale(scale > 0 ? scale : 1)
{
    // The base constructor knows nothing of the scale, so the canvas gets its page size here, once
    // m_scale is set.
    setSize(width, height);
}

void WebPlayerWindow::setSize(int width, int height)
{
    // SDL sets the canvas's pixel size first, then the style sets its size on the page: 600 pixels
    // at scale 2 are laid out 300px wide.
    SdlPlayerWindow::setSize(width, height);
    // The canvas has the window's pixels; the page lays it out at its design size.
    EM_ASM(
        {
            var canvas = Module['canvas'];
            canvas.style.width = ($0 / $2) + 'px';
            canvas.style.height = ($1 / $2) + 'px';
        },
        width, height, m_scale);
}

void WebPlayerWindow::setShape(const SkinRegion& outline)
{
    m_outline = outline;
    // Everything starts as outside, which also drops the previous outline; the runs then mark the
    // inside. An empty outline leaves no bytes.
    m_opacity.assign(std::size_t(outline.width()) * std::size_t(outline.height()), 0);
    for (const SDL_Rect& run : outline.runs()) {
        Uint8* row = m_opacity.data() + std::size_t(run.y) * std::size_t(outline.width());
        std::fill(row + run.x, row + run.x + run.w, Uint8(255));
    }
}

SDL_Surface& WebPlayerWindow::surface()
{
    const SDL_Point now = size();
    // A change of size replaces the surface and its picture, so a reference from an earlier call
    // must not be kept across a resize.
    if (!m_pixels || m_pixels->w != now.x || m_pixels->h != now.y)
        m_pixels = makeSurface(now.x, now.y, SDL_PIXELFORMAT_ARGB8888);
    return *m_pixels;
}

void WebPlayerWindow::takePixels(SurfacePtr pixels)
{
    // A picture already in the window's format is adopted without a copy. The caller must pass a
    // picture, since its format is read before the null test, which catches a failed conversion.
    if (pixels->format->format != pixelFormat())
        pixels.reset(SDL_ConvertSurfaceFormat(pixels.get(), pixelFormat(), 0));
    if (!pixels)
        throw std::runtime_error(std::string("Cannot make a picture: ") + SDL_GetError());
    setSize(pixels->w, pixels->h);
    m_pixels = std::move(pixels);
}

void WebPlayerWindow::present(const std::vector<SDL_Rect>& areas)
{
    if (!m_pixels)
        return;
    // The opacity bytes are indexed by the surface's width, so they are used only while outline
    // and surface agree in size. Otherwise, as with no outline, the area is drawn opaque.
    const bool cut = m_outline.width() == m_pixels->w && m_outline.height() == m_pixels->h;
    for (const SDL_Rect& area : areas) {
        SDL_Rect inside;
        // Clipping to the surface keeps the row and column indexes below within the pixels and the
        // opacity bytes; an area wholly outside is skipped.
        if (!intersect(area, {0, 0, m_pixels->w, m_pixels->h}, inside))
            continue;
        const std::size_t bytes = std::size_t(inside.w) * std::size_t(inside.h) * 4;
        // The buffer only grows, and later areas reuse it. Its old contents don't matter, as the
        // loops write all `bytes` of it: 100 by 50 pixels fill 20000.
        if (bytes > m_rgbaSize) {
            m_rgba.reset(new Uint8[bytes]);
            m_rgbaSize = bytes;
        }
        Uint8* out = m_rgba.get();
        for (int y = inside.y; y < inside.y + inside.h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(m_pixels->pixels) + std::ptrdiff_t(y) * m_pixels->pitch);
            const Uint8* opacity =
                cut ? m_opacity.data() + std::size_t(y) * std::size_t(m_pixels->w) : nullptr;
            for (int x = inside.x; x < inside.x + inside.w; ++x) {
                // The surface holds ARGB in one 32-bit value, while the canvas wants the bytes
                // red, green, blue, alpha. The pixel's own alpha is ignored in favour of the
                // outline's.
                const Uint32 pixel = row[x];
                *out++ = Uint8(pixel >> 16);
                *out++ = Uint8(pixel >> 8);
                *out++ = Uint8(pixel);
                *out++ = opacity ? opacity[x] : 255;
            }
        }
        // putImageData replaces the canvas's pixels, alpha included, instead of blending, so the
        // cut corners become transparent. The view of the memory is made anew each time because
        // growth of the memory would detach an older one.
        EM_ASM(
            {
                var context = Module['canvas'].getContext('2d');
                var pixels = new Uint8ClampedArray(HEAPU8.buffer, $0, $3 * $4 * 4);
                context.putImageData(new ImageData(pixels, $3, $4), $1, $2);
            },
            m_rgba.get(), inside.x, inside.y, inside.w, inside.h);
    }
}

} // namespace kimbo
