// The glyph window's command table: the main and operation tools, zoom,
// the visible, locked and snapped layers, navigation, the Edit menu's undo,
// clipboard and selection commands, the Tools menu's outline, hint, template
// and background commands, the Glyph menu's commands, the marks, the keys
// that reach the current tool and the status bar's panes, each bound to its
// ids with the rule that enables and ticks it.
//
// Before a command reaches these handlers the frame base offers it to the
// current tool (edit_frame_messages.cpp); the update handlers marked "tool
// first" ask the tool for the command's state too and keep its answer.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "appkit/one_action_dialog.h"
#include "appkit/outline_find_dialog.h"
#include "appkit/wmx_messages.h"
#include "editors/glyph_window.h"
#include "editors/glyph_window_bar.h"
#include "editors/selection_operations.h"
#include "geometry/contour_optimiser.h"
#include "geometry/glyph_overlap.h"
#include "geometry/outline_search.h"
#include "model/binstream.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/command.h"
#include "platform/controls_lists.h"
#include "platform/window.h"
#include "resources/resources.h"

namespace glyph_window_commands_detail {

// The ids of one command (some have a menu id and a toolbar or standard id).
using CommandIds = std::initializer_list<uint32_t>;

// WMX_REQUEST codes to the main frame and to the window itself.
constexpr ui::WPARAM kRequestOptions = 2004;
constexpr ui::WPARAM kRequestZoomItem = 2007;
constexpr ui::WPARAM kRequestFontWindow = 2009;
// WMX_DIALOGBARSET's code that selects a zoom list item.
constexpr ui::WPARAM kSelectZoomItem = 1;
// The tool kind of the zoom tool.
constexpr int kZoomToolKind = 1;
// The mark square at the bottom-right corner of the view.
constexpr int32_t kMarkSquare = 20;
// The layer flags the rules read apart.
constexpr uint32_t kNodesLayer = 0x1;
constexpr uint32_t kNodePositionsLayer = 0x4000000;
constexpr uint32_t kAuditLayer = 0x400000;

// The view's client point packed as the zoom calls take it: x in the low
// and y in the high 16 bits.
ui::LPARAM PackPoint(int32_t x, int32_t y) {
  return ui::LPARAM(uintptr_t(uint32_t(uint16_t(int16_t(x))) |
                              (uint32_t(uint16_t(int16_t(y))) << 16)));
}

// The outline of the clipboard's "SX Glyph Selection" block, read within
// the block; null when the format is not there or the block does not read
// cleanly. The clipboard must be open.
std::unique_ptr<CONTOUR> ReadClipboardSelection() {
  const ui::ClipboardFormat format = ui::ClipboardFormatByName(CEditFrame::kSelectionFormat);
  if (format == 0) return nullptr;
  const std::optional<std::vector<uint8_t>> block = ui::ClipboardGet(format);
  if (!block || block->empty() || block->size() > size_t(std::numeric_limits<int32_t>::max()))
    return nullptr;
  BINSTREAM stream;
  stream.Attach(block->data(), int32_t(block->size()));
  auto outline = std::make_unique<CONTOUR>();
  if (outline->Read(stream) != 1 || stream.ReadPastEnd() || outline->Error() != 0) return nullptr;
  return outline;
}

bool IsOnClipboard(const char* name) {
  const ui::ClipboardFormat format = ui::ClipboardFormatByName(name);
  return format != 0 && ui::ClipboardHas(format);
}

}  // namespace glyph_window_commands_detail

namespace fgcd = glyph_window_commands_detail;

