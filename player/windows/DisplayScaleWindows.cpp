// The desktop's density on Windows: the system's dots per inch, which the program reads as they
// are because its manifest declares it aware of them (player/windows/KimboApp.manifest).
#include "sdl/DisplayScale.h"

#include <windows.h>

namespace kimbo {

namespace {

int systemScale()
{
    HDC screen = GetDC(nullptr);
    if (!screen)
        return 1;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // 96 dots per inch is one design pixel a device pixel; 192 and more is double density.
    return dpi >= 192 ? 2 : 1;
}

} // namespace

int likelyDisplayScale()
{
    // The density is the display driver's to tell, and loading that driver is most of what
    // opening the display costs: the pictures are decoded once it is open. (Under Wine, decoding
    // beside the driver's loading holds the loading up longer than the decoding takes.)
    return 0;
}

int displayScale(SDL_Window*)
{
    return systemScale();
}

} // namespace kimbo
