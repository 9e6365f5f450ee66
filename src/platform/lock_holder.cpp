/*
 * Builds and parses the line-per-field lock text, and judges across repeated reads whether another
 * writer's lock is left behind. A LockWatch remembers the last text and when it first appeared, so
 * each LeftBehind call must pass a fresh read of the same lock.
 */
#include "platform/lock_holder.h"

#include <chrono>
#include <stdexcept>
#include <utility>

namespace mirvane {

std::string LockHolderText(const LockHolder& holder, unsigned serial) {
  return holder.machine + "\n" + std::to_string(holder.pid) + "\n" +
         std::to_string(holder.taken_ms) + "\n" + std::to_string(serial) + "\n";
}

std::optional<LockHolder> ParseLockHolder(std::string_view text) {
  const std::string content(text);
  LockHolder holder;
  // Exactly three newlines are needed; the serial line and anything after the third newline are
  // not parsed, so the holder's own number plays no part here.
  std::size_t first = content.find('\n');
  if (first == std::string::npos) return std::nullopt;
  std::size_t second = content.find('\n', first + 1);
  if (second == std::string::npos) return std::nullopt;
  std::size_t third = content.find('\n', second + 1);
  if (third == std::string::npos) return std::nullopt;
  holder.machine = content.substr(0, first);
  try {
    // stol and stoll throw on a line that starts with no number, and the text then names no
    // holder.
    holder.pid = std::stol(content.substr(first + 1, second - first - 1));
    holder.taken_ms = std::stoll(content.substr(second + 1, third - second - 1));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return holder;
}

std::int64_t UnixMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

LockWatch::LockWatch(std::string machine, long pid, std::chrono::milliseconds stale_after)
    : machine_(std::move(machine)), pid_(pid), stale_after_(stale_after) {}

bool LockWatch::LeftBehind(const std::string& text, Clock::time_point now, bool held_here,
                           const std::function<bool(long)>& process_runs) {
  // A changed text, the first read included, restarts the timer of how long it has stayed the
  // same.
  if (seen_ != text) {
    seen_ = text;
    seen_since_ = now;
  }
  if (now - seen_since_ >= stale_after_) return true;
  std::optional<LockHolder> holder = ParseLockHolder(text);
  // A lock of another machine, or one this process holds, is judged only by that timer.
  if (!holder || holder->machine != machine_ || held_here) return false;
  return holder->pid == pid_ || !process_runs(holder->pid) ||
         UnixMilliseconds() - holder->taken_ms >= stale_after_.count();
}

}  // namespace mirvane
