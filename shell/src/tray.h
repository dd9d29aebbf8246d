#pragma once
// The tray icon with its two-item menu, shown through the status-notifier tray by the
// app-indicator library, which is loaded at run time so the program starts on desktops without it.
// App-indicator trays report menu activations but no clicks on the icon itself.
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "default_icon.h"
#include "glib_ptr.h"
#include "result.h"

namespace vantor {

struct AppIndicatorApi;

// The loaded library's entry points; the error text when neither "libayatana-appindicator3" nor
// "libappindicator3" can be loaded.
Result<const AppIndicatorApi*> loadAppIndicator();

// Whether some tray host runs on the desktop now: a status-notifier host on the session bus, or an
// XEmbed tray on the display.
bool trayHostPresentNow();

class Tray {
 public:
  using MenuHandler = std::function<void(std::string_view itemId)>;

  // Builds the menu items, the menu and the icon (id "main-tray", tooltip shown as the item's
  // title). The icon is written as a PNG under `iconDirectory` for the tray host to read. The
  // item itself is made once a tray host can show it (now, or when a status-notifier host starts):
  // with none, the indicator library draws an icon of its own that no one can see.
  static Result<std::unique_ptr<Tray>> create(const AppIndicatorApi& api, const IconPixels& icon,
                                              const std::string& iconDirectory, MenuHandler onMenu);
  struct Passkey {};
  Tray(Passkey, const AppIndicatorApi& api, MenuHandler onMenu);
  ~Tray();
  Tray(const Tray&) = delete;
  // Whether a tray host would show the item now, so that a hidden window can be brought back.
  bool hostPresent() const;
  // Sets the mark of a check item without counting as the user's click.
  void setChecked(std::string_view itemId, bool checked);
  Tray& operator=(const Tray&) = delete;

 private:
  struct ItemBinding {
    Tray* tray;
    std::string_view id;
    GtkWidget* item = nullptr;  // owned by the menu
    gulong handler = 0;
  };
  static void onItemActivated(GtkMenuItem*, gpointer binding);
  static void onHostAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer self);
  void showItem();

  const AppIndicatorApi& api_;
  MenuHandler onMenu_;
  std::string iconDirectory_;
  std::vector<std::unique_ptr<ItemBinding>> bindings_;
  std::vector<SignalConnection> connections_;
  GObjectPtr<GDBusConnection> bus_;
  GObjectPtr<GtkWidget> menu_;
  GObjectPtr<GObject> indicator_;
  guint hostWatch_ = 0;
};

}  // namespace vantor
