// The metrics view's mouse: picking a glyph or pair, dragging sidebearings,
// widths, kerning and whole glyphs, hand scrolling, the wheel, the scroll
// bars, the cursor and the context menus.
//
// A drag changes only the laid-out positions while the button is held (the
// handles and the dragged glyph's image follow the mouse); the font changes
// once, at the release, after the undo point. Ctrl held at the release
// applies the change to every master of the glyph.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "appkit/context_menu.h"
#include "appkit/wmx_messages.h"
#include "editors/metrics_edits.h"
#include "editors/metrics_layout.h"
#include "editors/metrics_view.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/menu.h"
#include "views/canvas.h"
#include "views/shared_drawing.h"

namespace metrics_input_detail {

// The prompts of the status bar.
constexpr int32_t kPromptPreview = 22300;
constexpr int32_t kPromptMetrics = 22301;
constexpr int32_t kPromptKerning = 22302;
constexpr int32_t kPromptLeftSidebearing = 22303;
constexpr int32_t kPromptRightSidebearing = 22304;
constexpr int32_t kPromptGlyphAcross = 22305;
constexpr int32_t kPromptGlyphUpDown = 22306;
constexpr int32_t kPromptKerningDrag = 22307;
constexpr int32_t kPromptMetricsNoGlyph = 22309;
constexpr int32_t kPromptKerningNoPair = 22310;

// The context menus of the modes and the macro event they list.
constexpr int32_t kPreviewMenu = 270;
constexpr int32_t kMetricsMenu = 423;
constexpr int32_t kKerningMenu = 424;
constexpr int kMacroEvent = 200;

// Commands the Ctrl+wheel sends to the frame: the previous and the next
// character of the text.
constexpr uint16_t kPreviousCharacter = 32951;
constexpr uint16_t kNextCharacter = 32952;

// A kerning class chosen from a pair's class menu: this plus its index.
constexpr uint32_t kFirstClassCommand = 6000;

// WMX_PREVIEWUPDATE bits.
constexpr ui::WPARAM kUpdateLeftSidebearing = 1;
constexpr ui::WPARAM kUpdateRightSidebearing = 2;
constexpr ui::WPARAM kUpdateKerning = 4;
constexpr ui::WPARAM kUpdatePairCount = 8;

// How near the handles and the baseline a press must come.
constexpr int32_t kHandleReach = 4;
constexpr int32_t kBaselineReach = 3;

// GetKeyState reports a key that is down in the sign bit and the toggle state in the lowest bit,
// so testing for a negative value ignores the toggle.
bool KeyDown(uint32_t key) {
  return ui::GetKeyState(key) < 0;
}

// A canvas over the view's client area outside the paint message.
class ViewCanvas {
 public:
  // The window DC is held for exactly the object's scope, so each function that draws outside a
  // paint gives it back on whichever path it leaves.
  explicit ViewCanvas(ui::Window* window) { canvas_.AttachWindowDC(window); }
  ~ViewCanvas() { canvas_.ReleaseWindowDC(); }
  ViewCanvas(const ViewCanvas&) = delete;
  ViewCanvas& operator=(const ViewCanvas&) = delete;
  CANVAS& get() { return canvas_; }

 private:
  CANVAS canvas_;
};

}  // namespace metrics_input_detail

// ---------------------------------------------------------------------------
// Hit test and prompt

