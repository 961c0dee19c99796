// Dock bars, floating frames, the drag between them, and the saved layout
// taken from and given to a frame.
#include "platform/docking.h"

#include <algorithm>
#include <optional>

#include "settings/settings_store.h"

namespace ui {

namespace {

// The strip at a docked bar's start that starts a drag.
constexpr int32_t kGripperSize = 6;
// Asks a floating frame to go once it holds no bar (it cannot go while one
// of its own handlers runs).
constexpr uint32_t kDestroyIfEmpty = msg::kUser + 0x60;

constexpr uint32_t kSides[] = {cbrs::kAlignTop, cbrs::kAlignBottom, cbrs::kAlignLeft,
                               cbrs::kAlignRight};

ControlBarSite* SiteOf(Window* frame) {
  return dynamic_cast<ControlBarSite*>(frame);
}

Window* FrameOf(const ControlBar* bar) {
  return bar ? dynamic_cast<Window*>(bar->GetDockSite()) : nullptr;
}

DockBar* ParentDockBar(const ControlBar* bar) {
  return bar ? dynamic_cast<DockBar*>(bar->GetParent()) : nullptr;
}

// Moves a floating frame so that its caption can still be reached: its top
// on the screen and kFloatKeepVisible pixels of it across.
void KeepCaptionOnScreen(Window* mini) {
  const Size screen = GetScreenSize();
  const Rect r = mini->GetWindowRect();
  const int32_t x =
      std::max(kFloatKeepVisible - r.Width(), std::min(r.left, screen.cx - kFloatKeepVisible));
  const int32_t y = std::max(0, std::min(r.top, screen.cy - kFloatKeepVisible));
  if (x != r.left || y != r.top)
    mini->SetWindowPos(nullptr, x, y, 0, 0, swp::kNoSize | swp::kNoZOrder | swp::kNoActivate);
}

// Shows or hides the bar now, and drops a delayed show or hide still
// pending that would undo it at the next idle layout.
void SetShown(ControlBar* bar, bool show) {
  bar->Show(show ? sw::kShowNA : sw::kHide);
  bar->DelayShow(show);
}

}  // namespace

// ---------------------------------------------------------------------------
// The drag.

void DockContext::Start(ControlBar* bar, Window* capture, Point screen) {
  if (!IsWindow(bar) || !IsWindow(capture)) return;
  bar_ = bar;
  capture_ = capture;
  start_ = screen;
  last_ = screen;
  MiniDockFrameWindow* mini = FloatingFrameOf(bar);
  startRect_ = mini ? mini->GetWindowRect() : bar->GetWindowRect();
  track_ = startRect_;
  capture->SetCapture();
}

void DockContext::Move(Point screen) {
  if (!bar_) return;
  // The bar may be destroyed while it is dragged: the drag ends with it.
  if (!IsWindow(bar_)) {
    Cancel();
    return;
  }
  last_ = screen;
  const int32_t dx = screen.x - start_.x, dy = screen.y - start_.y;
  track_ = Rect{startRect_.left + dx, startRect_.top + dy, startRect_.right + dx,
                startRect_.bottom + dy};
}

int DockContext::DropTarget(Rect* dockRect) const {
  if (!IsWindow(bar_)) return 0;
  Window* frame = FrameOf(bar_);
  if (!frame) return 0;
  for (uint32_t align : kSides) {
    if (!(bar_->dockStyle() & align)) continue;
    const int id = DockBarIdOfAlign(align);
    DockBar* dock = GetDockBar(frame, id);
    if (!dock || !dock->IsVisible()) continue;
    const bool horz = (align & cbrs::kOrientHorz) != 0;
    const Size s = bar_->CalcDynamicLayout(-1, horz ? (lm::kHorz | lm::kHorzDock) : lm::kVertDock);
    // The dock bar and, inwards, a strip as thick as the bar: an empty side
    // still takes a bar dropped along the frame's edge.
    Rect zone = dock->GetWindowRect();
    if (align == cbrs::kAlignTop) zone.bottom += s.cy;
    if (align == cbrs::kAlignBottom) zone.top -= s.cy;
    if (align == cbrs::kAlignLeft) zone.right += s.cx;
    if (align == cbrs::kAlignRight) zone.left -= s.cx;
    if (last_.x < zone.left || last_.x >= zone.right || last_.y < zone.top ||
        last_.y >= zone.bottom)
      continue;
    if (dockRect) *dockRect = Rect{track_.left, track_.top, track_.left + s.cx, track_.top + s.cy};
    return id;
  }
  return 0;
}

bool DockContext::End(Point screen, bool controlDown) {
  if (!bar_) return false;
  if (!IsWindow(bar_)) {
    Cancel();
    return false;
  }
  Move(screen);
  ControlBar* bar = bar_;
  Rect dockRect;
  const int target = controlDown ? 0 : DropTarget(&dockRect);
  const Rect track = track_;
  const bool moved = screen.x != start_.x || screen.y != start_.y;
  Cancel();
  if (!moved || !IsWindow(bar)) return false;
  Window* frame = FrameOf(bar);
  if (target != 0) return DockControlBar(frame, bar, target, &dockRect);
  return FloatControlBar(frame, bar, Point{track.left, track.top},
                         bar->IsHorizontal() ? cbrs::kAlignTop : cbrs::kAlignLeft);
}

void DockContext::Cancel() {
  Window* capture = capture_;
  bar_ = nullptr;
  capture_ = nullptr;
  if (capture && Window::GetCapture() == capture) Window::ReleaseCapture();
}

// ---------------------------------------------------------------------------
// The dock bar.

DockBar::DockBar() = default;
DockBar::~DockBar() = default;

bool DockBar::CreateDockBar(Window* parent, uint32_t side, int id, bool floating) {
  side_ = side & cbrs::kAlignAny;
  floating_ = floating;
  const uint32_t barStyle = side_ | (floating ? cbrs::kFloating : 0);
  return CreateBar(parent, ws::kVisible | ws::kClipSiblings | ws::kClipChildren, barStyle, id);
}

bool DockBar::horizontalRows() const {
  return (side_ & cbrs::kOrientHorz) != 0;
}

void DockBar::Purge() {
  for (auto& row : rows_)
    row.erase(std::remove_if(
                  row.begin(), row.end(),
                  [&](const Slot& s) { return !IsWindow(s.bar) || s.bar->GetParent() != this; }),
              row.end());
  rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [](const auto& r) { return r.empty(); }),
              rows_.end());
}

