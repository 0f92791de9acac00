// A queue of received bytes with a fixed capacity, as a tty's input queue has one: putting in
// and taking out cost the bytes moved, whatever is waiting behind them.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

template <size_t Capacity>
class ByteQueue {
 public:
  static constexpr size_t kCapacity = Capacity;

  size_t Size() const { return count_; }
  bool Empty() const { return count_ == 0; }
  bool Full() const { return count_ == Capacity; }
  size_t Room() const { return Capacity - count_; }
  void Clear() { head_ = tail_ = count_ = 0; }

  // Appends as many of the n bytes as there is room for; returns how many.
  size_t Put(const uint8_t* bytes, size_t n) {
    n = std::min(n, Room());
    for (size_t done = 0; done < n;) {
      size_t chunk = std::min(n - done, Capacity - head_);
      std::copy_n(bytes + done, chunk, buf_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = (head_ + chunk) % Capacity;
      done += chunk;
    }
    count_ += n;
    return n;
  }
  // Takes at most max of the oldest bytes; returns how many.
  size_t Take(uint8_t* out, size_t max) {
    size_t n = std::min(max, count_);
    for (size_t done = 0; done < n;) {
      size_t chunk = std::min(n - done, Capacity - tail_);
      std::copy_n(buf_.begin() + static_cast<std::ptrdiff_t>(tail_), chunk, out + done);
      tail_ = (tail_ + chunk) % Capacity;
      done += chunk;
    }
    count_ -= n;
    return n;
  }

 private:
  std::array<uint8_t, Capacity> buf_{};
  size_t head_ = 0;  // next free slot
  size_t tail_ = 0;  // oldest byte
  size_t count_ = 0;
};

}  // namespace platform