int32_t WPREVIEW::HitTest(int32_t x, int32_t y, int* part) {
  // Lets a caller that wants only the index pass null for the part.
  int dummy = 0;
  if (part == nullptr) part = &dummy;
  *part = -1;
  const int64_t baseline = mapping_->yOffset;
  // Everything from this row down counts as below the handles, whatever x is. With the baseline at
  // 200 and a handle length of 25 the limit is 234. The sums are done in 64 bits so that extreme
  // offsets can't overflow.
  if (int64_t(y) >= baseline + handleLength_ + 9) {
    *part = kPartBelowHandles;
    return -1;
  }
  const int32_t c = current_;
  // The current index can be out of step with the positions after a new layout, so it is checked
  // against the count before it is used as a subscript.
  const bool haveCurrent = c >= 0 && c < positionCount_;
  if (haveCurrent && mode_ == metrics_mode::kMetrics) {
    const LINEPOS& p = positions_[size_t(c)];
    // The handles are tried before the glyph's body, so within four pixels of an edge the handle
    // wins, and on a very narrow glyph the left one wins over the right. In a left-to-right line
    // the first glyph's left handle can't be picked; in a right-to-left line it is the first
    // glyph's right handle that can't.
    if (std::abs(int64_t(x) - p.x) <= metrics_input_detail::kHandleReach &&
        (rightToLeft_ || c >= 1)) {
      *part = kPartLeftHandle;
      return c;
    }
    if (std::abs(int64_t(x) - p.xEnd) <= metrics_input_detail::kHandleReach &&
        !(rightToLeft_ && c < 1)) {
      *part = kPartRightHandle;
      return c;
    }
    if (p.x < x && x < p.xEnd) {
      *part = kPartGlyph;
      return c;
    }
  } else if (haveCurrent && mode_ == metrics_mode::kKerning && c < positionCount_ - 1) {
    const LINEPOS& p = positions_[size_t(c)];
    const LINEPOS& next = positions_[size_t(c) + 1];
    // The kerning handle comes first, so it stays reachable where it overlaps a class box or the
    // second glyph.
    if (std::abs(int64_t(x) - KerningHandleX(nullptr)) <= metrics_input_detail::kHandleReach) {
      *part = kPartRightHandle;
      return c;
    }
    if (baseline + 10 <= y && int64_t(y) <= baseline + 22) {
      // The class boxes lie 10 to 22 pixels below the baseline and end 4 pixels before their
      // glyph's right edge: with xEnd at 120 the box takes x from 103 to 116. A box answers only
      // when its class list has entries.
      if (!leftClasses_.empty() && int64_t(p.xEnd) - 17 <= x && int64_t(x) <= int64_t(p.xEnd) - 4) {
        *part = kPartLeftClasses;
        return c;
      }
      if (!rightClasses_.empty() && int64_t(next.xEnd) - 17 <= x &&
          int64_t(x) <= int64_t(next.xEnd) - 4) {
        *part = kPartRightClasses;
        return c;
      }
    }
    // The gap a kerning opens belongs to the pair's second glyph, on
    // whichever side the line runs.
    const bool inPair = rightToLeft_ ? (next.x < x && x < p.x) : (p.xEnd < x && x < next.xEnd);
    // Index c + 1 is what OnLButtonDown and OnSetCursor recognise as the pair's second glyph, the
    // one a kerning drag moves.
    if (inPair) {
      *part = kPartGlyph;
      return c + 1;
    }
  }
  // For all other places the first position that contains x wins. Both comparisons are strict, so
  // a point exactly on an edge hits neither neighbour, and positions with a negative glyph index
  // are passed over.
  for (int32_t i = 0; i < positionCount_; ++i) {
    const LINEPOS& p = positions_[size_t(i)];
    if (p.glyph >= 0 && p.x < x && x < p.xEnd) {
      *part = kPartGlyph;
      return i;
    }
  }
  return -1;
}

// While the mouse is tracked the prompt follows the drag, hand scrolling first; otherwise it
// follows the mode and whether there is a current glyph or pair.
int32_t WPREVIEW::GetPromptId() const {
  if (tracking_) {
    if (handScroll_) return metrics_input_detail::kPromptPreview;
    switch (dragState_) {
      case metrics_drag::kLeftSidebearing:
        return metrics_input_detail::kPromptLeftSidebearing;
      case metrics_drag::kRightSidebearing:
        return metrics_input_detail::kPromptRightSidebearing;
      case metrics_drag::kKerning:
        return metrics_input_detail::kPromptKerningDrag;
      case metrics_drag::kGlyphAcross:
        return metrics_input_detail::kPromptGlyphAcross;
      case metrics_drag::kGlyphUpDown:
        return metrics_input_detail::kPromptGlyphUpDown;
      default:
        return metrics_input_detail::kPromptPreview;
    }
  }
  switch (mode_) {
    case metrics_mode::kMetrics:
      return current_ < 0 ? metrics_input_detail::kPromptMetricsNoGlyph
                          : metrics_input_detail::kPromptMetrics;
    case metrics_mode::kKerning:
      return current_ < 0 ? metrics_input_detail::kPromptKerningNoPair
                          : metrics_input_detail::kPromptKerning;
    default:
      return metrics_input_detail::kPromptPreview;
  }
}

// ---------------------------------------------------------------------------
// Drags

