// Steam's files as the shell reads them: the key-value text format, library lists, app manifests
// and a made-up Steam folder in a home.
#include <gtest/gtest.h>

#include "steam_library.h"
#include "test_support.h"
#include "vdf.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

TEST(Vdf, ReadsKeysValuesAndBlocksInTheirForms) {
  const struct {
    const char* name;
    const char* text;
    const char* path;      // "a/b/c": keys down to a value
    const char* expected;  // nullptr: the text must not parse
  } cases[] = {
      {"quoted keys and values", R"("AppState" { "appid" "570" })", "AppState/appid", "570"},
      {"bare keys and values", "AppState { appid 570 }", "AppState/appid", "570"},
      {"odd spacing, tabs and no spaces at all",
       "\"AppState\"{\"appid\"\t\t\"570\"\n\n   \"name\"\"Dota\"}", "AppState/name", "Dota"},
      {"nested blocks", R"("libraryfolders" { "0" { "path" "/mnt/games" "apps" { "570" "123" } } })",
       "libraryfolders/0/apps/570", "123"},
      {"keys without regard to case", R"("appstate" { "APPID" "10" })", "AppState/appid", "10"},
      {"escapes in quotes", R"("a" { "name" "Say \"hi\"\\ now" })", "a/name", "Say \"hi\"\\ now"},
      {"comments and conditions", "// the file\n\"a\" { \"k\" \"v\" [$WIN32] // the value\n }", "a/k", "v"},
      {"an empty value", R"("a" { "installdir" "" })", "a/installdir", ""},
      {"an unclosed block", R"("AppState" { "appid" "570")", "", nullptr},
      {"an unclosed quote", R"("AppState" { "appid" "570 })", "", nullptr},
      {"a stray brace", R"("a" "b" })", "", nullptr},
      {"a key without a value", R"("AppState" { "appid" })", "", nullptr},
      {"a block without a key", R"({ "a" "b" })", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto document = vdf::parse(c.text);
    if (!c.expected) {
      EXPECT_FALSE(document);
      continue;
    }
    ASSERT_TRUE(document) << document.error();
    const vdf::Node* node = &*document;
    std::string_view path = c.path;
    while (node && !path.empty()) {
      const auto slash = path.find('/');
      node = node->find(path.substr(0, slash));
      path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->block);
    EXPECT_EQ(node->text, c.expected);
  }
  EXPECT_FALSE(vdf::parse(std::string(40, '{')));
  std::string deep;
  for (int i = 0; i < 40; ++i) deep += "\"k\" { ";
  EXPECT_FALSE(vdf::parse(deep + std::string(40, '}')));
}

TEST(SteamLibrary, ListsLibraryFoldersInBothForms) {
  auto current = steam::libraryFoldersOf(R"(
"libraryfolders"
{
	"contentstatsid"		"-4402"
	"0"
	{
		"path"		"/home/player/.local/share/Steam"
		"apps" { "228980" "0" }
	}
	"1" { "path" "/mnt/games/../games/SteamLibrary" }
	"2" { "path" "relative/library" }
}
)");
  ASSERT_TRUE(current) << current.error();
  EXPECT_EQ(*current, (std::vector<fs::path>{"/home/player/.local/share/Steam", "/mnt/games/SteamLibrary"}));

  auto older = steam::libraryFoldersOf(R"("LibraryFolders" { "TimeNextStatsReport" "1500000000" "1" "/media/steam" })");
  ASSERT_TRUE(older) << older.error();
  EXPECT_EQ(*older, (std::vector<fs::path>{"/media/steam"}));

  EXPECT_FALSE(steam::libraryFoldersOf(R"("libraryfolders" { "0" { "path" )"));
  EXPECT_FALSE(steam::libraryFoldersOf(R"("somethingelse" { })"));
}

