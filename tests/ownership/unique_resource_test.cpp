// Ownership over a resource whose "none" is -1 and whose 0 is a real one, as
// a descriptor's is: every value handed out goes back exactly once.
#include "unique_resource.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Receives each value passed to Close, in call order, so comparing the whole list catches a
// missed, doubled or misordered close.
std::vector<int> g_closed;

struct Descriptor {
  using Value = int;
  static Value None() noexcept { return -1; }
  static void Close(Value value) noexcept { g_closed.push_back(value); }
};

using UniqueDescriptor = UniqueResource<Descriptor>;

class UniqueResourceTest : public testing::Test {
 protected:
  // The list is global and outlives a test, so values closed by an earlier test's destructors must
  // be dropped first.
  void SetUp() override { g_closed.clear(); }
};

TEST_F(UniqueResourceTest, GivesBackAtTheEndOfItsScopeOnce) {
  {
    const UniqueDescriptor zero(0);
    EXPECT_TRUE(zero);
    EXPECT_EQ(zero.Get(), 0);
  }
  EXPECT_EQ(g_closed, std::vector<int>{0});
}

TEST_F(UniqueResourceTest, HoldingNoneGivesNothingBack) {
  {
    const UniqueDescriptor empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.Get(), -1);
    // An explicit -1 equals None(), so the destructor skips Close just as it does for a
    // default-constructed object.
    const UniqueDescriptor none(-1);
    EXPECT_FALSE(none);
  }
  EXPECT_EQ(g_closed, std::vector<int>{});
}

TEST_F(UniqueResourceTest, AMoveHandsOverWithoutGivingBack) {
  {
    UniqueDescriptor first(3);
    UniqueDescriptor second(std::move(first));
    EXPECT_EQ(g_closed, std::vector<int>{});
    EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): what a move leaves is the point
    EXPECT_EQ(second.Get(), 3);
    UniqueDescriptor third(4);
    third = std::move(second);
    // Assignment closes the 4 that third held, then stores the 3 released by second.
    EXPECT_EQ(g_closed, std::vector<int>{4});
    EXPECT_EQ(third.Get(), 3);
    auto& alias = third;
    third = std::move(alias);
    EXPECT_EQ(third.Get(), 3);
  }
  // Only third still holds a value here; first and second were left at -1, so 3 appears once.
  EXPECT_EQ(g_closed, (std::vector<int>{4, 3}));
}

TEST_F(UniqueResourceTest, ResetGivesBackTheOneHeld) {
  UniqueDescriptor descriptor(5);
  descriptor.Reset(6);
  EXPECT_EQ(g_closed, std::vector<int>{5});
  // Without an argument the new value is None(), so 6 is closed and the destructor finds nothing
  // to do.
  descriptor.Reset();
  EXPECT_EQ(g_closed, (std::vector<int>{5, 6}));
  EXPECT_FALSE(descriptor);
}

TEST_F(UniqueResourceTest, ReleaseGivesNothingBack) {
  {
    UniqueDescriptor descriptor(7);
    EXPECT_EQ(descriptor.Release(), 7);
    EXPECT_FALSE(descriptor);
  }
  EXPECT_EQ(g_closed, std::vector<int>{});
}

TEST_F(UniqueResourceTest, PutGivesBackTheOneHeldBeforeItIsFilledAgain) {
  UniqueDescriptor descriptor(8);
  // The pointer leads to the object's own field, so the 9 written through it is owned at once. Put
  // resets first, which is why the slot reads -1.
  int* slot = descriptor.Put();
  EXPECT_EQ(g_closed, std::vector<int>{8});
  EXPECT_EQ(*slot, -1);
  *slot = 9;
  EXPECT_EQ(descriptor.Get(), 9);
}

TEST(ScopeExitTest, RunsOnceAsTheScopeEndsByReturnOrException) {
  int runs = 0;
  const auto leave = [&runs](bool byException) {
    // Constructed before the throw, so unwinding runs the counter on that path too.
    const ScopeExit count([&runs] { ++runs; });
    if (byException) throw std::runtime_error("left by an exception");
  };
  leave(false);
  EXPECT_EQ(runs, 1);
  EXPECT_THROW(leave(true), std::runtime_error);
  EXPECT_EQ(runs, 2);
}

}  // namespace