void WPREVIEW::DrawDragFeedback() {
  const int32_t c = current_;
  // Because the drawing is XOR, the erasing call must see the same positions, dx_ and dy_ as the
  // call that drew. Change them only between the two calls, as OnMouseMove does.
  if (c < 0 || c >= positionCount_) return;
  metrics_input_detail::ViewCanvas view(this);
  CANVAS& canvas = view.get();
  switch (dragState_) {
    case metrics_drag::kLeftSidebearing:
    case metrics_drag::kRightSidebearing:
      DrawSidebearingHandles(canvas, 3);
      break;
    case metrics_drag::kGlyphAcross:
      DrawSidebearingHandles(canvas, 3);
      DrawDragImage(canvas, c);
      break;
    case metrics_drag::kGlyphUpDown:
      DrawDragImage(canvas, c);
      break;
    case metrics_drag::kKerning:
      DrawKerningHandle(canvas, 16);
      // In a kerning drag current_ is the pair's first glyph, while the image that moves is the
      // second.
      DrawDragImage(canvas, c + 1);
      break;
    default:
      break;
  }
}

// Decides what the press starts: hand scrolling, a class menu, a new current glyph or pair, or a
// drag. Only hand scrolling and drags set tracking_ and take the capture; the other outcomes
// return early and leave nothing for the release to do.
void WPREVIEW::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (tracking_) return;
  SetFocus();
  const bool shift = (flags & ui::mk::kShift) != 0;
  const bool ctrl = (flags & ui::mk::kControl) != 0;
  // Tested before the mode, so Space with the button scrolls in Preview too, where no other press
  // does anything.
  if (metrics_input_detail::KeyDown(ui::vk::kSpace) && !shift && !ctrl) {
    handScroll_ = 1;
    tracking_ = 1;
    SetCapture();
    LoadCursors();
    ui::SetCursor(handCursor_);
    lastX_ = x;
    lastY_ = y;
    return;
  }
  if (mode_ == metrics_mode::kPreview) return;

  int part = -1;
  const int32_t i = HitTest(x, y, &part);
  // Cleared before a drag is set up, since OnMouseMove measures each step against the dx_ of the
  // move before.
  dx_ = 0;
  dy_ = 0;
  if (part == kPartBelowHandles) {
    // A press under the handles drops the current glyph or pair without choosing another.
    if (current_ >= 0) SetCurrent(-1);
    return;
  }
  if (part == kPartLeftClasses || part == kPartRightClasses) {
    if (font_ == nullptr) return;
    const std::vector<int32_t>& classes = part == kPartLeftClasses ? leftClasses_ : rightClasses_;
    // The menu is held in a member rather than a local, so it outlives this function; the next
    // press on a class box replaces it.
    classMenu_ = ui::Menu::CreatePopup();
    if (!classMenu_) return;
    for (int32_t index : classes) {
      // Indices outside the font's class list get no entry. The command number carries the class
      // index and not the menu row, so class 3 is 6003 even when earlier entries were skipped.
      if (index < 0 || size_t(index) >= font_->classes.size()) continue;
      char name[256];
      FONT::GetClassName(name, int(sizeof name), font_->classes[size_t(index)].Get());
      classMenu_->Append(0, metrics_input_detail::kFirstClassCommand + uint32_t(index), name);
    }
    const ui::Point screen = ClientToScreen(ui::Point{x, y});
    TrackContextMenu(classMenu_.get(), screen.x, screen.y, -1, GetParent());
    return;
  }

  const int32_t c = current_;
  // From here on i is a valid position, but c may still be -1 when nothing is current.
  if (i < 0 || c >= positionCount_) return;
  ui::Window* parent = GetParent();
  // Ctrl with the press also sends the new index to the parent, together with the mode.
  const auto makeCurrent = [&](int32_t index) {
    SetCurrent(index);
    if (ctrl && parent != nullptr)
      parent->Send(WMX_UPDATEPROPERTIES, ui::WPARAM(mode_), ui::LPARAM(index));
  };
  // The dragged glyph is left out of the line and stands as an image that
  // follows the mouse.
  const auto startImage = [&](int32_t index) {
    // The order matters: the index is set first, so the immediate repaint already leaves the glyph
    // out, and only then is the image made and drawn over the finished line.
    dragImageIndex_ = index;
    Invalidate();
    Update();
    MakeDragImage(index);
    metrics_input_detail::ViewCanvas view(this);
    DrawDragImage(view.get(), index);
  };

  if (mode_ == metrics_mode::kMetrics) {
    if (part == kPartLeftHandle || part == kPartRightHandle) {
      dragState_ = part == kPartLeftHandle ? metrics_drag::kLeftSidebearing
                                           : metrics_drag::kRightSidebearing;
      // HitTest returns a handle only for a valid current position, so c is a sound subscript
      // here. The copy is the reference from which the moves and the release work out the change.
      saved_ = positions_[size_t(c)];
    } else if (part == kPartGlyph && i == c && positions_[size_t(c)].xMin != kMissingBound) {
      const bool nearBaseline =
          std::abs(int64_t(y) - mapping_->yOffset) <= metrics_input_detail::kBaselineReach;
      // Shift, or a press within three pixels of the baseline, moves the glyph vertically; a press
      // elsewhere on it moves it sideways.
      dragState_ = shift || nearBaseline ? metrics_drag::kGlyphUpDown : metrics_drag::kGlyphAcross;
      saved_ = positions_[size_t(c)];
      // Remembers where inside the glyph it was grabbed, so that it doesn't jump to the pointer. A
      // press at x 130 on a glyph starting at 100 stores 30; the pointer at 142 then means a move
      // of 12. The value is clamped because the field has 16 bits.
      dragOffsetX_ = int16_t(std::clamp<int64_t>(int64_t(x) - saved_.x, INT16_MIN, INT16_MAX));
      startY_ = int16_t(std::clamp<int32_t>(y, INT16_MIN, INT16_MAX));
      startImage(c);
    } else if (part == kPartGlyph) {
      makeCurrent(i);
      return;
    } else {
      return;
    }
  } else {
    // Grabbing the pair's second glyph anywhere on its body works like grabbing the kerning
    // handle.
    if (part == kPartGlyph && c >= 0 && i == c + 1) part = kPartRightHandle;
    if (part == kPartRightHandle && c >= 0 && c < positionCount_ - 1) {
      dragState_ = metrics_drag::kKerning;
      saved_ = positions_[size_t(c)];
      // The distance from the pointer to the handle is kept, so the kerning doesn't change until
      // the mouse really moves.
      dragOffsetX_ =
          int16_t(std::clamp<int64_t>(int64_t(x) - KerningHandleX(nullptr), INT16_MIN, INT16_MAX));
      startImage(c + 1);
    } else if (part == kPartGlyph && i > 0) {
      // A press on glyph i selects the pair of i - 1 and i. The line's first glyph has no
      // predecessor, so a press on it selects nothing.
      makeCurrent(i - 1);
      return;
    } else {
      return;
    }
  }
  // Reached only when a drag was set up above; from now on moves and the release act on it.
  tracking_ = 1;
  SetCapture();
}

