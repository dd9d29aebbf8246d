/*
 * Makes sure that one copy of the program runs per session by claiming a name on the session bus.
 * SingleInstance::start opens a private connection, registers the callback object and only then
 * requests the name; the bus's answer decides whether this process is first, forwards its launch
 * to the owner, or runs unprotected. Launches forwarded by later copies come in through
 * onMethodCall, which passes them to the handler given to start. The connection, the registration
 * and the role are undone together in release, which the destructor also calls.
 */
#include "single_instance.h"

#include <unistd.h>

#include <cstdlib>

#include "object_path.h"

namespace vantor {
namespace {

constexpr const char* kIntrospection =
    "<node><interface name='org.SingleInstance.DBus'>"
    "<method name='ExecuteCallback'><arg type='as' direction='in'/><arg type='s' direction='in'/></method>"
    "</interface></node>";

// RequestName flags and answers of the message bus.
constexpr guint32 kDoNotQueue = 4;
// The flag above makes the bus answer at once that the name exists, instead of putting this
// process in the queue for it. Any answer not listed here leads to an unprotected run.
constexpr guint32 kPrimaryOwner = 1, kExists = 3, kAlreadyOwner = 4;
constexpr int kBusCallTimeoutMs = 5000;

// The description is parsed once and kept for the life of the process; callers borrow the
// interface and must not free it.
GDBusInterfaceInfo* interfaceInfo() {
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  return node ? node->interfaces[0] : nullptr;
}

GVariant* callArguments(const std::vector<std::string>& commandLine, const std::string& workingDirectory) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
  for (const std::string& arg : commandLine) {
    // D-Bus strings must be UTF-8; an argument that is not is sent with its bad bytes replaced.
    GCharsPtr valid(g_utf8_make_valid(arg.c_str(), static_cast<gssize>(arg.size())));
    g_variant_builder_add(&builder, "s", valid.get());
  }
  // The format takes the string array from the builder, which ends the builder's use, and then the
  // directory, which must be valid UTF-8 as ownWorkingDirectory ensures. The result is a floating
  // reference that the message body takes over.
  return g_variant_new("(ass)", &builder, workingDirectory.c_str());
}

// Tells the running copy about this launch. Nothing waits for, or reports, its answer.
void forwardToOwner(const char* address, const SingleInstanceSettings& settings) {
  GErrorPtr error;
  // A connection of its own, since start has already closed the instance's one by the time this
  // runs. If it cannot be opened the launch goes unreported, yet the role still becomes Forwarded.
  auto connection = GObjectPtr<GDBusConnection>::adopt(g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, error.out()));
  if (!connection) return;
  auto message = GObjectPtr<GDBusMessage>::adopt(g_dbus_message_new_method_call(
      settings.busName.c_str(), settings.objectPath.c_str(), kSingleInstanceInterface, kSingleInstanceMethod));
  g_dbus_message_set_body(message.get(), callArguments(ownCommandLine(), ownWorkingDirectory()));
  g_dbus_message_set_flags(message.get(), G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED);
  // Sending only queues the message for GLib's worker thread. Without the flush, the close below
  // could drop it before it is written.
  if (g_dbus_connection_send_message(connection.get(), message.get(), G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr,
                                     nullptr))
    g_dbus_connection_flush_sync(connection.get(), nullptr, nullptr);
  g_dbus_connection_close_sync(connection.get(), nullptr, nullptr);
}

}  // namespace

// The object path is derived from the bus name, so two copies with the same identifier arrive at
// the same pair. Forwarding depends on this, because the later copy addresses the owner with its
// own settings.
SingleInstanceSettings SingleInstanceSettings::forIdentifier(std::string_view identifier) {
  SingleInstanceSettings settings;
  settings.busName = std::string(identifier) + ".SingleInstance";
  settings.objectPath = objectPathFor(settings.busName);
  return settings;
}

std::vector<std::string> ownCommandLine() {
  std::vector<std::string> args;
  GCharsPtr contents;
  gsize length = 0;
  // The kernel ends each argument with a NUL byte, so empty arguments survive: "app\0\0" is read
  // as "app" and "". If the file cannot be read, the list stays empty.
  if (g_file_get_contents("/proc/self/cmdline", contents.out(), &length, nullptr)) {
    std::string_view all(contents.get(), length);
    while (!all.empty()) {
      const auto end = all.find('\0');
      args.emplace_back(all.substr(0, end));
      if (end == std::string_view::npos) break;
      all.remove_prefix(end + 1);
    }
  }
  return args;
}

std::string ownWorkingDirectory() {
  // With a null buffer getcwd allocates one of the needed size, which has to be released with
  // free.
  char* cwd = getcwd(nullptr, 0);
  if (!cwd) return {};
  std::string result = g_utf8_validate(cwd, -1, nullptr) ? cwd : "";
  std::free(cwd);
  return result;
}

