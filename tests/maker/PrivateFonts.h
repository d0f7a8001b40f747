// The fonts only the font tests see: copies of DejaVu Serif under families that no installed
// font has, one of them with a licence that forbids embedding (made by make_private_fonts).
#pragma once

#include <string_view>

namespace kimbo::test::PrivateFonts {

// Each is as long as "DejaVu Serif", whose every mention in the copy's names it replaces.
inline constexpr std::string_view Family = "KimboPrivate";
inline constexpr std::string_view LockedFamily = "Kimbo Locked";
inline constexpr std::string_view SourceFamily = "DejaVu Serif";

// The file names in the private folder.
inline constexpr std::string_view RegularFile = "KimboPrivate.ttf";
inline constexpr std::string_view BoldFile = "KimboPrivate-Bold.ttf";
inline constexpr std::string_view LockedFile = "KimboLocked.ttf";

} // namespace kimbo::test::PrivateFonts
