// Decode cost: the music player's fill path against a bare ov_read loop (and oggdec, when it is
// installed), in CPU milliseconds per second of audio.
#include "music_BenchSong.h"

#include "QueuePoster.h"
#include "WaveOutBackend.h"
#include "ZaveMusic.h"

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
// the song as fast as it can, through its own posted completions.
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
        m_completion(&header, std::chrono::milliseconds{0});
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

// CPU seconds of one plain decode of the song: ov_read into a 64 KiB buffer until the end.
double BareLoopCpu(const std::string& song)
{
    const double start = bench::ProcessCpuSeconds();
    OggVorbis_File file;
    if (ov_fopen(song.c_str(), &file) != 0)
        return -1;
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
    return bench::ProcessCpuSeconds() - start;
}

// CPU seconds of the music player playing the song through an output that takes every block
// at once: the fill, the device's queueing and posted completions, the status updates.
double PlayerFillCpu(const std::string& song)
{
    static const auto backend = std::make_shared<InstantWaveOutBackend>();
    static const auto poster = std::make_shared<test::QueuePoster>();
    const double start = bench::ProcessCpuSeconds();
    TZaveMusicPlayer player(poster, backend);
    bool ended = false;
    player.OnSongEnd = [&ended](TZaveMusicPlayer&) { ended = true; };
    player.Play(song);
    while (!ended)
        poster->drain();
    return bench::ProcessCpuSeconds() - start;
}

// CPU seconds of oggdec decoding the song to nowhere; negative when it is not there.
double OggdecCpu(const std::string& song)
{
    const auto cost = bench::RunAndMeasure({"oggdec", "-Q", "-o", "/dev/null", song});
    return cost.ran ? cost.cpuSeconds : -1;
}

double PerAudioSecond(double cpuSeconds)
{
    return cpuSeconds * 1000 / bench::BenchSongSeconds();
}

void Measure(benchmark::State& state, double (*decode)(const std::string&))
{
    const std::string song = bench::BenchSong();
    for (auto _ : state) {
        const double cpu = decode(song);
        if (cpu < 0) {
            state.SkipWithError("cannot decode the song");
            return;
        }
        state.counters["cpu_ms_per_audio_s"] = PerAudioSecond(cpu);
    }
}

void BM_BareOvReadLoop(benchmark::State& state)
{
    Measure(state, &BareLoopCpu);
}

void BM_PlayerFillPath(benchmark::State& state)
{
    Measure(state, &PlayerFillCpu);
}

BENCHMARK(BM_BareOvReadLoop)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerFillPath)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const std::string song = bench::BenchSong();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The ratios come from rounds that run every decoder in turn, so that all of them meet the
    // same machine load and clock speed; each keeps its best round.
    const bool withOggdec = bench::OnPath("oggdec");
    double bare = std::numeric_limits<double>::infinity();
    double player = bare;
    double oggdec = bare;
    for (int round = 0; round < 7; ++round) {
        bare = std::min(bare, PerAudioSecond(BareLoopCpu(song)));
        player = std::min(player, PerAudioSecond(PlayerFillCpu(song)));
        if (withOggdec)
            oggdec = std::min(oggdec, PerAudioSecond(OggdecCpu(song)));
    }
    std::printf("\nDecode cost, CPU ms per audio second (best of 7 rounds, %.0f s stereo 44.1 kHz "
                "q5 song)\n",
                bench::BenchSongSeconds());
    std::printf("  bare ov_read loop      %6.3f\n", bare);
    std::printf("  player fill path       %6.3f   player / bare = %.3f (goal <= 1.02)\n", player,
                player / bare);
    if (withOggdec)
        std::printf("  oggdec                 %6.3f   player / oggdec = %.3f (goal < 1)\n", oggdec,
                    player / oggdec);
    return 0;
}
