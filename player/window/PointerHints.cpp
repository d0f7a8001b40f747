// The hint of the click area under the pointer, after the pointer rests there a while.
#include "window/PointerHints.h"

#include "controls/ClickArea.h"
#include "window/PlayerWindow.h"

#include <utility>

namespace kimbo {

namespace {

// How long the pointer rests on a click area before its hint shows.
constexpr int HintDelayMs = 700;

} // namespace

PointerHints::PointerHints(PlayerWindow& window, std::vector<const ClickArea*> areas)
    : m_window(window)
    , m_areas(std::move(areas))
{
    m_hintTimer.setInterval(HintDelayMs);
    m_hintTimer.setSingleShot(true);
    m_hintTimer.setOnTick([this] { showHint(); });
}

const ClickArea* PointerHints::areaAt(int x, int y) const
{
    for (const ClickArea* area : m_areas) {
        if (area->contains(x, y))
            return area;
    }
    return nullptr;
}

void PointerHints::pointerMoved(int x, int y)
{
    m_pointer = {x, y};
    const ClickArea* over = areaAt(x, y);
    if (over == m_hovered)
        return;
    m_hovered = over;
    m_hint.hide();
    m_window.setHandCursor(over != nullptr);
    m_hintTimer.stop();
    if (over)
        m_hintTimer.start();
}

void PointerHints::pointerLeft()
{
    m_hovered = nullptr;
    dismiss();
    m_window.setHandCursor(false);
}

void PointerHints::dismiss()
{
    m_hint.hide();
    m_hintTimer.stop();
}

void PointerHints::showHint()
{
    if (!m_hovered)
        return;
    const SDL_Point size = m_window.size();
    m_hint.showAt(m_hovered->hint(), m_pointer.x, m_pointer.y, {0, 0, size.x, size.y},
                  m_window.shape());
}

} // namespace kimbo
