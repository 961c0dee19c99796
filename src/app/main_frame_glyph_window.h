// The window of a glyph until the glyph window of its own exists: the
// complete glyph window frame (view, rulers, scroll bars, glyph strip and its
// button, zoom, title, undo and redo, tool starters and command routing)
// with the little the program's glyph window adds and needs already: the
// status marks at the right end of the horizontal ruler, the window's
// context menu, the answers to the main frame's private messages (its kind,
// font and glyph, attaching a font, going to a glyph, the closing of fonts,
// the focus request), the strip's menu commands handed to the strip, and
// what the main frame asks of a glyph window beyond messages
// (GLYPH_WINDOW_HOOKS). It has no toolbar or dialog bar yet. Its bottom tool
// is the edit tool, made through the tool table; until the edit tool
// exists the window registers a stand-in for it, whose press drags a
// selection marquee.
#pragma once

#include <cstdint>

#include "appkit/document_windows.h"
#include "editors/edit_frame.h"
#include "editors/glyph_marks_wnd.h"

class FONT;

class GlyphSummaryWindow : public CCompleteEditFrame, public GLYPH_WINDOW_HOOKS {
 public:
  // The window's context menu ("Glyph Window") and its title's base text
  // ("Glyph").
  static constexpr int32_t kContextMenu = 417;
  static constexpr int32_t kTitleText = 59289;
  // The marks window's width: three icons of 11 pixels and their margins.
  static constexpr int32_t kMarksWidth = 37;

  // Opens a window for the registry's font `index` in the frame (maximised
  // when asked); null when it could not be made. The main frame then
  // attaches it (WMX_SETFONT) and chooses the glyph (WMX_GOTOGLYPH). The
  // window deletes itself when it is destroyed.
  static GlyphSummaryWindow* Open(ui::MDIFrameWindow* frame, int32_t index, bool maximized = false);

  // Makes the edit tool's stand-in the maker of the edit tool class when no
  // maker is registered for it; true when it did.
  static bool RegisterEditToolStandIn();

  int32_t fontIndex() const { return index_; }
  // The view's glyph index; -1 without one.
  int32_t glyph() const;
  CGlyphsBar& strip() { return glyphsBar; }
  CMarksWnd& marks() { return marks_; }

  // CEditFrame
  void OnGlyphDataChanged(FONT* font, int32_t glyph) override;
  void RedrawMarks() override;
  // CCompleteEditFrame: no toolbar and no dialog bar yet.
  int CreateDialogBar() override { return 1; }
  int CreateToolBar() override { return 1; }
  void LayoutChildren(int sizeType, int32_t cx, int32_t cy) override;

  // GLYPH_WINDOW_HOOKS
  // The window has no Properties pages of its own yet.
  void RequestProperties(int code, intptr_t argument) override;
  ui::Window* GlyphView() override;
  GLYPH* ViewGlyph() override;
  int ToolKind() override;
  // No tool has modes or prompts of its own yet.
  int ToolMode() override { return 0; }
  int32_t ToolPromptId() override { return 0; }
  // Neither the component tool nor the primitive tool exists yet.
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

 private:
  explicit GlyphSummaryWindow(int32_t index);
  int OnCreateWindow(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnSetFont(int32_t index);
  void OnGotoGlyph(int32_t glyph);
  void OnUpdateFont(int32_t index);
  // 1 when the closed font was the window's own (it closes then).
  int OnCloseFont(int32_t index);
  void RegisterStripCommands();

  int32_t index_;
  CMarksWnd marks_;
};
