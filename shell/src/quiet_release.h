#pragma once
// When to let the compressed asset blob leave memory. A page load asks for dozens of files in a
// burst; releasing the blob after each one made every next file fault its pages back in from the
// program file. Released once nothing was asked for during a quiet spell, the blob costs memory
// only while the client is loading.
#include <cstdint>
#include <optional>

namespace vantor {

class QuietRelease {
 public:
  explicit QuietRelease(std::int64_t quietUs) : quietUs_(quietUs) {}

  // A file was asked for at `nowUs`. True when a check has to be scheduled: none is pending.
  bool requested(std::int64_t nowUs) {
    last_ = nowUs;
    if (pending_) return false;
    pending_ = true;
    return true;
  }

  // The delay before the first check after requested() returned true.
  std::int64_t firstDelay() const { return quietUs_; }

  // A scheduled check at `nowUs`: nothing when the blob is to be released now (the check is no
  // longer pending), otherwise the delay until the quiet spell after the last request ends.
  std::optional<std::int64_t> check(std::int64_t nowUs) {
    const std::int64_t quietFor = nowUs - last_;
    if (quietFor >= quietUs_) {
      pending_ = false;
      return std::nullopt;
    }
    return quietUs_ - quietFor;
  }

 private:
  std::int64_t quietUs_;
  std::int64_t last_ = 0;
  bool pending_ = false;
};

}  // namespace vantor
