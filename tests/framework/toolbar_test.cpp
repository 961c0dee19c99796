// The toolbar's creation, its button list, loading from a toolbar resource,
// the class-wide sizes and lists and the registered messages.
#include "framework/kiv_toolbar.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_customize_button.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_toolbar_button.h"
#include "platform/control_bar.h"
#include "platform/dragdrop.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "toolbar_fixture.h"

namespace {

using toolbar_test::HookFrame;

// A strip of 16 x 15 images, each a square of one colour on grey.
std::vector<std::string> StripRows(int images) {
  // Builds 15 rows of images * 16 characters. The square covers columns 2 to 13 and rows 2 to 12,
  // which leaves a grey edge round each image. The letter comes from a four-letter string, so
  // images may be 4 at most.
  std::vector<std::string> rows;
  for (int y = 0; y < 15; ++y) {
    std::string row;
    for (int i = 0; i < images; ++i)
      for (int x = 0; x < 16; ++x) row += (x >= 2 && x < 14 && y >= 2 && y < 13) ? "rgbk"[i] : 'w';
    rows.push_back(row);
  }
  return rows;
}
// The image data is handed out as bare C string pointers, so both the strings and the pointer
// table are kept in statics. The rows are filled once, before their pointers are taken, and not
// changed after that; refilling them would leave the pointers dangling. The argument is an index
// into arrays of 5, so 0 to 4 is the range.
const char* const* StripPointers(int images) {
  static std::vector<std::string> rows[5];
  static std::vector<const char*> pointers[5];
  if (rows[images].empty()) {
    rows[images] = StripRows(images);
    for (const std::string& row : rows[images]) pointers[images].push_back(row.c_str());
  }
  return pointers[images].data();
}

// Covers the five letters StripRows writes. The colours have red in the lowest byte: 0x0000FF is
// red and 0xFF0000 is blue.
constexpr res::INK kInks[] = {{'r', 0x0000FF}, {'g', 0x00FF00}, {'b', 0xFF0000},
                              {'k', 0x000000}, {'w', 0xC0C0C0}};
// The strip and the first toolbar share the number 600 on purpose: loading toolbar 600 also loads
// the bitmap of the same id. The second toolbar and its bitmap share 601 in the same way.
constexpr int32_t kStripId = 600;
constexpr int32_t kToolbarId = 600;
constexpr int32_t kSecondToolbarId = 601;
// After the first word come the image width and height, then the number of ids that follow. Here
// that is 6, counting the two zeros, which stand for separators. The count must be changed
// together with the list.
constexpr uint16_t kToolbarWords[] = {1, 16, 15, 6, 0, 40001, 40002, 0, 40003, 40004};
constexpr uint16_t kSecondWords[] = {1, 16, 15, 2, 40010, 40011};
const res::TOOLBAR_RESOURCE kToolbars[] = {{kToolbarId, kToolbarWords},
                                           {kSecondToolbarId, kSecondWords}};
// One string for each shape the tooltip lookup meets: text after the newline, no newline, and a
// newline with nothing behind it. 40004 and 40009 have no entry.
const res::TEXT_ENTRY kTexts[] = {
    {40001, "Opens a file\nOpen"},
    {40002, "Saves the file"},
    {40003, "Prints\n"},
};

// Built on first use because StripPointers makes its data at run time. The widths are the image
// count times 16: 64 for four images, 32 for two. Module() passes the number of entries as a
// literal 2, so a new bitmap needs that number raised as well.
const res::BITMAP_RESOURCE* Bitmaps() {
  static const res::BITMAP_RESOURCE bitmaps[] = {
      {kStripId, res::PIXEL_ART{64, 15, StripPointers(4), kInks}},
      {kSecondToolbarId, res::PIXEL_ART{32, 15, StripPointers(2), kInks}},
  };
  return bitmaps;
}
// The address of this object is given to RegisterModule, so it is a static that outlives the
// registration made for the suite.
const res::MODULE_RESOURCES& Module() {
  static const res::MODULE_RESOURCES module = {
      "toolbar tests", kTexts, {}, {}, {Bitmaps(), 2}, kToolbars, {}, {}};
  return module;
}

// A button class of the tests: copies the fields the list operations look
// at, so that copies can be told apart from what they came from.
class CopyingButton : public CKIVToolbarButton {
 public:
  // Needed by the factory in Class(), which makes a button without arguments.
  CopyingButton() = default;
  CopyingButton(uint32_t command, const std::string& text) {
    m_nCommand = command;
    m_strText = text;
  }
  // The static makes registration happen once, and later calls give the same pointer. That is what
  // lets a test compare classes by address.
  static const ui::RuntimeClass* Class() {
    static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
        "ToolbarTestCopyingButton", CKIVToolbarButton::Class(), 1,
        [] { return static_cast<ui::RuntimeObject*>(new CopyingButton); });
    return cls;
  }
  const ui::RuntimeClass* GetRuntimeClass() const override { return Class(); }
  // Does not call the base class, so a field other than these three keeps the value the new button
  // was constructed with.
  void CopyFrom(const CKIVToolbarButton& source) override {
    m_nCommand = source.m_nCommand;
    m_strText = source.m_strText;
    m_nStyle = source.m_nStyle;
  }
  // Counts instead of cancelling anything. The count runs on through all tests of the program, so
  // a test must compare it with a value read beforehand and not with a fixed number.
  void OnCancel() override { ++*cancels(); }
  static int* cancels() {
    static int count = 0;
    return &count;
  }
};

