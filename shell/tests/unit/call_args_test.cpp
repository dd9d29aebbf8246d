/*
 * Runs JSON argument records through the decoders of the bridge commands and checks both the typed
 * values and the exact failure texts. A decoder takes the command name and the record, and answers
 * either a value or an error that begins with the command and names the argument at fault. Null,
 * absent and wrongly typed values are told apart, since each leads to a different result. The last
 * test covers the table that hands out the resource ids such commands refer to, including lookups
 * by the wrong type and after closing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "call_args.h"
#include "resource_table.h"

namespace vantor::bridge {
namespace {

using nlohmann::json;

constexpr const char* kDownload = "updater.downloadAndInstallUpdate";

// The channel string is reduced to its callback number, 99 here, while absent headers become an
// empty list and not a failure.
TEST(CallArgsTest, DecodesDownloadArguments) {
  auto args = decodeDownload(kDownload, {{"rid", 3}, {"onEvent", "__CHANNEL__:99"}, {"timeout", 30000}});
  ASSERT_TRUE(args.ok()) << args.error();
  EXPECT_EQ(args->rid, 3u);
  EXPECT_EQ(args->onEvent, 99u);
  EXPECT_EQ(args->timeoutMs, 30000u);
  EXPECT_TRUE(args->headers.empty());
}

// Messages are compared in full, so a change of wording in a decoder has to be made here too. A
// null `rid` counts as missing, whereas text, a negative number and 4294967296, one more than 32
// bits can hold, count as present but wrong.
TEST(CallArgsTest, FailuresNameTheArgumentAtFault) {
  const std::string prefix = std::string("command ") + kDownload + ": ";
  // Header lists are built with json::array because a braced list of pairs that start with text
  // would become a JSON object. The header value with a line break must fail, as it would
  // otherwise add a second header to the request.
  const std::pair<json, std::string> cases[] = {
      {json{{"onEvent", "__CHANNEL__:1"}}, prefix + "missing required argument `rid`"},
      {json{{"rid", nullptr}, {"onEvent", "__CHANNEL__:1"}}, prefix + "missing required argument `rid`"},
      {json{{"rid", "3"}, {"onEvent", "__CHANNEL__:1"}}, prefix + "argument `rid` must be a resource id"},
      {json{{"rid", -3}, {"onEvent", "__CHANNEL__:1"}}, prefix + "argument `rid` must be a resource id"},
      {json{{"rid", 4294967296}, {"onEvent", "__CHANNEL__:1"}}, prefix + "argument `rid` must be a resource id"},
      {json{{"rid", 3}}, prefix + "missing required argument `onEvent`"},
      {json{{"rid", 3}, {"onEvent", 5}}, prefix + "argument `onEvent` must be a channel (\"__CHANNEL__:\" followed by a callback id)"},
      {json{{"rid", 3}, {"onEvent", "__CHANNEL__:1"}, {"timeout", "soon"}},
       prefix + "argument `timeout` must be a number of milliseconds"},
      {json{{"rid", 3}, {"onEvent", "__CHANNEL__:1"}, {"headers", json::array({json::array({"X-A", "1\r\nX-Injected: 1"})})}},
       prefix + "argument `headers` must be valid HTTP header names and values"},
      {json{{"rid", 3}, {"onEvent", "__CHANNEL__:1"}, {"headers", json::array({json::array({"X-A"})})}},
       prefix + "argument `headers` must be a list of [name, value] pairs"},
      {json::array({3}), prefix + "the arguments must be a JSON object"},
  };
  for (const auto& [record, error] : cases) {
    auto args = decodeDownload(kDownload, record);
    // Stops the test here, so error() is never read from a result that succeeded.
    ASSERT_FALSE(args.ok()) << record.dump();
    EXPECT_EQ(args.error(), error) << record.dump();
  }
}

TEST(CallArgsTest, CheckUpdateTakesNothingOrItsOptions) {
  // Null in place of the whole record means no options were given: downgrades stay off and no
  // target is set.
  auto none = decodeCheckUpdate("updater.checkUpdate", nullptr);
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->allowDowngrades);
  EXPECT_FALSE(none->target);

  auto all = decodeCheckUpdate("updater.checkUpdate", {{"headers", json::array({json::array({"Accept-Language", "ru"})})},
                                                       {"timeout", 5000},
                                                       {"target", "linux-x86_64-deb"},
                                                       {"allowDowngrades", true}});
  ASSERT_TRUE(all.ok()) << all.error();
  EXPECT_EQ(all->headers, (Headers{{"Accept-Language", "ru"}}));
  EXPECT_EQ(all->target, "linux-x86_64-deb");
  EXPECT_TRUE(all->allowDowngrades);

  // Text is not converted to a boolean, so "yes" fails instead of quietly switching downgrades on.
  auto bad = decodeCheckUpdate("updater.checkUpdate", {{"allowDowngrades", "yes"}});
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().find("`allowDowngrades`"), std::string::npos);
}

// The title is optional, and the two states must survive decoding: without the key it holds no
// value, with "" it holds empty text. The arguments sit one level down under `options`, so a wrong
// type is reported with the full path `options.title`, but a missing record as plain `options`.
TEST(CallArgsTest, NotifyKeepsAnAbsentTitleApartFromAnEmptyOne) {
  auto absent = decodeNotify("notification.notify", {{"options", {{"body", "Текст"}}}});
  ASSERT_TRUE(absent.ok()) << absent.error();
  EXPECT_FALSE(absent->title.has_value());
  EXPECT_EQ(absent->body, "Текст");

  auto empty = decodeNotify("notification.notify", {{"options", {{"title", ""}, {"icon", "dialog-information"}}}});
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty->title, "");
  EXPECT_EQ(empty->icon, "dialog-information");

  auto mistyped = decodeNotify("notification.notify", {{"options", {{"title", 5}}}});
  ASSERT_FALSE(mistyped.ok());
  EXPECT_EQ(mistyped.error(), "command notification.notify: argument `options.title` must be text");
  auto missing = decodeNotify("notification.notify", json::object());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "command notification.notify: missing required argument `options`");
}

TEST(CallArgsTest, ExitCodeIsA32BitInteger) {
  EXPECT_EQ(*decodeExitCode("process.exitApp", {{"code", 0}}), 0);
  EXPECT_EQ(*decodeExitCode("process.exitApp", {{"code", -1}}), -1);
  EXPECT_EQ(*decodeExitCode("process.exitApp", {{"code", 2147483647}}), 2147483647);
  // The first two values lie one step outside the range on either side, 2147483647 + 1 and
  // -2147483648 - 1. The fraction, the text and the boolean must be refused, not rounded or
  // converted to an exit code.
  for (const json& code : {json(2147483648LL), json(-2147483649LL), json(1.5), json("0"), json(true)}) {
    auto result = decodeExitCode("process.exitApp", {{"code", code}});
    ASSERT_FALSE(result.ok()) << code.dump();
    EXPECT_NE(result.error().find("`code`"), std::string::npos);
  }
}

// Two unrelated types, so that the table can be asked for an object under an id that belongs to
// the other kind.
struct Downloaded {
  std::string bytes;
};
struct Found {
  std::string version;
};

TEST(ResourceTableTest, KeepsObjectsByIdUntilClosed) {
  ResourceTable table;
  auto update = table.add(std::make_shared<Found>(Found{"0.2.0"}));
  auto bytes = table.add(std::make_shared<Downloaded>(Downloaded{"…"}));
  EXPECT_NE(update, bytes);
  ASSERT_TRUE(table.get<Found>(update));
  EXPECT_EQ(table.get<Found>(update)->version, "0.2.0");
  EXPECT_FALSE(table.get<Found>(bytes)) << "an id of another kind of object";
  EXPECT_FALSE(table.get<Found>(999));

  table.close(update);
  table.close(update);  // twice is harmless
  EXPECT_FALSE(table.get<Found>(update));
  // Added after `update` was closed, so a table that filled the gap would hand out the same id
  // again and an old id could reach the new object.
  auto next = table.add(std::make_shared<Found>(Found{"0.3.0"}));
  EXPECT_NE(next, update) << "ids are not reused";
  // `bytes` and `next` are still open at this point, so clear has something to drop.
  table.clear();
  EXPECT_EQ(table.size(), 0u);
}

}  // namespace
}  // namespace vantor::bridge
