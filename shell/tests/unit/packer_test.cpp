/*
 * Tests the asset packer from input files to generated sources. pack() compresses each file into
 * one blob with a sorted index, and the tests look entries up through PackedTable and decode them
 * to compare with the input. Other cases cover refused input, reading a directory tree, and the
 * files that writeOutputs leaves for the build. Failures come back as error texts, which the tests
 * search for the offending key, path or number.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "test_support.h"

namespace vantor::packer {
namespace {

// The standard fixes mt19937's sequence for a given seed, so the bytes are the same on each run
// and platform.
std::vector<unsigned char> randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<unsigned char> out(n);
  for (auto& b : out) b = static_cast<unsigned char>(rng());
  return out;
}

// The keys are not in order, so the index is sorted only if pack() sorts it. An empty file and a
// non-ASCII key are included.
std::vector<InputFile> sampleFiles() {
  return {
      {"/_webapp/b.js", test::bytesOf(std::string(5000, 'b') + "export{}")},
      {"/index.html", test::bytesOf("<!doctype html>")},
      {"/empty.txt", {}},
      {"/apk_downloads/app.apk", randomBytes(300000, 1)},  // does not shrink; stored compressed all the same
      {"/_webapp/a.js", test::bytesOf("import './b.js';")},
      {"/\xD0\xB8/index.html", test::bytesOf("cyrillic")},
  };
}

// Every quality produces independent streams that decode back to the input, in a sorted, packed
// index that lookups can binary-search.
TEST(Packer, RoundTripsEveryFileAtEveryQuality) {
  // 0 and 11 are the ends of the accepted range; RejectsBadInput shows that -1 and 12 are refused.
  for (const int quality : {0, 5, 11}) {
    SCOPED_TRACE("quality " + std::to_string(quality));
    const auto inputs = sampleFiles();
    auto packed = pack(inputs, quality, 3);
    ASSERT_TRUE(packed.ok()) << packed.error();
    const Packed& p = packed.value();
    ASSERT_EQ(p.entries.size(), inputs.size());

    // Where the next stream must begin. Each entry has to start where the previous one ended and
    // the last must end at the blob's size, so there are no gaps, overlaps or stray bytes.
    std::uint64_t next = 0;
    for (std::size_t i = 0; i < p.entries.size(); ++i) {
      const PackedEntry& e = p.entries[i];
      if (i > 0) {
        // Strictly less, which rules out duplicate keys as well as wrong order.
        EXPECT_LT(p.entries[i - 1].key, e.key);
      }
      EXPECT_EQ(e.offset, next) << e.key;
      next = e.offset + e.size;
    }
    EXPECT_EQ(next, p.blob.size());

    // p refers to the object moved from here, so it must not be used after this line.
    PackedTable table(std::move(packed.value()));
    for (const InputFile& in : inputs) {
      const auto compressed = findCompressed(table.table(), in.key);
      ASSERT_TRUE(compressed.has_value()) << in.key;
      const auto decoded = decode(*compressed, in.bytes.size());
      ASSERT_TRUE(decoded.has_value()) << in.key;
      EXPECT_EQ(*decoded, in.bytes) << in.key;
    }
  }
}

TEST(Packer, ThreadCountDoesNotChangeTheOutput) {
  auto one = pack(sampleFiles(), 5, 1);
  auto many = pack(sampleFiles(), 5, 4);
  ASSERT_TRUE(one.ok() && many.ok());
  // Threads may finish in any order; equal blobs mean that the streams are not joined in the order
  // they finish.
  EXPECT_EQ(one.value().blob, many.value().blob);
}

TEST(Packer, RejectsBadInput) {
  struct Case {
    std::string_view name;
    std::vector<InputFile> files;
    int quality;
    // Text the error must contain, so that a case can't pass by being refused for some other
    // reason.
    std::string_view errorMentions;
  };
  const Case cases[] = {
      {"duplicate key", {{"/a.js", {}}, {"/b.js", {}}, {"/a.js", {1}}}, 5, "/a.js"},
      {"relative key", {{"a.js", {}}}, 5, "a.js"},
      {"empty key", {{"", {}}}, 5, "/"},
      {"quality above 11", {{"/a.js", {}}}, 12, "12"},
      {"negative quality", {{"/a.js", {}}}, -1, "-1"},
  };
  for (const Case& c : cases) {
    const auto result = pack(c.files, c.quality);
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_NE(result.error().find(c.errorMentions), std::string::npos) << c.name << ": " << result.error();
  }
}

TEST(Packer, ReadsEveryFileOfADirectoryTreeIncludingHiddenOnes) {
  test::TempDir dir;
  test::writeFile(dir.path() / "index.html", "entry");
  test::writeFile(dir.path() / "games" / "index.html", "games");
  test::writeFile(dir.path() / ".well-known" / "assetlinks.json", "[]");
  test::writeFile(dir.path() / "img" / "howto" / "ps-privacy-1.JPG", "jpeg");
  std::filesystem::create_directories(dir.path() / "empty-dir");

  auto packed = packDirectory(dir.path(), 1);
  ASSERT_TRUE(packed.ok()) << packed.error();
  std::vector<std::string> keys;
  for (const auto& e : packed.value().entries) keys.push_back(e.key);
  // Keys are paths relative to the root with a leading slash, in byte order: '.' comes before
  // letters and "/img" before "/index.html". Letter case is kept, and the empty directory adds no
  // entry.
  EXPECT_EQ(keys, (std::vector<std::string>{"/.well-known/assetlinks.json", "/games/index.html",
                                            "/img/howto/ps-privacy-1.JPG", "/index.html"}));

  PackedTable table(std::move(packed.value()));
  // The bare name "games" must resolve to "/games/index.html".
  const auto asset = getAsset(table.table(), "games");
  ASSERT_TRUE(asset.has_value());
  EXPECT_EQ(test::textOf(asset->bytes), "games");
}

TEST(Packer, MissingInputDirectoryIsAnError) {
  test::TempDir dir;
  const auto packed = packDirectory(dir.path() / "missing", 5);
  ASSERT_FALSE(packed.ok());
  EXPECT_NE(packed.error().find("missing"), std::string::npos);
}

TEST(Packer, WritesTheBlobAndSourcesThatEmbedIt) {
  test::TempDir dir;
  auto packed = pack({{"/index.html", test::bytesOf("entry")}, {"/a\"b\\c?.js", test::bytesOf("x")}}, 5);
  ASSERT_TRUE(packed.ok());
  const auto out = dir.path() / "generated";
  // An empty result means success. The output directory doesn't exist yet, so writeOutputs has to
  // create it.
  ASSERT_FALSE(writeOutputs(packed.value(), out).has_value());

  EXPECT_EQ(test::readFile(out / "assets.bin"), test::textOf(packed.value().blob));
  const std::string assembly = test::readFile(out / "assets_blob.S");
  EXPECT_NE(assembly.find(".incbin \"" + (out / "assets.bin").string() + "\""), std::string::npos) << assembly;
  // This section marks the object as not needing an executable stack. GNU linkers may otherwise
  // make the whole program's stack executable because of one assembly file.
  EXPECT_NE(assembly.find(".section .note.GNU-stack,\"\",@progbits"), std::string::npos);
  // Quotes, backslashes and "?" in a key are escaped so the literal keeps the key's bytes.
  const std::string index = test::readFile(out / "assets_index.cpp");
  // Octal escapes end after three digits, so the 'b' after \042 stays a separate character; a hex
  // escape would swallow it. The length is that of the key itself, 10 bytes, not of the escaped
  // text.
  EXPECT_NE(index.find(R"("/a\042b\134c\077.js", 10u))"), std::string::npos) << index;
  EXPECT_FALSE(std::filesystem::exists(out / "assets.bin.tmp"));
}

}  // namespace
}  // namespace vantor::packer
