// Where the font files are on a system without a font catalogue (a web page): only the fonts
// the greeting carries, read with FreeType, draw its text.
#include "FontFinder.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <stdexcept>

namespace kimbo {

namespace {

// Faces from a weight of 600 (semi-bold) on are drawn bold by themselves.
constexpr FT_UShort BoldWeight = 600;

class FreeTypeLibrary
{
public:
    FreeTypeLibrary()
    {
        if (FT_Init_FreeType(&m_library) != 0)
            m_library = nullptr;
    }
    ~FreeTypeLibrary()
    {
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
    FT_Library get() const { return m_library; }

private:
    FT_Library m_library = nullptr;
};

} // namespace

FontFace findFont(const std::string&, bool)
{
    throw std::runtime_error("No font is installed");
}

std::optional<FontFace> findFallbackFont(const std::string&, bool, char32_t)
{
    return std::nullopt;
}

std::optional<FontFace> faceOfFile(const std::string& path, int index)
{
    static FreeTypeLibrary library;
    FT_Face ft = nullptr;
    if (!library.get() || FT_New_Face(library.get(), path.c_str(), index, &ft) != 0)
        return std::nullopt;
    FontFace face;
    face.path = path;
    face.index = index;
    face.family = ft->family_name ? ft->family_name : "";
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    face.bold = os2 && os2->version != 0xFFFF ? os2->usWeightClass >= BoldWeight
                                              : (ft->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    FT_Done_Face(ft);
    return face;
}

} // namespace kimbo
