// The keyboard map: its row text, key joining, sort, column widths,
// pagination and kept place as plain functions; then the dialog over a small
// frame: the rows of a table, the clipboard copy, header clicks, the list
// filling the dialog, the printout to PDF and the stored rectangle.
#include "framework/kiv_key_map_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "framework/kiv_registry.h"
#include "framework/kiv_workspace.h"
#include "key_customize_fixture.h"
#include "platform/child_process_testing.h"
#include "platform/clipboard.h"
#include "platform/controls_lists.h"
#include "platform/printing.h"
#include "support/screen_capture.h"

namespace key_map_dialog_test {

namespace kkm = kiv_key_map;
using keycust::kCtrl;
using keycust::kShift;
using keycust::kVirt;

// The command is padded to 30 bytes and the keys to 20, with a tab after each; the description is
// not padded. "EditCopy" has 8 bytes and gets 22 spaces, and "Ctrl+C; Ctrl+Ins" has 16 and gets 4.
TEST(KeyMapRules, RowsArePaddedColumnsWithADashForNoKeys) {
  struct Case {
    const char* command;
    const char* keys;
    const char* description;
    std::string row;
  };
  // The dash counts towards the padding: one byte and 19 spaces. In the last case the 33-byte
  // command exceeds its column and gets no padding, while its 29 bytes of keys exceed 20.
  const Case cases[] = {
      {"EditCopy", "Ctrl+C; Ctrl+Ins", "Copies",
       "EditCopy" + std::string(22, ' ') + "\tCtrl+C; Ctrl+Ins" + std::string(4, ' ') + "\tCopies"},
      {"EditPaste", "", "",
       "EditPaste" + std::string(21, ' ') + "\t-" + std::string(19, ' ') + "\t"},
      // Longer texts are not cut.
      {"ACommandNameOfMoreThanThirtyBytes", "Ctrl+Sh+Alt+Page down; Ctrl+Q", "d",
       "ACommandNameOfMoreThanThirtyBytes\tCtrl+Sh+Alt+Page down; Ctrl+Q\td"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kkm::FormatRow(c.command, c.keys, c.description), c.row);
}

// Command 7 owns the first and third entries. They are joined in that order, so Ctrl+Ins comes
// before Ctrl+C; sorting the keys would turn them round.
TEST(KeyMapRules, KeysJoinInTableOrder) {
  const std::vector<ui::ACCEL_ENTRY> entries = {
      {uint8_t(kVirt | kCtrl), ui::vk::kInsert, 7},
      {uint8_t(kVirt | kCtrl), 'O', 8},
      {uint8_t(kVirt | kCtrl), 'C', 7},
  };
  EXPECT_EQ(kkm::JoinKeys(entries, 7), "Ctrl+Ins; Ctrl+C");
  EXPECT_EQ(kkm::JoinKeys(entries, 8), "Ctrl+O");
  // A command without keys gives an empty text. The dash is added by FormatRow, not here.
  EXPECT_EQ(kkm::JoinKeys(entries, 9), "");
  EXPECT_EQ(kkm::JoinKeys({}, 7), "");
}

TEST(KeyMapRules, SortIsByteOrderAndHeaderClicksTurnOrChangeIt) {
  EXPECT_LT(kkm::CompareTexts("B", "a", true), 0);  // upper case before lower
  // The last argument is the ascending flag, and false turns the sign round.
  EXPECT_GT(kkm::CompareTexts("B", "a", false), 0);
  EXPECT_EQ(kkm::CompareTexts("x", "x", false), 0);
  // An empty keys text sorts before anything else, even before the dash that stands for it in a
  // formatted row.
  EXPECT_LT(kkm::CompareTexts("", "-", true), 0);

  kkm::SortOrder order;
  EXPECT_EQ(order.column, 0);
  EXPECT_TRUE(order.ascending);
  // A click on another column selects it in ascending order, and a second click on the same column
  // reverses it. Going back to column 0 starts ascending again, whatever the direction was in
  // column 1.
  order.Click(1);
  EXPECT_TRUE(order.column == 1 && order.ascending);
  order.Click(1);
  EXPECT_TRUE(order.column == 1 && !order.ascending);
  order.Click(0);
  EXPECT_TRUE(order.column == 0 && order.ascending);
}

TEST(KeyMapRules, ColumnWidthsShareWhatTheKeysColumnLeaves) {
  // a = 600 - 80 - 17 - 10 = 493.
  const kkm::ColumnWidths widths = kkm::ComputeColumnWidths(600, 80, 17);
  // The command column gets a third of 493, rounded down, and the description two thirds. With the
  // keys column at 80 + 10 and the scroll bar at 17 the sum is 164 + 90 + 328 + 17 = 599, so
  // rounding leaves one pixel over and never causes a horizontal overflow here.
  EXPECT_EQ(widths.command, 164);
  EXPECT_EQ(widths.keys, 90);
  EXPECT_EQ(widths.description, 328);
}

// On page 1 the rows end at 401 and 901; the third would reach 1101, past 1000, and opens page 2
// at 102. The fourth would end at 1202 and moves to page 3. There it still ends at 1003, but it is
// placed anyway, since a new page would give it no more room. The last row then needs page 4.
TEST(KeyMapRules, ARowTooTallForTheRestOfAPageStartsTheNext) {
  std::vector<int> headers;
  const auto header = [&](int page) {
    // Records each call, so the test can tell that a page's header is asked for once and in page
    // order.
    headers.push_back(page);
    return int32_t(100 + page);  // a header of each page's own height
  };
  const std::vector<int32_t> heights = {300, 500, 200, 900, 10};
  const std::vector<kkm::RowPlace> places = kkm::Paginate(heights, 1000, header);
  ASSERT_EQ(places.size(), heights.size());
  const std::vector<std::pair<int, int32_t>> expected = {
      {1, 101}, {1, 401}, {2, 102}, {3, 103}, {4, 104}};
  for (size_t i = 0; i < places.size(); ++i) {
    EXPECT_EQ(places[i].page, expected[i].first) << i;
    EXPECT_EQ(places[i].y, expected[i].second) << i;
  }
  // Compared before the next Paginate call, which uses the same callback and adds to this list.
  EXPECT_EQ(headers, (std::vector<int>{1, 2, 3, 4}));
  // A row ending exactly at the page's end stays.
  EXPECT_EQ(kkm::Paginate(std::vector<int32_t>{899}, 1000, header)[0].page, 1);
  EXPECT_EQ(kkm::PageHeaderText(2, "Serivox 4", "Help Keyboard"),
            "- 2 -\r\nSerivox 4: Help Keyboard");
}

TEST(KeyMapRules, AStoredRectangleMustHaveASizeAndReachAWorkArea) {
  // Rectangles are left, top, right, bottom. The first area begins at y = 40, which leaves a strip
  // above it outside the work area.
  const std::vector<gfx::Rect> areas = {{0, 40, 1600, 1200}, {1600, 0, 2880, 1024}};
  struct Case {
    const char* name;
    gfx::Rect stored;
    bool usable;
  };
  // Touching is not reaching: the last case ends at y = 40, exactly where the first area begins,
  // and shares no pixel with it. The second case overlaps the second area from x = 2800 to 2880,
  // and that part is enough.
  const Case cases[] = {
      {"inside the first", {100, 100, 600, 500}, true},
      {"partly on the second", {2800, 900, 3300, 1300}, true},
      {"empty", {0, 0, 0, 0}, false},
      {"turned around", {600, 500, 100, 100}, false},
      {"a screen that is gone", {4000, 100, 4500, 500}, false},
      {"above the first's work area", {100, 0, 500, 40}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kkm::UsableStoredRect(c.stored, areas), c.usable) << c.name;
}

// The dialog over the fixture frame; it records what it prints.
class RecordingKeyMap : public CKIVKeyMapDlg {
 public:
  using CKIVKeyMapDlg::CKIVKeyMapDlg;
  // Records the page with the y the base class returns, which is where the first row of that page
  // is placed.
  int32_t OnPrintHeader(gfx::DrawContext& dc, int page, int32_t width) override {
    const int32_t y = CKIVKeyMapDlg::OnPrintHeader(dc, page, width);
    headers.push_back({page, y});
    return y;
  }
  int32_t OnPrintItem(gfx::DrawContext& dc, int item, int32_t y, int32_t width,
                      bool measureOnly) override {
    const int32_t height = CKIVKeyMapDlg::OnPrintItem(dc, item, y, width, measureOnly);
    // Measuring calls are left out, so `printed` holds one entry for each row actually drawn, with
    // its final position.
    if (!measureOnly) printed.push_back({List().GetItemText(item, 0), y, height});
    return height;
  }
  struct Printed {
    std::string command;
    int32_t y;
    int32_t height;
  };
  std::vector<std::pair<int, int32_t>> headers;
  std::vector<Printed> printed;
};

// Opens the recording dialog over the fixture's frame and works it through its controls. The
// dialog may be closed and opened several times within a test, so each step checks whether its
// window still exists.
class KeyMapCase : public keycust::KeyCustomizeCase {
 protected:
  void SetUp() override {
    KeyCustomizeCase::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so this one has to stop
    // by itself.
    if (HasFatalFailure()) return;
    // One screen of 1600 by 1200 whose top 40 rows are outside the work area. Stored rectangles
    // are judged against it.
    ui::testing::SetScreens({{{0, 0, 1600, 1200}, {0, 40, 1600, 1200}, true}});
    workspace_.SetSectionName(section_);
  }
  void TearDown() override {
    // A test may have destroyed the window already, so it is destroyed here only if it still
    // exists, and before its object goes.
    if (dialog_ && ui::IsWindow(dialog_.get())) dialog_->Destroy();
    dialog_.reset();
    // The printing test's presenter captures locals by reference and must not stay installed after
    // that test.
    ui::SetPrintDialogPresenter(nullptr);
    KeyCustomizeCase::TearDown();
  }
  void Open() {
    // The earlier window goes first, so that a place it stored is there for the new dialog to
    // read.
    if (dialog_ && ui::IsWindow(dialog_.get())) dialog_->Destroy();
    dialog_ = std::make_unique<RecordingKeyMap>(&frame_, true);
    ASSERT_TRUE(dialog_->Create(&frame_));
    dialog_->Show(ui::sw::kShow);
    ui::testing::RunUntilIdle();
  }
  void ChooseCategory(const std::string& name) {
    auto* combo = dynamic_cast<ui::ComboBox*>(dialog_->GetDlgItem(kkm::kCategory));
    ASSERT_NE(combo, nullptr);
    const int index = combo->FindStringExact(-1, name);
    ASSERT_GE(index, 0) << name;
    combo->SetCurSel(index);
    // Setting the selection from code sends no change notification, so the one a user's choice
    // would cause is sent by hand.
    Command(kkm::kCategory, ui::cbn::kSelChange);
  }
  void Command(int id, int code) {
    // The control id goes into the low 16 bits and the notification code into the high 16, as a
    // command message expects.
    dialog_->Send(ui::msg::kCommand, ui::WPARAM(uint32_t(id) | (uint32_t(code) << 16)),
                  reinterpret_cast<ui::LPARAM>(dialog_->GetDlgItem(id)));
    ui::testing::RunUntilIdle();
  }
  // Each row as "command|keys|description".
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    ui::ListView& list = dialog_->List();
    for (int i = 0; i < list.GetItemCount(); ++i)
      rows.push_back(list.GetItemText(i, 0) + "|" + list.GetItemText(i, 1) + "|" +
                     list.GetItemText(i, 2));
    return rows;
  }
  std::vector<std::string> Column(int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < dialog_->List().GetItemCount(); ++i)
      texts.push_back(dialog_->List().GetItemText(i, column));
    return texts;
  }
  void ClickHeader(int column) {
    ui::Header* header = dialog_->List().GetHeader();
    ASSERT_NE(header, nullptr);
    ui::Rect r;
    ASSERT_TRUE(header->GetItemRect(column, &r));
    ui::testing::AdvanceClock(2000);  // no double click
    // The middle of the header item is clicked, well away from the dividers that resize columns.
    ui::testing::Click(header, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    ui::testing::RunUntilIdle();
  }
  void Select(std::initializer_list<int> items) {
    // Adds to the selection: the mask restricts each call to the selected bit of one row, and
    // other rows keep theirs.
    for (int item : items)
      dialog_->List().SetItemState(item, ui::lvis::kSelected, ui::lvis::kSelected);
  }

  CKIVWorkspace workspace_;
  std::unique_ptr<RecordingKeyMap> dialog_;
};

TEST_F(KeyMapCase, TheDefaultTableGivesEachCommandItsKeysAndDescription) {
  Open();
  auto* tables = dynamic_cast<ui::ComboBox*>(dialog_->GetDlgItem(kkm::kAccelerator));
  ASSERT_EQ(tables->GetCount(), 1);
  EXPECT_EQ(tables->GetLBText(0), "Default");
  // The dialog must hold the frame's entries in their original order, since the order of a
  // command's keys comes from it.
  EXPECT_EQ(dialog_->Accelerators(), keycust::KeyFrameEntries());
  // The first category shows at once, sorted by command.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"FileNewFont||Makes a new font",
                                              "FileNewGlyph|Ctrl+Sh+N|Adds a glyph",
                                              "FileOpen...|Ctrl+O|Opens a font"}));
  ChooseCategory("Edit");
  // The list leaves the keys of a command without any empty; the dash appears only in copied text.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"EditCopy|Ctrl+C; Ctrl+Ins|Copies the selection",
                                              "EditPaste||Pastes"}));
  EXPECT_NE(dialog_->GetDlgItem(kkm::kPrint)->style() & ui::ws::kVisible, 0u);
}

