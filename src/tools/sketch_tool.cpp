/*
 * Holds the working copy of a glyph's sketch while the tool is active, and covers the tool's life,
 * painting, keys and commands; mouse handling is defined elsewhere in the same class. Reload fills
 * the sketch from the glyph, or from its outline when the glyph has no sketch. Most edits change
 * the SKETCH first and then go through Store, which solves the spline if asked, takes the undo
 * point and writes the sketch back. Arrow keys do these steps themselves so that a held key shares
 * one undo point. Commands finish a drag before they act, and ToOutline alone changes the outline
 * nodes.
 */
#include "tools/sketch_tool.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "framework/kiv_toolbar.h"
#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "tools/sketch_clipboard.h"
#include "tools/sketch_outline.h"
#include "views/canvas.h"
#include "views/shared_drawing.h"

// What the tool answers, besides the TOOL defaults:
//
//   Backspace        removes the last point of the stroke in progress
//   arrows           move the selection by one font unit, ten with Shift;
//                    one undo point per repeat series
//   right press      ends a stroke in progress
//   tool commands    the modes, the two switches, New, Import, Add to
//                    outline, Replace outline
//   frame commands   Delete, Duplicate, Select All, Invert, Deselect, Copy,
//                    Paste on the sketch's points

namespace sketch {
int32_t g_Mode = kEdit;
bool g_ShowMarks = false;
bool g_ShowOutline = false;
}  // namespace sketch

namespace sketch_tool_detail {

// Both ends are inclusive. OnToolCommand hands ids outside this range to TOOL and drops unknown
// ids inside it, so a new command of this tool needs an id between the two.
constexpr uint32_t kFirstToolCommand = 40000;
constexpr uint32_t kLastToolCommand = 40100;
// Pens of the in-progress square by the last point's kind.
constexpr int kCurvePen = 15, kTangentPen = 16, kCornerPen = 2;
constexpr int kOutlinePen = 7;
// Half the side in pixels: around a point at (100, 50) the square runs from (96, 46) to (104, 54).
constexpr int32_t kSquareHalf = 4;
// One font unit in sketch units, and ten with Shift.
constexpr int32_t kArrowStep = sketch::kUnitsPerFontUnit;
constexpr int32_t kShiftArrowStep = 10 * sketch::kUnitsPerFontUnit;

struct ModeCommand {
  uint32_t id;
  int32_t mode;
};
// Read through ModeOf both when a command sets the mode and when its button is checked, so a mode
// missing here could be neither chosen nor shown as chosen.
constexpr ModeCommand kModeCommands[] = {
    {ICTOOL::kCmdEdit, sketch::kEdit},
    {ICTOOL::kCmdAddCorner, sketch::kAddCorner},
    {ICTOOL::kCmdAddTangent, sketch::kAddTangent},
    {ICTOOL::kCmdAddCurve, sketch::kAddCurve},
    {ICTOOL::kCmdKnife, sketch::kKnife},
    {ICTOOL::kCmdErase, sketch::kErase},
    {ICTOOL::kCmdMagicWand, sketch::kMagicWand},
    {ICTOOL::kCmdScale, sketch::kScale},
    {ICTOOL::kCmdRotate, sketch::kRotate},
    {ICTOOL::kCmdSlant, sketch::kSlant},
};

// Empty when the id is not a mode command; the callers then go on to their own switch.
std::optional<int32_t> ModeOf(uint32_t id) {
  for (const ModeCommand& c : kModeCommands)
    if (c.id == id) return c.mode;
  return std::nullopt;
}

bool IsStart(const SKETCHPOINT& p) {
  return (p.kind & sketch::kStart) != 0;
}

TOOL* MakeSketch(CEditWnd* view, TOOL* previous, const TOOL_ARGS&) {
  return new ICTOOL(view, previous);
}

ui::ClipboardFormat SketchFormat() {
  return ui::ClipboardFormatByName(sketch::kClipboardFormatName);
}

}  // namespace sketch_tool_detail

namespace skd = sketch_tool_detail;

