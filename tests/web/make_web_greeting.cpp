// Makes a greeting, web page included, with the maker's own folder code, for the page's browser
// test:
//
//     make_web_greeting <folder beside the maker> <work folder> [without-song]
//
// The work folder receives the song (tone.ogg), its PCM as a plain decode gives it (tone.pcm),
// the greeting folder (greeting/), made from the song (unless asked without) and two lines at
// 1500 ms, and the page Pack writes beside it (greeting.html).
#include "GreetingFolder.h"
#include "GreetingSettings.h"
#include "GreetingWriter.h"
#include "ScriptDocument.h"
#include "TestSongs.h"

#include <QDir>

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    const bool withSong = argc == 3;
    if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "without-song")) {
        std::fprintf(stderr, "usage: %s <folder beside the maker> <work folder> [without-song]\n",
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
        kimbo::ScriptDocument script;
        const kimbo::WrittenGreeting written =
            kimbo::writeGreeting(script, settings, source, QString::fromStdString(song), folder);
        for (const QString& failure : written.failures)
            std::fprintf(stderr, "%s\n", qPrintable(failure));
        if (kimbo::writePageBeside(source, folder, written.files).isEmpty()) {
            std::fprintf(stderr, "no page was written beside %s\n", qPrintable(folder));
            return 1;
        }
        std::printf("%s\n", qPrintable(written.files.join(QLatin1Char(' '))));
        return written.failures.isEmpty() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
