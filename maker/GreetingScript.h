// What the editor window turns into a greeting script, and how it fills the document.
#pragma once

#include "ValueText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kimbo {

class ScriptDocument;

// The window's settings at the moment of "Make Message".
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

// Empties the document and rebuilds it: root `KimboApp`, `setup` with its seven values, then
// `strings` with line0 … lineN in list order.
void fillGreetingScript(ScriptDocument& document, const GreetingSettings& settings);

} // namespace kimbo
