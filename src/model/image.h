// The one-bit bitmap: a glyph's background image for tracing, the bitmaps a
// glyph keeps for several sizes, and the images of the tracing and painting
// code. A set bit is a black (ink) pixel; pixel (x, y) is bit 7 - (x mod 8)
// of byte y * rowBytes + x / 8, the leftmost pixel in the most significant
// bit. Rows run top first and are padded to whole 16-bit words.
#pragma once

#include <cstdint>
#include <memory>

#include "model/exarray.h"

class BINSTREAM;

class IMAGE {
 public:
  // Thrown (as a plain int) by Create when the bits cannot be had.
  static constexpr int kOutOfMemory = 2005;
  // Largest width or height. A glyph background never needs more, and at this
  // size rowBytes * height stays far inside 32 bits (4096 * 32767 bytes).
  static constexpr int32_t kMaxSide = 32767;

  int32_t owned = 0;  // 1 when the bits were allocated for this image and die with it
  int32_t width = 0;
  int32_t height = 0;
  int32_t rowBytes = 0;  // ((width + 15) / 16) * 2
  int32_t dataSize = 0;  // rowBytes * height
  uint8_t* bits = nullptr;

  IMAGE() = default;
  IMAGE(const IMAGE&) = delete;  // copies go through Assign or CopyTo
  IMAGE& operator=(const IMAGE&) = delete;
  virtual ~IMAGE();

  // Empties the fields without freeing anything.
  virtual void Init();
  // Frees the bits when owned, then Init.
  virtual void Free();
  // Sets the size and the byte counts it implies; the bits are not touched.
  // A negative side counts as 0 and a side above kMaxSide as kMaxSide, so the
  // byte counts are never negative and never overflow. Returns dataSize.
  virtual int32_t SetSize(int32_t w, int32_t h);
  // Free, SetSize, then uses the caller's bits. Owned bits (isOwned nonzero)
  // must come from std::malloc, since Free releases them with std::free.
  virtual void Attach(int32_t w, int32_t h, uint8_t* data, int32_t isOwned);
  // Free, SetSize, then allocates dataSize bytes (not cleared; at least one, so
  // a created image always has bits) and owns them. Throws kOutOfMemory,
  // leaving the image empty, when they cannot be had or a side exceeds
  // kMaxSide; a negative side counts as 0.
  virtual uint8_t* Create(int32_t w, int32_t h);
  // The other image becomes a copy of this one (Create may throw). A copy of
  // an image without bits is an image of the same size without bits.
  virtual void CopyTo(IMAGE& other) const;
  // The other image takes over the bits, the sizes and the ownership (any bits
  // it owned are freed first); this image is left empty.
  virtual void MoveTo(IMAGE& other);
  // 0 or 1; any point outside the image (or of an image without bits) is 1.
  virtual int GetPixel(int32_t x, int32_t y) const;
  // Sets the pixel for a nonzero flag, clears it for 0; points outside are ignored.
  virtual void SetPixel(int32_t x, int32_t y, int flag);

  // Makes this image a copy of the other; returns this image.
  IMAGE& Assign(const IMAGE& other);
  // Every byte 0xFF for a nonzero flag, 0x00 for 0.
  void Fill(int flag);
  // Sets or clears pixels x1..x2 (inclusive) of row y, clipped to the image.
  void FillSpan(int32_t x1, int32_t y, int32_t x2, int flag);
  void Invert();
  // Fills the image from rows of a picture drawn black on white, ink as 0
  // (monochrome bitmaps, template pictures), sourceRowBytes apart: the ink
  // becomes set bits, as this image keeps it, and the bits past the width
  // stay clear.
  void LoadInkZeroRows(const uint8_t* rows, int32_t sourceRowBytes);
};

// Raster operations of ImageBitBlt: the destination pixel becomes ...
constexpr uint32_t kSrcCopy = 0xCC0020;    // ... the source
constexpr uint32_t kSrcInvert = 0x660046;  // ... destination XOR source
constexpr uint32_t kSrcAnd = 0x8800C6;     // ... destination AND source
constexpr uint32_t kSrcPaint = 0xEE0086;   // ... destination OR source

// Combines the w x h rectangle of the source at (sx, sy) into the destination
// at (x, y), clipped to both images; any other rop changes nothing. A transfer
// within one image reads the source as it was before the transfer (from a
// copy of its rows, so it may throw IMAGE::kOutOfMemory).
void ImageBitBlt(IMAGE* destination, int32_t x, int32_t y, int32_t w, int32_t h,
                 const IMAGE* source, int32_t sx, int32_t sy, uint32_t rop);

// One of a glyph's hand-made bitmaps for a size.
struct GLYPHBITMAP {
  int16_t ppm = -1;  // pixels per em; -1 for a slot without a bitmap
  int16_t x = 0;     // placement, set and read by the font tables and the bitmap editor
  int16_t y = 0;
  std::unique_ptr<IMAGE> image;  // null for a slot without a bitmap
  int16_t aux1 = 0;              // stored and read with the bitmap, not interpreted here
  int16_t aux2 = 0;

  GLYPHBITMAP() = default;
  // Copies every field and the image's pixels (IMAGE::Create may throw).
  GLYPHBITMAP(const GLYPHBITMAP& other);
  GLYPHBITMAP& operator=(const GLYPHBITMAP& other);
  GLYPHBITMAP(GLYPHBITMAP&&) noexcept = default;
  GLYPHBITMAP& operator=(GLYPHBITMAP&&) noexcept = default;
  ~GLYPHBITMAP() = default;
};

// A glyph's bitmaps, one per size; owns their images.
class BITMAPSET : public RECORD_ARRAY<GLYPHBITMAP> {
 public:
  // Index of the first bitmap of that size, -1 when none.
  int32_t Find(int32_t ppm) const;
  // Empties the set, then (with other) takes copies of its bitmaps with the
  // same size and placement, aux1 and aux2 0, and copies of their images.
  void Assign(const BITMAPSET* other);
  // The count, then per bitmap ppm, x, y, aux1, aux2 and the image. 0 when an
  // image could not be packed (its form then does not read back).
  int Write(BINSTREAM& s) const;
  // 1 when read; 0 for a malformed or truncated form, leaving the set empty.
  // Every bitmap read gets an image of its own.
  int Read(BINSTREAM& s);
};

// The width, the height, the packed byte count n, then the n packed bytes. An
// image without bits is written as the empty image. 0 when the bits could not
// be packed (the form written then does not read back).
int WriteImageToStream(const IMAGE& image, BINSTREAM& s);
// Reads that form into the image. Packed bytes that stop short of the image,
// or run past it, fill what they cover and leave the rest of the image zero
// (PACKEDIMAGE::Unpack): 1. 0 when the form's sizes are impossible: a side
// negative or above IMAGE::kMaxSide, a byte count that is negative or runs
// past the stream's data, or more image bytes than that many packed bytes
// could ever describe; the image is then left empty. Nothing is allocated
// before the counts are known to fit the bytes left.
int ReadImageFromStream(IMAGE& image, BINSTREAM& s);
