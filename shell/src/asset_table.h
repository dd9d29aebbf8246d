#pragma once
// The client's files, compiled into the program as independent Brotli streams, and the lookup
// with the fallbacks that let every client route reach the router.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

struct AssetEntry {
  std::string_view key;  // "/index.html", "/_webapp/abc.js"; sorted byte-wise for binary search
  std::uint64_t offset;  // into the blob
  std::uint64_t size;    // compressed size
  std::uint64_t decodedSize = 0;  // a value that decodes to any other length counts as corrupt
};

struct AssetTable {
  std::span<const AssetEntry> entries;
  const unsigned char* blob = nullptr;
  std::uint64_t blobSize = 0;  // entries reaching past it are misses
  // The blob is read-only data of a file (isReadOnlyFileData): its pages may leave memory after a
  // decode, and the kernel reads them back when a file is asked for again.
  bool pagesReadableAgain = false;
};

// Generated at build time by the packer from the client's build output.
const AssetTable& embeddedAssets();

struct Asset {
  std::vector<unsigned char> bytes;  // decoded
  std::string contentType;
  std::string key;                   // the key actually used after fallbacks
};

// Lets the blob's pages leave memory where they can be read back (pagesReadableAgain): each
// script, sheet and font is fetched once per load, and keeping the compressed pages would hold the
// client in memory next to its decoded copy in the web process. The kernel maps a faulting page's
// neighbours too, so the whole blob goes, not only the pages of the files served.
void releaseCompressed(const AssetTable& table);

// The entry under an exact key (binary search), or null.
const AssetEntry* findEntry(const AssetTable& table, std::string_view key);

// The compressed value under an exact key, or nothing.
std::optional<std::span<const unsigned char>> findCompressed(const AssetTable& table, std::string_view key);

// Brotli-decodes one value; nothing when the stream is corrupt or not of the expected length.
std::optional<std::vector<unsigned char>> decode(std::span<const unsigned char> compressed,
                                                 std::uint64_t decodedSize);

// Whether a path that matches no file may reach the client's router as the entry page: a route
// (a last segment without a file extension) or an ".html" page. Anything else is a missing file.
bool fallsBackToEntryPage(std::string_view path);

// Resolves a request path (already decoded, without leading "/", "" meaning the entry page)
// through the fallback steps: the path, with ".html", with "/index.html", and, where
// fallsBackToEntryPage allows it, the entry page; a value that fails to decode counts as a miss.
std::optional<Asset> getAsset(const AssetTable& table, std::string_view path);

}  // namespace vantor
