/*
 * Result keeps a T or a Failure in one variant, Status an error text beside a flag. Both convert
 * from the Failure that fail() builds, so a function can return either outcome directly.
 */
#pragma once
// A value or an error text: how the services report failures to their callers without throwing.
#include <string>
#include <utility>
#include <variant>

namespace vantor {

// A type of its own, so that a Result<std::string> can tell an error text from a value.
struct Failure {
  std::string message;
};

inline Failure fail(std::string message) { return Failure{std::move(message)}; }

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Check ok() first: reading the value of a failure throws std::bad_variant_access, as error()
  // does on a success.
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const std::string& error() const { return std::get<1>(state_).message; }
  // Lets a caller pass the error on as a Result of another type.
  Failure failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, Failure> state_;
};

// Success without a value, or an error text.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Failure failure) : error_(std::move(failure.message)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // Empty on success; unlike Result::error(), it does not throw.
  const std::string& error() const { return error_; }

 private:
  std::string error_;
  // Kept apart from the text, so a failure with an empty message still counts as one.
  bool failed_ = false;
};

}  // namespace vantor
