// The player's message boxes on a web page.
#pragma once

#include "window/PlayerDialogs.h"

namespace kimbo {

// A box the page draws over the greeting (it does not stop the page, as an alert would), and
// the same text in the browser's console.
class WebPlayerDialogs final : public PlayerDialogs
{
public:
    // `title` captions the standard report of errors: the program's name.
    explicit WebPlayerDialogs(std::string title);

    void showError(SDL_Window* parent, const std::string& caption,
                   const std::string& text) override;
    void reportError(SDL_Window* parent, const std::string& message) override;

private:
    std::string m_title;
};

} // namespace kimbo
