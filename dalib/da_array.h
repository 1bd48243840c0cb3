#pragma once
// DaArray: the one growable array behind every list of the interpreter. It keeps an explicit
// capacity so that growth follows the documented sequence (8, 17, 35, 71, ...), and throws
// DaError(12) when room cannot be had, leaving the old contents as they were.

#include <cstdint>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "dalib/da_error.h"

template <typename T>
class DaArray {
 public:
  explicit DaArray(int32_t initialRoom = 0) {
    if (initialRoom > 0) Reserve(initialRoom);
  }

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  int32_t Capacity() const { return capacity_; }
  bool Empty() const { return items_.empty(); }

  T* At(int32_t i) { return &items_[static_cast<size_t>(i)]; }
  const T* At(int32_t i) const { return &items_[static_cast<size_t>(i)]; }
  T& operator[](int32_t i) { return items_[static_cast<size_t>(i)]; }
  const T& operator[](int32_t i) const { return items_[static_cast<size_t>(i)]; }
  T& Back() { return items_.back(); }

  // Grows to exactly n elements of room; a smaller or equal n does nothing.
  void Reserve(int32_t n) {
    if (n <= capacity_) return;
    try {
      items_.reserve(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
      throw DaError(12);
    } catch (const std::length_error&) {
      throw DaError(12);
    }
    capacity_ = n;
  }

  T* Append() {
    Grow();
    items_.emplace_back();
    return &items_.back();
  }
  T* Append(T&& value) {
    Grow();
    items_.push_back(std::move(value));
    return &items_.back();
  }

  // An index that is negative or at/after the end appends.
  T* InsertAt(int32_t i) {
    Grow();
    if (i >= 0 && i < Count()) return &*items_.emplace(items_.begin() + i);
    items_.emplace_back();
    return &items_.back();
  }

  void RemoveAt(int32_t i) { items_.erase(items_.begin() + i); }
  void RemoveRange(int32_t i, int32_t n) { items_.erase(items_.begin() + i, items_.begin() + i + n); }
  void Pop() { items_.pop_back(); }
  void Clear() { items_.clear(); }
  // Gives back the room beyond the elements held (a list that will not grow any more).
  void ShrinkToFit() {
    items_.shrink_to_fit();
    capacity_ = Count();
  }
  void Destroy() {
    std::vector<T>().swap(items_);
    capacity_ = 0;
  }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  void Grow() {
    if (Count() == capacity_) Reserve(2 * capacity_ + 1);
  }

  std::vector<T> items_;
  int32_t capacity_ = 0;
};
