/*
 * Runs one task at a time on a thread kept for the object's lifetime, or on the caller's if none
 * started. The flag busy_, guarded by mutex_, hands the task over and tells Await when it is done.
 */
#include "side_worker.h"

#include <system_error>

SideWorker::SideWorker() {
  try {
    thread_ = std::thread([this] { Serve(); });
  } catch (const std::system_error&) {
    // Tasks run on the caller's thread instead.
  }
}

SideWorker::~SideWorker() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void SideWorker::Start(std::function<void()> task) {
  if (!thread_.joinable()) {
    task();
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    task_ = std::move(task);
    busy_ = true;
  }
  changed_.notify_all();
}

void SideWorker::Await() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
}

void SideWorker::Serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || stopping_; });
    // Looking at busy_ rather than stopping_ lets a task already handed over run before the thread
    // ends.
    if (!busy_) return;
    lock.unlock();
    task_();
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}
