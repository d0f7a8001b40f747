// Linux ties a forked process to its parent's end through prctl(PR_SET_PDEATHSIG), which only
// the child can ask for: a handler run in every child right after fork() asks it while a box
// is shown. The setting outlives the exec of zenity.
#include "sdl/BoxProcesses.h"

#include <atomic>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace kimbo {

namespace {

std::atomic<int> boxesShown{0};
std::atomic<pid_t> player{0};

// Runs in the child right after fork(), before anything of SDL's: only async-signal-safe calls.
void tieChildToPlayer()
{
    if (boxesShown.load() == 0)
        return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The player ended between the fork and the line above: nothing is left to wait for this.
    if (getppid() != player.load())
        _exit(1);
}

} // namespace

BoxProcesses::BoxProcesses()
{
    static std::once_flag installed;
    std::call_once(installed, [] { pthread_atfork(nullptr, nullptr, tieChildToPlayer); });
    player.store(getpid());
    ++boxesShown;
}

BoxProcesses::~BoxProcesses()
{
    --boxesShown;
}

} // namespace kimbo
