// Pictures from outside: PNG, GIF and JPEG decoded into 32-bit bitmaps, and
// everything else refused before a decoder sees it: another kind, a size
// above the limit, a file cut short, data the decoder rejects.
#include "platform/picture_decode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace pr = gfx::picture_result;
using Bytes = std::vector<uint8_t>;

// Written by a few lines of Python with zlib: 2 x 2 RGBA, red, green / blue
// and a fully transparent pixel whose colour (10, 20, 30) must not show.
const uint8_t kPng2x2[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d,
    0x24, 0x00, 0x00, 0x00, 0x15, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
    0x1f, 0x0c, 0x81, 0xf4, 0x7f, 0x2e, 0x11, 0x39, 0x06, 0x00, 0x40, 0x72, 0x06, 0x37, 0x2e, 0xc4,
    0x5a, 0xd2, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};
// Made by ImageMagick from a 3 x 2 PPM: red, green, blue / yellow, black, white.
const uint8_t kGif3x2[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x03, 0x00, 0x02, 0x00, 0xf2, 0x05, 0x00, 0x00, 0x00, 0x00,
    0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0xff, 0xff, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
    0x00, 0x00, 0x03, 0x00, 0x02, 0x00, 0x00, 0x03, 0x04, 0x18, 0x42, 0x03, 0x95, 0x00, 0x3b,
};
// ImageMagick, quality 95 without chroma subsampling, from a 16 x 8 PPM whose
// left half is red and right half blue.
const uint8_t kJpeg16x8[] = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x02,
    0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x02, 0x02, 0x04, 0x03, 0x02, 0x02, 0x02, 0x02, 0x05, 0x04,
    0x04, 0x03, 0x04, 0x06, 0x05, 0x06, 0x06, 0x06, 0x05, 0x06, 0x06, 0x06, 0x07, 0x09, 0x08, 0x06,
    0x07, 0x09, 0x07, 0x06, 0x06, 0x08, 0x0b, 0x08, 0x09, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x06, 0x08,
    0x0b, 0x0c, 0x0b, 0x0a, 0x0c, 0x09, 0x0a, 0x0a, 0x0a, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x02, 0x02,
    0x02, 0x02, 0x02, 0x02, 0x05, 0x03, 0x03, 0x05, 0x0a, 0x07, 0x06, 0x07, 0x0a, 0x0a, 0x0a, 0x0a,
    0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
    0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
    0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0xff, 0xc0,
    0x00, 0x11, 0x08, 0x00, 0x08, 0x00, 0x10, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11,
    0x01, 0xff, 0xc4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xc4, 0x00,
    0x16, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x0a, 0x08, 0x09, 0xff, 0xc4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xda, 0x00, 0x0c, 0x03,
    0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3f, 0x00, 0x17, 0xa5, 0x36, 0xfe, 0x08, 0x65, 0x50,
    0x35, 0xef, 0xff, 0xd9,
};
// The 3 x 2 picture as ImageMagick writes a BMP.
const uint8_t kBmp3x2[] = {
    0x42, 0x4d, 0xa2, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x8a, 0x00, 0x00, 0x00, 0x7c,
    0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x18, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0xff,
    0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0x42, 0x47, 0x52, 0x73, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00,
    0x00, 0x00, 0xff, 0x00, 0xff, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00,
};

template <size_t N>
Bytes Of(const uint8_t (&bytes)[N]) {
  return Bytes(bytes, bytes + N);
}

void PutBig16(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}

void PutBig32(Bytes& b, size_t at, uint32_t v) {
  PutBig16(b, at, v >> 16);
  PutBig16(b, at + 2, v & 0xFFFF);
}

