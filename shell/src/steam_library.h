#pragma once
// The Steam games installed for the user, read from Steam's own files: the library folders Steam
// keeps (its data folders in the home, the flatpak one among them, and every library listed in
// "steamapps/libraryfolders.vdf") and the app manifests in each library's "steamapps" folder.
// Read-only; nothing outside a library folder's "steamapps" is read for manifests.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace vantor::steam {

struct InstalledApp {
  std::string appId;  // digits
  std::string name;
  std::filesystem::path library;
};

// Steam's data folders in a home, in the order looked at; those that do not exist are left out,
// and one reached by two names (~/.steam/steam links to the other) is listed once.
std::vector<std::filesystem::path> steamRoots(const std::filesystem::path& home);

// The library folders a "libraryfolders.vdf" lists (both the current form with a "path" per
// entry and the older one with the path as the entry's value); only absolute paths.
Result<std::vector<std::filesystem::path>> libraryFoldersOf(std::string_view text);

// A manifest ("appmanifest_<appid>.acf") of a fully installed app; nothing when the app is not
// installed (an update or download still under way does not count) or the file says another app
// id than its name.
Result<std::optional<InstalledApp>> readManifest(std::string_view text, std::string_view appIdOfFileName);

// Every installed app of every library of the home, each app once, ordered by app id. Libraries
// that are missing or unreadable and broken files are skipped.
std::vector<InstalledApp> installedApps(const std::filesystem::path& home);

// Whether a text is an app id the launch may name: 1 to 10 digits.
bool isAppId(std::string_view text);
// "steam://rungameid/<appId>"; the caller checked the id with isAppId.
std::string launchAddress(std::string_view appId);

}  // namespace vantor::steam