Size DockBar::BarSize(ControlBar* bar) const {
  return bar->CalcDynamicLayout(-1, horizontalRows() ? (lm::kHorz | lm::kHorzDock) : lm::kVertDock);
}

DockBar::MeasuredRow DockBar::RowSizes(const std::vector<Slot>& row) const {
  MeasuredRow measured;
  measured.sizes.reserve(row.size());
  for (const Slot& s : row) {
    if (!s.bar->IsVisibleForLayout()) {
      measured.sizes.emplace_back();
      continue;
    }
    const Size size = BarSize(s.bar);
    measured.sizes.emplace_back(size);
    measured.thickness = std::max(measured.thickness, horizontalRows() ? size.cy : size.cx);
  }
  return measured;
}

int DockBar::AlongOf(const Rect& r) const {
  return std::max(0, horizontalRows() ? r.left : r.top);
}

void DockBar::AdoptBar(ControlBar* bar) {
  if (bar->GetParent() != this) bar->SetParent(this);
  bar->SetDockBar(this);
  uint32_t style = bar->GetBarStyle() & ~(cbrs::kAlignAny | cbrs::kFloating);
  style |= side_;
  if (floating_) style |= cbrs::kFloating;
  bar->SetBarStyle(style);
}

void DockBar::Insert(ControlBar* bar, const Rect* clientRect) {
  if (!IsWindow(bar)) return;
  Remove(bar);
  Purge();
  if (!clientRect) {
    AdoptBar(bar);
    rows_.push_back({Slot{bar, 0}});
    return;
  }
  // How far the rectangle's middle lies from the frame's edge decides the
  // row: before the first row a new first row, past the last a new last.
  const Rect client = GetClientRect();
  const Rect& r = *clientRect;
  int across;
  if (horizontalRows())
    across = side_ == cbrs::kAlignBottom ? client.bottom - (r.top + r.bottom) / 2
                                         : (r.top + r.bottom) / 2;
  else
    across =
        side_ == cbrs::kAlignRight ? client.right - (r.left + r.right) / 2 : (r.left + r.right) / 2;
  int row = int(rows_.size());
  if (across < 0) {
    row = -1;
  } else {
    int start = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
      const int t = RowSizes(rows_[i]).thickness;
      if (t > 0 && across >= start && across < start + t) {
        row = int(i);
        break;
      }
      start += t;
    }
  }
  AdoptBar(bar);
  if (row < 0) {
    rows_.insert(rows_.begin(), {Slot{bar, AlongOf(r)}});
    return;
  }
  if (row >= int(rows_.size())) {
    rows_.push_back({Slot{bar, AlongOf(r)}});
    return;
  }
  auto& slots = rows_[size_t(row)];
  const Slot slot{bar, AlongOf(r)};
  slots.insert(std::upper_bound(slots.begin(), slots.end(), slot,
                                [](const Slot& a, const Slot& b) { return a.offset < b.offset; }),
               slot);
}

