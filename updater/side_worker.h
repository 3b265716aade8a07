#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A thread beside the caller that runs one task at a time: two hashes of the
// same bytes then take about as long as one where a second core is free.
// Starting a thread can cost milliseconds, so one thread serves every task.
class SideWorker {
 public:
  SideWorker();
  ~SideWorker();
  SideWorker(const SideWorker&) = delete;
  SideWorker& operator=(const SideWorker&) = delete;

  // Runs `task` beside the caller until Await; at once, on the calling
  // thread, when no thread could be started. The task before must be awaited.
  void Start(std::function<void()> task);
  void Await();

 private:
  void Serve();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> task_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};
