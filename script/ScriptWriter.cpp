// Writes a script's element tree in the script file's layout, without recursion.
#include "ScriptWriter.h"

#include <array>
#include <vector>

namespace kimbo {

namespace {

constexpr std::string_view LineEnd = "\r\n";

// For every byte, the text the writer puts in its place; empty for bytes written as they are.
struct EscapeTable
{
    std::array<std::string_view, 256> text{};
    std::array<char, 256 * 6> storage{};

    EscapeTable()
    {
        text['"'] = "&quot;";
        text['&'] = "&amp;";
        text['\''] = "&apos;";
        text['<'] = "&lt;";
        text['>'] = "&gt;";
        constexpr char Hex[] = "0123456789ABCDEF";
        for (int byte = 128; byte < 256; ++byte) {
            char* entry = &storage[static_cast<std::size_t>(byte) * 6];
            entry[0] = '&';
            entry[1] = '#';
            entry[2] = 'x';
            entry[3] = Hex[byte >> 4];
            entry[4] = Hex[byte & 15];
            entry[5] = ';';
            text[static_cast<std::size_t>(byte)] = std::string_view(entry, 6);
        }
    }
};

const EscapeTable& escapeTable()
{
    static const EscapeTable table;
    return table;
}

void appendIndent(std::string& out, std::size_t depth)
{
    out.append(depth * 2, ' ');
}

void appendStartTag(std::string& out, std::string_view name)
{
    out.push_back('<');
    ScriptWriter::appendEscaped(out, name);
    out.push_back('>');
}

void appendEndTag(std::string& out, std::string_view name)
{
    out.append("</");
    ScriptWriter::appendEscaped(out, name);
    out.push_back('>');
    out.append(LineEnd);
}

// A rough size of the written tree, so that the output grows at most a few times.
std::size_t estimateSize(const ScriptElement& root)
{
    std::size_t size = 64;
    std::vector<const ScriptElement*> pending{&root};
    while (!pending.empty()) {
        const ScriptElement* element = pending.back();
        pending.pop_back();
        size += 2 * element->name().size() + element->value().size() + 16;
        for (std::size_t i = 0; i < element->childCount(); ++i)
            pending.push_back(&element->childAt(i));
    }
    return size + size / 8;
}

} // namespace

void ScriptWriter::appendEscaped(std::string& out, std::string_view text)
{
    const EscapeTable& table = escapeTable();
    const char* run = text.data();
    const char* const end = text.data() + text.size();
    for (const char* p = run; p != end; ++p) {
        const std::string_view replacement = table.text[static_cast<unsigned char>(*p)];
        if (replacement.empty())
            continue;
        out.append(run, p);
        out.append(replacement);
        run = p + 1;
    }
    out.append(run, end);
}

std::string ScriptWriter::write(const ScriptElement& root)
{
    std::string out;
    out.reserve(estimateSize(root));
    out.append(Declaration);
    out.append(LineEnd);
    if (root.name().empty() && root.value().empty() && root.childCount() == 0)
        return out;

    // Each entry is an element whose start is written and the position of its next child.
    struct Open
    {
        const ScriptElement* element;
        std::size_t nextChild;
    };
    std::vector<Open> open;
    const ScriptElement* element = &root;
    for (;;) {
        const std::size_t depth = open.size();
        appendIndent(out, depth);
        if (element->childCount() > 0) {
            appendStartTag(out, element->name());
            out.append(LineEnd);
            open.push_back({element, 0});
        } else if (element->value().empty()) {
            out.push_back('<');
            appendEscaped(out, element->name());
            out.append("/>");
            out.append(LineEnd);
        } else {
            appendStartTag(out, element->name());
            appendEscaped(out, element->value());
            appendEndTag(out, element->name());
        }

        // The next element to write is the next child of the innermost open element; elements
        // whose children are all written get their end tag.
        element = nullptr;
        while (!open.empty()) {
            Open& top = open.back();
            if (top.nextChild < top.element->childCount()) {
                element = &top.element->childAt(top.nextChild++);
                break;
            }
            const ScriptElement* finished = top.element;
            open.pop_back();
            appendIndent(out, open.size());
            appendEndTag(out, finished->name());
        }
        if (!element)
            return out;
    }
}

} // namespace kimbo
