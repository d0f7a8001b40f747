// The maker program's identity: its names for the desktop, its icon and its caption.
#pragma once

namespace kimbo {

// The program's title, and the caption of its message boxes.
inline constexpr const char* MakerTitle = "Make a Kimbo Greeting";

// Gives the application object the maker's names, desktop file and icon, and reports errors
// that escape an event handler in a message box with the maker's caption. Window titles stay
// exactly as each window sets them.
void setMakerIdentity();

} // namespace kimbo
