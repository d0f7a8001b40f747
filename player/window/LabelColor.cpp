// A script colour as the colour the label shows: a fixed palette stands for the desktop's
// system and theme colours, so a greeting looks the same on every desktop.
#include "window/LabelColor.h"

#include <array>
#include <cstdint>
#include <optional>

namespace kimbo {

namespace {

using Rgb = std::optional<SDL_Color>;

constexpr SDL_Color rgb(Uint8 r, Uint8 g, Uint8 b)
{
    return {r, g, b, 255};
}

// The system colours, $80000000 + index, as the classic desktop scheme paints them.
const std::array<Rgb, 32> SystemColors = {
    rgb(200, 200, 200), // clScrollBar
    rgb(0, 0, 0), // clBackground
    rgb(153, 180, 209), // clActiveCaption
    rgb(191, 205, 219), // clInactiveCaption
    rgb(240, 240, 240), // clMenu
    rgb(255, 255, 255), // clWindow
    rgb(100, 100, 100), // clWindowFrame
    rgb(0, 0, 0), // clMenuText
    rgb(0, 0, 0), // clWindowText
    rgb(0, 0, 0), // clCaptionText
    rgb(180, 180, 180), // clActiveBorder
    rgb(244, 247, 252), // clInactiveBorder
    rgb(171, 171, 171), // clAppWorkspace
    rgb(51, 153, 255), // clHighlight
    rgb(255, 255, 255), // clHighlightText
    rgb(240, 240, 240), // clBtnFace
    rgb(160, 160, 160), // clBtnShadow
    rgb(109, 109, 109), // clGrayText
    rgb(0, 0, 0), // clBtnText
    rgb(67, 78, 84), // clInactiveCaptionText
    rgb(255, 255, 255), // clBtnHighlight
    rgb(105, 105, 105), // cl3DDkShadow
    rgb(227, 227, 227), // cl3DLight
    rgb(0, 0, 0), // clInfoText
    rgb(255, 255, 225), // clInfoBk
    std::nullopt, // no colour
    rgb(0, 102, 204), // clHotLight
    rgb(185, 209, 234), // clGradientActiveCaption
    rgb(215, 228, 242), // clGradientInactiveCaption
    rgb(51, 153, 255), // clMenuHighlight
    rgb(240, 240, 240), // clMenuBar
    rgb(240, 240, 240), // clForm
};

// The theme roles by index: Foreground, Button, Light, Midlight, Dark, Mid, Text, BrightText,
// ButtonText, Base, Background, Shadow, Highlight, HighlightedText.
const std::array<SDL_Color, 14> ThemeColors = {
    rgb(0, 0, 0),       rgb(240, 240, 240), rgb(255, 255, 255), rgb(227, 227, 227),
    rgb(160, 160, 160), rgb(184, 184, 184), rgb(0, 0, 0),       rgb(255, 255, 255),
    rgb(0, 0, 0),       rgb(255, 255, 255), rgb(240, 240, 240), rgb(105, 105, 105),
    rgb(51, 153, 255),  rgb(255, 255, 255),
};

// The roles whose colour is text, shown grey in the disabled group.
constexpr std::array<int, 3> TextRoles = {0, 6, 8};
constexpr SDL_Color DisabledText = rgb(109, 109, 109);

} // namespace

SDL_Color labelColor(Color color, SDL_Color current)
{
    const auto bits = std::uint32_t(color);
    if ((bits & 0xFF000000u) == 0x80000000u) {
        const std::uint32_t index = bits & 0xFFu;
        if (index >= SystemColors.size() || !SystemColors[index])
            return current;
        return *SystemColors[index];
    }
    if (color < 0) {
        // Theme codes are -1 - r (current state), -33 - r (normal), -65 - r (disabled),
        // -97 - r (active).
        const std::int64_t code = -1 - std::int64_t(color);
        const int group = int(code / 32);
        const int role = int(code % 32);
        if (code >= 128 || role >= int(ThemeColors.size()))
            return current;
        if (group == 2) {
            for (const int textRole : TextRoles) {
                if (role == textRole)
                    return DisabledText;
            }
        }
        return ThemeColors[std::size_t(role)];
    }
    if (bits > 0x00FFFFFFu)
        return current; // clNone, clDefault
    return rgb(Uint8(bits & 0xFF), Uint8((bits >> 8) & 0xFF), Uint8((bits >> 16) & 0xFF));
}

} // namespace kimbo
