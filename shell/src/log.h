#pragma once
// The log facility: Info and up to standard output and to one file that restarts empty at its
// size limit. Safe to call from any thread; records are written whole, one per line.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantor::log {

enum class Level { Trace, Debug, Info, Warn, Error };

struct Settings {
  std::filesystem::path directory;   // created with its parents
  std::string fileName = "Vantor Hub.log";
  std::uintmax_t maxBytes = 40000;
  Level minimum = Level::Info;
  bool toStdout = true;
};

// "[2026-12-15][12:00:00][target][INFO] message", UTC.
std::string formatLine(std::chrono::system_clock::time_point when, std::string_view target, Level level,
                       std::string_view message);

// The default directory: $XDG_DATA_HOME (or ~/.local/share) + "/com.vantor.desktop/logs".
std::filesystem::path defaultDirectory();

// Starts the facility; the error text when the directory or file cannot be made.
std::optional<std::string> start(const Settings& settings);
void stop();

// Whether a record at this level would be written; lets callers skip building costly messages.
bool enabled(Level level);

void write(Level level, std::string_view target, std::string_view message);
inline void debug(std::string_view target, std::string_view message) { write(Level::Debug, target, message); }
inline void info(std::string_view target, std::string_view message) { write(Level::Info, target, message); }
inline void warn(std::string_view target, std::string_view message) { write(Level::Warn, target, message); }
inline void error(std::string_view target, std::string_view message) { write(Level::Error, target, message); }

}  // namespace vantor::log
