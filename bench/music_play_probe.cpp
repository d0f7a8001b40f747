// A headless program that plays one song in real time through TZaveMusicPlayer and the SDL
// sound output, then ends: what the playing-cost benchmark measures.
#include "ZaveMusic.h"

#include <QCoreApplication>

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: music_play_probe SONG\n";
        return 2;
    }
    try {
        kimbo::TZaveMusicPlayer player(nullptr);
        player.OnSongEnd = [&app](kimbo::TZaveMusicPlayer&) { app.quit(); };
        player.Play(argv[1]);
        if (!player.Playing())
            return 1;
        return app.exec();
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
