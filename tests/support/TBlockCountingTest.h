// Base of the image tests: every test must leave as many global memory blocks
// alive as it found, so a block that its owner forgets shows as a failure.
#pragma once
#include "tests/support/TGlobalBlockCounter.h"
#include <gtest/gtest.h>

class TBlockCountingTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(TGlobalBlockCounter::Install());
    LiveAtStart = TGlobalBlockCounter::Live();
  }
  void TearDown() override { EXPECT_EQ(LiveAtStart, TGlobalBlockCounter::Live()) << "global blocks leaked"; }

private:
  std::size_t LiveAtStart = 0;
};
