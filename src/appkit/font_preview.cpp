/*
 * Draws a line of glyphs of one font in a child window and answers double-clicks and drags there.
 * The setters store the font, text or blend; SetFont and the two text setters end in LayOutText,
 * which turns the text into the glyph run. Paint draws the ground, caption and frame, then
 * DrawContent takes its scale from PreviewMapping and picks the renderer for the current mode. The
 * renderers of the line and of the anchor view fill in the hit boxes while painting, and
 * OnDoubleClick searches those boxes, so a hit depends on an earlier paint.
 */
#include "appkit/font_preview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "appkit/char_ranges.h"
#include "appkit/wmx_messages.h"
#include "model/font.h"
#include "model/font_classes.h"
#include "model/fontinfo.h"
#include "model/geomcontext.h"
#include "model/mmspace.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "platform/application.h"
#include "platform/graphics.h"
#include "views/canvas.h"
#include "views/draw_resources.h"

namespace {

constexpr const char* kPreviewClassName = "SxFontPreview";
// Drag kinds the preview takes: glyphs of a font and text.
constexpr ui::WPARAM kPreviewDragGlyphs = 2;
constexpr ui::WPARAM kPreviewDragText = 3;

// Registers the class on first use; later calls find the name and return, so Create can call this
// for every window.
void PreviewRegisterClass() {
  if (ui::FindWindowClass(kPreviewClassName) != nullptr) return;
  ui::WindowClass cls;
  cls.name = kPreviewClassName;
  cls.style = ui::cs::kDoubleClicks;
  cls.cursor = ui::LoadStandardCursor(ui::cursor_id::kArrow);
  ui::RegisterWindowClass(cls);
}

// Converting a double outside the range of int32_t is undefined in C++, so the value is limited
// first. Both tests are negated because NaN fails every ordered comparison: it takes the first
// return and gives the minimum.
int32_t PreviewClampInt(double v) {
  if (!(v > double(std::numeric_limits<int32_t>::min())))
    return std::numeric_limits<int32_t>::min();
  if (!(v < double(std::numeric_limits<int32_t>::max())))
    return std::numeric_limits<int32_t>::max();
  return int32_t(v);
}

IRECT PreviewClientRect(const ui::Window& window) {
  const ui::Rect c = window.GetClientRect();
  IRECT r;
  r.Set(std::min(c.left, c.right), std::min(c.top, c.bottom), std::max(c.left, c.right),
        std::max(c.top, c.bottom));
  return r;
}

IRECT PreviewInset(const IRECT& r, int32_t by) {
  IRECT inset;
  inset.Set(r.xmin + by, r.ymin + by, r.xmax - by, r.ymax - by);
  // A rectangle too small for the inset becomes empty instead of inverted: 4 pixels inset by 2
  // leave nothing, 5 pixels leave one.
  if (inset.xmin >= inset.xmax || inset.ymin >= inset.ymax) inset.SetEmpty();
  return inset;
}

}  // namespace

// For example, a height of 100, 1000 units per em and a band from 750 to -250 give sy = -(100 *
// 1000) / (1000 * 1000) = -0.1 and a baseline of 75. In the anchor view the band becomes 1125 to
// -375, so sy shrinks to about -0.067.
bool PreviewMapping(const IRECT& drawing, int32_t unitsPerEm, int32_t fitAscender,
                    int32_t fitDescender, bool anchorMode, int32_t dpiX, int32_t dpiY,
                    uint32_t drawFlags, PREVIEWMAPPING* out) {
  // 64 bits, so that tripling a large preference value cannot overflow.
  int64_t ascender = fitAscender, descender = fitDescender;
  if (anchorMode) {
    // Integer division: the enlarged values truncate towards zero.
    ascender = ascender * 3 / 2;
    descender = descender * 3 / 2;
  }
  const int64_t height = int64_t(drawing.ymax) - drawing.ymin;
  // The preferences let the band be made empty or upside down; then no scale
  // fits it, and dividing by it would give an infinity that no pixel
  // coordinate can hold.
  if (ascender - descender <= 0 || unitsPerEm <= 0 || height <= 0 || dpiX <= 0 || dpiY <= 0)
    return false;
  const double sy =
      -(double(height) * 1000.0) / (double(ascender - descender) * double(unitsPerEm));
  const double sx = -sy * double(dpiX) / double(dpiY);
  // ceil(v - 0.5) rounds to the nearest whole pixel: -75.0 gives ceil(-75.5) = -75, which is
  // stored negated as the baseline 75.
  const double top = std::ceil(double(unitsPerEm) * 0.001 * double(ascender) * sy - 0.5);
  if (!std::isfinite(sy) || !std::isfinite(sx) || !std::isfinite(top)) return false;
  if (out) {
    out->sy = sy;
    out->sx = sx;
    out->baseline = PreviewClampInt(-top);
    out->originX = (drawFlags & stringflags::kRightToLeft)
                       ? PreviewClampInt(double(drawing.xmax) - 2)
                       : PreviewClampInt(double(drawing.xmin) + 2);
  }
  return true;
}

