// The common controls: the static that is a link or a switch (its colours
// before and after the link opened, a failed open, the opener's argument, the
// companion and the cursor), the edit with its own colours, filter and
// context menu, the brush list's pictures and the expand button's icons.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appkit/brush_combo_box.h"
#include "appkit/edit_ex.h"
#include "appkit/expand_button.h"
#include "appkit/static_ex.h"
#include "appkit_test_support.h"
#include "platform/controls_lists.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/process_launch.h"
#include "platform/runtime_class.h"
#include "platform/sound.h"
#include "resources/resources.h"

namespace common_controls_test {

using ui::Point;
using ui::Rect;
namespace t = ui::testing;
namespace ws = ui::ws;

// What the controls' owner asks to hear of a click.
constexpr uint32_t kClickHeard = ui::msg::kApp + 0x139;

// One message as it arrived, with both parameters kept raw so that a test can check them exactly.
struct Heard {
  uint32_t message;
  ui::WPARAM wParam;
  ui::LPARAM lParam;
};

// The window the controls live in: it reflects what they send it back to
// them, as every window does, and keeps the owner's messages and the context
// menu requests that reach it.
class ControlsHost : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // Recording does not consume the message: it still goes on to DefaultProc, which also does the
    // reflecting back to the controls.
    if (message == kClickHeard || message == ui::msg::kContextMenu)
      heard.push_back({message, wParam, lParam});
    return DefaultProc(message, wParam, lParam);
  }
  std::vector<Heard> heard;
};

// The colours a control's paint would get from its parent.
struct AskedColours {
  gfx::Color text;
  gfx::Color background;
  // Borrowed, not owned; tests compare the address with the control's own brush.
  const gfx::Brush* brush;
};
// Plays the part of a control about to paint: it sends the parent the colour request with a fresh
// context. The parent reflects it to the control, which sets the colours on that context and
// answers with its brush, so the context is read only after Send returns.
AskedColours AskParentColours(ui::Window* control, uint32_t request) {
  gfx::DrawContext dc;
  const ui::LRESULT brush =
      control->GetParent()->Send(request, ui::WPARAM(&dc), reinterpret_cast<ui::LPARAM>(control));
  return {dc.textColor(), dc.bkColor(), reinterpret_cast<const gfx::Brush*>(brush)};
}

class CommonControlsTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    // Must come first: it resets the platform, registers the window class the host is made from
    // and creates main_, the host's parent.
    AppTest::SetUp();
    ASSERT_TRUE(host_.Create("SxAppTestWindow", "host", ws::kChild | ws::kVisible, 0,
                             Rect{0, 0, 600, 400}, &main_, 100));
    // Stands in for the user: each message box is noted and answered at once with 1, so no test
    // waits on one.
    t::SetMessageBoxAnswerer([this](const std::string& text, const std::string&, uint32_t flags) {
      boxes_.push_back({text, flags});
      return 1;
    });
    // openerWorks_ is read at the time of the call, so a test can switch between success and
    // refusal from one click to the next.
    t::SetDesktopOpener([this](const std::string& path, const std::string& folder) {
      opened_.push_back({path, folder});
      return openerWorks_;
    });
    // Sounds asked for during the set-up would otherwise count towards the test.
    t::ClearEventSoundRequests();
  }

  struct Box {
    std::string text;
    uint32_t flags;
  };
  ControlsHost host_;
  std::vector<Box> boxes_;
  // One entry for each request to open something: the path, then the folder.
  std::vector<std::vector<std::string>> opened_;
  bool openerWorks_ = true;
};

// ---------------------------------------------------------------------------
// CStaticEx.

class CommonControlsStaticEx : public CommonControlsTest {};

// Counts how often a control activates it. The control holds only a pointer, so the test declares
// the target first and it outlives the control.
class CountingClickTarget : public STATIC_CLICK_TARGET {
 public:
  void Activate() override { ++told; }
  int told = 0;
};

