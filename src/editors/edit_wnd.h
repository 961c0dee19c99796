// The glyph edit view: the child window in the middle of every glyph window,
// in which one glyph of one open font is drawn layer by layer and edited
// through the current tool of its stack (tool.h). The frame attaches a font
// of the open-font registry and one of its glyphs; the view never chooses a
// glyph itself, and every change to the glyph is announced to the main
// frame (WMX_BEFOREGLYPHCHANGE before, WMX_GLYPHCHANGED after).
//
// The view paints through a double-buffered CANVAS: its layers, then every
// tool's overlay from the bottom of the stack to the top. It routes mouse,
// wheel, key and cursor events to the current tool while it has a font and a
// glyph and is not in its quick preview (the filled glyph alone, shown while
// the grave-accent key is held).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/drag_wnd.h"
#include "editors/in_place_edit.h"
#include "model/geomcontext.h"
#include "model/points.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "views/glyph_painter.h"

class CANVAS;
class FONT;
class GLYPH;
class TOOL;
class CEditWnd;

// What the windows around a view (the rulers, the marks window) ask of the
// glyph window that holds them; the glyph window frames implement it.
class VIEW_OWNER {
 public:
  virtual ~VIEW_OWNER() = default;
  // The frame's view; null when it has none.
  virtual CEditWnd* OwnedView() = 0;
};
// The owner of a window: its parent when that is a VIEW_OWNER, else null.
VIEW_OWNER* ViewOwnerOf(const ui::Window* window);

class CEditWnd : public CDragWnd {
 public:
  // The window class the frames create views of.
  static constexpr const char* kClassName = "SerivoxGlyphView";
  // The in-place editor's child id and the sample its size is measured on.
  static constexpr int kPlaceEditId = 998;
  static constexpr const char* kPlaceEditSample = "WWWWWWWWW";
  // Wheel commands to the parent frame.
  static constexpr uint32_t kNextGlyphCommand = 32864;
  static constexpr uint32_t kPreviousGlyphCommand = 32863;
  // WMX_REQUEST code sent after a zoom about a point.
  static constexpr ui::LPARAM kZoomRequest = 2007;
  // The grave-accent key of the quick preview.
  static constexpr uint32_t kQuickPreviewKey = 0xC0;
  // Zoom limits of the x scale.
  static constexpr double kZoomInLimit = 7.0;
  static constexpr double kZoomOutLimit = 0.05;
  // The growth of the tracked box on each side (x, y).
  static constexpr int32_t kTrackedGrowX = 30;
  static constexpr int32_t kTrackedGrowY = 18;

  // Registers the window class once (no class style beyond double clicks,
  // no background: the view paints every pixel).
  static void RegisterClass();

  CEditWnd();
  ~CEditWnd() override;

  // Creates the view as a child of the frame.
  bool Create(const ui::Rect& rect, ui::Window* parent, int id);

  // ---- the two operations after the base's ----
  // Paints the glyph's layers into rect; nothing here.
  virtual void PaintLayers(CANVAS* canvas, const IRECT& rect);
  // Makes an element of the glyph current, redraws it, scrolls a node into
  // sight and tells the property panel.
  virtual void SetCurrentElement(int kind, int32_t index, int32_t subIndex);

