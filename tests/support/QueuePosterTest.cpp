// QueuePoster: the order, the thread and the error handling the music tests rely on.
#include "QueuePoster.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using kimbo::test::QueuePoster;
using namespace std::chrono_literals;

namespace {

// Checks the queue's promises with calls that append to a vector or a string, so the order they
// ran in can be read back afterwards. The cases cover posting from a second thread, posting during
// a drain, a call that throws, and waiting with a time limit.
TEST(QueuePosterTest, CallsFromAnotherThreadRunInPostedOrderOnTheDrainingThread)
{
    QueuePoster poster;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::thread sender([&] {
        // Each call copies i, because the loop variable has moved on or gone by the time the drain
        // runs it.
        for (int i = 0; i < 100; ++i)
            poster.post([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
    });
    sender.join();
    EXPECT_TRUE(order.empty()); // nothing runs inside post()
    EXPECT_EQ(poster.drain(), 100u);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
        EXPECT_EQ(threads[static_cast<std::size_t>(i)], std::this_thread::get_id());
    }
}

TEST(QueuePosterTest, CallsPostedWhileDrainingWaitForTheNextDrain)
{
    QueuePoster poster;
    std::string trail;
    poster.post([&] {
        trail += 'a';
        poster.post([&] { trail += 'c'; });
    });
    poster.post([&] { trail += 'b'; });
    EXPECT_EQ(poster.drain(), 2u);
    EXPECT_EQ(trail, "ab");
    EXPECT_EQ(poster.pending(), 1u);
    EXPECT_EQ(poster.drain(), 1u);
    EXPECT_EQ(trail, "abc");
}

TEST(QueuePosterTest, ErrorLeavesTheDrainAndTheRestRunsNextInOrder)
{
    QueuePoster poster;
    std::string trail;
    poster.post([&] {
        trail += 'a';
        poster.post([&] { trail += 'd'; });
        throw std::runtime_error("refill failed");
    });
    poster.post([&] { trail += 'b'; });
    poster.post([&] { trail += 'c'; });
    EXPECT_THROW(poster.drain(), std::runtime_error);
    EXPECT_EQ(trail, "a");
    // The three are b and c, put back at the front, and d, which a posted before it threw; a
    // itself is not queued again.
    EXPECT_EQ(poster.pending(), 3u);
    EXPECT_EQ(poster.drain(), 3u);
    EXPECT_EQ(trail, "abcd");
}

TEST(QueuePosterTest, WaitAndDrainTakesACallPostedFromAnotherThreadMeanwhile)
{
    QueuePoster poster;
    bool ran = false;
    std::thread sender([&] { poster.post([&] { ran = true; }); });
    std::size_t count = 0;
    // A wait that times out with nothing posted returns 0, so the loop goes on until the one call
    // has run.
    while (count == 0)
        count = poster.waitAndDrain(60s);
    sender.join();
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(ran);
    // The queue is empty and the condition cannot hold, so only the 20 ms limit ends this.
    EXPECT_FALSE(poster.drainUntil([] { return false; }, 20ms));
}

} // namespace
