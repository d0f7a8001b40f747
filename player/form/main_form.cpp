// The player's one window: start-up, the script's settings, the line sequence, the music.
#include "form/main_form.h"

#include "GreetingFolder.h"
#include "GreetingSettings.h"
#include "ScriptDocument.h"
#include "ZaveMusic.h"
#include "art/PlayerArt.h"
#include "art/RunAside.h"
#include "art/SkinShape.h"
#include "form/HintTexts.h"
#include "form/LabelColor.h"
#include "form/PlayerScreen.h"
#include "sdl/DisplayScale.h"
#include "sdl/PlatformQuirks.h"
#include "sdl/PlayerEvents.h"
#include "sdl/SdlPlayerDialogs.h"
#include "sdl/SdlPlayerWindow.h"
#include "sdl/SdlPoster.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <utility>

using namespace kimbo;

namespace {

// The window as designed, in design pixels, before start-up replaces its frame, size and shape.
constexpr int DesignClientWidth = 383;
constexpr int DesignClientHeight = 289;
constexpr int DesignTimerInterval = 1500;
constexpr int HugFrameCount = 3;
// The colour of the form around the controls (the desktop's button face).
constexpr SDL_Color FormColor{240, 240, 240, 255};
// How long the pointer rests on a click area before its hint shows.
constexpr int HintDelayMs = 700;

// A song name that names a file directly in the greeting folder: no folder part, not a
// folder itself. The greeting comes from someone else and must not lead the player elsewhere.
bool isPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".."
        && GreetingFolder::fileNamePart(name) == name;
}

// A regular file that really lies in the greeting folder: a link that leads out of the folder
// is not one of the greeting's files, and the player opens nothing outside its folder.
bool isFileOfFolder(const std::string& path, const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_regular_file(GreetingFolder::fileSystemPath(path), error))
        return false;
    const fs::path file = fs::canonical(GreetingFolder::fileSystemPath(path), error);
    if (error)
        return false;
    const fs::path home = fs::canonical(GreetingFolder::fileSystemPath(folder), error);
    return !error && file.parent_path() == home;
}

} // namespace

