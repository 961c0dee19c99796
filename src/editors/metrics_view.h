// The metrics window's view: one line of text set in the window's font, in
// one of three modes (Preview, Metrics, Kerning). It lays the text out into
// glyph records (with the font's kerning or a layout macro's positions),
// measures where each glyph lands, scrolls the line, keeps the current glyph
// (Metrics) or pair (Kerning) and lets the designer drag sidebearings,
// advance widths, vertical positions and kerning. A drag changes only the
// laid-out positions while the button is held; the font changes once, at the
// release, after the undo point is set.
//
// The view never owns the font: the open-font registry does, and the frame
// (metrics_frame.h) attaches and detaches it. Its rules about fonts (scale,
// scroll ranges, which kerning a mode shows, what a drag writes) are the
// plain functions of metrics_layout.h and metrics_edits.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/geomcontext.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"
#include "platform/graphics.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "views/glyph_strings.h"

class CANVAS;
class FONT;
namespace ui {
class ComboBox;
struct Cursor;
}  // namespace ui

// One glyph of the line as the layout hands it to DrawGlyphString, and one
// laid-out glyph as it comes back (left sidebearing = the layout's left
// bound, kMissingBound for a glyph without an outline).
using LINEGLYPH = GLYPHRECORD;
using LINEPOS = GLYPHLAYOUT;

// The point size every metrics window shows its text at (the bar's size
// box changes it); not kept between runs.
extern int32_t g_PreviewPointSize;

namespace metrics_mode {
inline constexpr int kPreview = 0;
inline constexpr int kMetrics = 1;
inline constexpr int kKerning = 2;
}  // namespace metrics_mode

// What a drag in the view moves.
namespace metrics_drag {
inline constexpr int kNone = 0;
inline constexpr int kLeftSidebearing = 1;
inline constexpr int kRightSidebearing = 2;
inline constexpr int kKerning = 3;
inline constexpr int kGlyphAcross = 4;
inline constexpr int kGlyphUpDown = 5;
}  // namespace metrics_drag

class WPREVIEW : public ui::Window {
 public:
  static constexpr int kMaxTextChars = 1024;
  static constexpr int kMaxLineGlyphs = 255;
  static constexpr int kPositionSlots = 1024;
  static constexpr int kRecordSlots = 2048;
  // The control id the frame gives the view.
  static constexpr int kViewId = 137;
  // The band of advance widths and kerning bars along the top.
  static constexpr int32_t kBandHeight = 14;
  // Hit-test parts.
  static constexpr int kPartGlyph = 0;
  static constexpr int kPartLeftHandle = 1;
  static constexpr int kPartRightHandle = 2;
  static constexpr int kPartLeftClasses = 5;
  static constexpr int kPartRightClasses = 6;
  static constexpr int kPartBelowHandles = 128;
  // Cursors of the view.
  static constexpr int32_t kVerticalArrowCursor = 229;
  static constexpr int32_t kHandCursor = 227;
  static constexpr int32_t kHorizontalArrowCursor = 238;

  WPREVIEW();
  ~WPREVIEW() override;
  WPREVIEW(const WPREVIEW&) = delete;
  WPREVIEW& operator=(const WPREVIEW&) = delete;

  // A visible child of `parent` with both scroll bars (the frame passes its
  // own rectangle and kViewId).
  bool Create(ui::Window* parent, const ui::Rect& rect, int id);

