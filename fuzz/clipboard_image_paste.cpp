// Another program's picture on the clipboard, pasted into a button image:
// the first byte chooses the image type the bytes come as (PNG or BMP), the
// rest are the picture's bytes. Whatever they hold, the paste leaves a
// 16 x 15 image whose pixels are the picture's or the button face, or shows
// its message and leaves the image alone.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "framework/kiv_edit_button_image.h"
#include "platform/clipboard.h"
#include "platform/clipboard_image.h"
#include "platform/message_box.h"

namespace {

void PasteRequire(bool condition) {
  if (!condition) std::abort();
}

std::unique_ptr<gfx::Bitmap> g_pasteImage;
CKIVEditButtonImageDlg* g_pasteDialog = nullptr;
int g_pasteOwner = 0;
int g_pasteMessages = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SERIVOX_CONFIG_DIR", "/nonexistent/serivox-fuzz", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ui::testing::SetMessageBoxAnswerer([](const std::string&, const std::string&, uint32_t) {
    ++g_pasteMessages;
    return ui::dlgid::kOk;
  });
  g_pasteImage = gfx::Bitmap::Create(16, 15, 32);
  PasteRequire(g_pasteImage != nullptr);
  g_pasteDialog = new CKIVEditButtonImageDlg(g_pasteImage.get(), nullptr, -1);
  PasteRequire(g_pasteDialog->Create());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* type = (data[0] & 1) ? "image/bmp" : "image/png";
  std::unique_ptr<gfx::Bitmap> picture =
      ui::ClipboardImageFromBytes(type, std::span<const uint8_t>(data + 1, size - 1));
  if (picture) {
    PasteRequire(picture->width() > 0 && picture->height() > 0);
    PasteRequire(picture->width() <= gfx::kMaxPictureSide && picture->height() <= gfx::kMaxPictureSide);
  }
  {
    ui::ClipboardSession session(&g_pasteOwner);
    PasteRequire(session.ok() && ui::ClipboardEmpty());
    if (picture) PasteRequire(ui::ClipboardPutBitmap(*picture));
  }
  kiv_edit_image::ClearImage(*g_pasteImage);
  const gfx::Color marker = gfx::Rgb(1, 2, 3);
  g_pasteImage->SetPixel(0, 0, marker);
  const int messages = g_pasteMessages;
  g_pasteDialog->OnPaste();
  PasteRequire(g_pasteImage->width() == 16 && g_pasteImage->height() == 15);
  if (!picture) {
    // Nothing to paste: the message, and the image as it was.
    PasteRequire(g_pasteMessages == messages + 1);
    PasteRequire(g_pasteImage->GetPixel(0, 0) == marker);
    return 0;
  }
  PasteRequire(g_pasteMessages == messages);
  const gfx::Point at = kiv_edit_image::PastePlacement({16, 15}, {picture->width(), picture->height()});
  for (int32_t y = 0; y < 15; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      const bool inside = x >= at.x && y >= at.y && x - at.x < picture->width() &&
                          y - at.y < picture->height();
      const gfx::Color want = inside ? kiv_edit_image::ImageColorOf(picture->GetPixel(x - at.x, y - at.y))
                                     : kiv_edit_image::ImageColorOf(gfx::Rgb(0xC0, 0xC0, 0xC0));
      PasteRequire(g_pasteImage->GetPixel(x, y) == want);
    }
  return 0;
}
