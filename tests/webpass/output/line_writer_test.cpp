/*
 * Drives the line writer against a sink with scripted replies, so that partial, interrupted,
 * refused and handle-less writes can be provoked at will. A test loads the replies, writes its
 * lines, then compares the bytes the sink took and, where the slicing matters, the size of each
 * offer. The offers show how a line is cut up and resumed after a short write; the received bytes
 * show that nothing is lost, repeated or reordered.
 */
#include "line_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "named_case.h"
#include "system_code_text.h"

namespace {

using test_support::PrintTo;

using Status = SinkWrite::Status;

// Answers each write with the next scripted reply, then accepts everything.
// For `Written` the reply's count caps how much of the offer is taken.
class ScriptedSink final : public OutputSink {
 public:
  explicit ScriptedSink(std::vector<SinkWrite> replies) : replies_(replies.begin(), replies.end()) {}

  SinkWrite Write(std::span<const char> bytes) override {
    // Recorded before the reply is chosen, so interrupted and refused writes show up in `offers`
    // too.
    offers.push_back(bytes.size());
    SinkWrite reply{Status::Written, bytes.size()};
    if (!replies_.empty()) {
      reply = replies_.front();
      replies_.pop_front();
    }
    if (reply.status == Status::Written) {
      // A scripted count may exceed the offer; the cap keeps the append inside `bytes`.
      reply.count = std::min(reply.count, bytes.size());
      received.append(bytes.data(), reply.count);
    }
    return reply;
  }

  std::string received;
  std::vector<std::size_t> offers;

 private:
  std::deque<SinkWrite> replies_;
};

struct WriterCase {
  const char* name;
  std::vector<SinkWrite> replies;
  std::vector<std::string> lines;
  std::string expectedOutput;
  std::vector<std::size_t> expectedOffers;
};

class LineWriterTest : public ::testing::TestWithParam<WriterCase> {};

TEST_P(LineWriterTest, EveryByteGoesOutInOrder) {
  const WriterCase& c = GetParam();
  ScriptedSink sink(c.replies);
  LineWriter writer(sink);
  for (const std::string& line : c.lines) writer.WriteLine(line);
  EXPECT_EQ(sink.received, c.expectedOutput);
  EXPECT_EQ(sink.offers, c.expectedOffers);
}

const std::string kLongLine(5000, 'x');

// Offers count the closing LF: 5000 characters make 5001 bytes, four writes of 1024 and one of
// 905, while 1023 characters fill one write with no empty one after it. An interruption takes
// nothing, so the same size is offered again: 5, 5, then 3 once two bytes are taken, and 3 again.
// After NoHandle the second line is not even offered, hence the single 6.
INSTANTIATE_TEST_SUITE_P(
    Table, LineWriterTest,
    ::testing::Values(WriterCase{.name = "OneWritePerLine",
                                 .lines = {"{\"ok\":false}", ""},
                                 .expectedOutput = "{\"ok\":false}\n\n",
                                 .expectedOffers = {13, 1}},
                      WriterCase{.name = "NoCarriageReturnAdded",
                                 .lines = {"a\rb"},
                                 .expectedOutput = "a\rb\n",
                                 .expectedOffers = {4}},
                      WriterCase{.name = "LongLineInBufferSizedWrites",
                                 .lines = {kLongLine},
                                 .expectedOutput = kLongLine + "\n",
                                 .expectedOffers = {1024, 1024, 1024, 1024, 905}},
                      WriterCase{.name = "LineFillingTheBufferExactly",
                                 .lines = {std::string(1023, 'y')},
                                 .expectedOutput = std::string(1023, 'y') + "\n",
                                 .expectedOffers = {1024}},
                      WriterCase{.name = "PartialWritesContinued",
                                 .replies = {{Status::Written, 3}, {Status::Written, 1}},
                                 .lines = {"abcdef"},
                                 .expectedOutput = "abcdef\n",
                                 .expectedOffers = {7, 4, 3}},
                      WriterCase{.name = "InterruptedWritesRetried",
                                 .replies = {{Status::Interrupted}, {Status::Written, 2}, {Status::Interrupted}},
                                 .lines = {"abcd"},
                                 .expectedOutput = "abcd\n",
                                 .expectedOffers = {5, 5, 3, 3}},
                      WriterCase{.name = "NoHandleDropsThisAndLaterLines",
                                 .replies = {{Status::NoHandle}},
                                 .lines = {"first", "second"},
                                 .expectedOutput = "",
                                 .expectedOffers = {6}}));

TEST(LineWriterFailureTest, RefusedWriteThrowsWithTheSystemError) {
  // "ab" is taken from the seven bytes, and the offer of the other five is refused; what went out
  // before stays out.
  ScriptedSink sink({{Status::Written, 2}, {Status::Failed, 0, kErrorNoData}});
  LineWriter writer(sink);
  try {
    writer.WriteLine("abcdef");
    FAIL() << "no exception";
  } catch (const OutputWriteError& error) {
    EXPECT_EQ(error.SystemError(), kErrorNoData);
  }
  EXPECT_EQ(sink.received, "ab");
}

TEST(LineWriterFailureTest, WriteWithoutProgressCountsAsFailure) {
  // Only this first write takes nothing. A writer that simply tried again would be accepted in
  // full and throw nothing.
  ScriptedSink sink({{Status::Written, 0}});
  LineWriter writer(sink);
  EXPECT_THROW(writer.WriteLine("abc"), OutputWriteError);
}

TEST(LineWriterFailureTest, FailureInTheMiddleOfALongLineStopsIt) {
  ScriptedSink sink({{Status::Written, 1024}, {Status::Failed, 0, kErrorSharingViolation}});
  LineWriter writer(sink);
  EXPECT_THROW(writer.WriteLine(kLongLine), OutputWriteError);
  // The failed second slice is the last offer: the rest of the line is not tried.
  EXPECT_EQ(sink.offers, (std::vector<std::size_t>{1024, 1024}));
}

}  // namespace
