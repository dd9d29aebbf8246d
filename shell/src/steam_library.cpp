/*
 * Finds the installed Steam games by reading Steam's own text files under a home folder.
 * installedApps gathers libraries from the data folders and the library lists in them, reduces
 * each to its canonical path so that none is visited twice, and then scans their manifests into a
 * map keyed by app id. Files that are missing, too large or malformed are skipped, so one bad file
 * does not hide the other games.
 */
#include "steam_library.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "vdf.h"

namespace vantor::steam {
namespace fs = std::filesystem;

namespace {

// Steam's manifests and library lists are a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t kLargestFile = 1u << 20;
// The "fully installed" bit of a manifest's StateFlags.
constexpr unsigned long kFullyInstalled = 4;

std::optional<std::string> readSmallFile(const fs::path& file) {
  std::error_code error;
  // A manifest must be the library's own file, not a link to somewhere else.
  const fs::file_status status = fs::symlink_status(file, error);
  if (error || !fs::is_regular_file(status)) return std::nullopt;
  const auto size = fs::file_size(file, error);
  // A file of exactly 1 MiB is still read; one byte more and it is ignored.
  if (error || size > kLargestFile) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool digitsOnly(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The canonical form of an existing directory; nothing for anything else.
std::optional<fs::path> existingDirectory(const fs::path& path) {
  std::error_code error;
  const fs::path canonical = fs::canonical(path, error);
  if (error || !fs::is_directory(canonical, error)) return std::nullopt;
  return canonical;
}

// Compares whole path components, so "/a/library" is not inside "/a/lib", while a folder counts as
// inside itself. It does not resolve links, so both paths must already be canonical.
bool inside(const fs::path& path, const fs::path& folder) {
  const auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return end == folder.end();
}

// The manifests of one library: its "steamapps" folder must lie inside the library itself.
void collectFrom(const fs::path& library, std::map<std::string, InstalledApp>& found) {
  // Resolving links first is what gives the check below its force: a "steamapps" link that leads
  // out of the library resolves to an outside path and is skipped.
  const auto apps = existingDirectory(library / "steamapps");
  if (!apps || !inside(*apps, library)) return;
  std::error_code error;
  // The error code keeps the iteration from throwing. An error ends the scan of this library, and
  // the apps found so far are kept.
  for (fs::directory_iterator it(*apps, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    constexpr std::string_view kPrefix = "appmanifest_", kSuffix = ".acf";
    // The length must exceed prefix plus suffix, 12 + 4 characters, so that at least one is left
    // for the id: "appmanifest_440.acf" has 19 and leaves "440".
    if (name.size() <= kPrefix.size() + kSuffix.size() || name.rfind(kPrefix, 0) != 0 ||
        name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
      continue;
    const std::string appId = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    // The first library with an installed copy wins. A copy that is not fully installed is never
    // added to the map, so it does not hide a complete one in a later library.
    if (!isAppId(appId) || found.count(appId)) continue;
    const auto text = readSmallFile(it->path());
    if (!text) continue;
    auto manifest = readManifest(*text, appId);
    if (!manifest || !*manifest) continue;
    (*manifest)->library = library;
    found.emplace(appId, std::move(**manifest));
  }
}

}  // namespace

std::vector<fs::path> steamRoots(const fs::path& home) {
  std::vector<fs::path> roots;
  for (const fs::path& candidate : {home / ".steam" / "steam", home / ".local" / "share" / "Steam",
                                    home / ".var" / "app" / "com.valvesoftware.Steam" / ".local" / "share" / "Steam"}) {
    const auto root = existingDirectory(candidate);
    if (root && std::find(roots.begin(), roots.end(), *root) == roots.end()) roots.push_back(*root);
  }
  return roots;
}

Result<std::vector<fs::path>> libraryFoldersOf(std::string_view text) {
  auto document = vdf::parse(text);
  if (!document) return document.failure();
  const vdf::Node* list = document->find("libraryfolders");
  if (!list || !list->block) return fail("no \"libraryfolders\" block");
  std::vector<fs::path> folders;
  for (const auto& [key, entry] : list->items) {
    if (!digitsOnly(key)) continue;  // "contentstatsid", "TimeNextStatsReport" and the like
    // An entry is either a block with a "path" inside or, in the older form, the path itself.
    const std::string_view path = entry.block ? entry.value("path") : std::string_view(entry.text);
    // The path is tidied as text only; whether the folder exists is checked by installedApps when
    // it adds it.
    if (!path.empty() && path.front() == '/') folders.emplace_back(fs::path(path).lexically_normal());
  }
  return folders;
}

// There are three outcomes: a failure for a file that is malformed or names another app than its
// file name, an empty optional for an app that is not fully installed, and otherwise the app. The
// library field stays empty for the caller to fill in.
Result<std::optional<InstalledApp>> readManifest(std::string_view text, std::string_view appIdOfFileName) {
  auto document = vdf::parse(text);
  if (!document) return document.failure();
  const vdf::Node* state = document->find("AppState");
  if (!state || !state->block) return fail("no \"AppState\" block");
  const std::string_view appId = state->value("appid");
  if (!isAppId(appId)) return fail("no app id");
  if (appId != appIdOfFileName) return fail("the manifest of " + std::string(appIdOfFileName) + " names app " + std::string(appId));
  const std::string_view flags = state->value("StateFlags");
  // Ten digits at most, so that the number fits a 64-bit unsigned long and stoul cannot throw.
  // Missing or odd flags count as not installed.
  if (!digitsOnly(flags) || flags.size() > 10) return std::optional<InstalledApp>();
  // Only this one bit matters: 4 and 6 contain it, 1026 (1024 + 2) does not.
  if ((std::stoul(std::string(flags)) & kFullyInstalled) == 0) return std::optional<InstalledApp>();
  return std::optional<InstalledApp>(InstalledApp{std::string(appId), std::string(state->value("name")), {}});
}

std::vector<InstalledApp> installedApps(const fs::path& home) {
  std::vector<fs::path> libraries;
  auto add = [&libraries](const fs::path& folder) {
    const auto library = existingDirectory(folder);
    if (library && std::find(libraries.begin(), libraries.end(), *library) == libraries.end())
      libraries.push_back(*library);
  };
  for (const fs::path& root : steamRoots(home)) {
    // The data folder is itself a library and goes in ahead of those it lists, so its copy of an
    // app is preferred to theirs.
    add(root);
    for (const fs::path& list : {root / "steamapps" / "libraryfolders.vdf", root / "config" / "libraryfolders.vdf"}) {
      const auto text = readSmallFile(list);
      if (!text) continue;
      if (auto folders = libraryFoldersOf(*text)) std::for_each(folders->begin(), folders->end(), add);
    }
  }
  std::map<std::string, InstalledApp> found;
  for (const fs::path& library : libraries) collectFrom(library, found);
  std::vector<InstalledApp> apps;
  for (auto& [_, app] : found) apps.push_back(std::move(app));
  // The map is in text order, which puts "1091500" before "440". Comparing lengths first gives
  // numeric order for ids without leading zeros.
  std::sort(apps.begin(), apps.end(), [](const InstalledApp& a, const InstalledApp& b) {
    return a.appId.size() != b.appId.size() ? a.appId.size() < b.appId.size() : a.appId < b.appId;
  });
  return apps;
}

bool isAppId(std::string_view text) { return digitsOnly(text) && text.size() <= 10; }

std::string launchAddress(std::string_view appId) { return "steam://rungameid/" + std::string(appId); }

}  // namespace vantor::steam
