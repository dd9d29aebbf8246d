#pragma once
// Helpers shared by the unit tests: temporary directories, file contents, in-memory asset tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "log.h"
#include "packer.h"

namespace vantor::test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::vector<unsigned char> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

inline std::string textOf(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

inline void writeFile(const std::filesystem::path& path, std::string_view content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

using FileList = std::vector<std::pair<std::string, std::string>>;

// A table packed from in-memory files, the same way the build packs the client.
inline std::unique_ptr<packer::PackedTable> packTable(const FileList& files, int quality = 5) {
  std::vector<packer::InputFile> inputs;
  for (const auto& [key, content] : files) inputs.push_back({key, bytesOf(content)});
  auto packed = packer::pack(std::move(inputs), quality, 2);
  if (!packed) throw std::runtime_error(packed.error());
  return std::make_unique<packer::PackedTable>(std::move(packed.value()));
}

// Routes the log to a file of a temporary directory for one test and stops it afterwards, so a
// test can read what was written.
class LogCapture {
 public:
  explicit LogCapture(log::Level minimum, std::uintmax_t maxBytes = 40000, bool toStdout = false) {
    log::Settings s;
    s.directory = dir_.path() / "logs";
    s.minimum = minimum;
    s.maxBytes = maxBytes;
    s.toStdout = toStdout;
    if (auto err = log::start(s)) throw std::runtime_error(*err);
    file_ = s.directory / s.fileName;
  }
  ~LogCapture() { log::stop(); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::filesystem::path& file() const { return file_; }
  std::vector<std::string> records() const { return lines(readFile(file_)); }

 private:
  TempDir dir_;
  std::filesystem::path file_;
};

}  // namespace vantor::test
