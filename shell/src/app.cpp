#include "app.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <pthread.h>
#include <spawn.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>

#include "automation.h"
#include "autostart.h"
#include "bridge.h"
#include "app_protocol.h"
#include "bridge_operations.h"
#include "identity.h"
#include "log.h"
#include "notifier.h"
#include "single_instance.h"
#include "tray.h"
#include "updater.h"

#ifndef VANTOR_SIGN_ON_ORIGINS
#error "VANTOR_SIGN_ON_ORIGINS must be set by the build"
#endif

extern char** environ;

namespace vantor {
namespace {

constexpr std::string_view kTarget = "vantor::app";
constexpr int kFailureExitCode = 101;
constexpr std::size_t kContextThreadStack = 8u * 1024 * 1024;

bool logStarted = false;

[[noreturn]] void stop(const std::string& message) {
  if (logStarted) log::error(kTarget, message);
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stdout);
  log::stop();
  std::exit(kFailureExitCode);
}

// The facilities, initialised in this order when the application is built and told about the
// end in the same order.
enum class Facility { SingleInstance, Updater, Process, Notification, Log };
constexpr Facility kFacilityOrder[] = {Facility::SingleInstance, Facility::Updater, Facility::Process,
                                       Facility::Notification, Facility::Log};

// Start-up step 4: the context is made on a thread of its own with an 8 MiB stack, which the main
// thread waits for; the thread does nothing else.
Result<AppContext> createContextOnStartupThread() {
  struct Job {
    std::optional<Result<AppContext>> result;
  } job;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kContextThreadStack);
  pthread_t thread;
  const int failed = pthread_create(
      &thread, &attributes,
      [](void* data) -> void* {
        auto* job = static_cast<Job*>(data);
        try {
          job->result.emplace(createAppContext());
        } catch (const std::exception& e) {
          job->result.emplace(fail(e.what()));
        } catch (...) {
          job->result.emplace(fail("unknown error"));
        }
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attributes);
  if (failed) stop(std::string("unable to create thread with 8MiB stack: ") + std::strerror(failed));
  pthread_join(thread, nullptr);
  return std::move(*job.result);
}

// The tray follows the window. It is built once the window's first frame is on screen, so the
// page's first requests, which this thread answers, do not wait behind it; if no frame comes,
// it is built anyway after this long.
constexpr guint kTrayAtTheLatestMs = 3000;

gboolean onQuitSignal(gpointer app) {
  try {
    log::info(kTarget, "Termination signal received");
    static_cast<App*>(app)->quit(0);
  } catch (...) {
    stop("error while running deskapp application: the quit routine failed");
  }
  return G_SOURCE_CONTINUE;
}

// The new copy is on its own from here: this process ends right after.
bool startAgain(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> argvText{program.string()};
  argvText.insert(argvText.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& arg : argvText) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (const int error = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ); error != 0) {
    std::fprintf(stderr, "Could not start %s again: %s\n", program.c_str(), std::strerror(error));
    return false;
  }
  return true;
}

std::vector<std::string> splitWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(" \t,", at)) != std::string_view::npos) {
    const std::size_t end = text.find_first_of(" \t,", at);
    words.emplace_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    at = end;
  }
  return words;
}

void showRevealRequests(Window& window) {
  window.show();
  window.unminimize();
  window.focus();
}

}  // namespace

Result<AppContext> createAppContext() {
  AppContext context;
  context.mainWindow = mainWindowConfig();
  context.icon = drawDefaultIcon();
  context.assets = &embeddedAssets();
  const AssetEntry* entry = findEntry(*context.assets, "/index.html");
  if (!entry) return fail("the asset table has no entry page \"/index.html\"");
  // The sign-on site is where the client's service sends it to sign in: the service's own
  // origin, and whatever other origins the build names for a sign-on site of its own.
  if (auto page = findCompressed(*context.assets, "/index.html")) {
    if (auto html = decode(*page, entry->decodedSize)) {
      const std::string_view text(reinterpret_cast<const char*>(html->data()), html->size());
      if (auto origin = navigation::serviceOriginOfEntryPage(text)) context.navigation.signOnOrigins.push_back(*origin);
    }
  }
  std::vector<std::string> extra = splitWords(VANTOR_SIGN_ON_ORIGINS);
  for (auto& origin : testSignOnOrigins()) extra.push_back(std::move(origin));
  for (const std::string& address : extra) {
    if (auto origin = navigation::webOrigin(address)) context.navigation.signOnOrigins.push_back(*origin);
  }
  return context;
}

