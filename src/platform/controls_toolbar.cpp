// The toolbar control: a row of buttons with images from an image list,
// separators whose width the program sets (and over which it places windows
// of its own), check and check-group buttons, drop-down buttons, hot tracking
// on the flat style, and a tooltip with one tool per button.
#include <algorithm>

#include "platform/controls_bars.h"
#include "platform/controls_bars_internal.h"
#include "resources/resources.h"

namespace ui {

namespace {

// The height here is also the starting buttonHeight, so a toolbar asked for its size before any
// layout answers 24 by 22.
constexpr Size kDefaultButtonSize{24, 22};
constexpr Size kDefaultBitmapSize{16, 15};
// Layout starts the buttons this far down, and Paint fills rows 0 and 1 with the two divider
// lines, so a new value needs a matching change in Paint.
constexpr int32_t kDividerHeight = 2;
constexpr int32_t kBottomMargin = 2;
// Layout adds this to a button's width, while ButtonAt and Paint take it off the right edge again;
// the three must agree or clicks miss the drawn arrow.
constexpr int32_t kArrowWidth = 14;  // the arrow part of a drop-down button
constexpr int32_t kTextGap = 4;
// Light grey is the transparent colour of the program's toolbar bitmaps.
constexpr gfx::Color kBitmapMask = gfx::Rgb(192, 192, 192);
// A bound on buttons so that a caller's count cannot grow the control
// without end.
constexpr size_t kMaxButtons = 4096;
// No button or separator is wider than this, so that the row's extent stays
// far from overflow whatever widths a caller gives.
constexpr int32_t kMaxSize = 4096;

// A button as kept: its text cut to a sane length, a separator's width held
// to the largest size.
ToolBarButton Bounded(ToolBarButton b) {
  if (b.text.size() > kMaxTextBytes) b.text.resize(kMaxTextBytes);
  // For a separator the image field holds a width in pixels, not an image index. Zero and negative
  // widths pass through here and become the default width in Layout.
  if ((b.style & btns::kSep) && b.image > kMaxSize) b.image = kMaxSize;
  return b;
}

// The tests are ranges, so they rely on the mouse messages having consecutive numbers. WindowProc
// uses the answer to decide what the tooltip gets to see.
bool IsMouseButtonOrMove(uint32_t m) {
  return (m >= msg::kMouseMove && m <= msg::kMButtonDblClk) ||
         (m >= msg::kNcMouseMove && m <= msg::kNcMButtonUp);
}

// Draws a frame one pixel thick inside r. The bottom and right sides come last and so own the
// top-right and bottom-left corners; swapping the two colours turns a raised edge into a sunken
// one.
void Edge(gfx::DrawContext& dc, const Rect& r, int topLeft, int bottomRight) {
  dc.FillRect(Rect{r.left, r.top, r.right, r.top + 1}, GetSysColorBrush(topLeft));
  dc.FillRect(Rect{r.left, r.top, r.left + 1, r.bottom}, GetSysColorBrush(topLeft));
  dc.FillRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, GetSysColorBrush(bottomRight));
  dc.FillRect(Rect{r.right - 1, r.top, r.right, r.bottom}, GetSysColorBrush(bottomRight));
}

// The rows are 5, 3 and 1 pixels wide, at cy - 1, cy and cy + 1, so the point is the last row.
void DownArrow(gfx::DrawContext& dc, int32_t cx, int32_t cy, gfx::Color color) {
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t x = cx - 2 + row; x <= cx + 2 - row; ++x)
      dc.SetPixel(x, cy - 1 + row, color);
}

}  // namespace

// A button with what the control adds to it. Pointers and references to one go stale as soon as
// the vector that holds it grows, shrinks or is cleared.
struct ToolBarCtrl::Button {
  ToolBarButton b;
  // In Layout this wins over the text, the image and the arrow. A separator does not use it: its
  // width lives in b.image.
  int32_t fixedWidth = 0;  // set through the button-info message (0: none)
  // In client coordinates and written by Layout, so it is current only after a Layout that follows
  // the last change. A hidden button gets zero width, which keeps it out of hit testing and
  // painting.
  Rect rect;
};

// What the message handlers share. The fields pressed and hot are indices into buttons, so code
// that inserts or removes buttons must shift or reset them.
struct ToolBarCtrl::State {
  std::vector<Button> buttons;
  Size buttonSize = kDefaultButtonSize;
  Size bitmapSize = kDefaultBitmapSize;
  // The list built from added bitmaps. Comparing images with this pointer tells whether the list
  // in use is the toolbar's own or one set from outside.
  std::unique_ptr<ImageList> ownImages;
  // This and the two lists below are plain pointers that the toolbar never frees, so a list set
  // from outside must live as long as it is set.
  ImageList* images = nullptr;
  ImageList* disabledImages = nullptr;
  ImageList* hotImages = nullptr;
  // May be null, or point to a window that has since been destroyed; read it through Target() when
  // sending.
  Window* target = nullptr;
  uint32_t exStyle = 0;
  // An index, or -1 for none. It stays set while the mouse is dragged off the button; the kPressed
  // state bit then goes out, so the two together tell a held button from one that looks held.
  int pressed = -1;  // the button held down with the mouse
  int hot = -1;
  explicit State(Window* self) : tips(self) {}
  detail::ToolTipLink tips;
  // The row height the last Layout came to, which exceeds buttonSize.cy when text needs more room.
  // The auto-size and get-button-size messages read it.
  int32_t buttonHeight = kDefaultButtonSize.cy;
};

// The state exists from construction on, because WindowProc dereferences it for whatever message
// comes first.
ToolBarCtrl::ToolBarCtrl() : s_(std::make_unique<State>(this)) {}
ToolBarCtrl::~ToolBarCtrl() = default;

bool ToolBarCtrl::Create(uint32_t style, const Rect& rect, Window* parent, int id) {
  return Window::Create(control_class::kToolBar, "", style | ws::kChild, 0, rect, parent, id);
}

