// A greeting played offscreen by the player's own window at a clock the caller moves: the frames
// of a video of it, drawn as the desktop would show them.
#pragma once

#include "SdlHandles.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TMainForm;

namespace kimbo {

class OffscreenPlayerWindow;

// Starts the greeting in `greetingFolder` in the player's window at twice its design size (the
// 2x art), silent, and shows it at time 0. frameAt(t) runs the window's clocks (the line timer,
// the bear's steps) to t milliseconds after that, lets the window draw what changed, and lays
// the window, cut to its outline, over the backdrop at its centre. The times asked for never go
// back. The timers of the player's code count by this clock while it lives, so one at a time,
// on the thread that runs the player's code; SDL's video need not run.
class OffscreenPlayer
{
public:
    static constexpr int Scale = 2;

    // `backdrop` is the frame's size and what lies around the window; any format. Throws when
    // the greeting cannot start (no script, a script that cannot be read): with the window's
    // report as its message.
    OffscreenPlayer(const std::string& greetingFolder, const SDL_Surface& backdrop);
    ~OffscreenPlayer();
    OffscreenPlayer(const OffscreenPlayer&) = delete;
    OffscreenPlayer& operator=(const OffscreenPlayer&) = delete;

    // The frame at `milliseconds` after the window showed: ARGB8888, the backdrop's size.
    const SDL_Surface& frameAt(std::uint64_t milliseconds);
    // The parts of the frame that the last frameAt changed (all of it the first time).
    const std::vector<SDL_Rect>& changed() const { return m_changed; }
    // Where the window lies in the frame.
    SDL_Rect windowPlace() const { return m_place; }

    // The line the window shows, zero-based; -1 before the first.
    int lineIndex() const;

private:
    void copyWindow(const SDL_Rect& area);

    std::uint64_t m_now;
    SurfacePtr m_frame;
    std::unique_ptr<::TMainForm> m_form;
    OffscreenPlayerWindow* m_window = nullptr;
    SDL_Rect m_place{0, 0, 0, 0};
    // Where each row's runs of the outline start in its list, and one past the last row's.
    std::vector<std::size_t> m_rowRuns;
    std::vector<SDL_Rect> m_changed;
    bool m_first = true;
};

} // namespace kimbo