TEST_F(KeyMapCase, CopiedRowsReadBackFromTheClipboardAndNoSelectionBeeps) {
  Open();
  ChooseCategory("Edit");
  {
    // The braces end the session before the dialog is told to copy, because the clipboard can be
    // open for one user at a time.
    ui::ClipboardSession session(this);
    ui::ClipboardEmpty();
    ui::ClipboardPutText("before");
  }
  Command(kkm::kCopy, ui::bn::kClicked);
  // With no row selected the earlier text must survive; the copy beeps instead of emptying the
  // clipboard.
  EXPECT_EQ(ui::ClipboardGetText().value_or(""), "before");
  EXPECT_EQ(Beeps(), 1);

  Select({0, 1});
  Command(kkm::kCopy, ui::bn::kClicked);
  // Each copied row ends in a line break, the last one included. Paste has no keys and is copied
  // with the dash.
  EXPECT_EQ(ui::ClipboardGetText().value_or(""),
            "EditCopy" + std::string(22, ' ') + "\tCtrl+C; Ctrl+Ins" + std::string(4, ' ') +
                "\tCopies the selection\r\n" + "EditPaste" + std::string(21, ' ') + "\t-" +
                std::string(19, ' ') + "\tPastes\r\n");
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(KeyMapCase, HeaderClicksSortByKeysDescendingThenByCommand) {
  Open();
  ChooseCategory("All Commands");
  // The first click selects the keys column ascending and the second turns it to descending.
  ClickHeader(1);
  ClickHeader(1);
  EXPECT_EQ(dialog_->Sort().column, 1);
  EXPECT_FALSE(dialog_->Sort().ascending);
  // Byte order decides at the letter after "Ctrl+": S, then O, then C when descending. The empty
  // texts, lowest of all, come last.
  EXPECT_EQ(Column(1),
            (std::vector<std::string>{"Ctrl+Sh+N", "Ctrl+O", "Ctrl+C; Ctrl+Ins", "", "", ""}));
  ClickHeader(0);
  EXPECT_TRUE(dialog_->Sort().column == 0 && dialog_->Sort().ascending);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"EditCopy", "EditPaste", "FileNewFont",
                                                 "FileNewGlyph", "FileOpen...", "ToolsFindNext"}));
}

