// The greeting's lines, one per tick of the form's timer, then the bear's hug.
#include "window/LineSequence.h"

#include "ScriptElement.h"
#include "controls/SpriteAnimation.h"
#include "controls/TextLabel.h"
#include "sdl/SdlTimer.h"
#include "window/HugSheet.h"

namespace kimbo {

namespace {

constexpr int HugFrameCount = 3;

} // namespace

LineSequence::LineSequence(TextLabel& label, SpriteAnimation& bear, SdlTimer& timer,
                           HugSheet& hug)
    : m_label(label)
    , m_bear(bear)
    , m_timer(timer)
    , m_hug(hug)
{
}

void LineSequence::reset()
{
    m_lines.clear();
    m_index = -1;
}

void LineSequence::tick(bool startingUp)
{
    const int count = m_strings ? int(m_strings->childCount()) : 0;
    if (m_index <= count - 2) {
        ++m_index;
        showLine(m_lines.at(std::size_t(m_index)));
        if (m_index == count - 1)
            m_hug.startDecoding();
        return;
    }
    // The last line stays; one tick after it the bear hugs, and no tick comes again.
    showLine(count > 0 ? m_lines.at(std::size_t(count - 1)) : std::string());
    // A tick while start-up still runs prepares the hug sheet here rather than lose it.
    if (startingUp)
        m_hug.prepare();
    if (SDL_Surface* sheet = m_hug.sheet()) {
        m_bear.setSpriteCount(HugFrameCount);
        // The sprite takes a reference to the decoded sheet rather than a copy of its pixels:
        // nothing changes them, and a copy would touch most of a megabyte anew.
        ++sheet->refcount;
        m_bear.setSprite(SurfacePtr(sheet));
    }
    m_timer.setEnabled(false);
}

void LineSequence::showLine(const std::string& text)
{
    m_label.setText(text);
}

} // namespace kimbo