void FGEDIT::BindGlyphCommands() {
  // A command with its rule; toolFirst lets the current tool answer first.
  const auto bind = [this](fgcd::CommandIds ids, std::function<void()> run,
                           std::function<bool()> enabled, bool toolFirst = false,
                           std::function<bool()> checked = nullptr) {
    for (const uint32_t id : ids) {
      OnCommand(id, run);
      OnUpdateUI(id, [this, enabled, toolFirst, checked](ui::CommandUI& ui) {
        if (toolFirst && UpdateCommandFromTool(ui)) return;
        ui.Enable(enabled());
        if (checked) ui.SetCheck(checked() ? 1 : 0);
      });
    }
  };
  const auto glyphReady = [this] { return HasGlyph(); };

  // ---- Edit ----
  bind({32853, 57643}, [this] { OnUndo(); }, [this] { return CanUndo(); });
  bind({32854, 57644}, [this] { OnRedo(); }, [this] { return CanRedo(); });
  bind({32836, 57634}, [this] { Copy(); }, [this] { return CanCopy(); }, true);
  // Cut deletes whatever the copy gave: a selection that could not be
  // written to the clipboard still goes.
  bind({32835, 57635}, [this] {
         Copy();
         DeleteSelection();
       },
       [this] { return CanCopy(); });
  bind({32812, 32871}, [this] { DeleteSelection(); }, [this] { return CanDelete(); }, true);
  bind({32837, 57637}, [this] { OnPaste(); }, [this] { return CanPasteAny(); }, true);
  bind({32839, 32876}, [this] { CopyGlyph(); }, [this] { return CanCopyGlyph(); });
  bind({32840}, [this] { PasteGlyph(); }, [this] { return CanPasteGlyph(); });
  bind({32873, 32838}, [this] { SelectAll(); }, [this] { return CanSelectAll(); }, true);
  bind({32895}, [this] { Deselect(); }, [this] { return HasSelection(); }, true);
  bind({32875}, [this] { InvertSelection(); }, [this] { return OutlineCondition(); }, true);
  bind({32872}, [this] { Duplicate(); }, [this] { return CanDuplicate(); }, true);

  // ---- Tools, Outline ----
  const auto outline = [this] { return OutlineCondition(); };
  bind({32908}, [this] { Flip(-1.0, 1.0); }, outline);
  bind({32909}, [this] { Flip(1.0, -1.0); }, outline);
  bind({32910}, [this] { CheckConnections(); }, outline);
  bind({32926}, [this] { ReverseAll(); }, outline);
  bind({32874}, [this] { AddExtremes(); }, outline);
  bind({32890}, [this] { SnapToGuides(); }, outline);
  bind({32846}, [this] { MergeContours(); }, outline);
  bind({32891}, [this] { ToQuadratic(); }, [this] { return CanToQuadratic(); });
  bind({32892}, [this] { ToCubic(); }, [this] { return CanToCubic(); });

  // ---- Tools, Hints & Guides ----
  bind({32815}, [this] { RemoveHints(3); }, [this] { return CanRemoveHints(3); });
  bind({32896}, [this] { RemoveHints(1); }, [this] { return CanRemoveHints(1); });
  bind({32897}, [this] { RemoveHints(2); }, [this] { return CanRemoveHints(2); });
  bind({32898}, [this] { RemoveGuides(3); }, [this] { return CanRemoveGuides(3); });
  bind({32899}, [this] { RemoveGuides(1); }, [this] { return CanRemoveGuides(1); });
  bind({32900}, [this] { RemoveGuides(2); }, [this] { return CanRemoveGuides(2); });
  bind({32816}, [this] { Autohint(); }, [this] { return CanAutohint(); });
  bind({33079}, [this] { AutoReplace(); }, [this] { return CanRemoveHints(3); });
  bind({32960}, [this] { HintsToLinks(); }, [this] { return CanHintsToLinks(); });
  bind({32961}, [this] { LinksToHints(); }, [this] { return CanLinksToHints(); });

  // ---- Tools, Templates ----
  bind({32904}, [this] { CopyToMask(); }, [this] { return CanCopyToMask(); });
  bind({32907}, [this] { ClearMask(); }, [this] { return CanClearMask(); });
  bind({32906}, [this] { OnPasteMask(); }, [this] { return CanPasteMask(); });
  bind({33146}, [this] { OnMaskToMaster(); }, [this] { return CanMaskToMaster(); });
  bind({33181}, [this] { OnExchangeMask(); }, [this] { return CanExchangeMask(); }, false,
       [this] { return IsMaskSwapped(); });
  bind({33158}, [this] { OnMaskWidth(); }, [this] { return CanMaskWidth(); });
  bind({33182}, [this] { OnCopyToTemplate(); }, [this] { return CanCopyToTemplate(); });
  bind({33187}, [this] { OnCopyMaskToTemplate(); }, [this] { return CanCopyMaskToTemplate(); });
  bind({33188}, [this] { OnPasteTemplateToMask(); }, [this] { return CanUseTemplate(); });
  bind({33186}, [this] { OnClearTemplate(); }, [this] { return CanUseTemplate(); });
  bind({32989}, [this] { RemoveBackground(); }, [this] { return HasBackground(); });

  // ---- Glyph ----
  // Reset works on any glyph, the font's last one included.
  bind({32884}, [this] { ResetGlyph(); }, glyphReady);
  bind({32880}, [this] { ImportEPS(); }, glyphReady);
  bind({32881}, [this] { ExportEPS(); }, outline);
  bind({33033}, [this] { OnAddComponent(); }, [this] { return CanAddComponent(); });
  bind({33169}, [this] { OnEditComposite(); }, [this] { return CanEditComposite(); });
  bind({32925}, [this] { Decompose(); }, [this] { return CanDecompose(); });
  bind({33532}, [this] { OnAddAnchor(); }, [this] { return CanAddAnchor(); });
  bind({33265}, [this] { view()->EditNote(0); }, glyphReady);
  bind({32978}, [this] { OnTransform(); }, glyphReady);
  bind({32894}, [] { ui::SendToMainWindow(WMX_REQUEST, fgcd::kRequestOptions, 0); },
       [] { return true; });

  // ---- commands without an update rule: enabled while they are bound ----
  const auto runOnly = [this](uint32_t id, std::function<void()> run) { OnCommand(id, run); };
  const auto updateOnly = [this](uint32_t id, std::function<bool()> enabled) {
    OnUpdateUI(id, [enabled](ui::CommandUI& ui) { ui.Enable(enabled()); });
  };

  // ---- the rest of Edit ----
  bind({33183}, [this] { OnInsert(); }, [this] { return CanInsert(); });
  bind({57636}, [this] { OnFind(); }, glyphReady);
  bind({57607}, [this] { PrintGlyph(); }, glyphReady);

  // ---- main tools: a radio item each while its tool is the main one ----
  struct MainTool {
    uint32_t id;
    int which;
    void (FGEDIT::*start)();
  };
  for (const MainTool& m : {MainTool{32847, main_tool::kEdit, &FGEDIT::StartEditTool},
                            MainTool{32848, main_tool::kErase, &FGEDIT::StartEraseTool},
                            MainTool{32903, main_tool::kPaint, &FGEDIT::StartPaintTool},
                            MainTool{32850, main_tool::kMeter, &FGEDIT::StartMeterTool},
                            MainTool{33235, main_tool::kMacro, &FGEDIT::StartMacroTool},
                            MainTool{33291, main_tool::kSketch, &FGEDIT::OnSketch}}) {
    OnCommand(m.id, [this, start = m.start] { (this->*start)(); });
    OnUpdateUI(m.id, [this, which = m.which](ui::CommandUI& ui) {
      ui.Enable(HasGlyph());
      ui.SetRadio(mainTool == which && GetToolKind() == 0);
    });
  }
  updateOnly(33357, glyphReady);

  // ---- operation tools: the starters' own rules ----
  struct OperationTool {
    uint32_t id;
    int kind;
    std::function<void()> start;
  };
  for (const OperationTool& t :
       {OperationTool{32822, tool_kind::kType1Hinting, [this] { StartType1HintingTool(); }},
        OperationTool{32831, tool_kind::kTrueTypeHinting, [this] { StartTrueTypeHintingTool(); }},
        OperationTool{32817, tool_kind::kReverse, [this] { StartReverseTool(); }},
        OperationTool{32818, tool_kind::kStartPoint, [this] { StartStartPointTool(); }},
        OperationTool{32830, tool_kind::kTransform, [this] { StartTransformTool(); }},
        OperationTool{32918, tool_kind::kMorph, [this] { StartMorphTool(); }},
        OperationTool{32987, tool_kind::kBitmap, [this] { StartBitmapTool(); }},
        OperationTool{32994, tool_kind::kEnvelope, [this] { StartEnvelopeTool(); }},
        OperationTool{33046, tool_kind::kCurve, [this] { StartCurveTool(); }},
        OperationTool{33048, tool_kind::kSet, [this] { StartSetTool(); }},
        OperationTool{32962, tool_kind::kLink, [this] { AddLink(1); }},
        OperationTool{32963, tool_kind::kLink, [this] { AddLink(2); }}}) {
    OnCommand(t.id, t.start);
    OnUpdateUI(t.id, [this, kind = t.kind](ui::CommandUI& ui) {
      int enable = 0;
      int check = 0;
      UpdateToolCommand(kind, &enable, &check);
      ui.Enable(enable != 0);
      // The link commands have no tick.
      if (kind != tool_kind::kLink) ui.SetCheck(check);
    });
  }
  OnCommand(32851, [this] { OnZoomTool(); });
  OnUpdateUI(32851, [this](ui::CommandUI& ui) {
    ui.Enable(HasGlyph());
    ui.SetCheck(GetToolKind() == fgcd::kZoomToolKind ? 1 : 0);
  });

  // ---- View, Show Layers ----
  for (const auto& [id, flag] :
       std::initializer_list<std::pair<uint32_t, uint32_t>>{
           {32855, 0x80000},  {32856, 0x40000},  {32857, 0x10000},  {32972, 0x100000},
           {32858, 0x80},     {32807, 0x200000}, {33398, 0x1000},   {33400, 0x2000},
           {33401, 0x800000}, {32859, 0x1},      {32860, 0x2},      {32861, 0x4},
           {33343, 0x4000000}, {32862, 0x100},   {32939, 0x400000}}) {
    OnCommand(id, [this, flag = flag] { ToggleLayer(flag); });
    OnUpdateUI(id, [this, flag = flag](ui::CommandUI& ui) {
      UpdateLayerCommand(ui, flag);
      // Node positions are drawn beside the nodes only.
      if (flag == fgcd::kNodePositionsLayer && !IsLayerShown(fgcd::kNodesLayer)) ui.Enable(false);
    });
  }

  // ---- View, Lock Layers and Snap to Layers ----
  for (const auto& [id, flag] : std::initializer_list<std::pair<uint32_t, uint32_t>>{
           {33402, 16}, {33403, 2}, {33404, 1}, {33405, 4}, {33409, 1024},
           {33407, 64}, {33408, 32}, {33410, 128}, {33411, 256}, {33406, 512}})
    bind({id}, [this, flag = flag] { ToggleLock(flag); }, glyphReady, false,
         [this, flag = flag] { return IsLocked(flag); });
  for (const auto& [id, flag] : std::initializer_list<std::pair<uint32_t, uint32_t>>{
           {33414, 16}, {33415, 2}, {33416, 1}, {33417, 4}, {33413, 8},
           {33418, 256}, {33419, 64}, {33420, 32}, {33551, 512}, {33421, 128}})
    bind({id}, [this, flag = flag] { ToggleSnap(flag); }, glyphReady, false,
         [this, flag = flag] { return IsSnapOn(flag); });

  // ---- View, Zoom ----
  for (const auto& [id, mode] : std::initializer_list<std::pair<uint32_t, int>>{
           {33064, 0}, {33065, 1}, {33066, 2}, {33067, 3},
           {33068, 4}, {33069, 5}, {33071, 6}, {33072, 7}})
    bind({id}, [this, mode = mode] { OnZoomMode(mode); }, glyphReady, false,
         [this, mode = mode] { return IsZoomModeChecked(mode); });
  bind({33062}, [this] { ZoomTwoTimes(true, true); }, glyphReady);
  bind({33074}, [this] { ZoomTwoTimes(true, false); }, glyphReady);
  bind({33063}, [this] { ZoomTwoTimes(false, true); }, glyphReady);
  bind({33075}, [this] { ZoomTwoTimes(false, false); }, glyphReady);
  runOnly(32852, [this] { ApplyZoom(); });

  // ---- navigation beyond the strip's steps ----
  bind({33078}, [] { ui::SendToMainWindow(WMX_REQUEST, fgcd::kRequestFontWindow, 0); },
       glyphReady);

  // ---- the rest of Tools, Outline ----
  bind({32911}, [this] { OnOptimize(); }, [this] { return CanOptimize(); });
  bind({33428}, [this] { OnIntersection(true); }, outline);
  bind({33507}, [this] { OnIntersection(false); }, outline);

  // ---- Tools, Templates: the background bitmap ----
  bind({32988}, [this] { OnCreateBackground(); }, glyphReady);
  bind({33040}, [this] { OnOpenBackground(); }, glyphReady);
  bind({33041}, [this] { OnSaveBackground(); }, [this] { return HasBackground(); });
  bind({33045}, [this] { OnCopyBackground(); }, [this] { return HasBackground(); });
  bind({33042}, [this] { OnTraceBackground(); }, [this] { return CanTraceBackground(); });

  // ---- Glyph, marks: only Red has a rule ----
  for (const auto& [id, value] : std::initializer_list<std::pair<uint32_t, uint16_t>>{
           {33508, kMarkNone}, {33509, kMarkRed}, {33510, kMarkBlue},
           {33511, kMarkGreen}, {33512, kMarkMagenta}, {33513, kMarkCyan}})
    runOnly(id, [this, value = value] { SetGlyphMark(value); });
  updateOnly(33509, glyphReady);

  // ---- keys that reach the current tool ----
  for (const auto& [id, dx, dy] : std::initializer_list<std::tuple<uint32_t, int32_t, int32_t>>{
           {33147, -1, 0}, {33148, 1, 0}, {33150, 0, -1}, {33149, 0, 1},
           {33151, -10, 0}, {33152, 10, 0}, {33154, 0, -10}, {33153, 0, 10}})
    runOnly(id, [this, dx = dx, dy = dy] { Nudge(dx, dy); });
  runOnly(kToolContextMenuCommand, [this] { ShowToolContextMenu(); });

  // ---- the status bar's prompt pane ----
  OnUpdateUI(35001, [this](ui::CommandUI& ui) { UpdatePromptPane(ui); });
}

