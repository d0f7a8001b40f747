// What the event loop hands to the window: one named handler for each kind of event.
#pragma once

#include <string>

namespace kimbo {

class WindowEvents
{
public:
    virtual ~WindowEvents() = default;

    // The window was shown, or parts of it need drawing again.
    virtual void shown() = 0;
    virtual void exposed() = 0;
    // The desktop, the program or the window itself asks the window to close.
    virtual void closeRequested() = 0;
    // The window closed: the loop ends.
    virtual bool closed() const = 0;
    // The pointer, in window pixels; buttons by SDL's numbers.
    virtual void mouseMoved(int x, int y) = 0;
    virtual void mousePressed(int x, int y, int button) = 0;
    virtual void mouseReleased(int x, int y, int button) = 0;
    virtual void mouseLeft() = 0;
    // Draws what changed since the last time; the loop calls it when no event waits.
    virtual void paintPending() = 0;
    // The standard report of an error that escaped a handler.
    virtual void reportError(const std::string& message) = 0;
};

} // namespace kimbo