// The caller owns the new button until a bar accepts it. When InsertButton returns -1 it has to be
// deleted by the caller.
CKIVToolbarButton* Plain(uint32_t command) {
  return new CopyingButton(command, "");
}
// The style alone makes it a separator. It is a plain CKIVToolbarButton, so removing it does not
// touch the cancel count.
CKIVToolbarButton* Separator() {
  auto* s = new CKIVToolbarButton;
  s->m_nStyle = tbbs::kSeparator;
  return s;
}

// The list as text: commands, "|" for separators.
std::string Layout(const CKIVToolBar& bar) {
  // A button that is no separator but has command 0 prints as "0". The customise button shows up
  // that way, as in "1 2 3 0".
  std::string out;
  for (CKIVToolbarButton* b : bar.GetAllButtons()) {
    if (!out.empty()) out += ' ';
    out += b->IsSeparator() ? std::string("|") : std::to_string(b->m_nCommand);
  }
  return out;
}

// Most of what these tests change is static in CKIVToolBar and would leak from one test into the
// next. The resource module is registered once for the suite, while the class-wide settings are
// put back after each test.
class ToolbarTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { module_ = res::RegisterModule(&Module()); }
  static void TearDownTestSuite() { res::UnregisterModule(module_); }

  void SetUp() override {
    ui::testing::ResetPlatform();
    // The platform's brushes were made anew.
    KIVGlobal().UpdateSysColors();
    ASSERT_NE(module_, res::kNoModule);
    // Toolbar resources are looked up in this module, so the tests see the tables above and not
    // those of the program.
    CKIVToolBar::s_nResourceModule = module_;
  }
  void TearDown() override {
    CKIVToolBar::s_nResourceModule = res::kProgramModule;
    CKIVToolBar::SetLargeIcons(false);
    // Loading a toolbar resource changes the class-wide sizes, for example to 22 x 21 buttons, so
    // the plain 23 x 22 and 16 x 15 are set again here.
    CKIVToolBar::SetSizes({23, 22}, {16, 15});
    // A size of -1 means unset, which makes the menu sizes follow the plain ones again.
    CKIVToolBar::SetMenuSizes({-1, -1}, {-1, -1});
    CKIVToolBar::CleanUpImages();
    // The pointer refers to a list owned by a test, usually on its stack, and must not outlive it.
    CKIVToolBar::s_pUserImages = nullptr;
    CKIVToolBar::s_BasicCommands.clear();
    CKIVToolBar::s_ForbiddenCommands.clear();
    CKIVToolBar::s_bCustomizeMode = false;
    ui::testing::ResetPlatform();
  }

  // A bar of plain buttons (0: a separator) without a window.
  static void Fill(CKIVToolBar& bar, std::initializer_list<uint32_t> commands) {
    // Inserts at the end through the pointer overload, so the bar takes the buttons over. A failed
    // ASSERT_GE leaves Fill but not the test that called it.
    for (uint32_t c : commands) ASSERT_GE(bar.InsertButton(c == 0 ? Separator() : Plain(c)), 0);
  }

  // Stays kNoModule until SetUpTestSuite has run; SetUp checks this before a test relies on it.
  static inline res::ModuleId module_ = res::kNoModule;
};

