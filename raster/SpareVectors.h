#pragma once
// Storage kept per thread for the next vector of the same element type. The regions of a
// transition are built anew every frame, from thousands of pieces into thousands of spans: with
// their storage handed on, a run asks the allocator (and the system, whose first touch of fresh
// memory is slow on some machines) for nothing after its first frames.
#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace morvale {

// A few vectors, the largest kept when more come, none above kMaxKeptBytes (a 4K frame's
// speckle region takes well under that).
template <class T>
class SpareVectors {
 public:
  static SpareVectors& OfThisThread() {
    thread_local SpareVectors spare;
    return spare;
  }

  // An empty vector, with the capacity of one given back earlier where there is one.
  std::vector<T> Take() {
    if (spare_.empty()) return {};
    std::vector<T> v = std::move(spare_.back());
    spare_.pop_back();
    v.clear();
    return v;
  }

  // Keeps v's storage (or frees it); v is left empty.
  void Give(std::vector<T>& v) noexcept {
    if (v.capacity() != 0 && v.capacity() <= kMaxKeptBytes / sizeof(T)) {
      if (spare_.size() < kKept) {
        try {
          spare_.push_back(std::move(v));
        } catch (const std::bad_alloc&) {
          // Not kept then: freed below.
        }
      } else {
        auto smallest = std::min_element(spare_.begin(), spare_.end(), [](const auto& a, const auto& b) {
          return a.capacity() < b.capacity();
        });
        if (smallest->capacity() < v.capacity()) std::swap(*smallest, v);
      }
    }
    v = std::vector<T>();
  }

 private:
  static constexpr std::size_t kKept = 6;
  static constexpr std::size_t kMaxKeptBytes = std::size_t(4) << 20;
  std::vector<std::vector<T>> spare_;
};

// A working vector for the length of a scope, its storage taken from and given back to the
// thread's spare vectors.
template <class T>
class ScratchVector {
 public:
  ScratchVector() : v_(SpareVectors<T>::OfThisThread().Take()) {}
  ~ScratchVector() { SpareVectors<T>::OfThisThread().Give(v_); }
  ScratchVector(const ScratchVector&) = delete;
  ScratchVector& operator=(const ScratchVector&) = delete;

  std::vector<T>& operator*() { return v_; }
  const std::vector<T>& operator*() const { return v_; }
  std::vector<T>* operator->() { return &v_; }

 private:
  std::vector<T> v_;
};

}  // namespace morvale
