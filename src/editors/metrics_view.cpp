// The metrics view's state, scale, scrolling, layout and current position.
#include "editors/metrics_view.h"

#include <algorithm>
#include <cstdint>

#include "appkit/python_binding.h"
#include "appkit/wmx_messages.h"
#include "editors/layout_macro.h"
#include "editors/metrics_layout.h"
#include "model/exarray.h"
#include "model/font.h"
#include "model/font_classes.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/controls_lists.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "resources/resources.h"
#include "views/canvas.h"
#include "views/shared_drawing.h"

int32_t g_PreviewPointSize = 96;

namespace {

constexpr const char* kMetricsViewClass = "SxMetricsView";
// The macro list's first entry: no layout macro.
constexpr int32_t kNoMacroText = 34500;

int32_t FitAscender() {
  return g_Options != nullptr ? g_Options->FitAscender : 1000;
}
int32_t FitDescender() {
  return g_Options != nullptr ? g_Options->FitDescender : -400;
}

}  // namespace

WPREVIEW::WPREVIEW() : mapping_(std::make_unique<VIEWTRANSFORM>()) {
  mapping_->yOffset = 200;
  context_.weights = &blend_;
  context_.view = mapping_.get();
  // The preference keeps the second line as 8-bit text; a character above
  // 255 is kept in the escaped form the layout reads.
  if (g_Options != nullptr) {
    const char* kept = g_Options->PreviewSecondLine;
    size_t n = 0;
    for (; n < kMaxTextChars && n < sizeof g_Options->PreviewSecondLine && kept[n] != 0; ++n)
      secondLine_[n] = char16_t(static_cast<unsigned char>(kept[n]));
    secondLine_[n] = 0;
  }
}

WPREVIEW::~WPREVIEW() {
  FreeDragImage();
  FreeMacroNames();
}

void WPREVIEW::setText(const char16_t* text) {
  size_t n = 0;
  if (text != nullptr)
    for (; n < kMaxTextChars && text[n] != 0; ++n)
      text_[n] = text[n];
  text_[n] = 0;
}

void WPREVIEW::setSecondLine(const char16_t* text) {
  size_t n = 0;
  if (text != nullptr)
    for (; n < kMaxTextChars && text[n] != 0; ++n)
      secondLine_[n] = text[n];
  secondLine_[n] = 0;
}

bool WPREVIEW::Create(ui::Window* parent, const ui::Rect& rect, int id) {
  if (ui::FindWindowClass(kMetricsViewClass) == nullptr) {
    ui::WindowClass cls;
    cls.name = kMetricsViewClass;
    cls.style = ui::cs::kDoubleClicks;
    cls.cursor = ui::LoadStandardCursor(ui::cursor_id::kArrow);
    // No background: the paint covers the whole client area.
    ui::RegisterWindowClass(cls);
  }
  arrowCursor_ = ui::LoadStandardCursor(ui::cursor_id::kArrow);
  verticalCursor_ = ui::LoadCursor(kVerticalArrowCursor);
  handCursor_ = ui::LoadCursor(kHandCursor);
  horizontalCursor_ = ui::LoadCursor(kHorizontalArrowCursor);
  const uint32_t style = ui::ws::kChild | ui::ws::kVisible | ui::ws::kClipSiblings |
                         ui::ws::kHScroll | ui::ws::kVScroll;
  return ui::Window::Create(kMetricsViewClass, "", style, 0, rect, parent, id);
}

// ---------------------------------------------------------------------------
// Scale and scrolling

void WPREVIEW::SetScale(bool resetX) {
  const gfx::DisplayCaps screen = gfx::ScreenCaps();
  const metrics_layout::SCALE scale =
      metrics_layout::ComputeScale(g_PreviewPointSize, font_ != nullptr ? font_->info.upm : 1000,
                                   screen.pixelsPerInchX, screen.pixelsPerInchY, FitAscender());
  handleLength_ = scale.handleLength;
  mapping_->xScale = scale.xScale;
  mapping_->yScale = scale.yScale;
  mapping_->yOffset = scale.baseline;
  if (resetX) mapping_->xOffset = 0;
}