App::App(AppContext context) : context_(std::move(context)) {}

App::~App() = default;

Window* App::window(std::string_view label) const {
  if (mainWindow_ && mainWindow_->label() == label) return mainWindow_.get();
  return nullptr;
}

void App::quit(int code) {
  if (quitting_) return;
  quitting_ = true;
  exitCode_ = code;
  log::info(kTarget, "Quitting");
  auto endLoop = [this] {
    if (loop_) g_main_loop_quit(loop_);
  };
  if (Window* main = window("main")) {
    main->hide();
    main->flushStorageThen(endLoop);
  } else {
    endLoop();
  }
}

void App::restart() {
  if (quitting_) return;
  restartRequested_ = true;
  quit(0);
}

void revealMainWindow(App& app) {
  if (Window* main = app.window("main")) showRevealRequests(*main);
}

void onSecondInstance(App& app, const std::vector<std::string>& commandLine, const std::string&) {
  const std::span<const std::string> arguments =
      commandLine.empty() ? std::span<const std::string>() : std::span(commandLine).subspan(1);
  const links::LaunchRequest launch = links::readLaunchArguments(arguments);
  for (const std::string& refused : launch.refused) log::warn(kTarget, "Ignored a link that is not a client address: " + refused);
  // The session starting a copy while one runs already changes nothing.
  if (launch.hidden && launch.clientAddress.empty()) {
    log::info(kTarget, "Another launch of the program, started hidden: nothing to show");
    return;
  }
  log::info(kTarget, "Another launch of the program: showing the main window");
  if (Window* main = app.window("main"); main && !launch.clientAddress.empty()) main->goTo(launch.clientAddress);
  revealMainWindow(app);
}

void onMainWindowEvent(App& app, Window& window, WindowEvent& event) {
  if (event.kind != WindowEvent::Kind::CloseRequested || window.label() != "main") return;
  event.closeCancelled = true;
  if (app.trayCanRevealWindow()) {
    window.hide();
    return;
  }
  log::info(kTarget, "No tray host to bring the window back: closing it ends the program");
  app.quit(0);
}

void onTrayMenuEvent(App& app, std::string_view itemId) {
  switch (tray::menuAction(itemId)) {
    case tray::MenuAction::RevealMain:
      revealMainWindow(app);
      break;
    case tray::MenuAction::ToggleAutostart:
      // A failure leaves the mark where the setting is; the log says why.
      (void)app.setStartWithSession(!app.startsWithSession());
      break;
    case tray::MenuAction::Quit:
      app.quit(0);
      break;
    case tray::MenuAction::Ignore:
      break;
  }
}

void onTrayIconEvent(App& app, const tray::IconEvent& event) {
  Window* main = app.window("main");
  const std::optional<bool> visible = main ? std::optional<bool>(main->isVisible()) : std::nullopt;
  switch (tray::iconAction(event, visible)) {
    case tray::IconAction::Hide:
      main->hide();
      break;
    case tray::IconAction::Reveal:
      showRevealRequests(*main);
      break;
    case tray::IconAction::Ignore:
      break;
  }
}

Status setupTray(App& app) {
  Result<const AppIndicatorApi*> api = loadAppIndicator();
  if (!api) return api.failure();
  const std::string iconDirectory =
      (std::filesystem::path(g_get_user_data_dir()) / identity::kIdentifier / "icons").string();
  auto tray = Tray::create(**api, app.context_.icon, iconDirectory,
                           [&app](std::string_view itemId) { onTrayMenuEvent(app, itemId); });
  if (!tray) return tray.failure();
  app.tray_ = std::move(tray.value());
  app.tray_->setChecked(tray::kAutostartItem, app.startsWithSession());
  return {};
}

void App::setupTrayOnce() {
  if (traySetUp_) return;
  traySetUp_ = true;
  traySchedule_.cancel();
  if (Status tray = setupTray(*this); !tray) {
    const bool libraryMissing = tray.error().rfind("Failed to load ayatana-appindicator3", 0) == 0;
    stop(libraryMissing ? tray.error() : "Failed to setup app: " + tray.error());
  }
}

bool App::startsWithSession() const { return autostart::enabled(g_get_user_config_dir()); }

Status App::setStartWithSession(bool on) {
  Status changed = on ? autostart::enable(g_get_user_config_dir(), ownProgram_) : autostart::disable(g_get_user_config_dir());
  if (changed)
    log::info(kTarget, on ? "Starting with the session: on" : "Starting with the session: off");
  else
    log::warn(kTarget, "Could not change starting with the session: " + changed.error());
  if (tray_) tray_->setChecked(tray::kAutostartItem, startsWithSession());
  return changed;
}

