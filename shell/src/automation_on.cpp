// The test program's side of automation.h.
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <sstream>

#include "automation.h"
#include "glib_ptr.h"
#include "identity.h"

namespace vantor {
namespace {

// An empty variable counts as unset, so callers have one case to test for.
std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

// The view waiting for the session; handed out once.
struct Handover {
  WebKitWebView* view = nullptr;
};

// The exchange leaves null behind, so the first request gets the view and later ones get null.
WebKitWebView* onCreateWebView(WebKitAutomationSession*, gpointer data) {
  return std::exchange(static_cast<Handover*>(data)->view, nullptr);
}

// Runs when a driver opens a session. data is the Handover from enableAutomation, passed on so
// that onCreateWebView can take the view out of it.
void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(identity::kProductName).c_str());
  webkit_application_info_set_version(info, identity::kVersionMajor, identity::kVersionMinor,
                                      identity::kVersionPatch);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(onCreateWebView), data);
}

void onProbeFinished(GObject* source, GAsyncResult* result, gpointer) {
  GErrorPtr error;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, error.out());
  if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  if (!value) {
    std::printf("vantor-probe-error: %s\n", messageOf(error).c_str());
  } else {
    // The JSON text is null for a value that JSON cannot express, such as undefined, hence the
    // fallback word.
    GCharsPtr json(jsc_value_to_json(value, 0));
    std::printf("vantor-probe: %s\n", json ? json.get() : "undefined");
    g_object_unref(value);
  }
  // Standard output is usually block-buffered when it is a pipe; the flush lets a waiting test see
  // the line at once.
  std::fflush(stdout);
}

}  // namespace

bool automationRequested(std::span<const std::string> commandLine) {
  return variable("WEBKIT_INSPECTOR_SERVER").has_value() ||
         std::find(commandLine.begin(), commandLine.end(), "--automation") != commandLine.end();
}

void enableAutomation(WebKitWebContext* context, WebKitWebView* view) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  // The handover lives as long as the context, which the window outlives neither.
  auto handover = std::make_unique<Handover>(Handover{view});
  // The handler only borrows the handover; the context then owns it under the data key and frees
  // it with itself. A second call for the same context would replace and free the handover that
  // the first handler still uses, so call this once per context.
  g_signal_connect(context, "automation-started", G_CALLBACK(onAutomationStarted), handover.get());
  g_object_set_data_full(G_OBJECT(context), "vantor-automation-handover", handover.release(),
                         [](gpointer data) { std::unique_ptr<Handover> owned(static_cast<Handover*>(data)); });
}

void runTestProbe(WebKitWebView* view, GCancellable* cancellable) {
  // Read once and kept for the process, so later calls run the same script.
  static const std::optional<std::string> script = variable("VANTOR_TEST_PROBE_SCRIPT");
  if (!script) return;
  webkit_web_view_call_async_javascript_function(view, script->c_str(), -1, nullptr, nullptr, nullptr, cancellable,
                                                 onProbeFinished, nullptr);
}

TestUpdaterOverrides testUpdaterOverrides() {
  // Filled by position, so the order must match the struct's fields.
  return {variable("VANTOR_TEST_UPDATE_ENDPOINT"), variable("VANTOR_TEST_UPDATE_PUBKEY"),
          variable("VANTOR_TEST_TRUSTED_CA")};
}

std::vector<std::string> testSignOnOrigins() {
  std::vector<std::string> origins;
  std::istringstream words(variable("VANTOR_TEST_SIGN_ON_ORIGINS").value_or(""));
  for (std::string origin; words >> origin;) origins.push_back(origin);
  return origins;
}

}  // namespace vantor
