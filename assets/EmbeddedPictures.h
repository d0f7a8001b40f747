// The player's pictures as PNG bytes compiled into the program (generated from assets/).
#pragma once

#include <cstddef>

namespace kimbo::embedded {

struct Bytes
{
    const unsigned char* data;
    std::size_t size;
};

// The art at twice its size: the skin (750 x 568), the bear's five frames (3000 x 450) and
// the hug's three frames (1800 x 450).
extern const Bytes skin;
extern const Bytes bear;
extern const Bytes hug;
// The window's icon, 64 x 64.
extern const Bytes icon;

} // namespace kimbo::embedded