// The C++ face: each call is its message.
bool ToolBarCtrl::EnableButton(int command, bool enable) {
  // False means that no button has the command. Enabling a button that is already enabled still
  // answers true.
  return Send(tb::kEnableButton, WPARAM(command), enable) != 0;
}
bool ToolBarCtrl::CheckButton(int command, bool check) {
  return Send(tb::kCheckButton, WPARAM(command), check) != 0;
}
bool ToolBarCtrl::PressButton(int command, bool press) {
  return Send(tb::kPressButton, WPARAM(command), press) != 0;
}
bool ToolBarCtrl::HideButton(int command, bool hide) {
  return Send(tb::kHideButton, WPARAM(command), hide) != 0;
}
bool ToolBarCtrl::Indeterminate(int command, bool on) {
  return Send(tb::kIndeterminate, WPARAM(command), on) != 0;
}
bool ToolBarCtrl::IsButtonEnabled(int command) {
  return Send(tb::kIsButtonEnabled, WPARAM(command)) != 0;
}
bool ToolBarCtrl::IsButtonChecked(int command) {
  return Send(tb::kIsButtonChecked, WPARAM(command)) != 0;
}
bool ToolBarCtrl::IsButtonPressed(int command) {
  return Send(tb::kIsButtonPressed, WPARAM(command)) != 0;
}
bool ToolBarCtrl::IsButtonHidden(int command) {
  return Send(tb::kIsButtonHidden, WPARAM(command)) != 0;
}
bool ToolBarCtrl::SetState(int command, uint8_t state) {
  return Send(tb::kSetState, WPARAM(command), state) != 0;
}
int ToolBarCtrl::GetState(int command) {
  // Gives -1 for an unknown command, since 0 is a valid state with no bits set.
  return int(Send(tb::kGetState, WPARAM(command)));
}
int ToolBarCtrl::AddBitmap(int count, const gfx::Bitmap& strip) {
  // The strip is read only during the call, as the handler copies its pixels. The result is the
  // index of the first new image, or -1.
  return int(Send(tb::kAddBitmap, WPARAM(count), reinterpret_cast<LPARAM>(&strip)));
}
bool ToolBarCtrl::AddButtons(int count, const ToolBarButton* buttons) {
  // A negative count becomes a huge unsigned one and fails the handler's kMaxButtons test, so
  // nothing is added.
  return Send(tb::kAddButtons, WPARAM(count), reinterpret_cast<LPARAM>(buttons)) != 0;
}
bool ToolBarCtrl::InsertButton(int index, const ToolBarButton& button) {
  // An index equal to the button count appends; a larger or negative one is refused.
  return Send(tb::kInsertButton, WPARAM(index), reinterpret_cast<LPARAM>(&button)) != 0;
}
bool ToolBarCtrl::DeleteButton(int index) {
  return Send(tb::kDeleteButton, WPARAM(index)) != 0;
}
bool ToolBarCtrl::GetButton(int index, ToolBarButton* button) {
  return Send(tb::kGetButton, WPARAM(index), reinterpret_cast<LPARAM>(button)) != 0;
}
int ToolBarCtrl::GetButtonCount() {
  return int(Send(tb::kButtonCount));
}
int ToolBarCtrl::CommandToIndex(int command) {
  return int(Send(tb::kCommandToIndex, WPARAM(command)));
}
bool ToolBarCtrl::GetItemRect(int index, Rect* rect) {
  return Send(tb::kGetItemRect, WPARAM(index), reinterpret_cast<LPARAM>(rect)) != 0;
}
bool ToolBarCtrl::GetRect(int command, Rect* rect) {
  return Send(tb::kGetRect, WPARAM(command), reinterpret_cast<LPARAM>(rect)) != 0;
}
int ToolBarCtrl::HitTest(Point client) {
  return int(Send(tb::kHitTest, 0, reinterpret_cast<LPARAM>(&client)));
}
bool ToolBarCtrl::SetButtonSize(Size size) {
  return Send(tb::kSetButtonSize, 0, MakeLParam(uint16_t(size.cx), uint16_t(size.cy))) != 0;
}
Size ToolBarCtrl::GetButtonSize() {
  const LRESULT r = Send(tb::kGetButtonSize);
  // The height is that of the laid-out row, so it can be larger than the one given to
  // SetButtonSize.
  return Size{LowWord(uintptr_t(r)), HighWord(uintptr_t(r))};
}
bool ToolBarCtrl::SetBitmapSize(Size size) {
  return Send(tb::kSetBitmapSize, 0, MakeLParam(uint16_t(size.cx), uint16_t(size.cy))) != 0;
}
void ToolBarCtrl::AutoSize() {
  Send(tb::kAutoSize);
}
Window* ToolBarCtrl::SetOwner(Window* target) {
  // This changes who receives commands and notices, not the parent in the window tree. The result
  // is the earlier target, or the parent if none was set.
  return reinterpret_cast<Window*>(Send(tb::kSetParent, reinterpret_cast<WPARAM>(target)));
}
uint32_t ToolBarCtrl::SetExtendedStyle(uint32_t exStyle) {
  return uint32_t(Send(tb::kSetExtendedStyle, 0, LPARAM(exStyle)));
}
uint32_t ToolBarCtrl::GetExtendedStyle() {
  return uint32_t(Send(tb::kGetExtendedStyle));
}
ImageList* ToolBarCtrl::SetImageList(ImageList* list) {
  return reinterpret_cast<ImageList*>(Send(tb::kSetImageList, 0, reinterpret_cast<LPARAM>(list)));
}
ImageList* ToolBarCtrl::SetDisabledImageList(ImageList* list) {
  return reinterpret_cast<ImageList*>(
      Send(tb::kSetDisabledImageList, 0, reinterpret_cast<LPARAM>(list)));
}
ImageList* ToolBarCtrl::SetHotImageList(ImageList* list) {
  return reinterpret_cast<ImageList*>(
      Send(tb::kSetHotImageList, 0, reinterpret_cast<LPARAM>(list)));
}
ImageList* ToolBarCtrl::GetImageList() {
  return reinterpret_cast<ImageList*>(Send(tb::kGetImageList));
}
bool ToolBarCtrl::GetButtonInfo(int command, ToolBarButtonInfo* info) {
  // The get message answers with the button's index, where 0 is a success, so the test is for not
  // negative. The set message answers 1 or 0 and is tested differently.
  return Send(tb::kGetButtonInfo, WPARAM(command), reinterpret_cast<LPARAM>(info)) >= 0;
}
bool ToolBarCtrl::SetButtonInfo(int command, const ToolBarButtonInfo& info) {
  return Send(tb::kSetButtonInfo, WPARAM(command), reinterpret_cast<LPARAM>(&info)) != 0;
}
ToolTip* ToolBarCtrl::GetToolTips() {
  return reinterpret_cast<ToolTip*>(Send(tb::kGetToolTips));
}
void ToolBarCtrl::SetToolTips(ToolTip* tip) {
  Send(tb::kSetToolTips, reinterpret_cast<WPARAM>(tip));
}
int ToolBarCtrl::GetHotItem() {
  return int(Send(tb::kGetHotItem));
}
bool ToolBarCtrl::LoadToolBar(int32_t resourceId, res::ModuleId module) {
  return Send(tb::kLoadToolbar, WPARAM(resourceId), LPARAM(module)) != 0;
}

// ---------------------------------------------------------------------------

ToolBarCtrl::Button* ToolBarCtrl::ByCommand(int command) {
  // The first match wins when several buttons share a command, and separators are not skipped. The
  // pointer holds only until the button list changes.
  for (Button& b : s_->buttons)
    if (b.b.command == command) return &b;
  return nullptr;
}

