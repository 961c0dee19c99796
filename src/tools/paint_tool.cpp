#include "tools/paint_tool.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/dialog.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "tools/paint_contour_subtools.h"
#include "tools/paint_options_dialog.h"
#include "tools/paint_polygon_subtool.h"
#include "tools/paint_shape_subtools.h"
#include "tools/paint_subtool.h"

// The tool draws nothing itself: every mouse and key event goes to the
// current sub-tool, and the tool keeps the settings the sub-tools read, so
// that a sub-tool made afresh (another Paint bar button) starts with them.

uint32_t g_PaintViewFlags = kPaintViewFlagsUnset;

namespace paint {

const double kBodyProfiles[kBodyCount][kBodyFactors] = {
    {1, 1, 1, 1, 1},       {1, 0.7, 0.5, 0.7, 1},      {1, 0.87, 0.75, 0.72, 0.5},
    {1, 0.7, 0.5, 0.3, 0}, {0.5, 0.72, 0.75, 0.87, 1}, {0, 0.3, 0.5, 0.7, 1},
};

int32_t PromptOfKind(int kind) {
  switch (kind) {
    case kRoundBrush:
    case kFlatBrush:
      return 4004;
    case kFlatLine:
    case kRoundLine:
      return 4003;
    case kEllipse:
      return 4007;
    case kRectangle:
      return 4006;
    case kPolygon:
      return 4002;
    case kLasso:
      return 4008;
    case kText:
      return 4005;
    default:
      return 4001;
  }
}

int32_t NibAngleDegrees(double nibSin, double nibCos) {
  return int32_t(std::ceil(std::atan2(nibSin, nibCos) * 180.0 / std::numbers::pi - 0.5));
}

}  // namespace paint

namespace paint_tool_detail {

// The preset commands' bodies and caps, 40131 to 40137 in order.
struct PRESET {
  int body;
  int32_t cap;
};
constexpr PRESET kPresets[] = {
    {4, 2},  // 40131 Chinese Right
    {0, 3},  // 40132 Simple Curved
    {0, 0},  // 40133 Simple Flat
    {1, 3},  // 40134 Shaped
    {5, 2},  // 40135 Japanese Right
    {2, 1},  // 40136 Chinese Left
    {3, 1},  // 40137 Japanese Left
};

// The sub-tool kind each sub-tool command chooses (the brush and the line
// depend on the shape and are handled apart).
struct KIND_COMMAND {
  uint32_t id;
  int kind;
};
constexpr KIND_COMMAND kKindCommands[] = {
    {paint::kTextCommand, paint::kText},       {paint::kLassoCommand, paint::kLasso},
    {paint::kPolygonCommand, paint::kPolygon}, {paint::kRectangleCommand, paint::kRectangle},
    {paint::kEllipseCommand, paint::kEllipse}, {paint::kPenCommand, paint::kPen},
};

struct VALUE_COMMAND {
  uint32_t id;
  int value;
};
constexpr VALUE_COMMAND kModeCommands[] = {
    {paint::kAutoColourCommand, paint::kAutomatic},
    {paint::kSeparateCommand, paint::kSeparate},
    {paint::kSubtractCommand, paint::kSubtract},
    {paint::kAddCommand, paint::kAdd},
};
constexpr VALUE_COMMAND kWidthCommands[] = {
    {paint::kWidth120Command, 120},
    {paint::kWidth80Command, 80},
    {paint::kWidth40Command, 40},
    {paint::kWidth20Command, 20},
};

TOOL* MakePaint(CEditWnd* view, TOOL* previous, const TOOL_ARGS&) {
  return new PAINTTOOL(view, previous);
}

}  // namespace paint_tool_detail

namespace ptd = paint_tool_detail;

// ---------------------------------------------------------------------------
// Life

