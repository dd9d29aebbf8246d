/*
 * Takes the reply of an update endpoint and works out whether an update is on offer and which
 * package belongs to it. checkForUpdate drives the path: it fills in an address's placeholders,
 * insists on https, calls the passed fetch and gives the answer to readReply, which parses a
 * successful body with parseFeed. The first usable feed goes to evaluate, which compares versions
 * before it picks a package by platform key. Expected failures travel as Result values rather than
 * exceptions, and the only lasting state is the constant build settings. The functions at the end
 * shape the JSON handed to the page.
 */
#include "update_feed.h"

#include <algorithm>
#include <cctype>

#include "log.h"

#ifndef VANTOR_VERSION
#error "VANTOR_VERSION must be set by the build"
#endif
#ifndef VANTOR_UPDATE_ENDPOINT
#error "VANTOR_UPDATE_ENDPOINT must be set by the build"
#endif
#ifndef VANTOR_UPDATE_PUBKEY
#error "VANTOR_UPDATE_PUBKEY must be set by the build"
#endif

namespace vantor::updater {
namespace {

using nlohmann::json;

constexpr std::string_view kLogTarget = "updater";

// An optional text member: absent and null mean "none", anything but text is an error.
Result<std::optional<std::string>> optionalText(const json& record, const char* name) {
  auto it = record.find(name);
  if (it == record.end() || it->is_null()) return std::optional<std::string>{};
  if (!it->is_string()) return fail(std::string("the release JSON's \"") + name + "\" is not text");
  return std::optional<std::string>(it->get<std::string>());
}

// `where` opens the error text, so one reader serves both a platform entry and the top level of
// the feed.
Result<Package> readPackage(const json& record, const std::string& where) {
  auto url = record.find("url");
  auto signature = record.find("signature");
  if (url == record.end() || !url->is_string()) return fail(where + " has no \"url\" text");
  if (signature == record.end() || !signature->is_string()) return fail(where + " has no \"signature\" text");
  return Package{url->get<std::string>(), signature->get<std::string>()};
}

// The sizes are compared first because std::equal reads as many characters from `b` as `a` has.
// The casts are needed because std::tolower is undefined for negative char values, which bytes
// above 127 can be.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Length of the placeholder for `name` at the start of `rest`, written as "{{name}}" or with its
// braces percent-encoded (hex digits in either case); 0 when there is none.
std::size_t placeholderAt(std::string_view rest, std::string_view name) {
  std::string plain = "{{" + std::string(name) + "}}";
  if (rest.substr(0, plain.size()) == plain) return plain.size();
  // Three characters for each of the four encoded braces, plus the name: "arch" gives 6 + 4 + 6 =
  // 16 for "%7B%7Barch%7D%7D", against 8 for "{{arch}}". Only the braces ignore case; the name
  // must match exactly, and one plain pair with one encoded pair is no placeholder.
  std::size_t encodedSize = 6 + name.size() + 6;
  if (rest.size() < encodedSize) return 0;
  if (equalsIgnoringCase(rest.substr(0, 6), "%7B%7B") && rest.substr(6, name.size()) == name &&
      equalsIgnoringCase(rest.substr(6 + name.size(), 6), "%7D%7D"))
    return encodedSize;
  return 0;
}

}  // namespace

const Settings& compiledSettings() {
  // Built on the first call and kept until the program ends, so the reference stays valid. Callers
  // that need other values change a copy.
  static const Settings settings{{VANTOR_UPDATE_ENDPOINT}, VANTOR_UPDATE_PUBKEY, VANTOR_VERSION};
  return settings;
}

Result<Feed> parseFeed(std::string_view body) {
  // With exceptions off, malformed text yields a discarded value, which has to be tested before
  // anything else is read from it.
  json raw = json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
  if (raw.is_discarded()) return fail("the release JSON is not valid JSON");
  if (!raw.is_object()) return fail("the release JSON is not an object");

  Feed feed;
  auto version = raw.find("version");
  if (version == raw.end() || !version->is_string()) return fail("the release JSON has no \"version\" text");
  auto parsed = Version::parse(version->get<std::string>());
  if (!parsed) return fail("the release JSON's version \"" + version->get<std::string>() + "\" is not a semantic version");
  feed.version = *parsed;
  std::string versionText = version->get<std::string>();
  // Drops every leading "v", so "v1.4.0" is stored as "1.4.0". The text is kept beside the parsed
  // version because evaluate passes it on as the update's version.
  feed.versionText = versionText.substr(versionText.find_first_not_of('v'));

  auto notes = optionalText(raw, "notes");
  if (!notes) return notes.failure();
  feed.notes = *notes;
  auto pubDate = optionalText(raw, "pub_date");
  if (!pubDate) return pubDate.failure();
  feed.pubDate = *pubDate;

  // When "platforms" is present it decides alone: a top-level "url" and "signature" are then not
  // read, and a null or non-object value is an error rather than a reason to fall back.
  if (auto platforms = raw.find("platforms"); platforms != raw.end()) {
    if (!platforms->is_object()) return fail("the release JSON's \"platforms\" is not an object");
    // One malformed entry rejects the whole feed, even when it belongs to another platform.
    for (const auto& [key, entry] : platforms->items()) {
      if (!entry.is_object()) return fail("the release JSON's platform \"" + key + "\" is not an object");
      auto package = readPackage(entry, "the release JSON's platform \"" + key + "\"");
      if (!package) return package.failure();
      feed.platforms.emplace(key, *package);
    }
  } else {
    auto package = readPackage(raw, "the release JSON");
    // Replaces readPackage's narrower message, since at this point the feed lacks both of the
    // accepted layouts.
    if (!package) return fail("the release JSON has neither \"platforms\" nor a \"url\" and \"signature\"");
    feed.universal = *package;
  }
  // Must come last: `version` and `platforms` are iterators into `raw`, and the move empties it.
  feed.raw = std::move(raw);
  return feed;
}

// Chosen when the program is compiled, so it names the processor the build is for, not the one
// found at run time. An i386 build answers "i686", and a processor not listed here answers
// "unknown".
std::string_view currentArch() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__i386__)
  return "i686";
