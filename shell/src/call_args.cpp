/*
 * Turns a call's JSON record into typed parameters, checking presence, type and range on the way.
 * A decoder first wraps the record with Args::of, then reads one argument after another and
 * returns at the first failure, so the caller gets either a complete set or one error text. The
 * readers look values up through find and word their errors through missing and mistyped, which
 * add the command name and the path of a nested argument.
 */
#include "call_args.h"

#include <algorithm>
#include <limits>

#include "channel.h"
#include "steam_library.h"

namespace vantor::bridge {
namespace {

bool isHeaderName(const std::string& name) {
  static constexpr std::string_view kSeparators = "()<>@,;:\\\"/[]?={} \t";
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    // Bytes from 0x80 up fail whether char is signed or not: as signed they are negative and fail
    // the first comparison, as unsigned they fail the second.
    return c > 0x20 && c < 0x7f && kSeparators.find(c) == std::string_view::npos;
  });
}

// A value must not be able to end its header line and start another.
bool isHeaderValue(const std::string& value) {
  return std::none_of(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

}  // namespace

Result<Args> Args::of(std::string_view command, const nlohmann::json& record) {
  // A page that calls invoke without arguments sends null. Treating it as an empty object lets
  // commands with only optional arguments succeed, while a required one is reported as missing by
  // name.
  if (record.is_null()) return Args(std::string(command), nlohmann::json::object(), {});
  if (!record.is_object()) return fail("command " + std::string(command) + ": the arguments must be a JSON object");
  return Args(std::string(command), record, {});
}

// Gives nullptr for an absent key and for an explicit null alike, so { "timeout": null } means the
// same as leaving it out. The pointer refers into record_ and is valid only while this Args lives.
const nlohmann::json* Args::find(std::string_view name) const {
  auto it = record_.find(std::string(name));
  return it == record_.end() || it->is_null() ? nullptr : &*it;
}

Failure Args::missing(std::string_view name) const {
  return fail("command " + command_ + ": missing required argument `" + prefix_ + std::string(name) + "`");
}

Failure Args::mistyped(std::string_view name, std::string_view expected) const {
  return fail("command " + command_ + ": argument `" + prefix_ + std::string(name) + "` must be " +
              std::string(expected));
}

Result<std::uint32_t> Args::rid(std::string_view name) const {
  const auto* value = find(name);
  if (!value) return missing(name);
  // Fractions are stored as floating point and fail the first test. The largest id accepted is
  // 4294967295; 4294967296 would be cut to 0 by the 32-bit read below, so the range is checked on
  // the 64-bit value.
  if (!value->is_number_integer() || value->get<std::int64_t>() < 0 ||
      value->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
    return mistyped(name, "a resource id");
  return value->get<std::uint32_t>();
}

Result<std::string> Args::text(std::string_view name) const {
  const auto* value = find(name);
  if (!value) return missing(name);
  if (!value->is_string()) return mistyped(name, "text");
  return value->get<std::string>();
}

Result<bool> Args::boolean(std::string_view name) const {
  const auto* value = find(name);
  if (!value) return missing(name);
  if (!value->is_boolean()) return mistyped(name, "a boolean");
  return value->get<bool>();
}

Result<std::uint32_t> Args::channel(std::string_view name) const {
  const auto* value = find(name);
  if (!value) return missing(name);
  // Before `::` the name `channel` means the namespace, not this method, because lookup there
  // passes over functions.
  auto id = channel::parseArgument(*value);
  if (!id) return mistyped(name, "a channel (\"__CHANNEL__:\" followed by a callback id)");
  return *id;
}

Result<std::int32_t> Args::int32(std::string_view name) const {
  const auto* value = find(name);
  if (!value) return missing(name);
  if (!value->is_number_integer()) return mistyped(name, "an integer");
  // Unsigned values are compared as unsigned: 18446744073709551615 read as a signed 64-bit number
  // would be -1 and seem to fit. Negative values are stored as signed and take the other branch.
  bool fits = value->is_number_unsigned()
                  ? value->get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                  : value->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                        value->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
  if (!fits) return mistyped(name, "a 32-bit integer");
  return static_cast<std::int32_t>(value->get<std::int64_t>());
}

Result<Args> Args::nested(std::string_view name) const {
  const auto* value = find(name);
  if (!value) return missing(name);
  if (!value->is_object()) return mistyped(name, "an object");
  // The prefix grows with each level, so a bad `title` inside `options` is reported as
  // `options.title`. The new Args holds its own copy of the object and does not depend on this
  // one.
  return Args(command_, *value, prefix_ + std::string(name) + ".");
}

Result<std::optional<std::string>> Args::optionalText(std::string_view name) const {
  const auto* value = find(name);
  if (!value) return std::optional<std::string>{};
  if (!value->is_string()) return mistyped(name, "text");
  return std::optional<std::string>(value->get<std::string>());
}

Result<std::optional<bool>> Args::optionalBool(std::string_view name) const {
  const auto* value = find(name);
  if (!value) return std::optional<bool>{};
  if (!value->is_boolean()) return mistyped(name, "true or false");
  return std::optional<bool>(value->get<bool>());
}

Result<std::optional<std::uint64_t>> Args::optionalMillis(std::string_view name) const {
  const auto* value = find(name);
  if (!value) return std::optional<std::uint64_t>{};
  // Zero is accepted. A value of 2^63 or more reads as negative here and is refused, so the
  // largest timeout is 9223372036854775807.
  if (!value->is_number_integer() || value->get<std::int64_t>() < 0)
    return mistyped(name, "a number of milliseconds");
  return std::optional<std::uint64_t>(value->get<std::uint64_t>());
}

Result<Headers> Args::optionalHeaders(std::string_view name) const {
  const auto* value = find(name);
  if (!value) return Headers{};
  if (!value->is_array()) return mistyped(name, "a list of [name, value] pairs");
  Headers headers;
  for (const auto& pair : *value) {
    // The size is tested before the elements are read, since indexing a const JSON array past its
    // end is undefined. One bad pair refuses the whole list, not just that header.
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
      return mistyped(name, "a list of [name, value] pairs");
    auto header = pair[0].get<std::string>();
    auto text = pair[1].get<std::string>();
    if (!isHeaderName(header) || !isHeaderValue(text)) return mistyped(name, "valid HTTP header names and values");
    // Order and repeated names are kept, as the result is a list and not a map.
    headers.emplace_back(std::move(header), std::move(text));
  }
  return headers;
}

Result<CheckUpdateArgs> decodeCheckUpdate(std::string_view command, const nlohmann::json& record) {
  auto args = Args::of(command, record);
  if (!args) return args.failure();
  CheckUpdateArgs out;
  auto headers = args->optionalHeaders("headers");
  if (!headers) return headers.failure();
  auto timeout = args->optionalMillis("timeout");
  if (!timeout) return timeout.failure();
  auto proxy = args->optionalText("proxy");
  if (!proxy) return proxy.failure();
  auto target = args->optionalText("target");
  if (!target) return target.failure();
  auto downgrades = args->optionalBool("allowDowngrades");
  if (!downgrades) return downgrades.failure();
  out.headers = std::move(*headers);
  out.timeoutMs = *timeout;
  out.proxy = *proxy;
  out.target = *target;
  // Absent or null counts as false, so a downgrade has to be asked for explicitly.
  out.allowDowngrades = downgrades->value_or(false);
  return out;
}

Result<DownloadArgs> decodeDownload(std::string_view command, const nlohmann::json& record) {
  auto args = Args::of(command, record);
  if (!args) return args.failure();
  auto rid = args->rid("rid");
  if (!rid) return rid.failure();
  auto onEvent = args->channel("onEvent");
  if (!onEvent) return onEvent.failure();
  auto headers = args->optionalHeaders("headers");
  if (!headers) return headers.failure();
  auto timeout = args->optionalMillis("timeout");
  if (!timeout) return timeout.failure();
  // The values follow the member order of DownloadArgs. rid and onEvent have the same type, so
  // swapping them would compile without an error.
  return DownloadArgs{*rid, *onEvent, std::move(*headers), *timeout};
}

Result<InstallDownloadedArgs> decodeInstallDownloaded(std::string_view command, const nlohmann::json& record) {
  auto args = Args::of(command, record);
  if (!args) return args.failure();
  auto update = args->rid("updateRid");
  if (!update) return update.failure();
  auto bytes = args->rid("bytesRid");
  if (!bytes) return bytes.failure();
  return InstallDownloadedArgs{*update, *bytes};
}

Result<std::int32_t> decodeExitCode(std::string_view command, const nlohmann::json& record) {
  auto args = Args::of(command, record);
  if (!args) return args.failure();
  // The whole signed 32-bit range passes, negative codes included; there is no default, so leaving
  // out `code` is an error.
  return args->int32("code");
}

Result<std::uint32_t> decodeCloseResource(std::string_view command, const nlohmann::json& record) {
  auto args = Args::of(command, record);
  if (!args) return args.failure();
  return args->rid("rid");
}

Result<NotifyOptions> decodeNotify(std::string_view command, const nlohmann::json& record) {
  auto args = Args::of(command, record);
  if (!args) return args.failure();
  auto options = args->nested("options");
  if (!options) return options.failure();
  NotifyOptions out;
  // Each name is paired with the address of its field in `out`, so one loop fills all three.
  // `options` itself is required, but { "options": {} } is valid and leaves every field empty.
  for (auto [name, field] : {std::pair{"title", &out.title}, {"body", &out.body}, {"icon", &out.icon}}) {
    auto text = options->optionalText(name);
    if (!text) return fail(text.error());
    *field = *text;
  }
  return out;
}

Result<std::string> decodeSteamAppId(std::string_view command, const nlohmann::json& record) {
  auto args = Args::of(command, record);
  if (!args) return args.failure();
  auto appId = args->text("appId");
  if (!appId) return appId.failure();
  // The id stays text throughout; only its form is checked here, not whether such an app is
  // installed.
  if (!steam::isAppId(*appId))
    return fail("command " + std::string(command) + ": argument `appId` must be a Steam app id (1 to 10 digits)");
  return *appId;
}

Result<bool> decodeAutostart(std::string_view command, const nlohmann::json& record) {
  auto args = Args::of(command, record);
  if (!args) return args.failure();
  // A null `enabled` is reported as missing, not taken as false.
  return args->boolean("enabled");
}

}  // namespace vantor::bridge