TEST_F(ToolbarTest, InsertButtonTakesIndexesUpToTheCountAndRefusesBeyond) {
  struct Case {
    int index;
    int expected;
    const char* layout;
  };
  // With three buttons the valid indexes are 0 to 3. Index 3 and the end marker -1 both give
  // position 3, while 4 and -2 are refused and leave the list as it was.
  const Case cases[] = {
      {3, 3, "1 2 3 9"},   // the count: appended
      {-1, 3, "1 2 3 9"},  // the end
      {0, 0, "9 1 2 3"},
      {4, -1, "1 2 3"},  // count + 1
      {-2, -1, "1 2 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    CKIVToolBar bar;
    Fill(bar, {1, 2, 3});
    CKIVToolbarButton* button = Plain(9);
    const int at = bar.InsertButton(button, c.index);
    EXPECT_EQ(at, c.expected);
    if (at < 0) delete button;  // a refused button stays the caller's
    EXPECT_EQ(Layout(bar), c.layout);
  }
}

TEST_F(ToolbarTest, InsertButtonByCopyMakesTheSameClassAndRefusesForbiddenCommands) {
  CKIVToolBar bar;
  CopyingButton original(7, "Seven");
  ASSERT_EQ(bar.InsertButton(original), 0);
  CKIVToolbarButton* copy = bar.GetButton(0);
  // The original lives on the stack, so the bar has to hold an object of its own.
  ASSERT_NE(copy, &original);
  EXPECT_EQ(copy->GetRuntimeClass(), CopyingButton::Class());
  EXPECT_EQ(copy->m_nCommand, 7u);
  EXPECT_EQ(bar.GetButtonText(0), "Seven");

  // The list is class-wide and holds for all bars. The refused copy returns -1 and the count stays
  // at 1.
  CKIVToolBar::s_ForbiddenCommands = {8};
  EXPECT_FALSE(CKIVToolBar::IsCommandPermitted(8));
  CopyingButton forbidden(8, "");
  EXPECT_EQ(bar.InsertButton(forbidden), -1);
  EXPECT_EQ(bar.GetCount(), 1);
}

TEST_F(ToolbarTest, InsertSeparatorIsRefusedAtTheStartAndIntoAnEmptyBar) {
  CKIVToolBar empty;
  EXPECT_EQ(empty.InsertSeparator(), -1);
  EXPECT_EQ(empty.InsertSeparator(1), -1);
  EXPECT_EQ(empty.GetCount(), 0);

  CKIVToolBar bar;
  Fill(bar, {1, 2});
  EXPECT_EQ(bar.InsertSeparator(0), -1);
  EXPECT_EQ(bar.InsertSeparator(1), 1);
  // The default index means the end. The separator inserted before has raised the count from 2 to
  // 3, hence position 3.
  EXPECT_EQ(bar.InsertSeparator(), 3);
  EXPECT_EQ(Layout(bar), "1 | 2 |");
}

TEST_F(ToolbarTest, RemoveButtonMergesSeparatorsAndDropsTrailingOnes) {
  struct Case {
    std::initializer_list<uint32_t> buttons;
    int remove;
    const char* layout;
  };
  // In the first case removing index 2 from "1 | 2 | 3" leaves two separators side by side, and
  // they become one. In the third, removing 2 from "1 | | 2" exposes both separators at the end,
  // and both go.
  const Case cases[] = {
      {{1, 0, 2, 0, 3}, 2, "1 | 3"},  // the only button between two separators
      {{1, 0, 2}, 2, "1"},            // the last button: no trailing separator
      {{1, 0, 0, 2}, 3, "1"},         // every separator at the end goes
      {{1, 2, 3}, 1, "1 3"},
  };
  for (const Case& c : cases) {
    CKIVToolBar bar;
    Fill(bar, c.buttons);
    // Taken before the removal, so a failure names the starting list.
    SCOPED_TRACE(Layout(bar));
    EXPECT_TRUE(bar.RemoveButton(c.remove));
    EXPECT_EQ(Layout(bar), c.layout);
  }
  CKIVToolBar bar;
  Fill(bar, {1});
  EXPECT_FALSE(bar.RemoveButton(1));
  EXPECT_FALSE(bar.RemoveButton(-1));
}

TEST_F(ToolbarTest, RemoveButtonCancelsTheButtonAndKeepsTheIndexesOnTheirButtons) {
  CKIVToolBar bar;
  Fill(bar, {1, 2, 3, 0, 4});
  // Removing index 1 moves the later buttons down by one: 4 becomes 3 and 2 becomes 1. The index
  // of the removed button itself becomes -1. The GetItemID checks below confirm that the moved
  // indexes still name commands 4 and 3.
  bar.m_iHighlighted = 4;  // button 4
  bar.m_iPressed = 2;      // button 3
  bar.m_iSelected = 1;     // button 2, removed
  const int cancelsBefore = *CopyingButton::cancels();
  ASSERT_TRUE(bar.RemoveButton(1));
  EXPECT_EQ(*CopyingButton::cancels(), cancelsBefore + 1);
  EXPECT_EQ(bar.m_iHighlighted, 3);
  EXPECT_EQ(bar.m_iPressed, 1);
  EXPECT_EQ(bar.m_iSelected, -1);
  EXPECT_EQ(bar.GetItemID(bar.m_iHighlighted), 4u);
  EXPECT_EQ(bar.GetItemID(bar.m_iPressed), 3u);
}

TEST_F(ToolbarTest, TheCustomizeButtonStaysLast) {
  CKIVToolBar bar;
  Fill(bar, {1, 2});
  bar.EnableCustomizeButton(true, 0, "More");
  CKIVToolbarButton* customize = bar.m_pCustomizeButton;
  ASSERT_NE(customize, nullptr);
  EXPECT_FALSE(customize->IsStorable());
  EXPECT_EQ(bar.GetButton(2), customize);

  // The end for other buttons is the place before the customise button. Without an index, 3 lands
  // at 2; with the count, which is now 4, button 4 lands at 3. The customise button moves on to
  // index 4.
  EXPECT_EQ(bar.InsertButton(Plain(3)), 2);
  EXPECT_EQ(bar.InsertButton(Plain(4), bar.GetCount()), 3);
  EXPECT_EQ(bar.GetButton(bar.GetCount() - 1), customize);
  // RemoveButton refuses the customise button. It leaves through EnableCustomizeButton(false,
  // ...), as at the end of this test.
  EXPECT_FALSE(bar.RemoveButton(bar.GetCount() - 1));
  EXPECT_EQ(bar.GetButton(4), customize);

  // A separator in front of the customise button is trailing too.
  EXPECT_EQ(bar.InsertSeparator(), 4);
  // The list is 1 2 3 4 | and the customise button. Removing 4 leaves the separator with nothing
  // but the customise button behind it, so it is dropped as well.
  EXPECT_TRUE(bar.RemoveButton(3));
  EXPECT_EQ(Layout(bar), "1 2 3 0");

  // Updated in place, and still last after the list is set again.
  bar.EnableCustomizeButton(true, 77, "Customize");
  EXPECT_EQ(bar.m_pCustomizeButton, customize);
  ASSERT_NE(dynamic_cast<CCustomizeButton*>(customize), nullptr);
  EXPECT_EQ(static_cast<CCustomizeButton*>(customize)->m_nCustomizeCommand, 77);
  const uint32_t ids[] = {5, 6};
  // SetButtons succeeds even though it drops both ids. The one button left is the customise
  // button, the same object as before.
  ASSERT_TRUE(bar.SetButtons(ids, 2, false));
  EXPECT_EQ(bar.GetCount(), 1);  // 5 and 6 have no default image
  EXPECT_EQ(bar.m_pCustomizeButton, customize);

  bar.EnableCustomizeButton(false, 0, "");
  EXPECT_EQ(bar.m_pCustomizeButton, nullptr);
  EXPECT_EQ(bar.GetCount(), 0);
}

TEST_F(ToolbarTest, ListQueriesAnswerForBadIndexesWithEmptyValues) {
  CKIVToolBar bar;
  Fill(bar, {10, 0, 20, 10});
  EXPECT_EQ(bar.CommandToIndex(10), 0);
  // The second argument is where the search starts: from 1 it passes over the first 10 and finds
  // the one at index 3.
  EXPECT_EQ(bar.CommandToIndex(10, 1), 3);
  EXPECT_EQ(bar.CommandToIndex(30), -1);
  EXPECT_EQ(bar.ButtonToIndex(bar.GetButton(2)), 2);
  EXPECT_EQ(bar.GetItemID(2), 20u);
  EXPECT_EQ(bar.GetButtonStyle(1), tbbs::kSeparator);
  // The nearest bad index on either side of a list of four.
  for (int bad : {-1, 4}) {
    EXPECT_EQ(bar.GetButton(bad), nullptr);
    EXPECT_EQ(bar.GetItemID(bad), 0u);
    EXPECT_EQ(bar.GetButtonStyle(bad), 0u);
    EXPECT_EQ(bar.GetButtonText(bad), "");
    // Starts out non-empty, so the check fails if GetItemRect leaves the rectangle alone.
    gfx::Rect r{1, 1, 2, 2};
    bar.GetItemRect(bad, &r);
    EXPECT_TRUE(r.IsEmpty());
  }

  // Replacing: every button of the command, or only the first.
  CopyingButton replacement(11, "new");
  // The last argument chooses between all matches and the first one; the result is the number
  // replaced. After this call one 10 is left, so the next call also gives 1, and then there are
  // two buttons with 11 to replace.
  EXPECT_EQ(bar.ReplaceButton(10, replacement, false), 1);
  EXPECT_EQ(Layout(bar), "11 | 20 10");
  EXPECT_EQ(bar.ReplaceButton(10, replacement, true), 1);
  EXPECT_EQ(bar.ReplaceButton(11, replacement, true), 2);
  EXPECT_EQ(bar.GetButtonText(3), "new");
  EXPECT_EQ(bar.ReplaceButton(99, replacement, true), 0);
}

TEST_F(ToolbarTest, SetButtonStyleDropsThePressedBitOfADisabledButton) {
  CKIVToolBar bar;
  Fill(bar, {1});
  bar.SetButtonStyle(0, tbbs::kPressed);
  EXPECT_EQ(bar.GetButtonStyle(0), tbbs::kPressed);
  // Disabled wins over pressed: with both bits passed in, the disabled bit alone is stored.
  bar.SetButtonStyle(0, tbbs::kPressed | tbbs::kDisabled);
  EXPECT_EQ(bar.GetButtonStyle(0), tbbs::kDisabled);
  bar.SetButtonStyle(5, tbbs::kChecked);  // no such button: nothing happens
}

TEST_F(ToolbarTest, LoadFromResourceTakesSizesImagesAndButtonsFromTheResource) {
  CKIVToolBar bar;
  ASSERT_TRUE(bar.LoadFromResource(kToolbarId));
  // 16 x 15 images give 22 x 21 buttons.
  EXPECT_EQ(CKIVToolBar::GetButtonSize().cx, 22);
  EXPECT_EQ(CKIVToolBar::GetButtonSize().cy, 21);
  EXPECT_EQ(CKIVToolBar::GetImageSize().cx, 16);
  EXPECT_EQ(CKIVToolBar::GetImageSize().cy, 15);
  EXPECT_EQ(bar.m_nResourceId, uint32_t(kToolbarId));
  EXPECT_TRUE(bar.HasResource());
  // The leading separator has nothing to stand after.
  EXPECT_EQ(Layout(bar), "40001 40002 | 40003 40004");
  // The strip is 64 pixels wide, which makes four images of 16.
  EXPECT_EQ(CKIVToolBar::s_Images.GetCount(), 4);
  EXPECT_EQ(bar.m_iImagesOffset, 0);
  // Separators use up no image. 40003 is the fifth id of the resource but has image 2, because two
  // zeros stand before it.
  for (uint32_t command : {40001u, 40002u, 40003u, 40004u})
    EXPECT_EQ(CKIVToolBar::GetDefaultImage(command), int(command - 40001));
  EXPECT_EQ(bar.GetButton(3)->GetImage(), 2);
  // The originals keep every id of the resource.
  EXPECT_EQ(bar.GetOrigButtons().size(), 6u);

  // A second resource appends its images behind the first one's.
  CKIVToolBar second;
  // The shared list holds four images already, so the offset is 4, and 40011, the second button of
  // this resource, gets 4 + 1 = 5.
  ASSERT_TRUE(second.LoadFromResource(kSecondToolbarId));
  EXPECT_EQ(second.m_iImagesOffset, 4);
  EXPECT_EQ(CKIVToolBar::GetDefaultImage(40011), 5);
  EXPECT_EQ(CKIVToolBar::s_Images.GetCount(), 6);

  // A missing resource changes nothing.
  CKIVToolBar none;
  EXPECT_FALSE(none.LoadFromResource(9999));
  EXPECT_EQ(none.GetCount(), 0);
  EXPECT_FALSE(none.HasResource());

  // Without remapping, only commands with a default image come back.
  const uint32_t ids[] = {40003, 12345, 40011};
  // 12345 has no default image and is left out without making the call fail. The other two ids
  // come from different resources, since the defaults are shared by all bars.
  ASSERT_TRUE(none.SetButtons(ids, 3, false));
  EXPECT_EQ(Layout(none), "40003 40011");
  EXPECT_EQ(none.GetButton(1)->GetImage(), 5);

  // The class-wide clean-up forgets images and defaults.
  CKIVToolBar::CleanUpImages();
  EXPECT_EQ(CKIVToolBar::s_Images.GetCount(), 0);
  EXPECT_EQ(CKIVToolBar::GetDefaultImage(40001), -1);
}

TEST_F(ToolbarTest, FrameworkCleanUpEmptiesTheSharedImagesOnceLoaded) {
  CKIVToolBar bar;
  ASSERT_TRUE(bar.LoadFromResource(kToolbarId));
  // Makes sure there is something to empty, or the check for 0 after the clean-up would prove
  // nothing.
  ASSERT_EQ(CKIVToolBar::s_Images.GetCount(), 4);
  KIVCleanUp();
  EXPECT_EQ(CKIVToolBar::s_Images.GetCount(), 0);
  EXPECT_EQ(CKIVToolBar::GetDefaultImage(40001), -1);
  // The drawing data the clean-up freed, for the tests after this one.
  KIVGlobal().UpdateFonts();
  KIVGlobal().UpdateSysColors();
}

TEST_F(ToolbarTest, ALockedBarKeepsItsOwnImagesAndSizes) {
  CKIVToolBar bar;
  // The last argument locks the bar. Its two images go into its own list, and neither the shared
  // images nor the default image table learns of them.
  ASSERT_TRUE(bar.LoadFromResource(kSecondToolbarId, 0, 0, true));
  EXPECT_TRUE(bar.IsLocked());
  EXPECT_EQ(bar.m_ImagesLocked.GetCount(), 2);
  EXPECT_EQ(CKIVToolBar::s_Images.GetCount(), 0);
  EXPECT_EQ(CKIVToolBar::GetDefaultImage(40010), -1);
  EXPECT_EQ(bar.m_sizeLockedButton.cx, 22);
  EXPECT_EQ(bar.m_sizeLockedButton.cy, 21);
  EXPECT_EQ(CKIVToolBar::GetButtonSize().cx, 23);  // the class-wide size stays
  EXPECT_TRUE(bar.GetButton(0)->m_bFixedImage);

  CKIVToolBar::SetLargeIcons(true);
  // Only live bars follow the switch; this one is told directly.
  bar.SetLockedSizes(bar.m_sizeLockedButton, bar.m_sizeLockedImage);
  EXPECT_EQ(bar.m_sizeCurLockedButton.cx, 44);
  EXPECT_EQ(bar.m_sizeCurLockedImage.cy, 30);
}

TEST_F(ToolbarTest, LargeIconsDoubleTheCurrentSizesOfTheClassAndOfLiveLockedBars) {
  HookFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 400, 300}));
  CKIVToolBar locked;
  // The bar needs a window here, because SetLargeIcons reaches bars through the list of live
  // toolbars.
  ASSERT_TRUE(locked.Create(&frame));
  locked.SetLockedSizes({20, 18}, {14, 12});
  // Set by hand, as this bar is not loaded from a resource.
  locked.m_bLocked = true;

  CKIVToolBar::SetLargeIcons(true);
  EXPECT_TRUE(CKIVToolBar::IsLargeIcons());
  EXPECT_EQ(CKIVToolBar::GetButtonSize().cx, 46);
  EXPECT_EQ(CKIVToolBar::GetButtonSize().cy, 44);
  EXPECT_EQ(CKIVToolBar::GetImageSize().cx, 32);
  EXPECT_EQ(CKIVToolBar::GetImageSize().cy, 30);
  // The locked bar doubles its own sizes, 20 to 40 and 12 to 24, and not the class-wide 23 x 22.
  EXPECT_EQ(locked.m_sizeCurLockedButton.cx, 40);
  EXPECT_EQ(locked.m_sizeCurLockedImage.cy, 24);
  // The plain sizes stay.
  EXPECT_EQ(CKIVToolBar::s_sizeButton.cx, 23);

  CKIVToolBar::SetLargeIcons(false);
  EXPECT_EQ(CKIVToolBar::GetButtonSize().cx, 23);
  EXPECT_EQ(locked.m_sizeCurLockedButton.cx, 20);

  // Menu sizes fall back to the plain ones while unset.
  EXPECT_EQ(CKIVToolBar::GetMenuImageSize().cx, 16);
  CKIVToolBar::SetMenuSizes({30, 28}, {20, 18});
  EXPECT_EQ(CKIVToolBar::GetMenuButtonSize().cx, 30);
  EXPECT_EQ(CKIVToolBar::s_MenuImages.GetImageSize().cy, 18);
}