// ---------------------------------------------------------------------------
// Tools

void FGEDIT::OnZoomTool() {
  if (GetToolKind() == fgcd::kZoomToolKind) return;
  StartZoomTool();
  NotifyToolChanged();
}

void FGEDIT::OnSketch() {
  StartMainTool(tool_class::kSketch, main_tool::kSketch);
}

// Lives with the commands: the primitives panel is its only caller, through
// the window's hook.
int CEditFrame::StartPrimitiveTool(int primitive) {
  if (!HasGlyph()) return 0;
  const ui::Rect client = view_->GetClientRect();
  IPOINT centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
  if (const VIEWTRANSFORM* mapping = view_->mapping())
    mapping->ToFont(&centre, centre.x, centre.y);
  // Another operation tool gives way first, so that repeated shapes never
  // pile tools up over the base.
  if (GetToolKind() != 0) view_->currentTool()->Pop();
  const SPOINT point = SPOINT::Wrap(std::clamp(centre.x, -10000, 10000),
                                    std::clamp(centre.y, -10000, 10000));
  TOOL_ARGS args;
  args.value = primitive;
  args.start = &point;
  PushTool(view_.get(), tool_class::kPrimitive, args);
  NotifyToolChanged();
  return 1;
}

// ---------------------------------------------------------------------------
// Layers, locks, snapping and zoom

