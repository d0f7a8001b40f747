// The pictures carried inside the player, decoded on threads of their own.
#pragma once

#include <QImage>
#include <future>

namespace kimbo {

// The program asks for the window's pictures at its very start, so that they decode while the
// application connects to the display; the window then takes each one when it needs it. A
// picture nobody asked for early starts decoding when the window takes it.
class EmbeddedPictures
{
public:
    // Starts decoding the skin and both sprite sheets. Called on the program's main thread.
    static void prefetch();
    // The decoding of the picture `name` (a file name under the player's resources), started
    // early or now. Each early decoding is handed out once; nothing is kept here afterwards.
    static std::future<QImage> take(const char* name);
    // Decodes the picture `name` on the calling thread.
    static QImage decode(const char* name);
};

} // namespace kimbo
