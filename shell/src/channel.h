#pragma once
// Channels: a page function that receives a stream of messages from one call. The shell numbers
// what it sends; the receiving side holds back early arrivals and delivers strictly in index
// order, then reports the channel finished once the end record and everything before it arrived.
#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantor::channel {

inline constexpr std::string_view kPrefix = "__CHANNEL__:";

// The callback id from a channel argument ("__CHANNEL__:" + unsigned 32-bit id).
std::optional<std::uint32_t> parseArgument(const nlohmann::json& argument);

// Numbers the records of one channel; safe to use from the background task that produces them.
class Sender {
 public:
  explicit Sender(std::uint32_t id) : id_(id) {}
  std::uint32_t id() const { return id_; }
  nlohmann::json message(nlohmann::json payload);  // {"index": n, "message": payload}
  nlohmann::json end();                            // {"index": n, "end": true}

 private:
  std::uint32_t id_;
  std::atomic<std::uint64_t> next_{0};
};

class Reorder {
 public:
  // Takes one record in whatever order it arrived and answers the messages that can now be
  // delivered, in index order. Duplicates, indexes past the end and malformed records are dropped.
  std::vector<nlohmann::json> accept(const nlohmann::json& record);
  // The end record arrived and every message before it was delivered: unregister the function.
  bool finished() const { return end_ && next_ == *end_; }

 private:
  std::uint64_t next_ = 0;
  std::optional<std::uint64_t> end_;
  std::map<std::uint64_t, nlohmann::json> early_;
};

}  // namespace vantor::channel