bool ToolBarCtrl::SetStateBits(int command, uint8_t bits, bool on) {
  // The result tells whether the button exists, not whether its state changed. An unchanged state
  // causes no repaint.
  Button* b = ByCommand(command);
  if (!b) return false;
  const uint8_t old = b->b.state;
  b->b.state = on ? uint8_t(old | bits) : uint8_t(old & ~bits);
  if (old != b->b.state) {
    // Showing or hiding one button moves those after it, so the whole row is laid out again; other
    // bits change only this button's own look.
    if ((old ^ b->b.state) & tbstate::kHidden)
      Layout();
    else
      Invalidate(&b->rect, true);
  }
  return true;
}

// The stored window may have been destroyed since it was set, so it is checked at each use.
// Without a live one, commands go to the parent, or to the owner of a toolbar that has no parent.
Window* ToolBarCtrl::Target() const {
  if (s_->target && IsWindow(s_->target)) return s_->target;
  return GetParent() ? GetParent() : GetOwner();
}

// Gives the buttons their rectangles from left to right in list order, then updates the tooltip's
// tools and repaints. It must run after a change to the buttons, sizes, font, image list or
// styles, because painting and hit testing read only the stored rectangles.
void ToolBarCtrl::Layout() {
  State& s = *s_;
  gfx::DrawContext measure;
  // Paint selects the same font; measuring with another would make the text and the button widths
  // disagree.
  measure.SelectFont(&ControlFont(this));
  const bool list = style() & tbstyle::kList;
  // Separators do not count, but hidden buttons do, so hiding the one button with text leaves the
  // row's height as it was.
  bool anyText = false;
  for (const Button& b : s.buttons)
    if (!(b.b.style & btns::kSep) && !b.b.text.empty()) anyText = true;
  // One sample string gives the line height for the whole row, so the height does not depend on
  // which letters the labels contain.
  const int32_t textHeight = measure.GetTextExtent("Ag").cy;
  int32_t height = s.buttonSize.cy;
  // With images 15 high and text 13 high, text below the image needs 15 + 13 + 8 = 36, more than
  // the default 22. In list style 13 + 6 = 19 is enough, and the height stays 22.
  if (anyText && !list) height = std::max(height, s.bitmapSize.cy + textHeight + 8);
  if (anyText && list) height = std::max(height, textHeight + 6);
  s.buttonHeight = height;
  const int32_t top = (style() & ccs::kNoDivider) ? 0 : kDividerHeight;
  int32_t x = 0;
  for (Button& b : s.buttons) {
    int32_t width = 0;
    // Zero width closes the gap, so the next button takes this one's place.
    if (b.b.state & tbstate::kHidden) {
      width = 0;
    } else if (b.b.style & btns::kSep) {
      width = b.b.image > 0 ? std::min(b.b.image, kMaxSize) : kDefaultSeparatorWidth;
    } else if (b.fixedWidth > 0) {
      width = b.fixedWidth;
    } else {
      width = s.buttonSize.cx;
      const int32_t textWidth = b.b.text.empty() ? 0 : measure.GetTextExtent(b.b.text).cx;
      // With 16-pixel images and text 30 wide, list style gives 16 + 30 + 8 + 7 = 61. Otherwise
      // the text sits below the image, and the width is the larger of 24 and 30 + 8, which is 38.
      if (list && textWidth > 0)
        width = s.bitmapSize.cx + textWidth + 2 * kTextGap + 7;
      else if (textWidth > 0)
        width = std::max(width, textWidth + 2 * kTextGap);
      // An auto-size button without text shrinks or grows to its image: 16 + 7 = 23 in place of
      // the default 24.
      if ((b.b.style & btns::kAutoSize) && textWidth == 0) width = s.bitmapSize.cx + 7;
      // Paint repeats this test, and both must change together. A whole-drop-down button has its
      // arrow whatever the extended style says; a plain drop-down button has one only with that
      // style.
      const bool arrow =
          (b.b.style & btns::kWholeDropDown) ||
          ((b.b.style & btns::kDropDown) && (s.exStyle & tbstyle_ex::kDrawDropDownArrows));
      if (arrow) width += kArrowWidth;
      // With at most 4096 buttons of at most 4096 pixels, x reaches 16,777,216 at the furthest,
      // well inside 32 bits.
      width = std::min(width, kMaxSize);
    }
    // With default sizes and a divider, the first button is at 0, 2, 24, 24 and the second at 24,
    // 2, 48, 24. The right and bottom edges lie just outside.
    b.rect = Rect{x, top, x + width, top + height};
    x += width;
  }
  // This has to follow the loop, as the tools copy the new rectangles.
  SyncTools();
  // The tooltip's owner may have destroyed the toolbar meanwhile.
  if (!IsWindow(this)) return;
  Invalidate();
}

// Gives the tooltip link a function that builds the list of tools from the current rectangles. It
// is needed after a layout and after a change of tooltip.
void ToolBarCtrl::SyncTools() {
  // One tool per visible button, asked of the toolbar by command (one tool
  // for buttons sharing a command).
  s_->tips.Sync([this] {
    std::vector<ToolInfo> tools;
    for (const Button& b : s_->buttons) {
      if ((b.b.style & btns::kSep) || (b.b.state & tbstate::kHidden)) continue;
      const uintptr_t id = uintptr_t(b.b.command);
      // The command serves as the tool's id, so ids must not repeat. Among buttons sharing a
      // command, the first visible one gives the tool its rectangle.
      if (std::any_of(tools.begin(), tools.end(), [id](const ToolInfo& t) { return t.id == id; }))
        continue;
      tools.push_back(detail::ToolTipLink::AskingTool(this, id, b.rect));
    }
    return tools;
  });
}

// Finds the button under a client point, or -1. Separators and disabled buttons are found too, so
// callers that want a clickable button must test for that themselves.
int ToolBarCtrl::ButtonAt(Point p, bool* onArrow) const {
  if (onArrow) *onArrow = false;
  for (size_t i = 0; i < s_->buttons.size(); ++i) {
    const Button& b = s_->buttons[i];
    const Rect& r = b.rect;
    if (r.IsEmpty() || p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) continue;
    // Only a split button, whose arrow is a target of its own, can report the arrow. A button from
    // 0 to 38 reports it for x from 24 to 37.
    if (onArrow && (b.b.style & btns::kDropDown) && !(b.b.style & btns::kWholeDropDown) &&
        (s_->exStyle & tbstyle_ex::kDrawDropDownArrows))
      *onArrow = p.x >= r.right - kArrowWidth;
    return int(i);
  }
  return -1;
}