void DockBar::InsertAt(ControlBar* bar, int row, int offset) {
  if (!IsWindow(bar)) return;
  Remove(bar);
  Purge();
  AdoptBar(bar);
  const Slot slot{bar, std::max(0, offset)};
  if (row < 0 || row >= int(rows_.size())) {
    rows_.push_back({slot});
    return;
  }
  auto& slots = rows_[size_t(row)];
  slots.insert(std::upper_bound(slots.begin(), slots.end(), slot,
                                [](const Slot& a, const Slot& b) { return a.offset < b.offset; }),
               slot);
}

bool DockBar::Remove(ControlBar* bar) {
  for (auto& row : rows_) {
    auto it = std::find_if(row.begin(), row.end(), [&](const Slot& s) { return s.bar == bar; });
    if (it == row.end()) continue;
    row.erase(it);
    if (IsWindow(bar) && bar->dockBar() == this) bar->SetDockBar(nullptr);
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [](const auto& r) { return r.empty(); }),
                rows_.end());
    return true;
  }
  return false;
}

bool DockBar::LocateSlot(const ControlBar* bar, size_t* row, size_t* index) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    for (size_t j = 0; j < rows_[i].size(); ++j)
      if (rows_[i][j].bar == bar) {
        *row = i;
        *index = j;
        return true;
      }
  return false;
}

bool DockBar::Find(const ControlBar* bar, int* row, int* offset) const {
  size_t i = 0, j = 0;
  if (!LocateSlot(bar, &i, &j)) return false;
  if (row) *row = int(i);
  if (offset) *offset = rows_[i][j].offset;
  return true;
}

bool DockBar::SplitRowAt(const ControlBar* bar) {
  Purge();
  size_t i = 0, j = 0;
  if (!LocateSlot(bar, &i, &j) || j == 0) return false;
  auto& row = rows_[i];
  std::vector<Slot> tail(row.begin() + std::ptrdiff_t(j), row.end());
  // Broken off onto a row of its own, the bar starts that row.
  tail.front().offset = 0;
  row.erase(row.begin() + std::ptrdiff_t(j), row.end());
  rows_.insert(rows_.begin() + std::ptrdiff_t(i) + 1, std::move(tail));
  return true;
}

bool DockBar::MoveToOwnRowAfter(const ControlBar* bar) {
  Purge();
  size_t i = 0, j = 0;
  if (!LocateSlot(bar, &i, &j) || rows_[i].size() < 2) return false;
  Slot slot = rows_[i][j];
  slot.offset = 0;
  rows_[i].erase(rows_[i].begin() + std::ptrdiff_t(j));
  rows_.insert(rows_.begin() + std::ptrdiff_t(i) + 1, std::vector<Slot>{slot});
  return true;
}

std::vector<std::vector<ControlBar*>> DockBar::Rows() const {
  std::vector<std::vector<ControlBar*>> rows;
  for (const auto& row : rows_) {
    std::vector<ControlBar*> bars;
    for (const Slot& s : row)
      if (IsWindow(s.bar) && s.bar->GetParent() == this) bars.push_back(s.bar);
    if (!bars.empty()) rows.push_back(std::move(bars));
  }
  return rows;
}

bool DockBar::FindInRows(const ControlBar* bar, int* row, int* index) const {
  const auto rows = Rows();
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = 0; j < rows[i].size(); ++j)
      if (rows[i][j] == bar) {
        if (row) *row = int(i);
        if (index) *index = int(j);
        return true;
      }
  return false;
}

bool DockBar::SetOffset(const ControlBar* bar, int offset) {
  size_t i = 0, j = 0;
  if (!LocateSlot(bar, &i, &j)) return false;
  rows_[i][j].offset = std::max(0, offset);
  return true;
}

int DockBar::rowCount() const {
  return int(rows_.size());
}

std::vector<ControlBar*> DockBar::Bars() const {
  std::vector<ControlBar*> bars;
  for (const auto& row : rows_)
    for (const Slot& s : row)
      if (IsWindow(s.bar) && s.bar->GetParent() == this) bars.push_back(s.bar);
  return bars;
}

ControlBar* DockBar::FirstBar() const {
  for (const auto& row : rows_)
    for (const Slot& s : row)
      if (IsWindow(s.bar) && s.bar->GetParent() == this) return s.bar;
  return nullptr;
}

