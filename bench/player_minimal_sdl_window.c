/* The yardstick of the player's start-up on SDL: the least an SDL program does to show a shaped,
   borderless 375 x 284 window drawn through the window's software surface. */
#include <SDL.h>

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    const int w = 375, h = 284, r = 40;
    SDL_Window* window =
        SDL_CreateShapedWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    if (!window)
        return 1;
    /* A rounded rectangle: the outside corners in the key colour. */
    SDL_Surface* mask = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(mask, NULL, 0xFFFFFFFF);
    Uint32* pixels = (Uint32*)mask->pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int cx = x < r ? r : (x >= w - r ? w - r - 1 : x);
            const int cy = y < r ? r : (y >= h - r ? h - r - 1 : y);
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r)
                pixels[y * w + x] = 0xFFFF00FF;
        }
    }
    SDL_WindowShapeMode mode;
    mode.mode = ShapeModeColorKey;
    mode.parameters.colorKey.r = 255;
    mode.parameters.colorKey.g = 0;
    mode.parameters.colorKey.b = 255;
    mode.parameters.colorKey.a = 255;
    SDL_SetWindowShape(window, mask, &mode);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    SDL_BlitSurface(mask, NULL, surface, NULL);
    SDL_UpdateWindowSurface(window);
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT)
            break;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
            SDL_UpdateWindowSurface(window);
    }
    SDL_FreeSurface(mask);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
