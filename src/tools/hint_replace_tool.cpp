/*
 * Lets the user see and edit which stem hints are in force along a Type 1 glyph's outline. The
 * replacement table is a flat list of hint records cut into groups by point records, and
 * segmentStart is the record index at which the selected group begins. A left click on the outline
 * selects a group; a right click stores the hit node or hint and opens a menu, whose command later
 * works on those stored indices. Edits of the program gather the hint lists again, repaint, notify
 * the main window and rewrite the preview font. The flags of active hints are filled by
 * MarkActiveHints, which has to run before they are read.
 */
#include "tools/hint_replace_tool.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "appkit/app_dialogs.h"
#include "appkit/message_dialog.h"
#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/hint_replacement.h"
#include "platform/window.h"
#include "resources/resources.h"
#include "tools/hint_preview.h"
#include "tools/hint_preview_frame.h"
#include "tools/hint_tools.h"
#include "views/canvas.h"
#include "views/glyph_strings.h"
#include "views/shared_drawing.h"

namespace hint_replace {

int g_AlwaysCorrect = 0;

// Puts nodes and closing segments on one ordered scale. Node 5 has place 10, the closing segment
// of a contour ending at node 5 has place 11, and node 6 has place 12, so a closing segment sorts
// between its contour's last node and the next contour.
int64_t PlaceOfNode(int32_t node, bool closing) {
  return 2 * int64_t(node) + (closing ? 1 : 0);
}

// Uses the scale of PlaceOfNode: point 7 gives 14 and point -7, the closing segment of the contour
// ending at node 7, gives 15. The index is widened before it is negated, so the smallest 32-bit
// value does not overflow.
int64_t PlaceOfPoint(int32_t pointIndex) {
  return pointIndex >= 0 ? 2 * int64_t(pointIndex) : 2 * -int64_t(pointIndex) + 1;
}

// A negative index means a closing segment, which ends at its contour's first node, so that node
// is returned. With a contour of nodes 4 to 9, index -9 gives 4. The result is -1 without an
// outline or when the index lies past the last node.
int32_t PointNode(const CONTOUR* outline, int32_t pointIndex) {
  if (outline == nullptr) return -1;
  const int64_t node = std::llabs(int64_t(pointIndex));
  if (node >= outline->NodeCount()) return -1;
  return pointIndex >= 0 ? pointIndex : outline->ContourStart(int32_t(node));
}

int32_t GroupAtPlace(const EXARRAY<REPLACERECORD>& table, int64_t place) {
  int32_t group = 0;
  for (int32_t p = 0; p < table.count; ++p) {
    const REPLACERECORD& r = table.data()[p];
    if (r.type != REPLACERECORD::kPoint) continue;
    // Stopping here relies on the point records standing in rising order of place. In the table
    // H0, V0, point 5, H1, place 12 gives group 3, the record after the point, while place 8 stops
    // at the point and gives 0, the group before any point.
    if (PlaceOfPoint(r.index) > place) break;
    group = p + 1;
  }
  return group;
}

// Sets bit 0 for the hints of the group starting at segmentStart and returns the nodes the group
// governs. A group between points 5 and 9 runs from node 5 to 8; between points 5 and -9 it runs
// from 5 to 9. The old flags are cleared first, so nothing remains from the group selected before.
NODE_RUN MarkActiveHints(const EXARRAY<REPLACERECORD>& table, int32_t segmentStart,
                         int32_t nodeCount, std::vector<uint8_t>& hFlags,
                         std::vector<uint8_t>& vFlags) {
  std::fill(hFlags.begin(), hFlags.end(), 0);
  std::fill(vFlags.begin(), vFlags.end(), 0);
  NODE_RUN run;
  run.last = nodeCount - 1;
  // The record just before the group is the point that opened it. The group at 0 has none and
  // keeps the default start of the run.
  if (segmentStart > 0 && segmentStart <= table.count) {
    const REPLACERECORD& opening = table.data()[segmentStart - 1];
    if (opening.type == REPLACERECORD::kPoint) {
      if (opening.index >= 0) {
        run.first = opening.index;
      } else {
        // The group takes over at the closing segment of the contour ending
        // at |index|, and goes on with the next contour.
        run.closingOf = -opening.index;
        // An opening point of -9 gives closingOf 9 and first 10.
        run.first = -opening.index + 1;
      }
    }
  }
  for (int32_t p = std::max(segmentStart, 0); p < table.count; ++p) {
    const REPLACERECORD& r = table.data()[p];
    if (r.type == REPLACERECORD::kPoint) {
      // A negative point leaves the closed contour's last node to this group.
      run.last = r.index >= 0 ? r.index - 1 : -r.index;
      break;
    }
    std::vector<uint8_t>* flags = r.type == REPLACERECORD::kHorizontal ? &hFlags
                                  : r.type == REPLACERECORD::kVertical ? &vFlags
                                                                       : nullptr;
    // Records that name a hint outside the gathered lists are skipped, which keeps the write
    // inside the flags.
    if (flags != nullptr && r.index >= 0 && size_t(r.index) < flags->size())
      (*flags)[size_t(r.index)] |= 1;
  }
  return run;
}

namespace {
// A hint's width may be negative, so the ends are sorted: position 120 with width -20 covers 100
// to 120.
std::pair<int32_t, int32_t> Interval(SHINT h) {
  const int32_t a = h.position;
  const int32_t b = int32_t(h.position) + h.width;
  return {std::min(a, b), std::max(a, b)};
}
}  // namespace

// Both ends belong to a hint, so hints that merely touch count as overlapping: 100 to 120 and 120
// to 140 do.
bool HintsOverlap(SHINT a, SHINT b) {
  const auto ia = Interval(a);
  const auto ib = Interval(b);
  return ia.first <= ib.second && ib.first <= ia.second;
}

// Returns the narrowest band within 2 pixels of the coordinate, or -1, so a narrow hint inside a
// wide one can still be picked. With bands 10 to 90 and 40 to 50, coordinate 48 picks the second,
// and onEdge is true because 50 is 2 pixels away. Of equally narrow bands the one with the lower
// index stays.
int32_t NarrowestBand(const std::vector<BAND>& bands, const std::vector<uint8_t>& flags,
                      BandFilter filter, int32_t coordinate, bool* onEdge) {
  int32_t best = -1;
  int64_t bestWidth = 0;
  for (size_t k = 0; k < bands.size(); ++k) {
    // A band that has no flag counts as inactive.
    const bool active = k < flags.size() && (flags[k] & 1) != 0;
    if (filter == BandFilter::kActive && !active) continue;
    if (filter == BandFilter::kInactive && active) continue;
    const BAND& b = bands[k];
    if (coordinate < b.low - 2 || coordinate > b.high + 2) continue;
    const int64_t width = int64_t(b.high) - b.low;
    if (best < 0 || width < bestWidth) {
      best = int32_t(k);
      bestWidth = width;
    }
  }
  if (onEdge != nullptr) {
    *onEdge = false;
    if (best >= 0) {
      const BAND& b = bands[size_t(best)];
      *onEdge = std::abs(coordinate - b.low) <= 2 || std::abs(coordinate - b.high) <= 2;
    }
  }
  return best;
}

std::vector<std::pair<int32_t, int32_t>> OverlapAreas(const std::vector<SHINT>& hints) {
  std::vector<std::pair<int32_t, int32_t>> areas;
  for (size_t i = 0; i < hints.size(); ++i) {
    for (size_t j = i + 1; j < hints.size(); ++j) {
      // Each overlapping pair adds its own area, so three hints that all overlap one another give
      // three. Hints 0 to 50 and 40 to 60 give the area 40 to 50.
      if (!HintsOverlap(hints[i], hints[j])) continue;
      auto a = Interval(hints[i]);
      auto b = Interval(hints[j]);
      if (b.first < a.first) std::swap(a, b);
      // From the later start to the end of the hint that starts first.
      areas.emplace_back(b.first, a.second);
    }
  }
  return areas;
}

}  // namespace hint_replace