int DockBar::VisibleBarCount() const {
  int n = 0;
  for (ControlBar* bar : Bars())
    if (bar->IsVisibleForLayout()) ++n;
  return n;
}

Size DockBar::CalcFixedLayout(bool stretch, bool /*horizontal*/) {
  Purge();
  int thickness = 0, longest = 0;
  for (const auto& row : rows_) {
    const MeasuredRow measured = RowSizes(row);
    thickness += measured.thickness;
    int end = 0;
    for (size_t i = 0; i < row.size(); ++i) {
      if (!measured.sizes[i]) continue;
      const Size size = *measured.sizes[i];
      end = std::max(end, row[i].offset) + (horizontalRows() ? size.cx : size.cy);
    }
    longest = std::max(longest, end);
  }
  const int32_t length = stretch ? 32767 : longest;
  return horizontalRows() ? Size{length, thickness} : Size{thickness, length};
}

void DockBar::LayoutBars(Size size) {
  Purge();
  int start = 0;
  for (const auto& row : rows_) {
    const MeasuredRow measured = RowSizes(row);
    const int t = measured.thickness;
    int cursor = 0;
    for (size_t i = 0; i < row.size(); ++i) {
      if (!measured.sizes[i]) continue;
      const Slot& s = row[i];
      const Size bs = *measured.sizes[i];
      const int along = std::max(cursor, s.offset);
      Rect place;
      if (horizontalRows()) {
        const int y = side_ == cbrs::kAlignBottom ? size.cy - start - t : start;
        place = Rect{along, y, along + bs.cx, y + bs.cy};
        cursor = along + bs.cx;
      } else {
        const int x = side_ == cbrs::kAlignRight ? size.cx - start - t : start;
        place = Rect{x, along, x + bs.cx, along + bs.cy};
        cursor = along + bs.cy;
      }
      const Rect now = s.bar->GetRectInParent();
      if (now.left != place.left || now.top != place.top || now.right != place.right ||
          now.bottom != place.bottom)
        s.bar->SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(),
                            swp::kNoZOrder | swp::kNoActivate);
    }
    start += t;
  }
}

void DockBar::OnSizeParent(BarLayout* layout) {
  if (!layout) return;
  const Rect before = layout->rect;
  if (!layout->query) layoutRect_ = before;
  ControlBar::OnSizeParent(layout);
  if (layout->query || !layout->moves) return;
  // The strip the dock bar took is where its bars go; they depend on
  // nothing else, so they are placed now.
  const Rect& after = layout->rect;
  const Size strip = horizontalRows() ? Size{before.Width(), before.Height() - after.Height()}
                                      : Size{before.Width() - after.Width(), before.Height()};
  LayoutBars(strip);
}

void DockBar::OnUpdateCmdUI(CommandTarget* /*target*/, bool /*disableIfNoHandler*/) {
  if (!floating_ || FirstBar()) return;
  if (auto* mini = dynamic_cast<MiniDockFrameWindow*>(GetParent())) mini->DestroyWhenEmpty();
}

void DockBar::PostNcDestroy() {
  ControlBar::PostNcDestroy();
  if (deleteWithWindow_) delete this;
}

bool DockBar::PreTranslateMessage(Message& message) {
  if (message.message != msg::kLButtonDown || floating_ || context_.dragging())
    return ControlBar::PreTranslateMessage(message);
  // A press on a docked bar's gripper (or on a control lying over it).
  ControlBar* bar = nullptr;
  for (Window* w = message.window; w && w != this; w = w->GetParent())
    if (w->GetParent() == this) bar = dynamic_cast<ControlBar*>(w);
  if (!bar || !(bar->GetBarStyle() & cbrs::kGripper) || bar->dockStyle() == 0)
    return ControlBar::PreTranslateMessage(message);
  const Point screen = message.window->ClientToScreen(LParamToPoint(message.lParam));
  const Point local = bar->ScreenToClient(screen);
  if ((horizontalRows() ? local.x : local.y) >= kGripperSize)
    return ControlBar::PreTranslateMessage(message);
  context_.Start(bar, this, screen);
  return true;
}

bool DockContext::HandleMessage(Window* window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (!dragging()) return false;
  switch (message) {
    case msg::kMouseMove:
      Move(window->ClientToScreen(LParamToPoint(lParam)));
      return true;
    case msg::kLButtonUp:
      End(window->ClientToScreen(LParamToPoint(lParam)), (wParam & mk::kControl) != 0);
      return true;
    case msg::kCaptureChanged:
      // The window still handles the loss of its capture.
      Cancel();
      return false;
    case msg::kKeyDown:
      if (wParam != vk::kEscape) return false;
      Cancel();
      return true;
    default:
      return false;
  }
}

