/*
 * Checks links passed on the command line and reduces each one to an address inside the client or
 * to a reason for refusing it. isAppLink recognises a link by its scheme, clientAddress splits it
 * into path and query, and decodePart decodes each piece only to inspect it. The address handed
 * back keeps its escapes as they were written. readLaunchArguments and argumentsForRestart share
 * the same recogniser, so they agree on which arguments are links.
 */
#include "app_link.h"

#include <cctype>

namespace vantor::links {
namespace {

constexpr std::size_t kLongest = 2000;

// Folds the case of text alone, so prefix must be given in lower case. The cast is needed because
// std::tolower is undefined for negative char values.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// The characters a path segment or a query may hold as written, besides "%" escapes; ":" and "@"
// are left out on purpose.
bool plainCharacter(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  switch (c) {
    case '-': case '.': case '_': case '~':
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',': case ';': case '=':
      return true;
    default:
      return false;
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The decoded text of a part that may hold `extra` besides plain characters and escapes.
Result<std::string> decodePart(std::string_view part, std::string_view extra) {
  std::string decoded;
  for (std::size_t i = 0; i < part.size(); ++i) {
    const char c = part[i];
    if (c == '%') {
      // Both digits must lie inside the part: for "%4", i + 2 is 2 and so is the size, so it is
      // refused before part[2] is read.
      if (i + 2 >= part.size()) return fail("a broken percent escape");
      const int high = hexValue(part[i + 1]), low = hexValue(part[i + 2]);
      if (high < 0 || low < 0) return fail("a broken percent escape");
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    } else if (plainCharacter(c) || extra.find(c) != std::string_view::npos) {
      decoded += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      return fail(std::isprint(byte) ? std::string("the character ") + c + " is not allowed"
                                     : "the byte " + std::to_string(byte) + " is not allowed");
    }
  }
  // Looks at the decoded text, since an escape can bring in what the loop above refuses as
  // written: "%3A" becomes ":", and "%252e" becomes "%2e", which still holds a "%".
  for (const char c : decoded) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return fail("control characters are not allowed");
    if (c == '\\') return fail("a backslash is not allowed");
    if (c == ':') return fail("a scheme or a port is not allowed");
    if (c == '@') return fail("a user or another host is not allowed");
    if (c == '%') return fail("an escape inside an escape is not allowed");
  }
  return decoded;
}

}  // namespace

bool isAppLink(std::string_view argument) {
  // The size test guards the index, and the colon test keeps a longer scheme such as
  // "vantor-hubs:" from matching.
  return startsWithNoCase(argument, kScheme) && argument.size() > kScheme.size() && argument[kScheme.size()] == ':';
}

Result<std::string> clientAddress(std::string_view link) {
  if (!isAppLink(link)) return fail("not a " + std::string(kScheme) + ": link");
  if (link.size() > kLongest) return fail("longer than " + std::to_string(kLongest) + " characters");
  std::string_view rest = link.substr(kScheme.size() + 1);
  // "vantor-hub://games/42" and "vantor-hub:///games/42" both name "/games/42": what stands where
  // a host would is the address's first segment.
  if (rest.substr(0, 2) == "//") rest.remove_prefix(2);
  if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  if (rest.find('#') != std::string_view::npos) return fail("a fragment is not allowed");

  const std::size_t question = rest.find('?');
  const std::string_view path = rest.substr(0, question);
  const std::string_view query = question == std::string_view::npos ? std::string_view() : rest.substr(question + 1);

  // Segment by segment, so an escaped "/" cannot join two into a ".." the check never saw.
  std::size_t start = 0;
  // start may equal path.size(), so that the empty piece after a trailing slash is visited too:
  // "games/" has size 6 and its last segment starts at 6, which the test below accepts. An empty
  // path skips the loop.
  while (start <= path.size() && !path.empty()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, end - start);
    const bool last = end == path.size();
    if (segment.empty() && !(last && start > 0)) return fail("an empty path segment is not allowed");
    auto decoded = decodePart(segment, "");
    if (!decoded) return decoded.failure();
    if (decoded->find('/') != std::string::npos) return fail("an escaped \"/\" is not allowed");
    if (*decoded == "." || *decoded == "..") return fail("a \".\" or \"..\" segment is not allowed");
    if (last) break;
    start = end + 1;
  }
  if (auto decoded = decodePart(query, "/?"); !decoded) return decoded.failure();

  std::string address(1, '/');
  address.append(path);
  // A bare "?" is dropped, so "games?" gives "/games".
  if (question != std::string_view::npos && !query.empty()) address.append(1, '?').append(query);
  return address;
}

LaunchRequest readLaunchArguments(std::span<const std::string> arguments) {
  LaunchRequest request;
  for (const std::string& argument : arguments) {
    if (argument == kHiddenArgument) {
      request.hidden = true;
    } else if (isAppLink(argument)) {
      auto address = clientAddress(argument);
      // A success begins with "/", so an empty clientAddress means that no link was accepted yet.
      // The first accepted link wins, later ones are passed over without a record, and a refused
      // one does not use up the place.
      if (!address) {
        request.refused.push_back(argument + ": " + address.error());
      } else if (request.clientAddress.empty()) {
        request.clientAddress = *address;
      }
    }
  }
  return request;
}

// Refused links are dropped as well, because isAppLink looks at the scheme alone.
std::vector<std::string> argumentsForRestart(std::span<const std::string> arguments) {
  std::vector<std::string> kept;
  for (const std::string& argument : arguments)
    if (argument != kHiddenArgument && !isAppLink(argument)) kept.push_back(argument);
  return kept;
}

}  // namespace vantor::links