void RegisterSketchTool() {
  RegisterToolMaker(tool_class::kSketch, skd::MakeSketch);
}

// ---------------------------------------------------------------------------
// Life

ICTOOL::ICTOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  CreateSketchBar();
  LoadCursor();
  // Set before Reload and cleared by Deactivate, so the tool counts as busy for the whole time
  // between.
  busy = 1;
  RefreshCursor();
  Reload();
  // The modes' buttons are the edit bar's: the same commands, checked by
  // this tool while it is active.
  SendToViewFrame(view, WMX_SHOWEDITBAR, 1, 0);
}

ICTOOL::~ICTOOL() {
  // A tool ended in the middle of a drag keeps what the drag did.
  FinishDrag();
  // The place has to be read while the bar still exists and before it is hidden, and is saved only
  // while there is a main window.
  if (ui::MainWindow() != nullptr) SaveSketchBarPlace();
  ShowSketchBar(false);
  SendToViewFrame(view, WMX_SHOWEDITBAR, 0, 0);
  // In a destructor this virtual call runs ICTOOL's own version, whatever the derived class. If
  // the tool was deactivated earlier, deactivated_ makes it do nothing.
  Deactivate();
  DestroySketchBar();
}

void ICTOOL::Deactivate() {
  if (deactivated_) return;
  deactivated_ = true;
  if (view != nullptr) view->context.flags &= ~kContextFlags;
  busy = 0;
  Redraw();
  if (ui::Window* main = ui::MainWindow()) main->Post(WMX_REFRESHPANELS, 0, 0);
}

// Uses EndDrag and not FinishDrag: the points are about to be thrown away, so there is nothing of
// the drag to store. Without a view or glyph the sketch stays empty and the view flags are not
// set.
void ICTOOL::Reload() {
  EndDrag();
  sketch.strokeInProgress = false;
  sketch.points.clear();
  if (view == nullptr || !view->HasGlyph()) return;
  sketch.LoadFromGlyph(*view->glyph);
  if (sketch.points.empty()) {
    // The imported outline is stored at once, under an undo point, so that glyph and tool hold the
    // same sketch from the start. A negative master number reads master 0.
    sketch.ImportOutline(*view->glyph, std::max<int32_t>(view->context.master, 0));
    if (!sketch.points.empty()) {
      UndoPoint();
      sketch.StoreInGlyph(*view->glyph);
    }
  }
  sketch.Update();
  view->context.flags |= kContextFlags;
  Redraw();
}

// Does nothing without a glyph or with a negative glyph index; callers are not told and carry on
// with their change.
void ICTOOL::UndoPoint() {
  if (view != nullptr && view->HasGlyph() && view->glyphIndex >= 0)
    view->BeforeGlyphChange(view->glyphIndex, kUndoKind);
}

void ICTOOL::Redraw() {
  if (view != nullptr && ui::IsWindow(view)) view->Invalidate();
}

void ICTOOL::RedrawBox(const IRECT& box) {
  if (view == nullptr || !ui::IsWindow(view)) return;
  if (box.IsEmpty()) {
    view->Invalidate();
    return;
  }
  // The box includes its last pixels while the rectangle's right and bottom edges lie outside it,
  // hence the added 1: pixels 10 to 20 become 10 to 21.
  const ui::Rect r{box.xmin, box.ymin, box.xmax + 1, box.ymax + 1};
  view->Invalidate(&r);
}

void ICTOOL::Store(bool positionsChanged, bool undoTaken) {
  if (positionsChanged) sketch.Update();
  if (view == nullptr || !view->HasGlyph()) return;
  // The sketch member may be edited already, but the glyph keeps the old sketch until
  // StoreInGlyph, so an undo point taken here still precedes the change. Swapping the two lines
  // would save the new state instead. Gestures that took their undo point at the press pass
  // undoTaken, which keeps them one step.
  if (!undoTaken) UndoPoint();
  sketch.StoreInGlyph(*view->glyph);
  Redraw();
}

bool ICTOOL::AnySelected() const {
  return std::any_of(sketch.points.begin(), sketch.points.end(),
                     [](const SKETCHPOINT& p) { return p.selected != 0; });
}

