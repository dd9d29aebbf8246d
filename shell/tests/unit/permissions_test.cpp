#include <gtest/gtest.h>

#include "app_protocol.h"
#include "permissions.h"

namespace vantor::permissions {
namespace {

const std::string kOwn(kAppOrigin);

TEST(PermissionsTest, DecidesByOriginWindowAndPermissionList) {
  struct Case {
    std::string origin;
    const char* window;
    const char* command;
    Verdict verdict;
  };
  const Case cases[] = {
      // What the client calls, and read-only queries.
      {kOwn, "main", "updater.checkUpdate", Verdict::Allowed},
      {kOwn, "main", "updater.downloadAndInstallUpdate", Verdict::Allowed},
      {kOwn, "main", "process.restartApp", Verdict::Allowed},
      {kOwn, "main", "process.exitApp", Verdict::Allowed},
      {kOwn, "main", "notification.notify", Verdict::Allowed},
      {kOwn, "main", "notification.requestNotificationPermission", Verdict::Allowed},
      {kOwn, "main", "resources.closeResource", Verdict::Allowed},
      {kOwn, "main", "window.isVisible", Verdict::Allowed},
      {kOwn, "main", "window.innerSize", Verdict::Allowed},
      {kOwn, "main", "window.internalToggleMaximize", Verdict::Allowed},
      {kOwn, "main", "app.version", Verdict::Allowed},
      {kOwn, "main", "tray.setTooltip", Verdict::Allowed},
      {kOwn, "main", "steam.installedApps", Verdict::Allowed},
      {kOwn, "main", "steam.launchApp", Verdict::Allowed},
      {kOwn, "main", "autostart.state", Verdict::Allowed},
      {kOwn, "main", "autostart.set", Verdict::Allowed},
      // Known, but the window may not change itself, log, or create tray icons.
      {kOwn, "main", "window.show", Verdict::NotAllowed},
      {kOwn, "main", "window.hide", Verdict::NotAllowed},
      {kOwn, "main", "window.setFocus", Verdict::NotAllowed},
      {kOwn, "main", "window.minimize", Verdict::NotAllowed},
      {kOwn, "main", "window.unminimize", Verdict::NotAllowed},
      {kOwn, "main", "window.setSize", Verdict::NotAllowed},
      {kOwn, "main", "window.setPosition", Verdict::NotAllowed},
      {kOwn, "main", "window.close", Verdict::NotAllowed},
      {kOwn, "main", "window.toggleMaximize", Verdict::NotAllowed},
      {kOwn, "main", "webview.setWebviewSize", Verdict::NotAllowed},
      {kOwn, "main", "log.log", Verdict::NotAllowed},
      {kOwn, "main", "tray.new", Verdict::NotAllowed},
      // Unknown commands: there is no file system or command execution at all.
      {kOwn, "main", "fs.readFile", Verdict::NotFound},
      {kOwn, "main", "shell.execute", Verdict::NotFound},
      {kOwn, "main", "updater.checkupdate", Verdict::NotFound},
      {kOwn, "main", "", Verdict::NotFound},
      // Any other window has no permission list.
      {kOwn, "sso", "updater.checkUpdate", Verdict::NotAllowed},
      // A foreign page learns nothing, not even which commands exist.
      {"https://sso.vantor.example", "main", "updater.checkUpdate", Verdict::NotAllowed},
      {"https://sso.vantor.example", "main", "window.isVisible", Verdict::NotAllowed},
      {"https://sso.vantor.example", "main", "fs.readFile", Verdict::NotAllowed},
      {"https://sso.vantor.example", "main", "steam.launchApp", Verdict::NotAllowed},
      {"https://sso.vantor.example", "main", "steam.installedApps", Verdict::NotAllowed},
      {"https://sso.vantor.example", "main", "autostart.set", Verdict::NotAllowed},
      {"vantor://localhost.evil.example", "main", "process.exitApp", Verdict::NotAllowed},
      {"", "main", "process.exitApp", Verdict::NotAllowed},
  };
  for (const auto& c : cases) {
    Decision d = decide(c.origin, c.window, c.command);
    EXPECT_EQ(d.verdict, c.verdict) << c.origin << " " << c.window << " " << c.command;
    switch (c.verdict) {
      case Verdict::Allowed: EXPECT_EQ(d.error, ""); break;
      case Verdict::NotFound: EXPECT_EQ(d.error, "Command " + std::string(c.command) + " not found"); break;
      case Verdict::NotAllowed: EXPECT_EQ(d.error, "Command " + std::string(c.command) + " not allowed by ACL"); break;
    }
  }
}

TEST(PermissionsTest, NoWindowChangingCommandIsGranted) {
  // Every granted window command is a query; the one exception is the title bar's own toggle.
  for (const auto& command : catalogue()) {
    std::string_view name = command.name;
    if (!command.granted || name.substr(0, 7) != "window.") continue;
    std::string_view op = name.substr(7);
    bool query = op.substr(0, 2) == "is" || op.find("set") == std::string_view::npos;
    bool changes = op == "show" || op == "hide" || op == "close" || op == "destroy" || op == "center" ||
                   op == "minimize" || op == "maximize" || op == "unminimize" || op == "unmaximize" ||
                   op == "toggleMaximize" || op == "startDragging" || op == "create";
    EXPECT_TRUE(query && !changes) << name;
  }
}

TEST(PermissionsTest, OriginOfAPageAddress) {
  const std::pair<const char*, const char*> cases[] = {
      {"vantor://localhost/index.html", "vantor://localhost"},
      {"vantor://localhost", "vantor://localhost"},
      {"VANTOR://LocalHost/games/1?x#y", "vantor://localhost"},
      {"vantor://localhost.evil.example/", "vantor://localhost.evil.example"},
      {"https://sso.vantor.example:8443/login?next=/", "https://sso.vantor.example:8443"},
      {"vantor://user@localhost/", ""},
      {"about:blank", ""},
      {"data:text/html,hi", ""},
      {"", ""},
      {"://localhost/", ""},
  };
  for (const auto& [url, origin] : cases) EXPECT_EQ(originOf(url), origin) << url;
  EXPECT_TRUE(decide(originOf("vantor://localhost/user/profile"), "main", "updater.checkUpdate").allowed());
}

}  // namespace
}  // namespace vantor::permissions
