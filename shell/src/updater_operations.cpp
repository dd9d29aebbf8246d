// The updater's commands. The update found by a check and a downloaded package are resources of
// the window: the page refers to them by rid, and a package exists there only once it verified.
#include <optional>
#include <utility>
#include <vector>

#include "background.h"
#include "bridge_operations.h"
#include "call_args.h"

namespace vantor::bridge {
namespace {

using nlohmann::json;
using updater::Update;
using updater::Updater;

// A type of its own, so that a package can be looked up among the window's resources by type, as
// installDownloaded does.
struct DownloadedPackage {
  std::vector<unsigned char> bytes;
};

// Makes the last argument of background::run: a function that produces a failed outcome of the
// type the completion expects. The text is captured by value because the function outlives this
// call.
template <class T>
std::function<T()> failureOf(std::string what) {
  return [what] { return T(fail(what)); };
}

// std::function needs copies; the reply itself is one of a kind.
std::shared_ptr<Reply> share(Reply&& reply) { return std::make_shared<Reply>(std::move(reply)); }

// Bad arguments are rejected before any task starts. The background work touches only the updater;
// the bridge and its resources are used in the completion alone. The task holds the bridge weakly,
// so a slow check does not keep it alive.
void checkUpdate(std::weak_ptr<Bridge> weak, std::shared_ptr<const Updater> updater, Call call) {
  auto args = decodeCheckUpdate(call.command, call.args);
  if (!args) return call.reply.reject(args.error());
  using Outcome = Result<std::optional<Update>>;
  background::run<Outcome>([updater, args = std::move(*args)] { return updater->check(args); },
                           [weak, reply = share(std::move(call.reply))](Outcome outcome) {
                             if (!outcome) return reply->reject(outcome.error());
                             // No update is a success answered with null, which the page can tell
                             // from a failed check.
                             if (!outcome->has_value()) return reply->resolve(nullptr);
                             auto bridge = weak.lock();
                             if (!bridge) return;
                             // Shared between the resource table and this function, which still
                             // reads it for the record after adding it. The later commands find
                             // the same object by the rid in that record.
                             auto update = std::make_shared<Update>(std::move(**outcome));
                             const std::uint32_t rid = bridge->resources().add(update);
                             reply->resolve(updater::updateRecord(*update, rid));
                           },
                           failureOf<Outcome>("the update check failed unexpectedly"));
}

// What both downloads start from: the update the page names, its progress channel and the
// request's settings. Nothing when the call was already rejected.
struct DownloadStart {
  std::shared_ptr<Update> update;
  ChannelWriter channel;
  bridge::Headers headers;
  std::optional<std::uint64_t> timeoutMs;

