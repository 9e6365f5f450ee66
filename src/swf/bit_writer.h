// Bytes in the order the movie format stores them: whole numbers little-endian,
// bit fields (RECT, MATRIX, shape records) most significant bit first, each bit
// field run padded to a whole byte before the next byte-aligned value.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace mirvane::swf {

class BitWriter {
 public:
  void U8(unsigned value);
  void U16(unsigned value);
  void U32(std::uint32_t value);
  void S16(int value) { U16(static_cast<std::uint16_t>(value)); }
  // Text followed by the terminating zero byte.
  void String(std::string_view text);
  void Bytes(std::string_view bytes);

  // `bits` bits of `value`, most significant first.
  void UBits(std::uint32_t value, int bits);
  void SBits(std::int32_t value, int bits) { UBits(static_cast<std::uint32_t>(value), bits); }
  // Pads the bit run begun last to a whole byte.
  void Align();

  const std::string& bytes() const { return bytes_; }
  std::string Take() { Align(); return std::move(bytes_); }

 private:
  std::string bytes_;
  int free_bits_ = 0;  // unused low bits of the last byte of a bit run
};

// The fewest bits that hold each of `values` as a signed bit field.
int SignedBitsFor(std::initializer_list<std::int32_t> values);
// The fewest bits that hold `value` as an unsigned bit field.
int UnsignedBitsFor(std::uint32_t value);

}  // namespace mirvane::swf