TEST_F(ToolbarTest, UserImagesMustHoldImagesOfThePlainSize) {
  CKIVImageList empty;
  EXPECT_FALSE(CKIVToolBar::SetUserImages(&empty));
  EXPECT_FALSE(CKIVToolBar::SetUserImages(nullptr));
  CKIVImageList other;
  // The same strip cut into images 8 wide. The list does hold images, so it is the size that gets
  // it refused.
  other.SetImageSize({8, 15});
  ASSERT_TRUE(other.Load(kStripId, module_));
  EXPECT_FALSE(CKIVToolBar::SetUserImages(&other));
  CKIVImageList fitting;
  ASSERT_TRUE(fitting.Load(kStripId, module_));
  EXPECT_TRUE(CKIVToolBar::SetUserImages(&fitting));
  EXPECT_EQ(CKIVToolBar::GetUserImages(), &fitting);
  // The list is destroyed when this body ends, which is before TearDown runs, so the pointer is
  // cleared here.
  CKIVToolBar::s_pUserImages = nullptr;
}

TEST_F(ToolbarTest, CreateExSetsStylesBordersAndTheWindowClass) {
  HookFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 400, 300}));
  CKIVToolBar bar;
  // The left and top borders are passed as 0 and -3 and come out as 1; 4 and 5 are kept.
  ASSERT_TRUE(bar.CreateEx(&frame, kiv_tbstyle::kFlat | kiv_tbstyle::kTransparent,
                           ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop, {0, -3, 4, 5},
                           ui::idw::kToolBar));
  // The gripper and hide-in-place bits are added by creation. They belong to the bar style, and
  // the gripper must not show up in the window style, as checked below.
  EXPECT_EQ(bar.GetBarStyle(), ui::cbrs::kTop | ui::cbrs::kGripper | ui::cbrs::kHideInPlace);
  EXPECT_EQ(bar.borders().left, 1);
  EXPECT_EQ(bar.borders().top, 1);
  EXPECT_EQ(bar.borders().right, 4);
  EXPECT_EQ(bar.borders().bottom, 5);
  EXPECT_EQ(bar.style() & 0xFFFFu, kiv_tbstyle::kFlat | kiv_tbstyle::kTransparent | 0x4Eu);
  EXPECT_EQ(bar.style() & ui::cbrs::kGripper, 0u);
  // rfind with position 0 tests for a prefix: it gives 0 when the name starts with this text.
  EXPECT_EQ(bar.className().rfind("KIVToolBar:", 0), 0u);
  ASSERT_NE(bar.windowClass(), nullptr);
  EXPECT_EQ(bar.windowClass()->style, ui::cs::kDoubleClicks);
  EXPECT_EQ(bar.GetDockSite(), static_cast<ui::ControlBarSite*>(&frame));
  EXPECT_NE(ui::GetDropTarget(&bar), nullptr);

  // Joins the list of every toolbar while its window lives.
  EXPECT_EQ(CKIVToolBar::GetAllToolbars().size(), 1u);
  CKIVToolBar other;
  ASSERT_TRUE(other.Create(&frame, ui::ws::kChild | ui::cbrs::kLeft, 1234));
  EXPECT_EQ(other.GetBarStyle() & ui::cbrs::kHideInPlace, 0u);
  EXPECT_EQ(other.className(), bar.className());  // one class for both
  EXPECT_EQ(CKIVToolBar::GetAllToolbars().size(), 2u);
  // Destroying the window takes the bar out of the list while the object itself lives on.
  other.Destroy();
  EXPECT_EQ(CKIVToolBar::GetAllToolbars().size(), 1u);
  bar.Destroy();
  EXPECT_TRUE(CKIVToolBar::GetAllToolbars().empty());
}