void WPREVIEW::UpdateScrollBars(bool vertical, bool reset) {
  if (!ui::IsWindow(this)) return;
  // Showing or hiding a bar resizes the client area, whose size message
  // comes back here: that pass is left to the running one, which starts
  // again with the new area.
  if (updatingBars_) {
    barsAgain_ = true;
    return;
  }
  updatingBars_ = true;
  for (int pass = 0; pass < 3; ++pass) {
    barsAgain_ = false;
    const ui::Rect rc = GetClientRect();
    if (vertical) {
      if (font_ == nullptr) {
        ShowScrollBar(ui::sb::kVert, false);
      } else {
        const metrics_layout::VSCROLL bar = metrics_layout::VerticalScroll(
            rc.top, rc.bottom, mapping_->yOffset, handleLength_, mapping_->yScale, font_->info.upm,
            FitAscender(), FitDescender(), secondLine_[0] != 0);
        if (bar.shown) {
          ShowScrollBar(ui::sb::kVert, true);
          SetScrollRange(ui::sb::kVert, 0, bar.extent);
          SetScrollPos(ui::sb::kVert, bar.position);
        } else {
          ShowScrollBar(ui::sb::kVert, false);
        }
      }
    }
    const ui::Rect area = GetClientRect();
    const metrics_layout::HSCROLL bar = metrics_layout::HorizontalScroll(
        area.left, area.right, lineWidth_, mapping_->xOffset, rightToLeft_ != 0, reset);
    ShowScrollBar(ui::sb::kHorz, bar.shown);
    // Set hidden too: a line that fits then has the range -20..-20, so that
    // EnsureVisible never scrolls it by an earlier line's range.
    SetScrollRange(ui::sb::kHorz, bar.minimum, bar.maximum);
    mapping_->xOffset = bar.xOffset;
    SetScrollPos(ui::sb::kHorz, bar.position);
    if (!barsAgain_) break;
  }
  updatingBars_ = false;
}

void WPREVIEW::ScrollToX(int32_t oldPosition, int32_t newPosition) {
  if (newPosition == oldPosition) return;
  const ui::Rect rc = GetClientRect();
  ui::ScrollInfo info;
  info.mask = ui::ScrollInfo::kRange;
  int32_t maximum = 0;
  if (GetScrollInfo(ui::sb::kHorz, &info)) maximum = info.max;
  mapping_->xOffset = metrics_layout::XOffsetForPosition(rc.left, rc.right, maximum, newPosition,
                                                         rightToLeft_ != 0);
  // The band of advances scrolls with the line; the sunken edge stays.
  const ui::Rect contents{rc.left + 2, rc.top, rc.right - 2, rc.bottom - 2};
  // A jump past the whole width leaves no pixel to keep: all is painted anew.
  const int64_t shift = int64_t(oldPosition) - newPosition;
  if (shift <= -int64_t(contents.Width()) || shift >= contents.Width())
    Invalidate(&contents, false);
  else
    ScrollWindow(int32_t(shift), 0, &contents, &contents);
  SetScrollPos(ui::sb::kHorz, newPosition);
}

void WPREVIEW::EnsureVisible(int32_t i) {
  if (i < 0 || i >= positionCount_ || !ui::IsWindow(this)) return;
  const ui::Rect rc = GetClientRect();
  const LINEPOS& p = positions_[size_t(i)];
  const int32_t old = GetScrollPos(ui::sb::kHorz);
  int64_t position = old;
  if (int64_t(p.x) - 20 < rc.left) position -= int64_t(rc.left) + 20 - p.x;
  if (rc.right < int64_t(p.xEnd) + 20) position += int64_t(p.xEnd) + 20 - rc.right;
  ui::ScrollInfo info;
  info.mask = ui::ScrollInfo::kRange;
  if (GetScrollInfo(ui::sb::kHorz, &info) && info.min <= info.max)
    position = std::clamp<int64_t>(position, info.min, info.max);
  ScrollToX(old, int32_t(position));
}

void WPREVIEW::OnSize() {
  UpdateScrollBars(true, false);
}

// ---------------------------------------------------------------------------
// Layout

GEOMCONTEXT& WPREVIEW::ContextForMode() {
  context_.view = mapping_.get();
  if (mode_ == metrics_mode::kPreview) {
    context_.master = -1;
    context_.weights = &blend_;
  } else {
    context_.master = master_;
    context_.weights = nullptr;
  }
  return context_;
}

