// The player's one window: the shaped skin, the bear, the message lines and the music.
#pragma once

#include "SdlHandles.h"
#include "art/ComposedFrames.h"
#include "controls/ClickArea.h"
#include "controls/PictureBox.h"
#include "controls/SpriteAnimation.h"
#include "controls/TextLabel.h"
#include "controls/Tooltip.h"
#include "sdl/SdlTimer.h"
#include "sdl/WindowEvents.h"

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace kimbo {
class PlayerDialogs;
class PlayerWindow;
class Poster;
class ScriptDocument;
class ScriptElement;
class TZaveMusicPlayer;
class WaveOutBackend;
} // namespace kimbo

// The window of a greeting: reads kimbo.script from its greeting folder while it is created,
// shows the lines one per tick of Timer1 once it is shown, then the hug, and plays the song.
class TMainForm final : public kimbo::WindowEvents
{
public:
    // What the window reaches outside itself; an unset part uses the platform's own.
    struct Platform
    {
        std::shared_ptr<kimbo::PlayerDialogs> dialogs;
        std::shared_ptr<kimbo::WaveOutBackend> sound;
        std::shared_ptr<kimbo::Poster> poster;
        int scale = 0; // device pixels per design pixel, 1 or 2; 0 asks the desktop
        // Makes the window, hidden, with a title and a size; unset: a desktop window.
        std::function<std::unique_ptr<kimbo::PlayerWindow>(const std::string&, int, int)>
            makeWindow;
    };

    // Builds the window as designed, hidden, and runs the whole start-up (FormCreate) against
    // the folder that holds the greeting. SDL must be running with its video and timers.
    TMainForm(std::string greetingFolder, Platform platform);
    explicit TMainForm(std::string greetingFolder);
    // FormDestroy: the music player stops and goes.
    ~TMainForm() override;
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // The window itself: its title, frame, size, place and shape.
    kimbo::PlayerWindow& window() const { return *m_window; }
    // Shows the window (unless it is to close already); the lines tick from the first show.
    void show();
    // Closes the window, which ends the program's event loop.
    void close();

    // Event handlers of the controls.
    void Timer1Timer();
    void SndImgClick();
    void ExitImgClick();

    // The line sequence's state, the music player and the drawing, for those who watch.
    const std::vector<std::string>& lines() const { return m_lines; }
    int lineIndex() const { return m_lineIndex; }
    // The hug sheet once start-up has prepared it (decoded when first asked for), else null.
    const SDL_Surface* hugSheet();
    const kimbo::TZaveMusicPlayer* music() const { return m_music.get(); }
    int scale() const { return m_scale; }
    const kimbo::Tooltip& hintBox() const { return m_hint; }
    // The controls, bottom to top in drawing order.
    std::vector<const kimbo::Control*> controls() const;
    // The whole window as it is drawn now, in ARGB8888.
    kimbo::SurfacePtr grab() const;

    // The event loop's handlers (WindowEvents).
    void shown() override;
    void exposed() override;
    void closeRequested() override;
    bool closed() const override { return m_closed; }
    void mouseMoved(int x, int y) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;
    void mouseLeft() override;
    void paintPending() override;
    void reportError(const std::string& message) override;

private:
    std::string m_folder;
    Platform m_platform;
    std::unique_ptr<kimbo::PlayerWindow> m_window;
    int m_scale = 1;

public:
    // The controls as designed, bottom to top in drawing order, with the design's names.
    kimbo::PictureBox Skin{"Skin"};
    kimbo::ClickArea ExitImg{"ExitImg"};
    kimbo::ClickArea SndImg{"SndImg"};
    kimbo::SpriteAnimation Sprites{"Sprites"};
    kimbo::TextLabel LoveText{"LoveText"};
    kimbo::SdlTimer Timer1;

private:
    void createControls();
    void takeBearSheet();
    SDL_Rect scaled(int x, int y, int w, int h) const;
    void FormCreate();
    void showMissingScript();
    void loadScript();
    void setFrame();
    void makeSkinTransparent();
    void setShape();
    void resetLines();
    void ReadScript();
    void readSetup();
    void startMusic();
    void prepareHugSheet();
    void startHugDecoding();
    void showLine(const std::string& text);
    void FormDestroy();

    // Runs one step, reporting an error that escapes it; whether it ran through.
    bool runReported(const std::function<void()>& step);
    void repaint(const SDL_Rect& area);
    void repaintAll();
    void compose(SDL_Surface& target, const SDL_Rect& area) const;
    void refreshBackdrop();
    // The bear's current frame over the backdrop, when `area` lies within the frame and no
    // other control beneath it; null otherwise.
    const SDL_Surface* composedFrame(const SDL_Rect& area) const;
    const kimbo::ClickArea* areaAt(int x, int y) const;
    void showHint();
    void hideHint();

    std::unique_ptr<kimbo::ScriptDocument> m_scriptDoc;
    const kimbo::ScriptElement* m_setupElem = nullptr;
    const kimbo::ScriptElement* m_stringsElem = nullptr;
    std::string m_songName;
    bool m_songRepeat = false;
    std::vector<std::string> m_lines;
    int m_lineIndex = -1;
    // Start-up is running (a report box shown by one of its steps may run the event loop).
    bool m_creating = false;
    bool m_hugPrepared = false;
    std::future<kimbo::SurfacePtr> m_bearDecoding;
    std::future<kimbo::SurfacePtr> m_hugDecoding;
    kimbo::SurfacePtr m_hugSheet;
    std::unique_ptr<kimbo::TZaveMusicPlayer> m_music;

    bool m_closeRequested = false;
    bool m_closed = false;
    bool m_iconSet = false;
    std::vector<SDL_Rect> m_dirty;
    // The form's colour with the skin over it, the still part of every redraw, composed at the
    // first redraw after the skin changes (none while it is unset) so that a redraw copies it
    // instead of blending it again.
    kimbo::SurfacePtr m_backdrop;
    // The bear's frames over the backdrop, each composed at its first step, so that a step
    // copies its frame instead of blending it again.
    mutable kimbo::ComposedFrames m_composedFrames;

    // The hint of the click area under the pointer, after the pointer rests there a while.
    kimbo::Tooltip m_hint{"Hint"};
    kimbo::SdlTimer m_hintTimer;
    const kimbo::ClickArea* m_hovered = nullptr;
    SDL_Point m_pointer{0, 0};
};
