#include "automation.h"

#include <algorithm>
#include <cstdlib>

namespace vantor {

bool automationCompiledIn() { return true; }

bool automationRequested(std::span<const std::string> commandLine) {
  const char* endpoint = std::getenv("WEBKIT_INSPECTOR_SERVER");
  return (endpoint && *endpoint) ||
         std::find(commandLine.begin(), commandLine.end(), "--automation") != commandLine.end();
}

std::optional<std::string> testProbeScript() {
  const char* script = std::getenv("VANTOR_TEST_PROBE_SCRIPT");
  if (!script || !*script) return std::nullopt;
  return std::string(script);
}

}  // namespace vantor
