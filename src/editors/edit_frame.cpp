// The frame base of the glyph windows: the view's font and glyph, the title,
// the zoom and the scroll bars that follow the view's mapping, undo and redo
// of the window's glyph through the font's history, and the view flags that
// the preferences keep.
#include "editors/edit_frame.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "appkit/wmx_messages.h"
#include "framework/kiv_toolbar.h"
#include "geometry/font_audit.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/undo.h"
#include "platform/application.h"
#include "platform/dialog_bar.h"
#include "platform/docking.h"
#include "platform/message_box.h"
#include "platform/resource_images.h"
#include "resources/resources.h"

namespace edit_frame_detail {

// The zoom value of modes 1 to 12 (index = mode).
constexpr int32_t kZoomValues[zoom_mode::kCount] = {0,   0,    25,   50,    75,    100,  150,
                                                    200, -250, -500, -1000, -2000, -4000};

// The main frame's requests and interface codes the frame sends.
constexpr ui::WPARAM kUiMastersColumn = 1;
constexpr ui::WPARAM kUiBlendColumn = 2;
constexpr ui::WPARAM kRequestDisplayPreferences = 2013;
constexpr ui::WPARAM kRequestGlyphShown = 2015;
constexpr ui::WPARAM kBlendFromWindow = 1;

// The visible-layer bits the preference never keeps (the hinting tools'
// transient layer and two switches of the view's own).
constexpr uint32_t kStoredLayerMask = 0xFEFFF5FF;

// The element kinds of a node selection: a control point (18) is told to
// the property panel as its node (17).
constexpr int16_t kNodeKind = 17;
constexpr int16_t kControlPointKind = 18;

// The longest base title taken from the window's text.
constexpr size_t kMaxBaseTitle = 255;

// The scroll steps: a hundredth and a twentieth of the range, at least 1
// and 10 units.
constexpr int64_t kLineDivisor = 100;
constexpr int64_t kPageDivisor = 20;
constexpr int32_t kMinLineStep = 1;
constexpr int32_t kMinPageStep = 10;

int32_t Clamp32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

// What one axis's range and steps are after UpdateScrollBars.
struct SCROLL_RANGE {
  int32_t min = 0;
  int32_t max = 0;
  int32_t line = 0;
  int32_t page = 0;
};

SCROLL_RANGE RangeOf(int64_t min, int64_t max) {
  SCROLL_RANGE r;
  r.min = Clamp32(min);
  r.max = Clamp32(max);
  const int64_t span = int64_t(r.max) - r.min;
  r.line = Clamp32(std::max<int64_t>(kMinLineStep, span / kLineDivisor));
  r.page = Clamp32(std::max<int64_t>(kMinPageStep, span / kPageDivisor));
  return r;
}

// Tells every tool of the stack, the oldest first, that the glyph is being
// replaced (before) or has been (after). The chain is taken first; each
// tool is called only while it is still on the stack.
void TellStack(CEditWnd* view, bool before, int32_t glyph) {
  std::vector<TOOL*> chain;
  for (TOOL* t = CurrentToolOf(view); t != nullptr; t = t->previous)
    chain.push_back(t);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!IsToolOnStack(view, *it)) continue;
    if (before)
      (*it)->BeforeGlyphReplace(glyph);
    else
      (*it)->AfterGlyphReplace();
  }
}

// The scroll-bar range, as the control keeps it.
void RangeOfBar(ui::ScrollBar& bar, int32_t* min, int32_t* max) {
  ui::ScrollInfo info;
  info.mask = ui::ScrollInfo::kRange;
  if (!bar.GetScrollInfo(&info)) info = ui::ScrollInfo{};
  *min = info.min;
  *max = info.max;
}

