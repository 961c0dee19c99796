#include "model/weightvector.h"

#include <gtest/gtest.h>

#include "model/binstream.h"

namespace {

WEIGHTVECTOR Weights(std::initializer_list<double> xs) {
  WEIGHTVECTOR w(int32_t(xs.size()));
  int i = 0;
  for (double v : xs) w.x[i] = w.y[i] = v, ++i;
  return w;
}

TEST(WeightVectorTest, DefaultsAndMasters) {
  WEIGHTVECTOR w;
  EXPECT_EQ(w.count, 1);
  EXPECT_EQ(w.x[0], 1.0);
  EXPECT_EQ(w.y[0], 1.0);
  EXPECT_EQ(w.x[1], 0.0);
  WEIGHTVECTOR four(4);
  EXPECT_EQ(four.count, 4);
  EXPECT_EQ(four.SetMaster(2), 2);
  EXPECT_EQ(four.x[0], 0.0);
  EXPECT_EQ(four.x[2], 1.0);
  EXPECT_EQ(four.y[2], 1.0);
  EXPECT_EQ(four.count, 4);
  four.SetEqual();
  EXPECT_EQ(four.x[3], 0.25);
  WEIGHTVECTOR copy;
  copy.CopyFrom(&four);
  EXPECT_EQ(copy.count, 4);
  EXPECT_EQ(copy.y[1], 0.25);
  copy.CopyFrom(nullptr);
  EXPECT_EQ(copy.count, 4);
}

TEST(WeightVectorTest, IsAtMasterLooksAtXWeightsOnly) {
  EXPECT_EQ(Weights({1, 0, 0}).IsAtMaster(), 1);
  EXPECT_EQ(Weights({0.25, 0.75}).IsAtMaster(), 0);
  EXPECT_EQ(Weights({1.5, -0.5}).IsAtMaster(), 1);
}

TEST(WeightVectorTest, BlendsRoundOnlyTheFinalSum) {
  WEIGHTVECTOR half = Weights({0.5, 0.5});
  int16_t positive[] = {3, 4};
  int16_t negative[] = {-3, -4};
  EXPECT_EQ(half.BlendShortX(positive, 2), 3);  // 3.5 rounds down
  EXPECT_EQ(half.BlendShortX(negative, 2), -4);
  // Advance widths sit four bytes apart (width and height per master).
  int16_t metrics[] = {500, 700, 600, 800};
  EXPECT_EQ(half.BlendShortX(metrics, 4), 550);
  int32_t ints[] = {1, 2};
  EXPECT_EQ(half.BlendIntY(ints, 4), 1);
  double doubles[] = {1.0, 2.0};
  EXPECT_DOUBLE_EQ(half.BlendDoubleX(doubles, 8), 1.5);

  WEIGHTVECTOR skew = Weights({0.25, 0.75});
  skew.y[0] = 1.0;
  skew.y[1] = 0.0;
  SPOINT perMaster[] = {SPOINT(0, 10), SPOINT(100, 30)};
  EXPECT_EQ(skew.BlendPoint(perMaster), SPOINT(75, 10));

  WEIGHTVECTOR none(0);
  EXPECT_EQ(none.BlendShortX(positive, 2), 0);
}

TEST(WeightVectorTest, BinaryFormRoundTrip) {
  WEIGHTVECTOR w = Weights({0.25, 0.75});
  w.y[0] = 9.0;  // y weights are not written; reading sets both arrays
  BINSTREAM s(64);
  w.Write(s);
  s.Rewind();
  WEIGHTVECTOR back(1);
  back.Read(s);
  EXPECT_EQ(back.count, 2);
  EXPECT_EQ(back.x[0], 0.25);
  EXPECT_EQ(back.y[0], 0.25);
  EXPECT_EQ(back.x[1], 0.75);
  EXPECT_EQ(back.y[1], 0.75);

  WEIGHTVECTOR fine = Weights({0.123456789});
  s.Create(64);
  fine.Write(s);
  s.Rewind();
  back.Read(s);
  EXPECT_NEAR(back.x[0], 0.12345678, 1e-15);  // truncated to eight places
}

TEST(WeightVectorTest, ReadingOddCounts) {
  // A count below 1 changes only the count.
  BINSTREAM s(64);
  s.WriteInt(0);
  s.Rewind();
  WEIGHTVECTOR w = Weights({0.5, 0.5});
  w.Read(s);
  EXPECT_EQ(w.count, 0);
  EXPECT_EQ(w.x[1], 0.5);

  // More than sixteen: sixteen are kept, the rest are read and dropped.
  s.Create(256);
  s.WriteInt(18);
  for (int i = 0; i < 18; ++i) s.WriteInt(i * 1000000);
  s.WriteInt(77);
  s.Rewind();
  w.Read(s);
  EXPECT_EQ(w.count, 16);
  EXPECT_DOUBLE_EQ(w.x[15], 0.15);
  EXPECT_EQ(s.ReadInt(), 77);

  // A count that promises more weights than the stream holds stops at the end.
  s.Create(8);
  s.WriteInt(2000000000);
  s.Rewind();
  w.Read(s);
  EXPECT_EQ(w.count, 16);
  EXPECT_TRUE(s.ReadPastEnd());
}

}  // namespace
