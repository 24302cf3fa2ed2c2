#pragma once
// One bounded reader over the bytes of a file: every read checks what is left first, so a
// size taken from the file can never reach past its end.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "platform/error.h"

namespace brizolan {

class ByteReader {
  public:
    ByteReader(std::span<const std::uint8_t> bytes, const char* failure)
        : bytes_(bytes), failure_(failure) {}

    std::size_t Left() const { return bytes_.size() - pos_; }
    bool AtEnd() const { return pos_ == bytes_.size(); }

    std::span<const std::uint8_t> Take(std::size_t count) {
        if (count > Left()) Fail();
        auto part = bytes_.subspan(pos_, count);
        pos_ += count;
        return part;
    }
    std::uint8_t U8() { return Take(1)[0]; }
    std::uint16_t U16() {
        auto b = Take(2);
        return static_cast<std::uint16_t>(b[0] | b[1] << 8);
    }
    std::uint32_t U32() {
        auto b = Take(4);
        return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
               static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    bool Bool() {
        std::uint8_t v = U8();
        if (v > 1) Fail();
        return v == 1;
    }
    std::string String(std::size_t length) {
        auto b = Take(length);
        return std::string(reinterpret_cast<const char*>(b.data()), b.size());
    }
    [[noreturn]] void Fail() const { throw GameError(failure_); }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    const char* failure_;
};

}  // namespace brizolan