// Updates the prompt on each move, then either scrolls the line by hand or applies the move to the
// current position. In a drag only the laid-out values change, and the handle and kerning drags
// also tell the parent to refresh its figures.
void WPREVIEW::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  ui::SendToMainWindow(WMX_SETPROMPT, ui::WPARAM(GetPromptId()), 0);
  if (!tracking_) return;

  if (handScroll_) {
    const ui::Rect client = GetClientRect();
    ui::ScrollInfo h, v;
    GetScrollInfo(ui::sb::kHorz, &h);
    GetScrollInfo(ui::sb::kVert, &v);
    int32_t newH = h.pos;
    // A line narrower than the client area keeps its horizontal position; otherwise the scroll
    // position goes against the pointer. From position 100, a pointer moving from x 300 to 280
    // gives 120 and a picture shift of -20.
    if (client.right < lineWidth_)
      newH = Clamp32(std::clamp<int64_t>(int64_t(h.pos) + lastX_ - x, h.min, h.max));
    const int32_t newV = Clamp32(std::clamp<int64_t>(int64_t(v.pos) + lastY_ - y, v.min, v.max));
    const int32_t moveX = Clamp32(int64_t(h.pos) - newH);
    const int32_t moveY = Clamp32(int64_t(v.pos) - newV);
    // The horizontal offset is worked out afresh from the scroll position, as it depends on the
    // line's direction, while the vertical one is just shifted.
    if (moveX != 0)
      mapping_->xOffset = metrics_layout::XOffsetForPosition(client.left, client.right, h.max, newH,
                                                             rightToLeft_ != 0);
    mapping_->yOffset = Clamp32(int64_t(mapping_->yOffset) + moveY);
    if (moveX != 0 || moveY != 0) {
      const ui::Rect below{client.left + 2, client.top + kBandHeight + 1, client.right - 2,
                           client.bottom - 2};
      ScrollWindow(moveX, moveY, &below, &below);
      // The band along the top follows the line sideways but never up or down, so it is scrolled
      // as a rectangle of its own.
      if (moveX != 0) {
        const ui::Rect band{client.left + 2, client.top, client.right - 2,
                            client.top + kBandHeight + 1};
        ScrollWindow(moveX, 0, &band, &band);
      }
      SetScrollPos(ui::sb::kHorz, newH);
      SetScrollPos(ui::sb::kVert, newV);
      // The positions follow at the paint of the uncovered strips; until
      // then a handle drawn from them would land in the wrong place.
      Update();
    }
    // Stored even when the position was clamped at an end, so that scrolling resumes as soon as
    // the pointer turns back.
    lastX_ = x;
    lastY_ = y;
    return;
  }

  const int32_t c = current_;
  if (c < 0 || c >= positionCount_) return;
  // A reference into the live layout: what is written here is what the handles are drawn from and
  // what the release reads.
  LINEPOS& p = positions_[size_t(c)];
  const VIEWTRANSFORM& view = *mapping_;
  ui::Window* parent = GetParent();
  const auto tell = [&](ui::WPARAM what) {
    if (parent != nullptr) parent->Send(WMX_PREVIEWUPDATE, what, 0);
  };

  DrawDragFeedback();  // erases the picture of the last position
  switch (dragState_) {
    case metrics_drag::kLeftSidebearing: {
      p.x = x;
      // Moving the left edge out to the left widens the glyph. At half a pixel per unit, an edge
      // dragged from 100 to 90 adds 20 units to both the left sidebearing and the advance. A
      // missing bound stays as it is, so that the marker isn't turned into a number.
      const int64_t moved = int64_t(view.ToFontX(saved_.x)) - view.ToFontX(x);
      if (saved_.xMin != kMissingBound) p.xMin = Clamp32(saved_.xMin + moved);
      p.advance = Clamp32(saved_.advance + moved);
      DrawDragFeedback();
      tell(metrics_input_detail::kUpdateLeftSidebearing);
      break;
    }
    case metrics_drag::kRightSidebearing: {
      p.xEnd = x;
      const int64_t width = int64_t(view.ToFontX(x)) - view.ToFontX(p.x);
      // The right sidebearing takes up the change since the last move, so it must be updated
      // before p.advance is overwritten. With an advance of 500 and a bearing of 40, a new width
      // of 520 gives 60, and going back to 510 then gives 50.
      if (p.rightBearing != kMissingBound)
        p.rightBearing = Clamp32(p.rightBearing + width - p.advance);
      p.advance = Clamp32(width);
      DrawDragFeedback();
      tell(metrics_input_detail::kUpdateRightSidebearing);
      break;
    }
    case metrics_drag::kKerning: {
      if (c + 1 >= positionCount_) break;
      LINEPOS& next = positions_[size_t(c) + 1];
      const int32_t edge = Clamp32(int64_t(x) - dragOffsetX_);
      // The kerning is the gap between the facing edges, negative when they overlap. Left to
      // right, a first glyph ending at 200 and a second placed at 190 give -20 at half a pixel per
      // unit; right to left the gap runs from the second glyph's right edge to the first glyph's
      // left edge.
      if (rightToLeft_) {
        next.xEnd = edge;
        p.xAdjustment = Clamp32(int64_t(view.ToFontX(p.x)) - view.ToFontX(edge));
      } else {
        next.x = edge;
        p.xAdjustment = Clamp32(int64_t(view.ToFontX(edge)) - view.ToFontX(p.xEnd));
      }
      DrawDragFeedback();
      tell(metrics_input_detail::kUpdateKerning);
      break;
    }
    case metrics_drag::kGlyphAcross: {
      // The whole move since the press, of which only the part not yet applied is added to the
      // bearings. If dx_ was 8 and the move is now 12, the step is 4 pixels, or 8 units at half a
      // pixel per unit.
      const int32_t moved = Clamp32(int64_t(x) - dragOffsetX_ - saved_.x);
      const int32_t step = Clamp32(int64_t(moved) - dx_);
      dx_ = moved;
      const int32_t units = view.xScale != 0 ? metrics_layout::Round(step / view.xScale) : 0;
      if (flags & ui::mk::kRButton) {
        // The right button held as well: the advance grows with the move.
        p.xMin = Clamp32(int64_t(p.xMin) + units);
        p.advance = Clamp32(int64_t(p.advance) + units);
        p.xEnd = Clamp32(int64_t(p.xEnd) + step);
      } else {
        // The advance stays the same here, so the right sidebearing loses what the left one gains.
        p.xMin = Clamp32(int64_t(p.xMin) + units);
        if (p.rightBearing != kMissingBound)
          p.rightBearing = Clamp32(int64_t(p.rightBearing) - units);
      }
      DrawDragFeedback();
      break;
    }
    case metrics_drag::kGlyphUpDown:
      // Measured from the press, not from the last move; it is changed between erasing and
      // redrawing the image. The conversion to font units waits for the release.
      dy_ = Clamp32(int64_t(y) - startY_);
      DrawDragFeedback();
      break;
    default:
      break;
  }
}

