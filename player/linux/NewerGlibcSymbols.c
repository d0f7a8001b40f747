// The Linux player is built against glibc 2.31 and links gcc's C++ runtime in, which was built
// against a newer glibc and takes two symbols from it that glibc 2.31 lacks. They are supplied
// here; where the newer glibc is there, the runtime still uses these, which is as sound.
#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/random.h>

// Nonzero tells the runtime that the process has a single thread, so that it may skip atomic
// operations; zero, as here, keeps them always, which is correct with any number of threads.
char __libc_single_threaded = 0;

// The kernel's random bytes, for std::random_device.
uint32_t arc4random(void)
{
    uint32_t value;
    size_t got = 0;
    while (got < sizeof value) {
        const ssize_t n = getrandom((char*)&value + got, sizeof value - got, 0);
        if (n > 0)
            got += (size_t)n;
        else if (errno != EINTR)
            abort();
    }
    return value;
}
