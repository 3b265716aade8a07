#pragma once

#include <chrono>

// Where the run's waits take their time from: the steady clock in the
// program, a clock that moves only when told in the tests.
class WaitClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~WaitClock() = default;
  [[nodiscard]] virtual TimePoint Now() = 0;
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

class SteadyWaitClock final : public WaitClock {
 public:
  [[nodiscard]] TimePoint Now() override;
  void Sleep(std::chrono::milliseconds duration) override;
};