TEST(SteamLibrary, AManifestCountsOnlyWhenFullyInstalled) {
  auto manifest = [](const char* flags, const char* appId = "570") {
    return std::string("\"AppState\" { \"appid\" \"") + appId + "\" \"name\" \"Dota 2\" \"StateFlags\" \"" + flags +
           "\" \"installdir\" \"dota 2 beta\" }";
  };
  const struct {
    std::string text;
    bool installed;
    bool error;
  } cases[] = {
      {manifest("4"), true, false},
      {manifest("6"), true, false},       // installed, an update waiting
      {manifest("1026"), false, false},   // an update running
      {manifest("1"), false, false},      // not installed
      {manifest(""), false, false},
      {manifest("4", "571"), false, true},  // another app than its file says
      {manifest("4", "x"), false, true},
      {"\"AppState\" { \"appid\" \"570\"", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto read = steam::readManifest(c.text, "570");
    ASSERT_EQ(!read, c.error) << (read ? "" : read.error());
    if (c.error) continue;
    ASSERT_EQ(read->has_value(), c.installed);
    if (c.installed) {
      EXPECT_EQ((*read)->appId, "570");
      EXPECT_EQ((*read)->name, "Dota 2");
    }
  }
}

void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

std::string installed(const std::string& appId, const std::string& name) {
  return "\"AppState\"\n{\n\t\"appid\"\t\t\"" + appId + "\"\n\t\"name\"\t\t\"" + name +
         "\"\n\t\"StateFlags\"\t\t\"4\"\n}\n";
}

std::vector<std::string> idsOf(const std::vector<steam::InstalledApp>& apps) {
  std::vector<std::string> ids;
  for (const auto& app : apps) ids.push_back(app.appId);
  return ids;
}

// A home with Steam's folder and its link, the flatpak copy, a second library on another disk, a
// library the list names that does not exist, and files that must not be read.
TEST(SteamLibrary, FindsTheInstalledAppsOfEveryLibraryOfAHome) {
  test::TempDir dir;
  const fs::path home = dir.path() / "home", disk = dir.path() / "disk", outside = dir.path() / "outside";
  const fs::path steam = home / ".local/share/Steam";
  write(steam / "steamapps/appmanifest_570.acf", installed("570", "Dota 2"));
  write(steam / "steamapps/appmanifest_730.acf", "\"AppState\" { \"appid\" \"730\" \"StateFlags\" \"1026\" }");
  write(steam / "steamapps/appmanifest_9.acf", "\"AppState\" { \"appid\" ");  // broken: skipped
  write(steam / "steamapps/libraryfolders.vdf",
        "\"libraryfolders\" { \"0\" { \"path\" \"" + steam.string() + "\" } \"1\" { \"path\" \"" + disk.string() +
            "\" } \"2\" { \"path\" \"" + (dir.path() / "unplugged").string() + "\" } }");
  fs::create_directories(home / ".steam");
  fs::create_directory_symlink(steam, home / ".steam/steam");
  write(disk / "steamapps/appmanifest_1091500.acf", installed("1091500", "Cyberpunk 2077"));
  write(disk / "steamapps/appmanifest_570.acf", installed("570", "Dota 2 (second copy)"));
  write(home / ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/appmanifest_440.acf",
        installed("440", "Team Fortress 2"));
  // A manifest that is a link to a file elsewhere, and a library whose steamapps leads out of it.
  write(outside / "appmanifest_10.acf", installed("10", "Counter-Strike"));
  fs::create_symlink(outside / "appmanifest_10.acf", disk / "steamapps/appmanifest_10.acf");
  write(outside / "steamapps/appmanifest_20.acf", installed("20", "Team Fortress Classic"));
  const fs::path linked = dir.path() / "linked-library";
  fs::create_directories(linked);
  fs::create_directory_symlink(outside / "steamapps", linked / "steamapps");
  write(home / ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/libraryfolders.vdf",
        "\"libraryfolders\" { \"0\" { \"path\" \"" + linked.string() + "\" } }");

  const auto apps = steam::installedApps(home);
  EXPECT_EQ(idsOf(apps), (std::vector<std::string>{"440", "570", "1091500"}));
  for (const auto& app : apps) {
    if (app.appId == "570") {
      EXPECT_EQ(app.name, "Dota 2");
    }
  }

  EXPECT_EQ(steam::steamRoots(home).size(), 2u) << "the link and its target count once";
  EXPECT_TRUE(steam::installedApps(dir.path() / "no-such-home").empty());
}

TEST(SteamLibrary, LaunchesOnlyPlainAppIds) {
  for (const char* good : {"570", "0", "4294967295"}) EXPECT_TRUE(steam::isAppId(good)) << good;
  for (const char* bad : {"", "12345678901", "570/../x", "-1", "+5", "57 0", "５７０", "570\n", "0x1F"})
    EXPECT_FALSE(steam::isAppId(bad)) << bad;
  EXPECT_EQ(steam::launchAddress("570"), "steam://rungameid/570");
}

}  // namespace
}  // namespace vantor