void ICTOOL::BeforeGlyphReplace(int32_t) {
  if (view != nullptr && view->HasGlyph()) sketch.StoreInGlyph(*view->glyph);
}

void ICTOOL::AfterGlyphReplace() {
  Reload();
}

// Writes the tool's sketch into the glyph before reading it back, so the tool's copy wins over the
// sketch stored there. Going through Reload also ends a drag and a stroke in progress.
void ICTOOL::OnGlyphChanged() {
  BeforeGlyphReplace(view != nullptr ? view->glyphIndex : -1);
  AfterGlyphReplace();
  Redraw();
}

int ICTOOL::WantsRightButton(uint32_t, int32_t, int32_t) {
  return 0;
}

// ---------------------------------------------------------------------------
// Drawing

void ICTOOL::Draw(CANVAS* canvas) {
  if (canvas == nullptr || view == nullptr || !view->HasGlyph() || view->mapping() == nullptr)
    return;
  if (sketch::g_ShowOutline) {
    // Painter and context are copies, so the glyph and the cleared flags set here do not leak into
    // the view's own painting.
    GLYPHPAINTER painter = view->painter;
    painter.glyph = view->glyph;
    // The bare outline: the view hides it while the tool is active, and
    // nodes, handles and selection belong to the edit tool.
    GEOMCONTEXT bare = view->context;
    bare.flags &= ~(viewflags::kComponentsOnly | viewflags::kNodes | viewflags::kControlVectors |
                    viewflags::kConnections | viewflags::kSelection | viewflags::kDirections);
    painter.DrawOutline(bare, *canvas, SharedPen(skd::kOutlinePen), nullptr, false, 0);
  }
  // Sketch points are in sketch units, so they need this scaled mapping; the outline above is
  // painted with the view's own.
  const VIEWTRANSFORM mapping = SKETCH::SketchMapping(*view->mapping());
  const int32_t master = std::max<int32_t>(view->context.master, 0);
  sketch.DrawSketch(*canvas, mapping, view->glyph->Width(master), view->context.flags,
                    sketch::g_ShowMarks);
  if (sketch.strokeInProgress && HasPoints()) {
    const SKETCHPOINT& last = sketch.points.back();
    IPOINT s;
    mapping.ToScreen(&s, last.x, last.y);
    // The kind is a set of bits that can also hold the start bit, so it is tested bit by bit; a
    // point that is neither curve nor tangent gets the corner pen.
    const int pen = (last.kind & sketch::kCurve)     ? skd::kCurvePen
                    : (last.kind & sketch::kTangent) ? skd::kTangentPen
                                                     : skd::kCornerPen;
    const gfx::Pen* saved = canvas->SelectPen(SharedPen(pen));
    const int32_t h = skd::kSquareHalf;
    canvas->MoveTo(s.x - h, s.y - h);
    canvas->LineTo(s.x + h, s.y - h);
    canvas->LineTo(s.x + h, s.y + h);
    canvas->LineTo(s.x - h, s.y + h);
    canvas->LineTo(s.x - h, s.y - h);
    canvas->SelectPen(saved);
  }
  // Both return at once unless a drag is under way. They are painted last so that a full repaint
  // leaves the feedback on screen, where the next drawing of it by the mouse code takes it away.
  DrawDragCross(canvas);
  DrawTransformLine(canvas);
}

// ---------------------------------------------------------------------------
// Keys and the right button

