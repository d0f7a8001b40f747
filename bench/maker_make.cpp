// What "Make Message" spends its time on: copying a song-sized file, and the script of a long
// message. The copy is set against std::filesystem::copy_file, the ratio printed at the end.
#include "GreetingSettings.h"
#include "ScriptDocument.h"
#include "greeting/FileCopy.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// A source file of `bytes` bytes in a folder that lives as long as the program.
std::string sourceFile(std::size_t bytes)
{
    // Being static, the folder is shared by all calls and removed at the program's end. The size
    // is part of the file's name, so sources of different sizes do not collide.
    static QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("song-%1.ogg").arg(bytes)).toStdString();
    // Written on the first call only; the later benchmark and the closing comparison reuse the
    // same file.
    if (!std::filesystem::exists(path)) {
        std::ofstream out(path, std::ios::binary);
        // Fills the file with a pattern instead of one repeated byte: 0, 131, 11 (262 - 251), and
        // so on, starting over every 251 bytes.
        for (std::size_t i = 0; i < bytes; ++i)
            out.put(static_cast<char>(i * 131 % 251));
    }
    return path;
}

// Every call gives the same path, so both ways of copying write over the same file.
std::string targetFile()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("copy.ogg")).toStdString();
}

void BM_CopyWholeFile(benchmark::State& state)
{
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const QString source = QString::fromStdString(sourceFile(bytes));
    const QString target = QString::fromStdString(targetFile());
    for (auto _ : state) {
        // A result that tests true is a failure, not a success.
        if (kimbo::copyWholeFile(source, target, false))
            state.SkipWithError("copy failed");
    }
    // Bytes per pass times passes, from which the library prints a throughput beside the time.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_FilesystemCopy(benchmark::State& state)
{
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const std::string source = sourceFile(bytes);
    const std::string target = targetFile();
    // Without overwrite_existing the second pass would throw, since the first has left the target
    // in place.
    for (auto _ : state)
        std::filesystem::copy_file(source, target,
                                   std::filesystem::copy_options::overwrite_existing);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// Each line has a character outside ASCII and the signs &, < and >, so the script is not timed on
// plain letters alone.
kimbo::GreetingSettings longMessage(std::int64_t lines)
{
    kimbo::GreetingSettings settings{"Tahoma", 11,        true,  kimbo::clWhite,
                                     1500,     "Song...", false, {}};
    for (std::int64_t i = 0; i < lines; ++i)
        settings.lines.push_back("Line " + std::to_string(i) + ": Caf\xC3\xA9 & <friends>");
    return settings;
}

// Times filling the document and turning it into bytes in memory; nothing is written to disk. The
// same document is filled again on each pass.
void BM_FillAndWriteScript(benchmark::State& state)
{
    const kimbo::GreetingSettings settings = longMessage(state.range(0));
    kimbo::ScriptDocument document;
    std::size_t written = 0;
    for (auto _ : state) {
        kimbo::fillGreetingScript(document, settings);
        written = document.toBytes().size();
        // Keeps the compiler from dropping the size as unused within the loop.
        benchmark::DoNotOptimize(written);
    }
    state.counters["script_bytes"] = static_cast<double>(written);
}

// 8 * 1,048,576 = 8,388,608 bytes.
constexpr std::int64_t SongBytes = 8 << 20;

BENCHMARK(BM_CopyWholeFile)->Arg(SongBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilesystemCopy)->Arg(SongBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillAndWriteScript)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// Mean time of `rounds` runs of `step`, in milliseconds.
template <class Step> double meanMs(int rounds, Step step)
{
    // The clock is read once around all the rounds, so its own cost is spread over them, but one
    // slow round does raise the mean. The count must not be 0.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        step();
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / rounds;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The source already exists if the copy benchmarks ran; if they were filtered out, it is
    // written here, before any timing.
    const std::string source = sourceFile(SongBytes);
    const std::string target = targetFile();
    const double ours = meanMs(20, [&] {
        kimbo::copyWholeFile(QString::fromStdString(source), QString::fromStdString(target), false);
    });
    const double system = meanMs(20, [&] {
        std::filesystem::copy_file(source, target,
                                   std::filesystem::copy_options::overwrite_existing);
    });
    // Below 1 means copyWholeFile was the faster: 4 ms against 5 ms prints 0.80.
    std::printf("8 MiB song copy: %.2f ms, file system copy %.2f ms, ratio %.2f\n", ours, system,
                ours / system);
    return 0;
}