#elif defined(__arm__)
  return "armv7";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#else
  return "unknown";
#endif
}

std::string Platform::baseKey() const { return os + "-" + arch; }

// The order is the preference. On x86_64 with kind "deb" it gives "linux-x86_64-deb", then
// "linux-x86_64"; with no kind, only the latter. The list is never empty, which selectPackage
// relies on when it reads the first key for its error.
std::vector<std::string> Platform::keysToTry() const {
  if (target) return {*target};
  if (installationKind.empty()) return {baseKey()};
  return {baseKey() + "-" + installationKind, baseKey()};
}

Result<Package> selectPackage(const Feed& feed, const Platform& platform) {
  // A universal package wins without a look at the platform keys, so even a target named by the
  // caller has no effect on it.
  if (feed.universal) return *feed.universal;
  auto keys = platform.keysToTry();
  for (const auto& key : keys)
    if (auto it = feed.platforms.find(key); it != feed.platforms.end()) return it->second;
  if (keys.size() == 1) return fail("the platform `" + keys[0] + "` was not found in the response `platforms` object");
  std::string names;
  for (const auto& key : keys) names += (names.empty() ? "`" : ", `") + key + "`";
  return fail("none of the platforms " + names + " was found in the response `platforms` object");
}

std::string substitutePlaceholders(std::string_view url, std::string_view currentVersion, const Platform& platform) {
  // Without a target of the caller's own, {{target}} becomes the base key without the installation
  // kind, which has its own placeholder. An unknown kind turns {{bundle_type}} into nothing.
  const std::pair<std::string_view, std::string> values[] = {
      {"current_version", std::string(currentVersion)},
      {"target", platform.target.value_or(platform.baseKey())},
      {"arch", platform.arch},
      {"bundle_type", platform.installationKind},
  };
  std::string out;
  // One pass from left to right. Inserted values go straight to the output and are not searched
  // again, so a value that itself looks like a placeholder stays as it is. Unknown placeholders
  // are copied through one character at a time.
  for (std::size_t i = 0; i < url.size();) {
    bool replaced = false;
    for (const auto& [name, value] : values) {
      if (auto length = placeholderAt(url.substr(i), name)) {
        out += value;
        i += length;
        replaced = true;
        break;
      }
    }
    if (!replaced) out += url[i++];
  }
  return out;
}