TMainForm::TMainForm(std::string greetingFolder, Platform platform)
    : m_folder(std::move(greetingFolder))
    , m_platform(std::move(platform))
{
    if (!m_platform.dialogs)
        m_platform.dialogs = std::make_shared<SdlPlayerDialogs>(std::string());
    if (!m_platform.poster)
        m_platform.poster = std::make_shared<SdlPoster>();
    m_window = m_platform.makeWindow
        ? m_platform.makeWindow("MainForm", DesignClientWidth, DesignClientHeight)
        : std::make_unique<SdlPlayerWindow>("MainForm", DesignClientWidth, DesignClientHeight);
    m_scale = m_platform.scale > 0 ? m_platform.scale : displayScale(m_window->handle());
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

SDL_Rect TMainForm::scaled(int x, int y, int w, int h) const
{
    return {x * m_scale, y * m_scale, w * m_scale, h * m_scale};
}

// The controls as designed, bottom to top in drawing order. The bear's sheet decodes aside while
// the skin does and start-up runs (takeBearSheet), the hug's until its start-up step.
void TMainForm::createControls()
{
    const Uint32 format = m_window->pixelFormat();
    const int scale = m_scale;
    m_bearDecoding = runAside([scale, format] { return PlayerArt::bear(scale, format); });

    m_window->setSize(DesignClientWidth * m_scale, DesignClientHeight * m_scale);
    m_window->centre();
    const auto repaintArea = [this](const SDL_Rect& area) { repaint(area); };

    Skin.setRepaint(repaintArea);
    Skin.setGeometry(scaled(0, 0, 0, 0));
    Skin.setPicture(PlayerArt::skin(m_scale, format));
    m_backdrop.reset();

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
    font.family = "Tahoma";
    font.setPixelHeight(15);
    font.bold = true;
    LoveText.setFont(font);
    LoveText.setColor({255, 255, 255, 255});
    showLine({});

    Timer1.setInterval(DesignTimerInterval);
    Timer1.setOnTick([this] { Timer1Timer(); });
    // The lines are for the friend to see: the timer's clock waits for the window to show.
    Timer1.setHeld(true);

    m_hint.setRepaint(repaintArea);
    m_hint.setScale(m_scale);
    m_hintTimer.setInterval(HintDelayMs);
    m_hintTimer.setSingleShot(true);
    m_hintTimer.setOnTick([this] { showHint(); });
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
    m_scriptDoc = std::make_unique<ScriptDocument>();
    const std::string scriptPath = GreetingFolder::join(m_folder, GreetingFolder::ScriptFileName);
    if (!isFileOfFolder(scriptPath, m_folder)) {
        showMissingScript();
        return;
    }
    // Each step runs only when every one before it ran through; the first error is reported.
    const std::array steps = {
        &TMainForm::loadScript, &TMainForm::setFrame,        &TMainForm::makeSkinTransparent,
        &TMainForm::setShape,   &TMainForm::resetLines,      &TMainForm::ReadScript,
        &TMainForm::startMusic, &TMainForm::prepareHugSheet,
    };
    m_creating = true;
    for (const auto step : steps) {
        if (!runReported([this, step] { (this->*step)(); }))
            break;
    }
    m_creating = false;
}

void TMainForm::showMissingScript()
{
    const std::string text = "Can't find a main script \""
        + std::string(GreetingFolder::ScriptFileName)
        + "\" ! \rTry to reinstall/unpack the greeting again.";
    m_platform.dialogs->showError(m_window->handle(), "Ooops!", text);
    // The close request is handled at the first turn of the event loop.
    m_closeRequested = true;
    PlayerEvents::push(PlayerEvents::CloseRequest);
}

void TMainForm::loadScript()
{
    m_scriptDoc->load(GreetingFolder::join(m_folder, GreetingFolder::ScriptFileName));
}

void TMainForm::setFrame()
{
    m_window->setBordered(false);
    m_window->setSize(Skin.geometry().w, Skin.geometry().h);
    m_window->centre();
    LoveText.setVisibleArea({0, 0, m_window->size().x, m_window->size().y});
    m_backdrop.reset();
}

void TMainForm::makeSkinTransparent()
{
    setTransparentColor(*Skin.picture(), SkinTransparentColor);
    Skin.pictureChanged();
    m_backdrop.reset();
}

void TMainForm::setShape()
{
    SDL_Surface& picture = *Skin.picture();
    const SkinRegion outline = regionFromBitmap(picture, keyColorOf(picture), SkinTolerance);
    // Where the platform's shaper shows a pixel beyond the outline, the skin's edge goes on.
    if (shapeOverhangs()) {
        extendEdges(picture, outline);
        Skin.pictureChanged();
        m_backdrop.reset();
    }
    m_window->setShape(outline);
    repaintAll();
}

void TMainForm::resetLines()
{
    m_lines.clear();
    m_lineIndex = -1;
}

void TMainForm::ReadScript()
{
    const ScriptElement& root = m_scriptDoc->root();
    m_setupElem = root.findChild(GreetingSchema::Setup);
    m_stringsElem = root.findChild(GreetingSchema::Strings);
    if (!m_setupElem)
        return;
    readSetup();
    if (!m_stringsElem)
        return;
    m_lines = readGreetingLines(*m_stringsElem);
    // An interval that is not positive never ticks.
    if (Timer1.interval() > 0)
        Timer1.setEnabled(true);
}

// Applies each value of `setup` that is there, in the script's order; a missing one keeps the
// design value. A value that cannot be converted ends the reading after the ones before it
// were applied.
void TMainForm::readSetup()
{
    GreetingSetup setup;
    const auto apply = [this, &setup] {
        if (setup.timer)
            Timer1.setInterval(*setup.timer);
        if (setup.songName)
            m_songName = *setup.songName;
        LabelFont font = LoveText.font();
        if (setup.fontName)
            font.family = *setup.fontName;
        // A size that is not positive keeps the one before.
        if (setup.fontSize && *setup.fontSize > 0)
            font.setPointSize(*setup.fontSize);
        if (setup.fontColor)
            LoveText.setColor(labelColor(*setup.fontColor, LoveText.color()));
        if (setup.bold)
            font.bold = *setup.bold;
        LoveText.setFont(font);
        if (setup.repeat)
            m_songRepeat = *setup.repeat;
    };
    try {
        readGreetingSetup(*m_setupElem, setup);
    } catch (...) {
        apply();
        throw;
    }
    apply();
}

void TMainForm::startMusic()
{
    m_music = m_platform.sound
        ? std::make_unique<TZaveMusicPlayer>(m_platform.poster, m_platform.sound)
        : std::make_unique<TZaveMusicPlayer>(m_platform.poster);
    if (isPlainFileName(m_songName)) {
        const std::string songPath = GreetingFolder::join(m_folder, m_songName);
        // A song that cannot be started is reported, and the greeting goes on without music:
        // it is not asked to repeat either.
        if (isFileOfFolder(songPath, m_folder)
            && !runReported([this, &songPath] { m_music->Play(songPath); }))
            return;
    }
    m_music->setLoop(m_songRepeat);
}

// The hug sheet is prepared here and decoded only when it is about to be needed: from the tick
// that shows the last line, on a thread of its own, so that neither the window's first
// appearance nor the lines before wait for it or hold its pixels.
void TMainForm::prepareHugSheet()
{
    m_hugPrepared = true;
}

void TMainForm::startHugDecoding()
{
    if (!m_hugPrepared || m_hugSheet || m_hugDecoding.valid())
        return;
    const int scale = m_scale;
    const Uint32 format = m_window->pixelFormat();
    m_hugDecoding = runAside([scale, format] { return PlayerArt::hug(scale, format); });
}

const SDL_Surface* TMainForm::hugSheet()
{
    if (!m_hugSheet && m_hugPrepared) {
        startHugDecoding();
        m_hugSheet = m_hugDecoding.get();
    }
    return m_hugSheet.get();
}

void TMainForm::Timer1Timer()
{
    const int count = m_stringsElem ? int(m_stringsElem->childCount()) : 0;
    if (m_lineIndex <= count - 2) {
        ++m_lineIndex;
        showLine(m_lines.at(std::size_t(m_lineIndex)));
        if (m_lineIndex == count - 1)
            startHugDecoding();
        return;
    }
    // The last line stays; one tick after it the bear hugs, and no tick comes again.
    showLine(count > 0 ? m_lines.at(std::size_t(count - 1)) : std::string());
    // A tick while start-up still runs (a report box of one of its steps running the event
    // loop) prepares the hug sheet here rather than lose it.
    if (m_creating)
        runReported([this] { prepareHugSheet(); });
    if (hugSheet()) {
        Sprites.setSpriteCount(HugFrameCount);
        // The sprite takes a reference to the decoded sheet rather than a copy of its pixels:
        // nothing changes them, and a copy would touch most of a megabyte anew.
        ++m_hugSheet->refcount;
        Sprites.setSprite(SurfacePtr(m_hugSheet.get()));
    }
    Timer1.setEnabled(false);
}

// The label sizes itself to its text. An empty one takes no room, so nothing measures text
// (and loads the fonts) before the first line is due.
void TMainForm::showLine(const std::string& text)
{
    LoveText.setText(text);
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
    repaintAll();
    paintPending();
}

void TMainForm::close()
{
    if (m_closed)
        return;
    m_closed = true;
    hideHint();
    m_hintTimer.stop();
    Sprites.setAnimated(false);
    Timer1.setEnabled(false);
    m_window->hide();
}

bool TMainForm::runReported(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        reportError(error.what());
    } catch (...) {
        reportError("Unknown error");
    }
    return false;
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
    repaintAll();
}