  // ---- layout (metrics_view.cpp) ----
  // Handle length, scales and baseline from g_PreviewPointSize and the
  // screen resolution; resetX also puts the line's start at x 0.
  void SetScale(bool resetX);
  // Shows and sets the scroll bars; `reset` puts the line back at its start.
  void UpdateScrollBars(bool vertical, bool reset);
  // The glyph records from the main text (no positions: Relayout or the
  // next paint computes them).
  void Layout();
  // The positions, their count and the line width, without drawing.
  void Relayout();
  // Fills the macro bar's list ("[No macro]" first, then the titles of the
  // main module's "Programs") and the view's macro names.
  void FillMacroList(ui::ComboBox* comboBox);
  void FreeMacroNames();
  // Makes position i current (-1: none), erasing the old handles and drawing
  // the new ones, and tells the frame (WMX_PREVIEWUPDATE).
  void SetCurrent(int32_t i);
  // Clears the current position when its glyph is no longer in the font.
  void CheckCurrent();
  void EnsureVisible(int32_t i);
  void ScrollToX(int32_t oldPosition, int32_t newPosition);
  // The second line's records (second-line kerning whatever the macro);
  // their number.
  int32_t LayoutSecondLine(const char16_t* text, LINEGLYPH* records, int32_t capacity);

  // ---- painting and mouse (metrics_view_paint.cpp, metrics_view_input.cpp) ----
  // Position index and part under a client point (part -1 with index -1:
  // nothing).
  int32_t HitTest(int32_t x, int32_t y, int* part);
  void DrawMetricsBand(CANVAS& canvas);
  // Erasable (XOR) handles of the current position; flags 1 left, 2 right,
  // 4 and 8 leave out the left and right lines.
  void DrawSidebearingHandles(CANVAS& canvas, int flags);
  // Flags: 4 the value only, 16 with the dotted lines.
  void DrawKerningHandle(CANVAS& canvas, int flags);
  void MakeDragImage(int32_t position);
  void FreeDragImage();
  void DrawDragImage(CANVAS& canvas, int32_t position);
  // The status-bar prompt (string id) for the mode and the drag under way.
  int32_t GetPromptId() const;

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // ---- state the frame reads and writes ----
  const char16_t* text() const { return text_.data(); }
  // Copies at most kMaxTextChars characters.
  void setText(const char16_t* text);
  const char16_t* secondLine() const { return secondLine_.data(); }
  void setSecondLine(const char16_t* text);
  int mode() const { return mode_; }
  void setMode(int mode) { mode_ = mode; }
  FONT* font() const { return font_; }
  void setFont(FONT* font) { font_ = font; }
  WEIGHTVECTOR& blend() { return blend_; }
  const WEIGHTVECTOR& blend() const { return blend_; }
  int rightToLeft() const { return rightToLeft_; }
  void setRightToLeft(int on) { rightToLeft_ = on; }
  int macroChoice() const { return macroChoice_; }
  void setMacroChoice(int choice) { macroChoice_ = choice; }
  const std::vector<std::string>& macroNames() const { return macroNames_; }
  int32_t master() const { return master_; }
  void setMaster(int32_t master) { master_ = master; }
  int32_t current() const { return current_; }
  // Sets the index without touching the handles (a mode or text change,
  // after which everything is laid out and painted again).
  void setCurrentIndex(int32_t i) { current_ = i; }
  int showUnderline() const { return showUnderline_; }
  void setShowUnderline(int on) { showUnderline_ = on; }
  int tracking() const { return tracking_; }
  int dragState() const { return dragState_; }
  int32_t handleLength() const { return handleLength_; }
  const VIEWTRANSFORM& mapping() const { return *mapping_; }
  VIEWTRANSFORM& mapping() { return *mapping_; }
  int32_t positionCount() const { return positionCount_; }
  int32_t lineWidth() const { return lineWidth_; }
  LINEPOS* positions() { return positions_.data(); }
  const LINEPOS* positions() const { return positions_.data(); }
  int32_t glyphCount() const { return glyphCount_; }
  const LINEGLYPH* glyphs() const { return glyphs_.data(); }
  const std::vector<int32_t>& leftClasses() const { return leftClasses_; }
  const std::vector<int32_t>& rightClasses() const { return rightClasses_; }

