// Fuzz target of the player's reading of its script: any bytes that read as a script document
// become the kimbo.script of a greeting folder (beside a short song), and the window starts
// against it offscreen with a scripted sound output, shows its lines to the hug and goes.
#include "FakeWaveOutBackend.h"
#include "ScriptDocument.h"
#include "TemporaryFolder.h"
#include "TestSongs.h"
#include "sdl/EventLoop.h"
#include "sdl/PlayerApplication.h"
#include "sdl/SdlPoster.h"
#include "window/PlayerDialogs.h"
#include "window/main_form.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string_view>

namespace {

// Ticks given at most per input: enough for a few lines and the hug.
constexpr int kMaxTicks = 8;

class SilentDialogs : public kimbo::PlayerDialogs
{
public:
    void showError(SDL_Window*, const std::string&, const std::string&) override { }
    void reportError(SDL_Window*, const std::string&) override { }
};

[[noreturn]] void fault(const char* what)
{
    std::fprintf(stderr, "fuzz_player_script: %s\n", what);
    std::abort();
}

kimbo::test::TemporaryFolder& folder()
{
    static auto* dir = new kimbo::test::TemporaryFolder;
    return *dir;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Kept for the whole run; the window needs SDL running.
    static auto* app = new kimbo::PlayerApplication("Loving Kimbo Bear");
    (void)app;
    kimbo::test::WriteTestSong(folder().filePath("song.ogg"), 2, 22050, 0.2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        kimbo::ScriptDocument().parse(bytes);
    } catch (const std::exception&) {
        return 0; // not a script document: the reader's own fuzz target covers that
    }
    kimbo::test::WriteFileBytes(folder().filePath("kimbo.script"), std::string(bytes));

    const auto sound = std::make_shared<FakeWaveOutBackend>();
    {
        TMainForm::Platform platform;
        platform.dialogs = std::make_shared<SilentDialogs>();
        platform.sound = sound;
        platform.scale = 1;
        TMainForm form(folder().path(), platform);
        for (int tick = 0; tick < kMaxTicks && form.Timer1.enabled(); ++tick) {
            form.Timer1Timer();
            if (form.lineIndex() >= int(form.lines().size()))
                fault("the line index ran past the lines");
        }
        if (form.Timer1.enabled() && form.lines().size() < kMaxTicks)
            fault("the timer runs on after the hug");
        form.grab();
        sound->FinishBlocks(4);
        // The completions come back through the event loop.
        kimbo::EventLoop loop(&form);
        SDL_Event event;
        while (SDL_PollEvent(&event))
            loop.dispatch(event);
        form.SndImgClick();
        form.SndImgClick();
    }
    // Whatever the window left posted goes with it.
    kimbo::SdlPoster::discardQueued();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return 0;
}