TEST_F(KeyMapCase, TheListFillsTheResizedDialogAndItsColumnsFollow) {
  Open();
  dialog_->SetWindowPos(nullptr, 0, 0, 900, 600, ui::swp::kNoMove | ui::swp::kNoZOrder);
  ui::testing::RunUntilIdle();
  ui::ListView& list = dialog_->List();
  const ui::Rect client = dialog_->GetClientRect();
  const ui::Rect place = list.GetRectInParent();
  EXPECT_EQ(place.right, client.right);
  EXPECT_EQ(place.bottom, client.bottom);
  std::unique_ptr<gfx::DrawContext> dc = list.GetDC();
  const gfx::Font* old = dc->SelectFont(list.GetFont());
  // The widest key text has to be measured in the list's own font, as the dialog does for its
  // column; the old font is put back before the context is released.
  const int32_t k = dc->GetTextExtent(kkm::kWidestKeys).cx;
  dc->SelectFont(old);
  const kkm::ColumnWidths expected = kkm::ComputeColumnWidths(
      list.GetClientRect().Width(), k, ui::GetSystemMetric(ui::sm::kCxHScroll));
  EXPECT_EQ(list.GetColumnWidth(0), expected.command);
  EXPECT_EQ(list.GetColumnWidth(1), k + 10);
  EXPECT_EQ(list.GetColumnWidth(2), expected.description);
  // The widths above are compared with the same function's result, so this bound makes sure that
  // the description really gained room.
  EXPECT_GT(expected.description, 400);
}

