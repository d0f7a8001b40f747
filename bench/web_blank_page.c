/* The anchor of the web page's benchmark: SDL's video on the page's canvas, one frame filled and
   shown, then nothing; built with the web player's flags. */
#include <SDL.h>

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("Blank", 0, 0, 375, 284, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : NULL;
    if (!surface)
        return 1;
    SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0x80, 0x50, 0x20));
    SDL_UpdateWindowSurface(window);
    return 0;
}