// Ends the tracking and turns the difference between saved_ and the dragged position into one edit
// of the font. If there is no drag, font, glyph or pair to apply it to, it only tidies up.
void WPREVIEW::OnLButtonUp(uint32_t flags, int32_t, int32_t) {
  if (!tracking_) return;
  // Read before the flags are cleared; hand scrolling counts as no drag, so it never reaches the
  // font.
  const int state = handScroll_ ? metrics_drag::kNone : dragState_;
  handScroll_ = 0;
  tracking_ = 0;
  if (GetCapture() == this) ReleaseCapture();
  const int32_t c = current_;
  if (state == metrics_drag::kNone || font_ == nullptr || c < 0 || c >= positionCount_) {
    EndDrag();
    return;
  }
  // A copy, so that the values at the release hold even if positions_ is rewritten during the
  // messages below.
  const LINEPOS p = positions_[size_t(c)];
  GLYPH* glyph = font_->GetGlyph(p.glyph);
  if (glyph == nullptr || (state == metrics_drag::kKerning && c + 1 >= positionCount_)) {
    EndDrag();
    Invalidate();
    return;
  }
  // The edit functions take -1 for all masters.
  const int32_t masters = (flags & ui::mk::kControl) ? -1 : master_;
  const VIEWTRANSFORM& view = *mapping_;
  // The dragged glyph's image goes; the glyph itself is drawn again.
  FreeDragImage();
  dragImageIndex_ = -1;

  // Must stay ahead of the switch, because the undo point has to hold the glyph as it was before
  // the edit.
  ui::SendToMainWindow(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(p.glyph), 0);
  switch (state) {
    case metrics_drag::kLeftSidebearing:
      // The edit gets the total shift in font units, positive when the edge went left: from 100 to
      // 90 at half a pixel per unit is 20.
      metrics_edits::MoveLeftEdge(glyph, masters,
                                  Clamp32(int64_t(view.ToFontX(saved_.x)) - view.ToFontX(p.x)));
      break;
    case metrics_drag::kRightSidebearing:
      metrics_edits::GrowAdvanceWidth(glyph, masters, Clamp32(int64_t(p.advance) - saved_.advance));
      break;
    case metrics_drag::kKerning:
      // Unlike the other edits this passes the resulting kerning itself, not a difference from the
      // old one.
      metrics_edits::SetPairKerning(font_, glyph, positions_[size_t(c) + 1].glyph, p.xAdjustment,
                                    masters);
      break;
    case metrics_drag::kGlyphAcross:
      // The second difference is zero unless the right button was held during part of the move.
      metrics_edits::MoveAcross(glyph, masters, Clamp32(int64_t(p.xMin) - saved_.xMin),
                                Clamp32(int64_t(p.advance) - saved_.advance));
      break;
    case metrics_drag::kGlyphUpDown:
      // The whole vertical move is converted and rounded once. A scale of zero yields no move
      // instead of a division by zero.
      metrics_edits::MoveUpDown(glyph, masters,
                                view.yScale != 0 ? metrics_layout::Round(dy_ / view.yScale) : 0);
      break;
    default:
      break;
  }
  ui::SendToMainWindow(WMX_FONTGLYPHCHANGED, ui::WPARAM(p.glyph),
                       reinterpret_cast<ui::LPARAM>(font_));
  if (state == metrics_drag::kKerning)
    if (ui::Window* parent = GetParent())
      parent->Send(WMX_PREVIEWUPDATE, metrics_input_detail::kUpdatePairCount, 0);
  EndDrag();
  Invalidate();
}

