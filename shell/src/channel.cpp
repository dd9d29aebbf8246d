/*
 * Reads channel ids from arguments, numbers outgoing records and puts arriving ones back in order.
 * Messages and the end record draw on one counter, so the end's index lies past the messages
 * numbered before it. Reorder holds early messages until the gap before them closes.
 */
#include "channel.h"

#include <charconv>

namespace vantor::channel {

std::optional<std::uint32_t> parseArgument(const nlohmann::json& argument) {
  if (!argument.is_string()) return std::nullopt;
  const auto& text = argument.get_ref<const std::string&>();
  if (text.rfind(kPrefix, 0) != 0) return std::nullopt;
  std::string_view digits = std::string_view(text).substr(kPrefix.size());
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  std::uint32_t id = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  // Refuses overflow, such as 4294967296, and trailing text, such as `12a`, where `end` stops
  // early.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return id;
}

nlohmann::json Sender::message(nlohmann::json payload) {
  return {{"index", next_.fetch_add(1)}, {"message", std::move(payload)}};
}

nlohmann::json Sender::end() { return {{"index", next_.fetch_add(1)}, {"end", true}}; }

std::vector<nlohmann::json> Reorder::accept(const nlohmann::json& record) {
  std::vector<nlohmann::json> ready;
  if (!record.is_object()) return ready;
  auto index = record.find("index");
  if (index == record.end() || !index->is_number_integer() || index->get<std::int64_t>() < 0) return ready;
  auto at = index->get<std::uint64_t>();
  // Drops indexes already delivered, already held, or at or past the end.
  if (at < next_ || early_.count(at) || (end_ && at >= *end_)) return ready;

  if (record.contains("end")) {
    // Messages already held beyond the end can never be delivered in order.
    if (!early_.empty() && early_.rbegin()->first > at) return ready;
    end_ = at;
  } else if (auto message = record.find("message"); message != record.end()) {
    early_.emplace(at, *message);
  } else {
    return ready;
  }
  // With next_ at 0 and message 1 held, accepting 0 releases both and leaves next_ at 2.
  for (auto it = early_.find(next_); it != early_.end(); it = early_.find(next_)) {
    ready.push_back(std::move(it->second));
    early_.erase(it);
    ++next_;
  }
  return ready;
}

}  // namespace vantor::channel