bool WPREVIEW::MacroLaysOut() const {
  return mode_ == metrics_mode::kPreview && macroChoice_ >= 1 &&
         size_t(macroChoice_) <= macroNames_.size();
}

void WPREVIEW::Layout() {
  // A layout macro places the glyphs of the previewed line itself; the
  // editing modes show the font's own kerning whatever macro is chosen.
  const bool macro = MacroLaysOut();
  glyphCount_ = metrics_layout::BuildLine(text_.data(), font_, mode_, !macro, master_, blend_,
                                          kMaxLineGlyphs, glyphs_.data(), kRecordSlots);
  if (!macro || !g_PythonAvailable || font_ == nullptr) return;
  std::vector<int32_t> indexes(static_cast<size_t>(glyphCount_));
  for (int32_t i = 0; i < glyphCount_; ++i)
    indexes[size_t(i)] = glyphs_[size_t(i)].glyph;
  std::vector<metrics_layout::MACRO_ITEM> items;
  // A failed, stopped or refused call leaves the line as set above.
  if (RunLayoutMacro(font_, macroNames_[size_t(macroChoice_ - 1)], indexes, &items) ==
      LayoutMacroResult::kApplied)
    metrics_layout::ApplyMacroItems(items.data(), int32_t(items.size()), glyphs_.data(),
                                    glyphCount_);
}

void WPREVIEW::Relayout() {
  const int32_t count = std::clamp(glyphCount_, 0, kPositionSlots);
  if (font_ == nullptr || count == 0) {
    positionCount_ = 0;
    lineWidth_ = 0;
    return;
  }
  // Measured only: nothing is drawn, so the canvas needs no target.
  CANVAS canvas;
  const ui::Rect rc = ui::IsWindow(this) ? GetClientRect() : ui::Rect{};
  uint32_t flags = stringflags::kNoFill;
  if (rightToLeft_ != 0) flags |= stringflags::kRightToLeft;
  DrawGlyphString(ContextForMode(), canvas, IRectOf(rc), glyphs_.data(), count, font_, flags,
                  dragImageIndex_, positions_.data());
  MeasureLine();
}

void WPREVIEW::MeasureLine() {
  positionCount_ = std::clamp(glyphCount_, 0, kPositionSlots);
  lineWidth_ = 0;
  if (positionCount_ <= 0) return;
  const LINEPOS& first = positions_[0];
  const LINEPOS& last = positions_[size_t(positionCount_ - 1)];
  // Positions are held to 32 bits; their difference may not be.
  lineWidth_ =
      rightToLeft_ ? Clamp32(int64_t(first.xEnd) - last.x) : Clamp32(int64_t(last.xEnd) - first.x);
}

int32_t WPREVIEW::LayoutSecondLine(const char16_t* text, LINEGLYPH* records, int32_t capacity) {
  return metrics_layout::BuildLine(text, font_, mode_, true, master_, blend_, kMaxLineGlyphs,
                                   records, std::min(capacity, kRecordSlots));
}

// ---------------------------------------------------------------------------
// Layout macros

void WPREVIEW::FillMacroList(ui::ComboBox* comboBox) {
  if (comboBox != nullptr) comboBox->ResetContent();
  FreeMacroNames();
  if (comboBox != nullptr) comboBox->AddString(res::LoadText(kNoMacroText));
  if (!g_PythonAvailable) {
    if (comboBox != nullptr) comboBox->Enable(false);
    return;
  }
  for (const LAYOUT_PROGRAM& program : ListLayoutPrograms()) {
    if (comboBox != nullptr) comboBox->AddString(program.title);
    macroNames_.push_back(program.function);
  }
}

void WPREVIEW::FreeMacroNames() {
  macroNames_.clear();
}

// ---------------------------------------------------------------------------
// The current glyph or pair

void WPREVIEW::DrawCurrentHandles() {
  if (current_ < 0 || !ui::IsWindow(this) || !IsVisible()) return;
  CANVAS canvas;
  if (canvas.AttachWindowDC(this) == nullptr) return;
  if (mode_ == metrics_mode::kMetrics) DrawSidebearingHandles(canvas, 3);
  if (mode_ == metrics_mode::kKerning) DrawKerningHandle(canvas, 16);
  canvas.ReleaseWindowDC();
}

