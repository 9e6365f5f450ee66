// When another writer's lock counts as left behind: the one rule both hosts
// use to take a lock over.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/lock_holder.h"

namespace mirvane {
namespace {

using std::chrono::milliseconds;

// Process ids for this process, one that still runs and one that has ended; Runs counts only the
// first two as running.
constexpr long kMe = 100;
constexpr long kRunning = 200;
constexpr long kGone = 300;
const milliseconds kStale{4000};

bool Runs(long pid) { return pid == kMe || pid == kRunning; }

// Builds a lock text naming machine and pid, taken age_ms before now, so a case can be made older
// than kStale.
std::string Lock(const std::string& machine, long pid, std::int64_t age_ms = 0) {
  return LockHolderText({machine, pid, UnixMilliseconds() - age_ms}, 1);
}

// Only a lock from this machine is judged by its process or age: another machine's lock 50 s old
// is still not left behind, and this process's own id counts as reused unless held_here says the
// lock is its own.
TEST(LockWatchTest, ALockIsLeftBehindByItsMachineProcessAgeOrStillness) {
  struct Case {
    const char* name;
    std::string text;
    bool held_here;
    bool left_behind;
  } cases[] = {
      {"another machine's, fresh", Lock("other", kGone), false, false},
      {"this machine's, its process runs", Lock("here", kRunning), false, false},
      {"this machine's, its process gone", Lock("here", kGone), false, true},
      {"this machine's, with this process's id used again", Lock("here", kMe), false, true},
      {"this machine's, taken longer ago than the stale time", Lock("here", kRunning, 5000), false, true},
      {"one this process holds itself", Lock("here", kMe), true, false},
      {"another machine's, taken long ago (its clock may differ)", Lock("other", kRunning, 50000), false, false},
      {"a text that names no holder", "cut", false, false},
  };
  const auto now = LockWatch::Clock::now();
  for (const Case& c : cases) {
    // A new watch per case sees each text for the first time, so stillness cannot decide any of
    // these cases.
    LockWatch watch("here", kMe, kStale);
    EXPECT_EQ(watch.LeftBehind(c.text, now, c.held_here, Runs), c.left_behind) << c.name;
  }
}

TEST(LockWatchTest, ALockUnchangedForTheStaleTimeIsLeftBehindAndAChangeStartsTheTimeAgain) {
  LockWatch watch("here", kMe, kStale);
  const auto start = LockWatch::Clock::now();
  const std::string first = Lock("other", kRunning);
  const std::string second = Lock("other", kRunning) + "x";
  EXPECT_FALSE(watch.LeftBehind(first, start, false, Runs));
  // Stale time is 4000 ms: 3999 ms of the same text is not yet enough.
  EXPECT_FALSE(watch.LeftBehind(first, start + milliseconds(3999), false, Runs));
  // Another writer took it meanwhile: its own stale time begins.
  EXPECT_FALSE(watch.LeftBehind(second, start + milliseconds(3999), false, Runs));
  EXPECT_EQ(watch.seen(), second);
  // The change at 3999 restarted the count: 7998 is 3999 ms after it, 7999 is 4000 ms after, so
  // reaching the stale time exactly is enough.
  EXPECT_FALSE(watch.LeftBehind(second, start + milliseconds(7998), false, Runs));
  EXPECT_TRUE(watch.LeftBehind(second, start + milliseconds(7999), false, Runs));
  // Empty (unreadable) counts as still too.
  EXPECT_FALSE(watch.LeftBehind("", start + milliseconds(8000), false, Runs));
  // The empty text at 8000 was a change from second; 12000 is 4000 ms later.
  EXPECT_TRUE(watch.LeftBehind("", start + milliseconds(12000), false, Runs));
  // After a take-over the same text is new again.
  watch.Forget();
  // Forget drops the seen text, so the same empty text at 12001 begins a new count.
  EXPECT_FALSE(watch.LeftBehind("", start + milliseconds(12001), false, Runs));
}

}  // namespace
}  // namespace mirvane
