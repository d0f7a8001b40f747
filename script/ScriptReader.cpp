// The script reader: prolog, elements and values (their references decoded by
// CharacterReferences), with an explicit stack of open elements instead of recursion.
#include "ScriptReader.h"

#include "CharacterReferences.h"
#include "ScriptDocument.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace kimbo {

namespace {

// Parses a script's bytes into a ScriptElement tree in one forward pass. The static read makes a
// temporary reader, and readDocument takes it through the prolog and then the root element. The
// reading methods share one position, m_p: each expects it at the start of its construct and
// leaves it just past the end. Bad form ends in fail, which throws. Raw names are views into the
// input, so the bytes must stay in place until read returns.
std::string concat(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (std::string_view part : parts)
        text.append(part);
    return text;
}

std::string expectedButFound(std::string_view what, std::string_view expected,
                             std::string_view found)
{
    return concat({what, ": expected \"", expected, "\" but found \"", found, "\""});
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Bytes passed over before the root element: whitespace, NUL and the bytes of byte-order marks.
bool isPrologFiller(char c)
{
    // Without the cast, a platform with signed char would see byte 239 as -17 and match none of
    // the cases above 127.
    switch (static_cast<unsigned char>(c)) {
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case 0:
    case 239:
    case 187:
    case 191:
    case 254:
    case 255: return true;
    default: return false;
    }
}

// For every byte, whether it ends an element's name: whitespace, "/", ">" and "<".
constexpr std::array<bool, 256> NameEnds = [] {
    // "=" and quotes are not in the set, so <a="b"> is read as an element named a="b", not as one
    // with an attribute.
    std::array<bool, 256> ends{};
    for (char c : {' ', '\t', '\r', '\n', '/', '>', '<'})
        ends[static_cast<unsigned char>(c)] = true;
    return ends;
}();

bool isNameByte(char c)
{
    return !NameEnds[static_cast<unsigned char>(c)];
}

bool isAttributeNameByte(char c)
{
    return isNameByte(c) && c != '=' && c != '"' && c != '\'' && c != '?';
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

std::string decodeName(std::string_view raw)
{
    // Only names holding a reference need decoding. End tags are matched against the raw spelling,
    // never against this decoded one.
    if (raw.find('&') == std::string_view::npos)
        return std::string(raw);
    std::string name;
    CharacterReferences::appendDecoded(name, raw.data(), raw.data() + raw.size());
    return name;
}

const char* firstNonBlank(const char* p, const char* end)
{
    // Gives nullptr instead of end when all is whitespace, because Open::firstText uses null for
    // "no text yet".
    while (p != end && isBlank(*p))
        ++p;
    return p == end ? nullptr : p;
}

constexpr std::string_view PrologText = "Invalid Document: Unexpected text in file prolog";
constexpr std::string_view NoValidName = "Invalid XML Element: malformed tag found (no valid name)";
constexpr std::string_view CommentDashes = "Invalid Comment: \"--\" not allowed inside comments";
constexpr std::string_view CommentEnd = "Invalid Comment: Unexpected end of data";
constexpr std::string_view CDataEnd = "Invalid CDATA: Unexpected end of data";
constexpr std::string_view StylesheetEnd = "Invalid Stylesheet: Unexpected end of data";

} // namespace

// An element whose start tag is read and whose end tag is not yet.
struct ScriptReader::Open
{
    // Not owned here: readRoot's result or the parent's child list owns it. Elements sit on the
    // heap, so the pointer survives growth of that list.
    ScriptElement* element;
    std::string_view rawName; // the name as the start tag spells it
    // Remembered because text only becomes an error once a child element turns up, and the error
    // must then point back at the text.
    const char* firstText; // the first byte of text other than whitespace in its content
};

ScriptReader::ScriptReader(std::string_view bytes)
    : m_begin(bytes.data())
    , m_p(bytes.data())
    , m_end(bytes.data() + bytes.size())
{
}

ScriptReader::Result ScriptReader::read(std::string_view bytes)
{
    return ScriptReader(bytes).readDocument();
}

void ScriptReader::fail(std::string_view message, const char* at) const
{
    throw ScriptParseError(std::string(message), static_cast<std::size_t>(at - m_begin));
}

void ScriptReader::failTruncated() const
{
    fail(TruncatedElement, m_end);
}

void ScriptReader::failEndOfTag()
{
    fail(concat({"Invalid XML Element: Expected end of tag but \"", found(1), "\" found"}), m_p);
}

void ScriptReader::failText(const char* at)
{
    // Moved back first, so that found(1) quotes the offending text and not the tag after it.
    m_p = at;
    fail(concat({"Invalid XML Element: Expected beginning of tag but \"", found(1), "\" found"}),
         at);
}

bool ScriptReader::startsWith(std::string_view text) const
{
    return left() >= text.size() && std::memcmp(m_p, text.data(), text.size()) == 0;
}

std::string_view ScriptReader::found(std::size_t count) const
{
    return {m_p, std::min(count, left())};
}

void ScriptReader::skipBlanks()
{
    while (m_p != m_end && isBlank(*m_p))
        ++m_p;
}

ScriptReader::Result ScriptReader::readDocument()
{
    readProlog();
    Result result;
    // Empty input, or a prolog with nothing after it, is no error and gives a nameless element.
    result.root = (m_p == m_end) ? std::make_unique<ScriptElement>() : readRoot();
    return result;
}

void ScriptReader::readProlog()
{
    for (;;) {
        while (m_p != m_end && isPrologFiller(*m_p))
            ++m_p;
        if (m_p == m_end)
            return;
        if (*m_p != '<')
            fail(PrologText, m_p);
        // The order of the tests matters. "<?xml" counts as the declaration only with whitespace
        // after it, so "<?xml-stylesheet" falls through to the next test; "<!-" comes before "<!"
        // so that a misspelt comment is reported as a comment. The length test guards m_p[5].
        if (startsWith("<?xml") && left() > 5 && isBlank(m_p[5]))
            readDeclaration();
        else if (startsWith("<?"))
            readStylesheet();
        else if (startsWith("<!-"))
            readComment();
        else if (startsWith("<!"))
            readDocumentType();
        else
            return;
    }
}

void ScriptReader::readDeclaration()
{
    static constexpr std::string_view Header = "Invalid Header";
    m_p += 5;
    for (;;) {
        skipBlanks();
        if (m_p == m_end)
            fail(expectedButFound(Header, "?>", {}), m_p);
        if (*m_p == '?') {
            if (!startsWith("?>"))
                fail(expectedButFound(Header, "?>", found(2)), m_p);
            m_p += 2;
            return;
        }
        // Also guarantees that the loop below takes at least one byte, so each round moves on or
        // throws.
        if (!isAttributeNameByte(*m_p))
            fail(expectedButFound(Header, "?>", found(1)), m_p);
        while (m_p != m_end && isAttributeNameByte(*m_p))
            ++m_p;
        skipBlanks();
        if (m_p == m_end || *m_p != '=')
            fail(expectedButFound(Header, "=", found(1)), m_p);
        ++m_p;
        skipBlanks();
        if (m_p == m_end || !isQuote(*m_p))
            fail(expectedButFound(Header, "\"", found(1)), m_p);
        // Looks for the same kind of quote that opened the value, so the other kind may stand
        // inside. With the opening quote as the last byte the length is 0 and nothing is found.
        // The value is passed over, so a declared encoding changes nothing.
        const auto* close = static_cast<const char*>(std::memchr(m_p + 1, *m_p, left() - 1));
        if (!close)
            fail(expectedButFound(Header, std::string_view(m_p, 1), {}), m_end);
        m_p = close + 1;
    }
}

void ScriptReader::readStylesheet()
{
    static constexpr std::string_view Opening = "<?xml-stylesheet ";
    // The blank that ends Opening is compared apart from the rest, so that a tab or line break may
    // stand there too.
    if (!startsWith(Opening.substr(0, Opening.size() - 1)) || left() < Opening.size()
        || !isBlank(m_p[Opening.size() - 1]))
        fail(expectedButFound("Invalid Stylesheet", Opening, found(Opening.size())), m_p);
    const std::string_view rest(m_p, left());
    const std::size_t close = rest.find("?>", Opening.size());
    if (close == std::string_view::npos)
        fail(StylesheetEnd, m_end);
    m_p += close + 2;
}

void ScriptReader::readComment()
{
    static constexpr std::string_view Opening = "<!--";
    if (!startsWith(Opening))
        fail(expectedButFound("Invalid Comment", Opening, found(Opening.size())), m_p);
    const std::string_view rest(m_p, left());
    // The search starts behind the opening, so the dashes of "<!-->" cannot also serve as the
    // closing ones.
    const std::size_t dashes = rest.find("--", Opening.size());
    if (dashes == std::string_view::npos || dashes + 2 == rest.size())
        fail(CommentEnd, m_end);
    // The first "--" has to be the closing one: "<!-- a -- b -->" fails at offset 7 of the
    // comment.
    if (rest[dashes + 2] != '>')
        fail(CommentDashes, m_p + dashes);
    m_p += dashes + 3;
}

void ScriptReader::readDocumentType()
{
    static constexpr std::string_view Opening = "<!DOCTYPE";
    if (left() < Opening.size() || !namesEqual(found(Opening.size()), Opening))
        fail(PrologText, m_p);
    // The declaration ends at the first ">" outside quotes and outside its internal subset.
    int subsetDepth = 0;
    // Quoted text is jumped over whole, so brackets and ">" in it do not count. In <!DOCTYPE a
    // [<!ENTITY b "]>">]> the depth is 1 until the last "]", and only the final ">" ends the
    // declaration.
    for (m_p += Opening.size(); m_p != m_end; ++m_p) {
        const char c = *m_p;
        if (isQuote(c)) {
            const auto* close = static_cast<const char*>(std::memchr(m_p + 1, c, left() - 1));
            if (!close)
                break;
            m_p = close;
        } else if (c == '[') {
            ++subsetDepth;
        } else if (c == ']') {
            --subsetDepth;
        } else if (c == '>' && subsetDepth <= 0) {
            ++m_p;
            return;
        }
    }
    fail(TruncatedDocument, m_end);
}

void ScriptReader::readCData(ScriptElement& element)
{
    static constexpr std::string_view Opening = "<![CDATA[";
    if (!startsWith(Opening))
        fail(expectedButFound("Invalid CDATA", Opening, found(Opening.size())), m_p);
    const std::string_view rest(m_p, left());
    // References are not decoded in here: "&amp;" stays five characters.
    const std::size_t close = rest.find("]]>", Opening.size());
    if (close == std::string_view::npos)
        fail(CDataEnd, m_end);
    // The section's bytes count as value, taken as they are; beside child elements they are
    // passed over like whitespace.
    if (element.m_children.empty())
        element.m_value.append(rest.substr(Opening.size(), close - Opening.size()));
    m_p += close + 3;
}

void ScriptReader::skipInstruction()
{
    const std::string_view rest(m_p, left());
    // Starting at 2 keeps the "?" of the opening from being used again, so "<?>" is not a complete
    // instruction.
    const std::size_t close = rest.find("?>", 2);
    if (close == std::string_view::npos)
        failTruncated();
    m_p += close + 2;
}

std::string_view ScriptReader::readStartTag(bool& emptyElement)
{
    ++m_p; // the "<"
    const char* const nameStart = m_p;
    while (m_p != m_end && isNameByte(*m_p))
        ++m_p;
    if (m_p == m_end)
        failTruncated();
    // Reached by "<>", by a blank right after "<", and by an end tag where the root should start.
    if (m_p == nameStart)
        fail(NoValidName, m_p);
    const std::string_view name(nameStart, static_cast<std::size_t>(m_p - nameStart));
    // Each round ends the tag or reads one attribute; readAttribute consumes something or throws,
    // so the loop cannot stall.
    for (;;) {
        skipBlanks();
        if (m_p == m_end)
            failTruncated();
        if (*m_p == '>') {
            ++m_p;
            emptyElement = false;
            return name;
        }
        if (*m_p == '/') {
            ++m_p;
            if (m_p == m_end)
                failTruncated();
            if (*m_p != '>')
                failEndOfTag();
            ++m_p;
            emptyElement = true;
            return name;
        }
        readAttribute();
    }
}

void ScriptReader::readAttribute()
{
    // Attributes are checked for their form and then passed over: the script has none.
    const char* const nameStart = m_p;
    while (m_p != m_end && isAttributeNameByte(*m_p))
        ++m_p;
    if (m_p != nameStart)
        skipBlanks();
    if (m_p == m_end)
        failTruncated();
    // An attribute without a value, as in <a b>, is refused here at the ">".
    if (m_p == nameStart || *m_p != '=')
        fail(concat({"Invalid XML Element: Unexpected character in property declaration (\"",
                     found(1), "\" found)"}),
             m_p);
    ++m_p;
    skipBlanks();
    if (m_p == m_end)
        failTruncated();
    if (!isQuote(*m_p))
        fail(concat({"Invalid XML Element: Unexpected character in property declaration. "
                     "Expecting \" or ' but \"",
                     found(1), "\"  found"}),
             m_p);
    // A ">" or "<" inside the quotes belongs to the value and does not end the tag.
    const auto* close = static_cast<const char*>(std::memchr(m_p + 1, *m_p, left() - 1));
    if (!close)
        failTruncated();
    m_p = close + 1;
}

void ScriptReader::readEndTag(const Open& open)
{
    m_p += 2; // the "</"
    const char* const nameStart = m_p;
    const std::size_t size = open.rawName.size();
    // The length test makes m_p[size] readable, and the byte there must end the name, or "</abc>"
    // would pass as the end of "ab". After a match the loop below stops at once; otherwise it
    // measures the name.
    if (left() > size && std::memcmp(m_p, open.rawName.data(), size) == 0 && !isNameByte(m_p[size]))
        m_p += size; // spelled as in the start tag, the usual case
    while (m_p != m_end && isNameByte(*m_p))
        ++m_p;
    const std::string_view name(nameStart, static_cast<std::size_t>(m_p - nameStart));
    skipBlanks();
    if (m_p == m_end)
        failTruncated();
    if (*m_p != '>')
        failEndOfTag();
    // Letter case is ignored, so </A> closes <a>. The ">" was checked first, so "</b x>" is
    // reported as a missing end of tag even when the name is wrong too.
    if (!namesEqual(name, open.rawName))
        fail(concat({"Invalid XML Element: Erroneous end of tag, expecting </", open.rawName,
                     "> but </", name, "> found"}),
             nameStart);
    ++m_p;
}

std::unique_ptr<ScriptElement> ScriptReader::readRoot()
{
    bool emptyElement = false;
    const std::string_view rootName = readStartTag(emptyElement);
    auto root = std::make_unique<ScriptElement>(decodeName(rootName));
    if (emptyElement)
        return root;

    std::vector<Open> open;
    open.push_back({root.get(), rootName, nullptr});
    for (;;) {
        // Fetched anew each round, since pushing to or popping from the stack invalidates the
        // reference; top must not be used after either.
        Open& top = open.back();
        ScriptElement& element = *top.element;
        const auto* tag = static_cast<const char*>(std::memchr(m_p, '<', left()));
        const char* const textEnd = tag ? tag : m_end;
        if (textEnd != m_p) {
            if (!top.firstText)
                top.firstText = firstNonBlank(m_p, textEnd);
            // Until a child appears, text may still be the value, so whitespace is kept as well:
            // <a> x </a> has the value " x ". After a child, only whitespace is accepted.
            if (element.m_children.empty()) {
                if (element.m_value.empty())
                    element.m_value.reserve(static_cast<std::size_t>(textEnd - m_p));
                CharacterReferences::appendDecoded(element.m_value, m_p, textEnd);
            } else if (top.firstText) {
                failText(top.firstText);
            }
        }
        m_p = textEnd;
        // The switch needs the byte after "<". This also catches data that ends with no further
        // tag, where nothing is left.
        if (left() < 2)
            failTruncated();

        switch (m_p[1]) {
        case '/':
            readEndTag(top);
            open.pop_back();
            if (open.empty())
                return root; // nothing after the root's end tag is read
            continue;
        case '!':
            if (startsWith("<!["))
                readCData(element);
            else
                readComment();
            continue;
        case '?': skipInstruction(); continue;
        default: break;
        }

        // A child element: the content so far must have been whitespace, which is dropped.
        if (top.firstText)
            failText(top.firstText);
        // Drops the indentation collected before the first child, along with any CDATA bytes read
        // so far. Later text is never appended, so this is needed only once.
        if (element.m_children.empty())
            element.m_value.clear();
        const std::string_view childName = readStartTag(emptyElement);
        // Attached to its parent before its content is read, so if a later error throws, the
        // root's owner frees the whole partial tree.
        element.m_children.push_back(std::make_unique<ScriptElement>(decodeName(childName)));
        if (!emptyElement)
            open.push_back({element.m_children.back().get(), childName, nullptr});
    }
}

} // namespace kimbo
