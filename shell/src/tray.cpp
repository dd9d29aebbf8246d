#include "tray.h"

#include <dlfcn.h>

#include <filesystem>

#include "icon_file.h"
#include "log.h"
#include "tray_rules.h"
#include "xembed_tray.h"

namespace vantor {

// The subset of the app-indicator API the tray uses. Enum values are fixed by the library's ABI.
struct AppIndicatorApi {
  using NewWithPath = GObject* (*)(const gchar* id, const gchar* iconName, int category, const gchar* themePath);
  using SetStatus = void (*)(GObject*, int status);
  using SetMenu = void (*)(GObject*, GtkMenu*);
  using SetTitle = void (*)(GObject*, const gchar*);
  static constexpr int kCategoryApplicationStatus = 0;
  static constexpr int kStatusActive = 1;

  NewWithPath newWithPath = nullptr;
  SetStatus setStatus = nullptr;
  SetMenu setMenu = nullptr;
  SetTitle setTitle = nullptr;
};

namespace {

constexpr std::string_view kTarget = "vantor::tray";
constexpr const char* kIconName = "vantor-hub-tray";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

Result<AppIndicatorApi> openLibrary() {
  std::string reasons;
  for (const char* name : {"libayatana-appindicator3.so.1", "libappindicator3.so.1"}) {
    // Never closed: the library registers GObject types that must outlive every indicator.
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      reasons += std::string(reasons.empty() ? "" : "; ") + (why ? why : name);
      continue;
    }
    AppIndicatorApi api;
    api.newWithPath = reinterpret_cast<AppIndicatorApi::NewWithPath>(dlsym(handle, "app_indicator_new_with_path"));
    api.setStatus = reinterpret_cast<AppIndicatorApi::SetStatus>(dlsym(handle, "app_indicator_set_status"));
    api.setMenu = reinterpret_cast<AppIndicatorApi::SetMenu>(dlsym(handle, "app_indicator_set_menu"));
    api.setTitle = reinterpret_cast<AppIndicatorApi::SetTitle>(dlsym(handle, "app_indicator_set_title"));
    if (api.newWithPath && api.setStatus && api.setMenu && api.setTitle) return api;
    reasons += std::string(reasons.empty() ? "" : "; ") + name + " lacks the indicator functions";
  }
  return fail("Failed to load ayatana-appindicator3 or appindicator3 dynamic library: " + reasons);
}

// Whether some tray host would show an item now: a status-notifier host on the session bus, or an
// XEmbed tray on the X display.
bool trayHostPresent(GDBusConnection* bus) {
  if (bus) {
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner",
                                                  g_variant_new("(s)", kWatcherName), G_VARIANT_TYPE("(b)"),
                                                  G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (reply) {
      gboolean owned = FALSE;
      g_variant_get(reply, "(b)", &owned);
      g_variant_unref(reply);
      if (owned) return true;
    }
  }
  return xembedTrayPresent();
}

}  // namespace

bool trayHostPresentNow() {
  // The process's shared connection: the tray's own, once it exists.
  auto bus = GObjectPtr<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  return trayHostPresent(bus.get());
}

bool Tray::hostPresent() const { return trayHostPresent(bus_.get()); }

void Tray::setChecked(std::string_view itemId, bool checked) {
  for (const auto& binding : bindings_) {
    if (binding->id != itemId || !GTK_IS_CHECK_MENU_ITEM(binding->item)) continue;
    // Setting the mark activates the item, as a click would: the handler must not hear it.
    g_signal_handler_block(binding->item, binding->handler);
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(binding->item), checked);
    g_signal_handler_unblock(binding->item, binding->handler);
  }
}

Result<const AppIndicatorApi*> loadAppIndicator() {
  static const Result<AppIndicatorApi> loaded = openLibrary();
  if (!loaded) return loaded.failure();
  return &loaded.value();
}

