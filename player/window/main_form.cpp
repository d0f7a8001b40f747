// The player's one window: its controls as designed, and the jobs of the form wired to them and
// to the event loop's handlers (window/: start-up, the line sequence, the hints, the painting).
#include "window/main_form.h"

#include "GreetingSettings.h"
#include "ZaveMusic.h"
#include "art/PlayerArt.h"
#include "art/RunAside.h"
#include "sdl/DisplayScale.h"
#include "sdl/SdlPlayerDialogs.h"
#include "sdl/SdlPlayerWindow.h"
#include "sdl/SdlPoster.h"
#include "window/HintTexts.h"
#include "window/PlayerScreen.h"
#include "window/PlayerWindow.h"

#include <utility>

using namespace kimbo;

namespace {

// The window as designed, in design pixels, before start-up replaces its frame, size and shape.
constexpr int DesignClientWidth = 383;
constexpr int DesignClientHeight = 289;

} // namespace

TMainForm::TMainForm(std::string greetingFolder, Platform platform)
    : m_folder(std::move(greetingFolder))
    , m_platform(withDefaults(std::move(platform)))
    , m_window(makeWindow(m_platform))
    , m_scale(m_platform.scale > 0 ? m_platform.scale : displayScale(m_window->handle()))
    , m_hug(*m_window, m_scale)
    , m_sequence(LoveText, Sprites, Timer1, m_hug)
    , m_hints(*m_window, {&ExitImg, &SndImg})
    , m_painter(*m_window, controls(), Sprites, m_hints.box())
    , m_startup({m_folder, *m_window, *m_platform.dialogs, Skin, LoveText, Timer1, m_painter,
                 m_sequence, m_hug, m_music, m_platform.poster, m_platform.sound,
                 [this](const std::string& message) { reportError(message); }})
{
    createControls();
    FormCreate();
    takeBearSheet();
}

TMainForm::TMainForm(std::string greetingFolder)
    : TMainForm(std::move(greetingFolder), Platform{})
{
}

TMainForm::~TMainForm()
{
    FormDestroy();
}

TMainForm::Platform TMainForm::withDefaults(Platform platform)
{
    if (!platform.dialogs)
        platform.dialogs = std::make_shared<SdlPlayerDialogs>(std::string());
    if (!platform.poster)
        platform.poster = std::make_shared<SdlPoster>();
    return platform;
}

std::unique_ptr<PlayerWindow> TMainForm::makeWindow(const Platform& platform)
{
    return platform.makeWindow
        ? platform.makeWindow("MainForm", DesignClientWidth, DesignClientHeight)
        : std::make_unique<SdlPlayerWindow>("MainForm", DesignClientWidth, DesignClientHeight);
}

SDL_Rect TMainForm::scaled(int x, int y, int w, int h) const
{
    return {x * m_scale, y * m_scale, w * m_scale, h * m_scale};
}

