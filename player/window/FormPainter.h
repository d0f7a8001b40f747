// The form's painting: the parts that changed, composed over the skin and drawn into the window.
#pragma once

#include "SdlHandles.h"
#include "art/ComposedFrames.h"

#include <vector>

namespace kimbo {

class Control;
class PlayerWindow;
class SpriteAnimation;

// Collects the parts of the window that need drawing again and, at the loop's paint, composes
// each into the window's software surface: the form's colour and the skin (the backdrop,
// composed once after the skin changes), then each control above it, then the hint over all,
// and presents them. A step of the bear redraws only the box where its frame differs from the
// one before, copied from the frame composed over the backdrop at its first step.
class FormPainter
{
public:
    // `controls` bottom to top in drawing order, the skin first and `bear` among them; `hint`
    // lies over all of them.
    FormPainter(PlayerWindow& window, std::vector<const Control*> controls,
                const SpriteAnimation& bear, const Control& hint);

    // `area` needs drawing again.
    void repaint(const SDL_Rect& area);
    // The whole window needs drawing again.
    void repaintAll();
    // The skin or the window's size changed: the backdrop is composed anew at the next paint.
    void skinChanged();
    // Draws what needs drawing again into the window and presents it.
    void paint();
    // The whole window as it is drawn now, in ARGB8888.
    SurfacePtr grab() const;

private:
    void compose(SDL_Surface& target, const SDL_Rect& area) const;
    void refreshBackdrop();
    // The bear's current frame over the backdrop, when `area` lies within the frame and no
    // other control beneath it; null otherwise.
    const SDL_Surface* composedFrame(const SDL_Rect& area) const;

    PlayerWindow& m_window;
    std::vector<const Control*> m_controls;
    const SpriteAnimation& m_bear;
    const Control& m_hint;
    std::vector<SDL_Rect> m_dirty;
    // The form's colour with the skin over it, the still part of every redraw, composed at the
    // first redraw after the skin changes (none while it is unset) so that a redraw copies it
    // instead of blending it again.
    SurfacePtr m_backdrop;
    // The bear's frames over the backdrop, each composed at its first step, so that a step
    // copies its frame instead of blending it again.
    mutable ComposedFrames m_composedFrames;
};

} // namespace kimbo
