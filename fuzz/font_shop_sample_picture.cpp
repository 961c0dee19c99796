// Reads arbitrary bytes as a sample picture a font shop's server sent,
// through the sample pane's own decode. Nothing may crash; the pane shows a
// picture only when the decode accepts it, and never one above the size
// limit.
#include <cstdint>
#include <cstdlib>

#include "appkit/font_shop_dialog.h"
#include "platform/picture_decode.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The pane is never made a window here: showing only decodes and keeps.
  static CWebBrowser2* pane = new CWebBrowser2;
  const int decoded = pane->ShowPicture(data, size);
  const gfx::Bitmap* picture = pane->picture();
  Require((decoded == gfx::picture_result::kOk) == (picture != nullptr));
  if (picture) {
    Require(picture->width() > 0 && picture->width() <= gfx::kMaxPictureSide);
    Require(picture->height() > 0 && picture->height() <= gfx::kMaxPictureSide);
  }
  Require(pane->notice().empty());
  return 0;
}
