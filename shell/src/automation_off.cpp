// The release program's side of automation.h: no automation, no probe, no test overrides.
#include "automation.h"

namespace vantor {

bool automationRequested(std::span<const std::string>) { return false; }

void enableAutomation(WebKitWebContext*, WebKitWebView*) {}

void runTestProbe(WebKitWebView*, GCancellable*) {}

TestUpdaterOverrides testUpdaterOverrides() { return {}; }

std::vector<std::string> testSignOnOrigins() { return {}; }

}  // namespace vantor