// Returns the mouse state to idle without touching the font or current_. It doesn't repaint, so
// callers that had changed the picture invalidate the view themselves.
void WPREVIEW::EndDrag() {
  FreeDragImage();
  dragImageIndex_ = -1;
  dragState_ = metrics_drag::kNone;
  dx_ = 0;
  dy_ = 0;
  tracking_ = 0;
  handScroll_ = 0;
  // The capture may already be gone, as OnLButtonUp releases it first; one held by another window
  // is left alone.
  if (GetCapture() == this) ReleaseCapture();
}

// ---------------------------------------------------------------------------
// Right button, menus, double click

void WPREVIEW::ShowModeMenu(int32_t screenX, int32_t screenY) {
  const int32_t menu = mode_ == metrics_mode::kMetrics   ? metrics_input_detail::kMetricsMenu
                       : mode_ == metrics_mode::kKerning ? metrics_input_detail::kKerningMenu
                                                         : metrics_input_detail::kPreviewMenu;
  ShowAppContextMenu(menu, 0, screenX, screenY, metrics_input_detail::kMacroEvent,
                     ui::MainWindow());
}

void WPREVIEW::OnRButtonDown(uint32_t, int32_t x, int32_t y) {
  SetFocus();
  menuAnswered_ = 0;
  // Without a drag the menu appears at the press. The flag is set before the menu is shown, so the
  // request that follows the release finds it already answered.
  if (!tracking_) {
    menuAnswered_ = 1;
    const ui::Point screen = ClientToScreen(ui::Point{x, y});
    ShowModeMenu(screen.x, screen.y);
    return;
  }
  // Other drags go on: for the sideways one the right button is a modifier that OnMouseMove reads.
  if (dragState_ != metrics_drag::kKerning) return;
  // The kerning drag is abandoned: the frame sets the pair's kerning to 0,
  // comparing with the pair as it was, not as the drag left it.
  menuAnswered_ = 1;
  if (current_ >= 0 && current_ < positionCount_) positions_[size_t(current_)] = saved_;
  EndDrag();
  Invalidate();
  // Sent last, when the old position is restored and the drag is over, so the parent finds the
  // view idle.
  if (ui::Window* parent = GetParent()) parent->Send(WMX_CLEARPAIRKERNING, 0, 0);
}

