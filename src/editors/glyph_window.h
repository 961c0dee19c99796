// The glyph window: the MDI child in which one glyph of one open font is
// edited. It is the complete glyph window frame (edit_frame.h) with what
// only the stand-alone window has: its toolbar carrying the dialog bar of
// master and zoom lists (glyph_window_bar.h), the Paint bar of the
// VectorPaint tool and the Edit bar of the edit tool (floating or docked
// where the user left them, remembered between runs), the Meter bar that
// shows what the tools measure, the status marks, its place in the
// open-font registry, the answers to the main frame's questions and
// requests, and glyphs dropped on it from a font window or another glyph
// window. It never owns its font: the registry does, by index.
#pragma once

#include <cstdint>
#include <memory>

#include "appkit/document_windows.h"
#include "editors/edit_frame.h"
#include "editors/glyph_marks_wnd.h"
#include "framework/kiv_toolbar.h"

class DGEDIT;
class FONT;
class IMAGE;
struct METERRECORD;
namespace gfx {
class Bitmap;
}
namespace ui {
class DialogBar;
}

class FGEDIT : public CCompleteEditFrame, public GLYPH_WINDOW_HOOKS {
 public:
  // Control bar ids, toolbar resources and texts.
  static constexpr int kToolBarId = 35013;
  static constexpr int32_t kToolBarResource = 251;
  static constexpr int kPaintBarId = 35014;
  static constexpr int32_t kPaintBarResource = 216;
  static constexpr int kEditBarId = 33308;
  static constexpr int32_t kEditBarResource = 412;
  static constexpr int kMeterBarId = 59644;
  static constexpr int32_t kMeterBarTemplate = 27287;
  static constexpr int kHintBarId = 35032;
  static constexpr int32_t kPaintTitleText = 59282;
  static constexpr int32_t kMeterTitleText = 140;
  static constexpr int32_t kSingleMasterText = 59281;
  static constexpr int32_t kContextMenu = 417;
  static constexpr int32_t kIcon = 167;
  // The window's own keys, asked before the main frame's.
  static constexpr int32_t kAccelerators = 167;
  // The Meter bar's text fields: point, offset, distance, angle.
  static constexpr int kMeterPointField = 1806;
  static constexpr int kMeterOffsetField = 1802;
  static constexpr int kMeterDistanceField = 1804;
  static constexpr int kMeterAngleField = 1805;
  // The dock bars (platform/docking.h).
  static constexpr int kTopDockBar = 59419;
  static constexpr int kLeftDockBar = 59420;
  // WMX_DRAGQUERY's answer: every drag is accepted.
  static constexpr int kAcceptDrag = 12345;

  FGEDIT();
  ~FGEDIT() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  // ---- what the glyph window replaces ----
  void OnGlyphDataChanged(FONT* font, int32_t glyph) override;
  void RedrawMarks() override;
  int CreateDialogBar() override;
  int CreateToolBar() override;
  // Kind 3: choose master `data`; others the complete frame's.
  void OnPopupMenu(int kind, ui::LPARAM data) override;

  // ---- operations ----
  // The master list from the font's masters ("Single master", disabled,
  // for one), the dialog bar narrowed or widened to match.
  void FillMasterCombo();
  // Makes master m current in the view and tells the panels.
  void ChooseMaster(int32_t master);
  // The Paint and Edit bars: shown, hidden, or following activation
  // (toggleOnly: the window is being activated or deactivated).
  void ShowPaintBar(bool show, bool toggleOnly);
  void ShowEditBar(bool show, bool toggleOnly);
  // Writes the Paint and Edit bars' places ("General" profile values).
  void SaveBarPlacement();
  // The Meter bar: made when needed and placed; saved and deleted.
  void ShowMeterBar(int visible);
  void SaveMeterBar();
  // Fills the Meter bar's fields from a record (null: nothing).
  void OnShowCoordinates(const METERRECORD* record);
  // A drop of cells (kind 2) or glyphs (kind 3) from the window named by
  // the last WMX_DROPSOURCE; a drop without one is ignored.
  void OnDrop(int kind, ui::LPARAM data);
  // A stored bar coordinate clamped into the virtual screen (both ends,
  // signed); values inside it stay as stored.
  static int32_t ClampStoredX(int32_t x);
  static int32_t ClampStoredY(int32_t y);
  // The drop-down menu of a toolbar button (bar id, button command, menu).
  void ShowToolBarDropDown(int barId, uint32_t command, int32_t menuId);