// The controls as designed, bottom to top in drawing order. The bear's sheet decodes aside while
// the skin does and start-up runs (takeBearSheet), the hug's until the last line (HugSheet).
void TMainForm::createControls()
{
    const Uint32 format = m_window->pixelFormat();
    const int scale = m_scale;
    m_bearDecoding = runAside([scale, format] { return PlayerArt::bear(scale, format); });

    m_window->setSize(DesignClientWidth * m_scale, DesignClientHeight * m_scale);
    m_window->centre();
    const auto repaintArea = [this](const SDL_Rect& area) { m_painter.repaint(area); };

    Skin.setRepaint(repaintArea);
    Skin.setGeometry(scaled(0, 0, 0, 0));
    Skin.setPicture(PlayerArt::skin(m_scale, format));
    m_painter.skinChanged();

    ExitImg.setGeometry(scaled(312, 160, 34, 34));
    ExitImg.setHint(std::string(HintTexts::Exit));
    ExitImg.onClick = [this] { ExitImgClick(); };

    SndImg.setGeometry(scaled(306, 40, 48, 98));
    SndImg.setHint(std::string(HintTexts::Sound));
    SndImg.onClick = [this] { SndImgClick(); };

    Sprites.setRepaint(repaintArea);
    Sprites.setGeometry(scaled(8, 16, 300, 225));
    Sprites.setAnimSpeed(200);
    Sprites.setAnimRepeat(0);
    Sprites.setCenter(true);
    Sprites.setProportional(true);
    Sprites.setStretch(false);
    Sprites.setAnimated(true);

    LoveText.setRepaint(repaintArea);
    LoveText.setGeometry(scaled(PlayerScreen::LineLeft, PlayerScreen::LineTop, 0, 0));
    LoveText.setScale(m_scale);
    LoveText.setVisibleArea({0, 0, m_window->size().x, m_window->size().y});
    LabelFont font;
    // The fonts the greeting carries, beside the program, come first.
    font.carriedFolder = m_folder;
    font.family = GreetingDefaults::FontName;
    font.setPixelHeight(GreetingDefaults::FontPixelHeight);
    font.bold = GreetingDefaults::Bold;
    LoveText.setFont(font);
    LoveText.setColor({255, 255, 255, 255});
    m_sequence.showLine({});

    Timer1.setInterval(GreetingDefaults::Timer);
    Timer1.setOnTick([this] { Timer1Timer(); });
    // The lines are for the friend to see: the timer's clock waits for the window to show.
    Timer1.setHeld(true);

    m_hints.box().setRepaint(repaintArea);
    m_hints.box().setScale(m_scale);
}

// The bear's frames as designed, once its sheet has decoded. Start-up ticks no line (Timer1 is held
// until the window shows), so the bear has not turned to the hug yet.
void TMainForm::takeBearSheet()
{
    Sprites.setSprite(m_bearDecoding.get());
    Sprites.setSpriteCount(5);
    Sprites.setAnimPosition(1);
}

std::vector<const Control*> TMainForm::controls() const
{
    return {&Skin, &ExitImg, &SndImg, &Sprites, &LoveText};
}

void TMainForm::FormCreate()
{
    // The close request of a missing script is handled at the first turn of the event loop.
    if (!m_startup.run())
        m_closeRequested = true;
}

const SDL_Surface* TMainForm::hugSheet()
{
    return m_hug.sheet();
}

void TMainForm::Timer1Timer()
{
    m_sequence.tick(m_startup.running());
}

void TMainForm::SndImgClick()
{
    if (m_music && m_music->Playing())
        m_music->TogglePause();
}

void TMainForm::ExitImgClick()
{
    close();
}

void TMainForm::FormDestroy()
{
    m_music.reset();
}

void TMainForm::show()
{
    if (m_closeRequested || m_closed)
        return;
    m_window->show();
    Timer1.setHeld(false);
    m_painter.repaintAll();
    paintPending();
}

void TMainForm::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_hints.dismiss();
    Sprites.setAnimated(false);
    Timer1.setEnabled(false);
    m_window->hide();
}

void TMainForm::reportError(const std::string& message)
{
    m_platform.dialogs->reportError(m_window->handle(), message);
}

void TMainForm::shown()
{
    // The icon follows the window's first appearance rather than holding it up.
    if (!m_iconSet) {
        m_iconSet = true;
        m_window->setIcon(*PlayerArt::icon());
    }
    m_painter.repaintAll();
}

void TMainForm::exposed()
{
    m_painter.repaintAll();
}

void TMainForm::closeRequested()
{
    close();
}

void TMainForm::mouseMoved(int x, int y)
{
    m_hints.pointerMoved(x, y);
}

void TMainForm::mousePressed(int x, int y, int button)
{
    m_hints.dismiss();
    ExitImg.press(x, y, button);
    SndImg.press(x, y, button);
}

void TMainForm::mouseReleased(int x, int y, int button)
{
    ExitImg.release(x, y, button);
    SndImg.release(x, y, button);
}

void TMainForm::mouseLeft()
{
    m_hints.pointerLeft();
}

void TMainForm::paintPending()
{
    if (m_closed || !m_window->visible())
        return;
    m_painter.paint();
}

SurfacePtr TMainForm::grab() const
{
    return m_painter.grab();
}
