// The screen's density on a web page: the browser's device pixels per page pixel.
#include "DisplayScale.h"

#include <emscripten.h>

namespace kimbo {

int likelyDisplayScale()
{
    return EM_ASM_INT({ return (window.devicePixelRatio || 1) >= 1.5 ? 2 : 1; });
}

int displayScale(SDL_Window*)
{
    return likelyDisplayScale();
}

} // namespace kimbo
