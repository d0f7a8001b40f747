// A one-line text of an element tree for test expectations: name="value" for an element without
// children, name[child,child] for one with children; bytes outside 32-126 as \xHH.
#pragma once

#include "ScriptElement.h"

#include <string>

namespace kimbo {

inline void appendVisible(std::string& out, const std::string& text)
{
    static const char* Hex = "0123456789ABCDEF";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte > 126 || c == '\\') {
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 15];
        } else {
            out += c;
        }
    }
}

inline std::string treeText(const ScriptElement& element)
{
    std::string out;
    appendVisible(out, element.name());
    if (element.childCount() == 0) {
        out += "=\"";
        appendVisible(out, element.value());
        out += "\"";
        return out;
    }
    out += "[";
    for (std::size_t i = 0; i < element.childCount(); ++i) {
        if (i > 0)
            out += ",";
        out += treeText(element.childAt(i));
    }
    out += "]";
    return out;
}

} // namespace kimbo