void FGEDIT::ToggleLayer(uint32_t flag) {
  const bool on = !IsLayerShown(flag);
  SetLayerFlag(on ? 1 : 0, flag);
  // The audit's findings are made afresh when its layer comes on.
  if (flag == fgcd::kAuditLayer && on && HasGlyph()) {
    SetGlyph(view()->glyphIndex, true);
    view()->Invalidate(nullptr, true);
  }
}

void FGEDIT::ToggleLock(uint32_t flag) {
  SetLockFlag(IsLocked(flag) ? 0 : 1, flag);
}

void FGEDIT::ToggleSnap(uint32_t flag) {
  SetSnapFlag(IsSnapOn(flag) ? 0 : 1, flag);
}

void FGEDIT::OnZoomMode(int mode) {
  SetZoomMode(mode);
  Send(WMX_REQUEST, fgcd::kRequestZoomItem, ui::LPARAM(mode));
}

bool FGEDIT::IsZoomModeChecked(int mode) const {
  if (mode != zoom_mode::kCustom) return zoomMode == mode;
  DGEDIT* bar = glyphBar();
  ui::ComboBox* list = bar != nullptr ? bar->zoomList() : nullptr;
  return list != nullptr && list->GetCurSel() == 0;
}

void FGEDIT::ZoomTwoTimes(bool in, bool aboutCursor) {
  if (!HasGlyph() || !ui::IsWindow(view())) return;
  const ui::Rect client = view()->GetClientRect();
  ui::Point at{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
  if (aboutCursor) {
    const ui::Point cursor = view()->ScreenToClient(ui::GetCursorPos());
    if (client.Contains(cursor)) at = cursor;
  }
  if (in)
    view()->ZoomInAt(fgcd::PackPoint(at.x, at.y));
  else
    view()->ZoomOutAt(fgcd::PackPoint(at.x, at.y));
  customZoom = 1;
  if (dialogBar != nullptr && ui::IsWindow(dialogBar.get()))
    dialogBar->Send(WMX_DIALOGBARSET, fgcd::kSelectZoomItem, 0);
}

// ---------------------------------------------------------------------------
// Clipboard

bool FGEDIT::CanPasteAny() const {
  return CanPaste() || CanPasteBitmap();
}

// The outline formats win; a bitmap is taken when there is none of them or
// the outline is locked.
void FGEDIT::OnPaste() {
  if (CanPaste()) {
    Paste();
    return;
  }
  if (HasGlyph()) PasteBitmap();
}

bool FGEDIT::CanInsert() const {
  return HasGlyph() && !IsLocked(kLockOutline) && view()->glyph->IsAnySelected() != 0 &&
         fgcd::IsOnClipboard(kSelectionFormat);
}

void FGEDIT::OnInsert() {
  if (!HasGlyph() || IsLocked(kLockOutline)) return;
  CEditWnd* view = this->view();
  GLYPH& glyph = *view->glyph;
  if (glyph.NodeCount() == 0 || glyph.IsAnySelected() == 0) return;
  if (!fgcd::IsOnClipboard(kSelectionFormat)) return;
  // The session closes the clipboard on every way out.
  ui::ClipboardSession session(this);
  if (!session.ok()) return;
  const std::unique_ptr<CONTOUR> pattern = fgcd::ReadClipboardSelection();
  // A pattern that cannot replace anything makes no undo point.
  if (pattern == nullptr || pattern->Masters() != glyph.Masters() || pattern->NodeCount() < 2)
    return;
  const int32_t index = view->glyphIndex;
  view->BeforeGlyphChange(index, kChangePaste);
  glyph.OutlineChanged();
  ReplaceSelectedNodes(&glyph, pattern.get());
  view->Invalidate(nullptr, true);
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(index), reinterpret_cast<ui::LPARAM>(view));
}

