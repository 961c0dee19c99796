// The font window's Save Encoding, Open CMap file and Expand Names File:
// when they are offered, the dialogs and messages around them, and what
// they write and change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "appkit/message_dialog.h"
#include "editors/font_window_host.h"
#include "editors/save_encoding_dialog.h"
#include "model/nametable.h"
#include "model/textfiles.h"
#include "platform/file_dialog.h"
#include "support/dialog_host.h"

namespace {

namespace fs = std::filesystem;
using fontwindowtest::AddGlyph;
using fontwindowtest::LetterFont;

constexpr uint32_t kSaveEncoding = 33176;
constexpr uint32_t kOpenCMap = 33312;
constexpr uint32_t kExpandNames = 33124;

// Read in binary so that line ends arrive as they were written. A file that cannot be opened gives
// an empty string.
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The font window with a program folder and a user data folder of the
// test's own; file dialogs and message boxes answered by the test.
class FontChartEncodings : public fontwindowtest::FontWindowFixture {
 protected:
  void SetUp() override {
    FontWindowFixture::SetUp();
    // The folders come after the base SetUp, and TearDown undoes them in the opposite order,
    // restoring them once the base fixture has finished.
    dir_ = folders_.Make("serivox-chart-encodings-", {"encoding", "mapping"});
    // Every message box is answered at once and recorded. boxAnswer_ is read when the box appears,
    // so a test can change it between two commands without installing a new answerer.
    ui::testing::SetMessageBoxAnswerer(
        [this](const std::string& text, const std::string&, uint32_t flags) {
          boxes_.push_back(text);
          boxFlags_.push_back(flags);
          return boxAnswer_;
        });
  }
  void TearDown() override {
    // The answerer set by AnswerFileDialog holds a pointer to this fixture, so it must not stay
    // installed after the test.
    ui::testing::SetFileDialogAnswerer(nullptr);
    ui::SetIdleHook(nullptr);
    FontWindowFixture::TearDown();
    folders_.Restore();
  }
  // The file dialog answers with the path (empty: Cancel); the request is kept.
  void AnswerFileDialog(const std::string& path) {
    // Stays in force for every later file dialog until it is replaced. With an empty path the
    // answer is returned as constructed, which the program takes as Cancel.
    ui::testing::SetFileDialogAnswerer([this, path](const ui::testing::FileDialogRequest& r) {
      requests_.push_back(r);
      ui::testing::FileDialogAnswer answer;
      if (!path.empty()) {
        answer.code = ui::dlgid::kOk;
        answer.paths = {path};
      }
      return answer;
    });
  }
  void ListEncoding(int id) {
    const fs::path path = dir_ / "program" / "encoding" / ("e" + std::to_string(id) + ".enc");
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // on disk before AddFile reads it. The header carries the id and the name, \"Listed <id>\",
    // that the list shows.
    std::ofstream(path) << "%%SERIVOX ENCODING: " << id << "; Listed " << id << "\nA 65\n";
    ASSERT_TRUE(g_EncodingList.AddFile(path.c_str()));
  }
  // A font in Names mode under its own imported encoding.
  FCHART* OpenImported() {
    // An encoding of the font's own is a custom_encoding together with encoding_id 0; the Save
    // Encoding command needs both. The font name is set because the proposed encoding name is
    // built from it.
    auto font = LetterFont("Sample");
    SetString(&font->info.font_name, "Sample-Regular");
    font->custom_encoding = std::make_unique<ENCODING>();
    font->custom_encoding->SetName(65, "A");
    font->custom_encoding->SetName(66, "B");
    font->encoding_id = 0;
    return Open(AddFont(std::move(font)));
  }

