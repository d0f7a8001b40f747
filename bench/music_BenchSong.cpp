// The song the music benchmarks play, and the CPU and memory figures of a program run.
#include "music_BenchSong.h"

#include "TestSongs.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace kimbo::bench {

// Supplies the song's length and file, and measures CPU time in two ways: a clock for the calling
// process, and fork, exec and wait4 for another program. The length is read from the environment
// at each call and also names the file, so it must not change during a run.
double BenchSongSeconds()
{
    const char* seconds = std::getenv("KIMBO_BENCH_SONG_SECONDS");
    return seconds != nullptr ? std::atof(seconds) : 120.0;
}

std::string BenchSong()
{
    const double seconds = BenchSongSeconds();
    const std::string path = std::string(KIMBO_BENCH_DIR) + "/music_bench_song_"
        + std::to_string(static_cast<int>(seconds)) + "s.ogg";
    // A file already there is reused unchecked; the length in its name keeps a 30 s song apart
    // from a 120 s one.
    if (!std::filesystem::exists(path))
        test::WriteTestSong(path, 2, 44100, seconds, 0.5f);
    return path;
}

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

RunCost RunAndMeasure(const std::vector<std::string>& argv)
{
    RunCost cost;
    const pid_t child = fork();
    if (child < 0)
        return cost;
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails; _exit leaves the parent's copied stdio buffers
        // unflushed, and the nonzero status leaves `ran` false.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this child, where RUSAGE_CHILDREN would mix in earlier runs.
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return cost;
    cost.ran = true;
    cost.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    cost.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return cost;
}

bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return false;
    std::string folders = path;
    std::size_t start = 0;
    while (start <= folders.size()) {
        // Without a further colon, `end` is the string's size: "/bin:/usr/bin" gives ends 4 and
        // 13, then start 14 stops the loop.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, end - start)) / program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace kimbo::bench
