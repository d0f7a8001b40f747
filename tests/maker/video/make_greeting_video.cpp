// Makes the video of a greeting with the maker's own code, for the browser's video test:
//
//     make_greeting_video <work folder>
//
// The work folder receives the song (tune.ogg), the video (greeting.mp4) of two lines at
// 1500 ms with the song repeated, and a page that holds it in a <video> element (video.html).
#include "GreetingSettings.h"
#include "TestSongs.h"
#include "video/VideoMaker.h"
#include "video/VideoProgress.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <exception>

namespace {

class Quiet final : public kimbo::VideoProgress
{
public:
    bool advance(int, int) override { return true; }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <work folder>\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    try {
        const QDir work(QString::fromLocal8Bit(argv[1]));
        const QString song = work.filePath(QStringLiteral("tune.ogg"));
        kimbo::test::WriteTestSong(song.toStdString(), 2, 44100, 2.0);
        kimbo::GreetingSettings settings;
        settings.fontName = "DejaVu Sans";
        settings.fontSize = 14;
        settings.bold = true;
        settings.timer = 1500;
        settings.songName = "tune.ogg";
        settings.repeat = true;
        settings.lines = {"Hello, Kimbo!", "A big hug"};
        Quiet quiet;
        kimbo::VideoMaker().make(settings, song, work.filePath(QStringLiteral("greeting.mp4")),
                                 quiet);
        QFile page(work.filePath(QStringLiteral("video.html")));
        if (!page.open(QIODevice::WriteOnly))
            return 1;
        page.write("<!DOCTYPE html>\n<video id=\"video\" src=\"greeting.mp4\" muted playsinline>"
                   "</video>\n<canvas id=\"canvas\" width=\"1080\" height=\"1080\"></canvas>\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