  // Runs on a background task: the download with its events, then the signature check.
  Result<std::vector<unsigned char>> fetch(const Updater& updater) {
    // The callback refers to this object's channel, so the object must stay in place until
    // download returns. Both callers guarantee this by moving it into the task before calling
    // fetch there.
    return updater.download(*update, headers, timeoutMs, [this](json event) { channel.send(std::move(event)); });
  }
};

std::optional<DownloadStart> startDownload(const std::weak_ptr<Bridge>& weak, Call& call) {
  auto args = decodeDownload(call.command, call.args);
  if (!args) {
    call.reply.reject(args.error());
    return std::nullopt;
  }
  auto bridge = weak.lock();
  // A bridge that is gone and a rid that names no update both end as null, so one rejection covers
  // both. The shared pointer then keeps the update alive for the whole download, whatever happens
  // to the resource entry.
  auto update = bridge ? bridge->resources().get<Update>(args->rid) : nullptr;
  if (!update) {
    call.reply.reject(invalidResource(args->rid));
    return std::nullopt;
  }
  return DownloadStart{std::move(update), ChannelWriter(weak, call.page, args->onEvent), std::move(args->headers),
                       args->timeoutMs};
}

void downloadAndInstall(std::weak_ptr<Bridge> weak, std::shared_ptr<const Updater> updater, Call call) {
  auto start = startDownload(weak, call);
  if (!start) return;
  // Copied ahead of the call because `*start` is moved from in one of its arguments, and C++ fixes
  // no order for evaluating them. The completion needs the channel as well, to end it.
  ChannelWriter channel = start->channel;
  background::run<Status>(
      [updater, start = std::move(*start)]() mutable -> Status {
        // fetch returns bytes only after they passed the signature check, so a failed download or
        // verification never reaches install.
        auto bytes = start.fetch(*updater);
        if (!bytes) return bytes.failure();
        return updater->install(*start.update, *bytes);
      },
      [channel, reply = share(std::move(call.reply))](Status installed) mutable {
        // Ended on success and failure alike, and before the reply, so the page's channel is
        // closed by the time the command settles.
        channel.end();
        if (installed)
          reply->resolve(nullptr);
        else
          reply->reject(installed.error());
      },
      failureOf<Status>("the update installation failed unexpectedly"));
}

void download(std::weak_ptr<Bridge> weak, std::shared_ptr<const Updater> updater, Call call) {
  auto start = startDownload(weak, call);
  if (!start) return;
  ChannelWriter channel = start->channel;
  using Outcome = Result<std::shared_ptr<DownloadedPackage>>;
  // Differs from downloadAndInstall in stopping after verification: the bytes stay in the shell as
  // a resource and the page receives only a number for them.
  background::run<Outcome>(
      [updater, start = std::move(*start)]() mutable -> Outcome {
        auto bytes = start.fetch(*updater);
        if (!bytes) return bytes.failure();
        return std::make_shared<DownloadedPackage>(DownloadedPackage{std::move(*bytes)});
      },
      [weak, channel, reply = share(std::move(call.reply))](Outcome package) mutable {
        channel.end();
        if (!package) return reply->reject(package.error());
        auto bridge = weak.lock();
        if (!bridge) return;
        // The answer is the package's rid, which the page sends back as bytesRid, together with
        // the update's rid, to install it.
        reply->resolve(bridge->resources().add(*package));
      },
      failureOf<Outcome>("the update download failed unexpectedly"));
}

void installDownloaded(std::weak_ptr<Bridge> weak, std::shared_ptr<const Updater> updater, Call call) {
  auto args = decodeInstallDownloaded(call.command, call.args);
  if (!args) return call.reply.reject(args.error());
  auto bridge = weak.lock();
  if (!bridge) return;
  // The page supplies the two rids separately, and nothing here checks that they belong together.
  // Signature and version are taken from the update and the bytes from the package, so a
  // mismatched pair is left to the signature check during installation.
  auto update = bridge->resources().get<Update>(args->updateRid);
  if (!update) return call.reply.reject(invalidResource(args->updateRid));
  auto package = bridge->resources().get<DownloadedPackage>(args->bytesRid);
  if (!package) return call.reply.reject(invalidResource(args->bytesRid));
  // The task holds both shared pointers, so the update and the bytes outlive a removal from the
  // resource table while the installation runs.
  background::run<Status>([updater, update, package] { return updater->install(*update, package->bytes); },
                          [reply = share(std::move(call.reply))](Status installed) {
                            if (installed)
                              reply->resolve(nullptr);
                            else
                              reply->reject(installed.error());
                          },
                          failureOf<Status>("the update installation failed unexpectedly"));
}

}  // namespace

void addUpdaterOperations(Bridge& bridge, std::shared_ptr<const Updater> updater) {
  // The handlers are given to the bridge itself, so a shared pointer inside them could keep it
  // alive in a cycle. The bridge must already be owned by a shared_ptr here; otherwise this
  // pointer is empty and each later lock() fails.
  const std::weak_ptr<Bridge> weak = bridge.weak_from_this();
  using Handler = void (*)(std::weak_ptr<Bridge>, std::shared_ptr<const Updater>, Call);
  const std::pair<const char*, Handler> commands[] = {
      {"updater.checkUpdate", checkUpdate},
      {"updater.downloadAndInstallUpdate", downloadAndInstall},
      {"updater.downloadUpdate", download},
      {"updater.installDownloadedUpdate", installDownloaded},
  };
  // Each handler captures copies of the pointers, since the table is gone once this function
  // returns, while the commands run later.
  for (const auto& [name, handler] : commands)
    bridge.add(name, [weak, updater, handler](Call call) { handler(weak, updater, std::move(call)); });
}

}  // namespace vantor::bridge
