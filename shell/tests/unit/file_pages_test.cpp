// The pages a served file was decoded from leave the process when the table is read-only data of
// a file, and only then: anywhere else dropping a page would lose it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <random>

#include "asset_table.h"
#include "file_pages.h"
#include "test_support.h"

namespace vantor {
namespace {

// A file mapped the way the program's read-only data is.
class MappedFile {
 public:
  // The content must not be empty, because mmap refuses a length of zero. A writable mapping works
  // on a descriptor opened read-only because MAP_PRIVATE keeps changes in the process and never
  // writes them to the file. If the constructor throws, the destructor does not run, so munmap
  // never sees a failed mapping.
  MappedFile(const std::filesystem::path& path, const std::vector<unsigned char>& content, int protection)
      : size_(content.size()) {
    test::writeFile(path, std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("open failed");
    data_ = mmap(nullptr, size_, protection, MAP_PRIVATE, fd, 0);
    // The mapping holds its own reference to the file and outlives the descriptor.
    close(fd);
    if (data_ == MAP_FAILED) throw std::runtime_error("mmap failed");
  }
  ~MappedFile() { munmap(data_, size_); }
  // A copy would unmap the same range a second time.
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const unsigned char* data() const { return static_cast<const unsigned char*>(data_); }
  std::size_t size() const { return size_; }

  // The mapping's resident kilobytes in this process, from /proc/self/smaps.
  long residentKb() const {
    char start[32];
    // smaps writes addresses as lowercase hex without a prefix. The dash is part of the text
    // searched for, so an address that merely begins with the same digits does not match.
    std::snprintf(start, sizeof start, "%lx-", reinterpret_cast<unsigned long>(data_));
    // A header line has nothing but hex digits before its first dash. Attribute lines such as
    // "Rss:" fail this at their first letter.
    const auto isHeader = [](const std::string& line) {
      const auto dash = line.find('-');
      return dash != std::string::npos && dash > 0 &&
             line.find_first_not_of("0123456789abcdef") == dash;
    };
    bool inside = false;
    for (const std::string& line : test::lines(test::readFile("/proc/self/smaps"))) {
      // Each header sets the flag afresh, so the next mapping's header switches it off and a
      // foreign Rss line is never read.
      if (isHeader(line)) inside = line.starts_with(start);
      else if (inside && line.starts_with("Rss:")) return std::stol(line.substr(4));
    }
    throw std::runtime_error("mapping not found in smaps");
  }
  void touch() const {
    volatile unsigned char sink = 0;
    // A step of 512 bytes is smaller than a page, so every page is read at least once. The
    // volatile sink keeps the compiler from dropping reads whose result is not used.
    for (std::size_t i = 0; i < size_; i += 512) sink = sink + data()[i];
  }

 private:
  std::size_t size_;
  void* data_;
};

TEST(FilePages, OnlyReadOnlyPrivateFileMappingsCount) {
  const std::vector<unsigned char> content(64 * 1024, 'x');
  const test::TempDir dir;
  const MappedFile readOnly(dir.path() / "r.bin", content, PROT_READ);
  const MappedFile writable(dir.path() / "w.bin", content, PROT_READ | PROT_WRITE);
  const std::vector<unsigned char> heap(content);

  EXPECT_TRUE(isReadOnlyFileData(readOnly.data(), readOnly.size()));
  // The range need not begin on a page boundary; it only has to lie inside the mapping.
  EXPECT_TRUE(isReadOnlyFileData(readOnly.data() + 100, 1000));
  EXPECT_FALSE(isReadOnlyFileData(readOnly.data(), readOnly.size() + 4096 * 64)) << "reaches past the mapping";
  EXPECT_FALSE(isReadOnlyFileData(writable.data(), writable.size()));
  EXPECT_FALSE(isReadOnlyFileData(heap.data(), heap.size()));

  // Listings as the kernel writes them: shared mappings and anonymous ones do not count.
  const auto at = [](std::uintptr_t address) { return reinterpret_cast<const void*>(address); };
  // The range asked about is 0x1800 to 0x1900, inside 1000-3000. The neighbour ending at 1000 must
  // not confuse the search, a line that cannot be parsed is skipped, and an empty listing accepts
  // nothing.
  const struct {
    const char* maps;
    bool accepted;
  } cases[] = {
      {"1000-3000 r--p 00000000 08:01 42 /usr/bin/program\n", true},
      {"1000-3000 r--s 00000000 08:01 42 /usr/bin/program\n", false},
      {"1000-3000 rw-p 00000000 08:01 42 /usr/bin/program\n", false},
      {"1000-3000 r--p 00000000 00:00 0 \n", false},
      {"0500-1000 r--p 00000000 08:01 42 /a\n1000-3000 r--p 00000000 08:01 43 /b\n", true},
      {"garbage\n1000-3000 r--p 00000000 08:01 42 /b\n", true},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isReadOnlyFileData(at(0x1800), 0x100, c.maps), c.accepted) << c.maps;
}

TEST(FilePages, ServedFilesLeaveTheProcessOnlyFromReadOnlyFileData) {
  // Random bytes do not compress: the file spans many whole pages of the blob.
  std::mt19937 random(7);
  // With the fixed seed above, the bytes are the same on every run.
  std::string noise(256 * 1024, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const auto packed = test::packTable({{"/big.bin", noise}, {"/index.html", "<html></html>"}});
  const std::vector<unsigned char>& blob = packed->packed().blob;
  const test::TempDir dir;

  for (const int protection : {PROT_READ, PROT_READ | PROT_WRITE}) {
    const bool readOnly = protection == PROT_READ;
    SCOPED_TRACE(readOnly ? "read-only file data" : "writable data");
    const MappedFile file(dir.path() / (readOnly ? "r.blob" : "w.blob"), blob, protection);
    // The entries come from the packed table, which must therefore stay alive, but the bytes come
    // from the mapped copy. The last field passes on whether those pages can be read again, and it
    // differs between the two rounds.
    const AssetTable table{packed->table().entries, file.data(), blob.size(),
                           isReadOnlyFileData(file.data(), blob.size())};
    file.touch();
    const long before = file.residentKb();
    // Just under the 256 KB of noise. It proves the pages are resident first, since otherwise a
    // low figure after the release would mean nothing.
    ASSERT_GE(before, 240);

    ASSERT_EQ(test::textOf(getAsset(table, "big.bin").value().bytes), noise);
    releaseCompressed(table);
    if (readOnly) {
      // A small bound and not zero, as a few pages may remain resident.
      EXPECT_LT(file.residentKb(), 16);
      // Asked for again, it is read back from the file.
      EXPECT_EQ(test::textOf(getAsset(table, "big.bin").value().bytes), noise);
    } else {
      // Exactly equal: with writable data the release must leave every page in place.
      EXPECT_EQ(file.residentKb(), before);
    }
  }
}

TEST(FilePages, TheProgramsOwnTableIsReadOnlyFileData) {
  EXPECT_TRUE(embeddedAssets().pagesReadableAgain);
}

}  // namespace
}  // namespace vantor
