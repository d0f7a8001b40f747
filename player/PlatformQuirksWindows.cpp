// On Windows: nothing to mend before the display opens, but SDL's shaper makes each rectangle of
// a window's region one pixel too wide and too tall.
#include "PlatformQuirks.h"

namespace kimbo {

void prepareDisplayConnection()
{
}

bool shapeOverhangs()
{
    return true;
}

} // namespace kimbo
