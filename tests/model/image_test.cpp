/*
 * Checks one-bit images from the raw row layout up to sets of bitmaps saved in a binary stream.
 * The layers build on one another: pixels sit in padded rows, ImageBitBlt combines two images,
 * PACKEDIMAGE turns row bytes into run-length packets, and the stream functions store those
 * packets behind a width, height and byte count. Blits are judged against a slow pixel-by-pixel
 * model, packing and streaming against hand-worked bytes and round trips. Random tests use fixed
 * seeds, so a failing round can be replayed. Targets often hold earlier content first, to show
 * whether it is replaced, dropped or kept.
 */
#include "model/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "model/binstream.h"
#include "support/stream_bytes.h"
#include "model/packed_image.h"

namespace {

using fixtures::Written;

// The copy includes the padding bits at the end of the rows, so comparing two results is stricter
// than SamePixels. An image with dataSize 0 gives an empty vector, but one that has a size and no
// bits must not be passed.
std::vector<uint8_t> Bytes(const IMAGE& image) {
  return std::vector<uint8_t>(image.bits, image.bits + image.dataSize);
}

// An image 16 pixels wide (two bytes a row) holding exactly these bytes.
void MakeFromBytes(IMAGE& image, const std::vector<uint8_t>& bytes) {
  // The byte count must be even. Five bytes would give two rows, four bytes of storage, and the
  // memcpy below would still copy five.
  image.Create(16, int32_t(bytes.size() / 2));
  std::memcpy(image.bits, bytes.data(), bytes.size());
}

// Padding bits get random values too, so code that lets them leak into real pixels shows up in the
// comparisons.
void FillRandom(IMAGE& image, std::mt19937& rng) {
  for (int32_t i = 0; i < image.dataSize; ++i)
    image.bits[i] = uint8_t(rng());
}

// Every pixel of both images agrees (padding bits beyond the width are not pixels).
::testing::AssertionResult SamePixels(const IMAGE& a, const IMAGE& b) {
  // The sizes must match before the loop, because GetPixel answers 1 outside an image and a
  // smaller image could seem to agree there.
  if (a.width != b.width || a.height != b.height)
    return ::testing::AssertionFailure() << "sizes differ";
  for (int32_t y = 0; y < a.height; ++y) {
    for (int32_t x = 0; x < a.width; ++x) {
      if (a.GetPixel(x, y) != b.GetPixel(x, y))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
    }
  }
  return ::testing::AssertionSuccess();
}

// Counts allocations, to show that a reader refused a form before allocating.
struct CountingImage : IMAGE {
  int creates = 0;
  // Counts calls that go through virtual dispatch. A call spelled image.IMAGE::Create bypasses
  // this override, which lets a test prepare the image while creates stays 0.
  uint8_t* Create(int32_t w, int32_t h) override {
    ++creates;
    return IMAGE::Create(w, h);
  }
};

// SetSize records dimensions and returns the byte total without allocating, so bits stays null in
// each case. Rows are rounded up to 16-bit words.
TEST(Image, SetSizePadsRowsToWordsAndNeverGoesNegative) {
  struct Case {
    const char* name;
    int32_t w, h;
    int32_t width, height, rowBytes, dataSize;
  };
  // For 17 x 3 the row needs two words, so 4 bytes, and three rows make 12. A negative side
  // becomes 0, but the other side keeps its value: 17 x -3 still has rowBytes 4 with dataSize 0.
  const Case cases[] = {
      {"17 pixels need two words", 17, 3, 17, 3, 4, 12},
      {"16 pixels fill one word", 16, 1, 16, 1, 2, 2},
      {"one pixel still takes a word", 1, 2, 1, 2, 2, 4},
      {"no columns, no bytes", 0, 5, 0, 5, 0, 0},
      {"negative width counts as 0", -17, 3, 0, 3, 0, 0},
      {"negative height counts as 0", 17, -3, 17, 0, 4, 0},
      {"huge sides clamp without overflow", INT_MAX, INT_MAX, IMAGE::kMaxSide, IMAGE::kMaxSide,
       4096, 4096 * IMAGE::kMaxSide},
      {"most negative sides", INT_MIN, INT_MIN, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IMAGE image;
    EXPECT_EQ(image.SetSize(c.w, c.h), c.dataSize);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.rowBytes, c.rowBytes);
    EXPECT_EQ(image.dataSize, c.dataSize);
    EXPECT_EQ(image.bits, nullptr);
  }
}

// Where SetSize clamps a side above kMaxSide, Create throws the int 2005. Negative sides are not
// refused but count as 0.
TEST(Image, CreateRefusesOversizedSidesAndLeavesTheImageEmpty) {
  const std::pair<int32_t, int32_t> sizes[] = {
      {IMAGE::kMaxSide + 1, 1}, {1, IMAGE::kMaxSide + 1}, {INT_MAX, INT_MAX}};
  for (auto [w, h] : sizes) {
    IMAGE image;
    // The image owns bits before the refused call, so the null pointer and zero sizes checked
    // afterwards show that the old content is dropped as well.
    image.Create(8, 8);
    try {
      image.Create(w, h);
      ADD_FAILURE() << w << " x " << h << " was created";
    } catch (int code) {
      EXPECT_EQ(code, 2005);
    }
    EXPECT_EQ(image.bits, nullptr);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.dataSize, 0);
    EXPECT_EQ(image.owned, 0);
  }

  IMAGE negative;
  ASSERT_NE(negative.Create(-4, 9), nullptr);  // an image without columns, but with bits
  EXPECT_EQ(negative.width, 0);
  EXPECT_EQ(negative.dataSize, 0);
  EXPECT_EQ(negative.owned, 1);
}

