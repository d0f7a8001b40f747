// Opens a greeting that was made, for the editor: the script beside the player read the way the
// player reads it, and the song when its file lies beside the script.
#pragma once

#include "GreetingSettings.h"

#include <QString>
#include <stdexcept>

namespace kimbo {

// A greeting that cannot be opened; the message says which and why (for a script that is not
// well formed, the reader's message and the byte where it stopped).
class GreetingOpenError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What the editor takes from a greeting.
struct OpenedGreeting
{
    // The settings and lines; a value the script lacks is the one the editor had.
    GreetingSettings settings;
    // The song's full path when its file lies beside the script; empty otherwise, and the
    // settings' song name is then "Song...".
    QString songPath;
};

class GreetingOpener
{
public:
    // Whether `path` names a greeting rather than a text file of lines: a folder, or a file
    // called kimbo.script (in any case of letters).
    static bool isGreeting(const QString& path);

    // Reads the greeting at `path` (its folder or its script); `editor` gives the values the
    // script does not hold. Throws GreetingOpenError; nothing is changed then.
    static OpenedGreeting open(const QString& path, const GreetingSettings& editor);
};

} // namespace kimbo