namespace hr = hint_replace;

namespace {

IRECT ClientBox(const ui::Rect& r) {
  return IRECT{r.left, r.top, r.right, r.bottom};
}

int AskCorrection(int* always) {
  CMsgDlg question(ui::MainWindow(), app_dialog::kMessageWithCheck);
  question.messageText = res::LoadText(hr::kNotType1Text);
  question.secondLine = res::LoadText(hr::kCorrectQuestion);
  question.checkCaption = res::LoadText(hr::kAlwaysCorrect);
  question.okCaption = "&Yes, do it";
  question.cancelCaption = "Cancel";
  question.checkState = 0;
  const intptr_t answer = question.DoModal();
  if (answer != ui::dlgid::kOk) return 0;
  // The check box is reported only with a yes; after a cancel the caller's value stays as it was.
  if (always != nullptr) *always = question.checkState;
  return 1;
}

// Holds a usable function at all times, because SetHintCorrectionQuestion turns null into
// AskCorrection. CheckType1Outline can therefore call it without a test.
HINT_CORRECTION_QUESTION g_Question = AskCorrection;

TOOL* MakeHintReplace(CEditWnd* view, TOOL* previous, const TOOL_ARGS&) {
  return new HINTREPLACETOOL(view, previous);
}

void StartHintReplace(TOOL* tool) {
  // Start may pop the tool or find it gone with its window, so nothing here touches the tool after
  // the call.
  if (auto* t = dynamic_cast<HINTREPLACETOOL*>(tool)) t->Start();
}

}  // namespace

// Returns the question in use before, so that a caller can put it back later; null brings back the
// built-in dialog.
HINT_CORRECTION_QUESTION SetHintCorrectionQuestion(HINT_CORRECTION_QUESTION question) {
  HINT_CORRECTION_QUESTION old = g_Question;
  g_Question = question != nullptr ? question : AskCorrection;
  return old;
}

HINTREPLACETOOL::HINTREPLACETOOL(CEditWnd* v, TOOL* prev) : TOOL(v, prev) {
  // The toolbar comes first because CreateToolBar sets frame_, without which CreatePreview makes
  // nothing.
  CreateToolBar();
  CreatePreview();
  toolKind = hr::kToolKind;
  if (view != nullptr) view->Invalidate();
  busy = 1;
  if (view != nullptr) view->context.flags |= hr::kToolPaintsGlyph;
}

// The order matters. The preview font is removed while preview_ still exists, the places of the
// preview frame and the toolbar are stored before their windows are destroyed, and preview_ goes
// before previewFrame_, because it holds a pointer to the frame's panel.
HINTREPLACETOOL::~HINTREPLACETOOL() {
  RemovePreviewFont();
  hBands.clear();
  vBands.clear();
  if (view != nullptr) {
    SendToViewFrame(view, WMX_HIDETOOLPANEL, 0, 0);
    if (ui::Window* main = ui::MainWindow()) main->Post(WMX_REFRESHPANELS, 0, 0);
  }
  if (ui::MainWindow() != nullptr) {
    // The frame object can outlive its window, so the window itself is tested before its place is
    // read, and again before it is destroyed.
    if (previewFrame_ && ui::IsWindow(previewFrame_.get())) previewFrame_->SavePlace(previewShown);
    SaveToolBarPlace();
  }
  preview_.reset();
  if (previewFrame_ && ui::IsWindow(previewFrame_.get())) previewFrame_->Destroy();
  previewFrame_.reset();
  ShowToolBar(false);
  DestroyToolBar();
  EndGlyphPainting();
}

void HINTREPLACETOOL::EndGlyphPainting() {
  if (view != nullptr) view->context.flags &= ~hr::kToolPaintsGlyph;
  busy = 0;
  if (view != nullptr) view->Invalidate();
}

void HINTREPLACETOOL::Redraw() {
  if (view != nullptr) view->Invalidate();
}

