/*
 * A single-shot timer, restarted by each Soon call, calls malloc_trim one second after the last
 * call; without glibc the timeout does nothing.
 */
#include "desktop/memory_trim.h"

#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace mirvane {

namespace {

void GiveBackFreeMemory() {
#if defined(__GLIBC__)
  ::malloc_trim(0);
#endif
}

}  // namespace

MemoryTrim::MemoryTrim(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, &GiveBackFreeMemory);
}

void MemoryTrim::Soon() { timer_->start(); }

}  // namespace mirvane