void WPREVIEW::SetCurrent(int32_t i) {
  // The handles are drawn in XOR: drawn again where they are, they go.
  DrawCurrentHandles();
  current_ = i;
  leftClasses_.clear();
  rightClasses_.clear();
  if (mode_ == metrics_mode::kKerning && font_ != nullptr && i >= 0 && i < positionCount_ - 1) {
    EXARRAY<int32_t> classes;
    font_->GetKerningClassesOf(classes, positions_[size_t(i)].glyph);
    leftClasses_.assign(classes.data(), classes.data() + classes.count);
    font_->GetKerningClassesOf(classes, positions_[size_t(i) + 1].glyph);
    rightClasses_.assign(classes.data(), classes.data() + classes.count);
  }
  DrawCurrentHandles();
  if (ui::Window* parent = GetParent()) {
    if (mode_ == metrics_mode::kMetrics) parent->Send(WMX_PREVIEWUPDATE, 0x13, 0);
    if (mode_ == metrics_mode::kKerning) parent->Send(WMX_PREVIEWUPDATE, 0x14, 0);
    parent->Send(WMX_PREVIEWUPDATE, 0x20, 0);
  }
  if (i >= 0) {
    EnsureVisible(i);
    Relayout();
  }
  ui::SendToMainWindow(WMX_REFRESHPROPERTIES, 1, 0);
}

void WPREVIEW::CheckCurrent() {
  if (current_ < 0 || font_ == nullptr) return;
  // A position the line no longer has counts as a glyph that went.
  const int32_t glyph = current_ < positionCount_ ? positions_[size_t(current_)].glyph : -1;
  if (glyph < 0 || font_->GetGlyph(glyph) == nullptr) SetCurrent(-1);
}

// ---------------------------------------------------------------------------
// Messages
//
//   size                    scroll bars follow the client area
//   paint                   the band, the lines, the handles (paint file)
//   mouse, wheel, cursor,   the drags and scrolling (input file)
//   scroll bars, menu
//   drag-and-drop messages  passed on to the frame, whose answer counts

ui::LRESULT WPREVIEW::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kSize: {
      const ui::LRESULT result = DefaultProc(message, wParam, lParam);
      OnSize();
      return result;
    }
    case ui::msg::kPaint:
      OnPaint();
      return 0;
    case ui::msg::kLButtonDown: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnLButtonDown(uint32_t(wParam), p.x, p.y);
      return 0;
    }
    case ui::msg::kMouseMove: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnMouseMove(uint32_t(wParam), p.x, p.y);
      return 0;
    }
    case ui::msg::kLButtonUp: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnLButtonUp(uint32_t(wParam), p.x, p.y);
      return 0;
    }
    case ui::msg::kRButtonDown: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnRButtonDown(uint32_t(wParam), p.x, p.y);
      return 0;
    }
    case ui::msg::kLButtonDblClk: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnLButtonDblClk(uint32_t(wParam), p.x, p.y);
      return 0;
    }
    case ui::msg::kContextMenu: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnContextMenu(p.x, p.y);
      return 0;
    }
    case ui::msg::kSetCursor:
      if (OnSetCursor(uint32_t(int16_t(ui::LowWord(uintptr_t(lParam)))))) return 1;
      break;
    case ui::msg::kVScroll:
      OnVScroll(ui::LowWord(wParam), int16_t(ui::HighWord(wParam)));
      return 0;
    case ui::msg::kHScroll:
      OnHScroll(ui::LowWord(wParam), int16_t(ui::HighWord(wParam)));
      return 0;
    case ui::msg::kMouseWheel:
      OnMouseWheel(ui::LowWord(wParam), int16_t(ui::HighWord(wParam)));
      return 0;
    case WMX_DRAGQUERY:
    case WMX_DRAGENTER:
    case WMX_DRAGLEAVE:
    case WMX_DROP:
    case WMX_DROPSOURCE:
      if (ui::Window* parent = GetParent()) return parent->Send(message, wParam, lParam);
      return 0;
    default:
      break;
  }
  return DefaultProc(message, wParam, lParam);
}