// The new position of a scroll code, or false when the code does nothing:
// codes past the last one, the steps towards an end the bar stands at.
bool ScrollTarget(uint32_t code, int32_t cur, int32_t min, int32_t max, int32_t line, int32_t page,
                  int32_t position, int32_t* target) {
  int64_t next = cur;
  switch (code) {
    case ui::sb::kLineUp:
      if (cur <= min) return false;
      next = int64_t(cur) - line;
      break;
    case ui::sb::kLineDown:
      if (cur >= max) return false;
      next = int64_t(cur) + line;
      break;
    case ui::sb::kPageUp:
      if (cur <= min) return false;
      next = int64_t(cur) - page;
      break;
    case ui::sb::kPageDown:
      if (cur >= max) return false;
      next = int64_t(cur) + page;
      break;
    case ui::sb::kThumbPosition:
    case ui::sb::kThumbTrack:
      next = position;
      break;
    case ui::sb::kTop:
      next = min;
      break;
    case ui::sb::kBottom:
      next = max;
      break;
    default:
      return false;
  }
  *target = Clamp32(next);
  return *target != cur;
}

// What undo and redo share once the history gave the state to go to (null:
// none, the glyph's creation taken back); the view's tool was told before
// the history moved. It is asked for afresh after each call into it.
void ReplaceFromHistory(CEditFrame& frame, int32_t g, std::unique_ptr<GLYPH> state, bool mayPop) {
  CEditWnd* view = frame.view();
  const int32_t kind = state != nullptr ? state->workB : 0;
  FONT* font = view->font;
  if (font == nullptr) return;
  GLYPH* current = font->GetGlyph(g);
  if (current != nullptr && state != nullptr) {
    current->Assign(*state);
    if (current->currentNode >= current->NodeCount()) current->currentNode = -1;
    if (current->IsNodeSelection()) {
      const int32_t nodes = current->NodeCount();
      if (nodes > 0 && current->selectedElement <= nodes) {
        if (current->selectedElement == nodes) current->selectedElement = nodes - 1;
        const int16_t kind16 =
            current->selectedKind == kControlPointKind ? kNodeKind : current->selectedKind;
        ui::SendToMainWindow(WMX_UPDATEPROPERTIES, ui::WPARAM(kind16),
                             ui::LPARAM(current->selectedElement));
      } else {
        current->selectedElement = -1;
        current->selectedKind = 0;
        ui::SendToMainWindow(WMX_UPDATEPROPERTIES, 0, 0);
      }
    }
    // The view draws the restored glyph with its own number of masters.
    view->painter.masters = current->Masters();
    view->weights.count = current->Masters();
  } else if (current != nullptr) {
    // Undoing the glyph's creation: the font's slot empties and the view
    // shows no glyph.
    font->glyphs.data()[g] = nullptr;
    view->glyph = nullptr;
    view->painter.glyph = nullptr;
    delete current;
    frame.SetGlyph(g, false);
  } else {
    if (g >= 0 && g < font->glyphs.count) font->glyphs.data()[g] = state.release();
    frame.SetGlyph(g, false);
  }
  state.reset();

  if (TOOL* tool = view->currentTool()) {
    if (mayPop && kind == CEditFrame::kPopOnUndoKind)
      tool->Pop();
    else
      tool->AfterGlyphReplace();
  }
  view->Invalidate(nullptr, true);
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(g), reinterpret_cast<ui::LPARAM>(view));
}

}  // namespace edit_frame_detail

namespace efd = edit_frame_detail;

namespace zoom_mode {
int32_t ValueOf(int mode) {
  return mode >= kFit && mode < kCount ? efd::kZoomValues[mode] : 0;
}
}  // namespace zoom_mode

// ---------------------------------------------------------------------------
// Life

CEditFrame::CEditFrame() = default;

CEditFrame::~CEditFrame() {
  // The window goes while the handlers and the children are whole.
  SetAutoDelete(false);
  if (ui::IsWindow(this)) Destroy();
}

const ui::RuntimeClass* CEditFrame::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CEditFrame", CKIVMDIChildWnd::Class(), 1,
                               [] { return static_cast<ui::RuntimeObject*>(new CEditFrame); });
  return cls;
}
const ui::RuntimeClass* CEditFrame::GetRuntimeClass() const {
  return Class();
}

int CEditFrame::OnCreateBase() {
  if (CKIVMDIChildWnd::WindowProc(ui::msg::kCreate, 0, 0) == -1) return -1;
  ui::EnableDocking(this, ui::cbrs::kAlignAny);
  return CreateBars() == 0 ? -1 : 0;
}

