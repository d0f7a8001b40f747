// The greeting's settings: what the maker writes is what the player reads, value by value.
#include "GreetingSettings.h"

#include "ScriptDocument.h"

#include <gtest/gtest.h>

namespace kimbo {
namespace {

// The document as it is saved and read back, so both halves meet only through the bytes.
ScriptDocument roundTrip(const GreetingSettings& settings)
{
    ScriptDocument written;
    fillGreetingScript(written, settings);
    // A second document makes sure that nothing left in the written one can stand in for a value
    // missing from the bytes.
    ScriptDocument read;
    read.parse(written.toBytes());
    return read;
}

TEST(GreetingSettings, WhatTheMakerWritesThePlayerReads)
{
    // The two cases differ in every field, so a value that is fixed or dropped on the way fails in
    // at least one. The second also carries lines that are easy to lose: an empty one, one with
    // blanks around it, one that looks like markup, and one beyond ASCII.
    const GreetingSettings cases[] = {
        {"Tahoma", 11, true, clWhite, 1500, "Song...", false, {"Happy birthday!"}},
        {"Caf\xC3\xA9 Sans",
         72,
         false,
         0x0080FF,
         250,
         "rec 12:30.ogg",
         true,
         {"", "  two  ", "<b>&amp;</b>", "\xE2\x9D\xA4"}},
    };
    for (const GreetingSettings& settings : cases) {
        const ScriptDocument document = roundTrip(settings);
        ASSERT_EQ(document.root().name(), "KimboApp");
        const ScriptElement* setup = document.root().findChild("setup");
        const ScriptElement* strings = document.root().findChild("strings");
        // Both lookups give null for an absent element and are dereferenced below, so the test
        // must stop here.
        ASSERT_NE(setup, nullptr);
        ASSERT_NE(strings, nullptr);

        GreetingSetup read;
        readGreetingSetup(*setup, read);
        EXPECT_EQ(read.timer, settings.timer);
        EXPECT_EQ(read.songName, settings.songName);
        EXPECT_EQ(read.fontName, settings.fontName);
        EXPECT_EQ(read.fontSize, settings.fontSize);
        EXPECT_EQ(read.fontColor, settings.fontColor);
        EXPECT_EQ(read.bold, settings.bold);
        EXPECT_EQ(read.repeat, settings.repeat);
        EXPECT_EQ(readGreetingLines(*strings), settings.lines);
    }
}

TEST(GreetingSettings, AbsentValuesStayEmptyAndNumbersKeepTheirLower32Bits)
{
    ScriptDocument document;
    document.parse("<KimboApp><setup><Timer>4294967297</Timer><FontSize>-4294967295</FontSize>"
                   "<Other>x</Other></setup></KimboApp>");
    GreetingSetup read;
    readGreetingSetup(*document.root().findChild("setup"), read);
    // 4294967297 is 2^32 + 1 and -4294967295 is -2^32 + 1; the lower 32 bits of both are 1.
    EXPECT_EQ(read.timer, 1);
    EXPECT_EQ(read.fontSize, 1);
    // Each of these converts to false only while it holds no value, so a default filled in by the
    // reader would fail here. The unknown element Other is passed over without an error.
    EXPECT_FALSE(read.songName || read.fontName || read.fontColor || read.bold || read.repeat);
}

TEST(GreetingSettings, AColourThatCannotBeReadStopsAfterTheValuesBeforeIt)
{
    ScriptDocument document;
    document.parse("<r><setup><Repeat>-1</Repeat><Bold>0</Bold><FontColor>teal-ish</FontColor>"
                   "<FontSize>20</FontSize><Font>Serif</Font><Song>a.ogg</Song>"
                   "<Timer>900</Timer></setup></r>");
    GreetingSetup read;
    // The setup is filled in place, so what was read before the throw stays in it and can be
    // checked afterwards.
    EXPECT_THROW(readGreetingSetup(*document.root().findChild("setup"), read), ConvertError);
    // The player's order, not the document's: Timer, Song, Font and FontSize came first.
    EXPECT_EQ(read.timer, 900);
    EXPECT_EQ(read.songName, "a.ogg");
    EXPECT_EQ(read.fontName, "Serif");
    EXPECT_EQ(read.fontSize, 20);
    // Repeat and Bold stand first in the document, yet they are still empty because the player
    // asks for them after the colour.
    EXPECT_FALSE(read.fontColor || read.bold || read.repeat);
}

TEST(GreetingSettings, LinesAreEveryChildOfStringsWhateverItsName)
{
    ScriptDocument document;
    // The name b comes twice and line0 stands second: neither the names nor their numbers decide
    // the order, only the place in the document. The empty element still counts as a line.
    document.parse("<r><strings><b>two</b><line0>one</line0><b/><Zz>three</Zz></strings></r>");
    EXPECT_EQ(readGreetingLines(*document.root().findChild("strings")),
              (std::vector<std::string>{"two", "one", "", "three"}));
}

} // namespace
} // namespace kimbo