Tray::Tray(Passkey, const AppIndicatorApi& api, MenuHandler onMenu) : api_(api), onMenu_(std::move(onMenu)) {}

Result<std::unique_ptr<Tray>> Tray::create(const AppIndicatorApi& api, const IconPixels& icon,
                                           const std::string& iconDirectory, MenuHandler onMenu) {
  auto tray = std::make_unique<Tray>(Passkey{}, api, std::move(onMenu));
  tray->iconDirectory_ = iconDirectory;

  GtkWidget* menu = gtk_menu_new();
  if (!menu) return fail("cannot create the tray menu");
  tray->menu_ = GObjectPtr<GtkWidget>::adoptFloating(menu);
  for (const tray::MenuItem& entry : tray::kMenu) {
    const std::string text(entry.text);
    GtkWidget* item =
        entry.check ? gtk_check_menu_item_new_with_label(text.c_str()) : gtk_menu_item_new_with_label(text.c_str());
    if (!item) return fail("cannot create the tray menu item \"" + std::string(entry.id) + "\"");
    auto& binding = tray->bindings_.emplace_back(std::make_unique<ItemBinding>(ItemBinding{tray.get(), entry.id, item}));
    SignalConnection activated = connectSignal(item, "activate", onItemActivated, binding.get());
    binding->handler = g_signal_handler_find(item, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, binding.get());
    tray->connections_.push_back(std::move(activated));
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    gtk_widget_show(item);
  }

  const std::filesystem::path iconFile = std::filesystem::path(iconDirectory) / (std::string(kIconName) + ".png");
  if (Status written = writeIconFile(icon, iconFile); !written) return fail("cannot write the tray icon: " + written.error());

  // The indicator library looks for the tray host and connects to the bus at the same time; when
  // the host answers first it builds its proxy on a connection it does not have yet and never
  // registers. With the shared connection already open, the connection always wins.
  tray->bus_ = GObjectPtr<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));

  if (trayHostPresent(tray->bus_.get())) {
    tray->showItem();
  } else {
    log::info(kTarget, "No tray host yet; the tray icon appears when one starts");
    tray->hostWatch_ = g_bus_watch_name_on_connection(tray->bus_.get(), kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                      onHostAppeared, nullptr, tray.get(), nullptr);
  }
  return tray;
}

void Tray::showItem() {
  const std::string id(tray::kTrayId);
  GObject* indicator = api_.newWithPath(id.c_str(), kIconName, AppIndicatorApi::kCategoryApplicationStatus,
                                        iconDirectory_.c_str());
  if (!indicator) {
    log::error(kTarget, "Cannot create the tray icon");
    return;
  }
  indicator_ = GObjectPtr<GObject>::adopt(indicator);
  // The item's title is what status-notifier hosts show on hover; the protocol has no other tooltip.
  api_.setTitle(indicator, std::string(tray::kTooltip).c_str());
  api_.setMenu(indicator, GTK_MENU(menu_.get()));
  api_.setStatus(indicator, AppIndicatorApi::kStatusActive);
  log::info(kTarget, "Tray icon \"" + id + "\" created");
}

void Tray::onHostAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer self) {
  auto* tray = static_cast<Tray*>(self);
  try {
    g_bus_unwatch_name(std::exchange(tray->hostWatch_, 0));
    if (!tray->indicator_) tray->showItem();
  } catch (...) {
    log::error(kTarget, "Showing the tray icon failed");
  }
}

Tray::~Tray() {
  if (hostWatch_) g_bus_unwatch_name(hostWatch_);
  connections_.clear();
  indicator_.reset();
  if (menu_) gtk_widget_destroy(menu_.get());
}

void Tray::onItemActivated(GtkMenuItem*, gpointer data) {
  auto* binding = static_cast<ItemBinding*>(data);
  try {
    if (binding->tray->onMenu_) binding->tray->onMenu_(binding->id);
  } catch (...) {
    log::error(kTarget, "A tray menu handler failed");
  }
}

}  // namespace vantor
