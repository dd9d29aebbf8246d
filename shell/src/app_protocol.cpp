#include "app_protocol.h"

#include <cstdint>

#include "log.h"

namespace vantor {
namespace {

constexpr std::string_view kTarget = "vantor::app_protocol";

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (lower(text[i]) != lower(prefix[i])) return false;
  }
  return true;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%zz" and a lone "%" are kept as they are: the web view already escaped what it sends, so an
// unescapable sequence is the page's literal text.
std::string percentDecode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%' && i + 2 < in.size()) {
      const int hi = hexValue(in[i + 1]);
      const int lo = hexValue(in[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += in[i];
  }
  return out;
}

// Invalid UTF-8 becomes U+FFFD, one per maximal ill-formed subpart (the usual substitution
// practice), so the text matches what a browser would show for the same bytes.
std::string replaceInvalidUtf8(std::string_view in) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(in.size());
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(in[i]); };
  std::size_t i = 0;
  while (i < in.size()) {
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      need = 2;
      if (lead == 0xE0) lo = 0xA0;
      if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      need = 3;
      if (lead == 0xF0) lo = 0x90;
      if (lead == 0xF4) hi = 0x8F;
    } else {
      out += kReplacement;
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    std::size_t got = 0;
    while (got < need && j < in.size()) {
      const unsigned char c = byte(j);
      const bool ok = got == 0 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
      if (!ok) break;
      ++got;
      ++j;
    }
    if (got == need) {
      out.append(in.substr(i, j - i));
    } else {
      out += kReplacement;
    }
    i = j;
  }
  return out;
}

}  // namespace

std::string requestPath(std::string_view url) {
  if (const auto cut = url.find_first_of("?#"); cut != std::string_view::npos) url = url.substr(0, cut);

  std::string_view path;
  const std::string prefix = std::string(kAppScheme) + "://" + std::string(kAppHost);
  if (startsWithNoCase(url, prefix)) {
    const std::string_view rest = url.substr(prefix.size());
    // "vantor://localhost.evil/x" or "vantor://localhost:1/x" name another host: empty path.
    if (rest.empty() || rest.front() == '/') path = rest;
  }

  if (!path.empty() && path.back() == '/') path.remove_suffix(1);

  std::string decoded = replaceInvalidUtf8(percentDecode(path));
  if (decoded.empty()) return "index.html";
  if (decoded.front() == '/') decoded.erase(0, 1);
  return decoded;
}

namespace {

Response serveChecked(const AssetTable& table, std::string_view url) {
  const std::string path = requestPath(url);
  Response response;
  response.headers.emplace_back("Access-Control-Allow-Origin", std::string(kAppOrigin));
  std::optional<Asset> asset = getAsset(table, path);
  if (!asset) {
    if (fallsBackToEntryPage(path)) log::error(kTarget, "The entry page is missing from the asset table; request failed");
    static constexpr std::string_view kNotFound = "404 Not Found\n";
    response.status = 404;
    response.contentType = "text/plain; charset=utf-8";
    response.headers.emplace_back("Content-Type", response.contentType);
    response.body.assign(kNotFound.begin(), kNotFound.end());
    return response;
  }
  response.contentType = std::move(asset->contentType);
  response.headers.emplace_back("Content-Type", response.contentType);
  response.body = std::move(asset->bytes);
  return response;
}

}  // namespace

// Called from the web view's C callback: nothing may escape, not even a failed allocation.
Response serve(const AssetTable& table, std::string_view url) noexcept {
  try {
    return serveChecked(table, url);
  } catch (...) {
  }
  // Logging allocates too; when memory is what ran out, the record is lost, not the process.
  try {
    log::error(kTarget, "Request failed: out of memory or an internal error");
  } catch (...) {
  }
  Response failed;
  failed.status = 500;
  return failed;
}

}  // namespace vantor