void HINTREPLACETOOL::UndoPoint(int16_t kind) {
  view->BeforeGlyphChange(view->glyphIndex, kind);
}

void HINTREPLACETOOL::TellGlyphChanged() {
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
}

// ---- the preview ----

void HINTREPLACETOOL::CreatePreview() {
  if (view == nullptr || frame_ == nullptr) return;
  auto frame = std::make_unique<T1_PREVIEW_FRAME>();
  // On failure preview_ stays null, and the preview methods below then do nothing.
  if (!frame->CreateFrame(frame_, view->GetWindowRect())) return;
  previewFrame_ = std::move(frame);
  HINT_PREVIEW::SOURCE source;
  // The callbacks capture the view rather than the tool and read it on each call, so the preview
  // follows a change of glyph, font or weights without being told. A glyph index of -1 stands for
  // no glyph.
  CEditWnd* v = view;
  source.font = [v] { return v->font; };
  source.glyph = [v] { return v->HasGlyph() ? v->glyphIndex : -1; };
  source.blend = [v](WEIGHTVECTOR& weights) {
    weights.CopyFrom(&v->weights);
    return true;
  };
  preview_ = std::make_unique<HINT_PREVIEW>(source, &previewFrame_->panel());
  previewShown = T1_PREVIEW_FRAME::StoredShow() ? 1 : 0;
  preview_->previewShown = previewShown != 0;
}

int HINTREPLACETOOL::WritePreviewFont(bool forced) {
  return preview_ ? preview_->Write(forced) : 0;
}
void HINTREPLACETOOL::RemovePreviewFont() {
  if (preview_) preview_->Remove();
}
void HINTREPLACETOOL::ShowPreview(bool show) {
  previewShown = show ? 1 : 0;
  if (preview_) preview_->Show(show);
}
bool HINTREPLACETOOL::IsPreviewShown() const {
  // Asks the window itself, whereas previewShown only records what was last requested. The show
  // command toggles on this answer.
  return preview_ && previewFrame_ && ui::IsWindow(previewFrame_.get()) &&
         previewFrame_->IsVisible();
}

// ---- start ----

int HINTREPLACETOOL::CheckType1Outline() {
  // Has three results: 1 lets Start go on, 0 makes it pop the tool, and kToolGone means the tool
  // went away during the question, after which no member may be read.
  GLYPH* glyph = view->glyph;
  // A negative master stands for none chosen and is checked as master 0.
  const int32_t m = view->context.master < 0 ? 0 : view->context.master;
  const int wrong = glyph->IsWrongDirection(m);
  const int quadratic = glyph->HasQuadraticNodes();
  if (!wrong && !quadratic) return 1;
  if (hr::g_AlwaysCorrect == 0) {
    int always = 0;
    // Other windows run while the question is up: the glyph window may
    // close (and this tool with it) or show another glyph.
    CEditWnd* const shownIn = view;
    const TOOL* const self = this;
    const int answer = g_Question(&always);
    // The test uses the local copies, since reading view or any other member is valid only once
    // the tool is known to be on the stack still. The window is tested before its tool stack is
    // looked at.
    if (!ui::IsWindow(shownIn) || !IsToolOnStack(shownIn, self)) return kToolGone;
    // With another glyph showing, the answer no longer belongs to what would be changed, so the
    // old glyph pointer is not used again.
    if (view->glyph != glyph) return 0;
    if (answer == 0) return 0;
    hr::g_AlwaysCorrect = always;
  }
  // Taken before the first change and only once, so the reversal and the conversion share one undo
  // step.
  UndoPoint(hr::kOutlineCorrection);
  glyph->OutlineChanged();
  // The links are expanded before the nodes change and restored after, so both steps must enclose
  // the reversal and the conversion.
  if (glyph->hints) glyph->hints->ExpandLinks(glyph);
  if (wrong) glyph->ReverseAll();
  if (quadratic) glyph->ConvertToCubic();
  if (glyph->hints) glyph->hints->RestoreLinks(glyph);
  Redraw();
  TellGlyphChanged();
  return 1;
}

int HINTREPLACETOOL::Start() {
  hBands.clear();
  vBands.clear();
  if (view == nullptr || !view->HasGlyph()) {
    // After Pop the method returns at once and touches no member.
    Pop();
    return 0;
  }
  const int checked = CheckType1Outline();
  // A tool that went with its window touches nothing of itself.
  if (checked == kToolGone) return 0;
  if (checked == 0) {
    Pop();
    return 0;
  }
  done = 0;
  GatherHintLists();
  // The indices stored by an earlier click belong to the lists of that time, and the glyph may be
  // another one now, since AfterGlyphReplace comes through here too.
  clickedNode = markedNode = clickedPoint = hitH = hitV = markedH = markedV = -1;
  hitKind = -1;
  currentElementKind = -1;
  if (preview_) {
    // The write is forced only when the preview is meant to be visible. Testing preview_ also
    // covers previewFrame_, because CreatePreview sets the frame first.
    WritePreviewFont(previewShown != 0);
    previewFrame_->panel().Redraw();
  }
  return 1;
}

