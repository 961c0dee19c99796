#include "model/image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "model/binstream.h"
#include "model/model_helpers.h"
#include "model/packed_image.h"
#include "model/utilities.h"

namespace {

enum class RasterOp { kCopy, kXor, kAnd, kOr };

bool RasterOpOf(uint32_t rop, RasterOp* op) {
  switch (rop) {
    case kSrcCopy:
      *op = RasterOp::kCopy;
      return true;
    case kSrcInvert:
      *op = RasterOp::kXor;
      return true;
    case kSrcAnd:
      *op = RasterOp::kAnd;
      return true;
    case kSrcPaint:
      *op = RasterOp::kOr;
      return true;
    default:
      return false;
  }
}

uint8_t Combine(RasterOp op, uint8_t d, uint8_t s) {
  switch (op) {
    case RasterOp::kCopy:
      return s;
    case RasterOp::kXor:
      return uint8_t(d ^ s);
    case RasterOp::kAnd:
      return uint8_t(d & s);
    case RasterOp::kOr:
      return uint8_t(d | s);
  }
  return d;
}

// Combines s into the bits of *d selected by mask; the other bits stay.
void CombineMasked(RasterOp op, uint8_t* d, uint8_t s, uint8_t mask) {
  *d = uint8_t((*d & ~mask) | (Combine(op, *d, s) & mask));
}

void CombineBytes(RasterOp op, uint8_t* d, const uint8_t* s, int32_t n) {
  if (n <= 0) return;
  switch (op) {
    case RasterOp::kCopy:
      std::memmove(d, s, size_t(n));
      break;
    case RasterOp::kXor:
      XorBytes(d, s, n);
      break;
    case RasterOp::kAnd:
      AndBytes(d, s, n);
      break;
    case RasterOp::kOr:
      OrBytes(d, s, n);
      break;
  }
}

// The leftmost pixels of a byte from bit `from` (0 = leftmost) to the right
// end, and from the left end through bit `to`.
uint8_t MaskFrom(int32_t from) {
  return uint8_t(0xFF >> from);
}
uint8_t MaskThrough(int32_t to) {
  return uint8_t(0xFF << (7 - to));
}

// Eight source pixels starting at pixel p of the row (p may lie before the
// row's start); bytes outside the row read as 0. Only the pixels the caller
// masks in are ever inside, so the 0s never reach the destination.
uint8_t FetchByte(const uint8_t* row, int32_t rowBytes, int32_t p) {
  const int32_t q = p >> 3;  // floor, also for negative p
  const int32_t shift = p & 7;
  auto at = [&](int32_t k) -> uint32_t { return k >= 0 && k < rowBytes ? row[k] : 0u; };
  if (shift == 0) return uint8_t(at(q));
  return uint8_t((at(q) << shift) | (at(q + 1) >> (8 - shift)));
}

int64_t ImageBytes(int32_t w, int32_t h) {
  return int64_t((w + 15) / 16) * 2 * h;
}

// Most image bytes a run of n packed bytes can describe: a repeat packet of
// two bytes stands for 129.
int64_t MostUnpackedBytes(int32_t n) {
  return int64_t(n / 2) * 129;
}

}  // namespace

IMAGE::~IMAGE() {
  IMAGE::Free();
}

void IMAGE::Init() {
  owned = 0;
  width = 0;
  height = 0;
  rowBytes = 0;
  dataSize = 0;
  bits = nullptr;
}

void IMAGE::Free() {
  if (owned) std::free(bits);
  Init();
}

int32_t IMAGE::SetSize(int32_t w, int32_t h) {
  width = std::clamp(w, 0, kMaxSide);
  height = std::clamp(h, 0, kMaxSide);
  rowBytes = (width + 15) / 16 * 2;
  dataSize = rowBytes * height;
  return dataSize;
}

void IMAGE::Attach(int32_t w, int32_t h, uint8_t* data, int32_t isOwned) {
  Free();
  SetSize(w, h);
  bits = data;
  owned = data && isOwned ? 1 : 0;
}

