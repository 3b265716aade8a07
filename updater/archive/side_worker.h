#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A thread beside the caller that runs one task at a time: two hashes of the
// same bytes then take about as long as one where a second core is free.
// Starting a thread can cost milliseconds, so one thread serves every task,
// and it starts only with the first task.
class SideWorker {
 public:
  SideWorker() = default;
  ~SideWorker();
  SideWorker(const SideWorker&) = delete;
  SideWorker& operator=(const SideWorker&) = delete;

  // Runs `task` beside the caller until Await; at once, on the calling
  // thread, when no thread could be started. False, and nothing runs, while
  // the task before has not finished: one task's data is never another's.
  [[nodiscard]] bool Start(std::function<void()> task);
  void Await();
  // Whether a thread was started: tasks ran, or run, beside the caller.
  [[nodiscard]] bool HasThread() const { return thread_.joinable(); }

 private:
  void Serve();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> task_;
  bool busy_ = false;
  bool stopping_ = false;
  bool noThread_ = false;  // starting one failed: tasks run on the caller's thread
  std::thread thread_;
};
