// OggDecoder: a libvorbisfile decoder over a song's stream, cleared when it goes.
#include "OggDecoder.h"

#include "ZaveMusicWaveOut.h"

namespace kimbo {

int OggDecoder::Open(SongFile* stream)
{
    Clear();
    const int r = ov_open_callbacks(stream, &m_file, nullptr, 0, OggStreamCallbacks);
    m_open = r == 0;
    return r;
}

void OggDecoder::Clear()
{
    if (m_open)
        ov_clear(&m_file);
    m_open = false;
}

} // namespace kimbo
