// Before SDL opens an X display: a real display or none, the one X error the player lets pass,
// and no table of composed keys.
//
// SDL wakes its waiting event loop by sending an event to the window over a second connection
// to the X server. The server may handle such a wakeup after the window, closing, was
// destroyed over the first connection; the late wakeup then fails with BadWindow, reported
// when SDL closes the second connection, and Xlib's default handler ends the program with
// status 1 right after the friend closed the greeting.
#include "sdl/PlatformQuirks.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdlib>

namespace kimbo {

namespace {

XErrorHandler previousHandler = nullptr;

int passLateWakeups(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow && error->request_code == X_SendEvent)
        return 0;
    return previousHandler ? previousHandler(display, error) : 0;
}

} // namespace

void prepareDisplayConnection()
{
    // Without a display SDL would fall back to drawing offscreen, and the greeting would play
    // unseen: only a real display will do (X, XWayland included, Wayland or the console).
    // SDL_VIDEODRIVER in the environment still chooses.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland,KMSDRM");
    // Set before SDL sets its own, which hands every error it does not expect on to this one,
    // and puts this one back before it closes its connections.
    if (!previousHandler)
        previousHandler = XSetErrorHandler(passLateWakeups);
    // SDL opens the X input method for typed text, which reads and parses the locale's whole
    // table of composed keys (thousands of lines, a sixth of the start-up's work). The player
    // reads no typed text: an empty table will do.
    setenv("XCOMPOSEFILE", "/dev/null", 1);
}

bool shapeOverhangs()
{
    return false;
}

bool cutWindow(SDL_Window*, const SkinRegion&)
{
    // SDL's shaped window cuts it with the X shape extension.
    return false;
}

} // namespace kimbo
