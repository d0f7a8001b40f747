// The font engine, loaded on first use on the desktop and linked in on the web.
#include "FontEngine.h"

#ifndef __EMSCRIPTEN__
#include "SharedLibrary.h"
#endif

namespace kimbo {

namespace {

#ifdef __EMSCRIPTEN__
FontEngine linkedEngine()
{
    FontEngine engine;
#define KIMBO_FONT_ENGINE_LINK(name) engine.name = &::TTF_##name;
    KIMBO_FONT_ENGINE_FUNCTIONS(KIMBO_FONT_ENGINE_LINK)
#undef KIMBO_FONT_ENGINE_LINK
    return engine;
}
#else
// The engine's file as the greeting carries it.
#ifdef _WIN32
constexpr const char* EngineFile = "SDL2_ttf.dll";
#else
constexpr const char* EngineFile = "libSDL2_ttf-2.0.so.0";
#endif

FontEngine loadedEngine()
{
    static const SharedLibrary library(EngineFile, SharedLibrary::Place::Carried);
    FontEngine engine;
#define KIMBO_FONT_ENGINE_LOAD(name) library.resolve(engine.name, "TTF_" #name);
    KIMBO_FONT_ENGINE_FUNCTIONS(KIMBO_FONT_ENGINE_LOAD)
#undef KIMBO_FONT_ENGINE_LOAD
    return engine;
}
#endif

} // namespace

const FontEngine& fontEngine()
{
    // Made once, by the first caller; a load that throws is tried again by the next.
#ifdef __EMSCRIPTEN__
    static const FontEngine engine = linkedEngine();
#else
    static const FontEngine engine = loadedEngine();
#endif
    return engine;
}

} // namespace kimbo
