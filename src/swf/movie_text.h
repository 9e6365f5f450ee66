// The readable description a movie is written from (the format is described
// in src/swf/README.md): one statement a line, the movie's stage first, then
// frames with the rectangles, text fields and actions each holds.
#pragma once

#include <string>
#include <string_view>

#include "swf/movie.h"

namespace mirvane::swf {

struct MovieText {
  bool ok = false;
  Movie movie;
  std::string error;  // "line N: what is wrong" when not ok
};

MovieText ReadMovieText(std::string_view text);

}  // namespace mirvane::swf
