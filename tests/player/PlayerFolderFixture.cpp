// A greeting folder on disk, the player's window started against it, and fakes of its platform.
#include "PlayerFolderFixture.h"

#include "TestSongs.h"
#include "sdl/PlayerEvents.h"

// Builds script texts from parts, writes them into a test's folder, and starts the window there
// with fake dialogs and, except in startWithSystemSound, a fake sound output. setupOf and
// stringsOf give the bodies that scriptOf wraps. SetUp creates the application object before any
// window, and the event helpers pass SDL's queue through an EventLoop made for the current form.
std::string joined(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& text : texts)
        all += text + '\n';
    return all;
}

std::string setupOf(const std::string& font, int size, const std::string& bold,
                    const std::string& color, int timer, const std::string& song,
                    const std::string& repeat)
{
    return "<Font>" + font + "</Font><FontSize>" + std::to_string(size) + "</FontSize><Bold>" + bold
        + "</Bold><FontColor>" + color + "</FontColor><Timer>" + std::to_string(timer)
        + "</Timer><Song>" + song + "</Song><Repeat>" + repeat + "</Repeat>";
}

std::string scriptOf(const std::optional<std::string>& setup,
                     const std::optional<std::string>& strings, const std::string& root)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<" + root + ">\r\n";
    // An optional without a value leaves the element out, while an empty string still writes an
    // empty element.
    if (setup)
        text += "  <setup>" + *setup + "</setup>\r\n";
    if (strings)
        text += "  <strings>" + *strings + "</strings>\r\n";
    return text + "</" + root + ">\r\n";
}

std::string stringsOf(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string name = "line" + std::to_string(i);
        // Lines go in as raw markup, so a caller must write & and < as entities.
        text += "<" + name + ">" + lines[i] + "</" + name + ">";
    }
    return text;
}

void PlayerFolderTest::SetUp()
{
    app.emplace("Loving Kimbo Bear");
}

void PlayerFolderTest::TearDown()
{
    // The window has to go before the application object it was created under.
    form.reset();
    app.reset();
}

void PlayerFolderTest::writeFile(const std::string& name, const std::string& bytes) const
{
    kimbo::test::WriteFileBytes(path(name), bytes);
}

void PlayerFolderTest::writeSong(const std::string& name) const
{
    kimbo::test::WriteTestSong(path(name), 2, 44100, 1.0);
}

TMainForm& PlayerFolderTest::start(int scale)
{
    TMainForm::Platform platform;
    platform.dialogs = dialogs;
    platform.sound = sound;
    platform.scale = scale;
    // The new window is built before the assignment destroys an earlier one, so on a second start
    // both exist for a moment.
    form = std::make_unique<TMainForm>(folder.path(), platform);
    return *form;
}

TMainForm& PlayerFolderTest::startWithSystemSound()
{
    // The sound member is left at its default here, which is the only difference from start at
    // scale 1.
    TMainForm::Platform platform;
    platform.dialogs = dialogs;
    platform.scale = 1;
    form = std::make_unique<TMainForm>(folder.path(), platform);
    return *form;
}

bool PlayerFolderTest::processUntil(const std::function<bool()>& done, int milliseconds)
{
    kimbo::EventLoop loop(form.get());
    return loop.processUntil(done, milliseconds);
}

void PlayerFolderTest::processEvents()
{
    kimbo::EventLoop loop(form.get());
    SDL_Event event;
    while (SDL_PollEvent(&event))
        loop.dispatch(event);
    // Painting comes after the queue is empty, so one pass covers the changes of all its events. A
    // test may have no window yet.
    if (form)
        form->paintPending();
}

void PlayerFolderTest::click(const kimbo::Control& control)
{
    const SDL_Rect& place = control.geometry();
    // Press and release are both queued before either is handled. The point is the control's
    // centre: with x = 312 and a width of 34 it is 312 + 17 = 329.
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = place.x + place.w / 2;
        event.button.y = place.y + place.h / 2;
        SDL_PushEvent(&event);
    }
    processEvents();
}
