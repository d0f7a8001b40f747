// A short song repeated a few hundred times through SDL's disk driver with no delay: once the
// first round is over, the process holds no more file descriptors and no more memory.
#include "ProcessUsage.h"
#include "QueuePoster.h"
#include "SdlWaveOutBackend.h"
#include "TemporaryFolder.h"
#include "TestSongs.h"
#include "ZaveMusic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace kimbo;
using namespace std::chrono_literals;

namespace {

constexpr int kRounds = 300;
constexpr long long kMemorySlack = 1 << 20;

TEST(SoakTest, RepeatedSongHoldsNoMoreDescriptorsOrMemoryThanAfterItsFirstRound)
{
    test::TemporaryFolder dir;
    const std::string song = dir.filePath("short.ogg");
    test::WriteTestSong(song, 2, 44100, 0.1);

    const auto poster = std::make_shared<test::QueuePoster>();
    TZaveMusicPlayer player(poster, std::make_shared<SdlWaveOutBackend>());
    int rounds = 0;
    int filesAfterFirst = 0;
    long long memoryAfterFirst = 0;
    int files = 0;
    long long memory = 0;
    // Both counts at the same point of a round: the end of the song, before it starts again.
    player.OnSongEnd = [&](TZaveMusicPlayer&) {
        if (++rounds == 1) {
            filesAfterFirst = test::OpenFileCount();
            memoryAfterFirst = test::ResidentBytes();
        } else if (rounds == kRounds) {
            files = test::OpenFileCount();
            memory = test::ResidentBytes();
        }
    };
    player.setLoop(true);
    player.Play(song);
    poster->drainUntil([&] { return rounds >= kRounds; }, 60s);
    ASSERT_GE(rounds, kRounds);
    ASSERT_TRUE(player.Playing());
    std::printf("after round 1: %d descriptors, %lld KiB resident; after round %d: %d, %lld KiB\n",
                filesAfterFirst, memoryAfterFirst / 1024, kRounds, files, memory / 1024);
    EXPECT_LE(files, filesAfterFirst);
    if (!test::kAddressSanitizer) {
        EXPECT_LE(memory, memoryAfterFirst + kMemorySlack);
    }
    player.Stop();
}

} // namespace