bool App::trayCanRevealWindow() {
  // The tray is built a moment after the window; a close before that builds it now.
  setupTrayOnce();
  return tray_ && tray_->hostPresent();
}

void createMainWindow(App& app) {
  Window::Options options;
  options.config = app.context_.mainWindow;
  if (!app.launch_.clientAddress.empty()) options.config.url = std::string(kAppOrigin) + app.launch_.clientAddress;
  // Started with the session, the program waits in the tray; with no tray to wait in, it shows
  // its window as on any other start.
  if (app.launch_.hidden) {
    options.startHidden = trayHostPresentNow();
    if (!options.startHidden) log::info(kTarget, "Started hidden, but there is no tray host: showing the window");
  }
  options.assets = app.context_.assets;
  options.icon = &app.context_.icon;
  options.storage = defaultWebStorageDirs();
  options.automation = automationRequested(ownCommandLine());
  options.navigation = app.context_.navigation;
  options.onEvent = [&app](Window& window, WindowEvent& event) { onMainWindowEvent(app, window, event); };
  options.beforeFirstLoad = [&app](Window& window) {
    auto bridge = bridge::Bridge::attach(window.webView(), window.label());
    bridge::addResourceOperations(*bridge);
    bridge::addUpdaterOperations(*bridge, app.updater_);
    bridge::addNotificationOperations(*bridge, app.notifier_);
    bridge::addProcessOperations(*bridge, {[&app](int code) { app.quit(code); }, [&app] { app.restart(); }});
    bridge::addAppQueries(*bridge, app.updater_->config().installation.kind);
    bridge::addWindowQueries(*bridge, window.gtkWindow(), window.webView());
    bridge::addSteamOperations(*bridge, g_get_home_dir());
    bridge::addAutostartOperations(*bridge, {[&app] { return app.startsWithSession(); },
                                             [&app] { return app.tray_ ? app.tray_->hostPresent() : trayHostPresentNow(); },
                                             [&app](bool on) { return app.setStartWithSession(on); }});
    app.bridge_ = std::move(bridge);
  };
  auto buildTray = [](gpointer data) -> gboolean {
    auto& app = *static_cast<App*>(data);
    app.traySchedule_.finished();
    try {
      app.setupTrayOnce();
    } catch (const std::exception& e) {
      stop(std::string("Failed to setup app: ") + e.what());
    } catch (...) {
      stop("Failed to setup app: unknown error");
    }
    return G_SOURCE_REMOVE;
  };
  // Not from inside the paint itself: the next turn of the loop.
  options.onFirstPaint = [&app, buildTray] { app.traySchedule_ = SourceHandle(g_idle_add(buildTray, &app)); };
  // A hidden window paints nothing: its tray is the way in, at once.
  app.traySchedule_ = SourceHandle(options.startHidden ? g_idle_add(buildTray, &app)
                                                       : g_timeout_add(kTrayAtTheLatestMs, buildTray, &app));
  app.mainWindow_ = Window::create(std::move(options));
}

