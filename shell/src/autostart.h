#pragma once
// Starting with the session: an autostart desktop entry in the user's XDG config folder
// ("autostart/com.vantor.desktop.desktop") that starts the program with --hidden, so it waits in
// the tray (or shows its window when the desktop has no tray). Its presence is the setting.
#include <filesystem>
#include <string>
#include <string_view>

#include "result.h"

namespace vantor::autostart {

std::filesystem::path entryFile(const std::filesystem::path& configHome);

// One argument of an Exec line, quoted as desktop entries want it when it holds a reserved
// character, with "%" doubled and every backslash escaped once more for the key file.
std::string execArgument(std::string_view argument);

// The entry's text for a program file; fails for a path no Exec line can carry (a line break).
Result<std::string> entryText(const std::filesystem::path& program);

bool enabled(const std::filesystem::path& configHome);
// Writes the entry (through a temporary file, so a half-written one never starts anything).
Status enable(const std::filesystem::path& configHome, const std::filesystem::path& program);
// Removes the entry; none there is fine.
Status disable(const std::filesystem::path& configHome);

}  // namespace vantor::autostart
