// What the test process holds: open file descriptors and resident memory, read from /proc.
#pragma once

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace kimbo::test {

inline int OpenFileCount()
{
    return static_cast<int>(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size());
}

// Resident set size in bytes (the second field of /proc/self/statm, in pages).
inline long long ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() < 2 ? -1 : fields[1].toLongLong() * sysconf(_SC_PAGESIZE);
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
