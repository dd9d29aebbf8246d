#include "automation.h"

namespace vantor {

bool automationCompiledIn() { return false; }

bool automationRequested(std::span<const std::string>) { return false; }

std::optional<std::string> testProbeScript() { return std::nullopt; }

TestUpdaterOverrides testUpdaterOverrides() { return {}; }

}  // namespace vantor
