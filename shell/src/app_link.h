#pragma once
// Links that open the app: "vantor-hub://games/42/achivements" names the client address
// "/games/42/achivements". The desktop hands such links to the program on its command line; only
// an address of the client itself (a path and a query) is taken from them, so a link from a web
// page can never point the window at another host, another scheme or outside the client's paths.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace vantor::links {

inline constexpr std::string_view kScheme = "vantor-hub";

// Whether a command-line argument is meant as a link of ours (its scheme is ours, in any case).
bool isAppLink(std::string_view argument);

// The client address ("/" + path, "?" + query when there is one) a link names, or why it is
// refused. Accepted: path segments and a query of plain URL characters with well-formed percent
// escapes. Refused: a fragment, an empty or dot segment (also when escaped), a ":" (a scheme or a
// port) or "@" (a user) anywhere, a backslash, control characters, escapes that decode to another
// escape, and links longer than 2,000 characters.
Result<std::string> clientAddress(std::string_view link);

// What a launch asks for, read from its arguments (the program path not included).
struct LaunchRequest {
  std::string clientAddress;  // empty when the launch names none
  bool hidden = false;        // started with the session: stay in the tray
  // Links that were refused, each with the reason, for the log.
  std::vector<std::string> refused;
};
inline constexpr std::string_view kHiddenArgument = "--hidden";
LaunchRequest readLaunchArguments(std::span<const std::string> arguments);

// The arguments a restart passes on: the launch's own, without its link and without --hidden (a
// restart after an update shows the window wherever the program was started from).
std::vector<std::string> argumentsForRestart(std::span<const std::string> arguments);

}  // namespace vantor::links
