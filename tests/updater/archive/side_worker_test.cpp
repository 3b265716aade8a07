/*
 * Checks that SideWorker starts its thread late, keeps it from task to task, and refuses a new
 * task while one is running.
 */
#include "side_worker.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

namespace {

TEST(SideWorker, StartsItsThreadWithTheFirstTaskAndRunsTasksBesideTheCaller) {
  SideWorker worker;
  EXPECT_FALSE(worker.HasThread());
  std::vector<std::thread::id> ranOn;
  for (int task = 0; task < 2; ++task) {
    ASSERT_TRUE(worker.Start([&ranOn] { ranOn.push_back(std::this_thread::get_id()); }));
    // Awaiting each task before ranOn is used again is what lets the vector do without a lock.
    worker.Await();
  }
  EXPECT_TRUE(worker.HasThread());
  ASSERT_EQ(ranOn.size(), 2u);
  EXPECT_NE(ranOn[0], std::this_thread::get_id());
  EXPECT_EQ(ranOn[0], ranOn[1]);
}

TEST(SideWorker, RefusesATaskWhileTheOneBeforeRuns) {
  SideWorker worker;
  std::promise<void> release;
  // Keeps the first task running until release is set, so that the second Start is sure to meet a
  // busy worker.
  const std::shared_future<void> released = release.get_future().share();
  std::vector<int> ran;
  ASSERT_TRUE(worker.Start([&ran, released] {
    released.wait();
    ran.push_back(1);
  }));
  EXPECT_FALSE(worker.Start([&ran] { ran.push_back(2); }));
  release.set_value();
  worker.Await();
  EXPECT_EQ(ran, std::vector<int>{1});
  // Once awaited, the next task is taken.
  ASSERT_TRUE(worker.Start([&ran] { ran.push_back(3); }));
  worker.Await();
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

}  // namespace
