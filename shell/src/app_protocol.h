#pragma once
// The app protocol: turning a request URL into a table path and a complete response.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "asset_table.h"

namespace vantor {

inline constexpr std::string_view kAppScheme = "vantor";
inline constexpr std::string_view kAppHost = "localhost";
// The window's origin, sent back as Access-Control-Allow-Origin.
inline constexpr std::string_view kAppOrigin = "vantor://localhost";

// Request URL to path: query and fragment dropped, scheme and host removed (anything else gives
// the empty path), one trailing "/" removed, percent-decoded (invalid sequences kept, invalid
// UTF-8 replaced), empty meaning "index.html", otherwise without the leading "/".
std::string requestPath(std::string_view url);

struct Response {
  int status = 200;
  std::string contentType;
  std::vector<unsigned char> body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// A table entry, or the entry page for a route; status 404 with a short text for a missing file
// (and for a route only when even the entry page is missing, logged at Error). Never throws: an
// internal failure such as exhausted memory is logged and answered with status 500 and an empty
// body.
Response serve(const AssetTable& table, std::string_view url) noexcept;

}  // namespace vantor
