// The metrics window: an MDI child that shows one line of text set in one
// open font (its view, metrics_view.h) in Preview, Metrics or Kerning mode,
// with the dialog bar above the view and the macro bar in the window's
// toolbar (metrics_bar.h). The frame keeps what lies outside the view (the
// registry index of its font, the mode's controls, the quick-save record
// and the source of a drop), turns the bar's edits into changes of the font
// (each behind its undo point), answers the private messages for its font,
// glyph, blend and kind, and follows the changes other windows make. It
// never owns the font: the registry does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "appkit/document_windows.h"
#include "editors/auto_metrics.h"
#include "editors/metrics_bar.h"
#include "editors/metrics_view.h"
#include "framework/kiv_mdi_child.h"
#include "platform/runtime_class.h"

class FONT;
namespace ui {
class ToolBar;
}  // namespace ui

class FPREVIEW : public CKIVMDIChildWnd, public ui::RuntimeObject, public METRICS_WINDOW_HOOKS {
 public:
  static constexpr int kToolBarId = 35016;
  static constexpr int32_t kToolBarResource = 250;
  static constexpr int32_t kIcon = 249;
  // "Preview/Metrics", "Untitled", "Single master".
  static constexpr int32_t kTitleText = 59288;
  static constexpr int32_t kUntitledText = 59299;
  static constexpr int32_t kSingleMasterText = 59281;
  // The toolbar button whose place the macro bar takes.
  static constexpr uint32_t kMacroBarSlot = 32944;
  // WMX_PREVIEWUPDATE bits.
  static constexpr uint32_t kRefreshLeft = 0x01;
  static constexpr uint32_t kRefreshRight = 0x02;
  static constexpr uint32_t kRefreshKerning = 0x04;
  static constexpr uint32_t kRefreshPairCount = 0x08;
  static constexpr uint32_t kRefreshSelectText = 0x10;
  static constexpr uint32_t kRefreshControls = 0x20;

  FPREVIEW();
  ~FPREVIEW() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  // Only the window, titled "Preview/Metrics", without a font (maximised
  // when asked): the main frame attaches the font (WMX_SETFONT), gives the
  // text and the focus. The window deletes itself when destroyed; null when
  // it could not be made.
  static FPREVIEW* Create(ui::MDIFrameWindow* frame, bool maximized);

  int32_t fontIndex() const { return fontIndex_; }
  FONT* font() const { return view_.font(); }
  WPREVIEW& view() { return view_; }
  DPREVIEW& bar() { return bar_; }
  DPREVIEWMACRO& macroBar() { return macroBar_; }
  ui::ToolBar* toolBar() const { return toolBar_.get(); }
  int quickSaved() const { return quickSaved_; }
  // On: the quick-save time becomes the platform's wall clock now.
  void setQuickSaved(int on);
  int64_t quickSaveTime() const { return quickSaveTime_; }

  // 8-bit text, each byte a character.
  void SetText(const char* text);
  // Nothing when the text is the view's already; else the view takes it
  // (at most 1024 characters), no position is current and the line is laid
  // out again.
  void SetTextW(const char16_t* text);
  // The point size every metrics window shows (g_PreviewPointSize); only
  // this window rescales now.
  void SetPreviewSize(int32_t points);
  void SetMode(int mode, bool updateCombo, bool force);
  void AttachFont(FONT* font);
  void SetMaster(int32_t master);
  void SetMacro(int choice);
  // The kerning of the pair at positions i and i + 1 in the current master,
  // behind an undo point of the left glyph; refreshValue reloads the
  // bar's kerning box too.
  void SetPairKerning(int32_t i, int32_t value, bool refreshValue);
  void UpdateCaption();
  void LayoutChildren();
  // WMX_PREVIEWUPDATE: the bar's controls and values from the line.
  void RefreshBar(uint32_t flags, bool flush);

  // The bar's edits.
  void ApplyMetricsEdits();
  void ApplyKerningEdit();
  void ApplyUnderlineEdits();
  void SetShowUnderline(int on);

  // Undo and Redo of the glyph at the current position; false when there
  // was nothing to do.
  bool UndoCurrent(bool redo);

  // ---- metrics files and the quick-save snapshot (metrics_frame_files.cpp) ----
  void OnMetricsOpen();
  void OnMetricsSave();
  // True when the snapshot was written (a failure is reported).
  bool OnQuickSave();
  void OnQuickOpen();
  // The warning before an operation that may lose metrics or kerning:
  // true to go on ("Continue", or "Quick Save && Continue" after the quick
  // save), false to leave the font as it is.
  bool ConfirmDangerousOperation();
  // ---- end metrics files ----

  // ---- automatic metrics and kerning, Reset Kerning (metrics_frame_auto.cpp) ----
  void OnAutoMetrics();
  void OnResetKerning();
  void OnExpandClassKerning();
  // Sidebearings of the glyph at position i, behind its undo point.
  void AutoSpacePosition(int32_t i, const AUTOSPACEPARAMS& params);
  // Kerning of the pair at positions i and i + 1, behind the left glyph's
  // undo point.
  void AutoKernPosition(int32_t i, const AUTOKERNPARAMS& params);
  // ---- end automatic metrics ----

  // METRICS_WINDOW_HOOKS: the text in the escaped form (characters above
  // 255 as "\hhhh"), and a new 8-bit text for the window and its text box.
  std::string Text() override;
  void SetText(const std::string& text) override;

  // The bars, then the dialog bar and the view in what they leave.
  void RecalcLayout(bool notify = true) override;
  void OnMDIActivate(bool active, ui::MDIChildWindow* activated,
                     ui::MDIChildWindow* deactivated) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  int OnCreate();
  void OnPaint();
  ui::LRESULT OnSetFont(int32_t index);
  ui::LRESULT OnCloseFont(int32_t index);
  ui::LRESULT OnUpdateFont(int32_t index);
  // A glyph of the window's font changed: the first position showing it is
  // laid out again.
  void FollowGlyphChange(int32_t glyph);
  ui::LRESULT OnBlendChanged(ui::WPARAM wParam, const void* blend);
  ui::LRESULT OnRequest(intptr_t code, ui::LPARAM argument);
  ui::LRESULT OnDrop(intptr_t kind);
  ui::LRESULT OnCommandHelp(ui::WPARAM wParam, ui::LPARAM lParam);
  void RegisterCommands();
  void RegisterFileCommands();  // metrics_frame_files.cpp
  void RegisterAutoCommands();  // metrics_frame_auto.cpp
  void ShowBarItem(int id, bool show);
  // The position and its glyph when a position is current and its glyph
  // exists; null otherwise.
  LINEPOS* CurrentPosition();
  void Repaint();

  WPREVIEW view_;
  std::unique_ptr<ui::ToolBar> toolBar_;
  DPREVIEW bar_;
  DPREVIEWMACRO macroBar_;
  int quickSaved_ = 0;
  int64_t quickSaveTime_ = 0;
  // ---- quick-save state (metrics_frame_files.cpp) ----
  // A digest of the bytes this window's last Quick Save wrote, so that a
  // Quick Open never applies a snapshot another window or font wrote since.
  std::string quickSaveDigest_;
  // ---- end quick-save state ----
  ui::Window* dropSource_ = nullptr;
  int32_t fontIndex_ = -1;
  int helpForwarding_ = 0;
};
