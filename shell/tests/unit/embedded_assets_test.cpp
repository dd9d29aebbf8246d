// Checks on the table built into the program from the client's real build output.
#include <gtest/gtest.h>

#include <map>

#include "app_protocol.h"
#include "test_support.h"

namespace vantor {
namespace {

TEST(EmbeddedAssets, IndexIsSortedAndEveryValueDecodes) {
  const AssetTable& table = embeddedAssets();
  // Without entries the loop below would pass having checked nothing.
  ASSERT_GT(table.entries.size(), 0u);
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    const AssetEntry& e = table.entries[i];
    if (i > 0) {
      // Strictly less, so the check rules out duplicate keys as well as wrong order.
      EXPECT_LT(table.entries[i - 1].key, e.key);
    }
    EXPECT_TRUE(e.key.starts_with("/") && !e.key.ends_with("/")) << e.key;
    const auto compressed = findCompressed(table, e.key);
    // Must stop the test on failure, since the next line dereferences the result.
    ASSERT_TRUE(compressed.has_value()) << e.key;
    EXPECT_TRUE(decode(*compressed, e.decodedSize).has_value()) << e.key;
  }
}

TEST(EmbeddedAssets, EntryPageAndScriptsAreServedWithTheirTypes) {
  const AssetTable& table = embeddedAssets();
  ASSERT_NE(findEntry(table, "/index.html"), nullptr);
  // The bare root path has no entry of its own name and is answered with the index page.
  const Response root = serve(table, "vantor://localhost/");
  EXPECT_EQ(root.status, 200);
  EXPECT_EQ(root.contentType, "text/html");
  EXPECT_NE(test::textOf(root.body).find("<html"), std::string::npos);

  const std::map<std::string_view, std::string_view> byExtension = {
      {".js", "text/javascript"}, {".css", "text/css"},     {".html", "text/html"},
      {".json", "application/json"}, {".woff2", "application/font-woff"}, {".png", "image/png"},
  };
  std::size_t scripts = 0;
  for (const AssetEntry& e : table.entries) {
    for (const auto& [ext, type] : byExtension) {
      // At most one extension fits a key: "x.json" does not end with ".js", so the inner loop
      // cannot test a file against two types.
      if (!e.key.ends_with(ext)) continue;
      // The client adds a cache-defeating query to some of its requests.
      const Response r = serve(table, "vantor://localhost" + std::string(e.key) + "?t=1718000000000");
      EXPECT_EQ(r.status, 200) << e.key;
      EXPECT_EQ(r.contentType, type) << e.key;
      // The size is that of the decoded file, so a body sent still compressed would show up here.
      EXPECT_EQ(r.body.size(), e.decodedSize) << e.key;
      if (e.key.starts_with("/_webapp/") && ext == ".js") ++scripts;
    }
  }
  // Guards against a build whose scripts moved elsewhere, where the checks above would pass
  // without meeting a single one.
  EXPECT_GT(scripts, 0u);
}

}  // namespace
}  // namespace vantor