// Pixel (x, y) lives in byte y * rowBytes + x / 8 under the mask 0x80 >> (x % 8). With 4 bytes a
// row, (3, 1) is byte 4 with mask 0x10 and (16, 2) is byte 10 with mask 0x80.
TEST(Image, PixelsRunMostSignificantBitFirst) {
  IMAGE image;
  image.Create(17, 3);
  image.Fill(0);
  struct Case {
    int32_t x, y;
    int32_t byte;
    uint8_t mask;
  };
  const Case cases[] = {{0, 0, 0, 0x80},  {9, 0, 1, 0x40}, {7, 0, 0, 0x01},
                        {16, 0, 2, 0x80}, {3, 1, 4, 0x10}, {16, 2, 10, 0x80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    image.SetPixel(c.x, c.y, 1);
    // The whole buffer is compared, so a write that also touches a neighbouring bit or row fails.
    // Clearing the pixel again returns the image to zeros for the next case.
    std::vector<uint8_t> expected(12, 0);
    expected[size_t(c.byte)] = c.mask;
    EXPECT_EQ(Bytes(image), expected);
    EXPECT_EQ(image.GetPixel(c.x, c.y), 1);
    image.SetPixel(c.x, c.y, 0);
    EXPECT_EQ(image.GetPixel(c.x, c.y), 0);
    EXPECT_EQ(Bytes(image), std::vector<uint8_t>(12, 0));
  }
}

TEST(Image, PointsOutsideAnswerOneAndAreNeverWritten) {
  IMAGE image;
  image.Create(10, 4);
  // With the image all zero, an answer of 1 can't have been read from its bits.
  image.Fill(0);
  const std::pair<int32_t, int32_t> outside[] = {{-1, 0},      {10, 0},      {0, -1}, {0, 4},
                                                 {INT_MIN, 2}, {INT_MAX, 2}, {12, 1}};
  for (auto [x, y] : outside) {
    EXPECT_EQ(image.GetPixel(x, y), 1) << x << ", " << y;
    image.SetPixel(x, y, 1);
  }
  // (12, 1) lies in row 1's padding byte: still outside, still untouched.
  EXPECT_EQ(Bytes(image), std::vector<uint8_t>(8, 0));

  // The point (1, 1) is inside the recorded size, but there is no buffer, so it has to answer like
  // a point outside.
  IMAGE sizedWithoutBits;
  sizedWithoutBits.SetSize(10, 4);
  EXPECT_EQ(sizedWithoutBits.GetPixel(1, 1), 1);
  sizedWithoutBits.SetPixel(1, 1, 0);  // nothing to write to
}

// Both ends of a span are inclusive: x1 = 2 and x2 = 5 set pixels 2, 3, 4 and 5. A span whose x1
// is greater than x2 draws nothing instead of being swapped.
TEST(Image, FillSpanIsClippedToTheImage) {
  struct Case {
    const char* name;
    int32_t x1, y, x2;
    int flag;
    int32_t firstSet, lastSet;  // pixels of row y expected set; firstSet > lastSet for none
  };
  const Case cases[] = {
      {"starts left of the image", -5, 0, 3, 1, 0, 3},
      {"reversed span", 5, 0, 2, 1, 1, 0},
      {"within one byte", 2, 1, 5, 1, 2, 5},
      {"across several bytes", 3, 1, 21, 1, 3, 21},
      {"ends right of the image", 17, 2, 1000, 1, 17, 29},
      {"whole row from extremes", INT_MIN, 2, INT_MAX, 1, 0, 29},
      {"row above", 0, -1, 29, 1, 1, 0},
      {"row below", 0, 3, 29, 1, 1, 0},
      {"wholly right of the image", 30, 0, 40, 1, 1, 0},
      {"byte boundaries exactly", 8, 0, 15, 1, 8, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int flag : {1, 0}) {
      IMAGE image;
      image.Create(30, 3);
      // The background is the opposite of the flag, so both setting and clearing are visible. A
      // 30-pixel row takes 4 bytes, and the low two bits of the last byte stand for columns 30 and
      // 31, which is why the padding check below uses the mask 0x03.
      image.Fill(!flag);
      image.FillSpan(c.x1, c.y, c.x2, flag);
      for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 30; ++x) {
          bool inSpan = y == c.y && x >= c.firstSet && x <= c.lastSet;
          ASSERT_EQ(image.GetPixel(x, y), inSpan ? flag : !flag) << x << ", " << y;
        }
      }
      // Padding past pixel 29 keeps what Fill put there.
      for (int32_t y = 0; y < 3; ++y)
        EXPECT_EQ(image.bits[y * 4 + 3] & 0x03, flag ? 0 : 3);
    }
  }
}

TEST(Image, CopyMoveAndAssignKeepPixelsAndOwnership) {
  std::mt19937 rng(7);
  IMAGE a;
  a.Create(21, 5);
  FillRandom(a, rng);

  IMAGE b;
  b.Create(3, 3);
  // Assign replaces both size and content: the 3 x 3 image becomes 21 x 5 with a buffer of its
  // own.
  b.Assign(a);
  EXPECT_NE(b.bits, a.bits);
  EXPECT_EQ(Bytes(b), Bytes(a));
  b.Assign(b);  // self-assignment keeps the bits
  EXPECT_EQ(Bytes(b), Bytes(a));

  IMAGE c;
  // The address is kept to show that MoveTo hands over the buffer itself, together with ownership,
  // and leaves the source empty.
  const uint8_t* moved = b.bits;
  b.MoveTo(c);
  EXPECT_EQ(c.bits, moved);
  EXPECT_EQ(c.owned, 1);
  EXPECT_EQ(b.bits, nullptr);
  EXPECT_EQ(b.width, 0);
  EXPECT_EQ(Bytes(c), Bytes(a));

  // Eight pixels still take a two-byte row, so two rows need these four bytes. 0xF0 sets pixels 0
  // to 3 of the first row. The final 0 passed to Attach marks the buffer as not owned.
  uint8_t borrowed[4] = {0xF0, 0, 0, 0};
  IMAGE view;
  view.Attach(8, 2, borrowed, 0);
  EXPECT_EQ(view.GetPixel(3, 0), 1);
  view.Free();  // a borrowed buffer is not freed (ASan would object)
  EXPECT_EQ(view.bits, nullptr);
}

