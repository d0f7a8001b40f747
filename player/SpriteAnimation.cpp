// The bear's sprite animation control.
#include "SpriteAnimation.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace kimbo {

// Shows one frame of a horizontal sheet: frameRect() turns the 1-based position and the frame
// count into a source rectangle, targetRect() fits and places it in the control, and draw() paints
// the part that overlaps the requested area. Most setters store a value and ask for a repaint,
// while nextFrame(), called by the clock, moves the position and repaints only the target
// rectangle. The sheet must be set before the frame count, which is checked against the sheet's
// width.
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

// Takes ownership of the sheet. With a null picture both rectangles are empty and nothing is
// drawn.
void SpriteAnimation::setSprite(SurfacePtr picture)
{
    m_sheet = std::move(picture);
    if (m_sheet) {
        SDL_SetSurfaceBlendMode(m_sheet.get(), SDL_BLENDMODE_BLEND);
        // Run-length coded, a frame's clear pixels are skipped and its opaque runs copied, and
        // the sheet keeps only the runs.
        SDL_SetSurfaceRLE(m_sheet.get(), 1);
    }
    update();
}

void SpriteAnimation::setSpriteCount(int count)
{
    if (count == m_count)
        return;
    const int width = m_sheet ? m_sheet->w : 0;
    // The upper bound keeps a frame at least one pixel wide. Without a sheet the width is 0, so
    // any count becomes 1.
    m_count = (count >= 1 && count <= width) ? count : 1;
    if (m_count < m_position)
        m_position = 1;
    update();
}

void SpriteAnimation::setAnimPosition(int position)
{
    if (position < 1 || position > m_count || position == m_position)
        return;
    m_position = position;
    update();
}

void SpriteAnimation::setAnimSpeed(int milliseconds)
{
    m_speed = milliseconds;
    // The clock gets at least 1 ms, while m_speed keeps the value as given.
    m_clock.setInterval(std::max(1, milliseconds));
}

void SpriteAnimation::setAnimRepeat(int rounds)
{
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
    // Whole division: a sheet 100 wide with 3 frames gives 33 columns each, frame 3 starts at 66
    // and column 99 is never shown.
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
    if (m_stretch || w > place.w || h > place.h) {
        if (m_proportional) {
            // The largest size of the frame's proportions that fits, in whole pixels.
            const long long widthAtFullHeight = (long long)place.h * w / h;
            // A 200x100 frame in a 100x80 control would be 160 wide at full height, too wide, so
            // it becomes 100x50.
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
    if (from.w == to.w && from.h == to.h) {
        // The visible part's offset inside the target is also its offset inside the frame; frames
        // start at row 0, so only x needs the frame's own origin.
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

void SpriteAnimation::nextFrame()
{
    if (m_position < m_count) {
        ++m_position;
    } else {
        m_position = 1;
        // A round ends at the step from the last frame back to frame 1, so a finished animation
        // rests on frame 1.
        if (m_repeat > 0 && ++m_roundsDone >= m_repeat)
            m_clock.stop();
    }
    update(targetRect());
}

} // namespace kimbo
