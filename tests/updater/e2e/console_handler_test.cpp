// The console control handler called directly, as the system's control thread calls it.
#include "console_handler.h"

#include <gtest/gtest.h>

#include "named_case.h"
#include "stop_flag.h"

namespace {

struct ControlCase {
  const char* name;
  DWORD event;
  BOOL handled;  // FALSE: left to the next handler, which ends the process
  bool stopFlagSet;
};

using test_support::PrintTo;

class ConsoleHandlerTest : public testing::TestWithParam<ControlCase> {
 protected:
  void SetUp() override { g_shouldExit = false; }
  void TearDown() override { g_shouldExit = false; }
};

TEST_P(ConsoleHandlerTest, OnlyCtrlCIsHandledAndSetsTheStopFlag) {
  EXPECT_EQ(ConsoleHandler(GetParam().event), GetParam().handled);
  EXPECT_EQ(g_shouldExit.load(), GetParam().stopFlagSet);
}

INSTANTIATE_TEST_SUITE_P(Events, ConsoleHandlerTest,
                         testing::Values(ControlCase{"CtrlC", CTRL_C_EVENT, TRUE, true},
                                         ControlCase{"CtrlBreak", CTRL_BREAK_EVENT, FALSE, false},
                                         ControlCase{"Close", CTRL_CLOSE_EVENT, FALSE, false},
                                         ControlCase{"Logoff", CTRL_LOGOFF_EVENT, FALSE, false},
                                         ControlCase{"Shutdown", CTRL_SHUTDOWN_EVENT, FALSE, false}),
                         testing::PrintToStringParamName());

// The flag stays set for good: nothing after Ctrl+C clears it.
TEST(ConsoleHandler, LaterEventsLeaveTheStopFlagSet) {
  g_shouldExit = false;
  ASSERT_TRUE(ConsoleHandler(CTRL_C_EVENT));
  EXPECT_FALSE(ConsoleHandler(CTRL_BREAK_EVENT));
  EXPECT_TRUE(ConsoleHandler(CTRL_C_EVENT));
  EXPECT_TRUE(g_shouldExit.load());
  g_shouldExit = false;
}

}  // namespace
