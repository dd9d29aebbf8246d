// The small facilities' commands: resources, notifications, the process, starting with the
// session and the app queries.
#include <webkit2/webkit2.h>

#include "bridge_operations.h"
#include "call_args.h"
#include "identity.h"

namespace vantor::bridge {

using nlohmann::json;

void addResourceOperations(Bridge& bridge) {
  // The handler is handed to the bridge itself, so a strong pointer in it would keep the bridge
  // alive through its own handler. The bridge must already be owned by a shared_ptr here, or this
  // weak pointer is empty.
  const std::weak_ptr<Bridge> weak = bridge.weak_from_this();
  bridge.add("resources.closeResource", [weak](Call call) {
    auto rid = decodeCloseResource(call.command, call.args);
    if (!rid) return call.reply.reject(rid.error());
    // If the bridge is already gone there is no resource table left to close in, and the call
    // still resolves with null.
    if (auto alive = weak.lock()) alive->resources().close(*rid);
    call.reply.resolve(nullptr);
  });
}

void addNotificationOperations(Bridge& bridge, std::shared_ptr<const notifier::Notifier> notifier) {
  bridge.add("notification.notify", [notifier](Call call) {
    auto options = decodeNotify(call.command, call.args);
    if (!options) return call.reply.reject(options.error());
    notifier->notify(*options);
    call.reply.resolve(nullptr);
  });
  // The desktop's notification service needs no permission.
  bridge.add("notification.notificationPermissionGranted", [](Call call) { call.reply.resolve(true); });
  bridge.add("notification.requestNotificationPermission", [](Call call) { call.reply.resolve("granted"); });
}

void addProcessOperations(Bridge& bridge, ProcessControl control) {
  bridge.add("process.exitApp", [exit = control.exit](Call call) {
    auto code = decodeExitCode(call.command, call.args);
    if (!code) return call.reply.reject(code.error());
    // A bad exit code is rejected while the reply is still usable; once it is abandoned, the
    // handler neither resolves nor rejects it.
    call.reply.abandon();
    exit(*code);
  });
  bridge.add("process.restartApp", [restart = control.restart](Call call) {
    call.reply.abandon();
    restart();
  });
}

void addAutostartOperations(Bridge& bridge, AutostartControl control) {
  // Asks the control anew on each call. autostart.set answers with it too, so the page learns the
  // state that is reported after the change and not merely the value it asked for.
  auto state = [control] { return json{{"enabled", control.enabled()}, {"offeredInTray", control.offeredInTray()}}; };
  bridge.add("autostart.state", [state](Call call) { call.reply.resolve(state()); });
  bridge.add("autostart.set", [control, state](Call call) {
    auto on = decodeAutostart(call.command, call.args);
    if (!on) return call.reply.reject(on.error());
    if (Status changed = control.set(*on); !changed) return call.reply.reject(changed.error());
    call.reply.resolve(state());
  });
}

void addAppQueries(Bridge& bridge, install::Kind installationKind) {
  const std::string_view kind = install::kindName(installationKind);
  // An installation kind without a name is reported to the page as null, not as an empty string.
  const json bundleType = kind.empty() ? json(nullptr) : json(std::string(kind));
  // These functions give the version of the WebKitGTK library loaded at run time, which can be
  // newer than the headers used for the build.
  const std::string runtime = std::to_string(webkit_get_major_version()) + "." +
                              std::to_string(webkit_get_minor_version()) + "." +
                              std::to_string(webkit_get_micro_version());
  const std::pair<const char*, json> answers[] = {
      {"app.version", std::string(identity::kVersion)},
      {"app.identifier", std::string(identity::kIdentifier)},
      {"app.bundleType", bundleType},
      {"app.runtimeVersion", runtime},
      {"app.supportsMultipleWindows", false},
  };
  // The answers are fixed at registration. Each handler needs its own copy of the value because
  // the array ends with this function.
  for (const auto& [name, value] : answers) bridge.add(name, [value = value](Call call) { call.reply.resolve(value); });
}

}  // namespace vantor::bridge
