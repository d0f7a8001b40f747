// Owners of SDL objects and small rectangle helpers.
#include "SdlHandles.h"

#include <stdexcept>
#include <string>

namespace kimbo {

SurfacePtr makeSurface(int w, int h, Uint32 format)
{
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format));
    if (!surface)
        throw std::runtime_error(std::string("Cannot make a picture: ") + SDL_GetError());
    return surface;
}

// When it returns false, `shared` may still have been written to and holds no usable rectangle.
bool intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& shared)
{
    return SDL_IntersectRect(&a, &b, &shared) == SDL_TRUE;
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b)
{
    // Lets a caller start from an empty rectangle and grow it: its position is ignored, and two
    // empty ones give back `b`.
    if (SDL_RectEmpty(&a))
        return b;
    if (SDL_RectEmpty(&b))
        return a;
    SDL_Rect both;
    SDL_UnionRect(&a, &b, &both);
    return both;
}

} // namespace kimbo