PAINTTOOL::PAINTTOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  // A main tool: the frame's outline commands stay on under it.
  toolKind = 0;
  if (g_Options != nullptr) {
    width = g_Options->PaintWidth;
    mode = g_Options->PaintMode;
    nibSin = g_Options->PaintNibSin;
    nibCos = g_Options->PaintNibCos;
    brushShape = g_Options->PaintBrushShape;
    cap = g_Options->PaintCap;
    join = g_Options->PaintJoin;
    polygonTrace = g_Options->PaintPolygonTrace;
  }
  // Roundness and body start afresh at each entry.
  roundness = 1.0;
  body = 0;
  if (view != nullptr) {
    savedViewFlags = view->context.flags;
    if (g_Options == nullptr || g_Options->PaintAutoView != 0) {
      viewFlagsApplied = true;
      if ((g_PaintViewFlags & kPaintViewFlagsUnset) == 0) {
        view->context.flags = g_PaintViewFlags;
        if (ui::IsWindow(view)) view->Invalidate();
      }
      g_PaintViewFlags = view->context.flags;
    }
  }
  SendToViewFrame(view, WMX_SHOWPAINTBAR, 1, 0);
  SetSubTool(g_Options != nullptr ? g_Options->PaintSubTool : paint::kPen);
  if (view == nullptr) return;
  view->context.box.MakeEmpty();
  if (view->glyph != nullptr && view->glyph->SetCurrentNode(view->context, -1, 0, 0) != 0)
    view->InvalidateTrackedBox();
}

PAINTTOOL::~PAINTTOOL() {
  if (g_Options != nullptr) {
    g_Options->PaintWidth = width;
    g_Options->PaintMode = mode;
    g_Options->PaintNibSin = nibSin;
    g_Options->PaintNibCos = nibCos;
    g_Options->PaintSubTool = kind;
    g_Options->PaintBrushShape = brushShape;
    g_Options->PaintCap = cap;
    g_Options->PaintJoin = join;
    g_Options->PaintPolygonTrace = polygonTrace;
  }
  SendToViewFrame(view, WMX_SHOWPAINTBAR, 0, 0);
  // A sub-tool deleted in the middle of a gesture must not leave the view
  // holding the mouse.
  if (subTool != nullptr && subTool->busy && view != nullptr && ui::Window::GetCapture() == view)
    ui::Window::ReleaseCapture();
  delete subTool;
  subTool = nullptr;
  // Leaving undoes what entering did, even when the switch was turned in
  // the Paint Options meanwhile.
  if (view != nullptr && viewFlagsApplied) {
    if (view->context.flags == g_PaintViewFlags) {
      view->context.flags = savedViewFlags;
      if (ui::IsWindow(view)) view->Invalidate();
    } else {
      // The designer changed the layers while painting: they are kept and
      // remembered for the next entry.
      g_PaintViewFlags = view->context.flags;
    }
  }
}

// ---------------------------------------------------------------------------
// The sub-tool and its settings

void PAINTTOOL::SetSubTool(int newKind) {
  if (newKind == kind) return;
  // A sub-tool replaced in the middle of a gesture takes its gesture with
  // it: the mouse, the busy state and the auto-scroll timer.
  if (subTool != nullptr && subTool->busy) {
    if (view != nullptr && ui::Window::GetCapture() == view) ui::Window::ReleaseCapture();
    StopAutoScroll();
    busy = 0;
  }
  delete subTool;
  subTool = nullptr;
  kind = newKind;
  subTool = MakePaintSubTool(newKind, view);
  ApplySettings();
  LoadCursor();
  RefreshCursor();
}

