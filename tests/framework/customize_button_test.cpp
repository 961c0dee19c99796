// The customise button at a toolbar's end: the room it takes, the chevron
// and the arrow it draws, the popup of the buttons its bar had no room for,
// and that it never travels with the bar's buttons.
#include "framework/kiv_combo_box_button.h"
#include "framework/kiv_customize_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_command_images.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_toolbar.h"
#include "platform/archive.h"
#include "platform/command.h"
#include "platform/control_bar.h"
#include "platform/docking.h"
#include "platform/dragdrop.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "support/screen_capture.h"
#include "toolbar_fixture.h"

// Named, so that nothing here meets the helpers of the test files built
// with this one.
namespace customize_button_test {

using toolbar_test::Canvas;
using toolbar_test::HookFrame;
using toolbar_test::OpenPopups;

constexpr uint32_t kCustomizeCommand = 40100;
constexpr uint32_t kNewFont = 57600;  // "Create a new font\nNew Font"

// A button of a fixed size, so that a bar's overflow is known in advance.
class SizedButton : public CKIVToolbarButton {
 public:
  SizedButton(uint32_t command, const std::string& text) {
    m_nCommand = command;
    m_strText = text;
  }
  static SizedButton* Separator() {
    auto* s = new SizedButton(0, "");
    s->m_nStyle = tbbs::kSeparator;
    return s;
  }
  gfx::Size MeasureSize(gfx::DrawContext&, gfx::Size sizeDefault, bool horizontal) override {
    if (IsSeparator()) return horizontal ? gfx::Size{8, sizeDefault.cy} : gfx::Size{sizeDefault.cx, 8};
    return {23, 22};
  }
};

CCustomizeButton* CustomizeOf(const CKIVToolBar& bar) {
  return dynamic_cast<CCustomizeButton*>(bar.m_pCustomizeButton);
}

gfx::Point Centre(const gfx::Rect& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class CustomizeButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    ui::testing::UseManualClock();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    // The bars know menu buttons by their class's name.
    CKIVToolbarMenuButton::Class();
    CCustomizeButton::Class();
    CKIVToolBar::SetSizes({23, 22}, {16, 15});
    ASSERT_TRUE(frame_.Make({100, 100, 700, 400}));
  }
  void TearDown() override {
    for (CKIVPopupMenu* popup : OpenPopups())
      if (ui::IsWindow(popup)) popup->Destroy();
    CKIVToolBar::InstallMouseHook(false);
    KIVCommandImages::Instance().ResetAll();
    ui::testing::ResetPlatform();
  }

  // A bar window of exactly the client size, without borders or gripper,
  // hidden so that the frame's layout leaves it alone.
  void MakeBar(CKIVToolBar& bar, uint32_t barStyle, gfx::Size client) {
    ASSERT_TRUE(bar.CreateEx(&frame_, kiv_tbstyle::kFlat, ui::ws::kChild, {1, 1, 1, 1}, 1000));
    bar.SetBarStyle(barStyle);
    bar.SetBorders(0, 0, 0, 0);
    bar.SetWindowPos(nullptr, 0, 0, client.cx, client.cy,
                     ui::swp::kNoZOrder | ui::swp::kNoActivate | ui::swp::kFrameChanged);
    ASSERT_EQ(bar.GetClientRect().Width(), client.cx);
  }

  // Buttons from short names: "-" a separator, "0" a button without a
  // command, "menu" a drop-down menu button with two items, a letter a
  // button of command 40000 + its place in the alphabet.
  static void Fill(CKIVToolBar& bar, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      CKIVToolbarButton* b = nullptr;
      if (name == "-") {
        b = SizedButton::Separator();
      } else if (name == "0") {
        b = new SizedButton(0, "Label");
      } else if (name == "menu") {
        auto menu = ui::Menu::CreatePopup();
        menu->Append(ui::mf::kString, 40201, "Cu&t");
        menu->Append(ui::mf::kString, 40202, "&Copy");
        b = new CKIVToolbarMenuButton(0, menu.get(), -1, "Edit");
      } else {
        b = new SizedButton(40000 + uint32_t(name[0] - 'A' + 1), name);
      }
      ASSERT_GE(bar.InsertButton(b), 0) << name;
    }
  }

  // Hides every button of the bar but its customise button behind it.
  static void HideAll(CKIVToolBar& bar) {
    CCustomizeButton* customize = CustomizeOf(bar);
    customize->m_HiddenButtons.clear();
    for (CKIVToolbarButton* b : bar.GetAllButtons())
      if (b != customize) customize->m_HiddenButtons.push_back(b);
  }

  HookFrame frame_;
};

