// The player's application object.
#include "sdl/PlayerApplication.h"

#include "sdl/EventLoop.h"
#include "sdl/PlatformQuirks.h"
#include "sdl/SdlPoster.h"

#include <SDL.h>

namespace kimbo {

PlayerApplication::PlayerApplication(const std::string& title)
    : m_title(title)
{
    // The window is drawn in software: no GL context for a picture that changes 5 times a
    // second (it would cost a tenth of a second and tens of megabytes at start-up).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The name task bars, window lists and the sound server's mixer show for the program.
    SDL_SetHint(SDL_HINT_APP_NAME, title.c_str());
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, title.c_str());
    // SIGTERM and SIGINT keep their usual effect: they end the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A small window has no business switching the desktop's compositor off.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    prepareDisplayConnection();
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        throw NoDisplayError(std::string("cannot open the display: ") + SDL_GetError());
}

PlayerApplication::~PlayerApplication()
{
    SdlPoster::discardQueued();
    SDL_Quit();
}

std::string PlayerApplication::programFolder()
{
    char* path = SDL_GetBasePath();
    if (!path)
        return ".";
    std::string folder = path;
    SDL_free(path);
    return folder;
}

int PlayerApplication::exec(WindowEvents& window)
{
    EventLoop loop(&window);
    return loop.exec();
}

} // namespace kimbo
