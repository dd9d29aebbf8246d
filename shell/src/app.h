#pragma once
// The program: start-up in its fixed order, the callbacks of the window, the tray and the single
// instance, and the way out.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app_link.h"
#include "result.h"
#include "tray_rules.h"
#include "window.h"

namespace vantor {

class SingleInstance;
class Tray;
class App;
namespace bridge {
class Bridge;
}
namespace notifier {
class Notifier;
}
namespace updater {
class Updater;
}

// The whole program; ends the process (0 after "quit", 101 on a start-up failure).
[[noreturn]] void run();

// Built on the start-up thread before the event loop runs; read-only afterwards.
struct AppContext {
  WindowConfig mainWindow;
  IconPixels icon{};
  const AssetTable* assets = nullptr;
  navigation::Allowed navigation;
};
Result<AppContext> createAppContext();

// The application handle the callbacks act on.
class App {
 public:
  explicit App(AppContext context);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  const AppContext& context() const { return context_; }
  // The window with this label, or nullptr.
  Window* window(std::string_view label) const;

  // The orderly way out: the window is hidden, the web view's storage reaches the disk, then the
  // event loop ends and every facility is told; `run` exits with `code`.
  void quit(int code);
  // The same way out, then the program file is started again with the same arguments.
  void restart();

  // Whether a hidden window could be brought back: a tray host shows the item.
  bool trayCanRevealWindow();

  // Starting with the session: an autostart entry that starts this program file hidden. The tray's
  // check item follows the setting, whichever way it was changed.
  bool startsWithSession() const;
  Status setStartWithSession(bool on);

 private:
  friend void run();
  friend Status setupTray(App& app);
  friend void createMainWindow(App& app);
  void setupTrayOnce();

  AppContext context_;
  std::unique_ptr<SingleInstance> singleInstance_;
  std::shared_ptr<const updater::Updater> updater_;
  std::shared_ptr<const notifier::Notifier> notifier_;
  // What a restart starts again: the program file (the image for a single-file image) and the
  // arguments this copy was started with.
  std::filesystem::path ownProgram_;
  std::vector<std::string> ownArguments_;
  bool restartRequested_ = false;
  // What this launch asked for: a client address to start on, starting hidden in the tray.
  links::LaunchRequest launch_;
  std::unique_ptr<Window> mainWindow_;
  // After the window: it goes first, while the web view it serves still exists.
  std::shared_ptr<bridge::Bridge> bridge_;
  std::unique_ptr<Tray> tray_;
  bool traySetUp_ = false;
  SourceHandle traySchedule_;
  GMainLoop* loop_ = nullptr;
  bool quitting_ = false;
  int exitCode_ = 0;
};

// Shows the main window, takes it out of the minimised state and focuses it; each request on its own.
void revealMainWindow(App& app);
void onSecondInstance(App& app, const std::vector<std::string>& commandLine, const std::string& workingDirectory);
// Only a close request of the window labelled "main" is acted on: it hides the window, which the
// tray brings back; with no tray host on the desktop nothing could, so the program ends instead.
void onMainWindowEvent(App& app, Window& window, WindowEvent& event);
void onTrayMenuEvent(App& app, std::string_view itemId);
// For trays that report clicks on the icon; app-indicator trays report only menu activations.
void onTrayIconEvent(App& app, const tray::IconEvent& event);
Status setupTray(App& app);

}  // namespace vantor
