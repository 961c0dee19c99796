// The edit tool's left press: what lies under the pointer decides what the
// press does, looked at in a fixed order so that the outline always wins
// over the lines and marks drawn across it. The outline's own presses go to
// the node and drag parts of the tool; the other elements push the tool
// that edits them, or with Ctrl only ask the property panel for their page.
#include <algorithm>
#include <cstdint>

#include "appkit/font_audit_dialog.h"
#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "geometry/font_audit.h"
#include "model/audit_findings.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "tools/edit_tool.h"
#include "tools/erase_tool.h"
#include "tools/navigation_tools.h"
#include "views/draw_resources.h"

namespace edit_tool_press_detail {

// The popup beside the mark answers for the user.
int AskWithPopup(CEditWnd* view, FA_BASE* finding, GLYPH* glyph, const GEOMCONTEXT& context) {
  CFontAuditDlg dialog(view, finding, glyph, context);
  return int(dialog.DoModal());
}
EDIT_AUDIT_ASK g_Ask = AskWithPopup;

// The answers of the audit popup.
constexpr int kAnswerFix = 1;
constexpr int kAnswerFixAll = app_dialog::kFixAll;

// "Fix All" stops after this many rounds, or once the list has grown past
// twice its first length (at least kFixAllMinLength): a repair that keeps
// making new findings cannot hold the program.
constexpr int kFixAllRounds = 1024;
constexpr int32_t kFixAllMinLength = 16;

// The pens the horizontal line tool draws the font's lines with.
constexpr int kZonePen = 14;
constexpr int kVerticalMetricPen = 7;
constexpr int kMeasurementPen = 2;
// Line id of the measurement line in view command 203.
constexpr int32_t kMeasurementLineId = -1;

// Hit test directions.
constexpr int kHorizontal = 1;
constexpr int kVertical = 2;
// The metrics lines' hit bits.
constexpr int kOriginBit = 1;
constexpr int kAdvanceBit = 2;
constexpr int kBaselineBit = 4;
constexpr int kHeightBit = 8;

// Nodes and segments; selected ones only.
constexpr int kHitAll = CONTOUR::kHitNodes | CONTOUR::kHitSegments;
constexpr int kHitSelected = kHitAll | CONTOUR::kHitSelectedOnly;

// A segment is split by a press in a node-adding mode only well inside it;
// near its ends the press grabs it.
constexpr double kInsertFrom = 0.1;
constexpr double kInsertTo = 0.9;

// A client point as the hit tests take it: beyond the 16-bit range it is
// held at the edge rather than wrapped to the other side of the view.
SPOINT ScreenPoint(int32_t x, int32_t y) {
  return SPOINT::Clamped(x, y);
}

const gfx::Pen* SharedPen(int n) {
  return g_DrawResources != nullptr ? g_DrawResources->Pen(n) : nullptr;
}

// Pushes a tool over the edit tool. A class whose tool this program does not
// make (yet) has no maker: the press then does nothing and the edit tool
// stays the view's tool. The caller must not touch its tool afterwards.
void PushOver(CEditWnd* view, int toolClass, const TOOL_ARGS& args) {
  PushTool(view, toolClass, args);
}

// A line of the font dragged by the horizontal line tool, drawn with a
// shared pen; its new value comes back under the line's id.
void PushFontLine(CEditWnd* view, int32_t value, int pen, int32_t lineId) {
  TOOL_ARGS args;
  args.value = value;
  args.pen = SharedPen(pen);
  args.lineId = lineId;
  PushOver(view, tool_class::kHLine, args);
}

}  // namespace edit_tool_press_detail

EDIT_AUDIT_ASK SetEditAuditAsk(EDIT_AUDIT_ASK ask) {
  EDIT_AUDIT_ASK before = edit_tool_press_detail::g_Ask;
  edit_tool_press_detail::g_Ask = ask != nullptr ? ask : edit_tool_press_detail::AskWithPopup;
  return before;
}

