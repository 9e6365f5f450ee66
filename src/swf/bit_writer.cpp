/*
 * Writes a byte string in which byte-aligned values and bit fields mix. Every byte-aligned write
 * first calls Align, which ends any bit run. UBits opens a fresh byte whenever free_bits_ is 0, so
 * a value written after bit fields starts on a new byte.
 */
#include "swf/bit_writer.h"

namespace mirvane::swf {

void BitWriter::U8(unsigned value) {
  Align();
  bytes_.push_back(static_cast<char>(value & 0xFF));
}

void BitWriter::U16(unsigned value) {
  U8(value);
  U8(value >> 8);
}

void BitWriter::U32(std::uint32_t value) {
  U16(value & 0xFFFF);
  U16(value >> 16);
}

void BitWriter::String(std::string_view text) {
  Bytes(text);
  U8(0);
}

void BitWriter::Bytes(std::string_view bytes) {
  Align();
  bytes_.append(bytes);
}

void BitWriter::UBits(std::uint32_t value, int bits) {
  for (int i = bits - 1; i >= 0; --i) {
    if (free_bits_ == 0) {
      bytes_.push_back(0);
      free_bits_ = 8;
    }
    --free_bits_;
    // Bits fill each byte from the top: UBits(5, 3) into a fresh byte sets bits 7 and 5, giving
    // 0xA0.
    if ((value >> i) & 1U) bytes_.back() = static_cast<char>(bytes_.back() | (1 << free_bits_));
  }
}

// Only the count is dropped; the partly filled byte stays with its unused low bits zero, and the
// next UBits opens a new byte.
void BitWriter::Align() { free_bits_ = 0; }

int SignedBitsFor(std::initializer_list<std::int32_t> values) {
  // All zero: a field of no bits, as the format allows.
  int bits = 0;
  bool all_zero = true;
  for (std::int32_t v : values) all_zero = all_zero && v == 0;
  if (all_zero) return 0;
  for (std::int32_t v : values) {
    // A signed field of n bits holds -2^(n-1) .. 2^(n-1)-1.
    std::uint32_t magnitude = v < 0 ? ~static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    int needed = UnsignedBitsFor(magnitude) + 1;
    if (needed > bits) bits = needed;
  }
  return bits;
}

int UnsignedBitsFor(std::uint32_t value) {
  int bits = 0;
  while (value != 0) {
    ++bits;
    value >>= 1;
  }
  return bits;
}

}  // namespace mirvane::swf
