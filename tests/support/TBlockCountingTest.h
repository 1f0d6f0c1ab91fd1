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
  void TearDown() override
  {
    EXPECT_EQ(LiveAtStart + HeldByOthers, TGlobalBlockCounter::Live()) << "global blocks leaked";
  }

  // Blocks the test handed to someone who keeps them past the test (the
  // clipboard keeps the last block put on it).
  std::size_t HeldByOthers = 0;

private:
  std::size_t LiveAtStart = 0;
};
