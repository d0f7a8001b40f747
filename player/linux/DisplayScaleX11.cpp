// The desktop's density on an X display: GDK_SCALE, or Xft.dpi in the X server's resources.
#include "sdl/DisplayScale.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>
#include <string>

namespace kimbo {

namespace {

// The value of Xft.dpi in the resources the desktop loaded into the X server; empty when
// there is none or the window is not on an X display.
std::string xftDpi(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE
        || info.subsystem != SDL_SYSWM_X11)
        return {};
    const char* resources = XResourceManagerString(info.info.x11.display);
    if (!resources)
        return {};
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (!database)
        return {};
    std::string dpi;
    char* type = nullptr;
    XrmValue value{};
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
        dpi = value.addr; // the resource's text, ended by a zero
    XrmDestroyDatabase(database);
    return dpi;
}

} // namespace

int scaleFromSettings(const char* gdkScale, const char* xftDpi)
{
    if (gdkScale && *gdkScale)
        return std::atoi(gdkScale) >= 2 ? 2 : 1;
    if (xftDpi && *xftDpi)
        return std::atof(xftDpi) >= 192.0 ? 2 : 1;
    return 1;
}

int likelyDisplayScale()
{
    return scaleFromSettings(std::getenv("GDK_SCALE"), nullptr);
}

int displayScale(SDL_Window* window)
{
    const char* gdkScale = std::getenv("GDK_SCALE");
    if (gdkScale && *gdkScale)
        return scaleFromSettings(gdkScale, nullptr);
    return scaleFromSettings(nullptr, xftDpi(window).c_str());
}

} // namespace kimbo