// Rebuilds the hint rows and cleared flags from the glyph. Each list holds the direction's own
// hints first and its links after them, so with 3 hints and 2 links hCount is 5, hHintCount is 3,
// and index 4 is link 1. Any edit of hints or links must come through here before the indices are
// used again.
void HINTREPLACETOOL::GatherHintLists() {
  if (view == nullptr || !view->HasGlyph()) {
    hintSet = nullptr;
    hBands.clear();
    vBands.clear();
    hFlags.clear();
    vFlags.clear();
    hCount = vCount = 0;
    return;
  }
  GLYPH* glyph = view->glyph;
  hintSet = glyph->hints.get();
  const int32_t count = glyph->NodeCount();
  // The selected group survives a new gathering only while the node count is unchanged and its
  // start still lies inside the table; otherwise the first group is selected.
  if (count != nodeCount || hintSet == nullptr || segmentStart >= hintSet->replaceTable.count)
    segmentStart = 0;
  nodeCount = count;
  master = view->context.master;
  hBands.clear();
  vBands.clear();
  hFlags.clear();
  vFlags.clear();
  hCount = vCount = hHintCount = vHintCount = 0;
  if (hintSet == nullptr) return;
  hintSet->CountHints(&hCount, &vCount);
  hHintCount = hintSet->hhints.count;
  vHintCount = hintSet->vhints.count;
  hBands.assign(size_t(hCount), HINTROW{});
  vBands.assign(size_t(vCount), HINTROW{});
  // The flags get the same length as the rows, because Draw and OnRButtonDown index them by row
  // number without a range test. They stay zero until MarkActiveHints runs.
  hFlags.assign(size_t(hCount), 0);
  vFlags.assign(size_t(vCount), 0);
  int32_t hn = hCount, vn = vCount;
  hintSet->GatherHints(glyph, hBands.data(), vBands.data(), &hn, &vn, nullptr, 0);
}

hr::NODE_RUN HINTREPLACETOOL::MarkActiveHints() {
  if (hintSet == nullptr) return {};
  return hr::MarkActiveHints(hintSet->replaceTable, segmentStart, view->glyph->NodeCount(), hFlags,
                             vFlags);
}

SHINT HINTREPLACETOOL::ValueOf(int direction, int32_t k) const {
  const std::vector<HINTROW>& rows = direction == 1 ? hBands : vBands;
  // An index outside the rows yields a hint of zero position and width instead of a read past the
  // end.
  if (k < 0 || size_t(k) >= rows.size()) return SHINT(0, 0);
  // The view's master can be negative, as CheckType1Outline allows for; the clamp then reads entry
  // 0.
  const int32_t m = std::clamp(master, 0, 15);
  return rows[size_t(k)][size_t(m)];
}

hr::BAND HINTREPLACETOOL::BandOf(int direction, int32_t k) const {
  const SHINT h = ValueOf(direction, k);
  const int32_t a =
      direction == 1 ? view->context.ToScreenY(h.position) : view->context.ToScreenX(h.position);
  const int32_t b = direction == 1 ? view->context.ToScreenY(h.position + h.width)
                                   : view->context.ToScreenX(h.position + h.width);
  // Sorted after the conversion, because a negative width or an axis that runs the other way on
  // screen would swap the two edges.
  return {std::min(a, b), std::max(a, b)};
}

// Horizontal hints are tested against y and vertical ones against x, so both results can be set at
// once. The filter reads the flags, so MarkActiveHints must have run for the present group.
bool HINTREPLACETOOL::HitBands(int32_t x, int32_t y, hr::BandFilter filter, int32_t* h,
                               int32_t* v) {
  std::vector<hr::BAND> hb, vb;
  for (int32_t k = 0; k < hCount; ++k)
    hb.push_back(BandOf(1, k));
  for (int32_t k = 0; k < vCount; ++k)
    vb.push_back(BandOf(2, k));
  bool hEdge = false, vEdge = false;
  *h = hr::NarrowestBand(hb, hFlags, filter, y, &hEdge);
  *v = hr::NarrowestBand(vb, vFlags, filter, x, &vEdge);
  // hitKind is written only for a hit on an edge and is otherwise left alone, which is why the
  // caller sets it to -1 beforehand. Indices from hHintCount or vHintCount upwards are links.
  if (*h >= 0 && hEdge) hitKind = *h < hHintCount ? hr::kHitHHint : hr::kHitHLink;
  if (*v >= 0 && vEdge) hitKind = *v < vHintCount ? hr::kHitVHint : hr::kHitVLink;
  return *h >= 0 || *v >= 0;
}

// A hint may join the group only if it neither overlaps nor touches an active hint of its own
// direction. The hint itself is left out of the comparison, and inactive hints do not matter.
bool HINTREPLACETOOL::CanAddHint(int direction, int32_t index) const {
  const std::vector<uint8_t>& flags = direction == 1 ? hFlags : vFlags;
  const SHINT value = ValueOf(direction, index);
  for (size_t k = 0; k < flags.size(); ++k) {
    if (int32_t(k) == index || (flags[k] & 1) == 0) continue;
    if (hr::HintsOverlap(value, ValueOf(direction, int32_t(k)))) return false;
  }
  return true;
}

// ---- the mouse ----

void HINTREPLACETOOL::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (hintSet == nullptr || view == nullptr) return;
  GLYPH* glyph = view->glyph;
  int32_t part = 0;
  double t = 0;
  const SPOINT screen = SPOINT::Clamped(x, y);
  // The outline is tested before the hints, so where both lie under the pointer the click selects
  // a group rather than grabbing a hint.
  int32_t node = glyph->HitSegment(view->context, 3, screen,
                                   CONTOUR::kHitNodes | CONTOUR::kHitSegments, &part, &t, -1);
  if (node >= 0 && node < glyph->NodeCount()) {
    SendToViewFrame(view, WMX_UPDATEPROPERTIES, 0, reinterpret_cast<ui::LPARAM>(view));
    bool closing = false;
    // With t at 1.0 the hit is the node itself, not the segment leading to it. In a contour of
    // nodes 4 to 9, a click midway on the closing segment reports node 4, which becomes node 9
    // with closing set, place 19; a click right on node 4 keeps place 8.
    if (t != 1.0 && node == glyph->ContourStart(node)) {
      // The segment ending at a contour's first node is its closing one.
      node = glyph->ContourEnd(node);
      closing = true;
    }
    segmentStart = hr::GroupAtPlace(hintSet->replaceTable, hr::PlaceOfNode(node, closing));
    Redraw();
    return;
  }
  const bool ctrl = (flags & ui::mk::kControl) != 0;
  struct Probe {
    int kind;
    int direction;
    bool link;
  };
  // The first hit wins, so hints come before links and horizontal before vertical. With Ctrl the
  // hit only goes to the properties message; without it the undo step is taken and the tool for
  // that element is pushed.
  for (const Probe& p :
       {Probe{4, 1, false}, Probe{5, 2, false}, Probe{12, 1, true}, Probe{13, 2, true}}) {
    int32_t edge = 0;
    const int32_t index =
        p.link ? hintSet->HitLink(view->context, glyph, 3, screen, p.direction, &edge)
               : hintSet->HitHint(view->context, 3, screen, p.direction, &edge);
    if (index < 0) continue;
    if (ctrl) {
      SendToViewFrame(view, WMX_UPDATEPROPERTIES, ui::WPARAM(p.kind), ui::LPARAM(index));
      return;
    }
    UndoPoint(hr::kHintGrab);
    TOOL_ARGS args;
    args.elementIndex = index;
    args.elementSet = hintSet;
    args.option1 = edge;
    args.option2 = 0;
    const int toolClass = p.link ? (p.direction == 1 ? tool_class::kHLink : tool_class::kVLink)
                                 : (p.direction == 1 ? tool_class::kHHint : tool_class::kVHint);
    PushTool(view, toolClass, args);
    return;
  }
  SendToViewFrame(view, WMX_UPDATEPROPERTIES, 0, reinterpret_cast<ui::LPARAM>(view));
}

