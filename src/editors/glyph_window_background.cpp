// The glyph window's background bitmap commands (Tools, Templates, and the
// bitmap case of Paste): a 1-bit picture under the outline that the designer
// draws over, made from the glyph itself, pasted, opened from an image file,
// saved, copied, or traced into contours.
//
// Every change of the glyph's background or outline is one undo step
// (change kind 3). The image box is in font units; a new picture is fitted
// into the outline's box, or made 0.7 em high when there is no outline.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "appkit/autotracer.h"
#include "appkit/image_storage.h"
#include "appkit/last_folder.h"
#include "appkit/wmx_messages.h"
#include "editors/glyph_window.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/image.h"
#include "model/points.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "resources/resources.h"

namespace glyph_window_background_detail {

// GLYPH::HasContent bits: nodes or components, and the background.
constexpr uint32_t kHasOutlineOrComponents = 0x21;
constexpr uint32_t kHasBackground = 0x40;
// The view flag of the background layer.
constexpr uint32_t kBackgroundLayer = 0x80;
// A made background's resolution.
constexpr int32_t kMadePixelsPerEm = 200;
// An outline-less glyph's picture is this part of the em high.
constexpr double kEmptyGlyphHeight = 0.7;
// The em when the font gives none.
constexpr int32_t kFallbackUnitsPerEm = 1000;

// The file dialogs: the label of the all-images filter, the remembered
// folders and the extension offered.
constexpr int32_t kImageFilesText = 59564;
constexpr const char* kOpenFolderKey = "BitmapOpen";
constexpr const char* kSaveFolderKey = "BitmapSave";
constexpr const char* kDefaultExtension = "BMP";

// The colour a colour picture's paper has: its pixels become set bits.
constexpr gfx::Color kPaperColor = gfx::Rgb(255, 255, 255);

// ceil(v - 0.5), held to the 16-bit range of the image box: a huge bitmap
// gives the widest box rather than one wrapped around.
int32_t RoundToBox(double v) {
  if (std::isnan(v)) return 0;
  return int32_t(std::clamp(std::ceil(v - 0.5), -32768.0, 32767.0));
}
int16_t BoxValue(int64_t v) {
  return int16_t(std::clamp<int64_t>(v, -32768, 32767));
}

// The image box of the glyph's picture for the tracer.
TRACE_BOX TraceBoxOf(const GLYPH& glyph) {
  return TRACE_BOX{glyph.imageBox.xMin, glyph.imageBox.yMin, glyph.imageBox.xMax,
                   glyph.imageBox.yMax};
}

// The view's change bracket; the glyph is looked at again after the first
// message, since the main frame may have replaced it.
bool BeforeChange(CEditWnd* view, int32_t index) {
  view->BeforeGlyphChange(index, int16_t(CEditFrame::kChangePaste));
  return view->HasGlyph() && view->glyphIndex == index;
}
void AfterChange(CEditWnd* view, int32_t index) {
  view->Invalidate(nullptr, true);
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(index), reinterpret_cast<ui::LPARAM>(view));
}

// The storage manager's filter for a capability, as the file dialog takes it.
std::string ImageFilter(uint32_t capability) {
  return StorageDialogFilter(res::LoadText(kImageFilesText), capability);
}

// An image that can stand as a background: sides and bits as IMAGE keeps
// them. Converters fill images of their own, so this is checked.
bool UsableImage(const IMAGE& image) {
  return image.width > 0 && image.height > 0 && image.width <= IMAGE::kMaxSide &&
         image.height <= IMAGE::kMaxSide && image.bits != nullptr &&
         image.rowBytes == (image.width + 15) / 16 * 2 &&
         int64_t(image.dataSize) >= int64_t(image.rowBytes) * image.height;
}

}  // namespace glyph_window_background_detail

namespace gwbgd = glyph_window_background_detail;

// ---------------------------------------------------------------------------
// The enabling rules.

bool FGEDIT::CanPasteBitmap() const {
  return HasGlyph() && ui::ClipboardHas(ui::kClipboardBitmap);
}

bool FGEDIT::CanTraceBackground() const {
  return g_Options->AutotracePresent != 0 && g_Autotracer != nullptr && HasBackground();
}

// ---------------------------------------------------------------------------
// Placing and converting a new picture.