TEST_F(CommonControlsStaticEx, ALinkTurnsToTheVisitedColourOnlyOnceItOpened) {
  // Every character a shell would read, in one document name.
  const std::string link = R"(/tmp/my "notes"; $(rm -rf ~) & 'more' `x`.pdf)";
  CStaticEx label;
  ASSERT_TRUE(label.Create("Static", "Our notes", ws::kChild | ws::kVisible, 0,
                           Rect{10, 10, 210, 30}, &host_, 1001));
  // Two different colours with unlike bytes, so swapping text and background or the byte order
  // would show.
  label.SetTextColor(0x112233);
  label.SetBkColor(0x445566);
  label.SetLink(link);
  label.notifyWindow = &host_;
  label.notifyMessage = kClickHeard;
  // An arbitrary value that has to come back unchanged in the message the owner receives.
  label.notifyWParam = 7;
  // Painting asks for the colours, which gives the link the style that
  // reports clicks.
  t::RunUntilIdle();
  // Create was not given this style, so its presence shows that the control added it.
  ASSERT_TRUE(label.style() & ui::ss::kNotify);
  AskedColours colours = AskParentColours(&label, ui::msg::kCtlColorStatic);
  EXPECT_EQ(colours.text, 0x112233u);
  EXPECT_EQ(colours.background, 0x445566u);
  // The same object and not merely an equal colour; being fatal, it also guards the dereference
  // below.
  ASSERT_EQ(colours.brush, label.brush());
  EXPECT_EQ(colours.brush->color(), 0x445566u);

  struct Case {
    const char* what;
    bool opens;
    bool visited;
    gfx::Color text;
    std::vector<std::string> sounds;
    size_t boxes;
  };
  // The refusal has to come first, while the link is still unvisited: only then does an unchanged
  // colour prove that a failed open does not count as a visit.
  const Case cases[] = {
      {"the opener refuses", false, false, 0x112233, {"beep"}, 1},
      {"the opener takes it", true, true, CStaticEx::kVisitedColor, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Everything recorded so far is dropped, so each case sees the effects of its own click alone.
    openerWorks_ = c.opens;
    opened_.clear();
    boxes_.clear();
    host_.heard.clear();
    t::ClearEventSoundRequests();
    // Far enough apart not to make a double click.
    t::AdvanceClock(1000);
    t::Click(&label, Point{5, 5});
    t::RunUntilIdle();
    // One argument, the link exactly, and no folder.
    const std::vector<std::vector<std::string>> wantOpened = {{link, ""}};
    // The name holds quotes, blanks, $( ) and backticks, so equality shows that nothing was split,
    // escaped or expanded on the way to the opener.
    EXPECT_EQ(opened_, wantOpened);
    EXPECT_EQ(t::EventSoundRequests(), c.sounds);
    ASSERT_EQ(boxes_.size(), c.boxes);
    if (c.boxes > 0) {
      EXPECT_EQ(boxes_[0].text, "Unable to open " + link + ".");
      // The mask keeps the icon bits only; which buttons the box has is not checked.
      EXPECT_EQ(boxes_[0].flags & ui::mb::kIconMask, ui::mb::kIconInformation);
    }
    EXPECT_EQ(label.visited(), c.visited);
    EXPECT_EQ(AskParentColours(&label, ui::msg::kCtlColorStatic).text, c.text);
    // The owner hears of the click either way.
    ASSERT_EQ(host_.heard.size(), 1u);
    EXPECT_EQ(host_.heard[0].message, kClickHeard);
    EXPECT_EQ(host_.heard[0].wParam, 7u);
    EXPECT_EQ(host_.heard[0].lParam, 0);
  }
}

TEST_F(CommonControlsStaticEx, AClickSwitchesTheCompanionAndTellsTheClickObject) {
  ui::Window companion;
  // Created visible, so the first click hides it and the expected states run false, true, false.
  ASSERT_TRUE(companion.Create("SxAppTestWindow", "", ws::kChild | ws::kVisible, 0,
                               Rect{300, 10, 400, 100}, &host_, 1002));
  CountingClickTarget target;
  CStaticEx toggle;
  // The notify style is given by hand because a control without a link does not add it, as the
  // plain label at the end shows.
  ASSERT_TRUE(toggle.Create("Static", "More", ws::kChild | ws::kVisible | ui::ss::kNotify, 0,
                            Rect{10, 10, 110, 30}, &host_, 1001));
  // Both are plain pointers to objects declared before the toggle, which therefore outlive it.
  toggle.companion = &companion;
  toggle.clickObject = &target;
  for (bool shownAfter : {false, true, false}) {
    t::AdvanceClock(1000);
    t::Click(&toggle, Point{5, 5});
    t::RunUntilIdle();
    EXPECT_EQ(companion.IsVisible(), shownAfter);
  }
  // One call for each click, whether the companion was being hidden or shown.
  EXPECT_EQ(target.told, 3);
  // Without a link nothing opens, nothing is sent, and the text keeps its
  // colour.
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(t::EventSoundRequests().empty());
  EXPECT_TRUE(host_.heard.empty());
  EXPECT_FALSE(toggle.visited());
  EXPECT_EQ(AskParentColours(&toggle, ui::msg::kCtlColorStatic).text, toggle.textColor());

  // A plain label without a link is not made to report clicks.
  CStaticEx plain;
  ASSERT_TRUE(plain.Create("Static", "Plain", ws::kChild | ws::kVisible, 0, Rect{10, 40, 110, 60},
                           &host_, 1003));
  // A link gets the notify style while painting, so the plain label must have had its paint before
  // the missing style means anything.
  t::RunUntilIdle();
  EXPECT_FALSE(plain.style() & ui::ss::kNotify);
}

TEST_F(CommonControlsStaticEx, TheCursorIsTheHandOnlyWhenAskedFor) {
  CStaticEx label;
  ASSERT_TRUE(label.Create("Static", "Link", ws::kChild | ws::kVisible | ui::ss::kNotify, 0,
                           Rect{10, 10, 110, 30}, &host_, 1001));
  const ui::Cursor* hand = ui::LoadCursor(CStaticEx::kHandCursor);
  ASSERT_NE(hand, nullptr);
  const ui::Cursor* arrow = ui::LoadStandardCursor(ui::cursor_id::kArrow);
  // The hot spot is on the drawing (the finger's tip), not beside it.
  const res::CURSOR_IMAGE& image = hand->image;
  // Mask rows are packed eight pixels to a byte with the leftmost in the high bit. A hot spot at
  // column 10 lies in the row's second byte (10 / 8 = 1), at bit 7 - 2 = 5.
  const int bit = 7 - image.hotX % 8;
  const int byte = image.hotY * res::CURSOR_IMAGE::kRowBytes + image.hotX / 8;
  // In a cursor's AND mask a 0 bit is covered by the drawing and a 1 bit lets the screen through.
  EXPECT_EQ((image.andMask[byte] >> bit) & 1, 0);

  struct Case {
    int handCursor;
    ui::LRESULT hit;
    const ui::Cursor* shown;
  };
  // The last case shows that the hand does not depend on the hit code: it appears even when the
  // hit is not in the client area.
  const Case cases[] = {
      {1, ui::ht::kClient, hand},
      {0, ui::ht::kClient, arrow},
      {1, ui::ht::kNowhere, hand},
  };
  for (const Case& c : cases) {
    label.handCursor = c.handCursor;
    // Cleared so that a cursor left by the case before cannot pass for this one's.
    ui::SetCursor(nullptr);
    // The low word is the hit code, the high word the mouse message behind it. The answer 1 says
    // the cursor has been set, which stops further handling.
    EXPECT_EQ(label.Send(ui::msg::kSetCursor, ui::WPARAM(&label),
                         ui::MakeLParam(uint16_t(c.hit), uint16_t(ui::msg::kMouseMove))),
              1);
    EXPECT_EQ(ui::GetCursor(), c.shown) << c.handCursor << " " << c.hit;
  }
}

TEST_F(CommonControlsStaticEx, ColoursAndFontRedrawAndHandBackTheOldOnes) {
  CStaticEx label;
  ASSERT_TRUE(label.Create("Static", "Text", ws::kChild | ws::kVisible, 0, Rect{10, 10, 110, 30},
                           &host_, 1001));
  EXPECT_EQ(label.backgroundColor(), ui::GetSysColor(ui::color::kButtonFace));
  EXPECT_EQ(label.textColor(), ui::GetSysColor(ui::color::kWindowText));
  // The first paint is worked off here, so a pending update afterwards can only come from the
  // setter under test.
  t::RunUntilIdle();
  // The setter returns the colour it replaces, here still the system default.
  EXPECT_EQ(label.SetBkColor(0x0000FF), ui::GetSysColor(ui::color::kButtonFace));
  EXPECT_EQ(label.brush()->color(), 0x0000FFu);
  EXPECT_TRUE(label.HasUpdate());
  // The new brush exists at once, but the pixels change only when the pending paint has run.
  t::RunUntilIdle();
  // The paint used the new background.
  EXPECT_EQ(label.image()->GetPixel(98, 18) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(label.SetTextColor(0x00FF00), ui::GetSysColor(ui::color::kWindowText));
  EXPECT_TRUE(label.HasUpdate());
  t::RunUntilIdle();

  // The control keeps a font of its own made from the description.
  label.SetFont(nullptr);
  // A null font must not cause a repaint.
  EXPECT_FALSE(label.HasUpdate());
  {
    // The description is gone at the end of this block, so the height and weight read below must
    // come from a font the control made for itself.
    const gfx::Font description("Sans", -17, 700);
    label.SetFont(&description);
  }
  const gfx::Font* font = label.GetFont();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->height(), -17);
  EXPECT_EQ(font->weight(), 700);
  EXPECT_TRUE(label.HasUpdate());
}

// Runs without a fixture: making the objects by name takes no window and no platform set-up.
TEST(CommonControlsRuntime, TheStaticAndTheEditAreMadeByName) {
  struct Case {
    const char* name;
    std::function<bool(ui::RuntimeObject*)> isIt;
  };
  const Case cases[] = {
      {"CStaticEx", [](ui::RuntimeObject* o) { return dynamic_cast<CStaticEx*>(o) != nullptr; }},
      {"CEditEx", [](ui::RuntimeObject* o) { return dynamic_cast<CEditEx*>(o) != nullptr; }},
  };
  for (const Case& c : cases) {
    // The caller owns what CreateObjectByName returns.
    std::unique_ptr<ui::RuntimeObject> made(ui::CreateObjectByName(c.name));
    ASSERT_NE(made, nullptr) << c.name;
    EXPECT_TRUE(c.isIt(made.get())) << c.name;
    // The object must report the very class record that a lookup by name finds, not just one of
    // the same name.
    EXPECT_EQ(made->GetRuntimeClass(), ui::FindRuntimeClass(c.name));
  }
}

// ---------------------------------------------------------------------------
// CEditEx.

class CommonControlsEditEx : public CommonControlsTest {};

// Counts its paints and brushes and keeps the commands that reach it.
class WatchedEdit : public CEditEx {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // Counting happens before the base class handles the message, so the edit behaves as it would
    // unwatched.
    if (message == ui::msg::kPaint) ++paints;
    if (message == ui::msg::kCommand) commands.push_back(ui::LowWord(wParam));
    return CEditEx::WindowProc(message, wParam, lParam);
  }
  // Virtual, so SetBkColor reaches this count. A brush made while the base class is being
  // constructed does not, because the override is not active yet; the count therefore starts at 0.
  void CreateBrush() override {
    ++brushesMade;
    CEditEx::CreateBrush();
  }
  int paints = 0;
  int brushesMade = 0;
  std::vector<uint32_t> commands;
};

