#pragma once
// Semantic versions (major.minor.patch, optional pre-release and build metadata) and their
// precedence order, used to decide whether the update feed offers something newer.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> preRelease;  // identifiers between "-" and "+"
  std::string build;                    // after "+"; never affects the order

  // Leading "v" characters are dropped; everything else must be a strict semantic version
  // (no leading zeros in numbers, no empty identifiers).
  static std::optional<Version> parse(std::string_view text);

  std::string text() const;  // canonical form without the "v"
};

// Precedence order: build metadata ignored, a pre-release sorts before its release, numeric
// identifiers compare as numbers and before alphanumeric ones.
std::strong_ordering operator<=>(const Version& a, const Version& b);
bool operator==(const Version& a, const Version& b);

// Whether the feed's version is to be offered: only a strictly greater one, or any different one
// when downgrades are allowed.
bool isOffered(const Version& running, const Version& offered, bool allowDowngrades = false);

}  // namespace vantor
