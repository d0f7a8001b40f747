// The greeting script's tree, filled from the editor window's settings.
#include "GreetingScript.h"

#include "ScriptDocument.h"

namespace kimbo {

// Replaces the document's earlier children with a tree built from the settings, so filling the
// same document again for a second greeting does not pile up old elements.
void fillGreetingScript(ScriptDocument& document, const GreetingSettings& settings)
{
    document.setRootName("KimboApp");
    document.removeRootChildren();

    ScriptElement& setup = document.root().addChild("setup");
    setup.addText("Font", settings.fontName);
    setup.addInteger("FontSize", settings.fontSize);
    setup.addBoolean("Bold", settings.bold);
    setup.addText("FontColor", colorToText(settings.fontColor));
    setup.addInteger("Timer", settings.timer);
    setup.addText("Song", settings.songName);
    setup.addBoolean("Repeat", settings.repeat);

    ScriptElement& strings = document.root().addChild("strings");
    // Numbers run from 0 without gaps: two lines become line0 and line1, and an empty list leaves
    // `strings` with no entries.
    for (std::size_t i = 0; i < settings.lines.size(); ++i)
        strings.addText("line" + std::to_string(i), settings.lines[i]);
}

} // namespace kimbo