// Applies a raster operation pixel by pixel, wherever both the source and the
// destination pixel lie inside their images.
void ReferenceBlit(IMAGE& d, int32_t x, int32_t y, int32_t w, int32_t h, const IMAGE& s, int32_t sx,
                   int32_t sy, uint32_t rop) {
  // The offsets i from i0 up to but not including i1 are those for which both sx + i and x + i lie
  // inside their images. With sx = -2, w = 6, a source 8 wide and x = 0 in a destination 16 wide,
  // i runs from 2 to 5. The sums are 64-bit because negating INT_MIN or subtracting it from a
  // width would overflow 32 bits.
  const int64_t i0 = std::max<int64_t>({0, -int64_t(sx), -int64_t(x)});
  const int64_t i1 = std::min<int64_t>({w, int64_t(s.width) - sx, int64_t(d.width) - x});
  const int64_t j0 = std::max<int64_t>({0, -int64_t(sy), -int64_t(y)});
  const int64_t j1 = std::min<int64_t>({h, int64_t(s.height) - sy, int64_t(d.height) - y});
  for (int64_t j = j0; j < j1; ++j) {
    for (int64_t i = i0; i < i1; ++i) {
      auto px = int32_t(sx + i), py = int32_t(sy + j), qx = int32_t(x + i), qy = int32_t(y + j);
      // A fatal assertion here leaves just this helper; the calling test goes on to its own
      // comparison with the failure already recorded.
      ASSERT_TRUE(px >= 0 && px < s.width && qx >= 0 && qx < d.width);
      ASSERT_TRUE(py >= 0 && py < s.height && qy >= 0 && qy < d.height);
      int sp = s.GetPixel(px, py), dp = d.GetPixel(qx, qy);
      // Starting from the destination pixel means that a code outside the four operations leaves
      // the image as it was.
      int out = dp;
      switch (rop) {
        case kSrcCopy:
          out = sp;
          break;
        case kSrcInvert:
          out = dp ^ sp;
          break;
        case kSrcAnd:
          out = dp & sp;
          break;
        case kSrcPaint:
          out = dp | sp;
          break;
        default:
          break;
      }
      d.SetPixel(qx, qy, out);
    }
  }
}

// The first four entries are the operations ReferenceBlit carries out, and the last two fall to
// its default branch, where the destination must not change. The order matters: a test that picks
// indices 0 to 3 gets real operations.
constexpr uint32_t kRops[] = {kSrcCopy, kSrcInvert, kSrcAnd, kSrcPaint, 0, 0x00AA0029};

// Compares ImageBitBlt with the model over random sizes, offsets and operations. The round number
// modulo 5 shapes the arguments so that each special path is met often rather than by chance.
TEST(ImageBitBlt, MatchesPixelByPixelReferenceOnRandomRectangles) {
  std::mt19937 rng(20240611);
  auto pick = [&](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
  };
  for (int round = 0; round < 4000; ++round) {
    IMAGE src, dst;
    src.Create(pick(1, 70), pick(1, 9));
    dst.Create(pick(1, 70), pick(1, 9));
    FillRandom(src, rng);
    FillRandom(dst, rng);
    // The ranges reach past both sides of images at most 70 x 9, and the sizes can be zero or
    // negative, so clipping and empty rectangles come up along with ordinary ones.
    int32_t x = pick(-20, 80), y = pick(-4, 12), sx = pick(-20, 80), sy = pick(-4, 12);
    int32_t w = pick(-3, 90), h = pick(-2, 12);
    switch (round % 5) {
      case 0:  // both on byte boundaries: the aligned path
        // Integer division truncates toward zero, so -20 becomes -16 and 75 becomes 72. Negative
        // offsets stay on a byte boundary too.
        x = x / 8 * 8;
        sx = sx / 8 * 8;
        break;
      case 1:  // whole rows of equally wide images: the block path
        // The destination is rebuilt with the source's width, which gives both images the same row
        // length. Its new buffer has to be filled again before use.
        dst.Create(src.width, dst.height);
        FillRandom(dst, rng);
        x = sx = 0;
        // Up to five columns more than the source has, so clipping must bring the width back to a
        // whole row.
        w = src.width + pick(0, 5);
        break;
      case 2:  // whole source rows into another width: aligned, but row by row
        x = sx = 0;
        w = src.width + pick(0, 5);
        break;
      default:
        break;  // any offsets: the shifting path
    }
    const uint32_t rop = kRops[size_t(pick(0, 5))];
    IMAGE expected;
    // The copy is taken after the switch, because case 1 replaces dst. Both blits then start from
    // the same pixels.
    expected.Assign(dst);
    ReferenceBlit(expected, x, y, w, h, src, sx, sy, rop);
    ImageBitBlt(&dst, x, y, w, h, &src, sx, sy, rop);
    // Pixels are compared rather than bytes, since a blit of whole bytes may change padding bits
    // that belong to no pixel.
    ASSERT_TRUE(SamePixels(dst, expected))
        << "round " << round << " rop " << std::hex << rop << std::dec << ": src " << src.width
        << "x" << src.height << " at (" << sx << ", " << sy << "), dst " << dst.width << "x"
        << dst.height << " at (" << x << ", " << y << "), " << w << " x " << h;
  }
}

