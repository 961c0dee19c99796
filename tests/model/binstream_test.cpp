#include "model/binstream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const BINSTREAM& s) {
  return std::vector<uint8_t>(s.Buffer(), s.Buffer() + s.GetSize());
}

TEST(BinstreamTest, IntegerCodingTable) {
  struct Case {
    int32_t v;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {0, {139}},           {107, {246}},         {-107, {32}},
      {108, {247, 0}},      {1131, {250, 255}},   {-108, {251, 0}},
      {-1131, {254, 255}},  {1132, {255, 0, 0, 4, 108}},
      {-1132, {255, 0xFF, 0xFF, 0xFB, 0x94}},
      {INT32_MIN, {255, 0x80, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    BINSTREAM s(16);
    s.WriteInt(c.v);
    EXPECT_EQ(Bytes(s), c.bytes) << c.v;
    EXPECT_EQ(BINSTREAM::IntSize(c.v), int(c.bytes.size())) << c.v;
    s.Rewind();
    EXPECT_EQ(s.ReadInt(), c.v);
    EXPECT_FALSE(s.ReadPastEnd());
  }
  // Bytes below 32 read as themselves.
  uint8_t seven = 7;
  BINSTREAM r;
  r.Attach(&seven, 1);
  EXPECT_EQ(r.ReadInt(), 7);
}

TEST(BinstreamTest, FixedStreamOverflowIsVisibleThroughTheSize) {
  BINSTREAM s(4);
  s.WriteInt(5);
  s.WriteInt(1000);
  EXPECT_EQ(s.GetSize(), 3);
  s.WriteInt(100000);  // five bytes: not stored
  EXPECT_EQ(s.GetSize(), 8);
  EXPECT_GT(s.GetSize(), s.Capacity());
  s.WriteInt(1);  // past the capacity: nothing at all
  EXPECT_EQ(s.GetSize(), 8);
  s.WriteBlock("abc", 3);  // blocks always advance
  EXPECT_EQ(s.GetSize(), 11);
  EXPECT_EQ(s.Buffer()[0], 144);
}

TEST(BinstreamTest, GrowableStreamGrowsBy512Beyond) {
  BINSTREAM s;
  s.growable = true;
  s.WriteInt(100000);
  EXPECT_EQ(s.Capacity(), 5 + 512);
  std::string big(2000, 'x');
  s.WriteString(big.c_str());
  EXPECT_EQ(s.GetSize(), 5 + 5 + 2000);
  EXPECT_LE(s.GetSize(), s.Capacity());
  s.Rewind();
  EXPECT_EQ(s.ReadInt(), 100000);
  std::vector<char> back(2001);
  s.ReadString(back.data(), 2000);
  EXPECT_EQ(std::string(back.data()), big);
}

TEST(BinstreamTest, ReadingNeverPassesTheEnd) {
  const uint8_t three[] = {1, 2, 3};
  BINSTREAM s;
  s.Attach(three, 3);
  EXPECT_EQ(s.ReadByte(), 1);
  EXPECT_EQ(s.ReadByte(), 2);
  EXPECT_EQ(s.ReadByte(), 3);
  EXPECT_FALSE(s.ReadPastEnd());
  EXPECT_EQ(s.ReadByte(), 0);
  EXPECT_EQ(s.ReadInt(), 0);
  EXPECT_EQ(s.GetSize(), 3);
  EXPECT_TRUE(s.ReadPastEnd());

  // A four-byte integer cut short reads its missing bytes as zeros.
  const uint8_t cut[] = {255, 0x12, 0x34};
  s.Attach(cut, 3);
  EXPECT_EQ(s.ReadInt(), 0x12340000);
  EXPECT_TRUE(s.ReadPastEnd());

  // A block beyond the end is zero-filled.
  s.Attach(three, 3);
  uint8_t block[5] = {9, 9, 9, 9, 9};
  s.ReadBlock(block, 5);
  EXPECT_EQ(std::vector<uint8_t>(block, block + 5), (std::vector<uint8_t>{1, 2, 3, 0, 0}));
  EXPECT_EQ(s.GetSize(), 3);

  // Writing into a caller's buffer stores nothing.
  s.Attach(three, 3);
  s.WriteByte(77);
  EXPECT_EQ(three[0], 1);
}

TEST(BinstreamTest, Strings) {
  std::string hundred(100, 'a');
  hundred[62] = 'b';
  hundred[63] = 'c';
  BINSTREAM s(512);
  s.WriteString(hundred.c_str());
  s.WriteString(nullptr);
  s.WriteInt(42);
  int64_t written = s.GetSize();
  s.Rewind();

  char name[64];
  s.ReadString(name, 63);
  EXPECT_EQ(std::string(name), hundred.substr(0, 63));  // the 64th byte stays zero
  EXPECT_EQ(s.GetSize(), 1 + 100);  // cursor after all 100 bytes
  char none[8] = "xxxxxxx";
  s.ReadString(none, 7);
  EXPECT_EQ(none[0], 0);
  EXPECT_EQ(s.ReadInt(), 42);
  EXPECT_EQ(s.GetSize(), written);

  // A length that runs past the end skips only what is there.
  const uint8_t lying[] = {247, 100, 'a', 'b'};  // length 208
  s.Attach(lying, 4);
  s.ReadString(nullptr, 0);
  EXPECT_EQ(s.GetSize(), 4);
  EXPECT_TRUE(s.ReadPastEnd());
}

}  // namespace
