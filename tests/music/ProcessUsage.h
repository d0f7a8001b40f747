// What the test process holds: open file descriptors and resident memory, read from /proc.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

namespace kimbo::test {

// The listing holds a descriptor of its own while it runs; every count includes it alike.
inline int OpenFileCount()
{
    std::error_code error;
    const std::filesystem::directory_iterator fds("/proc/self/fd", error);
    return error ? -1 : static_cast<int>(std::distance(fds, std::filesystem::directory_iterator()));
}

// Resident set size in bytes (the second field of /proc/self/statm, in pages).
inline long long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    if (!(statm >> size >> resident))
        return -1;
    return resident * sysconf(_SC_PAGESIZE);
}

// Whether the build checks memory with AddressSanitizer: its quarantine holds freed memory, so
// resident memory says nothing about leaks there (its leak checker does instead).
constexpr bool kAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

} // namespace kimbo::test
