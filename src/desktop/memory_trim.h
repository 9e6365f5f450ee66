// Gives the memory a page load left free back to the system. Loading a page
// makes and drops many short-lived allocations in the program's own process;
// the C library keeps the freed pages for later use, so a learner's machine
// would count them against the player for as long as it runs.
#pragma once

#include <QObject>

class QTimer;

namespace mirvane {

class MemoryTrim : public QObject {
 public:
  explicit MemoryTrim(QObject* parent = nullptr);

  // A page has loaded: the free memory is given back once the program has
  // been idle a moment (a burst of loads gives it back once).
  void Soon();

 private:
  QTimer* timer_;
};

}  // namespace mirvane