void PutLittle16(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

size_t FindJpegFrameHeader(const Bytes& b) {
  for (size_t i = 0; i + 1 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == 0xC0) return i;
  return b.size();
}

// The picture with its header's size replaced: PNG's IHDR, GIF's logical
// screen, JPEG's frame header.
Bytes WithSize(Bytes b, uint32_t width, uint32_t height) {
  if (b[0] == 0x89) {
    PutBig32(b, 16, width);
    PutBig32(b, 20, height);
  } else if (b[0] == 'G') {
    PutLittle16(b, 6, width);
    PutLittle16(b, 8, height);
  } else {
    const size_t sof = FindJpegFrameHeader(b);
    PutBig16(b, sof + 5, height);
    PutBig16(b, sof + 7, width);
  }
  return b;
}

struct Decoded {
  int result = -1;
  std::unique_ptr<gfx::Bitmap> bitmap;
};

Decoded Decode(const Bytes& b) {
  Decoded d;
  d.result = gfx::DecodePicture(b.data(), b.size(), &d.bitmap);
  return d;
}

struct Kind {
  const char* name;
  Bytes bytes;
  gfx::PictureFormat format;
  int32_t width;
  int32_t height;
};

std::vector<Kind> Kinds() {
  return {{"png", Of(kPng2x2), gfx::PictureFormat::kPng, 2, 2},
          {"gif", Of(kGif3x2), gfx::PictureFormat::kGif, 3, 2},
          {"jpeg", Of(kJpeg16x8), gfx::PictureFormat::kJpeg, 16, 8}};
}

TEST(PictureDecodeTest, EachKindDecodesIntoThirtyTwoBitsAtItsHeaderSize) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    gfx::PictureInfo info;
    ASSERT_EQ(gfx::ReadPictureInfo(kind.bytes.data(), kind.bytes.size(), &info), pr::kOk);
    EXPECT_EQ(info.format, kind.format);
    EXPECT_EQ(info.width, kind.width);
    EXPECT_EQ(info.height, kind.height);
    const Decoded d = Decode(kind.bytes);
    ASSERT_EQ(d.result, pr::kOk);
    ASSERT_NE(d.bitmap, nullptr);
    EXPECT_EQ(d.bitmap->bitsPerPixel(), 32);
    EXPECT_EQ(d.bitmap->width(), kind.width);
    EXPECT_EQ(d.bitmap->height(), kind.height);
    // The fourth byte of every pixel is unused, hence 0.
    for (int32_t y = 0; y < d.bitmap->height(); ++y)
      for (int32_t x = 0; x < d.bitmap->width(); ++x)
        EXPECT_EQ(d.bitmap->bits()[size_t(y) * size_t(d.bitmap->bytesPerRow()) + size_t(x) * 4 + 3],
                  0)
            << x << "," << y;
  }
}

TEST(PictureDecodeTest, PngAndGifPixelsComeOutExactly) {
  struct Pixel {
    const uint8_t* bytes;
    size_t size;
    int32_t x, y;
    gfx::Color want;
  };
  const Pixel pixels[] = {
      {kPng2x2, sizeof kPng2x2, 0, 0, gfx::Rgb(255, 0, 0)},
      {kPng2x2, sizeof kPng2x2, 1, 0, gfx::Rgb(0, 255, 0)},
      {kPng2x2, sizeof kPng2x2, 0, 1, gfx::Rgb(0, 0, 255)},
      // Fully transparent: the page's white, not the pixel's stored colour.
      {kPng2x2, sizeof kPng2x2, 1, 1, gfx::Rgb(255, 255, 255)},
      {kGif3x2, sizeof kGif3x2, 0, 0, gfx::Rgb(255, 0, 0)},
      {kGif3x2, sizeof kGif3x2, 1, 0, gfx::Rgb(0, 255, 0)},
      {kGif3x2, sizeof kGif3x2, 2, 0, gfx::Rgb(0, 0, 255)},
      {kGif3x2, sizeof kGif3x2, 0, 1, gfx::Rgb(255, 255, 0)},
      {kGif3x2, sizeof kGif3x2, 1, 1, gfx::Rgb(0, 0, 0)},
      {kGif3x2, sizeof kGif3x2, 2, 1, gfx::Rgb(255, 255, 255)},
  };
  for (const Pixel& p : pixels) {
    const Decoded d = Decode(Bytes(p.bytes, p.bytes + p.size));
    ASSERT_EQ(d.result, pr::kOk);
    EXPECT_EQ(d.bitmap->GetPixel(p.x, p.y), p.want)
        << (p.bytes == kPng2x2 ? "png " : "gif ") << p.x << "," << p.y;
  }
}