void PAINTTOOL::ApplySettings() {
  if (subTool == nullptr) return;
  subTool->mode = mode;
  auto brushes = [this](CONTOURCORESUBTOOL* brush) {
    brush->nibSin = nibSin;
    brush->nibCos = nibCos;
    brush->width = width;
    brush->roundness = roundness;
    brush->cap = cap;
    brush->join = join;
    const int b = body >= 0 && body < paint::kBodyCount ? body : 0;
    brush->bodyProfile.assign(paint::kBodyProfiles[b],
                              paint::kBodyProfiles[b] + paint::kBodyFactors);
  };
  switch (kind) {
    case paint::kFlatLine:
    case paint::kRoundLine:
      if (auto* line = dynamic_cast<LINECORESUBTOOL*>(subTool)) {
        line->width = width;
        line->nibSin = nibSin;
        line->nibCos = nibCos;
        line->cap = cap;
      }
      break;
    case paint::kPolygon:
      if (auto* polygon = dynamic_cast<POLYGONSUBTOOL*>(subTool)) {
        polygon->trace = polygonTrace;
        polygon->brushShape = brushShape;
        brushes(polygon);
      }
      break;
    case paint::kRoundBrush:
    case paint::kFlatBrush:
      if (auto* brush = dynamic_cast<CONTOURCORESUBTOOL*>(subTool)) brushes(brush);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Events

const ui::Cursor* PAINTTOOL::LoadCursor() {
  if (subTool == nullptr) return TOOL::LoadCursor();
  subTool->LoadCursor();
  // A sub-tool without a picture of its own shows the arrow rather than
  // no pointer at all.
  cursor = subTool->cursor != nullptr ? subTool->cursor : TOOL::LoadCursor();
  return cursor;
}

template <class F>
void PAINTTOOL::Forward(F&& call) {
  if (subTool == nullptr) return;
  call(subTool);
  // Nothing replaces the sub-tool during its own event: the dialogs it
  // opens are modal and disable the bar whose commands would.
  if (subTool == nullptr) return;
  busy = subTool->busy;
  if (busy)
    StartAutoScroll();
  else
    StopAutoScroll();
}

int PAINTTOOL::AutomaticMode(int32_t x, int32_t y) const {
  if (view == nullptr || view->glyph == nullptr) return paint::kAdd;
  std::vector<IPOINT> points;
  std::vector<int32_t> counts;
  int32_t total = 0;
  const int32_t polygons =
      view->glyph->Flatten(&view->context, &points, &counts, nullptr, &total, 0);
  if (polygons < 0 || points.empty()) return paint::kAdd;
  std::vector<gfx::Point> screen;
  screen.reserve(points.size());
  for (const IPOINT& p : points)
    screen.push_back(gfx::Point{p.x, p.y});
  gfx::Region region;
  if (counts.empty()) {
    region = gfx::Region::FromPolygon(screen.data(), int(screen.size()), gfx::FillRule::kWinding);
  } else {
    std::vector<int> sizes(counts.begin(), counts.end());
    region = gfx::Region::FromPolyPolygon(screen.data(), sizes.data(), int(sizes.size()),
                                          gfx::FillRule::kWinding);
  }
  return region.Contains(x, y) ? paint::kAdd : paint::kSubtract;
}

void PAINTTOOL::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (subTool != nullptr && !subTool->busy && mode == paint::kAutomatic)
    subTool->mode = AutomaticMode(x, y);
  Forward([&](SUBTOOL* s) { s->OnLButtonDown(flags, x, y); });
}

void PAINTTOOL::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  Forward([&](SUBTOOL* s) { s->OnLButtonUp(flags, x, y); });
}

void PAINTTOOL::OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y) {
  Forward([&](SUBTOOL* s) { s->OnLButtonDblClk(flags, x, y); });
}

void PAINTTOOL::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  ClampPoint(&x, &y);
  Forward([&](SUBTOOL* s) { s->OnMouseMove(flags, x, y); });
  if (subTool != nullptr && subTool->busy) AutoScroll(x, y, 0, 1);
}

void PAINTTOOL::OnRButtonDown(uint32_t flags, int32_t x, int32_t y) {
  Forward([&](SUBTOOL* s) { s->OnRButtonDown(flags, x, y); });
}

void PAINTTOOL::OnRButtonUp(uint32_t flags, int32_t x, int32_t y) {
  Forward([&](SUBTOOL* s) { s->OnRButtonUp(flags, x, y); });
}

