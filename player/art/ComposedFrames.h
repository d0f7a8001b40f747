// The frames of the bear's animation composed over the still picture beneath them.
#pragma once

#include "SdlHandles.h"
#include "controls/SpriteAnimation.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace kimbo {

// A step of the animation draws a frame over the backdrop, which stays the same from step to
// step: each frame is blended over it once, at its first step, and its later steps copy the
// result. The frames are forgotten when the backdrop or the sheet changes.
class ComposedFrames
{
public:
    // The current frame of `sprites` over `backdrop`, in the backdrop's pixel format and
    // placed at the sprite's target rectangle (its blend mode: none); null when it cannot be kept:
    // a frame drawn at another size than its own, or one not wholly on the backdrop.
    const SDL_Surface* current(SDL_Surface& backdrop, const SpriteAnimation& sprites);
    // Forgets the frames: the backdrop beneath them has changed.
    void clear();

private:
    std::vector<SurfacePtr> m_frames;
    std::uint64_t m_sheetSerial = 0;
    SDL_Rect m_at{0, 0, 0, 0};
};

} // namespace kimbo
