// Bitmaps any program may put on the clipboard, pasted into a glyph window as
// its background. The input: a flags byte (bit 0: a monochrome bitmap, else
// 32 bits a pixel; bit 1: the glyph pasted into has an outline, else none),
// the width and the height (16 bits each, little-endian), then the pixels'
// bytes, repeated to fill the bitmap. Whatever the sizes and bits, the
// conversion and the paste either take the picture whole (its sizes, one
// change bracket, an ordered image box) or change nothing and send nothing,
// and the view paints what the paste left.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "counting_main_frame.h"
#include "appkit/wmx_messages.h"
#include "editors/glyph_window.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/image.h"
#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/graphics.h"
#include "platform/mdi.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "views/draw_resources.h"

namespace bitmap_paste_detail {

void BitmapPasteRequire(bool condition) {
  if (!condition) std::abort();
}

using CountingMainFrame = COUNTINGMAINFRAME;

// Bitmaps larger than this many pixels are left out: they only repeat what
// a smaller one of the same shape shows, slowly.
constexpr int64_t kMostPixels = int64_t(1) << 21;
constexpr size_t kHeaderBytes = 5;
const int kOtherProgram = 0;

std::unique_ptr<DRAWRESOURCES> g_resources;
CountingMainFrame* g_main = nullptr;
FGEDIT* g_window = nullptr;
FONT* g_font = nullptr;

void AddBox(GLYPH& glyph) {
  const int corners[4][2] = {{100, 0}, {100, 700}, {500, 700}, {500, 0}};
  for (int k = 0; k < 4; ++k) {
    NODE_BUFFER b;
    b.node.header = k == 0 ? nMOVE : nLINE;
    b.node.SetPoint(0, SPOINT::Wrap(corners[k][0], corners[k][1]), 0, 1);
    glyph.AppendNode(&b.node);
  }
}

}  // namespace bitmap_paste_detail

namespace bpd = bitmap_paste_detail;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SERIVOX_CONFIG_DIR", "/nonexistent/serivox-fuzz", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ui::testing::UseManualClock();
  bpd::g_resources = DRAWRESOURCES::Build();
  g_DrawResources = bpd::g_resources.get();

  // Glyph 0 without an outline, glyph 1 a box.
  bpd::g_font = new FONT(0);
  bpd::g_font->info.upm = 1000;
  for (const char* name : {"empty", "box"}) {
    GLYPH* glyph = new GLYPH(1);
    glyph->SetName(name);
    glyph->SetWidth(0, 600);
    bpd::g_font->glyphs.Append(&glyph, 1);
  }
  bpd::AddBox(*bpd::g_font->GetGlyph(1));
  bpd::g_font->chart_mode = FONT::kIndexMode;
  bpd::g_font->RebuildCodeMap();

  bpd::g_main = new bpd::CountingMainFrame;
  bpd::g_main->font = bpd::g_font;
  bpd::BitmapPasteRequire(bpd::g_main->CreateFrame(
      "Main", ui::ws::kOverlappedWindow | ui::ws::kVisible, ui::Rect{0, 0, 1000, 800}));
  ui::SetMainWindow(bpd::g_main);
  bpd::g_window = new FGEDIT;
  const ui::Rect place{0, 0, 320, 260};
  bpd::BitmapPasteRequire(bpd::g_window->CreateChild(
      bpd::g_main, "Glyph", ui::ws::kOverlappedWindow | ui::ws::kVisible, &place));
  bpd::g_window->AttachFont(bpd::g_font);
  ui::testing::RunUntilIdle();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < bpd::kHeaderBytes || size > (1u << 20)) return 0;
  const bool monochrome = (data[0] & 1) != 0;
  const int32_t index = (data[0] >> 1) & 1;
  const int32_t w = data[1] | (data[2] << 8);
  const int32_t h = data[3] | (data[4] << 8);
  if (int64_t(w) * h > bpd::kMostPixels) return 0;
  // The platform makes no bitmap without pixels: such a picture cannot reach
  // the clipboard, and the conversion is what sees its sizes.
  std::unique_ptr<gfx::Bitmap> bitmap = gfx::Bitmap::Create(w, h, monochrome ? 1 : 32);
  if (bitmap == nullptr) return 0;
  const uint8_t* pixels = data + bpd::kHeaderBytes;
  const size_t count = size - bpd::kHeaderBytes;
  if (count > 0)
    for (size_t i = 0; i < bitmap->byteCount(); ++i) bitmap->bits()[i] = pixels[i % count];
  const bool fits = w <= IMAGE::kMaxSide && h <= IMAGE::kMaxSide;

  // The conversion on its own, of either depth.
  IMAGE converted;
  bpd::BitmapPasteRequire(FGEDIT::ImageFromClipboardBitmap(*bitmap, &converted) == fits);
  if (fits)
    bpd::BitmapPasteRequire(converted.width == w && converted.height == h &&
                            converted.bits != nullptr);

  // The glyph without a background, shown in the window.
  GLYPH* glyph = bpd::g_font->GetGlyph(index);
  glyph->ClearImage();
  bpd::g_window->SetGlyph(index, true);
  {
    ui::ClipboardSession session(&bpd::kOtherProgram);
    bpd::BitmapPasteRequire(session.ok() && ui::ClipboardEmpty());
    bpd::BitmapPasteRequire(ui::ClipboardPutBitmap(*bitmap));
  }
  bitmap.reset();
  bpd::g_main->before = 0;
  bpd::g_main->changed = 0;

  const bool pasted = bpd::g_window->PasteBitmap();
  bpd::BitmapPasteRequire(!ui::ClipboardIsOpen());
  bpd::BitmapPasteRequire(pasted == fits);
  bpd::BitmapPasteRequire(bpd::g_window->view()->glyph == glyph);
  if (!pasted) {
    bpd::BitmapPasteRequire(bpd::g_main->before == 0 && bpd::g_main->changed == 0);
    bpd::BitmapPasteRequire(glyph->image.bits == nullptr);
    return 0;
  }
  bpd::BitmapPasteRequire(bpd::g_main->before == 1 && bpd::g_main->changed == 1);
  bpd::BitmapPasteRequire(glyph->image.width == w && glyph->image.height == h);
  bpd::BitmapPasteRequire(glyph->imageBox.xMin <= glyph->imageBox.xMax &&
                          glyph->imageBox.yMin <= glyph->imageBox.yMax);
  // The window paints the picture the paste left it.
  ui::testing::RunUntilIdle();
  return 0;
}
