#pragma once
// Operating-system notifications: handed to the desktop's notification service
// ("org.freedesktop.Notifications" on the session bus) on a background task. Delivery failures
// are logged and otherwise ignored; the page is never told.
#include <glib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "call_args.h"
#include "default_icon.h"

namespace vantor::notifier {

inline constexpr std::string_view kBusName = "org.freedesktop.Notifications";
inline constexpr std::string_view kObjectPath = "/org/freedesktop/Notifications";
inline constexpr std::string_view kInterface = "org.freedesktop.Notifications";

// What the Notify method is given.
struct Notification {
  std::string summary;
  std::string body;
  std::string icon;  // an icon name of the theme or a file path
};

// Summary = the title, or the product name when there is none (an empty title stays empty);
// body = the body or nothing; icon = the given one, else (also for an empty one) the program's own.
Notification fromOptions(const bridge::NotifyOptions& options, std::string_view ownIcon);

class Notifier {
 public:
  // The program's own icon is written as a PNG at `ownIconFile` before the first notification
  // that needs it, so the notification service can read it.
  Notifier(const IconPixels& icon, std::filesystem::path ownIconFile);
  ~Notifier();
  Notifier(const Notifier&) = delete;
  Notifier& operator=(const Notifier&) = delete;

  // Returns at once; the call to the service happens on a background task, one notification
  // after the other in the order asked for.
  void notify(const bridge::NotifyOptions& options) const;

  const std::filesystem::path& ownIconFile() const { return ownIconFile_; }

 private:
  IconPixels icon_;
  std::filesystem::path ownIconFile_;
  std::shared_ptr<bool> iconWritten_ = std::make_shared<bool>(false);  // written once per run
  GThreadPool* worker_ = nullptr;  // one thread
};

// Where the program's icon file lives: in the per-user data directory.
std::filesystem::path defaultIconFile();

}  // namespace vantor::notifier
