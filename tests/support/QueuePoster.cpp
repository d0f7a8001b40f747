// QueuePoster: a poster whose calls wait in a queue until the test runs them.
#include "QueuePoster.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace kimbo::test {

// Holds posted calls in a queue guarded by a mutex and runs them on whichever thread drains it.
// Both post functions append under the lock and then wake waiters; waitAndDrain() sleeps on that
// signal, and drainUntil() repeats it in short turns. Calls run outside the lock, so they may post
// more themselves.
void QueuePoster::post(std::function<void()> call)
{
    postWithSlack(std::move(call), std::chrono::milliseconds{0});
}

void QueuePoster::postWithSlack(std::function<void()> call, std::chrono::milliseconds slack)
{
    {
        const std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
        // This list only grows: drain() empties m_calls but leaves the slacks, so slacks() also
        // covers calls already run.
        m_slacks.push_back(slack);
    }
    m_posted.notify_all();
}

std::vector<std::chrono::milliseconds> QueuePoster::slacks() const
{
    const std::lock_guard lock(m_mutex);
    return m_slacks;
}

std::size_t QueuePoster::drain()
{
    std::deque<std::function<void()>> batch;
    {
        const std::lock_guard lock(m_mutex);
        batch.swap(m_calls);
    }
    std::size_t ran = 0;
    while (!batch.empty()) {
        // Taken out of the batch before it runs, so a call that throws is not put back with the
        // rest.
        const std::function<void()> call = std::move(batch.front());
        batch.pop_front();
        try {
            call();
        } catch (...) {
            // The rest of this drain goes back ahead of whatever was posted meanwhile.
            const std::lock_guard lock(m_mutex);
            m_calls.insert(m_calls.begin(), std::make_move_iterator(batch.begin()),
                           std::make_move_iterator(batch.end()));
            throw;
        }
        ++ran;
    }
    return ran;
}

std::size_t QueuePoster::waitAndDrain(std::chrono::milliseconds timeout)
{
    {
        std::unique_lock lock(m_mutex);
        m_posted.wait_for(lock, timeout, [this] { return !m_calls.empty(); });
    }
    return drain();
}

bool QueuePoster::drainUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::milliseconds kLookAgain(10);
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!done()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= std::chrono::milliseconds(0))
            return false;
        // The smaller value keeps the last wait within the deadline: with 4 ms left it waits up to
        // 4 ms, not 10.
        waitAndDrain(std::min(left, kLookAgain));
    }
    return true;
}

std::size_t QueuePoster::pending() const
{
    const std::lock_guard lock(m_mutex);
    return m_calls.size();
}

} // namespace kimbo::test