// ---------------------------------------------------------------------------
// Outline operations

bool FGEDIT::CanOptimize() const {
  return HasGlyph() && !IsLocked(kLockOutline) && view()->glyph->NodeCount() > 0;
}

void FGEDIT::OnOptimize() {
  if (!HasGlyph() || view()->glyph->NodeCount() == 0) return;
  CEditWnd* view = this->view();
  GLYPH& glyph = *view->glyph;
  const int32_t index = view->glyphIndex;
  view->BeforeGlyphChange(index, kChangePaste);
  CONTOUR_OPTIMIZER optimizer;
  // The preferences' two levels: how hard lines are straightened, and how
  // much may go when nodes are reduced (0: nothing is refitted).
  optimizer.options = selection_operations::OptimizerOptionsFromPreferences(*g_Options);
  optimizer.SetGlyph(&glyph);
  optimizer.Optimize(std::clamp(view->context.master, 0, glyph.Masters() - 1));
  view->Invalidate(nullptr, true);
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(index), reinterpret_cast<ui::LPARAM>(view));
}

void FGEDIT::OnIntersection(bool keep) {
  if (!HasGlyph()) return;
  CEditWnd* view = this->view();
  GLYPH& glyph = *view->glyph;
  const int32_t index = view->glyphIndex;
  view->BeforeGlyphChange(index, kChangeOutline);
  {
    ui::WaitCursorScope wait;
    glyph.OutlineChanged();
    const int32_t master = std::clamp(view->context.master, 0, glyph.Masters() - 1);
    if (keep)
      GetIntersection(glyph, master);
    else
      DeleteIntersection(glyph, master);
  }
  view->Invalidate(nullptr, true);
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(index), reinterpret_cast<ui::LPARAM>(view));
}

