#pragma once
// Where the main window may go and where everything else is sent, decided on the address alone so
// the rules can be tested without a web view.
//
// The window has no address bar: whatever it shows, the user takes for the client. It may show
// the app itself, the sign-on site the client signs in through, and blank pages. Any other web
// address opens in the desktop's browser; any other scheme (file:, data:, blob:, javascript:, …)
// is refused.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::navigation {

// "scheme://host[:port]" of an http or https address, lower-cased, without a default port (80,
// 443) and without user information; nothing for any other address or a malformed authority.
std::optional<std::string> webOrigin(std::string_view uri);

// http and https addresses: the only ones handed to the desktop's browser.
bool isWebAddress(std::string_view uri);

// An address of the app protocol (scheme and its only host).
bool isAppAddress(std::string_view uri);

// The web origins besides the app that may hold the window: the sign-on site.
struct Allowed {
  std::vector<std::string> signOnOrigins;  // as webOrigin() gives them
  bool isSignOn(std::string_view uri) const;
};

enum class Decision {
  Allow,
  // WebKit refuses to follow a web server's redirect to the app's scheme, which is how the
  // sign-on site sends the user back; the shell then loads that app address itself.
  LoadFromShell,
  OpenInBrowser,
  // Refused and logged: a scheme the window never shows, or a new window for anything but a web
  // address.
  Refuse,
  // A web address the page asked for by script or a frame loads: only the response tells whether
  // it is the window's own page (sent to the browser) or a frame inside it (allowed).
  DecideOnResponse,
};

struct NavigationRequest {
  std::string_view uri;
  bool newWindow = false;    // target="_blank", window.open
  bool redirect = false;     // a server's redirect of a navigation under way
  bool linkClicked = false;  // a link the user (or a script) clicked
};

Decision decide(const NavigationRequest& request, const Allowed& allowed);

// The second look at a DecideOnResponse address, once its response names the frame it is for.
Decision decideOnResponse(std::string_view uri, bool mainFrame, const Allowed& allowed);

// The sign-on site of a client build: the origin of the service base ("apiBase") in the runtime
// configuration the entry page carries, whose "login/" answers the sign-on page's address.
std::optional<std::string> serviceOriginOfEntryPage(std::string_view html);

}  // namespace vantor::navigation
