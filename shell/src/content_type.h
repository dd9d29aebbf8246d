#pragma once
#include <span>
#include <string>
#include <string_view>

namespace vantor {

// Content type from the decoded bytes and the requested path (not the fallback key): a known
// binary signature wins unless the path ends in ".svg", then the extension, then "text/html".
std::string contentTypeFor(std::string_view path, std::span<const unsigned char> bytes);

}  // namespace vantor
