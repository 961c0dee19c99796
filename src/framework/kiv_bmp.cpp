#include "framework/kiv_bmp.h"

#include <cstring>

namespace {

uint32_t BmpU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t BmpU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void PutBmpU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void PutBmpU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;

uint64_t BmpRowBytes(int64_t width, int bitCount) {
  return ((uint64_t(width) * uint64_t(bitCount) + 31) / 32) * 4;
}

size_t NearestTableEntry(const std::vector<gfx::Color>& table, gfx::Color c) {
  size_t best = 0;
  int64_t bestDistance = -1;
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i] == c) return i;
    const int64_t dr = int64_t(gfx::Red(table[i])) - gfx::Red(c);
    const int64_t dg = int64_t(gfx::Green(table[i])) - gfx::Green(c);
    const int64_t db = int64_t(gfx::Blue(table[i])) - gfx::Blue(c);
    const int64_t d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// Compression values of the info header.
constexpr uint32_t kBmpRgb = 0;
constexpr uint32_t kBmpRle8 = 1;
constexpr uint32_t kBmpRle4 = 2;

// Expands run-length coded bits (8 bits a pixel, or 4 with two pixels a byte)
// into table indices, rows from the bottom as stored. The stream is a series
// of pairs: a count above 0 repeats the next byte's pixel(s); a count of 0
// escapes to end of row (0), end of picture (1), a move right and up by the
// next two bytes (2), or n >= 3 pixels given literally, padded to an even
// byte count. Pixels the stream skips keep index 0. A row spans the pixels of
// its uncompressed form, padding included: writers code that padding too, and
// what falls past the width is dropped. Every run and move is checked against
// that row and the picture, every read against the bytes.
int ExpandBmpRle(std::span<const uint8_t> stream, int bitCount, int32_t width, int32_t height,
                 std::vector<uint8_t>& indices) {
  const int32_t rowSpan = int32_t(BmpRowBytes(width, bitCount) * 8 / uint64_t(bitCount));
  size_t at = 0;
  int32_t x = 0;
  int32_t y = 0;
  auto put = [&](uint32_t count, auto pixel) -> bool {
    if (y >= height || count > uint32_t(rowSpan - x)) return false;
    uint8_t* row = indices.data() + size_t(y) * size_t(width);
    for (uint32_t i = 0; i < count && x + int32_t(i) < width; ++i) row[x + int32_t(i)] = pixel(i);
    x += int32_t(count);
    return true;
  };
  while (true) {
    if (stream.size() - at < 2) {
      // A stream may stop without its end mark once every row is closed.
      return y >= height && at == stream.size() ? kiv_dib::kOk : kiv_dib::kTruncated;
    }
    const uint8_t count = stream[at];
    const uint8_t value = stream[at + 1];
    at += 2;
    if (count > 0) {
      const bool ok = bitCount == 8
                          ? put(count, [&](uint32_t) { return value; })
                          : put(count, [&](uint32_t i) {
                              return uint8_t(i % 2 == 0 ? value >> 4 : value & 0x0F);
                            });
      if (!ok) return kiv_dib::kBadBits;
      continue;
    }
    switch (value) {
      case 0:  // end of row
        if (y >= height) return kiv_dib::kBadBits;
        x = 0;
        ++y;
        break;
      case 1:  // end of picture
        return kiv_dib::kOk;
      case 2: {  // move right and up
        if (stream.size() - at < 2) return kiv_dib::kTruncated;
        const uint32_t dx = stream[at];
        const uint32_t dy = stream[at + 1];
        at += 2;
        if (dx > uint32_t(rowSpan - x) || y >= height || dy >= uint32_t(height - y))
          return kiv_dib::kBadBits;
        x += int32_t(dx);
        y += int32_t(dy);
        break;
      }
      default: {  // value pixels given literally
        const size_t bytes = bitCount == 8 ? value : (size_t(value) + 1) / 2;
        const size_t padded = bytes + (bytes & 1);
        if (stream.size() - at < padded) return kiv_dib::kTruncated;
        const uint8_t* lit = stream.data() + at;
        const bool ok = bitCount == 8
                            ? put(value, [&](uint32_t i) { return lit[i]; })
                            : put(value, [&](uint32_t i) {
                                return uint8_t(i % 2 == 0 ? lit[i / 2] >> 4 : lit[i / 2] & 0x0F);
                              });
        if (!ok) return kiv_dib::kBadBits;
        at += padded;
        break;
      }
    }
  }
}

}  // namespace

