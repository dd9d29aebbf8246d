/*
 * Installs an update in the way this copy of the program was installed. currentFacts gathers the
 * environment, detect turns those facts into an installation kind, and installUpdate checks the
 * signature before it writes anything. An AppImage is then replaced by renaming a finished file
 * over it, while a deb or rpm goes through a temporary folder to the system's package manager.
 * Small owning classes close descriptors and remove leftovers on every return path. verifyOrDelete
 * handles a package that is already on disk.
 */
#include "install.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "minisign.h"

extern char** environ;

#ifndef VANTOR_PACKAGE_KIND
#define VANTOR_PACKAGE_KIND ""
#endif

namespace vantor::install {
namespace fs = std::filesystem;

namespace {

std::string systemError(int error) { return std::generic_category().message(error); }

// Owns one file descriptor; -1 means none. It cannot be copied, as two owners would close the same
// number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }
  int get() const { return fd_; }
  void adopt(int fd) {
    reset();
    fd_ = fd;
  }
  // Closing reports the error that a delayed write may surface only here.
  int reset() {
    int result = 0;
    if (fd_ >= 0) result = ::close(fd_);
    // Cleared even if close failed: on Linux the number is already released, and a second close
    // could hit a descriptor opened since.
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// A file created in a folder that disappears again unless it was renamed into place.
class StagedFile {
 public:
  StagedFile() = default;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile() {
    fd_.reset();
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  Status create(const fs::path& dir, const std::string& stem) {
    // mkostemp replaces the six X characters in place, so pattern holds the real name afterwards.
    // The leading dot hides the file from ordinary listings.
    std::string pattern = (dir / ("." + stem + ".update-XXXXXX")).string();
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return fail("cannot write the update into " + dir.string() + ": " + systemError(errno));
    fd_.adopt(fd);
    path_ = pattern;
    return {};
  }
  int fd() const { return fd_.get(); }
  const std::string& path() const { return path_; }
  int close() { return fd_.reset(); }
  // Call after a successful rename: an empty path tells the destructor that there is nothing left
  // to unlink.
  void release() { path_.clear(); }

 private:
  Descriptor fd_;
  std::string path_;
};

class TempDir {
 public:
  TempDir() = default;
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  // mkdtemp makes the folder readable by its owner only, so nobody else can swap the package
  // between writing it and the package manager reading it.
  Status create() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (fs::absolute(base, ec) / "vantor-update-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return fail("cannot create a temporary folder: " + systemError(errno));
    path_ = pattern;
    return {};
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

Status writeAll(int fd, std::span<const unsigned char> bytes, const std::string& where) {
  while (!bytes.empty()) {
    // write may take fewer bytes than offered. The span then shrinks by that count and the loop
    // sends the rest; an interrupted call is simply repeated.
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write " + where + ": " + systemError(errno));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

bool isInside(const fs::path& file, const fs::path& dir) {
  std::error_code ec;
  fs::path f = fs::weakly_canonical(file, ec);
  if (ec) return false;
  fs::path d = fs::weakly_canonical(dir, ec);
  if (ec || d.empty()) return false;
  // Compares whole path components, so /opt/app contains /opt/app/bin but not /opt/application.
  // Both paths were resolved first, which keeps symbolic links from distorting the answer.
  auto [end, _] = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
  return end == d.end();
}

// Flushes the directory entry, so that a rename survives a power loss. This is best effort: errors
// are not reported.
void syncDirectory(const fs::path& dir) {
  Descriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

std::string_view kindName(Kind kind) {
  switch (kind) {
    case Kind::AppImage: return "appimage";
    case Kind::Deb: return "deb";
    case Kind::Rpm: return "rpm";
    case Kind::Unknown: break;
  }
  return "";
}

Facts currentFacts() {
  Facts facts;
  auto variable = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as absent.
    return value && *value ? std::optional<std::string>(value) : std::nullopt;
  };
  facts.appImage = variable("APPIMAGE");
  facts.appDir = variable("APPDIR");
  std::error_code ec;
  facts.executable = fs::read_symlink("/proc/self/exe", ec);
  facts.packagedAs = VANTOR_PACKAGE_KIND;
  return facts;
}

Installation detect(const Facts& facts) {
  if (facts.appImage && facts.appDir) {
    std::error_code ec;
    // Programs started from an AppImage inherit its variables, so their presence alone proves
    // little. The running executable must also lie inside the mounted folder; otherwise the
    // compiled-in package kind decides.
    if (fs::is_regular_file(*facts.appImage, ec) && isInside(facts.executable, *facts.appDir))
      return {Kind::AppImage, fs::weakly_canonical(*facts.appImage, ec)};
  }
  if (facts.packagedAs == "deb") return {Kind::Deb, {}};
  if (facts.packagedAs == "rpm") return {Kind::Rpm, {}};
  return {};
}

// Writes the new image beside the old one under another name, then renames it over the target.
// Until the rename, a failure leaves the old image untouched and the staged file is removed.
Status replaceImage(const fs::path& target, std::span<const unsigned char> bytes, const fs::path& stagingDir) {
  struct stat targetInfo {}, targetDirInfo {}, stagingInfo {};
  fs::path targetDir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  if (::stat(target.c_str(), &targetInfo) != 0 || !S_ISREG(targetInfo.st_mode))
    return fail("cannot replace " + target.string() + ": not a regular file");
  if (::stat(targetDir.c_str(), &targetDirInfo) != 0 || ::stat(stagingDir.c_str(), &stagingInfo) != 0)
    return fail("cannot replace " + target.string() + ": " + systemError(errno));
  // rename cannot move a file between file systems, so this is refused before any bytes are
  // written.
  if (stagingInfo.st_dev != targetDirInfo.st_dev) return fail(std::string(kNotSameMount));

  StagedFile staged;
  if (auto created = staged.create(stagingDir, target.filename().string()); !created) return created;
  if (auto written = writeAll(staged.fd(), bytes, staged.path()); !written) return written;
  // mkostemp creates the file with mode 0600, so the old image's permissions, including its
  // execute bits, are copied over. The data is synced and closed before the rename, so that the
  // new name cannot end up pointing at incomplete contents after a crash.
  if (::fchmod(staged.fd(), targetInfo.st_mode & 07777) != 0 || ::fsync(staged.fd()) != 0 || staged.close() != 0)
    return fail("cannot write " + staged.path() + ": " + systemError(errno));
  // The switch is atomic: anyone opening the target gets either the old image or the new one. A
  // process still running the old image keeps its open file.
  if (::rename(staged.path().c_str(), target.c_str()) != 0) {
    // Bind mounts share a device number yet still refuse a rename across them.
    if (errno == EXDEV) return fail(std::string(kNotSameMount));
    return fail("cannot replace " + target.string() + ": " + systemError(errno));
  }
  staged.release();
  syncDirectory(targetDir);
  return {};
}

Status replaceImage(const fs::path& target, std::span<const unsigned char> bytes) {
  // A bare file name such as "app" has an empty parent path, which stands for the current folder.
  return replaceImage(target, bytes, target.parent_path().empty() ? fs::path(".") : target.parent_path());
}

std::vector<std::string> packageCommand(Kind kind, const fs::path& package) {
  std::string file = fs::absolute(package).string();
  if (kind == Kind::Deb) return {"/usr/bin/pkexec", "/usr/bin/dpkg", "-i", file};
  if (kind == Kind::Rpm) return {"/usr/bin/pkexec", "/usr/bin/rpm", "-U", file};
  return {};
}

Status packageOutcome(Kind kind, int exitStatus) {
  if (exitStatus == 0) return {};
  // pkexec exits with 126 when the user dismisses the dialog and with 127 when authorisation is
  // not obtained, so these are reported apart from a package manager failure.
  if (exitStatus == 126 || exitStatus == 127) return fail(std::string(kAuthenticationFailed));
  return fail(std::string(kind == Kind::Deb ? kDebFailed : kPackageFailed));
}

Result<int> runCommand(const std::vector<std::string>& argv) {
  // posix_spawn does not search PATH, and the absolute path fixes which program is started.
  if (argv.empty() || argv[0].empty() || argv[0][0] != '/') return fail("a command must name its program by absolute path");
  std::vector<char*> args;
  // The pointers refer to the strings in argv, which outlive the call. The list must end with a
  // null pointer.
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (int error = ::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ); error != 0)
    return fail("cannot start " + argv[0] + ": " + systemError(error));
  int status = 0;
  // A signal may interrupt the wait while the child is still running, so EINTR waits again.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return fail("cannot wait for " + argv[0] + ": " + systemError(errno));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return fail(argv[0] + " was ended by signal " + std::to_string(WTERMSIG(status)));
}

Status installPackage(Kind kind, std::span<const unsigned char> bytes, const Runner& run) {
  if (kind != Kind::Deb && kind != Kind::Rpm) return fail("not a system package installation");
  // Must stay alive until the command has finished, since its destructor deletes the package.
  TempDir dir;
  if (auto created = dir.create(); !created) return created;
  fs::path package = dir.path() / (kind == Kind::Deb ? "update.deb" : "update.rpm");
  {
    // O_EXCL demands that the file is new, and the inner scope closes it before the package
    // manager starts.
    Descriptor fd(::open(package.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) return fail("cannot write " + package.string() + ": " + systemError(errno));
    if (auto written = writeAll(fd.get(), bytes, package.string()); !written) return written;
    if (fd.reset() != 0) return fail("cannot write " + package.string() + ": " + systemError(errno));
  }
  auto exit = run(packageCommand(kind, package));
  // No exit status at all, for instance when the program could not be started; a status that did
  // arrive is judged by packageOutcome.
  if (!exit) return fail(std::string(kind == Kind::Deb ? kDebFailed : kPackageFailed) + ": " + exit.error());
  return packageOutcome(kind, *exit);
}

Status installUpdate(const Installation& installation, std::string_view publicKeyBase64,
                     std::string_view signatureBase64, std::string_view version, std::span<const unsigned char> bytes,
                     const Runner& run) {
  if (installation.kind == Kind::Unknown)
    return fail("this copy of the program cannot install updates: its installation kind is unknown");
  // Comes before both install paths, so bytes that fail verification never reach the disk or the
  // package manager from here.
  if (auto verified = minisign::verifyRelease(publicKeyBase64, signatureBase64, version, bytes); !verified)
    return verified;
  if (installation.kind == Kind::AppImage) return replaceImage(installation.image, bytes);
  return installPackage(installation.kind, bytes, run);
}

Status verifyOrDelete(const fs::path& file, std::string_view publicKeyBase64, std::string_view signatureBase64) {
  Status verified = minisign::verifyEncodedFile(publicKeyBase64, signatureBase64, file);
  // Any verification failure removes the file, whatever the cause. An error while removing is
  // ignored so that the caller sees the verification result.
  if (!verified) {
    std::error_code ignored;
    fs::remove(file, ignored);
  }
  return verified;
}

}  // namespace vantor::install
