#include "packer.h"

#include <brotli/encode.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <thread>

namespace vantor::packer {
namespace {

std::optional<std::vector<unsigned char>> compress(const std::vector<unsigned char>& in, int quality) {
  std::size_t size = BrotliEncoderMaxCompressedSize(in.size());
  if (size == 0) return std::nullopt;
  std::vector<unsigned char> out(size);
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, in.size(), in.data(), &size,
                             out.data())) {
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

std::optional<std::vector<unsigned char>> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Writing next to the target and renaming keeps a half-written file from ever being picked up by
// the build after an interrupted run.
std::optional<std::string> writeFile(const std::filesystem::path& path, const void* data, std::size_t size) {
  const std::filesystem::path tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write " + tmp.string();
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) return "cannot write " + tmp.string();
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) return "cannot replace " + path.string() + ": " + ec.message();
  return std::nullopt;
}

// Octal escapes end after three digits, so the next character can never extend them.
std::string cppStringLiteral(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\' || c == '?' || c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  out += '"';
  return out;
}

}  // namespace

Result<std::vector<InputFile>> readDirectory(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    return Result<std::vector<InputFile>>::failure("not a directory: " + dir.string());
  }
  std::vector<InputFile> files;
  const auto options = std::filesystem::directory_options::follow_directory_symlink;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, options, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    auto bytes = readFile(it->path());
    if (!bytes) return Result<std::vector<InputFile>>::failure("cannot read " + it->path().string());
    std::string key = "/";
    key += it->path().lexically_relative(dir).generic_string();
    files.push_back({std::move(key), std::move(*bytes)});
  }
  if (ec) return Result<std::vector<InputFile>>::failure("cannot list " + dir.string() + ": " + ec.message());
  return files;
}

Result<Packed> pack(std::vector<InputFile> files, int quality, unsigned threads) {
  if (quality < kMinQuality || quality > kMaxQuality) {
    return Result<Packed>::failure("quality must be between 0 and 11, not " + std::to_string(quality));
  }
  std::sort(files.begin(), files.end(), [](const InputFile& a, const InputFile& b) { return a.key < b.key; });
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files[i].key.empty() || files[i].key.front() != '/') {
      return Result<Packed>::failure("key must begin with \"/\": " + files[i].key);
    }
    if (i > 0 && files[i].key == files[i - 1].key) return Result<Packed>::failure("duplicate key " + files[i].key);
  }

  std::vector<std::optional<std::vector<unsigned char>>> compressed(files.size());
  std::atomic<std::size_t> next{0};
  const auto worker = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < files.size();) compressed[i] = compress(files[i].bytes, quality);
  };
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(files.size(), 1)));
  {
    std::vector<std::jthread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
  }

  Packed packed;
  packed.entries.reserve(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!compressed[i]) return Result<Packed>::failure("cannot compress " + files[i].key);
    PackedEntry e{std::move(files[i].key), packed.blob.size(), compressed[i]->size(), files[i].bytes.size()};
    packed.blob.insert(packed.blob.end(), compressed[i]->begin(), compressed[i]->end());
    packed.entries.push_back(std::move(e));
  }
  return packed;
}

Result<Packed> packDirectory(const std::filesystem::path& dir, int quality, unsigned threads) {
  auto files = readDirectory(dir);
  if (!files) return Result<Packed>::failure(files.error());
  return pack(std::move(files.value()), quality, threads);
}

std::string indexSource(const Packed& packed, std::string_view blobSymbol) {
  std::ostringstream s;
  s << "// Generated by vantor_pack_assets from the client's build output. Do not edit.\n"
       "#include <cstdint>\n#include <span>\n#include <string_view>\n\n#include \"asset_table.h\"\n#include \"file_pages.h\"\n\n"
    << "extern \"C\" const unsigned char " << blobSymbol << "[];\n\n"
    << "namespace vantor {\nnamespace {\n\n"
    << "constexpr std::uint64_t kBlobSize = " << packed.blob.size() << "u;\n\n";
  if (packed.entries.empty()) {
    s << "constexpr std::span<const AssetEntry> kEntries{};\n";
  } else {
    s << "constexpr AssetEntry kEntries[] = {\n";
    for (const PackedEntry& e : packed.entries) {
      s << "    {std::string_view(" << cppStringLiteral(e.key) << ", " << e.key.size() << "u), " << e.offset << "u, "
        << e.size << "u, " << e.decodedSize << "u},\n";
    }
    s << "};\n";
  }
  s << "\n}  // namespace\n\n"
    << "const AssetTable& embeddedAssets() {\n"
    << "  static const AssetTable table{std::span<const AssetEntry>(kEntries), " << blobSymbol << ", kBlobSize,\n"
      << "                                  isReadOnlyFileData(" << blobSymbol << ", kBlobSize)};\n"
    << "  return table;\n}\n\n}  // namespace vantor\n";
  return s.str();
}

std::string blobAssembly(const std::filesystem::path& blobFile, std::string_view blobSymbol) {
  std::string path;
  for (const char c : blobFile.string()) {
    if (c == '"' || c == '\\') path += '\\';
    path += c;
  }
  std::ostringstream s;
  s << "/* Generated by vantor_pack_assets. Do not edit. */\n"
    << "    .section .rodata\n"
    << "    .balign 64\n"
    << "    .globl " << blobSymbol << "\n"
    << "    .type " << blobSymbol << ", @object\n"
    << blobSymbol << ":\n"
    << "    .incbin \"" << path << "\"\n"
    << "    .size " << blobSymbol << ", . - " << blobSymbol << "\n"
    // One byte past the end keeps the symbol addressable when the table is empty.
    << "    .byte 0\n"
    << "    .section .note.GNU-stack,\"\",@progbits\n";
  return s.str();
}

std::optional<std::string> writeOutputs(const Packed& packed, const std::filesystem::path& outDir) {
  static constexpr std::string_view kSymbol = "vantor_assets_blob";
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) return "cannot create " + outDir.string() + ": " + ec.message();
  const std::filesystem::path dir = std::filesystem::absolute(outDir, ec);
  if (ec) return "cannot resolve " + outDir.string() + ": " + ec.message();
  if (dir.string().find('\n') != std::string::npos) return "output path must not contain a line break";

  const std::filesystem::path blob = dir / "assets.bin";
  if (auto err = writeFile(blob, packed.blob.data(), packed.blob.size())) return err;
  const std::string index = indexSource(packed, kSymbol);
  if (auto err = writeFile(dir / "assets_index.cpp", index.data(), index.size())) return err;
  const std::string assembly = blobAssembly(blob, kSymbol);
  if (auto err = writeFile(dir / "assets_blob.S", assembly.data(), assembly.size())) return err;
  return std::nullopt;
}

PackedTable::PackedTable(Packed packed) : packed_(std::move(packed)) {
  entries_.reserve(packed_.entries.size());
  for (const PackedEntry& e : packed_.entries) entries_.push_back({e.key, e.offset, e.size, e.decodedSize});
  table_ = AssetTable{entries_, packed_.blob.data(), packed_.blob.size()};
}

}  // namespace vantor::packer