int ReadKIVDib(std::span<const uint8_t> bytes, KIVDib* out) {
  *out = KIVDib{};
  if (bytes.size() < kFileHeaderBytes + 4) return kiv_dib::kTruncated;
  const uint8_t* p = bytes.data();
  if (p[0] != 'B' || p[1] != 'M') return kiv_dib::kNotBitmap;
  const uint64_t bitsOffset = BmpU32(p + 10);
  const uint32_t infoSize = BmpU32(p + kFileHeaderBytes);
  // The 40-byte header and its longer forms (with colour masks, colour space
  // and profile fields after the same first 40 bytes).
  if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
    return kiv_dib::kBadHeader;
  if (bytes.size() < kFileHeaderBytes + infoSize) return kiv_dib::kTruncated;
  const uint8_t* info = p + kFileHeaderBytes;
  const int32_t width = int32_t(BmpU32(info + 4));
  const int32_t rawHeight = int32_t(BmpU32(info + 8));
  const uint16_t planes = BmpU16(info + 12);
  const uint16_t bitCount = BmpU16(info + 14);
  const uint32_t compression = BmpU32(info + 16);
  const uint32_t sizeImage = BmpU32(info + 20);
  const uint32_t colorsUsed = BmpU32(info + 32);
  if (planes != 1) return kiv_dib::kBadHeader;
  // Run-length coded bits come only at their own bit count, rows bottom-up.
  if (compression != kBmpRgb &&
      !(compression == kBmpRle8 && bitCount == 8 && rawHeight > 0) &&
      !(compression == kBmpRle4 && bitCount == 4 && rawHeight > 0))
    return kiv_dib::kBadHeader;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
    return kiv_dib::kBadBitCount;
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) return kiv_dib::kBadDimensions;
  const bool topDown = rawHeight < 0;
  const int32_t height = topDown ? -rawHeight : rawHeight;
  if (width > kiv_dib::kMaxSide || height > kiv_dib::kMaxSide ||
      int64_t(width) * height > kiv_dib::kMaxPixels)
    return kiv_dib::kBadDimensions;

  uint32_t tableEntries = 0;
  if (bitCount <= 8) {
    const uint32_t full = 1u << bitCount;
    if (colorsUsed > full) return kiv_dib::kBadColorTable;
    tableEntries = colorsUsed ? colorsUsed : full;
  } else if (colorsUsed > 256) {
    // A table above 8 bits only suggests colours; it is skipped, but a
    // header claiming a huge one is not a file of ours.
    return kiv_dib::kBadColorTable;
  }
  const uint64_t tableStart = kFileHeaderBytes + uint64_t(infoSize);
  const uint64_t tableEnd = tableStart + uint64_t(tableEntries) * 4;
  if (tableEnd > bytes.size()) return kiv_dib::kTruncated;
  if (bitsOffset < tableEnd) return kiv_dib::kBadHeader;
  if (bitsOffset > bytes.size()) return kiv_dib::kTruncated;
  const uint64_t rowBytes = BmpRowBytes(width, bitCount);
  const uint64_t bitsSize = rowBytes * uint64_t(height);
  if (compression == kBmpRgb && bytes.size() - bitsOffset < bitsSize) return kiv_dib::kTruncated;

  KIVDib dib;
  dib.width = width;
  dib.height = height;
  dib.bitCount = bitCount;
  dib.table.resize(tableEntries);
  for (uint32_t i = 0; i < tableEntries; ++i) {
    const uint8_t* e = p + tableStart + 4 * i;
    dib.table[i] = gfx::Rgb(e[2], e[1], e[0]);
  }
  dib.pixels.resize(size_t(width) * size_t(height));
  if (compression != kBmpRgb) {
    // The coded bits end at the file's end or at the size the header gives,
    // whichever comes first (writers are not all careful with that field).
    std::span<const uint8_t> stream = bytes.subspan(size_t(bitsOffset));
    if (sizeImage != 0 && sizeImage < stream.size()) stream = stream.first(sizeImage);
    std::vector<uint8_t> indices(size_t(width) * size_t(height), 0);
    const int result = ExpandBmpRle(stream, bitCount, width, height, indices);
    if (result != kiv_dib::kOk) return result;
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* src = indices.data() + size_t(height - 1 - y) * size_t(width);
      gfx::Color* dst = dib.pixels.data() + size_t(y) * size_t(width);
      for (int32_t x = 0; x < width; ++x)
        dst[x] = src[x] < tableEntries ? dib.table[src[x]] : 0;
    }
    *out = std::move(dib);
    return kiv_dib::kOk;
  }
  for (int32_t y = 0; y < height; ++y) {
    const int32_t stored = topDown ? y : height - 1 - y;
    const uint8_t* row = p + bitsOffset + uint64_t(stored) * rowBytes;
    gfx::Color* dst = dib.pixels.data() + size_t(y) * size_t(width);
    for (int32_t x = 0; x < width; ++x) {
      switch (bitCount) {
        case 1:
        case 4:
        case 8: {
          const uint32_t bitPos = uint32_t(x) * bitCount;
          const uint8_t byte = row[bitPos / 8];
          const uint32_t shift = 8 - bitCount - (bitPos % 8);
          const uint32_t index = (byte >> shift) & ((1u << bitCount) - 1);
          // An index past a shortened table reads as black.
          dst[x] = index < tableEntries ? dib.table[index] : 0;
          break;
        }
        case 24:
          dst[x] = gfx::Rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
          break;
        default:
          dst[x] = gfx::Rgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
          break;
      }
    }
  }
  *out = std::move(dib);
  return kiv_dib::kOk;
}

