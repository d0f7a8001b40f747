// Where the font files are on Windows: the system's list of installed fonts in the registry (the
// machine's and the user's own), with GDI telling which face has a character.
#include "FontEngine.h"
#include "FontFinder.h"
#include "FoundFaces.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace kimbo {

namespace {

// One face the registry lists: the name it is listed under ("Arial Bold", "Cambria Math") and
// its file.
struct ListedFace
{
    std::wstring name;
    std::wstring path;
    int index = 0;
};

std::string utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string result(std::size_t(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size, nullptr,
                        nullptr);
    return result;
}

std::wstring wide(const std::string& text)
{
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring result(std::size_t(std::max(size, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size);
    return result;
}

bool sameName(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE)
        == CSTR_EQUAL;
}

std::wstring fontsFolder()
{
    std::array<wchar_t, MAX_PATH> windows{};
    const UINT length = GetWindowsDirectoryW(windows.data(), UINT(windows.size()));
    return std::wstring(windows.data(), length) + L"\\Fonts\\";
}

// The faces listed under one registry key. A value is named "Family Style (TrueType)", a
// collection "Face One & Face Two (TrueType)"; its data is a file name in the system's font
// folder, or a whole path for a font installed by the user alone.
void readListedFaces(HKEY root, std::vector<ListedFace>& faces)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ,
                      &key)
        != ERROR_SUCCESS)
        return;
    const std::wstring folder = fontsFolder();
    for (DWORD n = 0;; ++n) {
        std::array<wchar_t, 512> name{};
        std::array<wchar_t, MAX_PATH> data{};
        DWORD nameLength = DWORD(name.size());
        DWORD dataBytes = DWORD(data.size() * sizeof(wchar_t));
        DWORD type = 0;
        const LSTATUS status = RegEnumValueW(key, n, name.data(), &nameLength, nullptr, &type,
                                             reinterpret_cast<BYTE*>(data.data()), &dataBytes);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            continue;
        std::wstring file(data.data(), wcsnlen(data.data(), data.size()));
        std::wstring listed(name.data(), nameLength);
        const std::size_t kind = listed.rfind(L" (");
        if (kind != std::wstring::npos)
            listed.erase(kind);
        if (file.find(L'\\') == std::wstring::npos)
            file = folder + file;
        int index = 0;
        for (std::size_t start = 0;;) {
            const std::size_t end = listed.find(L" & ", start);
            faces.push_back({listed.substr(start, end - start), file, index++});
            if (end == std::wstring::npos)
                break;
            start = end + 3;
        }
    }
    RegCloseKey(key);
}

const std::vector<ListedFace>& listedFaces()
{
    static const std::vector<ListedFace> faces = [] {
        std::vector<ListedFace> all;
        readListedFaces(HKEY_LOCAL_MACHINE, all);
        readListedFaces(HKEY_CURRENT_USER, all);
        return all;
    }();
    return faces;
}

// The family's face in the asked weight, or its other weight; nothing when no face of that
// family is installed.
std::optional<FontFace> listedFace(const std::string& family, bool bold)
{
    const std::wstring regular = wide(family);
    const std::wstring boldName = regular + L" Bold";
    const ListedFace* found = nullptr;
    bool foundBold = false;
    for (const ListedFace& face : listedFaces()) {
        const bool isRegular = sameName(face.name, regular);
        const bool isBold = sameName(face.name, boldName);
        if (!isRegular && !isBold)
            continue;
        if (!found || isBold == bold) {
            found = &face;
            foundBold = isBold;
        }
    }
    if (!found)
        return std::nullopt;
    return FontFace{utf8(found->path), found->index, foundBold, family};
}

// Sans faces, the first every Windows since Vista has, then those of older systems.
constexpr std::array<std::string_view, 4> SansFamilies{"Segoe UI", "Arial", "Tahoma",
                                                       "Microsoft Sans Serif"};

// A system without any of those (Wine without its own fonts lists the host's): the first listed
// outline face whose name says sans, else the first outline face at all.
std::optional<FontFace> anyOutlineFace(bool bold)
{
    const auto isOutline = [](const ListedFace& face) {
        const std::wstring end =
            face.path.size() >= 4 ? face.path.substr(face.path.size() - 4) : L"";
        return sameName(end, L".ttf") || sameName(end, L".ttc") || sameName(end, L".otf");
    };
    const ListedFace* found = nullptr;
    for (const ListedFace& face : listedFaces()) {
        if (!isOutline(face))
            continue;
        if (!found)
            found = &face;
        if (face.name.find(L"Sans") != std::wstring::npos) {
            found = &face;
            break;
        }
    }
    if (!found)
        return std::nullopt;
    // The face's family is its listed name less a weight: look the family up for the weight asked.
    std::wstring family = found->name;
    for (const wchar_t* weight : {L" Bold", L" Italic", L" Oblique"}) {
        if (const std::size_t at = family.find(weight); at != std::wstring::npos)
            family.erase(at);
    }
    if (std::optional<FontFace> face = listedFace(utf8(family), bold))
        return face;
    return FontFace{utf8(found->path), found->index, false, utf8(found->name)};
}

