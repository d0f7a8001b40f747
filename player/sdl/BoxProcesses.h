// The processes that show the player's message boxes end with the player.
#pragma once

namespace kimbo {

// SDL shows its message box on X11 in a process it forks, and on other desktops through
// zenity, a program of its own; the player waits for either. Were the player ended meanwhile
// (SIGTERM, the user logging out), that process would stay on the screen with its box. While
// a BoxProcesses lives, each process the program forks is ended by the system (SIGKILL) as
// soon as the player's thread that forked it ends, and one forked after that end goes at once.
// Nothing on systems whose boxes are the program's own windows.
class BoxProcesses
{
public:
    BoxProcesses();
    ~BoxProcesses();
    BoxProcesses(const BoxProcesses&) = delete;
    BoxProcesses& operator=(const BoxProcesses&) = delete;
};

} // namespace kimbo
