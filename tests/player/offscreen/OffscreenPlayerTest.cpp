// The greeting played offscreen at a clock its caller moves: each tick at its own time however
// far one call moves the clock, the lines and the hug at their instants, the window cut to its
// outline over the backdrop.
#include "offscreen/OffscreenPlayer.h"
#include "PlayerFolderFixture.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Plays a greeting of two lines offscreen and checks the line index, the window's place and the
// pixels of the frames it returns. The set-up writes a script that ticks every 1000 ms and fills
// the backdrop with this one opaque colour, so a pixel of the backdrop is known by a plain
// comparison. Each test then makes a player over both and asks it for frames at times that never
// go back. Frames come by reference, so one that is needed later is copied first.
constexpr Uint32 BackdropColor = 0xFF3060C0;

class OffscreenPlayerTest : public PlayerFolderTest
{
protected:
    void SetUp() override
    {
        PlayerFolderTest::SetUp();
        writeScript(scriptOf(setupOf("DejaVu Sans", 12, "-1", "clWhite", 1000),
                             stringsOf({"first", "second"})));
        backdrop = kimbo::makeSurface(1080, 1080, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(backdrop.get(), nullptr, BackdropColor);
    }
    static Uint32 at(const SDL_Surface& frame, int x, int y)
    {
        // The pitch is in bytes and the pixels are four bytes wide, hence the division by 4.
        return static_cast<const Uint32*>(frame.pixels)[y * frame.pitch / 4 + x];
    }
    static bool same(const SDL_Surface& a, const SDL_Surface& b)
    {
        // Goes row by row because the pitch may hold padding after the a.w * 4 bytes of pixels.
        // Both frames must have the same size and format; that is not checked here.
        for (int y = 0; y < a.h; ++y) {
            if (std::memcmp(static_cast<const Uint8*>(a.pixels) + y * a.pitch,
                            static_cast<const Uint8*>(b.pixels) + y * b.pitch,
                            std::size_t(a.w) * 4) != 0)
                return false;
        }
        return true;
    }
    kimbo::SurfacePtr copyOf(const SDL_Surface& frame)
    {
        // SDL takes a non-const pointer but only reads the source. The new surface has its own
        // pixels and so outlives the player that drew the frame.
        return kimbo::SurfacePtr(
            SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&frame), frame.format->format, 0));
    }

    kimbo::SurfacePtr backdrop;
};

TEST_F(OffscreenPlayerTest, OneLongStepDrawsWhatManyShortStepsDraw)
{
    kimbo::SurfacePtr stepped;
    {
        kimbo::OffscreenPlayer player(folder.path(), *backdrop);
        // The steps of 100 ms land exactly on the ticks at 1000, 2000 and 3000.
        for (std::uint64_t t = 0; t <= 3500; t += 100)
            player.frameAt(t);
        stepped = copyOf(player.frameAt(3500));
    }
    kimbo::OffscreenPlayer player(folder.path(), *backdrop);
    // A single call crosses all three ticks; the picture must match the stepped one byte for byte.
    EXPECT_TRUE(same(player.frameAt(3500), *stepped))
        << "the ticks between were run once, not each at its time";
}

TEST_F(OffscreenPlayerTest, LinesAndTheHugComeAtTheirTicks)
{
    kimbo::OffscreenPlayer player(folder.path(), *backdrop);
    player.frameAt(999);
    // An index of -1 means that no line has been shown yet: at 999 the first tick is still 1 ms
    // away.
    EXPECT_EQ(player.lineIndex(), -1);
    player.frameAt(1000);
    EXPECT_EQ(player.lineIndex(), 0);
    player.frameAt(1999);
    EXPECT_EQ(player.lineIndex(), 0);
    const kimbo::SurfacePtr beforeHug = copyOf(player.frameAt(2999));
    EXPECT_EQ(player.lineIndex(), 1);
    // The hug: the bear's place changes, and no tick comes after it.
    EXPECT_FALSE(same(player.frameAt(3000), *beforeHug));
    player.frameAt(60000);
    EXPECT_EQ(player.lineIndex(), 1);
}

TEST_F(OffscreenPlayerTest, TheWindowLiesCentredOnTheBackdropCutToItsOutline)
{
    kimbo::OffscreenPlayer player(folder.path(), *backdrop);
    const SDL_Surface& frame = player.frameAt(0);
    const SDL_Rect place = player.windowPlace();
    EXPECT_EQ(place.w, 750);
    EXPECT_EQ(place.h, 568);
    // (1080 - 750) / 2 is 165, an odd number, so only 164 or 166 can pass together with the
    // evenness check below. Down the frame, (1080 - 568) / 2 = 256 is even already.
    EXPECT_LE(std::abs(place.x - (1080 - 750) / 2), 1);
    EXPECT_LE(std::abs(place.y - (1080 - 568) / 2), 1);
    EXPECT_EQ(place.x % 2, 0);
    EXPECT_EQ(place.y % 2, 0);
    // Outside the window and in its cut corners: the backdrop; inside: the skin.
    EXPECT_EQ(at(frame, 10, 10), BackdropColor);
    EXPECT_EQ(at(frame, place.x, place.y), BackdropColor);
    EXPECT_EQ(at(frame, place.x + place.w - 1, place.y + place.h - 1), BackdropColor);
    EXPECT_NE(at(frame, place.x + place.w / 2, place.y + 6), BackdropColor);
    // Masks off the alpha and makes sure that the skin does not show plain magenta either.
    EXPECT_NE(at(frame, place.x + place.w / 2, place.y + 6) & 0xFFFFFF, 0xFF00FFu);
}

TEST_F(OffscreenPlayerTest, AFolderWithoutAScriptCannotBePlayed)
{
    // The set-up has written a script, so it has to go before the player is made.
    std::remove(path("kimbo.script").c_str());
    EXPECT_THROW(kimbo::OffscreenPlayer(folder.path(), *backdrop), std::runtime_error);
}

} // namespace