TEST_F(CustomizeButtonTest, ItsSizeFollowsTheBarAndTheTakeNoRoomFlag) {
  struct Case {
    const char* what;
    uint32_t barStyle;
    bool takesNoRoom;
    gfx::Size expected;
  };
  const Case cases[] = {
      {"docked at the top", ui::cbrs::kAlignTop, false, {9 + 9, 22}},
      {"docked at the left", ui::cbrs::kAlignLeft, false, {23, 9 + 9}},
      {"floating", ui::cbrs::kAlignTop | ui::cbrs::kFloating, false, {0, 0}},
      {"taking no room", ui::cbrs::kAlignTop, true, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKIVToolBar bar;
    bar.SetBarStyle(c.barStyle);
    bar.EnableCustomizeButton(true, kCustomizeCommand, "Customize...");
    CCustomizeButton* customize = CustomizeOf(bar);
    ASSERT_NE(customize, nullptr);
    EXPECT_EQ(customize->m_pToolBar, &bar);
    customize->m_bTakesNoRoom = c.takesNoRoom;
    Canvas canvas(40, 40, gfx::Rgb(255, 255, 255));
    const gfx::Size size = customize->MeasureSize(canvas.dc, {23, 22}, bar.IsHorizontalBar());
    EXPECT_EQ(size.cx, c.expected.cx);
    EXPECT_EQ(size.cy, c.expected.cy);
  }

  // Measured, a button without a caption takes its tooltip's words.
  CCustomizeButton bare;
  Canvas canvas(40, 40, gfx::Rgb(255, 255, 255));
  bare.MeasureSize(canvas.dc, {23, 22}, true);
  EXPECT_EQ(bare.m_strText, "More Buttons");
  bare.m_strText = "Others";
  bare.MeasureSize(canvas.dc, {23, 22}, true);
  EXPECT_EQ(bare.m_strText, "Others");
}

TEST_F(CustomizeButtonTest, ABarWhoseButtonsFitShowsItOnlyWithACommand) {
  struct Case {
    const char* what;
    uint32_t command;
    int buttons;
    uint32_t barStyle;
    bool shown;
    int hidden;
  };
  // Client 100 wide: three buttons end at 70, a fourth at 93.
  const Case cases[] = {
      {"all fit, no command", 0, 3, ui::cbrs::kAlignTop, false, 0},
      {"all fit, command -1", uint32_t(-1), 3, ui::cbrs::kAlignTop, false, 0},
      {"all fit, a command", kCustomizeCommand, 3, ui::cbrs::kAlignTop, true, 0},
      {"overflow, no command", 0, 6, ui::cbrs::kAlignTop, true, 3},
      {"overflow, floating", 0, 6, ui::cbrs::kAlignTop | ui::cbrs::kFloating, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKIVToolBar bar;
    MakeBar(bar, c.barStyle, {100, 22});
    std::vector<std::string> names;
    for (int i = 0; i < c.buttons; ++i) names.push_back(std::string(1, char('A' + i)));
    Fill(bar, names);
    // The same bar without the button, for the size it asks for.
    const gfx::Size without = bar.CalcFixedLayout(false, true);
    bar.EnableCustomizeButton(true, c.command, "");
    const gfx::Size with = bar.CalcFixedLayout(false, true);
    bar.PlaceButtons();
    CCustomizeButton* customize = CustomizeOf(bar);
    EXPECT_EQ(!customize->IsHidden(), c.shown);
    EXPECT_EQ(int(customize->m_HiddenButtons.size()), c.hidden);
    if (c.shown) {
      EXPECT_EQ(customize->m_rect.Width(), 99 - 82);
    } else {
      EXPECT_TRUE(customize->m_rect.IsEmpty());
      // Not shown, it takes no room in the bar's size either.
      EXPECT_EQ(with.cx, without.cx);
      EXPECT_EQ(with.cy, without.cy);
    }
  }
}

TEST_F(CustomizeButtonTest, ThePopupListsTheHiddenButtonsBetweenSeparators) {
  struct Case {
    const char* what;
    std::vector<std::string> hidden;
    uint32_t command;
    std::vector<std::string> items;
  };
  const std::string customize = std::to_string(kCustomizeCommand) + ":Customize...";
  const Case cases[] = {
      {"trailing separator dropped", {"A", "-", "B", "-"}, 0, {"40001:A", "-", "40002:B"}},
      {"leading separator skipped", {"-", "A", "-", "B"}, 0, {"40001:A", "-", "40002:B"}},
      {"a run of separators is one", {"-", "-", "A", "-", "-", "B"}, 0, {"40001:A", "-", "40002:B"}},
      {"no command: a separator", {"A", "0", "B"}, 0, {"40001:A", "-", "40002:B"}},
      {"a menu button copied", {"A", "menu"}, 0, {"40001:A", "0:Edit"}},
      {"the customise item last", {"A", "-"}, kCustomizeCommand, {"40001:A", "-", customize}},
      {"only the customise item", {}, kCustomizeCommand, {customize}},
      {"separators only", {"-", "0"}, kCustomizeCommand, {customize}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKIVToolBar bar;
    MakeBar(bar, ui::cbrs::kAlignTop, {400, 22});
    Fill(bar, c.hidden);
    bar.EnableCustomizeButton(true, c.command, "Customize...");
    HideAll(bar);
    std::unique_ptr<CKIVPopupMenu> popup(CustomizeOf(bar)->CreatePopupMenu());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(toolbar_test::PopupItemTexts(popup.get()), c.items);
    for (const CKIVToolbarButton* item : popup->GetMenuBar()->GetAllButtons()) {
      if (item->IsSeparator()) continue;
      EXPECT_TRUE(item->m_bShowText) << item->m_strText;
      const auto* menuItem = dynamic_cast<const CKIVToolbarMenuButton*>(item);
      ASSERT_NE(menuItem, nullptr) << item->m_strText;
      // The copied menu keeps its items; the customise item has no image.
      EXPECT_EQ(menuItem->GetCommands().size(), item->m_strText == "Edit" ? 2u : 0u);
      if (item->m_nCommand == kCustomizeCommand) {
        EXPECT_LT(item->GetImage(), 0);
      }
    }
  }
}

TEST_F(CustomizeButtonTest, AnItemWithoutCaptionOrForAComboTakesTheTooltipText) {
  struct Case {
    const char* what;
    bool comboLike;
    std::string text;
    std::string item;
  };
  const Case cases[] = {
      {"no caption", false, "", "New Font"},
      {"a caption", false, "Fresh", "Fresh"},
      {"a combo", true, "Fonts", "New Font"},
      {"a combo without caption", true, "", "New Font"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKIVToolBar bar;
    MakeBar(bar, ui::cbrs::kAlignTop, {400, 22});
    CKIVToolbarButton* button = nullptr;
    if (c.comboLike) {
      auto* combo = new CKIVToolbarComboBoxButton(kNewFont, -1);
      // The first item added becomes the combo's caption.
      if (!c.text.empty()) combo->AddItem(c.text, 0);
      button = combo;
    } else {
      button = new SizedButton(kNewFont, c.text);
    }
    ASSERT_GE(bar.InsertButton(button), 0);
    bar.EnableCustomizeButton(true, 0, "");
    HideAll(bar);
    std::unique_ptr<CKIVPopupMenu> popup(CustomizeOf(bar)->CreatePopupMenu());
    ASSERT_EQ(popup->GetMenuBar()->GetCount(), 1);
    const CKIVToolbarButton* item = popup->GetMenuBar()->GetButton(0);
    EXPECT_EQ(item->m_strText, c.item);
    EXPECT_EQ(item->m_nCommand, kNewFont);
    EXPECT_TRUE(item->m_bShowText);
    // A plain item: a menu item that opens nothing.
    ASSERT_EQ(item->GetRuntimeClass(), CKIVToolbarMenuButton::Class());
    EXPECT_TRUE(static_cast<const CKIVToolbarMenuButton*>(item)->GetCommands().empty());
  }
}

TEST_F(CustomizeButtonTest, ItemsOfALockedBarOrOfNoBarHaveNoImages) {
  struct Case {
    const char* what;
    bool onBar;
    bool locked;
    bool images;
  };
  const Case cases[] = {
      {"an ordinary bar", true, false, true},
      {"a locked bar", true, true, false},
      {"no bar", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fixed images: the test leaves the command image registry alone.
    auto* standard = new CKIVToolbarButton(40001, 3, "A", false, true);
    auto* user = new CKIVToolbarButton(40002, 1, "B", true, true);
    CKIVToolBar bar;
    CCustomizeButton loose;
    CCustomizeButton* customize = &loose;
    std::vector<std::unique_ptr<CKIVToolbarButton>> owned;
    if (c.onBar) {
      bar.m_bLocked = c.locked;
      ASSERT_GE(bar.InsertButton(standard), 0);
      ASSERT_GE(bar.InsertButton(user), 0);
      bar.EnableCustomizeButton(true, 0, "");
      customize = CustomizeOf(bar);
    } else {
      owned.emplace_back(standard);
      owned.emplace_back(user);
    }
    customize->m_HiddenButtons = {standard, user};
    std::unique_ptr<CKIVPopupMenu> popup(customize->CreatePopupMenu());
    ASSERT_EQ(popup->GetMenuBar()->GetCount(), 2);
    const CKIVToolbarButton* a = popup->GetMenuBar()->GetButton(0);
    const CKIVToolbarButton* b = popup->GetMenuBar()->GetButton(1);
    if (c.images) {
      EXPECT_EQ(a->GetImage(), 3);
      EXPECT_FALSE(a->m_bUseUserImage);
      EXPECT_EQ(b->GetImage(), 1);
      EXPECT_TRUE(b->m_bUseUserImage);
    } else {
      EXPECT_LT(a->GetImage(), 0);
      EXPECT_LT(b->GetImage(), 0);
      EXPECT_LT(b->m_iUserImage, 0);
      EXPECT_FALSE(a->m_bShowImage);
      EXPECT_FALSE(b->m_bShowImage);
    }
  }
}

TEST_F(CustomizeButtonTest, DrawsTheChevronForHiddenButtonsAndTheArrowForTheCommand) {
  ASSERT_TRUE(CKIVMenuImages::Initialize());
  struct Mark {
    int image;
    int32_t x, y;
  };
  struct Case {
    const char* what;
    bool horizontal;
    bool hidden;
    bool command;
    bool pressed;
    std::vector<Mark> marks;
  };
  // 18 x 22 across a horizontal bar, 22 x 18 along a vertical one; the
  // marks are centred in 13-pixel bands that leave the leading 5 pixels.
  const Case cases[] = {
      {"hidden, horizontal", true, true, false, false, {{21, 7, 2}}},
      {"command, horizontal", true, false, true, false, {{0, 7, 11}}},
      {"both, horizontal", true, true, true, false, {{21, 7, 2}, {0, 7, 11}}},
      {"hidden, pressed", true, true, false, true, {{21, 8, 3}}},
      {"hidden, vertical", false, true, false, false, {{18, 11, 7}}},
      {"command, vertical", false, false, true, false, {{2, 2, 7}}},
  };
  const gfx::Color paper = gfx::Rgb(10, 200, 30);
  SizedButton someButton(40001, "A");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const gfx::Rect rect = c.horizontal ? gfx::Rect{0, 0, 18, 22} : gfx::Rect{0, 0, 22, 18};
    CCustomizeButton button;
    if (c.pressed) button.m_nStyle = tbbs::kPressed;
    if (c.hidden) button.m_HiddenButtons.push_back(&someButton);
    if (c.command) button.m_nCustomizeCommand = int32_t(kCustomizeCommand);
    CCustomizeButton plain;
    plain.m_nStyle = button.m_nStyle;

    // In customisation mode no border is drawn over the marks.
    Canvas drawn(30, 30, paper);
    button.Draw(drawn.dc, rect, nullptr, c.horizontal, true, false);
    Canvas expected(30, 30, paper);
    plain.Draw(expected.dc, rect, nullptr, c.horizontal, true, false);
    for (const Mark& m : c.marks) CKIVMenuImages::Draw(expected.dc, m.image, {m.x, m.y});

    int differing = 0;
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 0; x < 30; ++x)
        differing += drawn.bitmap->GetPixel(x, y) != expected.bitmap->GetPixel(x, y);
    EXPECT_EQ(differing, 0);
    // The marks show at all.
    Canvas bare(30, 30, paper);
    plain.Draw(bare.dc, rect, nullptr, c.horizontal, true, false);
    int marked = 0;
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 0; x < 30; ++x)
        marked += drawn.bitmap->GetPixel(x, y) != bare.bitmap->GetPixel(x, y);
    EXPECT_GT(marked, 0);

    // The leading 5 pixels stay the bar's, also with the hot border.
    Canvas hot(30, 30, paper);
    button.Draw(hot.dc, rect, nullptr, c.horizontal, false, true);
    const gfx::Rect leading = c.horizontal ? gfx::Rect{0, 0, 5, 22} : gfx::Rect{0, 0, 22, 5};
    EXPECT_EQ(hot.Ink(leading), 0);
    EXPECT_GT(hot.Ink(rect), 0);
  }

  // Inside a popup it draws nothing.
  CCustomizeButton inMenu;
  inMenu.m_menuMode = true;
  inMenu.m_HiddenButtons.push_back(&someButton);
  Canvas canvas(30, 30, paper);
  inMenu.Draw(canvas.dc, {0, 0, 18, 22}, nullptr, true, false, true);
  EXPECT_EQ(canvas.Ink({0, 0, 30, 30}), 0);
}

TEST_F(CustomizeButtonTest, ClickingTheChevronOpensThePopupOfTheHiddenButtons) {
  CKIVToolBar bar;
  MakeBar(bar, ui::cbrs::kAlignTop, {100, 22});
  Fill(bar, {"A", "B", "C", "D", "E", "F"});
  bar.EnableCustomizeButton(true, 0, "");
  bar.PlaceButtons();
  CCustomizeButton* customize = CustomizeOf(bar);
  ASSERT_EQ(customize->m_HiddenButtons.size(), 3u);  // D, E and F
  const gfx::Point chevron = Centre(customize->m_rect);
  ASSERT_EQ(bar.HitTest(chevron), bar.GetCount() - 1);

  // A button the bar deletes before the next layout is not listed.
  ASSERT_TRUE(bar.RemoveButton(4));
  bar.OnLButtonDown(chevron);
  ui::testing::RunUntilIdle();
  CKIVPopupMenu* popup = customize->m_popupMenu;
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(ui::IsWindow(popup));
  EXPECT_EQ(toolbar_test::PopupItemTexts(popup), (std::vector<std::string>{"40004:D", "40006:F"}));
  EXPECT_EQ(bar.m_iPressed, -1);  // the popup took the press

  // A second click closes it.
  bar.OnLButtonDown(chevron);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(customize->m_popupMenu, nullptr);
  EXPECT_TRUE(OpenPopups().empty());

  // Asked for help, it opens its popup, where help is asked of an item.
  EXPECT_EQ(bar.OnHelpHitTest(chevron), -1);
  ui::testing::RunUntilIdle();
  EXPECT_NE(customize->m_popupMenu, nullptr);
}

TEST_F(CustomizeButtonTest, ItIsNeverStoredNorDraggedButCopiesWhole) {
  CKIVToolBar bar;
  Fill(bar, {"A", "B"});
  bar.EnableCustomizeButton(true, kCustomizeCommand, "Customize...");
  CCustomizeButton* customize = CustomizeOf(bar);

  ui::Archive out;
  bar.Serialize(out);
  ASSERT_FALSE(out.Failed());
  const std::vector<uint8_t>& bytes = out.Bytes();
  const std::string name = "CCustomizeButton";
  EXPECT_EQ(std::search(bytes.begin(), bytes.end(), name.begin(), name.end()), bytes.end());

  // Loaded into a bar with a customise button of its own, that one stays,
  // last and alone.
  CKIVToolBar other;
  other.EnableCustomizeButton(true, 0, "");
  CKIVToolbarButton* own = other.m_pCustomizeButton;
  ui::Archive in(bytes);
  other.Serialize(in);
  ASSERT_FALSE(in.Failed());
  ASSERT_EQ(other.GetCount(), 3);
  EXPECT_EQ(other.GetButton(2), own);
  EXPECT_EQ(other.m_pCustomizeButton, own);

  ui::DataObject data;
  customize->PrepareDrag(data);
  EXPECT_FALSE(data.Has(CKIVToolbarButton::GetDragFormat()));

  // Made by its class's name, a copy carries the command, its text and the
  // take-no-room flag.
  EXPECT_EQ(CCustomizeButton::Class()->schema, 0x80000001u);
  customize->m_bTakesNoRoom = true;
  std::unique_ptr<CKIVToolbarButton> copy(KIVCopyButton(*customize));
  auto* copied = dynamic_cast<CCustomizeButton*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->m_nCustomizeCommand, int32_t(kCustomizeCommand));
  EXPECT_EQ(copied->m_strCustomizeText, "Customize...");
  EXPECT_TRUE(copied->m_bTakesNoRoom);
}

// ---------------------------------------------------------------------------
// On a real display: a docked bar too short for its buttons, its chevron
// clicked and the popup of the hidden buttons open. Needs a display and
// imagemagick; off-screen it is skipped. The pictures are left in the
// working folder: toolbar_screen_chevron_*.png.

// Six 16 x 15 images: coloured shapes, one per button.
std::vector<std::string> ChevronIconRows() {
  std::vector<std::string> rows(15);
  const char inks[] = {'r', 'n', 'b', 'y', 'm', 'c'};
  for (int y = 0; y < 15; ++y) {
    for (int icon = 0; icon < 6; ++icon) {
      for (int x = 0; x < 16; ++x) {
        const int dx = 2 * x - 15, dy = 2 * y - 14;
        bool on = false;
        switch (icon % 3) {
          case 0:  // a disc
            on = dx * dx + dy * dy <= 12 * 12;
            break;
          case 1:  // a square
            on = x >= 3 && x <= 12 && y >= 2 && y <= 12;
            break;
          default:  // a triangle
            on = y >= 2 && y <= 12 && std::abs(dx) <= (y - 2) * 13 / 10;
            break;
        }
        const bool edge = on && (x == 0 || y == 0);
        rows[size_t(y)] += edge ? 'k' : on ? inks[icon] : 'g';
      }
    }
  }
  return rows;
}
const char* const* ChevronIconPointers() {
  static const std::vector<std::string> rows = ChevronIconRows();
  static const std::vector<const char*> pointers = [] {
    std::vector<const char*> p;
    for (const std::string& row : rows) p.push_back(row.c_str());
    return p;
  }();
  return pointers.data();
}
constexpr res::INK kChevronInks[] = {{'g', 0xC0C0C0}, {'k', 0x000000}, {'r', 0x0000E0},
                                     {'n', 0x00A000}, {'b', 0xC00000}, {'y', 0x00C0E0},
                                     {'m', 0xC000C0}, {'c', 0xC0C000}};
constexpr int32_t kChevronBarId = 710;
constexpr uint16_t kChevronWords[] = {1,     16,    15, 7,     40301, 40302,
                                      40303, 0,     40304, 40305, 40306};
const res::TOOLBAR_RESOURCE kChevronToolbars[] = {{kChevronBarId, kChevronWords}};
const res::TEXT_ENTRY kChevronTexts[] = {
    {40301, "Draws a circle\nCircle"},     {40302, "Draws a square\nSquare"},
    {40303, "Draws a triangle\nTriangle"}, {40304, "Fills with yellow\nYellow Circle"},
    {40305, "Fills with magenta\nMagenta Square"},
    {40306, "Fills with cyan\nCyan Triangle"},
};
const res::MODULE_RESOURCES& ChevronModule() {
  static const res::BITMAP_RESOURCE bitmaps[] = {
      {kChevronBarId, res::PIXEL_ART{96, 15, ChevronIconPointers(), kChevronInks}}};
  static const res::MODULE_RESOURCES module = {
      "chevron screen tests", kChevronTexts, {}, {}, bitmaps, kChevronToolbars, {}, {}};
  return module;
}

TEST(ToolbarScreen, ChevronPopup) {
  if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
    GTEST_SKIP() << why;
  ui::testing::ResetPlatform();
  KIVGlobal().UpdateSysColors();
  KIVGlobal().UpdateFonts();
  CKIVToolbarMenuButton::Class();
  const res::ModuleId module = res::RegisterModule(&ChevronModule());
  ASSERT_NE(module, res::kNoModule);
  CKIVToolBar::s_nResourceModule = module;
  {
    HookFrame frame;
    ASSERT_TRUE(frame.Make({60, 40, 60 + 260, 40 + 200}, "Chevron"));
    CKIVToolBar bar;
    ASSERT_TRUE(bar.Create(&frame, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop |
                                       ui::cbrs::kGripper | ui::cbrs::kSizeDynamic));
    bar.EnableDocking(ui::cbrs::kAlignAny);
    ASSERT_TRUE(bar.LoadFromResource(kChevronBarId));
    bar.EnableCustomizeButton(true, 0, "");
    ASSERT_TRUE(ui::DockControlBar(&frame, &bar, ui::idw::kDockBarTop));
    // The bar made shorter than its buttons, as a crowded dock row leaves
    // it.
    const gfx::Rect docked = bar.GetRectInParent();
    bar.SetWindowPos(nullptr, 0, 0, 110, docked.Height(),
                     ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate);
    ASSERT_TRUE(screencap::ShowFrame(&frame));
    auto* customize = dynamic_cast<CCustomizeButton*>(bar.m_pCustomizeButton);
    ASSERT_NE(customize, nullptr);
    ASSERT_FALSE(customize->m_HiddenButtons.empty());
    ASSERT_FALSE(customize->IsHidden());

    bar.OnLButtonDown(Centre(customize->m_rect));
    ui::testing::RunUntilIdle();
    CKIVPopupMenu* popup = customize->m_popupMenu;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetMenuBar()->GetCount(), int(customize->m_HiddenButtons.size()));
    EXPECT_EQ(screencap::CompareWindowWithScreen(popup, "toolbar_screen_chevron_popup"), "0");
    ASSERT_TRUE(screencap::ShowFrame(&frame));
    const gfx::Rect f = frame.GetWindowRect();
    const gfx::Rect p = popup->GetWindowRect();
    EXPECT_TRUE(screencap::Screenshot(
        {f.left, f.top, std::max(f.right, p.right), std::max(f.bottom, p.bottom)},
        "toolbar_screen_chevron_scene_shot.png"));
    popup->CloseMenu();
    bar.Destroy();
  }
  CKIVToolBar::CleanUpImages();
  CKIVToolBar::SetSizes({23, 22}, {16, 15});
  CKIVToolBar::s_nResourceModule = res::kProgramModule;
  res::UnregisterModule(module);
  ui::testing::ResetPlatform();
}

}  // namespace customize_button_test
