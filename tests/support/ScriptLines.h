// Greeting lines of many scripts, as people write them: the table the text tests lay out and
// the players' tests show on the screen.
#pragma once

#include <string>

namespace kimbo::test {

namespace lines {

inline const std::string LatinWithEmoji = "Happy birthday, Zo\u00EB! \U0001F382\U0001F389";
inline const std::string Arabic =
    "\u0639\u064A\u062F \u0645\u064A\u0644\u0627\u062F \u0633\u0639\u064A\u062F";
inline const std::string Hebrew = "\u05DE\u05D6\u05DC \u05D8\u05D5\u05D1!";
inline const std::string LatinHoldingAnArabicWord = "Happy \u0639\u064A\u062F day";
inline const std::string Devanagari =
    "\u091C\u0928\u094D\u092E\u0926\u093F\u0928 \u092E\u0941\u092C\u093E\u0930\u0915";
inline const std::string Thai =
    "\u0E2A\u0E38\u0E02\u0E2A\u0E31\u0E19\u0E15\u0E4C\u0E27\u0E31\u0E19\u0E40\u0E01\u0E34\u0E14";
inline const std::string CombiningMarks = "Zoe\u0308 Jose\u0301 n\u0303";
// A family joined by ZWJs, a waving hand with a skin tone, a heart with the emoji selector.
inline const std::string JoinedFamilySkinToneAndSelector =
    "\U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F44B\U0001F3FD \u2764\uFE0F";
inline const std::string Chinese = "\u751F\u65E5\u5FEB\u4E50";
inline const std::string Cyrillic =
    "\u0421 \u0434\u043D\u0451\u043C \u0440\u043E\u0436\u0434\u0435\u043D\u0438\u044F!";

} // namespace lines

struct ScriptLine
{
    const char* name;
    const std::string& text;
};

inline const ScriptLine kScriptLines[] = {
    {"LatinWithEmoji", lines::LatinWithEmoji},
    {"Arabic", lines::Arabic},
    {"Hebrew", lines::Hebrew},
    {"LatinHoldingAnArabicWord", lines::LatinHoldingAnArabicWord},
    {"Devanagari", lines::Devanagari},
    {"Thai", lines::Thai},
    {"CombiningMarks", lines::CombiningMarks},
    {"JoinedFamilySkinToneAndSelector", lines::JoinedFamilySkinToneAndSelector},
    {"Chinese", lines::Chinese},
    {"Cyrillic", lines::Cyrillic},
};

} // namespace kimbo::test
