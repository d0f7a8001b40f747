// The greeting's settings: the one place that knows how they stand in the script, written by
// the maker and read by the player.
#pragma once

#include "ValueText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kimbo {

class ScriptDocument;
class ScriptElement;

// The names of the script's elements.
namespace GreetingSchema {
inline constexpr std::string_view Root = "KimboApp";
inline constexpr std::string_view Setup = "setup";
inline constexpr std::string_view Strings = "strings";
inline constexpr std::string_view Font = "Font";
inline constexpr std::string_view FontSize = "FontSize";
inline constexpr std::string_view Bold = "Bold";
inline constexpr std::string_view FontColor = "FontColor";
inline constexpr std::string_view Timer = "Timer";
inline constexpr std::string_view Song = "Song";
inline constexpr std::string_view Repeat = "Repeat";
// A line's element name: line0, line1, ...
std::string lineName(std::size_t index);
} // namespace GreetingSchema

// How a greeting looks before its script says otherwise: the player starts with it, the maker's
// window shows it until the sender changes it.
namespace GreetingDefaults {
inline constexpr std::string_view FontName = "Tahoma";
inline constexpr int FontPixelHeight = 15;
inline constexpr bool Bold = true;
inline constexpr int Timer = 1500; // milliseconds each line stays
} // namespace GreetingDefaults

// Everything the maker writes: the editor window's settings at the moment of "Make Message".
struct GreetingSettings
{
    std::string fontName;
    std::int64_t fontSize = 0;
    bool bold = false;
    Color fontColor = clWhite;
    std::int64_t timer = 0;
    std::string songName; // the song's file name, or "Song..." when none was chosen
    bool repeat = false;
    std::vector<std::string> lines;
};

// Empties the document and rebuilds it: root `KimboApp`, `setup` with its seven values
// (Font, FontSize, Bold, FontColor, Timer, Song, Repeat), then `strings` with line0 … lineN in
// list order.
void fillGreetingScript(ScriptDocument& document, const GreetingSettings& settings);

// What the player takes from `setup`: each value that is present, as the player applies it.
struct GreetingSetup
{
    std::optional<std::int32_t> timer; // milliseconds (the number's lower 32 bits)
    std::optional<std::string> songName;
    std::optional<std::string> fontName;
    std::optional<std::int32_t> fontSize; // points (the number's lower 32 bits)
    std::optional<Color> fontColor;
    std::optional<bool> bold;
    std::optional<bool> repeat;
};

// Reads the children of `setup` in the player's order: Timer, Song, Font, FontSize, FontColor,
// Bold, Repeat. Each value lands in `into` as soon as it is read, so when one cannot be
// converted (ConvertError) the values before it are already there and none after it is.
// A child that is absent leaves its field empty.
void readGreetingSetup(const ScriptElement& setup, GreetingSetup& into);

// The most characters of a line that are kept: no window shows more of one line, however small
// its font, and drawing what it could not show would only cost time and memory.
inline constexpr std::size_t MaxLineCharacters = 1024;

// The text value of every child of `strings`, in document order, whatever the children's names;
// a line beyond MaxLineCharacters is cut there, between two characters.
std::vector<std::string> readGreetingLines(const ScriptElement& strings);

} // namespace kimbo