void HINTREPLACETOOL::OpenPopup(int32_t x, int32_t y, int32_t position) {
  CONTEXT_MENU_RECORD record;
  record.x = x;
  record.y = y;
  record.position = position;
  record.menuId = position < 0 ? -1 : hr::kPopupMenu;
  // The record lives on this stack frame, so its address is valid only during the call and must
  // not be kept by the receiver.
  SendToViewFrame(view, WMX_CONTEXTMENU, 2, reinterpret_cast<ui::LPARAM>(&record));
}

void HINTREPLACETOOL::OnRButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (hintSet == nullptr || view == nullptr) return;
  GLYPH* glyph = view->glyph;
  int32_t part = 0;
  double t = 0;
  const uint32_t saved = view->context.flags;
  // The flag is set for this one hit test only, and the saved flags go back before any path can
  // leave the method.
  view->context.flags |= 1;
  const int32_t node =
      glyph->HitSegment(view->context, 3, SPOINT::Clamped(x, y), CONTOUR::kHitNodes, &part, &t, -1);
  view->context.flags = saved;
  if (node >= 0 && node < glyph->NodeCount()) {
    // clickedNode stays for the menu command, while markedNode is only for drawing and is cleared
    // when the menu closes. The same split holds for hitH and hitV against markedH and markedV.
    clickedNode = markedNode = node;
    clickedPoint = hintSet->FindReplacePoint(node);
    Redraw();
    OpenPopup(x, y, clickedPoint < 0 ? hr::kPopupAddPoint : hr::kPopupRemovePoint);
    return;
  }
  hitKind = -1;
  // Refreshes the flags for the selected group, which the hit tests, CanAddHint and the lookup
  // below all read.
  MarkActiveHints();
  int32_t h = -1, v = -1;
  if (!HitBands(x, y, hr::BandFilter::kAll, &h, &v)) {
    OpenPopup(x, y, -1);
    return;
  }
  const bool ctrl = (flags & ui::mk::kControl) != 0;
  // Leaves at most one direction chosen: where a horizontal and a vertical hint cross, the
  // horizontal one is taken, or the vertical one with Ctrl.
  auto choose = [&](int32_t ch, int32_t cv) {
    if (ch >= 0 && cv >= 0) {
      if (ctrl)
        ch = -1;
      else
        cv = -1;
    }
    hitH = markedH = ch;
    hitV = markedV = cv;
  };
  choose(h, v);
  // A hit on an edge concerns the hint itself and works without a program. A hit inside a band
  // concerns membership in the selected group, so it needs a table with records.
  if (hitKind >= 0) {
    InvalidateMarked();
    OpenPopup(x, y, hr::kPopupHint);
    return;
  }
  if (hintSet->replaceTable.count == 0) return;
  const int direction = hitH >= 0 ? 1 : 2;
  const int32_t index = hitH >= 0 ? hitH : hitV;
  const std::vector<uint8_t>& fl = direction == 1 ? hFlags : vFlags;
  if ((fl[size_t(index)] & 1) != 0) {
    InvalidateMarked();
    OpenPopup(x, y, hr::kPopupRemoveHint);
    return;
  }
  if (CanAddHint(direction, index)) {
    InvalidateMarked();
    OpenPopup(x, y, hr::kPopupAddHint);
    return;
  }
  // The narrowest band here is inactive and conflicts with an active one, so it cannot be added.
  // The search is repeated among the active bands alone, and removal is offered if one of them
  // lies under the pointer.
  if (HitBands(x, y, hr::BandFilter::kActive, &h, &v)) {
    choose(h, v);
    InvalidateMarked();
    OpenPopup(x, y, hr::kPopupRemoveHint);
    return;
  }
  hitH = hitV = markedH = markedV = -1;
}

void HINTREPLACETOOL::InvalidateMarked() {
  if (view == nullptr) return;
  const ui::Rect client = view->GetClientRect();
  bool any = false;
  if (markedH >= 0) {
    const hr::BAND b = BandOf(1, markedH);
    // The margin covers the pixels around the band: 100 to 120 gives 98 to 123, and as the far
    // side of a rectangle is exclusive, 2 pixels are covered on each side.
    ui::Rect r{client.left, b.low - 2, client.right, b.high + 3};
    view->Invalidate(&r);
    any = true;
  }
  if (markedV >= 0) {
    const hr::BAND b = BandOf(2, markedV);
    ui::Rect r{b.low - 2, client.top, b.high + 3, client.bottom};
    view->Invalidate(&r);
    any = true;
  }
  // Paints at once, so the mark is on screen before the menu opens.
  if (any) view->Update();
}