void CEditFrame::OnGetMinMaxInfo(ui::LPARAM lParam) {
  CKIVMDIChildWnd::WindowProc(ui::msg::kGetMinMaxInfo, 0, lParam);
  if (auto* info = reinterpret_cast<ui::MinMaxInfo*>(lParam)) {
    info->minTrackSize.x = kMinTrackWidth;
    info->minTrackSize.y = kMinTrackHeight;
  }
}

// ---------------------------------------------------------------------------
// The virtual operations' base behaviour

void CEditFrame::OnViewScrolled(int32_t, int32_t) {}
void CEditFrame::OnGlyphDataChanged(FONT*, int32_t) {}
void CEditFrame::RedrawMarks() {}
void CEditFrame::ShowGlyphCode(int32_t) {}
void CEditFrame::RefreshGlyphBarGlyph(int32_t) {}

void CEditFrame::SetZoom(int32_t zoomValue) {
  if (view_ == nullptr) return;
  view_->zoomValue = zoomValue;
  ApplyZoom();
}

// Without a maker for the zoom tool nothing changes: the tool that was
// current stays, and so does the mapping's fit on the next resize.
void CEditFrame::StartZoomTool() {
  if (!HasGlyph()) return;
  if (PushTool(view_.get(), tool_class::kZoom) != nullptr) customZoom = 1;
}

void CEditFrame::ApplyZoom() {
  if (view_ == nullptr) return;
  const ui::Rect client = view_->GetClientRect();
  IRECT window;
  window.Set(std::min(client.left, client.right), std::min(client.top, client.bottom),
             std::max(client.left, client.right), std::max(client.top, client.bottom));
  customZoom = 0;
  if (HasGlyph()) {
    view_->glyph->FitToView(&view_->context, view_->zoomValue, &window, &view_->font->glyphs, 0,
                            view_->font->info.upm);
  } else if (VIEWTRANSFORM* m = view_->mapping()) {
    m->xOffset = 0;
    m->yOffset = 0;
    m->xScale = 1.0;
    m->yScale = 1.0;
  }
  view_->context.gridX = g_Options->EditGridX;
  view_->context.gridY = g_Options->EditGridY;
  view_->context.snap = uint16_t(g_Options->SnapStyleEx);
  view_->Invalidate(nullptr, true);
  UpdateScrollBars(kScrollHorizontal | kScrollVertical | kScrollRanges);
}

int CEditFrame::CreateBars() {
  return 1;
}

// ---------------------------------------------------------------------------
// View, font and glyph

bool CEditFrame::HasGlyph() {
  return view_ != nullptr && view_->HasGlyph();
}

void CEditFrame::AttachFont(FONT* font) {
  if (view_ == nullptr) return;
  int32_t code = g_Options->DefaultGlyph;
  if (view_->HasGlyph()) {
    code = 0;
    if (font != nullptr) {
      code = GetGlyphCode();
      if (code < 0 || code > font->last_code) code = g_Options->DefaultGlyph;
    }
  }
  if (font == nullptr) {
    view_->MarkGlyphGone();
    DeleteTools();
    view_->font = nullptr;
    view_->glyph = nullptr;
    view_->glyphIndex = -1;
    // The painter would otherwise keep the glyph of a font that may close.
    view_->painter.glyph = nullptr;
    view_->painter.masters = 1;
    view_->context.master = 0;
    view_->Invalidate(nullptr, true);
    UpdateScrollBars(kScrollHorizontal | kScrollVertical | kScrollRanges);
    // The title without a font is the base text; the strip lets go of the
    // font with it.
    UpdateTitle(-1);
    return;
  }
  view_->font = font;
  view_->context.master = 0;
  view_->weights.CopyFrom(&font->info.weight_vector);
  SetGlyphByCode(code);
  const ui::LPARAM shown = HasGlyph() ? 1 : 0;
  ui::SendToMainWindow(WMX_UICOMMAND, efd::kUiMastersColumn, shown);
  ui::SendToMainWindow(WMX_UICOMMAND, efd::kUiBlendColumn, shown);
  ui::SendToMainWindow(WMX_BLENDCHANGED, efd::kBlendFromWindow,
                       reinterpret_cast<ui::LPARAM>(&view_->weights));
}

