// The density a web page draws at: as many device pixels per page pixel as the screen has, up to
// three. A screen of fewer than two draws at the design size; a denser one is drawn at 2 or 3
// times it (the page carries its art at twice the size and resamples it for 3), so the text and
// the art stay sharp on a phone; the browser then fits the canvas to its page size.
#include "sdl/DisplayScale.h"

#include <emscripten.h>

namespace kimbo {

int likelyDisplayScale()
{
    const double ratio = EM_ASM_DOUBLE({ return window.devicePixelRatio || 1; });
    if (ratio < 2)
        return 1;
    // 2.5 and more: drawn at 3 and shrunk a little by the browser, rather than enlarged.
    return ratio < 2.5 ? 2 : 3;
}

int displayScale(SDL_Window*)
{
    return likelyDisplayScale();
}

} // namespace kimbo
