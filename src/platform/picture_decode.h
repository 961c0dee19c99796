// Pictures that come from outside (a web server's sample images): PNG, GIF
// and JPEG bytes decoded into a 32-bit bitmap. The kind and size are read
// from the bytes themselves and the file's structure is walked to its end
// before any decoder sees it, so that a picture of another kind, one larger
// than kMaxPictureSide on a side, or one cut short is refused without
// decoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/graphics.h"

namespace gfx {

namespace picture_result {
constexpr int kOk = 0;
constexpr int kUnknownFormat = 1;  // not PNG, GIF or JPEG (BMP, SVG, ... are never tried)
constexpr int kTooLarge = 2;       // wider or taller than kMaxPictureSide
constexpr int kDamaged = 3;        // cut short, malformed, or refused by the decoder
constexpr int kNoMemory = 4;       // the bitmap could not be made
}  // namespace picture_result

constexpr int32_t kMaxPictureSide = 4096;

enum class PictureFormat { kPng, kGif, kJpeg };

struct PictureInfo {
  PictureFormat format = PictureFormat::kPng;
  int32_t width = 0;
  int32_t height = 0;
};

// Reads the kind and size of a picture from its header (PNG's IHDR, GIF's
// logical screen, JPEG's frame header) and walks its structure: the PNG's
// chunks to IEND, the GIF's blocks to the end of its first image, the JPEG's
// segments and scans to its end marker. A size above the limit is refused as
// soon as it is read. A GIF's first image must also fit within the limit.
int ReadPictureInfo(const uint8_t* data, size_t size, PictureInfo* info);

// Decodes a picture that ReadPictureInfo accepts, with the decoder of its
// kind only, into a 32-bit bitmap of the size the header gives (a GIF's
// first frame on its logical screen). Transparent parts are laid over white,
// the page a picture is shown on. On failure *bitmap is null.
int DecodePicture(const uint8_t* data, size_t size, std::unique_ptr<Bitmap>* bitmap);

}  // namespace gfx
