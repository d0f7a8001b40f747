// SongFile: a song file opened for the decoder, ending after its last Ogg page.
#include "SongFile.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <filesystem>
#include <system_error>
#endif

namespace kimbo {

namespace {

constexpr std::int64_t kHeaderSize = 27;
// How much of the file is searched for a page at a time, going back from the end.
constexpr std::int64_t kScanChunk = 0x10000;
// The decoder looks for a song's first page only this far into the file (libvorbisfile's
// CHUNKSIZE): a file without a page that starts before it is no song to the decoder.
constexpr std::int64_t kFirstPageReach = 0x10000;
// How much the search back from the end may read before it follows the pages forward instead.
constexpr std::int64_t kScanBudget = 0x100000;
constexpr std::string_view kCapture("OggS", 4);

struct Extent
{
    std::int64_t begin;
    std::int64_t end;
};

// The stretches of the file that hold data, in order. The holes of a sparse file read as
// zeros and can hold no page, so they are never read.
std::vector<Extent> dataExtents([[maybe_unused]] int fd, std::int64_t size)
{
#if !defined(_WIN32) && defined(SEEK_DATA) && defined(SEEK_HOLE)
    if (fd >= 0) {
        std::vector<Extent> extents;
        std::int64_t at = 0;
        while (at < size) {
            const off_t data = ::lseek(fd, at, SEEK_DATA);
            if (data < 0) {
                if (errno == ENXIO) // nothing but a hole up to the end
                    return extents;
                return {{0, size}}; // the file system cannot tell: read it all
            }
            const off_t hole = ::lseek(fd, data, SEEK_HOLE);
            if (hole < 0)
                return {{0, size}};
            extents.push_back({data, std::min<std::int64_t>(hole, size)});
            at = hole;
        }
        return extents;
    }
#endif
    return {{0, size}};
}

#ifdef _WIN32
std::filesystem::path NativePath(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
#endif

} // namespace

SongFile::SongFile(std::string path)
    : m_path(std::move(path))
{
}

SongFile::~SongFile()
{
    Close();
}

bool SongFile::OpenForReading()
{
    Close();
#ifndef _WIN32
    // Opening a FIFO without a writer would wait for one; without waiting it opens at once,
    // and the opened file tells what it is.
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_fd = fd;
    m_fileSize = static_cast<std::int64_t>(info.st_size);
#else
    // Only regular files; the name is looked at before opening, as the standard library
    // offers no check of an opened stream.
    const std::filesystem::path path = NativePath(m_path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return false;
    m_stream.open(path, std::ios::in | std::ios::binary);
    if (!m_stream.is_open())
        return false;
    m_fileSize = static_cast<std::int64_t>(size);
#endif
    m_pos = 0;
    m_bytesRead = 0;
    m_end = m_fileSize;
    m_end = FindSongEnd();
    return true;
}

bool SongFile::IsOpen() const
{
#ifndef _WIN32
    return m_fd >= 0;
#else
    return m_stream.is_open();
#endif
}

void SongFile::Close()
{
#ifndef _WIN32
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
#else
    if (m_stream.is_open())
        m_stream.close();
    m_stream.clear();
#endif
    m_pos = 0;
    m_end = 0;
    m_fileSize = 0;
}

std::int64_t SongFile::Read(char* into, std::int64_t count)
{
    const std::int64_t left = m_end - m_pos;
    if (!IsOpen() || left <= 0 || count <= 0)
        return 0;
    const std::int64_t got = ReadAt(m_pos, into, std::min(count, left));
    if (got > 0)
        m_pos += got;
    return got;
}

bool SongFile::Seek(std::int64_t position)
{
    if (!IsOpen() || position < 0)
        return false;
    m_pos = position;
    return true;
}

std::int64_t SongFile::ReadAt(std::int64_t offset, char* into, std::int64_t count)
{
    std::int64_t done = 0;
#ifndef _WIN32
    while (done < count) {
        const ssize_t r = ::pread(m_fd, into + done, static_cast<std::size_t>(count - done),
                                  static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            break;
        done += r;
    }
#else
    m_stream.clear();
    if (!m_stream.seekg(static_cast<std::streamoff>(offset)))
        return -1;
    m_stream.read(into, static_cast<std::streamsize>(count));
    done = static_cast<std::int64_t>(m_stream.gcount());
    if (m_stream.bad())
        return -1;
#endif
    m_bytesRead += done;
    return done;
}

// The end of the song, found without reading more than a bounded part of the file beyond the
// song itself. The search goes back from the end for the last whole page whose checksum holds
// (the holes of a sparse file are skipped). When it has read its budget without finding one,
// the file holds a long stretch that is no song: a file that is not Ogg at all, or a song with
// a long tail. The decoder takes a file only when a page starts within its first 64 KiB: without
// one the song is empty; with one, its pages are followed forward and the song ends where they
// stop.
std::int64_t SongFile::FindSongEnd()
{
    const std::int64_t size = m_fileSize;
    std::vector<char> chunk;
    std::vector<unsigned char> page;
    std::vector<std::int64_t> candidates;
    // A checked page at `at`: its length, or 0.
    auto pageAt = [&](std::int64_t at) -> std::int64_t {
        std::array<unsigned char, kHeaderSize + 255> header{};
        const std::int64_t got = ReadAt(at, reinterpret_cast<char*>(header.data()),
                                        std::min<std::int64_t>(header.size(), size - at));
        if (got < kHeaderSize
            || !std::equal(
                kCapture.begin(), kCapture.end(), header.begin(),
                [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; })
            || header[4] != 0 || header[5] > 7)
            return 0;
        const std::int64_t headerLength = kHeaderSize + header[26];
        if (got < headerLength)
            return 0;
        std::int64_t bodyLength = 0;
        for (std::int64_t i = kHeaderSize; i < headerLength; ++i)
            bodyLength += header[static_cast<std::size_t>(i)];
        const std::int64_t length = headerLength + bodyLength;
        if (at + length > size)
            return 0;
        page.resize(static_cast<std::size_t>(length));
        if (ReadAt(at, reinterpret_cast<char*>(page.data()), length) != length)
            return 0;
        const std::array<unsigned char, 4> stored = {page[22], page[23], page[24], page[25]};
        ogg_page og{page.data(), static_cast<long>(headerLength), page.data() + headerLength,
                    static_cast<long>(bodyLength)};
        ogg_page_checksum_set(&og);
        return std::equal(stored.begin(), stored.end(), page.begin() + 22) ? length : 0;
    };
    // Reads [lo, hi) and a few bytes more, for a capture pattern that starts just before `hi`,
    // and lists every capture pattern that starts in it, in order. False when the file cannot
    // be read as it claims.
    auto findCaptures = [&](std::int64_t lo, std::int64_t hi, std::int64_t limit) {
        const std::int64_t count = std::min(hi + std::int64_t(kCapture.size()) - 1, limit) - lo;
        chunk.resize(static_cast<std::size_t>(count));
        if (ReadAt(lo, chunk.data(), count) != count)
            return false;
        candidates.clear();
        const char* const begin = chunk.data();
        const char* const stop = begin + (hi - lo);
        for (const char* p = begin; p < stop;) {
            p = static_cast<const char*>(std::memchr(p, kCapture[0], std::size_t(stop - p)));
            if (p == nullptr)
                break;
            if (std::string_view(p, std::size_t(begin + count - p)).starts_with(kCapture))
                candidates.push_back(lo + (p - begin));
            ++p;
        }
        return true;
    };
    // The first checked page at or after `from` that starts before `before`, or -1.
    auto firstPageFrom = [&](std::int64_t from, std::int64_t before) -> std::int64_t {
        before = std::min(before, size);
        if (from >= before || !findCaptures(from, before, size))
            return -1;
        const std::vector<std::int64_t> found = candidates;
        for (const std::int64_t at : found) {
            if (pageAt(at) > 0)
                return at;
        }
        return -1;
    };

    // Forward from the page at `at`, page after page; past a damaged stretch the next page
    // within one scan chunk carries the song on. The end of the last page reached.
    auto followPages = [&](std::int64_t at) {
        std::int64_t end = at;
        for (;;) {
            if (const std::int64_t length = pageAt(end); length > 0) {
                end += length;
                continue;
            }
            const std::int64_t next = firstPageFrom(end + 1, end + kScanChunk);
            if (next < 0)
                return end;
            end = next;
        }
    };

    const std::int64_t readBefore = m_bytesRead;
#ifndef _WIN32
    const std::vector<Extent> extents = dataExtents(m_fd, size);
#else
    const std::vector<Extent> extents = dataExtents(-1, size);
#endif
    bool budgetSpent = false;
    for (auto extent = extents.rbegin(); extent != extents.rend() && !budgetSpent; ++extent) {
        for (std::int64_t hi = extent->end; hi > extent->begin;) {
            if (m_bytesRead - readBefore >= kScanBudget) {
                budgetSpent = true;
                break;
            }
            const std::int64_t lo = std::max(extent->begin, hi - kScanChunk);
            if (!findCaptures(lo, hi, extent->end))
                return size; // a file that cannot be read as it claims: leave it as it is
            // Every capture pattern that starts in the chunk, tried from the last.
            const std::vector<std::int64_t> found = candidates;
            for (auto at = found.rbegin(); at != found.rend(); ++at) {
                if (const std::int64_t length = pageAt(*at))
                    return *at + length;
            }
            hi = lo;
        }
    }
    if (!budgetSpent)
        return 0; // no page anywhere

    // A long stretch without a page at the end: the song, if there is one the decoder can
    // take, begins within its reach of the start, and ends where its pages stop.
    const std::int64_t first = pageAt(0) > 0 ? 0 : firstPageFrom(0, kFirstPageReach);
    return first < 0 ? 0 : followPages(first);
}

} // namespace kimbo
