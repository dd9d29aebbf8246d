#include "quiet_release.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantor {
namespace {

// Replays requests at the given times (ms) against a scheduler that runs each check when it is
// due, and answers the times at which the blob was released.
std::vector<std::int64_t> releases(const std::vector<std::int64_t>& requestsMs, std::int64_t untilMs) {
  QuietRelease quiet(1000 * 1000);
  std::optional<std::int64_t> checkAt;
  std::vector<std::int64_t> released;
  std::size_t next = 0;
  for (std::int64_t nowMs = 0; nowMs <= untilMs; ++nowMs) {
    const std::int64_t nowUs = nowMs * 1000;
    while (next < requestsMs.size() && requestsMs[next] == nowMs) {
      if (quiet.requested(nowUs)) checkAt = nowUs + quiet.firstDelay();
      ++next;
    }
    if (checkAt && *checkAt <= nowUs) {
      const auto again = quiet.check(nowUs);
      if (again) {
        checkAt = nowUs + *again;
      } else {
        checkAt.reset();
        released.push_back(nowMs);
      }
    }
  }
  return released;
}

TEST(QuietRelease, ReleasesOnceAQuietSpellFollowsTheLastRequest) {
  const struct {
    const char* name;
    std::vector<std::int64_t> requests;
    std::vector<std::int64_t> released;
  } cases[] = {
      {"no request, no release", {}, {}},
      {"one request", {100}, {1100}},
      {"a burst ends one quiet second after its last file", {0, 50, 300, 900, 1500}, {2500}},
      {"two bursts apart, two releases", {0, 200, 5000, 5100}, {1200, 6100}},
      {"a request on the very moment of the check keeps the blob", {0, 1000}, {2000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(releases(c.requests, 8000), c.released);
  }
}

}  // namespace
}  // namespace vantor
