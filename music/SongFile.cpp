// SongFile: a song file opened for the decoder, ending after its last Ogg page.
#include "SongFile.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kimbo {

namespace {

constexpr qint64 kHeaderSize = 27;
// How much of the file is searched for a page at a time, going back from the end.
constexpr qint64 kScanChunk = 0x10000;
constexpr std::string_view kCapture("OggS", 4);

struct Extent
{
    qint64 begin;
    qint64 end;
};

// The stretches of the file that hold data, in order. The holes of a sparse file read as
// zeros and can hold no page, so they are never read.
std::vector<Extent> dataExtents([[maybe_unused]] int fd, qint64 size)
{
#if defined(Q_OS_UNIX) && defined(SEEK_DATA) && defined(SEEK_HOLE)
    if (fd >= 0) {
        std::vector<Extent> extents;
        qint64 at = 0;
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
            extents.push_back({data, std::min<qint64>(hole, size)});
            at = hole;
        }
        return extents;
    }
#endif
    return {{0, size}};
}

} // namespace

bool SongFile::OpenForReading()
{
#ifdef Q_OS_UNIX
    // Opening a FIFO without a writer would wait for one; without waiting it opens at once,
    // and the opened file tells what it is.
    const QByteArray path = QFile::encodeName(fileName());
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!QFile::open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFile::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
#else
    if (!QFile::open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
#endif
    m_end = QFile::size();
    m_end = FindSongEnd();
    seek(0);
    return true;
}

qint64 SongFile::readData(char* data, qint64 maxSize)
{
    // Unbuffered, so the position is the file's own.
    const qint64 left = m_end - pos();
    if (left <= 0)
        return 0;
    return QFile::readData(data, std::min(maxSize, left));
}

// Searches back from the end for the last whole page whose checksum holds; just past it is
// the end of the song.
qint64 SongFile::FindSongEnd()
{
    const qint64 size = QFile::size();
    const std::vector<Extent> extents = dataExtents(handle(), size);
    std::vector<char> chunk;
    std::vector<unsigned char> page;
    std::vector<qint64> candidates;
    auto readAt = [this](qint64 offset, char* into, qint64 count) {
        return seek(offset) ? read(into, count) : qint64(-1);
    };
    // A checked page at `at`: its length, or 0.
    auto pageAt = [&](qint64 at) -> qint64 {
        std::array<unsigned char, kHeaderSize + 255> header{};
        const qint64 got = readAt(at, reinterpret_cast<char*>(header.data()),
                                  std::min<qint64>(header.size(), size - at));
        if (got < kHeaderSize || header[4] != 0 || header[5] > 7)
            return 0;
        const qint64 headerLength = kHeaderSize + header[26];
        if (got < headerLength)
            return 0;
        qint64 bodyLength = 0;
        for (qint64 i = kHeaderSize; i < headerLength; ++i)
            bodyLength += header[static_cast<std::size_t>(i)];
        const qint64 length = headerLength + bodyLength;
        if (at + length > size)
            return 0;
        page.resize(static_cast<std::size_t>(length));
        if (readAt(at, reinterpret_cast<char*>(page.data()), length) != length)
            return 0;
        const std::array<unsigned char, 4> stored = {page[22], page[23], page[24], page[25]};
        ogg_page og{page.data(), static_cast<long>(headerLength),
                    page.data() + headerLength, static_cast<long>(bodyLength)};
        ogg_page_checksum_set(&og);
        return std::equal(stored.begin(), stored.end(), page.begin() + 22) ? length : 0;
    };
    for (auto extent = extents.rbegin(); extent != extents.rend(); ++extent) {
        for (qint64 hi = extent->end; hi > extent->begin;) {
            const qint64 lo = std::max(extent->begin, hi - kScanChunk);
            // A few bytes more, for a capture pattern that starts just before `hi`.
            const qint64 count = std::min(hi + qint64(kCapture.size()) - 1, extent->end) - lo;
            chunk.resize(static_cast<std::size_t>(count));
            if (readAt(lo, chunk.data(), count) != count)
                return size; // a file that cannot be read as it claims: leave it as it is
            // Every capture pattern that starts in the chunk, tried from the last.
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
            for (auto at = candidates.rbegin(); at != candidates.rend(); ++at) {
                if (const qint64 length = pageAt(*at))
                    return *at + length;
            }
            hi = lo;
        }
    }
    return 0;
}

} // namespace kimbo
