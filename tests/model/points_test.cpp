/*
 * Pins down the edge cases of the small helpers for rounding, points, rectangles, strings and byte
 * rows. The tests are independent of each other and compare results with literal values, so a
 * changed limit or rounding direction shows up at once. Much of the attention goes to 16- and
 * 32-bit limits, empty rectangles and null input. Only the directory test touches the disk, and it
 * removes the file it creates.
 */
#include "model/points.h"

#include <gtest/gtest.h>

#include <cstring>

#include "model/strings.h"

namespace {

TEST(RoundingTest, HalvesGoDown) {
  struct Case {
    double v;
    int32_t expected;
  };
  // Halves go towards minus infinity, not towards zero, so -2.5 becomes -3. Values outside the
  // 32-bit range stop at its ends.
  for (auto c : {Case{2.5, 2}, Case{-2.5, -3}, Case{2.51, 3}, Case{-2.49, -2}, Case{0.5, 0},
                 Case{-0.5, -1}, Case{7.0, 7}, Case{1e20, 2147483647}, Case{-1e20, INT32_MIN}})
    EXPECT_EQ(RoundHalfDown(c.v), c.expected) << c.v;
  EXPECT_EQ(RoundRealPoint({2.5, -2.5}), (IPOINT{2, -3}));
  EXPECT_EQ(RoundRealPoint({2.51, -2.49}), (IPOINT{3, -2}));
  // The products 1.5 and 2.5 are both halves and round down to 1 and 2.
  EXPECT_EQ(ScalePointRounded({3, 5}, 0.5), (IPOINT{1, 2}));
}

TEST(PointsTest, PackedShortPointsAndVectors) {
  SPOINT p(-2, 3);
  // x takes the low 16 bits and y the high ones; -2 is 0xFFFE.
  EXPECT_EQ(p.Pack(), 0x0003FFFEu);
  EXPECT_EQ(SPOINT::FromPacked(p.Pack()), p);
  EXPECT_EQ(ShortPointDiff(SPOINT(-32768, 0), SPOINT(1, 0)), SPOINT(32767, 0));  // wraps
  EXPECT_EQ(ShortPointCross(SPOINT(2, 0), SPOINT(0, 3)), 6);
  // The true sum, 2 * 32768 * 32768, is 2^31, one more than the largest 32-bit value.
  EXPECT_EQ(SPOINT(-32768, -32768).LengthSquared(), INT32_MIN);  // plain 32-bit wrap
  EXPECT_TRUE(ShortPointLessOrEqual(SPOINT(1, 1), SPOINT(1, 2)));
  EXPECT_FALSE(ShortPointLessOrEqual(SPOINT(1, 1), SPOINT(0, 2)));

  // Nearness is measured on each axis and includes the limit: the straight distance here is about
  // 4.24, yet 3 is enough.
  EXPECT_TRUE((IPOINT{0, 0}).IsNear({3, -3}, 3));
  EXPECT_FALSE((IPOINT{0, 0}).IsNear({3, -3}, 2));
  EXPECT_EQ(NormalizeVector({0, 0}), (DPOINT{0, 0}));
  DPOINT n = NormalizeVector({3, 4});
  EXPECT_DOUBLE_EQ(n.x, 0.6);
  EXPECT_DOUBLE_EQ(n.y, 0.8);
  // 65536 squared is 2^32, which is 0 in 32 bits and would make this vector look like a zero one.
  EXPECT_EQ(NormalizeVector({65536, 0}), (DPOINT{1, 0}));  // the zero test does not wrap
  EXPECT_EQ(NormalizeRealPoint({0, 0}), (DPOINT{0, 0}));
}

TEST(RectTest, NormalisedAndEmptyRectangles) {
  IRECT r;
  r.Set(10, 20, 5, 30);
  EXPECT_EQ(r, (IRECT{5, 20, 10, 30}));

  IRECT e;
  e.SetEmpty();
  EXPECT_EQ(e.ymax, -2147483647);
  // The empty state has its minimum above its maximum, so the first rectangle included replaces it
  // completely.
  e.Include(r);
  EXPECT_EQ(e, r);

  IRECT unit{0, 0, 1, 1};
  EXPECT_EQ(IRECT(unit).Inflate(2), (IRECT{-2, -2, 3, 3}));
  // Shrinking by 1 would give 1 to 0 on both axes. Such a result becomes the standard empty
  // rectangle, which later growth leaves empty.
  EXPECT_TRUE(IRECT(unit).Inflate(-1).IsEmpty());
  EXPECT_EQ(IRECT(unit).Inflate(-1), IRECT().SetEmpty());
  IRECT empty;
  empty.SetEmpty();
  EXPECT_EQ(IRECT(empty).Inflate(5), empty);
  EXPECT_EQ(IRECT(empty).Inflate(-5), empty);

  SRECT s;
  s.MakeEmpty();
  EXPECT_EQ(s, (SRECT{32767, 32767, -32767, -32767}));
  SRECT box{1, 2, 3, 4};
  EXPECT_EQ(s.Union(box), box);
  IRECT fromEmpty;
  // The corners are put in order during the conversion, so an empty short rectangle becomes a very
  // large one. Test for emptiness beforehand.
  fromEmpty.SetFromSRECT(SRECT().MakeEmpty());
  EXPECT_EQ(fromEmpty, (IRECT{-32767, -32767, 32767, 32767}));
}

TEST(OwnedStringTest, TrimmingCopies) {
  EXPECT_STREQ(StrDupTrimmed("name\r\n").Get(), "name");
  EXPECT_STREQ(StrDupTrimmed("keep  ").Get(), "keep  ");
  // Trailing control characters are removed but spaces stay. If nothing is left, the result is
  // null, not an empty string.
  EXPECT_EQ(StrDupTrimmed("\r\n\t").Get(), nullptr);
  EXPECT_EQ(StrDupTrimmed("").Get(), nullptr);
  EXPECT_EQ(StrDupTrimmed(nullptr).Get(), nullptr);
  EXPECT_STREQ(StrDupTrimmed("caf\xC3\xA9\n").Get(), "caf\xC3\xA9");  // high bytes are not control bytes

  OWNED_STRING field;
  EXPECT_STREQ(SetString(&field, "glyph\n"), "glyph");
  OWNED_STRING copy = field;
  // The copy has its own storage, so clearing the field below does not affect it.
  EXPECT_NE(copy.Get(), field.Get());
  EXPECT_EQ(SetString(&field, nullptr), nullptr);
  EXPECT_TRUE(field.IsNull());
  EXPECT_STREQ(copy.Get(), "glyph");
  FreeString(&copy);
  EXPECT_TRUE(copy.IsNull());
}

TEST(SignatureTextTest, NodeLettersAndPositions) {
  const char* text = "lXmY";  // a line letter, a capital, a move letter, a capital
  // Only the small letters count as nodes: l is node 0 at position 0, m is node 1 at position 2.
  EXPECT_EQ(NodeIndexAtPos(text, 2), 1);
  EXPECT_EQ(NodeIndexAtPos(text, 4), -1);
  EXPECT_EQ(NodeIndexAtPos(text, -1), -1);
  EXPECT_EQ(PosAfterNodes(text, 1), 1);
  EXPECT_EQ(PosAfterNodes(text, 0), 0);
  // The second node ends at position 3; asking for a third gives -1.
  EXPECT_EQ(PosAfterNodes(text, 2), 3);
  EXPECT_EQ(PosAfterNodes(text, 3), -1);
  EXPECT_EQ(PosAfterNodes(text, -1), -1);
  EXPECT_EQ(NodeIndexAtPos("\xE9m", 1), 0);  // bytes above 127 never count
}

}  // namespace

