#pragma once

#include <concepts>
#include <type_traits>
#include <utility>

// What a kind of resource needs to be owned: the value the system hands out,
// the value that holds nothing (null for most, INVALID_HANDLE_VALUE for
// CreateFileW's handles, -1 for a descriptor), and the call that gives one
// back, which runs in destructors and so must not throw.
template <typename Traits>
concept ResourceTraits = requires(typename Traits::Value value) {
  { Traits::None() } -> std::same_as<typename Traits::Value>;
  Traits::Close(value);
};

// Owns one resource and gives it back exactly once. Move-only.
template <ResourceTraits Traits>
class UniqueResource {
 public:
  using Value = typename Traits::Value;

  UniqueResource() noexcept = default;
  explicit UniqueResource(Value value) noexcept : value_(value) {}
  ~UniqueResource() { Reset(); }

  UniqueResource(UniqueResource&& other) noexcept : value_(other.Release()) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;

  explicit operator bool() const noexcept { return value_ != Traits::None(); }
  [[nodiscard]] Value Get() const noexcept { return value_; }

  void Reset(Value value = Traits::None()) noexcept {
    if (*this) Traits::Close(value_);
    value_ = value;
  }

  // Gives up ownership without giving the resource back.
  [[nodiscard]] Value Release() noexcept { return std::exchange(value_, Traits::None()); }

  // For functions that hand a new resource back through a pointer: gives back
  // the one held, so nothing leaks when the object is filled twice.
  [[nodiscard]] Value* Put() noexcept {
    Reset();
    return &value_;
  }

 private:
  Value value_ = Traits::None();
};

// Runs a call once as the scope it was made in is left, by a return or by an
// exception. The call must not throw.
template <std::invocable Call>
class ScopeExit {
 public:
  explicit ScopeExit(Call call) noexcept(std::is_nothrow_move_constructible_v<Call>) : call_(std::move(call)) {}
  ~ScopeExit() { call_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Call call_;
};
