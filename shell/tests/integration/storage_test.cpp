// The web view's storage survives restarts, including a write made just before "quit", even when
// the web engine's helper processes are killed the moment the program has ended (a session
// ending, a signal to the whole process group).
#include <gtest/gtest.h>
#include <signal.h>

#include <random>

#include "harness.h"

namespace vantor::test {
namespace {

std::string randomValue() {
  std::random_device random;
  return "value-" + std::to_string(random()) + "-" + std::to_string(random());
}

TEST(Storage, AWriteRightBeforeQuitIsThereAfterARestart) {
  TempHome home;
  const std::string value = randomValue();
  {
    Process app(home, {.program = automationProgram(),
                       .env = {{"VANTOR_TEST_PROBE_SCRIPT",
                                "localStorage.setItem('vantor_flush_probe', '" + value + "'); return 'written';"}}});
    ASSERT_TRUE(app.waitForOutput("vantor-probe: \"written\"")) << app.output() << app.errors();
    app.signal(SIGTERM);  // the same routine as the tray's "quit"
    EXPECT_EQ(app.waitExitThenKillGroup(20s), std::make_optional(0)) << app.errors();
  }
  Process again(home, {.program = automationProgram(),
                       .env = {{"VANTOR_TEST_PROBE_SCRIPT", "return localStorage.getItem('vantor_flush_probe');"}}});
  ASSERT_TRUE(again.waitForOutput("vantor-probe: ")) << again.output() << again.errors();
  EXPECT_NE(again.output().find("vantor-probe: \"" + value + "\""), std::string::npos) << again.output();
}

}  // namespace
}  // namespace vantor::test
