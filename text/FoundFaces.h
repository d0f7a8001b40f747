// What the desktop's font finders keep for the run: the face found for each family and weight
// (the platform's catalogue is asked once for each), and one note on stderr for each family
// that is missing.
#pragma once

#include "FontFinder.h"

#include <map>
#include <set>
#include <string>
#include <utility>

namespace kimbo {

// Not locked: the finder that owns it holds its own lock around every call.
class FoundFaces
{
public:
    // The face found before for `family` in the weight `bold`; null the first time.
    const FontFace* find(const std::string& family, bool bold) const;
    // Keeps `face`, found for `family` and `bold`, for the rest of the run. When `substituted`
    // (no installed family has that name and another face takes its place), says so on stderr,
    // once for each family; an empty family asks for the desktop's face without a note.
    const FontFace& keep(const std::string& family, bool bold, FontFace face, bool substituted);

private:
    std::map<std::pair<std::string, bool>, FontFace> m_found;
    std::set<std::string> m_noted;
};

} // namespace kimbo
