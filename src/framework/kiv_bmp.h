// The BMP files the user image strip is kept in: a reader that checks every
// header field and size against the bytes present before it allocates
// anything (and reads run-length coded 4- and 8-bit files other programs
// write), and a writer of uncompressed files.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics.h"

// A device-independent picture: its bits per pixel as stored (1, 4, 8, 24 or
// 32), its colour table (2, 16 or 256 entries for 1, 4 or 8 bits, none
// above) and every pixel's colour, rows from the top.
struct KIVDib {
  int32_t width = 0;
  int32_t height = 0;
  int bitCount = 0;
  std::vector<gfx::Color> table;
  std::vector<gfx::Color> pixels;
};

// Result codes of ReadKIVDib.
namespace kiv_dib {
constexpr int kOk = 0;
constexpr int kTruncated = 1;       // fewer bytes than a header, table or bits need
constexpr int kNotBitmap = 2;       // no "BM" signature
constexpr int kBadHeader = 3;       // info header size, planes or compression not handled
constexpr int kBadBitCount = 4;     // not 1, 4, 8, 24 or 32
constexpr int kBadColorTable = 5;   // more entries than the bit count allows
constexpr int kBadDimensions = 6;   // width or height 0, negative width, or too large
constexpr int kBadBits = 7;         // coded bits that run or move past a row or the picture
// The largest picture read, in pixels a side and in all: far beyond any image
// strip, small enough that a hostile header cannot ask for much memory.
constexpr int32_t kMaxSide = 32767;
constexpr int64_t kMaxPixels = int64_t(1) << 22;
}  // namespace kiv_dib

// Reads a whole BMP file (file header, info header of 40 bytes or one of the
// longer forms, colour table, bits uncompressed with rows bottom-up or
// top-down, or run-length coded at 8 or 4 bits with rows bottom-up). Coded
// bits are refused when a run or a move leaves its row (padded as stored
// uncompressed; pixels in the padding are dropped) or the picture, or
// when the bytes end before the end mark with a row still open; pixels the
// coded bits skip over (by a move or an early row or picture end) read as
// the table's first colour. On any failure out is left empty.
int ReadKIVDib(std::span<const uint8_t> bytes, KIVDib* out);

// Writes the picture as a BMP file at its bit count: a 14-byte file header, a
// 40-byte info header, the colour table and the bits, rows bottom-up. At 8
// bits or fewer each pixel is stored as its colour's table entry (the first
// equal one, else the nearest). Empty when the picture is inconsistent.
std::vector<uint8_t> WriteKIVDib(const KIVDib& dib);
