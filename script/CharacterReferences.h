// The character references of a script's names and values, as the reader decodes them.
#pragma once

#include <string>

namespace kimbo {

class CharacterReferences
{
public:
    // Appends `raw` with its references decoded once, from left to right: the five named ones
    // (case of letters ignored) and numeric ones from 1 to 255 become one byte each; any other
    // ampersand stays as it is, together with what follows it.
    static void appendDecoded(std::string& out, const char* raw, const char* rawEnd);
};

} // namespace kimbo