TEST(ImageBitBlt, ClipsNegativeAndExtremeArguments) {
  std::mt19937 rng(3);
  struct Case {
    const char* name;
    int32_t x, y, w, h, sx, sy;
  };
  // Clipping at one image moves the start in the other. In the third case x = -5 and sx = 3, so
  // the first five columns are lost and destination column 0 takes source column 8. The row start
  // shifts likewise: y = -1 makes source row 1 land in row 0.
  const Case cases[] = {
      {"negative source x moves the destination right", 0, 0, 10, 4, -2, 0},
      {"negative source y moves the destination down", 0, 0, 10, 4, 0, -3},
      {"negative destination shifts the source", -5, -1, 20, 6, 3, 0},
      {"wholly right of the destination", 40, 0, 10, 4, 0, 0},
      {"wholly below the source", 0, 0, 10, 4, 0, 9},
      {"zero width", 0, 0, 0, 4, 0, 0},
      {"negative height", 0, 0, 8, -4, 0, 0},
      {"extreme destination", INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0},
      {"extreme negative source", 0, 0, INT_MAX, INT_MAX, INT_MIN, INT_MIN},
      {"extreme negative destination", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0},
      {"extreme width from the left", -3, -1, INT_MAX, INT_MAX, 1, 0},
      {"most negative size", 0, 0, INT_MIN, INT_MIN, INT_MIN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t rop : kRops) {
      IMAGE src, dst, expected;
      // Neither 27 nor 33 is a multiple of 8, so the last byte of a row mixes pixels with padding
      // in both images.
      src.Create(27, 7);
      dst.Create(33, 6);
      FillRandom(src, rng);
      FillRandom(dst, rng);
      expected.Assign(dst);
      ReferenceBlit(expected, c.x, c.y, c.w, c.h, src, c.sx, c.sy, rop);
      ImageBitBlt(&dst, c.x, c.y, c.w, c.h, &src, c.sx, c.sy, rop);
      ASSERT_TRUE(SamePixels(dst, expected)) << std::hex << rop;
    }
  }
}

TEST(ImageBitBlt, SourceColumnsLeftOfTheImageAreSkipped) {
  IMAGE src, dst;
  src.Create(8, 1);
  src.Fill(1);
  dst.Create(16, 1);
  dst.Fill(0);
  // The skipped columns use up part of the width: six were asked for, two lie left of the source
  // and four are copied. Counted from the most significant bit, pixels 2 to 5 make 00111100, or
  // 0x3C.
  ImageBitBlt(&dst, 0, 0, 6, 1, &src, -2, 0, kSrcCopy);
  // Source pixels 0..3 land at destination 2..5.
  EXPECT_EQ(dst.bits[0], 0x3C);
  EXPECT_EQ(dst.bits[1], 0x00);
}

// Source and destination are the same image, so a plain forward copy could read pixels it has
// already overwritten. Moving a row right by one that way would smear pixel 0 along the row.
TEST(ImageBitBlt, WithinOneImageReadsTheOriginalPixels) {
  std::mt19937 rng(11);
  auto pick = [&](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
  };
  for (int round = 0; round < 500; ++round) {
    IMAGE image, original, expected;
    image.Create(pick(1, 50), pick(1, 8));
    FillRandom(image, rng);
    // The model writes pixel by pixel and has no protection against overlap, so it reads from this
    // untouched copy instead of from the image it changes.
    original.Assign(image);
    expected.Assign(image);
    int32_t x = pick(-10, 50), y = pick(-3, 8), sx = pick(-10, 50), sy = pick(-3, 8);
    int32_t w = pick(0, 60), h = pick(0, 9);
    // Odd rounds put both offsets on byte boundaries, so overlap is tried with whole bytes as well
    // as with shifted ones.
    if (round % 2) {
      x = x / 8 * 8;
      sx = sx / 8 * 8;
    }
    const uint32_t rop = kRops[size_t(pick(0, 3))];
    ReferenceBlit(expected, x, y, w, h, original, sx, sy, rop);
    ImageBitBlt(&image, x, y, w, h, &image, sx, sy, rop);
    ASSERT_TRUE(SamePixels(image, expected)) << "round " << round;
  }
}

TEST(ImageBitBlt, MissingImagesOrBitsChangeNothing) {
  IMAGE src, dst, bare;
  src.Create(16, 2);
  src.Fill(1);
  dst.Create(16, 2);
  dst.Fill(0);
  // This image has a valid size but a null buffer, so checking the dimensions alone would not be
  // enough to stop a blit into or out of it.
  bare.SetSize(16, 2);
  ImageBitBlt(&dst, 0, 0, 16, 2, nullptr, 0, 0, kSrcCopy);
  ImageBitBlt(&dst, 0, 0, 16, 2, &bare, 0, 0, kSrcCopy);
  ImageBitBlt(nullptr, 0, 0, 16, 2, &src, 0, 0, kSrcCopy);
  ImageBitBlt(&bare, 0, 0, 16, 2, &src, 0, 0, kSrcCopy);
  EXPECT_EQ(Bytes(dst), std::vector<uint8_t>(4, 0));
  EXPECT_EQ(bare.bits, nullptr);
}

