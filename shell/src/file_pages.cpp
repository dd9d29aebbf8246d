/*
 * Decides from a memory-map listing whether data can be dropped and read again, and drops it with
 * madvise. The check must come first, since releaseFileData does not repeat it.
 */
#include "file_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace vantor {

bool isReadOnlyFileData(const void* data, std::size_t size, std::string_view maps) {
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const auto end = begin + size;
  std::istringstream lines{std::string(maps)};
  for (std::string line; std::getline(lines, line);) {
    // "start-end perms offset dev inode path"
    std::istringstream fields(line);
    std::string range, perms, offset, device;
    unsigned long long inode = 0;
    // Anonymous mappings have no path but still carry an inode of 0, so they parse here and are
    // refused further down.
    if (!(fields >> range >> perms >> offset >> device >> inode)) continue;
    const auto dash = range.find('-');
    if (dash == std::string::npos || perms.size() < 4) continue;
    std::uintptr_t start = 0, stop = 0;
    try {
      start = std::stoull(range.substr(0, dash), nullptr, 16);
      stop = std::stoull(range.substr(dash + 1), nullptr, 16);
    } catch (...) {
      continue;
    }
    // The first mapping that holds the start decides; data running past its end is refused, even
    // if the next mapping is adjacent.
    if (begin < start || begin >= stop) continue;
    return end <= stop && perms[0] == 'r' && perms[1] == '-' && perms[3] == 'p' && inode != 0;
  }
  return false;
}

bool isReadOnlyFileData(const void* data, std::size_t size) {
  std::ifstream in("/proc/self/maps");
  const std::string maps{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return isReadOnlyFileData(data, size, maps);
}

void releaseFileData(std::span<const unsigned char> bytes) {
  static const auto kPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<std::uintptr_t>(bytes.data());
  // Rounds inwards so that neighbours sharing an edge page are untouched. With 4096-byte pages,
  // 10000 bytes at 5000 shrink to 8192..12288, a single page.
  const auto begin = (first + kPage - 1) / kPage * kPage;
  const auto end = (first + bytes.size()) / kPage * kPage;
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

}  // namespace vantor
