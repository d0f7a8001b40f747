// The bear's sprite animation control.
#include "controls/SpriteAnimation.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace kimbo {

// Shows one frame at a time from a sheet of equally wide frames set side by side. The clock calls
// nextFrame, which moves the position on and asks for a repaint, of just the changed pixels where
// it can; draw then finds the current frame with frameRect and its place with targetRect. The
// rectangles of changed pixels depend on the sheet and the frame count, so a new one of either
// marks them unknown, and the next step finds them again.
SpriteAnimation::SpriteAnimation(std::string name)
    : Control(std::move(name))
    , m_clock([this] { nextFrame(); })
{
    m_clock.setInterval(m_speed);
}

void SpriteAnimation::setSprite(SDL_Surface& picture)
{
    // The control's own copy, in the picture's format: the caller may change or free its own.
    SurfacePtr copy(SDL_ConvertSurface(&picture, picture.format, 0));
    if (!copy)
        throw std::runtime_error(std::string("Cannot copy the sprite sheet: ") + SDL_GetError());
    setSprite(std::move(copy));
}

void SpriteAnimation::setSprite(SurfacePtr picture)
{
    m_sheet = std::move(picture);
    // Not run-length coded: a step draws a part of a frame, and from runs SDL would walk each
    // row across the frames to its left first; coding the sheet (and unpacking it to find the
    // changes) would also touch a new megabyte or two of memory, for no quicker a step.
    if (m_sheet)
        SDL_SetSurfaceBlendMode(m_sheet.get(), SDL_BLENDMODE_BLEND);
    ++m_sheetSerial;
    m_changesKnown = false;
    update();
}

void SpriteAnimation::setSpriteCount(int count)
{
    if (count == m_count)
        return;
    // The count is checked against the sheet's width, so the sheet has to be set first: without
    // one, any new count becomes 1. With a sheet 1500 wide, a count of 5 gives frames of 300.
    const int width = m_sheet ? m_sheet->w : 0;
    m_count = (count >= 1 && count <= width) ? count : 1;
    if (m_count < m_position)
        m_position = 1;
    ++m_sheetSerial;
    m_changesKnown = false;
    update();
}

void SpriteAnimation::setAnimPosition(int position)
{
    // Positions count from 1; one out of range is ignored and the current frame stays.
    if (position < 1 || position > m_count || position == m_position)
        return;
    m_position = position;
    update();
}

void SpriteAnimation::setAnimSpeed(int milliseconds)
{
    m_speed = milliseconds;
    m_clock.setInterval(std::max(1, milliseconds));
}

void SpriteAnimation::setAnimRepeat(int rounds)
{
    // 0 means without end, and a negative number counts as 0. Setting it also starts the count of
    // rounds afresh.
    m_repeat = std::max(0, rounds);
    m_roundsDone = 0;
}

void SpriteAnimation::setAnimated(bool running)
{
    m_clock.setEnabled(running);
}

void SpriteAnimation::setCenter(bool center)
{
    m_center = center;
    update();
}

void SpriteAnimation::setProportional(bool proportional)
{
    m_proportional = proportional;
    update();
}

void SpriteAnimation::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

SDL_Rect SpriteAnimation::frameRect() const
{
    if (!m_sheet)
        return {0, 0, 0, 0};
    // Whole division: columns left over at the sheet's right end belong to no frame. In a sheet
    // 1500 wide with 5 frames, position 3 starts at 600.
    const int w = m_sheet->w / m_count;
    return {(m_position - 1) * w, 0, w, m_sheet->h};
}

SDL_Rect SpriteAnimation::targetRect() const
{
    const SDL_Rect frame = frameRect();
    if (frame.w <= 0 || frame.h <= 0)
        return {0, 0, 0, 0};
    const SDL_Rect& place = geometry();
    int w = frame.w;
    int h = frame.h;
    // A frame too large for the control is shrunk even without m_stretch; a smaller one is
    // enlarged only with it.
    if (m_stretch || w > place.w || h > place.h) {
        if (m_proportional) {
            // The largest size of the frame's proportions that fits, in whole pixels.
            const long long widthAtFullHeight = (long long)place.h * w / h;
            // A 300 × 225 frame in a 200 × 200 place would be 266 wide at full height, too wide,
            // so it becomes 200 × 150. Centred, it then starts 25 pixels down.
            if (widthAtFullHeight <= place.w) {
                w = int(widthAtFullHeight);
                h = place.h;
            } else {
                h = int((long long)place.w * h / w);
                w = place.w;
            }
        } else {
            w = place.w;
            h = place.h;
        }
    }
    SDL_Rect target{place.x, place.y, w, h};
    if (m_center) {
        target.x = place.x + (place.w - w) / 2;
        target.y = place.y + (place.h - h) / 2;
    }
    return target;
}

