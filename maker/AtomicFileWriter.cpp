// The folder's file replaced whole: a new file written beside it, closed, renamed over it.
#include "AtomicFileWriter.h"

#include "GreetingFolder.h"

#include <cerrno>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kimbo {

namespace {

constexpr int NamingTries = 100;

// A name of our own beside `name`, hidden and marked as work in progress.
std::string temporaryName(const std::string& name)
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string result(1, '.');
    result.append(name, 0, 100);
    result.push_back('.');
    for (int i = 0; i < 8; ++i)
        result.push_back(Letters[random() % (sizeof Letters - 1)]);
    result.append(".part");
    return result;
}

} // namespace

FileWriteError::FileWriteError(const std::string& path, std::string fileName, int error)
    : FileWriteError(path, std::move(fileName), systemReason(error))
{
}

FileWriteError::FileWriteError(const std::string& path, std::string fileName,
                               const std::string& reason)
    : std::runtime_error("Unable to create file \"" + path + "\": " + reason)
    , m_path(path)
    , m_fileName(std::move(fileName))
    , m_reason(reason)
{
}

std::string systemReason(int error)
{
    return std::generic_category().message(error);
}

AtomicFileWriter::AtomicFileWriter(const std::string& folder, std::string name, bool executable)
    : m_folder(folder)
    , m_name(std::move(name))
{
    // The folder is opened once, through a link when it is one; every later step names files
    // inside it, whatever happens to the folder's path meanwhile.
    m_folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0)
        fail(errno);
    const mode_t mode = executable ? 0777 : 0666; // less the user's mask
    for (int i = 0; i < NamingTries && m_fd < 0; ++i) {
        m_temporary = temporaryName(m_name);
        m_fd = ::openat(m_folderFd, m_temporary.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (m_fd < 0 && errno != EEXIST)
            fail(errno);
    }
    if (m_fd < 0)
        fail(EEXIST);
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_temporary.empty() && m_folderFd >= 0)
        ::unlinkat(m_folderFd, m_temporary.c_str(), 0);
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

std::string AtomicFileWriter::path() const
{
    return GreetingFolder::join(m_folder, m_name);
}

void AtomicFileWriter::fail(int error) const
{
    throw FileWriteError(path(), m_name, error);
}

void AtomicFileWriter::write(const void* data, std::size_t size)
{
    if (m_fd < 0)
        fail(EBADF);
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(m_fd, at, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (written == 0)
            fail(ENOSPC);
        at += written;
        size -= static_cast<std::size_t>(written);
    }
}

bool AtomicFileWriter::writeFrom(int fd)
{
    if (m_fd < 0)
        fail(EBADF);
    bool wrote = false;
    // The kernel copies the bytes (copy_file_range) without passing them through us; where it
    // can't (another file system on older kernels, a pipe), they are read and written here.
    for (;;) {
        const ssize_t copied = ::copy_file_range(fd, nullptr, m_fd, nullptr, 1 << 30, 0);
        if (copied > 0) {
            wrote = true;
            continue;
        }
        if (copied == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (wrote)
            fail(errno);
        break; // read and written below, where a failure is told as the read's or the write's
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        write(buffer, std::size_t(got));
    }
}

void AtomicFileWriter::finish()
{
    if (m_fd < 0)
        return;
    // A file system that keeps writes back can tell of a full disk as late as here.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fail(errno);
    // A folder under the name would refuse the rename: that is told now, while nothing of the
    // folder has been replaced yet.
    struct stat standing
    {
    };
    if (::fstatat(m_folderFd, m_name.c_str(), &standing, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISDIR(standing.st_mode))
        fail(EISDIR);
}

void AtomicFileWriter::commit()
{
    if (m_committed)
        return;
    finish();
    if (::renameat(m_folderFd, m_temporary.c_str(), m_folderFd, m_name.c_str()) != 0)
        fail(errno);
    m_committed = true;
}

bool AtomicFileWriter::holdsSameFileAs(int fd) const
{
    struct stat mine
    {
    };
    struct stat other
    {
    };
    return ::fstatat(m_folderFd, m_name.c_str(), &mine, AT_SYMLINK_NOFOLLOW) == 0
        && ::fstat(fd, &other) == 0 && mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}

} // namespace kimbo
