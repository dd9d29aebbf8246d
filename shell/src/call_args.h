#pragma once
// Decoding a bridge call's argument record (one JSON object, keys in lower camel case) into the
// parameters of each operation. Every failure names the command and the argument at fault.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "result.h"

namespace vantor::bridge {

using Headers = std::vector<std::pair<std::string, std::string>>;

class Args {
 public:
  // Null stands for "no arguments"; anything else must be an object.
  static Result<Args> of(std::string_view command, const nlohmann::json& record);

  Result<std::uint32_t> rid(std::string_view name) const;
  Result<std::uint32_t> channel(std::string_view name) const;  // "__CHANNEL__:" + callback id
  Result<std::int32_t> int32(std::string_view name) const;
  Result<std::string> text(std::string_view name) const;
  Result<bool> boolean(std::string_view name) const;
  Result<Args> nested(std::string_view name) const;  // an object argument, its members named "name.member"
  Result<std::optional<std::string>> optionalText(std::string_view name) const;
  Result<std::optional<bool>> optionalBool(std::string_view name) const;
  Result<std::optional<std::uint64_t>> optionalMillis(std::string_view name) const;
  Result<Headers> optionalHeaders(std::string_view name) const;  // list of [name, value]; absent = none

 private:
  Args(std::string command, nlohmann::json record, std::string prefix)
      : command_(std::move(command)), record_(std::move(record)), prefix_(std::move(prefix)) {}
  const nlohmann::json* find(std::string_view name) const;
  Failure missing(std::string_view name) const;
  Failure mistyped(std::string_view name, std::string_view expected) const;

  std::string command_;
  nlohmann::json record_;
  std::string prefix_;
};

struct CheckUpdateArgs {
  Headers headers;
  std::optional<std::uint64_t> timeoutMs;
  std::optional<std::string> proxy;
  std::optional<std::string> target;
  bool allowDowngrades = false;
};
Result<CheckUpdateArgs> decodeCheckUpdate(std::string_view command, const nlohmann::json& record);

// downloadUpdate and downloadAndInstallUpdate.
struct DownloadArgs {
  std::uint32_t rid = 0;
  std::uint32_t onEvent = 0;
  Headers headers;
  std::optional<std::uint64_t> timeoutMs;
};
Result<DownloadArgs> decodeDownload(std::string_view command, const nlohmann::json& record);

struct InstallDownloadedArgs {
  std::uint32_t updateRid = 0;
  std::uint32_t bytesRid = 0;
};
Result<InstallDownloadedArgs> decodeInstallDownloaded(std::string_view command, const nlohmann::json& record);

Result<std::int32_t> decodeExitCode(std::string_view command, const nlohmann::json& record);
Result<std::uint32_t> decodeCloseResource(std::string_view command, const nlohmann::json& record);

// `notify`'s options: an absent title differs from an empty one (the product name replaces only
// the absent one).
struct NotifyOptions {
  std::optional<std::string> title;
  std::optional<std::string> body;
  std::optional<std::string> icon;
};
Result<NotifyOptions> decodeNotify(std::string_view command, const nlohmann::json& record);

// The Steam app a launch names: `appId`, 1 to 10 digits and nothing else.
Result<std::string> decodeSteamAppId(std::string_view command, const nlohmann::json& record);
// Starting with the session on or off: `enabled`.
Result<bool> decodeAutostart(std::string_view command, const nlohmann::json& record);

}  // namespace vantor::bridge
