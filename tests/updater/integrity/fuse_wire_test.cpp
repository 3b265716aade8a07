// The fuse wire as Electron lays it out, found anywhere in an executable.
#include "fuse_wire.h"

#include <gtest/gtest.h>

#include <string>

#include "named_case.h"

namespace {

using test_support::PrintTo;

const std::string kSentinel = "dL7pKGdnNz796PbbjQWNKmHXBZaB9tsX";

// A wire of version `version` with the given fuse bytes.
std::string Wire(const std::string& fuses, char version = 1) {
  return kSentinel + version + static_cast<char>(fuses.size()) + fuses;
}

struct WireCase {
  const char* name;
  std::string executable;
  AsarIntegrityFuse fuse;
};

const std::string kCode(4096, '\x90');

const WireCase kWires[] = {
    {"Off", kCode + Wire("000000000") + kCode, AsarIntegrityFuse::Off},
    {"On", kCode + Wire("000010000") + kCode, AsarIntegrityFuse::On},
    {"Removed", kCode + Wire("0000r0000") + kCode, AsarIntegrityFuse::Off},
    {"OnlyTheNeighboursOn", kCode + Wire("111101111") + kCode, AsarIntegrityFuse::Off},
    {"AtTheVeryStart", Wire("000010000"), AsarIntegrityFuse::On},
    {"AtTheVeryEnd", kCode + Wire("000010000"), AsarIntegrityFuse::On},
    {"NoWire", kCode, AsarIntegrityFuse::NotFound},
    {"Empty", "", AsarIntegrityFuse::NotFound},
    {"SentinelOneByteShort", kCode + kSentinel.substr(1) + "\x01\x09" + "000010000", AsarIntegrityFuse::NotFound},
    {"UnknownVersion", kCode + Wire("000010000", 2) + kCode, AsarIntegrityFuse::NotFound},
    // An older Electron's wire, too short to hold the fuse.
    {"WireOfFourFuses", kCode + Wire("1111") + kCode, AsarIntegrityFuse::Off},
    // The byte after a wire one fuse short is not the fuse.
    {"WireOfFourFusesThenAOne", kCode + Wire("0000") + "1" + kCode, AsarIntegrityFuse::Off},
    {"WireOfFiveFusesLastOn", kCode + Wire("00001") + kCode, AsarIntegrityFuse::On},
    {"CutAfterTheSentinel", kCode + kSentinel, AsarIntegrityFuse::NotFound},
    {"CutAfterTheVersion", kCode + kSentinel + "\x01", AsarIntegrityFuse::NotFound},
    {"CutInTheFuses", kCode + kSentinel + "\x01\x09" + "00001", AsarIntegrityFuse::NotFound},
    // A universal build carries a wire per slice: either one on counts.
    {"TwiceBothOff", Wire("000000000") + kCode + Wire("000000000"), AsarIntegrityFuse::Off},
    {"TwiceFirstOn", Wire("000010000") + kCode + Wire("000000000"), AsarIntegrityFuse::On},
    {"TwiceSecondOn", Wire("000000000") + kCode + Wire("000010000"), AsarIntegrityFuse::On},
    {"TwiceUnknownThenOff", Wire("000010000", 2) + kCode + Wire("000000000"), AsarIntegrityFuse::Off},
    {"SentinelTextThenTheWire", kCode + kSentinel + "x" + Wire("000010000"), AsarIntegrityFuse::On},
    // The search goes on from within a sentinel's false start.
    {"HalfASentinelThenTheWire", "dL7pKGdnNz796Pbb" + Wire("000010000"), AsarIntegrityFuse::On},
};

class FuseWire : public testing::TestWithParam<WireCase> {};

TEST_P(FuseWire, FoundWhereverItLies) {
  const std::string& bytes = GetParam().executable;
  EXPECT_EQ(FindAsarIntegrityFuse({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}),
            GetParam().fuse);
}

INSTANTIATE_TEST_SUITE_P(Table, FuseWire, testing::ValuesIn(kWires), testing::PrintToStringParamName());

}  // namespace
