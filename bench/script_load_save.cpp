// Speed of the script reader and writer on large scripts, beside pugixml's load_buffer on the
// same bytes; prints MB/s for each and the reader's speed as a ratio of pugixml's.
#include "ScriptDocument.h"
#include "ScriptWriter.h"
#include "ValueText.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

// The megabyte is nominal: argument 10 gives 100,000 message lines. The speeds are computed from
// the real byte count, so this figure only has to come close.
constexpr int LinesPerMegabyte = 10'000;

// A script like the maker's, with `lines` message lines of about 70 bytes each once escaped:
// ampersands, quotes, angle brackets and accented letters in every line.
kimbo::ScriptDocument makeScript(int lines)
{
    // Two literals are split because a hex escape takes in every hex digit after it: unsplit, the
    // "e" after \x9F and the "5" after \xAC would become part of the escape.
    static const char* Phrases[] = {"Hugs & kisses <3 ",
                                    "Caf\xC3\xA9 at 8? ",
                                    "\"see you\" ",
                                    "it's ",
                                    "na\xC3\xAFve ",
                                    "<b>bold</b> ",
                                    "  blanks  ",
                                    "Gr\xC3\xBC\xC3\x9F"
                                    "e ",
                                    "\xE2\x82\xAC"
                                    "5 ",
                                    "ok "};
    kimbo::ScriptDocument document;
    document.setRootName("KimboApp");
    kimbo::ScriptElement& setup = document.root().addChild("setup");
    setup.addText("Font", "Comic Sans MS");
    setup.addInteger("FontSize", 14);
    kimbo::ScriptElement& strings = document.root().addChild("strings");
    // The fixed seed gives the same script in every run, so speeds can be compared between runs.
    unsigned state = 12345;
    for (int i = 0; i < lines; ++i) {
        std::string line;
        std::string escaped;
        // The escaped copy only measures the length; the document receives the raw text. A line
        // ends with the phrase that brings it to 64 escaped bytes or more.
        while (escaped.size() < 64) {
            // Unsigned arithmetic wraps by definition. The index comes from the upper bits, as the
            // low bits of such a generator repeat quickly. The first step gives 3554416254, whose
            // upper half is 54236, so phrase 6, "  blanks  ", comes first.
            state = state * 1103515245u + 12345u;
            const std::string phrase = Phrases[(state >> 16) % 10];
            line += phrase;
            kimbo::ScriptWriter::appendEscaped(escaped, phrase);
        }
        strings.addText(std::string("line").append(kimbo::integerToText(i)), line);
    }
    return document;
}

// Builds each size once and keeps it, as the library may call a benchmark function several times.
// The reference stays valid while other sizes are added, because map nodes do not move.
const std::string& scriptBytes(int megabytes)
{
    static std::map<int, std::string> cache;
    auto [it, added] = cache.try_emplace(megabytes);
    if (added)
        it->second = makeScript(megabytes * LinesPerMegabyte).toBytes();
    return it->second;
}

void setBytes(benchmark::State& state, std::size_t size)
{
    // The library divides this total by the measured time to get bytes_per_second, the counter
    // that RatioReporter reads.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["MB"] = static_cast<double>(size) / 1e6;
}

void BM_ScriptParse(benchmark::State& state)
{
    const std::string& bytes = scriptBytes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new document per iteration puts its construction and destruction inside the timing, as
        // in the pugixml benchmark.
        kimbo::ScriptDocument document;
        document.parse(bytes);
        benchmark::DoNotOptimize(document.root().childCount());
    }
    setBytes(state, bytes.size());
}

void BM_PugixmlLoadBuffer(benchmark::State& state)
{
    const std::string& bytes = scriptBytes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pugi::xml_document document;
        // load_buffer parses a private copy, so the cached bytes stay intact for the next
        // iteration and the other benchmarks.
        const pugi::xml_parse_result result = document.load_buffer(bytes.data(), bytes.size());
        if (!result)
            state.SkipWithError(result.description());
        benchmark::DoNotOptimize(document.first_child());
    }
    setBytes(state, bytes.size());
}

