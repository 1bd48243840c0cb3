/*
 * Tests for DaArray's capacity growth and for where InsertAt puts items. Capacity goes from old to
 * old * 2 + 1, so 8 becomes 17 and then 35; an InsertAt index below zero or at Count() appends.
 */
#include "dalib/da_array.h"

#include <gtest/gtest.h>

TEST(DaArray, GrowsEightSeventeenThirtyFive) {
  DaArray<int> a(8);
  EXPECT_EQ(a.Capacity(), 8);
  for (int i = 0; i < 8; ++i)
    *a.Append() = i;
  EXPECT_EQ(a.Capacity(), 8);
  *a.Append() = 8;
  // The ninth Append overflows the 8 slots, so capacity grows to 8 * 2 + 1 = 17.
  EXPECT_EQ(a.Capacity(), 17);
  for (int i = 9; i < 18; ++i)
    *a.Append() = i;
  EXPECT_EQ(a.Capacity(), 35);
  EXPECT_EQ(a.Count(), 18);
  EXPECT_EQ(a[17], 17);
}

TEST(DaArray, InsertAtOutOfRangeAppends) {
  DaArray<int> a(2);
  *a.Append() = 1;
  *a.InsertAt(-1) = 2;
  *a.InsertAt(a.Count()) = 3;
  *a.InsertAt(0) = 0;
  ASSERT_EQ(a.Count(), 4);
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a[1], 1);
  EXPECT_EQ(a[2], 2);
  EXPECT_EQ(a[3], 3);
  a.RemoveAt(1);
  EXPECT_EQ(a[1], 2);
}
