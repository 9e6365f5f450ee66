#include "platform/lock_holder.h"

#include <chrono>
#include <stdexcept>

namespace mirvane {

std::string LockHolderText(const LockHolder& holder, unsigned serial) {
  return holder.machine + "\n" + std::to_string(holder.pid) + "\n" +
         std::to_string(holder.taken_ms) + "\n" + std::to_string(serial) + "\n";
}

std::optional<LockHolder> ParseLockHolder(std::string_view text) {
  const std::string content(text);
  LockHolder holder;
  std::size_t first = content.find('\n');
  if (first == std::string::npos) return std::nullopt;
  std::size_t second = content.find('\n', first + 1);
  if (second == std::string::npos) return std::nullopt;
  std::size_t third = content.find('\n', second + 1);
  if (third == std::string::npos) return std::nullopt;
  holder.machine = content.substr(0, first);
  try {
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

}  // namespace mirvane