  // ---- operations of the view ----
  bool HasGlyph() const { return font != nullptr && glyph != nullptr; }
  // Whether the view's glyph is still the font's glyph at the view's index:
  // no once the frame learnt that the glyph was deleted or its font is
  // closing (the view is then torn down with a glyph pointer that may
  // already be freed), and no when the font holds another glyph there. A
  // tool that writes into the glyph as it goes asks first.
  bool GlyphStillInFont() const;
  // Called by the frame before it tears the view down for a deleted glyph
  // or a closed font.
  void MarkGlyphGone() { glyphGone_ = true; }
  // Called by the frame when it gives the view a glyph.
  void ClearGlyphGone() { glyphGone_ = false; }
  // Invalidates the context's redraw box grown by kTrackedGrowX/Y.
  void InvalidateTrackedBox();
  // Zooms by 2 keeping the packed client point fixed (x low, y high,
  // signed); nothing beyond the limits.
  void ZoomInAt(ui::LPARAM packedPoint);
  void ZoomOutAt(ui::LPARAM packedPoint);
  // Moves the mapping and the content; WMX_VIEWCHANGED when something moved.
  void ScrollBy(int32_t dx, int32_t dy);
  // What every scroll of the view shares (ScrollBy, the tools' auto-scroll,
  // the hand tool): adds (dx, dy) to the mapping's offsets, moves the
  // content inside the client area less the margins and invalidates the
  // four margins (also when both steps are 0). No message.
  void ScrollContent(int32_t dx, int32_t dy);
  // Scrolls so that a node's point (sub-index 0 to 2) or the segment ending
  // at it (3: its end, or its middle when `middle`) is centred when it lies
  // outside the client area.
  void ScrollToNode(int32_t node, int32_t subIndex, int middle);
  // Opens the in-place editor on the anchor's name.
  void EditAnchorName(int32_t anchor);
  // Takes the in-place editor's text as the anchor's name (the editor calls
  // it when editing ends). An unchanged name sends nothing.
  void CommitAnchorName();
  // The note mark's hit rectangle of a client rectangle, in place.
  static void NoteMarkRect(IRECT* rect);
  // Shows the glyph's note; stores an edited one.
  void EditNote(int readOnly);
  // Deletes every tool from the top down without popping.
  void DeleteTools();
  // The undo point before the view changes glyph `index` of its font
  // (BeforeFontGlyphChange below).
  void BeforeGlyphChange(int32_t index, int16_t kind);

  // The stack: the top tool (null: none). Only PushTool (tool.h),
  // TOOL::Pop and DeleteTools change it.
  TOOL* currentTool() const { return currentTool_; }
  void SetCurrentTool(TOOL* tool) { currentTool_ = tool; }

  VIEWTRANSFORM* mapping() { return transform_.get(); }
  const VIEWTRANSFORM* mapping() const { return transform_.get(); }

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void PostNcDestroy() override;

  // The fields after the base's, in order.
  CPlaceEdit placeEdit;
  const gfx::Font* viewFont = nullptr;  // shared font 1; never deleted
  int32_t anchorEdited = -1;
  SPOINT lastRightPress;
  int32_t quickPreview = 0;
  int32_t zoomValue = 100;
  FONT* font = nullptr;
  int32_t glyphIndex = -1;
  GLYPH* glyph = nullptr;
  GLYPHPAINTER painter;
  GEOMCONTEXT context;
  WEIGHTVECTOR weights;  // the view's blend, which the context points at
  uint16_t lockFlags = 0;

  // Whether the view deletes itself after its window is gone (the frames'
  // views do; tests that own the object turn it off).
  void SetDeleteOnDestroy(bool on) { deleteOnDestroy_ = on; }

 protected:
  // Routing (edit_wnd_input.cpp).
  bool Routed() const;
  void OnMouse(uint32_t message, ui::WPARAM flags, ui::LPARAM point);
  void OnMouseWheel(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnKeyDown(ui::WPARAM key, ui::LPARAM lParam);
  void OnKeyUp(ui::WPARAM key, ui::LPARAM lParam);
  bool OnSetCursor(ui::WPARAM wParam, ui::LPARAM lParam);
  void OnContextMenu(ui::LPARAM lParam);
  void OnDropFiles(ui::LPARAM lParam);
  // Painting (edit_wnd.cpp).
  void OnPaint();
  // What both zooms end with: repaint, tell the frame.
  void AfterZoom();
  int OnCreate();

 private:
  bool glyphGone_ = false;
  TOOL* currentTool_ = nullptr;
  std::unique_ptr<VIEWTRANSFORM> transform_;
  bool deleteOnDestroy_ = true;
};

// The undo point before glyph `index` of `font` changes: the main frame
// takes it (WMX_BEFOREGLYPHCHANGE) in its current font, which is this font
// unless another font's window became active meanwhile (a rename committed
// as the focus left, a file dialog during which the user switched windows);
// then the font takes it itself. Nothing without a font.
void BeforeFontGlyphChange(FONT* font, int32_t index, int16_t kind);

// The view the glyph window frames create: it paints the layers and the
// glyph's mark triangle.
class WGEDIT : public CEditWnd {
 public:
  WGEDIT();
  ~WGEDIT() override;

  void PaintLayers(CANVAS* canvas, const IRECT& rect) override;
  // The mark triangle's colour for a mark value (no colour for 0).
  static gfx::Color MarkColor(uint16_t mark);

  std::unique_ptr<gfx::Bitmap> markBitmap;  // 10 x 10, resource 506
};
