#include "swf/movie.h"

#include <algorithm>
#include <map>

#include "swf/bit_writer.h"

namespace mirvane::swf {

namespace {

void WriteRect(BitWriter& w, std::int32_t x_min, std::int32_t x_max, std::int32_t y_min, std::int32_t y_max) {
  int bits = SignedBitsFor({x_min, x_max, y_min, y_max});
  w.UBits(static_cast<std::uint32_t>(bits), 5);
  w.SBits(x_min, bits);
  w.SBits(x_max, bits);
  w.SBits(y_min, bits);
  w.SBits(y_max, bits);
  w.Align();
}

void WriteTranslation(BitWriter& w, std::int32_t x, std::int32_t y) {
  w.UBits(0, 1);  // no scale
  w.UBits(0, 1);  // no rotation
  int bits = SignedBitsFor({x, y});
  w.UBits(static_cast<std::uint32_t>(bits), 5);
  w.SBits(x, bits);
  w.SBits(y, bits);
  w.Align();
}

void WriteRgb(BitWriter& w, Rgb c) {
  w.U8(c.r);
  w.U8(c.g);
  w.U8(c.b);
}

// A straight edge along one axis.
void WriteAxisEdge(BitWriter& w, bool vertical, std::int32_t delta) {
  int bits = std::max(SignedBitsFor({delta}), 2);
  w.UBits(1, 1);  // edge record
  w.UBits(1, 1);  // straight
  w.UBits(static_cast<std::uint32_t>(bits - 2), 4);
  w.UBits(0, 1);  // not a general line
  w.UBits(vertical ? 1 : 0, 1);
  w.SBits(delta, bits);
}

std::string DefineShape(std::uint16_t id, const FilledRectangle& r) {
  BitWriter w;
  w.U16(id);
  WriteRect(w, r.x, r.x + r.width, r.y, r.y + r.height);
  w.U8(1);  // one fill style
  w.U8(0x00);  // solid
  WriteRgb(w, r.color);
  w.U8(0);  // no line styles
  w.UBits(1, 4);  // fill style index bits
  w.UBits(0, 4);  // line style index bits
  // Move to the top left corner with fill style 1 on the right of the edges.
  w.UBits(0, 1);  // style change record
  w.UBits(0, 1);  // no new styles
  w.UBits(0, 1);  // no line style
  w.UBits(1, 1);  // fill style 1
  w.UBits(0, 1);  // no fill style 0
  w.UBits(1, 1);  // move to
  int bits = SignedBitsFor({r.x, r.y});
  w.UBits(static_cast<std::uint32_t>(bits), 5);
  w.SBits(r.x, bits);
  w.SBits(r.y, bits);
  w.UBits(1, 1);  // fill style 1 is the first one
  // Clockwise on the screen (y grows downwards), so the inside lies on the right.
  WriteAxisEdge(w, false, r.width);
  WriteAxisEdge(w, true, r.height);
  WriteAxisEdge(w, false, -r.width);
  WriteAxisEdge(w, true, -r.height);
  w.UBits(0, 6);  // end of shape
  return Tag(kTagDefineShape, w.Take());
}

std::string DefineDeviceFont(std::uint16_t id, const std::string& name) {
  BitWriter w;
  w.U16(id);
  w.U8(0x04);  // wide character codes, as from version 6 on; no glyphs of its own
  w.U8(0);  // no language
  w.U8(static_cast<unsigned>(name.size()));
  w.Bytes(name);
  w.U16(0);  // no glyphs
  w.U16(2);  // the code table starts right after this offset (and is empty)
  return Tag(kTagDefineFont2, w.Take());
}

std::string DefineEditText(std::uint16_t id, std::uint16_t font_id, const TextField& t) {
  BitWriter w;
  w.U16(id);
  WriteRect(w, 0, t.width, 0, t.height);
  std::uint8_t first = 0x40 | 0x20 | 0x08 | 0x04 | 0x01;  // word wrap, multiline, read-only, colour, font
  if (!t.text.empty()) first |= 0x80;
  w.U8(first);
  w.U8(0x20 | 0x10);  // layout, not selectable
  w.U16(font_id);
  w.U16(t.size);
  WriteRgb(w, t.color);
  w.U8(0xFF);
  w.U8(static_cast<std::uint8_t>(t.align));
  w.U16(0);  // left margin
  w.U16(0);  // right margin
  w.U16(0);  // indent
  w.S16(0);  // leading
  w.String(t.variable);
  if (!t.text.empty()) w.String(t.text);
  return Tag(kTagDefineEditText, w.Take());
}

std::string PlaceObject(std::uint16_t depth, std::uint16_t id, std::int32_t x, std::int32_t y) {
  BitWriter w;
  w.U8(0x06);  // a character, with a matrix
  w.U16(depth);
  w.U16(id);
  WriteTranslation(w, x, y);
  return Tag(kTagPlaceObject2, w.Take());
}

}  // namespace

std::string Tag(TagCode code, const std::string& body) {
  BitWriter w;
  if (body.size() < 0x3F) {
    w.U16(static_cast<unsigned>(code << 6 | body.size()));
  } else {
    w.U16(static_cast<unsigned>(code << 6 | 0x3F));
    w.U32(static_cast<std::uint32_t>(body.size()));
  }
  w.Bytes(body);
  return w.Take();
}

std::string WriteMovie(const Movie& movie) {
  BitWriter w;
  w.Bytes("FWS");
  w.U8(movie.version);
  w.U32(0);  // the file length, known at the end
  WriteRect(w, 0, movie.width, 0, movie.height);
  w.U16(movie.frame_rate);
  w.U16(static_cast<unsigned>(movie.frames.size()));

  if (movie.version >= 8) {
    BitWriter flags;
    flags.U32(0);  // script machine 1, no metadata, local playback
    w.Bytes(Tag(kTagFileAttributes, flags.Take()));
  }
  if (movie.has_background) {
    BitWriter rgb;
    WriteRgb(rgb, movie.background);
    w.Bytes(Tag(kTagSetBackgroundColor, rgb.Take()));
  }

  std::uint16_t next_id = 1;
  std::uint16_t next_depth = 1;
  std::map<std::string, std::uint16_t> fonts;
  for (const Frame& frame : movie.frames) {
    for (const auto& object : frame.objects) {
      const std::uint16_t id = next_id++;
      if (const auto* r = std::get_if<FilledRectangle>(&object)) {
        w.Bytes(DefineShape(id, *r));
        w.Bytes(PlaceObject(next_depth++, id, 0, 0));
      } else {
        const auto& t = std::get<TextField>(object);
        auto font = fonts.find(t.font);
        if (font == fonts.end()) {
          font = fonts.emplace(t.font, next_id++).first;
          w.Bytes(DefineDeviceFont(font->second, t.font));
        }
        w.Bytes(DefineEditText(id, font->second, t));
        w.Bytes(PlaceObject(next_depth++, id, t.x, t.y));
      }
    }
    if (!frame.actions.empty()) w.Bytes(Tag(kTagDoAction, frame.actions));
    w.Bytes(Tag(kTagShowFrame, ""));
  }
  w.Bytes(Tag(kTagEnd, ""));

  std::string bytes = w.Take();
  auto length = static_cast<std::uint32_t>(bytes.size());
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  return bytes;
}

}  // namespace mirvane::swf