CFontPreview::CFontPreview() {
  const char* list = g_Options->PreviewPointSize;
  // The length is bounded at 256 bytes, so the list is not read past that even when no terminator
  // turns up.
  sizes = ParseCharRanges(&sizeCount, std::string_view(list, strnlen(list, 256)));
  // Keeps the count in step with the array, so that no caller walks a list that is not there.
  if (!sizes) sizeCount = 0;
}

CFontPreview::~CFontPreview() = default;

bool CFontPreview::Create(uint32_t style, const ui::Rect& rect, ui::Window* parent, int id,
                          const char* className) {
  std::string name = className && *className ? className : "";
  // Only the preview's own class is registered here; a class name passed in is used as it is.
  if (name.empty()) {
    PreviewRegisterClass();
    name = kPreviewClassName;
  }
  return ui::Window::Create(name, "", style | ui::ws::kChild, 0, rect, parent, id);
}

void CFontPreview::SetFont(FONT* newFont) {
  font = newFont;
  // With equal master counts the blend is kept, so the design position survives a change between
  // such fonts.
  if (font && blend.count != FontMasters(*font)) blend.CopyFrom(&font->info.weight_vector);
  LayOutText();
}

void CFontPreview::SetText(const char* newText) {
  int n = 0;
  // The cast through unsigned char prevents sign extension: byte 0xE9 becomes U+00E9, where a
  // signed char would give U+FFE9.
  if (newText)
    for (; n < kMaxText && newText[n]; ++n)
      text[n] = char16_t(static_cast<unsigned char>(newText[n]));
  text[n] = 0;
  LayOutText();
}

void CFontPreview::SetTextW(const char16_t* newText) {
  // A caller may pass the member `text` itself after editing it in place; the copy is then skipped
  // and only the layout is redone.
  if (newText != text) {
    int n = 0;
    if (newText)
      for (; n < kMaxText && newText[n]; ++n)
        text[n] = newText[n];
    text[n] = 0;
  }
  LayOutText();
}

void CFontPreview::LayOutText() {
  // `text` is public and can be written directly, so the last slot is terminated again before
  // anything reads the string.
  text[kMaxText] = 0;
  int32_t glyphs[kMaxGlyphs];
  glyphCount = 0;
  if (font && text[0]) {
    glyphCount = TextToGlyphsW(glyphs, kMaxGlyphs, text, font, nullptr, currentGlyph);
    glyphCount = std::clamp(glyphCount, 0, kMaxGlyphs);
  }
  // All slots are cleared, not just the used ones, so no glyph of a longer earlier run stays
  // behind.
  std::fill(std::begin(glyphRun), std::end(glyphRun), GLYPHRECORD{});
  for (int i = 0; i < glyphCount; ++i)
    glyphRun[i].glyph = glyphs[i];
  if (created()) Invalidate(nullptr, true);
}

void CFontPreview::SetDesignPosition(const double* coordinates) {
  if (font && font->mm_space && coordinates) font->mm_space->GetWeightVector(coordinates, blend);
  if (created()) Invalidate(nullptr, true);
}

void CFontPreview::SetBlend(const WEIGHTVECTOR& weights) {
  blend.CopyFrom(&weights);
}

void CFontPreview::GetDesignPosition(WEIGHTVECTOR* out) const {
  if (out) out->CopyFrom(&blend);
}

// The order matters: ground, caption and frame come first, and the glyphs go on top. DrawContent
// narrows the clip rectangle and does not widen it again, so it has to stay the last step.
void CFontPreview::Paint() {
  WINDOW_PAINT paint(this, WINDOW_PAINT::kBuffered);
  if (!paint) return;
  CANVAS& canvas = paint.canvas();
  const IRECT client = PreviewClientRect(*this);
  if (!IsEnabled()) canvas.FillButtonFace(client);
  if (caption[0]) {
    const IRECT captionRect = PreviewInset(client, 4);
    if (!captionRect.IsEmpty()) {
      if (g_DrawResources) canvas.SelectFont(g_DrawResources->Font(1));
      canvas.SetBkMode(gfx::BkMode::kTransparent);
      canvas.SetTextColors(gfx::Rgb(0, 0, 0), gfx::Rgb(255, 255, 255));
      canvas.DrawText(captionRect, std::string(caption, strnlen(caption, sizeof caption)),
                      gfx::text::kRight | gfx::text::kSingleLine, false, 0);
    }
  }
  if (sunkenFrame)
    canvas.DrawSunkenEdge(client);
  else
    canvas.DrawButtonFrameDown(client);
  if (font) DrawContent(canvas, client);
}

