// Ends with status 0 before GoogleTest prints its closing line, as a test
// program under Wine does when another process terminates it or its
// prefix's server dies. Registered to fail: it passes only while such an end
// counts as a failure.
#include <gtest/gtest.h>

#include <cstdlib>

TEST(EndedEarly, ExitsWithStatusZeroBeforeTheClosingLine) { std::_Exit(0); }