// Packs the bytes as the bits of an image two bytes wide.
std::vector<uint8_t> Packed(const std::vector<uint8_t>& bytes) {
  IMAGE image;
  MakeFromBytes(image, bytes);
  PACKEDIMAGE packed(image);
  // An image without bytes leaves the packed pointer null, which is reported as an empty vector.
  if (!packed.bytes) return {};
  return std::vector<uint8_t>(packed.bytes, packed.bytes + packed.byteCount);
}

std::vector<uint8_t> Repeat(size_t n, uint8_t b) {
  return std::vector<uint8_t>(n, b);
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

// No two neighbours are equal, so the packer finds no run. Values wrap after 255.
std::vector<uint8_t> Counting(size_t n) {
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i)
    out[i] = uint8_t(i);
  return out;
}

TEST(PackedImage, PacksRunsOfThreeOrMoreAndLiteralsOtherwise) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> packets;
  };
  // A packet starts with a signed header h. For h >= 0, h + 1 literal bytes follow; for a negative
  // h, the next byte is repeated 1 - h times. So 0x80 is -128 and gives 129 copies, 0xFE gives 3
  // and 0x7F announces 128 literals. With 131 nines and a four, one full repeat covers 129 bytes
  // and the remaining 9, 9, 4 go out as literals behind 0x02.
  const Case cases[] = {
      {"130 zeros: one packet of 129, the odd zero joins the literals",
       Concat({Repeat(130, 0x00), {0xFF, 0x12}}),
       {0x80, 0x00, 0x02, 0x00, 0xFF, 0x12}},
      {"two equal bytes between others stay literal", {1, 2, 2, 3}, {0x03, 1, 2, 2, 3}},
      {"a run of three is a repeat packet", {5, 5, 5, 7}, {0xFE, 5, 0x00, 7}},
      {"a run ending the data leaves a literal packet of its own",
       Repeat(130, 0x33),
       {0x80, 0x33, 0x00, 0x33}},
      {"a remainder of two joins the literal after it",
       Concat({Repeat(131, 9), {4}}),
       {0x80, 9, 0x02, 9, 9, 4}},
      {"two full repeat packets", Repeat(258, 0xAA), {0x80, 0xAA, 0x80, 0xAA}},
      {"129 plus a run of three", Repeat(132, 0x01), {0x80, 0x01, 0xFE, 0x01}},
      {"literals split at 128", Counting(130), Concat({{0x7F}, Counting(128), {0x01, 128, 129}})},
      {"literals are flushed before a run", {1, 2, 7, 7, 7, 7}, {0x01, 1, 2, 0xFD, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> packets = Packed(c.bytes);
    EXPECT_EQ(packets, c.packets);

    PACKEDIMAGE form;
    // The form is attached to the packets just produced, so the same bytes that matched the table
    // must also unpack to the input. The height is half the byte count because a row takes two
    // bytes.
    form.Attach(16, int32_t(c.bytes.size() / 2), int32_t(packets.size()), packets.data());
    IMAGE back;
    EXPECT_EQ(form.Unpack(back), 1);
    EXPECT_EQ(Bytes(back), c.bytes);
  }
}

TEST(PackedImage, RandomImagesRoundTripWithoutHeaderMinusOne) {
  std::mt19937 rng(99);
  for (int round = 0; round < 300; ++round) {
    IMAGE image;
    image.Create(int32_t(rng() % 200) + 1, int32_t(rng() % 40) + 1);
    // Runs of random lengths of a few byte values, so every packet kind occurs.
    for (int32_t i = 0; i < image.dataSize;) {
      // About a quarter of the runs are up to 300 bytes long, enough to exceed one repeat packet
      // of 129. The others are 1 to 4 bytes, around the length of three at which a run becomes a
      // repeat.
      int32_t run = int32_t(rng() % (rng() % 4 == 0 ? 300 : 4)) + 1;
      // Two thirds of the runs use the values 0 to 2, so neighbouring runs often share a value and
      // merge into a longer one.
      uint8_t b = uint8_t(rng() % 3 == 0 ? rng() : rng() % 3);
      for (; run > 0 && i < image.dataSize; --run)
        image.bits[i++] = b;
    }
    PACKEDIMAGE packed(image);
    EXPECT_EQ(packed.owned, 1);
    EXPECT_EQ(packed.width, image.width);
    EXPECT_EQ(packed.height, image.height);
    // Walks from header to header. A literal packet takes its header plus h + 1 bytes, so h + 2 in
    // total, and a repeat packet takes 2. Stepping wrongly would read data bytes as headers. A
    // header of -1 would mean two copies, which the packer leaves to literals.
    for (int32_t i = 0; i < packed.byteCount;) {
      auto header = int8_t(packed.bytes[i]);
      ASSERT_NE(header, -1) << "round " << round;
      i += header >= 0 ? header + 2 : 2;
    }
    IMAGE back;
    ASSERT_EQ(packed.Unpack(back), 1);
    ASSERT_EQ(Bytes(back), Bytes(image)) << "round " << round;
  }
}

TEST(PackedImage, UnpackStopsAtPacketsThatRunPastEitherEndAndZeroesTheRest) {
  struct Case {
    const char* name;
    std::vector<uint8_t> packets;  // for an image 16 x 4 (8 bytes)
    size_t covered;                // leading image bytes the packets fill with 0xAA
  };
  // A packet that does not fit is dropped whole, not cut short. After 0xFD has written 4 bytes,
  // 0xF8 asks for 9 with room for 4, so none of them is written and the tail stays zero. Unpacking
  // still counts as a success.
  const Case cases[] = {
      {"short data fills only what it covers", {0xFD, 0xAA}, 4},
      {"a lone literal byte", {0x00, 0xAA}, 1},
      {"repeat past the image", {0xFD, 0xAA, 0xF8, 0xAA}, 4},
      {"literal past the image", {0xFD, 0xAA, 0x05, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}, 4},
      {"literal past the packed bytes", {0xFD, 0xAA, 0x03, 0xAA, 0xAA}, 4},
      {"repeat header without its byte", {0xFD, 0xAA, 0xFE}, 4},
      {"literal header alone", {0x00}, 0},
      {"stray packet after a full image", {0xF9, 0xAA, 0x00, 0xAA}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PACKEDIMAGE form;
    form.Attach(16, 4, int32_t(c.packets.size()), c.packets.data());
    // The target held other bits before; none of them may show through.
    IMAGE image;
    image.Create(16, 4);
    image.Fill(1);
    EXPECT_EQ(form.Unpack(image), 1);
    ASSERT_EQ(image.dataSize, 8);
    std::vector<uint8_t> expected(8, 0x00);
    std::fill_n(expected.begin(), c.covered, 0xAA);
    EXPECT_EQ(Bytes(image), expected);
  }
}

TEST(PackedImage, EmptyBitmapPacksToNothingAndLeavesTheTargetAlone) {
  IMAGE target;
  target.Create(16, 2);
  target.Fill(0);
  // A value other than the fill makes clearing or refilling the target visible.
  target.bits[1] = 0x5A;
  const std::vector<uint8_t> before = Bytes(target);

  // Unlike packets that are too short, a form with no area does not clear the target: Unpack
  // returns 1 and touches nothing. A default-constructed form behaves the same way.
  for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{7, 0}}) {
    IMAGE empty;
    empty.Create(w, h);
    PACKEDIMAGE packed(empty);
    EXPECT_EQ(packed.byteCount, 0);
    EXPECT_EQ(packed.bytes, nullptr);
    EXPECT_EQ(packed.Unpack(target), 1);
    EXPECT_EQ(Bytes(target), before);
  }
  PACKEDIMAGE unsized;
  EXPECT_EQ(unsized.Unpack(target), 1);
  EXPECT_EQ(Bytes(target), before);
}

