// An invisible click area laid over something drawn in the skin.
#pragma once

#include "controls/Control.h"

#include <functional>

namespace kimbo {

// Draws nothing; a left-button press released inside it is a click.
class ClickArea : public Control
{
public:
    using Control::Control;

    // Runs at each click.
    std::function<void()> onClick;

    bool draws() const override { return false; }

    // The window's mouse buttons at a point in window pixels (SDL's button numbers).
    void press(int x, int y, int button);
    void release(int x, int y, int button);

private:
    bool m_pressed = false;
};

} // namespace kimbo
