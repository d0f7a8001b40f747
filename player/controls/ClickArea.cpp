// An invisible click area laid over something drawn in the skin.
#include "controls/ClickArea.h"

namespace kimbo {

void ClickArea::press(int x, int y, int button)
{
    m_pressed = button == SDL_BUTTON_LEFT && contains(x, y);
}

void ClickArea::release(int x, int y, int button)
{
    if (button != SDL_BUTTON_LEFT)
        return;
    const bool click = m_pressed && contains(x, y);
    m_pressed = false;
    if (click && onClick)
        onClick();
}

} // namespace kimbo