// Create throws for such a side, but Unpack reports it by returning 0. The target still loses its
// earlier 8 x 1 content.
TEST(PackedImage, UnpackOfAnOversizedFormFailsWithoutThrowing) {
  const uint8_t packets[] = {0x80, 0x00};
  PACKEDIMAGE form;
  form.Attach(IMAGE::kMaxSide + 1, 1, 2, packets);
  IMAGE image;
  image.Create(8, 1);
  EXPECT_EQ(form.Unpack(image), 0);
  EXPECT_EQ(image.bits, nullptr);
}

// Builds one set entry with an image of its own. A zero width or height is allowed and leaves no
// bytes to fill. The result is moved out, since the unique_ptr inside cannot be copied.
GLYPHBITMAP Bitmap(int16_t ppm, int16_t x, int16_t y, int16_t aux1, int16_t aux2, int32_t w,
                   int32_t h, std::mt19937& rng) {
  GLYPHBITMAP b;
  b.ppm = ppm;
  b.x = x;
  b.y = y;
  b.aux1 = aux1;
  b.aux2 = aux2;
  b.image = std::make_unique<IMAGE>();
  b.image->Create(w, h);
  FillRandom(*b.image, rng);
  return b;
}

void ExpectSameImage(const IMAGE* a, const IMAGE* b) {
  // Stops before the pointers are used if either is null. Callers must therefore leave out slots
  // that have no image.
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->width, b->width);
  EXPECT_EQ(a->height, b->height);
  EXPECT_EQ(Bytes(*a), Bytes(*b));
}

TEST(BitmapSet, FindReturnsTheFirstOfARepeatedSize) {
  std::mt19937 rng(1);
  BITMAPSET set;
  // Writing at index Count() extends the set by one slot, so this loop appends four bitmaps.
  for (int16_t ppm : {12, 16, 12, -1})
    set[set.Count()] = Bitmap(ppm, 0, 0, 0, 0, 4, 4, rng);
  // Size 12 sits in slots 0 and 2, and the lower one wins. The -1 asked for is an ordinary stored
  // size found in slot 3, whereas -1 as an answer means the size is not there.
  const std::pair<int32_t, int32_t> cases[] = {{12, 0}, {16, 1}, {-1, 3}, {9, -1}};
  for (auto [ppm, index] : cases)
    EXPECT_EQ(set.Find(ppm), index) << ppm;
  EXPECT_EQ(BITMAPSET().Find(12), -1);
}