uint8_t* IMAGE::Create(int32_t w, int32_t h) {
  Free();
  if (w > kMaxSide || h > kMaxSide) throw kOutOfMemory;
  SetSize(w, h);
  auto* p = static_cast<uint8_t*>(std::malloc(size_t(std::max(dataSize, 1))));
  if (!p) {
    Init();
    throw kOutOfMemory;
  }
  bits = p;
  owned = 1;
  return bits;
}

void IMAGE::CopyTo(IMAGE& other) const {
  if (&other == this) return;
  other.Free();
  if (!bits) {
    other.SetSize(width, height);
    return;
  }
  other.Create(width, height);
  if (dataSize > 0) std::memcpy(other.bits, bits, size_t(dataSize));
}

void IMAGE::MoveTo(IMAGE& other) {
  if (&other == this) return;
  other.Free();
  other.owned = owned;
  other.width = width;
  other.height = height;
  other.rowBytes = rowBytes;
  other.dataSize = dataSize;
  other.bits = bits;
  Init();
}

int IMAGE::GetPixel(int32_t x, int32_t y) const {
  if (!bits || x < 0 || y < 0 || x >= width || y >= height) return 1;
  return (bits[size_t(y) * size_t(rowBytes) + size_t(x >> 3)] >> (7 - (x & 7))) & 1;
}

void IMAGE::SetPixel(int32_t x, int32_t y, int flag) {
  if (!bits || x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t& b = bits[size_t(y) * size_t(rowBytes) + size_t(x >> 3)];
  const auto mask = uint8_t(0x80 >> (x & 7));
  b = flag ? uint8_t(b | mask) : uint8_t(b & ~mask);
}

IMAGE& IMAGE::Assign(const IMAGE& other) {
  if (&other != this) other.CopyTo(*this);
  return *this;
}

void IMAGE::Fill(int flag) {
  if (bits && dataSize > 0) std::memset(bits, flag ? 0xFF : 0x00, size_t(dataSize));
}

void IMAGE::FillSpan(int32_t x1, int32_t y, int32_t x2, int flag) {
  if (!bits || y < 0 || y >= height) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, width - 1);
  if (x2 < x1) return;
  uint8_t* row = bits + size_t(y) * size_t(rowBytes);
  const int32_t first = x1 >> 3;
  const int32_t last = x2 >> 3;
  auto apply = [flag](uint8_t& b, uint8_t mask) {
    b = flag ? uint8_t(b | mask) : uint8_t(b & ~mask);
  };
  if (first == last) {
    apply(row[first], uint8_t(MaskFrom(x1 & 7) & MaskThrough(x2 & 7)));
    return;
  }
  apply(row[first], MaskFrom(x1 & 7));
  if (last - first > 1) std::memset(row + first + 1, flag ? 0xFF : 0x00, size_t(last - first - 1));
  apply(row[last], MaskThrough(x2 & 7));
}

void IMAGE::Invert() {
  if (!bits) return;
  for (int32_t i = 0; i < dataSize; ++i)
    bits[i] = uint8_t(~bits[i]);
}

void IMAGE::LoadInkZeroRows(const uint8_t* rows, int32_t sourceRowBytes) {
  if (!bits || dataSize <= 0) return;
  std::memset(bits, 0, size_t(dataSize));
  if (!rows || sourceRowBytes <= 0) return;
  const int32_t fullBytes = width / 8;
  const int32_t restBits = width % 8;
  const int32_t bytes = std::min({sourceRowBytes, rowBytes, fullBytes + (restBits ? 1 : 0)});
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* out = bits + size_t(y) * size_t(rowBytes);
    const uint8_t* in = rows + size_t(y) * size_t(sourceRowBytes);
    for (int32_t b = 0; b < bytes; ++b) out[b] = uint8_t(~in[b]);
    if (restBits && fullBytes < bytes) out[fullBytes] &= uint8_t(0xFF << (8 - restBits));
  }
}

