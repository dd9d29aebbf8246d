// The updater against a local HTTPS feed whose certificate only the program under test trusts,
// with packages signed by a key made for the run: the check, the download with its events, the
// signature check, the installation of a single-file image and the restart into the new program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

// clang-format off
// Before the harness: Xlib defines a macro named Status, which the signer's headers use as a type.
#include "minisign_signer.h"
#include "harness.h"
// clang-format on
#include "local_services.h"
#include "probe.h"

namespace vantor::test {
namespace {

using nlohmann::json;

std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::span<const unsigned char> bytesOf(const std::string& text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

json feed(const std::string& version, json platforms) {
  return {{"version", version},
          {"notes", "Исправления и улучшения"},
          {"pub_date", "2026-12-01T10:00:00Z"},
          {"platforms", std::move(platforms)}};
}

class Updater : public ::testing::Test {
 protected:
  Updater() : certificate(TestCertificate::create(home.root())), feedServer(&certificate) {}

  std::map<std::string, std::optional<std::string>> feedEnvironment(const std::string& probe) const {
    return {{"VANTOR_TEST_UPDATE_ENDPOINT", feedServer.base() + "/releases/desktop/latest.json"},
            {"VANTOR_TEST_UPDATE_PUBKEY", signer.publicKeySetting()},
            {"VANTOR_TEST_TRUSTED_CA", certificate.certificate.string()},
            {"VANTOR_TEST_PROBE_SCRIPT", probeScript(probe)}};
  }
  void serveFeeds(const std::vector<json>& feeds) {
    std::vector<WebServer::Canned> replies;
    for (const auto& f : feeds)
      replies.push_back(f.is_number() ? WebServer::Canned{f.get<int>(), ""} : WebServer::Canned{200, f.dump()});
    feedServer.serve("/releases/desktop/latest.json", replies);
  }
  // Signed as packaging signs a release: the version in the trusted comment.
  json package(const std::string& bytes, const std::string& path = "/package",
               const std::string& signedAs = "0.2.0") const {
    return {{"url", feedServer.base() + path}, {"signature", signer.signatureField(bytesOf(bytes), signedAs)}};
  }

  TempHome home;
  TestCertificate certificate;
  WebServer feedServer;
  TestSigner signer;
};

TEST_F(Updater, CheckAnswersNullUnlessTheFeedOffersANewerVersion) {
  const std::string bytes = "new version";
  serveFeeds({
      feed("0.1.9", {{"linux-x86_64", package(bytes)}}),
      feed("v0.1.9", {{"linux-x86_64", package(bytes)}}),
      feed("0.1.8", {{"linux-x86_64", package(bytes)}}),
      204,
      500,
      feed("0.2.0-beta", {{"linux-x86_64", package(bytes)}}),
  });
  Process app(home,
              {.program = automationProgram(),
               .env = feedEnvironment(
                   "const answers = [];\n"
                   "for (let i = 0; i < 6; i++)\n"
                   "  answers.push(await call('updater.checkUpdate', { headers: [['X-Test-Reply', String(i)]] }));\n"
                   "const rid = answers[5][1].rid;\n"
                   "answers.push(await call('resources.closeResource', { rid }));\n"
                   "answers.push(await call('updater.downloadAndInstallUpdate',"
                   " { rid, onEvent: '__CHANNEL__:1' }));\n"
                   "return answers;")});
  auto probe = waitForProbe(app, 60s);
  ASSERT_TRUE(probe) << app.output() << app.errors();
  const json& answers = *probe;
  ASSERT_EQ(answers.size(), 8u) << answers.dump();
  for (int i : {0, 1, 2, 3}) EXPECT_EQ(answers[i], json({"ok", nullptr})) << "check " << i << ": " << answers[i];
  EXPECT_EQ(answers[4], json({"err", "Could not fetch a valid release JSON from the remote"}));

  ASSERT_EQ(answers[5][0], "ok") << answers[5];
  const json& record = answers[5][1];
  EXPECT_TRUE(record["rid"].is_number_unsigned());
  EXPECT_EQ(record["currentVersion"], "0.1.9");
  EXPECT_EQ(record["version"], "0.2.0-beta");
  EXPECT_EQ(record["body"], "Исправления и улучшения");
  EXPECT_EQ(record["date"], "2026-12-01T10:00:00Z");
  EXPECT_EQ(record["rawJson"]["version"], "0.2.0-beta");

  // The update lives as a resource until the page closes it.
  EXPECT_EQ(answers[6], json({"ok", nullptr}));
  EXPECT_EQ(answers[7], json({"err", "resource id " + record["rid"].dump() + " is invalid"}));
  EXPECT_EQ(feedServer.requestsFor("/package"), 0);

  const std::string log = app.output();
  EXPECT_NE(log.find("update endpoint returned 204 No Content"), std::string::npos);
  EXPECT_NE(log.find("[ERROR] update endpoint did not respond with a successful status code"), std::string::npos);
}

TEST_F(Updater, OnlyATrustedTlsFeedIsRead) {
  serveFeeds({feed("0.2.0", {{"linux-x86_64", package("x")}})});
  WebServer plain;
  struct Case {
    std::string name;
    std::map<std::string, std::optional<std::string>> env;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"plain http",
       {{"VANTOR_TEST_UPDATE_ENDPOINT", plain.base() + "/releases/desktop/latest.json"}},
       "the update endpoint must use a secure protocol"},
      // The same TLS feed, but its certificate is not trusted.
      {"untrusted certificate",
       {{"VANTOR_TEST_TRUSTED_CA", std::nullopt}},
       "Could not fetch a valid release JSON from the remote"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto env = feedEnvironment("return await call('updater.checkUpdate', {});");
    for (const auto& [name, value] : c.env) env[name] = value;
    Process app(home, {.program = automationProgram(), .env = env});
    auto probe = waitForProbe(app, 60s);
    ASSERT_TRUE(probe) << app.output() << app.errors();
    EXPECT_EQ((*probe)[0], "err");
    EXPECT_NE((*probe)[1].get<std::string>().find(c.error), std::string::npos) << *probe;
    app.killGroup();
    app.waitExit(10s);
  }
}

// The running copy is a single-file image: the test copies the program into a folder that plays
// the image's mount point, the way the image's runtime announces itself (APPIMAGE, APPDIR).
class ImageUpdate : public Updater {
 protected:
  ImageUpdate() {
    std::filesystem::create_directories(appDir);
    std::filesystem::copy_file(automationProgram(), image);
  }
  LaunchOptions launch(const std::string& probe) const {
    auto env = feedEnvironment(probe);
    env["APPIMAGE"] = image.string();
    env["APPDIR"] = appDir.string();
    env["VANTOR_TEST_MARKER"] = marker.string();
    return {.program = image.string(), .args = {"--from-test", "two words"}, .env = env};
  }

  std::filesystem::path appDir = home.root() / "mounted";
  std::filesystem::path image = appDir / "Vantor_Hub.AppImage";
  std::filesystem::path marker = home.root() / "restarted.txt";
  // The "new version": a program that records how it was started.
  std::string newProgram = "#!/bin/sh\nprintf '%s|' \"$@\" > \"$VANTOR_TEST_MARKER\"\n";
};

constexpr const char* kInstallProbe =
    "const events = [];\n"
    "const id = I.transformCallback((record) => events.push(record));\n"
    "const first = await call('updater.checkUpdate', { headers: [['X-Test-Reply', '0']] });\n"
    "const update = await call('updater.checkUpdate', { headers: [['X-Test-Reply', '1']] });\n"
    "if (update[0] !== 'ok' || !update[1]) return { first, update };\n"
    "const installed = await call('updater.downloadAndInstallUpdate', { rid: update[1].rid, onEvent: '__CHANNEL__:' + id });\n"
    "await new Promise((r) => setTimeout(r, 300));\n"
    "if (installed[0] === 'ok') setTimeout(() => I.invoke('process.restartApp'), 100);\n"
    "return { first, update, installed, events };";

TEST_F(ImageUpdate, DownloadVerifyReplaceTheImageAndRestartIntoTheNewProgram) {
  serveFeeds({
      // A feed for .deb installations only offers nothing to a single-file image.
      feed("0.2.0", {{"linux-x86_64-deb", package(newProgram, "/deb")}}),
      feed("0.2.0",
           {{"linux-x86_64-deb", package("not for us", "/deb")}, {"linux-x86_64-appimage", package(newProgram)}}),
  });
  feedServer.serve("/package", {{200, newProgram, "application/octet-stream"}});

  Process app(home, launch(kInstallProbe));
  auto probe = waitForProbe(app, 60s);
  ASSERT_TRUE(probe) << app.output() << app.errors();
  EXPECT_EQ((*probe)["first"][0], "err");
  const std::string keysError = (*probe)["first"][1];
  EXPECT_NE(keysError.find("linux-x86_64-appimage"), std::string::npos) << keysError;
  EXPECT_NE(keysError.find("`linux-x86_64`"), std::string::npos) << keysError;
  EXPECT_NE(keysError.find("platforms"), std::string::npos) << keysError;
  ASSERT_EQ((*probe)["installed"], json({"ok", nullptr})) << probe->dump() << app.output();

  // The channel: Started with the announced length, Progress adding up to it, Finished, the end.
  const json& events = (*probe)["events"];
  ASSERT_GE(events.size(), 4u) << events;
  std::uint64_t received = 0;
  for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i]["index"], i);
  EXPECT_EQ(events[0]["message"], json({{"event", "Started"}, {"data", {{"contentLength", newProgram.size()}}}}));
  for (std::size_t i = 1; i + 2 < events.size(); ++i) {
    EXPECT_EQ(events[i]["message"]["event"], "Progress");
    received += events[i]["message"]["data"]["chunkLength"].get<std::uint64_t>();
  }
  EXPECT_EQ(received, newProgram.size());
  EXPECT_EQ(events[events.size() - 2]["message"], json({{"event", "Finished"}}));
  EXPECT_EQ(events.back()["end"], true);
  EXPECT_EQ(feedServer.requestsFor("/deb"), 0);

