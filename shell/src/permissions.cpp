/*
 * Answers whether a page may run a bridge command, from a fixed table built at compile time.
 * originOf() reduces the page's URL to the origin that decide() takes. decide() then checks the
 * origin, looks the command up by binary search, and last tests the window and the grant. The
 * lookup relies on the table being sorted and free of duplicates, and both are settled during
 * compilation. Nothing here changes at run time.
 */
#include "permissions.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "app_protocol.h"

namespace vantor::permissions {
namespace {

// grant() and refuse() keep only a view of the name, so they are meant for string literals, which
// last for the whole run.
constexpr Command grant(std::string_view name) { return {name, true}; }
constexpr Command refuse(std::string_view name) { return {name, false}; }

// The main window's permission list, grouped by facility for reading and sorted once at compile
// time for lookups.
constexpr auto kCatalogue = [] {
  // The array's size follows from the entries, and a new one may stand anywhere in the list.
  // Refused commands are listed too, because leaving one out would change its answer from "not
  // allowed" to "not found".
  auto list = std::to_array<Command>({
      grant("app.bundleType"), grant("app.identifier"), grant("app.registerListener"),
      grant("app.removeListener"), grant("app.runtimeVersion"), grant("app.supportsMultipleWindows"),
      grant("app.version"),
      refuse("app.defaultWindowIcon"), refuse("app.hide"), refuse("app.name"), refuse("app.setTheme"),
      refuse("app.show"),
      grant("event.emit"), grant("event.emitTo"), grant("event.listen"), grant("event.unlisten"),
      grant("window.activityName"), grant("window.availableMonitors"), grant("window.currentMonitor"),
      grant("window.cursorPosition"), grant("window.getAllWindows"), grant("window.innerPosition"),
      grant("window.innerSize"), grant("window.internalToggleMaximize"), grant("window.isAlwaysOnTop"),
      grant("window.isClosable"), grant("window.isDecorated"), grant("window.isEnabled"),
      grant("window.isFocused"), grant("window.isFullscreen"), grant("window.isMaximizable"),
      grant("window.isMaximized"), grant("window.isMinimizable"), grant("window.isMinimized"),
      grant("window.isResizable"), grant("window.isVisible"), grant("window.monitorFromPoint"),
      grant("window.outerPosition"), grant("window.outerSize"), grant("window.primaryMonitor"),
      grant("window.scaleFactor"), grant("window.sceneIdentifier"), grant("window.theme"),
      grant("window.title"),
      refuse("window.center"), refuse("window.close"), refuse("window.create"), refuse("window.destroy"),
      refuse("window.hide"), refuse("window.maximize"), refuse("window.minimize"),
      refuse("window.requestUserAttention"), refuse("window.setAlwaysOnTop"), refuse("window.setDecorations"),
      refuse("window.setEnabled"), refuse("window.setFocus"), refuse("window.setFullscreen"),
      refuse("window.setIcon"), refuse("window.setMaxSize"), refuse("window.setMinSize"),
      refuse("window.setPosition"), refuse("window.setResizable"), refuse("window.setSize"),
      refuse("window.setTitle"), refuse("window.show"), refuse("window.startDragging"),
      refuse("window.toggleMaximize"), refuse("window.unmaximize"), refuse("window.unminimize"),
      grant("webview.getAllWebviews"), grant("webview.internalToggleDevtools"),
      grant("webview.webviewPosition"), grant("webview.webviewSize"),
      refuse("webview.clearBrowsingData"), refuse("webview.close"), refuse("webview.create"),
      refuse("webview.print"), refuse("webview.setWebviewFocus"), refuse("webview.setWebviewPosition"),
      refuse("webview.setWebviewSize"), refuse("webview.setWebviewZoom"),
      grant("menu.append"), grant("menu.get"), grant("menu.insert"), grant("menu.isChecked"),
      grant("menu.isEnabled"), grant("menu.items"), grant("menu.new"), grant("menu.popup"),
      grant("menu.prepend"), grant("menu.remove"), grant("menu.removeAt"), grant("menu.setAccelerator"),
      grant("menu.setChecked"), grant("menu.setEnabled"), grant("menu.setIcon"), grant("menu.setText"),
      grant("menu.text"),
      grant("tray.getById"), grant("tray.removeById"), grant("tray.setIcon"), grant("tray.setIconAsTemplate"),
      grant("tray.setMenu"), grant("tray.setShowMenuOnLeftClick"), grant("tray.setTitle"),
      grant("tray.setTooltip"), grant("tray.setVisible"),
      refuse("tray.new"),
      grant("image.fromBytes"), grant("image.new"), grant("image.rgba"), grant("image.size"),
      grant("path.basename"), grant("path.dirname"), grant("path.extname"), grant("path.isAbsolute"),
      grant("path.join"), grant("path.normalize"), grant("path.resolve"), grant("path.resolveDirectory"),
      grant("resources.closeResource"),
      grant("notification.cancel"), grant("notification.cancelAll"), grant("notification.createChannel"),
      grant("notification.getActive"), grant("notification.getPending"), grant("notification.listChannels"),
      grant("notification.notificationPermissionGranted"), grant("notification.notify"),
      grant("notification.registerActionTypes"), grant("notification.registerListener"),
      grant("notification.removeActive"), grant("notification.removeAllActive"),
      grant("notification.removeChannel"), grant("notification.removeListener"),
      grant("notification.requestNotificationPermission"),
      grant("updater.checkUpdate"), grant("updater.downloadAndInstallUpdate"), grant("updater.downloadUpdate"),
      grant("updater.installDownloadedUpdate"),
      grant("process.exitApp"), grant("process.restartApp"),
      grant("steam.installedApps"), grant("steam.launchApp"),
      grant("autostart.set"), grant("autostart.state"),
      refuse("log.log"),
  });
  // Must be the same order that find() searches by: plain byte order, with capitals before small
  // letters.
  std::sort(list.begin(), list.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
  return list;
}();
// Sorting has put equal names side by side, so comparing neighbours is enough. Without this check
// a name both granted and refused would compile, and which entry find() met would be left to
// chance.
static_assert(std::adjacent_find(kCatalogue.begin(), kCatalogue.end(),
                                 [](const Command& a, const Command& b) { return a.name == b.name; }) ==
                  kCatalogue.end(),
              "a command is listed twice");

// Gives the entry with exactly this name, case included, or null. lower_bound stops at the first
// name not below the one sought, which may be a different one: "window.closed" lands on
// "window.create", hence the second comparison. The pointer leads into the static table and stays
// valid.
const Command* find(std::string_view name) {
  auto it = std::lower_bound(kCatalogue.begin(), kCatalogue.end(), name,
                             [](const Command& c, std::string_view n) { return c.name < n; });
  return it != kCatalogue.end() && it->name == name ? &*it : nullptr;
}

Decision notFound(std::string_view command) {
  return {Verdict::NotFound, "Command " + std::string(command) + " not found"};
}

// Used alike for a foreign origin, another window and a command that is not granted, so the text
// does not tell which rule refused.
Decision notAllowed(std::string_view command) {
  return {Verdict::NotAllowed, "Command " + std::string(command) + " not allowed by ACL"};
}

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast matters: std::tolower is undefined for negative values, which a plain char above 127
  // can have.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// In name order, not in the grouping of the source. The span views the static table and does not
// expire.
std::span<const Command> catalogue() { return kCatalogue; }

// From the app's origin in the main window, "app.version" is allowed, "log.log" is not allowed and
// "log.write" is not found. The origin is compared exactly, so it has to come in the lower-case
// form originOf() gives. An unknown command is "not found" in any window of the app's origin,
// since the label is tested only after the lookup.
Decision decide(std::string_view origin, std::string_view windowLabel, std::string_view command) {
  if (origin != kAppOrigin) return notAllowed(command);
  const Command* known = find(command);
  if (!known) return notFound(command);
  if (windowLabel != kMainWindow || !known->granted) return notAllowed(command);
  return {Verdict::Allowed, {}};
}

std::string originOf(std::string_view url) {
  auto colon = url.find(':');
  // "about:blank" ends here, as no "//" follows its colon. With the colon found, `colon + 1` is at
  // most the length, so substr cannot throw.
  if (colon == std::string_view::npos || colon == 0 || url.substr(colon + 1, 2) != "//") return {};
  std::string_view scheme = url.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme.front())) ||
      !std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
      }))
    return {};
  std::string_view rest = url.substr(colon + 3);
  // With no delimiter the search gives npos, and substr then takes all of the rest. A backslash
  // ends the host as a slash does.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
  if (authority.empty() || authority.find('@') != std::string_view::npos) return {};
  return lower(scheme) + "://" + lower(authority);
}

}  // namespace vantor::permissions
