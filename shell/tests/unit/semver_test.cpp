#include <gtest/gtest.h>

#include "semver.h"

namespace vantor {
namespace {

Version v(std::string_view text) {
  auto parsed = Version::parse(text);
  if (!parsed) ADD_FAILURE() << "did not parse: " << text;
  return parsed.value_or(Version{});
}

TEST(SemverTest, OrdersByPrecedence) {
  struct Case {
    const char* lower;
    const char* higher;
  };
  const Case cases[] = {
      {"0.1.9", "0.1.10"},  // numbers, not text
      {"0.1.9", "0.2.0-beta"},
      {"0.2.0-beta", "0.2.0"},
      {"1.9.9", "2.0.0"},
      {"1.0.0-alpha", "1.0.0-alpha.1"},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta"},  // numeric before alphanumeric
      {"1.0.0-alpha.beta", "1.0.0-beta"},
      {"1.0.0-beta.2", "1.0.0-beta.11"},
      {"1.0.0-beta.11", "1.0.0-rc.1"},
      {"1.0.0-rc.1", "1.0.0"},
      {"1.0.0-99999999999999999999998", "1.0.0-99999999999999999999999"},  // beyond 64 bits
  };
  for (const auto& c : cases) {
    EXPECT_LT(v(c.lower), v(c.higher)) << c.lower << " < " << c.higher;
    EXPECT_GT(v(c.higher), v(c.lower)) << c.higher << " > " << c.lower;
  }
}

TEST(SemverTest, EqualityIgnoresLeadingVAndBuildMetadata) {
  EXPECT_EQ(v("0.1.9"), v("v0.1.9"));
  EXPECT_EQ(v("0.1.9"), v("vv0.1.9"));
  EXPECT_EQ(v("1.0.0+build.1"), v("1.0.0+build.2"));
  EXPECT_EQ(v("v0.2.0-beta").text(), "0.2.0-beta");
}

TEST(SemverTest, RejectsWhatIsNotASemanticVersion) {
  for (const char* text : {"", "v", "1.0", "1.0.0.0", "01.0.0", "1.01.0", "1.0.0-01", "1.0.0-", "1.0.0+",
                           "1..0", " 1.0.0", "1.0.0 ", "V1.0.0", "1.0.0-beta..1", "1.0.0-bét",
                           "18446744073709551616.0.0", "-1.0.0", "1.0.x"}) {
    EXPECT_FALSE(Version::parse(text).has_value()) << '"' << text << '"';
  }
}

TEST(SemverTest, OffersOnlyNewerVersionsUnlessDowngradesAreAllowed) {
  const Version running = v("0.1.9");
  struct Case {
    const char* offered;
    bool offeredNormally;
    bool offeredWithDowngrades;
  };
  const Case cases[] = {
      {"0.1.9", false, false},   {"v0.1.9", false, false}, {"0.1.10", true, true},
      {"0.2.0-beta", true, true}, {"0.1.8", false, true},   {"0.1.9-rc.1", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isOffered(running, v(c.offered)), c.offeredNormally) << c.offered;
    EXPECT_EQ(isOffered(running, v(c.offered), true), c.offeredWithDowngrades) << c.offered;
  }
}

}  // namespace
}  // namespace vantor
