/*
 * Holds the drawing resources the whole process shares (system colours, brushes, menu fonts, the
 * menu image strip) and the default painter for bars, menus, buttons and tabs. The record behind
 * KIVGlobal fills itself at first use and hands the image lists a function that reads their look
 * from it. The painting methods of the visual manager fetch their colours and brushes from that
 * record at each call, so running UpdateSysColors again is enough for later painting to follow a
 * new colour scheme. The image strip loads at the first drawing and the visual manager is made at
 * the first GetInstance. CleanUp on the record and on the strip releases resources without
 * destroying either object.
 */
#include "framework/kiv_global_data.h"

#include <algorithm>

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_shading.h"
#include "framework/kiv_tab_wnd.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/font_dialog.h"
#include "platform/menu.h"
#include "resources/resources.h"

namespace kiv_global_data {
namespace {

// The first manager constructed sets this pointer and that manager's destructor clears it; the
// pointer itself owns nothing.
CKIVVisualManager* g_visualManager = nullptr;

// The menu image strip, one image list for the whole run.
CKIVImageList& MenuStrip() {
  // Clear empties the strip but the object stays, so a drawing after a clean-up can load the
  // images again.
  static CKIVImageList strip;
  return strip;
}

// What the image lists draw disabled images with: the visual manager's
// emboss switch and the system brushes of this record.
KIVImageListLook ImageListLook() {
  // Built afresh on each call, so the brushes and the emboss switch are the current ones.
  // GetInstance makes the default visual manager here if there is none yet.
  KIVImageListLook look;
  const KIVGlobalData& g = KIVGlobal();
  look.embossDisabled = CKIVVisualManager::GetInstance()->m_bEmbossDisabledImage;
  look.highlight = g.hbrBtnHilite;
  look.shadow = g.hbrBtnShadow;
  return look;
}

void FillSolid(gfx::DrawContext& dc, const gfx::Rect& r, gfx::Color color) {
  const auto brush = gfx::Brush::Solid(color);
  dc.FillRect(r, brush.get());
}

}  // namespace
}  // namespace kiv_global_data

using kiv_global_data::FillSolid;

