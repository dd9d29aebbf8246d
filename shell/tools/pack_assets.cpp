// Build step: packs the client's build output into the sources of the embedded asset table.
//   vantor_pack_assets --input DIR --output DIR --quality N [--jobs N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "packer.h"

namespace {

// Exit code 2 marks a bad command line; packing and writing failures return 1.
int usage() {
  std::fprintf(stderr, "usage: vantor_pack_assets --input DIR --output DIR --quality 0-11 [--jobs N]\n");
  return 2;
}

// Accepts the text only if strtol consumed all of it: "9" passes, while "9x" and an empty string
// fail.
bool parseNumber(const char* text, long& out) {
  char* end = nullptr;
  out = std::strtol(text, &end, 10);
  return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, output;
  // The -1 marks a quality that was not given and is rejected after the loop. Zero jobs is a valid
  // default, which pack turns into one thread per core.
  long quality = -1, jobs = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Every option takes a value, so an argument in last place is a usage error whatever it says.
    if (i + 1 >= argc) return usage();
    const char* value = argv[++i];
    if (arg == "--input") {
      input = value;
    } else if (arg == "--output") {
      output = value;
    } else if (arg == "--quality") {
      if (!parseNumber(value, quality)) return usage();
    } else if (arg == "--jobs") {
      if (!parseNumber(value, jobs) || jobs < 0) return usage();
    } else {
      return usage();
    }
  }
  // The upper limit is left to pack: quality 12 gets past this line and ends with pack's message
  // and exit code 1.
  if (input.empty() || output.empty() || quality < 0) return usage();

  const auto started = std::chrono::steady_clock::now();
  auto packed = vantor::packer::packDirectory(input, static_cast<int>(quality), static_cast<unsigned>(jobs));
  if (!packed) {
    std::fprintf(stderr, "vantor_pack_assets: %s\n", packed.error().c_str());
    return 1;
  }
  // Here a set optional means failure and holds the error text, the reverse of the packDirectory
  // result above.
  if (auto err = vantor::packer::writeOutputs(packed.value(), output)) {
    std::fprintf(stderr, "vantor_pack_assets: %s\n", err->c_str());
    return 1;
  }
  std::uint64_t original = 0;
  for (const auto& e : packed.value().entries) original += e.decodedSize;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("vantor_pack_assets: %zu files, %.1f MB -> %.1f MB at quality %ld in %.1f s\n",
              packed.value().entries.size(), original / 1e6, packed.value().blob.size() / 1e6, quality, seconds);
  return 0;
}
