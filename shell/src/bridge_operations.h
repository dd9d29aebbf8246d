#pragma once
// The operations behind the bridge's commands, one group per facility. Each decodes its argument
// record first (a failure names the argument), then answers; network and installation work runs
// on background tasks and answers on the event loop.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "bridge.h"
#include "install.h"
#include "notifier.h"
#include "result.h"
#include "updater.h"

namespace vantor::bridge {

// resources.closeResource
void addResourceOperations(Bridge& bridge);

// updater.checkUpdate, downloadUpdate, installDownloadedUpdate, downloadAndInstallUpdate. The
// found update and downloaded packages are resources of the window.
void addUpdaterOperations(Bridge& bridge, std::shared_ptr<const updater::Updater> updater);

// notification.notify, notificationPermissionGranted, requestNotificationPermission.
void addNotificationOperations(Bridge& bridge, std::shared_ptr<const notifier::Notifier> notifier);

// process.exitApp and process.restartApp; neither answers, the program ends.
struct ProcessControl {
  std::function<void(int code)> exit;
  std::function<void()> restart;
};
void addProcessOperations(Bridge& bridge, ProcessControl control);

// The read-only app queries: version, identifier, bundle type, runtime version, several windows.
void addAppQueries(Bridge& bridge, install::Kind installationKind);

// steam.installedApps (the app ids of the Steam games installed under `home`) and
// steam.launchApp (starts one through Steam).
void addSteamOperations(Bridge& bridge, std::filesystem::path home);

// autostart.state and autostart.set: starting with the session, for a desktop without a tray,
// where the tray's check item cannot be reached. Both answer { enabled, offeredInTray }.
struct AutostartControl {
  std::function<bool()> enabled;
  std::function<bool()> offeredInTray;  // a tray host shows the menu with its check item
  std::function<Status(bool on)> set;
};
void addAutostartOperations(Bridge& bridge, AutostartControl control);

// The window and web view queries the permission list grants (and the title bar's maximise
// toggle). The window and view must outlive the bridge.
void addWindowQueries(Bridge& bridge, GtkWindow* window, WebKitWebView* view);

}  // namespace vantor::bridge
