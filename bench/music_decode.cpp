// Decode cost: the music player's fill path against a bare ov_read loop (and oggdec, when it is
// installed), in CPU milliseconds per second of audio.
#include "music_BenchSong.h"

#include "WaveOutBackend.h"
#include "ZaveMusic.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

using namespace kimbo;

namespace {

// An output that finishes every block the moment it is written, so that the player decodes
// the song as fast as it can, through its own completion events.
class InstantWaveOutBackend : public WaveOutBackend
{
public:
    int QueryFormat(const WaveFormat&) override { return kWaveOk; }
    int Open(const WaveFormat& format, Completion completion, WaveOutHandle& handle) override
    {
        m_format = format;
        m_completion = std::move(completion);
        m_samples = 0;
        handle = 1;
        return kWaveOk;
    }
    int Prepare(WaveOutHandle, WaveBlockHeader&) override { return kWaveOk; }
    int Write(WaveOutHandle, WaveBlockHeader& header) override
    {
        m_samples += header.length / m_format.blockAlign;
        m_completion(&header);
        return kWaveOk;
    }
    int Unprepare(WaveOutHandle, WaveBlockHeader&) override { return kWaveOk; }
    int Pause(WaveOutHandle) override { return kWaveOk; }
    int Restart(WaveOutHandle) override { return kWaveOk; }
    int Reset(WaveOutHandle) override { return kWaveOk; }
    int Close(WaveOutHandle) override
    {
        m_completion = nullptr;
        return kWaveOk;
    }
    int GetPosition(WaveOutHandle, std::uint64_t& samples) override
    {
        samples = m_samples;
        return kWaveOk;
    }
    int GetErrorText(int, std::string& text) override
    {
        text.clear();
        return kWaveOk;
    }

private:
    WaveFormat m_format;
    Completion m_completion;
    std::uint64_t m_samples = 0;
};

// Best CPU milliseconds per audio second seen in each run.
double g_bare = std::numeric_limits<double>::infinity();
double g_player = std::numeric_limits<double>::infinity();

void Report(benchmark::State& state, double& best, double cpuSeconds)
{
    const double perAudioSecond = cpuSeconds * 1000 / bench::BenchSongSeconds();
    best = std::min(best, perAudioSecond);
    state.counters["cpu_ms_per_audio_s"] = perAudioSecond;
}

void BM_BareOvReadLoop(benchmark::State& state)
{
    const std::string song = bench::BenchSong();
    for (auto _ : state) {
        const double start = bench::ProcessCpuSeconds();
        OggVorbis_File file;
        if (ov_fopen(song.c_str(), &file) != 0) {
            state.SkipWithError("cannot open the song");
            return;
        }
        static char buffer[0x10000];
        int link = 0;
        long total = 0;
        for (;;) {
            const long r = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &link);
            if (r == OV_HOLE)
                continue;
            if (r <= 0)
                break;
            total += r;
        }
        ov_clear(&file);
        benchmark::DoNotOptimize(total);
        Report(state, g_bare, bench::ProcessCpuSeconds() - start);
    }
}

void BM_PlayerFillPath(benchmark::State& state)
{
    const std::string song = bench::BenchSong();
    auto backend = std::make_shared<InstantWaveOutBackend>();
    for (auto _ : state) {
        const double start = bench::ProcessCpuSeconds();
        TZaveMusicPlayer player(nullptr, backend);
        bool ended = false;
        player.OnSongEnd = [&ended](TZaveMusicPlayer&) { ended = true; };
        player.Play(song);
        while (!ended)
            QCoreApplication::sendPostedEvents();
        Report(state, g_player, bench::ProcessCpuSeconds() - start);
    }
}

// Runs the bare loop and the player in turns, so that both meet the same machine load.
BENCHMARK(BM_BareOvReadLoop)->Iterations(1)->Repetitions(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerFillPath)->Iterations(1)->Repetitions(7)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::BenchSong();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nDecode cost, CPU ms per audio second (best run, %.0f s stereo 44.1 kHz q5 song)\n",
                bench::BenchSongSeconds());
    std::printf("  bare ov_read loop      %6.3f\n", g_bare);
    std::printf("  player fill path       %6.3f   player / bare = %.3f (goal <= 1.02)\n", g_player,
                g_player / g_bare);
    if (bench::OnPath("oggdec")) {
        double best = std::numeric_limits<double>::infinity();
        for (int run = 0; run < 3; ++run) {
            const auto cost = bench::RunAndMeasure({"oggdec", "-Q", "-o", "/dev/null", bench::BenchSong()});
            if (cost.ran)
                best = std::min(best, cost.cpuSeconds * 1000 / bench::BenchSongSeconds());
        }
        std::printf("  oggdec                 %6.3f   player / oggdec = %.3f (goal < 1)\n", best,
                    g_player / best);
    }
    return 0;
}
