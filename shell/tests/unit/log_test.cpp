/*
 * Checks the logger's line format, level filter, size limit, start-up, thread behaviour and
 * default directory. Formatting is tested with fixed time points, so those cases don't depend on
 * the clock. The file tests drive the logger through free functions, either by way of LogCapture
 * or by calling start() with a temporary directory, then read the resulting file back. That logger
 * state is shared by the process, so a test has to stop it before the next one begins. The
 * directory test changes environment variables and puts them back itself.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "log.h"
#include "test_support.h"

namespace vantor::log {
namespace {

using namespace std::chrono;
using test::LogCapture;

// Used with regex_match, so it has to cover the whole record. The target needs at least one
// character, while the message after the space may be empty.
constexpr std::string_view kRecordPattern =
    R"(\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[[^\]]+\]\[(INFO|WARN|ERROR|DEBUG|TRACE)\] .*)";

TEST(LogFormat, LinesCarryUtcDateTimeTargetAndLevel) {
  struct Case {
    system_clock::time_point when;
    std::string_view target;
    Level level;
    std::string_view message;
    std::string_view expected;
  };
  const Case cases[] = {
      {sys_days{2026y / 12 / 15} + 12h, "vantor::assets", Level::Info, "ready",
       "[2026-12-15][12:00:00][vantor::assets][INFO] ready"},
      // Zero padding everywhere, and fractions of a second are cut, never rounded up.
      {sys_days{2024y / 1 / 2} + 3h + 4min + 5s + 999ms, "vantor::updater", Level::Warn, "slow",
       "[2024-01-02][03:04:05][vantor::updater][WARN] slow"},
      {sys_days{1999y / 12 / 31} + 23h + 59min + 59s, "vantor::app", Level::Error, "",
       "[1999-12-31][23:59:59][vantor::app][ERROR] "},
      {sys_days{2025y / 6 / 30}, "t", Level::Debug, "Asset `x` not found", "[2025-06-30][00:00:00][t][DEBUG] Asset `x` not found"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatLine(c.when, c.target, c.level, c.message), c.expected);
  }
}

class LogFile : public ::testing::Test {
 protected:
  // Runs even when a failed ASSERT leaves the test body early, so a running logger can't leak into
  // the next test. The body's local objects are already destroyed by then.
  void TearDown() override { stop(); }
};

TEST_F(LogFile, WritesInfoAndAboveOnly) {
  LogCapture capture(Level::Info);
  write(Level::Trace, "vantor::test", "t");
  debug("vantor::test", "d");
  info("vantor::test", "i");
  warn("vantor::test", "w");
  error("vantor::test", "e");
  EXPECT_FALSE(enabled(Level::Debug));
  EXPECT_TRUE(enabled(Level::Info));

  const auto records = capture.records();
  // Must be an ASSERT: the indexing below would read past the end if fewer records had been
  // written.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_TRUE(records[0].ends_with("[vantor::test][INFO] i")) << records[0];
  EXPECT_TRUE(records[1].ends_with("[vantor::test][WARN] w")) << records[1];
  EXPECT_TRUE(records[2].ends_with("[vantor::test][ERROR] e")) << records[2];
  for (const auto& r : records) EXPECT_TRUE(std::regex_match(r, std::regex(std::string(kRecordPattern)))) << r;
}

TEST_F(LogFile, DebugReachesNeitherStdoutNorFile) {
  LogCapture capture(Level::Info, 40000, /*toStdout=*/true);
  testing::internal::CaptureStdout();
  debug("vantor::test", "hidden");
  info("vantor::test", "shown");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("hidden"), std::string::npos);
  // Finding the INFO record shows that stdout really was captured; without it, the missing
  // "hidden" would prove nothing.
  EXPECT_NE(out.find("[vantor::test][INFO] shown\n"), std::string::npos);
  EXPECT_EQ(test::readFile(capture.file()).find("hidden"), std::string::npos);
}

// The file restarts empty once a write would pass the limit; stdout keeps every record, and only
// one file is ever left in the directory.
TEST_F(LogFile, RestartsEmptyAtTheSizeLimitWhileStdoutKeepsEverything) {
  LogCapture capture(Level::Info, 40000, /*toStdout=*/true);
  const std::string padding(70, 'x');
  std::vector<std::string> written;
  std::vector<std::uintmax_t> sizes;
  std::vector<std::vector<std::string>> restartedFiles;  // the file's records right after each restart
  // Nothing may stop this loop early: an assertion failing while stdout is captured would hide
  // the report. Checks come after the capture ends.
  testing::internal::CaptureStdout();
  // Records 0 to 9 take 123 bytes each: 43 for the prefix, 79 for the message and 1 for the
  // newline. Longer indexes add up to 3 bytes, so 1200 records come to about 150,000 bytes and
  // force three restarts at a limit of 40,000.
  for (int i = 0; i < 1200; ++i) {
    written.push_back("record " + std::to_string(i) + " " + padding);
    info("vantor::test", written.back());
    // Measured after each record, so this also relies on info() having put the record in the file
    // by the time it returns.
    sizes.push_back(std::filesystem::file_size(capture.file()));
    // A file smaller than after the previous record means a restart. Its records are read at once,
    // before the next write adds to them.
    if (sizes.size() > 1 && sizes.back() < sizes[sizes.size() - 2]) restartedFiles.push_back(capture.records());
  }
  const std::string out = testing::internal::GetCapturedStdout();

  EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), 40000u);
  // Without this, the loop below would pass with nothing to check if the file had never restarted.
  ASSERT_GE(restartedFiles.size(), 2u);
  for (const auto& records : restartedFiles) {
    // A new file holds only the record whose write triggered the restart.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].find("[vantor::test][INFO] record "), std::string::npos);
  }
  // Restarts happen only when the next record would not fit.
  const std::uintmax_t recordSize = sizes.front();
  for (std::size_t i = 1; i < sizes.size(); ++i) {
    if (sizes[i] < sizes[i - 1]) {
      EXPECT_GT(sizes[i - 1] + recordSize + 4, 40000u) << "early restart at " << i;
    }
  }
  EXPECT_EQ(test::lines(out).size(), written.size());
  const auto records = capture.records();
  ASSERT_FALSE(records.empty());
  EXPECT_TRUE(records.back().ends_with(written.back()));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(capture.file().parent_path())) ++files;
  EXPECT_EQ(files, 1u);
}