// Takes everything but digits, and keeps what it was asked.
class NoDigits : public EDIT_CHAR_FILTER {
 public:
  // The edit owns the filter but the test owns the list, so the list has to be declared before the
  // edit.
  explicit NoDigits(std::vector<uint32_t>* asked) : asked_(asked) {}
  bool Accept(uint32_t character) override {
    // Noted before the decision, so refused characters are in the list too.
    asked_->push_back(character);
    return character < '0' || character > '9';
  }

 private:
  std::vector<uint32_t>* asked_;
};

TEST_F(CommonControlsEditEx, OnlyANewBackgroundColourRepaints) {
  WatchedEdit edit;
  ASSERT_TRUE(
      edit.Create("Edit", "", ws::kChild | ws::kVisible, 0, Rect{10, 10, 210, 34}, &host_, 1001));
  t::RunUntilIdle();
  const gfx::Color start = ui::GetSysColor(ui::color::kWindow);
  // Kept to show by address that setting the same colour does not replace the brush.
  const gfx::Brush* firstBrush = edit.brush();
  // Forgets the paints that creating the edit caused.
  edit.paints = 0;

  // Setting the current colour still returns the old one, which is the same, but makes no brush
  // and asks for no paint.
  EXPECT_EQ(edit.SetBkColor(start), start);
  EXPECT_FALSE(edit.HasUpdate());
  t::RunUntilIdle();
  EXPECT_EQ(edit.paints, 0);
  EXPECT_EQ(edit.brushesMade, 0);
  EXPECT_EQ(edit.brush(), firstBrush);

  EXPECT_EQ(edit.SetBkColor(0x203040), start);
  EXPECT_EQ(edit.brushesMade, 1);
  EXPECT_EQ(edit.brush()->color(), 0x203040u);
  t::RunUntilIdle();
  EXPECT_EQ(edit.paints, 1);
  // A point near the right end of the 200 by 24 edit, well inside the background since the edit is
  // empty. The mask drops the byte above the three colour bytes.
  EXPECT_EQ(edit.image()->GetPixel(195, 20) & 0xFFFFFF, 0x203040u);

  // An editable edit asks as an edit, a read-only one as a static: both get
  // the edit's colours and brush.
  for (uint32_t request : {ui::msg::kCtlColorEdit, ui::msg::kCtlColorStatic}) {
    const AskedColours colours = AskParentColours(&edit, request);
    EXPECT_EQ(colours.text, ui::GetSysColor(ui::color::kWindowText)) << request;
    EXPECT_EQ(colours.background, 0x203040u) << request;
    EXPECT_EQ(colours.brush, edit.brush()) << request;
  }
}

