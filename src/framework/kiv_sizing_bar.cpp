// The sizing bar's sizes, its row's negotiation, edge drags and expanding.
#include "framework/kiv_sizing_bar.h"

#include <algorithm>
#include <limits>

#include "framework/kiv_toolbar.h"
#include "platform/controls_bars.h"
#include "platform/docking.h"
#include "platform/frame.h"
#include "resources/resources.h"

bool CKIVSizingControlBar::s_bDrawText = true;
bool CKIVSizingControlBar::s_bGradient = true;
bool CKIVSizingControlBar::s_bHideExpandWhenAlone = false;

namespace {

// The tool ids of the caption buttons' tooltips (Hide, then Expand).
constexpr uintptr_t kScbHideToolId = 1;
constexpr uintptr_t kScbExpandToolId = 2;
// The view keeps this much when a bar grows towards it.
constexpr int kScbViewKeeps = 4;

std::vector<CKIVSizingControlBar*>& ScbBarList() {
  static std::vector<CKIVSizingControlBar*> bars;
  return bars;
}

// Every sizing bar window, for repainting them all; kept apart from the bar
// list because a bar leaves the two at different moments of its end.
std::vector<ui::Window*>& ScbBarWindows() {
  static std::vector<ui::Window*> windows;
  return windows;
}

template <typename T>
void ScbErase(std::vector<T>& list, T item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

bool ScbIsSideDockBarId(int id) {
  return id == ui::idw::kDockBarTop || id == ui::idw::kDockBarLeft ||
         id == ui::idw::kDockBarRight || id == ui::idw::kDockBarBottom;
}

// Sums of sizes come from the profile and from callers; they are added in
// 64 bits and brought back into an int.
int ScbClamp(int64_t v) {
  return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(),
                                 std::numeric_limits<int>::max()));
}

int& ScbAlong(gfx::Size& s, bool horizontal) {
  return horizontal ? s.cx : s.cy;
}
int ScbAlong(const gfx::Size& s, bool horizontal) {
  return horizontal ? s.cx : s.cy;
}
int& ScbAcross(gfx::Size& s, bool horizontal) {
  return horizontal ? s.cy : s.cx;
}
int ScbAcross(const gfx::Size& s, bool horizontal) {
  return horizontal ? s.cy : s.cx;
}

// Whether the edge lies between two bars of the row (left or right in a
// horizontal row, top or bottom in a vertical one) rather than towards the
// frame's view.
bool ScbEdgeBetweenBars(ui::LRESULT edge, bool horizontal) {
  return horizontal ? (edge == ui::ht::kLeft || edge == ui::ht::kRight)
                    : (edge == ui::ht::kTop || edge == ui::ht::kBottom);
}

// The bar of the row across an edge between bars from `self`: the one
// before it for a left or top edge, the one after for a right or bottom
// edge; null at the row's ends or when `self` is not in the row.
CKIVSizingControlBar* ScbNeighbourAcross(const std::vector<CKIVSizingControlBar*>& row,
                                         const CKIVSizingControlBar* self, ui::LRESULT edge) {
  const auto it = std::find(row.begin(), row.end(), self);
  if (it == row.end()) return nullptr;
  if (edge == ui::ht::kLeft || edge == ui::ht::kTop) return it != row.begin() ? *(it - 1) : nullptr;
  return it + 1 != row.end() ? *(it + 1) : nullptr;
}

// Repaints the window's non-client area on the next paint.
void ScbRedrawFrame(ui::Window* w) {
  w->SetWindowPos(nullptr, 0, 0, 0, 0,
                  ui::swp::kNoMove | ui::swp::kNoSize | ui::swp::kNoZOrder |
                      ui::swp::kNoActivate | ui::swp::kFrameChanged);
}

}  // namespace

gfx::Size CKIVSCBButton::GetSize() const {
  return hidden ? gfx::Size{0, 0} : gfx::Size{13, 13};
}
gfx::Rect CKIVSCBButton::GetRect() const {
  const gfx::Size s = GetSize();
  return {position.x, position.y, position.x + s.cx, position.y + s.cy};
}

CKIVSizingControlBar::CKIVSizingControlBar() {
  m_Buttons[0].hitTest = KIVCaptionButtonState::kHide;
  m_Buttons[0].tooltipId = kHideTip;
  m_Buttons[1].hitTest = KIVCaptionButtonState::kExpand;
  m_Buttons[1].tooltipId = kExpandTip;
  for (CKIVSCBButton& button : m_Buttons) button.owner = this;
}