  // The image now holds the new program, still executable, and restarting started it with the
  // arguments the old one was given.
  EXPECT_EQ(app.waitExit(30s), std::make_optional(0)) << app.errors();
  ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(marker); }, 10s)) << app.output() << app.errors();
  EXPECT_EQ(readAll(marker), "--from-test|two words|");
  EXPECT_EQ(readAll(image), newProgram);
  struct stat info {};
  ASSERT_EQ(stat(image.c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IXUSR);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(appDir), std::filesystem::directory_iterator()), 1)
      << "staging files were left beside the image";
}

// The same in two steps: the verified bytes are kept as a resource, then installed.
TEST_F(ImageUpdate, DownloadingAndInstallingInTwoStepsReplacesTheImage) {
  serveFeeds({feed("0.2.0", {{"linux-x86_64-appimage", package(newProgram)}})});
  feedServer.serve("/package", {{200, newProgram, "application/octet-stream"}});
  Process app(
      home,
      launch(
          "const update = (await call('updater.checkUpdate', {}))[1];\n"
          "const events = [];\n"
          "const id = I.transformCallback((record) => events.push(record));\n"
          "const bytes = await call('updater.downloadUpdate', { rid: update.rid, onEvent: '__CHANNEL__:' + id });\n"
          "const wrong = await call('updater.installDownloadedUpdate', { updateRid: update.rid, bytesRid: update.rid });\n"
          "const installed = await call('updater.installDownloadedUpdate', { updateRid: update.rid, bytesRid: bytes[1] });\n"
          "return { bytes, wrong, installed, events: events.length };"));
  auto probe = waitForProbe(app, 60s);
  ASSERT_TRUE(probe) << app.output() << app.errors();
  ASSERT_EQ((*probe)["bytes"][0], "ok") << probe->dump();
  EXPECT_TRUE((*probe)["bytes"][1].is_number_unsigned());
  EXPECT_EQ((*probe)["wrong"][0], "err");
  EXPECT_NE((*probe)["wrong"][1].get<std::string>().find("is invalid"), std::string::npos) << probe->dump();
  EXPECT_EQ((*probe)["installed"], json({"ok", nullptr})) << probe->dump();
  EXPECT_GE((*probe)["events"], 4);
  EXPECT_EQ(readAll(image), newProgram);
  EXPECT_TRUE(app.running()) << "installing alone must not restart the program";
}