void CFontPreview::DrawContent(CANVAS& canvas, const IRECT& client) {
  const IRECT drawing = PreviewInset(client, 2);
  if (drawing.IsEmpty() || !canvas.target()) return;
  const gfx::DisplayCaps caps = gfx::ScreenCaps();
  PREVIEWMAPPING mapping;
  if (!PreviewMapping(drawing, font->info.upm, g_Options->FitAscender, g_Options->FitDescender,
                      anchorMode != 0, caps.pixelsPerInchX, caps.pixelsPerInchY,
                      uint32_t(drawFlags), &mapping))
    return;
  // The 2-pixel inset keeps oversized glyphs off the frame that Paint has already drawn.
  canvas.target()->IntersectClipRect(
      gfx::Rect{drawing.xmin, drawing.ymin, drawing.xmax, drawing.ymax});

  VIEWTRANSFORM view;
  view.xOffset = mapping.originX;
  view.yOffset = mapping.baseline;
  view.xScale = mapping.sx;
  view.yScale = mapping.sy;
  GEOMCONTEXT context;
  context.master = -1;  // the blend
  // The context only points at the blend and at the local view, so both must outlive the renderer
  // calls below.
  context.weights = &blend;
  context.view = &view;
  context.gridX = 100;
  context.gridY = 100;
  context.box.MakeEmpty();
  context.window = drawing;

  const uint32_t flags = uint32_t(drawFlags);
  const int32_t count = RunCount();
  // A second pass without fill draws the marks and numbers over the smooth
  // glyphs, once their pixels are back in the buffer.
  const uint32_t overlay = (flags & ~stringflags::kBaseline) | stringflags::kNoFill;
  if (waterfallMode) {
    const int32_t z = sizes ? sizeCount : 0;
    DrawWaterfall(context, canvas, drawing, font, currentGlyph, sizes.get(), z, flags);
    canvas.PutBufferBits();
    canvas.FreeBufferBits();
    DrawWaterfall(context, canvas, drawing, font, currentGlyph, sizes.get(), z, overlay);
  } else if (anchorMode) {
    DrawMarkAttachment(context, canvas, drawing, glyphRun, count, font, currentGlyph, anchorIndex,
                       flags | stringflags::kBaseline, hitBoxes);
  } else if ((flags & ~stringflags::kRightToLeft) == 0) {
    // With no flag but right-to-left there are no marks to lay over the glyphs, so one pass is
    // enough.
    DrawGlyphString(context, canvas, drawing, glyphRun, count, font, flags, -1, hitBoxes);
  } else {
    DrawGlyphString(context, canvas, drawing, glyphRun, count, font, flags | stringflags::kBaseline,
                    -1, hitBoxes);
    canvas.PutBufferBits();
    canvas.FreeBufferBits();
    // No hit boxes are passed here; those of the first pass stay valid for the double-click.
    DrawGlyphString(context, canvas, drawing, glyphRun, count, font, overlay, -1, nullptr);
  }
}

int32_t CFontPreview::RunCount() const {
  // The text is laid out to kMaxGlyphs; the anchor view's glyphs are handed
  // over by its panel and may fill every slot.
  return std::clamp(glyphCount, 0, anchorMode ? kRunSlots : kMaxGlyphs);
}

void CFontPreview::OnDoubleClick(int32_t x) {
  if (!openOnDoubleClick) return;
  const int32_t count = RunCount();
  for (int32_t i = 0; i < count; ++i) {
    const GLYPHLAYOUT& box = hitBoxes[i];
    // The right edge is excluded, so a click on the border of two touching boxes goes to the
    // second. Where boxes overlap, the earlier glyph in the run wins. Only x counts, at any height
    // in the window.
    if (box.x <= x && x < box.xEnd) {
      ui::SendMessage(ui::MainWindow(), WMX_GOTOGLYPH, ui::WPARAM(box.glyph), 0);
      return;
    }
  }
}

ui::LRESULT CFontPreview::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kPaint:
      Paint();
      return 0;
    case ui::msg::kLButtonDblClk:
      OnDoubleClick(ui::LParamToPoint(lParam).x);
      return 0;
    case WMX_DRAGQUERY:
      return wParam == kPreviewDragGlyphs || wParam == kPreviewDragText ? kDragAccepted : 0;
    case WMX_DRAGENTER:
    case WMX_DRAGLEAVE:
      return 0;
    case WMX_DROP:
      // The parent gets the message with its parameters unchanged, and its answer goes back to the
      // sender of the drop.
      return ui::SendMessage(GetParent(), WMX_DROP, wParam, lParam);
    case WMX_DROPSOURCE:
      dropSource = reinterpret_cast<ui::Window*>(lParam);
      return 0;
    default:
      return DefaultProc(message, wParam, lParam);
  }
}
