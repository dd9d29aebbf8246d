// Serving every entry of the embedded asset table once through the app protocol, against reading
// and Brotli-decoding the same values in a plain loop. Prints both times and their ratio.
//   vantor_bench_assets [ROUNDS]   (default 7; the median round of each is reported)
#include <brotli/decode.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app_protocol.h"
#include "asset_table.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBudget = 1.5;

// Keys are file paths of the client's build output; escape what a URL would not carry verbatim.
std::string urlFor(std::string_view key) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "vantor://localhost";
  for (const char ch : key) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      url += ch;
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0xF];
    }
  }
  return url;
}

// One round is one burst of a page load: it starts with the blob released, as the shell leaves it
// after the previous burst, so it pays for reading the compressed pages back in once.
std::uint64_t protocolRound(const vantor::AssetTable& table, const std::vector<std::string>& urls) {
  vantor::releaseCompressed(table);
  std::uint64_t bytes = 0;
  for (const std::string& url : urls) {
    const vantor::Response r = vantor::serve(table, url);
    if (r.status != 200) {
      std::fprintf(stderr, "asset serving: %s answered %d\n", url.c_str(), r.status);
      std::exit(1);
    }
    bytes += r.body.size();
  }
  return bytes;
}

std::uint64_t plainRound(const vantor::AssetTable& table) {
  std::uint64_t bytes = 0;
  for (const vantor::AssetEntry& e : table.entries) {
    std::vector<unsigned char> out(e.decodedSize + 1);
    std::size_t produced = e.decodedSize;
    if (BrotliDecoderDecompress(e.size, table.blob + e.offset, &produced, out.data()) !=
        BROTLI_DECODER_RESULT_SUCCESS) {
      std::fprintf(stderr, "asset serving: %.*s does not decode\n", static_cast<int>(e.key.size()), e.key.data());
      std::exit(1);
    }
    bytes += produced;
  }
  return bytes;
}

template <class F>
double millis(F&& f, std::uint64_t& bytes) {
  const auto start = Clock::now();
  bytes = f();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const vantor::AssetTable& table = vantor::embeddedAssets();
  std::vector<std::string> urls;
  std::uint64_t stored = 0;
  for (const auto& e : table.entries) {
    urls.push_back(urlFor(e.key));
    stored += e.size;
  }

  std::vector<double> protocol, plain;
  std::uint64_t servedBytes = 0, decodedBytes = 0;
  // One warm-up round each, then alternate so neither side always runs on a warmer cache.
  millis([&] { return protocolRound(table, urls); }, servedBytes);
  millis([&] { return plainRound(table); }, decodedBytes);
  for (int i = 0; i < rounds; ++i) {
    protocol.push_back(millis([&] { return protocolRound(table, urls); }, servedBytes));
    plain.push_back(millis([&] { return plainRound(table); }, decodedBytes));
  }
  // Each key must have been answered by its own entry, not by a fallback.
  if (servedBytes != decodedBytes) {
    std::fprintf(stderr, "asset serving: served %llu bytes, decoded %llu\n",
                 static_cast<unsigned long long>(servedBytes), static_cast<unsigned long long>(decodedBytes));
    return 1;
  }

  const double p = median(protocol), d = median(plain);
  const double ratio = p / d;
  std::printf("asset serving: %zu entries, %.1f MB stored, %.1f MB decoded, median of %d rounds\n",
              table.entries.size(), stored / 1e6, decodedBytes / 1e6, rounds);
  std::printf("asset serving: protocol %.1f ms, plain decode loop %.1f ms, ratio %.2f (budget %.1f)\n", p, d, ratio,
              kBudget);
  return ratio <= kBudget ? 0 : 3;
}
