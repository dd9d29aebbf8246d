#include "window.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "app_protocol.h"
#include "automation.h"
#include "crash_page.h"
#include "desktop_open.h"
#include "icon_file.h"
#include "identity.h"
#include "log.h"
#include "scheme_handler.h"

namespace vantor {
namespace {

constexpr std::string_view kTarget = "vantor::window";

// WebKit opens a local-storage transaction on the first write of a batch and commits it 500 ms
// later on the storage process's work queue. Waiting past that, then asking the same queue for a
// storage listing, guarantees the commit ran before the listing's answer arrives.
constexpr guint kStorageCommitWaitMs = 650;
// If the storage process does not answer (it crashed), exiting must not hang.
constexpr guint kFlushDeadlineMs = 3000;

std::filesystem::path userDir(const char* base) { return std::filesystem::path(base) / identity::kIdentifier; }

// Addresses come from pages: control characters must not forge log records, and a data: address
// may be megabytes long.
std::string loggable(std::string_view uri) {
  constexpr std::size_t kMost = 200;
  std::string out;
  for (const char ch : uri.substr(0, kMost)) out += static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F ? '?' : ch;
  if (uri.size() > kMost) out += "…";
  return out;
}

// Signal handlers are called from C: nothing may unwind through them.
void noteFailure() noexcept {
  try {
    log::error(kTarget, "A window callback failed");
  } catch (...) {
  }
}

template <class F>
void guarded(F&& f) noexcept {
  try {
    f();
  } catch (...) {
    noteFailure();
  }
}

template <class F, class R>
R guarded(F&& f, R fallback) noexcept {
  try {
    return f();
  } catch (...) {
    noteFailure();
    return fallback;
  }
}

}  // namespace

WindowConfig mainWindowConfig() {
  WindowConfig config;
  config.label = "main";
  config.title = "Вантор Хаб";
  config.url = std::string(kAppOrigin) + "/";
  config.width = 1280;
  config.height = 800;
  config.minWidth = 960;
  config.minHeight = 600;
  return config;
}

WebStorageDirs defaultWebStorageDirs() {
  return {userDir(g_get_user_data_dir()) / "webview", userDir(g_get_user_cache_dir()) / "webview"};
}

std::unique_ptr<Window> Window::create(Options options) {
  auto window = std::make_unique<Window>(Passkey{}, std::move(options));
  window->build();
  return window;
}

Window::Window(Passkey, Options options)
    : options_(std::move(options)), cancellable_(GObjectPtr<GCancellable>::adopt(g_cancellable_new())) {}

Window::~Window() {
  g_cancellable_cancel(cancellable_.get());
  connections_.clear();
  linkFailureClosed_.disconnect();
  if (linkFailure_) gtk_widget_destroy(linkFailure_.get());
  firstPaint_.disconnect();
  if (window_) gtk_widget_destroy(window_);
}

void Window::build() {
  const WindowConfig& config = options_.config;

  auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", options_.storage.data.c_str(), "base-cache-directory", options_.storage.cache.c_str(),
      nullptr));
  context_ = GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
  registerAppProtocol(context_.get(), *options_.assets);

  auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
  // Without a GPU the accelerated path costs about 75 MB in the web process and gains nothing.
  webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // The client is one page application: a page kept for going back to another document is never
  // used, and it draws nothing with WebGL and plays no generated sound.
  webkit_settings_set_enable_page_cache(settings.get(), FALSE);
  webkit_settings_set_enable_webaudio(settings.get(), FALSE);
  webkit_settings_set_enable_webgl(settings.get(), FALSE);
  // A window the client opens once the service has answered a click (the payment form) comes after
  // the click's moment has passed, and would be dropped silently. Nothing opens inside the app
  // anyway: every new-window request goes through the rule below, which hands only http and https
  // addresses to the desktop's browser.
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), TRUE);

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "settings",
                                       settings.get(), "is-controlled-by-automation",
                                       options_.automation ? TRUE : FALSE, nullptr));
  if (options_.automation) enableAutomation(context_.get(), view_);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, config.width, config.height);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  GdkGeometry geometry{};
  geometry.min_width = config.minWidth;
  geometry.min_height = config.minHeight;
  gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  if (options_.icon) {
    gtk_window_set_icon(window, iconPixbuf(*options_.icon).get());
  }
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));

  connections_.push_back(connectSignal(window_, "delete-event", onDelete, this));
  connections_.push_back(connectSignal(view_, "load-changed", onLoadChanged, this));
  connections_.push_back(connectSignal(view_, "decide-policy", onDecidePolicy, this));
  connections_.push_back(connectSignal(view_, "create", onCreate, this));
  connections_.push_back(connectSignal(view_, "web-process-terminated", onWebProcessTerminated, this));

  if (options_.beforeFirstLoad) options_.beforeFirstLoad(*this);
  webkit_web_view_load_uri(view_, config.url.c_str());
  if (options_.startHidden) {
    gtk_widget_show(GTK_WIDGET(view_));  // shown with the window once it is
  } else {
    gtk_widget_show_all(window_);
    gtk_window_present(window);
  }
  log::info(kTarget, "Window \"" + config.label + "\" created");
}

