// One result type for the host and the core: a value, or an error text a
// developer (or, where a caller shows it, the learner) can act on.
//
//   Result<TrackState> read_track(const Json& j);
//   ...
//   if (!track) return track.error();          // pass the error on
//   use(*track);
//
// Neither side uses exceptions (the core is built with -fno-exceptions), so
// reading the value of a failed result is a programming error: it aborts,
// natively and in WebAssembly alike, instead of reading garbage.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace studio {

// The failure half of a result. `return Error{"needs a text `cardId`."};`
struct Error {
  std::string message;
};

template <class T>
class Result;

template <class T>
inline constexpr bool kIsResult = false;
template <class T>
inline constexpr bool kIsResult<Result<T>> = true;

template <class T>
class [[nodiscard]] Result {
  static_assert(!std::is_reference_v<T> && !std::is_same_v<std::remove_cv_t<T>, Error>,
                "Result holds a value type other than Error");

 public:
  // A value, or anything a value can be made from (`return Json{…};` in a
  // function answering Result<CoreValue>).
  template <class U = T>
    requires(std::is_constructible_v<T, U &&> && !std::is_same_v<std::remove_cvref_t<U>, Error> &&
             !kIsResult<std::remove_cvref_t<U>>)
  Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}
  // A result whose value converts: its value, or its error unchanged.
  template <class U>
    requires(!std::is_same_v<U, T> && !std::is_void_v<U> && std::is_constructible_v<T, U &&>)
  Result(Result<U>&& other) : state_(Result::from(std::move(other))) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return *checked(); }
  const T& value() const& { return *checked(); }
  T&& value() && { return std::move(*checked()); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*checked()); }
  T* operator->() { return checked(); }
  const T* operator->() const { return checked(); }

  template <class U>
  T value_or(U&& fallback) const& {
    return ok() ? *std::get_if<0>(&state_) : static_cast<T>(std::forward<U>(fallback));
  }
  template <class U>
  T value_or(U&& fallback) && {
    return ok() ? std::move(*std::get_if<0>(&state_)) : static_cast<T>(std::forward<U>(fallback));
  }

  // The error; an empty one when the result holds a value.
  const Error& error() const {
    static const Error none;
    const Error* e = std::get_if<1>(&state_);
    return e != nullptr ? *e : none;
  }

 private:
  T* checked() {
    T* v = std::get_if<0>(&state_);
    if (v == nullptr) std::abort();
    return v;
  }
  const T* checked() const {
    const T* v = std::get_if<0>(&state_);
    if (v == nullptr) std::abort();
    return v;
  }

  template <class U>
  static std::variant<T, Error> from(Result<U>&& other) {
    if (!other) return std::variant<T, Error>(std::in_place_index<1>, other.error());
    return std::variant<T, Error>(std::in_place_index<0>, std::move(other).value());
  }

  std::variant<T, Error> state_;
};

// Success without a value, or an error. A default-made result is success.
// Not [[nodiscard]]: operations are often run for their effect alone (test
// set-ups, replays), where the caller has nothing to do with success.
template <>
class Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }

  const Error& error() const {
    static const Error none;
    return error_ ? *error_ : none;
  }

 private:
  std::optional<Error> error_;
};

}  // namespace studio
