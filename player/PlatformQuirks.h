// What the platform needs set up before SDL opens the display: the one place for it.
#pragma once

namespace kimbo {

// Called once, before SDL's video starts.
void prepareDisplayConnection();

} // namespace kimbo