void HINTREPLACETOOL::OnExitMenuLoop() {
  if (markedNode >= 0) {
    markedNode = -1;
    Redraw();
  }
  if (markedH >= 0 || markedV >= 0) {
    // The bands are computed from markedH and markedV, so they are invalidated before the indices
    // are cleared. The hit indices stay for OnToolCommand.
    InvalidateMarked();
    markedH = markedV = -1;
    Redraw();
  }
}

// ---- the commands ----

void HINTREPLACETOOL::InsertHint(int16_t type, int32_t index) {
  EXARRAY<REPLACERECORD>& table = hintSet->replaceTable;
  const REPLACERECORD record{type, index};
  // The record goes to the front of the selected group, or to the end of the table when the group
  // starts there, as it does in an empty table.
  if (segmentStart >= table.count)
    table.Append(&record, 1);
  else
    table.InsertAt(&record, segmentStart, 1);
}

void HINTREPLACETOOL::RemoveHint(int16_t type, int32_t index) {
  EXARRAY<REPLACERECORD>& table = hintSet->replaceTable;
  const int32_t at = hintSet->FindReplaceRecord(type, index, segmentStart);
  if (at < 0) return;
  table.RemoveAt(at, 1, true);
  // Once its last record is gone the program is cleared, and Draw then treats every hint as in
  // force.
  if (table.count == 0) hintSet->ClearReplaceTable();
  Redraw();
}

// After an edit of the replacement program: the hints in force again, the
// view and the other windows told, the preview rewritten.
void HINTREPLACETOOL::ProgramChanged() {
  GatherHintLists();
  Redraw();
  TellGlyphChanged();
  WritePreviewFont(false);
}

void HINTREPLACETOOL::OnToolCommand(uint32_t id, uint32_t) {
  if (view == nullptr || !view->HasGlyph()) return;
  GLYPH* glyph = view->glyph;
  switch (id) {
    case hr::kAutoReplace:
      UndoPoint(hr::kProgramChange);
      glyph->AutoReplace();
      // An index into the former table says nothing about the new one, so the first group is
      // selected.
      segmentStart = 0;
      ProgramChanged();
      break;
    case hr::kShowPreview:
      ShowPreview(!IsPreviewShown());
      break;
    case hr::kHStem3:
      glyph->flags ^= hr::kHStem3Flag;
      TellGlyphChanged();
      break;
    case hr::kVStem3:
      glyph->flags ^= hr::kVStem3Flag;
      TellGlyphChanged();
      break;
    case hr::kHintProperties:
      // Links are numbered from 0 in their own list, so the hint count is taken off: with 3
      // horizontal hints, hitH 4 is sent as link 1.
      SendToViewFrame(view, WMX_UPDATEPROPERTIES, ui::WPARAM(hitKind),
                      ui::LPARAM(hitKind == hr::kHitHHint   ? hitH
                                 : hitKind == hr::kHitVHint ? hitV
                                 : hitKind == hr::kHitHLink ? hitH - hHintCount
                                                            : hitV - vHintCount));
      break;
    case hr::kDeleteHint: {
      if (hintSet == nullptr || hitKind < 0) break;
      UndoPoint(hr::kProgramChange);
      if (hitKind == hr::kHitHHint)
        hintSet->hhints.RemoveAt(hitH, 1, true);
      else if (hitKind == hr::kHitVHint)
        hintSet->vhints.RemoveAt(hitV, 1, true);
      else if (hitKind == hr::kHitHLink && hintSet->hlinks)
        hintSet->hlinks->RemoveAt(hitH - hHintCount, 1, true);
      else if (hitKind == hr::kHitVLink && hintSet->vlinks)
        hintSet->vlinks->RemoveAt(hitV - vHintCount, 1, true);
      // The table names hints by index, and removing one shifts those behind it. The program is
      // therefore worked out anew, not patched, before the lists are gathered.
      glyph->AutoReplace();
      glyph->UpdateHintFlags();
      GatherHintLists();
      // The stored indices could now name another hint, so all of them are dropped.
      hitH = hitV = markedH = markedV = hitKind = -1;
      Redraw();
      TellGlyphChanged();
      break;
    }
    case hr::kReverseHint:
      if (hintSet == nullptr || hitKind < 0) break;
      UndoPoint(hr::kProgramChange);
      // hitKind has one value, so at most one of these four calls runs.
      if (hitKind == hr::kHitHHint) hintSet->FlipHint(hitH, 1);
      if (hitKind == hr::kHitVHint) hintSet->FlipHint(hitV, 2);
      if (hitKind == hr::kHitHLink) hintSet->CheckLink(hitH - hHintCount, 1, 1);
      if (hitKind == hr::kHitVLink) hintSet->CheckLink(hitV - vHintCount, 2, 1);
      GatherHintLists();
      Redraw();
      TellGlyphChanged();
      break;
    case hr::kRemovePoint: {
      if (hintSet == nullptr) break;
      UndoPoint(hr::kProgramChange);
      // The builder gets pointers into hBands and vBands, so it must finish before ProgramChanged,
      // which refills both lists.
      REPLACE_BUILDER builder(glyph, hBands.data(), vBands.data(), hCount, vCount);
      const int32_t at = builder.RemoveReplacePoint(clickedPoint);
      // Selects the group the builder reports. This comes before ProgramChanged, whose gathering
      // checks the new start against the table.
      if (at >= 0 && clickedPoint >= 0) segmentStart = at;
      ProgramChanged();
      break;
    }
    case hr::kAddPoint: {
      if (hintSet == nullptr) break;
      UndoPoint(hr::kProgramChange);
      REPLACE_BUILDER builder(glyph, hBands.data(), vBands.data(), hCount, vCount);
      const int32_t at = builder.AddReplacePoint(clickedNode);
      // For node 0 the selected group stays as it was.
      if (at >= 0 && clickedNode > 0) segmentStart = at;
      ProgramChanged();
      break;
    }
    case hr::kAddHHint:
    case hr::kAddVHint: {
      const bool horizontal = id == hr::kAddHHint;
      const int32_t index = horizontal ? hitH : hitV;
      if (hintSet == nullptr || index < 0) break;
      UndoPoint(hr::kProgramChange);
      // The index counts links behind hints, the same numbering that MarkActiveHints uses for its
      // flags, so links can be added to a group as well.
      InsertHint(horizontal ? REPLACERECORD::kHorizontal : REPLACERECORD::kVertical, index);
      ProgramChanged();
      break;
    }
    case hr::kRemoveHHint:
    case hr::kRemoveVHint: {
      const bool horizontal = id == hr::kRemoveHHint;
      const int32_t index = horizontal ? hitH : hitV;
      if (hintSet == nullptr || index < 0) break;
      UndoPoint(hr::kProgramChange);
      RemoveHint(horizontal ? REPLACERECORD::kHorizontal : REPLACERECORD::kVertical, index);
      ProgramChanged();
      break;
    }
    case hr::kPreviewSize:
      if (previewFrame_) previewFrame_->panel().Redraw();
      break;
    case hr::kPreviewUpdate:
      if (previewShown) WritePreviewFont(false);
      break;
    default:
      break;
  }
}

