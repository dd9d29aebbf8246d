// Start-up and ending: the log it keeps, the orderly end on a termination signal, and the start-up
// failures with their messages and exit code.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "harness.h"

namespace vantor::test {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Lifecycle, KeepsAWellFormedLogAndEndsCleanlyOnSigterm) {
  TempHome home;
  Process app(home, {});
  XDisplay x;
  ASSERT_TRUE(x.waitForWindow(kTitle)) << app.errors();
  ASSERT_TRUE(app.waitForOutput("Entry page painted")) << app.output();

  app.signal(SIGTERM);
  EXPECT_EQ(app.waitExit(20s), std::make_optional(0)) << app.errors();
  EXPECT_FALSE(nameHasOwner(kBusName));

  std::ifstream file(home.logFile());
  ASSERT_TRUE(file) << "no log file at " << home.logFile();
  std::stringstream content;
  content << file.rdbuf();
  const std::regex line(R"(\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[[a-z:_]+\]\[(INFO|WARN|ERROR)\] .+)");
  const auto fileLines = linesOf(content.str());
  ASSERT_GE(fileLines.size(), 4u);
  for (const auto& text : fileLines) EXPECT_TRUE(std::regex_match(text, line)) << "malformed log line: " << text;
  EXPECT_NE(content.str().find("[vantor::window][INFO] Entry page painted: vantor://localhost/"), std::string::npos);
  EXPECT_NE(content.str().find("[vantor::app][INFO] Exiting with code 0"), std::string::npos);
  // Standard output carries the same records.
  EXPECT_EQ(linesOf(app.output()), fileLines);
}

struct FailureCase {
  const char* name;
  std::map<std::string, std::optional<std::string>> env;
  std::string expectedMessage;
};

// Each case breaks one thing start-up depends on; the program must stop with 101 and say why,
// without showing a window.
TEST(Lifecycle, StartUpFailuresStopWith101AndTheirMessage) {
  TempHome home;
  const auto notADirectory = home.root() / "plain-file";
  std::ofstream(notADirectory) << "x";
  const std::vector<FailureCase> cases = {
      {"no session bus address",
       {{"DBUS_SESSION_BUS_ADDRESS", std::nullopt}, {"DISPLAY", std::nullopt}, {"XDG_RUNTIME_DIR", std::nullopt}},
       "cannot determine the session bus address"},
      {"log directory cannot be created", {{"XDG_DATA_HOME", notADirectory.string()}}, notADirectory.string()},
      {"no display", {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}},
       "error while running deskapp application"},
  };
  XDisplay x;
  for (const auto& failure : cases) {
    SCOPED_TRACE(failure.name);
    Process app(home, {.env = failure.env});
    EXPECT_EQ(app.waitExit(30s), std::make_optional(101));
    EXPECT_NE(app.errors().find(failure.expectedMessage), std::string::npos) << app.errors();
    EXPECT_TRUE(x.windowsTitled(kTitle).empty());
    EXPECT_TRUE(waitUntil([] { return !nameHasOwner(kBusName); }, 5s));
  }
}

// A bus that cannot be reached is no reason not to start: the program runs unprotected.
TEST(Lifecycle, RunsWithoutSingleInstanceProtectionWhenTheBusIsUnreachable) {
  TempHome home;
  Process app(home, {.env = {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home.root() / "no-bus").string()}}});
  XDisplay x;
  EXPECT_TRUE(x.waitForWindow(kTitle)) << app.errors();
  EXPECT_TRUE(app.waitForOutput("[WARN] Running without single-instance protection")) << app.output();
  EXPECT_FALSE(nameHasOwner(kBusName));
  app.signal(SIGTERM);
  EXPECT_EQ(app.waitExit(20s), std::make_optional(0));
}

}  // namespace
}  // namespace vantor::test