TEST(BitmapSet, AssignCopiesImagesAndClearsAux) {
  std::mt19937 rng(5);
  BITMAPSET source;
  source[0] = Bitmap(12, 3, -4, 7, 9, 21, 5, rng);
  source[1] = Bitmap(16, -1, 2, -7, 1, 9, 3, rng);
  source[2].ppm = 20;  // a slot without an image

  BITMAPSET copy;
  // The target starts with an unrelated bitmap, which Assign must replace rather than add to: the
  // count ends at 3, not 4.
  copy[0] = Bitmap(99, 0, 0, 0, 0, 3, 3, rng);
  copy.Assign(&source);
  ASSERT_EQ(copy.Count(), 3);
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(copy[i].ppm, source[i].ppm);
    EXPECT_EQ(copy[i].x, source[i].x);
    EXPECT_EQ(copy[i].y, source[i].y);
    EXPECT_EQ(copy[i].aux1, 0);
    EXPECT_EQ(copy[i].aux2, 0);
    EXPECT_NE(copy[i].image.get(), source[i].image.get());
    ExpectSameImage(copy[i].image.get(), source[i].image.get());
  }
  EXPECT_EQ(copy[2].image, nullptr);
  EXPECT_EQ(source[0].aux1, 7);

  copy[0].image->Invert();  // the copy's images are its own
  EXPECT_NE(Bytes(*copy[0].image), Bytes(*source[0].image));

  // Self-assignment must not free the images it is about to copy. It still does the rest of
  // Assign's work, so aux1 falls from 7 to 0.
  source.Assign(&source);  // self-assignment keeps the bitmaps
  ASSERT_EQ(source.Count(), 3);
  EXPECT_EQ(source[0].aux1, 0);
  ASSERT_NE(source[0].image, nullptr);
  EXPECT_EQ(source[0].image->width, 21);

  source.Assign(nullptr);
  EXPECT_EQ(source.Count(), 0);
}

TEST(BitmapSet, WriteThenReadRestoresEveryFieldAndPixel) {
  std::mt19937 rng(8);
  BITMAPSET set;
  set[0] = Bitmap(12, 3, -4, 7, 9, 21, 5, rng);
  // The extreme 16-bit values show that signs and full ranges survive the stream. At 300 pixels a
  // row takes 38 bytes, so 40 rows make 1520 bytes and the data is far longer than one packet can
  // hold.
  set[1] = Bitmap(-1, INT16_MIN, INT16_MAX, INT16_MIN, INT16_MAX, 300, 40, rng);
  set[2] = Bitmap(16, 0, 0, 0, 0, 0, 5, rng);  // no columns
  set[3] = Bitmap(20, 1, 1, 1, 1, 16, 1, rng);
  std::memset(set[3].image->bits, 0, 2);  // packs to a repeat packet

  std::vector<uint8_t> form = Written([&](BINSTREAM& s) { EXPECT_EQ(set.Write(s), 1); });
  BINSTREAM s;
  s.Attach(form.data(), int32_t(form.size()));
  BITMAPSET back;
  // An earlier bitmap in the target shows that Read replaces the set's content.
  back[0] = Bitmap(5, 0, 0, 0, 0, 8, 8, rng);
  ASSERT_EQ(back.Read(s), 1);
  // Read must consume exactly what Write produced, or data stored after a set would be read from
  // the wrong place.
  EXPECT_EQ(s.BytesLeft(), 0);
  ASSERT_EQ(back.Count(), set.Count());
  for (int32_t i = 0; i < set.Count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back[i].ppm, set[i].ppm);
    EXPECT_EQ(back[i].x, set[i].x);
    EXPECT_EQ(back[i].y, set[i].y);
    EXPECT_EQ(back[i].aux1, set[i].aux1);
    EXPECT_EQ(back[i].aux2, set[i].aux2);
    ExpectSameImage(back[i].image.get(), set[i].image.get());
  }
}

TEST(BitmapSet, SlotWithoutImageReadsBackAsAnEmptyImage) {
  BITMAPSET set;
  // Indexing slot 0 of an empty set creates it, here with a null image. The stream has no mark for
  // a missing image, so reading gives an image object without size or bits.
  set[0].ppm = 14;
  std::vector<uint8_t> form = Written([&](BINSTREAM& s) { set.Write(s); });
  BINSTREAM s;
  s.Attach(form.data(), int32_t(form.size()));
  BITMAPSET back;
  ASSERT_EQ(back.Read(s), 1);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back[0].ppm, 14);
  ASSERT_NE(back[0].image, nullptr);
  EXPECT_EQ(back[0].image->bits, nullptr);
  EXPECT_EQ(back[0].image->width, 0);
}

// Writes the integers in the stream's own encoding and then the raw bytes. An image form is width,
// height and byte count followed by packets; a set form puts its count first and five numbers
// before each image.
std::vector<uint8_t> ImageForm(std::initializer_list<int32_t> ints,
                               const std::vector<uint8_t>& raw = {}) {
  return Written([&](BINSTREAM& s) {
    for (int32_t v : ints)
      s.WriteInt(v);
    s.WriteBlock(raw.data(), int32_t(raw.size()));
  });
}

