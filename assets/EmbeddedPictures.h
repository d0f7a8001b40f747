// The player's pictures as PNG bytes, and the hints' face, compiled into the program (generated
// from assets/).
#pragma once

#include <cstddef>

namespace kimbo::embedded {

struct Bytes
{
    const unsigned char* data;
    std::size_t size;
};

// The art at its ordinary size: the skin (375 x 284), the bear's five frames (1500 x 225) and
// the hug's three frames (900 x 225); and each at twice that size. A web page carries the sheets
// at twice the size alone, under the ordinary names, and has no bear2x and hug2x.
extern const Bytes skin;
extern const Bytes bear;
extern const Bytes hug;
extern const Bytes skin2x;
extern const Bytes bear2x;
extern const Bytes hug2x;
// The window's icon, 64 x 64.
extern const Bytes icon;
// The face the hints are drawn with (a TrueType file holding the hint texts' characters alone).
extern const Bytes hintFace;

// The picture (skin, bear or hug) drawn for the scale: at twice the size for 2 and more where the
// program carries it so, else the picture itself.
const Bytes& atScale(const Bytes& picture, int scale);

} // namespace kimbo::embedded