LRESULT DockBar::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (context_.HandleMessage(this, message, wParam, lParam)) return 0;
  return ControlBar::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The floating frame.

MiniDockFrameWindow::MiniDockFrameWindow() = default;
MiniDockFrameWindow::~MiniDockFrameWindow() = default;

bool MiniDockFrameWindow::CreateFor(Window* frame, uint32_t align) {
  // Made larger than its caption and borders, so that RecalcLayout can
  // measure them from the window; it takes the bar's size then.
  if (!CreateMiniFrame("", mfs::kSyncActive | ws::kSysMenu, Rect{0, 0, 200, 200}, frame))
    return false;
  if (!dockBar_.CreateDockBar(this,
                              (align & cbrs::kOrientVert) ? cbrs::kAlignLeft : cbrs::kAlignTop,
                              idw::kDockBarFloat, true))
    return false;
  // On the frame's list, so that its idle pass reaches the floating dock
  // bar too.
  dockBar_.SetDockSite(dynamic_cast<ControlBarSite*>(frame));
  return true;
}

ControlBar* MiniDockFrameWindow::bar() const {
  return dockBar_.FirstBar();
}

void MiniDockFrameWindow::DestroyWhenEmpty() {
  Show(sw::kHide);
  Post(kDestroyIfEmpty);
}

void MiniDockFrameWindow::RecalcLayout() {
  if (!created() || !dockBar_.created()) return;
  const Size inside = dockBar_.CalcFixedLayout(false, dockBar_.horizontalRows());
  const Rect win = GetWindowRect();
  const Rect client = GetClientRect();
  const int32_t ncx = win.Width() - client.Width(), ncy = win.Height() - client.Height();
  const Size size{std::max(inside.cx, 1), std::max(inside.cy, 1)};
  if (client.Width() != size.cx || client.Height() != size.cy)
    SetWindowPos(nullptr, 0, 0, size.cx + ncx, size.cy + ncy,
                 swp::kNoMove | swp::kNoZOrder | swp::kNoActivate);
  dockBar_.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, swp::kNoZOrder | swp::kNoActivate);
  dockBar_.LayoutBars(size);
  if (ControlBar* b = bar()) {
    const std::string title = b->GetText();
    if (GetText() != title) SetText(title);
  }
  const bool any = dockBar_.VisibleBarCount() > 0;
  Window* owner = GetOwner();
  const bool frameMinimized = owner && owner->IsMinimized();
  if (any && !(style() & ws::kVisible) && !frameMinimized)
    Show(sw::kShowNA);
  else if (!any && (style() & ws::kVisible))
    Show(sw::kHide);
  if (frameMinimized) SetShowOnRestore(any);
}

LRESULT MiniDockFrameWindow::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (context_.HandleMessage(this, message, wParam, lParam)) return 0;
  switch (message) {
    case msg::kNcLButtonDown:
      if (LRESULT(wParam) == ht::kCaption && bar()) {
        SetActive();
        context_.Start(bar(), this, LParamToPoint(lParam));
        return 0;
      }
      break;
    case msg::kNcLButtonDblClk:
      // A double click on the caption docks the bar where it last was.
      if (LRESULT(wParam) == ht::kCaption && bar()) {
        ControlBar* b = bar();
        ReDockControlBar(FrameOf(b), b);
        return 0;
      }
      break;
    case msg::kClose:
      // Closing hides the bars; the frame stays for the next show.
      for (ControlBar* b : dockBar_.Bars())
        ShowControlBar(FrameOf(b), b, false, false);
      return 0;
    case msg::kCommand:
    case msg::kNotify:
      // The bars' controls speak to the frame, as when docked.
      if (bar())
        if (auto* frame = dynamic_cast<Window*>(dockBar_.GetDockSite()))
          return frame->Send(message, wParam, lParam);
      return 0;
    case kDestroyIfEmpty:
      if (!bar()) Destroy();
      return 0;
    default:
      break;
  }
  return MiniFrameWindow::WindowProc(message, wParam, lParam);
}

MiniDockFrameWindow* ControlBarSite::NewFloatingFrame() {
  return new MiniDockFrameWindow;
}

void MiniDockFrameWindow::PostNcDestroy() {
  // Floating frames are made by FloatControlBar and go with their window.
  delete this;
}

// ---------------------------------------------------------------------------
// The frame's docking.

int DockBarIdOfAlign(uint32_t align) {
  if (align & cbrs::kAlignTop) return idw::kDockBarTop;
  if (align & cbrs::kAlignBottom) return idw::kDockBarBottom;
  if (align & cbrs::kAlignLeft) return idw::kDockBarLeft;
  if (align & cbrs::kAlignRight) return idw::kDockBarRight;
  return 0;
}

