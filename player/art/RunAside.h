// Work done aside from the GUI thread, where the platform has threads to do it on.
#pragma once

#include <future>
#include <utility>

namespace kimbo {

// `work` on a thread of its own; where there are no threads (a web page), when its result is
// first asked for.
template <class Work> auto runAside(Work&& work)
{
#ifdef __EMSCRIPTEN__
    return std::async(std::launch::deferred, std::forward<Work>(work));
#else
    return std::async(std::launch::async, std::forward<Work>(work));
#endif
}

} // namespace kimbo