void run() {
  // The web process inherits this environment. The optimising script compilers cost the web
  // process about 7 MB of code and compiled output and gain the client nothing measurable: its
  // hot paths (sorting and filtering a 10,000-game library) ran as fast on the first compiler
  // alone, while the interpreter alone took up to twice as long. Set before any thread exists
  // (setenv is not thread-safe); an explicit setting in the environment wins.
  g_setenv("JSC_useDFGJIT", "0", FALSE);
  g_setenv("JSC_useFTLJIT", "0", FALSE);
  g_setenv("JSC_useRegExpJIT", "0", FALSE);

  // Steps 1-3: the facilities and callbacks are fixed above; step 4 builds the context.
  Result<AppContext> context = createContextOnStartupThread();
  if (!context) stop("The application context failed during creation: " + context.error());
  App app(std::move(context.value()));

  // Step 5: build the application, facility by facility in registration order. A second copy
  // stops at the single instance, before any window exists.
  for (Facility facility : kFacilityOrder) {
    switch (facility) {
      case Facility::SingleInstance: {
        auto instance = SingleInstance::start(SingleInstanceSettings::forIdentifier(identity::kIdentifier),
                                              [&app](std::vector<std::string> commandLine, std::string cwd) {
                                                onSecondInstance(app, commandLine, cwd);
                                              });
        if (!instance) stop(instance.error());
        if (instance.value()->role() == SingleInstance::Role::Forwarded) {
          instance.value().reset();
          std::exit(0);
        }
        app.singleInstance_ = std::move(instance.value());
        break;
      }
      case Facility::Updater:
        app.updater_ = std::make_shared<const updater::Updater>(updater::startupConfig());
        break;
      case Facility::Process: {
        // A single-file image is started again through the image, not the file mounted from it.
        const install::Installation& installation = app.updater_->config().installation;
        std::error_code ignored;
        app.ownProgram_ = installation.kind == install::Kind::AppImage
                              ? installation.image
                              : std::filesystem::read_symlink("/proc/self/exe", ignored);
        const std::vector<std::string> commandLine = ownCommandLine();
        if (!commandLine.empty()) {
          const std::span<const std::string> arguments = std::span(commandLine).subspan(1);
          app.launch_ = links::readLaunchArguments(arguments);
          app.ownArguments_ = links::argumentsForRestart(arguments);
        }
        break;
      }
      case Facility::Notification:
        app.notifier_ = std::make_shared<const notifier::Notifier>(app.context_.icon, notifier::defaultIconFile());
        break;
      case Facility::Log: {
        log::Settings settings;
        settings.directory = log::defaultDirectory();
        if (auto error = log::start(settings)) stop(*error);
        logStarted = true;
        log::info(kTarget, std::string(identity::kProductName) + " " + std::string(identity::kVersion) + " starting");
        {
          const std::string_view kind = install::kindName(app.updater_->config().installation.kind);
          log::info(kTarget, "Installation kind: " + (kind.empty() ? std::string("unknown (updates cannot be installed)")
                                                                  : std::string(kind)));
        }
        {
          std::string origins;
          for (const auto& origin : app.context_.navigation.signOnOrigins) origins += " " + origin;
          log::info(kTarget, "Sign-on site:" + (origins.empty() ? std::string(" none") : origins));
        }
        for (const std::string& refused : app.launch_.refused)
          log::warn(kTarget, "Ignored a link that is not a client address: " + refused);
        if (!app.launch_.clientAddress.empty()) log::info(kTarget, "Starting on " + app.launch_.clientAddress);
        if (app.singleInstance_->role() == SingleInstance::Role::Unprotected)
          log::warn(kTarget, "Running without single-instance protection: " + app.singleInstance_->unprotectedReason());
        break;
      }
    }
  }

  g_set_prgname(std::string(identity::kIdentifier).c_str());
  g_set_application_name(std::string(identity::kProductName).c_str());
  if (!gtk_init_check(nullptr, nullptr))
    stop("error while running deskapp application: cannot open the display");

  // Step 6: the event loop; when it is ready, the window and then the tray.
  GMainLoopPtr loop(g_main_loop_new(nullptr, FALSE));
  app.loop_ = loop.get();
  SourceHandle terminate(g_unix_signal_add(SIGTERM, onQuitSignal, &app));
  SourceHandle interrupt(g_unix_signal_add(SIGINT, onQuitSignal, &app));
  g_idle_add_full(
      G_PRIORITY_DEFAULT, [](gpointer data) -> gboolean {
        auto& app = *static_cast<App*>(data);
        try {
          createMainWindow(app);  // the tray follows, see setupTrayOnce
        } catch (const std::exception& e) {
          stop(std::string("error while running deskapp application: ") + e.what());
        } catch (...) {
          stop("error while running deskapp application: unknown error");
        }
        return G_SOURCE_REMOVE;
      },
      &app, nullptr);
  g_main_loop_run(loop.get());

  // Every facility is told the program is ending, in registration order.
  for (Facility facility : kFacilityOrder) {
    switch (facility) {
      case Facility::SingleInstance:
        app.singleInstance_->release();
        break;
      case Facility::Updater:  // a download still running ends with the process
      case Facility::Notification:
        break;
      case Facility::Process:
        if (app.restartRequested_) log::info(kTarget, "Restarting " + app.ownProgram_.string());
        break;
      case Facility::Log:
        log::info(kTarget, "Exiting with code " + std::to_string(app.exitCode_));
        log::stop();
        break;
    }
  }
  std::fflush(stdout);
  if (app.restartRequested_ && !startAgain(app.ownProgram_, app.ownArguments_)) std::exit(kFailureExitCode);
  std::exit(app.exitCode_);
}

}  // namespace vantor
