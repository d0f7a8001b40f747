// The player's pictures as PNG bytes compiled into the program (generated from assets/).
#pragma once

#include <cstddef>

namespace kimbo::embedded {

struct Bytes
{
    const unsigned char* data;
    std::size_t size;
};

// The art at artScale times its design size: the skin (375 x 284), the bear's five frames
// (1500 x 225) and the hug's three frames (900 x 225). The desktop's player carries it at twice
// that size; a web page, kept small for sending, at that size.
extern const int artScale;
extern const Bytes skin;
extern const Bytes bear;
extern const Bytes hug;
// The window's icon, 64 x 64.
extern const Bytes icon;

} // namespace kimbo::embedded