void TMainForm::exposed()
{
    repaintAll();
}

void TMainForm::closeRequested()
{
    close();
}

const ClickArea* TMainForm::areaAt(int x, int y) const
{
    for (const ClickArea* area : {&ExitImg, &SndImg}) {
        if (area->contains(x, y))
            return area;
    }
    return nullptr;
}

void TMainForm::mouseMoved(int x, int y)
{
    m_pointer = {x, y};
    const ClickArea* over = areaAt(x, y);
    if (over == m_hovered)
        return;
    m_hovered = over;
    hideHint();
    m_window->setHandCursor(over != nullptr);
    m_hintTimer.stop();
    if (over)
        m_hintTimer.start();
}

void TMainForm::mousePressed(int x, int y, int button)
{
    hideHint();
    m_hintTimer.stop();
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
    m_hovered = nullptr;
    hideHint();
    m_hintTimer.stop();
    m_window->setHandCursor(false);
}

void TMainForm::showHint()
{
    if (!m_hovered)
        return;
    const SDL_Point size = m_window->size();
    m_hint.showAt(m_hovered->hint(), m_pointer.x, m_pointer.y, {0, 0, size.x, size.y},
                  m_window->shape());
}

void TMainForm::hideHint()
{
    m_hint.hide();
}

void TMainForm::repaint(const SDL_Rect& area)
{
    // A few separate parts are drawn apart; more are drawn as the one part holding them all.
    constexpr std::size_t MostParts = 4;
    for (SDL_Rect& part : m_dirty) {
        SDL_Rect shared;
        if (intersect(part, area, shared)) {
            part = unite(part, area);
            return;
        }
    }
    if (m_dirty.size() < MostParts) {
        m_dirty.push_back(area);
        return;
    }
    SDL_Rect all = area;
    for (const SDL_Rect& part : m_dirty)
        all = unite(all, part);
    m_dirty = {all};
}