TEST_F(KeyMapCase, TheStoredRectangleRoundTripsAndAnUnreachableOneIsIgnored) {
  Open();
  // Taken before any place is stored, so it is the position a dialog falls back to when a stored
  // one is unusable.
  const ui::Rect templatePlace = dialog_->GetWindowRect();
  const ui::Rect moved{200, 150, 200 + 640, 150 + 420};
  dialog_->MoveWindow(moved, true);
  dialog_->Destroy();
  Open();
  EXPECT_EQ(dialog_->GetWindowRect(), moved);

  const std::string keyPath = workspace_.GetRegSectionPath(kkm::kPlacementKey);
  // The first rectangle has no size, and the second lies beyond the single 1600 by 1200 screen.
  for (const ui::Rect stored : {ui::Rect{0, 0, 0, 0}, ui::Rect{5000, 4000, 5600, 4400}}) {
    // The dialog is closed before the value is written, so that it cannot store its own place over
    // it. The braces then close the key before the dialog opens again.
    dialog_->Destroy();
    {
      CKIVRegistryKey key(false, false);
      ASSERT_TRUE(key.CreateKey(keyPath));
      ASSERT_TRUE(key.Write(kkm::kPlacementValue, stored));
    }
    Open();
    EXPECT_EQ(dialog_->GetWindowRect(), templatePlace)
        << stored.left << "," << stored.top << "," << stored.right << "," << stored.bottom;
  }
}

