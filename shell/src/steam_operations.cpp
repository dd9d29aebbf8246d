// The Steam commands: which Steam games are installed for the user, and starting one through
// Steam. The list is read on a background task (library folders may sit on slow disks); a start
// hands Steam's own link to the desktop, which passes it to Steam.
#include <filesystem>
#include <memory>

#include "background.h"
#include "bridge_operations.h"
#include "call_args.h"
#include "desktop_open.h"
#include "log.h"
#include "steam_library.h"

namespace vantor::bridge {
namespace {

constexpr std::string_view kTarget = "vantor::steam";

}  // namespace

void addSteamOperations(Bridge& bridge, std::filesystem::path home) {
  bridge.add("steam.installedApps", [home](Call call) {
    using Ids = std::vector<std::string>;
    background::run<Ids>(
        [home] {
          Ids ids;
          for (const steam::InstalledApp& app : steam::installedApps(home)) ids.push_back(app.appId);
          return ids;
        },
        [reply = std::make_shared<Reply>(std::move(call.reply))](Ids ids) {
          log::info(kTarget, "Installed Steam games: " + std::to_string(ids.size()));
          reply->resolve(ids);
        },
        [] { return Ids{}; });
  });
  bridge.add("steam.launchApp", [](Call call) {
    auto appId = decodeSteamAppId(call.command, call.args);
    if (!appId) return call.reply.reject(appId.error());
    const std::string address = steam::launchAddress(*appId);
    log::info(kTarget, "Starting " + address);
    openWithDesktop(address, [reply = std::make_shared<Reply>(std::move(call.reply)), address](Status started) {
      if (started) return reply->resolve(nullptr);
      log::warn(kTarget, "Could not start " + address + ": " + started.error());
      reply->reject("Steam could not be started: " + started.error());
    });
  });
}

}  // namespace vantor::bridge
