#pragma once
// The update feed: reading the feed record, choosing the package for this platform, deciding
// whether it is an update, and the values the bridge hands to the page (update record, download
// events). Network access stays with the caller, which passes a synchronous fetch function.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "result.h"
#include "semver.h"

namespace vantor::updater {

inline constexpr std::string_view kNoValidRelease = "Could not fetch a valid release JSON from the remote";
inline constexpr std::string_view kNoContentLog = "update endpoint returned 204 No Content";
inline constexpr std::string_view kBadStatusLog = "update endpoint did not respond with a successful status code";

// What the build supplies: the feed address, the publisher's minisign public key (the key file,
// Base64-encoded) and the running version.
struct Settings {
  std::vector<std::string> endpoints;
  std::string publicKey;
  std::string currentVersion;
};
const Settings& compiledSettings();

struct Package {
  std::string url;
  std::string signature;  // the .minisig file, Base64-encoded
};

struct Feed {
  Version version;
  std::string versionText;  // as offered, without leading "v"
  std::optional<std::string> notes;
  std::optional<std::string> pubDate;
  std::map<std::string, Package> platforms;
  std::optional<Package> universal;  // top-level "url" and "signature": one package for everyone
  nlohmann::json raw;
};

Result<Feed> parseFeed(std::string_view body);

// The processor name as it appears in platform keys ("x86_64", "aarch64", …).
std::string_view currentArch();

struct Platform {
  std::string os = "linux";
  std::string arch = std::string(currentArch());
  std::string installationKind;       // "appimage", "deb", "rpm"; empty when not known
  std::optional<std::string> target;  // the caller's own platform key, tried alone

  std::string baseKey() const;                // "linux-x86_64"
  std::vector<std::string> keysToTry() const;  // with the installation kind first, then without
};

Result<Package> selectPackage(const Feed& feed, const Platform& platform);

// {{current_version}}, {{target}}, {{arch}} and {{bundle_type}}, also percent-encoded.
std::string substitutePlaceholders(std::string_view url, std::string_view currentVersion, const Platform& platform);

// Feeds are fetched over TLS only.
Status requireSecure(std::string_view url);

enum class ReplyKind { NoUpdate, Unusable, Usable };
struct ReadReply {
  ReplyKind kind = ReplyKind::Unusable;
  std::optional<Feed> feed;
  std::string logText;  // for NoUpdate and Unusable
};
ReadReply readReply(int status, std::string_view body);

struct Update {
  std::string currentVersion;
  std::string version;
  std::optional<std::string> date;
  std::optional<std::string> body;
  nlohmann::json rawJson;
  Package package;
  std::string installationKind;
};

// Nothing when the feed's version is not newer (or, with downgrades allowed, not different);
// an error naming the platform keys when none of them is in the feed.
Result<std::optional<Update>> evaluate(const Feed& feed, const Version& running, const Platform& platform,
                                       bool allowDowngrades = false);

struct FetchReply {
  std::optional<std::string> error;  // the request itself failed (no network, TLS, time-out)
  int status = 0;
  std::string body;
};
using Fetch = std::function<FetchReply(const std::string& url)>;

struct CheckRequest {
  std::vector<std::string> endpoints;
  std::string currentVersion;
  Platform platform;
  bool allowDowngrades = false;
};

// The whole check: every address in order until one answers a usable feed or 204; the caller
// runs it off the event loop because fetch blocks.
Result<std::optional<Update>> checkForUpdate(const CheckRequest& request, const Fetch& fetch);

// The record `checkUpdate` answers: rid, currentVersion, version, date, body, rawJson.
nlohmann::json updateRecord(const Update& update, std::uint32_t rid);

// Messages of the download's event channel.
nlohmann::json startedEvent(std::optional<std::uint64_t> contentLength);
nlohmann::json progressEvent(std::uint64_t chunkLength);
nlohmann::json finishedEvent();

}  // namespace vantor::updater
