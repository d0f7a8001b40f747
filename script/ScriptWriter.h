// Turns a script's element tree into the exact bytes of the script file.
#pragma once

#include "ScriptElement.h"

#include <string>
#include <string_view>

namespace kimbo {

class ScriptWriter
{
public:
    // The declaration line the writer puts first.
    static constexpr std::string_view Declaration =
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>";

    // The declaration and the tree below `root`, every line ended by CR LF, two blanks of
    // indentation per depth. A root without name, value or children writes the declaration alone,
    // which reads back as that same empty root.
    static std::string write(const ScriptElement& root);

    // Appends `text` with the five named references for " & ' < > and "&#xHH;" for every byte
    // from 128 to 255; all other bytes are appended unchanged.
    static void appendEscaped(std::string& out, std::string_view text);
};

} // namespace kimbo
