#pragma once
// Objects that outlive a bridge call (a found update, downloaded bytes), kept per window and
// handed to the page as numeric ids. Used on the event-loop thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace vantor::bridge {

class ResourceTable {
 public:
  template <class T>
  std::uint32_t add(std::shared_ptr<T> object) {
    // Ids are never reused, so a stale id from the page cannot reach a newer object.
    std::uint32_t rid = next_++;
    entries_[rid] = Entry{std::move(object), std::type_index(typeid(T))};
    return rid;
  }

  // The object under `rid` if it exists and is a T; otherwise null.
  template <class T>
  std::shared_ptr<T> get(std::uint32_t rid) const {
    auto it = entries_.find(rid);
    if (it == entries_.end() || it->second.type != std::type_index(typeid(T))) return nullptr;
    return std::static_pointer_cast<T>(it->second.object);
  }

  // Dropping an unknown id is not an error: the page may release twice.
  void close(std::uint32_t rid) { entries_.erase(rid); }
  void clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::shared_ptr<void> object;
    std::type_index type = std::type_index(typeid(void));
  };
  std::uint32_t next_ = 1;
  std::map<std::uint32_t, Entry> entries_;
};

inline std::string invalidResource(std::uint32_t rid) { return "resource id " + std::to_string(rid) + " is invalid"; }

}  // namespace vantor::bridge