void Window::show() { gtk_widget_show(window_); }
void Window::unminimize() { gtk_window_deiconify(GTK_WINDOW(window_)); }
void Window::focus() { gtk_window_present(GTK_WINDOW(window_)); }
void Window::hide() { gtk_widget_hide(window_); }
bool Window::isVisible() const { return gtk_widget_get_visible(window_); }

void Window::flushStorageThen(std::function<void()> done) {
  flushWaiters_.push_back(std::move(done));
  if (flushDelay_ || flushDeadline_) return;  // a flush is under way; it serves this caller too

  flushDeadline_ = SourceHandle(g_timeout_add(kFlushDeadlineMs, [](gpointer self) -> gboolean {
    auto* window = static_cast<Window*>(self);
    window->flushDeadline_.finished();
    log::warn(kTarget, "The web view's storage did not confirm its last writes in time");
    window->finishFlush();
    return G_SOURCE_REMOVE;
  }, this));
  flushDelay_ = SourceHandle(g_timeout_add(kStorageCommitWaitMs, [](gpointer self) -> gboolean {
    auto* window = static_cast<Window*>(self);
    window->flushDelay_.finished();
    webkit_website_data_manager_fetch(webkit_web_context_get_website_data_manager(window->context_.get()),
                                      WEBKIT_WEBSITE_DATA_LOCAL_STORAGE, window->cancellable_.get(),
                                      onStorageFetched, window);
    return G_SOURCE_REMOVE;
  }, this));
}

void Window::onStorageFetched(GObject* source, GAsyncResult* result, gpointer self) {
  GErrorPtr error;
  GList* records = webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, error.out());
  g_list_free_full(records, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
  if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;  // window is gone
  static_cast<Window*>(self)->finishFlush();
}

void Window::finishFlush() {
  flushDelay_.cancel();
  flushDeadline_.cancel();
  auto waiters = std::exchange(flushWaiters_, {});
  for (auto& done : waiters) {
    try {
      if (done) done();
    } catch (...) {
      log::error(kTarget, "A storage-flush callback failed");
    }
  }
}

gboolean Window::onDelete(GtkWidget*, GdkEvent*, gpointer self) {
  return guarded(
      [&]() -> gboolean {
        auto* window = static_cast<Window*>(self);
        WindowEvent event{WindowEvent::Kind::CloseRequested};
        if (window->options_.onEvent) window->options_.onEvent(*window, event);
        return event.closeCancelled ? TRUE : FALSE;
      },
      TRUE);
}

