// QueuePoster: a poster whose calls wait in a queue until the test runs them.
#pragma once

#include "Poster.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace kimbo::test {

// Stands in for a program's event loop: post() may be called from any thread, and the calls
// run on the thread that drains them, oldest first. An error that escapes a call leaves the
// drain there, as it would leave a handler for the program's event loop to report; the calls
// after it stay queued for the next drain.
//
//     auto poster = std::make_shared<kimbo::test::QueuePoster>();
//     kimbo::TZaveMusicPlayer player(poster, fake);
//     fake->FinishBlocks(1);   // the completion is posted...
//     poster->drain();          // ...and handled here
class QueuePoster final : public Poster
{
public:
    void post(std::function<void()> call) override;
    // Queued as post() queues it; the slack is kept for the test to read.
    void postWithSlack(std::function<void()> call, std::chrono::milliseconds slack) override;

    // Runs every call posted so far; calls posted meanwhile wait for the next drain. Returns
    // how many ran. Not to be called from inside a call it runs.
    std::size_t drain();
    // Waits until something has been posted or `timeout` has passed, then drains.
    std::size_t waitAndDrain(std::chrono::milliseconds timeout);
    // Drains calls as they come until `done` holds or `timeout` has passed; whether `done`
    // holds. `done` is asked at least every 10 ms, so it may watch more than the calls.
    bool drainUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Calls posted and not run yet.
    std::size_t pending() const;
    // The slack of each call posted so far, in order: zero for those posted with none.
    std::vector<std::chrono::milliseconds> slacks() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_calls;
    std::vector<std::chrono::milliseconds> m_slacks;
};

} // namespace kimbo::test