void PAINTTOOL::OnRButtonDblClk(uint32_t flags, int32_t x, int32_t y) {
  Forward([&](SUBTOOL* s) { s->OnRButtonDblClk(flags, x, y); });
}

void PAINTTOOL::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
  // A key may end the gesture (Backspace abandons a polygon's last node).
  Forward([&](SUBTOOL* s) { s->OnKeyDown(key, repeat, flags); });
}

// Right clicks reach the tool only while a gesture is under way; otherwise
// the view opens its context menu.
int PAINTTOOL::WantsRightButton(uint32_t, int32_t, int32_t) {
  return 0;
}

void PAINTTOOL::BeforeGlyphReplace(int32_t) {}
void PAINTTOOL::AfterGlyphReplace() {}
void PAINTTOOL::OnMasterChanged() {}
void PAINTTOOL::OnBlendChanged() {}
void PAINTTOOL::OnGlyphChanged() {}
void PAINTTOOL::Nudge(int32_t, int32_t, uint32_t) {}
void PAINTTOOL::Apply() {}
void PAINTTOOL::Cancel() {}
void PAINTTOOL::OnExitMenuLoop() {}
int PAINTTOOL::OnFrameCommand(ui::WPARAM, uint32_t, ui::LPARAM) {
  return 0;
}
int PAINTTOOL::OnUpdateFrameCommand(uint32_t, int*, int*) {
  return 0;
}

// The tool has no panel of its own to show or hide.
void PAINTTOOL::Broadcast(int code) {
  if (previous != nullptr) previous->Broadcast(code);
}

void PAINTTOOL::Draw(CANVAS* canvas) {
  if (subTool != nullptr && subTool->busy) subTool->Draw(canvas);
}

void PAINTTOOL::OnSetCursor() {
  if (subTool != nullptr)
    subTool->OnSetCursor();
  else
    TOOL::OnSetCursor();
}

int PAINTTOOL::ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) {
  // A sub-tool that shows nothing of its own leaves the cursor's position.
  if (subTool != nullptr) {
    if (const int shown = subTool->ShowCoordinates(x, y); shown != 0) return shown;
  }
  return TOOL::ShowCoordinates(x, y, xText, yText);
}

int32_t PAINTTOOL::GetPromptId() {
  return subTool != nullptr ? paint::PromptOfKind(kind) : paint::PromptOfKind(0);
}

// ---------------------------------------------------------------------------
// Commands

void PAINTTOOL::OnToolCommand(uint32_t id, uint32_t) {
  for (const auto& c : ptd::kModeCommands)
    if (c.id == id) {
      mode = c.value;
      ApplySettings();
      return;
    }
  for (const auto& c : ptd::kWidthCommands)
    if (c.id == id) {
      width = c.value;
      ApplySettings();
      return;
    }
  for (const auto& c : ptd::kKindCommands)
    if (c.id == id) {
      SetSubTool(c.kind);
      return;
    }
  if (id >= paint::kFirstPresetCommand && id <= paint::kLastPresetCommand) {
    const ptd::PRESET& preset = ptd::kPresets[id - paint::kFirstPresetCommand];
    body = preset.body;
    cap = preset.cap;
    if (kind == paint::kRoundBrush)
      ApplySettings();
    else
      SetSubTool(paint::kRoundBrush);
    return;
  }
  const bool round = brushShape == paint::kRoundShape;
  switch (id) {
    case paint::kBrushCommand:
      SetSubTool(round ? paint::kRoundBrush : paint::kFlatBrush);
      return;
    case paint::kLineCommand:
      SetSubTool(round ? paint::kRoundLine : paint::kFlatLine);
      return;
    case paint::kOptionsCommand:
      RunOptionsDialog();
      return;
    case paint::kFlatShapeCommand:
      if (brushShape == paint::kFlatShape) return;
      brushShape = paint::kFlatShape;
      if (kind == paint::kRoundBrush)
        SetSubTool(paint::kFlatBrush);
      else if (kind == paint::kRoundLine)
        SetSubTool(paint::kFlatLine);
      else if (kind == paint::kPolygon)
        ApplySettings();
      return;
    case paint::kRoundShapeCommand:
      if (brushShape == paint::kRoundShape) return;
      brushShape = paint::kRoundShape;
      if (kind == paint::kFlatBrush)
        SetSubTool(paint::kRoundBrush);
      else if (kind == paint::kFlatLine)
        SetSubTool(paint::kRoundLine);
      else if (kind == paint::kPolygon)
        ApplySettings();
      return;
    default:
      return;
  }
}