void WPREVIEW::OnContextMenu(int32_t, int32_t) {
  // While the mouse is captured no menu opens, so letting go of the right button during a sideways
  // drag doesn't interrupt it.
  if (GetCapture() != nullptr) return;
  // A right click has shown its menu at the press (or ended a kerning drag)
  // already; the release asks again.
  if (menuAnswered_) {
    // The mark serves for one request only; a later one not preceded by a right press shows the
    // menu.
    menuAnswered_ = 0;
    return;
  }
  // The menu opens at the pointer; the coordinates that came with the message are not used.
  const ui::Point cursor = ui::GetCursorPos();
  ShowModeMenu(cursor.x, cursor.y);
}

void WPREVIEW::OnLButtonDblClk(uint32_t, int32_t x, int32_t y) {
  // Double clicks open the glyph only when the option is on.
  if (g_Options == nullptr || g_Options->ChartDoubleClick == 0) return;
  int part = -1;
  const int32_t i = HitTest(x, y, &part);
  // Handles, class boxes and empty space don't count. In the gap of a kerned pair HitTest answers
  // with the second glyph, so that is the one opened.
  if (part != kPartGlyph || i < 0 || i >= positionCount_) return;
  if (ui::Window* parent = GetParent())
    parent->Send(WMX_EDITGLYPH, ui::WPARAM(positions_[size_t(i)].glyph), 0);
}

// ---------------------------------------------------------------------------
// Cursor, scroll bars, wheel

void WPREVIEW::LoadCursors() {
  // Each cursor is loaded at its first use and kept; one that came back null is asked for again
  // next time.
  if (arrowCursor_ == nullptr) arrowCursor_ = ui::LoadStandardCursor(ui::cursor_id::kArrow);
  if (verticalCursor_ == nullptr) verticalCursor_ = ui::LoadCursor(kVerticalArrowCursor);
  if (handCursor_ == nullptr) handCursor_ = ui::LoadCursor(kHandCursor);
  if (horizontalCursor_ == nullptr) horizontalCursor_ = ui::LoadCursor(kHorizontalArrowCursor);
}

