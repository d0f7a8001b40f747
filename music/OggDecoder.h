// OggDecoder: a libvorbisfile decoder over a song's stream, cleared when it goes.
#pragma once

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace kimbo {

class SongFile;

class OggDecoder
{
public:
    OggDecoder() = default;
    ~OggDecoder() { Clear(); }
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    // Opens the decoder over `stream` through OggStreamCallbacks; 0, or the decoder's negative
    // code (the stream is then left to the caller). Clears a decoder still open first.
    int Open(SongFile* stream);
    // Releases the decoder, which closes its stream through the close callback.
    void Clear();
    bool IsOpen() const { return m_open; }
    OggVorbis_File* File() { return &m_file; }

private:
    OggVorbis_File m_file{};
    bool m_open = false;
};

} // namespace kimbo
