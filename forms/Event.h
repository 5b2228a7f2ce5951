// The handler a control keeps for one of its events (OnClick, OnShow, ...).
//
// A handler is a lambda that captures the page or form it belongs to, and perhaps a reference or
// two: two pointers of plain data. TEvent keeps such a callable in place, with one function that
// calls it, and copies it as the bytes it is. A std::function would also make, for every lambda
// the program hands it, a function that copies and frees it, its unwind table, and the code that
// calls it at every assignment: about a hundred bytes per handler, over the eighty-odd handlers of
// the installer.
//
// A callable larger than two pointers, or one that owns something (a std::string captured by
// value), does not compile: capture a reference to it, or keep it in the object the handler
// belongs to. An empty event is false, and calling it does nothing.
#pragma once

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <class Signature>
class TEvent;

template <class... Args>
class TEvent<void(Args...)> {
 public:
  TEvent() = default;
  TEvent(std::nullptr_t) {}

  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TEvent> && std::is_invocable_r_v<void, const F&, Args...>)
  TEvent(F f) : call_(&Call<F>) {
    static_assert(sizeof(F) <= sizeof(store_) && alignof(F) <= alignof(void*),
                  "an event handler holds two pointers at most: capture references");
    static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                  "an event handler owns nothing: capture references, not values that own memory");
    ::new (static_cast<void*>(store_)) F(f);
  }

  TEvent(const TEvent& other) noexcept : call_(other.call_) { std::memcpy(store_, other.store_, sizeof(store_)); }
  TEvent& operator=(const TEvent& other) noexcept {
    call_ = other.call_;
    std::memcpy(store_, other.store_, sizeof(store_));
    return *this;
  }
  TEvent& operator=(std::nullptr_t) noexcept {
    call_ = nullptr;
    return *this;
  }

  explicit operator bool() const { return call_ != nullptr; }

  void operator()(Args... args) const {
    if (call_) call_(store_, std::forward<Args>(args)...);
  }

 private:
  template <class F>
  static void Call(const unsigned char* store, Args... args) {
    (*std::launder(reinterpret_cast<const F*>(store)))(std::forward<Args>(args)...);
  }

  alignas(void*) unsigned char store_[2 * sizeof(void*)]{};
  void (*call_)(const unsigned char*, Args...) = nullptr;
};
