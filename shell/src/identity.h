#pragma once
// The application's identity, compiled in. The same values name the per-user directories, the
// session-bus name and the version the update check compares against.
#include <string_view>

namespace vantor::identity {

inline constexpr std::string_view kProductName = "Vantor Hub";
inline constexpr std::string_view kVersion = "0.1.9";
inline constexpr unsigned kVersionMajor = 0, kVersionMinor = 1, kVersionPatch = 9;
inline constexpr std::string_view kIdentifier = "com.vantor.desktop";
inline constexpr std::string_view kPackageName = "vantor-desktop";
inline constexpr std::string_view kAuthors = "Vantor";
inline constexpr std::string_view kDescription = "Вантор — Desktop";

}  // namespace vantor::identity
