// A movie as the project writes it: a stage of a size and colour, frames that
// place filled rectangles and text fields bound to variables, and the actions
// each frame runs. Lengths are in twips (20 to a pixel), as the format stores
// them.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace mirvane::swf {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct FilledRectangle {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  Rgb color;
};

enum class TextAlign : std::uint8_t { kLeft = 0, kRight = 1, kCenter = 2 };

// A read-only text field: it shows the value of `variable` (a variable of the
// main timeline) as that changes, and `text` until the variable is set.
struct TextField {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  std::string variable;
  std::string text;
  std::uint16_t size = 240;  // font height
  Rgb color;
  TextAlign align = TextAlign::kLeft;
  std::string font = "_sans";  // a font of the player's system: _sans, _serif or _typewriter
};

struct Frame {
  std::vector<std::variant<FilledRectangle, TextField>> objects;  // placed in this order, each above the last
  std::string actions;  // a finished action list (ActionList::Finish), or empty
};

struct Movie {
  std::uint8_t version = 8;
  std::int32_t width = 550 * 20, height = 400 * 20;
  std::uint16_t frame_rate = 12 << 8;  // frames per second, 8.8 fixed point
  bool has_background = false;
  Rgb background;
  std::vector<Frame> frames;
};

enum TagCode : std::uint16_t {
  kTagEnd = 0,
  kTagShowFrame = 1,
  kTagDefineShape = 2,
  kTagSetBackgroundColor = 9,
  kTagDoAction = 12,
  kTagPlaceObject2 = 26,
  kTagDefineEditText = 37,
  kTagDefineFont2 = 48,
  kTagFileAttributes = 69,
};

// The bytes of the movie file, uncompressed ("FWS").
std::string WriteMovie(const Movie& movie);

// One tag: its header (the short form below 63 bytes of body) and the body.
std::string Tag(TagCode code, const std::string& body);

}  // namespace mirvane::swf
