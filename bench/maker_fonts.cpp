// What carrying the font costs "Make Message": the fonts of a 50-line greeting cut down to its
// characters, against copying the whole font file, and the whole make of such a greeting (the
// player and its libraries from the build included). The figures against the goals are printed
// at the end: a make within 150 ms, a carried font of at most 100 KB for Latin lines.
#include "FontFinder.h"
#include "GreetingSettings.h"
#include "ScriptDocument.h"
#include "fonts/GreetingFonts.h"
#include "greeting/FileCopy.h"
#include "greeting/GreetingWriter.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// The Chinese line's place is worked out from this count as well: 50 / 2 is index 25.
constexpr int Lines = 50;
// Four characters of three UTF-8 bytes each, 12 bytes in all, written as escapes so that the
// source file's encoding cannot change them.
const std::string Chinese = "\xE7\x94\x9F\xE6\x97\xA5\xE5\xBF\xAB\xE4\xB9\x90"; // 生日快乐

// 50 lines as a sender writes them: Latin, or with a Chinese line among them.
kimbo::GreetingSettings greeting(bool withChinese)
{
    kimbo::GreetingSettings settings{"Tahoma", 11,        true,  kimbo::clWhite,
                                     1500,     "Song...", false, {}};
    for (int i = 0; i < Lines; ++i)
        settings.lines.push_back("Line " + std::to_string(i)
                                 + ": Happy birthday, dear Anna! Caf\xC3\xA9 & <cake> at 8?");
    if (withChinese)
        settings.lines[Lines / 2] = Chinese + " " + Chinese;
    return settings;
}

// Gives the font lookup the same family, size and weight as the settings hold, so the fonts timed
// alone are those of the greeting that is also made whole.
kimbo::LabelFont fontOf(const kimbo::GreetingSettings& settings)
{
    kimbo::LabelFont font;
    font.family = settings.fontName;
    font.setPointSize(int(settings.fontSize));
    font.bold = settings.bold;
    return font;
}

// Sums the font data alone, without names or families; the result is 0 when nothing is carried.
std::size_t carriedBytes(const kimbo::GreetingFonts& fonts)
{
    std::size_t bytes = 0;
    for (const kimbo::CarriedFont& font : fonts.carried)
        bytes += font.bytes.size();
    return bytes;
}

void BM_CutDownFonts(benchmark::State& state)
{
    // The argument is 0 for Latin lines alone and 1 for the Chinese line among them. The greeting
    // is built before the loop, so its cost stays out of the timing.
    const kimbo::GreetingSettings settings = greeting(state.range(0) != 0);
    std::size_t bytes = 0;
    // Each pass overwrites the size, so the counter shows what one greeting carries and not a sum
    // over the iterations.
    for (auto _ : state)
        bytes = carriedBytes(kimbo::greetingFonts(fontOf(settings), settings.lines));
    state.counters["carried_bytes"] = double(bytes);
}

void BM_CopyWholeFont(benchmark::State& state)
{
    // The font is looked up once, outside the loop: only the copying is timed here, whereas the
    // cut-down benchmark times all of greetingFonts.
    const QString font = QString::fromStdString(kimbo::findFont("Tahoma", true).path);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("kimbo-font.ttf"));
    for (auto _ : state) {
        // A result that tests true means that the copy failed. The target is the same each time,
        // so every pass after the first copies onto an existing file.
        if (kimbo::copyWholeFile(font, target, false))
            state.SkipWithError("copy failed");
    }
    state.counters["carried_bytes"] = double(QFileInfo(font).size());
}

void BM_MakeMessage(benchmark::State& state)
{
    // The song path handed to writeGreeting below is empty, so no song's size enters this figure.
    const kimbo::GreetingSettings settings = greeting(state.range(0) != 0);
    // One folder and one script document serve all iterations, so after the first pass the
    // greeting is written over the one before it.
    QTemporaryDir dir;
    kimbo::ScriptDocument script;
    for (auto _ : state) {
        const kimbo::WrittenGreeting written =
            kimbo::writeGreeting(script, settings, QStringLiteral(KIMBO_BIN_DIR), {}, dir.path());
        if (!written.failures.isEmpty())
            state.SkipWithError(written.failures.join(QLatin1Char(' ')).toStdString().c_str());
    }
}

BENCHMARK(BM_CutDownFonts)->ArgName("chinese")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyWholeFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeMessage)->ArgName("chinese")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The median of `rounds` runs of `step`, in milliseconds.
template <class Step> double medianMs(int rounds, Step step)
{
    // The median keeps a single slow run from moving the result. With 15 rounds it is index 7 of
    // the sorted times, the eighth smallest; an even count gives the upper of the two middle ones.
    // There must be at least one round.
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

const char* verdict(bool met)
{
    return met ? "goal met" : "GOAL MISSED";
}

} // namespace

int main(int argc, char** argv)
{
    // Initialize takes the library's own flags out of argc and argv, and has to come before the
    // benchmarks are run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const QString wholeFont = QString::fromStdString(kimbo::findFont("Tahoma", true).path);
    const qint64 wholeBytes = QFileInfo(wholeFont).size();
    QTemporaryDir dir;
    kimbo::ScriptDocument script;
    std::printf("\nA greeting of %d lines in \"Tahoma\" (on this desktop %s):\n", Lines,
                kimbo::findFont("Tahoma", true).family.c_str());
    for (const bool chinese : {false, true}) {
        const kimbo::GreetingSettings settings = greeting(chinese);
        // Declared outside the timed step so that the last round's fonts are still there for the
        // sizes printed below.
        kimbo::GreetingFonts fonts;
        const double cut =
            medianMs(15, [&] { fonts = kimbo::greetingFonts(fontOf(settings), settings.lines); });
        // This is the whole make, so it finds and cuts down the fonts again: the two printed times
        // overlap and are not to be added.
        const double make = medianMs(15, [&] {
            kimbo::writeGreeting(script, settings, QStringLiteral(KIMBO_BIN_DIR), {}, dir.path());
        });
        std::printf("  %s: fonts cut down in %.2f ms, Make Message %.1f ms (%s: at most 150 ms)\n",
                    chinese ? "With a Chinese line" : "Latin lines", cut, make,
                    verdict(make <= 150));
        for (const kimbo::CarriedFont& font : fonts.carried)
            std::printf("    %-18s %-22s %7zu bytes\n", font.name.c_str(), font.family.c_str(),
                        font.bytes.size());
        // The size goal is for Latin lines only, so the Chinese greeting's fonts are listed
        // without a verdict. The limit is 100 * 1024 = 102,400 bytes, in the same unit of 1,024 as
        // the printed KB.
        if (!chinese)
            std::printf("    carried %.1f KB (%s: at most 100 KB)\n", carriedBytes(fonts) / 1024.0,
                        verdict(carriedBytes(fonts) <= 100 * 1024));
    }
    QTemporaryDir copyDir;
    const QString copyTarget = copyDir.filePath(QStringLiteral("kimbo-font.ttf"));
    const double copy = medianMs(15, [&] { kimbo::copyWholeFile(wholeFont, copyTarget, false); });
    std::printf("  The whole font file instead: %lld bytes, copied in %.2f ms\n", wholeBytes, copy);
    return 0;
}
