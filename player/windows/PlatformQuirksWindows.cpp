// On Windows: nothing to mend before the display opens; a window is cut to its outline by one
// region made at once, as SDL's shaper would cut it, one pixel too wide and too tall.
#include "sdl/PlatformQuirks.h"

#include "art/SkinShape.h"

#include <SDL_syswm.h>
#include <windows.h>

#include <cstring>
#include <vector>

namespace kimbo {

void prepareDisplayConnection()
{
}

bool shapeOverhangs()
{
    return true;
}

// SDL cuts only a window made as its shaped window, so the player's would be made a second time,
// and it adds the outline to the region one rectangle at a time, each a call into the system:
// under Wine that took some 15 ms before the window showed. The same region, made from
// the runs at once and set on the window as it is, costs two calls.
bool cutWindow(SDL_Window* window, const SkinRegion& outline)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WINDOWS)
        return false;
    const SkinRegion cut = outline.overhanging();
    std::vector<RECT> rects;
    rects.reserve(cut.runs().size());
    for (const SDL_Rect& run : cut.runs())
        rects.push_back({run.x, run.y, run.x + run.w, run.y + run.h});
    // The region's data: a header, then its rectangles, banded by row as the system keeps them.
    std::vector<char> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    RGNDATAHEADER header{};
    header.dwSize = sizeof(RGNDATAHEADER);
    header.iType = RDH_RECTANGLES;
    header.nCount = DWORD(rects.size());
    header.nRgnSize = DWORD(rects.size() * sizeof(RECT));
    header.rcBound = {0, 0, cut.width(), cut.height()};
    std::memcpy(data.data(), &header, sizeof(header));
    std::memcpy(data.data() + sizeof(header), rects.data(), rects.size() * sizeof(RECT));
    HRGN region =
        ExtCreateRegion(nullptr, DWORD(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
    if (!region)
        return false;
    // The window owns the region from here on.
    if (SetWindowRgn(info.info.win.window, region, TRUE) == 0) {
        DeleteObject(region);
        return false;
    }
    return true;
}

} // namespace kimbo
