#pragma once
// Where the main window may go and what happens to links that ask for a new window, decided on
// the address alone so the rules can be tested without a web view.
#include <string_view>

#include "app_protocol.h"

namespace vantor::navigation {

namespace detail {
constexpr bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}
}  // namespace detail

// http and https addresses: the only ones handed to the desktop's browser.
constexpr bool isWebAddress(std::string_view uri) {
  return detail::startsWithNoCase(uri, "http://") || detail::startsWithNoCase(uri, "https://");
}

// A new-window request (target="_blank", window.open) never opens a second window: web addresses
// go to the desktop's browser, every other scheme is dropped.
enum class NewWindowAction { OpenInBrowser, Ignore };
constexpr NewWindowAction newWindowAction(std::string_view uri) {
  return isWebAddress(uri) ? NewWindowAction::OpenInBrowser : NewWindowAction::Ignore;
}

// An address of the app protocol (scheme and its only host).
constexpr bool isAppAddress(std::string_view uri) {
  return detail::startsWithNoCase(uri, kAppOrigin) &&
         (uri.size() == kAppOrigin.size() || uri[kAppOrigin.size()] == '/' || uri[kAppOrigin.size()] == '?' ||
          uri[kAppOrigin.size()] == '#');
}

enum class NavigationAction { Allow, Block, LoadFromShell };

// The window may visit the app, web pages (the sign-on site) and blank pages. A local file dropped
// on the window would otherwise replace the app with no way back, so file addresses are refused.
// WebKit refuses to follow a web server's redirect to the app's scheme, which is how the sign-on
// site sends the user back; the shell then loads that app address itself. Any web page can already
// navigate to the app by script, so this grants nothing new.
constexpr NavigationAction navigationAction(std::string_view uri, bool isRedirect) {
  if (detail::startsWithNoCase(uri, "file:")) return NavigationAction::Block;
  if (isRedirect && isAppAddress(uri)) return NavigationAction::LoadFromShell;
  return NavigationAction::Allow;
}

}  // namespace vantor::navigation
