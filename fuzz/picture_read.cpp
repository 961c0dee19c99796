// Reads arbitrary bytes as a picture a web server sent. Nothing may crash;
// the header reading and the decoding agree: a picture the header reading
// refuses is refused with the same code, and a decoded one is a 32-bit
// bitmap of exactly the size its header gave, never above the limit.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/picture_decode.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pr = gfx::picture_result;
  gfx::PictureInfo info;
  const int read = gfx::ReadPictureInfo(data, size, &info);
  std::unique_ptr<gfx::Bitmap> bitmap;
  const int decoded = gfx::DecodePicture(data, size, &bitmap);
  if (read != pr::kOk) {
    Require(decoded == read);
    Require(bitmap == nullptr);
    return 0;
  }
  Require(info.width > 0 && info.width <= gfx::kMaxPictureSide);
  Require(info.height > 0 && info.height <= gfx::kMaxPictureSide);
  if (decoded != pr::kOk) {
    Require(bitmap == nullptr);
    return 0;
  }
  Require(bitmap != nullptr);
  Require(bitmap->bitsPerPixel() == 32);
  Require(bitmap->width() == info.width && bitmap->height() == info.height);
  Require(bitmap->byteCount() == size_t(bitmap->bytesPerRow()) * size_t(bitmap->height()));
  return 0;
}