  DGEDIT* glyphBar() const;
  ui::DialogBar* meterBar() const { return meterBar_.get(); }
  CKIVToolBar& windowToolBar() { return *windowToolBar_; }
  CKIVToolBar& paintBar() { return paintBar_; }
  CKIVToolBar& editBar() { return editBar_; }

  // ---- mask and template commands (glyph_window_masks.cpp) ----
  void OnPasteMask();
  void OnMaskToMaster();
  void OnExchangeMask();
  void OnMaskWidth();
  void OnCopyToTemplate();
  void OnCopyMaskToTemplate();
  void OnPasteTemplateToMask();
  void OnClearTemplate();
  bool CanPasteMask() const;
  bool CanMaskToMaster() const;
  bool CanExchangeMask() const;
  bool IsMaskSwapped() const;
  bool CanMaskWidth() const;
  bool CanCopyToTemplate() const;
  bool CanCopyMaskToTemplate() const;
  // Paste Template to Mask and Clear Template.
  bool CanUseTemplate() const;

  // ---- component and anchor commands (glyph_window_components.cpp) ----
  void OnAddComponent();
  void OnEditComposite();
  void OnAddAnchor();
  bool CanAddComponent() const;
  bool CanEditComposite() const;
  bool CanAddAnchor() const;

  // ---- background bitmap commands (glyph_window_background.cpp) ----
  void OnCreateBackground();
  void OnOpenBackground();
  void OnSaveBackground();
  void OnCopyBackground();
  void OnTraceBackground();
  // Places a new w x h pixel bitmap: into the outline's box (components
  // included) at the smaller scale, or 0.7 em high at the origin.
  void FitBackground(int32_t w, int32_t h, bool pasted);
  // The bitmap case of Paste: a bitmap on the clipboard becomes the glyph's
  // background. False when nothing was pasted.
  bool PasteBitmap();
  bool CanPasteBitmap() const;
  bool CanTraceBackground() const;
  // A clipboard bitmap as a background image: a monochrome one bit for
  // bit, any other white pixels as set bits and every other colour clear.
  // False (the image untouched) for a bitmap of no pixels, of a side above
  // IMAGE::kMaxSide, of another depth or whose bits are short.
  static bool ImageFromClipboardBitmap(const gfx::Bitmap& bitmap, IMAGE* image);

  // ---- the commands of the window's menus (glyph_window_commands.cpp) ----
  // The mark values of the mark commands (33508 to 33513).
  static constexpr uint16_t kMarkNone = 0;
  static constexpr uint16_t kMarkRed = 1;
  static constexpr uint16_t kMarkBlue = 170;
  static constexpr uint16_t kMarkGreen = 80;
  static constexpr uint16_t kMarkMagenta = 210;
  static constexpr uint16_t kMarkCyan = 130;
  // The status bar's prompt when the tool names none.
  static constexpr int32_t kDefaultPromptText = 59504;