void FGEDIT::FitBackground(int32_t w, int32_t h, bool pasted) {
  if (!HasGlyph()) return;
  GLYPH* glyph = view_->glyph;
  const int32_t w1 = std::max(w - 1, 1);
  const int32_t h1 = std::max(h - 1, 1);

  double scale = 0;
  int32_t x0 = 0;
  int32_t y0 = 0;
  bool fitted = false;
  if (glyph->HasContent(gwbgd::kHasOutlineOrComponents)) {
    SRECT box;
    box.MakeEmpty();
    const GLYPHTABLE* glyphs = view_->font != nullptr ? &view_->font->glyphs : nullptr;
    glyph->GetBoundingRect(view_->context.master, &box, glyphs, 0);
    // A master the glyph lacks gives no box; the picture then goes where an
    // empty glyph's would.
    if (!box.IsEmpty()) {
      scale = std::min((double(box.xMax) - box.xMin) / w1, (double(box.yMax) - box.yMin) / h1);
      x0 = box.xMin;
      y0 = box.yMin;
      fitted = true;
    }
  }
  if (!fitted) {
    int32_t upm = view_->font != nullptr ? view_->font->info.upm : 0;
    if (upm <= 0) upm = gwbgd::kFallbackUnitsPerEm;
    scale = gwbgd::kEmptyGlyphHeight * upm / h1;
  }
  // A pasted picture spans its pixel centres, an opened one its pixels.
  const int32_t ex = gwbgd::RoundToBox(double(pasted ? w1 : w) * scale);
  const int32_t ey = gwbgd::RoundToBox(double(pasted ? h1 : h) * scale);
  const int16_t xa = gwbgd::BoxValue(x0), xb = gwbgd::BoxValue(int64_t(x0) + ex);
  const int16_t ya = gwbgd::BoxValue(y0), yb = gwbgd::BoxValue(int64_t(y0) + ey);
  glyph->imageBox.xMin = std::min(xa, xb);
  glyph->imageBox.xMax = std::max(xa, xb);
  glyph->imageBox.yMin = std::min(ya, yb);
  glyph->imageBox.yMax = std::max(ya, yb);
}

bool FGEDIT::ImageFromClipboardBitmap(const gfx::Bitmap& bitmap, IMAGE* image) {
  const int32_t w = bitmap.width();
  const int32_t h = bitmap.height();
  // Everything is checked before anything is allocated: the sides against
  // what an image holds, the depth, and the bits against what the sides
  // and the depth need (the products formed in 64 bits).
  if (image == nullptr || w <= 0 || h <= 0 || w > IMAGE::kMaxSide || h > IMAGE::kMaxSide)
    return false;
  const int depth = bitmap.bitsPerPixel();
  if (depth != 1 && depth != 32) return false;
  const int64_t rowNeed = depth == 1 ? (int64_t(w) + 15) / 16 * 2 : int64_t(w) * 4;
  if (bitmap.bytesPerRow() < rowNeed ||
      int64_t(bitmap.byteCount()) < int64_t(bitmap.bytesPerRow()) * h || bitmap.bits() == nullptr)
    return false;

  IMAGE converted;
  try {
    converted.Create(w, h);
  } catch (int) {
    return false;
  }
  const uint8_t* rows = bitmap.bits();
  const size_t stride = size_t(bitmap.bytesPerRow());
  // The image keeps its ink as set bits (as the view draws it and a made
  // background sets it); a monochrome bitmap sets its white bits. So the
  // paper (white) becomes clear bits and everything else ink.
  std::memset(converted.bits, 0, size_t(converted.dataSize));
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = rows + size_t(y) * stride;
    for (int32_t x = 0; x < w; ++x) {
      const bool paper =
          depth == 1 ? (row[x >> 3] & (0x80 >> (x & 7))) != 0
                     : gfx::Rgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]) == gwbgd::kPaperColor;
      if (!paper) converted.SetPixel(x, y, 1);
    }
  }
  converted.MoveTo(*image);
  return true;
}

bool FGEDIT::PasteBitmap() {
  if (!HasGlyph() || !ui::ClipboardHas(ui::kClipboardBitmap)) return false;
  const ui::ClipboardSession session(ui::MainWindow());
  if (!session.ok()) return false;
  const ui::WaitCursorScope wait;

  std::unique_ptr<gfx::Bitmap> bitmap = ui::ClipboardGetBitmap();
  if (bitmap == nullptr) return false;
  IMAGE image;
  if (!ImageFromClipboardBitmap(*bitmap, &image)) return false;
  bitmap.reset();

  CEditWnd* view = view_.get();
  const int32_t index = view->glyphIndex;
  if (!gwbgd::BeforeChange(view, index)) return false;
  const int32_t w = image.width;
  const int32_t h = image.height;
  image.MoveTo(view->glyph->image);
  FitBackground(w, h, true);
  SetLayerFlag(1, gwbgd::kBackgroundLayer);
  gwbgd::AfterChange(view, index);
  return true;
}

// ---------------------------------------------------------------------------
// The commands.

void FGEDIT::OnCreateBackground() {
  if (!HasGlyph()) return;
  CEditWnd* view = view_.get();
  const int32_t index = view->glyphIndex;
  if (!gwbgd::BeforeChange(view, index)) return;
  const int32_t upm = view->font != nullptr ? view->font->info.upm : 0;
  view->painter.MakeBackground(view->context, gwbgd::kMadePixelsPerEm,
                               view->font != nullptr ? &view->font->glyphs : nullptr, upm);
  SetLayerFlag(1, gwbgd::kBackgroundLayer);
  gwbgd::AfterChange(view, index);
}

