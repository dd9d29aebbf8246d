/*
 * Turns starting with the session on and off by writing or removing one desktop entry under
 * configHome. entryFile names that file for enabled, enable and disable alike, so the three agree
 * on its place. enable takes the content from entryText, which passes the program's path through
 * execArgument.
 */
#include "autostart.h"

#include <fstream>

#include "app_link.h"
#include "identity.h"

namespace vantor::autostart {
namespace fs = std::filesystem;

fs::path entryFile(const fs::path& configHome) {
  return configHome / "autostart" / (std::string(identity::kIdentifier) + ".desktop");
}

// Escapes twice, first for the quoted argument and then for the key file: "$" becomes "\$" and
// then "\\$", and a backslash ends up as four. The characters escaped in the first pass are all in
// kReserved, so their escapes stand inside quotes.
std::string execArgument(std::string_view argument) {
  static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string escaped;
  bool quote = argument.empty();
  for (const char c : argument) {
    if (kReserved.find(c) != std::string_view::npos) quote = true;
    if (c == '"' || c == '`' || c == '$' || c == '\\') escaped += '\\';
    escaped += c == '%' ? std::string("%%") : std::string(1, c);
  }
  if (quote) escaped = "\"" + escaped + "\"";
  // The key file reads "\\" as one backslash.
  std::string value;
  for (const char c : escaped) value += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return value;
}

Result<std::string> entryText(const fs::path& program) {
  const std::string path = program.string();
  if (path.empty() || path.front() != '/') return fail("the program's path is not absolute: " + path);
  if (path.find_first_of("\r\n") != std::string::npos) return fail("the program's path holds a line break");
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" + std::string(identity::kProductName) + "\n"
         "Name[ru]=Вантор Хаб\n"
         "Comment=" + std::string(identity::kDescription) + "\n"
         "Exec=" + execArgument(path) + " " + std::string(links::kHiddenArgument) + "\n"
         "Icon=" + std::string(identity::kIdentifier) + "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool enabled(const fs::path& configHome) {
  std::error_code error;
  return fs::is_regular_file(entryFile(configHome), error);
}

Status enable(const fs::path& configHome, const fs::path& program) {
  auto text = entryText(program);
  if (!text) return text.failure();
  const fs::path file = entryFile(configHome);
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  if (error) return fail("cannot create " + file.parent_path().string() + ": " + error.message());
  // Lies beside the entry, so the rename stays within one folder and readers see either the old
  // entry or the whole new one.
  const fs::path partial = file.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << *text;
    // Without the flush, a failed write could stay hidden in the buffer until the stream closes,
    // after the check.
    out.flush();
    if (!out) {
      fs::remove(partial, error);
      return fail("cannot write " + partial.string());
    }
  }
  fs::rename(partial, file, error);
  if (error) {
    fs::remove(partial, error);
    return fail("cannot write " + file.string() + ": " + error.message());
  }
  return {};
}

Status disable(const fs::path& configHome) {
  std::error_code error;
  // A missing file makes remove return false without setting error, so disabling twice succeeds.
  fs::remove(entryFile(configHome), error);
  if (error) return fail("cannot remove " + entryFile(configHome).string() + ": " + error.message());
  return {};
}

}  // namespace vantor::autostart
