// Starting other programs and ending this one.
#pragma once

#include <string>
#include <string_view>

namespace mirvane {

enum class ProgramWindow { Normal, Minimized };

// True when `address` is one that OpenWebAddress hands to the system's web
// browser: http, https, ftp or mailto, with no control characters or spaces.
bool IsWebAddress(std::string_view address);

// Thrown by platforms that must not end the process (the headless one, a
// test's) where the program ends: it unwinds to whoever runs the program.
struct ProgramEnded {
  int status = 0;
};

class Processes {
 public:
  virtual ~Processes() = default;

  // True when the program that path text `path` names exists (a path ending in
  // ".exe" also finds the file without it: program_path.h).
  virtual bool ProgramExists(std::string_view path) = 0;

  // Starts that program and does not wait for it. False when it could not be
  // started.
  virtual bool StartProgram(std::string_view path, ProgramWindow window) = 0;

  // Starts this player program on the course in `course_folder` (a path
  // text ending in a separator) and does not wait for it: a course that names
  // the player without holding a copy this host can run plays in this one.
  // False when it could not be started.
  virtual bool StartPlayer(std::string_view course_folder, ProgramWindow window) = 0;

  // Shows an outside web address (http, https, ftp, mailto) in the system's
  // web browser, not waiting for it. False for any other address, or when no
  // browser could be started. The player's own windows show only the course.
  virtual bool OpenWebAddress(std::string_view address) = 0;

  // Ends this program at once with exit status `status`, running no window's
  // closing step. Never returns.
  [[noreturn]] virtual void EndProgram(int status) = 0;
};

}  // namespace mirvane
