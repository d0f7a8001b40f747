// Where the player's window shows the message lines, in design pixels: the player places its
// label here, and the maker marks the lines that the screen will cut.
#pragma once

namespace kimbo::PlayerScreen {

// The top left corner of the message line (the label LoveText).
inline constexpr int LineLeft = 32;
inline constexpr int LineTop = 232;
// The right edge of the dark screen drawn in the skin (its glass spans x 14 to 303 in
// assets/player/skin.svg); a line reaching past it runs over the wooden cabinet.
inline constexpr int ScreenRight = 303;
// How wide a line can be and still stand on the screen whole.
inline constexpr int LineWidth = ScreenRight - LineLeft;

} // namespace kimbo::PlayerScreen