  editorstest::TestProgramFolders folders_;
  fs::path dir_;
  std::vector<std::string> boxes_;
  std::vector<uint32_t> boxFlags_;
  int boxAnswer_ = ui::dlgid::kOk;
  std::vector<ui::testing::FileDialogRequest> requests_;
};

TEST_F(FontChartEncodings, SaveEncodingOfferedOnlyForAnImportedEncodingInNamesMode) {
  FCHART* window = OpenImported();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(Enabled(window, kSaveEncoding));
  FONT* font = window->font();
  // One condition is broken at a time and put back before the next, so each refusal has a single
  // cause. The imported encoding is dropped last because it is not restored.
  font->encoding_id = 1;
  EXPECT_FALSE(Enabled(window, kSaveEncoding)) << "a listed encoding";
  font->encoding_id = 0;
  font->chart_mode = FONT::kIndexMode;
  EXPECT_FALSE(Enabled(window, kSaveEncoding)) << "Index mode";
  font->chart_mode = FONT::kNamesMode;
  font->custom_encoding.reset();
  EXPECT_FALSE(Enabled(window, kSaveEncoding)) << "nothing imported";
  EXPECT_TRUE(Enabled(window, kExpandNames));
  EXPECT_FALSE(Enabled(window, kOpenCMap)) << "Names mode";
}

TEST_F(FontChartEncodings, SaveEncodingProposesTheNextIdAndListsTheFileItWrote) {
  // The ids leave a gap on purpose. The next id is one above the highest, 7 + 1 = 8, not the free
  // 3, and it shows up in the file name, the header and the encoding's name.
  for (int id : {1, 2, 7})
    ListEncoding(id);
  FCHART* window = OpenImported();
  ASSERT_NE(window, nullptr);
  // Taken before the command, so this is also the position at which the new item has to appear.
  const int comboItems = window->bar().encodingCombo()->GetCount();
  const fs::path target = dir_ / "program" / "encoding" / "user8.enc";
  AnswerFileDialog(target.string());
  ui::RouteCommand(window, kSaveEncoding);

  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_FALSE(requests_[0].open);
  EXPECT_EQ(requests_[0].fileName, "user8");
  EXPECT_EQ(requests_[0].defaultExtension, "enc");
  EXPECT_EQ(requests_[0].initialFolder, (dir_ / "program" / "encoding").string() + "/");
  EXPECT_NE(requests_[0].flags & ui::ofn::kOverwritePrompt, 0u);
  ASSERT_FALSE(requests_[0].filters.empty());
  EXPECT_EQ(requests_[0].filters[0].patterns, std::vector<std::string>{"*.enc"});

  const std::string text = FileText(target);
  // Finding the header at position 0 makes this a test of how the file begins, with the rest of
  // the text left free.
  EXPECT_EQ(text.rfind("%%SERIVOX ENCODING: 8; Sample-Regular #8\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nB 66\n"), std::string::npos);
  ASSERT_EQ(g_EncodingList.Count(), 4);
  EXPECT_EQ(g_EncodingList.Entry(3).id, 8);
  EXPECT_STREQ(g_EncodingList.Entry(3).name.Get(), "Sample-Regular #8");
  ASSERT_EQ(window->bar().encodingCombo()->GetCount(), comboItems + 1);
  EXPECT_EQ(window->bar().encodingCombo()->GetLBText(comboItems), "Sample-Regular #8");
  // Saving writes a copy for the list and does not switch the font over to the new entry.
  EXPECT_EQ(window->font()->encoding_id, 0) << "the font keeps its own encoding";
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(FontChartEncodings, SaveEncodingOverAListedFileRenewsItsEntryAndItem) {
  for (int id : {1, 2})
    ListEncoding(id);
  FCHART* window = OpenImported();
  ASSERT_NE(window, nullptr);
  ui::ComboBox* combo = window->bar().encodingCombo();
  const int comboItems = combo->GetCount();
  // The imported encoding takes the first item, so entry i of the list is item i + 1 of the combo
  // box. The checks below rely on that shift.
  ASSERT_EQ(comboItems, 3) << "the imported encoding and the two listed";
  // The file of "Listed 2", its path spelled another way.
  AnswerFileDialog((dir_ / "program" / "encoding" / ".." / "encoding" / "e2.enc").string());
  // The path differs as text from the one ListEncoding added, so the entry can be recognised only
  // by the file it leads to. Comparing strings would leave two entries for one file.
  ui::RouteCommand(window, kSaveEncoding);

  EXPECT_TRUE(boxes_.empty());
  ASSERT_EQ(g_EncodingList.Count(), 2) << "one entry per file";
  EXPECT_STREQ(g_EncodingList.Entry(0).name.Get(), "Listed 1");
  // The entry keeps its place but takes the new id, one above the highest listed, 2 + 1 = 3, even
  // though its own file held id 2.
  EXPECT_EQ(g_EncodingList.Entry(1).id, 3);
  EXPECT_STREQ(g_EncodingList.Entry(1).name.Get(), "Sample-Regular #3");
  ASSERT_EQ(combo->GetCount(), comboItems);
  EXPECT_EQ(combo->GetLBText(1), "Listed 1");
  EXPECT_EQ(combo->GetLBText(2), "Sample-Regular #3");
}

TEST_F(FontChartEncodings, SaveEncodingThatCannotBeWrittenIsReportedAndNotListed) {
  FCHART* window = OpenImported();
  ASSERT_NE(window, nullptr);
  // The folder does not exist and is not made for the occasion, so the write fails. The message
  // has to quote this path exactly.
  const std::string target = (dir_ / "missing" / "user1.enc").string();
  AnswerFileDialog(target);
  ui::RouteCommand(window, kSaveEncoding);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "The encoding could not be written to " + target + ".");
  EXPECT_EQ(g_EncodingList.Count(), 0);

  AnswerFileDialog("");
  ui::RouteCommand(window, kSaveEncoding);
  // The count includes the box from the failed write above, so 1 means that Cancel added none.
  EXPECT_EQ(boxes_.size(), 1u) << "Cancel: nothing";
  EXPECT_EQ(g_EncodingList.Count(), 0);
}

TEST_F(FontChartEncodings, SaveDialogKeepsItselfOpenWithoutAnEncodingName) {
  // No file dialog answerer is set in this test, so DoModal runs the dialog itself and the script
  // works its controls.
  CSaveEncodingDialog dialog("enc", "", ui::ofn::kHideReadOnly | ui::ofn::kEnableTemplate,
                             "Encodings|*.enc||", nullptr);
  dialog.SetInitialFolder((dir_ / "program" / "encoding").string());
  dialog.SetFileName("user3");
  // Goes both ways: it fills the edit control when the dialog opens and holds the accepted text
  // once DoModal has returned.
  dialog.encodingName = "Proposed #3";
  std::string shown;
  bool stayed = false;
  // The first step empties the name and presses OK, which has to be refused with a message. The
  // second step only gets a dialog to work on if it stayed open; it then enters a name and closes
  // it.
  dialog_host::Script script({
      [&] {
        // The control exists only while the dialog is up, so it is looked up inside the step and
        // again in the next one.
        ui::Window* edit = dialog.GetCustomItem(CSaveEncodingDialog::kNameEdit);
        ASSERT_NE(edit, nullptr);
        shown = edit->GetText();
        edit->SetText("");
        dialog.Send(ui::msg::kCommand, ui::dlgid::kOk, 0);
      },
      [&] {
        stayed = ui::IsWindow(&dialog) && !dialog.ended();
        dialog.GetCustomItem(CSaveEncodingDialog::kNameEdit)->SetText("Mine");
        dialog.Send(ui::msg::kCommand, ui::dlgid::kOk, 0);
      },
  });
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk);
  EXPECT_EQ(shown, "Proposed #3");
  EXPECT_TRUE(stayed);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Encoding name is empty");
  EXPECT_NE(boxFlags_[0] & ui::mb::kIconError, 0u);
  EXPECT_EQ(dialog.encodingName, "Mine");
  // The file name was given without an extension; the default \"enc\" is added to it.
  EXPECT_EQ(dialog.GetPathName(), (dir_ / "program" / "encoding" / "user3.enc").string());
}