void ImageBitBlt(IMAGE* destination, int32_t x, int32_t y, int32_t w, int32_t h,
                 const IMAGE* source, int32_t sx, int32_t sy, uint32_t rop) {
  if (!destination || !destination->bits || !source || !source->bits) return;
  RasterOp op;
  if (!RasterOpOf(rop, &op)) return;

  // Clip in 64 bits: the arguments come from scripts and may be extreme.
  int64_t dx = x, dy = y, cw = w, ch = h, px = sx, py = sy;
  if (px < 0) {
    dx -= px;
    cw += px;
    px = 0;
  }
  if (py < 0) {
    dy -= py;
    ch += py;
    py = 0;
  }
  if (dx < 0) {
    px -= dx;
    cw += dx;
    dx = 0;
  }
  if (dy < 0) {
    py -= dy;
    ch += dy;
    dy = 0;
  }
  cw = std::min({cw, source->width - px, destination->width - dx});
  ch = std::min({ch, source->height - py, destination->height - dy});
  if (cw <= 0 || ch <= 0) return;
  // Every value now lies within one image, so 32 bits hold them.
  const auto X = int32_t(dx), Y = int32_t(dy), W = int32_t(cw), H = int32_t(ch);
  auto SX = int32_t(px), SY = int32_t(py);

  IMAGE snapshot;
  if (source == destination) {
    // Rows written early would otherwise feed rows read later; work from a
    // copy of the source rows instead.
    snapshot.Create(source->width, H);
    std::memcpy(snapshot.bits, source->bits + size_t(SY) * size_t(source->rowBytes),
                size_t(H) * size_t(source->rowBytes));
    source = &snapshot;
    SY = 0;
  }

  const int32_t dRowBytes = destination->rowBytes;
  const int32_t sRowBytes = source->rowBytes;
  uint8_t* dRow = destination->bits + size_t(Y) * size_t(dRowBytes);
  const uint8_t* sRow = source->bits + size_t(SY) * size_t(sRowBytes);

  if ((X & 7) == 0 && (SX & 7) == 0) {
    if (X == 0 && SX == 0 && W == source->width && W == destination->width) {
      // Whole rows of both images, laid out alike: one block.
      CombineBytes(op, dRow, sRow, H * dRowBytes);
      return;
    }
    const int32_t whole = W >> 3;
    const int32_t rest = W & 7;
    for (int32_t r = 0; r < H; ++r, dRow += dRowBytes, sRow += sRowBytes) {
      uint8_t* d = dRow + (X >> 3);
      const uint8_t* s = sRow + (SX >> 3);
      CombineBytes(op, d, s, whole);
      if (rest) CombineMasked(op, d + whole, s[whole], MaskThrough(rest - 1));
    }
    return;
  }

  // Shift the source into the destination's alignment one byte at a time.
  const int32_t offset = SX - X;  // source pixel of destination pixel 0
  const int32_t first = X >> 3;
  const int32_t last = (X + W - 1) >> 3;
  const uint8_t firstMask = MaskFrom(X & 7);
  const uint8_t lastMask = MaskThrough((X + W - 1) & 7);
  for (int32_t r = 0; r < H; ++r, dRow += dRowBytes, sRow += sRowBytes) {
    for (int32_t b = first; b <= last; ++b) {
      uint8_t mask = 0xFF;
      if (b == first) mask &= firstMask;
      if (b == last) mask &= lastMask;
      CombineMasked(op, dRow + b, FetchByte(sRow, sRowBytes, b * 8 + offset), mask);
    }
  }
}

GLYPHBITMAP::GLYPHBITMAP(const GLYPHBITMAP& other)
    : ppm(other.ppm), x(other.x), y(other.y), aux1(other.aux1), aux2(other.aux2) {
  if (other.image) {
    image = std::make_unique<IMAGE>();
    image->Assign(*other.image);
  }
}

GLYPHBITMAP& GLYPHBITMAP::operator=(const GLYPHBITMAP& other) {
  if (this != &other) {
    GLYPHBITMAP copy(other);
    *this = std::move(copy);
  }
  return *this;
}

int32_t BITMAPSET::Find(int32_t ppm) const {
  const GLYPHBITMAP* items = data();
  for (int32_t i = 0; i < Count(); ++i) {
    if (items[i].ppm == ppm) return i;
  }
  return -1;
}