void BM_ScriptWrite(benchmark::State& state)
{
    // Built ahead of the loop, so that only the serialising is timed.
    kimbo::ScriptDocument document =
        makeScript(static_cast<int>(state.range(0)) * LinesPerMegabyte);
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string bytes = document.toBytes();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    setBytes(state, size);
}

// Saving and loading share this one path, which works because they run in turn and each removes
// the file at its end.
std::string scratchFile()
{
    return (std::filesystem::temp_directory_path() / "kimbo_bench.script").string();
}

void BM_ScriptSaveFile(benchmark::State& state)
{
    kimbo::ScriptDocument document =
        makeScript(static_cast<int>(state.range(0)) * LinesPerMegabyte);
    const std::string path = scratchFile();
    for (auto _ : state)
        document.save(path);
    // The size is read from the disk, so this has to come before the removal.
    setBytes(state, std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

void BM_ScriptLoadFile(benchmark::State& state)
{
    const std::string& bytes = scriptBytes(static_cast<int>(state.range(0)));
    const std::string path = scratchFile();
    // Binary mode keeps the bytes on disk identical to those in memory, with no line end
    // translation.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    for (auto _ : state) {
        kimbo::ScriptDocument document;
        document.load(path);
        benchmark::DoNotOptimize(document.root().childCount());
    }
    setBytes(state, bytes.size());
    std::filesystem::remove(path);
}

// The 10 MB script, then the sweep that shows the time growing with the size alone.
void sizes(benchmark::internal::Benchmark* b)
{
    // The argument becomes part of the run's name, as in "BM_ScriptParse/10".
    // RatioReporter::Finalize looks up these same sizes, so change both together.
    b->Arg(10)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ScriptParse)->Apply(sizes);
BENCHMARK(BM_PugixmlLoadBuffer)->Apply(sizes);
BENCHMARK(BM_ScriptWrite)->Apply(sizes);
BENCHMARK(BM_ScriptLoadFile)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptSaveFile)->Arg(10)->Unit(benchmark::kMillisecond);

// Prints the usual table, keeps each run's speed, and ends with the reader's speed against
// pugixml's at every size.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto speed = run.counters.find("bytes_per_second");
            // Runs without a speed are left out, and Finalize then prints no ratio for them.
            if (speed != run.counters.end())
                m_speed[run.benchmark_name()] = speed->second.value / 1e6;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const int megabytes : {1, 4, 10, 16}) {
            const std::string size = std::string("/").append(std::to_string(megabytes));
            const double ours = speedOf("BM_ScriptParse" + size);
            const double pugi = speedOf("BM_PugixmlLoadBuffer" + size);
            if (ours > 0 && pugi > 0)
                std::printf("%2d MB: script reader %.0f MB/s, pugixml load_buffer %.0f MB/s, "
                            "ratio %.2f\n",
                            megabytes, ours, pugi, ours / pugi);
        }
    }

private:
    // The speed of one benchmark and size: its single run, or the median of its repetitions.
    double speedOf(const std::string& name) const
    {
        // The plain name is tried first; "BM_ScriptParse/10_median" serves when only the
        // aggregates were reported.
        for (const std::string& key : {name, name + "_median"}) {
            const auto found = m_speed.find(key);
            if (found != m_speed.end())
                return found->second;
        }
        // Zero stands for "not measured", for instance when a filter left the benchmark out;
        // Finalize checks for it before dividing.
        return 0;
    }

    // MB/s by full run name, gathered over all ReportRuns calls until Finalize.
    std::map<std::string, double> m_speed;
};

} // namespace

int main(int argc, char** argv)
{
    // Takes the library's own flags, such as the filter, out of the arguments, so it must precede
    // the run.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
