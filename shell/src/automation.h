#pragma once
// What only the test program has: WebKit's automation mode (WebKitWebDriver drives the real main
// window) and a probe script for integration tests. The release program links automation_off.cpp,
// so neither exists there and nothing at run time can switch them on.
#include <optional>
#include <span>
#include <string>

namespace vantor {

bool automationCompiledIn();

// Whether WebKitWebDriver started this process: it names its inspector endpoint in
// WEBKIT_INSPECTOR_SERVER (older drivers also pass "--automation"). Only then does the test
// program hand its main view to an automation session.
bool automationRequested(std::span<const std::string> commandLine);

// A script the main view runs after every finished load; its result goes to standard output as
// "vantor-probe: <result>". Read from VANTOR_TEST_PROBE_SCRIPT in the test program only.
std::optional<std::string> testProbeScript();

}  // namespace vantor
