#pragma once
// One running copy per user session. The first copy owns a well-known name on the session bus and
// serves a method there; a later copy calls that method with its command line and exits.
#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "glib_ptr.h"
#include "result.h"

namespace vantor {

struct SingleInstanceSettings {
  std::string busName;     // "com.vantor.desktop.SingleInstance"
  std::string objectPath;  // "/com/vantor/desktop/SingleInstance"
  static SingleInstanceSettings forIdentifier(std::string_view identifier);
};

inline constexpr const char* kSingleInstanceInterface = "org.SingleInstance.DBus";
inline constexpr const char* kSingleInstanceMethod = "ExecuteCallback";

// This process's command line, program path first, and its working directory ("" when it cannot
// be read or is not valid UTF-8): what a second copy forwards.
std::vector<std::string> ownCommandLine();
std::string ownWorkingDirectory();

class SingleInstance {
 public:
  using Handler = std::function<void(std::vector<std::string> commandLine, std::string workingDirectory)>;

  enum class Role {
    First,        // this process owns the name; `onSecond` runs for every later launch
    Forwarded,    // another copy owns it and was told about this launch: exit now
    Unprotected,  // the bus could not be used; run without single-instance protection
  };

  // Fails only when the session bus address cannot be determined, which stops start-up.
  static Result<std::unique_ptr<SingleInstance>> start(const SingleInstanceSettings& settings, Handler onSecond);

  struct Passkey {};
  SingleInstance(Passkey, SingleInstanceSettings settings, Handler onSecond);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Role role() const { return role_; }
  // Why the process runs unprotected, for the log once it is up.
  const std::string& unprotectedReason() const { return unprotectedReason_; }

  // Gives the name back on an orderly exit, so the next launch becomes the first instance at once.
  void release();

 private:
  static void onMethodCall(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* interface,
                           const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                           gpointer self);
  void runUnprotected(std::string reason);

  SingleInstanceSettings settings_;
  Handler onSecond_;
  Role role_ = Role::Unprotected;
  std::string unprotectedReason_;
  GObjectPtr<GDBusConnection> connection_;
  guint registration_ = 0;
};

}  // namespace vantor
