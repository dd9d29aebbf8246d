#pragma once
// Ownership of GLib and GObject handles: every handle the shell keeps is released by a destructor,
// and every signal it connects is disconnected when its owner goes away.
#include <gio/gio.h>
#include <glib-object.h>
#include <glib.h>

#include <string>
#include <utility>

namespace vantor {

// A GObject reference that the holder owns.
template <class T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  // Takes over a reference the caller already owns (a "transfer full" return value).
  static GObjectPtr adopt(T* object) { return GObjectPtr(object); }
  // Adds a reference of its own; for "transfer none" values that must outlive their source.
  static GObjectPtr retain(T* object) { return GObjectPtr(object ? static_cast<T*>(g_object_ref(object)) : nullptr); }
  // Floating references (GtkWidget, GVariant-like GInitiallyUnowned) are sunk into the holder.
  static GObjectPtr adoptFloating(T* object) {
    return GObjectPtr(object ? static_cast<T*>(g_object_ref_sink(object)) : nullptr);
  }

  GObjectPtr(const GObjectPtr&) = delete;
  GObjectPtr& operator=(const GObjectPtr&) = delete;
  GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr&& other) noexcept {
    if (this != &other) reset(std::exchange(other.object_, nullptr));
    return *this;
  }
  ~GObjectPtr() { reset(); }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void reset(T* object = nullptr) {
    if (object_) g_object_unref(object_);
    object_ = object;
  }
  T* release() { return std::exchange(object_, nullptr); }

 private:
  explicit GObjectPtr(T* object) : object_(object) {}
  T* object_ = nullptr;
};

// Any other GLib value with a free function: GError, GVariant, GBytes, strings, string vectors.
template <class T, void (*Free)(T*)>
class GHandle {
 public:
  GHandle() = default;
  explicit GHandle(T* value) : value_(value) {}
  GHandle(const GHandle&) = delete;
  GHandle& operator=(const GHandle&) = delete;
  GHandle(GHandle&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  GHandle& operator=(GHandle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.value_, nullptr));
    return *this;
  }
  ~GHandle() { reset(); }

  T* get() const { return value_; }
  T* operator->() const { return value_; }
  explicit operator bool() const { return value_ != nullptr; }
  // For out-parameters such as GError**.
  T** out() {
    reset();
    return &value_;
  }
  void reset(T* value = nullptr) {
    if (value_) Free(value_);
    value_ = value;
  }
  T* release() { return std::exchange(value_, nullptr); }

 private:
  T* value_ = nullptr;
};

namespace detail {
inline void freeChars(char* p) { g_free(p); }
inline void freeStrv(char** p) { g_strfreev(p); }
}  // namespace detail

using GErrorPtr = GHandle<GError, g_error_free>;
using GVariantPtr = GHandle<GVariant, g_variant_unref>;
using GBytesPtr = GHandle<GBytes, g_bytes_unref>;
using GCharsPtr = GHandle<char, detail::freeChars>;
using GStrvPtr = GHandle<char*, detail::freeStrv>;
using GMainLoopPtr = GHandle<GMainLoop, g_main_loop_unref>;
using GDBusNodeInfoPtr = GHandle<GDBusNodeInfo, g_dbus_node_info_unref>;

// The message of an error value, or a fallback when the library gave none.
inline std::string messageOf(const GErrorPtr& error, std::string fallback = "unknown error") {
  return error ? std::string(error->message) : std::move(fallback);
}

// A signal handler that is disconnected when this goes away (or its instance was finalised first).
class SignalConnection {
 public:
  SignalConnection() = default;
  SignalConnection(gpointer instance, gulong id) : instance_(instance), id_(id) {
    if (instance_) g_object_add_weak_pointer(G_OBJECT(instance_), &instance_);
  }
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;
  SignalConnection(SignalConnection&& other) noexcept { *this = std::move(other); }
  SignalConnection& operator=(SignalConnection&& other) noexcept {
    if (this != &other) {
      disconnect();
      instance_ = other.instance_;
      id_ = other.id_;
      if (instance_) {
        g_object_remove_weak_pointer(G_OBJECT(instance_), &other.instance_);
        g_object_add_weak_pointer(G_OBJECT(instance_), &instance_);
      }
      other.instance_ = nullptr;
      other.id_ = 0;
    }
    return *this;
  }
  ~SignalConnection() { disconnect(); }

  void disconnect() {
    if (instance_) {
      if (id_ && g_signal_handler_is_connected(instance_, id_)) g_signal_handler_disconnect(instance_, id_);
      g_object_remove_weak_pointer(G_OBJECT(instance_), &instance_);
    }
    instance_ = nullptr;
    id_ = 0;
  }

 private:
  gpointer instance_ = nullptr;
  gulong id_ = 0;
};

template <class Callback>
SignalConnection connectSignal(gpointer instance, const char* signal, Callback callback, gpointer data) {
  return SignalConnection(instance, g_signal_connect(instance, signal, G_CALLBACK(callback), data));
}

// A main-loop source (timeout, idle, unix signal) removed when this goes away.
class SourceHandle {
 public:
  SourceHandle() = default;
  explicit SourceHandle(guint id) : id_(id) {}
  SourceHandle(const SourceHandle&) = delete;
  SourceHandle& operator=(const SourceHandle&) = delete;
  SourceHandle(SourceHandle&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  SourceHandle& operator=(SourceHandle&& other) noexcept {
    if (this != &other) {
      cancel();
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  ~SourceHandle() { cancel(); }
  void cancel() {
    if (id_) g_source_remove(id_);
    id_ = 0;
  }
  // The source ended by itself (its callback returned G_SOURCE_REMOVE): forget the id.
  void finished() { id_ = 0; }
  explicit operator bool() const { return id_ != 0; }

 private:
  guint id_ = 0;
};

}  // namespace vantor