void EDITTOOL::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  namespace d = edit_tool_press_detail;
  if (view == nullptr || !view->HasGlyph()) return;
  changed = 0;
  // A press ends a key series, and with it the series' undo point.
  keySeries() = 0;
  seriesUndoMade = 0;
  GLYPH* glyph = view->glyph;
  const bool ctrl = (flags & ui::mk::kControl) != 0;
  const bool shift = (flags & ui::mk::kShift) != 0;
  const bool alt = AltHeld();
  const bool outlineLocked = Locked(lock_bit::kOutline);
  const int mode = g_EditMode;

  if (mode == edit_mode::kErase) {
    if (outlineLocked) return;
    busy = 1;
    view->SetCapture();
    Before(edit_change::kErase);
    if (ctrl) {
      busy = 0;
      PushPressedMarquee(this, tool_class::kEraseRect, x, y);
      return;
    }
    ERASETOOL::EraseAt(view, x, y);
    return;
  }

  if (mode == edit_mode::kEdit && PressAuditMark(x, y)) return;

  const bool transformMode = mode >= edit_mode::kScale;
  if (transformMode && !ctrl) {
    // Shift selects with a marquee; otherwise the press fixes the centre
    // of the transformation.
    if (shift)
      PushPressedMarquee(this, tool_class::kSelect, x, y);
    else
      StartTransform(flags, x, y);
    return;
  }

  // The outline first: a node under the pointer wins over everything drawn
  // across it. Selected parts are looked for before the others, so that a
  // selection lying over other nodes can still be dragged.
  const SPOINT p = d::ScreenPoint(x, y);
  int32_t h = -1;
  int32_t part = point_kind::kOwn;
  double t = 1.0;
  if (!transformMode && !outlineLocked) {
    const int16_t distance = HitDistance();
    if (glyph->IsAnySelected())
      h = glyph->HitSegment(view->context, distance, p, d::kHitSelected, &part, &t, -1);
    if (h < 0)
      h = glyph->HitSegment(view->context, distance, p,
                            d::kHitAll | (alt ? CONTOUR::kHitLastNode : 0), &part, &t, -1);
    if (h >= glyph->NodeCount()) h = -1;
    if (h < 0) {
      part = point_kind::kOwn;
      t = 1.0;
    }
  }

  if (mode == edit_mode::kKnife) {
    KnifePress(flags, x, y, h, part, t);
    return;
  }

  const bool addingMode = mode == edit_mode::kAddCorner || mode == edit_mode::kAddCurve ||
                          mode == edit_mode::kAddTangent;
  // The hit test names a segment by the node that ends it with t below 1
  // (a node's own point or handle comes at exactly 1), whatever its part:
  // the part only tells a quadratic's control leg from the curve itself.
  if (addingMode && !alt && !outlineLocked && h >= 0 && t > d::kInsertFrom && t < d::kInsertTo) {
    InsertNodeOnSegment(h, part, t);
    return;
  }

  // The contour a Ctrl or Magic Wand press picks: the hit node's, else the
  // one the pointer lies inside.
  int32_t k = -1;
  if (ctrl || mode == edit_mode::kMagicWand) {
    if (h >= 0) {
      k = h;
    } else {
      const int32_t contour = glyph->ContourAtPoint(view->context, p);
      if (contour >= 0) k = glyph->GetContourFirstNode(contour);
    }
  }
  if ((mode == edit_mode::kMagicWand || transformMode) && k >= 0) {
    SelectContourOfNode(flags, k);
    return;
  }

  if (h >= 0 || addingMode) {
    NodePress(flags, x, y, h, part, t);
    return;
  }

  PressOtherElements(flags, x, y, k);
}

void EDITTOOL::SelectContourOfNode(uint32_t flags, int32_t k) {
  if (view == nullptr || !view->HasGlyph()) return;
  GLYPH* glyph = view->glyph;
  if (k < 0 || k >= glyph->NodeCount()) return;
  Props0();
  if ((flags & ui::mk::kShift) == 0) glyph->UnselectAll();
  glyph->ToggleContourSelection(view->context, k);
  if (AltHeld()) SelectContoursInside(glyph, k);
  if (glyph->currentNode >= 0 || glyph->IsNodeSelection()) glyph->ResetSelection();
  view->Invalidate();
  Changed();
}

