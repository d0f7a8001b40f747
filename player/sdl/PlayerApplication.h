// The player's application object: SDL running for the program's life, under its name.
#pragma once

#include <stdexcept>
#include <string>

namespace kimbo {

class WindowEvents;

// No display to show a window on.
class NoDisplayError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Starts SDL's video and timers under the program's name (what the desktop and the sound
// server show), and quits SDL when it goes, freeing calls still posted. One at a time.
class PlayerApplication
{
public:
    // Throws NoDisplayError, with SDL's reason, when no display can be opened.
    explicit PlayerApplication(const std::string& title);
    ~PlayerApplication();
    PlayerApplication(const PlayerApplication&) = delete;
    PlayerApplication& operator=(const PlayerApplication&) = delete;

    const std::string& title() const { return m_title; }

    // The folder that holds the running program.
    static std::string programFolder();

    // The event loop until the window closes; the program's exit status.
    int exec(WindowEvents& window);

private:
    std::string m_title;
};

} // namespace kimbo
