// The message boxes the player shows, behind an interface that tests answer.
#pragma once

#include <SDL.h>

#include <string>

namespace kimbo {

class PlayerDialogs
{
public:
    virtual ~PlayerDialogs() = default;
    // A modal error box with the caption, the text and one OK button; returns when it is
    // closed, however that happens. A carriage return in `text` starts a new line.
    virtual void showError(SDL_Window* parent, const std::string& caption,
                           const std::string& text) = 0;
    // The standard report of an error that escaped an event handler or a start-up step: a
    // modal box with the error's message, after which the program goes on.
    virtual void reportError(SDL_Window* parent, const std::string& message) = 0;
};

} // namespace kimbo