// A font in the Unicode ranges mode whose glyphs are named after CIDs.
class FontChartCMap : public FontChartEncodings {
 protected:
  FCHART* OpenCIDFont() {
    // The range becomes the first page, and chart_page 0 below selects it, which puts the chart in
    // the mode where Open CMap is offered.
    UNICODERANGE range(0x0000, 0x007F, "Basic Latin");
    g_UnicodeRanges.Append(&range, 1);
    auto font = std::make_unique<FONT>(0);
    SetString(&font->info.full_name, "CIDs");
    // The glyphs start with values 0x30 to 0x32, none of which occurs in the CMap, so an old value
    // left behind cannot be mistaken for an imported one. The first two names differ only in how
    // they spell CID 34.
    AddGlyph(*font, "CID_34", 0x30);
    AddGlyph(*font, "cid34", 0x31);
    AddGlyph(*font, "CID_5", 0x32);
    font->chart_page = 0;
    font->BuildUnicodeCodeMap(0, 0x7F, nullptr);
    return Open(AddFont(std::move(font)));
  }
  std::string WriteCMap() {
    const fs::path path = dir_ / "test.cmp";
    // Codes 0x41 and 0x61 both lead to CID 34, and code 0 leads to CID 5. That covers a CID with
    // two codes and one whose only code is 0.
    std::ofstream(path) << "%!PS-Adobe-3.0 Resource-CMap\n%%BeginResource: CMap (Test)\n"
                           "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                           "3 begincidchar <41> 34 <61> 34 <00> 5 endcidchar endcmap\n";
    return path.string();
  }
  // The question's step: its texts kept, then Yes or No.
  std::function<void()> Answer(bool yes) {
    return [this, yes] {
      auto* d = dynamic_cast<CMsgDlg*>(ui::Window::GetActive());
      ASSERT_NE(d, nullptr);
      // The four texts are joined with bars so that a single comparison covers the wording and
      // both buttons. The field stays empty if no question was asked.
      question_ =
          d->messageText + "|" + d->secondLine + "|" + d->okCaption + "|" + d->cancelCaption;
      d->EndDialog(yes ? ui::dlgid::kOk : ui::dlgid::kCancel);
    };
  }
  std::string question_;
};