TEST(PictureDecodeTest, JpegColoursComeOutNearTheirSource) {
  const Decoded d = Decode(Of(kJpeg16x8));
  ASSERT_EQ(d.result, pr::kOk);
  struct Near {
    int32_t x, y;
    gfx::Color want;
  };
  for (const Near& n : {Near{2, 4, gfx::Rgb(255, 0, 0)}, Near{13, 4, gfx::Rgb(0, 0, 255)}}) {
    const gfx::Color got = d.bitmap->GetPixel(n.x, n.y);
    EXPECT_LE(std::abs(gfx::Red(got) - gfx::Red(n.want)), 12) << n.x;
    EXPECT_LE(std::abs(gfx::Green(got) - gfx::Green(n.want)), 12) << n.x;
    EXPECT_LE(std::abs(gfx::Blue(got) - gfx::Blue(n.want)), 12) << n.x;
  }
}

TEST(PictureDecodeTest, SizesAboveTheLimitAreRefusedFromTheHeaderAlone) {
  struct Claim {
    uint32_t width, height;
  };
  const Claim claims[] = {{5000, 5000}, {4097, 1}, {1, 4097}};
  for (const Kind& kind : Kinds()) {
    for (const Claim& c : claims) {
      const Bytes whole = WithSize(kind.bytes, c.width, c.height);
      // The header cut right after the size answers the same.
      const size_t headerEnd = kind.format == gfx::PictureFormat::kPng ? 24
                               : kind.format == gfx::PictureFormat::kGif
                                   ? 10
                                   : FindJpegFrameHeader(whole) + 9;
      const Bytes header(whole.begin(), whole.begin() + std::ptrdiff_t(headerEnd));
      SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(c.width) + "x" +
                   std::to_string(c.height));
      gfx::PictureInfo info;
      EXPECT_EQ(gfx::ReadPictureInfo(whole.data(), whole.size(), &info), pr::kTooLarge);
      const Decoded d = Decode(whole);
      EXPECT_EQ(d.result, pr::kTooLarge);
      EXPECT_EQ(d.bitmap, nullptr);
      EXPECT_EQ(Decode(header).result, pr::kTooLarge);
    }
    // The limit itself is allowed: what is read next decides.
    const Bytes limit = WithSize(kind.bytes, 4096, 4096);
    gfx::PictureInfo info;
    EXPECT_NE(gfx::ReadPictureInfo(limit.data(), limit.size(), &info), pr::kTooLarge) << kind.name;
  }
  // A GIF's first image larger than the limit, on a small screen.
  Bytes gif = Of(kGif3x2);
  size_t descriptor = 0;
  for (size_t i = 13 + 24; i < gif.size(); ++i)
    if (gif[i] == 0x2C) {
      descriptor = i;
      break;
    }
  ASSERT_NE(descriptor, 0u);
  PutLittle16(gif, descriptor + 5, 5000);
  EXPECT_EQ(Decode(gif).result, pr::kTooLarge);
}

TEST(PictureDecodeTest, OtherKindsAreRefusedUntried) {
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\" height=\"2\"/>";
  const Bytes others[] = {
      Of(kBmp3x2),
      {},
      Bytes(svg.begin(), svg.end()),
      {'R', 'I', 'F', 'F', 30, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' '},
      {'G', 'I', 'F', '8', '8', 'a', 1, 0, 1, 0, 0, 0, 0, ';'},
      // A PNG signature one byte off.
      {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, 0x0b, 0, 0, 0, 13, 'I', 'H', 'D', 'R'},
      // JPEG's start marker without a marker after it.
      {0xFF, 0xD8, 0x00, 0x00},
  };
  for (size_t i = 0; i < std::size(others); ++i) {
    gfx::PictureInfo info;
    EXPECT_EQ(gfx::ReadPictureInfo(others[i].data(), others[i].size(), &info), pr::kUnknownFormat)
        << i;
    const Decoded d = Decode(others[i]);
    EXPECT_EQ(d.result, pr::kUnknownFormat) << i;
    EXPECT_EQ(d.bitmap, nullptr) << i;
  }
}