TEST_F(ToolbarTest, ResetMessageCarriesTheResourceId) {
  HookFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 400, 300}));
  CKIVToolBar first, second;
  ASSERT_TRUE(first.Create(&frame));
  ASSERT_TRUE(second.Create(&frame, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop, 0xE801));
  // Drops what creation sent, so that the messages below stem from loading.
  frame.registered.clear();
  ASSERT_TRUE(first.LoadFromResource(kToolbarId));
  ASSERT_TRUE(second.LoadFromResource(kSecondToolbarId));
  const uint32_t reset = KIVToolbarMessageIds().resetToolbar;
  std::vector<ui::WPARAM> ids;
  // Other registered messages may arrive as well, so they are filtered by number. The ids must
  // then match in the order of loading.
  for (const toolbar_test::SentMessage& m : frame.registered)
    if (m.message == reset) ids.push_back(m.wParam);
  EXPECT_EQ(ids, (std::vector<ui::WPARAM>{kToolbarId, kSecondToolbarId}));

  // Reset to the resource after a change.
  ASSERT_TRUE(first.RemoveButton(0));
  frame.registered.clear();
  ASSERT_TRUE(first.ResetToResource());
  EXPECT_EQ(Layout(first), "40001 40002 | 40003 40004");
  ASSERT_EQ(frame.registered.size(), 1u);
  EXPECT_EQ(frame.registered[0].wParam, ui::WPARAM(kToolbarId));
}