TEST_F(FontChartCMap, YesReplacesEveryValueByTheCMapsAndRefreshesTheFont) {
  FCHART* window = OpenCIDFont();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(Enabled(window, kOpenCMap));
  AnswerFileDialog(WriteCMap());
  {
    dialog_host::Script script({Answer(true)});
    ui::RouteCommand(window, kOpenCMap);
  }
  EXPECT_EQ(question_,
            "CMap file was successfully opened. Current Unicode information will be replaced "
            "with the imported data.|Do you want to continue?|&Yes|&No");
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_TRUE(requests_[0].open);
  EXPECT_NE(requests_[0].flags & ui::ofn::kFileMustExist, 0u);
  EXPECT_EQ(requests_[0].defaultExtension, "cmp");
  FONT* font = window->font();
  // Of the two codes for CID 34, only the later one, 0x61, is kept, and it replaces 0x30.
  ASSERT_EQ(font->GetGlyph(0)->UnicodeCount(), 1);
  EXPECT_EQ(font->GetGlyph(0)->GetUnicode(0), 0x61);
  // The name \"cid34\" is not taken for a CID, so this glyph gets nothing from the file and still
  // loses its old 0x31.
  EXPECT_EQ(font->GetGlyph(1)->UnicodeCount(), 0);
  EXPECT_EQ(font->GetGlyph(2)->UnicodeCount(), 0) << "reached only by code 0";
  const auto updates = Received(WMX_UPDATEFONT);
  ASSERT_FALSE(updates.empty());
  EXPECT_EQ(updates.back().wParam, ui::WPARAM(window->fontIndex()));
  EXPECT_EQ(updates.back().lParam, 6);
}

TEST_F(FontChartCMap, NoOrAnUnreadableFileLeavesTheFontAlone) {
  FCHART* window = OpenCIDFont();
  ASSERT_NE(window, nullptr);
  AnswerFileDialog(WriteCMap());
  {
    dialog_host::Script script({Answer(false)});
    ui::RouteCommand(window, kOpenCMap);
  }
  EXPECT_FALSE(question_.empty());
  const fs::path junk = dir_ / "junk.cmp";
  std::ofstream(junk) << "no CMap at all";
  AnswerFileDialog(junk.string());
  // Emptied so that an empty text afterwards proves that the unreadable file led to no question.
  question_.clear();
  {
    // The waiting step would say Yes, so a question asked by mistake would also show up as changed
    // values below.
    dialog_host::Script script({Answer(true)});
    ui::RouteCommand(window, kOpenCMap);
  }
  EXPECT_TRUE(question_.empty()) << "nothing asked";
  FONT* font = window->font();
  EXPECT_EQ(font->GetGlyph(0)->GetUnicode(0), 0x30);
  EXPECT_EQ(font->GetGlyph(1)->GetUnicode(0), 0x31);
  EXPECT_TRUE(Received(WMX_UPDATEFONT).empty());
}

