// The sheet of the bear's hug: decoded only when it is about to be needed.
#pragma once

#include "SdlHandles.h"

#include <future>

namespace kimbo {

class PlayerWindow;

// Prepared by start-up and decoded only from the tick that shows the last line, on a thread of
// its own, so that neither the window's first appearance nor the lines before wait for it or
// hold its pixels.
class HugSheet
{
public:
    // At `scale` device pixels per design pixel, in the window's pixel format.
    HugSheet(const PlayerWindow& window, int scale);

    // Start-up's step: the sheet may be decoded from now on.
    void prepare() { m_prepared = true; }
    // Starts decoding it aside, when prepared and not started yet.
    void startDecoding();
    // The decoded sheet once prepared (decoded here when not started before), else null.
    SDL_Surface* sheet();

private:
    const PlayerWindow& m_window;
    int m_scale;
    bool m_prepared = false;
    std::future<SurfacePtr> m_decoding;
    SurfacePtr m_sheet;
};

} // namespace kimbo
