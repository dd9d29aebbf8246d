/*
 * Parses semantic versions, writes them back as text and ranks them, so that a caller can decide
 * whether an offered version should replace the running one. Version::parse peels the text from
 * its end, build metadata first and then the pre-release, and hands the three remaining numbers to
 * parseNumber; one bad piece rejects the whole text. The ordering relies on what parse enforces,
 * above all that numeric identifiers carry no leading zeros, and both equality and isOffered rest
 * on that ordering.
 */
#include "semver.h"

#include <algorithm>
#include <charconv>

namespace vantor {
namespace {

bool isDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isIdentifier(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

bool hasLeadingZero(std::string_view digits) { return digits.size() > 1 && digits.front() == '0'; }

// Overflow makes from_chars report an error, so 18446744073709551616 (2^64) yields nothing instead
// of a wrapped value. "0" is accepted, "01" and "" are not.
std::optional<std::uint64_t> parseNumber(std::string_view s) {
  if (!isDigits(s) || hasLeadingZero(s)) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Empty pieces are kept: "1..2" gives "1", "" and "2", and an empty text gives one empty piece,
// which the callers' checks then reject. The views point into the caller's text and must not
// outlive it.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    auto at = s.find(sep);
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

// Numeric identifiers may exceed 64 bits, so they compare by length first (no leading zeros).
std::strong_ordering compareIdentifier(const std::string& a, const std::string& b) {
  bool an = isDigits(a), bn = isDigits(b);
  if (an && bn) {
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  if (an != bn) return an ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::optional<Version> Version::parse(std::string_view text) {
  while (!text.empty() && text.front() == 'v') text.remove_prefix(1);

  Version v;
  // Build metadata has to come off first because it may contain hyphens: in "1.2.3+a-b" the search
  // for "-" below would otherwise cut inside it.
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    std::string_view build = text.substr(plus + 1);
    for (auto id : split(build, '.'))
      if (!isIdentifier(id)) return std::nullopt;
    v.build = std::string(build);
    text = text.substr(0, plus);
  }
  // Only the first hyphen separates; "1.0.0-a-b" has the single identifier "a-b".
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    for (auto id : split(text.substr(dash + 1), '.')) {
      if (!isIdentifier(id) || (isDigits(id) && hasLeadingZero(id))) return std::nullopt;
      v.preRelease.emplace_back(id);
    }
    text = text.substr(0, dash);
  }
  auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  auto major = parseNumber(core[0]), minor = parseNumber(core[1]), patch = parseNumber(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  return v;
}

std::string Version::text() const {
  std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  for (std::size_t i = 0; i < preRelease.size(); ++i) out += (i == 0 ? "-" : ".") + preRelease[i];
  if (!build.empty()) out += "+" + build;
  return out;
}

std::strong_ordering operator<=>(const Version& a, const Version& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  // A release outranks every pre-release of the same numbers.
  if (a.preRelease.empty() || b.preRelease.empty()) {
    if (a.preRelease.empty() && b.preRelease.empty()) return std::strong_ordering::equal;
    return a.preRelease.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  std::size_t n = std::min(a.preRelease.size(), b.preRelease.size());
  for (std::size_t i = 0; i < n; ++i)
    if (auto c = compareIdentifier(a.preRelease[i], b.preRelease[i]); c != 0) return c;
  // All shared identifiers are equal, so the shorter list sorts first: 1.0.0-a comes before
  // 1.0.0-a.1.
  return a.preRelease.size() <=> b.preRelease.size();
}

bool operator==(const Version& a, const Version& b) { return (a <=> b) == 0; }

// Both tests ignore build metadata, so 1.0.0+b is not offered to 1.0.0+a even when downgrades are
// allowed.
bool isOffered(const Version& running, const Version& offered, bool allowDowngrades) {
  return allowDowngrades ? offered != running : offered > running;
}

}  // namespace vantor
