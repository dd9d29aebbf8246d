// A page's notifications reach the desktop's notification service on the session bus: the
// bridge's notify and the page's standard Notification interface alike.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "harness.h"
#include "local_services.h"
#include "probe.h"

namespace vantor::test {
namespace {

// Width and height from a PNG file's header.
std::optional<std::pair<int, int>> pngSize(const std::filesystem::path& file) {
  // A file that is missing or unreadable needs no check of its own: the stream reads nothing,
  // `bytes` stays empty and the length test below answers nullopt.
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 24 bytes are the signature (8), the first chunk's length and type (4 + 4), then width and
  // height (4 each), hence the offsets 16 and 20 below. The length is tested first so that neither
  // the comparison nor be32 reads past the end.
  if (bytes.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
    return std::nullopt;
  auto be32 = [&](std::size_t at) {
    // Each byte is promoted to int before the shift, so the result is an int: 00 00 00 20 gives
    // 32.
    return bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
  };
  return std::make_pair(be32(16), be32(20));
}

TEST(Notifications, APagesNotificationsReachTheNotificationServiceWithTitleBodyAndIcon) {
  // Declared before the program, so the service is there when the program starts and outlives it
  // at the end of the test.
  NotificationServer server;
  ASSERT_TRUE(server.ownsName());
  TempHome home;
  const std::filesystem::path ownIcon = home.dataDir() / "com.vantor.desktop" / "icons" / "vantor-hub.png";
  Process app(
      home,
      {.program = automationProgram(),
       .env = {
           {"VANTOR_TEST_PROBE_SCRIPT",
            probeScript("await I.invoke('notification.notify', { options: { title: 'Заявка принята',"
                        " body: 'Игрок добавил тебя в друзья', icon: 'dialog-information' } });\n"
                        "new Notification('Только заголовок');\n"
                        "new Notification('С текстом', { body: 'и значком', icon: '/tmp/icon.png' });\n"
                        "await I.invoke('notification.notify', { options: { body: 'без заголовка' } });\n"
                        "await I.invoke('notification.notify', { options: { title: '', body: 'пустой заголовок' } });\n"
                        "return 'sent';")}}});
  ASSERT_TRUE(waitForProbe(app)) << app.output() << app.errors();
  // The page's answer does not prove delivery, as the two constructors are not awaited. With >= a
  // surplus ends the wait too and is reported by the exact count below.
  ASSERT_TRUE(waitUntil([&] { return server.received().size() >= 5; }, 15s))
      << server.received().size() << " notifications arrived\n"
      << app.output();
  // Leaves time for a sixth, unwanted notification to arrive before the count is taken.
  pump(300ms);

  struct Want {
    std::string summary, body, icon;
  };
  // In the order the script sends them, since the loop compares by index. A missing title becomes
  // the program's name while an empty one stays empty; a missing icon becomes the program's own.
  const std::vector<Want> wanted = {
      {"Заявка принята", "Игрок добавил тебя в друзья", "dialog-information"},
      {"Только заголовок", "", ownIcon.string()},
      {"С текстом", "и значком", "/tmp/icon.png"},
      {"Vantor Hub", "без заголовка", ownIcon.string()},
      {"", "пустой заголовок", ownIcon.string()},
  };
  ASSERT_EQ(server.received().size(), wanted.size());
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const auto& got = server.received()[i];
    SCOPED_TRACE("notification " + std::to_string(i));
    EXPECT_EQ(got.summary, wanted[i].summary);
    EXPECT_EQ(got.body, wanted[i].body);
    EXPECT_EQ(got.icon, wanted[i].icon);
    EXPECT_EQ(got.appName, "Vantor Hub");
  }
  // The program's own icon is there for the service to read: the 32 x 32 default icon.
  EXPECT_EQ(pngSize(ownIcon), std::make_optional(std::make_pair(32, 32)));
}

// A service that refuses the notification: the page is not told, nothing else changes.
TEST(Notifications, ADeliveryFailureIsSilent) {
  // The refused calls are still recorded, which is how the test counts them below.
  NotificationServer server({.failEveryCall = true});
  ASSERT_TRUE(server.ownsName());
  TempHome home;
  // `call` turns a rejection into ["err", ...], so a failure that reached the page would show in
  // the answer. The pause gives the first refusal time to come back before the second notification
  // is sent.
  Process app(
      home,
      {.program = automationProgram(),
       .env = {{"VANTOR_TEST_PROBE_SCRIPT",
                probeScript("const first = await call('notification.notify', { options: { title: 'a' } });\n"
                            "await new Promise((r) => setTimeout(r, 1000));\n"
                            "return [first, await call('notification.notify', { options: { title: 'b' } })];")}}});
  auto probe = waitForProbe(app);
  ASSERT_TRUE(probe) << app.output() << app.errors();
  const auto succeeded = nlohmann::json::array({"ok", nullptr});
  // json::array is needed here: in plain braces, two pairs that each start with a string would be
  // read as an object with the key "ok".
  EXPECT_EQ(*probe, nlohmann::json::array({succeeded, succeeded}));
  EXPECT_TRUE(waitUntil([&] { return server.received().size() == 2; }, 10s));
  EXPECT_TRUE(app.running());
}

// Text from the service or other users is shown as text: a service that reads the body as markup
// gets it escaped, one that shows plain text gets it as it is.
TEST(Notifications, TheBodyIsTextEvenForServicesThatReadMarkup) {
  // Holds each kind of character the first case expects escaped: angle brackets, an ampersand and
  // apostrophes.
  const std::string body = "<b>5</b> & <a href='https://x.example'>ссылка</a>";
  struct Case {
    bool readsMarkup;
    std::string delivered;
  };
  for (const Case& c :
       {Case{true, "&lt;b&gt;5&lt;/b&gt; &amp; &lt;a href=&apos;https://x.example&apos;&gt;ссылка&lt;/a&gt;"},
        Case{false, body}}) {
    SCOPED_TRACE(c.readsMarkup ? "reads markup" : "plain text");
    // Each pass has its own service, home and program; they are destroyed in reverse order, the
    // program first.
    NotificationServer server({.readsMarkup = c.readsMarkup});
    ASSERT_TRUE(server.ownsName());
    TempHome home;
    // dump() writes the body as a double-quoted literal, so the apostrophes in it do not end the
    // script's string.
    Process app(home, {.program = automationProgram(),
                       .env = {{"VANTOR_TEST_PROBE_SCRIPT",
                                probeScript("new Notification('Сообщение', { body: " + nlohmann::json(body).dump() +
                                            " }); return 'sent';")}}});
    ASSERT_TRUE(waitForProbe(app)) << app.output() << app.errors();
    // Must hold before received()[0] is read.
    ASSERT_TRUE(waitUntil([&] { return server.received().size() == 1; }, 10s));
    EXPECT_EQ(server.received()[0].body, c.delivered);
    EXPECT_EQ(server.received()[0].summary, "Сообщение");
  }
}

}  // namespace
}  // namespace vantor::test
