// The hint of the click area under the pointer, after the pointer rests there a while.
#pragma once

#include "controls/Tooltip.h"
#include "sdl/SdlTimer.h"

#include <SDL.h>

#include <vector>

namespace kimbo {

class ClickArea;
class PlayerWindow;

// Follows the pointer over the window's click areas: over one, the pointer is a hand, and once
// it has rested there a while the area's hint shows beside it. Leaving the area, pressing a
// button or the pointer leaving the window takes the hint away.
class PointerHints
{
public:
    PointerHints(PlayerWindow& window, std::vector<const ClickArea*> areas);

    // The box the hint shows in, drawn over the controls.
    Tooltip& box() { return m_hint; }
    const Tooltip& box() const { return m_hint; }

    // The pointer moved to (x, y), in window pixels.
    void pointerMoved(int x, int y);
    // The pointer left the window.
    void pointerLeft();
    // The hint goes, and none is due (a button was pressed, the window closes).
    void dismiss();

private:
    const ClickArea* areaAt(int x, int y) const;
    void showHint();

    PlayerWindow& m_window;
    std::vector<const ClickArea*> m_areas;
    Tooltip m_hint{"Hint"};
    SdlTimer m_hintTimer;
    const ClickArea* m_hovered = nullptr;
    SDL_Point m_pointer{0, 0};
};

} // namespace kimbo