void CEditFrame::SetGlyphByCode(int32_t code) {
  if (view_ == nullptr) return;
  int32_t index = -1;
  if (view_->font != nullptr && code >= 0)
    index = view_->font->GlyphIndexAtCode(std::min(code, view_->font->last_code));
  SetGlyph(index, true);
  ApplyZoom();
  UpdateTitle(code);
}

void CEditFrame::SetGlyph(int32_t glyph, bool tellTools) {
  if (view_ == nullptr) return;
  if (tellTools) efd::TellStack(view_.get(), true, glyph);

  GLYPH* g = view_->font != nullptr ? view_->font->GetGlyph(glyph) : nullptr;
  view_->glyph = g;
  view_->ClearGlyphGone();
  view_->weights.count = g != nullptr ? g->Masters() : 1;
  // Without a glyph the painter lets go too: the glyph it drew may have
  // just been deleted (undoing its creation).
  view_->painter.glyph = g;
  view_->painter.masters = g != nullptr ? g->Masters() : 1;
  if (g != nullptr) g->BuildIndex();
  view_->glyphIndex = glyph;

  if (tellTools) efd::TellStack(view_.get(), false, glyph);
  RefreshAudit();
  RedrawMarks();

  const auto viewParam = reinterpret_cast<ui::LPARAM>(view_.get());
  Send(WMX_UPDATEPROPERTIES, 0, viewParam);
  const ui::LPARAM shown = HasGlyph() ? 1 : 0;
  ui::SendToMainWindow(WMX_UICOMMAND, efd::kUiMastersColumn, shown);
  ui::SendToMainWindow(WMX_UICOMMAND, efd::kUiBlendColumn, shown);
  ui::SendToMainWindow(WMX_REQUEST, efd::kRequestGlyphShown,
                       reinterpret_cast<ui::LPARAM>(static_cast<ui::Window*>(this)));
}

int32_t CEditFrame::GetGlyphCode() const {
  if (!HasGlyph()) return -1;
  return view_->font->FindCodeOfGlyph(view_->glyphIndex);
}

void CEditFrame::UpdateTitle(int32_t code) {
  std::string base = GetText();
  if (base.size() > efd::kMaxBaseTitle) base.resize(efd::kMaxBaseTitle);
  if (const size_t blank = base.find(' '); blank != std::string::npos) base.resize(blank);

  FONT* font = view_ != nullptr ? view_->font : nullptr;
  if (font == nullptr || code < 0) {
    SetTitle(base);
    ShowGlyphCode(code);
    return;
  }
  std::string name;
  if (HasGlyph()) {
    if (const char* own = view_->glyph->Name()) name = own;
  } else if (font->encoding != nullptr && code <= font->encoding->NameCount() - 1) {
    if (const char* encoded = font->encoding->GetName(code)) name = encoded;
  } else {
    char formatted[FONT::kGlyphNameSize] = {};
    if (const char* made = font->FormatGlyphName(code, formatted, 0)) name = made;
  }
  const char* display = font->GetDisplayName();
  const std::string fontName =
      display != nullptr && *display ? std::string(display) : res::LoadTextOr(kUnnamedFontText, "");

  SetTitle(base + " - [" + std::to_string(code) + "] " + name + res::LoadTextOr(kFromText, "") +
           fontName);
  ShowGlyphCode(code);
}

void CEditFrame::RefreshAudit() {
  if (!HasGlyph() || !IsLayerShown(GEOMCONTEXT::kShowAuditMarks)) return;
  GLYPH* g = view_->glyph;
  if (g->auditFindings == nullptr) g->auditFindings = std::make_unique<OWNEDARRAY>();
  AuditGlyph(g->auditFindings.get(), view_->context.master, g);
}

// ---------------------------------------------------------------------------
// Scroll bars

