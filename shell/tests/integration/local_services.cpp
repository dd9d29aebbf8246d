/*
 * Answers HTTP requests and desktop notification calls inside the test process, through callbacks
 * that get the owning object as a raw pointer. An HTTP request is counted, matched to the replies
 * stored for its path and answered from that list; a notification call is recorded, then answered
 * or refused. Nothing runs on a second thread here, so replies go out only while the test turns
 * the main context with pump or waitUntil, and a test that blocks otherwise stalls its own client.
 * The optional certificate has to be created before the web server that loads it.
 */
#include "local_services.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "harness.h"

namespace vantor::test {
namespace {

// GDBus checks incoming calls against this signature before onMethodCall sees them, so the
// argument types here and the format string that unpacks Notify must change together.
constexpr const char* kNotificationsXml =
    "<node><interface name='org.freedesktop.Notifications'>"
    "<method name='Notify'>"
    "<arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>"
    "<arg type='a{sv}' direction='in'/><arg type='i' direction='in'/><arg type='u' direction='out'/>"
    "</method>"
    "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
    "<method name='GetServerInformation'>"
    "<arg type='s' direction='out'/><arg type='s' direction='out'/><arg type='s' direction='out'/>"
    "<arg type='s' direction='out'/>"
    "</method>"
    "</interface></node>";

}  // namespace

TestCertificate TestCertificate::create(const std::filesystem::path& directory) {
  TestCertificate made{directory / "server.pem", directory / "server.key"};
  // The key gets no passphrase (-nodes), so it loads unattended. The address is also given as
  // subjectAltName because clients match an IP host against that entry. `directory` must already
  // exist.
  const std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
      "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
      made.key.string() + "' -out '" + made.certificate.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl could not make a test certificate");
  return made;
}

WebServer::WebServer(const TestCertificate* certificate) {
  GError* error = nullptr;
  GTlsCertificate* tls = nullptr;
  if (certificate) {
    tls = g_tls_certificate_new_from_files(certificate->certificate.c_str(), certificate->key.c_str(), &error);
    if (!tls) throw std::runtime_error(std::string("test certificate: ") + error->message);
  }
  server_ = tls ? soup_server_new("tls-certificate", tls, nullptr) : soup_server_new(nullptr, nullptr);
  // The server holds its own reference by now.
  if (tls) g_object_unref(tls);
  // A null path makes this the handler for all paths, so unknown ones reach onRequest too and are
  // counted there.
  soup_server_add_handler(server_, nullptr, onRequest, this, nullptr);
  auto options =
      static_cast<SoupServerListenOptions>(SOUP_SERVER_LISTEN_IPV4_ONLY | (certificate ? SOUP_SERVER_LISTEN_HTTPS : 0));
  // Port 0 lets the system pick a free port; the number is known only after listening, hence base_
  // is built last.
  if (!soup_server_listen_local(server_, 0, options, &error))
    throw std::runtime_error(std::string("test server: ") + error->message);
  GSList* uris = soup_server_get_uris(server_);
  GUri* uri = static_cast<GUri*>(uris->data);
  base_ = std::string(certificate ? "https" : "http") + "://127.0.0.1:" + std::to_string(g_uri_get_port(uri));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

WebServer::~WebServer() {
  // Stops listening and drops the handler, which holds `this`, even if something else still keeps
  // a reference to the server.
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

// Replaces an earlier list for the path but leaves its request count running. An empty list
// answers 404.
void WebServer::serve(const std::string& path, std::vector<Canned> replies) { routes_[path] = std::move(replies); }

int WebServer::requestsFor(const std::string& path) const {
  auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

void WebServer::onRequest(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self) {
  auto* server = static_cast<WebServer*>(self);
  // Counted before the lookup, so requests that end in 404 show up in requestsFor as well.
  ++server->counts_[path];
  auto route = server->routes_.find(path);
  if (route == server->routes_.end() || route->second.empty()) {
    soup_server_message_set_status(message, 404, nullptr);
    return;
  }
  std::size_t chosen = route->second.size() - 1;
  // The index is capped at the last reply: with three replies, "1" picks the second and "7" the
  // third. Text that is no number parses as 0 and picks the first.
  if (const char* wanted =
          soup_message_headers_get_one(soup_server_message_get_request_headers(message), "X-Test-Reply"))
    chosen = std::min<std::size_t>(std::strtoul(wanted, nullptr, 10), chosen);
  const Canned reply = route->second[chosen];
  soup_server_message_set_status(message, static_cast<guint>(reply.status), nullptr);
  // A 204 carries no body, so content type and length settings are skipped.
  if (reply.status == 204) return;
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  if (!reply.announceLength) soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
  soup_message_headers_set_content_type(headers, reply.contentType.c_str(), nullptr);
  SoupMessageBody* body = soup_server_message_get_response_body(message);
  // Copied because `reply` is a local that is gone before the body is sent.
  soup_message_body_append(body, SOUP_MEMORY_COPY, reply.body.data(), reply.body.size());
  // A chunked body has no length to end it, so its end is marked explicitly.
  if (!reply.announceLength) soup_message_body_complete(body);
}

NotificationServer::NotificationServer() : NotificationServer(Behaviour{}) {}

NotificationServer::NotificationServer(Behaviour behaviour) : behaviour_(behaviour) {
  node_ = g_dbus_node_info_new_for_xml(kNotificationsXml, nullptr);
  static const GDBusInterfaceVTable vtable{onMethodCall, nullptr, nullptr, {}};
  // The object is registered before the name is requested, so a client that sees the name owned
  // finds the object in place.
  registration_ = g_dbus_connection_register_object(sessionBus(), "/org/freedesktop/Notifications",
                                                    node_->interfaces[0], &vtable, this, nullptr, nullptr);
  owner_ = g_bus_own_name_on_connection(
      sessionBus(), "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_REPLACE,
      [](GDBusConnection*, const gchar*, gpointer self) { static_cast<NotificationServer*>(self)->owned_ = true; },
      [](GDBusConnection*, const gchar*, gpointer self) { static_cast<NotificationServer*>(self)->owned_ = false; },
      this, nullptr);
  // The name callbacks arrive on the main context, so it must turn here. A timeout does not throw;
  // ownsName() tells the outcome.
  waitUntil([this] { return owned_; }, 5s);
}

NotificationServer::~NotificationServer() {
  if (owner_) g_bus_unown_name(owner_);
  if (registration_) g_dbus_connection_unregister_object(sessionBus(), registration_);
  if (node_) g_dbus_node_info_unref(node_);
  // Lets work still queued for the name and the object run while the members exist.
  pump(50ms);
}

void NotificationServer::onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
  auto* server = static_cast<NotificationServer*>(self);
  if (g_strcmp0(method, "Notify") == 0) {
    const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    guint32 replaces = 0;
    // The & strings point into `parameters` and are copied by push_back below; the null pointers
    // skip actions, hints and timeout.
    g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body, nullptr, nullptr,
                  nullptr);
    // Recorded before the failure check, so refused calls appear in received() too.
    server->received_.push_back({app, icon, summary, body});
    if (server->behaviour_.failEveryCall) {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed",
                                                 "refused by the test");
      return;
    }
    // The id is the new count: 1 for the first call, 2 for the second. `replaces` is not looked
    // at, so a replacing call gets a fresh id as well.
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(u)", static_cast<guint32>(server->received_.size())));
  } else if (g_strcmp0(method, "GetCapabilities") == 0) {
    const gchar* markup[] = {"body", "body-markup", nullptr};
    const gchar* plain[] = {"body", nullptr};
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(^as)", server->behaviour_.readsMarkup ? markup : plain));
  } else {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "test", "vantor", "1", "1.2"));
  }
}

}  // namespace vantor::test
