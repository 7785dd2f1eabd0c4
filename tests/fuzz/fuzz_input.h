// TFuzzInput: reads a fuzzer's bytes as small numbers and slices, so that every target turns
// the same bytes into the same run; once the bytes are used up it gives zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class TFuzzInput {
  public:
    TFuzzInput(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const { return pos_ >= size_; }
    std::size_t Left() const { return size_ - pos_; }

    uint8_t Byte() { return Empty() ? 0 : data_[pos_++]; }
    uint16_t Word() {
        const uint16_t low = Byte();
        return static_cast<uint16_t>(low | Byte() << 8);
    }
    // A number from lo to hi, both included.
    int Range(int lo, int hi) {
        const auto span = static_cast<uint32_t>(hi - lo) + 1;
        const uint32_t raw = span <= 256 ? Byte() : Word();
        return lo + static_cast<int>(raw % span);
    }
    bool Bit() { return (Byte() & 1) != 0; }
    // Up to count of the next bytes.
    std::string_view Slice(std::size_t count) {
        if (count > Left()) count = Left();
        const std::string_view slice(reinterpret_cast<const char*>(data_ + pos_), count);
        pos_ += count;
        return slice;
    }

  private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};