void ICTOOL::OnKeyDown(uint32_t key, uint32_t, uint32_t) {
  if (key == ui::vk::kBack) {
    if (!dragging && sketch.strokeInProgress && HasPoints()) {
      // Read before pop_back destroys the point. Removing a start point uses up the stroke, and
      // what is then last belongs to an earlier one: with a stroke A, B, the first Backspace
      // removes B and the stroke goes on, the second removes A and ends it.
      const bool wasStart = skd::IsStart(sketch.points.back());
      sketch.points.pop_back();
      if (wasStart || sketch.points.empty()) sketch.strokeInProgress = false;
      Store(true);
    }
  } else if (key == ui::vk::kUp || key == ui::vk::kDown || key == ui::vk::kLeft ||
             key == ui::vk::kRight) {
    // A negative key state means the key is down, so arrows held with Ctrl move nothing.
    if (AnySelected() && ui::GetKeyState(ui::vk::kControl) >= 0 && view != nullptr &&
        view->HasGlyph()) {
      if (!keyRepeat) UndoPoint();
      const int32_t step =
          ui::GetKeyState(ui::vk::kShift) < 0 ? skd::kShiftArrowStep : skd::kArrowStep;
      const int32_t dx = key == ui::vk::kLeft ? -step : key == ui::vk::kRight ? step : 0;
      // Sketch y grows upwards, so Up adds the step.
      const int32_t dy = key == ui::vk::kUp ? step : key == ui::vk::kDown ? -step : 0;
      VIEWTRANSFORM mapping;
      if (Mapping(&mapping)) {
        // Only the neighbourhood of the moved points is drawn again.
        const IRECT box = sketchedit::MoveSelection(sketch, dx, dy, mapping);
        // Writes to the glyph directly, because Store would redraw the whole view instead of the
        // box, and the undo point was dealt with above.
        sketch.StoreInGlyph(*view->glyph);
        RedrawBox(box);
      }
    }
  }
  OnSetCursor();
  // A modifier alone does not start a repeat series: Shift pressed before an
  // arrow must leave that arrow its undo point.
  if (key != ui::vk::kShift && key != ui::vk::kControl && key != ui::vk::kMenu) keyRepeat = true;
}

void ICTOOL::OnKeyUp(uint32_t key, uint32_t, uint32_t) {
  // The release of any key ends the series. Letting go of Shift while an arrow stays down
  // therefore gives the next repeated move a new undo point.
  keyRepeat = false;
  if (key == ui::vk::kControl) OnSetCursor();
}

// ---------------------------------------------------------------------------
// The popup menu and the panels

void ICTOOL::ShowSketchMenu(int32_t x, int32_t y) {
  CONTEXT_MENU_RECORD record;
  record.x = x;
  record.y = y;
  record.position = 0;
  // The record lives on this stack frame and is passed by address, so it is valid only until the
  // call returns.
  record.menuId = kMenuId;
  SendToViewFrame(view, WMX_CONTEXTMENU, 2, ui::LPARAM(&record));
}

void ICTOOL::Broadcast(int code) {
  SendToViewFrame(view, WMX_SETTOOLPANELVISIBLE, ui::WPARAM(code), 0);
  ShowSketchBar(code != 0);
  if (previous != nullptr) previous->Broadcast(code);
}

// ---------------------------------------------------------------------------
// Commands

void ICTOOL::OnToolCommand(uint32_t id, uint32_t argument) {
  if (id < skd::kFirstToolCommand || id > skd::kLastToolCommand) {
    TOOL::OnToolCommand(id, argument);
    return;
  }
  // A command in the middle of a drag (from the keyboard) comes after it.
  FinishDrag();
  if (const std::optional<int32_t> mode = skd::ModeOf(id)) {
    // The drag must have ended before the mode changes: FinishDrag reads g_Mode to tell an erase
    // drag, whose removals are already stored, from one that still has to be stored.
    sketch::g_Mode = *mode;
    OnSetCursor();
    return;
  }
  switch (id) {
    case kCmdShowMarks:
      sketch::g_ShowMarks = !sketch::g_ShowMarks;
      Redraw();
      break;
    case kCmdShowOutline:
      sketch::g_ShowOutline = !sketch::g_ShowOutline;
      Redraw();
      break;
    case kCmdNewSketch:
      sketch.points.clear();
      sketch.strokeInProgress = false;
      Store(true);
      break;
    case kCmdImport:
      if (view != nullptr && view->HasGlyph()) {
        sketch.ImportOutline(*view->glyph, std::max<int32_t>(view->context.master, 0));
        sketch.strokeInProgress = false;
        Store(true);
      }
      break;
    case kCmdAddToOutline:
      ToOutline(false);
      break;
    case kCmdReplaceOutline:
      ToOutline(true);
      break;
    default:
      break;
  }
}

