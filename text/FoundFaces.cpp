/*
 * Remembers faces in a map keyed by family and weight, so a pointer from find or a reference from
 * keep stays valid as more are added.
 */
#include "FoundFaces.h"

#include <cstdio>

namespace kimbo {

const FontFace* FoundFaces::find(const std::string& family, bool bold) const
{
    const auto known = m_found.find(std::make_pair(family, bold));
    return known == m_found.end() ? nullptr : &known->second;
}

const FontFace& FoundFaces::keep(const std::string& family, bool bold, FontFace face,
                                 bool substituted)
{
    if (substituted && !family.empty() && m_noted.insert(family).second) {
        std::fprintf(stderr, "KimboApp: no font \"%s\" is installed; the text is shown in %s\n",
                     family.c_str(), face.family.c_str());
    }
    // A pair already kept stays as it was: emplace adds nothing then, and the earlier face is
    // returned.
    return m_found.emplace(std::make_pair(family, bold), std::move(face)).first->second;
}

} // namespace kimbo