void EDITTOOL::PressOtherElements(uint32_t flags, int32_t x, int32_t y, int32_t contour) {
  namespace d = edit_tool_press_detail;
  if (view == nullptr || !view->HasGlyph()) return;
  GLYPH* glyph = view->glyph;
  FONT* font = view->font;
  const GEOMCONTEXT& context = view->context;
  const bool ctrl = (flags & ui::mk::kControl) != 0;
  const bool shift = (flags & ui::mk::kShift) != 0;
  const int16_t distance = HitDistance();
  const SPOINT p = d::ScreenPoint(x, y);
  TOOL_ARGS args;

  if (glyph->components && glyph->components->Count() > 0 && !Locked(lock_bit::kComponents)) {
    const int32_t c = glyph->HitComponent(context, distance, p, &font->glyphs);
    if (c >= 0) {
      if (ctrl) {
        Props(element_kind::kComponent, c);
        return;
      }
      Props0();
      args.elementIndex = c;
      d::PushOver(view, tool_class::kComponent, args);
      return;
    }
  }

  if (!Locked(lock_bit::kAnchors)) {
    const int32_t a = glyph->HitAnchor(context, distance, p);
    if (a >= 0) {
      if (ctrl) {
        Props(element_kind::kAnchor, a);
        return;
      }
      if (shift || AltHeld()) {
        view->EditAnchorName(a);
        return;
      }
      Before(edit_change::kMetrics);
      args.elementIndex = a;
      d::PushOver(view, tool_class::kAnchor, args);
      return;
    }
  }

  if (glyph->hints && !Locked(lock_bit::kHints)) {
    HINTSET* hints = glyph->hints.get();
    struct HintRow {
      int direction;
      int kind;
      int toolClass;
      bool link;
    };
    // Hints first, then links; a link's tool finds its set through the glyph.
    static constexpr HintRow kHintRows[] = {
        {d::kHorizontal, element_kind::kHHint, tool_class::kHHint, false},
        {d::kVertical, element_kind::kVHint, tool_class::kVHint, false},
        {d::kHorizontal, element_kind::kHLink, tool_class::kHLink, true},
        {d::kVertical, element_kind::kVLink, tool_class::kVLink, true},
    };
    for (const HintRow& row : kHintRows) {
      int32_t edge = 0;
      const int32_t i = row.link ? hints->HitLink(context, glyph, distance, p, row.direction, &edge)
                                 : hints->HitHint(context, distance, p, row.direction, &edge);
      if (i < 0) continue;
      if (ctrl) {
        Props(row.kind, i);
        return;
      }
      Before(edit_change::kHints);
      Props0();
      args.elementIndex = i;
      if (!row.link) args.elementSet = hints;
      args.option1 = edge;
      args.option2 = 0;
      d::PushOver(view, row.toolClass, args);
      return;
    }
  }

  // Guides are thin lines across the whole view: they are hit within a
  // fixed few pixels, whatever the hit distance of the nodes is. The font's
  // guides belong to the font, so a press on one marks the font modified
  // besides the glyph's undo point; the font's guides are also locked with
  // the template.
  struct GuideSource {
    GUIDESET* guides;
    bool locked;
    bool fonts;
    int kinds[2];
  };
  const GuideSource sources[] = {
      {glyph->guides.get(), Locked(lock_bit::kGuides), false,
       {element_kind::kGlyphHGuide, element_kind::kGlyphVGuide}},
      {font->guides.get(), Locked(lock_bit::kGuides) || Locked(lock_bit::kTemplate), true,
       {element_kind::kFontHGuide, element_kind::kFontVGuide}},
  };
  for (const GuideSource& source : sources) {
    if (source.guides == nullptr || source.locked) continue;
    for (int direction : {d::kHorizontal, d::kVertical}) {
      const int32_t i = source.guides->HitGuide(context, kLineHitDistance, p, direction);
      if (i < 0) continue;
      if (ctrl) {
        Props(source.kinds[direction - 1], i);
        return;
      }
      Before(edit_change::kGuides);
      if (source.fonts) font->modified = 1;
      Props0();
      args.elementIndex = i;
      args.elementSet = source.guides;
      args.option1 = 0;
      d::PushOver(view, direction == d::kHorizontal ? tool_class::kHGuideLine
                                                    : tool_class::kVGuideLine,
                  args);
      return;
    }
  }

  if (!Locked(lock_bit::kMetrics)) {
    const int f = glyph->HitMetricsLines(context, distance, p, shift ? 1 : 0);
    if (f != 0) {
      if (ctrl) {
        const int kind = (f & d::kAdvanceBit)    ? element_kind::kAdvanceLine
                         : (f & d::kOriginBit)   ? element_kind::kOriginLine
                         : (f & d::kBaselineBit) ? element_kind::kBaseline
                                                 : element_kind::kAdvanceHeightLine;
        Props(kind, 0);
        return;
      }
      Before(edit_change::kMetrics);
      // Where the baseline crosses the origin or the advance width line one
      // tool takes the press: the margin line's.
      const int margin = f & (d::kOriginBit | d::kAdvanceBit);
      args.value = margin != 0 ? margin : f & (d::kBaselineBit | d::kHeightBit);
      d::PushOver(view, margin != 0 ? tool_class::kMargin : tool_class::kBaseline, args);
      return;
    }
  }

  // The carets and the font's lines have no property page: Ctrl changes
  // nothing about them.
  if (!Locked(lock_bit::kAnchors)) {
    const int32_t c = glyph->HitCaret(context, distance, p);
    if (c >= 0) {
      args.elementIndex = c;
      d::PushOver(view, tool_class::kCaret, args);
      return;
    }
  }

  if (!Locked(lock_bit::kZones)) {
    const int z = font->HitTestBlueZones(&context, distance, p);
    if (z >= 0) {
      d::PushFontLine(view, font->GetBlueValue(&context, z), d::kZonePen, z);
      return;
    }
  }

  if (!Locked(lock_bit::kVerticalMetrics)) {
    const int m = font->HitTestMetricLines(&context, kLineHitDistance, p);
    if (m >= 0) {
      d::PushFontLine(view, font->GetVerticalMetric(&context, m), d::kVerticalMetricPen, -m);
      return;
    }
  }
  // The measurement line shows with the vertical metrics but is the font's
  // own working height, not a metric: their lock leaves it free.
  if ((context.flags & edit_layer::kVerticalMetrics) != 0 &&
      context.IsNearScreen(font->measurement_line, p, d::kHorizontal, kLineHitDistance)) {
    d::PushFontLine(view, font->measurement_line, d::kMeasurementPen, d::kMeasurementLineId);
    return;
  }

  if (ctrl && contour >= 0) {
    SelectContourOfNode(flags, contour);
    return;
  }

  Props0();
  PushPressedMarquee(this, tool_class::kSelect, x, y);
}

