// The player's message boxes on a web page.
#include "web/WebPlayerDialogs.h"

#include <emscripten.h>

#include <utility>

namespace kimbo {

WebPlayerDialogs::WebPlayerDialogs(std::string title)
    : m_title(std::move(title))
{
}

void WebPlayerDialogs::showError(SDL_Window*, const std::string& caption, const std::string& text)
{
    // The page gets the strings as addresses in the program's memory and decodes them as UTF-8
    // before this call returns, so neither text has to outlive it.
    EM_ASM({ Module['kimboShowMessage'](UTF8ToString($0), UTF8ToString($1)); }, caption.c_str(),
           text.c_str());
}

void WebPlayerDialogs::reportError(SDL_Window* parent, const std::string& message)
{
    showError(parent, m_title, message);
}

} // namespace kimbo
