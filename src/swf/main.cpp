// mirvane-swf: writes a movie file from its text description.
//
//   mirvane-swf DESCRIPTION OUTPUT.swf
//
// DESCRIPTION may be "-" for standard input. The format is described in
// src/swf/README.md. The output is written to a temporary file beside it and
// renamed, so a failed run leaves no half-written movie.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "swf/movie_text.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mirvane-swf DESCRIPTION OUTPUT.swf\n";
    return 2;
  }
  const std::string input = argv[1];
  const std::string output = argv[2];
  std::string text;
  if (input == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
  } else {
    std::ifstream in(input, std::ios::binary);
    if (!in) {
      std::cerr << "mirvane-swf: cannot read " << input << "\n";
      return 1;
    }
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
  }
  mirvane::swf::MovieText movie = mirvane::swf::ReadMovieText(text);
  if (!movie.ok) {
    std::cerr << input << ": " << movie.error << "\n";
    return 1;
  }
  const std::string bytes = mirvane::swf::WriteMovie(movie.movie);
  const std::string temporary = output + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      std::cerr << "mirvane-swf: cannot write " << output << "\n";
      return 1;
    }
  }
  // Over an existing movie too (the C library's rename does not replace a file on Windows).
  std::error_code renamed;
  std::filesystem::rename(temporary, output, renamed);
  if (renamed) {
    std::remove(temporary.c_str());
    std::cerr << "mirvane-swf: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}
