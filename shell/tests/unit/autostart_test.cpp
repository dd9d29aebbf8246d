// Starting with the session: the autostart entry's Exec line for program paths of every shape, and
// the entry written and removed in a config folder.
#include <gtest/gtest.h>

#include "autostart.h"
#include "test_support.h"

namespace vantor {
namespace {

// The written forms carry two layers of escaping. A path with a space or a special character goes
// in double quotes, where `$`, a backtick, `"` and a backslash each need a backslash before them.
// The file format then unescapes the value once more, so each of those backslashes is doubled: one
// backslash in a path ends up as four. `%` is doubled because a single one starts a field code,
// and that alone needs no quotes.
TEST(Autostart, QuotesTheProgramAsDesktopEntriesWant) {
  const struct {
    const char* argument;
    const char* written;  // as it stands in the file
  } cases[] = {
      {"/usr/bin/vantor-desktop", "/usr/bin/vantor-desktop"},
      {"/home/player/Vantor Hub.AppImage", "\"/home/player/Vantor Hub.AppImage\""},
      {"/opt/100%/vantor", "/opt/100%%/vantor"},
      {"/opt/$HOME/vantor", "\"/opt/\\\\$HOME/vantor\""},
      {"/opt/say \"hi\"/vantor", "\"/opt/say \\\\\"hi\\\\\"/vantor\""},
      {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\""},
      {"/opt/`tick`", "\"/opt/\\\\`tick\\\\`\""},
      {"/opt/a;b&c", "\"/opt/a;b&c\""},
      {"", "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(autostart::execArgument(c.argument), c.written) << c.argument;
}

TEST(Autostart, TheEntryStartsTheProgramHidden) {
  auto text = autostart::entryText("/opt/Vantor Hub/vantor-desktop");
  ASSERT_TRUE(text) << text.error();
  const auto entry = test::lines(*text);
  // The group header has to come first, as keys before it belong to no group. The other lines are
  // matched whole but may stand in any order.
  EXPECT_EQ(entry.front(), "[Desktop Entry]");
  for (const char* line : {"Type=Application", "Exec=\"/opt/Vantor Hub/vantor-desktop\" --hidden", "Icon=com.vantor.desktop",
                           "X-GNOME-Autostart-enabled=true"})
    EXPECT_NE(std::find(entry.begin(), entry.end(), line), entry.end()) << line;
  // A bare program name is refused, and so is a path with a line break, which would end the Exec
  // line early and turn the rest into a line of its own.
  EXPECT_FALSE(autostart::entryText("vantor-desktop"));
  EXPECT_FALSE(autostart::entryText("/opt/line\nbreak"));
}

TEST(Autostart, WritesAndRemovesTheEntryInTheConfigFolder) {
  test::TempDir config;
  const auto file = config.path() / "autostart" / "com.vantor.desktop.desktop";
  EXPECT_EQ(autostart::entryFile(config.path()), file);
  EXPECT_FALSE(autostart::enabled(config.path()));
  EXPECT_TRUE(autostart::disable(config.path())) << "nothing to remove is fine";

  ASSERT_TRUE(autostart::enable(config.path(), "/usr/bin/vantor-desktop"));
  EXPECT_TRUE(autostart::enabled(config.path()));
  EXPECT_EQ(test::readFile(file), *autostart::entryText("/usr/bin/vantor-desktop"));
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".partial"));

  ASSERT_TRUE(autostart::disable(config.path()));
  EXPECT_FALSE(autostart::enabled(config.path()));
  EXPECT_FALSE(std::filesystem::exists(file));

  // A config folder that cannot hold the entry: the failure says where.
  const auto blocked = config.path() / "blocked";
  // The temporary stream closes at the end of this statement, so a regular file already stands
  // where enable needs a folder.
  std::ofstream(blocked) << "a file, not a folder";
  const Status refused = autostart::enable(blocked, "/usr/bin/vantor-desktop");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find(blocked.string()), std::string::npos) << refused.error();
}

}  // namespace
}  // namespace vantor
