// QtPoster: carries the music library's completions to the maker's event loop.
#pragma once

#include "Poster.h"

#include <functional>

namespace kimbo {

// Posts each call as a queued call to the application object, so it runs on the GUI thread
// from its event loop, in the order posted. An error that escapes the call is reported there,
// the way the application reports every error of an event handler. Calls posted once the
// application object is gone are dropped.
class QtPoster final : public Poster
{
public:
    void post(std::function<void()> call) override;
};

} // namespace kimbo
