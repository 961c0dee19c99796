// The run-length packed form of an IMAGE's bytes, in which background images
// travel in the font file, the clipboard and the undo history.
//
// A packet starts with a signed header byte h: 0..127 means h + 1 literal
// bytes follow; -1..-128 means the one byte that follows repeats 1 - h times
// (2..129). The packer writes runs of 3..129 equal bytes as repeat packets and
// never writes -1; everything else goes into literal packets.
#pragma once

#include <cstdint>
#include <vector>

class IMAGE;

class PACKEDIMAGE {
 public:
  int32_t owned = 0;               // 1 when bytes points into our own storage
  const uint8_t* bytes = nullptr;  // the packets, or null
  int32_t width = 0;               // of the image the packets describe
  int32_t height = 0;
  int32_t byteCount = 0;  // packed bytes at bytes

  PACKEDIMAGE() = default;
  // Packs the image's bytes. An image without bytes (no bits, or a side of 0)
  // packs to nothing, as does one whose packed bytes cannot be had.
  explicit PACKEDIMAGE(const IMAGE& image);
  PACKEDIMAGE(const PACKEDIMAGE&) = delete;
  PACKEDIMAGE& operator=(const PACKEDIMAGE&) = delete;
  virtual ~PACKEDIMAGE() = default;

  // Refers to packed bytes owned by someone else, who keeps them alive.
  virtual void Attach(int32_t w, int32_t h, int32_t n, const uint8_t* data);

  // Without packed bytes nothing happens: 1 for a form without image bytes,
  // else 0. Otherwise creates the image at the stored size, all zero, and
  // fills it packet by packet, stopping at a packet that would run past the
  // packed bytes or the image's bytes: a damaged or short form keeps the bytes
  // it covers and leaves the rest zero, and packets after a full image are
  // ignored. Returns 1 then; 0 when the image could not be created, which
  // then stays empty.
  int Unpack(IMAGE& image) const;

 private:
  std::vector<uint8_t> storage_;
};