TEST(PictureDecodeTest, EveryFileCutShortIsRefused) {
  for (const Kind& kind : Kinds()) {
    // A GIF is whole once its first image has ended: its last byte, the
    // trailer, may be missing.
    const size_t whole =
        kind.format == gfx::PictureFormat::kGif ? kind.bytes.size() - 1 : kind.bytes.size();
    for (size_t n = 0; n < whole; ++n) {
      const Decoded d = Decode(Bytes(kind.bytes.begin(), kind.bytes.begin() + std::ptrdiff_t(n)));
      EXPECT_NE(d.result, pr::kOk) << kind.name << " cut to " << n;
      EXPECT_EQ(d.bitmap, nullptr) << kind.name << " cut to " << n;
    }
    EXPECT_EQ(Decode(Bytes(kind.bytes.begin(), kind.bytes.begin() + std::ptrdiff_t(whole))).result,
              pr::kOk)
        << kind.name;
  }
}

// The fuzz target's seeds, written by fuzz/picture_read_seeds.sh from one
// 6 x 4 picture of stripes: red, green, blue, yellow, black, white.
TEST(PictureDecodeTest, TheVariantsOfEachKindDecode) {
  const gfx::Color stripes[] = {gfx::Rgb(255, 0, 0), gfx::Rgb(0, 255, 0),
                                gfx::Rgb(0, 0, 255), gfx::Rgb(255, 255, 0),
                                gfx::Rgb(0, 0, 0),   gfx::Rgb(255, 255, 255)};
  struct Seed {
    const char* file;
    int32_t width, height;
    bool exactStripes;  // every pixel as the source had it
  };
  const Seed seeds[] = {
      {"rgb.png", 6, 4, true},           {"palette.png", 6, 4, true},
      {"interlaced.png", 6, 4, true},    {"grey16.png", 6, 4, false},
      {"transparent.png", 6, 4, false},  {"stripes.gif", 6, 4, true},
      {"interlaced.gif", 6, 4, true},    {"animated.gif", 6, 4, true},
      {"offset_frame.gif", 8, 8, false}, {"baseline.jpg", 6, 4, false},
      {"progressive.jpg", 6, 4, false},  {"grey.jpg", 6, 4, false},
  };
  for (const Seed& seed : seeds) {
    std::ifstream in(std::string(SERIVOX_PICTURE_SEEDS) + seed.file, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << seed.file;
    const Decoded d = Decode(bytes);
    ASSERT_EQ(d.result, pr::kOk) << seed.file;
    EXPECT_EQ(d.bitmap->width(), seed.width) << seed.file;
    EXPECT_EQ(d.bitmap->height(), seed.height) << seed.file;
    if (!seed.exactStripes) continue;
    // An animated GIF shows its first frame; the second is the negative.
    for (int32_t y = 0; y < seed.height; ++y)
      for (int32_t x = 0; x < seed.width; ++x)
        EXPECT_EQ(d.bitmap->GetPixel(x, y), stripes[x]) << seed.file << " " << x << "," << y;
  }
  // Transparent red shows the page's white; the rest stays.
  std::ifstream in(std::string(SERIVOX_PICTURE_SEEDS) + "transparent.png", std::ios::binary);
  const Decoded d =
      Decode(Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  ASSERT_EQ(d.result, pr::kOk);
  EXPECT_EQ(d.bitmap->GetPixel(0, 0), gfx::Rgb(255, 255, 255));
  EXPECT_EQ(d.bitmap->GetPixel(1, 0), stripes[1]);
  // The GIF's frame lies at (1, 2) on its 8 x 8 screen.
  std::ifstream offset(std::string(SERIVOX_PICTURE_SEEDS) + "offset_frame.gif", std::ios::binary);
  const Decoded o =
      Decode(Bytes((std::istreambuf_iterator<char>(offset)), std::istreambuf_iterator<char>()));
  ASSERT_EQ(o.result, pr::kOk);
  for (int32_t x = 0; x < 6; ++x)
    EXPECT_EQ(o.bitmap->GetPixel(1 + x, 2), stripes[x]) << x;
}

TEST(PictureDecodeTest, DataTheDecoderRejectsIsRefused) {
  // The PNG's compressed data changed (its check value no longer matches).
  Bytes png = Of(kPng2x2);
  png[45] ^= 0x55;
  EXPECT_EQ(Decode(png).result, pr::kDamaged);
  // The GIF's code size byte out of range.
  Bytes gif = Of(kGif3x2);
  gif[gif.size() - 8] = 0;
  EXPECT_EQ(Decode(gif).result, pr::kDamaged);
}

}  // namespace
