// The tray as a status-notifier host sees it: the item, its two-entry menu, and what the entries do.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "harness.h"
#include "probe.h"

namespace vantor::test {
namespace {

std::vector<std::string> labels(const std::vector<FakeTrayHost::MenuEntry>& menu) {
  std::vector<std::string> result;
  for (const auto& entry : menu) result.push_back(entry.label);
  return result;
}

// The item as the host sees it once registered: its id, title, status and two-entry menu.
void expectTheItem(FakeTrayHost& host, const Process& app) {
  ASSERT_TRUE(host.waitForItem()) << "the tray item never registered\n" << app.errors();
  EXPECT_EQ(host.itemStringProperty("Id"), "main-tray");
  EXPECT_EQ(host.itemStringProperty("Title"), "Вантор");
  EXPECT_EQ(host.itemStringProperty("Status"), "Active");
  std::vector<std::string> got;
  waitUntil([&] { return (got = labels(host.menu())).size() == 3; }, 10s);
  EXPECT_EQ(got, (std::vector<std::string>{"Открыть Вантор", "Запускать при входе", "Выйти"}));
  const auto menu = host.menu();
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[1].toggleType, "checkmark");
  EXPECT_EQ(menu[1].toggleState, 0);
}

int autostartMark(FakeTrayHost& host) {
  for (const auto& entry : host.menu())
    if (entry.label == "Запускать при входе") return entry.toggleState;
  return -1;
}

TEST(Tray, RegistersItsItemWithItsEntriesInOrder) {
  FakeTrayHost host;
  TempHome home;
  Process app(home, {});
  expectTheItem(host, app);
}

// Without a tray host the indicator library would draw an icon of its own that no one sees, at a
// cost of megabytes; the item waits for a host and registers once one starts.
TEST(Tray, AppearsWhenATrayHostStartsAfterTheProgram) {
  TempHome home;
  Process app(home, {});
  XDisplay x;
  ASSERT_TRUE(x.waitForWindow(kTitle)) << app.errors();
  ASSERT_TRUE(waitUntil([&] { return app.output().find("No tray host yet") != std::string::npos; }, 10s))
      << app.output();

  FakeTrayHost host;
  expectTheItem(host, app);
}

// With no tray host, a hidden window could never be brought back: closing it ends the program,
// in order (code 0, the name given back). Once a host appears, closing hides again.
TEST(Tray, WithoutATrayHostClosingEndsTheProgramAndWithOneLaterItHides) {
  TempHome home;
  XDisplay x;
  {
    Process app(home, {});
    auto window = x.waitForWindow(kTitle);
    ASSERT_TRUE(window) << app.errors();
    ASSERT_TRUE(waitUntil([] { return nameHasOwner(kBusName); }, 10s));
    x.requestClose(*window);
    EXPECT_EQ(app.waitExit(20s), std::make_optional(0)) << app.output() << app.errors();
    EXPECT_FALSE(nameHasOwner(kBusName));
    EXPECT_NE(app.output().find("Exiting with code 0"), std::string::npos) << app.output();
  }

  Process app(home, {});
  auto window = x.waitForWindow(kTitle);
  ASSERT_TRUE(window) << app.errors();
  ASSERT_TRUE(app.waitForOutput("No tray host yet")) << app.output();
  FakeTrayHost host;
  ASSERT_TRUE(host.waitForItem()) << app.output();
  x.requestClose(*window);
  ASSERT_TRUE(waitUntil([&] { return !x.isViewable(*window); }, 10s));
  pump(1s);
  EXPECT_TRUE(app.running()) << "closing the window ended the program although the tray can bring it back";
  ASSERT_TRUE(host.click("Открыть Вантор"));
  EXPECT_TRUE(waitUntil([&] { return x.isViewable(*window); }, 10s));
}

// "Запускать при входе" writes the session's autostart entry, which starts this program hidden,
// and takes it away again; the mark shows the setting.
TEST(Tray, TheStartWithTheSessionItemWritesAndRemovesTheAutostartEntry) {
  FakeTrayHost host;
  TempHome home;
  Process app(home, {});
  ASSERT_TRUE(host.waitForItem()) << app.errors();
  const auto entry = home.root() / "config" / "autostart" / "com.vantor.desktop.desktop";

  ASSERT_TRUE(host.click("Запускать при входе"));
  ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(entry); }, 10s)) << app.output();
  std::ifstream in(entry);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("\nExec=" + releaseProgram() + " --hidden\n"), std::string::npos) << text.str();
  EXPECT_TRUE(waitUntil([&] { return autostartMark(host) == 1; }, 5s));

  ASSERT_TRUE(host.click("Запускать при входе"));
  EXPECT_TRUE(waitUntil([&] { return !std::filesystem::exists(entry); }, 10s)) << app.output();
  EXPECT_TRUE(waitUntil([&] { return autostartMark(host) == 0; }, 5s));
  EXPECT_TRUE(app.running());
}

