// The font engine, loaded on first use on the desktop and linked in on the web.
#include "FontEngine.h"

#ifndef __EMSCRIPTEN__
#include "GreetingFileTable.h"
#include "SharedLibrary.h"
#endif

#include <stdexcept>

namespace kimbo {

namespace {

#ifdef __EMSCRIPTEN__
FontEngine linkedEngine()
{
    FontEngine engine;
#define KIMBO_FONT_ENGINE_LINK(name) engine.name = &::name;
    KIMBO_FREETYPE_FUNCTIONS(KIMBO_FONT_ENGINE_LINK)
    KIMBO_HARFBUZZ_FUNCTIONS(KIMBO_FONT_ENGINE_LINK)
    KIMBO_FRIBIDI_FUNCTIONS(KIMBO_FONT_ENGINE_LINK)
#undef KIMBO_FONT_ENGINE_LINK
    return engine;
}
#else
// The engine's files: one library carried beside the Windows player; on Linux every desktop
// has them.
#ifdef _WIN32
constexpr const char* FreeTypeFile = GreetingFolder::FileTable::WindowsTextEngine.data();
constexpr const char* HarfBuzzFile = FreeTypeFile;
constexpr const char* FriBidiFile = FreeTypeFile;
constexpr SharedLibrary::Place EnginePlace = SharedLibrary::Place::Carried;
#else
constexpr const char* FreeTypeFile = "libfreetype.so.6";
constexpr const char* HarfBuzzFile = "libharfbuzz.so.0";
constexpr const char* FriBidiFile = "libfribidi.so.0";
constexpr SharedLibrary::Place EnginePlace = SharedLibrary::Place::System;
#endif

FontEngine loadedEngine()
{
    static const SharedLibrary freetype(FreeTypeFile, EnginePlace);
    static const SharedLibrary harfbuzz(HarfBuzzFile, EnginePlace);
    static const SharedLibrary fribidi(FriBidiFile, EnginePlace);
    FontEngine engine;
#define KIMBO_FONT_ENGINE_LOAD_FREETYPE(name) freetype.resolve(engine.name, #name);
#define KIMBO_FONT_ENGINE_LOAD_HARFBUZZ(name) harfbuzz.resolve(engine.name, #name);
#define KIMBO_FONT_ENGINE_LOAD_FRIBIDI(name) fribidi.resolve(engine.name, #name);
    KIMBO_FREETYPE_FUNCTIONS(KIMBO_FONT_ENGINE_LOAD_FREETYPE)
    KIMBO_HARFBUZZ_FUNCTIONS(KIMBO_FONT_ENGINE_LOAD_HARFBUZZ)
    KIMBO_FRIBIDI_FUNCTIONS(KIMBO_FONT_ENGINE_LOAD_FRIBIDI)
#undef KIMBO_FONT_ENGINE_LOAD_FREETYPE
#undef KIMBO_FONT_ENGINE_LOAD_HARFBUZZ
#undef KIMBO_FONT_ENGINE_LOAD_FRIBIDI
    return engine;
}
#endif

FontEngine startedEngine()
{
#ifdef __EMSCRIPTEN__
    FontEngine engine = linkedEngine();
#else
    FontEngine engine = loadedEngine();
#endif
    if (engine.FT_Init_FreeType(&engine.library) != 0)
        throw std::runtime_error("Cannot start the font engine");
    return engine;
}

} // namespace

const FontEngine& fontEngine()
{
    // Made once, by the first caller; a load that throws is tried again by the next.
    static const FontEngine engine = startedEngine();
    return engine;
}

#ifndef _WIN32
hb_blob_t* readFontFile(const FontEngine& engine, const std::string& path)
{
    // HarfBuzz 2.7 (the oldest desktops the greeting opens on) has no failing variant: a file it
    // cannot read comes back empty.
    hb_blob_t* blob = engine.hb_blob_create_from_file(path.c_str());
    unsigned length = 0;
    if (blob && engine.hb_blob_get_data(blob, &length) && length > 0)
        return blob;
    if (blob)
        engine.hb_blob_destroy(blob);
    return nullptr;
}
#endif

FT_Face openFaceFile(const FontEngine& engine, const std::string& path, int index, hb_blob_t*& blob)
{
    blob = readFontFile(engine, path);
    unsigned length = 0;
    const char* bytes = blob ? engine.hb_blob_get_data(blob, &length) : nullptr;
    FT_Face face = nullptr;
    if (!bytes || length == 0
        || engine.FT_New_Memory_Face(engine.library, reinterpret_cast<const FT_Byte*>(bytes),
                                     FT_Long(length), index, &face)
            != 0) {
        if (blob)
            engine.hb_blob_destroy(blob);
        blob = nullptr;
        return nullptr;
    }
    return face;
}

} // namespace kimbo