 private:
  // metrics_view.cpp
  void OnSize();
  // Whether the main line is placed by the chosen layout macro (Preview
  // mode with a macro chosen): the font's kerning is then left out.
  bool MacroLaysOut() const;
  // The current position's handles drawn in XOR on the window (a second
  // call erases them).
  void DrawCurrentHandles();
  // The geometry context for the mode: the view's master and no blend in
  // Metrics and Kerning, master -1 and the blend in Preview.
  GEOMCONTEXT& ContextForMode();
  // The position count and line width from the positions just measured
  // (by Relayout, or by a paint).
  void MeasureLine();
  // metrics_view_paint.cpp
  void OnPaint();
  // Where the lines are drawn: the client area less the band and a
  // two-pixel margin.
  IRECT LineArea() const;
  // The kerning handle's x for the current pair, and the edge it is
  // measured from.
  int32_t KerningHandleX(int32_t* edge) const;
  // metrics_view_input.cpp
  // The mode's context menu at a screen point.
  void ShowModeMenu(int32_t screenX, int32_t screenY);
  // Erases the handles (and the drag image) of the drag under way, or
  // draws them again: the same call both ways.
  void DrawDragFeedback();
  void LoadCursors();
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y);
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y);
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y);
  void OnRButtonDown(uint32_t flags, int32_t x, int32_t y);
  void OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y);
  void OnContextMenu(int32_t screenX, int32_t screenY);
  bool OnSetCursor(uint32_t hitTest);
  void OnVScroll(uint32_t code, int32_t position);
  void OnHScroll(uint32_t code, int32_t position);
  void OnMouseWheel(uint32_t flags, int32_t delta);
  void EndDrag();

  // Texts, with their terminating zero.
  std::array<char16_t, kMaxTextChars + 1> text_{};
  std::array<char16_t, kMaxTextChars + 1> secondLine_{};
  int mode_ = metrics_mode::kPreview;
  FONT* font_ = nullptr;
  GEOMCONTEXT context_{};
  std::unique_ptr<VIEWTRANSFORM> mapping_;
  int32_t handleLength_ = 25;
  int rightToLeft_ = 0;
  std::vector<std::string> macroNames_;
  int macroChoice_ = 0;
  int32_t positionCount_ = 0;
  int32_t lineWidth_ = 0;
  std::array<LINEPOS, kPositionSlots> positions_{};
  int32_t glyphCount_ = 0;
  std::array<LINEGLYPH, kRecordSlots> glyphs_{};
  std::vector<int32_t> leftClasses_;
  std::vector<int32_t> rightClasses_;
  int32_t current_ = -1;
  int32_t master_ = 0;
  WEIGHTVECTOR blend_{};
  // UpdateScrollBars is running, and a size message came in meanwhile.
  bool updatingBars_ = false;
  bool barsAgain_ = false;

  // The mouse.
  [[maybe_unused]] int handScroll_ = 0;
  int tracking_ = 0;
  [[maybe_unused]] int32_t lastX_ = 0;
  [[maybe_unused]] int32_t lastY_ = 0;
  int dragState_ = metrics_drag::kNone;
  LINEPOS saved_{};
  int32_t dragImageIndex_ = -1;
  std::unique_ptr<gfx::Bitmap> dragImage_;
  // The drag image's box in pixels relative to the glyph origin.
  [[maybe_unused]] int16_t dragBox_[4] = {0x7FFF, 0x7FFF, -32767, -32767};
  [[maybe_unused]] int16_t dragOffsetX_ = 0;
  [[maybe_unused]] int16_t startY_ = 0;
  [[maybe_unused]] int32_t dy_ = 0;
  [[maybe_unused]] int32_t dx_ = 0;
  int showUnderline_ = 0;
  const ui::Cursor* arrowCursor_ = nullptr;
  const ui::Cursor* verticalCursor_ = nullptr;
  const ui::Cursor* handCursor_ = nullptr;
  const ui::Cursor* horizontalCursor_ = nullptr;
  // metrics_view_input.cpp: the class menu of a kerning pair's glyph (kept
  // while its popup may be open), and whether the context menu was already
  // answered at the right button's press, so that the one its release asks
  // for is not shown again.
  std::unique_ptr<ui::Menu> classMenu_;
  int menuAnswered_ = 0;
};
