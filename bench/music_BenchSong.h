// The song the music benchmarks play, and the CPU and memory figures of a program run.
#pragma once

#include <string>
#include <vector>

namespace kimbo::bench {

// Seconds of the benchmark song: KIMBO_BENCH_SONG_SECONDS, or two minutes.
double BenchSongSeconds();
// A stereo 44.1 kHz song at quality 5 (tone and noise), written once beside the benchmarks.
std::string BenchSong();
// CPU seconds this process has used so far.
double ProcessCpuSeconds();

// What one run of another program cost.
struct RunCost
{
    bool ran = false;
    double cpuSeconds = 0;
    double peakMegabytes = 0;
};
// Runs `argv` to its end (output discarded) and measures it; not `ran` when it cannot start.
RunCost RunAndMeasure(const std::vector<std::string>& argv);
// Whether a program of that name is on the PATH.
bool OnPath(const std::string& program);

} // namespace kimbo::bench
