/*
 * Starts an asynchronous GIO launch and passes its outcome to the caller's callback.
 */
#include "desktop_open.h"

#include <gio/gio.h>

#include <memory>

#include "glib_ptr.h"

namespace vantor {

void openWithDesktop(const std::string& uri, std::function<void(Status)> done) {
  // The callback must outlive this function, so it moves to the heap. The release below hands it
  // to GIO as user data, and the completion lambda takes ownership back and frees it.
  auto pending = std::make_unique<std::function<void(Status)>>(std::move(done));
  g_app_info_launch_default_for_uri_async(
      uri.c_str(), nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::function<void(Status)>> done(static_cast<std::function<void(Status)>*>(data));
        GErrorPtr error;
        Status outcome;
        if (!g_app_info_launch_default_for_uri_finish(result, error.out())) outcome = fail(messageOf(error));
        try {
          if (*done) (*done)(outcome);
        } catch (...) {
          // nothing may unwind into GIO
        }
      },
      pending.release());
}

}  // namespace vantor
