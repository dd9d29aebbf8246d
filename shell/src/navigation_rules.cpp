/*
 * Sorts the addresses a window is asked to load into decisions, using the text of the address
 * alone and keeping no state. webOrigin() reduces a web address to one comparable form, and the
 * web and sign-on checks are built on it. decide() comes first; when it answers DecideOnResponse,
 * decideOnResponse() settles the matter once the frame is known. serviceOriginOfEntryPage() reads
 * an origin out of a page's HTML in the same form that Allowed compares against.
 */
#include "navigation_rules.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app_protocol.h"

namespace vantor::navigation {
namespace {

// Changes ASCII letters only, whatever the locale; bytes of UTF-8 sequences pass through as they
// are.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

// Only `text` is lowered, so `prefix` must already be in lower case or nothing matches.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && lowered(text.substr(0, prefix.size())) == prefix;
}

// "about:blank" and the document of an iframe's srcdoc, with or without a query or fragment.
bool isBlankPage(std::string_view uri) {
  for (std::string_view page : {"about:blank", "about:srcdoc"}) {
    // The size test comes first so that the index stays in range; "about:blankx" is not a blank
    // page.
    if (startsWithNoCase(uri, page) && (uri.size() == page.size() || uri[page.size()] == '?' || uri[page.size()] == '#'))
      return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> webOrigin(std::string_view uri) {
  std::string scheme;
  int defaultPort = 0;
  if (startsWithNoCase(uri, "https://")) {
    scheme = "https";
    defaultPort = 443;
  } else if (startsWithNoCase(uri, "http://")) {
    scheme = "http";
    defaultPort = 80;
  } else {
    return std::nullopt;
  }
  std::string_view authority = uri.substr(scheme.size() + 3);
  // A backslash ends the authority too: browsers read "http://a\b" as host "a".
  authority = authority.substr(0, authority.find_first_of("/?#\\"));
  // User information ends at the last "@": "a@b@c" leaves the host "c".
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

  std::string_view host = authority, port;
  // An IPv6 host has colons of its own, so the port is looked for only after the bracket:
  // "[::1]:8080" gives host "[::1]" and port "8080", while "[::1]x" is malformed.
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(0, close + 1);
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return std::nullopt;
    if (!rest.empty()) port = rest.substr(1);
  } else if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return std::nullopt;
  int number = defaultPort;
  if (!port.empty()) {
    // At most five characters, all digits: std::stoi can then neither throw nor overflow, and a
    // sign is rejected. The largest value that gets through, 99999, is caught by the range check
    // below.
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    number = std::stoi(std::string(port));
    if (number > 65535) return std::nullopt;
  }
  std::string origin = scheme + "://" + lowered(host);
  if (number != defaultPort) origin += ":" + std::to_string(number);
  return origin;
}

bool isWebAddress(std::string_view uri) { return webOrigin(uri).has_value(); }

bool isAppAddress(std::string_view uri) {
  // The origin must be followed by the end or a delimiter; otherwise a longer host that merely
  // begins like the app's would match.
  return startsWithNoCase(uri, kAppOrigin) &&
         (uri.size() == kAppOrigin.size() || uri[kAppOrigin.size()] == '/' || uri[kAppOrigin.size()] == '?' ||
          uri[kAppOrigin.size()] == '#');
}

// Compares whole origins as text, so another port or scheme on the same host is a different site.
bool Allowed::isSignOn(std::string_view uri) const {
  const auto origin = webOrigin(uri);
  return origin && std::find(signOnOrigins.begin(), signOnOrigins.end(), *origin) != signOnOrigins.end();
}

// The order matters: the new-window rule stands before the app and blank-page rules, so even an
// app address is refused when it asks for a window of its own.
Decision decide(const NavigationRequest& request, const Allowed& allowed) {
  const std::string_view uri = request.uri;
  // There is only ever one window: a web address asking for another goes to the browser.
  if (request.newWindow) return isWebAddress(uri) ? Decision::OpenInBrowser : Decision::Refuse;
  if (isAppAddress(uri)) return request.redirect ? Decision::LoadFromShell : Decision::Allow;
  if (isBlankPage(uri)) return Decision::Allow;
  if (!isWebAddress(uri)) return Decision::Refuse;
  if (allowed.isSignOn(uri)) return Decision::Allow;
  return request.linkClicked ? Decision::OpenInBrowser : Decision::DecideOnResponse;
}

Decision decideOnResponse(std::string_view uri, bool mainFrame, const Allowed& allowed) {
  // A frame inside the client's page cannot replace the client.
  if (!mainFrame || isAppAddress(uri) || isBlankPage(uri)) return Decision::Allow;
  if (!isWebAddress(uri)) return Decision::Refuse;
  return allowed.isSignOn(uri) ? Decision::Allow : Decision::OpenInBrowser;
}

// Scans the text rather than parsing the script: the marker, the first key after it, a colon, then
// a quoted value. A step that does not fit gives nothing, and so does a value that is not a full
// web address, such as "/api".
std::optional<std::string> serviceOriginOfEntryPage(std::string_view html) {
  const auto config = html.find("__VANTOR_CONFIG__");
  if (config == std::string_view::npos) return std::nullopt;
  constexpr std::string_view kKey = "\"apiBase\"";
  auto at = html.find(kKey, config);
  if (at == std::string_view::npos) return std::nullopt;
  at = html.find_first_not_of(" \t\r\n", at + kKey.size());
  if (at == std::string_view::npos || html[at] != ':') return std::nullopt;
  at = html.find_first_not_of(" \t\r\n", at + 1);
  if (at == std::string_view::npos || html[at] != '"') return std::nullopt;
  // `at` is the opening quote. A backslash skips the character after it, so an escaped quote does
  // not end the value; a skip past the end is caught by the `>=` below.
  std::size_t end = at + 1;
  while (end < html.size() && html[end] != '"') end += html[end] == '\\' ? 2 : 1;
  if (end >= html.size()) return std::nullopt;
  // The configuration is JSON written into a script: "\/" and "\u…" escapes may appear.
  const auto text = nlohmann::json::parse(html.substr(at, end - at + 1), nullptr, false);
  if (!text.is_string()) return std::nullopt;
  return webOrigin(text.get<std::string>());
}

}  // namespace vantor::navigation
