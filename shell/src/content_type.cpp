/*
 * Picks a content type in two stages: contentTypeFor compares the leading bytes with a signature
 * table, and if none fits it falls back to the extension of the path. The helpers return views of
 * string literals, and an empty view from bySignature means no match. The chosen view is copied
 * into a string on return.
 */
#include "content_type.h"

#include <array>
#include <cstddef>

namespace vantor {
namespace {

// The magic must be found exactly at offset, counted from the first byte.
struct Signature {
  std::size_t offset;
  std::string_view magic;
  std::string_view type;
};

using namespace std::string_view_literals;

// Magic numbers that cannot open a text file of the client's build output (scripts, styles, pages,
// JSON, XML): every one starts with a control byte or a four-byte tag no text begins with.
constexpr std::array kSignatures{
    Signature{0, "\x89PNG\r\n\x1a\n"sv, "image/png"},
    Signature{0, "\xff\xd8\xff"sv, "image/jpeg"},
    Signature{0, "GIF87a"sv, "image/gif"},
    Signature{0, "GIF89a"sv, "image/gif"},
    Signature{8, "WEBP"sv, "image/webp"},  // after "RIFF" and the chunk size, checked below
    Signature{0, "\x00\x00\x01\x00"sv, "image/vnd.microsoft.icon"},
    Signature{4, "ftypavif"sv, "image/avif"},
    Signature{0, "wOFF"sv, "application/font-woff"},
    Signature{0, "wOF2"sv, "application/font-woff"},
    Signature{0, "\x00\x01\x00\x00\x00"sv, "font/ttf"},
    Signature{0, "OTTO"sv, "font/otf"},
    Signature{0, "PK\x03\x04"sv, "application/zip"},
    Signature{0, "\x1f\x8b\x08"sv, "application/gzip"},
    Signature{0, "%PDF-"sv, "application/pdf"},
    Signature{0, "\x00" "asm"sv, "application/wasm"},
    Signature{0, "OggS"sv, "audio/ogg"},
};

bool startsWith(std::span<const unsigned char> bytes, std::size_t offset, std::string_view magic) {
  // Data shorter than the signature cannot match, and this test keeps the indexing below in range.
  if (bytes.size() < offset + magic.size()) return false;
  for (std::size_t i = 0; i < magic.size(); ++i) {
    if (bytes[offset + i] != static_cast<unsigned char>(magic[i])) return false;
  }
  return true;
}

std::string_view bySignature(std::span<const unsigned char> bytes) {
  for (const Signature& s : kSignatures) {
    if (!startsWith(bytes, s.offset, s.magic)) continue;
    // "WEBP" at offset 8 is not enough by itself: without "RIFF" at offset 0 the search goes on
    // with the next entry.
    if (s.type == "image/webp" && !startsWith(bytes, 0, "RIFF")) continue;
    return s.type;
  }
  return {};
}

std::string_view byExtension(std::string_view path) {
  // The last dot of the whole path counts, so "a.b/c" yields "b/c" and ends as text/html. The
  // comparison is case-sensitive.
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos) return "text/html";
  const std::string_view ext = path.substr(dot + 1);
  if (ext == "html") return "text/html";
  if (ext == "js" || ext == "mjs") return "text/javascript";
  if (ext == "css") return "text/css";
  if (ext == "json") return "application/json";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "txt") return "text/plain";
  if (ext == "ico") return "image/vnd.microsoft.icon";
  return "text/html";
}

}  // namespace

std::string contentTypeFor(std::string_view path, std::span<const unsigned char> bytes) {
  if (!path.ends_with(".svg")) {
    if (const std::string_view type = bySignature(bytes); !type.empty()) return std::string(type);
  }
  return std::string(byExtension(path));
}

}  // namespace vantor