void BITMAPSET::Assign(const BITMAPSET* other) {
  // Copy first, so that assigning the set to itself (or running out of memory
  // half way) does not lose the bitmaps being copied.
  std::vector<GLYPHBITMAP> copies;
  if (other) {
    copies.reserve(size_t(other->Count()));
    for (int32_t i = 0; i < other->Count(); ++i) {
      const GLYPHBITMAP& from = other->data()[i];
      GLYPHBITMAP& to = copies.emplace_back();
      to.ppm = from.ppm;
      to.x = from.x;
      to.y = from.y;
      to.aux1 = 0;
      to.aux2 = 0;
      if (from.image) {
        to.image = std::make_unique<IMAGE>();
        to.image->Assign(*from.image);
      }
    }
  }
  RemoveAll();
  for (GLYPHBITMAP& b : copies)
    (*this)[Count()] = std::move(b);
}

int BITMAPSET::Write(BINSTREAM& s) const {
  int ok = 1;
  s.WriteInt(Count());
  const IMAGE empty;
  for (int32_t i = 0; i < Count(); ++i) {
    const GLYPHBITMAP& b = data()[i];
    s.WriteInt(b.ppm);
    s.WriteInt(b.x);
    s.WriteInt(b.y);
    s.WriteInt(b.aux1);
    s.WriteInt(b.aux2);
    if (!WriteImageToStream(b.image ? *b.image : empty, s)) ok = 0;
  }
  return ok;
}

int BITMAPSET::Read(BINSTREAM& s) {
  RemoveAll();
  const int32_t count = s.ReadInt();
  // A bitmap takes at least eight bytes: its five integers and the image's three.
  if (s.ReadPastEnd() || count < 0 || int64_t(count) * 8 > s.BytesLeft()) return 0;
  for (int32_t i = 0; i < count; ++i) {
    int32_t v[5];
    for (int32_t& value : v)
      value = s.ReadInt();
    auto image = std::make_unique<IMAGE>();
    if (!std::all_of(v, v + 5, FitsSigned16) || !ReadImageFromStream(*image, s)) {
      RemoveAll();
      return 0;
    }
    GLYPHBITMAP& b = (*this)[Count()];
    b.ppm = int16_t(v[0]);
    b.x = int16_t(v[1]);
    b.y = int16_t(v[2]);
    b.aux1 = int16_t(v[3]);
    b.aux2 = int16_t(v[4]);
    b.image = std::move(image);
  }
  if (s.ReadPastEnd()) {
    RemoveAll();
    return 0;
  }
  return 1;
}

int WriteImageToStream(const IMAGE& image, BINSTREAM& s) {
  if (!image.bits) {
    s.WriteInt(0);
    s.WriteInt(0);
    s.WriteInt(0);
    return 1;
  }
  PACKEDIMAGE packed(image);
  s.WriteInt(image.width);
  s.WriteInt(image.height);
  s.WriteInt(packed.byteCount);
  s.WriteBlock(packed.bytes, packed.byteCount);
  return image.dataSize > 0 && packed.byteCount == 0 ? 0 : 1;
}

int ReadImageFromStream(IMAGE& image, BINSTREAM& s) {
  image.Free();
  const int32_t w = s.ReadInt();
  const int32_t h = s.ReadInt();
  const int32_t n = s.ReadInt();
  if (s.ReadPastEnd()) return 0;
  if (w < 0 || h < 0 || w > IMAGE::kMaxSide || h > IMAGE::kMaxSide) return 0;
  if (n < 0 || n > s.BytesLeft()) return 0;
  // A size the packed bytes could never fill is not a short form but a wrong
  // one; refusing it also keeps a small record from allocating a large image.
  if (ImageBytes(w, h) > MostUnpackedBytes(n)) return 0;
  if (n == 0) {
    // Only an image without bytes packs to nothing; keep its size.
    if (w != 0 || h != 0) {
      try {
        image.Create(w, h);
      } catch (int) {
        return 0;
      }
    }
    return 1;
  }
  std::vector<uint8_t> packedBytes(static_cast<size_t>(n));
  s.ReadBlock(packedBytes.data(), n);
  PACKEDIMAGE packed;
  packed.Attach(w, h, n, packedBytes.data());
  if (!packed.Unpack(image)) {
    image.Free();
    return 0;
  }
  return 1;
}
