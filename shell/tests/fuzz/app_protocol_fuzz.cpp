// libFuzzer target: any request URL is answered with a table entry or the entry page, without a
// crash, a leak or undefined behaviour, against the real table and a small one with damaged values.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app_protocol.h"
#include "packer.h"

namespace {

using namespace std::string_literals;

const vantor::AssetTable& damagedTable() {
  static const auto owned = [] {
    std::vector<vantor::packer::InputFile> files;
    const std::pair<std::string, std::string> contents[] = {
        {"/index.html", "<!doctype html>"},        {"/a", "a"},
        {"/a.html", "a page"},                     {"/b/index.html", "b page"},
        {"/x.svg", "\x89PNG\r\n\x1a\n"s},          {"/c.html", "damaged"},
        {"/d/index.html", "damaged, size"},
    };
    for (const auto& [k, v] : contents) files.push_back({k, {v.begin(), v.end()}});
    auto packed = vantor::packer::pack(std::move(files), 1, 1);
    if (!packed) std::abort();
    for (auto& e : packed.value().entries) {
      if (e.key == "/c.html") packed.value().blob[e.offset + e.size / 2] ^= 0x5A;
      if (e.key == "/d/index.html") e.decodedSize += 7;
    }
    return std::make_unique<vantor::packer::PackedTable>(std::move(packed.value()));
  }();
  return owned->table();
}

bool validUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

void check(const vantor::AssetTable& table, std::string_view url) {
  const std::string path = vantor::requestPath(url);
  if (!validUtf8(path)) std::abort();

  const auto asset = vantor::getAsset(table, path);
  // Every table here has an intact entry page, so only a missing file comes up empty, and then
  // the answer is "not found".
  if (!asset) {
    if (vantor::fallsBackToEntryPage(path)) std::abort();
    if (vantor::serve(table, url).status != 404) std::abort();
    return;
  }
  if (asset->key == "/index.html" && path != "index.html" && !vantor::fallsBackToEntryPage(path)) std::abort();
  const vantor::AssetEntry* entry = vantor::findEntry(table, asset->key);
  if (entry == nullptr || asset->bytes.size() != entry->decodedSize) std::abort();
  const std::string candidates[] = {"/" + path, "/" + path + ".html", "/" + path + "/index.html", "/index.html"};
  bool known = false;
  for (const auto& c : candidates) known = known || c == asset->key;
  if (!known) std::abort();

  const vantor::Response response = vantor::serve(table, url);
  if (response.status != 200 || response.body != asset->bytes || response.contentType != asset->contentType) {
    std::abort();
  }
  for (const auto& [name, value] : response.headers) {
    if (name == "Content-Security-Policy") std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Raw input explores scheme and host handling; the prefixed form spends the run on paths.
  const std::string prefixed = "vantor://localhost/" + std::string(input);
  for (const vantor::AssetTable* table : {&vantor::embeddedAssets(), &damagedTable()}) {
    check(*table, input);
    check(*table, prefixed);
  }
  return 0;
}
