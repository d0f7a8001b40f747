// A library the player loads when it first needs it.
#include "SharedLibrary.h"

#include <SDL.h>

#include <memory>
#include <stdexcept>

namespace kimbo {

namespace {

struct SdlFree
{
    void operator()(char* text) const { SDL_free(text); }
};

} // namespace

SharedLibrary::SharedLibrary(const std::string& file, Place place)
    : m_file(file)
{
    if (place == Place::Carried) {
        // The program's own folder, ending in its separator.
        const std::unique_ptr<char, SdlFree> folder(SDL_GetBasePath());
        if (folder)
            m_handle = SDL_LoadObject((std::string(folder.get()) + file).c_str());
    }
    if (!m_handle)
        m_handle = SDL_LoadObject(file.c_str());
    if (!m_handle)
        throw std::runtime_error(SDL_GetError());
}

void* SharedLibrary::address(const char* name) const
{
    void* function = SDL_LoadFunction(m_handle, name);
    if (!function)
        throw std::runtime_error(m_file + " lacks " + name);
    return function;
}

} // namespace kimbo