// The bottom-right colour is drawn last and owns the shared corners. For {0, 0, 10, 6} the top
// line covers x 0 to 8 and the left line y 0 to 4, while the right column x = 9 and the bottom row
// y = 5 run their full length.
void KIVDraw3dRect(gfx::DrawContext& dc, const gfx::Rect& r, gfx::Color topLeft,
                   gfx::Color bottomRight) {
  const int32_t w = r.Width();
  const int32_t h = r.Height();
  if (w <= 0 || h <= 0) return;
  FillSolid(dc, {r.left, r.top, r.left + w - 1, r.top + 1}, topLeft);
  FillSolid(dc, {r.left, r.top, r.left + 1, r.top + h - 1}, topLeft);
  FillSolid(dc, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
  FillSolid(dc, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
}

// ---- The shared record ----

namespace kiv_global_data {
// Kept outside the record so that KIVGlobalMade can be asked without building the record.
bool g_recordMade = false;

// The 8 x 8 checker: rows alternate 0xAA and 0x55. Monochrome rows are word
// aligned: 2 bytes a row.
std::unique_ptr<gfx::Bitmap> CheckerPattern() {
  // Only the even bytes are written and the odd ones stay 0 as padding: y = 1 puts 0x55 into
  // rows[2].
  uint8_t rows[16] = {};
  for (int y = 0; y < 8; ++y)
    rows[y * 2] = (y % 2 == 0) ? 0xAA : 0x55;
  return gfx::Bitmap::FromMonochromeRows(8, 8, rows);
}
}  // namespace kiv_global_data

const gfx::Brush* KIVHalftoneBrush() {
  // Made once and kept for the run; callers only borrow it. If the pattern cannot be made, solid
  // white stands in, so the result does not depend on the bitmap.
  static const std::unique_ptr<gfx::Brush> brush = [] {
    const auto pattern = kiv_global_data::CheckerPattern();
    return pattern ? gfx::Brush::Pattern(*pattern) : gfx::Brush::Solid(gfx::Rgb(255, 255, 255));
  }();
  return brush.get();
}

// The buffer reaches from (0, 0) to the client's right and bottom edges, so drawing code uses the
// same coordinates in the buffer as in the window. An empty clip makes no buffer.
KIVBufferedPaint::KIVBufferedPaint(gfx::DrawContext& dc, const gfx::Rect& client)
    : dc_(dc), clip_(gfx::IntersectRect(dc.ClipBox(), client)) {
  if (clip_.IsEmpty()) return;
  buffer_ = gfx::Bitmap::Create(client.right, client.bottom, 32);
  // Without a bitmap the memory context has nothing to copy from; the destructor makes the same
  // test and then leaves the window alone.
  if (!buffer_) return;
  memory_.SelectBitmap(buffer_.get());
  memory_.IntersectClipRect(clip_);
}

// The finished picture reaches the target only here, and only the clipped part, at its own
// coordinates. The target context must therefore outlive this object.
KIVBufferedPaint::~KIVBufferedPaint() {
  if (!buffer_) return;
  dc_.BitBlt(clip_.left, clip_.top, clip_.Width(), clip_.Height(), memory_, clip_.left, clip_.top,
             gfx::rop::kSrcCopy);
  // Taken out before the members are destroyed, so that the context never holds a bitmap that is
  // already gone.
  memory_.SelectBitmap(nullptr);
}

// This runs while the static in KIVGlobal is being initialised, so nothing called from here may
// call KIVGlobal itself. That is why the look is handed over as a function, after the colours and
// fonts are filled.
KIVGlobalData::KIVGlobalData() {
  kiv_global_data::g_recordMade = true;
  UpdateSysColors();
  UpdateFonts();
  SetKIVImageListLook(&kiv_global_data::ImageListLook);
}

KIVGlobalData::~KIVGlobalData() = default;

KIVGlobalData& KIVGlobal() {
  static KIVGlobalData data;
  return data;
}

bool KIVGlobalMade() {
  return kiv_global_data::g_recordMade;
}

// Can be called again at any time after a colour change. The system brushes are borrowed and never
// freed here; only brLight belongs to the record and is rebuilt.
void KIVGlobalData::UpdateSysColors() {
  using namespace ui::color;
  clrBtnFace = ui::GetSysColor(kButtonFace);
  clrBtnShadow = ui::GetSysColor(kButtonShadow);
  clrBtnHilite = ui::GetSysColor(kButtonHighlight);
  clrBtnText = ui::GetSysColor(kButtonText);
  clrWindowFrame = ui::GetSysColor(kWindowFrame);
  clr3DDkShadow = ui::GetSysColor(k3DDarkShadow);
  clr3DLight = ui::GetSysColor(k3DLight);
  clrGrayText = ui::GetSysColor(kGrayText);
  clrHilite = ui::GetSysColor(kHighlight);
  clrTextHilite = ui::GetSysColor(kHighlightText);
  hbrBtnHilite = ui::GetSysColorBrush(kButtonHighlight);
  hbrBtnShadow = ui::GetSysColorBrush(kButtonShadow);
  brBtnFace = ui::GetSysColorBrush(kButtonFace);
  brHilite = ui::GetSysColorBrush(kHighlight);
  // Despite its name this is the 3D dark shadow brush, so it follows the colour scheme and need
  // not be black.
  brBlack = ui::GetSysColorBrush(k3DDarkShadow);

  nBitsPerPixel = gfx::ScreenCaps().bitsPerPixel;
  brLight.reset();
  // A screen of 256 colours or fewer may lack the colour midway between face and highlight, so a
  // checker mixes the two instead. If the pattern fails, brLight stays null.
  if (nBitsPerPixel <= 8) {
    // The checker; a set bit is the highlight colour.
    const auto pattern = kiv_global_data::CheckerPattern();
    if (pattern) brLight = gfx::Brush::Pattern(*pattern);
  } else {
    // Worked in int because the highlight may be darker than the face: 192 and 255 give 192 + 31 =
    // 223, while 255 and 192 give 255 - 31 = 224.
    auto mid = [&](uint8_t face, uint8_t hilite) {
      return uint8_t(int(face) + (int(hilite) - int(face)) / 2);
    };
    brLight = gfx::Brush::Solid(gfx::Rgb(mid(gfx::Red(clrBtnFace), gfx::Red(clrBtnHilite)),
                                         mid(gfx::Green(clrBtnFace), gfx::Green(clrBtnHilite)),
                                         mid(gfx::Blue(clrBtnFace), gfx::Blue(clrBtnHilite))));
  }
}

void KIVGlobalData::FillLight(gfx::DrawContext& dc, const gfx::Rect& r) const {
  // Null after CleanUp, or when the checker could not be made; the area then stays as it was. With
  // a solid brush the two colours set below have no effect, so one path serves both kinds.
  if (!brLight) return;
  // A pattern's clear bits take the text colour and its set bits the
  // background colour.
  const gfx::Color text = dc.SetTextColor(clrBtnFace);
  const gfx::Color back = dc.SetBkColor(clrBtnHilite);
  dc.FillRect(r, brLight.get());
  dc.SetTextColor(text);
  dc.SetBkColor(back);
}

// A menu font of another character set keeps its own face, as a substitute might lack its letters.
// For the three sets tested, Tahoma is preferred and MS Sans Serif is the fallback.
std::string KIVGlobalData::MenuFaceFor(const gfx::Font& menuFont) {
  const uint8_t cs = menuFont.charSet();
  if (cs != gfx::charset::kAnsi && cs != gfx::charset::kDefault && cs != gfx::charset::kSymbol)
    return menuFont.face();
  return ui::IsFontFamilyInstalled("Tahoma") ? "Tahoma" : "MS Sans Serif";
}

void KIVGlobalData::UpdateFonts() {
  UpdateFontsFrom(gfx::SystemFont(gfx::SystemFontKind::kMenu));
}

// Destroys the fonts before making new ones, so pointers taken from the record earlier are dead
// afterwards and none of these fonts may still be selected into a context.
void KIVGlobalData::UpdateFontsFrom(const gfx::Font& menuFont) {
  fontSmall.reset();
  fontRegular.reset();
  fontBold.reset();
  fontUnderline.reset();
  fontVert.reset();
  fontVertCaption.reset();
  fontMarlett.reset();

  const std::string face = MenuFaceFor(menuFont);
  const uint8_t cs = gfx::charset::kAnsi;  // the screen's text character set
  // 8 points at the screen's resolution, as a character height.
  const int32_t dpi = std::max(1, gfx::ScreenCaps().pixelsPerInchY);
  // Adding 36, half of 72, rounds to the nearest pixel: at 96 pixels per inch (768 + 36) / 72
  // gives 11, so the height is -11.
  fontSmall = std::make_unique<gfx::Font>("MS Sans Serif", -((8 * dpi + 36) / 72));
  fontRegular = std::make_unique<gfx::Font>(face, menuFont.height(), menuFont.weight(),
                                            menuFont.italic(), 0, cs);
  fontUnderline = std::make_unique<gfx::Font>(*fontRegular);
  fontBold = std::make_unique<gfx::Font>(face, menuFont.height(), 700, menuFont.italic(), 0, cs);
  // Angles are in tenths of a degree: 2700 makes text run downwards and 900 upwards. Arial is used
  // because it is an outline font and can be rotated, which a bitmap menu face may not allow.
  fontVert = std::make_unique<gfx::Font>("Arial", menuFont.height(), menuFont.weight(),
                                         menuFont.italic(), 2700, cs);
  fontVertCaption = std::make_unique<gfx::Font>("Arial", menuFont.height(), menuFont.weight(),
                                                menuFont.italic(), 900, cs);
  // Has to come last, as it measures the fonts just made.
  UpdateTextMetrics();
}

// A horizontal font replaces the regular, underline and bold fonts, a vertical one only fontVert;
// the small and caption fonts stay. The choice lasts until UpdateFonts rebuilds them all.
bool KIVGlobalData::SetMenuFont(const gfx::Font& font, bool horizontal) {
  if (horizontal) {
    fontRegular = std::make_unique<gfx::Font>(font);
    fontUnderline = std::make_unique<gfx::Font>(font);
    fontBold = std::make_unique<gfx::Font>(font.face(), font.height(), 700, font.italic(),
                                           font.escapement(), font.charSet());
  } else {
    fontVert = std::make_unique<gfx::Font>(font);
  }
  UpdateTextMetrics();
  return true;
}

// Must run after every change of fontRegular or fontVert, or bars would be laid out with old
// heights. Each height gets 2 pixels extra, so a 13-pixel font gives 15.
void KIVGlobalData::UpdateTextMetrics() {
  gfx::DrawContext dc;
  auto heightOf = [&](const gfx::Font* font) {
    // After CleanUp one of the fonts can still be missing when SetMenuFont sets the other; the
    // missing one counts as 0 and its height becomes 2.
    if (!font) return 0;
    const gfx::Font* before = dc.SelectFont(font);
    const int32_t h = dc.GetTextMetrics().height;
    dc.SelectFont(before);
    return h;
  };
  nTextHeightHorz = heightOf(fontRegular.get()) + 2;
  nTextHeightVert = heightOf(fontVert.get()) + 2;
}

// The record itself lives on: its colours, borrowed system brushes and text heights remain, while
// brLight and the fonts reset here are null until UpdateSysColors and UpdateFonts run again.
void KIVGlobalData::CleanUp() {
  StopMenuSounds();
  brLight.reset();
  fontSmall.reset();
  fontRegular.reset();
  fontBold.reset();
  fontUnderline.reset();
  fontVert.reset();
  fontVertCaption.reset();
}

const ui::Cursor* KIVGlobalData::StretchCursor() {
  // Loaded at first use and then kept; while the pointer is null, each call tries again.
  if (!hcurStretch) hcurStretch = ui::LoadCursor(kStretchCursorId);
  return hcurStretch;
}

const ui::Cursor* KIVGlobalData::StretchVertCursor() {
  if (!hcurStretchVert) hcurStretchVert = ui::LoadCursor(kStretchVertCursorId);
  return hcurStretchVert;
}

// ---- The menu image strip ----

bool CKIVMenuImages::Initialize() {
  CKIVImageList& strip = kiv_global_data::MenuStrip();
  // A loaded strip returns at once, which lets Draw call this for every image.
  if (strip.GetCount() > 0) return true;
  strip.SetImageSize(ImageSize());
  if (!strip.Load(kBitmapId)) return false;
  strip.SetTransparentColor(kTransparent);
  // A load can succeed and still yield no image, so the count decides.
  return strip.GetCount() > 0;
}

// Only looks; unlike Initialize it never loads the strip.
bool CKIVMenuImages::IsLoaded() {
  return kiv_global_data::MenuStrip().GetCount() > 0;
}

void CKIVMenuImages::Draw(gfx::DrawContext& dc, int index, gfx::Point at, gfx::Size size) {
  // The index is tested first, so a bad one does not cause the strip to be loaded.
  if (index < 0 || index >= kImageCount || !Initialize()) return;
  CKIVImageList& strip = kiv_global_data::MenuStrip();
  KIVDrawState ds;
  // EndDrawImage must follow every successful PrepareDrawImage; when preparing fails, neither it
  // nor the drawing is run.
  if (!strip.PrepareDrawImage(ds, size)) return;
  strip.Draw(dc, at.x, at.y, index);
  strip.EndDrawImage(ds);
}

void CKIVMenuImages::CleanUp() {
  kiv_global_data::MenuStrip().Clear();
}

// ---- The visual manager ----

CKIVVisualManager::CKIVVisualManager() {
  // A later manager does not replace the one in use, so a program that wants its own must
  // construct it before the first GetInstance.
  if (!kiv_global_data::g_visualManager) kiv_global_data::g_visualManager = this;
}

CKIVVisualManager::~CKIVVisualManager() {
  // Destroying a manager that is not in use leaves the current one in place.
  if (kiv_global_data::g_visualManager == this) kiv_global_data::g_visualManager = nullptr;
}

CKIVVisualManager* CKIVVisualManager::GetInstance() {
  if (!kiv_global_data::g_visualManager) {
    // The result is not stored here because the constructor records it in g_visualManager. The
    // flag marks it as the framework's own, which KIVCleanUp deletes.
    auto* made = new CKIVVisualManager;
    made->m_bAutoDestroy = true;
  }
  return kiv_global_data::g_visualManager;
}

// May be null. KIVCleanUp asks here rather than GetInstance, so that shutting down does not make a
// manager just to delete it.
CKIVVisualManager* CKIVVisualManager::Current() {
  return kiv_global_data::g_visualManager;
}

// Update after Invalidate repaints at once instead of at the next paint message. The bars are
// repainted one by one besides the main window, and entries that are null or whose window is gone
// are skipped.
void CKIVVisualManager::SetLook2000(bool on) {
  m_bLook2000 = on;
  ui::Window* main = ui::MainWindow();
  if (main && ui::IsWindow(main)) {
    main->Invalidate(nullptr, true);
    main->Update();
  }
  for (KIVToolbarState* bar : KIVBars().Toolbars()) {
    ui::Window* w = bar ? bar->BarWindow() : nullptr;
    if (w && ui::IsWindow(w)) {
      w->Invalidate(nullptr, true);
      w->Update();
    }
  }
  for (KIVSizingBarState* bar : KIVBars().SizingBars()) {
    ui::Window* w = bar ? bar->BarWindow() : nullptr;
    if (w && ui::IsWindow(w)) {
      w->Invalidate(nullptr, true);
      w->Update();
    }
  }
}

void CKIVVisualManager::OnFillBarBackground(gfx::DrawContext& dc, const gfx::Rect& rect,
                                            const gfx::Rect& clip, bool) {
  // An empty clip stands for the whole bar, not for nothing to paint.
  dc.FillRect(clip.IsEmpty() ? rect : clip, KIVGlobal().brBtnFace);
}

// Draws the sides named in the style and shrinks the caller's rectangle by one pixel for each: {0,
// 0, 100, 30} with top and bottom borders comes back as {0, 1, 100, 29}. With no side set, nothing
// is drawn or changed.
void CKIVVisualManager::OnDrawBarBorder(gfx::DrawContext& dc, uint32_t barStyle, bool canDock,
                                        gfx::Rect* rect) {
  using namespace kiv_bar_style;
  const uint32_t sides = barStyle & (kBorderLeft | kBorderTop | kBorderRight | kBorderBottom);
  if (sides == 0) return;
  const KIVGlobalData& g = KIVGlobal();
  // The 3D style only changes the left and top lines; right and bottom use the shadow colour
  // either way.
  const gfx::Color border = (barStyle & kBorder3D) ? g.clrBtnHilite : g.clrBtnShadow;
  gfx::Rect& r = *rect;
  const int32_t w = r.Width();
  const int32_t h = r.Height();
  // The lines stand at the bar's own origin, as the bar paints its window.
  if (barStyle & kBorderLeft) FillSolid(dc, {0, 0, 1, h - 1}, border);
  if (barStyle & kBorderTop) FillSolid(dc, {0, 0, w - 1, 1}, border);
  if (barStyle & kBorderRight) FillSolid(dc, {r.right - 1, 0, r.right, h}, g.clrBtnShadow);
  if (barStyle & kBorderBottom) FillSolid(dc, {0, r.bottom - 1, w - 1, r.bottom}, g.clrBtnShadow);
  // Drawn after the borders, so these two lines cover whatever top border is already there.
  if (!canDock) {
    FillSolid(dc, {0, 0, w, 1}, g.clrBtnShadow);
    FillSolid(dc, {0, 1, w, 2}, g.clrBtnHilite);
  }
  if (barStyle & kBorderLeft) ++r.left;
  if (barStyle & kBorderTop) ++r.top;
  if (barStyle & kBorderRight) --r.right;
  if (barStyle & kBorderBottom) --r.bottom;
}

// Two nested one-pixel frames make a raised edge 2 pixels thick.
void CKIVVisualManager::OnDrawMenuBorder(gfx::DrawContext& dc, const gfx::Rect& rect) {
  const KIVGlobalData& g = KIVGlobal();
  KIVDraw3dRect(dc, rect, g.clr3DLight, g.clr3DDkShadow);
  const gfx::Rect inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  KIVDraw3dRect(dc, inner, g.clrBtnHilite, g.clrBtnShadow);
}

// A horizontal bar gets upright lines, a vertical one level lines: two in the classic look, one in
// the 2000 look. Each is 3 pixels thick and the second starts 4 further on. For {0, 0, 10, 22} in
// the classic look they cover x 3 to 5 and 7 to 9, from y 2 to 19.
void CKIVVisualManager::OnDrawBarGripper(gfx::DrawContext& dc, gfx::Rect r, bool horizontal) {
  const KIVGlobalData& g = KIVGlobal();
  const bool classic = !m_bLook2000;
  const int lines = classic ? 2 : 1;
  const int32_t inset = classic ? 2 : 3;
  const int32_t back = classic ? 2 : 1;
  if (horizontal) {
    r.top += inset;
    r.bottom -= inset;
    gfx::Rect line{(r.left + r.right) / 2 - back, r.top, 0, r.bottom};
    line.right = line.left + 3;
    for (int i = 0; i < lines; ++i) {
      KIVDraw3dRect(dc, line, g.clrBtnHilite, g.clrBtnShadow);
      // KIVDraw3dRect leaves this corner in the shadow colour; the classic look wants it lit.
      if (classic) dc.SetPixel(line.left, line.bottom - 1, g.clrBtnHilite);
      line.left += 4;
      line.right += 4;
    }
  } else {
    // Moves the centre down by one pixel only when top + bottom is odd: 0 and 11 give 6 instead of
    // 5, 0 and 10 still give 5.
    if (classic) r.top += 1;
    r.left += inset;
    r.right -= inset;
    gfx::Rect line{r.left, (r.top + r.bottom) / 2 - back, r.right, 0};
    line.bottom = line.top + 3;
    for (int i = 0; i < lines; ++i) {
      KIVDraw3dRect(dc, line, g.clrBtnHilite, g.clrBtnShadow);
      if (classic) dc.SetPixel(line.right - 1, line.top, g.clrBtnHilite);
      line.top += 4;
      line.bottom += 4;
    }
  }
}

// The flag describes the bar, so a horizontal bar gets an upright line. It is 2 pixels thick
// around the middle: a rectangle from x 10 to 18 gives 13 to 15, one shadow column beside one
// highlight column, which looks like a groove.
void CKIVVisualManager::OnDrawSeparator(gfx::DrawContext& dc, const gfx::Rect& rect,
                                        bool horizontal) {
  const KIVGlobalData& g = KIVGlobal();
  gfx::Rect line = rect;
  if (horizontal) {
    line.left = rect.left + (rect.right - rect.left) / 2 - 1;
    line.right = line.left + 2;
  } else {
    line.top = rect.top + (rect.bottom - rect.top) / 2 - 1;
    line.bottom = line.top + 2;
  }
  KIVDraw3dRect(dc, line, g.clrBtnShadow, g.clrBtnHilite);
}

void CKIVVisualManager::OnDrawCaptionButton(gfx::DrawContext& dc,
                                            const KIVCaptionButtonState& button, bool horizontal,
                                            bool expanded, bool aloneInRow) {
  const KIVGlobalData& g = KIVGlobal();
  const gfx::Size image = CKIVMenuImages::ImageSize();
  // The button is the image plus 2 pixels on each side, room for the two nested frames drawn
  // below.
  gfx::Rect r{button.position.x, button.position.y, button.position.x + image.cx + 4,
              button.position.y + image.cy + 4};
  // The hide button has one image whatever the bar's direction. For the others, expanded wins over
  // aloneInRow, which only matters while the bar is not expanded.
  int index = 20;
  if (button.hitTest != KIVCaptionButtonState::kHide) {
    if (horizontal)
      index = expanded ? 2 : (aloneInRow ? 3 : 19);
    else
      index = expanded ? 0 : (aloneInRow ? 17 : 16);
  }
  // A button looks pressed only while the pointer is still on it; the image then moves one pixel
  // right and down along with the sunken frame.
  const bool down = button.pushed && button.hot;
  const int32_t offset = down ? 3 : 2;
  CKIVMenuImages::Draw(dc, index, {r.left + offset, r.top + offset});
  const gfx::Rect inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  if (down) {
    KIVDraw3dRect(dc, r, g.clr3DDkShadow, g.clr3DLight);
    KIVDraw3dRect(dc, inner, g.clr3DDkShadow, g.clrBtnHilite);
  } else if (!m_bLook2000) {
    KIVDraw3dRect(dc, r, g.clr3DLight, g.clr3DDkShadow);
    KIVDraw3dRect(dc, inner, g.clrBtnHilite, g.clrBtnShadow);
  } else if ((button.pushed || button.hot) && index != 17 && index != 3) {
    // The flat look frames a button only while it is hot or pushed. Images 17 and 3, used for an
    // unexpanded bar alone in its row, get no frame even then.
    KIVDraw3dRect(dc, r, g.clrBtnHilite, g.clrBtnShadow);
  }
}

void CKIVVisualManager::OnDrawMenuSystemButton(gfx::DrawContext& dc, const gfx::Rect& rect,
                                               uint32_t sysCommand, uint32_t style, bool) {
  // Commands other than minimise, close and restore return before anything is drawn.
  gfx::CaptionGlyph glyph;
  switch (sysCommand) {
    case ui::sc::kMinimize:
      glyph = gfx::CaptionGlyph::kMinimize;
      break;
    case ui::sc::kClose:
      glyph = gfx::CaptionGlyph::kClose;
      break;
    case ui::sc::kRestore:
      glyph = gfx::CaptionGlyph::kRestore;
      break;
    default:
      return;
  }
  uint32_t state = gfx::caption_state::kNormal;
  if (style & kiv_button_style::kPressed) state |= gfx::caption_state::kPushed;
  if (style & kiv_button_style::kDisabled) state |= gfx::caption_state::kInactive;
  gfx::DrawCaptionButton(dc, rect, glyph, state, ui::SystemButtonColors());
}

void CKIVVisualManager::OnDrawTearOffCaption(gfx::DrawContext& dc, gfx::Rect rect, bool highlight) {
  // The face colour fills everything first and stays visible as a margin, 2 pixels at the sides
  // and 1 above and below the caption colour.
  dc.FillRect(rect, KIVGlobal().brBtnFace);
  rect.left += 2;
  rect.right -= 2;
  rect.top += 1;
  rect.bottom -= 1;
  dc.FillRect(rect, ui::GetSysColorBrush(highlight ? ui::color::kActiveCaption
                                                   : ui::color::kInactiveCaption));
}

// Only checked or indeterminate ordinary buttons get the dithered fill, and not while highlighted
// or in customise mode. The show-all button is shaded when highlighted, and outlook buttons are
// left untouched.
void CKIVVisualManager::OnFillButtonInterior(gfx::DrawContext& dc, KIVButtonKind kind,
                                             const gfx::Rect& rect, int state, uint32_t style) {
  if (kind == KIVButtonKind::kShowAll) {
    if (state == kiv_button_state::kHighlighted) CKIVShading(dc).HighlightRect(rect);
    return;
  }
  if (kind == KIVButtonKind::kOutlook) return;
  if (KIVBars().IsCustomizeMode() || state == kiv_button_state::kHighlighted) return;
  if (!(style & (kiv_button_style::kChecked | kiv_button_style::kIndeterminate))) return;
  // Two border widths on each side keep the dither clear of the button's frame.
  const int32_t bx = 2 * ui::GetSystemMetric(ui::sm::kCxBorder);
  const int32_t by = 2 * ui::GetSystemMetric(ui::sm::kCyBorder);
  FillDitheredRect(dc, {rect.left + bx, rect.top + by, rect.right - bx, rect.bottom - by});
}

// Dark at the top left makes a pressed button look sunken, and the reverse order makes a
// highlighted one look raised. Any other state draws no border.
void CKIVVisualManager::OnDrawButtonBorder(gfx::DrawContext& dc, KIVButtonKind kind,
                                           const gfx::Rect& rect, int state) {
  const KIVGlobalData& g = KIVGlobal();
  const gfx::Color dark = kind == KIVButtonKind::kOutlook ? g.clr3DDkShadow : g.clrBtnShadow;
  if (state == kiv_button_state::kPressed)
    KIVDraw3dRect(dc, rect, dark, g.clrBtnHilite);
  else if (state == kiv_button_state::kHighlighted)
    KIVDraw3dRect(dc, rect, g.clrBtnHilite, dark);
}

void CKIVVisualManager::OnHighlightMenuItem(gfx::DrawContext& dc, const gfx::Rect& rect) {
  dc.FillRect(rect, KIVGlobal().brHilite);
}

void CKIVVisualManager::OnHighlightRarelyUsedItems(gfx::DrawContext& dc, const gfx::Rect& rect) {
  const KIVGlobalData& g = KIVGlobal();
  // The shading comes first so that the sunken frame is drawn over it in its plain colours.
  CKIVShading(dc).HighlightRect(rect);
  KIVDraw3dRect(dc, rect, g.clrBtnShadow, g.clrBtnHilite);
}

void CKIVVisualManager::OnEraseTabsArea(gfx::DrawContext& dc, const gfx::Rect& rect) {
  dc.FillRect(rect, KIVGlobal().brBtnFace);
}

// The tab hangs below its window: its top is open and its lower corners are cut by 2 pixels.
// Nothing here sets a font, text colour or background mode, so the label takes whatever the caller
// has put into the context.
void CKIVVisualManager::OnDrawTab(gfx::DrawContext& dc, gfx::Rect rect, int tab, bool active,
                                  const CKIVTabWnd* wnd) {
  const KIVGlobalData& g = KIVGlobal();
  // The active tab stands out by reaching 2 pixels further down.
  if (!active) rect.bottom -= 2;

  const gfx::Pen hilite(gfx::Pen::Style::kSolid, 1, g.clrBtnHilite);
  const gfx::Pen shadow(gfx::Pen::Style::kSolid, 1, g.clrBtnShadow);
  const gfx::Pen* oldPen = dc.SelectPen(&hilite);
  dc.MoveTo(rect.left, rect.top);
  dc.LineTo(rect.left, rect.bottom - 2);
  dc.SelectPen(gfx::DrawContext::StockBlackPen());
  dc.LineTo(rect.left + 2, rect.bottom);
  dc.LineTo(rect.right - 2, rect.bottom);
  dc.LineTo(rect.right, rect.bottom - 2);
  // LineTo leaves out its end point, so ending at top - 1 is what paints the pixel at top.
  dc.LineTo(rect.right, rect.top - 1);
  dc.SelectPen(&shadow);
  dc.MoveTo(rect.left + 3, rect.bottom - 1);
  dc.LineTo(rect.right - 2, rect.bottom - 1);
  dc.LineTo(rect.right - 1, rect.bottom - 2);
  dc.LineTo(rect.right - 1, rect.top - 1);
  // The two pens are local, so the earlier pen must be back in the context before they are
  // destroyed.
  dc.SelectPen(oldPen);

  // The band over the active tab covers the window area's lower edge, so
  // that the tab and its window read as one piece.
  if (active) dc.FillRect({rect.left, rect.top - 3, rect.right - 1, rect.top}, g.brBtnFace);

  // Without a window only the shape is drawn.
  if (wnd == nullptr) return;
  const ui::ImageList* images = wnd->GetImageList();
  const int image = wnd->GetTabIcon(tab);
  const bool hasImage = images != nullptr && image >= 0;
  const gfx::Size imageSize = hasImage ? images->imageSize() : gfx::Size{};
  // A tab too narrow for its image and the 4-pixel margin gets neither image nor label.
  if (rect.Width() < imageSize.cx + 4) return;
  if (hasImage)
    images->Draw(dc, image, rect.left + 4,
                 rect.top + (rect.bottom - imageSize.cy - rect.top) / 2,
                 ui::ImageList::kTransparent);
  std::string label;
  wnd->GetTabLabel(tab, &label);
  // A 16-pixel image in a tab starting at x = 100 stands at 104 and the label starts at 124;
  // without an image it starts at 108. A label that does not fit ends in an ellipsis.
  dc.DrawText(label, gfx::Rect{rect.left + imageSize.cx + 8, rect.top, rect.right, rect.bottom},
              gfx::text::kSingleLine | gfx::text::kVCenter | gfx::text::kEndEllipsis);
}

// Returns the text colour that suits the background just filled; it is not set in the context, so
// the caller has to apply it.
gfx::Color CKIVVisualManager::OnFillCommandsListBackground(gfx::DrawContext& dc,
                                                           const gfx::Rect& rect, bool selected) {
  const KIVGlobalData& g = KIVGlobal();
  if (selected) {
    dc.FillRect(rect, g.brHilite);
    return ui::GetSysColor(ui::color::kHighlightText);
  }
  dc.FillRect(rect, g.brBtnFace);
  return g.clrBtnText;
}
