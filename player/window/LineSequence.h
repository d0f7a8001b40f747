// The greeting's lines, one per tick of the form's timer, then the bear's hug.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kimbo {

class HugSheet;
class ScriptElement;
class SdlTimer;
class SpriteAnimation;
class TextLabel;

// Each tick shows the next line in the label; the last line stays, and one tick after it the
// bear turns to the hug and the timer stops.
class LineSequence
{
public:
    LineSequence(TextLabel& label, SpriteAnimation& bear, SdlTimer& timer, HugSheet& hug);

    // No lines, none shown yet.
    void reset();
    // The script's strings element, whose children count the lines (null: none).
    void setStrings(const ScriptElement* strings) { m_strings = strings; }
    void setLines(std::vector<std::string> lines) { m_lines = std::move(lines); }
    const std::vector<std::string>& lines() const { return m_lines; }
    // The line shown, from 0; -1 before the first.
    int index() const { return m_index; }

    // One tick of the timer; `startingUp` while the form's start-up still runs (a report box
    // of one of its steps running the event loop).
    void tick(bool startingUp);
    // The label sizes itself to its text. An empty one takes no room, so nothing measures text
    // (and loads the fonts) before the first line is due.
    void showLine(const std::string& text);

private:
    TextLabel& m_label;
    SpriteAnimation& m_bear;
    SdlTimer& m_timer;
    HugSheet& m_hug;
    const ScriptElement* m_strings = nullptr;
    std::vector<std::string> m_lines;
    int m_index = -1;
};

} // namespace kimbo
