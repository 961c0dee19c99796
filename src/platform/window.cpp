// The window tree: creation and destruction, classes, geometry, Z order,
// states, focus and activation, the default handler, system colours and
// metrics.
#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/window_internal.h"

namespace ui {

namespace {
// Only the addresses of these bytes count. They give the insertion constants below values that no
// real window's address can equal, and they are compared, not read through as windows.
char sentinels[4];
}  // namespace

// A null insertAfter means the top of the Z order. SetWindowPos therefore has to tell a deliberate
// null from one that merely came along with kNoZOrder.
Window* const kInsertTop = nullptr;
Window* const kInsertBottom = reinterpret_cast<Window*>(&sentinels[1]);
Window* const kInsertTopMost = reinterpret_cast<Window*>(&sentinels[2]);
Window* const kInsertNoTopMost = reinterpret_cast<Window*>(&sentinels[3]);

namespace {

// At 32768 the largest width or height still fits the 16-bit halves that kSize packs it into.
constexpr int32_t kMaxWindowExtent = 1 << 15;
// 2^24 leaves room for over a hundred nested offsets in an int32_t: 127 times 2^24 is still below
// 2^31.
constexpr int32_t kMaxWindowPosition = 1 << 24;

// kInsertTop is missing here because it is null, so callers that accept it test for null as well.
bool IsSentinel(const Window* w) {
  return w == kInsertBottom || w == kInsertTopMost || w == kInsertNoTopMost;
}

// Returns the live list that holds `w`, front being the top of the Z order. Which list that is
// depends on d.parent, so a window has to be taken out of its list before its parent field
// changes, as SetParent and Destroy do. Code that sends messages while walking a list works on a
// copy, since a handler may reorder it or remove windows.
std::vector<Window*>& SiblingList(Window* w) {
  Window::Data& d = D(w);
  return d.parent ? D(d.parent).children : P().topLevels;
}

// Keeps the order of the windows that stay, and does nothing when `w` is not in the list.
void RemoveFromList(std::vector<Window*>& list, Window* w) {
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

// Whether `w` is owned by `owner`, directly or through the windows between.
bool IsOwnedBy(const Window* w, const Window* owner) {
  // The walk starts at the owner, so a window does not count as owned by itself.
  for (const Window* o = D(w).owner; o != nullptr; o = D(o).owner)
    if (o == owner) return true;
  return false;
}

// Owned top-level windows stay above their owner, as they stay on the
// screen: a frame brought forward (activated, clicked, raised) takes the
// windows it owns along above it, and an owned window sent down stops just
// above its owner. Our own hit test walks this list, so a palette the list
// put beneath its frame would pass every click to the frame while it still
// shows on top. The relative order of the windows moved is kept.
void KeepOwnedAbove(Window* w) {
  // The front of the list is the top of the screen, so "above" means a smaller index. First `w` is
  // lifted over its own owner if it lies behind it, then the windows owned by `w` are lifted over
  // `w`.
  std::vector<Window*>& list = P().topLevels;
  if (Window* owner = D(w).owner) {
    const auto self = std::find(list.begin(), list.end(), w);
    const auto at = std::find(list.begin(), list.end(), owner);
    // With P owned by F, the list F, X, P becomes P, F, X. A palette already in front of its owner
    // stays where it is.
    if (self != list.end() && at != list.end() && at < self) {
      list.erase(self);
      // The owner is looked up again because the erase has made the earlier iterators invalid.
      list.insert(std::find(list.begin(), list.end(), owner), w);
    }
  }
  const auto self = std::find(list.begin(), list.end(), w);
  if (self == list.end()) return;
  std::vector<Window*> below;
  // Gathers what lies behind `w` and belongs to it, in list order, including windows owned through
  // another owned window. With `w` = F and the list F, X, P1, P2 this yields P1, P2, and the list
  // ends as P1, P2, F, X.
  std::copy_if(self + 1, list.end(), std::back_inserter(below),
               [w](Window* o) { return IsOwnedBy(o, w); });
  if (below.empty()) return;
  for (Window* o : below)
    RemoveFromList(list, o);
  // `w` is searched for afresh, since the removals above have shifted its position.
  list.insert(std::find(list.begin(), list.end(), w), below.begin(), below.end());
}

// Top-most top-level windows stay above the others.
void InsertInZOrder(Window* w, Window* after) {
  std::vector<Window*>& list = SiblingList(w);
  // `w` leaves the list before its new place is sought, so an `after` equal to `w` is not found
  // below and puts `w` at the front.
  RemoveFromList(list, w);
  // The top-most bit counts for top-level windows alone; a child with it is ordered like its
  // siblings.
  const bool topMost = !D(w).parent && (D(w).exStyle & wsx::kTopMost);
  // Finds the end of the leading top-most windows. An ordinary window C sent to the top of T1, T2,
  // A, B (T1 and T2 top-most) lands behind them: T1, T2, C, A, B.
  auto firstNonTopMost = [&] {
    return std::find_if(list.begin(), list.end(),
                        [](Window* s) { return !(D(s).exStyle & wsx::kTopMost); });
  };
  if (after == kInsertBottom) {
    // The end of the list is the bottom of the Z order.
    list.push_back(w);
  } else if (after == kInsertTop || after == kInsertTopMost || after == kInsertNoTopMost) {
    // The three constants take the same path here; what differs is the style bit, which
    // SetWindowPos sets or clears before it calls. The bit has to be right first, or the window
    // would join the wrong group.
    if (D(w).parent || topMost)
      list.insert(list.begin(), w);
    else
      list.insert(firstNonTopMost(), w);
  } else {
    // A window that is not among the siblings (another parent's child, say) cannot serve as a
    // mark, so `w` goes to the front instead.
    auto it = std::find(list.begin(), list.end(), after);
    if (it == list.end())
      list.insert(list.begin(), w);
    else
      list.insert(it + 1, w);
  }
  // Comes last because it corrects whatever position was chosen above for the owner relation,
  // which exists between top-level windows only.
  if (!D(w).parent) KeepOwnedAbove(w);
}

// The position in the table is the colour index, so the entries must keep the order of the color
// constants: an entry put in the middle would shift the colours after it.
gfx::Color kDefaultColors[color::kCount] = {
    gfx::Rgb(0xC8, 0xC8, 0xC8),  // scroll bar
    gfx::Rgb(0x00, 0x80, 0x80),  // desktop
    gfx::Rgb(0x00, 0x00, 0x80),  // active caption
    gfx::Rgb(0x80, 0x80, 0x80),  // inactive caption
    gfx::Rgb(0xF0, 0xF0, 0xF0),  // menu
    gfx::Rgb(0xFF, 0xFF, 0xFF),  // window
    gfx::Rgb(0x00, 0x00, 0x00),  // window frame
    gfx::Rgb(0x00, 0x00, 0x00),  // menu text
    gfx::Rgb(0x00, 0x00, 0x00),  // window text
    gfx::Rgb(0xFF, 0xFF, 0xFF),  // caption text
    gfx::Rgb(0xC0, 0xC0, 0xC0),  // active border
    gfx::Rgb(0xC0, 0xC0, 0xC0),  // inactive border
    gfx::Rgb(0x80, 0x80, 0x80),  // application workspace
    gfx::Rgb(0x00, 0x00, 0x80),  // highlight
    gfx::Rgb(0xFF, 0xFF, 0xFF),  // highlight text
    gfx::Rgb(0xF0, 0xF0, 0xF0),  // button face
    gfx::Rgb(0xA0, 0xA0, 0xA0),  // button shadow
    gfx::Rgb(0x80, 0x80, 0x80),  // grey text
    gfx::Rgb(0x00, 0x00, 0x00),  // button text
    gfx::Rgb(0xC0, 0xC0, 0xC0),  // inactive caption text
    gfx::Rgb(0xFF, 0xFF, 0xFF),  // button highlight
    gfx::Rgb(0x40, 0x40, 0x40),  // 3D dark shadow
    gfx::Rgb(0xE3, 0xE3, 0xE3),  // 3D light
    gfx::Rgb(0x00, 0x00, 0x00),  // info text
    gfx::Rgb(0xFF, 0xFF, 0xE1),  // info background
    gfx::Rgb(0xC0, 0xC0, 0xC0),  // (unused)
    gfx::Rgb(0x00, 0x00, 0xFF),  // hot light
    gfx::Rgb(0x10, 0x84, 0xD0),  // gradient active caption
    gfx::Rgb(0xB5, 0xB5, 0xB5),  // gradient inactive caption
};

// One entry of the sparse metric table: an index into Platform::metrics and its starting value.
struct MetricDefault {
  int index;
  int value;
};
// A metric not listed here starts at 0, because LoadDefaultMetrics clears the array before it
// applies the table.
constexpr MetricDefault kDefaultMetrics[] = {
    {sm::kCxScreen, 1280},   {sm::kCyScreen, 1024},     {sm::kCxVScroll, 16},
    {sm::kCyHScroll, 16},    {sm::kCyCaption, 19},      {sm::kCxBorder, 1},
    {sm::kCyBorder, 1},      {sm::kCxDlgFrame, 3},      {sm::kCyDlgFrame, 3},
    {sm::kCyVThumb, 16},     {sm::kCxHThumb, 16},       {sm::kCxIcon, 32},
    {sm::kCyIcon, 32},       {sm::kCxCursor, 32},       {sm::kCyCursor, 32},
    {sm::kCyMenu, 19},       {sm::kCxFullScreen, 1280}, {sm::kCyFullScreen, 985},
    {sm::kCyVScroll, 16},    {sm::kCxHScroll, 16},      {sm::kCxMin, 112},
    {sm::kCyMin, 27},        {sm::kCxSize, 18},         {sm::kCySize, 18},
    {sm::kCxFrame, 4},       {sm::kCyFrame, 4},         {sm::kCxDoubleClick, 4},
    {sm::kCyDoubleClick, 4}, {sm::kCxEdge, 2},          {sm::kCyEdge, 2},
    {sm::kCxSmIcon, 16},     {sm::kCySmIcon, 16},       {sm::kCySmCaption, 15},
    {sm::kCxSmSize, 12},     {sm::kCySmSize, 14},       {sm::kCxMenuSize, 18},
    {sm::kCyMenuSize, 18},   {sm::kCxMenuCheck, 13},    {sm::kCyMenuCheck, 13},
    {sm::kCxDrag, 4},        {sm::kCyDrag, 4},
};

// The frame the default non-client size leaves around the client area.
Rect NonClientInsets(const Window* w) {
  // The result is four widths and not a rectangle with a position. With a thick frame, a client
  // edge and a normal caption the default metrics give 4 + 2 = 6 at the left, right and bottom,
  // and 4 + 2 + 19 = 25 at the top.
  const Window::Data& d = D(w);
  Rect in;
  auto grow = [&](int32_t x, int32_t y) {
    in.left += x;
    in.right += x;
    in.top += y;
    in.bottom += y;
  };
  // At most one of the three frame kinds counts, the sizing frame first, so a window that has
  // several of these bits does not get their widths added up.
  if (d.style & ws::kThickFrame)
    grow(GetSystemMetric(sm::kCxFrame), GetSystemMetric(sm::kCyFrame));
  else if ((d.style & ws::kDlgFrame) || (d.exStyle & wsx::kDlgModalFrame))
    grow(GetSystemMetric(sm::kCxDlgFrame), GetSystemMetric(sm::kCyDlgFrame));
  else if (d.style & ws::kBorder)
    grow(GetSystemMetric(sm::kCxBorder), GetSystemMetric(sm::kCyBorder));
  // The client edge comes on top of whichever frame was chosen above.
  if (d.exStyle & wsx::kClientEdge)
    grow(GetSystemMetric(sm::kCxEdge), GetSystemMetric(sm::kCyEdge));
  // The whole mask is compared, so a window with just some of the caption bits gets no caption
  // band.
  if ((d.style & ws::kCaption) == ws::kCaption)
    in.top += (d.exStyle & wsx::kToolWindow) ? GetSystemMetric(sm::kCySmCaption)
                                             : GetSystemMetric(sm::kCyCaption);
  // A bar takes room when the window has the style and the bar is currently shown; hiding it gives
  // the strip back to the client area at the next RecalcFrame.
  if ((d.style & ws::kVScroll) && d.barShown[sb::kVert])
    in.right += GetSystemMetric(sm::kCxVScroll);
  if ((d.style & ws::kHScroll) && d.barShown[sb::kHorz])
    in.bottom += GetSystemMetric(sm::kCyHScroll);
  return in;
}

}  // namespace

// Gives the one Platform object, made on the first call and not deleted, so code that runs during
// static destruction can still reach it.
Platform& P() {
  static Platform* platform = new Platform;
  static bool loaded = false;
  if (!loaded) {
    // Set before the two loaders run, because both call P() themselves and would otherwise come
    // back into this branch without end.
    loaded = true;
    LoadDefaultColors();
    LoadDefaultMetrics();
  }
  return *platform;
}

// A system colour's brush keeps its address for the life of the process and
// takes the new colour in place: drawing code keeps these pointers (the
// framework's shared look holds several), and a colour change or a test's
// reset must not leave them pointing at a freed brush.
namespace {
void SetColorBrush(Platform& p, int index, gfx::Color color) {
  std::unique_ptr<gfx::Brush>& brush = p.colorBrushes[size_t(index)];
  if (brush)
    *brush = *gfx::Brush::Solid(color);
  else
    brush = gfx::Brush::Solid(color);
}
}  // namespace

// Writes the colours and brushes without telling the windows; the messages and repainting belong
// to SetSysColors.
void LoadDefaultColors() {
  Platform& p = P();
  for (int i = 0; i < color::kCount; ++i) {
    p.colors[size_t(i)] = kDefaultColors[i];
    SetColorBrush(p, i, kDefaultColors[i]);
  }
}

// Clears every metric, applies the table, then derives the work area from the result.
void LoadDefaultMetrics() {
  Platform& p = P();
  p.metrics.fill(0);
  for (const MetricDefault& m : kDefaultMetrics)
    p.metrics[size_t(m.index)] = m.value;
  // Reads the metrics filled in just above, so it has to follow the loop. The defaults give 1280
  // wide and 985 + 19 = 1004 high, which leaves 20 of the 1024 rows outside the work area.
  p.workArea = Rect{0, 0, p.metrics[sm::kCxScreen],
                    p.metrics[sm::kCyFullScreen] + p.metrics[sm::kCyCaption]};
}

// ---------------------------------------------------------------------------
// Rectangles and regions.

Rect Intersection(const Rect& a, const Rect& b) {
  return gfx::IntersectRect(a, b);
}

Rect Offset(const Rect& r, int32_t dx, int32_t dy) {
  return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The left and top edges belong to the rectangle, the right and bottom ones do not. Two rectangles
// that share an edge therefore share no point, and an empty one contains nothing.
bool Contains(const Rect& r, Point p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Cuts `cut` out of each rectangle. Taking {2,2,5,5} from {0,0,10,10} leaves {0,0,10,2},
// {0,5,10,10}, {0,2,2,5} and {5,2,10,5}. If the input rectangles do not overlap, neither do the
// results.
std::vector<Rect> SubtractRect(const std::vector<Rect>& region, const Rect& cut) {
  std::vector<Rect> out;
  for (const Rect& r : region) {
    const Rect c = Intersection(r, cut);
    if (c.IsEmpty()) {
      // Untouched by the cut, so it stays in one piece.
      out.push_back(r);
      continue;
    }
    // Up to four pieces: above, below, left and right of the cut.
    if (r.top < c.top) out.push_back({r.left, r.top, r.right, c.top});
    if (c.bottom < r.bottom) out.push_back({r.left, c.bottom, r.right, r.bottom});
    // The side pieces are only as tall as the cut, because the bands above and below already cover
    // the full width, corners included.
    if (r.left < c.left) out.push_back({r.left, c.top, c.left, c.bottom});
    if (c.right < r.right) out.push_back({c.right, c.top, r.right, c.bottom});
  }
  return out;
}

// Adds `r` to a region without overlaps: the older rectangles are cut back around it, then `r`
// goes in whole. No pixel is listed twice, as long as the list had no overlaps before.
void AddRect(std::vector<Rect>* region, const Rect& r) {
  if (r.IsEmpty()) return;
  // Keep the list short: a rectangle that holds the new one absorbs it.
  for (const Rect& have : *region)
    if (have.left <= r.left && have.top <= r.top && have.right >= r.right &&
        have.bottom >= r.bottom)
      return;
  *region = SubtractRect(*region, r);
  region->push_back(r);
}

// ---------------------------------------------------------------------------
// Colours and metrics.

gfx::Color GetSysColor(int index) {
  if (index < 0 || index >= color::kCount) return 0;
  return P().colors[size_t(index)];
}

// The platform owns the brush. The pointer stays good across colour changes, since SetColorBrush
// recolours the brush in place, and the caller must not free it. An index out of range gives null.
const gfx::Brush* GetSysColorBrush(int index) {
  if (index < 0 || index >= color::kCount) return nullptr;
  return P().colorBrushes[size_t(index)].get();
}

namespace {
// Walks a copy of the list, because a handler may create, destroy or reorder windows. Each window
// is checked again before its turn and once more before its descendants are visited.
void SendToAllWindows(uint32_t message, WPARAM wParam, LPARAM lParam) {
  const std::vector<Window*> tops = P().topLevels;
  for (Window* w : tops) {
    if (!IsWindow(w)) continue;
    w->Send(message, wParam, lParam);
    if (IsWindow(w)) w->SendToDescendants(message, wParam, lParam, true);
  }
}
}  // namespace

// Takes two parallel arrays of `count` entries. Entries with an unknown index are skipped, and if
// none is left no message goes out.
void SetSysColors(const int* indexes, const gfx::Color* colors, int count) {
  Platform& p = P();
  bool changed = false;
  for (int i = 0; i < count; ++i) {
    const int index = indexes[i];
    if (index < 0 || index >= color::kCount) continue;
    // Keeps the low 24 bits, so that the stored colour and its brush hold the same plain value
    // whatever the caller left in the top byte.
    p.colors[size_t(index)] = colors[i] & 0xFFFFFF;
    SetColorBrush(p, index, colors[i] & 0xFFFFFF);
    changed = true;
  }
  if (!changed) return;
  // Sent after the whole batch is stored, so a handler that reads several colours sees the new set
  // and not a mixture.
  SendToAllWindows(msg::kSysColorChange, 0, 0);
  // Repainting is a second pass with a fresh copy of the list, so by then the windows have had the
  // chance to rebuild what they derive from the colours.
  for (Window* w : std::vector<Window*>(p.topLevels))
    if (IsWindow(w)) w->Invalidate(nullptr, true);
}

// Unlike SetSysColors this sends no kSysColorChange and repaints nothing; a caller that wants
// either has to see to it.
void ResetSysColors() {
  LoadDefaultColors();
}

// An index out of range reads as 0, the same as a metric without a default.
int GetSystemMetric(int index) {
  if (index < 0 || index >= sm::kCount) return 0;
  return P().metrics[size_t(index)];
}

// Broadcasts on every accepted call, even when the value is the one already stored.
void SetSystemMetric(int index, int value) {
  if (index < 0 || index >= sm::kCount) return;
  P().metrics[size_t(index)] = value;
  BroadcastSettingChange();
}

void BroadcastSettingChange() {
  SendToAllWindows(msg::kSettingChange, 0, 0);
}

Size GetScreenSize() {
  return Size{GetSystemMetric(sm::kCxScreen), GetSystemMetric(sm::kCyScreen)};
}

Rect GetWorkArea() {
  return P().workArea;
}

// ---------------------------------------------------------------------------
// Classes.

bool RegisterWindowClass(const WindowClass& windowClass) {
  if (windowClass.name.empty()) return false;
  // The first registration of a name wins: emplace leaves an existing entry alone and the function
  // returns false.
  return P().classes.emplace(windowClass.name, windowClass).second;
}

// The pointer leads into the registry itself. Windows keep it in d.cls, which is why
// UnregisterWindowClass refuses while a live window uses the class.
const WindowClass* FindWindowClass(const std::string& name) {
  // The controls' classes exist before anything looks a class up.
  RegisterControlClasses();
  auto it = P().classes.find(name);
  return it == P().classes.end() ? nullptr : &it->second;
}

bool UnregisterWindowClass(const std::string& name) {
  // A live window of the class still points at its entry (d.cls), which erasing would leave
  // dangling.
  for (const Window* w : P().live)
    if (D(w).className == name) return false;
  return P().classes.erase(name) > 0;
}

// Makes a window through the factory of its class and creates it. Null comes back for an unknown
// class, a class without a factory, or a refused creation. The window deletes itself when
// destroyed, so the caller does not own the pointer.
Window* CreateWindowOfClass(const std::string& className, const std::string& text, uint32_t style,
                            uint32_t exStyle, const Rect& rect, Window* parent, int id,
                            void* createData) {
  const WindowClass* cls = FindWindowClass(className);
  if (cls == nullptr || !cls->factory) return nullptr;
  Window* w = cls->factory();
  if (w == nullptr) return nullptr;
  // Set before Create, because a handler may destroy the window while it is still being created,
  // and PostNcDestroy reads this flag to decide on deletion. After a false from Create the pointer
  // must not be used.
  D(w).autoDelete = true;
  // A refused creation destroys the window, which deletes it.
  if (!w->Create(className, text, style, exStyle, rect, parent, id, createData)) return nullptr;
  return w;
}

uint32_t OwnerStateMessage() {
  // Asked for every message a mini frame handles; a registered name keeps its
  // number for the life of the process, so one registration serves.
  static const uint32_t message = RegisterWindowMessage("serivox.owner-state");
  return message;
}

namespace {
// Tells the windows `owner` owns what became of it (OwnerStateMessage).
void NotifyOwned(Window* owner, WPARAM state) {
  // Reaches the windows whose direct owner this is, not those owned by them in turn. The list is
  // copied because a handler may change it, and the message carries the owner's pointer in lParam.
  const uint32_t message = OwnerStateMessage();
  for (Window* top : std::vector<Window*>(P().topLevels))
    if (IsWindow(top) && top->GetOwner() == owner)
      SendMessage(top, message, state, reinterpret_cast<LPARAM>(owner));
}
}  // namespace

// Looks the pointer's value up in the set of live windows and does not read through it, so it can
// be asked about a window that a handler has just deleted. A window is in the set from early in
// Create until late in Destroy.
bool IsWindow(const Window* window) {
  return window != nullptr && P().live.count(window) > 0;
}

// ---------------------------------------------------------------------------
// Geometry helpers.

bool IsTopLevel(const Window* w) {
  // An owned popup counts as top-level too: it has an owner but no parent.
  return D(w).parent == nullptr;
}

// A child's rect is kept in its parent's client coordinates, so this climbs to the top-level
// window by turns with ClientScreenOrigin. With the top window at (100,100), its client area at
// offset (6,25) and a child at (10,10), the child starts at (116,135) on the screen.
Point WindowScreenOrigin(const Window* w) {
  const Window::Data& d = D(w);
  if (!d.parent) return Point{d.rect.left, d.rect.top};
  const Point parentClient = ClientScreenOrigin(d.parent);
  return Point{parentClient.x + d.rect.left, parentClient.y + d.rect.top};
}

// d.client is measured from the window's own top left corner, so its offset is added to the
// window's origin.
Point ClientScreenOrigin(const Window* w) {
  const Point o = WindowScreenOrigin(w);
  return Point{o.x + D(w).client.left, o.y + D(w).client.top};
}

// ---------------------------------------------------------------------------
// The window.

Window::Window() : d_(std::make_unique<Data>()) {
  // A constructed Window is not yet in the tree: it joins the live set and its sibling list in
  // Create.
  d_->self = this;
}

// Destroys the window if its owner deletes the object while it still exists. The derived part is
// already gone at this point, so classes that must clean up on kDestroy should be destroyed before
// they are deleted.
Window::~Window() {
  // Both flags stop a second deletion: Destroy skips PostNcDestroy when it runs from here, and
  // autoDelete is off besides.
  d_->inDestructor = true;
  d_->autoDelete = false;
  if (d_->created) Destroy();
}

bool Window::created() const {
  return d_->created;
}

void Window::SetAutoDelete(bool on) {
  d_->autoDelete = on;
}

bool Window::autoDelete() const {
  return d_->autoDelete;
}

// Fills in the data, puts the window into the tree, works out its client area, then sends
// kNcCreate, kCreate, kSize and kMove, and shows the window last. Failed checks at the start
// return false before anything is entered. From the first message on, a handler may destroy the
// window, hence the repeated IsWindow tests.
bool Window::Create(const std::string& className, const std::string& text, uint32_t style,
                    uint32_t exStyle, const Rect& rect, Window* parent, int id, void* createData) {
  EnsurePlatform();
  Platform& p = P();
  if (d_->created) return false;
  const WindowClass* cls = FindWindowClass(className);
  if (cls == nullptr) return false;
  // A child needs a live parent. Other windows may pass null, but a parent that is given has to be
  // alive for them too.
  if ((style & ws::kChild) && !IsWindow(parent)) return false;
  if (parent != nullptr && !IsWindow(parent)) return false;
  Data& d = *d_;
  d.className = className;
  d.cls = cls;
  d.text = text;
  // The visible bit is held back so that Show at the end finds the window hidden and does the full
  // work of showing it: message, repaint and activation.
  d.style = style & ~ws::kVisible;
  d.exStyle = exStyle;
  d.id = id;
  // A window has a parent or an owner, not both. For a non-child the `parent` argument names the
  // owner, and its top-level window is taken, so passing a control makes the frame around it the
  // owner.
  d.parent = (style & ws::kChild) ? parent : nullptr;
  d.owner = (style & ws::kChild) ? nullptr : (parent ? parent->GetTopLevel() : nullptr);
  // Sizes are kept within what an image can hold and positions within a range
  // where sums of nested offsets cannot overflow, whatever the caller asks.
  const int32_t x = std::clamp(rect.left, -kMaxWindowPosition, kMaxWindowPosition);
  const int32_t y = std::clamp(rect.top, -kMaxWindowPosition, kMaxWindowPosition);
  // Subtracts in 64 bits, since the difference of two extreme int32_t values overflows, and turns
  // an inverted rectangle into size 0. It works from the caller's edges and not the clamped ones:
  // left 20000000 and right 20000100 give x = 16777216 and still a width of 100.
  auto span = [](int32_t from, int32_t to) {
    return int32_t(std::clamp<int64_t>(int64_t(to) - from, 0, kMaxWindowExtent));
  };
  d.rect = Rect{x, y, x + span(rect.left, rect.right), y + span(rect.top, rect.bottom)};
  d.normalRect = d.rect;
  // The window must count as created and live before RecalcFrame, which sends kNcCalcSize only to
  // a created window.
  d.created = true;
  p.live.insert(this);
  InsertInZOrder(this, kInsertTop);
  RecalcFrame();

  // The record carries the caller's style and rectangle, before the visible bit was removed and
  // the values were clamped. Its name and text pointers lead into this window's own data, so a
  // handler should copy what it wants to keep.
  CreateParams params;
  params.className = &d.className;
  params.text = &d.text;
  params.style = style;
  params.exStyle = exStyle;
  params.rect = rect;
  params.parent = parent;
  params.id = id;
  params.createData = createData;
  // Zero from kNcCreate refuses the window. The handler may also have destroyed it, and with
  // autoDelete the object is then gone, so apart from comparing the pointer nothing of it is
  // touched on the way out.
  if (!Send(msg::kNcCreate, 0, reinterpret_cast<LPARAM>(&params)) || !IsWindow(this)) {
    if (IsWindow(this)) Destroy();
    return false;
  }
  // Here the refusal is -1, unlike kNcCreate: a handler that returns 0 lets the creation go on.
  if (Send(msg::kCreate, 0, reinterpret_cast<LPARAM>(&params)) == -1 || !IsWindow(this)) {
    if (IsWindow(this)) Destroy();
    return false;
  }
  // The first size and move messages, as for any later change.
  const Rect c = GetClientRect();
  Send(msg::kSize, sizekind::kRestored, MakeLParam(uint16_t(c.Width()), uint16_t(c.Height())));
  Send(msg::kMove, 0, PointToLParam(Point{d.rect.left + d.client.left, d.rect.top + d.client.top}));
  if (!IsWindow(this)) return false;
  // Tests the argument, because d.style has had the bit removed above.
  if (style & ws::kVisible) Show(sw::kShowNormal);
  return IsWindow(this);
}

// Takes the window apart in a fixed order: hidden, then capture and focus dropped, owned windows
// destroyed, kDestroy, children destroyed, kNcDestroy, then every reference to it cleared. During
// the messages the window is still live and in the tree, so handlers can use it normally.
bool Window::Destroy() {
  Platform& p = P();
  Data& d = *d_;
  // The destroying flag makes a Destroy called from one of the handlers below return false instead
  // of starting over.
  if (!d.created || d.destroying) return false;
  d.destroying = true;
  const bool wasVisible = d.style & ws::kVisible;
  if (wasVisible && d.parent) {
    // The parent shows again what this window covered.
    Window* parent = d.parent;
    const Rect r = d.rect;
    // The bit is cleared before the parent is invalidated, so the parent already counts this
    // window as hidden.
    d.style &= ~ws::kVisible;
    parent->Invalidate(&r, true);
  }
  d.style &= ~ws::kVisible;
  if (d.host) d.host->SetVisible(false);
  // Done while the window is still live, so that the holder of the capture is told with
  // kCaptureChanged.
  if (p.capture == this || (p.capture && p.capture->IsChildOf(this))) ReleaseCapture();
  // The focus is dropped without a kKillFocus, unlike in Show and Enable.
  if (p.focus == this || (p.focus && p.focus->IsChildOf(this))) p.focus = nullptr;
  // Owned windows go first.
  for (Window* top : std::vector<Window*>(p.topLevels))
    if (IsWindow(top) && top != this && D(top).owner == this) top->Destroy();

  // kDestroy comes while the children still exist, kNcDestroy after they are gone. A handler that
  // needs its controls has to use the first.
  Send(msg::kDestroy);
  // A copy is walked, since each child takes itself out of d.children as it goes.
  for (Window* child : std::vector<Window*>(d.children))
    if (IsWindow(child)) child->Destroy();
  Send(msg::kNcDestroy);

  // Active state is cleared without choosing a successor; activating another window is left to
  // others.
  if (p.active == this) p.active = nullptr;
  // The main window pointer is read long after the frame set it; it must
  // never outlive the window.
  if (MainWindow() == this) SetMainWindow(nullptr);
  if (p.mouseWindow == this) p.mouseWindow = nullptr;
  if (p.lastClickWindow == this) p.lastClickWindow = nullptr;
  ForgetWindow(this);
  // A modal state that belongs to this window is marked ended with code -1, so that it does not
  // wait for a window that no longer exists. One that has already ended keeps its code.
  for (ModalState& m : p.modals)
    if (m.window == this && !m.ended) {
      m.ended = true;
      m.code = -1;
    }
  // Must come before d.parent is cleared, since SiblingList uses it to pick the list.
  RemoveFromList(SiblingList(this), this);
  // Top-level windows that still name this one as owner, such as one made by a handler during the
  // teardown, are cut loose so that they keep no pointer to it.
  for (Window* top : p.topLevels)
    if (D(top).owner == this) D(top).owner = nullptr;
  // From here on IsWindow answers false for this window.
  p.live.erase(this);
  d.dropTarget = nullptr;
  d.menus.reset();
  d.host.reset();
  d.image.reset();
  d.overlay.reset();
  d.update.clear();
  d.children.clear();
  d.parent = nullptr;
  d.created = false;
  d.destroying = false;
  // Comes last because it may delete the object; after it nothing but a constant is returned. The
  // destructor skips it, as the object is already going away.
  if (!d.inDestructor) PostNcDestroy();
  return true;
}

// Runs when the window has left the tree and its resources are released. An override can do its
// final clean-up here, and with autoDelete the object does not exist after the call.
void Window::PostNcDestroy() {
  if (d_->autoDelete) delete this;
}

// False means the control does not handle the notification itself, and the parent's default
// handling goes on.
bool Window::OnChildNotify(uint32_t, WPARAM, LPARAM, LRESULT*) {
  return false;
}

void Window::SetAccelerators(AccelTable table) {
  d_->accelerators = table;
}

AccelTable Window::accelerators() const {
  return d_->accelerators;
}

namespace {

// The control an owner-draw record is about: the window the record names
// when it is a child of the parent (two controls may share an id), else the
// child with the record's id.
Window* ItemWindow(Window* parent, Window* item, uint32_t id) {
  // The IsWindow test comes before GetParent, so a stale pointer in the record is not followed.
  if (item && IsWindow(item) && item->GetParent() == parent) return item;
  return parent->GetChild(int(id));
}

}  // namespace

// Offers a notification that reached the parent back to the control it is about, through
// OnChildNotify. True means the control answered, with the answer in `result`. DefaultProc calls
// it first, so a parent that handles the message without passing it on keeps it from the control.
bool ReflectToChild(Window* parent, uint32_t message, WPARAM wParam, LPARAM lParam,
                    LRESULT* result) {
  if (!IsWindow(parent)) return false;
  Window* child = nullptr;
  switch (message) {
    case msg::kCommand:
    case msg::kHScroll:
    case msg::kVScroll:
    case msg::kCtlColorEdit:
    case msg::kCtlColorListBox:
    case msg::kCtlColorButton:
    case msg::kCtlColorScrollBar:
    case msg::kCtlColorStatic:
      // These messages carry the control's pointer in lParam. One that comes from no control
      // carries null, which the check below turns into false.
      child = reinterpret_cast<Window*>(lParam);
      break;
    case msg::kNotify: {
      const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
      if (header) child = header->from;
      break;
    }
    case msg::kDrawItem: {
      const auto* info = reinterpret_cast<const DrawItemInfo*>(lParam);
      // Menus are drawn by their owner, not reflected.
      if (info && info->controlType != odt::kMenu)
        child = ItemWindow(parent, info->item, info->controlId);
      break;
    }
    case msg::kMeasureItem: {
      const auto* info = reinterpret_cast<const MeasureItemInfo*>(lParam);
      // Finds the control by its id alone; when two children share an id, the one higher in the Z
      // order is taken.
      if (info && info->controlType != odt::kMenu) child = parent->GetChild(int(info->controlId));
      break;
    }
    case msg::kDeleteItem: {
      const auto* info = reinterpret_cast<const DeleteItemInfo*>(lParam);
      // Without a record, wParam still gives the id to search by.
      child = ItemWindow(parent, info ? info->item : nullptr, uint32_t(wParam));
      break;
    }
    case msg::kCompareItem: {
      const auto* info = reinterpret_cast<const CompareItemInfo*>(lParam);
      child = ItemWindow(parent, info ? info->item : nullptr, uint32_t(wParam));
      break;
    }
    default:
      return false;
  }
  // Only a direct child is asked, and never the parent itself.
  if (!IsWindow(child) || child == parent || child->GetParent() != parent) return false;
  LRESULT answer = 0;
  // A false from the control leaves `result` untouched, and the caller goes on as if nothing had
  // been asked.
  if (!child->OnChildNotify(message, wParam, lParam, &answer)) return false;
  if (result) *result = answer;
  return true;
}

bool Window::PreTranslateMessage(Message&) {
  return false;
}

LRESULT Window::Send(uint32_t message, WPARAM wParam, LPARAM lParam) {
  return SendMessage(this, message, wParam, lParam);
}

bool Window::Post(uint32_t message, WPARAM wParam, LPARAM lParam) {
  return PostMessage(this, message, wParam, lParam);
}

// Sends to the children from the top of the Z order down and, when `deep` is set, to each child's
// own descendants right after it. Children() hands out a copy, so a handler may destroy siblings;
// those are skipped when their turn comes.
void Window::SendToDescendants(uint32_t message, WPARAM wParam, LPARAM lParam, bool deep) {
  for (Window* child : Children()) {
    if (!IsWindow(child)) continue;
    child->Send(message, wParam, lParam);
    if (deep && IsWindow(child)) child->SendToDescendants(message, wParam, lParam, true);
  }
}

// Tree.

Window* Window::GetParent() const {
  return d_->parent;
}

// Moves the window into another parent's list, or among the top-level windows for null. Returns
// the old parent; null also comes back when the move is refused or the window was top-level
// before. The rectangle keeps its numbers, which from now on are read in the new parent's
// coordinates.
Window* Window::SetParent(Window* parent) {
  Data& d = *d_;
  // A window cannot go under itself or its own descendant: the tree would become a loop, and the
  // walks up the parents would not end.
  if (!d.created || parent == this || (parent && parent->IsChildOf(this))) return nullptr;
  if (parent != nullptr && !IsWindow(parent)) return nullptr;
  Window* old = d.parent;
  const bool visible = d.style & ws::kVisible;
  if (old && visible) old->Invalidate(&d.rect, true);
  // Has to happen while d.parent still names the old parent, because that decides which list is
  // searched.
  RemoveFromList(SiblingList(this), this);
  d.parent = parent;
  if (parent) {
    d.style |= ws::kChild;
    d.style &= ~ws::kPopup;
    // A child gives up the host it had as a top-level window.
    d.host.reset();
  } else {
    d.style &= ~ws::kChild;
  }
  InsertInZOrder(this, kInsertTop);
  if (visible) {
    if (parent) parent->Invalidate(&d.rect, true);
    Invalidate(nullptr, true);
  }
  return old;
}

Window* Window::GetOwner() const {
  return d_->owner;
}

// Follows parents, not owners: for an owned dialog the answer is the dialog itself.
Window* Window::GetTopLevel() const {
  const Window* w = this;
  while (D(w).parent)
    w = D(w).parent;
  return const_cast<Window*>(w);
}

// Returns a copy, so callers can send messages while they walk it even if handlers change the
// tree.
std::vector<Window*> Window::Children() const {
  return d_->children;
}

Window* Window::GetFirstChild() const {
  return d_->children.empty() ? nullptr : d_->children.front();
}

// The sibling just below in the Z order, as the lists run from top to bottom. Null for the lowest
// one and for a window not created.
Window* Window::GetNextSibling() const {
  if (!d_->created) return nullptr;
  const std::vector<Window*>& list = SiblingList(const_cast<Window*>(this));
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end() || it + 1 == list.end()) return nullptr;
  return *(it + 1);
}

Window* Window::GetPrevSibling() const {
  if (!d_->created) return nullptr;
  const std::vector<Window*>& list = SiblingList(const_cast<Window*>(this));
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end() || it == list.begin()) return nullptr;
  return *(it - 1);
}

// Looks at direct children only and takes the first match from the top of the Z order, which
// matters when two share an id.
Window* Window::GetChild(int id) const {
  for (Window* c : d_->children)
    if (D(c).id == id) return c;
  return nullptr;
}

// A window is not its own child, and owners do not count. Callers that mean "this window or
// something inside it" therefore test for equality as well.
bool Window::IsChildOf(const Window* ancestor) const {
  for (const Window* w = d_->parent; w; w = D(w).parent)
    if (w == ancestor) return true;
  return false;
}

std::vector<Window*> Window::TopLevelWindows() {
  return P().topLevels;
}

int Window::id() const {
  return d_->id;
}

void Window::SetId(int id) {
  d_->id = id;
}

const std::string& Window::className() const {
  return d_->className;
}

const WindowClass* Window::windowClass() const {
  return d_->cls;
}

// Reads the stored text directly without sending kGetText, so a class that answers that message in
// its own way is not asked.
std::string Window::GetText() const {
  return d_->text;
}

// Goes through kSetText so that the window's handler can react or keep the text elsewhere; it is
// DefaultProc that stores it in d.text.
void Window::SetText(const std::string& text) {
  Send(msg::kSetText, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

uint32_t Window::style() const {
  return d_->style;
}

uint32_t Window::exStyle() const {
  return d_->exStyle;
}

void Window::ModifyStyle(uint32_t remove, uint32_t add) {
  // Visibility and enabling go through Show and Enable, which send their
  // messages; the other bits change silently.
  const uint32_t before = d_->style;
  // A bit named in both arguments ends up set, since `add` is applied last.
  const uint32_t after = (before & ~remove) | add;
  const uint32_t silent = ~(ws::kVisible | ws::kDisabled);
  // Takes the visible and disabled bits from the old style and the others from the new one. They
  // are stored before Enable and Show run, so the handlers those call already see the rest of the
  // new style.
  d_->style = (before & ~silent) | (after & silent);
  if ((after ^ before) & ws::kDisabled) Enable(!(after & ws::kDisabled));
  // Shows with kShowNA, so a change of style does not activate the window.
  if ((after ^ before) & ws::kVisible) Show((after & ws::kVisible) ? sw::kShowNA : sw::kHide);
}

// Changes the bits and nothing else: no message, no repaint, no new frame. Setting kTopMost here
// does not move the window until it is next inserted in the Z order, and an edge style needs a
// frame change to show.
void Window::ModifyExStyle(uint32_t remove, uint32_t add) {
  d_->exStyle = (d_->exStyle & ~remove) | add;
}

uintptr_t Window::GetUserData() const {
  return d_->userData;
}

void Window::SetUserData(uintptr_t data) {
  d_->userData = data;
}

// Geometry.

Rect Window::GetWindowRect() const {
  const Point o = WindowScreenOrigin(this);
  return Rect{o.x, o.y, o.x + d_->rect.Width(), o.y + d_->rect.Height()};
}

// Client coordinates start at (0,0) by definition, so only the size comes from d.client.
Rect Window::GetClientRect() const {
  return Rect{0, 0, d_->client.Width(), d_->client.Height()};
}

// In the parent's client coordinates, or screen coordinates for a top-level window.
Rect Window::GetRectInParent() const {
  return d_->rect;
}

Point Window::ClientToScreen(Point p) const {
  const Point o = ClientScreenOrigin(this);
  return Point{p.x + o.x, p.y + o.y};
}

Point Window::ScreenToClient(Point p) const {
  const Point o = ClientScreenOrigin(this);
  return Point{p.x - o.x, p.y - o.y};
}

Rect Window::ClientToScreen(const Rect& r) const {
  const Point o = ClientScreenOrigin(this);
  return Offset(r, o.x, o.y);
}

Rect Window::ScreenToClient(const Rect& r) const {
  const Point o = ClientScreenOrigin(this);
  return Offset(r, -o.x, -o.y);
}

// Goes by way of the screen, so the two windows need not be related. A null `to` leaves the point
// in screen coordinates.
Point Window::MapPointTo(const Window* to, Point p) const {
  const Point s = ClientToScreen(p);
  return to ? to->ScreenToClient(s) : s;
}

// Works out the client area by passing the window's rectangle through kNcCalcSize, where a handler
// shrinks it by the frame. Called on creation, on a change of size and for kFrameChanged.
void Window::RecalcFrame() {
  Data& d = *d_;
  Rect r = d.rect;
  const Rect before = d.client;
  if (d.created) Send(msg::kNcCalcSize, 0, reinterpret_cast<LPARAM>(&r));
  // The answer is the client rectangle in the parent's coordinates.
  r.left = std::clamp(r.left, d.rect.left, d.rect.right);
  // The edges are clamped in order, right after left and bottom after top, so a frame wider than
  // its window gives an empty client area and not a negative one. For a window from 0 to 8 with 6
  // on each side, r comes back as 6 to 2 and ends as 6 to 6.
  r.right = std::clamp(r.right, r.left, d.rect.right);
  r.top = std::clamp(r.top, d.rect.top, d.rect.bottom);
  r.bottom = std::clamp(r.bottom, r.top, d.rect.bottom);
  // Stored relative to the window's own corner, so moving the window does not change it.
  d.client = Offset(r, -d.rect.left, -d.rect.top);
  d.ncDirty = true;
  // Areas still waiting to be painted are cut to the new client size, or a window made smaller
  // would keep an update region outside its client area.
  if (d.client.Width() != before.Width() || d.client.Height() != before.Height()) {
    const Rect c = GetClientRect();
    std::vector<Rect> clipped;
    for (const Rect& u : d.update)
      AddRect(&clipped, Intersection(u, c));
    d.update = clipped;
  }
  ResizeImage(this);
}

// The one path for moving, sizing and reordering. The request goes into a WindowPos that
// kWindowPosChanging may alter, the result is limited and stored, the frame and Z order follow,
// and kWindowPosChanged reports it. Returns false when the window is not created or a handler
// destroyed it.
bool Window::SetWindowPos(Window* insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
                          uint32_t flags) {
  Data& d = *d_;
  if (!d.created) return false;
  WindowPos pos{this, insertAfter, x, y, cx, cy, flags};
  // With kNoMove or kNoSize the caller's numbers are ignored and the present ones filled in, so
  // handlers see the real rectangle.
  if (flags & swp::kNoMove) {
    pos.x = d.rect.left;
    pos.y = d.rect.top;
  }
  if (flags & swp::kNoSize) {
    pos.cx = d.rect.Width();
    pos.cy = d.rect.Height();
  }
  // The handler may rewrite positions and flags alike, so the steps below read pos instead of the
  // arguments.
  Send(msg::kWindowPosChanging, 0, reinterpret_cast<LPARAM>(&pos));
  if (!IsWindow(this)) return false;
  // Tracking limits apply to top-level windows that are being sized; children are limited by the
  // clamps below alone.
  if (!(pos.flags & swp::kNoSize) && !d.parent) {
    const MinMaxInfo info = QueryMinMaxInfo(this);
    // Checked again because asking for the limits may run the window's handler.
    if (!IsWindow(this)) return false;
    // The minimum is for windows with a sizing frame or some caption bit, so a plain popup such as
    // a small tip can be smaller.
    if (d.style & (ws::kThickFrame | ws::kCaption)) {
      pos.cx = std::max(pos.cx, info.minTrackSize.x);
      pos.cy = std::max(pos.cy, info.minTrackSize.y);
    }
    // Applied after the minimum, so the maximum wins if the two contradict each other.
    pos.cx = std::min(pos.cx, info.maxTrackSize.x);
    pos.cy = std::min(pos.cy, info.maxTrackSize.y);
  }
  // Repeats the limits of Create, since neither the caller nor the handler is bound to stay within
  // them.
  pos.cx = std::clamp(pos.cx, 0, kMaxWindowExtent);
  pos.cy = std::clamp(pos.cy, 0, kMaxWindowExtent);
  const Rect old = d.rect;
  pos.x = std::clamp(pos.x, -kMaxWindowPosition, kMaxWindowPosition);
  pos.y = std::clamp(pos.y, -kMaxWindowPosition, kMaxWindowPosition);
  const Rect newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  const bool moved = newRect.left != old.left || newRect.top != old.top;
  const bool sized = newRect.Width() != old.Width() || newRect.Height() != old.Height();
  const bool visible = d.style & ws::kVisible;
  // The parent repaints the area being left; the new place is invalidated further down.
  if (visible && d.parent && (moved || sized)) d.parent->Invalidate(&old, true);
  d.rect = newRect;
  // The rectangle to return to follows the window only in its normal state. Show sets the
  // maximized flag before it calls here, so the maximized size does not overwrite it.
  if (!d.minimized && !d.maximized) d.normalRect = newRect;
  // A frame change needs the client area worked out again even when the outer size stays the same,
  // for example after a scroll bar appears.
  if (sized || (pos.flags & swp::kFrameChanged)) {
    const Rect oldClient = d.client;
    RecalcFrame();
    const bool redrawAll = (d.cls && (d.cls->style & (cs::kHRedraw | cs::kVRedraw))) ||
                           oldClient.Width() != d.client.Width() ||
                           oldClient.Height() != d.client.Height();
    if (!(pos.flags & swp::kNoRedraw) && redrawAll) Invalidate(nullptr, true);
  }
  // A handler may clear kNoZOrder to ask for a new place, but a null insertAfter then counts only
  // if the caller had not set the flag. Otherwise the null a caller passes as filler, as
  // MoveWindow does, would be taken for a request to go to the top.
  if (!(pos.flags & swp::kNoZOrder) && (pos.insertAfter != nullptr || !(flags & swp::kNoZOrder))) {
    // The style bit changes first, because InsertInZOrder reads it to choose the group the window
    // goes into.
    if (pos.insertAfter == kInsertTopMost) d.exStyle |= wsx::kTopMost;
    if (pos.insertAfter == kInsertNoTopMost) d.exStyle &= ~wsx::kTopMost;
    // A window to go behind that no longer exists is ignored, and the order stays as it is.
    if (pos.insertAfter == nullptr || IsSentinel(pos.insertAfter) || IsWindow(pos.insertAfter))
      InsertInZOrder(this, pos.insertAfter);
  }
  if (pos.flags & swp::kShowWindow) Show((pos.flags & swp::kNoActivate) ? sw::kShowNA : sw::kShow);
  if (pos.flags & swp::kHideWindow) Show(sw::kHide);
  if (d.parent && (d.style & ws::kVisible)) d.parent->Invalidate(&d.rect, false);
  MarkPresent(this);
  // DefaultProc turns this into kMove and kSize. A handler that keeps the message to itself gets
  // neither.
  Send(msg::kWindowPosChanged, 0, reinterpret_cast<LPARAM>(&pos));
  return IsWindow(this);
}

bool Window::MoveWindow(const Rect& r, bool repaint) {
  return SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(),
                      swp::kNoZOrder | swp::kNoActivate | (repaint ? 0 : swp::kNoRedraw));
}

// Changes the Z order and leaves the activation alone; SetActive does both.
bool Window::BringToTop() {
  return SetWindowPos(kInsertTop, 0, 0, 0, 0, swp::kNoMove | swp::kNoSize);
}

// Reports minimized first, because minimizing a maximized window leaves both flags set. A hidden
// window is reported by the same flags, not as hidden.
WindowPlacement Window::GetPlacement() const {
  WindowPlacement wp;
  wp.normalPosition = d_->normalRect;
  if (d_->minimized)
    wp.showCmd = sw::kShowMinimized;
  else if (d_->maximized)
    wp.showCmd = sw::kShowMaximized;
  else
    wp.showCmd = sw::kShowNormal;
  return wp;
}

bool Window::SetPlacement(const WindowPlacement& placement) {
  Data& d = *d_;
  if (!d.created) return false;
  const Rect n = placement.normalPosition;
  // For a minimized or maximized window the rectangle is only stored here and used on the next
  // restore; otherwise MoveWindow applies it at once.
  d.normalRect = n;
  if (!d.minimized && !d.maximized) MoveWindow(n, true);
  if (!IsWindow(this)) return false;
  if (placement.showCmd == sw::kHide) return Show(sw::kHide), true;
  Show(placement.showCmd);
  return IsWindow(this);
}

// States.

bool Window::Show(int cmd) {
  // Returns whether the window was visible before, not whether the call succeeded. It handles
  // hiding first, then makes a hidden window visible, then changes the minimized or maximized
  // state, and activates it at the end where the command allows.
  Data& d = *d_;
  if (!d.created) return false;
  const bool wasVisible = d.style & ws::kVisible;
  Platform& p = P();
  if (cmd == sw::kHide) {
    if (!wasVisible) return false;
    // Sent while the window still counts as visible; the bit is cleared only after the handler
    // returns.
    Send(msg::kShowWindow, 0, 0);
    if (!IsWindow(this)) return true;
    d.style &= ~ws::kVisible;
    if (d.parent) d.parent->Invalidate(&d.rect, true);
    if (d.host) d.host->SetVisible(false);
    // The focus cannot stay in a hidden window. It is cleared before kKillFocus goes out, and then
    // passes to the parent if that is still visible.
    if (p.focus == this || (p.focus && p.focus->IsChildOf(this))) {
      Window* old = p.focus;
      p.focus = nullptr;
      SendMessage(old, msg::kKillFocus, 0, 0);
      if (d.parent && IsWindow(d.parent) && d.parent->IsVisible()) d.parent->SetFocus();
    }
    if (p.active == this) {
      // The highest other window that is visible and enabled becomes the active one.
      p.active = nullptr;
      for (Window* top : p.topLevels)
        if (top != this && (D(top).style & ws::kVisible) && !(D(top).style & ws::kDisabled)) {
          top->SetActive();
          // The loop has to end here: SetActive reorders the very list being walked and makes its
          // iterators invalid.
          break;
        }
    }
    return true;
  }
  const bool maximize = cmd == sw::kShowMaximized;
  const bool minimize =
      cmd == sw::kShowMinimized || cmd == sw::kMinimize || cmd == sw::kShowMinNoActive;
  // kShow and the no-activate commands are in none of the three groups, so they show the window in
  // whatever state it is.
  const bool restore = cmd == sw::kRestore || cmd == sw::kShowNormal;
  if (!wasVisible) {
    Send(msg::kShowWindow, 1, 0);
    if (!IsWindow(this)) return false;
    d.style |= ws::kVisible;
    d.ncDirty = true;
    Invalidate(nullptr, true);
    if (d.parent) d.parent->Invalidate(&d.rect, false);
  }
  if (maximize && !d.maximized) {
    // The flag is set before SetWindowPos, which would otherwise record the maximized rectangle as
    // the normal one.
    d.maximized = true;
    d.minimized = false;
    d.style |= ws::kMaximize;
    // A maximized child fills its parent's client area, a top-level window the work area.
    const Rect area = d.parent ? d.parent->GetClientRect() : GetWorkArea();
    const Rect normal = d.normalRect;
    SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(),
                 swp::kNoZOrder | swp::kNoActivate);
    d.normalRect = normal;
    const Rect c = GetClientRect();
    Send(msg::kSize, sizekind::kMaximized, MakeLParam(uint16_t(c.Width()), uint16_t(c.Height())));
  } else if (minimize && !d.minimized) {
    // Minimizing changes the flag and the style but not the rectangle, so there is nothing to save
    // for the restore.
    d.minimized = true;
    d.style |= ws::kMinimize;
    Send(msg::kSize, sizekind::kMinimized, 0);
    if (IsWindow(this) && !d.parent) NotifyOwned(this, ownerstate::kMinimized);
  } else if (restore && (d.maximized || d.minimized)) {
    const bool wasMinimized = d.minimized;
    // The flags are cleared before SetWindowPos, so the kSize it leads to says kRestored and the
    // normal rectangle is tracked again. Both go at once: a window minimized while maximized
    // returns to its normal size.
    d.maximized = false;
    d.minimized = false;
    d.style &= ~(ws::kMaximize | ws::kMinimize);
    const Rect n = d.normalRect;
    SetWindowPos(nullptr, n.left, n.top, n.Width(), n.Height(), swp::kNoZOrder | swp::kNoActivate);
    if (wasMinimized && IsWindow(this) && !d.parent) NotifyOwned(this, ownerstate::kRestored);
  }
  if (!IsWindow(this)) return wasVisible;
  // Only top-level windows are activated, and not when minimizing or with a no-activate command.
  const bool activate = !d.parent && cmd != sw::kShowNA && cmd != sw::kShowNoActivate &&
                        cmd != sw::kShowMinNoActive && !minimize;
  if (activate) SetActive();
  MarkPresent(this);
  return wasVisible;
}

// Visible means that the window and all its parents have the bit. A child with the bit set inside
// a hidden frame gives false.
bool Window::IsVisible() const {
  for (const Window* w = this; w; w = D(w).parent)
    if (!(D(w).style & ws::kVisible)) return false;
  return d_->created;
}

// Returns whether the window was disabled before the call. If it is already in the wanted state,
// nothing is sent: enabling an enabled window compares false with false and returns.
bool Window::Enable(bool enable) {
  Data& d = *d_;
  const bool wasDisabled = d.style & ws::kDisabled;
  if (!d.created || wasDisabled == !enable) return wasDisabled;
  if (enable) {
    d.style &= ~ws::kDisabled;
  } else {
    d.style |= ws::kDisabled;
    Platform& p = P();
    // A disabled window cannot hold the keyboard, nor can a control inside it. The focus is simply
    // dropped here and not handed to another window.
    if (p.focus == this || (p.focus && p.focus->IsChildOf(this))) {
      Window* old = p.focus;
      p.focus = nullptr;
      SendMessage(old, msg::kKillFocus, 0, 0);
    }
    if (p.capture == this) ReleaseCapture();
  }
  Send(msg::kEnable, enable ? 1 : 0, 0);
  if (IsWindow(this)) {
    d.ncDirty = true;
    Invalidate(nullptr, true);
  }
  return wasDisabled;
}

// Looks at the window's own bit; a disabled parent does not change the answer.
bool Window::IsEnabled() const {
  return d_->created && !(d_->style & ws::kDisabled);
}

bool Window::IsMinimized() const {
  return d_->minimized;
}

bool Window::IsMaximized() const {
  return d_->maximized;
}

// Focus and activation.

Window* Window::SetFocus() {
  // Returns the window that had the focus before, or null if there was none or this window is not
  // alive.
  Platform& p = P();
  if (!d_->created) return nullptr;
  Window* old = p.focus;
  if (old == this) return old;
  // Focus inside another top-level window activates it first.
  Window* top = GetTopLevel();
  if (p.active != top) top->SetActive();
  if (!IsWindow(this)) return nullptr;
  // Read again because activation may have moved the focus: DefaultProc gives it to the top-level
  // window on kActivate, and a handler may even have put it here already.
  old = p.focus;
  if (old == this) return old;
  // Changed before the messages, so that the loser's handler already sees the new holder through
  // GetFocus.
  p.focus = this;
  if (old && IsWindow(old)) SendMessage(old, msg::kKillFocus, reinterpret_cast<WPARAM>(this), 0);
  // The handler of kKillFocus may have moved the focus on; in that case this window is not told
  // that it has it.
  if (p.focus == this) Send(msg::kSetFocus, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

Window* Window::GetFocus() {
  return P().focus;
}

// Works on the top-level window even when called for a child. The old window hears kNcActivate and
// kActivate first and loses the focus, then the new one is raised and told the same. Returns the
// window that was active before.
Window* Window::SetActive() {
  Platform& p = P();
  Window* top = GetTopLevel();
  Window* old = p.active;
  if (old == top) return old;
  // Set before any message, so a nested call for the same window returns at once instead of
  // repeating the exchange.
  p.active = top;
  if (old && IsWindow(old)) {
    SendMessage(old, msg::kNcActivate, 0, 0);
    SendMessage(old, msg::kActivate, 0, reinterpret_cast<LPARAM>(top));
    // The focus is taken only if it still lies in the old window, as a handler may have moved it
    // already.
    if (p.focus && IsWindow(p.focus) && p.focus->GetTopLevel() == old) {
      Window* lost = p.focus;
      p.focus = nullptr;
      SendMessage(lost, msg::kKillFocus, 0, 0);
    }
  }
  // The old window's handlers may have destroyed the new one or activated another; the rest of
  // this activation is then dropped.
  if (!IsWindow(top) || p.active != top) return old;
  // Raises the window within its group and brings the windows it owns along above it.
  InsertInZOrder(top, kInsertTop);
  top->Send(msg::kNcActivate, 1, 0);
  // Comes after kNcActivate, and is the message on which DefaultProc takes the focus.
  top->Send(msg::kActivate, 1, reinterpret_cast<LPARAM>(old));
  MarkPresent(top);
  return old;
}

Window* Window::GetActive() {
  return P().active;
}

Window* Window::SetCapture() {
  Platform& p = P();
  Window* old = p.capture;
  if (old == this) return old;
  // The new holder is in place before the old one hears kCaptureChanged, whose lParam names it.
  p.capture = this;
  if (old && IsWindow(old))
    SendMessage(old, msg::kCaptureChanged, 0, reinterpret_cast<LPARAM>(this));
  return old;
}

Window* Window::GetCapture() {
  return P().capture;
}

bool Window::ReleaseCapture() {
  Platform& p = P();
  Window* old = p.capture;
  // Cleared first, so a handler of kCaptureChanged finds the capture free and may take it again
  // without this call undoing that.
  p.capture = nullptr;
  if (old && IsWindow(old)) SendMessage(old, msg::kCaptureChanged, 0, 0);
  return true;
}

namespace {

// The deepest visible descendant of w under a point of w's client area (w
// itself when none), passing over the skipped windows and their descendants.
Window* DescendantAt(Window* w, Point clientPoint, const std::vector<Window*>& skipped) {
  // The children are listed from the top down, so the first that holds the point is the one the
  // user sees there. Enabled or not plays no part.
  for (Window* c : D(w).children) {
    if (!(D(c).style & ws::kVisible) || !Contains(D(c).rect, clientPoint)) continue;
    if (std::find(skipped.begin(), skipped.end(), c) != skipped.end()) continue;
    // Turns the point into the child's client coordinates: (50,40) over a child at (10,10) whose
    // client area starts at offset (2,2) becomes (38,28).
    const Point inChild{clientPoint.x - D(c).rect.left - D(c).client.left,
                        clientPoint.y - D(c).rect.top - D(c).client.top};
    // The search goes into the first match and does not come back to lower siblings, so a point on
    // this child's frame yields the child.
    return DescendantAt(c, inChild, skipped);
  }
  return w;
}

}  // namespace

// Accepts points on the window's own frame too. The window rectangle is expressed in client
// coordinates first: with a client offset of (6,25) it starts at (-6,-25). Outside it the answer
// is null; inside, the deepest visible child or the window itself.
Window* Window::ChildFromPoint(Point clientPoint) const {
  const Rect window =
      Offset(GetRectInParent(), -d_->rect.left - d_->client.left, -d_->rect.top - d_->client.top);
  if (!Contains(window, clientPoint)) return nullptr;
  return DescendantAt(const_cast<Window*>(this), clientPoint, {});
}

Window* Window::FromPoint(Point screen) {
  return WindowFromPointSkipping(screen, {});
}

Window* WindowFromPointSkipping(Point screen, const std::vector<Window*>& skipped) {
  // Top-level windows are tried from the top down. Hidden, minimized, transparent and skipped ones
  // let the point through to what lies below.
  for (Window* top : P().topLevels) {
    if (!(D(top).style & ws::kVisible) || D(top).minimized) continue;
    if (D(top).exStyle & wsx::kTransparent) continue;
    if (std::find(skipped.begin(), skipped.end(), top) != skipped.end()) continue;
    if (!Contains(D(top).rect, screen)) continue;
    // Hit testing of children happens in the client area only.
    const Point client = top->ScreenToClient(screen);
    // A point on the frame, caption or scroll bars belongs to the top-level window itself.
    if (!Contains(top->GetClientRect(), client)) return top;
    return DescendantAt(top, client, skipped);
  }
  return nullptr;
}

// Fonts, drops, notifications.

const gfx::Font* Window::GetFont() const {
  return d_->font;
}

void Window::SetFont(const gfx::Font* font, bool redraw) {
  Send(msg::kSetFont, reinterpret_cast<WPARAM>(font), redraw ? 1 : 0);
}

void Window::DragAcceptFiles(bool accept) {
  d_->acceptFiles = accept;
  if (accept)
    d_->exStyle |= wsx::kAcceptFiles;
  else
    d_->exStyle &= ~wsx::kAcceptFiles;
}

// Reports to the parent, or to the owner for a window without one. The id travels in 16 bits, so
// 70000 would arrive as 4464. lParam holds this window, which is where ReflectToChild finds it.
LRESULT Window::NotifyParentCommand(uint16_t code) {
  Window* parent = d_->parent ? d_->parent : d_->owner;
  if (!parent) return 0;
  return parent->Send(msg::kCommand, MakeWParam(uint16_t(d_->id), code),
                      reinterpret_cast<LPARAM>(this));
}

// Fills in the sender's fields of the header; the caller sets the notification code and whatever
// follows. Returns the parent's answer, or 0 without a parent or header.
LRESULT Window::NotifyParent(NotifyHeader* header) {
  Window* parent = d_->parent ? d_->parent : d_->owner;
  if (!parent || !header) return 0;
  header->from = this;
  header->idFrom = uintptr_t(d_->id);
  return parent->Send(msg::kNotify, WPARAM(d_->id), reinterpret_cast<LPARAM>(header));
}

// ---------------------------------------------------------------------------
// Deferred positioning.

void DeferredPositions::Add(Window* window, Window* insertAfter, int32_t x, int32_t y, int32_t cx,
                            int32_t cy, uint32_t flags) {
  // Only records the request. The window is looked at in Apply, in the order of the calls, so it
  // may have been destroyed by then.
  moves_.push_back(WindowPos{window, insertAfter, x, y, cx, cy, flags});
}

bool DeferredPositions::Apply() {
  bool ok = true;
  // Repaints wait until every window is in place, so the parents paint once.
  std::vector<Window*> parents;
  for (const WindowPos& m : moves_) {
    if (!IsWindow(m.window)) {
      // A window that is gone makes the result false but does not keep the others from being
      // moved.
      ok = false;
      continue;
    }
    if (Window* parent = m.window->GetParent()) {
      if (std::find(parents.begin(), parents.end(), parent) == parents.end())
        parents.push_back(parent);
    }
    // The call stands before `&& ok`, so it is made even after an earlier failure; the other way
    // round, one failure would skip the rest.
    ok = m.window->SetWindowPos(m.insertAfter, m.x, m.y, m.cx, m.cy, m.flags) && ok;
  }
  // Emptied so that the object can collect a new batch and a second Apply does not repeat this
  // one.
  moves_.clear();
  return ok;
}

// ---------------------------------------------------------------------------
// The default handler.

LRESULT Window::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  return DefaultProc(message, wParam, lParam);
}

// Handles what a window's own handler passes on. The control concerned is asked first through
// ReflectToChild, then the switch gives the standard behaviour; a message it does not know gives
// 0.
LRESULT Window::DefaultProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  Data& d = *d_;
  {
    LRESULT reflected = 0;
    if (ReflectToChild(this, message, wParam, lParam, &reflected)) return reflected;
  }
  switch (message) {
    // Nonzero lets Create go on.
    case msg::kNcCreate:
      return 1;
    case msg::kNcCalcSize: {
      Rect* r = reinterpret_cast<Rect*>(lParam);
      if (!r) return 0;
      // Shrinks the rectangle in place, in the parent's coordinates. A 300 by 200 window at
      // (100,100) with a sizing frame and caption comes back as 104, 123, 396, 296. A frame too
      // big for the window may turn it inside out here, which RecalcFrame corrects.
      const Rect in = NonClientInsets(this);
      r->left += in.left;
      r->top += in.top;
      r->right -= in.right;
      r->bottom -= in.bottom;
      return 0;
    }
    case msg::kWindowPosChanged: {
      const WindowPos* pos = reinterpret_cast<const WindowPos*>(lParam);
      if (!pos) return 0;
      // Depends on the flag and not on a real change, so a move to the same place is reported too.
      if (!(pos->flags & swp::kNoMove))
        Send(msg::kMove, 0,
             PointToLParam(Point{d.rect.left + d.client.left, d.rect.top + d.client.top}));
      // The kMove handler may have destroyed the window, hence the check. A frame change counts as
      // a new size, because the client area may differ.
      if ((!(pos->flags & swp::kNoSize) || (pos->flags & swp::kFrameChanged)) && IsWindow(this)) {
        const Rect c = GetClientRect();
        const WPARAM kind = d.maximized   ? sizekind::kMaximized
                            : d.minimized ? sizekind::kMinimized
                                          : sizekind::kRestored;
        Send(msg::kSize, kind, MakeLParam(uint16_t(c.Width()), uint16_t(c.Height())));
      }
      return 0;
    }
    case msg::kSetIcon: {
      // wParam is used as an index into d.icons, so a larger value is turned away. Only the
      // pointer is kept, and the previous one is returned to the sender.
      if (wParam > icon::kBig) return 0;
      const gfx::Icon* old = d.icons[wParam];
      d.icons[wParam] = reinterpret_cast<const gfx::Icon*>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case msg::kGetIcon:
      return wParam > icon::kBig ? 0 : reinterpret_cast<LRESULT>(d.icons[wParam]);
    case msg::kSetText: {
      const char* text = reinterpret_cast<const char*>(lParam);
      // A null text is taken as an empty one. The string is copied, so the sender's buffer need
      // not last.
      d.text = text ? text : "";
      d.ncDirty = true;
      MarkPresent(this);
      return 1;
    }
    case msg::kGetText: {
      char* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || wParam == 0) return 0;
      // wParam is the size of the buffer including the closing zero. "Hello" with wParam 4 is
      // copied as "Hel" and gives 3. The cut is made by bytes.
      const size_t n = std::min<size_t>(d.text.size(), wParam - 1);
      std::copy_n(d.text.data(), n, buffer);
      buffer[n] = '\0';
      return LRESULT(n);
    }
    case msg::kGetTextLength:
      return LRESULT(d.text.size());
    case msg::kSetFont:
      // Keeps the pointer, not a copy, so the font has to exist for as long as the window uses it.
      d.font = reinterpret_cast<const gfx::Font*>(wParam);
      if (lParam) Invalidate(nullptr, true);
      return 0;
    case msg::kGetFont:
      return reinterpret_cast<LRESULT>(d.font);
    case msg::kClose:
      // With autoDelete the object may be gone after this call, so nothing of it is used before
      // the return.
      Destroy();
      return 0;
    case msg::kPaint: {
      PaintInfo info;
      BeginPaint(&info);
      EndPaint(&info);
      return 0;
    }
    case msg::kEraseBackground: {
      auto* dc = reinterpret_cast<gfx::DrawContext*>(wParam);
      if (!dc || !d.cls) return 0;
      const gfx::Brush* brush = d.cls->background;
      // The class's colour is stored as the index plus one, so that 0 can mean none: a value of 6
      // is index 5, the window colour.
      if (!brush && d.cls->backgroundColor > 0)
        brush = GetSysColorBrush(d.cls->backgroundColor - 1);
      // 0 tells the sender that the background was not erased.
      if (!brush) return 0;
      dc->FillRect(GetClientRect(), brush);
      return 1;
    }
    case msg::kSetRedraw:
      SetRedraw(wParam != 0);
      return 0;
    case msg::kMouseActivate: {
      // Children ask their parents first.
      if (d.parent) {
        // A nonzero answer from a parent is final, so a frame can refuse activation for the
        // controls inside it.
        const LRESULT r = d.parent->Send(msg::kMouseActivate, wParam, lParam);
        if (r) return r;
      }
      return ma::kActivate;
    }
    case msg::kSetCursor: {
      if (d.parent) {
        if (d.parent->Send(msg::kSetCursor, wParam, lParam)) return 1;
        // The parent's handler may have destroyed this window.
        if (!IsWindow(this)) return 0;
      }
      // The client area shows the class's cursor, a sizing border its size
      // cursor, the rest of the frame the arrow.
      const int16_t hit = int16_t(LowWord(uintptr_t(lParam)));
      if (hit == ht::kClient) {
        if (d.cls && d.cls->cursor) {
          ui::SetCursor(d.cls->cursor);
          return 1;
        }
        return 0;
      }
      if (hit == ht::kError || hit == ht::kNowhere) return 0;
      if (const Cursor* sizing = SizeCursorOfHit(hit)) {
        ui::SetCursor(sizing);
        return 1;
      }
      ui::SetCursor(LoadStandardCursor(cursor_id::kArrow));
      return 0;
    }
    case msg::kNcHitTest: {
      const Point screen = LParamToPoint(lParam);
      const Rect wr = GetWindowRect();
      // The tests run from the inside out: client area, scroll bars, caption, then frame. The
      // order matters, because the later ones check fewer edges and rely on the earlier ones
      // having failed.
      if (!Contains(wr, screen)) return ht::kNowhere;
      const Point c = ScreenToClient(screen);
      if (Contains(GetClientRect(), c)) return ht::kClient;
      const Point local{screen.x - wr.left, screen.y - wr.top};
      const Rect cl = d.client;
      // The bar lies directly beside the client area, in the strip that NonClientInsets keeps for
      // it.
      if ((d.style & ws::kVScroll) && d.barShown[sb::kVert] && local.x >= cl.right &&
          local.x < cl.right + GetSystemMetric(sm::kCxVScroll) && local.y >= cl.top &&
          local.y < cl.bottom)
        return ht::kVScroll;
      if ((d.style & ws::kHScroll) && d.barShown[sb::kHorz] && local.y >= cl.bottom &&
          local.y < cl.bottom + GetSystemMetric(sm::kCyHScroll) && local.x >= cl.left &&
          local.x < cl.right)
        return ht::kHScroll;
      if ((d.style & ws::kCaption) == ws::kCaption && local.y < cl.top && local.y >= 0) {
        // A sizing frame runs round the caption too: its top line and the
        // frame's width at either end of the caption band size the window,
        // so the two top corners size as the bottom ones do.
        if (d.style & ws::kThickFrame) {
          // With the default frame of 4, rows 0 to 3 size the window and the caption proper starts
          // at row 4; in a window 300 wide, columns 296 to 299 count as its right edge.
          const bool top = local.y < GetSystemMetric(sm::kCyFrame);
          const int32_t fx = GetSystemMetric(sm::kCxFrame);
          const bool left = local.x < fx, right = local.x >= wr.Width() - fx;
          if (top && left) return ht::kTopLeft;
          if (top && right) return ht::kTopRight;
          if (top) return ht::kTop;
          if (left) return ht::kLeft;
          if (right) return ht::kRight;
        }
        return ht::kCaption;
      }
      if (d.style & ws::kThickFrame) {
        // Measured against the client area and not the frame's width. The square between two
        // scroll bars therefore counts as right and bottom together, and works as a grip for the
        // corner.
        const bool left = local.x < cl.left, right = local.x >= cl.right;
        const bool top = local.y < cl.top, bottom = local.y >= cl.bottom;
        if (top && left) return ht::kTopLeft;
        if (top && right) return ht::kTopRight;
        if (bottom && left) return ht::kBottomLeft;
        if (bottom && right) return ht::kBottomRight;
        if (left) return ht::kLeft;
        if (right) return ht::kRight;
        if (top) return ht::kTop;
        if (bottom) return ht::kBottom;
      }
      return ht::kBorder;
    }
    case msg::kNcLButtonDown:
    case msg::kNcLButtonDblClk: {
      // A double click on the caption of a window that may be maximised
      // maximises it, or restores it when it is.
      if (message == msg::kNcLButtonDblClk && wParam == WPARAM(ht::kCaption) &&
          (d.style & ws::kMaximizeBox)) {
        Send(msg::kSysCommand, IsMaximized() ? sc::kRestore : sc::kMaximize,
             lParam);
        return 0;
      }
      // A press on the caption or a sizing border moves or sizes the window
      // until the release; the window may be gone after it.
      if (message == msg::kNcLButtonDown &&
          RunMoveSizeLoop(this, LRESULT(wParam), LParamToPoint(lParam)))
        return 0;
      // Clicks on the window's own scroll bars become scroll messages.
      const int bar = wParam == WPARAM(ht::kVScroll)   ? sb::kVert
                      : wParam == WPARAM(ht::kHScroll) ? sb::kHorz
                                                       : -1;
      // A press on some other part of the frame has no default action.
      if (bar < 0) return 0;
      const Point screen = LParamToPoint(lParam);
      const Rect wr = GetWindowRect();
      const Point local{screen.x - wr.left, screen.y - wr.top};
      const Rect cl = d.client;
      // Measured from the start of the bar, which runs the full length of the client area beside
      // it.
      const int32_t along = bar == sb::kVert ? local.y - cl.top : local.x - cl.left;
      const int32_t length = bar == sb::kVert ? cl.Height() : cl.Width();
      const int32_t arrow =
          bar == sb::kVert ? GetSystemMetric(sm::kCyVScroll) : GetSystemMetric(sm::kCxHScroll);
      uint16_t code;
      if (along < arrow) {
        code = sb::kLineUp;
      } else if (along >= length - arrow) {
        code = sb::kLineDown;
      } else {
        const ScrollInfo& si = d.bars[size_t(bar)];
        const int32_t track = std::max(1, length - 2 * arrow);
        // Computed in 64 bits, since a range from a large negative to a large positive value does
        // not fit in 32.
        const int64_t span = int64_t(si.max) - si.min + 1;
        // Where the position lies along the track. A bar 232 long with arrows of 16 has a track of
        // 200; with a range of 0 to 99 and position 25 the mark is at 50. A click at 40 is 24 into
        // the track and pages up, one at 100 is 84 in and pages down.
        const int32_t thumb = int32_t(int64_t(track) * (span > 0 ? int64_t(si.pos) - si.min : 0) /
                                      std::max<int64_t>(1, span));
        code = (along - arrow) < thumb ? sb::kPageUp : sb::kPageDown;
      }
      Send(bar == sb::kVert ? msg::kVScroll : msg::kHScroll, code, 0);
      // Closes the scroll as a finished action; the first message may have destroyed the window.
      if (IsWindow(this)) Send(bar == sb::kVert ? msg::kVScroll : msg::kHScroll, sb::kEndScroll, 0);
      return 0;
    }
    case msg::kNcPaint: {
      auto* dc = reinterpret_cast<gfx::DrawContext*>(wParam);
      if (!dc) return 0;
      // The drawing is in the window's own coordinates, with (0,0) at its outer corner, like
      // d.client.
      const Rect whole{0, 0, d.rect.Width(), d.rect.Height()};
      const Rect cl = d.client;
      // Frame: one dark line for a border, a face-coloured band for thicker frames.
      if (cl.left > 0 || cl.top > 0 || cl.right < whole.right || cl.bottom < whole.bottom) {
        dc->FillRect(whole, GetSysColorBrush(color::kButtonFace));
        if (d.style & (ws::kBorder | ws::kThickFrame | ws::kDlgFrame))
          dc->FrameRect(whole, GetSysColorBrush(color::kWindowFrame));
      }
      if ((d.style & ws::kCaption) == ws::kCaption) {
        const int32_t inset = (d.style & ws::kThickFrame) ? GetSystemMetric(sm::kCxFrame)
                                                          : GetSystemMetric(sm::kCxDlgFrame);
        const int32_t height = (d.exStyle & wsx::kToolWindow) ? GetSystemMetric(sm::kCySmCaption)
                                                              : GetSystemMetric(sm::kCyCaption);
        // Ends one row above the caption's full height, so a line of the face colour stays under
        // it: with a frame of 4 and a height of 19 the bar covers rows 4 to 21.
        const Rect bar{inset, inset, whole.right - inset, inset + height - 1};
        // A top-level window's caption follows its last activation message,
        // so that a frame can keep its caption active while one of its tool
        // windows has the focus.
        const bool active = d.parent ? P().active == GetTopLevel() : d.ncActive;
        dc->FillRect(bar,
                     GetSysColorBrush(active ? color::kActiveCaption : color::kInactiveCaption));
        dc->SetBkMode(gfx::BkMode::kTransparent);
        dc->SetTextColor(GetSysColor(active ? color::kCaptionText : color::kInactiveCaptionText));
        Rect textRect = bar;
        textRect.left += 4;
        dc->DrawText(d.text, textRect,
                     gfx::text::kLeft | gfx::text::kVCenter | gfx::text::kSingleLine);
      }
      for (int bar = 0; bar < 2; ++bar) {
        const bool vert = bar == sb::kVert;
        if (!(d.style & (vert ? ws::kVScroll : ws::kHScroll)) || !d.barShown[size_t(bar)]) continue;
        const Rect r =
            vert ? Rect{cl.right, cl.top, cl.right + GetSystemMetric(sm::kCxVScroll), cl.bottom}
                 : Rect{cl.left, cl.bottom, cl.right, cl.bottom + GetSystemMetric(sm::kCyHScroll)};
        dc->FillRect(r, GetSysColorBrush(color::kScrollBar));
        // The arrow boxes are square, as long as the bar is thick.
        const int32_t arrow = vert ? r.Width() : r.Height();
        const Rect first = vert ? Rect{r.left, r.top, r.right, r.top + arrow}
                                : Rect{r.left, r.top, r.left + arrow, r.bottom};
        const Rect last = vert ? Rect{r.left, r.bottom - arrow, r.right, r.bottom}
                               : Rect{r.right - arrow, r.top, r.right, r.bottom};
        dc->FillRect(first, GetSysColorBrush(color::kButtonFace));
        dc->FrameRect(first, GetSysColorBrush(color::kButtonShadow));
        dc->FillRect(last, GetSysColorBrush(color::kButtonFace));
        dc->FrameRect(last, GetSysColorBrush(color::kButtonShadow));
        const ScrollInfo& si = d.bars[size_t(bar)];
        const int64_t span = int64_t(si.max) - si.min + 1;
        const int32_t track = (vert ? r.Height() : r.Width()) - 2 * arrow;
        // No thumb is drawn when the page covers the whole range, as there is nothing to scroll,
        // or when the track has no room for one.
        if (span > 0 && track > 8 && (si.page == 0 || int64_t(si.page) < span)) {
          // With a page size the thumb shows the visible share of the range: a track of 200, a
          // page of 20 and a span of 100 give 40, and at least 8 so that it stays visible. Without
          // a page it is as long as an arrow box.
          const int32_t thumbLength =
              si.page ? std::max<int32_t>(8, int32_t(int64_t(track) * si.page / span))
                      : std::min<int32_t>(arrow, track);
          // The number of steps the position can take, at least 1 to keep the division below
          // valid. It is the span less the page, so the last position puts the thumb against the
          // far arrow: with the numbers above, position 80 gives 16 + 160 * 80 / 80 = 176, and 176
          // + 40 = 216 is where that arrow starts.
          const int64_t room = std::max<int64_t>(1, span - std::max<int64_t>(si.page, 1));
          const int32_t at =
              arrow + int32_t((int64_t(track) - thumbLength) * (int64_t(si.pos) - si.min) / room);
          const Rect thumb = vert ? Rect{r.left, r.top + at, r.right, r.top + at + thumbLength}
                                  : Rect{r.left + at, r.top, r.left + at + thumbLength, r.bottom};
          dc->FillRect(thumb, GetSysColorBrush(color::kButtonFace));
          dc->FrameRect(thumb, GetSysColorBrush(color::kButtonShadow));
        }
      }
      // The square where the two bars meet belongs to neither, so it is filled separately.
      if ((d.style & ws::kHScroll) && (d.style & ws::kVScroll) && d.barShown[0] && d.barShown[1])
        dc->FillRect(Rect{cl.right, cl.bottom, whole.right, whole.bottom},
                     GetSysColorBrush(color::kButtonFace));
      return 0;
    }
    case msg::kActivate:
      // An activated window takes the focus unless something inside has it.
      if (LowWord(wParam) != 0 && !d.minimized && !d.parent) {
        // The focus may already be inside, for instance when SetFocus on a control caused this
        // activation; taking it then would pull it away from the control.
        Window* focus = P().focus;
        if (focus != this && !(focus && focus->IsChildOf(this))) SetFocus();
      }
      return 0;
    case msg::kNcActivate:
      // Kept as its own flag and not read from P().active, so that a frame can be told to look
      // active while another window is. kNcPaint draws the caption from it.
      d.ncActive = wParam != 0;
      d.ncDirty = true;
      MarkPresent(this);
      if (!d.parent) NotifyOwned(this, wParam != 0 ? ownerstate::kActive : ownerstate::kInactive);
      return 1;
    case msg::kContextMenu:
      // Climbs from parent to parent until a handler answers; at the top-level window it ends with
      // 0.
      if (d.parent) return d.parent->Send(message, wParam, lParam);
      return 0;
    case msg::kMouseWheel:
    case msg::kTabletPacket:
      if (d.parent) return d.parent->Send(message, wParam, lParam);
      return 0;
    case msg::kCtlColorEdit:
    case msg::kCtlColorListBox:
    case msg::kCtlColorButton:
    case msg::kCtlColorDialog:
    case msg::kCtlColorScrollBar:
    case msg::kCtlColorStatic: {
      auto* dc = reinterpret_cast<gfx::DrawContext*>(wParam);
      // Edits and list boxes get the window colours, the other controls the button face. Apart
      // from kCtlColorDialog, which is not reflected, this is reached only when the control itself
      // gave no answer.
      const bool edit = message == msg::kCtlColorEdit || message == msg::kCtlColorListBox;
      if (dc) {
        dc->SetTextColor(GetSysColor(edit ? color::kWindowText : color::kButtonText));
        dc->SetBkColor(GetSysColor(edit ? color::kWindow : color::kButtonFace));
      }
      // The answer is the background brush. It belongs to the platform, so the receiver must not
      // free it.
      return reinterpret_cast<LRESULT>(
          GetSysColorBrush(edit ? color::kWindow : color::kButtonFace));
    }
    // The function keys are numbered in sequence, so kF1 + 3 is F4. The close is posted and not
    // sent, so the window is not destroyed in the middle of handling the key.
    case msg::kSysKeyDown:
      // Alt+F4 closes a top-level window.
      if (wParam == vk::kF1 + 3 && !d.parent) Post(msg::kClose);
      return 0;
    // Leaves the limits as the sender filled them in.
    case msg::kGetMinMaxInfo:
      return 0;
    default:
      // This number is only known at run time, so it cannot be a case label.
      if (message == HostMovedMessage()) FollowHostMove(this);
      return 0;
  }
}

}  // namespace ui
