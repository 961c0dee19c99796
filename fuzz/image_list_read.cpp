// Reads arbitrary bytes as the user image file, through the image list.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "framework/kiv_image_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The process id keeps fuzz processes running side by side from overwriting each other's file;
  // within one process every input replaces the last.
  static const std::string path = "/tmp/serivox-fuzz-userimages-" + std::to_string(getpid()) + ".bmp";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  // Closing flushes the buffered bytes, which must happen before the list opens the file by its
  // path.
  std::fclose(f);
  CKIVImageList list;
  if (list.LoadFromFile(path)) {
    auto target = gfx::Bitmap::Create(20, 20, 32);
    gfx::DrawContext dc;
    dc.SelectBitmap(target.get());
    KIVDrawState ds;
    if (list.PrepareDrawImage(ds)) {
      list.Draw(dc, 0, 0, 0, false, false);
      list.Draw(dc, 0, 0, 0, true, false);
      list.EndDrawImage(ds);
    }
  }
  return 0;
}
