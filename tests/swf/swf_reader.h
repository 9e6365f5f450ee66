// Reads movie files back, for the tests: the header and the tags, and the
// bit fields inside them, written from the file format independently of the
// writer.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirvane::swf::test {

// Bytes as upper-case hexadecimal pairs separated by spaces: "46 57 53".
inline std::string Hex(const std::string& bytes) {
  // Each byte gives its high nibble and then its low one: 0x4A becomes "4A".
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Reads whole bytes little-endian, and reads bit fields starting from the most significant bit.
// Any byte read first drops the bits left over from a partly read byte.
class BitReader {
 public:
  explicit BitReader(std::string bytes, std::size_t at = 0) : bytes_(std::move(bytes)), at_(at) {}

  unsigned U8() {
    Align();
    if (at_ >= bytes_.size()) throw std::out_of_range("read past the end");
    return static_cast<unsigned char>(bytes_[at_++]);
  }
  // The low byte goes into its own variable first, because the order in which the operands of a
  // single U8() | U8() << 8 are evaluated is unspecified.
  unsigned U16() { unsigned lo = U8(); return lo | U8() << 8; }
  std::uint32_t U32() { std::uint32_t lo = U16(); return lo | static_cast<std::uint32_t>(U16()) << 16; }
  std::string String() {
    std::string out;
    // Reads up to and including a zero byte, which is consumed but not kept. It throws when no
    // zero byte comes before the end.
    for (unsigned c = U8(); c != 0; c = U8()) out += static_cast<char>(c);
    return out;
  }
  std::string Bytes(std::size_t n) {
    Align();
    // When fewer than n bytes remain, it throws before consuming anything.
    if (at_ + n > bytes_.size()) throw std::out_of_range("read past the end");
    std::string out = bytes_.substr(at_, n);
    at_ += n;
    return out;
  }
  std::uint32_t UBits(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      // bit_ counts the bits still unread in current_. At zero, the next byte is loaded. For
      // example, UBits(5) on 0b01011000 gives 0b01011 = 11 and leaves 3 bits.
      if (bit_ == 0) {
        if (at_ >= bytes_.size()) throw std::out_of_range("read past the end");
        current_ = static_cast<unsigned char>(bytes_[at_++]);
        bit_ = 8;
      }
      --bit_;
      v = v << 1 | ((current_ >> bit_) & 1U);
    }
    return v;
  }
  std::int32_t SBits(int n) {
    if (n == 0) return 0;
    std::uint32_t v = UBits(n);
    // When the top bit of the field is set, all the bits above it are filled in: five bits 11111
    // become -1.
    if (v & (1U << (n - 1))) v |= ~((1U << n) - 1);  // sign extension
    return static_cast<std::int32_t>(v);
  }
  void Align() { bit_ = 0; }
  std::size_t at() const { return at_; }
  // Looks only at the byte position, so bits left unread in current_ do not count.
  bool done() const { return at_ >= bytes_.size(); }

 private:
  std::string bytes_;
  std::size_t at_;
  int bit_ = 0;
  unsigned current_ = 0;
};

struct Rect {
  std::int32_t x_min, x_max, y_min, y_max;
  int bits;
};

// A five-bit width comes first, then four signed fields of that width in the order x_min, x_max,
// y_min, y_max. The record is then padded to a whole byte.
inline Rect ReadRect(BitReader& r) {
  Rect out{};
  out.bits = static_cast<int>(r.UBits(5));
  out.x_min = r.SBits(out.bits);
  out.x_max = r.SBits(out.bits);
  out.y_min = r.SBits(out.bits);
  out.y_max = r.SBits(out.bits);
  r.Align();
  return out;
}

struct ReadTag {
  unsigned code;
  std::string body;
  // Set when the six-bit length field held 0x3F and the real length followed as 32 bits.
  bool long_header;
};

struct ReadMovie {
  std::string signature;
  unsigned version;
  std::uint32_t length;
  Rect stage;
  unsigned frame_rate;  // 8.8 fixed point
  unsigned frame_count;
  std::vector<ReadTag> tags;

  std::vector<unsigned> Codes() const {
    std::vector<unsigned> out;
    for (const auto& t : tags) out.push_back(t.code);
    return out;
  }
};

inline ReadMovie ReadMovieFile(const std::string& bytes) {
  BitReader r(bytes);
  ReadMovie m{};
  m.signature = r.Bytes(3);
  m.version = r.U8();
  // The stored length is kept as read and not compared with the size of the input.
  m.length = r.U32();
  m.stage = ReadRect(r);
  m.frame_rate = r.U16();
  m.frame_count = r.U16();
  while (!r.done()) {
    unsigned header = r.U16();
    // The upper ten bits of the header hold the tag code and the lower six hold the length.
    ReadTag t{header >> 6, {}, false};
    std::uint32_t length = header & 0x3F;
    if (length == 0x3F) {
      length = r.U32();
      t.long_header = true;
    }
    t.body = r.Bytes(length);
    // Code 0 ends the tags, and anything after it throws. If the input runs out without an end
    // tag, the loop simply stops.
    bool end = t.code == 0;
    m.tags.push_back(std::move(t));
    if (end) break;
  }
  if (!r.done()) throw std::runtime_error("bytes after the end tag");
  return m;
}

}  // namespace mirvane::swf::test
