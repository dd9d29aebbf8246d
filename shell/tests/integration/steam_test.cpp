// The Steam commands against a made-up Steam folder in the program's home: the installed games it
// lists, and the launch handed to the desktop, where a desktop entry of the home records it
// instead of starting Steam.
#include <gtest/gtest.h>

#include <fstream>

#include "harness.h"
#include "probe.h"

namespace vantor::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

std::string manifest(const std::string& appId, const std::string& flags) {
  return "\"AppState\"\n{\n\t\"appid\"\t\t\"" + appId + "\"\n\t\"name\"\t\t\"Game " + appId + "\"\n\t\"StateFlags\"\t\t\"" +
         flags + "\"\n}\n";
}

// Steam in the home: two installed games in two libraries, one still downloading, one library
// the list names that is not there.
void makeSteamFolder(const TempHome& home) {
  const fs::path steam = home.root() / ".local/share/Steam", second = home.root() / "games-disk";
  write(steam / "steamapps/appmanifest_570.acf", manifest("570", "4"));
  write(steam / "steamapps/appmanifest_730.acf", manifest("730", "1026"));
  write(second / "steamapps/appmanifest_1091500.acf", manifest("1091500", "6"));
  write(steam / "steamapps/libraryfolders.vdf",
        "\"libraryfolders\"\n{\n\t\"0\" { \"path\" \"" + steam.string() + "\" }\n\t\"1\" { \"path\" \"" + second.string() +
            "\" }\n\t\"2\" { \"path\" \"" + (home.root() / "unplugged").string() + "\" }\n}\n");
}

// Records each address given to Steam's scheme, one a line.
fs::path recordSteamLinks(const TempHome& home) {
  const fs::path recorded = home.root() / "steam-links.txt", recorder = home.root() / "record-steam";
  write(recorder, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + recorded.string() + "'\n");
  fs::permissions(recorder, fs::perms::owner_all);
  write(home.dataDir() / "applications/test-steam.desktop",
        "[Desktop Entry]\nType=Application\nName=Test Steam\nExec=" + recorder.string() +
            " %u\nMimeType=x-scheme-handler/steam;\n");
  write(home.root() / "config/mimeapps.list", "[Default Applications]\nx-scheme-handler/steam=test-steam.desktop\n");
  return recorded;
}

std::vector<std::string> linesOf(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Steam, ListsTheInstalledGamesAndHandsOnlyAPlainAppIdToTheDesktop) {
  TempHome home;
  makeSteamFolder(home);
  const fs::path recorded = recordSteamLinks(home);
  const std::string body = R"JS(
    return {
      installed: await call('steam.installedApps'),
      refused: [
        await call('steam.launchApp', { appId: '570/../../x' }),
        await call('steam.launchApp', { appId: '570 -applaunch 10' }),
        await call('steam.launchApp', { appId: 570 }),
        await call('steam.launchApp', {}),
      ],
      launched: await call('steam.launchApp', { appId: '570' }),
    };
  )JS";
  Process app(home, {.program = automationProgram(), .env = {{"VANTOR_TEST_PROBE_SCRIPT", probeScript(body)}}});
  auto answer = waitForProbe(app);
  ASSERT_TRUE(answer) << app.output() << app.errors();
  EXPECT_EQ((*answer)["installed"], json({"ok", {"570", "1091500"}}));
  EXPECT_EQ((*answer)["launched"], json({"ok", nullptr}));
  const std::vector<std::string> refusals = {"argument `appId` must be a Steam app id", "argument `appId` must be a Steam app id",
                                             "argument `appId` must be text", "missing required argument `appId`"};
  ASSERT_EQ((*answer)["refused"].size(), refusals.size());
  for (std::size_t i = 0; i < refusals.size(); ++i) {
    const json& got = (*answer)["refused"][i];
    EXPECT_EQ(got[0], "err") << got;
    EXPECT_NE(got[1].get<std::string>().find(refusals[i]), std::string::npos) << got;
  }
  ASSERT_TRUE(waitUntil([&] { return !linesOf(recorded).empty(); }, 10s)) << app.output();
  pump(1s);
  EXPECT_EQ(linesOf(recorded), (std::vector<std::string>{"steam://rungameid/570"}));
}

// No Steam on the desktop: the launch fails with a reason the client can show; without a Steam
// folder nothing is installed.
TEST(Steam, WithoutSteamNothingIsInstalledAndALaunchFailsWithAReason) {
  TempHome home;
  const auto noApplications = home.root() / "no-applications";
  fs::create_directories(noApplications);
  const std::string body = "return { installed: await call('steam.installedApps'),"
                           " launched: await call('steam.launchApp', { appId: '570' }) };";
  Process app(home, {.program = automationProgram(),
                     .env = {{"VANTOR_TEST_PROBE_SCRIPT", probeScript(body)}, {"XDG_DATA_DIRS", noApplications.string()}}});
  auto answer = waitForProbe(app);
  ASSERT_TRUE(answer) << app.output() << app.errors();
  EXPECT_EQ((*answer)["installed"], json({"ok", json::array()}));
  EXPECT_EQ((*answer)["launched"][0], "err");
  EXPECT_NE((*answer)["launched"][1].get<std::string>().find("Steam could not be started"), std::string::npos)
      << answer->dump();
  EXPECT_TRUE(app.waitForOutput("[WARN] Could not start steam://rungameid/570")) << app.output();
}

}  // namespace
}  // namespace vantor::test