// Applies the check state first and then sends the command, so a target that asks about the button
// while handling the command sees the new state.
void ToolBarCtrl::Click(int index) {
  State& s = *s_;
  if (index < 0 || size_t(index) >= s.buttons.size()) return;
  Button& b = s.buttons[size_t(index)];
  if (b.b.style & btns::kCheck) {
    // Leaving the indeterminate state gives an unchecked button, and this is tested before the
    // group, so the neighbours stay as they are.
    if (b.b.state & tbstate::kIndeterminate) {
      b.b.state &= uint8_t(~(tbstate::kIndeterminate | tbstate::kChecked));
    } else if ((b.b.style & btns::kGroup) == btns::kGroup) {
      // One of a run of check-group buttons is checked.
      size_t first = size_t(index), last = size_t(index);
      auto inGroup = [&](size_t i) {
        return (s.buttons[i].b.style & btns::kCheckGroup) == btns::kCheckGroup;
      };
      // The run grows both ways until a button lacks the check-group bits. With such buttons at 1
      // to 3 between others, a click on 2 gives first = 1 and last = 3.
      while (first > 0 && inGroup(first - 1))
        --first;
      while (last + 1 < s.buttons.size() && inGroup(last + 1))
        ++last;
      for (size_t i = first; i <= last; ++i)
        s.buttons[i].b.state &= uint8_t(~tbstate::kChecked);
      // The loop above cleared the clicked button as well, so a click on the one already checked
      // leaves it checked.
      b.b.state |= tbstate::kChecked;
    } else {
      b.b.state ^= tbstate::kChecked;
    }
    Invalidate();
  }
  // The send comes last and nothing is read after it, because the target may change the buttons or
  // destroy the toolbar while it handles the command.
  const int command = b.b.command;
  if (Window* target = Target())
    target->Send(msg::kCommand, MakeWParam(uint16_t(command), 0), reinterpret_cast<LPARAM>(this));
}

// Draws from the rectangles Layout left and changes no state. The background and divider come
// first, then for each button the edge, the arrow, the image and the text.
void ToolBarCtrl::Paint() {
  State& s = *s_;
  PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (!dc) {
    EndPaint(&info);
    return;
  }
  const Rect client = GetClientRect();
  Window* parent = GetParent();
  if ((style() & tbstyle::kTransparent) && parent && parent->image()) {
    // The parent's pixels show through.
    const gfx::Bitmap* under = parent->image();
    const Point origin = parent->ScreenToClient(ClientToScreen(Point{0, 0}));
    const Rect pw = parent->GetWindowRect();
    const Point pc = parent->ClientToScreen(Point{0, 0});
    // The parent's image is indexed from the corner of its window, so the offset adds the client
    // area's place in the window. For a toolbar at client 0, 0 in a parent whose client area
    // starts at 4, 23, it is 4 and 23.
    const int32_t dx = origin.x + (pc.x - pw.left), dy = origin.y + (pc.y - pw.top);
    for (int32_t y = 0; y < client.bottom; ++y)
      for (int32_t x = 0; x < client.right; ++x)
        dc->SetPixel(x, y, under->GetPixel(x + dx, y + dy));
  } else {
    dc->FillRect(client, GetSysColorBrush(color::kButtonFace));
  }
  if (!(style() & ccs::kNoDivider)) {
    dc->FillRect(Rect{0, 0, client.right, 1}, GetSysColorBrush(color::kButtonShadow));
    dc->FillRect(Rect{0, 1, client.right, 2}, GetSysColorBrush(color::kButtonHighlight));
  }
  const bool flat = style() & tbstyle::kFlat;
  const bool list = style() & tbstyle::kList;
  dc->SelectFont(&ControlFont(this));
  dc->SetBkMode(gfx::BkMode::kTransparent);
  for (size_t i = 0; i < s.buttons.size(); ++i) {
    const Button& b = s.buttons[i];
    const Rect r = b.rect;
    if (r.IsEmpty()) continue;
    if (b.b.style & btns::kSep) {
      // Only the flat style draws separators, as a groove of a dark and a light line. One from 24
      // to 30 has mid = 27, so the lines fall on x = 26 and x = 27.
      if (flat) {
        const int32_t mid = (r.left + r.right) / 2;
        dc->FillRect(Rect{mid - 1, r.top + 1, mid, r.bottom - 1},
                     GetSysColorBrush(color::kButtonShadow));
        dc->FillRect(Rect{mid, r.top + 1, mid + 1, r.bottom - 1},
                     GetSysColorBrush(color::kButtonHighlight));
      }
      continue;
    }
    const bool enabled = b.b.state & tbstate::kEnabled;
    // A checked button looks sunken like a held one; the lighter fill below is what tells them
    // apart.
    const bool down = b.b.state & (tbstate::kPressed | tbstate::kChecked);
    const bool hot = int(i) == s.hot && enabled;
    if ((b.b.state & tbstate::kChecked) && !(b.b.state & tbstate::kPressed))
      dc->FillRect(Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1},
                   GetSysColorBrush(color::k3DLight));
    // On the flat style a button that is neither down nor hot gets no edge at all.
    if (down)
      Edge(*dc, r, color::kButtonShadow, color::kButtonHighlight);
    else if (!flat || hot)
      Edge(*dc, r, color::kButtonHighlight, color::kButtonShadow);
    const bool arrow =
        (b.b.style & btns::kWholeDropDown) ||
        ((b.b.style & btns::kDropDown) && (s.exStyle & tbstyle_ex::kDrawDropDownArrows));
    // The right limit for image and text, which stops them short of the arrow part.
    const int32_t body = arrow ? r.right - kArrowWidth : r.right;
    // Moves the image and text one pixel right and down with a sunken edge. The arrow and the
    // embossed disabled image stay in place.
    const int32_t shift = down ? 1 : 0;
    const gfx::Color ink = GetSysColor(enabled ? color::kButtonText : color::kGrayText);
    if (arrow) {
      // The line marks the arrow as a separate target, so a whole-drop-down button goes without
      // it. On the flat style it appears together with the edge.
      if (!(b.b.style & btns::kWholeDropDown) && (!flat || hot || down))
        dc->FillRect(Rect{body, r.top + 2, body + 1, r.bottom - 2},
                     GetSysColorBrush(color::kButtonShadow));
      DownArrow(*dc, body + kArrowWidth / 2, (r.top + r.bottom) / 2, ink);
    }
    // The image, centred in the button (left in list style).
    ImageList* list0 = (!enabled && s.disabledImages) ? s.disabledImages
                       : (hot && s.hotImages)         ? s.hotImages
                                                      : s.images;
    // A 24-wide button at 0 with a 16-wide image puts it at (0 + 24 - 16) / 2 = 4, the same inset
    // that list style uses.
    const int32_t imageX =
        (list && !b.b.text.empty()) ? r.left + 4 : (r.left + body - s.bitmapSize.cx) / 2;
    const int32_t imageY =
        (list || b.b.text.empty()) ? (r.top + r.bottom - s.bitmapSize.cy) / 2 : r.top + 3;
    // An index outside the list draws no image, but the button still gets its edge and text.
    if (list0 && b.b.image >= 0 && b.b.image < list0->Count()) {
      // Images from a disabled list already look disabled and are drawn as they are. Without such
      // a list, the look is made from the normal image.
      if (enabled || list0 == s.disabledImages) {
        list0->Draw(*dc, b.b.image, imageX + shift, imageY + shift);
      } else {
        // Embossed from the image drawn over the face colour.
        const Size is = list0->imageSize();
        auto plain = gfx::Bitmap::Create(is.cx, is.cy, 32);
        if (plain) {
          gfx::DrawContext pdc;
          pdc.SelectBitmap(plain.get());
          const gfx::Color face = GetSysColor(color::kButtonFace);
          // The scratch bitmap is filled first, so that where the image is transparent it holds
          // the same face colour that is passed to DrawDisabledBitmap.
          pdc.FillRect(Rect{0, 0, is.cx, is.cy}, GetSysColorBrush(color::kButtonFace));
          list0->Draw(pdc, b.b.image, 0, 0);
          gfx::DrawDisabledBitmap(*dc, imageX, imageY, *plain, GetSysColor(color::kButtonHighlight),
                                  GetSysColor(color::kButtonShadow), face);
        }
      }
    }
    if (!b.b.text.empty()) {
      dc->SetTextColor(ink);
      // This fits the width Layout reserved: in list style with text 30 wide, the button is 61
      // wide and the text gets 24 to 59. Below an image 15 high, text starts 19 down from the
      // button's top.
      Rect tr = list ? Rect{imageX + s.bitmapSize.cx + kTextGap, r.top, body - 2, r.bottom}
                     : Rect{r.left + 2, imageY + s.bitmapSize.cy + 1, body - 2, r.bottom - 2};
      tr = Rect{tr.left + shift, tr.top + shift, tr.right + shift, tr.bottom + shift};
      // The ellipsis matters where a fixed width or the size limit leaves less room than the text
      // needs.
      dc->DrawText(b.b.text, tr,
                   gfx::text::kSingleLine | gfx::text::kEndEllipsis | gfx::text::kMnemonic |
                       (list ? gfx::text::kVCenter : gfx::text::kCenter));
    }
  }
  EndPaint(&info);
}

