#include "editors/glyph_marks_wnd.h"

#include "editors/edit_wnd.h"
#include "model/glyph.h"
#include "views/canvas.h"
#include "views/draw_resources.h"

// ---------------------------------------------------------------------------
// What the window answers
//
//   paint   the three icons of the glyph of the frame's view on the button
//           face; nothing else (no input of its own)

namespace glyph_marks_detail {

// The rows of the icons' states in the bitmap.
constexpr int32_t kBlankRow = 0;
constexpr int32_t kFirstStateRow = 11;
constexpr int32_t kSecondStateRow = 22;
// The masks' columns start at 0, the images' at this x.
constexpr int32_t kImagesX = 33;

// GLYPH::HasContent kinds the icons read.
constexpr uint32_t kHintsOrLinks = 0x306;
constexpr uint32_t kMaskLayer = 0x80;
constexpr uint32_t kVisualProgram = 0x1000;
constexpr uint32_t kTrueTypeData = 0x2000;

int32_t TrueTypeRow(const GLYPH& glyph) {
  if (glyph.HasContent(kTrueTypeData)) return kFirstStateRow;
  if (glyph.HasContent(kVisualProgram)) return kSecondStateRow;
  return kBlankRow;
}

// Needing replacement wins over having a table.
int32_t HintsRow(const GLYPH& glyph) {
  if (!glyph.HasContent(kHintsOrLinks)) return kBlankRow;
  if (glyph.flags & GLYPH::kReplacementNeeded) return kFirstStateRow;
  if (glyph.flags & GLYPH::kReplacementDone) return kSecondStateRow;
  return kBlankRow;
}

// A glyph of several masters compares with its mask only when both have the
// same structure; one master always does.
int32_t MaskRow(const GLYPH& glyph) {
  if (!glyph.HasContent(kMaskLayer)) return kBlankRow;
  if (glyph.Masters() != 1 && !(glyph.flags & GLYPH::kMaskSameStructure)) return kBlankRow;
  return (glyph.flags & GLYPH::kMaskSameStarts) ? kSecondStateRow : kFirstStateRow;
}

}  // namespace glyph_marks_detail

void CMarksWnd::RegisterClass() {
  if (ui::FindWindowClass(kClassName) != nullptr) return;
  ui::WindowClass c;
  c.name = kClassName;
  c.cursor = ui::LoadStandardCursor(ui::cursor_id::kArrow);
  ui::RegisterWindowClass(c);
}

int32_t CMarksWnd::IconRow(const GLYPH* glyph, int icon) {
  using namespace glyph_marks_detail;
  if (glyph == nullptr) return kBlankRow;
  switch (icon) {
    case 0:
      return TrueTypeRow(*glyph);
    case 1:
      return HintsRow(*glyph);
    case 2:
      return MaskRow(*glyph);
    default:
      return kBlankRow;
  }
}

CMarksWnd::CMarksWnd() : bitmap(MakeStatusMarksBitmap()) {}

CMarksWnd::~CMarksWnd() = default;

ui::LRESULT CMarksWnd::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::msg::kPaint) {
    OnPaint();
    return 0;
  }
  return DefaultProc(message, wParam, lParam);
}

void CMarksWnd::OnPaint() {
  using namespace glyph_marks_detail;
  WINDOW_PAINT paint(this, WINDOW_PAINT::kBuffered);
  if (!paint) return;
  CANVAS& canvas = paint.canvas();
  canvas.OpenBlitDC();
  const ui::Rect client = GetClientRect();
  canvas.FillButtonFace(IRectOf(client));

  const GLYPH* glyph = nullptr;
  if (VIEW_OWNER* owner = ViewOwnerOf(this))
    if (CEditWnd* view = owner->OwnedView()) glyph = view->glyph;

  // A client lower than an icon puts the icons above its top, clipped.
  const int32_t y = (client.Height() - kIconSize) / 2;
  for (int icon = 0; icon < 3; ++icon) {
    const int32_t row = IconRow(glyph, icon);
    const int32_t x = kFirstIconX + kIconSize * icon;
    canvas.BlitBitmap(bitmap.get(), x, y, kIconSize, kIconSize, kIconSize * icon, row,
                      gfx::rop::kSrcAnd);
    canvas.BlitBitmap(bitmap.get(), x, y, kIconSize, kIconSize, kImagesX + kIconSize * icon, row,
                      gfx::rop::kSrcPaint);
  }
  canvas.CloseBlitDC();
}