uint32_t AlignOfDockBarId(int dockBarId) {
  switch (dockBarId) {
    case idw::kDockBarTop:
      return cbrs::kAlignTop;
    case idw::kDockBarBottom:
      return cbrs::kAlignBottom;
    case idw::kDockBarLeft:
      return cbrs::kAlignLeft;
    case idw::kDockBarRight:
      return cbrs::kAlignRight;
    default:
      return 0;
  }
}

bool EnableDocking(Window* frame, uint32_t sides, const std::function<DockBar*()>& make) {
  if (!IsWindow(frame) || !SiteOf(frame)) return false;
  // The layout places the frame's bars oldest first, outermost: made in
  // this order, the top and bottom dock bars span the whole width and the
  // left and right ones fit between them (inside any bar made before).
  constexpr uint32_t kOrder[] = {cbrs::kAlignTop, cbrs::kAlignBottom, cbrs::kAlignLeft,
                                 cbrs::kAlignRight};
  bool ok = true;
  for (uint32_t align : kOrder) {
    if (!(sides & align)) continue;
    const int id = DockBarIdOfAlign(align);
    if (GetDockBar(frame, id)) continue;
    DockBar* dock = make ? make() : new DockBar;
    if (!dock) {
      ok = false;
      continue;
    }
    if (!dock->CreateDockBar(frame, align, id)) {
      delete dock;
      ok = false;
      continue;
    }
    // Dock bars are the frame's for its whole life and go with it.
    dock->SetDeleteWithWindow(true);
  }
  SiteOf(frame)->RecalcLayout();
  return ok;
}

DockBar* GetDockBar(Window* frame, int dockBarId) {
  if (!IsWindow(frame)) return nullptr;
  return dynamic_cast<DockBar*>(frame->GetChild(dockBarId));
}

MiniDockFrameWindow* FloatingFrameOf(const ControlBar* bar) {
  DockBar* dock = ParentDockBar(bar);
  if (!dock || !dock->isFloatingDockBar()) return nullptr;
  return dynamic_cast<MiniDockFrameWindow*>(dock->GetParent());
}

DockContext* GetDockContext(ControlBar* bar) {
  if (MiniDockFrameWindow* mini = FloatingFrameOf(bar)) return &mini->dockContext();
  DockBar* dock = ParentDockBar(bar);
  return dock ? &dock->dockContext() : nullptr;
}

int LastDockBarId(const ControlBar* bar) {
  if (MiniDockFrameWindow* mini = FloatingFrameOf(bar)) return mini->lastDockBarId();
  DockBar* dock = ParentDockBar(bar);
  return dock ? dock->id() : 0;
}

namespace {

// Takes the bar out of its dock bar; a floating frame left empty hides and
// goes as soon as it can.
void DetachBar(ControlBar* bar) {
  DockBar* dock = ParentDockBar(bar);
  if (!dock) return;
  MiniDockFrameWindow* mini = FloatingFrameOf(bar);
  dock->Remove(bar);
  if (mini && !mini->dockBar()->FirstBar()) mini->DestroyWhenEmpty();
}

bool AcceptsSide(const ControlBar* bar, int dockBarId) {
  return (bar->dockStyle() & AlignOfDockBarId(dockBarId)) != 0;
}

// Whether the frame has the dock bar of the id and the bar docks on its side.
bool CanDockOn(Window* frame, const ControlBar* bar, int dockBarId) {
  return GetDockBar(frame, dockBarId) && AcceptsSide(bar, dockBarId);
}

// Moves the bar onto one of the frame's dock bars, `insert` putting it in
// its row, and lays out again the floating frame it may leave and the frame.
template <typename InsertFn>
void MoveOntoDockBar(Window* frame, ControlBar* bar, DockBar* dock, InsertFn insert) {
  MiniDockFrameWindow* mini = FloatingFrameOf(bar);
  if (ParentDockBar(bar) != dock) DetachBar(bar);
  insert();
  bar->SetDockSite(SiteOf(frame));
  if (mini && IsWindow(mini)) mini->RecalcLayout();
  SiteOf(frame)->RecalcLayout();
}

// Floats the bar; without layoutSite the frame is left to be laid out by
// the caller.
bool FloatBar(Window* frame, ControlBar* bar, Point screen, uint32_t align, bool layoutSite) {
  if (!IsWindow(frame) || !IsWindow(bar) || !SiteOf(frame)) return false;
  const bool vertical = (align & cbrs::kOrientVert) != 0;
  MiniDockFrameWindow* mini = FloatingFrameOf(bar);
  if (mini && mini->dockBar()->horizontalRows() == !vertical) {
    mini->SetWindowPos(nullptr, screen.x, screen.y, 0, 0,
                       swp::kNoSize | swp::kNoZOrder | swp::kNoActivate);
    mini->RecalcLayout();
    return true;
  }
  // Where the bar goes back to when docked again.
  int lastId = LastDockBarId(bar), lastRow = -1, lastOffset = 0;
  if (mini) {
    lastRow = mini->lastRow();
    lastOffset = mini->lastOffset();
  } else if (DockBar* dock = ParentDockBar(bar)) {
    dock->Find(bar, &lastRow, &lastOffset);
  }
  MiniDockFrameWindow* fresh = SiteOf(frame)->NewFloatingFrame();
  if (!fresh) return false;
  if (!fresh->CreateFor(frame, align)) {
    // A made window deletes its object when destroyed.
    if (fresh->created())
      fresh->Destroy();
    else
      delete fresh;
    return false;
  }
  DetachBar(bar);
  fresh->SetLastPlace(lastId, lastId ? lastRow : -1, lastOffset);
  fresh->dockBar()->InsertAt(bar, 0, 0);
  bar->SetDockSite(SiteOf(frame));
  fresh->SetWindowPos(nullptr, screen.x, screen.y, 0, 0,
                      swp::kNoSize | swp::kNoZOrder | swp::kNoActivate);
  fresh->RecalcLayout();
  if (layoutSite) SiteOf(frame)->RecalcLayout();
  return true;
}

}  // namespace

