#include "scheme_handler.h"

#include <libsoup/soup.h>

#include <memory>
#include <string>
#include <vector>

#include "app_protocol.h"
#include "glib_ptr.h"
#include "log.h"
#include "quiet_release.h"

namespace vantor {
namespace {

constexpr std::string_view kTarget = "vantor::protocol";
// Long enough to cover the gaps of a page load (a script's own imports, fonts the styles name).
constexpr std::int64_t kQuietUs = 2 * G_USEC_PER_SEC;

struct Protocol {
  const AssetTable& table;
  QuietRelease quiet{kQuietUs};
  guint check = 0;

  ~Protocol() {
    if (check != 0) g_source_remove(check);
  }
};

gboolean onQuietCheck(gpointer data) {
  auto& protocol = *static_cast<Protocol*>(data);
  protocol.check = 0;
  if (const auto again = protocol.quiet.check(g_get_monotonic_time())) {
    protocol.check = g_timeout_add(static_cast<guint>(*again / 1000 + 1), onQuietCheck, data);
  } else {
    releaseCompressed(protocol.table);
  }
  return G_SOURCE_REMOVE;
}

void noteRequest(Protocol& protocol) {
  if (protocol.quiet.requested(g_get_monotonic_time()))
    protocol.check = g_timeout_add(static_cast<guint>(protocol.quiet.firstDelay() / 1000), onQuietCheck, &protocol);
}

void answer(WebKitURISchemeRequest* request, const AssetTable& table) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  Response response = serve(table, uri ? uri : "");
  // A missing file is an answer (404, so scripts fail to load and fetch sees the status); only a
  // failure of the shell itself fails the request.
  if (response.status >= 500) {
    GErrorPtr error(g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s: request failed (%d)", uri ? uri : "",
                                response.status));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }

  // The decoded bytes move into the stream as they are; no second copy.
  const auto size = static_cast<gint64>(response.body.size());
  auto body = std::make_unique<std::vector<unsigned char>>(std::move(response.body));
  GBytesPtr bytes(g_bytes_new_with_free_func(
      body->data(), body->size(),
      [](gpointer data) { std::unique_ptr<std::vector<unsigned char>> owned(static_cast<std::vector<unsigned char>*>(data)); },
      body.get()));
  body.release();
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto reply = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(reply.get(), static_cast<guint>(response.status), nullptr);
  webkit_uri_scheme_response_set_content_type(reply.get(), response.contentType.c_str());

  // The response takes ownership of the header set.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) {
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) continue;  // set above, once
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(reply.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, reply.get());
}

void onRequest(WebKitURISchemeRequest* request, gpointer data) {
  auto& protocol = *static_cast<Protocol*>(data);
  try {
    answer(request, protocol.table);
    noteRequest(protocol);
  } catch (...) {
    // Nothing may unwind into WebKit; the request still has to be finished.
    log::error(kTarget, "Failed to answer an app-protocol request");
    GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "internal error"));
    webkit_uri_scheme_request_finish_error(request, error.get());
  }
}

}  // namespace

void registerAppProtocol(WebKitWebContext* context, const AssetTable& table) {
  const std::string scheme(kAppScheme);
  auto protocol = std::make_unique<Protocol>(Protocol{table});
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(), onRequest, protocol.get(),
      [](gpointer data) { std::unique_ptr<Protocol> owned(static_cast<Protocol*>(data)); });
  protocol.release();
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace vantor