void PAINTTOOL::OnUpdateToolCommand(uint32_t id, int* enable, int* check) {
  int on = 1;
  int mark = 0;
  bool known = true;
  switch (id) {
    case paint::kStrokeButton:
    case paint::kWidthButton:
    case paint::kOptionsCommand:
      break;
    case paint::kBrushCommand:
      mark = kind == paint::kRoundBrush || kind == paint::kFlatBrush;
      break;
    case paint::kLineCommand:
      mark = kind == paint::kFlatLine || kind == paint::kRoundLine;
      break;
    case paint::kFlatShapeCommand:
      mark = brushShape == paint::kFlatShape;
      break;
    case paint::kRoundShapeCommand:
      mark = brushShape == paint::kRoundShape;
      break;
    default: {
      known = false;
      for (const auto& c : ptd::kModeCommands)
        if (c.id == id) {
          known = true;
          mark = mode == c.value;
        }
      for (const auto& c : ptd::kWidthCommands)
        if (c.id == id) {
          known = true;
          mark = width == c.value;
        }
      for (const auto& c : ptd::kKindCommands)
        if (c.id == id) {
          known = true;
          mark = kind == c.kind;
        }
      if (!known) on = 0;
      break;
    }
  }
  if (enable != nullptr) *enable = on;
  if (check != nullptr) *check = mark;
}

void PAINTTOOL::OnUpdatePopupCommand(uint32_t id, int* enable, int* check) {
  if (enable != nullptr)
    *enable = id >= paint::kFirstPresetCommand && id <= paint::kLastPresetCommand ? 1 : 0;
  if (check != nullptr) *check = 0;
}

void PAINTTOOL::RunOptionsDialog() {
  CPaintOptions dialog(view);
  dialog.width = uint32_t(width);
  dialog.roundness = uint32_t(roundness * 100.0);
  dialog.angle = paint::NibAngleDegrees(nibSin, nibCos);
  dialog.cap = cap;
  dialog.join = join - 1;
  dialog.trace = polygonTrace != 0 ? 1 : 0;
  dialog.autoTransform = g_Options != nullptr ? g_Options->PaintAutoTransform : 0;
  dialog.autoView = g_Options != nullptr ? g_Options->PaintAutoView : 1;
  dialog.body = body;
  if (dialog.DoModal() == ui::dlgid::kOk) {
    width = int32_t(dialog.width);
    // A radio group left without a choice keeps the value it had.
    if (dialog.cap >= 0) cap = dialog.cap;
    // The list has fewer entries than there are bodies: a body it cannot
    // show stays as it was.
    if (dialog.body >= 0 && dialog.body < paint::kBodyCount) body = dialog.body;
    if (dialog.trace >= 0) polygonTrace = dialog.trace;
    if (dialog.join >= 0) join = dialog.join + 1;
    roundness = double(dialog.roundness) * 0.01;
    const double a = double(dialog.angle) * std::numbers::pi / 180.0;
    nibSin = std::sin(a);
    nibCos = std::cos(a);
    if (g_Options != nullptr) {
      g_Options->PaintAutoTransform = dialog.autoTransform;
      g_Options->PaintAutoView = dialog.autoView;
    }
  }
  if (view != nullptr && ui::IsWindow(view)) view->SetFocus();
  ApplySettings();
}

void RegisterPaintTool() {
  RegisterToolMaker(tool_class::kPaint, ptd::MakePaint);
}