TEST_F(ToolbarTest, TheTenMessageNamesRegisterToOneNumberEach) {
  const KIVToolbarMessages& ids = KIVToolbarMessageIds();
  const std::pair<uint32_t, const char*> names[] = {
      {ids.popupMenu, "KIVTOOLBAR_POPUPMENU"},
      {ids.customize, "KIVTOOLBAR_CUSTOMIZE"},
      {ids.create, "KIVTOOLBAR_CREATE"},
      {ids.deleteBar, "KIVTOOLBAR_DELETE"},
      {ids.customizeHelp, "KIVTOOLBAR_CUSTOMIZEHELP"},
      {ids.resetToolbar, "KIVTOOLBAR_RESETTOOLBAR"},
      {ids.resetMenu, "KIVTOOLBAR_RESETMENU"},
      {ids.showRegularMenu, "KIVTOOLBAR_SHOWREGULARMENU"},
      {ids.resetContextMenu, "KIVTOOLBAR_RESETCONTEXTMENU"},
      {ids.resetKeyboard, "KIVTOOLBAR_RESETKEYBAORD"},
  };
  std::set<uint32_t> distinct;
  for (const auto& [id, name] : names) {
    SCOPED_TRACE(name);
    EXPECT_GE(id, ui::msg::kRegisteredFirst);
    // Registering the same string again must give the same number, so the spelling in the table
    // has to match the registered one letter for letter.
    EXPECT_EQ(id, ui::RegisterWindowMessage(name));
    distinct.insert(id);
  }
  // A set drops duplicates, so two names sharing a number would leave fewer than 10.
  EXPECT_EQ(distinct.size(), 10u);
  EXPECT_EQ(&KIVToolbarMessageIds(), &ids);
}

