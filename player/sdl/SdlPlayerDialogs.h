// The player's message boxes as SDL's simple message boxes.
#pragma once

#include "window/PlayerDialogs.h"

namespace kimbo {

class SdlPlayerDialogs final : public PlayerDialogs
{
public:
    // `title` captions the standard report of errors: the program's name (empty: the title of
    // the window the report is shown for).
    explicit SdlPlayerDialogs(std::string title);

    void showError(SDL_Window* parent, const std::string& caption,
                   const std::string& text) override;
    void reportError(SDL_Window* parent, const std::string& message) override;

private:
    std::string m_title;
};

} // namespace kimbo