TEST_F(FontChartEncodings, ExpandNamesFileWritesFirstValuesIntoTheUsersCopy) {
  // The table knows A and B but not C, D or E, which lets one run show both what happens to an
  // existing name and how missing ones are added.
  std::ofstream(dir_ / "program" / "mapping" / "STANDARD.NAM")
      << "%%SERIVOX NAMETABLE\n0x0041 A\n0x0042 B\n";
  const std::string programText = FileText(dir_ / "program" / "mapping" / "STANDARD.NAM");
  auto font = LetterFont("Names");  // A..E with their letters' values
  // A gets 0x100, which differs from the 0x41 in the table, so the answer decides which of the two
  // remains.
  font->GetGlyph(0)->ClearUnicodes();
  font->GetGlyph(0)->AddUnicode(0x100);
  font->GetGlyph(3)->ClearUnicodes();  // D: nothing to add
  FCHART* window = Open(AddFont(std::move(font)));
  ASSERT_NE(window, nullptr);

  struct Case {
    int answer;
    uint16_t valueOfA;
  };
  // Cancel has to come first: it checks that the user's file does not exist, and the other two
  // answers create it. No adds the missing names and leaves A at 0x41, while Yes also gives A the
  // font's 0x100.
  for (const Case& c :
       {Case{ui::dlgid::kCancel, 0x41}, Case{ui::dlgid::kNo, 0x41}, Case{ui::dlgid::kYes, 0x100}}) {
    SCOPED_TRACE(c.answer);
    boxAnswer_ = c.answer;
    boxes_.clear();
    ui::RouteCommand(window, kExpandNames);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Replace existing names?");
    // The low four bits of the flags say which buttons the box has; the icon and other options lie
    // above them.
    EXPECT_EQ(boxFlags_.back() & 0xF, ui::mb::kYesNoCancel);
    const fs::path written = dir_ / "user" / "mapping" / "STANDARD.NAM";
    if (c.answer == ui::dlgid::kCancel) {
      EXPECT_FALSE(fs::exists(written));
      continue;
    }
    NAMETABLE table;
    ASSERT_TRUE(table.LoadPath(written.c_str()));
    // FindName gives a negative index for a name that is not there, which must not reach Entry.
    ASSERT_GE(table.FindName("A"), 0);
    EXPECT_EQ(table.Entry(table.FindName("A")).unicode, c.valueOfA);
    EXPECT_EQ(table.Entry(table.FindName("B")).unicode, 0x42);
    ASSERT_GE(table.FindName("C"), 0);
    EXPECT_EQ(table.Entry(table.FindName("C")).unicode, 0x43);
    EXPECT_EQ(table.Entry(table.FindName("E")).unicode, 0x45);
    // D has no Unicode value in the font, so there is nothing to write for it and it stays out of
    // the table.
    EXPECT_LT(table.FindName("D"), 0);
  }
  EXPECT_EQ(FileText(dir_ / "program" / "mapping" / "STANDARD.NAM"), programText)
      << "the program's own file is never written";
}

TEST_F(FontChartEncodings, ExpandNamesFileThatCannotBeWrittenIsReported) {
  // A file where the user's data folder should be: nothing can go under it.
  std::ofstream(dir_ / "user") << "in the way";
  FCHART* window = Open(AddFont(LetterFont("Names")));
  ASSERT_NE(window, nullptr);
  // No lets the command go on to writing, where Cancel would stop it first. The same answer also
  // serves the failure message that follows.
  boxAnswer_ = ui::dlgid::kNo;
  ui::RouteCommand(window, kExpandNames);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1], "The table of glyph names could not be written to " +
                           (dir_ / "user" / "mapping" / "STANDARD.NAM").string() +
                           ". The old table stays as it was.");
}

TEST_F(FontChartEncodings, TheProgramsNamesTableTakesTheNewNamesOnlyOnceTheyAreWritten) {
  NAMETABLE live;
  ASSERT_GE(live.AddEntry("A", 0x41), 0);
  // Puts the program's table back on every way out, including a failed ASSERT. It is declared
  // after `live`, so it is destroyed first and the global pointer never outlives the local table
  // it points to.
  struct Restore {
    NAMETABLE* saved = g_NameTable;
    ~Restore() { g_NameTable = saved; }
  } restore;
  g_NameTable = &live;
  FCHART* window = Open(AddFont(LetterFont("Names")));
  ASSERT_NE(window, nullptr);
  boxAnswer_ = ui::dlgid::kNo;

  // A file where the user's data folder should be: the table cannot be written.
  fs::remove_all(dir_ / "user");
  std::ofstream(dir_ / "user") << "in the way";
  ui::RouteCommand(window, kExpandNames);
  EXPECT_EQ(boxes_.size(), 2u) << "the question and the failure";
  // The new names must not reach the table in memory before the file is written, or the program
  // would go on with names that no file holds.
  EXPECT_EQ(live.Count(), 1) << "the old table stays as it was";
  EXPECT_LT(live.FindName("B"), 0);

  // With the plain file gone the folder can be made, so the same command now succeeds.
  fs::remove(dir_ / "user");
  boxes_.clear();
  ui::RouteCommand(window, kExpandNames);
  EXPECT_EQ(boxes_.size(), 1u) << "only the question";
  // The one entry for A stays and B to E are added, 1 + 4 = 5.
  EXPECT_EQ(live.Count(), 5);
  ASSERT_GE(live.FindName("E"), 0);
  EXPECT_EQ(live.Entry(live.FindName("E")).unicode, 0x45);
}

}  // namespace
