#pragma once
// The main window: a GTK window holding the web view that shows the client from the app protocol.
// Window requests never fail loudly; the caller decides what a close request means.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "asset_table.h"
#include "default_icon.h"
#include "crash_limit.h"
#include "glib_ptr.h"
#include "navigation_rules.h"

namespace vantor {

struct WindowConfig {
  std::string label;
  std::string title;
  std::string url;  // the entry page of the app protocol
  int width = 0, height = 0;
  int minWidth = 0, minHeight = 0;
};

WindowConfig mainWindowConfig();

// Where the web view keeps local storage, cookies and caches between runs.
struct WebStorageDirs {
  std::filesystem::path data;
  std::filesystem::path cache;
};
WebStorageDirs defaultWebStorageDirs();

// The message shown when the desktop has no program for a link the user clicked.
inline constexpr std::string_view kLinkFailureTitle = "Ссылка не открылась";
inline constexpr std::string_view kLinkFailureText = "Не удалось открыть ссылку";

struct WindowEvent {
  enum class Kind { CloseRequested };
  Kind kind = Kind::CloseRequested;
  bool closeCancelled = false;
};

class Window {
 public:
  using EventHandler = std::function<void(Window&, WindowEvent&)>;

  struct Options {
    WindowConfig config;
    const AssetTable* assets = nullptr;
    const IconPixels* icon = nullptr;
    WebStorageDirs storage;
    bool automation = false;  // hand the view to WebKitWebDriver (test program only)
    bool startHidden = false;  // load the client without showing the window
    navigation::Allowed navigation;  // the web origins besides the app the window may show
    EventHandler onEvent;
    // Runs once, on the first frame drawn after the entry page finished loading.
    std::function<void()> onFirstPaint;
    // Runs once the web view exists, before it loads anything: the bridge attaches here, so its
    // scripts are in the very first page.
    std::function<void(Window&)> beforeFirstLoad;
  };

  // Creates, shows and focuses the window (unless it starts hidden) and starts loading the entry page.
  static std::unique_ptr<Window> create(Options options);
  struct Passkey {};
  Window(Passkey, Options options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& label() const { return options_.config.label; }

  void show();
  void unminimize();
  void focus();
  void hide();
  bool isVisible() const;

  // Lets every local-storage write the page made before this call reach the disk, then runs
  // `done` on the main loop. WebKit commits local storage in batches, half a second after a batch
  // starts; a process that ends sooner loses the batch if the storage process goes down with it
  // (a session ending, a signal to the whole process group). Exit and restart go through here.
  void flushStorageThen(std::function<void()> done);

  // Shows the client address ("/games/42?x=1") checked by the caller. A client already shown
  // navigates there itself, as on the browser's back and forward buttons, keeping what it holds in
  // memory; any other page (the sign-on site, the crash page) gives way to the client loaded there.
  void goTo(const std::string& clientAddress);

  // Hands a web address to the desktop's browser; when no program takes it, the user is told in a
  // message beside the window instead of only the log.
  void openInBrowser(const std::string& uri);

  WebKitWebView* webView() const { return view_; }
  GtkWindow* gtkWindow() const { return GTK_WINDOW(window_); }

 private:
  void build();
  void finishFlush();
  // Loads an address on the next turn of the loop, outside the policy decision asking for it.
  void loadLater(std::string uri);
  void showCrashPage();
  void showLinkFailure(const std::string& uri);
  static void onLinkFailureClosed(GtkWidget*, gpointer self);

  static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer self);
  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static gboolean onDrawAfterLoad(GtkWidget*, cairo_t*, gpointer self);
  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
  static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer self);
  static void onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
  static void onStorageFetched(GObject*, GAsyncResult*, gpointer self);

  Options options_;
  GObjectPtr<WebKitWebContext> context_;
  GtkWidget* window_ = nullptr;   // owned by GTK as a toplevel; destroyed in the destructor
  WebKitWebView* view_ = nullptr;  // owned by window_
  GObjectPtr<GCancellable> cancellable_;
  std::vector<SignalConnection> connections_;
  SignalConnection firstPaint_;
  bool loadedOnce_ = false;
  CrashLimit crashLimit_;
  bool showingCrashPage_ = false;
  std::string appLoad_;
  SourceHandle appLoadSource_;

  GObjectPtr<GtkWidget> linkFailure_;
  SignalConnection linkFailureClosed_;
  // Answers that arrive on the loop after the window is gone check this first.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);

  std::vector<std::function<void()>> flushWaiters_;
  SourceHandle flushDelay_;
  SourceHandle flushDeadline_;
};

}  // namespace vantor
