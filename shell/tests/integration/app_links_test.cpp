// Links that open the app, as the desktop hands them over: on the command line of a launch, which
// either starts the program there or reaches the running window through the single instance.
#include <gtest/gtest.h>
#include <signal.h>

#include "harness.h"
#include "probe.h"

namespace vantor::test {
namespace {

using nlohmann::json;

constexpr const char* kTarget = "/games/42/achivements?from=link";

// Records every address the client's history is sent to, and answers once `kTarget` was among
// them and the client's router went there.
std::string navigationProbe() {
  return probeScript(std::string("const target = '") + kTarget + "';\n" + R"JS(
    if (!window.__seen) {
      window.__seen = [];
      addEventListener('popstate', () => window.__seen.push(location.pathname + location.search));
    }
    const router = () => document.querySelector('#app')?.__vue_app__?.config.globalProperties.$router;
    await new Promise((resolve) => {
      const look = setInterval(() => {
        if (window.__seen.includes(target) && router()?.currentRoute.value.fullPath === target) {
          clearInterval(look);
          resolve();
        }
      }, 50);
    });
    return { seen: window.__seen, route: router().currentRoute.value.fullPath };
  )JS");
}

TEST(AppLinks, ASecondLaunchWithALinkTakesTheRunningWindowThereAndRefusesOthers) {
  TempHome home;
  Process first(home, {.program = automationProgram(), .env = {{"VANTOR_TEST_PROBE_SCRIPT", navigationProbe()}}});
  XDisplay x;
  ASSERT_TRUE(x.waitForWindow(kTitle)) << first.errors();
  ASSERT_TRUE(first.waitForOutput("Entry page painted")) << first.output();

  // Links that are not client addresses are logged and change nothing.
  for (const char* refused : {"vantor-hub://evil.example:8080/games", "vantor-hub://games/../../x",
                              "vantor-hub://games?next=https://evil.example"}) {
    SCOPED_TRACE(refused);
    Process second(home, {.args = {refused}});
    EXPECT_EQ(second.waitExit(20s), std::make_optional(0)) << second.errors();
    EXPECT_TRUE(first.waitForOutput(std::string("Ignored a link that is not a client address: ") + refused, 10s))
        << first.output();
  }
  Process second(home, {.args = {std::string("vantor-hub:/") + kTarget}});
  EXPECT_EQ(second.waitExit(20s), std::make_optional(0)) << second.errors();

  auto answer = waitForProbe(first);
  ASSERT_TRUE(answer) << "the window never went to the link's address\n" << first.output();
  EXPECT_EQ((*answer)["seen"], json::array({kTarget})) << answer->dump();
  EXPECT_EQ((*answer)["route"], kTarget);
  EXPECT_EQ(x.windowsTitled(kTitle).size(), 1u);
}

TEST(AppLinks, AFirstLaunchWithALinkStartsThereAndWithARefusedOneAtTheStart) {
  const std::string probe = probeScript("return location.pathname + location.search;");
  const struct {
    std::string link;
    std::string startsAt;
  } cases[] = {
      {std::string("vantor-hub:/") + kTarget, kTarget},
      {"vantor-hub://user@evil.example/games", "/"},
  };
  XDisplay x;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    TempHome home;
    Process app(home, {.program = automationProgram(), .args = {c.link}, .env = {{"VANTOR_TEST_PROBE_SCRIPT", probe}}});
    auto answer = waitForProbe(app);
    ASSERT_TRUE(answer) << app.output() << app.errors();
    EXPECT_EQ(*answer, c.startsAt);
    app.signal(SIGTERM);
    EXPECT_EQ(app.waitExit(20s), std::make_optional(0));
  }
}

}  // namespace
}  // namespace vantor::test
