// The sheet of the bear's hug: decoded only when it is about to be needed.
#include "window/HugSheet.h"

#include "art/PlayerArt.h"
#include "art/RunAside.h"
#include "window/PlayerWindow.h"

namespace kimbo {

HugSheet::HugSheet(const PlayerWindow& window, int scale)
    : m_window(window)
    , m_scale(scale)
{
}

void HugSheet::startDecoding()
{
    if (!m_prepared || m_sheet || m_decoding.valid())
        return;
    const int scale = m_scale;
    const Uint32 format = m_window.pixelFormat();
    m_decoding = runAside([scale, format] { return PlayerArt::hug(scale, format); });
}

SDL_Surface* HugSheet::sheet()
{
    if (!m_sheet && m_prepared) {
        startDecoding();
        m_sheet = m_decoding.get();
    }
    return m_sheet.get();
}

} // namespace kimbo
