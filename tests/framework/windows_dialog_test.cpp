/*
 * Drives the Windows dialog of an MDI frame through the simulated platform and checks what it does
 * to the child windows. The fixture makes a frame, named document windows and a dialog; tests
 * select list items with simulated clicks, press buttons and then look at the children, the list
 * and the dialog's end state. The children stay owned by the fixture's map even after their
 * windows close, so a test can ask which are still open. Children must be made and put in their
 * states before ShowDialog, since the tests expect the list to be filled by then. One test runs
 * the dialog modally instead and steers it from a posted message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/kiv_global_data.h"
#include "framework/kiv_windows_dialog.h"
#include "platform/application.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/window_testing.h"
#include "toolbar_fixture.h"

namespace windows_dialog_test {

namespace t = ui::testing;
namespace wd = kiv_windows_dialog;

// A document window that may refuse to close and records the commands it
// is sent.
class DocWindow : public ui::MDIChildWindow {
 public:
  // While set, a close request is swallowed, which lets a test stop the dialog's closing run at a
  // chosen child.
  bool refuseClose = false;
  std::vector<uint32_t> commands;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // Returning without calling the base class leaves the window open; the dialog has to find out
    // for itself that the close did not happen.
    if (message == ui::msg::kClose && refuseClose) return 0;
    // The low word of wParam is the command id. The message still goes on to the base class, so
    // recording does not change how it is handled.
    if (message == ui::msg::kCommand) commands.push_back(ui::LowWord(wParam));
    return ui::MDIChildWindow::WindowProc(message, wParam, lParam);
  }
};

// The main window: records the registered messages it gets.
// A message posted to it runs the hook, inside a modal run as well.
class MainFrame : public ui::MDIFrameWindow {
 public:
  static constexpr uint32_t kRunHook = ui::msg::kUser + 77;
  std::vector<std::pair<uint32_t, std::pair<ui::WPARAM, ui::LPARAM>>> registered;
  // Holds one pending action. It is used up by the first kRunHook message; with no hook set, that
  // message falls through to the base class.
  std::function<void()> hook;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == kRunHook && hook) {
      // The hook is taken out of the member and cleared before it runs, so it runs once even if it
      // pumps messages, and it may set a new hook. The explicit clearing is needed because a
      // moved-from std::function has an unspecified value.
      auto run = std::move(hook);
      hook = nullptr;
      run();
      return 0;
    }
    // 0xC000 to 0xFFFF is the range from which RegisterWindowMessage hands out ids, so ordinary
    // window messages are not recorded here.
    if (message >= 0xC000 && message <= 0xFFFF) registered.push_back({message, {wParam, lParam}});
    return ui::MDIFrameWindow::WindowProc(message, wParam, lParam);
  }
};

// Shared set-up for the tests: a visible active frame that is also the main window, with helpers
// to make children, open the dialog and work it like a user. An ASSERT that fails inside a helper
// leaves that helper but not the calling test.
class WindowsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t::ResetPlatform();
    // Colours and fonts are read after the platform reset, so that they match the fresh platform
    // and not what an earlier test left.
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    t::UseManualClock();
    ASSERT_TRUE(frame.CreateFrame("Frame", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                  ui::Rect{40, 40, 840, 640}));
    frame.SetActive();
    // The main window is where the help test expects the dialog's help message to arrive.
    ui::SetMainWindow(&frame);
    t::RunUntilIdle();
  }
  void TearDown() override {
    // The order matters: the dialog goes first because its list items carry pointers to the child
    // windows, then the children, then the frame that contains them. The main window pointer is
    // cleared before the frame is destroyed.
    dialog.reset();
    docs.clear();
    ui::SetMainWindow(nullptr);
    frame.Destroy();
    t::ResetPlatform();
  }

  // Children with these titles, made in this order (the last is active).
  void Make(const std::vector<std::string>& titles) {
    for (const std::string& title : titles) {
      auto doc = std::make_unique<DocWindow>();
      ASSERT_TRUE(doc->CreateChild(&frame, title));
      // Titles are the map's keys, so they must differ within a test; a repeated title would
      // replace, and so destroy, the earlier window.
      docs[title] = std::move(doc);
    }
  }
  DocWindow& Doc(const std::string& title) { return *docs.at(title); }
  // The titles of the children still open, sorted.
  std::vector<std::string> Open() {
    // A closed child keeps its entry in the map, so IsWindow decides whether it counts. The map
    // iterates in key order, which gives the sorted result without a sort.
    std::vector<std::string> out;
    for (auto& [title, doc] : docs)
      if (ui::IsWindow(doc.get())) out.push_back(title);
    return out;
  }

  void ShowDialog(bool help = false) {
    // The assignment destroys any earlier dialog before Create makes the new window, so a test may
    // call this repeatedly and each call starts from the children's present state.
    dialog = std::make_unique<CKIVWindowsDialog>(&frame, help);
    ASSERT_TRUE(dialog->Create(&frame));
    dialog->Show(ui::sw::kShow);
    t::RunUntilIdle();
    ASSERT_NE(dialog->m_wndList, nullptr);
  }
  ui::ListBox& List() { return *dialog->m_wndList; }
  std::vector<std::string> Listed() {
    std::vector<std::string> out;
    for (int i = 0; i < List().GetCount(); ++i)
      out.push_back(List().GetItemText(i));
    return out;
  }
  std::vector<std::string> SelectedTitles() {
    std::vector<std::string> out;
    for (ui::Window* w : dialog->SelectedWindows())
      out.push_back(w->GetText());
    return out;
  }
  // Selects the items as the user does: a click on the first, Ctrl+clicks on
  // the others (none: the one item clicked and clicked off again).
  void Select(const std::vector<std::string>& titles) {
    // Finds the item by its exact title and clicks at half its height. Control is held just around
    // the click, which makes an extended-selection list toggle that item and keep the others.
    auto clickItem = [&](const std::string& title, bool control) {
      const int index = List().FindStringExact(-1, title);
      ASSERT_GE(index, 0) << title;
      ui::Rect r;
      ASSERT_TRUE(List().GetItemRect(index, &r));
      if (control) t::KeyDown(ui::vk::kControl);
      t::Click(&List(), ui::Point{r.left + 20, (r.top + r.bottom) / 2});
      if (control) t::KeyUp(ui::vk::kControl);
      t::RunUntilIdle();
    };
    const std::string first = titles.empty() ? List().GetItemText(0) : titles.front();
    clickItem(first, false);
    // A plain click always selects something, so an empty selection is reached by toggling the
    // first item off again.
    if (titles.empty()) clickItem(first, true);
    for (size_t i = 1; i < titles.size(); ++i)
      clickItem(titles[i], true);
  }
  // A click on a visible, enabled button; a plain command for the others.
  void Press(int id) {
    ui::Window* button = dialog->GetDlgItem(id);
    ASSERT_NE(button, nullptr);
    if (button->IsVisible()) {
      // The click point is in the button's own client coordinates, hence half the width and
      // height. Going through the mouse means a disabled button gets its chance to ignore the
      // click.
      const ui::Rect r = button->GetClientRect();
      t::Click(button, ui::Point{r.Width() / 2, r.Height() / 2});
    } else {
      // A hidden button cannot be clicked, so the notification it would send goes straight to the
      // dialog: id in the low word, notification code in the high word, the button in lParam.
      // Save, which the dialog hides, is reached this way.
      dialog->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(id), ui::bn::kClicked),
                   reinterpret_cast<ui::LPARAM>(button));
    }
    t::RunUntilIdle();
  }
  bool Enabled(int id) { return dialog->GetDlgItem(id)->IsEnabled(); }
  bool Visible(int id) { return dialog->GetDlgItem(id)->IsVisible(); }

  // Members are destroyed in reverse order, so the dialog and the children go before the frame
  // here too.
  MainFrame frame;
  std::map<std::string, std::unique_ptr<DocWindow>> docs;
  std::unique_ptr<CKIVWindowsDialog> dialog;
};

TEST_F(WindowsDialogTest, ListsTheChildrenByTitleWithTheActiveOneSelected) {
  // 300 characters is longer than the list shows: the item is expected to hold the first 255,
  // while the window keeps its full title.
  const std::string longTitle(300, 'Z');
  Make({"Gamma", longTitle, "Alpha", "Beta"});
  const ui::DialogTemplate* dialogTemplate = nullptr;
  for (bool help : {false, true}) {
    SCOPED_TRACE(help ? "with Help" : "without Help");
    ShowDialog(help);
    dialogTemplate = ui::FindDialogTemplate(wd::kTemplateId);
    EXPECT_EQ(Listed(),
              (std::vector<std::string>{"Alpha", "Beta", "Gamma", std::string(255, 'Z')}));
    for (int i = 0; i < List().GetCount(); ++i) {
      // Each item's data is the pointer to its window. Comparing the texts shows that sorting kept
      // titles and windows paired.
      auto* window = reinterpret_cast<ui::Window*>(List().GetItemData(i));
      ASSERT_TRUE(ui::IsWindow(window));
      EXPECT_EQ(window->GetText().substr(0, 255), List().GetItemText(i));
    }
    // Beta was made last and is therefore the active child, though it is not the last item in the
    // sorted list.
    EXPECT_EQ(SelectedTitles(), std::vector<std::string>{"Beta"});
    EXPECT_FALSE(Visible(wd::kSave));
    EXPECT_EQ(Visible(wd::kHelp), help);
    EXPECT_TRUE(Visible(wd::kActivate));
  }
  ASSERT_NE(dialogTemplate, nullptr);
  EXPECT_EQ(dialogTemplate->caption, "Windows");
  // The dialog of the second pass is still open here, so its list can be asked for its style.
  const uint32_t listStyle = List().style();
  for (uint32_t bit : {ui::lbs::kOwnerDrawFixed, ui::lbs::kHasStrings, ui::lbs::kSort,
                       ui::lbs::kExtendedSel, ui::lbs::kNotify})
    EXPECT_TRUE(listStyle & bit) << bit;
}

TEST_F(WindowsDialogTest, TheNumberOfSelectedWindowsDecidesTheButtons) {
  Make({"Alpha", "Beta", "Gamma"});
  ShowDialog();
  struct Case {
    std::vector<std::string> selection;
    bool single;   // Activate
    bool any;      // Close Window(s), Save, Minimize
    bool several;  // Cascade, Tile Horizontally, Tile Vertically
  };
  const std::vector<Case> cases = {
      {{"Beta"}, true, true, false},
      {{"Alpha", "Gamma"}, false, true, true},
      {{}, false, false, false},
      {{"Alpha", "Beta", "Gamma"}, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.selection));
    // The cases share one dialog. The plain click that starts each selection drops the one left by
    // the previous case, so their order does not matter.
    Select(c.selection);
    EXPECT_EQ(SelectedTitles(), c.selection);
    EXPECT_EQ(Enabled(wd::kActivate), c.single);
    for (int id : {wd::kClose, wd::kSave, wd::kMinimize})
      EXPECT_EQ(Enabled(id), c.any) << id;
    for (int id : {wd::kCascade, wd::kTileHorz, wd::kTileVert})
      EXPECT_EQ(Enabled(id), c.several) << id;
  }
  // A click on the disabled Activate does nothing.
  Select({"Alpha", "Gamma"});
  Press(wd::kActivate);
  EXPECT_FALSE(dialog->ended());
  // Gamma was made last and has been active since; selecting items in the list does not by itself
  // activate a window.
  EXPECT_EQ(frame.MDIGetActive(), &Doc("Gamma"));
}

TEST_F(WindowsDialogTest, ArrangingRestoresTheChosenAndMinimisesTheOthers) {
  Make({"Alpha", "Beta", "Gamma", "Delta"});
  const ui::Rect area = frame.client()->GetClientRect();
  for (int button : {wd::kTileHorz, wd::kTileVert, wd::kCascade}) {
    SCOPED_TRACE(button);
    // Each pass starts with all children restored, because the pass before left Beta and Delta
    // minimised.
    for (auto& [title, doc] : docs)
      doc->MDIRestore();
    // One of the chosen starts minimised, one of the others maximised.
    Doc("Alpha").MDIMinimize();
    Doc("Delta").MDIMaximize();
    ShowDialog();
    Select({"Alpha", "Gamma"});
    Press(button);
    EXPECT_FALSE(dialog->ended()) << "the dialog stays open";
    for (const char* title : {"Alpha", "Gamma"}) {
      EXPECT_FALSE(Doc(title).IsMinimized()) << title;
      EXPECT_FALSE(Doc(title).isMaximizedInClient()) << title;
    }
    for (const char* title : {"Beta", "Delta"})
      EXPECT_TRUE(Doc(title).IsMinimized()) << title;
    const ui::Rect a = Doc("Alpha").GetRectInParent(), g = Doc("Gamma").GetRectInParent();
    // The tiles share what the row of minimised windows leaves.
    const int32_t free = Doc("Beta").GetRectInParent().top;
    // Tiling horizontally stacks the two windows: each takes the full width and their heights add
    // up to the free height. Tiling vertically puts them side by side, so the widths add up and
    // each has the full free height.
    if (button == wd::kTileHorz) {
      EXPECT_EQ(a.Width(), area.Width());
      EXPECT_EQ(g.Width(), area.Width());
      EXPECT_EQ(a.Height() + g.Height(), free);
    } else if (button == wd::kTileVert) {
      EXPECT_EQ(a.Width() + g.Width(), area.Width());
      EXPECT_EQ(a.Height(), free);
      EXPECT_EQ(g.Height(), free);
    } else {
      // Cascaded windows are offset from each other both ways, so neither edge may coincide.
      EXPECT_NE(a.top, g.top);
      EXPECT_NE(a.left, g.left);
    }
    EXPECT_EQ(SelectedTitles(), (std::vector<std::string>{"Alpha", "Gamma"}));
  }
}

// The selection is closed from the end: Gamma, Beta, Alpha. If Beta refuses, Gamma is already gone
// and Alpha is never asked, leaving Alpha and Beta. If Gamma refuses, nothing closes; if Alpha
// refuses, just Alpha remains of the three.
TEST_F(WindowsDialogTest, ClosingGoesFromTheLastSelectedAndStopsAtARefusal) {
  struct Case {
    const char* refuses;
    std::vector<std::string> open;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"Beta", {"Alpha", "Beta"}},
      {"Gamma", {"Alpha", "Beta", "Gamma"}},
      {"Alpha", {"Alpha"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refuses);
    // Earlier windows are dropped, dialog first, so that each case gets fresh children with none
    // refusing.
    dialog.reset();
    docs.clear();
    Make({"Alpha", "Beta", "Gamma", "Other"});
    if (*c.refuses) Doc(c.refuses).refuseClose = true;
    ShowDialog();
    Select({"Alpha", "Beta", "Gamma"});
    Press(wd::kClose);
    std::vector<std::string> open = c.open;
    // Other is never selected, so it stays open in each case; the sort puts it in the list's
    // order.
    open.push_back("Other");
    std::sort(open.begin(), open.end());
    EXPECT_EQ(Open(), open);
    EXPECT_EQ(Listed(), open) << "the list is filled again";
    EXPECT_EQ(SelectedTitles().size(), 1u) << "the active window is selected";
    EXPECT_FALSE(dialog->ended());
  }
}

TEST_F(WindowsDialogTest, ActivatingRestoresAMinimisedWindowAndEndsTheDialog) {
  Make({"Alpha", "Beta", "Gamma"});
  struct Case {
    const char* how;
    bool doubleClick;
  };
  for (const Case& c : {Case{"Activate", false}, Case{"double click", true}}) {
    SCOPED_TRACE(c.how);
    Doc("Beta").MDIMinimize();
    ASSERT_NE(frame.MDIGetActive(), &Doc("Beta"));
    ShowDialog();
    Select({"Beta"});
    // The double click is sent as the list's notification, with the list's id and the double-click
    // code, and not as two mouse clicks.
    if (c.doubleClick)
      dialog->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(wd::kList), ui::lbn::kDblClk),
                   reinterpret_cast<ui::LPARAM>(&List()));
    else
      Press(wd::kActivate);
    EXPECT_FALSE(Doc("Beta").IsMinimized());
    EXPECT_EQ(frame.MDIGetActive(), &Doc("Beta"));
    EXPECT_TRUE(dialog->ended());
    EXPECT_EQ(dialog->endCode(), ui::dlgid::kOk);
    // Makes Alpha active, so that Beta is not the active child in the next pass, and the final
    // check can tell that the ignored double click left Alpha active.
    frame.MDIActivate(&Doc("Alpha"));
  }
  // With two selected a double click does nothing.
  ShowDialog();
  Select({"Beta", "Gamma"});
  dialog->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(wd::kList), ui::lbn::kDblClk),
               reinterpret_cast<ui::LPARAM>(&List()));
  EXPECT_FALSE(dialog->ended());
  EXPECT_EQ(frame.MDIGetActive(), &Doc("Alpha"));
}

// The modal run: the dialog comes up over the frame, and activating the
// chosen window ends it with OK.
TEST_F(WindowsDialogTest, RunsModallyUntilAWindowIsActivated) {
  Make({"Alpha", "Beta", "Gamma"});
  Doc("Beta").MDIMinimize();
  CKIVWindowsDialog modal(&frame, false);
  bool ran = false;
  // Runs inside DoModal's message loop, while the test itself is blocked in that call. A failed
  // ASSERT in here leaves the lambda, not the test.
  frame.hook = [&] {
    ran = true;
    ASSERT_EQ(ui::Window::GetActive(), &modal);
    EXPECT_FALSE(frame.IsEnabled()) << "the frame waits";
    auto* list = dynamic_cast<ui::ListBox*>(modal.GetDlgItem(wd::kList));
    ASSERT_NE(list, nullptr);
    // An index of -1 addresses all items: this clears the initial selection, so that Beta ends up
    // as the single selected window that Activate needs.
    list->SetSel(-1, false);
    list->SetSel(list->FindStringExact(-1, "Beta"), true);
    modal.Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(wd::kActivate), ui::bn::kClicked),
               reinterpret_cast<ui::LPARAM>(modal.GetDlgItem(wd::kActivate)));
  };
  // Posted and not sent: the message waits in the queue until the modal loop fetches it. Sending
  // would run the hook before the dialog exists.
  frame.Post(MainFrame::kRunHook, 0, 0);
  EXPECT_EQ(modal.DoModal(), ui::dlgid::kOk);
  // Without this check a dialog that ended before the hook ran would skip the expectations inside
  // it unnoticed.
  EXPECT_TRUE(ran);
  EXPECT_FALSE(ui::IsWindow(&modal));
  EXPECT_TRUE(frame.IsEnabled());
  EXPECT_FALSE(Doc("Beta").IsMinimized());
  EXPECT_EQ(frame.MDIGetActive(), &Doc("Beta"));
}

TEST_F(WindowsDialogTest, SaveAndMinimiseTakeEachSelectedWindow) {
  Make({"Alpha", "Beta", "Gamma"});
  ShowDialog();
  Select({"Alpha", "Gamma"});
  Press(wd::kSave);
  // Comparing the whole vector also shows that each chosen child got the command once and nothing
  // else.
  EXPECT_EQ(Doc("Alpha").commands, std::vector<uint32_t>{57603});
  EXPECT_EQ(Doc("Gamma").commands, std::vector<uint32_t>{57603});
  EXPECT_TRUE(Doc("Beta").commands.empty());

  Select({"Alpha", "Gamma"});
  Press(wd::kMinimize);
  EXPECT_TRUE(Doc("Alpha").IsMinimized());
  EXPECT_TRUE(Doc("Gamma").IsMinimized());
  EXPECT_FALSE(Doc("Beta").IsMinimized());
  // Beta is the one child left unminimised, so it becomes active, and the list's selection follows
  // it from two items to one. That is why Activate is enabled again.
  EXPECT_EQ(frame.MDIGetActive(), &Doc("Beta"));
  EXPECT_EQ(SelectedTitles(), std::vector<std::string>{"Beta"}) << "the active one, again";
  EXPECT_TRUE(Enabled(wd::kActivate));
  EXPECT_FALSE(dialog->ended());
}

TEST_F(WindowsDialogTest, HelpGoesToTheMainWindowAsWindowHelp) {
  Make({"Alpha"});
  ShowDialog(/*help=*/true);
  const uint32_t windowHelp = ui::RegisterWindowMessage("WINDOW_HELP");
  EXPECT_EQ(KIVWindowHelpMessage(), windowHelp);
  Press(wd::kHelp);
  ui::HelpInfo info;
  // The help message takes the same path as the Help button, so the frame should see two identical
  // entries, one from each.
  EXPECT_EQ(dialog->Send(ui::msg::kHelp, 0, reinterpret_cast<ui::LPARAM>(&info)), 0);
  // The cast to ui::Window* comes before the conversion to LPARAM, so the number compared is the
  // address of the Window part whatever the class layout.
  const auto expected = std::make_pair(
      windowHelp, std::make_pair(ui::WPARAM(0), reinterpret_cast<ui::LPARAM>(
                                                    static_cast<ui::Window*>(dialog.get()))));
  // The pair is const, and a vector cannot hold const elements, hence the removed qualifier.
  // Equality also rules out further registered messages.
  EXPECT_EQ(frame.registered,
            (std::vector<std::remove_const_t<decltype(expected)>>{expected, expected}));
  EXPECT_FALSE(dialog->ended());
}

