#pragma once
// Work off the event-loop thread with its answer handed back to the loop. The work runs on a
// thread of its own and must touch nothing of the loop's; `done` is created, called and destroyed
// on the loop's thread only, so it may hold GObject references and bridge calls.
#include <glib.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace vantor::background {

// Always a source on the default context, never a direct call: g_main_context_invoke would run
// the function on the calling thread whenever the loop is not running (after it ended, say).
inline void attachToMainContext(GSourceFunc function, gpointer data, GDestroyNotify destroy) {
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, function, data, destroy);
  g_source_attach(source, nullptr);
  g_source_unref(source);
}

// Runs `task` on the default main context (the event loop) when it next turns, in the order of
// posting. Callable from any thread; a task that throws is dropped, as nothing may unwind into GLib.
inline void toMainLoop(std::function<void()> task) {
  attachToMainContext(
      [](gpointer data) -> gboolean {
        try {
          (*static_cast<std::function<void()>*>(data))();
        } catch (...) {
        }
        return G_SOURCE_REMOVE;
      },
      std::make_unique<std::function<void()>>(std::move(task)).release(),
      [](gpointer data) { std::unique_ptr<std::function<void()>>(static_cast<std::function<void()>*>(data)); });
}

// `work` on a new thread, then `done(result)` on the event loop; called on the loop's thread. A
// `work` that throws hands `onThrow()`'s value to `done` instead.
template <class T>
void run(std::function<T()> work, std::function<void(T)> done, std::function<T()> onThrow) {
  struct Job {
    std::function<void(T)> done;
    std::optional<T> result;
  };
  // The job is deleted on the loop's thread, together with `done`; until the worker runs, it is
  // owned here, so a thread that cannot be started leaks nothing.
  auto owned = std::make_unique<Job>(Job{std::move(done), std::nullopt});
  Job* job = owned.get();
  std::thread worker([job, work = std::move(work), onThrow = std::move(onThrow)]() mutable {
    try {
      job->result.emplace(work());
    } catch (...) {
      job->result.emplace(onThrow());
    }
    work = nullptr;
    attachToMainContext(
        [](gpointer data) -> gboolean {
          auto* job = static_cast<Job*>(data);
          try {
            job->done(std::move(*job->result));
          } catch (...) {
          }
          return G_SOURCE_REMOVE;
        },
        job, [](gpointer data) { std::unique_ptr<Job>(static_cast<Job*>(data)); });
  });
  owned.release();
  worker.detach();
}

}  // namespace vantor::background