SingleInstance::SingleInstance(Passkey, SingleInstanceSettings settings, Handler onSecond)
    : settings_(std::move(settings)), onSecond_(std::move(onSecond)) {}

// Only a missing bus address is returned as a failure. Every later problem still yields an
// instance, marked Unprotected with its reason, so callers must check role() and not just the
// result.
Result<std::unique_ptr<SingleInstance>> SingleInstance::start(const SingleInstanceSettings& settings,
                                                              Handler onSecond) {
  GErrorPtr error;
  GCharsPtr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
  if (!address) return fail("cannot determine the session bus address: " + messageOf(error));

  auto instance = std::make_unique<SingleInstance>(Passkey{}, settings, std::move(onSecond));
  instance->connection_ = GObjectPtr<GDBusConnection>::adopt(g_dbus_connection_new_for_address_sync(
      address.get(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, error.out()));
  if (!instance->connection_) {
    instance->runUnprotected("cannot connect to the session bus: " + messageOf(error));
    return instance;
  }

  // Served before the name is requested, so a copy started right after us always finds it.
  static const GDBusInterfaceVTable vtable{onMethodCall, nullptr, nullptr, {}};
  // The raw instance pointer becomes the callback's user data, so the object must stay at its
  // address until release unregisters it; the unique_ptr and the deleted copy operations see to
  // that. Calls are delivered in the main context that is the thread default here, so they wait
  // until that context runs.
  instance->registration_ =
      g_dbus_connection_register_object(instance->connection_.get(), settings.objectPath.c_str(), interfaceInfo(),
                                        &vtable, instance.get(), nullptr, error.out());
  if (!instance->registration_) {
    instance->runUnprotected("cannot serve " + settings.objectPath + ": " + messageOf(error));
    return instance;
  }

  GVariantPtr reply(g_dbus_connection_call_sync(
      instance->connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", settings.busName.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, kBusCallTimeoutMs, nullptr, error.out()));
  if (!reply) {
    instance->runUnprotected("cannot request " + settings.busName + ": " + messageOf(error));
    return instance;
  }
  guint32 answer = 0;
  g_variant_get(reply.get(), "(u)", &answer);
  if (answer == kPrimaryOwner || answer == kAlreadyOwner) {
    instance->role_ = Role::First;
  } else if (answer == kExists) {
    // The role is not First at this point, so this only withdraws the object and closes the
    // connection; the name belongs to the other copy and is not given back.
    instance->release();
    forwardToOwner(address.get(), settings);
    instance->role_ = Role::Forwarded;
  } else {
    instance->runUnprotected("unexpected answer " + std::to_string(answer) + " to the name request");
  }
  return instance;
}

void SingleInstance::runUnprotected(std::string reason) {
  // Runs before the role changes, because release reads the role to decide whether there is a name
  // to return.
  release();
  role_ = Role::Unprotected;
  unprotectedReason_ = std::move(reason);
}

// Can be called repeatedly: the first call clears the connection, and later ones, the destructor's
// included, return at once.
void SingleInstance::release() {
  if (!connection_) return;
  // The name goes before the object, so a new launch does not find an owner that has stopped
  // serving the method. The answer is ignored, and the wait for it is limited to five seconds.
  if (role_ == Role::First) {
    GVariantPtr reply(g_dbus_connection_call_sync(connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "ReleaseName",
                                                  g_variant_new("(s)", settings_.busName.c_str()),
                                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kBusCallTimeoutMs,
                                                  nullptr, nullptr));
  }
  if (registration_) g_dbus_connection_unregister_object(connection_.get(), registration_);
  registration_ = 0;
  g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr);
  connection_.reset();
}

SingleInstance::~SingleInstance() { release(); }

void SingleInstance::onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                  GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
  if (g_strcmp0(method, kSingleInstanceMethod) != 0) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                               "unknown method");
    return;
  }
  // The bus checked the arguments against the interface: (as s).
  GVariantPtr args(g_variant_get_child_value(parameters, 0));
  GVariantPtr dir(g_variant_get_child_value(parameters, 1));
  gsize count = 0;
  // The array is newly allocated but its strings still belong to the variant. They are therefore
  // copied into the vector, and only the array itself is freed.
  const gchar** strings = g_variant_get_strv(args.get(), &count);
  std::vector<std::string> commandLine(strings, strings + count);
  g_free(strings);
  std::string workingDirectory = g_variant_get_string(dir.get(), nullptr);
  // Answers before the handler runs, so a caller that waits for a reply is not held up by it. This
  // call also consumes the invocation, which must not be used afterwards.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  auto* instance = static_cast<SingleInstance*>(self);
  // The caller is GLib's C code, which a C++ exception must not unwind through.
  try {
    if (instance->onSecond_) instance->onSecond_(std::move(commandLine), std::move(workingDirectory));
  } catch (...) {
  }
}

}  // namespace vantor
