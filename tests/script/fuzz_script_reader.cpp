// Fuzz target of the script reader: any bytes end in a document or a parse error inside the input,
// and a document that was read is written and read back as the same tree and the same bytes.
#include "ScriptDocument.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void fault(const char* what)
{
    std::fprintf(stderr, "fuzz_script_reader: %s\n", what);
    std::abort();
}

// Names the writer cannot spell so that they read back: those holding the bytes that end a name
// (blank, tab, CR, LF, "/") once their references are decoded, and those that would open a
// comment or an instruction.
bool writable(std::string_view name)
{
    if (name.empty() || name.front() == '!' || name.front() == '?')
        return false;
    return name.find_first_of(" \t\r\n/") == std::string_view::npos;
}

// Whether every name below the root can be written; an explicit stack, as inputs may nest far.
bool namesWritable(const kimbo::ScriptElement& root)
{
    std::vector<const kimbo::ScriptElement*> pending{&root};
    while (!pending.empty()) {
        const kimbo::ScriptElement* element = pending.back();
        pending.pop_back();
        for (std::size_t i = 0; i < element->childCount(); ++i) {
            if (!writable(element->childAt(i).name()))
                return false;
            pending.push_back(&element->childAt(i));
        }
    }
    return true;
}

bool sameTree(const kimbo::ScriptElement& a, const kimbo::ScriptElement& b)
{
    std::vector<std::pair<const kimbo::ScriptElement*, const kimbo::ScriptElement*>> pending{
        {&a, &b}};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        if (x->name() != y->name() || x->value() != y->value()
            || x->childCount() != y->childCount())
            return false;
        for (std::size_t i = 0; i < x->childCount(); ++i)
            pending.emplace_back(&x->childAt(i), &y->childAt(i));
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kimbo::ScriptDocument document;
    try {
        document.parse(bytes);
    } catch (const kimbo::ScriptParseError& error) {
        if (error.offset() > size)
            fault("error offset beyond the input");
        return 0;
    }

    const kimbo::ScriptElement& root = document.root();
    if (!(root.name().empty() || writable(root.name())) || !namesWritable(root))
        return 0;

    const std::string written = document.toBytes();
    kimbo::ScriptDocument again;
    try {
        again.parse(written);
    } catch (const kimbo::ScriptParseError&) {
        fault("written document does not read back");
    }
    if (!sameTree(root, again.root()))
        fault("written document reads back as another tree");
    if (again.toBytes() != written)
        fault("written twice, the bytes differ");
    return 0;
}