void TMainForm::repaintAll()
{
    const SDL_Point size = m_window->size();
    m_dirty = {{0, 0, size.x, size.y}};
}

void TMainForm::paintPending()
{
    if (m_dirty.empty() || m_closed || !m_window->visible())
        return;
    // The backdrop is composed at the first redraw after the skin or the window changed.
    if (!m_backdrop)
        refreshBackdrop();
    SDL_Surface& target = m_window->surface();
    const SDL_Rect whole{0, 0, target.w, target.h};
    std::vector<SDL_Rect> drawn;
    for (const SDL_Rect& part : m_dirty) {
        SDL_Rect inside;
        if (intersect(part, whole, inside)) {
            compose(target, inside);
            drawn.push_back(inside);
        }
    }
    m_dirty.clear();
    m_window->present(drawn);
}

void TMainForm::compose(SDL_Surface& target, const SDL_Rect& area) const
{
    SDL_SetClipRect(&target, &area);
    const std::vector<const Control*> above = controls();
    auto control = above.begin();
    SDL_Rect inBackdrop;
    if (const SDL_Surface* frame = composedFrame(area)) {
        const SDL_Rect at = Sprites.targetRect();
        SDL_Rect from{area.x - at.x, area.y - at.y, area.w, area.h};
        SDL_Rect to = area;
        SDL_BlitSurface(const_cast<SDL_Surface*>(frame), &from, &target, &to);
        control = std::find(above.begin(), above.end(), &Sprites) + 1;
    } else if (m_backdrop && intersect(area, {0, 0, m_backdrop->w, m_backdrop->h}, inBackdrop)
               && SDL_RectEquals(&inBackdrop, &area)) {
        SDL_Rect from = area;
        SDL_BlitSurface(m_backdrop.get(), &from, &target, &from);
        ++control; // the skin is in the backdrop
    } else {
        SDL_FillRect(&target, &area,
                     SDL_MapRGB(target.format, FormColor.r, FormColor.g, FormColor.b));
    }
    for (; control != above.end(); ++control)
        (*control)->draw(target, area);
    m_hint.draw(target, area);
    SDL_SetClipRect(&target, nullptr);
}

const SDL_Surface* TMainForm::composedFrame(const SDL_Rect& area) const
{
    // Only within the bear's frame, where nothing but the skin lies beneath it: the composed
    // frame holds the backdrop and the frame alone.
    const SDL_Rect at = Sprites.targetRect();
    SDL_Rect inFrame;
    if (!m_backdrop || !intersect(area, at, inFrame) || !SDL_RectEquals(&inFrame, &area))
        return nullptr;
    const std::vector<const Control*> order = controls();
    for (auto beneath = order.begin() + 1; beneath != order.end() && *beneath != &Sprites;
         ++beneath) {
        SDL_Rect shared;
        if ((*beneath)->draws() && intersect((*beneath)->geometry(), area, shared))
            return nullptr;
    }
    return m_composedFrames.current(*m_backdrop, Sprites);
}

void TMainForm::refreshBackdrop()
{
    m_composedFrames.clear();
    const SDL_Point size = m_window->size();
    SurfacePtr backdrop = makeSurface(size.x, size.y, m_window->pixelFormat());
    // Only the skin: the controls above it move and change.
    SDL_FillRect(backdrop.get(), nullptr,
                 SDL_MapRGB(backdrop->format, FormColor.r, FormColor.g, FormColor.b));
    Skin.draw(*backdrop, {0, 0, size.x, size.y});
    SDL_SetSurfaceBlendMode(backdrop.get(), SDL_BLENDMODE_NONE);
    m_backdrop = std::move(backdrop);
}

SurfacePtr TMainForm::grab() const
{
    const SDL_Point size = m_window->size();
    SurfacePtr picture = makeSurface(size.x, size.y, SDL_PIXELFORMAT_ARGB8888);
    compose(*picture, {0, 0, size.x, size.y});
    return picture;
}
