// Weak, generation-safe references to objects and components.
// A handle to something destroyed reads as null, so a late callback does nothing.
#pragma once
#include <memory>

namespace eng {

// Every object and component owns one token; handles watch it.
using LifeToken = std::shared_ptr<const char>;
inline LifeToken makeLifeToken() { return std::make_shared<const char>(0); }

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { reset(p); }
  template <class U>
  Ref(const Ref<U>& o) : ptr_(o.raw()), life_(o.life()) {}

  void reset(T* p = nullptr) {
    ptr_ = p;
    life_ = p ? std::weak_ptr<const char>(p->lifeToken()) : std::weak_ptr<const char>();
  }
  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

  T* raw() const { return ptr_; }
  const std::weak_ptr<const char>& life() const { return life_; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const char> life_;
};

}  // namespace eng
