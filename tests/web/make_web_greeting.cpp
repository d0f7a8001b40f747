// Makes a greeting, web page included, with the maker's own folder code, for the page's browser
// test:
//
//     make_web_greeting <folder beside the maker> <work folder> [without-song | script-lines]
//
// The work folder receives the song (tone.ogg), its PCM as a plain decode gives it (tone.pcm),
// the greeting folder (greeting/), made from the song (unless asked without) and two lines at
// 1500 ms, and the page Pack writes beside it (greeting.html). With script-lines the greeting
// shows the lines of many scripts (ScriptLines.h) in white, and lines/ receives the band of the
// screen they stand in as the Linux player draws it: skin.rgb without a line, then each line's
// (1.rgb, 2.rgb, ..., in their order, named in names.txt), 8-bit RGB, row by row.
#include "GreetingFolder.h"
#include "GreetingSettings.h"
#include "LineOnSkin.h"
#include "art/PlayerArt.h"
#include "ScriptDocument.h"
#include "ScriptLines.h"
#include "SdlSurfaces.h"
#include "TestSongs.h"
#include "greeting/GreetingWriter.h"

#include <QDir>

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

namespace {

// The band of the window's screen below the bear, where the line stands (the page's test reads
// the same rows from its canvas).
constexpr SDL_Rect Band{0, 228, 375, 56};

void writeBand(const SDL_Surface& window, const std::string& path)
{
    std::string bytes;
    for (int y = Band.y; y < Band.y + Band.h; ++y)
        for (int x = Band.x; x < Band.x + Band.w; ++x) {
            const std::uint32_t p = kimbo::test::argbAt(window, x, y);
            bytes += char(p >> 16 & 0xFF);
            bytes += char(p >> 8 & 0xFF);
            bytes += char(p & 0xFF);
        }
    kimbo::test::WriteFileBytes(path, bytes);
}

// The Linux player's drawing of each line over the skin, from the greeting's carried faces.
void writeLinuxLines(const std::string& greeting, const std::string& folder)
{
    writeBand(*kimbo::PlayerArt::skin(1, SDL_PIXELFORMAT_ARGB8888), folder + "/skin.rgb");
    std::ofstream names(folder + "/names.txt");
    int n = 0;
    for (const kimbo::test::ScriptLine& line : kimbo::test::kScriptLines) {
        writeBand(*kimbo::test::lineOnSkin(greeting, line.text, {255, 255, 255, 255}),
                  folder + "/" + std::to_string(++n) + ".rgb");
        names << line.name << "\n";
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc == 4 ? argv[3] : "";
    const bool withSong = mode != "without-song";
    const bool scriptLines = mode == "script-lines";
    if (argc != 3 && !(argc == 4 && (mode == "without-song" || scriptLines))) {
        std::fprintf(stderr,
                     "usage: %s <folder beside the maker> <work folder> "
                     "[without-song | script-lines]\n",
                     argv[0]);
        return 2;
    }
    try {
        const QString source = QString::fromLocal8Bit(argv[1]);
        const QDir work(QString::fromLocal8Bit(argv[2]));
        const QString folder = work.filePath("greeting");
        QDir().mkpath(folder);
        // Long enough to play through the lines, the hug, a pause and a resume.
        const std::string song = work.filePath("tone.ogg").toStdString();
        kimbo::test::WriteTestSong(song, 2, 44100, 12.0);
        kimbo::test::WriteFileBytes(work.filePath("tone.pcm").toStdString(),
                                    kimbo::test::DecodeTestSong(song));

        kimbo::GreetingSettings settings;
        settings.fontName = "DejaVu Sans";
        settings.fontSize = 14;
        settings.bold = true;
        settings.timer = 1500;
        settings.songName = withSong ? "tone.ogg" : std::string(kimbo::GreetingFolder::NoSong);
        settings.lines = {"Hello, Kimbo!", "A big hug"};
        if (scriptLines) {
            settings.fontColor = 0x00FFFFFF; // white, $00BBGGRR
            settings.lines.clear();
            for (const kimbo::test::ScriptLine& line : kimbo::test::kScriptLines)
                settings.lines.push_back(line.text);
        }
        kimbo::ScriptDocument script;
        const kimbo::WrittenGreeting written =
            kimbo::writeGreeting(script, settings, source, QString::fromStdString(song), folder);
        for (const QString& failure : written.failures)
            std::fprintf(stderr, "%s\n", qPrintable(failure));
        if (kimbo::writePageBeside(source, folder, written.files).isEmpty()) {
            std::fprintf(stderr, "no page was written beside %s\n", qPrintable(folder));
            return 1;
        }
        if (scriptLines) {
            QDir().mkpath(work.filePath("lines"));
            writeLinuxLines(folder.toStdString(), work.filePath("lines").toStdString());
        }
        std::printf("%s\n", qPrintable(written.files.join(QLatin1Char(' '))));
        return written.failures.isEmpty() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
