#pragma once
// Packs the client's build output into the asset table: every file Brotli-compressed as its own
// stream, all streams in one blob, and an index sorted by key for binary search.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "asset_table.h"

namespace vantor::packer {

template <class T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  static Result failure(std::string message) { return Result(Error{std::move(message)}); }
  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  const std::string& error() const { return std::get<Error>(state_).message; }

 private:
  struct Error {
    std::string message;
  };
  explicit Result(Error e) : state_(std::move(e)) {}
  std::variant<T, Error> state_;
};

struct InputFile {
  std::string key;  // "/" + path inside the build output, "/" separated
  std::vector<unsigned char> bytes;
};

struct PackedEntry {
  std::string key;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t decodedSize = 0;
};

struct Packed {
  std::vector<unsigned char> blob;
  std::vector<PackedEntry> entries;  // sorted byte-wise by key, keys unique
};

inline constexpr int kMinQuality = 0;
inline constexpr int kMaxQuality = 11;

// Every regular file under dir (hidden ones included, symbolic links followed), keyed by its path.
Result<std::vector<InputFile>> readDirectory(const std::filesystem::path& dir);

// Compresses on `threads` threads (0: one per core). Fails on a duplicate key or a bad quality.
Result<Packed> pack(std::vector<InputFile> files, int quality, unsigned threads = 0);

Result<Packed> packDirectory(const std::filesystem::path& dir, int quality, unsigned threads = 0);

// The generated sources: the index defining vantor::embeddedAssets(), and the assembly that
// embeds blobFile under blobSymbol.
std::string indexSource(const Packed& packed, std::string_view blobSymbol);
std::string blobAssembly(const std::filesystem::path& blobFile, std::string_view blobSymbol);

// Writes assets.bin, assets_index.cpp and assets_blob.S into outDir; the error text on failure.
std::optional<std::string> writeOutputs(const Packed& packed, const std::filesystem::path& outDir);

// A packed result viewed as an AssetTable, for tests and tools that pack in memory. Not movable:
// the table's keys point into the entries it owns.
class PackedTable {
 public:
  explicit PackedTable(Packed packed);
  PackedTable(const PackedTable&) = delete;
  PackedTable& operator=(const PackedTable&) = delete;

  const AssetTable& table() const { return table_; }
  Packed& packed() { return packed_; }  // for tests that damage a value in place

 private:
  Packed packed_;
  std::vector<AssetEntry> entries_;
  AssetTable table_;
};

}  // namespace vantor::packer