void Window::onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto* window = static_cast<Window*>(self);
  guarded(
      [&] {
        if (!window->loadedOnce_) {
          window->loadedOnce_ = true;
          // The next frame drawn after the entry page loaded is its first paint.
          window->firstPaint_ =
              SignalConnection(view, g_signal_connect_after(view, "draw", G_CALLBACK(onDrawAfterLoad), window));
        }
        runTestProbe(view, window->cancellable_.get());
      });
}

gboolean Window::onDrawAfterLoad(GtkWidget*, cairo_t*, gpointer self) {
  auto* window = static_cast<Window*>(self);
  guarded(
      [&] {
        const char* uri = webkit_web_view_get_uri(window->view_);
        log::info(kTarget, std::string("Entry page painted: ") + (uri ? uri : ""));
        // Disconnecting from inside the handler is safe; the connection object only forgets it.
        window->firstPaint_.disconnect();
        if (auto painted = std::exchange(window->options_.onFirstPaint, nullptr)) painted();
      });
  return FALSE;
}

void Window::loadLater(std::string uri) {
  appLoad_ = std::move(uri);
  appLoadSource_ = SourceHandle(g_idle_add(
      [](gpointer data) -> gboolean {
        auto* window = static_cast<Window*>(data);
        window->appLoadSource_.finished();
        webkit_web_view_load_uri(window->view_, window->appLoad_.c_str());
        return G_SOURCE_REMOVE;
      },
      this));
}

gboolean Window::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                gpointer self) {
  return guarded(
      [&]() -> gboolean {
        auto* window = static_cast<Window*>(self);
        std::string address;
        navigation::Decision verdict = navigation::Decision::Allow;
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
          auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
          const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
          address = uri ? uri : "";
          verdict = navigation::decideOnResponse(
              address, webkit_response_policy_decision_is_main_frame_main_resource(response),
              window->options_.navigation);
        } else {
          WebKitNavigationAction* action =
              webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
          const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
          address = uri ? uri : "";
          navigation::NavigationRequest request;
          request.uri = address;
          request.newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
          request.redirect = webkit_navigation_action_is_redirect(action);
          // Only a clicked link is surely the window's own navigation: a click may as well have
          // made a frame, so anything else waits for its response to say which frame it is for.
          request.linkClicked = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
          verdict = navigation::decide(request, window->options_.navigation);
          // "Перезапустить" on the crash page: the client starts again with a clean count.
          if (window->showingCrashPage_ && !request.newWindow && navigation::isAppAddress(address)) {
            window->showingCrashPage_ = false;
            window->crashLimit_.reset();
            log::info(kTarget, "Restarting the client after repeated crashes");
            verdict = navigation::Decision::LoadFromShell;
          }
        }
        switch (verdict) {
          case navigation::Decision::Allow:
          case navigation::Decision::DecideOnResponse:
            return FALSE;
          case navigation::Decision::OpenInBrowser:
            window->openInBrowser(address);
            break;
          case navigation::Decision::Refuse:
            log::warn(kTarget, "Refused to open " + loggable(address));
            break;
          case navigation::Decision::LoadFromShell:
            window->loadLater(address);
            break;
        }
        webkit_policy_decision_ignore(decision);
        return TRUE;
      },
      FALSE);
}

GtkWidget* Window::onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  // There is only ever one window. Links with a target are settled in decide-policy; a script's
  // window.open comes here instead, and gets the same rule.
  auto* window = static_cast<Window*>(self);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  navigation::NavigationRequest request;
  request.uri = uri ? uri : "";
  request.newWindow = true;
  if (navigation::decide(request, window->options_.navigation) == navigation::Decision::OpenInBrowser) {
    window->openInBrowser(std::string(request.uri));
  } else {
    log::warn(kTarget, "Refused to open " + loggable(request.uri));
  }
  return nullptr;
}

