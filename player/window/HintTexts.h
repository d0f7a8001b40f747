// The hints of the window's click areas: the texts the player's own hint face is made for.
#pragma once

#include <array>
#include <string_view>

namespace kimbo::HintTexts {

inline constexpr std::string_view Exit = "Exit";
inline constexpr std::string_view Sound = "Turn Off Sound";
// Every hint the window shows; the hint face (assets/player/hint-face.ttf) holds their
// characters and no others.
inline constexpr std::array<std::string_view, 2> All{Exit, Sound};

} // namespace kimbo::HintTexts