void HINTREPLACETOOL::OnUpdatePopupCommand(uint32_t id, int* enable, int* check) {
  int on = 0;
  switch (id) {
    case hr::kDeleteHint:
    case hr::kHintProperties:
    case hr::kReverseHint:
    case hr::kRemovePoint:
    case hr::kAddPoint:
    case hr::kCancelMenu:
      on = 1;
      break;
    case hr::kAddHHint:
    // The right click leaves only one of hitH and hitV set, so the menu offers the command of one
    // direction and greys out the other.
    case hr::kRemoveHHint:
      on = hitH >= 0;
      break;
    case hr::kAddVHint:
    case hr::kRemoveVHint:
      on = hitV >= 0;
      break;
    default:
      break;
  }
  if (enable != nullptr) *enable = on;
  if (check != nullptr) *check = 0;
}

void HINTREPLACETOOL::OnUpdateToolCommand(uint32_t id, int* enable, int* check) {
  int on = 0, checked = 0;
  const GLYPH* glyph = view != nullptr ? view->glyph : nullptr;
  switch (id) {
    case hr::kAutoReplace:
      on = 1;
      break;
    case hr::kHStem3:
      on = 1;
      checked = glyph != nullptr && (glyph->flags & hr::kHStem3Flag) != 0;
      break;
    case hr::kVStem3:
      on = 1;
      checked = glyph != nullptr && (glyph->flags & hr::kVStem3Flag) != 0;
      break;
    case hr::kShowPreview:
      on = 1;
      checked = IsPreviewShown();
      break;
    default:
      break;
  }
  if (enable != nullptr) *enable = on;
  if (check != nullptr) *check = checked;
}

// ---- the glyph's notices ----

void HINTREPLACETOOL::BeforeGlyphReplace(int32_t) {
  // The glyph owns the hint set, so the pointer must be dropped before the glyph is replaced.
  // While it is null the mouse handlers return at once; AfterGlyphReplace fills everything again
  // through Start.
  RemovePreviewFont();
  hBands.clear();
  vBands.clear();
  hintSet = nullptr;
}

void HINTREPLACETOOL::AfterGlyphReplace() {
  Start();
}

void HINTREPLACETOOL::OnMasterChanged() {
  // The master is copied when the lists are gathered, so ValueOf would go on reading the former
  // master without this.
  GatherHintLists();
  Redraw();
}

void HINTREPLACETOOL::OnBlendChanged() {
  WritePreviewFont(false);
}

void HINTREPLACETOOL::OnGlyphChanged() {
  GatherHintLists();
  WritePreviewFont(false);
  Redraw();
}

void HINTREPLACETOOL::Broadcast(int code) {
  barVisible = code != 0;
  ShowToolBar(code != 0);
  // The request in previewShown is not changed here, so a preview hidden along with the tool
  // returns when the code is nonzero again. Its font is then written with force.
  if (previewFrame_ && previewShown) {
    previewFrame_->panel().SetVisible(code != 0);
    if (code != 0) WritePreviewFont(true);
  }
  if (previous != nullptr) previous->Broadcast(code);
}

void HINTREPLACETOOL::Apply() {
  done = 1;
  // The messages go out before Pop, because the view and the tool's members should not be needed
  // after it.
  if (view != nullptr && view->HasGlyph()) {
    view->glyph->UpdateHintFlags();
    TellGlyphChanged();
    if (ui::Window* main = ui::MainWindow()) main->Post(WMX_REFRESHPANELS, 0, 0);
    SendToViewFrame(view, WMX_HIDETOOLPANEL, 0, 0);
  }
  Pop();
}

void HINTREPLACETOOL::Cancel() {
  // The edits were made on the glyph itself as they happened, so there is nothing to throw away
  // here, and ending the tool takes the same path as Apply.
  done = 1;
  Apply();
}

// ---- drawing ----