TEST_F(CommonControlsEditEx, ARefusedCharacterBeepsAndIsDropped) {
  std::vector<uint32_t> asked;
  CEditEx edit;
  edit.filter = std::make_unique<NoDigits>(&asked);
  ASSERT_TRUE(
      edit.Create("Edit", "", ws::kChild | ws::kVisible, 0, Rect{10, 10, 210, 34}, &host_, 1001));
  // Key presses go to the window with the focus.
  edit.SetFocus();
  t::RunUntilIdle();
  t::ClearEventSoundRequests();
  for (uint32_t key : {uint32_t('A'), uint32_t('1'), uint32_t('B')})
    t::KeyPress(key);
  t::RunUntilIdle();
  // The keys arrive without Shift, so A and B type small letters; the refused 1 leaves no gap.
  EXPECT_EQ(edit.GetText(), "ab");
  // The filter is asked about characters, not keys: it sees 'a' where the key was 'A'.
  EXPECT_EQ(asked, (std::vector<uint32_t>{'a', '1', 'b'}));
  EXPECT_EQ(t::EventSoundRequests(), std::vector<std::string>{"beep"});
}

TEST_F(CommonControlsEditEx, TheContextMenuSendsItsCommandToTheEdit) {
  // Menu 16102's first sub-menu: Reset to Default (16910), Copy Button
  // Image (16911), ...
  struct Case {
    const char* what;
    int32_t menuId;
    bool tracked;
    std::vector<uint32_t> commands;
  };
  // 16911 is the second item, the one the idle hook clicks. With no menu id, or an id that names
  // no menu, the request has to go on to the owner.
  const Case cases[] = {
      {"a menu of the program", 16102, true, {16911}},
      {"no menu: the platform's handling", 0, false, {}},
      {"a menu that does not exist", 4242, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WatchedEdit edit;
    edit.contextMenuId = c.menuId;
    ASSERT_TRUE(edit.Create("Edit", "text", ws::kChild | ws::kVisible, 0, Rect{10, 10, 210, 34},
                            &host_, 1001));
    t::RunUntilIdle();
    host_.heard.clear();
    // The press in screen coordinates, where the menu's top-left corner is expected.
    const Point pressAt = edit.ClientToScreen(Point{20, 8});
    Point menuAt{-1, -1};
    int steps = 0;
    // While the menu is open: note where it is, then pick its second item
    // with the right button (which the edit's menu takes).
    ui::SetIdleHook([&](long) {
      const std::vector<ui::Window*> menus = ui::TrackingMenuWindows();
      if (menus.empty()) return false;
      // Counts the idle passes that find a menu open. A menu that does not react to the clicks is
      // closed on the fourth pass, so the case fails its checks instead of hanging.
      if (++steps > 3) {
        ui::EndMenu();
        return false;
      }
      menuAt = Point{menus[0]->GetWindowRect().left, menus[0]->GetWindowRect().top};
      // Menu level 0, item 1 counted from 0: the second item of the open menu.
      const Rect item = ui::TrackingMenuItemRect(0, 1);
      const Point on{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
      t::MouseDown(menus[0], t::Button::kRight, on);
      t::MouseUp(menus[0], t::Button::kRight, on);
      return true;
    });
    t::MouseDown(&edit, t::Button::kRight, Point{20, 8});
    t::MouseUp(&edit, t::Button::kRight, Point{20, 8});
    t::RunUntilIdle();
    // The hook refers to locals of this loop pass, so it must be gone before they are.
    ui::SetIdleHook(nullptr);
    EXPECT_EQ(edit.commands, c.commands);
    if (c.tracked) {
      EXPECT_EQ(menuAt.x, pressAt.x);
      EXPECT_EQ(menuAt.y, pressAt.y);
      // Handling the menu in the edit ends the request there; passing it on as well could open a
      // second menu.
      EXPECT_TRUE(host_.heard.empty()) << "the owner was asked for its menu too";
    } else {
      // The hook counts a step only when a menu is open, so 0 means none appeared.
      EXPECT_EQ(steps, 0) << "a menu was shown";
      ASSERT_EQ(host_.heard.size(), 1u);
      EXPECT_EQ(host_.heard[0].message, ui::msg::kContextMenu);
    }
  }
}

// ---------------------------------------------------------------------------
// CBrushComboBox and CExpandButton: their painted pixels against the
// resources' pictures.

class CommonControlsPictures : public CommonControlsTest {};

// The colour a picture has at a point.
gfx::Color PictureColour(const res::PICTURE& picture, int32_t x, int32_t y) {
  // Pixels lie row after row: in a picture 60 wide, x 3 and y 2 is entry 2 * 60 + 3 = 123. The
  // mask leaves the three colour bytes.
  return picture.colors[size_t(y) * size_t(picture.width) + size_t(x)] & 0xFFFFFF;
}

// How many pixels of the window's image in the 16 x 16 square at the
// top-left differ from the icon's small picture.
int PixelsOffIcon(ui::Window* window, int32_t iconId) {
  res::PICTURE picture;
  // -1 for an icon that is missing or has another width fails both kinds of check made on the
  // result: equal to 0 and greater than 0.
  if (!res::LoadIconPicture(iconId, res::IconSize::kSmall, &picture) || picture.width != 16)
    return -1;
  int off = 0;
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x)
      if ((window->image()->GetPixel(x, y) & 0xFFFFFF) != PictureColour(picture, x, y)) ++off;
  return off;
}

TEST_F(CommonControlsPictures, BrushItemsAre60By14AndTheSelectedOneIsInverted) {
  res::PICTURE strip;
  ASSERT_TRUE(res::LoadBitmapPicture(CBrushComboBox::kStripBitmap, &strip));
  ASSERT_EQ(strip.width, 60);
  // The strip holds the pictures one below the other, 14 rows each, so its height must divide
  // evenly.
  ASSERT_EQ(strip.height % 14, 0);
  CBrushComboBox list;
  ASSERT_GE(list.PictureCount(), 6);
  ASSERT_TRUE(
      list.Create("ListBox", "",
                  ws::kChild | ws::kVisible | ui::lbs::kOwnerDrawFixed | ui::lbs::kNoIntegralHeight,
                  0, Rect{10, 10, 110, 10 + 14 * 6}, &host_, 1001));
  // Each item's data is the number of its picture in the strip.
  for (int i = 0; i < list.PictureCount(); ++i)
    list.AddItem(uintptr_t(i));
  EXPECT_EQ(list.GetItemHeight(0), 14);
  ui::MeasureItemInfo measure;
  measure.controlType = ui::odt::kListBox;
  measure.controlId = 1001;
  // Sent to the owner, as the platform does; the host reflects it to the list, which fills in the
  // size.
  host_.Send(ui::msg::kMeasureItem, 1001, reinterpret_cast<ui::LPARAM>(&measure));
  EXPECT_EQ(measure.itemWidth, 60u);
  EXPECT_EQ(measure.itemHeight, 14u);

  list.SetCurSel(2);
  t::RunUntilIdle();
  // Item 1 is compared as it is and item 2 inverted, so both ways of drawing are seen in one
  // paint.
  for (int item : {1, 2}) {
    const bool selected = item == 2;
    Rect r;
    ASSERT_TRUE(list.GetItemRect(item, &r));
    int off = 0, black = 0, notWhiteBeside = 0;
    for (int32_t y = 0; y < 14; ++y) {
      for (int32_t x = 0; x < 60; ++x) {
        // Picture n starts at row n * 14 of the strip: item 2 covers rows 28 to 41.
        const gfx::Color want = PictureColour(strip, x, item * 14 + y);
        if (want == 0) ++black;
        const gfx::Color shown = list.image()->GetPixel(r.left + x, r.top + y) & 0xFFFFFF;
        // Inversion flips the three colour bytes only, so black 0x000000 is expected as white
        // 0xFFFFFF.
        if (shown != (selected ? ~want & 0xFFFFFF : want)) ++off;
      }
      // The list is wider than the pictures; the rest of the row stays white, for the selected
      // item too.
      for (int32_t x = 60; x < r.Width(); ++x)
        if ((list.image()->GetPixel(r.left + x, r.top + y) & 0xFFFFFF) != 0xFFFFFF)
          ++notWhiteBeside;
    }
    // Keeps a blank picture from passing: without any black the comparison would say little.
    EXPECT_GT(black, 0) << "item " << item << " has a picture";
    EXPECT_EQ(off, 0) << "item " << item;
    EXPECT_EQ(notWhiteBeside, 0) << "item " << item;
  }
}

TEST_F(CommonControlsPictures, TheExpandButtonDrawsTheIconOfItsState) {
  CExpandButton button;
  ASSERT_TRUE(button.Create("Button", "", ws::kChild | ws::kVisible | ui::bs::kOwnerDraw, 0,
                            Rect{10, 10, 30, 30}, &host_, 1001));
  const int32_t icons[] = {CExpandButton::kExpandedIcon, CExpandButton::kExpandedPressedIcon,
                           CExpandButton::kCollapsedIcon, CExpandButton::kCollapsedPressedIcon};
  struct Case {
    int expanded;
    bool pressed;
    int32_t icon;
  };
  // The ids are written as numbers on purpose of the check: if a constant in CExpandButton
  // changed, the icon drawn would no longer match its row here.
  const Case cases[] = {
      {1, false, 181},
      {1, true, 182},
      {0, false, 179},
      {0, true, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icon);
    button.expanded = c.expanded;
    button.SetState(c.pressed);
    // expanded is a plain field, and writing it does not ask for a repaint.
    button.Invalidate();
    t::RunUntilIdle();
    // The state's icon, and none of the others, is what shows.
    for (int32_t icon : icons) {
      // Checking the other three as well shows that the four icons differ and that the state
      // really chooses between them.
      if (icon == c.icon)
        EXPECT_EQ(PixelsOffIcon(&button, icon), 0);
      else
        EXPECT_GT(PixelsOffIcon(&button, icon), 0) << "looks like " << icon;
    }
  }
}

}  // namespace common_controls_test
