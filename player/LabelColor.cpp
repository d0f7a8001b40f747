// A script colour as the colour the label shows.
#include "LabelColor.h"

#include <array>
#include <cstdint>

namespace kimbo {

namespace {

// The palette role standing for each system colour, $80000000 + index.
constexpr std::array<QPalette::ColorRole, 32> SystemRoles = {
    QPalette::Button,          // clScrollBar
    QPalette::Window,          // clBackground
    QPalette::Highlight,       // clActiveCaption
    QPalette::Window,          // clInactiveCaption
    QPalette::Window,          // clMenu
    QPalette::Base,            // clWindow
    QPalette::Shadow,          // clWindowFrame
    QPalette::WindowText,      // clMenuText
    QPalette::Text,            // clWindowText
    QPalette::HighlightedText, // clCaptionText
    QPalette::Window,          // clActiveBorder
    QPalette::Window,          // clInactiveBorder
    QPalette::Dark,            // clAppWorkspace
    QPalette::Highlight,       // clHighlight
    QPalette::HighlightedText, // clHighlightText
    QPalette::Button,          // clBtnFace
    QPalette::Dark,            // clBtnShadow
    QPalette::PlaceholderText, // clGrayText
    QPalette::ButtonText,      // clBtnText
    QPalette::WindowText,      // clInactiveCaptionText
    QPalette::Light,           // clBtnHighlight
    QPalette::Shadow,          // cl3DDkShadow
    QPalette::Midlight,        // cl3DLight
    QPalette::ToolTipText,     // clInfoText
    QPalette::ToolTipBase,     // clInfoBk
    QPalette::NoRole,          // no colour
    QPalette::Link,            // clHotLight
    QPalette::Highlight,       // clGradientActiveCaption
    QPalette::Window,          // clGradientInactiveCaption
    QPalette::Highlight,       // clMenuHighlight
    QPalette::Window,          // clMenuBar
    QPalette::Window,          // clForm
};

// The theme roles by index: Foreground, Button, Light, Midlight, Dark, Mid, Text, BrightText,
// ButtonText, Base, Background, Shadow, Highlight, HighlightedText.
constexpr std::array<QPalette::ColorRole, 14> ThemeRoles = {
    QPalette::WindowText, QPalette::Button,     QPalette::Light,  QPalette::Midlight,
    QPalette::Dark,       QPalette::Mid,        QPalette::Text,   QPalette::BrightText,
    QPalette::ButtonText, QPalette::Base,       QPalette::Window, QPalette::Shadow,
    QPalette::Highlight,  QPalette::HighlightedText,
};

// Theme codes are -1 - r (current state), -33 - r (normal), -65 - r (disabled), -97 - r (active).
constexpr std::array<QPalette::ColorGroup, 4> ThemeGroups = {
    QPalette::Active, QPalette::Normal, QPalette::Disabled, QPalette::Active};

} // namespace

QColor labelColor(Color color, const QPalette& palette, const QColor& current)
{
    const auto bits = std::uint32_t(color);
    if ((bits & 0xFF000000u) == 0x80000000u) {
        const std::uint32_t index = bits & 0xFFu;
        if (index >= SystemRoles.size() || SystemRoles[index] == QPalette::NoRole)
            return current;
        return palette.color(SystemRoles[index]);
    }
    if (color < 0) {
        const int code = -1 - color;
        const int group = code / 32;
        const int role = code % 32;
        if (code >= 128 || role >= int(ThemeRoles.size()))
            return current;
        return palette.color(ThemeGroups[std::size_t(group)], ThemeRoles[std::size_t(role)]);
    }
    if (bits > 0x00FFFFFFu)
        return current; // clNone, clDefault
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

} // namespace kimbo
