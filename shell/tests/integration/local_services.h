#pragma once
// Services the bridge and updater tests put beside the program: a web server (plain or TLS, with
// a certificate made for the run and trusted by nothing but the program under test) answering
// canned replies, and a notification server on the private session bus. Both live on the test's
// default main context, which the harness's waits keep turning.
#include <gio/gio.h>
#include <libsoup/soup.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vantor::test {

// A self-signed certificate for 127.0.0.1, made with openssl in `directory`.
struct TestCertificate {
  std::filesystem::path certificate;
  std::filesystem::path key;
  static TestCertificate create(const std::filesystem::path& directory);
};

class WebServer {
 public:
  struct Canned {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    bool announceLength = true;  // false: chunked, with no Content-Length
  };

  // Plain HTTP, or TLS with `certificate` when given.
  explicit WebServer(const TestCertificate* certificate = nullptr);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // "https://127.0.0.1:port" (or http).
  const std::string& base() const { return base_; }
  // A request to `path` with the header "X-Test-Reply: <n>" gets replies[n]; one without it (the
  // client's own requests) gets the last reply.
  void serve(const std::string& path, std::vector<Canned> replies);
  int requestsFor(const std::string& path) const;

 private:
  static void onRequest(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self);
  SoupServer* server_ = nullptr;
  std::string base_;
  std::map<std::string, std::vector<Canned>> routes_;
  std::map<std::string, int> counts_;
};

// Owns org.freedesktop.Notifications on the session bus and keeps every Notify call; answers
// each with an error instead when told to fail, and announces "body-markup" when told so. Nothing on the test bus may
// have asked for the name before (the bus would have started the installed notification daemon for it).
class NotificationServer {
 public:
  struct Received {
    std::string appName;
    std::string icon;
    std::string summary;
    std::string body;
  };
  struct Behaviour {
    bool failEveryCall = false;
    bool readsMarkup = false;
  };
  NotificationServer();
  explicit NotificationServer(Behaviour behaviour);
  ~NotificationServer();
  NotificationServer(const NotificationServer&) = delete;
  NotificationServer& operator=(const NotificationServer&) = delete;

  const std::vector<Received>& received() const { return received_; }
  bool ownsName() const { return owned_; }

 private:
  static void onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
  GDBusNodeInfo* node_ = nullptr;
  guint registration_ = 0;
  guint owner_ = 0;
  std::vector<Received> received_;
  Behaviour behaviour_;
  bool owned_ = false;
};

}  // namespace vantor::test