TEST_F(ToolbarTest, ButtonTextComesFromTheSecondPartOfTheCommandString) {
  struct Case {
    uint32_t command;
    bool set;
    const char* text;
  };
  const Case cases[] = {
      {40001, true, "Open"},   // "prompt\ntooltip"
      {40002, false, "old"},   // no newline
      {40003, false, "old"},   // nothing after it
      {40009, false, "old"},   // no string
      {0, false, "old"},
      {uint32_t(-1), false, "old"},
  };
  CKIVToolBar bar;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The button starts with the text "old", which shows that a failed lookup leaves the text
    // untouched.
    CopyingButton button(c.command, "old");
    EXPECT_EQ(bar.LoadButtonTextFromResource(&button), c.set);
    EXPECT_EQ(button.m_strText, c.text);
  }
}

TEST_F(ToolbarTest, RarelyUsedCommandsLeaveOutBasicAndSpecialCommands) {
  // No basic commands yet: nothing is rare.
  EXPECT_FALSE(CKIVToolBar::IsCommandRarelyUsed(40001));
  CKIVToolBar::AddBasicCommand(40001);
  // Adding the command a second time must not make a second entry.
  CKIVToolBar::AddBasicCommand(40001);
  EXPECT_EQ(CKIVToolBar::s_BasicCommands.size(), 1u);
  // The usage counts are shared by the whole program. They are cleared here and again at the end,
  // since TearDown does not do it.
  KIVCommandsUsage().ClearCounts();
  // A single use is enough to take 40003 off the rare commands.
  KIVCommandsUsage().CountCommand(40003);
  struct Case {
    uint32_t command;
    bool rare;
  };
  const Case cases[] = {
      {40002, true},          {40003, false},  // used often
      {40001, false},                          // basic
      {0, false},             {uint32_t(-1), false},
      {0xE110, false},  // recent file
      {0xF020, false},  // system
      {0xE215, false},  // object verb
      {0xFF00, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(CKIVToolBar::IsCommandRarelyUsed(c.command), c.rare);
  }
  // 40002 was rare a moment ago; in customise mode it no longer counts as such.
  CKIVToolBar::s_bCustomizeMode = true;
  EXPECT_FALSE(CKIVToolBar::IsCommandRarelyUsed(40002));
  KIVCommandsUsage().ClearCounts();
}

TEST_F(ToolbarTest, CommandButtonsAreFoundOnEveryLiveBar) {
  HookFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 400, 300}));
  CKIVToolBar a, b, windowless;
  ASSERT_TRUE(a.Create(&frame));
  ASSERT_TRUE(b.Create(&frame, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop, 0xE801));
  Fill(a, {5, 6, 5});
  Fill(b, {6, 5});
  Fill(windowless, {5});
  std::vector<CKIVToolbarButton*> found;
  // Two matches on the first bar and one on the second make 3. The bar without a window is not in
  // the list of live toolbars, so its button is left out.
  EXPECT_EQ(CKIVToolBar::GetCommandButtons(5, &found), 3);
  EXPECT_EQ(found.size(), 3u);
  // The vector still holds three buttons from the call before; it is emptied even when nothing is
  // found.
  EXPECT_EQ(CKIVToolBar::GetCommandButtons(0, &found), 0);
  EXPECT_TRUE(found.empty());
}

}  // namespace