std::vector<uint8_t> WriteKIVDib(const KIVDib& dib) {
  const int bits = dib.bitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return {};
  if (dib.width <= 0 || dib.height <= 0 ||
      dib.pixels.size() != size_t(dib.width) * size_t(dib.height))
    return {};
  const size_t entries = bits <= 8 ? size_t(1) << bits : 0;
  if (bits <= 8 && (dib.table.empty() || dib.table.size() > entries)) return {};
  const uint64_t rowBytes = BmpRowBytes(dib.width, bits);
  const uint64_t bitsSize = rowBytes * uint64_t(dib.height);
  const uint64_t offset = kFileHeaderBytes + kInfoHeaderBytes + 4 * uint64_t(entries);
  const uint64_t fileSize = offset + bitsSize;
  if (fileSize > UINT32_MAX) return {};

  std::vector<uint8_t> out;
  out.reserve(size_t(fileSize));
  out.push_back('B');
  out.push_back('M');
  PutBmpU32(out, uint32_t(fileSize));
  PutBmpU32(out, 0);
  PutBmpU32(out, uint32_t(offset));
  PutBmpU32(out, kInfoHeaderBytes);
  PutBmpU32(out, uint32_t(dib.width));
  PutBmpU32(out, uint32_t(dib.height));
  PutBmpU16(out, 1);
  PutBmpU16(out, uint16_t(bits));
  PutBmpU32(out, 0);  // uncompressed
  PutBmpU32(out, uint32_t(bitsSize));
  PutBmpU32(out, 0);
  PutBmpU32(out, 0);
  PutBmpU32(out, 0);
  PutBmpU32(out, 0);
  for (size_t i = 0; i < entries; ++i) {
    const gfx::Color c = i < dib.table.size() ? dib.table[i] : 0;
    out.push_back(gfx::Blue(c));
    out.push_back(gfx::Green(c));
    out.push_back(gfx::Red(c));
    out.push_back(0);
  }
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
  for (int32_t y = dib.height - 1; y >= 0; --y) {
    std::memset(row.data(), 0, row.size());
    const gfx::Color* src = dib.pixels.data() + size_t(y) * size_t(dib.width);
    for (int32_t x = 0; x < dib.width; ++x) {
      const gfx::Color c = src[x];
      if (bits <= 8) {
        const uint32_t index = uint32_t(NearestTableEntry(dib.table, c));
        const uint32_t bitPos = uint32_t(x) * bits;
        row[bitPos / 8] |= uint8_t(index << (8 - bits - bitPos % 8));
      } else {
        uint8_t* px = row.data() + size_t(x) * (bits / 8);
        px[0] = gfx::Blue(c);
        px[1] = gfx::Green(c);
        px[2] = gfx::Red(c);
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}