bool DockControlBar(Window* frame, ControlBar* bar, int dockBarId, const Rect* screenRect) {
  if (!IsWindow(frame) || !IsWindow(bar) || !SiteOf(frame)) return false;
  if (dockBarId == 0)
    for (uint32_t align : kSides)
      if (CanDockOn(frame, bar, DockBarIdOfAlign(align))) {
        dockBarId = DockBarIdOfAlign(align);
        break;
      }
  if (!CanDockOn(frame, bar, dockBarId)) return false;
  DockBar* dock = GetDockBar(frame, dockBarId);
  MoveOntoDockBar(frame, bar, dock, [&] {
    if (screenRect) {
      const Rect local = dock->ScreenToClient(*screenRect);
      dock->Insert(bar, &local);
    } else {
      dock->Insert(bar, nullptr);
    }
  });
  return true;
}

bool FloatControlBar(Window* frame, ControlBar* bar, Point screen, uint32_t align) {
  return FloatBar(frame, bar, screen, align, true);
}

void ShowControlBar(Window* frame, ControlBar* bar, bool show, bool delay) {
  if (!IsWindow(bar)) return;
  if (MiniDockFrameWindow* mini = FloatingFrameOf(bar)) {
    bar->Show(show ? sw::kShowNA : sw::kHide);
    mini->RecalcLayout();
    return;
  }
  if (ControlBarSite* site = SiteOf(frame)) site->ShowControlBar(bar, show, delay);
}

bool ReDockControlBar(Window* frame, ControlBar* bar) {
  if (!IsWindow(bar)) return false;
  int id = LastDockBarId(bar);
  if (id != 0 && !AcceptsSide(bar, id)) id = 0;
  MiniDockFrameWindow* mini = FloatingFrameOf(bar);
  DockBar* dock = GetDockBar(frame, id);
  if (!mini || !dock || mini->lastRow() < 0) return DockControlBar(frame, bar, id, nullptr);
  // Back into its row when that row is still there, else on a new one.
  const int row = mini->lastRow(), offset = mini->lastOffset();
  MoveOntoDockBar(frame, bar, dock, [&] { dock->InsertAt(bar, row, offset); });
  return true;
}

std::vector<ControlBar*> DockableBars(Window* frame) {
  std::vector<ControlBar*> bars;
  ControlBarSite* site = SiteOf(frame);
  if (!site) return bars;
  for (ControlBar* bar : site->controlBars())
    if (IsWindow(bar) && !bar->IsDockBar()) bars.push_back(bar);
  return bars;
}

