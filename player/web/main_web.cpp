// KimboApp on a web page: the greeting whose files the page laid into its in-memory folder,
// opened by the friend's first click or tap (browsers let a page play sound only after one).
#include "PlayerFacts.h"
#include "art/PlayerArt.h"
#include "art/SkinShape.h"
#include "sdl/DisplayScale.h"
#include "sdl/EventLoop.h"
#include "sdl/PlayerApplication.h"
#include "web/WebPlayerDialogs.h"
#include "web/WebPlayerWindow.h"
#include "web/WebWaveOutBackend.h"
#include "window/main_form.h"

#include <emscripten.h>

#include <exception>
#include <memory>

namespace {

// Where the page writes the greeting's files before the program starts.
constexpr const char* GreetingFolderPath = "/greeting";

// The greeting's life on the page, one frame at a time: the TV inviting a click, the greeting
// itself, and after the knob a goodbye that the page shows over the last picture.
class WebGreeting
{
public:
    WebGreeting()
        : m_app(kimbo::PlayerFacts::Title)
        , m_scale(kimbo::likelyDisplayScale())
    {
        invite();
    }

    // Asked by the page's click or tap handler; the greeting starts at the next frame.
    void open() { m_opening = true; }
    void frame();

private:
    void invite();
    void start();
    void goodbye();
    void report(const char* message);

    kimbo::PlayerApplication m_app;
    int m_scale;
    // The window from the invitation until the greeting takes it over.
    std::unique_ptr<kimbo::WebPlayerWindow> m_waiting;
    std::shared_ptr<kimbo::WebWaveOutBackend> m_sound;
    std::unique_ptr<TMainForm> m_form;
    std::unique_ptr<kimbo::EventLoop> m_loop;
    bool m_opening = false;
    bool m_ended = false;
};

// The TV alone, its corners cut, with nothing on its screen: the page lays its invitation
// over it.
void WebGreeting::invite()
{
    m_waiting = std::make_unique<kimbo::WebPlayerWindow>(m_app.title(), 1, 1, m_scale);
    kimbo::SurfacePtr skin = kimbo::PlayerArt::skin(m_scale, m_waiting->pixelFormat());
    m_waiting->setShape(
        kimbo::regionFromBitmap(*skin, kimbo::keyColorOf(*skin), kimbo::SkinTolerance));
    const SDL_Rect whole{0, 0, skin->w, skin->h};
    m_waiting->takePixels(std::move(skin));
    m_waiting->show();
    m_waiting->present({whole});
    EM_ASM({ Module['kimboInvite'](); });
}

void WebGreeting::start()
{
    TMainForm::Platform platform;
    platform.dialogs = std::make_shared<kimbo::WebPlayerDialogs>(m_app.title());
    m_sound = std::make_shared<kimbo::WebWaveOutBackend>();
    platform.sound = m_sound;
    platform.scale = m_scale;
    platform.makeWindow = [this](const std::string&, int width, int height) {
        std::unique_ptr<kimbo::WebPlayerWindow> window = std::move(m_waiting);
        if (!window)
            window =
                std::make_unique<kimbo::WebPlayerWindow>(m_app.title(), width, height, m_scale);
        window->setSize(width, height);
        window->hide();
        return std::unique_ptr<kimbo::PlayerWindow>(std::move(window));
    };
    m_form = std::make_unique<TMainForm>(GreetingFolderPath, platform);
    m_form->window().setTitle(m_app.title());
    // The click or tap that opened the greeting is not one of the greeting's own.
    SDL_FlushEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
    SDL_FlushEvents(SDL_FINGERDOWN, SDL_FINGERMOTION);
    m_form->show();
    m_loop = std::make_unique<kimbo::EventLoop>(m_form.get());
}

void WebGreeting::frame()
{
    if (m_ended)
        return;
    try {
        if (!m_form) {
            // Until the greeting opens nothing on the canvas answers the pointer.
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            if (m_opening)
                start();
            return;
        }
        m_loop->processPending();
        if (m_form->closed())
            goodbye();
    } catch (const std::exception& error) {
        report(error.what());
    }
}

// The knob can't close the page: the greeting ends, its music stops and the sound output goes
// (the page's audio stops running), and the page says goodbye.
void WebGreeting::goodbye()
{
    m_ended = true;
    emscripten_cancel_main_loop();
    // The page keeps the last picture before the window lets the canvas go.
    EM_ASM({ Module['kimboGoodbye'](); });
    m_loop.reset();
    m_form.reset();
    m_sound.reset();
}

void WebGreeting::report(const char* message)
{
    EM_ASM({ Module['kimboShowMessage'](UTF8ToString($0), UTF8ToString($1)); },
           m_app.title().c_str(), message);
}

std::unique_ptr<WebGreeting> greeting;

} // namespace

// Called by the page when the friend clicks or taps to open the greeting.
extern "C" EMSCRIPTEN_KEEPALIVE void kimbo_open()
{
    if (greeting)
        greeting->open();
}

int main()
{
    try {
        greeting = std::make_unique<WebGreeting>();
    } catch (const std::exception& error) {
        EM_ASM({ Module['kimboShowMessage'](UTF8ToString($0), UTF8ToString($1)); },
               kimbo::PlayerFacts::Title, error.what());
        return 1;
    }
    emscripten_set_main_loop([] { greeting->frame(); }, 0, 0);
    return 0;
}
