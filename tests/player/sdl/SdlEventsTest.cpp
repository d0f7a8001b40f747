// Timers tick and posted calls run on the GUI thread's loop: coalesced ticks, no ticks of
// stopped timers, calls run in order and freed at the end.
#include "sdl/EventLoop.h"
#include "sdl/PlayerApplication.h"
#include "sdl/PlayerEvents.h"
#include "sdl/SdlPoster.h"
#include "sdl/SdlTimer.h"
#include "sdl/WindowEvents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using kimbo::EventLoop;
using kimbo::SdlTimer;

namespace {

// Runs the player's event loop, timers and poster against a real SDL queue and checks what runs,
// how often, in which order and on which thread. Each test has its own PlayerApplication, made
// before the body and dropped after it. A test starts timers or posts calls, sometimes lets time
// pass with no events handled, then runs an EventLoop until a condition holds or a time limit ends
// it. The poster's record of when the loop next looks is shared by all posters, so it outlasts a
// test unless reset. The last tests throw out of different handlers and follow the report to the
// window.
class SdlEventsTest : public ::testing::Test
{
protected:
    void SetUp() override { app.emplace("Loving Kimbo Bear"); }
    void TearDown() override
    {
        // A time left over from one test could keep a call with slack in the next from waking the
        // loop.
        kimbo::SdlPoster::lookingBy(kimbo::SdlPoster::Never);
        app.reset();
    }

    // Events of the player's type waiting with this code.
    static int waiting(kimbo::PlayerEvents::Code code)
    {
        SDL_PumpEvents();
        SDL_Event events[256];
        const Uint32 type = kimbo::PlayerEvents::type();
        // Peeking leaves the events in the queue, so a test can count several codes one after
        // another. At most 256 events are seen, and an error, which SDL gives as -1, counts as
        // none.
        const int got = SDL_PeepEvents(events, 256, SDL_PEEKEVENT, type, type);
        int count = 0;
        for (int i = 0; i < got; ++i)
            count += events[i].user.code == code;
        return count;
    }

    // Waits, without handling events, until `done` holds.
    static bool waitFor(const std::function<bool()>& done)
    {
        // Ten seconds at most, so a condition that never comes true fails the test instead of
        // hanging it.
        const Uint64 deadline = SDL_GetTicks64() + 10000;
        while (!done()) {
            if (SDL_GetTicks64() > deadline)
                return false;
            SDL_Delay(1);
        }
        return true;
    }

    // Optional, so that SDL's lifetime follows SetUp and TearDown and not that of the fixture
    // object.
    std::optional<kimbo::PlayerApplication> app;
};

} // namespace

TEST_F(SdlEventsTest, ATimerOverdueByManyIntervalsTicksOnceNotOncePerInterval)
{
    int ticks = 0;
    SdlTimer timer([&] { ++ticks; });
    timer.setInterval(1);
    timer.start();
    // The loop is held up (as by a modal box) for thirty intervals and more.
    const Uint64 heldUntil = SDL_GetTicks64() + 30;
    ASSERT_TRUE(waitFor([&] { return SDL_GetTicks64() > heldUntil; }));
    // Zero says that a tick is due at once.
    EXPECT_EQ(SdlTimer::untilNextTick(), 0);
    // Waits for any tick rather than for exactly one, so that extra ticks run in the same pass
    // would show in the count below.
    EventLoop(nullptr).processUntil([&] { return ticks > 0; }, 10000);
    EXPECT_EQ(ticks, 1);
    // The next interval counts from that tick.
    EXPECT_TRUE(timer.running());
    // With no clock running this would be -1; zero or more shows that the timer is counting again.
    EXPECT_GE(SdlTimer::untilNextTick(), 0);
}

TEST_F(SdlEventsTest, StoppedHeldAndNeverTickingTimersDeliverNothing)
{
    int ticks = 0;
    SdlTimer stopped([&] { ++ticks; });
    stopped.setInterval(1);
    stopped.start();
    const Uint64 overdue = SDL_GetTicks64() + 5;
    ASSERT_TRUE(waitFor([&] { return SDL_GetTicks64() > overdue; }));
    // Stopped when its tick is already overdue: that tick must be dropped as well, not just the
    // later ones.
    stopped.stop();

    SdlTimer held([&] { ++ticks; });
    held.setInterval(1);
    held.setHeld(true);
    held.start();
    SdlTimer zero([&] { ++ticks; });
    zero.setInterval(0);
    zero.start();
    SdlTimer negative([&] { ++ticks; });
    negative.setInterval(-5);
    negative.start();
    // Enabled means started and not stopped, running means that the clock really counts. A held
    // timer and one with an interval of zero or less are enabled without running.
    EXPECT_TRUE(held.enabled() && zero.enabled() && negative.enabled());
    EXPECT_FALSE(stopped.running() || held.running() || zero.running() || negative.running());
    // No clock runs: the loop would sleep until an event arrives.
    EXPECT_EQ(SdlTimer::untilNextTick(), -1);
    // Twenty milliseconds are plenty for a 1 ms timer to tick if one were wrongly left running.
    EventLoop(nullptr).processFor(20);
    EXPECT_EQ(ticks, 0);

    // Letting go starts the clock without another start(). The other three still cannot tick, so
    // the next tick counted is this timer's.
    held.setHeld(false);
    EXPECT_TRUE(held.running());
    EXPECT_TRUE(EventLoop(nullptr).processUntil([&] { return ticks > 0; }, 10000));
}