void HINTREPLACETOOL::Draw(CANVAS* canvas) {
  if (!busy || view == nullptr || !view->HasGlyph() || canvas == nullptr) return;
  GEOMCONTEXT& context = view->context;
  // The view's flags are replaced for the whole painting, keeping only the zone bit, and put back
  // on the last line. A return added in between would leave the view with the paint flags.
  savedViewFlags = context.flags;
  context.flags = hr::kPaintFlags | (savedViewFlags & hr::kZonesShown);
  const ui::Rect client = view->GetClientRect();
  if ((context.flags & hr::kZonesShown) != 0)
    DrawAlignmentZones(context, *canvas, view->font, ClientBox(client));
  GLYPH* glyph = view->glyph;
  GLYPHPAINTER& painter = view->painter;
  // Besides giving the node range, this fills the flags that the edge lines below depend on.
  const hr::NODE_RUN run = MarkActiveHints();
  // The overlap areas.
  for (int direction : {1, 2}) {
    std::vector<SHINT> values;
    const int32_t n = direction == 1 ? hCount : vCount;
    for (int32_t k = 0; k < n; ++k)
      values.push_back(ValueOf(direction, k));
    // Filled areas come first, since the bands, lines and outline drawn later have to stay visible
    // on top.
    for (const auto& area : hr::OverlapAreas(values)) {
      const int32_t a =
          direction == 1 ? context.ToScreenY(area.first) : context.ToScreenX(area.first);
      const int32_t b =
          direction == 1 ? context.ToScreenY(area.second) : context.ToScreenX(area.second);
      const IRECT r =
          direction == 1 ? IRECT{client.left - 2, std::min(a, b), client.right + 2, std::max(a, b)}
                         : IRECT{std::min(a, b), client.top - 2, std::max(a, b), client.bottom + 2};
      canvas->FillLightYellow(r);
    }
  }
  // Every band, dotted.
  for (int direction : {1, 2}) {
    const int32_t n = direction == 1 ? hCount : vCount;
    for (int32_t k = 0; k < n; ++k) {
      // The hint that the painter holds as being edited is left out, here and among the edge
      // lines. Entry 0 is the horizontal one, entry 1 the vertical one.
      if (painter.editedHintSet == hintSet && painter.editedHint[direction - 1] == k) continue;
      const hr::BAND b = BandOf(direction, k);
      // Reaching 2 pixels past the client area keeps the short sides of the frame out of sight.
      // The extra pixel after b.high makes up for the exclusive far side.
      const IRECT r = direction == 1 ? IRECT{client.left - 2, b.low, client.right + 2, b.high + 1}
                                     : IRECT{b.low, client.top - 2, b.high + 1, client.bottom + 2};
      canvas->DrawFocusRect(r, true);
    }
  }
  const bool program = hintSet != nullptr && hintSet->replaceTable.count > 0;
  // The edge lines of the hints in force (of every hint without a program).
  canvas->SaveDC();
  canvas->SelectPen(SharedPen(15));
  for (int direction : {1, 2}) {
    const int32_t n = direction == 1 ? hCount : vCount;
    const std::vector<uint8_t>& fl = direction == 1 ? hFlags : vFlags;
    for (int32_t k = 0; k < n; ++k) {
      if (program && (fl[size_t(k)] & 1) == 0) continue;
      if (painter.editedHintSet == hintSet && painter.editedHint[direction - 1] == k) continue;
      const hr::BAND b = BandOf(direction, k);
      for (int32_t c : {b.low, b.high}) {
        if (direction == 1)
          canvas->HLine(client.left - 1, client.right + 1, c);
        else
          canvas->VLine(client.top - 1, client.bottom + 1, c);
      }
    }
  }
  canvas->RestoreDC();
  // The components in their own pen, then the glyph's own outline.
  painter.DrawOutline(context, *canvas, SharedPen(12), &view->font->glyphs, false, 0);
  painter.DrawOutline(context, *canvas, SharedPen(program ? 1 : 7), nullptr, false, 0);
  painter.DrawDirections(context, *canvas, nullptr);
  if (program) {
    // Drawn over the outline above, so the selected group's nodes stand out from the rest.
    painter.DrawNodeRange(context, *canvas, run.first, run.last, 0, 0, SharedPen(0));
    if (run.closingOf >= 0) {
      // The closing segment ends at the contour's first node, so it is drawn as a range of that
      // single node. For a contour of nodes 4 to 9, closingOf 9 draws 4 to 4, while the run itself
      // begins at 10.
      const int32_t start = glyph->ContourStart(run.closingOf);
      painter.DrawNodeRange(context, *canvas, start, start, 0, 0, SharedPen(0));
    }
  }
  painter.DrawContourNumbers(context, *canvas, 0);
  if (program) {
    gfx::Bitmap* marker = SharedBitmap(7);
    for (int32_t p = 0; p < hintSet->replaceTable.count; ++p) {
      const REPLACERECORD& r = hintSet->replaceTable.data()[p];
      if (r.type != REPLACERECORD::kPoint) continue;
      const int32_t node = hr::PointNode(glyph, r.index);
      // A point past the last node ends the loop, since the points stand in rising order and later
      // ones would lie further out still.
      if (node < 0) break;
      const IPOINT at = glyph->GetSegment(context, node, 0, 1.0);
      const int32_t sx = context.ToScreenX(at.x);
      const int32_t sy = context.ToScreenY(at.y);
      if (marker != nullptr) {
        // The bitmap holds two pictures of 16 by 13 one above the other. The lower one is combined
        // with AND to clear the marker's shape, then the upper one with OR to fill it in, so the
        // surroundings show through; the order cannot be swapped.
        canvas->BlitBitmap(marker, sx, sy, 16, 13, 0, 13, gfx::rop::kSrcAnd);
        canvas->BlitBitmap(marker, sx, sy, 16, 13, 0, 0, gfx::rop::kSrcPaint);
      }
    }
  }
  // The marks of the right click come last and so lie above everything else; OnExitMenuLoop takes
  // them away.
  if (markedH >= 0) {
    const hr::BAND b = BandOf(1, markedH);
    painter.DrawHintBand(context, *canvas, 1, b.low, b.high, ClientBox(client));
  }
  if (markedV >= 0) {
    const hr::BAND b = BandOf(2, markedV);
    painter.DrawHintBand(context, *canvas, 2, b.low, b.high, ClientBox(client));
  }
  if (markedNode >= 0 && markedNode < glyph->NodeCount())
    painter.MarkNode(context, *canvas, markedNode);
  context.flags = savedViewFlags;
}

void RegisterHintReplaceTool() {
  // Making and starting are registered separately, because Start can pop the tool, which needs it
  // to be fully made first.
  RegisterToolMaker(tool_class::kType1Hinting, MakeHintReplace);
  RegisterToolStartStep(tool_class::kType1Hinting, StartHintReplace);
}
