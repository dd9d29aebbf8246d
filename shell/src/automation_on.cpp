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

namespace {
std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}
}  // namespace

std::optional<std::string> testProbeScript() { return variable("VANTOR_TEST_PROBE_SCRIPT"); }

TestUpdaterOverrides testUpdaterOverrides() {
  return {variable("VANTOR_TEST_UPDATE_ENDPOINT"), variable("VANTOR_TEST_UPDATE_PUBKEY"),
          variable("VANTOR_TEST_TRUSTED_CA")};
}

}  // namespace vantor