void SpriteAnimation::draw(SDL_Surface& target, const SDL_Rect& area) const
{
    SDL_Rect shown;
    const SDL_Rect to = targetRect();
    if (!m_sheet || !intersect(area, to, shown))
        return;
    SDL_Rect from = frameRect();
    // At its own size the frame is blitted straight from the sheet, with no surface made for it.
    if (from.w == to.w && from.h == to.h) {
        SDL_Rect source{from.x + shown.x - to.x, shown.y - to.y, shown.w, shown.h};
        SDL_BlitSurface(m_sheet.get(), &source, &target, &shown);
        return;
    }
    // A frame of another size is resampled linearly into a frame of its own, then blended.
    SurfacePtr resized(SDL_CreateRGBSurfaceWithFormat(0, to.w, to.h, 32, m_sheet->format->format));
    if (!resized || SDL_SoftStretchLinear(m_sheet.get(), &from, resized.get(), nullptr) != 0)
        return;
    SDL_SetSurfaceBlendMode(resized.get(), SDL_BLENDMODE_BLEND);
    SDL_Rect source{shown.x - to.x, shown.y - to.y, shown.w, shown.h};
    SDL_BlitSurface(resized.get(), &source, &target, &shown);
}

// Draws the current frame at its own size at any point, whatever the control's place, stretching
// or centring.
void SpriteAnimation::drawFrameAt(SDL_Surface& target, SDL_Point at) const
{
    if (!m_sheet)
        return;
    SDL_Rect from = frameRect();
    SDL_Rect to{at.x, at.y, from.w, from.h};
    SDL_BlitSurface(m_sheet.get(), &from, &target, &to);
}

// Entry i bounds the pixels that differ between frame i, counted from 0, and the one after it, the
// last being compared with the first.
void SpriteAnimation::findChanges()
{
    // Set before the early return, so a sheet that gives no changes is not tried again at each
    // step; nextFrame then repaints the whole frame.
    m_changesKnown = true;
    m_changes.clear();
    if (!m_sheet || m_count < 2 || SDL_LockSurface(m_sheet.get()) != 0)
        return;
    const int w = m_sheet->w / m_count;
    const std::size_t bytes = m_sheet->format->BytesPerPixel;
    const auto* pixels = static_cast<const unsigned char*>(m_sheet->pixels);
    const auto samePixel = [bytes](const unsigned char* a, const unsigned char* b, int x) {
        return std::memcmp(a + std::size_t(x) * bytes, b + std::size_t(x) * bytes, bytes) == 0;
    };
    for (int frame = 0; frame < m_count; ++frame) {
        const std::size_t next = std::size_t((frame + 1) % m_count);
        int left = w, right = -1, top = m_sheet->h, bottom = -1;
        for (int y = 0; y < m_sheet->h; ++y) {
            const unsigned char* row = pixels + std::size_t(y) * std::size_t(m_sheet->pitch);
            const unsigned char* a = row + std::size_t(frame) * std::size_t(w) * bytes;
            const unsigned char* b = row + next * std::size_t(w) * bytes;
            if (std::memcmp(a, b, std::size_t(w) * bytes) == 0)
                continue;
            // The rows are known to differ, so both scans stop at a differing pixel before leaving
            // the row.
            int first = 0;
            while (samePixel(a, b, first))
                ++first;
            int last = w - 1;
            while (samePixel(a, b, last))
                --last;
            left = std::min(left, first);
            right = std::max(right, last);
            top = std::min(top, y);
            bottom = y;
        }
        // No differing row leaves right at -1; the empty rectangle then makes update ask for
        // nothing.
        m_changes.push_back(right < 0 ? SDL_Rect{0, 0, 0, 0}
                                      : SDL_Rect{left, top, right - left + 1, bottom - top + 1});
    }
    SDL_UnlockSurface(m_sheet.get());
}

void SpriteAnimation::nextFrame()
{
    const int before = m_position;
    if (m_position < m_count) {
        ++m_position;
    } else {
        m_position = 1;
        // A round ends on the return to frame 1, so with m_repeat at 2 the second return stops the
        // clock and frame 1 stays on show.
        if (m_repeat > 0 && ++m_roundsDone >= m_repeat)
            m_clock.stop();
    }
    // A frame drawn at its own size is drawn again only where it differs from the one before.
    if (!m_changesKnown)
        findChanges();
    const SDL_Rect to = targetRect();
    const SDL_Rect frame = frameRect();
    // The changes are in sheet pixels, so they fit only an unscaled frame. The step from 5 back to
    // 1 uses entry 4, the last frame against the first.
    if (std::size_t(before - 1) < m_changes.size() && to.w == frame.w && to.h == frame.h) {
        const SDL_Rect& changed = m_changes[std::size_t(before - 1)];
        update({to.x + changed.x, to.y + changed.y, changed.w, changed.h});
        return;
    }
    update(to);
}

} // namespace kimbo
