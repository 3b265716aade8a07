#include "console_host_answer.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kSuccess = 0;
constexpr std::int32_t kNotImplemented = static_cast<std::int32_t>(0xC0000002);    // what Wine answers
constexpr std::int32_t kInvalidInfoClass = static_cast<std::int32_t>(0xC0000003);  // before Windows 8

TEST(ConsoleHostFromAnswers, DecodesTheKernelsAnswerAndFallsBackToTheWindowsOwner) {
  struct Case {
    const char* name;
    KernelConsoleHostAnswer kernel;
    std::uint32_t windowOwner;
    std::optional<std::uint32_t> host;
  };
  const Case cases[] = {
      {"the kernel names the host", {kSuccess, 0x1234}, 77, 0x1234},
      {"flag bit 0 is not part of the identifier", {kSuccess, 0x1235}, 77, 0x1234},
      {"flag bit 1 is not part of the identifier", {kSuccess, 0x1236}, 77, 0x1234},
      {"both flag bits", {kSuccess, 0x1237}, 77, 0x1234},
      {"the kernel names none: the window's owner", {kSuccess, 0}, 77, 77},
      {"flags alone name none", {kSuccess, 0x3}, 77, 77},
      {"the kernel names none, nor does a window", {kSuccess, 0}, 0, std::nullopt},
      {"the query is not implemented: the window's owner", {kNotImplemented, 0x1234}, 77, 77},
      {"the class is unknown: the window's owner", {kInvalidInfoClass, 0}, 77, 77},
      {"the query fails and there is no window", {kNotImplemented, 0}, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConsoleHostFromAnswers(c.kernel, c.windowOwner), c.host) << c.name;
  }
}

}  // namespace