// The page count pdfinfo reads from a PDF; 0 when it cannot.
int KeyMapPdfPageCount(const std::string& pdf) {
  ui::testing::ChildProcess child;
  child.Start({"pdfinfo", pdf});
  const ui::testing::ChildResult result = child.Wait();
  // A failed run counts as 0 pages, which no expected count equals, so the caller's comparison
  // fails instead of throwing.
  if (result.exitCode != 0) return 0;
  std::istringstream lines(std::string(result.output.begin(), result.output.end()));
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
  return 0;
}

TEST_F(KeyMapCase, PrintingEveryRowStartsATooTallRowOnTheNextPage) {
  // Two descriptions of most of a page each: the second cannot follow the
  // first on page 1.
  std::string longText;
  for (int i = 0; i < 400; ++i)
    longText += "word ";
  // The descriptions are replaced before the dialog opens, so the rows are built from the long
  // texts of 400 * 5 = 2000 characters.
  frame_.prompts[keycust::kCopy] = longText;
  frame_.prompts[keycust::kPaste] = longText;
  Open();
  ChooseCategory("All Commands");
  const std::filesystem::path pdf =
      std::filesystem::temp_directory_path() / ("key_map_" + section_ + ".pdf");
  int dialogs = 0;
  // Answers in place of the user: true accepts the dialog, after the resolution and the output
  // file have been filled in.
  ui::SetPrintDialogPresenter([&](ui::PrintDialogData& data) {
    ++dialogs;
    EXPECT_NE(data.flags & ui::print_dialog::kReturnDC, 0u);
    data.settings.resolution = 100;
    data.settings.outputFile = pdf.string();
    return true;
  });
  Command(kkm::kPrint, ui::bn::kClicked);
  ASSERT_EQ(dialogs, 1);
  ASSERT_TRUE(std::filesystem::exists(pdf));

  // Every row, in the list's order; pages 1 and 2 with their headers.
  ASSERT_EQ(dialog_->printed.size(), 6u);
  EXPECT_EQ(dialog_->printed[0].command, "EditCopy");
  EXPECT_EQ(dialog_->printed[1].command, "EditPaste");
  ASSERT_EQ(dialog_->headers.size(), 2u);
  EXPECT_EQ(dialog_->headers[0].first, 1);
  EXPECT_EQ(dialog_->headers[1].first, 2);
  // 11.69 inches at 100 dots per inch.
  const int32_t pageHeight = 1169;  // A4 at 100 dots per inch
  const auto& copy = dialog_->printed[0];
  const auto& paste = dialog_->printed[1];
  EXPECT_EQ(copy.y, dialog_->headers[0].second);
  EXPECT_LE(copy.y + copy.height, pageHeight);
  // Shows that the break was needed: placed right below the first row, the second would have run
  // off the page.
  EXPECT_GT(copy.y + copy.height + paste.height, pageHeight);
  EXPECT_EQ(paste.y, dialog_->headers[1].second);
  // From the third row on, each begins exactly where the one before ends, so they all follow on
  // page 2.
  for (size_t i = 2; i < dialog_->printed.size(); ++i)
    EXPECT_EQ(dialog_->printed[i].y, dialog_->printed[i - 1].y + dialog_->printed[i - 1].height);

  // The printer context writes each page as a picture, which leaves no text
  // to read back; the pages' headers are the ones recorded above, and the
  // file holds the two pages.
  if (!ui::testing::ProgramAvailable("pdfinfo")) {
    // The file is removed before the skip, because GTEST_SKIP returns from the test at once.
    std::filesystem::remove(pdf);
    GTEST_SKIP() << "poppler-utils missing";
  }
  EXPECT_EQ(KeyMapPdfPageCount(pdf.string()), 2);
  std::filesystem::remove(pdf);
}

// Under Xvfb: the map over the small frame as a user sees it, with the
// dialog font's own base units, every command listed and one row selected.
class KeyMapScreen : public KeyMapCase {
 protected:
  void SetUp() override {
    KeyMapCase::SetUp();
    ui::testing::SetDialogBaseUnits({0, 0});
    // The fonts are refreshed after the fixed units are dropped and before a test opens the
    // dialog, so its layout is computed from them.
    KIVGlobal().UpdateFonts();
  }
};

TEST_F(KeyMapScreen, AllCommandsWithTheirKeys) {
  if (const std::string why = screencap::MissingForScreenshots(); !why.empty()) GTEST_SKIP() << why;
  Open();
  ChooseCategory("All Commands");
  // Row 3 in command order is FileNewGlyph, a row that has a key to show.
  Select({3});
  dialog_->List().SetFocus();
  ui::testing::RunUntilIdle();
  EXPECT_EQ(screencap::CompareWindowWithScreen(dialog_.get(), "key_map"), "0");
  const std::unique_ptr<gfx::Bitmap> image = dialog_->ComposeImage();
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(gfx::SavePng(*image, "key_map.png"));
}

}  // namespace key_map_dialog_test