void Window::goTo(const std::string& clientAddress) {
  const char* current = webkit_web_view_get_uri(view_);
  if (!loadedOnce_ || !current || !navigation::isAppAddress(current) || showingCrashPage_) {
    log::info(kTarget, "Loading the client at " + loggable(clientAddress));
    webkit_web_view_load_uri(view_, (std::string(kAppOrigin) + clientAddress).c_str());
    return;
  }
  log::info(kTarget, "Showing " + loggable(clientAddress) + " in the client");
  // The client's router follows the address of a history entry it is told was popped to.
  const std::string script = "(() => { const to = " + nlohmann::json(clientAddress).dump() +
                             "; if (location.pathname + location.search === to) return;"
                             " history.pushState(null, '', to);"
                             " dispatchEvent(new PopStateEvent('popstate', { state: null })); })();";
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

void Window::openInBrowser(const std::string& uri) {
  log::info(kTarget, "Opening in the browser: " + loggable(uri));
  openWithDesktop(uri, [this, alive = std::weak_ptr<int>(lifetime_), uri](Status opened) {
    if (opened) return;
    log::warn(kTarget, "Could not open a link in the browser: " + opened.error());
    if (alive.lock()) showLinkFailure(uri);
  });
}

void Window::showLinkFailure(const std::string& uri) {
  // The user clicked and nothing opened: they are told, and get the address to copy. One message
  // at a time: a second failure while it is shown replaces its address.
  if (!linkFailure_) {
    GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(window_), GTK_DIALOG_DESTROY_WITH_PARENT,
                                               GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s",
                                               std::string(kLinkFailureText).c_str());
    // The toolkit's own button text follows the system's language; the program speaks Russian.
    gtk_dialog_add_button(GTK_DIALOG(dialog), "Закрыть", GTK_RESPONSE_CLOSE);
    gtk_window_set_title(GTK_WINDOW(dialog), std::string(kLinkFailureTitle).c_str());
    g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    linkFailure_ = GObjectPtr<GtkWidget>::adoptFloating(dialog);
    // Forgotten once closed, so the next failure makes a new one.
    linkFailureClosed_ = connectSignal(dialog, "destroy", onLinkFailureClosed, this);
  }
  const std::string text = "Нет программы, которая открыла бы этот адрес. Скопируйте его и откройте в браузере:\n" +
                           loggable(uri);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(linkFailure_.get()), "%s", text.c_str());
  GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(linkFailure_.get()));
  GList* labels = gtk_container_get_children(GTK_CONTAINER(area));
  for (GList* item = labels; item; item = item->next)
    if (GTK_IS_LABEL(item->data)) gtk_label_set_selectable(GTK_LABEL(item->data), TRUE);
  g_list_free(labels);
  gtk_widget_show_all(linkFailure_.get());
  gtk_window_present(GTK_WINDOW(linkFailure_.get()));
}

void Window::onLinkFailureClosed(GtkWidget*, gpointer self) {
  auto* window = static_cast<Window*>(self);
  window->linkFailureClosed_.disconnect();
  window->linkFailure_.reset();
}

void Window::showCrashPage() {
  showingCrashPage_ = true;
  webkit_web_view_load_html(view_, crashPageHtml().c_str(), "about:blank");
}

void Window::onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self) {
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  auto* window = static_cast<Window*>(self);
  guarded([&] {
    log::error(kTarget, reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "The web process exceeded its memory limit"
                                                                            : "The web process crashed");
    // A crashed page leaves a blank window with no way back: start the client again, unless it
    // keeps crashing, when the shell's own page offers to try once more.
    if (window->crashLimit_.onCrash(CrashLimit::Clock::now()) == CrashLimit::Action::ShowErrorPage) {
      log::error(kTarget, "The web process crashed " + std::to_string(window->crashLimit_.recentCrashes()) +
                              " times within a minute; showing the error page instead of reloading");
      window->showCrashPage();
      return;
    }
    webkit_web_view_reload(view);
  });
}

}  // namespace vantor
