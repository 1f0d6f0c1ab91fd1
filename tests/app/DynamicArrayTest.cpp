// The tooltip table's growable array: records kept in order across each
// growth of its block, copies out of range refused, and an array that
// cannot grow says so and stays as it was.
#include <windows.h>
#include <gtest/gtest.h>
#include <climits>
#include <cstring>
#include "app/TDynamicArray.h"

namespace {

struct TRecord {
  int Id;
  char Text[20];
};

TRecord Make(int id)
{
  TRecord r{};
  r.Id = id;
  std::memset(r.Text, 'a' + id % 26, sizeof r.Text - 1);
  return r;
}

TEST(DynamicArrayTest, RecordsStayInOrderAcrossEveryGrowth)
{
  // Growth at every add, every second, every third and every seventh.
  for (int step : {1, 2, 3, 7}) {
    TDynamicArray array(sizeof(TRecord), step);
    EXPECT_EQ(0, array.GetCount());
    for (int i = 0; i < 25; ++i) {
      const TRecord r = Make(i);
      ASSERT_EQ(i, array.Add(&r)) << "step " << step;
    }
    EXPECT_EQ(25, array.GetCount());
    for (int i = 0; i < 25; ++i) {
      TRecord out{};
      ASSERT_TRUE(array.Get(i, &out)) << "step " << step << ", record " << i;
      const TRecord expected = Make(i);
      EXPECT_EQ(0, std::memcmp(&expected, &out, sizeof out)) << "step " << step << ", record " << i;
    }
  }
}

TEST(DynamicArrayTest, ACopyOutOfRangeIsRefusedAndLeavesTheRecordAlone)
{
  TDynamicArray array(sizeof(TRecord), 2);
  TRecord out = Make(9);
  const TRecord before = out;
  struct TCase {
    int Records;
    int Index;
  };
  for (const TCase& c : {TCase{0, 0}, TCase{0, -1}, TCase{1, 1}, TCase{3, 3}, TCase{3, -1}, TCase{3, INT_MAX}}) {
    while (array.GetCount() < c.Records) {
      const TRecord r = Make(array.GetCount());
      array.Add(&r);
    }
    EXPECT_FALSE(array.Get(c.Index, &out)) << c.Records << " records, index " << c.Index;
    EXPECT_EQ(0, std::memcmp(&before, &out, sizeof out));
  }
}

TEST(DynamicArrayTest, SizesBelowOneAreOneByteAndOneRecord)
{
  TDynamicArray array(0, 0);
  const char bytes[] = {'x', 'y', 'z'};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(i, array.Add(&bytes[i]));
  for (int i = 0; i < 3; ++i) {
    char out = 0;
    ASSERT_TRUE(array.Get(i, &out));
    EXPECT_EQ(bytes[i], out);
  }
}

TEST(DynamicArrayTest, ABlockNoMachineCanGiveIsRefusedAndTheArrayStaysEmpty)
{
  // INT_MAX records of INT_MAX bytes: more than any address space holds.
  TDynamicArray array(INT_MAX, INT_MAX);
  const char record = 'r';
  EXPECT_EQ(-1, array.Add(&record));
  EXPECT_EQ(0, array.GetCount());
  char out = 0;
  EXPECT_FALSE(array.Get(0, &out));
  EXPECT_EQ(-1, array.Add(&record)) << "the second try fails as the first";
  EXPECT_EQ(0, array.GetCount());
}

} // namespace