// Every operation arrives here as a message, including those of the C++ methods, so the range and
// null checks live in the handlers. Handlers that send to other windows must not assume that the
// toolbar or its buttons are unchanged afterwards.
LRESULT ToolBarCtrl::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  State& s = *s_;
  if (IsMouseButtonOrMove(message)) {
    // A pop notice the relay caused may have destroyed the toolbar.
    if (!s.tips.Relay(message, wParam, lParam)) return 0;
  }
  // Going through a signed type keeps an index of -1 negative, so that valid can refuse it.
  const auto index = [&](WPARAM w) { return int(intptr_t(w)); };
  const auto valid = [&](int i) { return i >= 0 && size_t(i) < s.buttons.size(); };
  switch (message) {
    case msg::kCreate: {
      const LRESULT r = DefaultProc(message, wParam, lParam);
      // A failed creation ends here, before a tooltip is made for it.
      if (r == -1) return r;
      if (style() & tbstyle::kToolTips) s.tips.MakeOwn();
      return r;
    }
    case msg::kDestroy:
      // A tooltip set from outside outlives the toolbar: its tools go.
      s.tips.Release();
      break;
    case tb::kEnableButton:
      return SetStateBits(int(wParam), tbstate::kEnabled, lParam != 0);
    case tb::kCheckButton:
      return SetStateBits(int(wParam), tbstate::kChecked, lParam != 0);
    case tb::kPressButton:
      return SetStateBits(int(wParam), tbstate::kPressed, lParam != 0);
    case tb::kHideButton:
      return SetStateBits(int(wParam), tbstate::kHidden, lParam != 0);
    case tb::kIndeterminate:
      return SetStateBits(int(wParam), tbstate::kIndeterminate, lParam != 0);
    case tb::kIsButtonEnabled:
    case tb::kIsButtonChecked:
    case tb::kIsButtonPressed:
    case tb::kIsButtonHidden: {
      const Button* b = ByCommand(int(wParam));
      if (!b) return 0;
      const uint8_t bit = message == tb::kIsButtonEnabled   ? tbstate::kEnabled
                          : message == tb::kIsButtonChecked ? tbstate::kChecked
                          : message == tb::kIsButtonPressed ? tbstate::kPressed
                                                            : tbstate::kHidden;
      return (b->b.state & bit) ? 1 : 0;
    }
    case tb::kSetState: {
      Button* b = ByCommand(int(wParam));
      if (!b) return 0;
      // Taken before the assignment, as it compares the old state with the new. Unlike the
      // single-bit messages, this one replaces the whole state.
      const bool relayout = (b->b.state ^ uint8_t(lParam)) & tbstate::kHidden;
      b->b.state = uint8_t(lParam);
      if (relayout)
        Layout();
      else
        Invalidate(&b->rect, true);
      return 1;
    }
    case tb::kGetState: {
      const Button* b = ByCommand(int(wParam));
      return b ? LRESULT(b->b.state) : -1;
    }
    case tb::kAddBitmap: {
      const auto* strip = reinterpret_cast<const gfx::Bitmap*>(lParam);
      const int count = int(wParam);
      // The strip must hold count whole images: one 64 wide has four of 16, so a count of 5 is
      // refused. The maximum with 1 guards the division.
      if (!strip || count <= 0 || strip->width() / std::max(1, s.bitmapSize.cx) < count) return -1;
      // With an image list set from outside, added images would never show.
      if (s.images && s.images != s.ownImages.get()) return -1;
      if (!s.ownImages) {
        s.ownImages = ImageList::Create(s.bitmapSize.cx, s.bitmapSize.cy, true);
        if (!s.ownImages) return -1;
        if (!s.images) s.images = s.ownImages.get();
      }
      const Size is = s.ownImages->imageSize();
      // Copies just the images asked for, so a strip that is wider or taller than needed adds
      // nothing extra. Three images of 16 by 15 give a bitmap of 48 by 15.
      auto cut = gfx::Bitmap::Create(is.cx * count, std::min(strip->height(), is.cy), 32);
      if (!cut) return -1;
      for (int32_t y = 0; y < cut->height(); ++y)
        for (int32_t x = 0; x < cut->width(); ++x)
          cut->SetPixel(x, y, strip->GetPixel(x, y));
      // Pixels in the mask colour become transparent. The first index is what a caller adds its
      // own image numbers to.
      const int first = s.ownImages->Add(*cut, kBitmapMask);
      Invalidate();
      return first;
    }
    case tb::kAddButtons:
    case tb::kInsertButton: {
      const auto* in = reinterpret_cast<const ToolBarButton*>(lParam);
      if (!in) return 0;
      const size_t count = message == tb::kAddButtons ? size_t(wParam) : 1;
      // The count is bounded by itself before the sum, so the addition cannot wrap round. With
      // 4000 buttons present, 96 more fit and 97 are refused as a whole.
      if (count == 0 || count > kMaxButtons || s.buttons.size() + count > kMaxButtons) return 0;
      size_t at = s.buttons.size();
      if (message == tb::kInsertButton) {
        const int i = index(wParam);
        if (i < 0 || size_t(i) > s.buttons.size()) return 0;
        at = size_t(i);
      }
      std::vector<Button> added(count);
      for (size_t i = 0; i < count; ++i)
        added[i].b = Bounded(in[i]);
      s.buttons.insert(s.buttons.begin() + std::ptrdiff_t(at), added.begin(), added.end());
      // Keeps the index on the same held button: with 3 held, inserting two buttons at 1 makes it
      // 5. The value -1 is below any position and stays.
      if (s.pressed >= int(at)) s.pressed += int(count);
      // The hot index may now name another button, so it is dropped; the next mouse move over the
      // flat style finds it afresh.
      s.hot = -1;
      Layout();
      return 1;
    }
    case tb::kDeleteButton: {
      const int i = index(wParam);
      if (!valid(i)) return 0;
      if (s.pressed == i) {
        // Cleared before the capture is released, so that a capture-changed message finds no held
        // button. The press ends without a command.
        s.pressed = -1;
        if (GetCapture() == this) ReleaseCapture();
      } else if (s.pressed > i) {
        // The held button moves down one place: 4 becomes 3 when button 1 goes.
        --s.pressed;
      }
      s.hot = -1;
      s.buttons.erase(s.buttons.begin() + i);
      Layout();
      return 1;
    }
    case tb::kGetButton: {
      const int i = index(wParam);
      auto* out = reinterpret_cast<ToolBarButton*>(lParam);
      if (!valid(i) || !out) return 0;
      *out = s.buttons[size_t(i)].b;
      return 1;
    }
    case tb::kButtonCount:
      return LRESULT(s.buttons.size());
    case tb::kCommandToIndex:
      for (size_t i = 0; i < s.buttons.size(); ++i)
        if (s.buttons[i].b.command == int(wParam)) return LRESULT(i);
      return -1;
    case tb::kGetItemRect: {
      const int i = index(wParam);
      auto* out = reinterpret_cast<Rect*>(lParam);
      // A hidden button has no place in the row, so the call fails and leaves the caller's
      // rectangle alone.
      if (!valid(i) || !out || (s.buttons[size_t(i)].b.state & tbstate::kHidden)) return 0;
      *out = s.buttons[size_t(i)].rect;
      return 1;
    }
    case tb::kGetRect: {
      const Button* b = ByCommand(int(wParam));
      auto* out = reinterpret_cast<Rect*>(lParam);
      if (!b || !out || (b->b.state & tbstate::kHidden)) return 0;
      *out = b->rect;
      return 1;
    }
    case tb::kHitTest: {
      // A button's index; for a separator, -1 - its index; off the
      // buttons, -1 - the count.
      const auto* p = reinterpret_cast<const Point*>(lParam);
      if (!p) return -1;
      const int i = ButtonAt(*p, nullptr);
      if (i < 0) return -1 - LRESULT(s.buttons.size());
      // In a row of five buttons with a separator at 2, a hit on it gives -3, a hit on button 3
      // gives 3, and a miss gives -6.
      return (s.buttons[size_t(i)].b.style & btns::kSep) ? -1 - i : i;
    }
    case tb::kSetButtonSize:
    case tb::kSetBitmapSize: {
      const int32_t cx = LowWord(uintptr_t(lParam)), cy = HighWord(uintptr_t(lParam));
      if (cx <= 0 || cy <= 0 || cx > kMaxSize || cy > kMaxSize) return 0;
      if (message == tb::kSetButtonSize) {
        s.buttonSize = Size{cx, cy};
      } else {
        // Images already added keep the size they were cut at.
        if (s.ownImages && s.ownImages->Count() > 0 &&
            (s.ownImages->imageSize().cx != cx || s.ownImages->imageSize().cy != cy))
          return 0;
        // The pointer is cleared before the list it points to is freed. A list set from outside
        // stays in use.
        if (s.images == s.ownImages.get()) s.images = nullptr;
        s.ownImages.reset();
        s.bitmapSize = Size{cx, cy};
      }
      Layout();
      return 1;
    }
    case tb::kGetButtonSize:
      return MakeLParam(uint16_t(s.buttonSize.cx), uint16_t(s.buttonHeight));
    case tb::kAutoSize: {
      Layout();
      const int32_t top = (style() & ccs::kNoDivider) ? 0 : kDividerHeight;
      // With a divider and the default height this is 2 + 22 + 2 = 26.
      const int32_t height = top + s.buttonHeight + kBottomMargin;
      // The no-resize style keeps the window as it is, but the buttons have been laid out again by
      // now.
      if (style() & ccs::kNoResize) return 0;
      Window* parent = GetParent();
      const Rect mine = GetRectInParent();
      if ((style() & ccs::kNoParentAlign) || !parent) {
        SetWindowPos(nullptr, 0, 0, mine.Width(), height,
                     swp::kNoMove | swp::kNoZOrder | swp::kNoActivate);
      } else {
        const Rect pc = parent->GetClientRect();
        // The bottom style is compared with its whole value, since it may share bits with other
        // alignment styles. In a parent 300 high, a toolbar of 26 goes to y = 274.
        const int32_t y = ((style() & ccs::kBottom) == ccs::kBottom) ? pc.bottom - height
                          : (style() & ccs::kNoMoveY)                ? mine.top
                                                                     : 0;
        SetWindowPos(nullptr, 0, y, pc.Width(), height, swp::kNoZOrder | swp::kNoActivate);
      }
      return 0;
    }
    case tb::kGetToolTips:
      return reinterpret_cast<LRESULT>(s.tips.Live());
    case tb::kSetToolTips: {
      // The tools leave the tooltip they were on.
      if (!s.tips.Set(reinterpret_cast<ToolTip*>(wParam))) return 0;
      // The newly set tooltip knows no tools yet, so they are built again for it.
      SyncTools();
      return 0;
    }
    case tb::kSetParent: {
      // The caller gets the parent when no target was set, so it can hand the result back later to
      // restore the same receiver.
      Window* old = s.target ? s.target : GetParent();
      s.target = reinterpret_cast<Window*>(wParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case tb::kGetButtonText: {
      const Button* b = ByCommand(int(wParam));
      if (!b) return -1;
      // A null pointer asks for the length alone, which is counted in bytes.
      if (auto* out = reinterpret_cast<std::string*>(lParam)) *out = b->b.text;
      return LRESULT(b->b.text.size());
    }
    case tb::kSetImageList:
    case tb::kSetDisabledImageList:
    case tb::kSetHotImageList: {
      auto* list = reinterpret_cast<ImageList*>(lParam);
      ImageList** slot = message == tb::kSetImageList           ? &s.images
                         : message == tb::kSetDisabledImageList ? &s.disabledImages
                                                                : &s.hotImages;
      ImageList* old = *slot;
      *slot = list;
      // Only the normal list decides the image size. Removing it with null keeps the last size,
      // and the disabled and hot lists are drawn at the place worked out from the normal one.
      if (message == tb::kSetImageList && list) s.bitmapSize = list->imageSize();
      Layout();
      return reinterpret_cast<LRESULT>(old);
    }
    case tb::kGetImageList:
      return reinterpret_cast<LRESULT>(s.images);
    case tb::kGetHotImageList:
      return reinterpret_cast<LRESULT>(s.hotImages);
    case tb::kGetDisabledImageList:
      return reinterpret_cast<LRESULT>(s.disabledImages);
    case tb::kSetStyle: {
      const bool hadTips = style() & tbstyle::kToolTips;
      // Only the low 16 bits, the control's own styles, are replaced; the general window styles
      // above them stay.
      ModifyStyle(0xFFFF, uint32_t(lParam) & 0xFFFF);
      const bool wantTips = style() & tbstyle::kToolTips;
      // The tooltips style comes and goes with the own tooltip.
      if (wantTips && !hadTips && !s.tips.Live()) {
        s.tips.MakeOwn();
      } else if (!wantTips && hadTips && s.tips.HasOwn()) {
        s.tips.DestroyOwn();
      }
      Layout();
      return 0;
    }
    case tb::kGetStyle:
      return LRESULT(style() & 0xFFFF);
    case tb::kGetButtonInfo:
    case tb::kSetButtonInfo: {
      auto* info = reinterpret_cast<ToolBarButtonInfo*>(lParam);
      if (!info) return -1;
      int i = -1;
      if (info->mask & tbif::kByIndex) {
        i = index(wParam);
      } else {
        for (size_t k = 0; k < s.buttons.size(); ++k)
          if (s.buttons[k].b.command == int(wParam)) {
            i = int(k);
            break;
          }
      }
      // The two messages fail differently because 0 is a valid index for the get message, while
      // for the set message it means failure.
      if (!valid(i)) return message == tb::kGetButtonInfo ? -1 : 0;
      Button& b = s.buttons[size_t(i)];
      if (message == tb::kGetButtonInfo) {
        if (info->mask & tbif::kCommand) info->command = b.b.command;
        if (info->mask & tbif::kImage) info->image = b.b.image;
        if (info->mask & tbif::kState) info->state = b.b.state;
        if (info->mask & tbif::kStyle) info->style = b.b.style;
        if (info->mask & tbif::kParam) info->data = b.b.data;
        if (info->mask & tbif::kText) info->text = b.b.text;
        // This is the laid-out width, so it is 0 for a hidden button and includes an arrow that
        // Layout added.
        if (info->mask & tbif::kSize) info->width = uint16_t(b.rect.Width());
        return i;
      }
      if (info->mask & tbif::kCommand) b.b.command = info->command;
      if (info->mask & tbif::kImage) b.b.image = info->image;
      if (info->mask & tbif::kState) b.b.state = info->state;
      if (info->mask & tbif::kStyle) b.b.style = info->style;
      if (info->mask & tbif::kParam) b.b.data = info->data;
      if (info->mask & tbif::kText) b.b.text = info->text.substr(0, kMaxTextBytes);
      // Bounded again after all fields are in, because a new style alone can turn an old image
      // index into a separator width.
      b.b = Bounded(b.b);
      // Tests the style just stored, so a call that makes the button a separator and sets a size
      // puts the width in image. For other buttons a width of 0 brings back the automatic one.
      if (info->mask & tbif::kSize) {
        // A separator keeps its width where a separator does.
        const int32_t width = std::min<int32_t>(info->width, kMaxSize);
        if (b.b.style & btns::kSep)
          b.b.image = width;
        else
          b.fixedWidth = width;
      }
      Layout();
      return 1;
    }
    case tb::kGetHotItem:
      return s.hot;
    case tb::kSetHotItem: {
      const int old = s.hot;
      const int i = index(wParam);
      // An index outside the list clears the hot button, so -1 is the way to have none.
      s.hot = valid(i) ? i : -1;
      Invalidate();
      return old;
    }
    case tb::kSetExtendedStyle: {
      const uint32_t old = s.exStyle;
      s.exStyle = uint32_t(lParam);
      // The drop-down arrows depend on this style and take up width.
      Layout();
      return LRESULT(old);
    }
    case tb::kGetExtendedStyle:
      return LRESULT(s.exStyle);
    case tb::kLoadToolbar: {
      const auto module = res::ModuleId(lParam);
      res::TOOLBAR_LAYOUT layout;
      if (!res::LoadToolbarLayout(int32_t(wParam), &layout, module)) return 0;
      // Refused before anything is changed, so a failed load leaves the old buttons in place. The
      // test also keeps the division by image.cx further down from dividing by zero.
      if (layout.imageWidth == 0 || layout.imageHeight == 0) return 0;
      // The loaded buttons replace any there were.
      s.pressed = -1;
      s.hot = -1;
      if (GetCapture() == this) ReleaseCapture();
      s.buttons.clear();
      if (s.images && s.images != s.ownImages.get()) {
        // An image list the program set stays in use; the resource gives
        // the commands only.
        const Size is = s.images->imageSize();
        // The 7 extra pixels match what Layout allows round an image: 16 by 15 gives a button of
        // 23 by 22.
        SetButtonSize(Size{is.cx + 7, is.cy + 7});
      } else {
        const Size image{layout.imageWidth, layout.imageHeight};
        // The own list has to go before the new size is set, because the bitmap-size message
        // refuses a different size while that list holds images.
        s.images = nullptr;
        s.ownImages.reset();
        SetBitmapSize(image);
        SetButtonSize(Size{image.cx + 7, image.cy + 7});
        res::PICTURE picture;
        // The array sizes are checked against width times height before they are indexed. If the
        // picture fails these tests, the buttons still load, just without images.
        if (res::LoadBitmapPicture(int32_t(wParam), &picture, module) &&
            picture.width >= image.cx && picture.height > 0 &&
            picture.colors.size() == size_t(picture.width) * size_t(picture.height) &&
            picture.opaque.size() == picture.colors.size()) {
          auto strip = gfx::Bitmap::Create(picture.width, picture.height, 32);
          if (strip) {
            for (int32_t y = 0; y < picture.height; ++y)
              for (int32_t x = 0; x < picture.width; ++x) {
                // The pixels are stored row by row: in a picture 64 wide, x = 3 on row 1 is entry
                // 67.
                const size_t k = size_t(y) * size_t(picture.width) + size_t(x);
                // Pixels that are not opaque get the mask colour, which AddBitmap then makes
                // transparent.
                strip->SetPixel(x, y,
                                picture.opaque[k] ? gfx::Color(picture.colors[k]) : kBitmapMask);
              }
            // Only whole images count: a picture 70 wide with 16-pixel images gives 4.
            AddBitmap(picture.width / image.cx, *strip);
          }
        }
      }
      std::vector<ToolBarButton> buttons;
      // Advances for real buttons only, as the strip has no image for a separator. Commands 100,
      // 0, 101 give image 0, a separator, and image 1.
      int imageIndex = 0;
      const bool flat = style() & tbstyle::kFlat;
      for (uint16_t command : layout.commands) {
        ToolBarButton b;
        if (command == 0) {
          b.style = btns::kSep;
          b.image = flat ? 6 : 8;
        } else {
          b.command = command;
          b.image = imageIndex++;
        }
        buttons.push_back(b);
      }
      if (!buttons.empty()) AddButtons(int(buttons.size()), buttons.data());
      return 1;
    }
    case msg::kSetFont: {
      const LRESULT r = DefaultProc(message, wParam, lParam);
      // Must follow the default handling, so that the widths are measured with the new font.
      Layout();
      return r;
    }
    case msg::kNotify: {
      // The own tooltip's requests go on to the command target, which names
      // the texts by command.
      const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
      // Notices from other windows take the default path.
      if (s.tips.IsFrom(header)) {
        Window* target = Target();
        return target ? target->Send(message, wParam, lParam) : 0;
      }
      break;
    }
    case msg::kEraseBackground:
      // Answers that the background is done, because Paint fills the whole client area itself;
      // erasing first would only add flicker.
      return 1;
    case msg::kPaint:
      Paint();
      return 0;
    case msg::kMouseMove: {
      const Point p = LParamToPoint(lParam);
      // While a button is held, moves concern that button alone and hot tracking rests.
      if (s.pressed >= 0 && valid(s.pressed)) {
        // The held button looks pressed only while the mouse is over it.
        bool arrow = false;
        const bool over = ButtonAt(p, &arrow) == s.pressed;
        Button& b = s.buttons[size_t(s.pressed)];
        const bool was = b.b.state & tbstate::kPressed;
        // Repaints only when the mouse crosses the button's border, not for each move.
        if (over != was) {
          b.b.state = over ? uint8_t(b.b.state | tbstate::kPressed)
                           : uint8_t(b.b.state & ~tbstate::kPressed);
          Invalidate(&b.rect, true);
        }
        return 0;
      }
      if (style() & tbstyle::kFlat) {
        int i = ButtonAt(p, nullptr);
        if (i >= 0 && ((s.buttons[size_t(i)].b.style & btns::kSep) ||
                       !(s.buttons[size_t(i)].b.state & tbstate::kEnabled)))
          i = -1;
        if (i != s.hot) {
          s.hot = i;
          Invalidate();
        }
        // Asks for the leave message, without which the last button would stay hot after the mouse
        // has left the toolbar.
        if (i >= 0) TrackMouseLeave(this);
      }
      return 0;
    }
    case msg::kMouseLeave:
      // A held button keeps its hot look when the mouse leaves, since the press is not over yet.
      if (s.hot >= 0 && s.pressed < 0) {
        s.hot = -1;
        Invalidate();
      }
      return 0;
    case msg::kLButtonDown:
    case msg::kLButtonDblClk: {
      bool onArrow = false;
      const int i = ButtonAt(LParamToPoint(lParam), &onArrow);
      if (i < 0) return 0;
      int at = i;
      Button& b = s.buttons[size_t(i)];
      if ((b.b.style & btns::kSep) || !(b.b.state & tbstate::kEnabled)) return 0;
      // A whole-drop-down button drops down wherever it is hit. A plain drop-down button does so
      // anywhere when arrows are not drawn, but only on the arrow when they are; elsewhere it is
      // pressed like an ordinary button.
      const bool dropDown = (b.b.style & btns::kWholeDropDown) ||
                            ((b.b.style & btns::kDropDown) &&
                             (!(s.exStyle & tbstyle_ex::kDrawDropDownArrows) || onArrow));
      if (dropDown) {
        // Set before the notice goes out, so the button can look held while the target deals with
        // it.
        b.b.state |= tbstate::kPressed;
        Invalidate(&b.rect, true);
        ToolBarNotify notice;
        notice.header.from = this;
        notice.header.idFrom = uintptr_t(id());
        notice.header.code = tbn::kDropDown;
        notice.item = b.b.command;
        notice.button = b.b;
        notice.rect = b.rect;
        // Copied because b may refer to freed memory once the target has changed the buttons.
        const int command = b.b.command;
        LRESULT answer = 0;
        if (Window* target = Target())
          answer = target->Send(msg::kNotify, WPARAM(id()), reinterpret_cast<LPARAM>(&notice));
        // Checked before s or a button is touched, since both go with the toolbar.
        if (!IsWindow(this)) return 0;
        // The target may have added or deleted buttons: the button is
        // found again by its command.
        Button* still = ByCommand(command);
        // With any other answer the notice was the whole action: the button comes up and no
        // command follows. With kTreatPressed the press goes on below, and releasing over the
        // button clicks it.
        if (answer != tbddret::kTreatPressed) {
          if (still) {
            still->b.state &= uint8_t(~tbstate::kPressed);
            Invalidate(&still->rect, true);
          }
          return 0;
        }
        if (!still) return 0;
        // The position may have moved during the notice, so the index is worked out again from the
        // pointer.
        at = int(still - s.buttons.data());
      }
      s.pressed = at;
      s.buttons[size_t(at)].b.state |= tbstate::kPressed;
      Invalidate(&s.buttons[size_t(at)].rect, true);
      // With the capture, the release arrives here even when the mouse is let go outside the
      // toolbar. The command is sent on that release, not now.
      SetCapture();
      return 0;
    }
    case msg::kLButtonUp: {
      if (s.pressed < 0) return 0;
      const int i = s.pressed;
      // Cleared before the capture is released, so that the capture-changed handler does not take
      // this for a press that was broken off.
      s.pressed = -1;
      if (GetCapture() == this) ReleaseCapture();
      if (!valid(i)) return 0;
      Button& b = s.buttons[size_t(i)];
      const bool over = ButtonAt(LParamToPoint(lParam), nullptr) == i;
      b.b.state &= uint8_t(~tbstate::kPressed);
      Invalidate(&b.rect, true);
      // Enabled is tested again because the button can have been disabled while it was held. Click
      // comes last, after the pressed look is gone, as its command may invalidate b.
      if (over && (b.b.state & tbstate::kEnabled)) Click(i);
      return 0;
    }
    case msg::kCaptureChanged:
    case msg::kCancelMode: {
      // Losing the mouse while a button is held lets the button go unclicked.
      const int i = s.pressed;
      s.pressed = -1;
      // Needed only for cancel mode; when the capture has changed, another window may already hold
      // it.
      if (message == msg::kCancelMode && GetCapture() == this) ReleaseCapture();
      // With no button held, i is -1 and nothing happens, which covers the toolbar's own calls to
      // ReleaseCapture.
      if (valid(i)) {
        s.buttons[size_t(i)].b.state &= uint8_t(~tbstate::kPressed);
        Invalidate();
      }
      return 0;
    }
    default:
      break;
  }
  // Reached by messages without a case above and by those that break out, such as the destroy
  // message once its tools are released.
  return DefaultProc(message, wParam, lParam);
}

}  // namespace ui
