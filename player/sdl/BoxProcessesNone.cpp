// Where the message boxes are the program's own windows (Windows, the web page), no process
// shows them, and nothing is left to end with the player.
#include "sdl/BoxProcesses.h"

namespace kimbo {

BoxProcesses::BoxProcesses() = default;
BoxProcesses::~BoxProcesses() = default;

} // namespace kimbo
