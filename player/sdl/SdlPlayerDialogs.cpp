// The player's message boxes as SDL's simple message boxes.
#include "sdl/SdlPlayerDialogs.h"

#include "sdl/BoxProcesses.h"
#include "sdl/DrawnMessageBox.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace kimbo {

namespace {

void showBox(SDL_Window* parent, const std::string& caption, std::string text)
{
    // SDL's boxes break lines at a line feed only: a lone carriage return becomes one.
    std::replace(text.begin(), text.end(), '\r', '\n');
    // A parent that is not shown would hide the box with it on some desktops.
    if (parent && (SDL_GetWindowFlags(parent) & SDL_WINDOW_SHOWN) == 0)
        parent = nullptr;
    // SDL's box needs the X server's core fonts or zenity; a desktop without either still
    // gets a box, drawn by the player. Either helper process ends with the player.
    const BoxProcesses endWithPlayer;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), parent) == 0)
        return;
    if (!showDrawnMessageBox(parent, caption, text))
        std::fprintf(stderr, "KimboApp: %s: %s\n", caption.c_str(), text.c_str());
}

} // namespace

SdlPlayerDialogs::SdlPlayerDialogs(std::string title)
    : m_title(std::move(title))
{
}

void SdlPlayerDialogs::showError(SDL_Window* parent, const std::string& caption,
                                 const std::string& text)
{
    showBox(parent, caption, text);
}

void SdlPlayerDialogs::reportError(SDL_Window* parent, const std::string& message)
{
    // Without a title of its own the report takes the window's.
    const char* caption = !m_title.empty() ? m_title.c_str()
        : parent                           ? SDL_GetWindowTitle(parent)
                                           : "KimboApp";
    showBox(parent, caption, message);
}

} // namespace kimbo