// The faces Windows draws the world's scripts with, looked through in this order for a
// character the chosen faces lack.
constexpr std::array<std::string_view, 16> FallbackFamilies{
    "Segoe UI",        "Segoe UI Symbol",    "Segoe UI Emoji",   "Segoe UI Historic",
    "Microsoft YaHei", "Microsoft JhengHei", "Yu Gothic",        "Malgun Gothic",
    "Nirmala UI",      "Leelawadee UI",      "Ebrima",           "Gadugi",
    "Myanmar Text",    "Mongolian Baiti",    "Arial Unicode MS", "Tahoma"};

// Whether GDI's face of `family` has a glyph for `character` (of the basic plane: GDI's glyph
// lookup speaks UTF-16 units).
bool familyHas(const std::string& family, char32_t character)
{
    if (character > 0xFFFF)
        return true; // told by the font engine once the face is open
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return false;
    LOGFONTW request{};
    request.lfCharSet = DEFAULT_CHARSET;
    const std::wstring name = wide(family);
    wcsncpy(request.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&request);
    bool has = false;
    if (font) {
        HGDIOBJ before = SelectObject(dc, font);
        const wchar_t unit = wchar_t(character);
        WORD glyph = 0xFFFF;
        has = GetGlyphIndicesW(dc, &unit, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == 1
            && glyph != 0xFFFF;
        SelectObject(dc, before);
        DeleteObject(font);
    }
    DeleteDC(dc);
    return has;
}

std::mutex listMutex;

} // namespace

FontFace findFont(const std::string& family, bool bold)
{
    // Found faces are kept for the run: the font list is asked once for each.
    static FoundFaces found;
    const std::lock_guard lock(listMutex);
    if (const FontFace* known = found.find(family, bold))
        return *known;

    std::optional<FontFace> face;
    if (!family.empty())
        face = listedFace(family, bold);
    for (std::size_t n = 0; !face && n < SansFamilies.size(); ++n)
        face = listedFace(std::string(SansFamilies[n]), bold);
    if (!face)
        face = anyOutlineFace(bold);
    if (!face)
        throw std::runtime_error("No font is installed");
    const bool substituted = face->family != family;
    return found.keep(family, bold, std::move(*face), substituted);
}

std::optional<FontFace> findFallbackFont(const std::string&, bool bold, char32_t character)
{
    const std::lock_guard lock(listMutex);
    for (const std::string_view family : FallbackFamilies) {
        const std::optional<FontFace> face = listedFace(std::string(family), bold);
        if (face && familyHas(face->family, character))
            return face;
    }
    return std::nullopt;
}

hb_blob_t* readFontFile(const FontEngine& engine, const std::string& path)
{
    const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    LARGE_INTEGER size{};
    const bool sized =
        GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart <= 0x7FFFFFFF;
    const HANDLE mapping =
        sized ? CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr) : nullptr;
    CloseHandle(file);
    if (!mapping)
        return nullptr;
    // The view keeps the mapping while the blob lives.
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    CloseHandle(mapping);
    if (!view)
        return nullptr;
    return engine.hb_blob_create(static_cast<const char*>(view), unsigned(size.QuadPart),
                                 HB_MEMORY_MODE_READONLY, view,
                                 [](void* mapped) { UnmapViewOfFile(mapped); });
}

std::optional<FontFace> faceOfFile(const std::string& path, int index)
{
    // Without a catalogue the font engine reads the face's own names (it is started by the
    // chain of faces that asks).
    const FontEngine& engine = fontEngine();
    hb_blob_t* file = nullptr;
    FT_Face ft = openFaceFile(engine, path, index, file);
    if (!ft)
        return std::nullopt;
    FontFace face;
    face.path = path;
    face.index = index;
    if (ft->family_name)
        face.family = ft->family_name;
    const std::string style = ft->style_name ? ft->style_name : "";
    face.bold = style.find("Bold") != std::string::npos || style.find("Black") != std::string::npos
        || style.find("Heavy") != std::string::npos;
    engine.FT_Done_Face(ft);
    engine.hb_blob_destroy(file);
    return face;
}

} // namespace kimbo
