// SongFile: a song file opened for the decoder, ending after its last Ogg page.
#pragma once

#include <cstdint>
#include <string>

#ifdef _WIN32
#include <fstream>
#endif

namespace kimbo {

// Opening never waits: only a regular file is opened, and the check is made on the opened
// file itself, so a name that turns into a FIFO or a device on the way cannot hang the player.
//
// The decoder sees the file end right after its last Ogg page. Whatever follows it (zeros
// appended to a song, say) is never read: libvorbisfile looks for the last page by reading
// back from the end in ever longer stretches, which takes minutes over a large tail. Finding
// that end reads at most about 1 MiB of a file that is not Ogg, or of a tail, before the
// song's own pages are followed instead.
//
// Positions are 64-bit; reading past the end gives nothing.
class SongFile
{
public:
    // `path` is the file's name in UTF-8; nothing is opened yet.
    explicit SongFile(std::string path);
    ~SongFile();
    SongFile(const SongFile&) = delete;
    SongFile& operator=(const SongFile&) = delete;

    // Opens the file for reading, shared with other readers; false when it cannot be opened
    // or is not a regular file. The position is then 0.
    bool OpenForReading();
    bool IsOpen() const;
    void Close();

    // Reads up to `count` bytes at the position, never beyond the end the decoder sees, and
    // moves on by as many: their count, 0 at the end (or when closed), -1 on a read error.
    std::int64_t Read(char* into, std::int64_t count);
    // Moves to `position` from the start; false (and unmoved) for a negative position or a
    // closed file. A position past the end is allowed and reads nothing.
    bool Seek(std::int64_t position);
    std::int64_t Pos() const { return m_pos; }
    // The end the decoder sees: just past the last Ogg page, or 0 when there is none.
    std::int64_t Size() const { return m_end; }
    // The size of the file on disk.
    std::int64_t FileSize() const { return m_fileSize; }
    const std::string& Path() const { return m_path; }
    // How many bytes were read from the file since it was opened, the search for its end
    // included.
    std::int64_t BytesRead() const { return m_bytesRead; }

private:
    // Reads `count` bytes at `offset` of the file (whatever the end the decoder sees): the
    // number read, short only at the end of the file, or -1 on an error.
    std::int64_t ReadAt(std::int64_t offset, char* into, std::int64_t count);
    std::int64_t FindSongEnd();

    std::string m_path;
#ifndef _WIN32
    int m_fd = -1;
#else
    std::ifstream m_stream;
#endif
    std::int64_t m_pos = 0;
    std::int64_t m_end = 0;
    std::int64_t m_fileSize = 0;
    std::int64_t m_bytesRead = 0;
};

} // namespace kimbo
