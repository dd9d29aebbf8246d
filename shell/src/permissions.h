#pragma once
// Which bridge commands a page may call. Only pages of the app's own origin in the main window
// get anything; there, the permission list grants read-only window queries and the desktop
// matters (updates, process, notifications), never operations that change the window.
#include <span>
#include <string>
#include <string_view>

namespace vantor::permissions {

inline constexpr std::string_view kMainWindow = "main";

// Every command the shell knows, named "facility.operation", and whether the main window's list
// grants it. A known command that is not granted is refused; an unknown one is "not found".
struct Command {
  std::string_view name;
  bool granted;
};
std::span<const Command> catalogue();

enum class Verdict { Allowed, NotFound, NotAllowed };

struct Decision {
  Verdict verdict = Verdict::NotAllowed;
  std::string error;  // the rejection text; empty when allowed
  bool allowed() const { return verdict == Verdict::Allowed; }
};

// `origin` is the calling page's origin as originOf gives it. Pages of another origin (a sign-on
// site shown in the window) are refused every command, known or not, so they learn nothing.
Decision decide(std::string_view origin, std::string_view windowLabel, std::string_view command);

// "scheme://host[:port]" of a URL, scheme and host in lower case; empty when the URL has no
// authority or carries user information.
std::string originOf(std::string_view url);

}  // namespace vantor::permissions
