// The bridge as pages meet it: the app's own pages get what the permission list grants and
// nothing else; another site shown in the window (the sign-on page) is refused everything.
#include <gtest/gtest.h>

#include "harness.h"
#include "local_services.h"
#include "probe.h"

namespace vantor::test {
namespace {

using nlohmann::json;

// One call for the page to make and the answer it must get. A null `args` reaches the script as
// the JavaScript value null.
struct Expectation {
  const char* command;
  json args;
  json answer;  // ["ok", value], or ["err", text] where text must be contained in the error
};

// The table is turned into a script that makes the calls inside the app's page, and the collected
// answers are compared row by row. The rows tell apart a granted call, a command the permission
// list refuses, a command that does not exist, and a granted command with bad arguments.
TEST(Bridge, TheAppsPagesGetWhatThePermissionListGrantsAndNothingElse) {
  const std::vector<Expectation> table = {
      {"window.isVisible", nullptr, {"ok", true}},
      {"window.title", nullptr, {"ok", "Вантор Хаб"}},
      {"window.getAllWindows", nullptr, {"ok", {"main"}}},
      {"app.version", nullptr, {"ok", "0.1.9"}},
      {"app.identifier", nullptr, {"ok", "com.vantor.desktop"}},
      {"window.show", nullptr, {"err", "Command window.show not allowed by ACL"}},
      {"window.setFocus", nullptr, {"err", "Command window.setFocus not allowed by ACL"}},
      {"window.setSize",
       {{"value", {{"width", 10}, {"height", 10}}}},
       {"err", "Command window.setSize not allowed by ACL"}},
      {"log.log", {{"message", "x"}}, {"err", "Command log.log not allowed by ACL"}},
      {"fs.readFile", {{"path", "/etc/passwd"}}, {"err", "Command fs.readFile not found"}},
      {"process.exitApp", {{"code", "7"}}, {"err", "argument `code` must be an integer"}},
      {"resources.closeResource", json::object(), {"err", "missing required argument `rid`"}},
      {"resources.closeResource", {{"rid", 41}}, {"ok", nullptr}},
      {"updater.downloadAndInstallUpdate",
       {{"rid", 41}, {"onEvent", "__CHANNEL__:5"}},
       {"err", "resource id 41 is invalid"}},
      {"updater.downloadAndInstallUpdate",
       {{"rid", 41}, {"onEvent", 5}},
       {"err", "argument `onEvent` must be a channel"}},
      {"notification.notificationPermissionGranted", nullptr, {"ok", true}},
      {"notification.requestNotificationPermission", nullptr, {"ok", "granted"}},
      {"notification.notify", {{"options", {{"title", 5}}}}, {"err", "argument `options.title` must be text"}},
  };
  // Each row becomes a pair such as ["window.isVisible",null]. The dumped JSON is also a valid
  // JavaScript literal, so it is pasted into the probe script as it is.
  json calls = json::array();
  for (const auto& row : table) calls.push_back({row.command, row.args});

  TempHome home;
  // The calls are awaited one after another, so answers keep the order of the table. The pause
  // before returning gives the page's notification permission time to change.
  Process app(
      home, {.program = automationProgram(),
             .env = {{"VANTOR_TEST_PROBE_SCRIPT", probeScript("const answers = [];\n"
                                                              "for (const [c, a] of " +
                                                              calls.dump() +
                                                              ") answers.push(await call(c, a));\n"
                                                              "await new Promise((r) => setTimeout(r, 300));\n"
                                                              "return { answers, label: I.metadata.currentWindow.label,"
                                                              " permission: Notification.permission };")}}});
  auto probe = waitForProbe(app);
  ASSERT_TRUE(probe) << app.output() << app.errors();
  EXPECT_EQ((*probe)["label"], "main");
  EXPECT_EQ((*probe)["permission"], "granted") << "the page's notification permission did not become granted";
  // Must hold before the loop, which uses the table's index on the answers.
  ASSERT_EQ((*probe)["answers"].size(), table.size()) << probe->dump();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const json& got = (*probe)["answers"][i];
    const json& want = table[i].answer;
    SCOPED_TRACE(std::string(table[i].command) + " " + table[i].args.dump() + " -> " + got.dump());
    // Fatal on purpose: the branch for "err" reads got[1] as text, which would throw on a
    // successful answer holding, say, true.
    ASSERT_EQ(got[0], want[0]);
    // Values must match exactly, while an error only has to contain the expected text, so
    // "argument `code` must be an integer" may be preceded by the command's name.
    if (want[0] == "ok")
      EXPECT_EQ(got[1], want[1]);
    else
      EXPECT_NE(got[1].get<std::string>().find(want[1].get<std::string>()), std::string::npos);
  }
  // The table includes process.exitApp with the text "7" as its code; a program still running
  // shows that the mistyped call did not end it.
  EXPECT_TRUE(app.running());
}

// The sign-on site is shown in the same window, and another site is framed inside an app page.
// Whatever they call, through the bridge object or by posting to the message handler directly,
// is refused, and nothing happens.
TEST(Bridge, AnotherSiteInTheWindowIsRefusedEveryCall) {
  // Two foreign pages: /sign-on replaces the app page in the window, and /framed sits in an
  // iframe, posts to the message handler itself and passes the reply to its parent.
  WebServer site;
  site.serve("/sign-on", {{200, "<!doctype html><title>sign-on</title><p>sign-on", "text/html"}});
  site.serve("/framed", {{200,
                          "<!doctype html><script>(async () => {"
                          " const handler = window.webkit && window.webkit.messageHandlers.vantorBridge;"
                          " let answer = 'no handler';"
                          " if (handler) { try { answer = await handler.postMessage(JSON.stringify("
                          "{ cmd: 'process.exitApp', args: { code: 6 } })); } catch (e) { answer = 'threw ' + e; } }"
                          " parent.postMessage({ answer }, '*'); })();</script>",
                          "text/html"}});
  NotificationServer notifications;
  // Without the bus name no notification could arrive here, and the empty list expected at the end
  // would prove nothing.
  ASSERT_TRUE(notifications.ownsName());

  TempHome home;
  // The probe runs in both pages and branches on the protocol. In the app page it listens before
  // it adds the frame, so the frame's message cannot be missed, then returns and moves to /sign-on
  // 50 ms later, so that its answer gets out first. In the sign-on page it makes the calls. The
  // attempts to exit use the codes 3 to 6, so the exit status would show which one got through.
  const std::string body =
      "if (location.protocol === 'vantor:') {\n"
      "  const framed = new Promise((resolve) => addEventListener('message', (e) => resolve(e.data.answer)));\n"
      "  const frame = document.createElement('iframe');\n"
      "  frame.src = '" +
      site.base() +
      "/framed';\n"
      "  document.body.append(frame);\n"
      "  const answer = await framed;\n"
      "  setTimeout(() => { location.href = '" +
      site.base() +
      "/sign-on'; }, 50);\n"
      "  return { framed: answer };\n"
      "}\n"
      "const direct = async (message) => { try { return ['answer', await "
      "window.webkit.messageHandlers.vantorBridge.postMessage(message)]; } catch (e) { return ['threw', String(e)]; } };\n"
      "const answers = [\n"
      "  await call('process.exitApp', { code: 3 }),\n"
      "  await call('process.restartApp'),\n"
      "  await call('notification.notify', { options: { title: 'from outside' } }),\n"
      "  await call('updater.checkUpdate', {}),\n"
      "  await call('app.version'),\n"
      "  await call('no.such'),\n"
      "  await direct(JSON.stringify({ cmd: 'process.exitApp', args: { code: 4 } })),\n"
      "  await direct(JSON.stringify({ token: 'guess', cmd: 'process.exitApp', args: { code: 5 } })),\n"
      "];\n"
      "new Notification('from outside too');\n"
      "await new Promise((r) => setTimeout(r, 500));\n"
      "return { origin: location.origin, answers, permission: Notification.permission };";
  // The site is the window's sign-on site: the one foreign page the window may show.
  Process app(home, {.program = automationProgram(),
                     .env = {{"VANTOR_TEST_PROBE_SCRIPT", probeScript(body)}, {"VANTOR_TEST_SIGN_ON_ORIGINS", site.base()}}});
  // Two answers come from one run; the key "framed" marks the app page's and "origin" the sign-on
  // page's.
  auto framed = waitForProbe(app, 30s, [](const json& answer) { return answer.contains("framed"); });
  ASSERT_TRUE(framed) << app.output() << app.errors();
  // A direct post gets the raw reply text, so this compares a string, including the order of its
  // keys, and not a parsed object.
  EXPECT_EQ((*framed)["framed"], R"({"error":"Command process.exitApp not allowed by ACL","ok":false})");

  auto probe = waitForProbe(app, 30s, [](const json& answer) { return answer.contains("origin"); });
  ASSERT_TRUE(probe) << app.output() << app.errors();
  EXPECT_EQ((*probe)["origin"], site.base());

  const json& answers = (*probe)["answers"];
  // Must list the commands in the order the script calls them. Even "no.such" is answered with
  // "not allowed" here, whereas an app page is told "not found": a foreign page does not learn
  // which commands exist.
  const std::vector<std::string> refused = {"process.exitApp",     "process.restartApp", "notification.notify",
                                            "updater.checkUpdate", "app.version",        "no.such"};
  for (std::size_t i = 0; i < refused.size(); ++i)
    EXPECT_EQ(answers[i], json({"err", "Command " + refused[i] + " not allowed by ACL"})) << answers[i];
  // The rest, indexes 6 and 7, are the direct posts, one without a token and one with a wrong one.
  for (std::size_t i = refused.size(); i < answers.size(); ++i)
    EXPECT_EQ(answers[i], json({"answer", R"({"error":"Command process.exitApp not allowed by ACL","ok":false})"}));
  // "default" means permission was neither granted nor denied, unlike the app's own page, which
  // sees "granted".
  EXPECT_EQ((*probe)["permission"], "default");

  // An exit or a notification could follow the answers by a moment, so both are checked only after
  // this wait.
  pump(500ms);
  EXPECT_TRUE(app.running()) << "a call from another site ended the program";
  EXPECT_TRUE(notifications.received().empty()) << "a call from another site showed a notification";
}

// Without a tray host the check item cannot be reached: the client offers the setting instead,
// through these two calls.
TEST(Bridge, StartingWithTheSessionIsOfferedToTheClientWithoutATray) {
  // No FakeTrayHost is created in this test, which is why offeredInTray is expected to be false
  // throughout.
  TempHome home;
  const std::string body = R"JS(
    const answers = { before: await call('autostart.state') };
    answers.on = await call('autostart.set', { enabled: true });
    answers.after = await call('autostart.state');
    answers.mistyped = await call('autostart.set', { enabled: 'yes' });
    return answers;
  )JS";
  Process app(home, {.program = automationProgram(), .env = {{"VANTOR_TEST_PROBE_SCRIPT", probeScript(body)}}});
  auto answer = waitForProbe(app);
  ASSERT_TRUE(answer) << app.output() << app.errors();
  EXPECT_EQ((*answer)["before"], json({"ok", {{"enabled", false}, {"offeredInTray", false}}}));
  EXPECT_EQ((*answer)["on"], json({"ok", {{"enabled", true}, {"offeredInTray", false}}}));
  // The state is read back with a call of its own, so the setting must have been kept and not
  // merely echoed by autostart.set.
  EXPECT_EQ((*answer)["after"], (*answer)["on"]);
  EXPECT_EQ((*answer)["mistyped"][0], "err");
  // The path lies under the XDG_CONFIG_HOME that TempHome hands out. It is checked after the
  // mistyped call, so that call must not have removed the entry.
  const auto entry = home.root() / "config" / "autostart" / "com.vantor.desktop.desktop";
  EXPECT_TRUE(std::filesystem::exists(entry));
}

// The exit is delayed by 100 ms so that 'asked' reaches the test while the program still runs;
// otherwise waitForProbe could find it gone.
TEST(Bridge, ExitAppEndsTheProgramWithTheGivenCodeAndReleasesTheSingleInstanceName) {
  TempHome home;
  Process app(
      home,
      {.program = automationProgram(),
       .env = {{"VANTOR_TEST_PROBE_SCRIPT",
                probeScript("setTimeout(() => I.invoke('process.exitApp', { code: 7 }), 100); return 'asked';")}}});
  ASSERT_TRUE(waitForProbe(app)) << app.output() << app.errors();
  EXPECT_EQ(app.waitExitThenKillGroup(20s), std::make_optional(7)) << app.errors();
  // Asked once, without polling: the name has to be free by the time the exit has been seen.
  EXPECT_FALSE(nameHasOwner(kBusName));
}

}  // namespace
}  // namespace vantor::test
