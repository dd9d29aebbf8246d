/*
 * Checks how an update gets onto the machine, from the signature check to the replaced image or
 * the package manager's answer. detect turns facts about the running program into a kind of
 * installation, and installUpdate then either replaces the image file or runs a package command.
 * In both cases the signature is checked first, so a refused update leaves the old file as it was
 * and starts no program. Temporary folders, generated signing keys and a recording runner stand in
 * for the real system, so no package is installed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "install.h"
#include "minisign_signer.h"
#include "test_support.h"

namespace vantor::install {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Sorted because a directory is listed in no particular order. The tests compare the whole list,
// which makes any leftover staging file show up.
std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

fs::perms permsOf(const fs::path& file) { return fs::status(file).permissions(); }

// A folder on another file system than the temporary folder, or nothing.
std::optional<fs::path> otherFileSystem(const fs::path& from) {
  // Two paths are on the same file system when their device numbers match. If neither candidate
  // differs from the given folder, the caller gets nothing and skips its test.
  struct stat here {}, there {};
  if (::stat(from.c_str(), &here) != 0) return std::nullopt;
  for (const char* candidate : {"/dev/shm", "/proc"})
    if (::stat(candidate, &there) == 0 && there.st_dev != here.st_dev) return fs::path(candidate);
  return std::nullopt;
}

// Gives each test its own folder holding just one file, the installed image, readable and
// executable by all and writable by its owner.
class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target = dir.path() / "Vantor_Hub.AppImage";
    test::writeFile(target, "old image");
    fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  }
  test::TempDir dir;
  fs::path target;
};

TEST_F(ImageTest, ReplacesTheImageByRenameKeepingItsPermissions) {
  // The new file must take over these permissions, as an image without its execute bits could not
  // be started again.
  fs::perms before = permsOf(target);
  // Opened before the replacement and read only after it, so its content shows which file the open
  // handle still refers to.
  std::ifstream running(target, std::ios::binary);  // the program keeps its old file open

  Status replaced = replaceImage(target, test::bytesOf("new image"));
  ASSERT_TRUE(replaced.ok()) << replaced.error();
  EXPECT_EQ(test::readFile(target), "new image");
  EXPECT_EQ(permsOf(target), before);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"Vantor_Hub.AppImage"}) << "no staging file left";

  // A rename, not a rewrite: what is already open still reads the old bytes.
  std::string old((std::istreambuf_iterator<char>(running)), std::istreambuf_iterator<char>());
  EXPECT_EQ(old, "old image");
}

TEST_F(ImageTest, RefusesAStagingFolderOnAnotherFileSystem) {
  auto elsewhere = otherFileSystem(dir.path());
  if (!elsewhere) GTEST_SKIP() << "no second file system on this machine";
  auto before = namesIn(*elsewhere);

  // The third argument is the staging folder. A rename cannot cross file systems, so the mismatch
  // has to be noticed before any byte is written there.
  Status replaced = replaceImage(target, test::bytesOf("new image"), *elsewhere);
  ASSERT_FALSE(replaced.ok());
  EXPECT_EQ(replaced.error(), kNotSameMount);
  EXPECT_EQ(test::readFile(target), "old image");
  EXPECT_EQ(namesIn(*elsewhere), before) << "nothing written there";
}

TEST_F(ImageTest, FailsWithoutATargetFile) {
  Status replaced = replaceImage(dir.path() / "missing.AppImage", test::bytesOf("x"));
  EXPECT_FALSE(replaced.ok());
  // A folder exists but is no image to replace. The staging folder is passed explicitly, so a
  // leftover would appear in the listing below.
  Status onDir = replaceImage(dir.path(), test::bytesOf("x"), dir.path());
  EXPECT_FALSE(onDir.ok());
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"Vantor_Hub.AppImage"});
}

// An image counts only if its file exists, the mount folder is known and the program itself lies
// inside that mount. Otherwise the package kind fixed in the build decides, and an empty one gives
// Unknown. In the second case the variables belong to some other program, since ours runs from
// /usr/bin, so "deb" wins.
TEST_F(ImageTest, DetectsTheInstallationKind) {
  fs::path mount = dir.path() / "mount";
  fs::create_directories(mount / "usr/bin");
  fs::path inside = mount / "usr/bin/vantor-desktop";
  fs::path outside = "/usr/bin/vantor-desktop";
  std::string image = target.string();

  struct Case {
    const char* what;
    Facts facts;
    Kind kind;
  };
  const Case cases[] = {
      {"running from its image", {image, mount.string(), inside, ""}, Kind::AppImage},
      {"an image inherited from another program", {image, mount.string(), outside, "deb"}, Kind::Deb},
      {"no APPDIR", {image, std::nullopt, inside, ""}, Kind::Unknown},
      {"APPIMAGE names no file", {(dir.path() / "gone").string(), mount.string(), inside, ""}, Kind::Unknown},
      {"a .deb build", {std::nullopt, std::nullopt, outside, "deb"}, Kind::Deb},
      {"an .rpm build", {std::nullopt, std::nullopt, outside, "rpm"}, Kind::Rpm},
      {"a development build", {std::nullopt, std::nullopt, outside, ""}, Kind::Unknown},
  };
  for (const auto& c : cases) {
    Installation found = detect(c.facts);
    EXPECT_EQ(found.kind, c.kind) << c.what;
    if (c.kind == Kind::AppImage) {
      // Compared in canonical form because the temporary folder may be reached through a symbolic
      // link.
      EXPECT_EQ(found.image, fs::canonical(target)) << c.what;
    }
  }
}

TEST(PackageInstallTest, CommandIsAnArgumentVectorThroughThePrompt) {
  // The package path is one element of its own at the end, so no character in it needs quoting.
  // FakeRunner relies on that last position to find the file.
  EXPECT_EQ(packageCommand(Kind::Deb, "/tmp/v/update.deb"),
            (std::vector<std::string>{"/usr/bin/pkexec", "/usr/bin/dpkg", "-i", "/tmp/v/update.deb"}));
  EXPECT_EQ(packageCommand(Kind::Rpm, "/tmp/v/update.rpm"),
            (std::vector<std::string>{"/usr/bin/pkexec", "/usr/bin/rpm", "-U", "/tmp/v/update.rpm"}));
  // An image is replaced directly and has no package command, which the empty vector expresses.
  EXPECT_TRUE(packageCommand(Kind::AppImage, "/tmp/x").empty());

  struct Case {
    Kind kind;
    int exit;
    std::string error;
  };
  // 126 and 127 are pkexec's own codes for a dismissed prompt and for missing authorization, so
  // they are reported as failed authentication for either kind. Other non-zero codes come from the
  // package tool and get the message of that kind.
  const Case cases[] = {
      {Kind::Deb, 0, ""},
      {Kind::Deb, 126, std::string(kAuthenticationFailed)},
      {Kind::Rpm, 127, std::string(kAuthenticationFailed)},
      {Kind::Deb, 1, std::string(kDebFailed)},
      {Kind::Deb, 2, std::string(kDebFailed)},
      {Kind::Rpm, 1, std::string(kPackageFailed)},
  };
  for (const auto& c : cases) {
    Status outcome = packageOutcome(c.kind, c.exit);
    EXPECT_EQ(outcome.ok(), c.error.empty()) << c.exit;
    // Read for successes too, so error() must answer empty text when the status is ok.
    EXPECT_EQ(outcome.error(), c.error) << c.exit;
  }
}

TEST(PackageInstallTest, RunsProgramsWithoutAShell) {
  EXPECT_EQ(*runCommand({"/bin/true"}), 0);
  // A non-zero exit is still a successful run with a value of 1. Only a program that cannot be
  // started gives an error.
  EXPECT_EQ(*runCommand({"/bin/false"}), 1);
  EXPECT_FALSE(runCommand({"true"}).ok()) << "only absolute program paths";
  EXPECT_FALSE(runCommand({"/nonexistent/program"}).ok());

  test::TempDir dir;
  // A shell would split this name at the semicolon and run two commands. Passed as a single
  // argument it names one file, which the listing confirms.
  fs::path odd = dir.path() / "a; touch b";
  ASSERT_EQ(*runCommand({"/usr/bin/touch", odd.string()}), 0);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"a; touch b"});
}

// Records what the package manager would have been asked, and the package as it saw it.
struct FakeRunner {
  int exit = 0;
  std::vector<std::vector<std::string>> calls;
  std::string seenBytes;
  fs::perms seenFolderPerms{};
  // The returned function points back at this object, so the object must outlive the call it is
  // passed to.
  Runner runner() {
    return [this](const std::vector<std::string>& argv) -> Result<int> {
      calls.push_back(argv);
      fs::path package = argv.back();
      // The package has to be read during the call, because installUpdate removes its temporary
      // folder before it returns.
      seenBytes = test::readFile(package);
      seenFolderPerms = fs::status(package.parent_path()).permissions();
      return exit;
    };
  }
};

TEST(UpdateInstallTest, InstallsOnlyPackagesWhoseSignatureHolds) {
  test::TestSigner publisher, stranger;
  Bytes package = test::bytesOf("Debian package bytes");
  std::string key = publisher.publicKeySetting();

  FakeRunner refused;
  // The signature is well formed and covers these very bytes, but it was made with a key other
  // than the configured one.
  Status bad = installUpdate({Kind::Deb, {}}, key, stranger.signatureField(package), "0.2.0", package, refused.runner());
  EXPECT_FALSE(bad.ok());
  EXPECT_TRUE(refused.calls.empty()) << "a package that fails the check never reaches the package manager";

  FakeRunner accepted;
  Status good = installUpdate({Kind::Deb, {}}, key, publisher.signatureField(package), "0.2.0", package, accepted.runner());
  ASSERT_TRUE(good.ok()) << good.error();
  ASSERT_EQ(accepted.calls.size(), 1u);
  // Only the path is used from here on, as the file behind it no longer exists.
  fs::path written = accepted.calls[0].back();
  EXPECT_EQ(accepted.calls[0], packageCommand(Kind::Deb, written));
  EXPECT_EQ(accepted.seenBytes, "Debian package bytes");
  EXPECT_EQ(accepted.seenFolderPerms, fs::perms::owner_all) << "only we can swap the file";
  EXPECT_FALSE(fs::exists(written.parent_path())) << "the temporary folder is removed afterwards";

  const std::pair<int, std::string_view> failures[] = {{126, kAuthenticationFailed}, {1, kDebFailed}};
  for (const auto& [exit, error] : failures) {
    // The first member is the exit code, so this runner answers 126 and then 1 as if pkexec had
    // returned them.
    FakeRunner runner{exit};
    Status result = installUpdate({Kind::Deb, {}}, key, publisher.signatureField(package), "0.2.0", package, runner.runner());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), error);
  }
  FakeRunner rpm{1};
  EXPECT_EQ(installUpdate({Kind::Rpm, {}}, key, publisher.signatureField(package), "0.2.0", package, rpm.runner()).error(),
            kPackageFailed);
  // An Installation left at its defaults is refused even though the signature is genuine.
  EXPECT_FALSE(installUpdate({}, key, publisher.signatureField(package), "0.2.0", package, rpm.runner()).ok());
}

TEST_F(ImageTest, ImageUpdateIsWrittenOnlyAfterTheSignatureHolds) {
  test::TestSigner publisher, stranger;
  Bytes image = test::bytesOf("new image");
  Installation installation{Kind::AppImage, target};

  // No runner is passed, because an image update starts no other program.
  Status bad = installUpdate(installation, publisher.publicKeySetting(), stranger.signatureField(image), "0.2.0", image);
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(test::readFile(target), "old image");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"Vantor_Hub.AppImage"});

  // The publisher's genuine package of another release, offered under this one's version.
  Status replayed =
      installUpdate(installation, publisher.publicKeySetting(), publisher.signatureField(image, "0.1.5"), "0.2.0", image);
  // The key and the bytes are right, but the signature was made for 0.1.5 while 0.2.0 is expected.
  // Without this comparison an old release could be installed as if it were an update.
  EXPECT_FALSE(replayed.ok());
  EXPECT_EQ(test::readFile(target), "old image");

  Status good = installUpdate(installation, publisher.publicKeySetting(), publisher.signatureField(image), "0.2.0", image);
  ASSERT_TRUE(good.ok()) << good.error();
  EXPECT_EQ(test::readFile(target), "new image");
}

TEST(UpdateInstallTest, DownloadedFileFailingTheCheckIsDeleted) {
  test::TestSigner publisher, stranger;
  test::TempDir dir;
  Bytes package = test::bytesOf("downloaded package");
  fs::path file = dir.path() / "update.deb";

  test::writeFile(file, "downloaded package");
  EXPECT_TRUE(verifyOrDelete(file, publisher.publicKeySetting(), publisher.signatureField(package)).ok());
  // A file that passes stays in place for the installation that follows.
  EXPECT_TRUE(fs::exists(file));

  // Differs from the real package in the last letter only, so the publisher's signature over it is
  // valid but for other bytes.
  Bytes tampered = test::bytesOf("downloaded packagE");
  for (const std::string& signature : {stranger.signatureField(package), publisher.signatureField(tampered),
                                       std::string("not a signature")}) {
    // Written again in each round, since the previous refusal deleted it.
    test::writeFile(file, "downloaded package");
    EXPECT_FALSE(verifyOrDelete(file, publisher.publicKeySetting(), signature).ok());
    EXPECT_FALSE(fs::exists(file));
  }
}

}  // namespace
}  // namespace vantor::install
