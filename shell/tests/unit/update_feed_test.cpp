/*
 * Follows a release JSON through the updater: parsing, package choice by platform key, placeholder
 * substitution, reply classification, version comparison, and finally the whole check over a list
 * of addresses. Records are built as JSON values and dumped to text, so they enter through the
 * same parser as a server's body. The check gets its fetch function as an argument, which lets an
 * in-memory server answer and record which addresses were asked. One Debian-only record is shared
 * by several tests and is const, so a test that needs another version changes a copy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "update_feed.h"

namespace vantor::updater {
namespace {

using nlohmann::json;

Platform linux64(std::string kind = "") {
  Platform p;
  p.arch = "x86_64";
  p.installationKind = std::move(kind);
  return p;
}

// Meant for records that should parse: a parse failure is reported here with the parser's own
// error text. Rejection cases call parseFeed directly instead.
Feed feedOf(const json& record) {
  auto feed = parseFeed(record.dump());
  EXPECT_TRUE(feed.ok()) << (feed ? "" : feed.error());
  return feed.value();
}

// Carries only the deb key, so the same record gives a match for a deb installation and a miss for
// an appimage one. The non-ASCII notes also take UTF-8 text through dump and parse.
const json kDebOnlyFeed = {
    {"version", "0.2.0"},
    {"notes", "Новое в 0.2.0"},
    {"pub_date", "2026-12-01T10:00:00Z"},
    {"platforms", {{"linux-x86_64-deb", {{"url", "https://vantor.example/vantor_0.2.0_amd64.deb"}, {"signature", "c2ln"}}}}},
};

TEST(UpdateFeedTest, ParsesPlatformAndSinglePackageFeeds) {
  Feed feed = feedOf(kDebOnlyFeed);
  EXPECT_EQ(feed.versionText, "0.2.0");
  EXPECT_EQ(feed.notes, "Новое в 0.2.0");
  EXPECT_EQ(feed.pubDate, "2026-12-01T10:00:00Z");
  ASSERT_EQ(feed.platforms.count("linux-x86_64-deb"), 1u);
  EXPECT_EQ(feed.platforms.at("linux-x86_64-deb").url, "https://vantor.example/vantor_0.2.0_amd64.deb");
  EXPECT_FALSE(feed.universal);

  // Without a platforms object, the top-level url and signature become the universal package. The
  // leading "v" is dropped, so "v1.0.0" reads as "1.0.0".
  Feed single = feedOf({{"version", "v1.0.0"}, {"url", "https://x.example/p"}, {"signature", "c2ln"}});
  EXPECT_EQ(single.versionText, "1.0.0");
  EXPECT_FALSE(single.notes);
  ASSERT_TRUE(single.universal);
  EXPECT_EQ(single.universal->url, "https://x.example/p");
}

TEST(UpdateFeedTest, RejectsFeedsThatDoNotParse) {
  // Apart from the first two, each body breaks one rule and is otherwise well formed, so a case
  // that starts to parse points at the rule that was lost.
  const std::pair<const char*, std::string> cases[] = {
      {"not JSON", "<html>maintenance</html>"},
      {"not an object", "[1,2]"},
      {"no version", R"({"url":"https://x/p","signature":"s"})"},
      {"version not text", R"({"version":1,"url":"https://x/p","signature":"s"})"},
      {"version not semantic", R"({"version":"1.0","url":"https://x/p","signature":"s"})"},
      {"notes not text", R"({"version":"1.0.0","notes":["a"],"url":"https://x/p","signature":"s"})"},
      {"platform without signature", R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":"https://x/p"}}})"},
      {"platform not an object", R"({"version":"1.0.0","platforms":{"linux-x86_64":"https://x/p"}})"},
      {"neither platforms nor a package", R"({"version":"1.0.0"})"},
  };
  for (const auto& [what, body] : cases) EXPECT_FALSE(parseFeed(body).ok()) << what;
}

TEST(UpdateFeedTest, SelectsThePackageByPlatformKey) {
  Feed debOnly = feedOf(kDebOnlyFeed);
  struct Case {
    std::string kind;
    std::optional<std::string> target;
    bool found;
    const char* error;
  };
  // Kind "appimage" tries linux-x86_64-appimage and then linux-x86_64, and the error names both in
  // that order. An empty kind leaves one key and the singular message. An explicit target replaces
  // the derived keys, so the last row finds the deb package from an appimage installation.
  const Case cases[] = {
      {"deb", std::nullopt, true, ""},
      {"appimage", std::nullopt, false,
       "none of the platforms `linux-x86_64-appimage`, `linux-x86_64` was found in the response `platforms` object"},
      {"", std::nullopt, false, "the platform `linux-x86_64` was not found in the response `platforms` object"},
      {"appimage", "linux-x86_64-deb", true, ""},
  };
  for (const auto& c : cases) {
    Platform platform = linux64(c.kind);
    platform.target = c.target;
    auto package = selectPackage(debOnly, platform);
    EXPECT_EQ(package.ok(), c.found) << c.kind;
    if (!package) {
      EXPECT_EQ(package.error(), c.error);
    }
  }

  // The installation kind's own key wins over the plain one.
  Feed both = feedOf({{"version", "0.2.0"},
                      {"platforms",
                       {{"linux-x86_64", {{"url", "https://x/plain"}, {"signature", "s"}}},
                        {"linux-x86_64-appimage", {{"url", "https://x/image"}, {"signature", "s"}}}}}});
  EXPECT_EQ(selectPackage(both, linux64("appimage"))->url, "https://x/image");
  // No rpm key exists here, so the lookup falls back from linux-x86_64-rpm to linux-x86_64.
  EXPECT_EQ(selectPackage(both, linux64("rpm"))->url, "https://x/plain");

  // A universal package is returned whatever the installation kind.
  Feed single = feedOf({{"version", "0.2.0"}, {"url", "https://x/any"}, {"signature", "s"}});
  EXPECT_EQ(selectPackage(single, linux64("rpm"))->url, "https://x/any");
}

TEST(UpdateFeedTest, SubstitutesPlaceholdersAlsoPercentEncoded) {
  Platform platform = linux64("deb");
  // The target placeholder expands to linux-x86_64 without the installation kind; the kind is
  // available separately as bundle_type.
  EXPECT_EQ(substitutePlaceholders("https://h/{{target}}/{{arch}}/{{current_version}}?k={{bundle_type}}", "0.1.9",
                                   platform),
            "https://h/linux-x86_64/x86_64/0.1.9?k=deb");
  // Braces may arrive percent-encoded, with hex digits in either case.
  EXPECT_EQ(substitutePlaceholders("https://h/%7B%7Btarget%7D%7D/%7b%7bcurrent_version%7d%7d", "0.1.9", platform),
            "https://h/linux-x86_64/0.1.9");
  // An unknown name and an unclosed placeholder both stay in the address unchanged.
  EXPECT_EQ(substitutePlaceholders("https://h/{{unknown}}/{{arch}", "0.1.9", platform), "https://h/{{unknown}}/{{arch}");
}

TEST(UpdateFeedTest, RequiresTls) {
  EXPECT_TRUE(requireSecure("https://vantor.example/releases/desktop/latest.json").ok());
  // The scheme is compared without regard to case.
  EXPECT_TRUE(requireSecure("HTTPS://vantor.example/latest.json").ok());
  for (const char* url : {"http://vantor.example/latest.json", "ftp://vantor.example/latest.json", "vantor.example"}) {
    Status s = requireSecure(url);
    ASSERT_FALSE(s.ok()) << url;
    EXPECT_NE(s.error().find("secure protocol"), std::string::npos);
  }
}

TEST(UpdateFeedTest, ReadsRepliesByStatusAndBody) {
  const std::string good = kDebOnlyFeed.dump();
  struct Case {
    int status;
    std::string body;
    ReplyKind kind;
    std::string log;
  };
  // The 404, 500 and 302 rows carry a body that would parse, which shows that the status decides
  // before the body is looked at. Only the 200 rows depend on the content.
  const Case cases[] = {
      {204, "", ReplyKind::NoUpdate, std::string(kNoContentLog)},
      {404, good, ReplyKind::Unusable, std::string(kBadStatusLog)},
      {500, good, ReplyKind::Unusable, std::string(kBadStatusLog)},
      {302, good, ReplyKind::Unusable, std::string(kBadStatusLog)},
      {200, "{", ReplyKind::Unusable, "update endpoint returned an unusable release JSON: the release JSON is not valid JSON"},
      {200, good, ReplyKind::Usable, ""},
  };
  for (const auto& c : cases) {
    ReadReply reply = readReply(c.status, c.body);
    EXPECT_EQ(reply.kind, c.kind) << c.status;
    EXPECT_EQ(reply.logText, c.log) << c.status;
    EXPECT_EQ(reply.feed.has_value(), c.kind == ReplyKind::Usable);
  }
}

TEST(UpdateFeedTest, OffersOnlyNewerVersionsAndBuildsTheUpdateRecord) {
  const Version running = *Version::parse("0.1.9");
  // An old or equal version is no update even when no package fits this platform.
  for (const char* version : {"0.1.9", "v0.1.9", "0.1.8"}) {
    json record = kDebOnlyFeed;
    record["version"] = version;
    auto result = evaluate(feedOf(record), running, linux64("appimage"));
    ASSERT_TRUE(result.ok()) << version;
    EXPECT_FALSE(result->has_value()) << version;
  }

  auto result = evaluate(feedOf(kDebOnlyFeed), running, linux64("deb"));
  // The result has two layers: failure means the check could not be completed, while success with
  // an empty optional means there is nothing to offer. Both must hold before the double
  // dereference below.
  ASSERT_TRUE(result.ok() && result->has_value());
  const Update& update = **result;
  EXPECT_EQ(update.package.url, "https://vantor.example/vantor_0.2.0_amd64.deb");
  EXPECT_EQ(update.installationKind, "deb");
  json record = updateRecord(update, 7);
  // rawJson must equal the entire source record, so the feed has to keep the original document
  // beside the parsed fields.
  EXPECT_EQ(record, (json{{"rid", 7},
                          {"currentVersion", "0.1.9"},
                          {"version", "0.2.0"},
                          {"date", "2026-12-01T10:00:00Z"},
                          {"body", "Новое в 0.2.0"},
                          {"rawJson", kDebOnlyFeed}}));

  // A pre-release of 0.2.0 still ranks above 0.1.9 and is offered. With no notes or pub_date in
  // the feed, the body and date keys are left out of the record, not set to null.
  json bare = {{"version", "v0.2.0-beta"}, {"url", "https://x/p"}, {"signature", "s"}};
  auto beta = evaluate(feedOf(bare), running, linux64());
  ASSERT_TRUE(beta.ok() && beta->has_value());
  json betaRecord = updateRecord(**beta, 8);
  EXPECT_EQ(betaRecord["version"], "0.2.0-beta");
  EXPECT_FALSE(betaRecord.contains("date"));
  EXPECT_FALSE(betaRecord.contains("body"));

  // With a newer version, a missing package is an error, unlike the old versions above, where it
  // never matters.
  auto noPackage = evaluate(feedOf(kDebOnlyFeed), running, linux64("appimage"));
  EXPECT_FALSE(noPackage.ok());
}

// The function returned by fetch captures this, so the server must outlive every check that uses
// it. Each URL is recorded before the lookup, so unanswered requests count too.
struct FakeServer {
  std::vector<std::pair<std::string, FetchReply>> replies;  // by URL
  std::vector<std::string> asked;
  Fetch fetch() {
    return [this](const std::string& url) {
      asked.push_back(url);
      for (const auto& [u, reply] : replies)
        if (u == url) return reply;
      // An unlisted address behaves like a failed connection: error text set, status 0, no body.
      return FetchReply{"could not connect", 0, ""};
    };
  }
};

TEST(UpdateFeedTest, CheckTriesEachAddressUntilOneAnswers) {
  // Must exist before the first check, because the log file read at the end has to hold the lines
  // of all three runs.
  test::LogCapture log(log::Level::Info);
  CheckRequest request{{"https://a.example/{{target}}.json", "https://b.example/latest.json"}, "0.1.9", linux64("deb")};

  // The 500 from the first address is logged and skipped, and the second supplies the update. The
  // recorded URLs also show that placeholders are filled in before fetching.
  FakeServer broken{{{"https://a.example/linux-x86_64.json", {std::nullopt, 500, "oops"}},
                     {"https://b.example/latest.json", {std::nullopt, 200, kDebOnlyFeed.dump()}}}};
  auto found = checkForUpdate(request, broken.fetch());
  ASSERT_TRUE(found.ok()) << found.error();
  ASSERT_TRUE(found->has_value());
  EXPECT_EQ((*found)->version, "0.2.0");
  EXPECT_EQ(broken.asked, (std::vector<std::string>{"https://a.example/linux-x86_64.json", "https://b.example/latest.json"}));

  // 204 ends the check at once: no update, no error, the next address is not asked.
  FakeServer noContent{{{"https://a.example/linux-x86_64.json", {std::nullopt, 204, ""}}}};
  auto none = checkForUpdate(request, noContent.fetch());
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
  EXPECT_EQ(noContent.asked.size(), 1u);

  // With no replies listed, both addresses fail to connect, and the check ends with one general
  // error after trying each.
  FakeServer down;
  auto failed = checkForUpdate(request, down.fetch());
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), kNoValidRelease);
  EXPECT_EQ(down.asked.size(), 2u);

  std::string logged = test::readFile(log.file());
  EXPECT_NE(logged.find(std::string(kBadStatusLog)), std::string::npos);
  EXPECT_NE(logged.find(std::string(kNoContentLog)), std::string::npos);
}

TEST(UpdateFeedTest, CheckRefusesAnAddressWithoutTlsBeforeAsking) {
  // The listed reply would be a usable update, so the failure can only come from the address, and
  // the empty request list shows it was refused before any fetch.
  FakeServer server{{{"http://vantor.example/latest.json", {std::nullopt, 200, kDebOnlyFeed.dump()}}}};
  auto result = checkForUpdate({{"http://vantor.example/latest.json"}, "0.1.9", linux64("deb")}, server.fetch());
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find("secure protocol"), std::string::npos);
  EXPECT_TRUE(server.asked.empty());
}

TEST(UpdateFeedTest, DownloadEventsHaveTheirShapes) {
  EXPECT_EQ(startedEvent(1234), (json{{"event", "Started"}, {"data", {{"contentLength", 1234}}}}));
  // An unknown length is sent as an explicit null, so the contentLength key is present either way.
  EXPECT_EQ(startedEvent(std::nullopt), (json{{"event", "Started"}, {"data", {{"contentLength", nullptr}}}}));
  EXPECT_EQ(progressEvent(512), (json{{"event", "Progress"}, {"data", {{"chunkLength", 512}}}}));
  EXPECT_EQ(finishedEvent(), (json{{"event", "Finished"}}));
}

}  // namespace
}  // namespace vantor::updater