void CEditFrame::UpdateScrollBars(uint32_t flags) {
  const bool horizontal = ui::IsWindow(&hScroll);
  const bool vertical = ui::IsWindow(&vScroll);
  if (!HasGlyph()) {
    if (horizontal) {
      hScroll.SetScrollRange(0, 0);
      hScroll.Enable(false);
    }
    if (vertical) {
      vScroll.SetScrollRange(0, 0);
      vScroll.Enable(false);
    }
    return;
  }
  SRECT box;
  view_->glyph->GetBounds(&view_->context, &box, &view_->font->glyphs, 0, 0);
  if (!view_->glyph->imageBox.IsEmpty()) box.Union(view_->glyph->imageBox);
  // A glyph with nothing to bound (a space) scrolls about its origin.
  if (box.IsEmpty()) box = SRECT{};

  const VIEWTRANSFORM& m = *view_->mapping();
  const ui::Rect client = view_->GetClientRect();
  if ((flags & kScrollHorizontal) && horizontal) {
    hScroll.Enable(true);
    const int32_t vw = RoundHalfDown(client.Width() / m.xScale);
    if (flags & kScrollRanges) {
      const efd::SCROLL_RANGE r = efd::RangeOf(int64_t(box.xMin) - vw, box.xMax);
      hScroll.SetScrollRange(r.min, r.max);
      hLineStep = r.line;
      hPageStep = r.page;
    }
    hScroll.SetScrollPos(RoundHalfDown(-m.xOffset / m.xScale));
  }
  if ((flags & kScrollVertical) && vertical) {
    vScroll.Enable(true);
    const int32_t vh = RoundHalfDown(client.Height() / m.yScale);
    if (flags & kScrollRanges) {
      const efd::SCROLL_RANGE r = efd::RangeOf(int64_t(box.yMin) + vh, box.yMax);
      vScroll.SetScrollRange(r.min, r.max);
      vLineStep = r.line;
      vPageStep = r.page;
    }
    vScroll.SetScrollPos(RoundHalfDown(m.yOffset / m.yScale + box.yMax));
  }
}

void CEditFrame::OnHScroll(uint32_t code, int32_t position) {
  if (view_ == nullptr || !ui::IsWindow(&hScroll)) return;
  const int32_t cur = hScroll.GetScrollPos();
  int32_t min = 0;
  int32_t max = 0;
  efd::RangeOfBar(hScroll, &min, &max);
  int32_t next = cur;
  if (!efd::ScrollTarget(code, cur, min, max, hLineStep, hPageStep, position, &next)) return;
  const int32_t dx = RoundHalfDown((double(cur) - next) * view_->mapping()->xScale);
  ScrollViewBy(dx, 0);
  OnViewScrolled(dx, 0);
  hScroll.SetScrollPos(next);
}

void CEditFrame::OnVScroll(uint32_t code, int32_t position) {
  if (view_ == nullptr || !ui::IsWindow(&vScroll)) return;
  const int32_t cur = vScroll.GetScrollPos();
  int32_t min = 0;
  int32_t max = 0;
  efd::RangeOfBar(vScroll, &min, &max);
  int32_t next = cur;
  if (!efd::ScrollTarget(code, cur, min, max, vLineStep, vPageStep, position, &next)) return;
  const int32_t dy = RoundHalfDown((double(next) - cur) * view_->mapping()->yScale);
  ScrollViewBy(0, dy);
  OnViewScrolled(0, dy);
  vScroll.SetScrollPos(next);
}

// Marks and labels along the view's border are placed from its edges, so
// the border is repainted rather than moved with the content: 33 and 25
// pixels at the left and right for a horizontal move, 8 at the top and the
// bottom for a vertical one.
void CEditFrame::ScrollViewBy(int32_t dx, int32_t dy) {
  if (view_ == nullptr) return;
  VIEWTRANSFORM* m = view_->mapping();
  const ui::Rect client = view_->GetClientRect();
  if (dx != 0) {
    m->xOffset = efd::Clamp32(int64_t(m->xOffset) + dx);
    const ui::Rect inner{client.left + TOOL::kMarginLeft, client.top,
                         client.right - TOOL::kMarginRight, client.bottom};
    view_->ScrollWindow(dx, 0, &inner, &inner);
    view_->InvalidateRegion(
        {{client.left, client.top, client.left + TOOL::kMarginLeft, client.bottom},
         {client.right - TOOL::kMarginRight, client.top, client.right, client.bottom}},
        true);
  }
  if (dy != 0) {
    m->yOffset = efd::Clamp32(int64_t(m->yOffset) + dy);
    const ui::Rect inner{client.left, client.top + TOOL::kMarginTop, client.right,
                         client.bottom - TOOL::kMarginBottom};
    view_->ScrollWindow(0, dy, &inner, &inner);
    view_->InvalidateRegion(
        {{client.left, client.top, client.right, client.top + TOOL::kMarginTop},
         {client.left, client.bottom - TOOL::kMarginBottom, client.right, client.bottom}},
        true);
  }
}