bool EDITTOOL::PressAuditMark(int32_t x, int32_t y) {
  namespace d = edit_tool_press_detail;
  if (view == nullptr || !view->HasGlyph()) return false;
  GLYPH* glyph = view->glyph;
  OWNEDARRAY* list = glyph->auditFindings.get();
  if (list == nullptr || list->IsEmpty()) return false;
  const int32_t hit = FindAuditMark(*list, view->context, glyph, d::ScreenPoint(x, y));
  if (list->At(hit) == nullptr) return false;

  glyph->ResetSelection();
  // The popup runs its own message loop: the window may close, the tool
  // go, or an undo replace the glyph before it returns. Only plain copies
  // are compared afterwards, and the press ends if any of them went.
  CEditWnd* const shownIn = view;
  const TOOL* const self = this;
  const int answer = d::g_Ask(view, list->At(hit), glyph, view->context);
  if (!ui::IsWindow(shownIn) || !IsToolOnStack(shownIn, self) || shownIn->glyph != glyph)
    return true;
  view->SetFocus();
  // The popup's loop may have let the list change: the finding is looked
  // up again.
  list = glyph->auditFindings.get();
  FA_BASE* finding = list != nullptr ? list->At(hit) : nullptr;

  if (answer == d::kAnswerFix) {
    Before(edit_change::kStructure);
    if (finding != nullptr && finding->Fix(&view->context, glyph)) {
      view->InvalidateTrackedBox();
      glyph->OutlineChanged();
      Changed();
    }
  } else if (answer == d::kAnswerFixAll) {
    Before(edit_change::kStructure);
    glyph->OutlineChanged();
    if (list != nullptr) {
      const int32_t longest = std::max(d::kFixAllMinLength, 2 * list->Count());
      int32_t i = 0;
      for (int round = 0;
           i < list->Count() && list->Count() <= longest && round < d::kFixAllRounds; ++round) {
        FA_BASE* f = list->At(i);
        if (f != nullptr && f->CanBeFixed() && f->Fix(&view->context, glyph)) {
          // The repair changed the outline: every finding is stale. The
          // list is made again; when it got shorter the repaired finding
          // is gone and its place holds the next one.
          const int32_t before = list->Count();
          AuditGlyph(list, view->context.master, glyph);
          if (list->Count() >= before) ++i;
        } else {
          ++i;
        }
      }
    }
    view->Invalidate();
    Changed();
  }
  return true;
}
