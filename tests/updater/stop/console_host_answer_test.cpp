/*
 * Checks two decisions about console hosts: reading a host's process identifier out of the
 * kernel's answer, and choosing which hosts to spare because they may serve the process itself.
 * Both take plain values, so no real console or process is needed. Each test walks a table and
 * goes on after a failed case, naming it.
 */
#include "console_host_answer.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kSuccess = 0;
// The literal does not fit a signed 32-bit integer, hence the cast: the status becomes
// -1073741822, negative like every NTSTATUS error.
constexpr std::int32_t kNotImplemented = static_cast<std::int32_t>(0xC0000002);
constexpr std::int32_t kInvalidInfoClass = static_cast<std::int32_t>(0xC0000003);  // before Windows 8, and Wine

TEST(HostNamedByKernel, DecodesTheKernelsAnswer) {
  struct Case {
    const char* name;
    KernelConsoleHostAnswer kernel;
    std::optional<std::uint32_t> host;
  };
  // The two lowest bits are cleared: 0x1237 becomes 0x1234, and 0x3 becomes 0, which names no
  // host. A failed status outweighs the value, so 0x1234 with kNotImplemented still gives nothing.
  const Case cases[] = {
      {"the kernel names the host", {kSuccess, 0x1234}, 0x1234},
      {"flag bit 0 is not part of the identifier", {kSuccess, 0x1235}, 0x1234},
      {"flag bit 1 is not part of the identifier", {kSuccess, 0x1236}, 0x1234},
      {"both flag bits", {kSuccess, 0x1237}, 0x1234},
      {"the kernel names none", {kSuccess, 0}, std::nullopt},
      {"flags alone name none", {kSuccess, 0x3}, std::nullopt},
      {"the query is not implemented", {kNotImplemented, 0x1234}, std::nullopt},
      {"the class is unknown", {kInvalidInfoClass, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostNamedByKernel(c.kernel), c.host) << c.name;
  }
}

TEST(HostsThatMayBeOwn, SparesItsOwnChildrenAndEveryHostNotStartedAfterIt) {
  constexpr std::uint32_t kOwnId = 5;
  constexpr std::uint32_t kOther = 9;
  constexpr std::uint64_t kOwnCreation = 1000;
  struct Case {
    const char* name;
    // 0 stands for no window. Any other owner is spared even when `hosts` does not list it.
    std::uint32_t windowOwner;
    std::optional<std::uint64_t> ownCreation;
    std::vector<ConsoleHostCandidate> hosts;
    // Compared in order and without duplicates: hosts keep the order they were listed in.
    std::vector<std::uint32_t> spared;
  };
  // With its own start at 1000, hosts from 999 and 1000 are spared and one from 1001 is not,
  // unless its parent is kOwnId. A missing time on either side spares the host.
  const Case cases[] = {
      {"no window and no host", 0, kOwnCreation, {}, {}},
      {"the window's owner alone", 77, kOwnCreation, {}, {77}},
      // A windowless host started for it, and one for the console it inherited.
      {"hosts started before it", 0, kOwnCreation, {{20, kOther, 900}, {21, kOther, 999}}, {20, 21}},
      {"a host started at the same tick", 0, kOwnCreation, {{20, kOther, 1000}}, {20}},
      {"a host started after it is a helper's", 0, kOwnCreation, {{20, kOther, 900}, {30, kOther, 1001}}, {20}},
      {"a host whose start is unknown", 0, kOwnCreation, {{20, kOther, std::nullopt}}, {20}},
      {"its own start unknown: every host", 0, std::nullopt, {{20, kOther, 900}, {30, kOther, 1001}}, {20, 30}},
      {"the window's owner listed once", 20, kOwnCreation, {{20, kOther, 900}, {21, kOther, 950}}, {20, 21}},
      {"the window's owner spared even if listed as later", 30, kOwnCreation, {{30, kOther, 1001}}, {30}},
      // Under Wine a console made for a process gets its host from that process.
      {"its own child, started after it", 0, kOwnCreation, {{40, kOwnId, 1001}, {41, kOther, 1001}}, {40}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostsThatMayBeOwn(kOwnId, c.windowOwner, c.ownCreation, c.hosts), c.spared) << c.name;
  }
}

}  // namespace