// The sketch itself is left as it is, so the command can be repeated; without replace, each run
// appends the nodes again.
void ICTOOL::ToOutline(bool replace) {
  if (view == nullptr || !view->HasGlyph() || !HasPoints()) return;
  // Outline nodes are 16-bit: a point beyond that range refuses the command
  // and leaves the glyph as it is.
  if (!SketchFitsOutline(sketch)) {
    ui::MessageBox(view, sketch::kOutsideOutlineMessage);
    return;
  }
  GLYPH& glyph = *view->glyph;
  const std::unique_ptr<CONTOUR> outline = BuildSketchOutline(sketch, glyph.Masters());
  // The outline is built apart from the glyph, so an empty result returns here with no undo point
  // taken and nothing changed.
  if (!outline || outline->NodeCount() == 0) return;
  CONTOUR& made = *outline;
  UndoPoint();
  glyph.ResetSelection();
  if (replace) {
    glyph.Adopt(made);
    glyph.ResetSelection();
    glyph.FreeTrueTypeData();
  } else {
    glyph.FreeTTGlyphData();
    glyph.AppendNodes(made, 0, made.NodeCount());
  }
  Redraw();
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex), ui::LPARAM(view));
}

void ICTOOL::OnUpdatePopupCommand(uint32_t, int* enable, int* check) {
  if (enable != nullptr) *enable = 0;
  if (check != nullptr) *check = 0;
}

void ICTOOL::OnUpdateToolCommand(uint32_t id, int* enable, int* check) {
  int e = 1, c = 0;
  if (const std::optional<int32_t> mode = skd::ModeOf(id)) {
    // Compares with the one current mode, so at most one mode button is checked.
    c = sketch::g_Mode == *mode;
  } else {
    switch (id) {
      case kCmdShowMarks:
        c = sketch::g_ShowMarks;
        break;
      case kCmdShowOutline:
        c = sketch::g_ShowOutline;
        break;
      case kCmdNewSketch:
      case kCmdAddToOutline:
      case kCmdReplaceOutline:
        e = HasPoints();
        break;
      case kCmdImport:
        e = view != nullptr && view->HasGlyph() && view->glyph->NodeCount() > 0;
        break;
      default:
        // The base class fills in both answers itself; returning here keeps the defaults below
        // from overwriting them.
        TOOL::OnUpdateToolCommand(id, enable, check);
        return;
    }
  }
  if (enable != nullptr) *enable = e;
  if (check != nullptr) *check = c;
}

int ICTOOL::OnFrameCommand(ui::WPARAM wParam, uint32_t, ui::LPARAM) {
  const uint32_t id = ui::LowWord(wParam);
  int enable = 0;
  // The result says whether the id is one of this tool's, not whether it is enabled, and enable is
  // not looked at. That is why the cases test the selection again: Delete with nothing selected
  // returns 1 but takes no undo point.
  if (!OnUpdateFrameCommand(id, &enable, nullptr)) return 0;
  // A command in the middle of a drag (from the keyboard) comes after it.
  FinishDrag();
  switch (id) {
    case kCmdDelete:
    case kCmdClear:
      if (AnySelected()) {
        sketchedit::DeleteSelection(sketch);
        sketch.strokeInProgress = false;
        Store(true);
      }
      return 1;
    case kCmdDuplicate:
      if (g_Options != nullptr &&
          sketchedit::DuplicateSelection(sketch, g_Options->DuplicateX, g_Options->DuplicateY)) {
        // Points after the stroke in progress end it.
        sketch.strokeInProgress = false;
        Store(false);
      }
      return 1;
    case kCmdSelectAll:
      // Selection changes are redrawn without Store, so they take no undo point.
      for (SKETCHPOINT& p : sketch.points)
        p.selected = 1;
      Redraw();
      return 1;
    case kCmdInvertSelection:
      for (SKETCHPOINT& p : sketch.points)
        p.selected = !p.selected;
      Redraw();
      return 1;
    case kCmdDeselect:
      if (AnySelected()) {
        sketchedit::DeselectAll(sketch);
        Redraw();
      }
      return 1;
    case kCmdCopy:
      Copy();
      return 1;
    case kCmdPaste:
      Paste();
      return 1;
    default:
      return 0;
  }
}