SavedBarLayout GetBarLayout(Window* frame) {
  SavedBarLayout layout;
  layout.screen = GetScreenSize();
  for (ControlBar* bar : DockableBars(frame)) {
    DockBar* dock = ParentDockBar(bar);
    if (!dock) continue;  // placed by the frame itself, not docked
    BarPlacement p;
    p.id = bar->id();
    p.visible = bar->IsVisibleForLayout();
    p.horizontal = bar->IsHorizontal();
    if (MiniDockFrameWindow* mini = FloatingFrameOf(bar)) {
      p.floating = true;
      p.lastDockBarId = mini->lastDockBarId();
      p.row = std::max(0, mini->lastRow());
      p.offset = mini->lastOffset();
      const Rect r = mini->GetWindowRect();
      p.floatPoint = Point{r.left, r.top};
    } else {
      p.dockBarId = dock->id();
      p.lastDockBarId = dock->id();
      dock->Find(bar, &p.row, &p.offset);
    }
    layout.bars.push_back(p);
  }
  return layout;
}

std::vector<int> MissingBars(Window* frame, const SavedBarLayout& layout) {
  std::vector<int> missing;
  ControlBarSite* site = SiteOf(frame);
  for (const BarPlacement& p : layout.bars) {
    ControlBar* bar = site ? site->GetControlBar(p.id) : nullptr;
    // A bar that does not dock at all (the frame places it itself) can be
    // neither docked nor floated by a layout; nor can a bar be docked on a
    // side it refuses or the frame lacks.
    const bool placeable = bar && !bar->IsDockBar() && bar->dockStyle() != 0 &&
                           (p.floating || CanDockOn(frame, bar, p.dockBarId));
    if (!placeable) missing.push_back(p.id);
  }
  return missing;
}

namespace {

// Applies a layout MissingBars has found nothing wrong with.
bool ApplyPlaceableLayout(Window* frame, const SavedBarLayout& layout) {
  ControlBarSite* site = SiteOf(frame);
  if (!IsWindow(frame) || !site) return false;
  // Docked entries side by side, rows in their stored order; the stored row
  // numbers may have gaps (rows of bars that are gone), so each side's rows
  // are numbered afresh.
  std::vector<const BarPlacement*> docked;
  for (const BarPlacement& p : layout.bars)
    if (!p.floating) docked.push_back(&p);
  std::stable_sort(docked.begin(), docked.end(), [](const BarPlacement* a, const BarPlacement* b) {
    if (a->dockBarId != b->dockBarId) return a->dockBarId < b->dockBarId;
    if (a->row != b->row) return a->row < b->row;
    return a->offset < b->offset;
  });
  for (const BarPlacement* p : docked)
    DetachBar(site->GetControlBar(p->id));
  int side = 0, storedRow = -1, row = -1;
  for (const BarPlacement* p : docked) {
    ControlBar* bar = site->GetControlBar(p->id);
    DockBar* dock = GetDockBar(frame, p->dockBarId);
    if (p->dockBarId != side) {
      side = p->dockBarId;
      storedRow = -1;
    }
    if (p->row != storedRow) {
      storedRow = p->row;
      row = dock->rowCount();  // a new row after those there
    }
    dock->InsertAt(bar, row, p->offset);
    SetShown(bar, p->visible);
  }
  for (const BarPlacement& p : layout.bars) {
    if (!p.floating) continue;
    ControlBar* bar = site->GetControlBar(p.id);
    SetShown(bar, p.visible);
    // The frame is laid out once, when every bar is in place.
    FloatBar(frame, bar, p.floatPoint, p.horizontal ? cbrs::kAlignTop : cbrs::kAlignLeft, false);
    if (MiniDockFrameWindow* mini = FloatingFrameOf(bar)) {
      // A last place the bar could not go back to is forgotten.
      const int last = CanDockOn(frame, bar, p.lastDockBarId) ? p.lastDockBarId : 0;
      mini->SetLastPlace(last, last ? p.row : -1, p.offset);
      mini->RecalcLayout();
      KeepCaptionOnScreen(mini);
    }
  }
  site->RecalcLayout();
  return true;
}

}  // namespace

bool ApplyBarLayout(Window* frame, const SavedBarLayout& layout) {
  if (!IsWindow(frame) || !SiteOf(frame) || !MissingBars(frame, layout).empty()) return false;
  return ApplyPlaceableLayout(frame, layout);
}

bool SaveBarState(Window* frame, std::string_view base, SettingsStore& store) {
  return SaveBarLayout(GetBarLayout(frame), base, store);
}

bool LoadBarState(Window* frame, std::string_view base, const SettingsStore& store,
                  BarLayoutResult* result, std::vector<int>* missing) {
  SavedBarLayout layout;
  const BarLayoutResult r = LoadBarLayout(base, store, &layout);
  if (result) *result = r;
  if (r != BarLayoutResult::kOk) return false;
  std::vector<int> lacking = MissingBars(frame, layout);
  if (missing) *missing = lacking;
  if (!lacking.empty()) return false;
  return ApplyPlaceableLayout(frame, layout);
}

}  // namespace ui
