// The density a web page draws at: its own pixels, whatever the screen's. The page carries its
// pictures at their design size only (it travels in every greeting); a dense screen enlarges
// them.
#include "DisplayScale.h"

namespace kimbo {

int likelyDisplayScale()
{
    return 1;
}

int displayScale(SDL_Window*)
{
    return likelyDisplayScale();
}

} // namespace kimbo
