#pragma once
// How often the web process may crash before the window stops starting it again. A page that
// crashes while it loads would otherwise be reloaded, and crash, for ever.
#include <chrono>
#include <cstddef>
#include <deque>

namespace vantor {

class CrashLimit {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kMaxCrashes = 3;
  static constexpr Clock::duration kWindow = std::chrono::seconds(60);

  enum class Action { Reload, ShowErrorPage };

  // The crash at `now` is counted; the third within a minute gives up on reloading.
  Action onCrash(Clock::time_point now);
  // The user asked to start again: earlier crashes no longer count.
  void reset() { crashes_.clear(); }
  std::size_t recentCrashes() const { return crashes_.size(); }

 private:
  std::deque<Clock::time_point> crashes_;
};

}  // namespace vantor
