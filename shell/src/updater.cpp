/*
 * Connects the feed logic to HTTP, signature checking and installation. startupConfig gathers the
 * settings once, and Updater then works from that configuration through const methods. A check
 * yields an Update, download fetches and verifies the package it names, and install takes the same
 * Update with those bytes. The Update carries the signature and version that both later steps
 * need, so it must be kept between them.
 */
#include "updater.h"

#include "automation.h"
#include "http_get.h"
#include "log.h"
#include "minisign.h"

namespace vantor::updater {
namespace {

constexpr std::string_view kTarget = "updater";

}  // namespace

Config startupConfig() {
  Config config;
  // A copy, so the overrides below change this configuration and leave the shared build settings
  // alone.
  config.settings = compiledSettings();
  config.installation = install::detect(install::currentFacts());
  const TestUpdaterOverrides overrides = testUpdaterOverrides();
  if (overrides.endpoint) config.settings.endpoints = {*overrides.endpoint};
  if (overrides.publicKey) config.settings.publicKey = *overrides.publicKey;
  if (overrides.trustedCaFile) config.trustedCaFile = *overrides.trustedCaFile;
  return config;
}

Result<std::optional<Update>> Updater::check(const bridge::CheckUpdateArgs& args) const {
  CheckRequest request;
  request.endpoints = config_.settings.endpoints;
  request.currentVersion = config_.settings.currentVersion;
  request.platform.installationKind = std::string(install::kindName(config_.installation.kind));
  request.platform.target = args.target;
  request.allowDowngrades = args.allowDowngrades;
  // Capturing by reference is enough because checkForUpdate calls this only before it returns. A
  // transport failure goes into `error` with status 0, while an HTTP error status counts as a
  // reply and is judged by readReply.
  auto fetch = [&](const std::string& url) -> FetchReply {
    http::Request get{url, "application/json", args.headers, args.timeoutMs, args.proxy, config_.trustedCaFile};
    auto reply = http::getText(get);
    if (!reply) return {reply.error(), 0, {}};
    return {std::nullopt, reply->status, std::move(reply->body)};
  };
  return checkForUpdate(request, fetch);
}

Result<std::vector<unsigned char>> Updater::download(const Update& update, const bridge::Headers& headers,
                                                     std::optional<std::uint64_t> timeoutMs, const Emit& emit) const {
  std::vector<unsigned char> bytes;
  bool started = false;
  http::Request get{update.package.url, "application/octet-stream", headers, timeoutMs,
                    std::nullopt,       config_.trustedCaFile};
  http::Sink sink{
      [&](const http::Head& head) {
        if (head.status < 200 || head.status > 299) return;
        // Set only for a 2xx answer. It lets the chunk handler collect bytes and later tells a
        // real download from an error answer whose transfer itself succeeded.
        started = true;
        if (head.contentLength) bytes.reserve(static_cast<std::size_t>(*head.contentLength));
        emit(startedEvent(head.contentLength));
      },
      [&](std::span<const unsigned char> chunk) {
        if (!started) return;  // the body of an error answer is not the package
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        emit(progressEvent(chunk.size()));
      },
  };
  auto head = http::get(get, sink);
  if (!head) return head.failure();
  if (!started)
    return fail("Download request failed with status: " + std::to_string(head->status) +
                (head->reason.empty() ? "" : " " + head->reason));
  // Sent before verification, so "Finished" means only that the transfer ended; the returned
  // result tells whether the package was accepted.
  emit(finishedEvent());
  log::info(kTarget, "Downloaded " + std::to_string(bytes.size()) + " bytes of version " + update.version);

  // The signature is checked over the complete package, which is why the chunks are gathered in
  // memory first. The version goes in as well, from the update that the check produced.
  if (Status verified =
          minisign::verifyRelease(config_.settings.publicKey, update.package.signature, update.version, bytes);
      !verified) {
    bytes.clear();
    bytes.shrink_to_fit();
    log::error(kTarget, "The downloaded package failed verification and was discarded: " + verified.error());
    return fail(verified.error());
  }
  return bytes;
}

Status Updater::install(const Update& update, std::span<const unsigned char> bytes) const {
  // The key comes from the configuration, while signature and version come from the update, so
  // `bytes` must be the package downloaded for that same update.
  Status installed =
      install::installUpdate(config_.installation, config_.settings.publicKey, update.package.signature, update.version,
                             bytes);
  if (installed)
    log::info(kTarget, "Installed version " + update.version + "; it runs after the next start");
  else
    log::error(kTarget, "Installing version " + update.version + " failed: " + installed.error());
  return installed;
}

}  // namespace vantor::updater