  // Binds every command of the window's menus, toolbars and keys to its id
  // with the rule that enables and ticks it.
  void BindGlyphCommands();
  // Paste: an outline format first; else (or with the outline locked) a
  // bitmap becomes the background.
  void OnPaste();
  bool CanPasteAny() const;
  // Insert: the selected run of nodes replaced by the clipboard's outline
  // when it has the glyph's master count.
  void OnInsert();
  bool CanInsert() const;
  // Optimize the current master with the preferences' levels.
  void OnOptimize();
  bool CanOptimize() const;
  // Keep only the overlapping parts (keep) or turn them into holes.
  void OnIntersection(bool keep);
  // The apply-one-transformation dialog on the view's glyph and master.
  void OnTransform();
  // The outline find dialog on the view's font.
  void OnFind();
  // The glyph's mark value; an unchanged mark sends nothing.
  void SetGlyphMark(uint16_t value);
  // The zoom tool (nothing while it is current).
  void OnZoomTool();
  // The sketch tool as the main tool.
  void OnSketch();
  // A zoom mode chosen from the View menu, and whether its item is ticked.
  void OnZoomMode(int mode);
  bool IsZoomModeChecked(int mode) const;
  // Zooms by two about the cursor when asked and it lies in the view, else
  // about the view's centre.
  void ZoomTwoTimes(bool in, bool aboutCursor);
  // The layer, lock and snap togglers: each inverts its flags.
  void ToggleLayer(uint32_t flag);
  void ToggleLock(uint32_t flag);
  void ToggleSnap(uint32_t flag);
  // The status bar's prompt pane.
  void UpdatePromptPane(ui::CommandUI& ui);

  // ---- what the main frame asks beyond messages (glyph_window_hooks.cpp) ----
  // The window has no Properties pages of its own.
  void RequestProperties(int code, intptr_t argument) override;
  ui::Window* GlyphView() override;
  GLYPH* ViewGlyph() override;
  int ToolKind() override;
  // No tool has modes or prompts of its own yet.
  int ToolMode() override;
  int32_t ToolPromptId() override;
  // The component tool has no properties page yet; the primitive tool
  // starts through the frame base's starter.
  void EditComponentProperties() override;
  void StartPrimitiveTool(int primitive) override;
  uint32_t ViewLayerFlags() override;
  uint32_t ViewSnapFlags() override;
  void SetViewPaintStyle(uint32_t flags) override;
  void SetViewSnapStyle(uint32_t flags) override;
  void SetViewLockStyle(uint32_t flags) override;
  bool Undo() override;
  bool Redo() override;
  void SetViewGridSteps(int x, int y) override;

  void OnMDIActivate(bool active, ui::MDIChildWindow* activated,
                     ui::MDIChildWindow* deactivated) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // ---- the fields, in order ----
  CMarksWnd marks;
  int paintBarPlaced = 0;
  int paintBarShown = 0;
  int paintBarFloats = 0;
  int editBarPlaced = 0;
  int editBarShown = 0;
  int editBarFloats = 0;
  int editBarDock = 0;
  int paintBarDock = 0;
  int meterBarDock = 0;
  int32_t editBarPosX = 0;
  int32_t editBarPosY = 0;
  int32_t paintBarPosX = 0;
  int32_t paintBarPosY = 0;
  int32_t paintBarWidth = 0;
  int32_t paintBarHeight = 0;
  int32_t fontIndex = -1;
  ui::Window* dragSource = nullptr;
  int meterBarVisible = 0;
  int active = 0;

 protected:
  // ---- glyph_window.cpp ----
  int OnCreate();
  void OnClose();
  void OnSize();
  void OnSetFont(int32_t index);
  void OnGotoGlyph(int32_t glyph);
  ui::LRESULT OnCloseFont(int32_t index);
  void OnUpdateFont(int32_t index);
  void OnResetBlend(int32_t index);
  ui::LRESULT OnRequest(ui::WPARAM code, ui::LPARAM lParam);
  // ---- glyph_window_bars.cpp ----
  // Makes the Paint and Edit bars (hidden) and reads their profile values.
  void CreateToolBars();

  // The window's toolbar is owned by the frame base (toolBar); this is it.
  CKIVToolBar* windowToolBar_ = nullptr;
  CKIVToolBar paintBar_;
  CKIVToolBar editBar_;
  std::unique_ptr<ui::DialogBar> meterBar_;
};
