#pragma once
// What only the test program has: WebKit's automation mode (WebKitWebDriver drives the real main
// window), a probe script for integration tests, a local update feed and a local sign-on site.
// The release program links automation_off.cpp instead, whose functions do nothing: none of the
// code below is in it, so nothing at run time can switch it on.
#include <gio/gio.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace vantor {

// Whether WebKitWebDriver started this process: it names its inspector endpoint in
// WEBKIT_INSPECTOR_SERVER (older drivers also pass "--automation"). Only then does the test
// program hand its main view to an automation session.
bool automationRequested(std::span<const std::string> commandLine);

// Lets an automation session start on `context` and hands it `view`, once; never a second window.
// `view` must have been made with "is-controlled-by-automation".
void enableAutomation(WebKitWebContext* context, WebKitWebView* view);

// Runs the script of VANTOR_TEST_PROBE_SCRIPT in `view` after a finished load and prints its
// result as "vantor-probe: <JSON>" (or "vantor-probe-error: <text>") on standard output.
void runTestProbe(WebKitWebView* view, GCancellable* cancellable);

// A feed served by the test itself: its address, the public key its packages are signed with and
// the certificate that its TLS server presents, trusted for the updater alone. Read from
// VANTOR_TEST_UPDATE_ENDPOINT, VANTOR_TEST_UPDATE_PUBKEY and VANTOR_TEST_TRUSTED_CA; the release
// program takes the feed and the key from its build settings alone.
struct TestUpdaterOverrides {
  std::optional<std::string> endpoint;
  std::optional<std::string> publicKey;
  std::optional<std::string> trustedCaFile;
};
TestUpdaterOverrides testUpdaterOverrides();

// Web origins the test serves a sign-on site on (VANTOR_TEST_SIGN_ON_ORIGINS, separated by
// spaces), allowed in the window besides the build's own.
std::vector<std::string> testSignOnOrigins();

}  // namespace vantor
