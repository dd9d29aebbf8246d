#pragma once
// Installing a verified update according to how the running copy was installed.
//
// How the installation kind is found (detect):
// - a single-file image (AppImage): its runtime exports APPIMAGE (the image file) and APPDIR (where
//   it is mounted). Both must hold and the running executable must lie inside APPDIR, so a stray
//   APPIMAGE inherited from some other image's process never makes us overwrite that image;
// - a .deb or .rpm: the packaging build sets VANTOR_PACKAGE_KIND to "deb" or "rpm", which is
//   compiled in, so a packaged copy knows what it came in;
// - anything else (a development build, a copy run from the build folder) is of unknown kind: it
//   asks the feed for the plain platform key and cannot install updates.
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace vantor::install {

inline constexpr std::string_view kNotSameMount = "temp directory is not on the same mount point as the AppImage";
inline constexpr std::string_view kAuthenticationFailed = "Authentication failed or was cancelled";
inline constexpr std::string_view kDebFailed = "Failed to install .deb package";
inline constexpr std::string_view kPackageFailed = "Failed to install package";

enum class Kind { Unknown, AppImage, Deb, Rpm };
std::string_view kindName(Kind kind);  // "appimage", "deb", "rpm"; empty for Unknown

struct Facts {
  std::optional<std::string> appImage;  // $APPIMAGE
  std::optional<std::string> appDir;    // $APPDIR
  std::filesystem::path executable;     // the running program file
  std::string packagedAs;               // the build's VANTOR_PACKAGE_KIND
};
Facts currentFacts();

struct Installation {
  Kind kind = Kind::Unknown;
  std::filesystem::path image;  // the image file to replace, for AppImage
};
Installation detect(const Facts& facts);

// Replaces `target` by `bytes` atomically: a new file is written in `stagingDir`, given the
// target's permissions, flushed to disk and renamed over the target. The rename is atomic only
// within one file system, so a staging folder elsewhere is refused before anything is written.
Status replaceImage(const std::filesystem::path& target, std::span<const unsigned char> bytes,
                    const std::filesystem::path& stagingDir);
// The same, staged next to the target.
Status replaceImage(const std::filesystem::path& target, std::span<const unsigned char> bytes);

// The privileged package installation as an argument vector for direct execution (no shell):
// pkexec shows the desktop's authorisation prompt, then dpkg or rpm installs the file.
std::vector<std::string> packageCommand(Kind kind, const std::filesystem::path& package);
// The outcome of that command from its exit status: pkexec answers 126 when the prompt was
// dismissed and 127 when authorisation failed.
Status packageOutcome(Kind kind, int exitStatus);

// Runs argv[0] (an absolute path) with the arguments as given; the exit status, or an error
// when it could not be started or was killed.
using Runner = std::function<Result<int>(const std::vector<std::string>& argv)>;
Result<int> runCommand(const std::vector<std::string>& argv);

// Writes the package into a private temporary folder, installs it and removes the folder.
Status installPackage(Kind kind, std::span<const unsigned char> bytes, const Runner& run = runCommand);

// The whole installation of downloaded bytes: the signature, and the version it was signed as,
// are checked first, and a package that fails is never written, run or handed to the package
// manager.
Status installUpdate(const Installation& installation, std::string_view publicKeyBase64,
                     std::string_view signatureBase64, std::string_view version, std::span<const unsigned char> bytes,
                     const Runner& run = runCommand);

// For a package streamed to disk: checks the file and deletes it when the check fails.
Status verifyOrDelete(const std::filesystem::path& file, std::string_view publicKeyBase64,
                      std::string_view signatureBase64);

}  // namespace vantor::install