// A package whose bytes or whose signed version do not hold is dropped: the download runs, the
// image stays as it was and nothing restarts.
TEST_F(ImageUpdate, APackageThatFailsVerificationIsNeverInstalled) {
  const struct {
    const char* name;
    std::string served;    // the bytes the feed's address answers
    std::string signedAs;  // the version in the signature's trusted comment
    std::string error;
  } cases[] = {
      {"tampered bytes", newProgram + "rm -rf \"$HOME\"\n", "0.2.0", "the package does not match its signature"},
      // The publisher's genuine package of an older release, offered as a newer version.
      {"another release", newProgram, "0.1.5", "signed as version 0.1.5, not as the offered version 0.2.0"},
  };
  const std::string before = readAll(image);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    serveFeeds({feed("0.2.0", {{"linux-x86_64-appimage", package(newProgram, "/package", c.signedAs)}})});
    // Served without a length, so Started carries none.
    feedServer.serve("/package", {{200, c.served, "application/octet-stream", /*announceLength=*/false}});

    Process app(home, launch(kInstallProbe));
    auto probe = waitForProbe(app, 60s);
    ASSERT_TRUE(probe) << app.output() << app.errors();
    ASSERT_EQ((*probe)["installed"][0], "err") << probe->dump();
    EXPECT_NE((*probe)["installed"][1].get<std::string>().find(c.error), std::string::npos) << probe->dump();
    const json& events = (*probe)["events"];
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0]["message"], json({{"event", "Started"}, {"data", {{"contentLength", nullptr}}}}));

    pump(1s);
    EXPECT_TRUE(app.running()) << "the program restarted after a failed installation";
    EXPECT_EQ(readAll(image), before) << "the image was replaced by an unverified package";
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(appDir), std::filesystem::directory_iterator()), 1);
    app.killGroup();
    app.waitExit(10s);
  }
}

}  // namespace
}  // namespace vantor::test
