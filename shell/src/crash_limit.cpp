/*
 * Keeps crash times oldest first, drops expired ones, and decides by how many remain.
 */
#include "crash_limit.h"

namespace vantor {

CrashLimit::Action CrashLimit::onCrash(Clock::time_point now) {
  while (!crashes_.empty() && now - crashes_.front() >= kWindow) crashes_.pop_front();
  crashes_.push_back(now);
  return crashes_.size() >= kMaxCrashes ? Action::ShowErrorPage : Action::Reload;
}

}  // namespace vantor
