// The text of a record's lock file, the same on every host so that copies of
// the program on different systems that share a data folder understand each
// other's locks: the machine, the process and when the lock was taken
// (milliseconds since 1970), then a number of the holder's own, one a line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mirvane {

struct LockHolder {
  std::string machine;
  long pid = 0;
  std::int64_t taken_ms = 0;
};

std::string LockHolderText(const LockHolder& holder, unsigned serial);

// Nothing when the text names no holder (empty, cut short, altered).
std::optional<LockHolder> ParseLockHolder(std::string_view text);

std::int64_t UnixMilliseconds();

}  // namespace mirvane