TEST_F(LogFile, ContinuesAnExistingFileAndCountsItsSize) {
  test::TempDir dir;
  // With its newline the old content is 39,991 bytes and the new record is 48, which makes 40,039.
  // A logger that counted from zero would append instead and leave two lines.
  const std::string old(39990, 'o');
  test::writeFile(dir.path() / "Vantor Hub.log", old + "\n");
  Settings s;
  s.directory = dir.path();
  s.toStdout = false;
  // start() returns an optional error text, so an empty result means success.
  ASSERT_FALSE(start(s).has_value());
  info("vantor::test", "next");
  stop();
  // The old content plus this record would pass 40,000 bytes: the file was started anew.
  const auto records = test::lines(test::readFile(dir.path() / "Vantor Hub.log"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].ends_with("[INFO] next"));
}

TEST_F(LogFile, CreatesMissingDirectoriesAndReportsWhatCannotBeCreated) {
  test::TempDir dir;
  Settings s;
  s.directory = dir.path() / "a" / "b" / "logs";
  s.toStdout = false;
  EXPECT_FALSE(start(s).has_value());
  EXPECT_TRUE(std::filesystem::exists(s.directory / "Vantor Hub.log"));
  stop();

  test::writeFile(dir.path() / "plain-file", "x");
  // A regular file stands where a parent directory is needed, so creation fails whatever
  // permissions the user running the test has.
  s.directory = dir.path() / "plain-file" / "logs";
  const auto err = start(s);
  ASSERT_TRUE(err.has_value());
  EXPECT_NE(err->find("plain-file"), std::string::npos) << *err;
}

TEST_F(LogFile, RecordsFromManyThreadsStayWholeLines) {
  // The 2000 records take less than 320,000 bytes, so this limit rules out a restart that would
  // drop some of them.
  LogCapture capture(Level::Info, 10'000'000);
  constexpr int kThreads = 4, kRecords = 500;
  {
    // The jthread destructors join at the end of this block, so every record is written before the
    // file is read.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([t] {
        for (int i = 0; i < kRecords; ++i) {
          info("vantor::thread" + std::to_string(t), "message " + std::to_string(i) + " " + std::string(100, 'a' + t));
        }
      });
    }
  }
  const auto records = capture.records();
  ASSERT_EQ(records.size(), static_cast<std::size_t>(kThreads * kRecords));
  // The back-reference demands 100 equal letters, so a record mixed with another thread's text
  // fails to match. The two groups must also agree: thread 2 pads with 'c', and both differences
  // below are 2.
  const std::regex whole(R"(\[[-\d]+\]\[[:\d]+\]\[vantor::thread(\d)\]\[INFO\] message \d+ ([a-d])\2{99})");
  for (const auto& r : records) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(r, m, whole)) << r;
    EXPECT_EQ(m[1].str()[0] - '0', m[2].str()[0] - 'a') << r;
  }
}

TEST(LogDirectory, FollowsXdgDataHomeElseHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {"/data/u", "/home/u", "/data/u/com.vantor.desktop/logs"},
      {nullptr, "/home/u", "/home/u/.local/share/com.vantor.desktop/logs"},
      {"", "/home/u", "/home/u/.local/share/com.vantor.desktop/logs"},
      // A relative XDG_DATA_HOME is invalid and ignored.
      {"relative/dir", "/home/u", "/home/u/.local/share/com.vantor.desktop/logs"},
  };
  // Copies the value, because a later setenv may invalidate the pointer getenv returned. nullopt
  // keeps an unset variable apart from an empty one, so restore can bring back either state.
  const auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto restore = [](const char* name, const std::optional<std::string>& v) {
    v ? setenv(name, v->c_str(), 1) : unsetenv(name);
  };
  const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
  for (const Case& c : cases) {
    c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home, 1);
    // EXPECT rather than ASSERT, so a failing case still reaches the restore calls after the loop.
    EXPECT_EQ(defaultDirectory(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  restore("XDG_DATA_HOME", xdg);
  restore("HOME", home);
}

}  // namespace
}  // namespace vantor::log
