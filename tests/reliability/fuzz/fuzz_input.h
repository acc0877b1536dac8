// Reading a fuzz input as a stream of small values, for the targets whose input is not
// plain text. Reading past the end gives zeros and empty texts, so every input is valid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace cinelark::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  template <class T>
  T Raw() {
    T value{};
    const std::size_t n = std::min(sizeof value, size_ - std::min(at_, size_));
    if (n) std::memcpy(&value, data_ + at_, n);
    at_ += n;
    return value;
  }
  // A text of up to 255 bytes, its length first.
  std::string Text() {
    const std::size_t want = Byte();
    const std::size_t n = std::min(want, size_ - std::min(at_, size_));
    std::string text(reinterpret_cast<const char*>(data_) + at_, n);
    at_ += n;
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace cinelark::fuzz