// Started by the session (--hidden) the program waits in the tray; with no tray to wait in, it
// shows its window.
TEST(Tray, StartedHiddenItWaitsInTheTrayOrShowsItsWindowWithoutOne) {
  XDisplay x;
  {
    FakeTrayHost host;
    TempHome home;
    Process app(home, {.args = {"--hidden"}});
    ASSERT_TRUE(host.waitForItem()) << app.output() << app.errors();
    pump(1500ms);
    EXPECT_TRUE(x.windowsTitled(kTitle).empty() || !x.isViewable(x.windowsTitled(kTitle).front()))
        << "the window showed although the program started hidden";
    ASSERT_TRUE(host.click("Открыть Вантор"));
    EXPECT_TRUE(x.waitForWindow(kTitle, 10s)) << app.output();
  }
  TempHome home;
  Process app(home, {.args = {"--hidden"}});
  EXPECT_TRUE(x.waitForWindow(kTitle)) << app.output() << app.errors();
  EXPECT_TRUE(app.waitForOutput("Started hidden, but there is no tray host")) << app.output();
}

// The client reads what may have changed meanwhile (the installed Steam games) when its window is
// shown again: the page hears the window being hidden and shown as visibility changes.
TEST(Tray, ThePageHearsItsWindowHiddenAndShownAgain) {
  FakeTrayHost host;
  TempHome home;
  const std::string body = R"JS(
    const states = [];
    document.addEventListener('visibilitychange', () => states.push(document.visibilityState));
    await new Promise((resolve) => {
      const look = setInterval(() => { if (states.length >= 2) { clearInterval(look); resolve(); } }, 50);
    });
    return states;
  )JS";
  Process app(home, {.program = automationProgram(), .env = {{"VANTOR_TEST_PROBE_SCRIPT", probeScript(body)}}});
  XDisplay x;
  auto window = x.waitForWindow(kTitle);
  ASSERT_TRUE(window) << app.errors();
  ASSERT_TRUE(host.waitForItem()) << app.errors();
  ASSERT_TRUE(app.waitForOutput("Entry page painted")) << app.output();
  pump(500ms);
  x.requestClose(*window);
  ASSERT_TRUE(waitUntil([&] { return !x.isViewable(*window); }, 10s));
  pump(500ms);
  ASSERT_TRUE(host.click("Открыть Вантор"));
  auto states = waitForProbe(app);
  ASSERT_TRUE(states) << app.output();
  EXPECT_EQ(*states, nlohmann::json({"hidden", "visible"}));
}

TEST(Tray, AnXEmbedTrayGetsTheIconAtOnce) {
  XDisplay tray;
  tray.actAsXEmbedTray();
  TempHome home;
  Process app(home, {});
  ASSERT_TRUE(waitUntil([&] { return app.output().find("Tray icon \"main-tray\" created") != std::string::npos; }, 20s))
      << app.output() << app.errors();
  EXPECT_EQ(app.output().find("No tray host yet"), std::string::npos);
}

TEST(Tray, ShowRevealsTheHiddenWindowAndQuitEndsWithZeroAndFreesTheName) {
  FakeTrayHost host;
  TempHome home;
  auto app = std::make_unique<Process>(home, LaunchOptions{});
  XDisplay x;
  auto window = x.waitForWindow(kTitle);
  ASSERT_TRUE(window) << app->errors();
  ASSERT_TRUE(host.waitForItem()) << app->errors();
  ASSERT_TRUE(waitUntil([] { return nameHasOwner(kBusName); }, 10s));

  x.requestClose(*window);
  ASSERT_TRUE(waitUntil([&] { return !x.isViewable(*window); }, 10s));
  ASSERT_TRUE(host.click("Открыть Вантор"));
  EXPECT_TRUE(waitUntil([&] { return x.isViewable(*window); }, 10s)) << "\"show\" did not reveal the window";

  // "show" on a visible window changes nothing about its visibility.
  ASSERT_TRUE(host.click("Открыть Вантор"));
  pump(500ms);
  EXPECT_TRUE(x.isViewable(*window));

  ASSERT_TRUE(host.click("Выйти"));
  EXPECT_EQ(app->waitExit(20s), std::make_optional(0)) << app->errors();
  EXPECT_FALSE(nameHasOwner(kBusName)) << "the single-instance name outlived the program";

  // The next launch is the first instance again: it owns the name and shows its own window.
  Process next(home, {});
  EXPECT_TRUE(x.waitForWindow(kTitle)) << next.errors();
  EXPECT_TRUE(waitUntil([] { return nameHasOwner(kBusName); }, 10s));
  EXPECT_TRUE(next.running());
}

}  // namespace
}  // namespace vantor::test
