// The staging folder on Linux: the folder opened once as a descriptor, every step naming files
// inside it (openat, renameat), whatever happens to the folder's path meanwhile.
#include "greeting/StagingFolder.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kimbo {

namespace {

[[noreturn]] void failWith(int error)
{
    throw StagingError(std::generic_category().message(error));
}

// A descriptor closed with its owner.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // The descriptor closed; the close's own failure is returned, as errno, or 0.
    int reset(int fd = -1)
    {
        int error = 0;
        if (m_fd >= 0 && ::close(m_fd) != 0)
            error = errno;
        m_fd = fd;
        return error;
    }

private:
    int m_fd;
};

class PosixStagingFolder final : public StagingFolder
{
public:
    explicit PosixStagingFolder(const std::string& path)
        : m_folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_folder.get() < 0)
            failWith(errno);
    }

    bool create(const std::string& name, bool executable) override
    {
        const mode_t mode = executable ? 0777 : 0666; // less the user's mask
        const int fd = ::openat(m_folder.get(), name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                return false;
            failWith(errno);
        }
        m_file.reset(fd);
        return true;
    }

    void write(const char* data, std::size_t size) override
    {
        while (size > 0) {
            const ssize_t written = ::write(m_file.get(), data, size);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                failWith(errno);
            }
            if (written == 0)
                failWith(ENOSPC);
            data += written;
            size -= std::size_t(written);
        }
    }

    bool copyFrom(const std::string& source, const std::string& name) override
    {
        const Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
        if (in.get() < 0)
            throw StagingSourceError(std::generic_category().message(errno));
        struct stat mine
        {
        };
        struct stat other
        {
        };
        if (::fstatat(m_folder.get(), name.c_str(), &mine, AT_SYMLINK_NOFOLLOW) == 0
            && ::fstat(in.get(), &other) == 0 && mine.st_dev == other.st_dev
            && mine.st_ino == other.st_ino)
            return false;
        copyAll(in.get());
        return true;
    }

    void close() override
    {
        if (const int error = m_file.reset())
            failWith(error);
    }

    void refuseFolderAt(const std::string& name) override
    {
        struct stat standing
        {
        };
        if (::fstatat(m_folder.get(), name.c_str(), &standing, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISDIR(standing.st_mode))
            failWith(EISDIR);
    }

    void replace(const std::string& from, const std::string& to) override
    {
        if (::renameat(m_folder.get(), from.c_str(), m_folder.get(), to.c_str()) != 0)
            failWith(errno);
    }

    void remove(const std::string& name) noexcept override
    {
        m_file.reset();
        ::unlinkat(m_folder.get(), name.c_str(), 0);
    }

private:
    // The rest of `fd` written into the new file. The kernel copies the bytes (copy_file_range)
    // without passing them through us; where it can't (another file system on older kernels, a
    // pipe), they are read and written here, where a failure is told as the read's or the write's.
    void copyAll(int fd)
    {
        bool wrote = false;
        for (;;) {
            const ssize_t copied =
                ::copy_file_range(fd, nullptr, m_file.get(), nullptr, 1 << 30, 0);
            if (copied > 0) {
                wrote = true;
                continue;
            }
            if (copied == 0)
                return;
            if (errno == EINTR)
                continue;
            if (wrote)
                failWith(errno);
            break;
        }
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                throw StagingSourceError(std::generic_category().message(errno));
            }
            if (got == 0)
                return;
            write(buffer, std::size_t(got));
        }
    }

    Descriptor m_folder;
    Descriptor m_file;
};

} // namespace

std::unique_ptr<StagingFolder> StagingFolder::open(const std::string& path)
{
    return std::make_unique<PosixStagingFolder>(path);
}

} // namespace kimbo