CKIVSizingControlBar::~CKIVSizingControlBar() {
  // Destroyed while the object is whole, so that the destroy message still
  // reaches this class and the bar leaves its lists; a bar deleted without
  // a window leaves them here.
  Destroy();
  ScbErase(ScbBarList(), this);
  ScbErase<ui::Window*>(ScbBarWindows(), this);
}

const ui::RuntimeClass* CKIVSizingControlBar::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CKIVSizingControlBar", nullptr, 1, {});
  return cls;
}

const std::vector<CKIVSizingControlBar*>& CKIVSizingControlBar::AllBars() {
  return ScbBarList();
}

// ---------------------------------------------------------------------------
// Creation and sizes.

bool CKIVSizingControlBar::Create(const std::string& title, ui::Window* parent,
                                  gfx::Size defaultSize, bool hasCaption, int id,
                                  uint32_t style) {
  constexpr uint32_t kBarBits = 0xFFFF | ui::cbrs::kGripper;
  m_szHorz = m_szVert = m_szFloat = defaultSize;
  m_cyGripper = hasCaption ? std::max(KIVGlobal().nTextHeightHorz, 12) : 0;
  m_nEdgeFlags |= kEdgesInUse;
  if (!CreateBar(parent, (style & ~kBarBits) | ui::ws::kClipChildren, style & kBarBits, id, title))
    return false;
  SetBarStyle(GetBarStyle() | ui::cbrs::kSizeDynamic);
  return true;
}

void CKIVSizingControlBar::SetMinSize(int cx, int cy) {
  m_szMin = {cx, cy};
  m_szFloat.cx = std::max(m_szFloat.cx, cx);
  m_szFloat.cy = std::max(m_szFloat.cy, cy);
}

void CKIVSizingControlBar::SetMaxSize(int cx, int cy) {
  m_szMax = {cx, cy};
  if (cx > 0) m_szFloat.cx = std::min(m_szFloat.cx, cx);
  if (cy > 0) m_szFloat.cy = std::min(m_szFloat.cy, cy);
}

void CKIVSizingControlBar::EnableDocking(uint32_t dockStyle) {
  ui::ControlBar::EnableDocking(dockStyle);
  // The framework's context also resizes a floating frame from its corners.
  if (!m_pDockContext) m_pDockContext = std::make_unique<CKIVDockContext>(this);
}

int CKIVSizingControlBar::OnCreate() {
  if (std::find(ScbBarList().begin(), ScbBarList().end(), this) == ScbBarList().end())
    ScbBarList().push_back(this);
  if (std::find(ScbBarWindows().begin(), ScbBarWindows().end(), this) ==
      ScbBarWindows().end())
    ScbBarWindows().push_back(this);

  m_pToolTip = std::make_unique<ui::ToolTip>();
  if (m_pToolTip->Create(this)) {
    m_pToolTip->Activate(true);
    const uintptr_t ids[] = {kScbHideToolId, kScbExpandToolId};
    for (int i = 0; i < 2; ++i) {
      ui::ToolInfo tool;
      tool.window = this;
      tool.id = ids[i];
      tool.text = res::LoadText(int32_t(m_Buttons[i].tooltipId));
      m_pToolTip->AddTool(tool);
    }
  }
  KIVGlobalData& global = KIVGlobal();
  global.StretchCursor();
  global.StretchVertCursor();
  // The workspace finds the sizing bars through the framework's services.
  CKIVToolBar::InstallBarServices();
  return 0;
}