// Returns 1 for a command the tool handles, even a disabled one, and 0 for the rest; either
// pointer may be null.
int ICTOOL::OnUpdateFrameCommand(uint32_t id, int* enable, int* check) {
  int e = 0;
  switch (id) {
    case kCmdDelete:
    case kCmdClear:
    case kCmdDuplicate:
    case kCmdDeselect:
    case kCmdCopy:
      e = AnySelected();
      break;
    case kCmdSelectAll:
      // False for an empty sketch too, so Select All is disabled when there is nothing left to
      // select.
      e = std::any_of(sketch.points.begin(), sketch.points.end(),
                      [](const SKETCHPOINT& p) { return p.selected == 0; });
      break;
    case kCmdInvertSelection:
      e = 1;
      break;
    case kCmdPaste:
      e = ui::ClipboardHas(skd::SketchFormat());
      break;
    default:
      return 0;
  }
  if (enable != nullptr) *enable = e;
  if (check != nullptr) *check = 0;
  return 1;
}

// ---------------------------------------------------------------------------
// The clipboard

void ICTOOL::Copy() {
  std::vector<SKETCHPOINT> copied;
  sketchedit::CollectSelection(sketch, &copied);
  if (copied.empty()) return;
  std::vector<SKETCHRECORD> records;
  records.reserve(copied.size());
  for (const SKETCHPOINT& p : copied)
    records.push_back(SKETCHRECORD{p.x, p.y, p.kind});
  // The data is made ready before the clipboard is opened, so it is held just long enough to empty
  // and fill it. An empty selection has returned already and leaves the clipboard's contents
  // alone.
  const std::vector<uint8_t> blob = sketch::WriteSketchBlob(records);
  const ui::ClipboardFormat format = skd::SketchFormat();
  if (format == 0 || !ui::ClipboardOpen(view)) return;
  if (ui::ClipboardEmpty()) ui::ClipboardPut(format, blob);
  ui::ClipboardClose();
}

bool ICTOOL::Paste() {
  const ui::ClipboardFormat format = skd::SketchFormat();
  if (format == 0 || !ui::ClipboardHas(format) || !ui::ClipboardOpen(view)) return false;
  const std::optional<std::vector<uint8_t>> bytes = ui::ClipboardGet(format);
  ui::ClipboardClose();
  std::vector<SKETCHRECORD> records;
  // Each failure up to here returns before the sketch is touched; the clipboard is already closed
  // by then.
  if (!bytes || !sketch::ReadSketchBlob(*bytes, &records)) return false;
  const int32_t dx = g_Options != nullptr ? g_Options->PasteX : 100;
  const int32_t dy = g_Options != nullptr ? g_Options->PasteY : 100;
  std::vector<SKETCHPOINT> pasted;
  pasted.reserve(records.size());
  for (const SKETCHRECORD& r : records) {
    SKETCHPOINT p;
    // Added in 64 bits so the sum cannot overflow before it is clamped: 2147483600 + 100 is
    // 2147483700, more than 32 signed bits hold.
    p.x = sketch::ClampCoordinate(int64_t(r.first) + dx);
    p.y = sketch::ClampCoordinate(int64_t(r.second) + dy);
    p.kind = r.third;
    p.selected = 1;
    pasted.push_back(p);
  }
  // Every stored stroke begins with a start bit.
  pasted.front().kind = uint16_t(pasted.front().kind | sketch::kStart);
  // The old selection goes first, so that the pasted points, marked selected above, can be moved
  // at once on their own.
  sketchedit::DeselectAll(sketch);
  sketchedit::AppendPoints(sketch, pasted);
  // Points after the stroke in progress end it.
  sketch.strokeInProgress = false;
  Store(false);
  return true;
}
