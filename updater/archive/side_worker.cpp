/*
 * Runs tasks one at a time on a thread started on demand. One condition variable carries both
 * signals: work or stop to Serve, and completion to Await.
 */
#include "side_worker.h"

#include <system_error>

SideWorker::~SideWorker() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool SideWorker::Start(std::function<void()> task) {
  std::unique_lock lock(mutex_);
  if (busy_) return false;
  if (!thread_.joinable() && !noThread_) {
    try {
      thread_ = std::thread([this] { Serve(); });
    } catch (const std::system_error&) {
      noThread_ = true;
    }
  }
  if (noThread_) {
    lock.unlock();
    task();
    return true;
  }
  task_ = std::move(task);
  busy_ = true;
  lock.unlock();
  changed_.notify_all();
  return true;
}

void SideWorker::Await() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
}

void SideWorker::Serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || stopping_; });
    // A pending task wins over stopping, so the destructor's join waits for it to run.
    if (!busy_) return;
    lock.unlock();
    // Runs unlocked; busy_ keeps Start from replacing task_ meanwhile.
    task_();
    lock.lock();
    // Cleared before busy_ drops, so the task's captures are gone when Await returns.
    task_ = nullptr;
    busy_ = false;
    changed_.notify_all();
  }
}
