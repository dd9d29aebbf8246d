#pragma once
// What the integration tests need to drive the real program: a private home per launch, the
// process in its own process group with its output captured, the X server (windows, close
// requests, sizes) and the session bus. The tests run under scripts/with-display.
#include <X11/Xlib.h>
#include <gio/gio.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantor::test {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

std::string releaseProgram();
std::string automationProgram();

// Runs the default GLib main context (the fake tray host lives there) while waiting.
void pump(Millis duration);
bool waitUntil(const std::function<bool()>& condition, Millis timeout);

// A fresh HOME with its own XDG directories, removed afterwards: the log and the web view's
// storage of one test never meet another's.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path dataDir() const { return root_ / "data"; }
  std::filesystem::path logFile() const;
  std::map<std::string, std::string> environment() const;

 private:
  std::filesystem::path root_;
};

struct LaunchOptions {
  std::string program = releaseProgram();
  std::vector<std::string> args;
  // Added to (or replacing) the test's own environment; an empty optional removes the variable.
  std::map<std::string, std::optional<std::string>> env;
};

class Process {
 public:
  // Starts the program in a process group of its own; stdout and stderr go to files under `home`.
  Process(const TempHome& home, const LaunchOptions& options);
  ~Process();  // whatever is left of the group is killed
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  std::string output() const;
  std::string errors() const;
  bool waitForOutput(const std::string& needle, Millis timeout = 30s) const;

  bool running();
  // The exit code, or nothing when the process did not end in time or ended by a signal.
  std::optional<int> waitExit(Millis timeout = 30s);
  // Waits for the program to end and kills what is left of its group the moment it does, as a
  // session manager that cleans up after a program's main process would.
  std::optional<int> waitExitThenKillGroup(Millis timeout = 30s);
  void signal(int signo) const;
  // Kills every process left in the group (the web engine's helpers), as a session ending would.
  void killGroup() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::filesystem::path stdoutFile_, stderrFile_;
};

// The X server of the test display. Without a window manager, toplevel windows are children of
// the root window and close requests are WM_DELETE_WINDOW client messages sent by the test.
class XDisplay {
 public:
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  std::vector<::Window> windowsTitled(const std::string& title);
  std::optional<::Window> waitForWindow(const std::string& title, Millis timeout = 30s);
  bool isViewable(::Window window);
  std::pair<int, int> size(::Window window);
  std::optional<std::pair<int, int>> minimumSizeHint(::Window window);
  void requestClose(::Window window);
  void resize(::Window window, int width, int height);
  // Plays an XEmbed system tray: a window of ours owns the screen's tray selection.
  void actAsXEmbedTray();

 private:
  Display* display_ = nullptr;
};

GDBusConnection* sessionBus();
bool nameHasOwner(const std::string& name);

// Plays the desktop's tray: owns org.kde.StatusNotifierWatcher on the test bus, takes the item's
// registration, and reads and clicks its menu over com.canonical.dbusmenu as a tray host does.
class FakeTrayHost {
 public:
  FakeTrayHost();
  ~FakeTrayHost();
  FakeTrayHost(const FakeTrayHost&) = delete;
  FakeTrayHost& operator=(const FakeTrayHost&) = delete;

  bool waitForItem(Millis timeout = 30s);
  std::string itemStringProperty(const std::string& name);
  struct MenuEntry {
    int id;
    std::string label;
    std::string toggleType;  // "checkmark" for a check item, else empty
    int toggleState = -1;    // 1 checked, 0 not, -1 not said
  };
  std::vector<MenuEntry> menu();
  // Sends "clicked" to the menu entry with this label; false when there is none.
  bool click(const std::string& label);

 private:
  static void onMethodCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method,
                           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* onGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                                 GError**, gpointer self);
  std::string menuPath();

  guint owner_ = 0;
  guint registration_ = 0;
  GDBusNodeInfo* node_ = nullptr;
  std::string itemService_, itemPath_;
};

inline constexpr const char* kTitle = "Вантор Хаб";
inline constexpr const char* kBusName = "com.vantor.desktop.SingleInstance";

}  // namespace vantor::test