bool WPREVIEW::OnSetCursor(uint32_t hitTest) {
  // Outside the client area, such as over the scroll bars, the cursor is not set here and the
  // caller learns so from the result.
  if (hitTest != uint32_t(ui::ht::kClient)) return false;
  LoadCursors();
  const ui::Cursor* cursor = arrowCursor_;
  if (handScroll_) {
    cursor = handCursor_;
  } else if (mode_ == metrics_mode::kMetrics || mode_ == metrics_mode::kKerning) {
    const ui::Point at = ScreenToClient(ui::GetCursorPos());
    int part = -1;
    const int32_t i = HitTest(at.x, at.y, &part);
    if (i >= 0 && part != kPartBelowHandles) {
      if (mode_ == metrics_mode::kMetrics) {
        // The same baseline distance as in OnLButtonDown, so the cursor announces the drag that a
        // plain press would start. Glyphs other than the current one keep the arrow, because a
        // press only selects them.
        if (part == kPartGlyph && i == current_)
          cursor =
              std::abs(int64_t(at.y) - mapping_->yOffset) > metrics_input_detail::kBaselineReach
                  ? handCursor_
                  : verticalCursor_;
        else if (part == kPartLeftHandle || part == kPartRightHandle)
          cursor = horizontalCursor_;
      } else {
        // In Kerning the hand marks the pair's second glyph, which can be dragged; the class boxes
        // keep the arrow.
        if (part == kPartGlyph && current_ >= 0 && i == current_ + 1)
          cursor = handCursor_;
        else if (part == kPartRightHandle)
          cursor = horizontalCursor_;
      }
    }
  }
  // A cursor that couldn't be loaded falls back to the arrow.
  ui::SetCursor(cursor != nullptr ? cursor : arrowCursor_);
  return true;
}

void WPREVIEW::OnVScroll(uint32_t code, int32_t position) {
  // A drag keeps the coordinates it started in until its release.
  if (dragState_ != metrics_drag::kNone) return;
  ui::ScrollInfo info;
  GetScrollInfo(ui::sb::kVert, &info);
  const int32_t now = metrics_layout::ScrollPosition(code, info.pos, position, info.min, info.max);
  if (now == info.pos) return;
  // Old minus new position: scrolling from 40 to 55 moves the picture by -15, that is, up. The
  // offset takes the same shift before Update, so the uncovered strip is painted where the
  // scrolled pixels now lie.
  const int32_t moved = Clamp32(int64_t(info.pos) - now);
  mapping_->yOffset = Clamp32(int64_t(mapping_->yOffset) + moved);
  const ui::Rect client = GetClientRect();
  const ui::Rect below{client.left + 2, client.top + kBandHeight + 1, client.right - 2,
                       client.bottom - 2};
  ScrollWindow(0, moved, &below, &below);
  SetScrollPos(ui::sb::kVert, now);
  Update();
}

void WPREVIEW::OnHScroll(uint32_t code, int32_t position) {
  if (dragState_ != metrics_drag::kNone) return;
  ui::ScrollInfo info;
  GetScrollInfo(ui::sb::kHorz, &info);
  const int32_t now = metrics_layout::ScrollPosition(code, info.pos, position, info.min, info.max);
  ScrollToX(info.pos, now);
  Update();
}

void WPREVIEW::OnMouseWheel(uint32_t flags, int32_t delta) {
  // Neither the line nor the current glyph moves under a drag.
  if (tracking_) return;
  if (flags & ui::mk::kControl) {
    // Without this a delta of zero would be taken for a step to the next character.
    if (delta == 0) return;
    if (ui::Window* parent = GetParent())
      parent->Send(ui::msg::kCommand,
                   ui::MakeWParam(delta > 0 ? metrics_input_detail::kPreviousCharacter
                                            : metrics_input_detail::kNextCharacter,
                                  0),
                   0);
    return;
  }
  // The view sends itself an ordinary scroll message, one page for each wheel message whatever the
  // size of delta; Shift makes it horizontal.
  const uint32_t message = (flags & ui::mk::kShift) ? ui::msg::kHScroll : ui::msg::kVScroll;
  Send(message, ui::MakeWParam(delta >= 0 ? ui::sb::kPageUp : ui::sb::kPageDown, 0), 0);
}