#include <cstdio>
#include <filesystem>

#include "model/utilities.h"

namespace {

TEST(UtilitiesTest, SafeDivideAndByteRows) {
  EXPECT_EQ(SafeDivide(7, 0), 0);
  EXPECT_EQ(SafeDivide(-7, 2), -3);
  // The true quotient, 2^31, does not fit in 32 bits, and a plain division would overflow.
  EXPECT_EQ(SafeDivide(INT32_MIN, -1), INT32_MIN);

  uint8_t row[] = {0xF0, 0x0F, 0xFF};
  const uint8_t mask[] = {0x3C, 0x3C, 0x00};
  AndBytes(row, mask, 3);
  EXPECT_EQ(row[0], 0x30);
  EXPECT_EQ(row[1], 0x0C);
  EXPECT_EQ(row[2], 0x00);
  // A count of 2 leaves the third byte alone; both others become 0x3C.
  OrBytes(row, mask, 2);
  EXPECT_EQ(row[0], 0x3C);
  XorBytes(row, mask, 1);
  EXPECT_EQ(row[0], 0x00);
  XorBytes(row, mask, 0);
  EXPECT_EQ(row[1], 0x3C);
}

TEST(UtilitiesTest, IsExistingDirectory) {
  std::string dir = testing::TempDir();
  EXPECT_EQ(IsExistingDirectory(dir.c_str()), 1);
  std::string file = dir + "/serivox-not-a-dir";
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // An existing path is not enough: a regular file gives 0, just like a missing path or null.
  EXPECT_EQ(IsExistingDirectory(file.c_str()), 0);
  std::filesystem::remove(file);
  EXPECT_EQ(IsExistingDirectory((dir + "/serivox-missing").c_str()), 0);
  EXPECT_EQ(IsExistingDirectory(nullptr), 0);
}

}  // namespace