// A small icon of one colour, opaque everywhere.
std::unique_ptr<gfx::Icon> SolidSmallIcon(gfx::Color color) {
  gfx::IconImage image;
  image.color = gfx::Bitmap::Create(gfx::Icon::kSmallSize, gfx::Icon::kSmallSize, 32);
  image.mask = gfx::Bitmap::Create(gfx::Icon::kSmallSize, gfx::Icon::kSmallSize, 1);
  for (int32_t y = 0; y < gfx::Icon::kSmallSize; ++y)
    for (int32_t x = 0; x < gfx::Icon::kSmallSize; ++x) {
      image.color->SetPixel(x, y, color);
      // A zero mask bit means the colour pixel is shown, so clearing the whole mask makes the icon
      // opaque.
      image.mask->SetPixel(x, y, 0x000000);
    }
  // Just the small image is filled in; the other one stays empty.
  return gfx::Icon::Create(std::move(image), gfx::IconImage{});
}

TEST_F(WindowsDialogTest, ItemsAreDrawnInTheSelectionColoursBesideTheWindowsIcon) {
  Make({"Alpha", "Beta"});
  const gfx::Color red = gfx::Rgb(255, 0, 0);
  const std::unique_ptr<gfx::Icon> icon = SolidSmallIcon(red);
  Doc("Beta").Send(ui::msg::kSetIcon, ui::icon::kSmall, reinterpret_cast<ui::LPARAM>(icon.get()));
  ShowDialog();
  const gfx::Color highlight = ui::GetSysColor(ui::color::kHighlight);
  const gfx::Color window = ui::GetSysColor(ui::color::kWindow);
  const int32_t height = 16;
  const int32_t width = 200;
  struct Case {
    const char* what;
    // Index in the sorted list: 0 is Alpha, without an icon of its own, 1 is Beta, which was given
    // the red one, and -1 stands for no item.
    int item;
    uint32_t state;
    gfx::Color background;
    bool drawn;
    bool withIcon;
  };
  const std::vector<Case> cases = {
      {"selected", 0, ui::ods::kSelected, highlight, true, false},
      {"not selected", 0, 0, window, true, false},
      {"with the window's icon", 1, 0, window, true, true},
      {"an empty list", -1, ui::ods::kSelected, highlight, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A colour that none of the expected drawing uses, so any pixel still showing it was not
    // painted.
    const gfx::Color paper = gfx::Rgb(1, 2, 3);
    toolbar_test::Canvas canvas(width, height, paper);
    ui::DrawItemInfo info;
    info.controlType = ui::odt::kListBox;
    info.controlId = uint32_t(wd::kList);
    // For -1 the conversion gives 0xFFFFFFFF, the item id of a draw request for an empty list; its
    // item data is then passed as 0.
    info.itemId = uint32_t(c.item);
    info.itemAction = ui::oda::kDrawEntire;
    info.itemState = c.state;
    info.item = &List();
    info.dc = &canvas.dc;
    info.rect = {0, 0, width, height};
    info.itemData = c.item >= 0 ? List().GetItemData(c.item) : 0;
    dialog->Send(ui::msg::kDrawItem, ui::WPARAM(wd::kList), reinterpret_cast<ui::LPARAM>(&info));
    if (!c.drawn) {
      EXPECT_EQ(canvas.Ink({0, 0, width, height}), 0) << "nothing is drawn";
      continue;
    }
    EXPECT_EQ(canvas.Count(paper, {0, 0, width, height}), 0) << "the background is filled";
    // The icon is a square of the item's height 2 pixels in; the text
    // starts 4 pixels after that square.
    EXPECT_EQ(canvas.Count(red, {2, 0, 2 + height, height}), c.withIcon ? height * height : 0);
    // With a height of 16 the icon covers columns 2 to 17. Columns 0 and 1 before it and 18 and 19
    // after it must be pure background, 2 * 16 = 32 pixels each.
    EXPECT_EQ(canvas.Count(c.background, {0, 0, 2, height}), 2 * height);
    EXPECT_EQ(canvas.Count(c.background, {2 + height, 0, height + 4, height}), 2 * height);
    // The text area is 200 - 20 = 180 columns wide, 2880 pixels. Fewer than that in the background
    // colour means that something was written over it.
    EXPECT_LT(canvas.Count(c.background, {height + 4, 0, width, height}),
              (width - height - 4) * height)
        << "the title is written";
  }
}

}  // namespace windows_dialog_test
