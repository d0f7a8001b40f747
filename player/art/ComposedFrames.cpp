// The frames of the bear's animation composed over the still picture beneath them.
#include "art/ComposedFrames.h"

#include <cstddef>

namespace kimbo {

// Returns the kept picture for the sprite's current position, composing it when its slot is still
// empty. A new sheet serial or target rectangle empties all slots, but a changed backdrop is not
// noticed here, so the caller must then call clear(). The surface stays owned by this object.
const SDL_Surface* ComposedFrames::current(SDL_Surface& backdrop, const SpriteAnimation& sprites)
{
    const SDL_Surface* sheet = sprites.sprite();
    const SDL_Rect at = sprites.targetRect();
    const SDL_Rect from = sprites.frameRect();
    SDL_Rect onBackdrop;
    if (!sheet || from.w != at.w || from.h != at.h
        || !intersect(at, {0, 0, backdrop.w, backdrop.h}, onBackdrop)
        || !SDL_RectEquals(&onBackdrop, &at))
        return nullptr;
    if (sprites.sheetSerial() != m_sheetSerial || !SDL_RectEquals(&at, &m_at)) {
        clear();
        m_sheetSerial = sprites.sheetSerial();
        m_at = at;
    }
    m_frames.resize(std::size_t(sprites.spriteCount()));
    const std::size_t index = std::size_t(sprites.animPosition() - 1);
    if (index >= m_frames.size())
        return nullptr;
    SurfacePtr& frame = m_frames[index];
    if (!frame) {
        SurfacePtr composed = makeSurface(at.w, at.h, backdrop.format->format);
        SDL_Rect under = at;
        if (SDL_BlitSurface(&backdrop, &under, composed.get(), nullptr) != 0)
            return nullptr;
        sprites.drawFrameAt(*composed, {0, 0});
        // Without blending, a later blit copies the finished pixels as they are.
        SDL_SetSurfaceBlendMode(composed.get(), SDL_BLENDMODE_NONE);
        // Stored only once composed, so a failed backdrop copy leaves the slot empty for another
        // try.
        frame = std::move(composed);
    }
    return frame.get();
}

void ComposedFrames::clear()
{
    m_frames.clear();
    m_sheetSerial = 0;
    m_at = {0, 0, 0, 0};
}

} // namespace kimbo
