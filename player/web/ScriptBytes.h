// Bytes carried inside a page as the text of a script element that is not run, denser than
// base64.
#pragma once

#include <cstddef>
#include <string>

namespace kimbo {

// Appends `bytes` to `out` as text to stand inside a <script type="text/x-kimbo-bytes"> element
// of a UTF-8 page, every character of it U+00FF or below (the browser keeps such text one byte
// a character). The bytes are read seven bits at a time, and each seven bits are the character
// of that value, except for the values markup would not hand back as they stand: NUL, carriage
// return, and '<' where '/' or '!' follows it (which could end the element or open a comment in
// it). Such a value and the five bits after it are one character from U+0080 to U+00DF (its
// number among the three, then the five bits); a value of the three that ends the bytes is
// U+00E0 to U+00E2. About 8 bytes of text carry 7 (base64: 4 for 3). script-bytes.wat reads them
// back.
void appendScriptBytes(std::string& out, const unsigned char* bytes, std::size_t size);

} // namespace kimbo
