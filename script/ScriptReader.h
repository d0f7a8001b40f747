// Reads the bytes of a script file into an element tree, following the script's reading rules.
#pragma once

#include "ScriptElement.h"

#include <memory>
#include <string>
#include <string_view>

namespace kimbo {

class ScriptReader
{
public:
    // The message for a document that ends inside its root element (or inside a document-type
    // declaration): the file was cut short.
    static constexpr std::string_view TruncatedElement =
        "Invalid XML Element: Unexpected end of data";
    static constexpr std::string_view TruncatedDocument =
        "Invalid Document: Unexpected end of data";

    struct Result
    {
        std::unique_ptr<ScriptElement> root;
    };

    // The tree of the document in `bytes`; a document without any element gives a nameless root
    // without children. Throws ScriptParseError with the offset of the byte where reading stopped.
    // Works without recursion, so any depth of nesting only costs memory.
    static Result read(std::string_view bytes);

private:
    explicit ScriptReader(std::string_view bytes);

    struct Open;

    Result readDocument();
    void readProlog();
    void readDeclaration();
    void readStylesheet();
    void readComment();
    void readDocumentType();
    void readCData(ScriptElement& element);
    void skipInstruction();
    std::unique_ptr<ScriptElement> readRoot();
    std::string_view readStartTag(bool& emptyElement);
    void readAttribute();
    void readEndTag(const Open& open);

    [[noreturn]] void fail(std::string_view message, const char* at) const;
    [[noreturn]] void failTruncated() const;
    // A tag's "/" or end tag not followed by ">".
    [[noreturn]] void failEndOfTag();
    // Text other than whitespace beside child elements, starting at `at`.
    [[noreturn]] void failText(const char* at);
    std::size_t left() const { return static_cast<std::size_t>(m_end - m_p); }
    bool startsWith(std::string_view text) const;
    // Up to `count` bytes from the reading position, for the text an error message shows.
    std::string_view found(std::size_t count) const;
    void skipBlanks();

    const char* const m_begin;
    const char* m_p;
    const char* const m_end;
};

} // namespace kimbo
