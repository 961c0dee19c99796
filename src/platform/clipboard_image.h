// Pictures as the clipboard carries them between programs: the bytes of an
// image type (PNG, BMP) decoded into a 32-bit bitmap the way the clipboard
// reads another program's picture. The bytes are outside input: the size is
// read from the header and a picture larger than gfx::kMaxPictureSide on a
// side is refused before anything is decoded; a PNG's chunks are walked to
// their end first, so that one cut short or with a chunk longer than the bytes
// never reaches the decoder.
//
// No Qt type appears here.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/graphics.h"

namespace ui {

// The image types taken: "image/png" and "image/bmp" (also "image/x-bmp").
bool IsClipboardImageType(std::string_view mimeType);
// The picture in the bytes of one of those types, opaque (32 bits, the unused
// byte 0); null for another type, damaged bytes, an empty picture or one
// over the size limit.
std::unique_ptr<gfx::Bitmap> ClipboardImageFromBytes(std::string_view mimeType,
                                                     std::span<const uint8_t> bytes);

}  // namespace ui
