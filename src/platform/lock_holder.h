// The text of a record's lock file, the same on every host so that copies of
// the program on different systems that share a data folder understand each
// other's locks: the machine, the process and when the lock was taken
// (milliseconds since 1970), then a number of the holder's own, one a line.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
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

// Follows the lock another writer holds, as read at each attempt to take it,
// and decides when it counts as left behind, by the same rule on every host:
// unchanged for `stale_after` (its holder died on another machine, or
// hangs), or, when it names this machine and is not one this process holds,
// its process is gone, is this very process (a process id used again by
// another program) or took the lock longer than `stale_after` ago.
class LockWatch {
 public:
  using Clock = std::chrono::steady_clock;

  LockWatch(std::string machine, long pid, std::chrono::milliseconds stale_after);

  // `text`: the lock as read now (empty when it could not be read);
  // `held_here`: whether it is a lock this process holds itself;
  // `process_runs`: whether a process of this machine runs.
  bool LeftBehind(const std::string& text, Clock::time_point now, bool held_here,
                  const std::function<bool(long)>& process_runs);

  // The lock as last read: a take-over puts back a lock that differs from it
  // (one taken between the read and the take-over).
  const std::string& seen() const { return *seen_; }

  // After a take-over: the next lock read is a new one.
  void Forget() { seen_.reset(); }

 private:
  std::string machine_;
  long pid_;
  std::chrono::milliseconds stale_after_;
  std::optional<std::string> seen_;
  Clock::time_point seen_since_;
};

}  // namespace mirvane
