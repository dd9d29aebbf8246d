#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app_protocol.h"
#include "test_support.h"

namespace vantor {
namespace {

using namespace std::string_view_literals;
using namespace std::string_literals;

const std::string kEntry = "<!doctype html><title>entry</title>";
// The s suffix keeps all 11 bytes. Without it the string would end at the first NUL, after four
// bytes, and the image case would no longer show that binary content with NULs comes through
// whole.
const std::string kJpeg = "\xff\xd8\xff\xe0\0\x10JFIF\0"s;

// A small client: the entry page, route pages, the two fallback pages and a few typed files.
const test::FileList kClient = {
    {"/index.html", kEntry},
    {"/200.html", "<title>200</title>"},
    {"/404.html", "<title>404</title>"},
    {"/404/index.html", "<title>404 route</title>"},
    {"/games/index.html", "<title>games</title>"},
    {"/user/profile/index.html", "<title>profile</title>"},
    {"/_webapp/BYXTdEF9.js", "import './C5naU87Q.js';"},
    {"/_webapp/index.bqhr-TaT.css", "body{margin:0}"},
    {"/img/howto/ps-privacy-1.JPG", kJpeg},
    {"/icons/x.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>"},
    {"/apk_downloads/vantor-app-v1.0.apk", "PK\x03\x04 fake apk"s},
    {"/\xD0\xB8\xD0\xB3\xD1\x80\xD1\x8B/index.html", "<title>cyrillic</title>"},
};

// Keys must match exactly, leading slash and case included. An unknown key is a mistake in the
// test's own table, so it is reported as a failure; ADD_FAILURE is used because the fatal
// assertions cannot appear in a function that returns a value.
std::string contentOf(std::string_view key) {
  for (const auto& [k, v] : kClient) {
    if (k == key) return v;
  }
  ADD_FAILURE() << "no fixture file " << key;
  return {};
}

// Returns the first header whose name matches without regard to case, or nullopt when there is
// none, so a caller can tell an absent header from one with an empty value. The four-iterator
// std::equal also compares lengths, so a name that is only a prefix of another does not match.
std::optional<std::string> header(const Response& r, std::string_view name) {
  for (const auto& [n, v] : r.headers) {
    if (std::equal(n.begin(), n.end(), name.begin(), name.end(),
                   [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
      return v;
    }
  }
  return std::nullopt;
}

// Packs the client once for the whole suite, since the tests here only read it. table() may be
// called only between SetUpTestSuite and TearDownTestSuite, while client_ is set.
class AppProtocol : public ::testing::Test {
 protected:
  // release() leaves the static raw pointer as the sole owner; TearDownTestSuite takes it back
  // into a unique_ptr, which deletes the table when that function returns.
  static void SetUpTestSuite() { client_ = test::packTable(kClient).release(); }
  static void TearDownTestSuite() {
    std::unique_ptr<packer::PackedTable> owned(client_);
    client_ = nullptr;
  }
  static const AssetTable& table() { return client_->table(); }

  // Serves url and checks the answer is exactly the file under key, with the protocol's headers.
  static void expectServes(std::string_view url, std::string_view key, std::string_view type = {}) {
    // The URL is cut to 200 characters because the hostile cases include one of 200,019, which
    // would swamp the failure message.
    SCOPED_TRACE(std::string("url: ") + std::string(url.substr(0, 200)));
    const Response r = serve(table(), url);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(test::textOf(r.body), contentOf(key)) << "expected " << key;
    // Callers that care only about which file was served leave the type out. The headers below are
    // checked either way.
    if (!type.empty()) {
      EXPECT_EQ(r.contentType, type);
    }
    // The type is given twice, as a field and as a header, and the two must agree. An absent
    // header is nullopt and compares unequal to a string, so these lines also prove that the
    // header is there.
    EXPECT_EQ(header(r, "Content-Type"), r.contentType);
    EXPECT_EQ(header(r, "Access-Control-Allow-Origin"), "vantor://localhost");
    EXPECT_EQ(header(r, "Content-Security-Policy"), std::nullopt);
  }

  static packer::PackedTable* client_;
};
packer::PackedTable* AppProtocol::client_ = nullptr;

// The expected key shows which lookup step won. For "/games" the table has neither /games nor
// /games.html, so the third step finds /games/index.html; "/index" is already found at the second
// step, as /index.html; "/games/12345" matches none of the three and gets the entry page.
TEST_F(AppProtocol, ResolvesRoutesFilesAndFallbacks) {
  struct Case {
    std::string_view url, key, type;
  };
  const Case cases[] = {
      {"vantor://localhost/", "/index.html", "text/html"},
      {"vantor://localhost", "/index.html", "text/html"},
      {"vantor://localhost/index.html", "/index.html", "text/html"},
      {"vantor://localhost/index", "/index.html", "text/html"},
      {"vantor://localhost/games", "/games/index.html", "text/html"},
      {"vantor://localhost/games/", "/games/index.html", "text/html"},
      {"vantor://localhost/games/12345", "/index.html", "text/html"},
      {"vantor://localhost/games/12345/achievements?tab=all", "/index.html", "text/html"},
      {"vantor://localhost/_webapp/BYXTdEF9.js?t=1718000000000", "/_webapp/BYXTdEF9.js", "text/javascript"},
      {"vantor://localhost/_webapp/BYXTdEF9.js#top", "/_webapp/BYXTdEF9.js", "text/javascript"},
      {"vantor://localhost/_webapp/index.bqhr-TaT.css", "/_webapp/index.bqhr-TaT.css", "text/css"},
      {"vantor://localhost/img/howto/ps-privacy-1.JPG", "/img/howto/ps-privacy-1.JPG", "image/jpeg"},
      {"vantor://localhost/icons/x.svg", "/icons/x.svg", "image/svg+xml"},
      {"vantor://localhost/apk_downloads/vantor-app-v1.0.apk", "/apk_downloads/vantor-app-v1.0.apk", "application/zip"},
      {"vantor://localhost/user%2Fprofile", "/user/profile/index.html", "text/html"},
      {"vantor://localhost/%D0%B8%D0%B3%D1%80%D1%8B", "/\xD0\xB8\xD0\xB3\xD1\x80\xD1\x8B/index.html", "text/html"},
      // Step 2 finds the fallback pages before the "/404" route page.
      {"vantor://localhost/200", "/200.html", "text/html"},
      {"vantor://localhost/404", "/404.html", "text/html"},
      // A missing page is still a page: the router shows its own not-found page.
      {"vantor://localhost/games/missing.html", "/index.html", "text/html"},
      {"vantor://localhost/games/12345.", "/index.html", "text/html"},
      // A dot in a route parameter is not a file extension.
      {"vantor://localhost/gamers/john.doe", "/index.html", "text/html"},
      {"vantor://localhost/.env", "/index.html", "text/html"},
  };
  for (const Case& c : cases) expectServes(c.url, c.key, c.type);
}

// Only routes fall back to the entry page. A missing file is a 404, so that a missing script
// chunk fails to load instead of arriving as a page labelled "text/javascript".
TEST_F(AppProtocol, MissingFilesAreNotFound) {
  // These paths end in a file extension, in upper case too, unlike "john.doe" above, whose ending
  // is not taken for one. In "index.html%00.js" the decoded NUL stays part of the path: if the
  // lookup stopped there, it would find /index.html and answer 200.
  const std::string_view urls[] = {
      "vantor://localhost/nothing.js",
      "vantor://localhost/sw.js",
      "vantor://localhost/_webapp/GONE1234.js?t=1",
      "vantor://localhost/_webapp/index.GONE.css",
      "vantor://localhost/img/no_such.png",
      // Keys are case-sensitive.
      "vantor://localhost/img/howto/ps-privacy-1.jpg",
      "vantor://localhost/index.html%00.js",
      "vantor://localhost/games/12345/cover.webp",
      "vantor://localhost/_webapp/Chunk.MJS",
  };
  for (const std::string_view url : urls) {
    const Response r = serve(table(), url);
    EXPECT_EQ(r.status, 404) << url;
    EXPECT_EQ(r.contentType, "text/plain; charset=utf-8") << url;
    EXPECT_EQ(test::textOf(r.body), "404 Not Found\n") << url;
    EXPECT_EQ(header(r, "Access-Control-Allow-Origin"), "vantor://localhost") << url;
  }
}

// Whatever a page asks for, the answer is the entry page or "not found": nothing escapes the
// table, and nothing from another scheme or host is looked up.
TEST_F(AppProtocol, HostileRequestsGetTheEntryPageOrNothing) {
  // This string and the next two are named variables because urls holds only views, and a view of
  // a temporary would dangle by the time the loop runs.
  const std::string longPath = "vantor://localhost/" + std::string(200000, 'a');
  const std::string deepPath = [] {
    std::string s = "vantor://localhost";
    for (int i = 0; i < 20000; ++i) s += "/..";
    return s;
  }();
  // The s suffix carries the text past the NUL. Cut short at the NUL, the URL would be a plain
  // request for /games and would get the games page instead of the entry page.
  const std::string embeddedNul = "vantor://localhost/games\0/x"s;
  const std::string_view urls[] = {
      "vantor://localhost/%",
      "vantor://localhost/%4",
      "vantor://localhost/%zz",
      "vantor://localhost/games%",
      "vantor://localhost/%%41",
      "vantor://localhost/%FF%FE%FD",
      "vantor://localhost/%C0%AF",
      "vantor://localhost/%ED%A0%80",
      "vantor://localhost/\xff\xfe",
      "vantor://localhost/../../etc/passwd",
      "vantor://localhost/%2e%2e/%2e%2e/etc/passwd",
      "vantor://localhost/games/../index.html",
      "vantor://localhost/%00",
      "vantor://localhost//etc/passwd",
      "vantor://localhost/file:///etc/passwd",
      longPath,
      deepPath,
      embeddedNul,
      "",
      "/games",
      "games",
      "file:///etc/passwd",
      "https://localhost/games",
      "http://example.com/games",
      "vantor://example.com/games",
      "vantor://localhost.example.com/games",
      "vantor://localhost:3021/games",
      "vantor://user@localhost/games",
      "vantor:/localhost/games",
      "vantor:localhost/games",
      "data:text/html,<script>alert(1)</script>",
  };
  // Many of the foreign URLs end in "/games", which is a real page of the fixture. Getting the
  // entry page for them proves that the path was dropped along with the wrong scheme, host, port
  // or user, and not looked up.
  for (const std::string_view url : urls) expectServes(url, "/index.html");
}

// A URL that is not recognised gets the entry page, so receiving the games page proves that the
// scheme and host were accepted. The path is in its exact case because keys are case-sensitive.
TEST_F(AppProtocol, SchemeAndHostAreCaseInsensitive) {
  expectServes("VANTOR://LocalHost/games", "/games/index.html", "text/html");
}

TEST(RequestPath, DecodesAndNormalises) {
  // An empty path becomes index.html, and one trailing slash is removed, so "games//" keeps one.
  // In "%%41" the first "%" is not followed by two hex digits and stays, then "%41" becomes "A".
  // F0 9F 98 is a good start of a four-byte character and yields one U+FFFD, while E0 cannot be
  // followed by 80, so each of the bytes E0 80 AF yields its own.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"vantor://localhost", "index.html"},
      {"vantor://localhost/", "index.html"},
      {"vantor://localhost/?q=1", "index.html"},
      {"vantor://localhost/games/", "games"},
      {"vantor://localhost/games//", "games/"},
      {"vantor://localhost/games?x=1#y", "games"},
      {"vantor://localhost/games#y?x=1", "games"},
      {"vantor://localhost/a%20b", "a b"},
      {"vantor://localhost/a+b", "a+b"},
      {"vantor://localhost/%D0%B8%D0%B3%D1%80%D1%8B", "\xD0\xB8\xD0\xB3\xD1\x80\xD1\x8B"},
      {"vantor://localhost/%d0%b8", "\xD0\xB8"},
      // Invalid sequences stay as they are.
      {"vantor://localhost/%zz%4", "%zz%4"},
      {"vantor://localhost/100%", "100%"},
      {"vantor://localhost/%%41", "%A"},
      // Invalid UTF-8: one U+FFFD per maximal ill-formed part.
      {"vantor://localhost/%FF", "\uFFFD"},
      {"vantor://localhost/a%C3", "a\uFFFD"},
      {"vantor://localhost/%F0%9F%98x", "\uFFFDx"},
      {"vantor://localhost/%E0%80%AF", "\uFFFD\uFFFD\uFFFD"},
      {"vantor://localhost/%ED%A0%80", "\uFFFD\uFFFD\uFFFD"},
      {"vantor://localhost/%F4%90%80%80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"vantor://localhost/%F0%9F%98%80", "\U0001F600"},
      // Decoding comes after the trailing "/" is removed, so an encoded one stays.
      {"vantor://localhost/games%2F", "games/"},
      {"https://localhost/games", "index.html"},
      {"vantor://localhost.evil/games", "index.html"},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(requestPath(url), expected) << url;
}

TEST(RequestPath, KeepsAnEncodedNulAsAByte) {
  EXPECT_EQ(requestPath("vantor://localhost/a%00b"), "a\0b"s);
}

// Three misses give three records, and the final hit on index.html adds none. The records are
// matched by their endings so that whatever the logger puts in front does not matter.
TEST(AssetFallback, EachMissIsLoggedAtDebugWithTheNextCandidate) {
  const auto client = test::packTable(kClient);
  test::LogCapture capture(log::Level::Debug);
  const auto asset = getAsset(client->table(), "games/12345");
  ASSERT_TRUE(asset.has_value());
  EXPECT_EQ(asset->key, "/index.html");

  const auto records = capture.records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_TRUE(records[0].ends_with("[vantor::assets][DEBUG] Asset `games/12345` not found; fallback to games/12345.html"))
      << records[0];
  EXPECT_TRUE(records[1].ends_with("[DEBUG] Asset `games/12345` not found; fallback to games/12345/index.html"))
      << records[1];
  EXPECT_TRUE(records[2].ends_with("[DEBUG] Asset `games/12345` not found; fallback to index.html")) << records[2];
}

// "%0A" decodes to a real line break, which would let the rest of the path pass for a record of
// its own. The log must show it as the four characters \x0A, in the record of each of the three
// misses.
TEST(AssetFallback, ControlCharactersInALoggedPathCannotForgeRecords) {
  const auto client = test::packTable(kClient);
  test::LogCapture capture(log::Level::Debug);
  serve(client->table(), "vantor://localhost/x%0A[2026-01-01][00:00:00][vantor::app][ERROR] forged");
  const auto records = capture.records();
  ASSERT_EQ(records.size(), 3u);
  for (const auto& r : records) EXPECT_NE(r.find("x\\x0A[2026"), std::string::npos) << r;
}

// Both lookups miss before they succeed, "games/12345" three times and "games" twice, so the Debug
// level would have produced five records. At Info the same fallback has to work silently.
TEST(AssetFallback, HitsAreNotLoggedAndDebugIsOffByDefault) {
  const auto client = test::packTable(kClient);
  test::LogCapture capture(log::Level::Info);
  EXPECT_EQ(getAsset(client->table(), "games/12345")->key, "/index.html");
  EXPECT_EQ(getAsset(client->table(), "games")->key, "/games/index.html");
  EXPECT_TRUE(capture.records().empty());
}

// A damaged value counts as a miss and the next step is tried; nothing is read outside the blob.
TEST(AssetFallback, DamagedValuesAreMisses) {
  // Each case changes the blob or the entry of /games after packing. The decoders in the table are
  // plain function pointers, which the lambdas can become because they capture nothing.
  struct Damage {
    std::string_view name;
    void (*apply)(packer::Packed&, packer::PackedEntry&);
  };
  // "games raw" is 9 bytes, so the two off-by-one cases record 8 and 10. The wrapping offset is
  // 2^64 - 3: added to a size of n bytes it overflows to n - 3, which a check of offset plus size
  // against the blob's length would let through.
  const Damage damages[] = {
      {"corrupt stream",
       [](packer::Packed& p, packer::PackedEntry& e) {
         std::fill_n(p.blob.begin() + static_cast<std::ptrdiff_t>(e.offset), e.size, 0xFF);
       }},
      {"truncated stream", [](packer::Packed&, packer::PackedEntry& e) { e.size /= 2; }},
      {"longer than recorded", [](packer::Packed&, packer::PackedEntry& e) { e.decodedSize -= 1; }},
      {"shorter than recorded", [](packer::Packed&, packer::PackedEntry& e) { e.decodedSize += 1; }},
      {"absurd recorded size", [](packer::Packed&, packer::PackedEntry& e) { e.decodedSize = ~std::uint64_t{0}; }},
      {"offset past the blob", [](packer::Packed& p, packer::PackedEntry& e) { e.offset = p.blob.size(); }},
      {"size past the blob", [](packer::Packed& p, packer::PackedEntry& e) { e.size = p.blob.size() + 1; }},
      {"wrapping offset", [](packer::Packed&, packer::PackedEntry& e) { e.offset = ~std::uint64_t{0} - 2; }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(std::string(d.name));
    // The files are built anew for every case because pack() takes them by move and the damage
    // must not carry over to the next case.
    std::vector<packer::InputFile> files;
    for (const auto& [k, v] : test::FileList{{"/index.html", kEntry}, {"/games", "games raw"}, {"/games.html", "games page"}}) {
      files.push_back({k, test::bytesOf(v)});
    }
    auto packed = packer::pack(std::move(files), 5, 1);
    ASSERT_TRUE(packed.ok());
    auto it = std::find_if(packed.value().entries.begin(), packed.value().entries.end(),
                           [](const auto& e) { return e.key == "/games"; });
    // The damage is done before the packed data is moved into the table. Undamaged, /games would
    // win at the first step, so an answer from /games.html proves that the bad value was passed
    // over and that its neighbour in the blob still decodes.
    d.apply(packed.value(), *it);
    packer::PackedTable client(std::move(packed.value()));

    const auto asset = getAsset(client.table(), "games");
    ASSERT_TRUE(asset.has_value());
    EXPECT_EQ(asset->key, "/games.html");
    EXPECT_EQ(test::textOf(asset->bytes), "games page");
  }
}

// With index.html absent, the last step has nothing to return. The first request succeeds and logs
// nothing at this level, so the single record belongs to the failed one.
TEST(AssetFallback, WithoutAnEntryPageTheRequestFailsAndIsLoggedAsError) {
  const auto client = test::packTable({{"/games/index.html", "games"}});
  test::LogCapture capture(log::Level::Info);
  EXPECT_EQ(serve(client->table(), "vantor://localhost/games").status, 200);
  const Response r = serve(client->table(), "vantor://localhost/unknown");
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(test::textOf(r.body), "404 Not Found\n");
  const auto records = capture.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].find("[vantor::app_protocol][ERROR] "), std::string::npos) << records[0];
}

// With no entries even the root address, which becomes index.html, has nothing to find, so the
// answer is a 404.
TEST(AssetFallback, AnEmptyTableNeverCrashes) {
  const AssetTable empty{};
  EXPECT_FALSE(getAsset(empty, "").has_value());
  EXPECT_EQ(serve(empty, "vantor://localhost/").status, 404);
}

}  // namespace
}  // namespace vantor