// ---------------------------------------------------------------------------
// Dialogs

void FGEDIT::OnTransform() {
  if (!HasGlyph()) return;
  COneAction dialog(this);
  dialog.currentGlyph = view()->glyphIndex;
  dialog.masterArgument = view()->context.master + 1;
  dialog.DoModal();
}

void FGEDIT::OnFind() {
  if (!HasGlyph()) return;
  CFindDialog dialog(this);
  dialog.font = view()->font;
  dialog.DoModal();
}

// ---------------------------------------------------------------------------
// Marks and the status bar

// A new mark is a change of the glyph like any other: undoable, and the
// font counts as modified.
void FGEDIT::SetGlyphMark(uint16_t value) {
  if (!HasGlyph()) return;
  CEditWnd* view = this->view();
  if (view->glyph->mark == value) return;
  const int32_t index = view->glyphIndex;
  view->BeforeGlyphChange(index, kChangePaste);
  view->glyph->mark = value;
  if (ui::IsWindow(view)) {
    const ui::Rect client = view->GetClientRect();
    const ui::Rect square{client.right - fgcd::kMarkSquare, client.bottom - fgcd::kMarkSquare,
                          client.right, client.bottom};
    view->Invalidate(&square, true);
  }
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(index), reinterpret_cast<ui::LPARAM>(view));
}

void FGEDIT::UpdatePromptPane(ui::CommandUI& ui) {
  const TOOL* tool = CurrentToolOf(view());
  const int32_t prompt = tool != nullptr ? const_cast<TOOL*>(tool)->GetPromptId() : 0;
  ui.SetText(res::LoadTextOr(prompt > 0 ? prompt : kDefaultPromptText, ""));
}