// ---------------------------------------------------------------------------
// Undo and redo

bool CEditFrame::CanUndo() const {
  return view_ != nullptr && view_->font != nullptr && view_->font->undo != nullptr &&
         view_->font->undo->CanUndo(view_->glyphIndex);
}

bool CEditFrame::CanRedo() const {
  return view_ != nullptr && view_->font != nullptr && view_->font->undo != nullptr &&
         view_->font->undo->CanRedo(view_->glyphIndex);
}

void CEditFrame::OnUndo() {
  if (view_ == nullptr || view_->font == nullptr) return;
  if (!CanUndo()) {
    ui::MessageBeep(ui::mb::kOk);
    return;
  }
  const int32_t g = view_->glyphIndex;
  // The tool commits its pending work before the history moves: what it
  // writes then is an undo step of its own, which this undo takes back.
  // Told after the move, a tool that writes would save its step over the
  // states to redo. Telling it may end it.
  if (TOOL* tool = view_->currentTool()) tool->BeforeGlyphReplace(g);
  if (view_ == nullptr || view_->font == nullptr || !CanUndo()) return;
  FONT* font = view_->font;
  std::unique_ptr<GLYPH> older = font->undo->Undo(font->GetGlyph(g), g);
  efd::ReplaceFromHistory(*this, g, std::move(older), true);
}

void CEditFrame::OnRedo() {
  if (view_ == nullptr || view_->font == nullptr) return;
  if (!CanRedo()) {
    ui::MessageBeep(ui::mb::kOk);
    return;
  }
  const int32_t g = view_->glyphIndex;
  // As for undo; a tool that writes its pending work here makes a new step,
  // after which there is nothing left to redo.
  if (TOOL* tool = view_->currentTool()) tool->BeforeGlyphReplace(g);
  if (view_ == nullptr || view_->font == nullptr || !CanRedo()) return;
  efd::ReplaceFromHistory(*this, g, view_->font->undo->Redo(g), false);
}

// ---------------------------------------------------------------------------
// View flags

bool CEditFrame::IsLayerShown(uint32_t bits) const {
  return view_ != nullptr && (view_->context.flags & bits) != 0;
}

void CEditFrame::SetLayerFlag(int on, uint32_t bits) {
  if (view_ == nullptr) return;
  if (on == 1)
    view_->context.flags |= bits;
  else
    view_->context.flags &= ~bits;
  g_Options->PaintStyleEx = int32_t(view_->context.flags & efd::kStoredLayerMask);
  ui::SendToMainWindow(WMX_REQUEST, efd::kRequestDisplayPreferences, 0);
  view_->Invalidate(nullptr, true);
}

bool CEditFrame::IsLocked(uint32_t bits) const {
  return view_ != nullptr && (view_->lockFlags & bits) != 0;
}

void CEditFrame::SetLockFlag(int on, uint32_t bits) {
  if (view_ == nullptr) return;
  if (on == 1)
    view_->lockFlags = uint16_t(view_->lockFlags | bits);
  else
    view_->lockFlags = uint16_t(view_->lockFlags & ~bits);
  g_Options->LockStyleEx = view_->lockFlags;
  ui::SendToMainWindow(WMX_REQUEST, efd::kRequestDisplayPreferences, 0);
}

bool CEditFrame::IsSnapOn(uint32_t bits) const {
  return view_ != nullptr && (view_->context.snap & bits) != 0;
}

// The view's own until the next ApplyZoom takes the preference again.
void CEditFrame::SetSnapFlag(int on, uint32_t bits) {
  if (view_ == nullptr) return;
  if (on == 1)
    view_->context.snap = uint16_t(view_->context.snap | bits);
  else
    view_->context.snap = uint16_t(view_->context.snap & ~bits);
}
