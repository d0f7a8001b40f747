// The staging folder on Windows: files named by their wide-character paths in the folder, the new
// file flushed to the disk before it is closed and moved over the name with the move written
// through, so that a replaced file is never left half there.
#include "greeting/StagingFolder.h"

#include <windows.h>

namespace kimbo {

namespace {

std::wstring wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring result(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), result.data(), size);
    return result;
}

std::string utf8(const wchar_t* text, int size)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
    std::string result(std::size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, size, result.data(), bytes, nullptr, nullptr);
    return result;
}

// The system's words for an error code ("There is not enough space on the disk").
std::string reason(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD size = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result = size > 0 ? utf8(text, int(size)) : "error " + std::to_string(error);
    LocalFree(text);
    while (!result.empty()
           && (result.back() == '\n' || result.back() == '\r' || result.back() == ' '
               || result.back() == '.'))
        result.pop_back();
    return result;
}

[[noreturn]] void failWith(DWORD error)
{
    throw StagingError(reason(error));
}

// A file handle closed with its owner.
class Handle
{
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE)
        : m_handle(handle)
    {
    }
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return m_handle; }
    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    // The handle closed; the close's own failure is returned, or 0.
    DWORD reset(HANDLE handle = INVALID_HANDLE_VALUE)
    {
        DWORD error = 0;
        if (isOpen() && !CloseHandle(m_handle))
            error = GetLastError();
        m_handle = handle;
        return error;
    }

private:
    HANDLE m_handle;
};

// The file's identity: the volume it is on and its index there. Two paths name the same file
// when both agree (the C library's device and inode numbers are no such identity on Windows).
struct FileIdentity
{
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    bool operator==(const FileIdentity&) const = default;
};

bool identify(HANDLE file, FileIdentity& identity)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information))
        return false;
    identity = {information.dwVolumeSerialNumber, information.nFileIndexHigh,
                information.nFileIndexLow};
    return true;
}

class WindowsStagingFolder final : public StagingFolder
{
public:
    explicit WindowsStagingFolder(const std::string& path)
        : m_folder(wide(path))
    {
        const DWORD attributes = GetFileAttributesW(m_folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            failWith(GetLastError());
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
            failWith(ERROR_DIRECTORY);
        if (!m_folder.empty() && m_folder.back() != L'\\' && m_folder.back() != L'/')
            m_folder.push_back(L'\\');
    }

    bool create(const std::string& name, bool) override
    {
        const HANDLE file = CreateFileW(inFolder(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                return false;
            failWith(error);
        }
        m_file.reset(file);
        return true;
    }

    void write(const char* data, std::size_t size) override
    {
        while (size > 0) {
            const DWORD chunk = size > (1u << 30) ? (1u << 30) : DWORD(size);
            DWORD written = 0;
            if (!WriteFile(m_file.get(), data, chunk, &written, nullptr))
                failWith(GetLastError());
            if (written == 0)
                failWith(ERROR_DISK_FULL);
            data += written;
            size -= written;
        }
    }

    bool copyFrom(const std::string& source, const std::string& name) override
    {
        const Handle in(CreateFileW(wide(source).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!in.isOpen())
            throw StagingSourceError(reason(GetLastError()));
        if (holdsSameFile(name, in.get()))
            return false;
        char buffer[64 * 1024];
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(in.get(), buffer, sizeof buffer, &got, nullptr))
                throw StagingSourceError(reason(GetLastError()));
            if (got == 0)
                return true;
            write(buffer, got);
        }
    }

    void close() override
    {
        // The bytes reach the disk before the file can take the name.
        if (!FlushFileBuffers(m_file.get())) {
            const DWORD error = GetLastError();
            m_file.reset();
            failWith(error);
        }
        if (const DWORD error = m_file.reset())
            failWith(error);
    }

    void refuseFolderAt(const std::string& name) override
    {
        const DWORD attributes = GetFileAttributesW(inFolder(name).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
            && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            failWith(ERROR_ALREADY_EXISTS);
    }

    void replace(const std::string& from, const std::string& to) override
    {
        if (!MoveFileExW(inFolder(from).c_str(), inFolder(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            failWith(GetLastError());
    }

    void remove(const std::string& name) noexcept override
    {
        m_file.reset();
        DeleteFileW(inFolder(name).c_str());
    }

private:
    std::wstring inFolder(const std::string& name) const { return m_folder + wide(name); }

    // Whether `name` itself (a link is not followed) is the file open as `source`.
    bool holdsSameFile(const std::string& name, HANDLE source) const
    {
        const Handle standing(CreateFileW(
            inFolder(name).c_str(), FILE_READ_ATTRIBUTES,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        FileIdentity mine;
        FileIdentity other;
        return standing.isOpen() && identify(standing.get(), mine) && identify(source, other)
            && mine == other;
    }

    std::wstring m_folder;
    Handle m_file;
};

} // namespace

std::unique_ptr<StagingFolder> StagingFolder::open(const std::string& path)
{
    return std::make_unique<WindowsStagingFolder>(path);
}

} // namespace kimbo
