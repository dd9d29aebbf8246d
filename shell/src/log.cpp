/*
 * Turns a level, a target and a message into one timestamped line for standard output and a single
 * size-limited file. write() drops records below the minimum before formatting, then holds one
 * mutex across both outputs, so lines stay whole and in the same order in each. Before start()
 * succeeds and after stop(), records from Info up still reach standard output, without a file. The
 * file is appended to across runs, and deleted and begun again when the next line would pass the
 * limit.
 */
#include "log.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <system_error>

namespace vantor::log {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// One facility per process. The minimum level is read without the lock so that filtered
// records (Debug on every asset fallback) cost a load and a compare, nothing more.
struct Facility {
  // Guards the fields below; start() and stop() also store the two atomics while holding it.
  std::mutex mutex;
  Settings settings;
  std::filesystem::path filePath;
  FilePtr file;
  // Starts from the size found by start(), so content from earlier runs counts towards the limit.
  std::uintmax_t fileBytes = 0;
  bool started = false;
};

Facility& facility() {
  static Facility f;
  return f;
}

std::atomic<Level> gMinimum{Level::Info};
std::atomic<bool> gToStdout{true};

std::string_view levelName(Level level) {
  switch (level) {
    case Level::Trace: return "TRACE";
    case Level::Debug: return "DEBUG";
    case Level::Info: return "INFO";
    case Level::Warn: return "WARN";
    case Level::Error: return "ERROR";
  }
  return "INFO";
}

FilePtr openForAppend(const std::filesystem::path& path) {
  return FilePtr(std::fopen(path.c_str(), "ab"));
}

// Deleting rather than truncating matches what an outside observer expects of "only one file is
// ever kept": a reader holding the old file keeps its content, new records go to a fresh inode.
void restartFile(Facility& f) {
  f.file.reset();
  std::error_code ec;
  std::filesystem::remove(f.filePath, ec);
  f.file = openForAppend(f.filePath);
  f.fileBytes = 0;
}

void writeToFile(Facility& f, std::string_view line) {
  if (!f.file) return;
  // A line that exactly fills the limit stays: with maxBytes 40000, 39990 + 10 is written and
  // 39990 + 11 restarts the file. The test for 0 lets a line longer than the whole limit go into
  // an empty file as it is.
  if (f.fileBytes > 0 && f.fileBytes + line.size() > f.settings.maxBytes) {
    restartFile(f);
    if (!f.file) return;
  }
  if (std::fwrite(line.data(), 1, line.size(), f.file.get()) == line.size()) {
    f.fileBytes += line.size();
  }
  // Flushed per record, so a crash of the process does not lose lines held in the stdio buffer.
  std::fflush(f.file.get());
}

}  // namespace

std::string formatLine(std::chrono::system_clock::time_point when, std::string_view target, Level level,
                       std::string_view message) {
  // Flooring keeps times before 1970 right: half a second before the epoch becomes -1, shown as
  // 23:59:59.
  const std::time_t seconds = std::chrono::system_clock::to_time_t(
      std::chrono::floor<std::chrono::seconds>(when));
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "[%04d-%02d-%02d][%02d:%02d:%02d][", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  std::string line;
  const std::string_view name = levelName(level);
  line.reserve(std::strlen(stamp) + target.size() + name.size() + message.size() + 4);
  line += stamp;
  line += target;
  line += "][";
  line += name;
  line += "] ";
  line += message;
  return line;
}

std::filesystem::path defaultDirectory() {
  std::filesystem::path base;
  // A relative or empty XDG_DATA_HOME is ignored; a relative one would depend on the working
  // directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    base = std::filesystem::path(home ? home : "/tmp") / ".local" / "share";
  }
  return base / "com.vantor.desktop" / "logs";
}

bool enabled(Level level) {
  return level >= gMinimum.load(std::memory_order_relaxed);
}

std::optional<std::string> start(const Settings& settings) {
  Facility& f = facility();
  std::lock_guard lock(f.mutex);
  std::error_code ec;
  std::filesystem::create_directories(settings.directory, ec);
  if (ec) {
    return "cannot create the log directory " + settings.directory.string() + ": " + ec.message();
  }
  std::filesystem::path path = settings.directory / settings.fileName;
  // Opened into a local first: on failure a facility already running keeps its settings and file.
  FilePtr file = openForAppend(path);
  if (!file) {
    return "cannot open the log file " + path.string() + ": " + std::strerror(errno);
  }
  f.settings = settings;
  f.filePath = std::move(path);
  f.file = std::move(file);
  f.fileBytes = std::filesystem::file_size(f.filePath, ec);
  if (ec) f.fileBytes = 0;
  f.started = true;
  gMinimum.store(settings.minimum, std::memory_order_relaxed);
  gToStdout.store(settings.toStdout, std::memory_order_relaxed);
  return std::nullopt;
}

void stop() {
  Facility& f = facility();
  std::lock_guard lock(f.mutex);
  f.file.reset();
  f.started = false;
  gMinimum.store(Level::Info, std::memory_order_relaxed);
  gToStdout.store(true, std::memory_order_relaxed);
}

void write(Level level, std::string_view target, std::string_view message) {
  if (!enabled(level)) return;
  // Formatted before locking to hold the mutex briefly, so lines of two threads can land slightly
  // out of timestamp order.
  std::string line = formatLine(std::chrono::system_clock::now(), target, level, message);
  line += '\n';
  Facility& f = facility();
  std::lock_guard lock(f.mutex);
  if (gToStdout.load(std::memory_order_relaxed)) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
  }
  if (f.started) writeToFile(f, line);
}

}  // namespace vantor::log
