#pragma once
// Blocking HTTP GET with libsoup, for the updater's background tasks: the feed as text, the
// package as bytes streamed chunk by chunk. Never called on the event-loop thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "call_args.h"
#include "result.h"

namespace vantor::http {

struct Request {
  std::string url;
  std::string accept;  // the Accept header
  bridge::Headers headers;
  std::optional<std::uint64_t> timeoutMs;
  std::optional<std::string> proxy;
  // Certificate authorities trusted instead of the system's; set only by the test program.
  std::string trustedCaFile;
};

struct Head {
  int status = 0;
  std::string reason;
  std::optional<std::uint64_t> contentLength;  // when the server announced one
};

// Called with the status line and headers, then with each chunk of the body as it arrives.
struct Sink {
  std::function<void(const Head&)> onHead;
  std::function<void(std::span<const unsigned char>)> onChunk;
};

// The request itself failing (bad address, no network, TLS, time-out) is an error; any status
// that arrives is the caller's to judge.
Result<Head> get(const Request& request, const Sink& sink);

struct TextReply {
  int status = 0;
  std::string body;
};
Result<TextReply> getText(const Request& request);

}  // namespace vantor::http
