// The form's start-up (FormCreate): the script read, the window shaped, the song started.
#include "window/FormStartup.h"

#include "GreetingFolder.h"
#include "GreetingSettings.h"
#include "ScriptDocument.h"
#include "ZaveMusic.h"
#include "art/SkinShape.h"
#include "controls/PictureBox.h"
#include "controls/TextLabel.h"
#include "sdl/PlatformQuirks.h"
#include "sdl/PlayerEvents.h"
#include "sdl/RunReported.h"
#include "sdl/SdlTimer.h"
#include "window/FormPainter.h"
#include "window/HugSheet.h"
#include "window/LabelColor.h"
#include "window/LineSequence.h"
#include "window/PlayerDialogs.h"
#include "window/PlayerWindow.h"

#include <array>
#include <filesystem>
#include <system_error>
#include <utility>

namespace kimbo {

namespace {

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

FormStartup::FormStartup(Parts parts)
    : m_parts(std::move(parts))
{
}

FormStartup::~FormStartup() = default;

bool FormStartup::run()
{
    m_scriptDoc = std::make_unique<ScriptDocument>();
    const std::string scriptPath
        = GreetingFolder::join(m_parts.folder, GreetingFolder::ScriptFileName);
    if (!isFileOfFolder(scriptPath, m_parts.folder)) {
        showMissingScript();
        return false;
    }
    // Each step runs only when every one before it ran through; the first error is reported.
    const std::array steps = {
        &FormStartup::loadScript, &FormStartup::setFrame,   &FormStartup::makeSkinTransparent,
        &FormStartup::setShape,   &FormStartup::resetLines, &FormStartup::ReadScript,
        &FormStartup::startMusic, &FormStartup::prepareHugSheet,
    };
    m_running = true;
    for (const auto step : steps) {
        if (!runReported([this, step] { (this->*step)(); }))
            break;
    }
    m_running = false;
    return true;
}

bool FormStartup::runReported(const std::function<void()>& step)
{
    return kimbo::runReported(step, m_parts.report);
}

void FormStartup::showMissingScript()
{
    const std::string text = "Can't find a main script \""
        + std::string(GreetingFolder::ScriptFileName)
        + "\" ! \rTry to reinstall/unpack the greeting again.";
    m_parts.dialogs.showError(m_parts.window.handle(), "Ooops!", text);
    // The close request is handled at the first turn of the event loop.
    PlayerEvents::push(PlayerEvents::CloseRequest);
}

void FormStartup::loadScript()
{
    m_scriptDoc->load(GreetingFolder::join(m_parts.folder, GreetingFolder::ScriptFileName));
}

void FormStartup::setFrame()
{
    PlayerWindow& window = m_parts.window;
    window.setBordered(false);
    window.setSize(m_parts.skin.geometry().w, m_parts.skin.geometry().h);
    window.centre();
    m_parts.label.setVisibleArea({0, 0, window.size().x, window.size().y});
    m_parts.painter.skinChanged();
}

void FormStartup::makeSkinTransparent()
{
    setTransparentColor(*m_parts.skin.picture(), SkinTransparentColor);
    m_parts.skin.pictureChanged();
    m_parts.painter.skinChanged();
}

void FormStartup::setShape()
{
    SDL_Surface& picture = *m_parts.skin.picture();
    const SkinRegion outline = regionFromBitmap(picture, keyColorOf(picture), SkinTolerance);
    // Where the platform's shaper shows a pixel beyond the outline, the skin's edge goes on.
    if (shapeOverhangs()) {
        extendEdges(picture, outline);
        m_parts.skin.pictureChanged();
        m_parts.painter.skinChanged();
    }
    m_parts.window.setShape(outline);
    m_parts.painter.repaintAll();
}

void FormStartup::resetLines()
{
    m_parts.sequence.reset();
}

void FormStartup::ReadScript()
{
    const ScriptElement& root = m_scriptDoc->root();
    const ScriptElement* setupElem = root.findChild(GreetingSchema::Setup);
    const ScriptElement* stringsElem = root.findChild(GreetingSchema::Strings);
    m_parts.sequence.setStrings(stringsElem);
    if (!setupElem)
        return;
    readSetup(*setupElem);
    if (!stringsElem)
        return;
    m_parts.sequence.setLines(readGreetingLines(*stringsElem));
    // An interval that is not positive never ticks.
    if (m_parts.timer.interval() > 0)
        m_parts.timer.setEnabled(true);
}

// Applies each value of `setupElem` that is there, in the script's order; a missing one keeps
// the design value. A value that cannot be converted ends the reading after the ones before it
// were applied.
void FormStartup::readSetup(const ScriptElement& setupElem)
{
    TextLabel& label = m_parts.label;
    GreetingSetup setup;
    const auto apply = [this, &setup, &label] {
        if (setup.timer)
            m_parts.timer.setInterval(*setup.timer);
        if (setup.songName)
            m_songName = *setup.songName;
        LabelFont font = label.font();
        if (setup.fontName)
            font.family = *setup.fontName;
        // A size that is not positive keeps the one before.
        if (setup.fontSize && *setup.fontSize > 0)
            font.setPointSize(*setup.fontSize);
        if (setup.fontColor)
            label.setColor(labelColor(*setup.fontColor, label.color()));
        if (setup.bold)
            font.bold = *setup.bold;
        label.setFont(font);
        if (setup.repeat)
            m_songRepeat = *setup.repeat;
    };
    try {
        readGreetingSetup(setupElem, setup);
    } catch (...) {
        apply();
        throw;
    }
    apply();
}

void FormStartup::startMusic()
{
    std::unique_ptr<TZaveMusicPlayer>& music = m_parts.music;
    music = m_parts.sound ? std::make_unique<TZaveMusicPlayer>(m_parts.poster, m_parts.sound)
                          : std::make_unique<TZaveMusicPlayer>(m_parts.poster);
    if (isPlainFileName(m_songName)) {
        const std::string songPath = GreetingFolder::join(m_parts.folder, m_songName);
        // A song that cannot be started is reported, and the greeting goes on without music:
        // it is not asked to repeat either.
        if (isFileOfFolder(songPath, m_parts.folder)
            && !runReported([&music, &songPath] { music->Play(songPath); }))
            return;
    }
    music->setLoop(m_songRepeat);
}

// The hug sheet is prepared here and decoded only when it is about to be needed (HugSheet).
void FormStartup::prepareHugSheet()
{
    m_parts.hug.prepare();
}

} // namespace kimbo
