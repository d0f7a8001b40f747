// A message box the player draws itself, for desktops where SDL has none to show.
#pragma once

#include <SDL.h>

#include <string>

namespace kimbo {

// A small window above `parent` with the caption, the text (a line feed starts a new line) in
// the desktop's sans face and an OK button; returns when OK is clicked, Return, Space or
// Escape is pressed, or the window is closed. The events meant for the rest of the program
// that arrive meanwhile wait in the queue for the program's loop. False when not even this box
// could be made.
bool showDrawnMessageBox(SDL_Window* parent, const std::string& caption, const std::string& text);

} // namespace kimbo