void FGEDIT::OnOpenBackground() {
  if (!HasGlyph() || g_StorageManager == nullptr) return;
  CEditWnd* view = view_.get();
  const int32_t index = view->glyphIndex;
  const GLYPH* glyph = view->glyph;

  ui::FileDialog dialog(true, gwbgd::kDefaultExtension, std::string(),
                        ui::ofn::kFileMustExist | ui::ofn::kPathMustExist | ui::ofn::kHideReadOnly,
                        gwbgd::ImageFilter(kStorageCanRead), ui::MainWindow());
  if (const char* folder = LoadLastFolder(gwbgd::kOpenFolderKey)) dialog.SetInitialFolder(folder);
  if (dialog.DoModal() != ui::dlgid::kOk) return;
  // The program goes on while the dialog is up: the window may have closed,
  // or its glyph been replaced.
  if (!ui::IsWindow(this) || !HasGlyph() || view->glyphIndex != index || view->glyph != glyph)
    return;
  const std::string path = dialog.GetPathName();
  if (path.empty()) return;
  SaveLastFolder(path, gwbgd::kOpenFolderKey);

  std::unique_ptr<IMAGE> image;
  if (g_StorageManager->LoadImage(path, &image) == 0 || image == nullptr) return;
  if (!gwbgd::UsableImage(*image)) return;
  SaveLastFolder(path, gwbgd::kOpenFolderKey);
  if (!ui::IsWindow(this) || !HasGlyph() || view->glyphIndex != index) return;
  if (!gwbgd::BeforeChange(view, index)) return;
  const int32_t w = image->width;
  const int32_t h = image->height;
  image->MoveTo(view->glyph->image);
  FitBackground(w, h, false);
  gwbgd::AfterChange(view, index);
}

void FGEDIT::OnSaveBackground() {
  if (!HasBackground() || g_StorageManager == nullptr) return;
  CEditWnd* view = view_.get();
  const int32_t index = view->glyphIndex;
  const GLYPH* glyph = view->glyph;

  ui::FileDialog dialog(false, gwbgd::kDefaultExtension, std::string(),
                        ui::ofn::kHideReadOnly | ui::ofn::kOverwritePrompt,
                        gwbgd::ImageFilter(kStorageCanWrite), ui::MainWindow());
  if (const char* folder = LoadLastFolder(gwbgd::kSaveFolderKey)) dialog.SetInitialFolder(folder);
  if (dialog.DoModal() != ui::dlgid::kOk) return;
  if (!ui::IsWindow(this) || !HasBackground() || view->glyphIndex != index || view->glyph != glyph)
    return;
  const std::string path = dialog.GetPathName();
  if (path.empty()) return;
  SaveLastFolder(path, gwbgd::kSaveFolderKey);
  g_StorageManager->SaveImage(path, view->glyph->image);
}

void FGEDIT::OnCopyBackground() {
  const ui::ClipboardSession session(this);
  if (!session.ok()) return;
  const ui::WaitCursorScope wait;
  if (!HasBackground()) return;
  const IMAGE& image = view_->glyph->image;
  if (!gwbgd::UsableImage(image)) return;
  std::unique_ptr<gfx::Bitmap> bitmap = gfx::Bitmap::Create(image.width, image.height, 1);
  if (bitmap == nullptr) return;
  // Ink goes back as black: the bitmap's white bits are the image's clear ones.
  const size_t row = size_t(std::min(image.rowBytes, bitmap->bytesPerRow()));
  for (int32_t y = 0; y < image.height; ++y) {
    uint8_t* to = bitmap->bits() + size_t(y) * size_t(bitmap->bytesPerRow());
    const uint8_t* from = image.bits + size_t(y) * size_t(image.rowBytes);
    for (size_t i = 0; i < row; ++i)
      to[i] = uint8_t(~from[i]);
  }
  if (ui::ClipboardEmpty()) ui::ClipboardPutBitmap(*bitmap);
}

void FGEDIT::OnTraceBackground() {
  if (!CanTraceBackground()) return;
  CEditWnd* view = view_.get();
  const int32_t index = view->glyphIndex;
  GLYPH* glyph = view->glyph;
  const IMAGE& image = glyph->image;
  if (!gwbgd::UsableImage(image)) return;

  SXIC_BITMAP bitmap{image.width, image.height, image.rowBytes, image.dataSize, image.bits};
  TRACEREQUEST request = MakeTraceRequest(*g_Options, &bitmap);
  AUTOTRACER* tracer = g_Autotracer;
  const int failed = tracer->Trace(&request);
  // The result is read into an outline of the program's own at once and
  // handed back to the library, whatever it held.
  std::unique_ptr<CONTOUR> traced;
  if (failed == 0 && request.result != nullptr)
    traced =
        BuildTracedOutline(*static_cast<const TRACE_RESULT*>(request.result),
                           gwbgd::TraceBoxOf(*glyph), image.width, image.height, glyph->Masters());
  tracer->Release(request.result);
  if (traced == nullptr) return;

  if (!HasGlyph() || view->glyph != glyph || traced->Masters() != glyph->Masters()) return;
  if (!gwbgd::BeforeChange(view, index)) return;
  glyph = view->glyph;
  traced->SelectAll();
  glyph->OutlineChanged();
  glyph->AppendNodes(*traced, 0, traced->NodeCount());
  gwbgd::AfterChange(view, index);
}