TEST_F(SdlEventsTest, ATimerDestroyedByAnotherTimersTickDoesNotTickThoughItWasDue)
{
    int ticks = 0;
    std::unique_ptr<SdlTimer> victim;
    SdlTimer stopper([&] {
        ++ticks;
        // Destroys a timer that is itself due, while the loop is busy with the ticks; the loop
        // must not reach for it afterwards.
        victim.reset();
    });
    stopper.setInterval(1);
    // Ticks once only, so a total of 1 at the end means that the victim added nothing.
    stopper.setSingleShot(true);
    stopper.start();
    victim = std::make_unique<SdlTimer>([&] { ++ticks; });
    victim->setInterval(1);
    victim->start();
    // Both are overdue; the stopper, started first, ticks first.
    const Uint64 overdue = SDL_GetTicks64() + 5;
    ASSERT_TRUE(waitFor([&] { return SDL_GetTicks64() > overdue; }));
    EventLoop(nullptr).processFor(20);
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(ticks, 1);
}

TEST_F(SdlEventsTest, ASingleShotTimerTicksOnceAndTurnsItselfOff)
{
    int ticks = 0;
    SdlTimer once([&] { ++ticks; });
    once.setInterval(1);
    once.setSingleShot(true);
    once.start();
    EXPECT_TRUE(EventLoop(nullptr).processUntil([&] { return ticks > 0; }, 10000));
    // The tick itself switches the timer off, whereas a repeating timer goes on running after its
    // tick.
    EXPECT_FALSE(once.enabled());
    EXPECT_FALSE(once.running());
    EXPECT_EQ(ticks, 1);
}

TEST_F(SdlEventsTest, CallsPostedFromAnotherThreadRunOnTheLoopInTheirOrder)
{
    kimbo::SdlPoster poster;
    std::vector<int> ran;
    const std::thread::id loopThread = std::this_thread::get_id();
    bool onLoopThread = true;
    std::thread sender([&] {
        for (int i = 0; i < 100; ++i) {
            // The number is captured by value since the loop variable has moved on, or is gone,
            // when the call runs. The rest are locals of the test, which outlive the calls.
            poster.post([&, i] {
                ran.push_back(i);
                onLoopThread = onLoopThread && std::this_thread::get_id() == loopThread;
            });
        }
    });
    // Joined before the loop runs, so all hundred calls are queued by then and the check that none
    // has run yet does not race with the sender.
    sender.join();
    EXPECT_TRUE(ran.empty()) << "a call ran inside post()";
    EXPECT_TRUE(EventLoop(nullptr).processUntil([&] { return ran.size() == 100; }, 10000));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(ran[std::size_t(i)], i);
    EXPECT_TRUE(onLoopThread);
}

// Counts the wake-ups pushed for posted calls, whoever takes them out of the queue.
class WakeCounter
{
public:
    // SDL calls a watch as an event is added to the queue, so a wake-up counts even if the loop
    // takes it out at once.
    WakeCounter() { SDL_AddEventWatch(&WakeCounter::watch, this); }
    ~WakeCounter() { SDL_DelEventWatch(&WakeCounter::watch, this); }
    // SDL keeps this object's address for the callback, and a copy would not be registered with
    // it.
    WakeCounter(const WakeCounter&) = delete;
    WakeCounter& operator=(const WakeCounter&) = delete;
    int count() const { return m_count; }

private:
    static int SDLCALL watch(void* self, SDL_Event* event)
    {
        // The player's events share one SDL type, so only the code tells a posted call from, say,
        // a close request.
        if (event->type == kimbo::PlayerEvents::type()
            && event->user.code == kimbo::PlayerEvents::PostedCall)
            ++static_cast<WakeCounter*>(self)->m_count;
        // SDL ignores what a watch returns; the event stays in the queue either way.
        return 0;
    }
    // Atomic because the watch runs on the thread that pushes the event, which may be a sender and
    // not the one reading the count.
    std::atomic<int> m_count = 0;
};

