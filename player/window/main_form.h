// The player's one window: the shaped skin, the bear, the message lines and the music.
#pragma once

#include "SdlHandles.h"
#include "controls/ClickArea.h"
#include "controls/PictureBox.h"
#include "controls/SpriteAnimation.h"
#include "controls/TextLabel.h"
#include "controls/Tooltip.h"
#include "sdl/SdlTimer.h"
#include "sdl/WindowEvents.h"
#include "window/FormPainter.h"
#include "window/FormStartup.h"
#include "window/HugSheet.h"
#include "window/LineSequence.h"
#include "window/PointerHints.h"

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace kimbo {
class PlayerDialogs;
class PlayerWindow;
class Poster;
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
    const std::vector<std::string>& lines() const { return m_sequence.lines(); }
    int lineIndex() const { return m_sequence.index(); }
    // The hug sheet once start-up has prepared it (decoded when first asked for), else null.
    const SDL_Surface* hugSheet();
    const kimbo::TZaveMusicPlayer* music() const { return m_music.get(); }
    int scale() const { return m_scale; }
    const kimbo::Tooltip& hintBox() const { return m_hints.box(); }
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
    static Platform withDefaults(Platform platform);
    static std::unique_ptr<kimbo::PlayerWindow> makeWindow(const Platform& platform);
    void createControls();
    void takeBearSheet();
    SDL_Rect scaled(int x, int y, int w, int h) const;
    void FormCreate();
    void FormDestroy();

    // The jobs the form wires together: the hug's sheet, the line sequence, the pointer's
    // hints, the painting and start-up.
    kimbo::HugSheet m_hug;
    kimbo::LineSequence m_sequence;
    kimbo::PointerHints m_hints;
    kimbo::FormPainter m_painter;
    kimbo::FormStartup m_startup;

    std::future<kimbo::SurfacePtr> m_bearDecoding;
    std::unique_ptr<kimbo::TZaveMusicPlayer> m_music;
    bool m_closeRequested = false;
    bool m_closed = false;
    bool m_iconSet = false;
};
