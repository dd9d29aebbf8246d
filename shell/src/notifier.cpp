/*
 * Turns a page's notification options into calls on the session bus without blocking the caller.
 * notify() packs the content and icon data into a Job and queues it on a one-thread pool. There
 * runJob() writes the program's icon file if the job needs it and deliver() makes the blocking
 * calls. A Job holds no pointer to the Notifier, because a running one may outlast it.
 */
#include "notifier.h"

#include <memory>

#include "glib_ptr.h"
#include "icon_file.h"
#include "identity.h"
#include "log.h"

namespace vantor::notifier {
namespace {

constexpr std::string_view kTarget = "notification";
// Applies to each call by itself: a service that answers neither GetCapabilities nor Notify holds
// up the queue for about 20 seconds per notification.
constexpr int kCallTimeoutMs = 10000;

// Whether the service reads the body as markup (bold, links, images); it then gets the body
// escaped, so that text from the service or other users shows as the text it is.
bool readsMarkup(GDBusConnection* bus) {
  GVariantPtr reply(g_dbus_connection_call_sync(
      bus, std::string(kBusName).c_str(), std::string(kObjectPath).c_str(), std::string(kInterface).c_str(),
      "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr));
  if (!reply) return false;
  GStrvPtr capabilities;
  // "^as" hands over a newly allocated copy of the strings, which the pointer owns apart from
  // `reply`.
  g_variant_get(reply.get(), "(^as)", capabilities.out());
  return capabilities && g_strv_contains(capabilities.get(), "body-markup");
}

void deliver(const Notification& notification) {
  GErrorPtr error;
  auto bus = GObjectPtr<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
  if (!bus) {
    log::warn(kTarget, "No session bus for notifications: " + messageOf(error));
    return;
  }
  // Both branches return memory from GLib's allocator, so one owner type can free either.
  GCharsPtr body(readsMarkup(bus.get()) ? g_markup_escape_text(notification.body.c_str(), -1)
                                        : g_strdup(notification.body.c_str()));
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "desktop-entry",
                        g_variant_new_string(std::string(identity::kIdentifier).c_str()));
  // The 0 asks for a new notification instead of replacing one, the null stands for an empty list
  // of actions, and -1 leaves the display time to the service. The call also uses up `hints`,
  // which needs no clearing afterwards.
  GVariant* parameters =
      g_variant_new("(susssasa{sv}i)", std::string(identity::kProductName).c_str(), 0u, notification.icon.c_str(),
                    notification.summary.c_str(), body.get(), nullptr, &hints, -1);
  // `parameters` is a floating reference that this call consumes, so it must not be released here.
  GVariantPtr reply(g_dbus_connection_call_sync(
      bus.get(), std::string(kBusName).c_str(), std::string(kObjectPath).c_str(), std::string(kInterface).c_str(),
      "Notify", parameters, G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, error.out()));
  if (!reply) log::warn(kTarget, "The notification was not delivered: " + messageOf(error));
}

struct Job {
  Notification notification;
  bool needsOwnIcon;
  IconPixels icon;
  std::filesystem::path iconFile;
  // Shared by the jobs of one notifier and touched only on its single worker thread.
  std::shared_ptr<bool> iconWritten;
};

// Takes back the ownership notify() gave up, so the job is freed on every path. If the icon cannot
// be written, the notification still goes out and the flag stays false, so the next job that needs
// the icon tries again. Exceptions stop here because the caller is GLib's C code.
void runJob(gpointer data, gpointer) {
  std::unique_ptr<Job> job(static_cast<Job*>(data));
  try {
    if (job->needsOwnIcon && !*job->iconWritten) {
      if (Status written = writeIconFile(job->icon, job->iconFile); !written)
        log::warn(kTarget, "Cannot write the notification icon: " + written.error());
      else
        *job->iconWritten = true;
    }
    deliver(job->notification);
  } catch (...) {
  }
}

}  // namespace

Notification fromOptions(const bridge::NotifyOptions& options, std::string_view ownIcon) {
  Notification notification;
  notification.summary = options.title.value_or(std::string(identity::kProductName));
  notification.body = options.body.value_or("");
  // An empty icon names nothing the service could show.
  notification.icon = options.icon && !options.icon->empty() ? *options.icon : std::string(ownIcon);
  return notification;
}

// A single thread keeps the notifications in order and lets the jobs share `iconWritten_` without
// a lock.
Notifier::Notifier(const IconPixels& icon, std::filesystem::path ownIconFile)
    : icon_(icon),
      ownIconFile_(std::move(ownIconFile)),
      worker_(g_thread_pool_new(runJob, nullptr, 1, FALSE, nullptr)) {}

Notifier::~Notifier() {
  // Notifications not yet handed over are dropped; the one under way finishes on its own.
  if (worker_) g_thread_pool_free(worker_, TRUE, FALSE);
}

void Notifier::notify(const bridge::NotifyOptions& options) const {
  Notification notification = fromOptions(options, ownIconFile_.string());
  // Must be worked out before the notification is moved into the job. A page that names this very
  // path itself also gets the file written.
  const bool needsOwnIcon = notification.icon == ownIconFile_.string();
  auto job = std::make_unique<Job>(Job{std::move(notification), needsOwnIcon, icon_, ownIconFile_, iconWritten_});
  if (worker_ && g_thread_pool_push(worker_, job.get(), nullptr)) job.release();
}

std::filesystem::path defaultIconFile() {
  return std::filesystem::path(g_get_user_data_dir()) / identity::kIdentifier / "icons" / "vantor-hub.png";
}

}  // namespace vantor::notifier
