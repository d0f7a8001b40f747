// The web addresses the maker hands to the shell and names in its help text; set by the build.
#pragma once

namespace kimbo::MakerLinks {

// The maker's home page ("Donate").
inline constexpr const char* HomePage = KIMBO_HOME_URL;
// The home page as the help text names it: a host name without scheme.
inline constexpr const char* HomeHost = KIMBO_HOME_HOST;
// The two referral links of the storage service behind the help box's logo.
inline constexpr const char* Referral1 = KIMBO_REFERRAL_URL_1;
inline constexpr const char* Referral2 = KIMBO_REFERRAL_URL_2;
// The audio converter's maker, recommended in the help text.
inline constexpr const char* Converter = KIMBO_CONVERTER_URL;

} // namespace kimbo::MakerLinks