void CKIVSizingControlBar::OnDestroyBar() {
  ScbErase(ScbBarList(), this);
  ScbErase<ui::Window*>(ScbBarWindows(), this);
  if (m_bTracking) {
    m_bTracking = false;
    if (ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();
  }
  if (m_pToolTip && ui::IsWindow(m_pToolTip.get())) m_pToolTip->Destroy();
}

void CKIVSizingControlBar::OnWindowPosChanging(ui::WindowPos* pos) {
  // The non-client area depends on the bar's place in its row, so it is
  // worked out afresh on every move.
  pos->flags |= ui::swp::kFrameChanged;
  ui::ControlBar::WindowProc(ui::msg::kWindowPosChanging, 0, reinterpret_cast<ui::LPARAM>(pos));
  ui::Window* parent = GetParent();
  m_nDockBarID = parent != nullptr ? parent->id() : 0;
  if ((pos->flags & ui::swp::kShowWindow) && !IsFloating()) m_bJustShown = true;
}

void CKIVSizingControlBar::OnWindowPosChanged() {
  // Docking re-parents the bar without always moving it.
  ui::Window* parent = GetParent();
  m_nDockBarID = parent != nullptr ? parent->id() : 0;
}

bool CKIVSizingControlBar::IsFloating() const {
  return !ScbIsSideDockBarId(m_nDockBarID);
}
bool CKIVSizingControlBar::IsHorzDocked() const {
  return m_nDockBarID == ui::idw::kDockBarTop || m_nDockBarID == ui::idw::kDockBarBottom;
}
bool CKIVSizingControlBar::IsVertDocked() const {
  return m_nDockBarID == ui::idw::kDockBarLeft || m_nDockBarID == ui::idw::kDockBarRight;
}

void CKIVSizingControlBar::DisableChildren(bool disable) {
  for (ui::Window* child : Children()) child->Enable(!disable);
}

// ---------------------------------------------------------------------------
// The row.

namespace {

ui::DockBar* ScbDockBarOf(const ui::ControlBar* bar) {
  return dynamic_cast<ui::DockBar*>(bar->GetParent());
}

// The bars of the row holding `bar` (all of them, shown or not).
std::vector<ui::ControlBar*> ScbRowHolding(const ui::ControlBar* bar) {
  ui::DockBar* dock = ScbDockBarOf(bar);
  if (dock == nullptr) return {};
  for (auto& row : dock->Rows())
    if (std::find(row.begin(), row.end(), bar) != row.end()) return row;
  return {};
}

}  // namespace

std::vector<ui::ControlBar*> CKIVSizingControlBar::GetRowBars() const {
  std::vector<ui::ControlBar*> bars;
  for (ui::ControlBar* bar : ScbRowHolding(this))
    if (bar->IsVisibleForLayout()) bars.push_back(bar);
  return bars;
}

std::vector<CKIVSizingControlBar*> CKIVSizingControlBar::GetRowSizingBars() const {
  std::vector<CKIVSizingControlBar*> bars;
  for (ui::ControlBar* bar : GetRowBars())
    if (auto* sizing = dynamic_cast<CKIVSizingControlBar*>(bar)) bars.push_back(sizing);
  return bars;
}

bool CKIVSizingControlBar::IsFirstInRow() const {
  for (ui::ControlBar* bar : ScbRowHolding(this)) {
    if (bar == this) return true;
    if (bar->IsVisibleForLayout()) return false;
  }
  return true;
}

bool CKIVSizingControlBar::IsLastInRow() const {
  const std::vector<ui::ControlBar*> row = ScbRowHolding(this);
  for (auto it = row.rbegin(); it != row.rend(); ++it) {
    if (*it == this) return true;
    if ((*it)->IsVisibleForLayout()) return false;
  }
  return true;
}

int CKIVSizingControlBar::AvailableLength(bool horizontal) const {
  gfx::Rect rect;
  if (ui::DockBar* dock = ScbDockBarOf(this)) rect = dock->layoutRect();
  if (rect.IsEmpty())
    if (auto* frame = dynamic_cast<ui::Window*>(GetDockSite()); ui::IsWindow(frame))
      rect = frame->GetClientRect();
  return horizontal ? rect.Width() : rect.Height() - 2;
}

bool CKIVSizingControlBar::NegotiateSpace(int length, bool horizontal) {
  ui::DockBar* dock = ScbDockBarOf(this);
  if (dock == nullptr) return true;

  int64_t available = length;
  std::vector<CKIVSizingControlBar*> bars;
  for (ui::ControlBar* bar : GetRowBars()) {
    if (auto* sizing = dynamic_cast<CKIVSizingControlBar*>(bar)) {
      bars.push_back(sizing);
      continue;
    }
    const gfx::Rect r = bar->GetWindowRect();
    available -= horizontal ? r.Width() : r.Height();
  }
  if (bars.empty()) return true;

  int64_t needed = 2;
  for (CKIVSizingControlBar* bar : bars) needed += ScbAlong(bar->m_szMin, horizontal);
  // Too short for every minimum: the bar goes to a row of its own rather
  // than overlap its neighbours (a bar alone keeps its row).
  if (available < needed && dock->MoveToOwnRowAfter(this)) return false;

  int thickness = 0;
  for (CKIVSizingControlBar* bar : bars)
    thickness = std::max(thickness, ScbAcross(horizontal ? bar->m_szHorz : bar->m_szVert, horizontal));
  for (CKIVSizingControlBar* bar : bars)
    ScbAcross(horizontal ? bar->m_szHorz : bar->m_szVert, horizontal) = thickness;

  // The difference is dealt out one pixel a bar in turn, in row order; a
  // bar just shown keeps its length, and none shrinks below its minimum.
  // Whole rounds are given at once, so a large difference costs no more
  // than a small one.
  int64_t total = 0;
  for (CKIVSizingControlBar* bar : bars)
    total += ScbAlong(horizontal ? bar->m_szHorz : bar->m_szVert, horizontal);
  int64_t diff = available - total;
  while (diff != 0) {
    std::vector<CKIVSizingControlBar*> takers;
    int64_t slack = std::numeric_limits<int64_t>::max();
    for (CKIVSizingControlBar* bar : bars) {
      if (bar->m_bJustShown) continue;
      const int64_t room = int64_t(ScbAlong(horizontal ? bar->m_szHorz : bar->m_szVert, horizontal)) -
                           ScbAlong(bar->m_szMin, horizontal);
      if (diff < 0 && room <= 0) continue;
      takers.push_back(bar);
      slack = std::min(slack, room);
    }
    if (takers.empty()) break;
    const int64_t count = int64_t(takers.size());
    const int64_t sign = diff > 0 ? 1 : -1;
    int64_t rounds = (diff > 0 ? diff : -diff) / count;
    if (diff < 0) rounds = std::min(rounds, slack);
    if (rounds > 0) {
      for (CKIVSizingControlBar* bar : takers) {
        int& along = ScbAlong(horizontal ? bar->m_szHorz : bar->m_szVert, horizontal);
        along = ScbClamp(along + sign * rounds);
      }
      diff -= sign * rounds * count;
      continue;
    }
    for (CKIVSizingControlBar* bar : takers) {
      if (diff == 0) break;
      int& along = ScbAlong(horizontal ? bar->m_szHorz : bar->m_szVert, horizontal);
      along = ScbClamp(along + sign);
      diff -= sign;
    }
  }
  for (CKIVSizingControlBar* bar : bars) bar->m_bJustShown = false;
  return true;
}

void CKIVSizingControlBar::AlignControlBars() {
  ui::DockBar* dock = ScbDockBarOf(this);
  if (dock == nullptr) return;
  const bool horizontal = IsHorzDocked();
  // The dock bar lays its rows out from their start, bars of the framework
  // edge to edge: the row is lined up the same way, so the next layout
  // finds every bar in place and nothing moves twice.
  int64_t along = 0;
  ui::DeferredPositions moves;
  bool moved = false;
  ui::ControlBar* previous = nullptr;
  for (ui::ControlBar* bar : GetRowBars()) {
    const gfx::Rect now = bar->GetRectInParent();
    gfx::Size size{now.Width(), now.Height()};
    if (auto* sizing = dynamic_cast<CKIVSizingControlBar*>(bar))
      size = horizontal ? sizing->m_szHorz : sizing->m_szVert;
    const int at = ScbClamp(along);
    // The dock bar puts a bar at its slot's offset unless the bar before
    // it reaches further: with none, it packs the row as lined up here.
    // (An offset of where the bar lies now would hold it there after its
    // neighbour shrinks.)
    dock->SetOffset(bar, 0);
    if ((horizontal ? now.left : now.top) != at) {
      moved = true;
      moves.Add(bar, nullptr, horizontal ? at : now.left, horizontal ? now.top : at, size.cx,
                size.cy, ui::swp::kNoZOrder | ui::swp::kNoActivate);
    }
    // Once the row shifts, each bar goes above the one before it, so that
    // a bar sliding over its neighbour is not hidden by it.
    if (moved && previous != nullptr)
      moves.Add(previous, bar, 0, 0, 0, 0,
                ui::swp::kNoMove | ui::swp::kNoSize | ui::swp::kNoActivate);
    along += ScbAlong(size, horizontal);
    previous = bar;
  }
  moves.Apply();
  if (moved)
    if (ui::ControlBarSite* site = GetDockSite()) site->DelayRecalcLayout();
}

// ---------------------------------------------------------------------------
// The layout.

ui::Size CKIVSizingControlBar::CalcFixedLayout(bool stretch, bool horizontal) {
  if (stretch)
    return horizontal ? ui::Size{32767, m_szHorz.cy} : ui::Size{m_szVert.cx, 32767};

  const std::vector<CKIVSizingControlBar*> row = GetRowSizingBars();
  bool otherExpanded = false;
  for (CKIVSizingControlBar* bar : row)
    if (bar != this && bar->m_bExpanded) otherExpanded = true;
  m_bAloneInRow = row.size() < 2;

  const int length = AvailableLength(horizontal);
  if (IsVisibleForLayout() && !IsFloating() && m_bNegotiate && !row.empty() &&
      row.front() == this && NegotiateSpace(length, horizontal))
    AlignControlBars();
  m_bNegotiate = false;

  gfx::Size size = horizontal ? m_szHorz : m_szVert;
  if (IsVertDocked() && m_szMax.cx > 0) size.cx = std::min(size.cx, m_szMax.cx);
  if (IsHorzDocked() && m_szMax.cy > 0) size.cy = std::min(size.cy, m_szMax.cy);
  size.cx = std::max(size.cx, m_szMin.cx);
  size.cy = std::max(size.cy, m_szMin.cy);

  if (m_bExpanded && !otherExpanded) {
    int64_t along = length;
    for (CKIVSizingControlBar* bar : row)
      if (bar != this) along -= ScbAlong(bar->m_szMin, horizontal);
    ScbAlong(size, horizontal) = ScbClamp(along);
  } else if (otherExpanded) {
    ScbAlong(size, horizontal) = ScbAlong(m_szMin, horizontal);
  }
  return size;
}

ui::Size CKIVSizingControlBar::CalcDynamicLayout(int32_t length, uint32_t mode) {
  // A bar may be asked before the move that tells it its dock bar.
  if (ui::Window* parent = GetParent()) m_nDockBarID = parent->id();

  if (m_bRolled && IsFloating()) {
    ui::Window* focus = ui::Window::GetFocus();
    if (focus == nullptr || (focus != this && !focus->IsChildOf(this)))
      return {m_szFloat.cx, ui::GetSystemMetric(ui::sm::kCyFrame) - 1};
  }
  // A floating frame's dock bar measures its bar as a docked one; floating,
  // the bar answers its floating size all the same.
  const bool floating = IsFloating() || ui::ControlBar::IsFloating();
  if ((mode & (ui::lm::kHorzDock | ui::lm::kVertDock)) && !floating) {
    if (length == -1) m_bNegotiate = true;
    return ui::ControlBar::CalcDynamicLayout(length, mode);
  }
  if (!(mode & (ui::lm::kMRUWidth | ui::lm::kCommit | ui::lm::kHorzDock | ui::lm::kVertDock))) {
    if (mode & ui::lm::kLengthY)
      m_szFloat.cy = length;
    else
      m_szFloat.cx = length;
    if (m_szMax.cx > 0) m_szFloat.cx = std::min(m_szFloat.cx, m_szMax.cx);
    if (m_szMax.cy > 0) m_szFloat.cy = std::min(m_szFloat.cy, m_szMax.cy);
    m_szFloat.cx = std::max(m_szFloat.cx, m_szMin.cx);
    m_szFloat.cy = std::max(m_szFloat.cy, m_szMin.cy);
  }
  return m_szFloat;
}

void CKIVSizingControlBar::OnUpdateCmdUI(ui::CommandTarget* target, bool disableIfNoHandler) {
  ui::ControlBar::OnUpdateCmdUI(target, disableIfNoHandler);
  if (!s_bDrawText || IsFloating()) return;
  ui::Window* focus = ui::Window::GetFocus();
  const bool active = focus != nullptr && focus != this && focus->IsChildOf(this);
  if (active == m_bActive) return;
  m_bActive = active;
  ScbRedrawFrame(this);
}

// ---------------------------------------------------------------------------
// Edge drags.

void CKIVSizingControlBar::StartTracking(ui::LRESULT edge) {
  if (m_bTracking || IsFloating()) return;
  SetCapture();
  // Whatever waits to be painted is painted before the tracker goes over
  // it.
  Update();
  const bool horizontal = IsHorzDocked();
  m_szOld = horizontal ? m_szHorz : m_szVert;
  m_ptOld = ui::GetCursorPos();
  m_bTracking = true;
  m_htEdge = edge;

  const std::vector<CKIVSizingControlBar*> row = GetRowSizingBars();
  m_szMinT = m_szMin;
  int64_t largestMax = 0;
  bool anyWithoutMax = false;
  for (CKIVSizingControlBar* bar : row) {
    ScbAcross(m_szMinT, horizontal) =
        std::max(ScbAcross(m_szMinT, horizontal), ScbAcross(bar->m_szMin, horizontal));
    const int max = ScbAcross(bar->m_szMax, horizontal);
    if (max <= 0)
      anyWithoutMax = true;
    else
      largestMax = std::max<int64_t>(largestMax, max);
  }
  if (anyWithoutMax) largestMax = 0;

  if (ScbEdgeBetweenBars(edge, horizontal)) {
    CKIVSizingControlBar* neighbour = ScbNeighbourAcross(row, this, edge);
    m_szMaxT = m_szOld;
    if (neighbour != nullptr) {
      const int64_t spare =
          int64_t(ScbAlong(horizontal ? neighbour->m_szHorz : neighbour->m_szVert, horizontal)) -
          ScbAlong(neighbour->m_szMin, horizontal);
      ScbAlong(m_szMaxT, horizontal) =
          ScbClamp(ScbAlong(m_szOld, horizontal) + std::max<int64_t>(spare, 0));
    }
  } else {
    // What the frame's view has left with the bars as they are now.
    gfx::Rect rest;
    auto* frame = dynamic_cast<ui::Window*>(GetDockSite());
    if (ui::IsWindow(frame)) {
      uint32_t restId = uint32_t(ui::idw::kPaneFirst);
      if (auto* frameWindow = dynamic_cast<ui::FrameWindow*>(frame))
        if (ui::Window* client = frameWindow->LayoutClient()) restId = uint32_t(client->id());
      ui::RepositionBars(frame, 0, 0xFFFF, restId, ui::repos::kQuery, &rest);
    }
    m_szMaxT = {ScbClamp(int64_t(rest.Width()) + m_szOld.cx - kScbViewKeeps),
                ScbClamp(int64_t(rest.Height()) + m_szOld.cy - kScbViewKeeps)};
    if (largestMax > 0)
      ScbAcross(m_szMaxT, horizontal) =
          ScbClamp(std::min<int64_t>(ScbAcross(m_szMaxT, horizontal), largestMax));
  }
  OnTrackInvertTracker();
}

void CKIVSizingControlBar::OnTrackUpdateSize(gfx::Point point) {
  if (!m_bTracking) return;
  const int dx = point.x - m_ptOld.x, dy = point.y - m_ptOld.y;
  int64_t cx = m_szOld.cx, cy = m_szOld.cy;
  switch (m_htEdge) {
    case ui::ht::kLeft:
      cx -= dx;
      break;
    case ui::ht::kTop:
      cy -= dy;
      break;
    case ui::ht::kRight:
      cx += dx;
      break;
    case ui::ht::kBottom:
      cy += dy;
      break;
    default:
      break;
  }
  // The minimum wins over the maximum.
  const gfx::Size next{
      ScbClamp(std::max<int64_t>(m_szMinT.cx, std::min<int64_t>(m_szMaxT.cx, cx))),
      ScbClamp(std::max<int64_t>(m_szMinT.cy, std::min<int64_t>(m_szMaxT.cy, cy)))};
  const bool horizontal = IsHorzDocked();
  gfx::Size& size = horizontal ? m_szHorz : m_szVert;
  if (next.cx == size.cx && next.cy == size.cy) return;

  OnTrackInvertTracker();
  const int grown = ScbAlong(next, horizontal) - ScbAlong(size, horizontal);
  size = next;
  const std::vector<CKIVSizingControlBar*> row = GetRowSizingBars();
  if (ScbEdgeBetweenBars(m_htEdge, horizontal)) {
    if (CKIVSizingControlBar* neighbour = ScbNeighbourAcross(row, this, m_htEdge)) {
      int& along = ScbAlong(horizontal ? neighbour->m_szHorz : neighbour->m_szVert, horizontal);
      along = ScbClamp(int64_t(along) - grown);
    }
  } else {
    for (CKIVSizingControlBar* bar : row)
      ScbAcross(horizontal ? bar->m_szHorz : bar->m_szVert, horizontal) = ScbAcross(next, horizontal);
  }
  OnTrackInvertTracker();
}

gfx::Rect CKIVSizingControlBar::TrackerRect() const {
  auto* frame = dynamic_cast<ui::Window*>(GetDockSite());
  ui::DockBar* dock = ScbDockBarOf(this);
  if (!ui::IsWindow(frame) || dock == nullptr) return {};
  const bool horizontal = IsHorzDocked();
  const gfx::Rect window = GetWindowRect();
  gfx::Rect edge;
  // A hidden edge: its strip along its side of the window.
  if (!GetEdgeRect(window, m_htEdge, &edge)) edge = EdgeStrip(window, m_htEdge, m_cxEdge);
  if (!ScbEdgeBetweenBars(m_htEdge, horizontal)) {
    // An edge towards the view runs across the whole dock bar.
    const gfx::Rect d = dock->GetWindowRect();
    if (horizontal) {
      edge.left = d.left + 1;
      edge.right = d.right - 1;
    } else {
      edge.top = d.top + 1;
      edge.bottom = d.bottom - 1;
    }
  }
  const gfx::Size now = horizontal ? m_szHorz : m_szVert;
  int dx = now.cx - m_szOld.cx, dy = now.cy - m_szOld.cy;
  // A left or top edge moves the other way to the bar's growth.
  if (m_htEdge == ui::ht::kLeft || m_htEdge == ui::ht::kTop) {
    dx = -dx;
    dy = -dy;
  }
  const gfx::Rect frameRect = frame->GetWindowRect();
  return {edge.left + dx - frameRect.left, edge.top + dy - frameRect.top,
          edge.right + dx - frameRect.left, edge.bottom + dy - frameRect.top};
}

void CKIVSizingControlBar::OnTrackInvertTracker() {
  if (!m_bTracking) return;
  auto* frame = dynamic_cast<ui::Window*>(GetDockSite());
  if (!ui::IsWindow(frame)) return;
  const gfx::Rect r = TrackerRect();
  if (r.IsEmpty()) return;
  ui::OverlayContext overlay(frame, ui::OverlayContext::Area::kWindow);
  gfx::DrawContext& dc = overlay.dc();
  dc.SetTextColor(gfx::Rgb(0, 0, 0));
  dc.SetBkColor(gfx::Rgb(255, 255, 255));
  const gfx::Brush* old = dc.SelectBrush(KIVHalftoneBrush());
  dc.PatBlt(r.left, r.top, r.Width(), r.Height(), gfx::rop::kPatInvert);
  dc.SelectBrush(old);
}

void CKIVSizingControlBar::StopTracking() {
  if (!m_bTracking) return;
  OnTrackInvertTracker();
  m_bTracking = false;
  if (ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();
  if (ui::ControlBarSite* site = GetDockSite()) site->DelayRecalcLayout();

  // A bar the drag took to the longest it could be counts as expanded.
  const bool horizontal = IsHorzDocked();
  const std::vector<CKIVSizingControlBar*> row = GetRowSizingBars();
  const int longest = ScbAlong(m_szMaxT, horizontal);
  for (CKIVSizingControlBar* bar : row) {
    const int along = ScbAlong(horizontal ? bar->m_szHorz : bar->m_szVert, horizontal);
    const bool expanded = along == longest;
    if (expanded && ScbAlong(bar->m_szOld, horizontal) == along)
      ScbAlong(bar->m_szOld, horizontal) = along / int(row.size());
    if (expanded == bar->m_bExpanded) continue;
    bar->m_bExpanded = expanded;
    bar->RedrawButton(bar->m_Buttons[1]);
  }
}

void CKIVSizingControlBar::ToggleExpand(bool toggle) {
  const std::vector<CKIVSizingControlBar*> row = GetRowSizingBars();
  if (IsFloating() || row.size() < 2) return;
  if (toggle) m_bExpanded = !m_bExpanded;

  const bool horizontal = IsHorzDocked();
  const int available = AvailableLength(horizontal);
  if (m_bExpanded) {
    for (CKIVSizingControlBar* bar : row) {
      if (bar == this || !bar->m_bExpanded) continue;
      bar->m_bExpanded = false;
      bar->m_Buttons[1].tooltipId = kExpandTip;
      if (bar->m_pToolTip && ui::IsWindow(bar->m_pToolTip.get()))
        bar->m_pToolTip->UpdateTipText(bar, kScbExpandToolId, res::LoadText(int32_t(kExpandTip)));
      bar->RedrawButton(bar->m_Buttons[1]);
    }
    for (CKIVSizingControlBar* bar : row) bar->m_szOld = horizontal ? bar->m_szHorz : bar->m_szVert;
    for (CKIVSizingControlBar* bar : row) {
      int& along = ScbAlong(horizontal ? bar->m_szHorz : bar->m_szVert, horizontal);
      // The available length of a vertical row is its height less 2
      // already.
      along = bar == this ? (horizontal ? available + 2 : available) : ScbAlong(bar->m_szMin, horizontal);
    }
  } else if (toggle) {
    for (CKIVSizingControlBar* bar : row) (horizontal ? bar->m_szHorz : bar->m_szVert) = bar->m_szOld;
  }
  m_Buttons[1].tooltipId = m_bExpanded ? kContractTip : kExpandTip;
  if (m_pToolTip && ui::IsWindow(m_pToolTip.get()))
    m_pToolTip->UpdateTipText(this, kScbExpandToolId, res::LoadText(int32_t(m_Buttons[1].tooltipId)));
  if (ui::ControlBarSite* site = GetDockSite()) site->DelayRecalcLayout();
}

// ---------------------------------------------------------------------------
// Messages.

bool CKIVSizingControlBar::PreTranslateMessage(ui::Message& message) {
  if (m_pToolTip && ui::IsWindow(m_pToolTip.get())) m_pToolTip->RelayEvent(message);
  return ui::ControlBar::PreTranslateMessage(message);
}

ui::LRESULT CKIVSizingControlBar::WindowProc(uint32_t message, ui::WPARAM wParam,
                                             ui::LPARAM lParam) {
  // A drag or a floating frame's resize started by the bar's dock context
  // takes the messages of the capture first.
  if (m_pDockContext) {
    if (m_pDockContext->resizing() &&
        m_pDockContext->HandleResizeMessage(this, message, wParam, lParam))
      return 0;
    if (m_pDockContext->dragging() && m_pDockContext->HandleMessage(this, message, wParam, lParam))
      return 0;
  }
  const gfx::Point point = ui::LParamToPoint(lParam);
  switch (message) {
    case ui::msg::kCreate: {
      const ui::LRESULT r = ui::ControlBar::WindowProc(message, wParam, lParam);
      if (r == -1) return r;
      return OnCreate();
    }
    case ui::msg::kDestroy:
      OnDestroyBar();
      break;
    case ui::msg::kNcCalcSize:
      OnNcCalcSize(reinterpret_cast<gfx::Rect*>(lParam));
      return 0;
    case ui::msg::kNcHitTest:
      return OnNcHitTest(point);
    case ui::msg::kNcPaint:
      OnNcPaint(reinterpret_cast<gfx::DrawContext*>(wParam), nullptr);
      return 0;
    case ui::msg::kWindowPosChanging:
      OnWindowPosChanging(reinterpret_cast<ui::WindowPos*>(lParam));
      return 0;
    case ui::msg::kWindowPosChanged: {
      const ui::LRESULT r = ui::ControlBar::WindowProc(message, wParam, lParam);
      OnWindowPosChanged();
      return r;
    }
    case ui::msg::kShowWindow:
      // Shown here by the platform's show, which is no move: the bar keeps
      // its length in the next negotiation as for a move that shows it. It
      // may just have been docked, with no move yet to tell it where.
      if (wParam != 0) {
        OnWindowPosChanged();
        if (!IsFloating()) m_bJustShown = true;
      }
      break;
    case ui::msg::kCaptureChanged:
      if (m_bTracking && reinterpret_cast<ui::Window*>(lParam) != this) StopTracking();
      break;
    case ui::msg::kMouseMove:
      if (m_bTracking) {
        OnTrackUpdateSize(ClientToScreen(point));
        return 0;
      }
      OnMouseMove(point);
      return 0;
    case ui::msg::kLButtonUp:
      if (m_bTracking) {
        StopTracking();
        return 0;
      }
      OnLButtonUp(point);
      return 0;
    case ui::msg::kRButtonDown:
      if (m_bTracking) {
        StopTracking();
        return 0;
      }
      OnRButtonDown(ClientToScreen(point));
      return 0;
    case ui::msg::kLButtonDown:
      if (m_bTracking) return 0;
      OnLButtonDown(point);
      return 0;
    case ui::msg::kLButtonDblClk:
      if (m_bTracking) return 0;
      OnLButtonDblClk(point);
      return 0;
    case ui::msg::kNcLButtonDown:
      if (m_bTracking) return 0;
      if (OnNcLButtonDown(ui::LRESULT(wParam), point)) return 0;
      break;
    case ui::msg::kNcLButtonDblClk:
      if (m_bTracking) return 0;
      OnNcLButtonDblClk(ui::LRESULT(wParam), point);
      return 0;
    case ui::msg::kNcMouseMove:
      OnNcMouseMove(ui::LRESULT(wParam), point);
      return 0;
    case ui::msg::kNcRButtonUp:
      if (!m_bTracking && !CKIVToolBar::IsCustomizeMode()) SendPopupMenuRequest(point);
      return 0;
    case ui::msg::kSetCursor:
      if (OnSetCursor(ui::LRESULT(int16_t(ui::LowWord(uintptr_t(lParam)))))) return 1;
      break;
    case ui::msg::kSetText: {
      const ui::LRESULT r = ui::ControlBar::WindowProc(message, wParam, lParam);
      ScbRedrawFrame(this);
      return r;
    }
    default:
      break;
  }
  return ui::ControlBar::WindowProc(message, wParam, lParam);
}
