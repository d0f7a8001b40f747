// The form's painting: the parts that changed, composed over the skin and drawn into the window.
#include "window/FormPainter.h"

#include "controls/Control.h"
#include "controls/SpriteAnimation.h"
#include "window/PlayerWindow.h"

#include <algorithm>
#include <utility>

namespace kimbo {

namespace {

// The colour of the form around the controls (the desktop's button face).
constexpr SDL_Color FormColor{240, 240, 240, 255};

} // namespace

FormPainter::FormPainter(PlayerWindow& window, std::vector<const Control*> controls,
                         const SpriteAnimation& bear, const Control& hint)
    : m_window(window)
    , m_controls(std::move(controls))
    , m_bear(bear)
    , m_hint(hint)
{
}

void FormPainter::repaint(const SDL_Rect& area)
{
    // A few separate parts are drawn apart; more are drawn as the one part holding them all.
    constexpr std::size_t MostParts = 4;
    for (SDL_Rect& part : m_dirty) {
        SDL_Rect shared;
        if (intersect(part, area, shared)) {
            part = unite(part, area);
            return;
        }
    }
    if (m_dirty.size() < MostParts) {
        m_dirty.push_back(area);
        return;
    }
    SDL_Rect all = area;
    for (const SDL_Rect& part : m_dirty)
        all = unite(all, part);
    m_dirty = {all};
}

void FormPainter::repaintAll()
{
    const SDL_Point size = m_window.size();
    m_dirty = {{0, 0, size.x, size.y}};
}

void FormPainter::skinChanged()
{
    m_backdrop.reset();
}

void FormPainter::paint()
{
    if (m_dirty.empty())
        return;
    // The backdrop is composed at the first redraw after the skin or the window changed.
    if (!m_backdrop)
        refreshBackdrop();
    SDL_Surface& target = m_window.surface();
    const SDL_Rect whole{0, 0, target.w, target.h};
    std::vector<SDL_Rect> drawn;
    for (const SDL_Rect& part : m_dirty) {
        SDL_Rect inside;
        if (intersect(part, whole, inside)) {
            compose(target, inside);
            drawn.push_back(inside);
        }
    }
    m_dirty.clear();
    m_window.present(drawn);
}

void FormPainter::compose(SDL_Surface& target, const SDL_Rect& area) const
{
    SDL_SetClipRect(&target, &area);
    auto control = m_controls.begin();
    SDL_Rect inBackdrop;
    if (const SDL_Surface* frame = composedFrame(area)) {
        const SDL_Rect at = m_bear.targetRect();
        SDL_Rect from{area.x - at.x, area.y - at.y, area.w, area.h};
        SDL_Rect to = area;
        SDL_BlitSurface(const_cast<SDL_Surface*>(frame), &from, &target, &to);
        control = std::find(m_controls.begin(), m_controls.end(), &m_bear) + 1;
    } else if (m_backdrop && intersect(area, {0, 0, m_backdrop->w, m_backdrop->h}, inBackdrop)
               && SDL_RectEquals(&inBackdrop, &area)) {
        SDL_Rect from = area;
        SDL_BlitSurface(m_backdrop.get(), &from, &target, &from);
        ++control; // the skin is in the backdrop
    } else {
        SDL_FillRect(&target, &area,
                     SDL_MapRGB(target.format, FormColor.r, FormColor.g, FormColor.b));
    }
    for (; control != m_controls.end(); ++control)
        (*control)->draw(target, area);
    m_hint.draw(target, area);
    SDL_SetClipRect(&target, nullptr);
}

const SDL_Surface* FormPainter::composedFrame(const SDL_Rect& area) const
{
    // Only within the bear's frame, where nothing but the skin lies beneath it: the composed
    // frame holds the backdrop and the frame alone.
    const SDL_Rect at = m_bear.targetRect();
    SDL_Rect inFrame;
    if (!m_backdrop || !intersect(area, at, inFrame) || !SDL_RectEquals(&inFrame, &area))
        return nullptr;
    for (auto beneath = m_controls.begin() + 1;
         beneath != m_controls.end() && *beneath != &m_bear; ++beneath) {
        SDL_Rect shared;
        if ((*beneath)->draws() && intersect((*beneath)->geometry(), area, shared))
            return nullptr;
    }
    return m_composedFrames.current(*m_backdrop, m_bear);
}

void FormPainter::refreshBackdrop()
{
    m_composedFrames.clear();
    const SDL_Point size = m_window.size();
    SurfacePtr backdrop = makeSurface(size.x, size.y, m_window.pixelFormat());
    // Only the skin: the controls above it move and change.
    SDL_FillRect(backdrop.get(), nullptr,
                 SDL_MapRGB(backdrop->format, FormColor.r, FormColor.g, FormColor.b));
    m_controls.front()->draw(*backdrop, {0, 0, size.x, size.y});
    SDL_SetSurfaceBlendMode(backdrop.get(), SDL_BLENDMODE_NONE);
    m_backdrop = std::move(backdrop);
}

SurfacePtr FormPainter::grab() const
{
    const SDL_Point size = m_window.size();
    SurfacePtr picture = makeSurface(size.x, size.y, SDL_PIXELFORMAT_ARGB8888);
    compose(*picture, {0, 0, size.x, size.y});
    return picture;
}

} // namespace kimbo
