// A headless program that plays one song in real time through TZaveMusicPlayer and the SDL
// sound output, then ends: what the playing-cost benchmark measures. Its event loop is a queue
// of posted completions that it waits on.
#include "QueuePoster.h"
#include "ZaveMusic.h"

#include <chrono>
#include <exception>
#include <iostream>
#include <memory>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: music_play_probe SONG\n";
        return 2;
    }
    try {
        const auto poster = std::make_shared<kimbo::test::QueuePoster>();
        kimbo::TZaveMusicPlayer player(poster);
        bool ended = false;
        player.OnSongEnd = [&ended](kimbo::TZaveMusicPlayer&) { ended = true; };
        player.Play(argv[1]);
        if (!player.Playing())
            return 1;
        while (!ended)
            poster->waitAndDrain(std::chrono::seconds(1));
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