Status requireSecure(std::string_view url) {
  if (url.size() >= 8 && equalsIgnoringCase(url.substr(0, 8), "https://")) return {};
  return fail("the update endpoint must use a secure protocol (https): " + std::string(url));
}

ReadReply readReply(int status, std::string_view body) {
  // Has to precede the range check, because 204 lies within 200 to 299 and would otherwise be
  // parsed as a feed with no body.
  if (status == 204) return {ReplyKind::NoUpdate, std::nullopt, std::string(kNoContentLog)};
  if (status < 200 || status > 299) return {ReplyKind::Unusable, std::nullopt, std::string(kBadStatusLog)};
  auto feed = parseFeed(body);
  if (!feed) return {ReplyKind::Unusable, std::nullopt, "update endpoint returned an unusable release JSON: " + feed.error()};
  return {ReplyKind::Usable, std::move(feed).value(), {}};
}

Result<std::optional<Update>> evaluate(const Feed& feed, const Version& running, const Platform& platform,
                                       bool allowDowngrades) {
  // Versions come first, so a feed that offers nothing newer is no error even when it has no
  // package for this platform.
  if (!isOffered(running, feed.version, allowDowngrades)) return std::optional<Update>{};
  auto package = selectPackage(feed, platform);
  if (!package) return package.failure();
  Update update;
  update.currentVersion = running.text();
  update.version = feed.versionText;
  update.date = feed.pubDate;
  update.body = feed.notes;
  update.rawJson = feed.raw;
  update.package = *package;
  update.installationKind = platform.installationKind;
  return std::optional<Update>(std::move(update));
}

Result<std::optional<Update>> checkForUpdate(const CheckRequest& request, const Fetch& fetch) {
  auto running = Version::parse(request.currentVersion);
  if (!running) return fail("the running version \"" + request.currentVersion + "\" is not a semantic version");
  for (const auto& endpoint : request.endpoints) {
    std::string url = substitutePlaceholders(endpoint, request.currentVersion, request.platform);
    // Checked after substitution, on the exact address to be fetched. Unlike a failed request,
    // this ends the whole check instead of moving on to the next endpoint.
    if (auto secure = requireSecure(url); !secure) return fail(secure.error());
    FetchReply reply = fetch(url);
    if (reply.error) {
      log::error(kLogTarget, "update endpoint request failed: " + *reply.error);
      continue;
    }
    ReadReply read = readReply(reply.status, reply.body);
    switch (read.kind) {
      case ReplyKind::NoUpdate:
        log::info(kLogTarget, read.logText);
        return std::optional<Update>{};
      case ReplyKind::Unusable:
        log::error(kLogTarget, read.logText);
        // Inside the switch, `continue` still belongs to the loop, so the next endpoint is tried.
        continue;
      case ReplyKind::Usable:
        // The first usable feed is final: later endpoints are not asked, even if it offers no
        // update or lacks this platform.
        return evaluate(*read.feed, *running, request.platform, request.allowDowngrades);
    }
  }
  // Reached when no endpoint gave a usable feed or a 204, and also when the list is empty.
  return fail(std::string(kNoValidRelease));
}

nlohmann::json updateRecord(const Update& update, std::uint32_t rid) {
  json record = {
      {"rid", rid},
      {"currentVersion", update.currentVersion},
      {"version", update.version},
      {"rawJson", update.rawJson},
  };
  // A missing date or body leaves its member out of the record instead of writing null.
  if (update.date) record["date"] = *update.date;
  if (update.body) record["body"] = *update.body;
  return record;
}

nlohmann::json startedEvent(std::optional<std::uint64_t> contentLength) {
  // The length is null when the server did not state one, but the member is still there for the
  // page to read.
  return {{"event", "Started"}, {"data", {{"contentLength", contentLength ? json(*contentLength) : json(nullptr)}}}};
}

nlohmann::json progressEvent(std::uint64_t chunkLength) {
  return {{"event", "Progress"}, {"data", {{"chunkLength", chunkLength}}}};
}

nlohmann::json finishedEvent() { return {{"event", "Finished"}}; }

}  // namespace vantor::updater