TEST(ImageStream, FormsOfImpossibleSizesReadAsZeroWithoutAllocating) {
  struct Case {
    const char* name;
    std::vector<uint8_t> form;
  };
  // Four packed bytes hold at most two repeat packets, so 258 image bytes, far below what the
  // largest image needs. The reader can thus refuse a size from the numbers alone. In the last
  // case 16 x 2 needs four bytes and the count promises none.
  const Case cases[] = {
      {"empty stream", {}},
      {"truncated after the width", ImageForm({16})},
      {"width above the limit", ImageForm({IMAGE::kMaxSide + 1, 1, 2}, {0xFF, 0})},
      {"huge height", ImageForm({16, INT_MAX, 2}, {0xFF, 0})},
      {"negative width", ImageForm({-16, 2, 2}, {0xFD, 0})},
      {"negative height", ImageForm({16, -2, 2}, {0xFD, 0})},
      {"negative byte count", ImageForm({16, 2, -2}, {0xFD, 0})},
      {"byte count past the end", ImageForm({16, 2, 10}, {0xFD, 0, 0})},
      {"huge byte count", ImageForm({16, 2, INT_MAX}, {0xFD, 0})},
      {"the largest image from four bytes",
       ImageForm({IMAGE::kMaxSide, IMAGE::kMaxSide, 4}, {0x80, 0, 0x80, 0})},
      {"bytes but no packed bytes", ImageForm({16, 2, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingImage image;
    // The qualified call gives the image earlier content without raising creates. The checks below
    // then show both that nothing was allocated and that the old content is gone.
    image.IMAGE::Create(8, 1);
    BINSTREAM s;
    s.Attach(c.form.data(), int32_t(c.form.size()));
    EXPECT_EQ(ReadImageFromStream(image, s), 0);
    EXPECT_EQ(image.creates, 0);
    EXPECT_EQ(image.bits, nullptr);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_EQ(image.dataSize, 0);
  }
}

TEST(ImageStream, DamagedPacketsReadAsTheBytesTheyCoverAndZeroElsewhere) {
  struct Case {
    const char* name;
    std::vector<uint8_t> form;
    std::vector<uint8_t> bits;
  };
  // The size is plausible in these forms, so reading succeeds and damage costs just the bytes not
  // covered. 0xFF is -1 and repeats 0x3C twice: the reader accepts this header although the packer
  // does not write it. In the second case 0xFB asks for 6 bytes with 3 left and is dropped.
  const Case cases[] = {
      {"packets too short for the image", ImageForm({16, 2, 2}, {0xFF, 0x3C}), {0x3C, 0x3C, 0, 0}},
      {"repeat past the image", ImageForm({16, 2, 4}, {0x00, 0x11, 0xFB, 0x22}), {0x11, 0, 0, 0}},
      {"literal cut off by the byte count", ImageForm({16, 1, 2}, {0x01, 7}), {0, 0}},
      {"stray packet after a full image",
       ImageForm({16, 1, 4}, {0xFF, 0x5A, 0x00, 0x77}),
       {0x5A, 0x5A}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BINSTREAM s;
    s.Attach(c.form.data(), int32_t(c.form.size()));
    IMAGE image;
    ASSERT_EQ(ReadImageFromStream(image, s), 1);
    EXPECT_EQ(Bytes(image), c.bits);
    // The whole byte count is consumed, so what follows the form reads on.
    EXPECT_EQ(s.BytesLeft(), 0);
  }
}

TEST(ImageStream, FormsWithoutBytesKeepTheirSize) {
  struct Case {
    int32_t w, h;
    bool hasBits;
  };
  // A zero area is valid and keeps its dimensions. With one side nonzero the image read back has a
  // buffer, though dataSize is 0; at 0 x 0 it has none.
  for (Case c : {Case{0, 0, false}, Case{0, 5, true}, Case{9, 0, true}}) {
    IMAGE image;
    image.Create(c.w, c.h);
    std::vector<uint8_t> form = Written([&](BINSTREAM& s) { WriteImageToStream(image, s); });
    EXPECT_EQ(form, ImageForm({c.w, c.h, 0}));
    BINSTREAM s;
    s.Attach(form.data(), int32_t(form.size()));
    IMAGE back;
    ASSERT_EQ(ReadImageFromStream(back, s), 1);
    EXPECT_EQ(back.width, c.w);
    EXPECT_EQ(back.height, c.h);
    EXPECT_EQ(back.bits != nullptr, c.hasBits);
  }
}

TEST(BitmapSet, MalformedFormsReadAsZeroAndLeaveTheSetEmpty) {
  std::mt19937 rng(4);
  BITMAPSET good;
  good[0] = Bitmap(12, 1, 2, 3, 4, 16, 2, rng);
  const std::vector<uint8_t> one = Written([&](BINSTREAM& s) { good.Write(s); });
  // Without its count, this body can be placed behind other counts to build forms that promise
  // more bitmaps than they hold.
  const std::vector<uint8_t> oneBody(one.begin() + 1, one.end());  // the count is one byte

  struct Case {
    const char* name;
    std::vector<uint8_t> form;
  };
  // A bitmap needs eight numbers: ppm, x, y, aux1, aux2, width, height and byte count. 40000 and
  // -40000 lie outside the 16-bit fields and are refused instead of being cut down. In the last
  // case the first bitmap is sound, but the second promises 9 bytes and has 2, so the first must
  // be discarded too.
  const Case cases[] = {
      {"empty stream", {}},
      {"negative count", ImageForm({-1})},
      {"count beyond the bytes left", Concat({ImageForm({1000}), oneBody})},
      {"second bitmap missing", Concat({ImageForm({2}), oneBody, ImageForm({0, 0, 0, 0})})},
      {"ppm beyond 16 bits", ImageForm({1, 40000, 0, 0, 0, 0, 0, 0, 0})},
      {"aux2 beyond 16 bits", ImageForm({1, 12, 0, 0, 0, -40000, 0, 0, 0})},
      {"malformed image in the second bitmap",
       Concat({ImageForm({2}), oneBody, ImageForm({12, 0, 0, 0, 0, 16, 2, 9}, {0xFD, 0})})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BITMAPSET set;
    set[0] = Bitmap(5, 0, 0, 0, 0, 8, 8, rng);
    BINSTREAM s;
    s.Attach(c.form.data(), int32_t(c.form.size()));
    EXPECT_EQ(set.Read(s), 0);
    EXPECT_EQ(set.Count(), 0);
  }

  // A count of zero is a valid form: Read returns 1, yet the earlier bitmap is still removed.
  BITMAPSET set;
  set[0] = Bitmap(5, 0, 0, 0, 0, 8, 8, rng);
  std::vector<uint8_t> none = ImageForm({0});
  BINSTREAM s;
  s.Attach(none.data(), int32_t(none.size()));
  EXPECT_EQ(set.Read(s), 1);
  EXPECT_EQ(set.Count(), 0);
}

}  // namespace
