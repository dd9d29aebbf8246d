#pragma once
// The updater facility: the feed check, the package download with its progress events and the
// installation. Every step blocks, so the bridge runs them on background tasks.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "call_args.h"
#include "install.h"
#include "result.h"
#include "update_feed.h"

namespace vantor::updater {

struct Config {
  Settings settings;                   // feed address, the publisher's key, the running version
  install::Installation installation;  // how the running copy was installed
  std::string trustedCaFile;           // test program only: the local feed's certificate
};

// The build's settings and the installation found now; in the test program, the test's feed.
Config startupConfig();

class Updater {
 public:
  explicit Updater(Config config) : config_(std::move(config)) {}
  const Config& config() const { return config_; }

  Result<std::optional<Update>> check(const bridge::CheckUpdateArgs& args) const;

  using Emit = std::function<void(nlohmann::json event)>;
  // "Started", "Progress" per chunk, "Finished"; then the signature check. Bytes that fail it are
  // dropped here and never reach the caller.
  Result<std::vector<unsigned char>> download(const Update& update, const bridge::Headers& headers,
                                              std::optional<std::uint64_t> timeoutMs, const Emit& emit) const;

  // Checks the signature again and installs according to the installation kind.
  Status install(const Update& update, std::span<const unsigned char> bytes) const;

 private:
  Config config_;
};

}  // namespace vantor::updater
