#pragma once
// What only the test program has: WebKit's automation mode (WebKitWebDriver drives the real main
// window), a probe script for integration tests and a local update feed. The release program links automation_off.cpp,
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

// A feed served by the test itself: its address, the public key its packages are signed with and
// the certificate that its TLS server presents, trusted for the updater alone. Read from
// VANTOR_TEST_UPDATE_ENDPOINT, VANTOR_TEST_UPDATE_PUBKEY and VANTOR_TEST_TRUSTED_CA in the test
// program only; the release program takes the feed and the key from its build settings alone.
struct TestUpdaterOverrides {
  std::optional<std::string> endpoint;
  std::optional<std::string> publicKey;
  std::optional<std::string> trustedCaFile;
};
TestUpdaterOverrides testUpdaterOverrides();

}  // namespace vantor
