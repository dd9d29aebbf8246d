/*
 * Performs a blocking GET and pushes the answer into a Sink: the head once, then the body in
 * pieces. Session, message and stream live in owning pointers, so each early return releases them.
 * Failures come back as a Result, while an HTTP error status still counts as an answer. getText is
 * built on get and gathers the pieces into a string.
 */
#include "http_get.h"

#include <libsoup/soup.h>

#include <algorithm>

#include "glib_ptr.h"

namespace vantor::http {
namespace {

constexpr gsize kChunkSize = 64 * 1024;

// URI schemes ignore case, hence the case-insensitive comparison; a null URI counts as not HTTPS.
bool isHttps(GUri* uri) { return uri && g_ascii_strcasecmp(g_uri_get_scheme(uri), "https") == 0; }

}  // namespace

Result<Head> get(const Request& request, const Sink& sink) {
  GErrorPtr error;
  // A session of its own on this thread: libsoup sessions belong to the thread that made them.
  auto session = GObjectPtr<SoupSession>::adopt(soup_session_new());
  if (request.timeoutMs) {
    // The session property takes whole seconds, so milliseconds are rounded up: 1500 becomes 2. A
    // request for 0 becomes 1, because 0 would switch the time-out off.
    const auto seconds = static_cast<guint>(std::max<std::uint64_t>(1, (*request.timeoutMs + 999) / 1000));
    g_object_set(session.get(), "timeout", seconds, nullptr);
  }
  if (request.proxy) {
    auto resolver = GObjectPtr<GProxyResolver>::adopt(g_simple_proxy_resolver_new(request.proxy->c_str(), nullptr));
    soup_session_set_proxy_resolver(session.get(), resolver.get());
  }
  if (!request.trustedCaFile.empty()) {
    auto database =
        GObjectPtr<GTlsDatabase>::adopt(g_tls_file_database_new(request.trustedCaFile.c_str(), error.out()));
    if (!database) return fail("cannot read the trusted certificates: " + messageOf(error));
    soup_session_set_tls_database(session.get(), database.get());
  }

  auto message = GObjectPtr<SoupMessage>::adopt(soup_message_new(SOUP_METHOD_GET, request.url.c_str()));
  if (!message) return fail("invalid address: " + request.url);
  // Must be read before sending, because the message's URI changes when a redirect is followed.
  const bool wantTls = isHttps(soup_message_get_uri(message.get()));
  SoupMessageHeaders* headers = soup_message_get_request_headers(message.get());
  if (!request.accept.empty()) soup_message_headers_replace(headers, "Accept", request.accept.c_str());
  for (const auto& [name, value] : request.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());

  auto body = GObjectPtr<GInputStream>::adopt(soup_session_send(session.get(), message.get(), nullptr, error.out()));
  if (!body) return fail("request to " + request.url + " failed: " + messageOf(error));
  // A TLS address must not be downgraded to plain HTTP by a redirect.
  if (wantTls && !isHttps(soup_message_get_uri(message.get())))
    return fail("request to " + request.url + " was redirected to an address without TLS");

  Head head;
  head.status = static_cast<int>(soup_message_get_status(message.get()));
  if (const char* reason = soup_message_get_reason_phrase(message.get())) head.reason = reason;
  SoupMessageHeaders* answer = soup_message_get_response_headers(message.get());
  // A chunked answer or one that ends with the connection has no announced length, so
  // contentLength stays empty.
  if (soup_message_headers_get_encoding(answer) == SOUP_ENCODING_CONTENT_LENGTH)
    head.contentLength = static_cast<std::uint64_t>(soup_message_headers_get_content_length(answer));
  if (sink.onHead) sink.onHead(head);

  std::vector<unsigned char> buffer(kChunkSize);
  for (;;) {
    // A positive count may be less than the buffer, 0 is the end of the body and a negative value
    // is an error. Chunks already delivered are not taken back on failure.
    const gssize read = g_input_stream_read(body.get(), buffer.data(), buffer.size(), nullptr, error.out());
    if (read < 0) return fail("reading the answer from " + request.url + " failed: " + messageOf(error));
    if (read == 0) break;
    if (sink.onChunk) sink.onChunk(std::span<const unsigned char>(buffer.data(), static_cast<std::size_t>(read)));
  }
  g_input_stream_close(body.get(), nullptr, nullptr);
  return head;
}

Result<TextReply> getText(const Request& request) {
  TextReply reply;
  // The null onHead is an empty function, which get skips. Capturing reply by reference works
  // because get returns only after the last chunk.
  auto head = get(request, {nullptr, [&](std::span<const unsigned char> chunk) {
                              reply.body.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
                            }});
  if (!head) return head.failure();
  reply.status = head->status;
  return reply;
}

}  // namespace vantor::http
