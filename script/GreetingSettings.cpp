// The greeting's settings in the script: written by the maker, read by the player.
#include "GreetingSettings.h"

#include "ScriptDocument.h"

namespace kimbo {

namespace S = GreetingSchema;

std::string GreetingSchema::lineName(std::size_t index)
{
    return "line" + std::to_string(index);
}

// The root element stays and is only renamed and emptied, so filling the same document again
// replaces the earlier setup and strings instead of adding a second pair.
void fillGreetingScript(ScriptDocument& document, const GreetingSettings& settings)
{
    document.setRootName(std::string(S::Root));
    document.removeRootChildren();

    ScriptElement& setup = document.root().addChild(std::string(S::Setup));
    setup.addText(std::string(S::Font), settings.fontName);
    setup.addInteger(std::string(S::FontSize), settings.fontSize);
    setup.addBoolean(std::string(S::Bold), settings.bold);
    setup.addText(std::string(S::FontColor), colorToText(settings.fontColor));
    setup.addInteger(std::string(S::Timer), settings.timer);
    setup.addText(std::string(S::Song), settings.songName);
    setup.addBoolean(std::string(S::Repeat), settings.repeat);

    ScriptElement& strings = document.root().addChild(std::string(S::Strings));
    // Lines are written at full length; MaxLineCharacters applies only when they are read back. An
    // empty list still leaves a strings element, without children.
    for (std::size_t i = 0; i < settings.lines.size(); ++i)
        strings.addText(S::lineName(i), settings.lines[i]);
}

// Children are found by name, so their order in the script does not matter, but the order of these
// steps does: a FontSize that fails to convert leaves timer, song and font name set, and colour,
// bold and repeat untouched.
void readGreetingSetup(const ScriptElement& setup, GreetingSetup& into)
{
    // The cast wraps rather than clamps: 4294968796 becomes 1500.
    if (const ScriptElement* e = setup.findChild(S::Timer))
        into.timer = static_cast<std::int32_t>(e->asInteger());
    if (const ScriptElement* e = setup.findChild(S::Song))
        into.songName = e->value();
    if (const ScriptElement* e = setup.findChild(S::Font))
        into.fontName = e->value();
    if (const ScriptElement* e = setup.findChild(S::FontSize))
        into.fontSize = static_cast<std::int32_t>(e->asInteger());
    if (const ScriptElement* e = setup.findChild(S::FontColor))
        into.fontColor = colorFromText(e->value());
    if (const ScriptElement* e = setup.findChild(S::Bold))
        into.bold = e->asBoolean();
    if (const ScriptElement* e = setup.findChild(S::Repeat))
        into.repeat = e->asBoolean();
}

namespace {

// The text up to its first `characters` UTF-8 characters; a character's continuation bytes stay
// with it.
std::string_view firstCharacters(std::string_view text, std::size_t characters)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Continuation bytes have 10 as their top two bits: in "é" (C3 A9), C3 starts a character
        // and A9 does not.
        const bool starts = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
        // The count rises only at starting bytes. With a limit of 2, "aéb" is cut at b, offset 3,
        // keeping all of "é".
        if (starts && count++ == characters)
            return text.substr(0, at);
    }
    return text;
}

} // namespace

std::vector<std::string> readGreetingLines(const ScriptElement& strings)
{
    std::vector<std::string> lines;
    lines.reserve(strings.childCount());
    // The cut is a view into the element's text; emplace_back copies it into a string of its own.
    for (std::size_t i = 0; i < strings.childCount(); ++i)
        lines.emplace_back(firstCharacters(strings.childAt(i).value(), MaxLineCharacters));
    return lines;
}

} // namespace kimbo