TEST_F(SdlEventsTest, ACallWithSlackWakesTheLoopOnlyWhenItWouldNotLookInTime)
{
    using std::chrono::milliseconds;
    kimbo::SdlPoster poster;
    WakeCounter wakes;
    std::vector<int> ran;
    // Says that the loop will look in 200 ms, well before the slack of 5000 ms of the next call is
    // used up.
    kimbo::SdlPoster::lookingBy(SDL_GetTicks64() + 200);
    poster.postWithSlack([&] { ran.push_back(0); }, milliseconds(5000));
    EXPECT_EQ(wakes.count(), 0) << "woken though the loop looks within the slack";
    // With no slack the call is due now, and a look 200 ms away would be too late.
    poster.postWithSlack([&] { ran.push_back(1); }, milliseconds(0));
    EXPECT_EQ(wakes.count(), 1) << "a call without slack must wake the loop";
    kimbo::SdlPoster::lookingBy(kimbo::SdlPoster::Never);
    poster.postWithSlack([&] { ran.push_back(2); }, milliseconds(5000));
    EXPECT_EQ(wakes.count(), 2) << "not woken though the loop sleeps until an event";
    poster.post([&] { ran.push_back(3); });
    EXPECT_EQ(wakes.count(), 3);
    // The first call never pushed a wake-up of its own, yet it runs with the others and keeps its
    // place at the front.
    EXPECT_TRUE(EventLoop(nullptr).processUntil([&] { return ran.size() == 4; }, 10000));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(SdlEventsTest, CallsWithSlackPostedWhileTheLoopSleepsRunAtItsNextLook)
{
    kimbo::SdlPoster poster;
    WakeCounter wakes;
    std::atomic<int> ran = 0;
    // Set before the sender starts, so that its first call cannot find the poster still at Never
    // and push a wake-up.
    kimbo::SdlPoster::lookingBy(SDL_GetTicks64() + 1000); // as the loop tells before it sleeps
    std::thread sender([&] {
        for (int i = 0; i < 20; ++i) {
            poster.postWithSlack([&] { ++ran; }, std::chrono::milliseconds(5000));
            SDL_Delay(2);
        }
    });
    // The loop looks every 10 ms at most, well within the slack: no call wakes it.
    EXPECT_TRUE(EventLoop(nullptr).processUntil([&] { return ran == 20; }, 10000));
    // Joined only after the loop has run, so that posting and looking overlap: 20 calls about 2 ms
    // apart span several looks.
    sender.join();
    EXPECT_EQ(wakes.count(), 0);
}

TEST_F(SdlEventsTest, CallsStillQueuedAreFreedUnrunAndOtherEventsStay)
{
    kimbo::SdlPoster poster;
    // The call keeps a copy of this pointer, so the use count tells whether it still exists: 2
    // while it is queued, 1 once it is freed.
    const auto held = std::make_shared<int>(7);
    bool ran = false;
    poster.post([held, &ran] { ran = *held == 7; });
    // Has the same SDL type as a posted call but another code; discarding by type alone would lose
    // it.
    kimbo::PlayerEvents::push(kimbo::PlayerEvents::CloseRequest);
    EXPECT_EQ(held.use_count(), 2);
    kimbo::SdlPoster::discardQueued();
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(waiting(kimbo::PlayerEvents::PostedCall), 0);
    EXPECT_EQ(waiting(kimbo::PlayerEvents::CloseRequest), 1);
}

TEST_F(SdlEventsTest, AnErrorEscapingAHandlerIsReportedAndTheLoopGoesOn)
{
    kimbo::SdlPoster poster;
    bool after = false;
    // The loop in this test has no window to report to, so the message is looked for on stderr.
    poster.post([] { throw std::runtime_error("broken handler"); });
    poster.post([&] { after = true; });
    testing::internal::CaptureStderr();
    EventLoop(nullptr).processUntil([&] { return after; }, 10000);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(after);
    EXPECT_NE(report.find("broken handler"), std::string::npos) << report;
}

namespace {

// Where the loop meets the failure: a posted call, a timer's tick, an event's handler, the paint.
enum class FailingHandler
{
    PostedCall,
    TimerTick,
    MouseMoved,
    Paint,
};

struct FailureCase
{
    const char* name;
    FailingHandler handler;
    bool carriesMessage; // a std::exception with its message, or a thrown value that has none
    // The text the window must receive: the exception's own message, or "Unknown error" for a
    // value without one.
    const char* report;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailureCase.
void PrintTo(const FailureCase& failure, std::ostream* out)
{
    *out << failure.name;
}

const FailureCase FailureCases[] = {
    {"PostedCallError", FailingHandler::PostedCall, true, "broken handler"},
    {"PostedCallUnknown", FailingHandler::PostedCall, false, "Unknown error"},
    {"TimerTickError", FailingHandler::TimerTick, true, "broken handler"},
    {"TimerTickUnknown", FailingHandler::TimerTick, false, "Unknown error"},
    {"MouseMovedError", FailingHandler::MouseMoved, true, "broken handler"},
    {"MouseMovedUnknown", FailingHandler::MouseMoved, false, "Unknown error"},
    {"PaintError", FailingHandler::Paint, true, "broken handler"},
    {"PaintUnknown", FailingHandler::Paint, false, "Unknown error"},
};

// A window whose handler fails once when told, and which keeps the reports the loop hands it.
class FailingWindow final : public kimbo::WindowEvents
{
public:
    explicit FailingWindow(const FailureCase& failure)
        : m_failure(failure)
    {
    }

    void fail()
    {
        // Disarmed before the throw, so the handler fails only once. Paints come again and again,
        // and a second failure would spoil the count of one report at the end.
        m_armed = false;
        if (m_failure.carriesMessage)
            throw std::runtime_error("broken handler");
        // An int is no std::exception, so only a catch-all handler can stop it.
        throw 42;
    }
    void arm() { m_armed = true; }

    void shown() override {}
    void exposed() override {}
    void closeRequested() override {}
    bool closed() const override { return false; }
    void mouseMoved(int, int) override
    {
        if (m_armed && m_failure.handler == FailingHandler::MouseMoved)
            fail();
    }
    void mousePressed(int, int, int) override {}
    void mouseReleased(int, int, int) override {}
    void mouseLeft() override {}
    void paintPending() override
    {
        // Counted before the throw, so a paint that fails is counted too.
        ++paints;
        if (m_armed && m_failure.handler == FailingHandler::Paint)
            fail();
    }
    void reportError(const std::string& message) override { reports.push_back(message); }

    std::vector<std::string> reports;
    int paints = 0;

private:
    // Held by reference: the row must outlive the window, as the test's parameter does.
    const FailureCase& m_failure;
    bool m_armed = false;
};

class SdlEventsFailureTest : public SdlEventsTest, public testing::WithParamInterface<FailureCase>
{
};

} // namespace

// Whatever a handler throws, the loop reports it through the window (a message box in the
// player) and goes on with the next event, call, tick and paint.
TEST_P(SdlEventsFailureTest, AnErrorEscapingAnyHandlerIsReportedThroughTheWindowAndTheLoopGoesOn)
{
    const FailureCase& failure = GetParam();
    FailingWindow window(failure);
    EventLoop loop(&window);
    kimbo::SdlPoster poster;
    SdlTimer timer;
    // For the posted call and the tick, which fail outside the window's own event handlers.
    const auto failNow = [&] {
        window.arm();
        window.fail();
    };
    switch (failure.handler) {
    case FailingHandler::PostedCall: poster.post(failNow); break;
    case FailingHandler::TimerTick:
        timer.setInterval(1);
        // Single shot, since this handler throws whenever it is called: a repeating timer would
        // add a report with every tick.
        timer.setSingleShot(true);
        timer.setOnTick(failNow);
        timer.start();
        break;
    case FailingHandler::MouseMoved: {
        // Only arms the window; the throw comes when the loop takes the event from the queue and
        // hands it on as mouseMoved.
        window.arm();
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = 10;
        event.motion.y = 20;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        break;
    }
    // Nothing needs to be posted, because the loop asks for pending paints by itself.
    case FailingHandler::Paint: window.arm(); break;
    }
    ASSERT_TRUE(loop.processUntil([&] { return !window.reports.empty(); }, 10000))
        << "the failure was never reported";
    EXPECT_EQ(window.reports, std::vector<std::string>{failure.report});

    bool after = false;
    poster.post([&] { after = true; });
    // Taken after the failure, so only a paint that follows it can satisfy the wait below.
    const int paintsBefore = window.paints;
    EXPECT_TRUE(loop.processUntil([&] { return after && window.paints > paintsBefore; }, 10000))
        << "the loop stopped after the failure";
    // Still a single report: the failure was neither told twice nor repeated when the loop went
    // on.
    EXPECT_EQ(window.reports.size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Handlers, SdlEventsFailureTest, testing::ValuesIn(FailureCases),
                         [](const auto& info) { return std::string(info.param.name); });
