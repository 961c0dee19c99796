// The Preview Options dialog: a sample text file read into the list (empty
// lines, the line and size limits, files that are no text), the Open and
// font dialogs it runs and the folder it remembers, the second line in both
// forms after OK, and Cancel leaving everything as it was.
#include "editors/preview_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "appkit/last_folder.h"
#include "editors/editors_test_support.h"
#include "platform/application.h"
#include "platform/file_dialog.h"
#include "platform/font_dialog.h"
#include "platform/frame.h"
#include "settings/settings_store.h"
#include "support/dialog_host.h"

namespace preview_options_test {

namespace fs = std::filesystem;
namespace testing_ = ui::testing;
using dialog_host::Script;

// Profile section that holds the remembered folder, with the dialog's folder kind as the key. The
// fixture removes that entry before and after each test.
constexpr const char* kFolderSection = "Directories";

// Gives each test its own folder, a main window and a scripted file dialog. A test puts the reply
// in answer_ and later reads from requests_ what the dialog was asked for.
class PreviewOptionsTest : public editorstest::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    // Fixed base units keep the dialog's pixel layout the same whatever fonts the machine has, so
    // clicks land in the same places.
    testing_::SetDialogBaseUnits({6, 13});
    dir_ = fs::temp_directory_path() /
           ("serivox-preview-options-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    // Resolves symbolic links in the temporary path, because tests compare folders as plain
    // strings and the program may report the resolved form.
    dir_ = fs::canonical(dir_);
    ASSERT_TRUE(main_.CreateFrame("Main", ui::ws::kOverlappedWindow, ui::Rect{0, 0, 600, 500}));
    ui::SetMainWindow(&main_);
    AppProfile().Remove(kFolderSection, CPreviewOptions::kFolderKind);
    savedSecondLine_ = g_PreviewSecondLineText;
    // answer_ is read when the dialog is asked for, not now, so a test can set it after SetUp. The
    // function holds a pointer to this fixture, which is why TearDown has to remove it.
    testing_::SetFileDialogAnswerer([this](const testing_::FileDialogRequest& request) {
      requests_.push_back(request);
      return answer_;
    });
  }
  void TearDown() override {
    testing_::SetFileDialogAnswerer(nullptr);
    testing_::SetFontDialogAnswerer(nullptr);
    AppProfile().Remove(kFolderSection, CPreviewOptions::kFolderKind);
    // Writes the removal out, so the entry doesn't come back from the stored settings.
    AppProfile().Flush();
    g_PreviewSecondLineText = savedSecondLine_;
    ui::SetMainWindow(nullptr);
    // The window may not exist, for instance when its creation failed in SetUp.
    if (ui::IsWindow(&main_)) main_.Destroy();
    std::error_code ec;
    // The error code overload doesn't throw when a file can't be removed, so the rest of the
    // teardown still runs.
    fs::remove_all(dir_, ec);
    HeadlessWindowTest::TearDown();
  }

  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    // Binary mode keeps the line ends and zero bytes as given. The temporary stream closes at the
    // end of the statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // A step that clicks a control of the dialog.
  static std::function<void()> Click(CPreviewOptions& dialog, int id) {
    // The control is looked up when the step runs, since the dialog's controls don't exist until
    // the dialog is created. The dialog is held by reference and has to outlive the script.
    return [&dialog, id] {
      ui::Window* control = dialog.GetDlgItem(id);
      ASSERT_NE(control, nullptr) << id;
      const ui::Rect r = control->GetClientRect();
      // Clicks the middle of the control, in the control's own client coordinates.
      testing_::Click(control, {r.Width() / 2, r.Height() / 2});
    };
  }

  ui::Application app_;
  ui::FrameWindow main_;
  fs::path dir_;
  std::string savedSecondLine_;
  testing_::FileDialogAnswer answer_;
  std::vector<testing_::FileDialogRequest> requests_;
};

// Numbered lines "line 1" .. "line n", each ended by a line feed.
std::string NumberedLines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i)
    text += "line " + std::to_string(i) + "\n";
  return text;
}

// ---------------------------------------------------------------------------
// Reading a sample text file

TEST_F(PreviewOptionsTest, FileLinesBecomeSamplesWithoutEmptyLinesAndWithinTheLimits) {
  const std::string longLine(1500, 'w');
  // A line keeps at most 1023 bytes: of 1500 "w" the other 477 are dropped, not carried into a new
  // sample. The zero byte case passes its length of 15 explicitly, as a string built from the bare
  // literal would end at the zero. A last line without a line end, like "three", still gets CR LF.
  struct Case {
    const char* what;
    std::string bytes;
    std::string samples;
  } cases[] = {
      {"empty lines dropped, order kept", "one\n\ntwo\n\n\nthree", "one\r\ntwo\r\nthree\r\n"},
      {"CR LF and CR line ends", "one\r\n\r\ntwo\rthree\r\n", "one\r\ntwo\r\nthree\r\n"},
      {"blanks are text", " \nx\n", " \r\nx\r\n"},
      {"a long line is cut and not split", longLine + "\nafter\n",
       std::string(1023, 'w') + "\r\nafter\r\n"},
      {"lines with a zero byte are no text", std::string("ok\nbi\0nary\nok2\n", 15),
       "ok\r\nok2\r\n"},
      {"an empty file", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPreviewOptions dialog(&main_);
    // Old samples are put in first, so the empty file case shows that reading replaces the list
    // and doesn't add to it.
    dialog.sampleTexts = "previous\r\n";
    EXPECT_TRUE(dialog.ReadTextFile(Write("samples.txt", c.bytes).string()));
    EXPECT_EQ(dialog.sampleTexts, c.samples);
  }
}

TEST_F(PreviewOptionsTest, ReadingStopsAfterTenThousandLines) {
  struct Case {
    int lines;
    const char* last;
  } cases[] = {{10000, "line 10000\r\n"}, {10001, "line 10000\r\n"}, {25000, "line 10000\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    CPreviewOptions dialog(&main_);
    ASSERT_TRUE(dialog.ReadTextFile(Write("many.txt", NumberedLines(c.lines)).string()));
    const std::string& s = dialog.sampleTexts;
    size_t samples = 0;
    // Counts line ends, moving 2 characters past each CR LF so that none is counted twice.
    for (size_t at = s.find("\r\n"); at != std::string::npos; at = s.find("\r\n", at + 2))
      ++samples;
    EXPECT_EQ(samples, 10000u);
    EXPECT_EQ(s.substr(s.size() - std::string(c.last).size()), c.last);
  }
  // Empty lines count as lines read: ten thousand of them leave no room.
  CPreviewOptions dialog(&main_);
  ASSERT_TRUE(
      dialog.ReadTextFile(Write("blank.txt", std::string(10000, '\n') + "late\n").string()));
  EXPECT_EQ(dialog.sampleTexts, "");
}

TEST_F(PreviewOptionsTest, FilesThatAreNoTextLeaveTheSamplesEmptyQuickly) {
  // A gigabyte of zeros (sparse, costing no disk), a pipe no one writes to,
  // a folder and a missing file.
  const fs::path huge = dir_ / "huge.txt";
  { std::ofstream(huge, std::ios::binary) << ""; }
  // Growing the file by its size alone writes no data; the new bytes read as zeros.
  fs::resize_file(huge, uintmax_t(1) << 30);
  const fs::path pipe = dir_ / "pipe.txt";
  // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a plain
  // open would hang the test.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    const char* what;
    fs::path path;
    // The expected return value: true for the huge file, which can be opened but holds no text,
    // false for paths that are not regular files or don't exist.
    bool opened;
  } cases[] = {
      {"huge file of zeros", huge, true},
      {"named pipe", pipe, false},
      {"folder", dir_, false},
      {"missing", dir_ / "none.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPreviewOptions dialog(&main_);
    dialog.sampleTexts = "previous\r\n";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dialog.ReadTextFile(c.path.string()), c.opened);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The samples are cleared even when the file could not be opened.
    EXPECT_EQ(dialog.sampleTexts, "");
  }
}

TEST_F(PreviewOptionsTest, TheShippedStarterListReadsAsSamples) {
  // Where the program reads it from: "data/preview.txt" in its folder.
  CPreviewOptions dialog(&main_);
  ASSERT_TRUE(dialog.ReadTextFile(std::string(SERIVOX_DATA_DIR) + "data/preview.txt"));
  std::vector<std::string> samples;
  // Cuts the list at each CR LF. The search result is stored inside the condition, and text after
  // the last CR LF would not be counted.
  for (size_t at = 0, end; (end = dialog.sampleTexts.find("\r\n", at)) != std::string::npos;
       at = end + 2)
    samples.push_back(dialog.sampleTexts.substr(at, end - at));
  // Three alphabet and digit lines, 26 capital, 26 small letter and 10 digit samples make 65. The
  // small letter group therefore starts at index 3 + 26 = 29.
  ASSERT_EQ(samples.size(), 3u + 26 + 26 + 10);
  EXPECT_EQ(samples[0], "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(samples[1], "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(samples[2], "0123456789");
  EXPECT_EQ(samples[3], "HHAHOHOAOO");
  EXPECT_EQ(samples[29], "nnanonoaoo");
  EXPECT_EQ(samples.back(), "11910100900");
}

// ---------------------------------------------------------------------------
// The buttons

TEST_F(PreviewOptionsTest, OpenStartsInTheRememberedFolderReadsTheFileAndRemembersItsFolder) {
  fs::create_directories(dir_ / "earlier");
  fs::create_directories(dir_ / "texts");
  // Takes the path of a file but remembers its folder, so old.txt need not exist.
  SaveLastFolder((dir_ / "earlier" / "old.txt").string(), CPreviewOptions::kFolderKind);
  const fs::path file = dir_ / "texts" / "samples.txt";
  std::ofstream(file, std::ios::binary) << "AV\n\nTo\n";
  answer_ = {ui::dlgid::kOk, {file.string()}, 0};

  CPreviewOptions dialog(&main_);
  dialog.fontName = "Face";
  dialog.sampleTexts = "typed before\r\n";
  std::string shown;
  // The list is read between the two clicks, while the dialog is still open; after OK there is no
  // box left to ask.
  Script script({Click(dialog, CPreviewOptions::kOpenButton),
                 [&] { shown = dialog.GetDlgItemText(CPreviewOptions::kSampleTexts); },
                 Click(dialog, ui::dlgid::kOk)});
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk);

  ASSERT_EQ(requests_.size(), 1u);
  const testing_::FileDialogRequest& r = requests_[0];
  EXPECT_TRUE(r.open);
  EXPECT_EQ(r.defaultExtension, "txt");
  // Masked, so the test demands these two flags and leaves the dialog free to set others.
  EXPECT_EQ(r.flags & (ui::ofn::kHideReadOnly | ui::ofn::kFileMustExist),
            ui::ofn::kHideReadOnly | ui::ofn::kFileMustExist);
  // The remembered folder comes back with a slash at its end.
  EXPECT_EQ(r.initialFolder, (dir_ / "earlier").string() + "/");
  ASSERT_EQ(r.filters.size(), 1u);
  EXPECT_EQ(r.filters[0].text, "Sample text files (*.txt)");
  EXPECT_EQ(r.filters[0].patterns, std::vector<std::string>{"*.txt"});
  EXPECT_EQ(std::string(LoadLastFolder(CPreviewOptions::kFolderKind)),
            (dir_ / "texts").string() + "/");

  // The opened file replaces the earlier text in the box, without its empty line, and OK then
  // copies the box into the member.
  EXPECT_EQ(shown, "AV\r\nTo\r\n");
  EXPECT_EQ(dialog.sampleTexts, "AV\r\nTo\r\n");
  EXPECT_EQ(dialog.fontName, "Face");
}

TEST_F(PreviewOptionsTest, SelectAsksForAFaceOnlyStartingFromTheBoxAndFillsTheBox) {
  // An answer without a value stands for a cancelled font dialog, which must leave the box as it
  // was.
  struct Case {
    const char* what;
    std::optional<testing_::FontChoice> answer;
    const char* after;
  } cases[] = {
      {"chosen", testing_::FontChoice{ui::FontDescription{0, 400, false, "Chosen Face"}, 80},
       "Chosen Face"},
      {"cancelled", std::nullopt, "Typed Face"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<ui::FontDescription, uint32_t>> asked;
    // Refers to locals of this pass, so each pass installs its own function before its dialog
    // runs.
    testing_::SetFontDialogAnswerer([&](const ui::FontDescription& initial, uint32_t flags) {
      asked.emplace_back(initial, flags);
      return c.answer;
    });
    CPreviewOptions dialog(&main_);
    dialog.fontName = "Given Face";
    std::string shown;
    // The box is changed from "Given Face" first, so the face in the request shows whether the
    // dialog starts from the box or from the member.
    Script script({[&] { dialog.SetDlgItemText(CPreviewOptions::kFontName, "Typed Face"); },
                   Click(dialog, CPreviewOptions::kSelectFontButton),
                   [&] { shown = dialog.GetDlgItemText(CPreviewOptions::kFontName); },
                   Click(dialog, ui::dlgid::kOk)});
    EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first.face, "Typed Face");
    // The starting size is 80 tenths of a point, that is 8 points, turned into a font height.
    EXPECT_EQ(asked[0].first.height, ui::FontHeightOfTenths(80));
    const uint32_t wanted = ui::cf::kInitFromDescription | ui::cf::kNoStyleSel | ui::cf::kNoSizeSel;
    EXPECT_EQ(asked[0].second & wanted, wanted);
    EXPECT_EQ(shown, c.after);
    EXPECT_EQ(dialog.fontName, c.after);
  }
}

// ---------------------------------------------------------------------------
// OK and Cancel

TEST_F(PreviewOptionsTest, OkStoresTheSecondLineEscapedOrAsEightBitTextAndHandsItBackWide) {
  // With unicodeStrings, U+0416 is stored as a backslash and four hexadecimal digits, while U+00E9
  // fits one byte and stays E9. U+1F600 becomes the halves d83d and de00; after 1023 letters they
  // would make 1025 units, over the limit of 1024, so both are left out. Without it, a character
  // above 255 turns into one question mark. In the last case E9 is followed by "t", which is no
  // valid UTF-8 sequence, so each byte is read as the character with its value.
  struct Case {
    const char* what;
    bool unicode;
    std::string typed;  // UTF-8, as the box holds it
    std::string stored;
    std::u16string wide;
  } cases[] = {
      {"unicode: above 255 escaped", true, "A\xD0\x96\xC3\xA9", "A\\0416\xE9", u"A\u0416\u00E9"},
      {"unicode: hexadecimal in lower case", true, "\xE2\x82\xAC", "\\20ac", u"\u20AC"},
      {"8-bit: stored exactly as typed", false, "x\\0416 caf\xC3\xA9", "x\\0416 caf\xE9",
       u"x\\0416 caf\u00E9"},
      {"8-bit: no byte for a character above 255", false, "A\xD0\x96", "A?", u"A?"},
      {"unicode: at most 1024 characters", true, std::string(1100, 'a'), std::string(1024, 'a'),
       std::u16string(1024, u'a')},
      {"8-bit: at most 1024 characters", false, std::string(1100, 'b'), std::string(1024, 'b'),
       std::u16string(1024, u'b')},
      {"unicode: past 0xFFFF as two escaped halves", true, "\xF0\x9F\x98\x80", "\\d83d\\de00",
       u"\U0001F600"},
      {"unicode: a pair that does not fit is left out whole", true,
       std::string(1023, 'c') + "\xF0\x9F\x98\x80", std::string(1023, 'c'),
       std::u16string(1023, u'c')},
      {"8-bit: one question mark for a character past 0xFFFF", false, "\xF0\x9F\x98\x80x", "?x",
       u"?x"},
      {"bytes that are no UTF-8 read as their own characters", true, "\xE9t\xE9", "\xE9t\xE9",
       u"\u00E9t\u00E9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A value that no case expects, so a match proves that OK stored the line.
    g_PreviewSecondLineText = "before";
    CPreviewOptions dialog(&main_);
    dialog.unicodeStrings = c.unicode;
    Script script({[&] { dialog.SetDlgItemText(CPreviewOptions::kSecondLine, c.typed); },
                   Click(dialog, ui::dlgid::kOk)});
    EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk);
    EXPECT_EQ(g_PreviewSecondLineText, c.stored);
    // Built from the bare pointer, so the string ends at the first zero unit.
    EXPECT_EQ(std::u16string(dialog.secondLineWide.data()), c.wide);
    // Even a full line of 1024 units, at indexes 0 to 1023, leaves the last place for the closing
    // zero.
    EXPECT_EQ(dialog.secondLineWide[1024], 0);
  }
}

TEST_F(PreviewOptionsTest, TheBoxShowsTheStoredLineAsCharactersAndAnUntouchedOkKeepsIt) {
  // The result must be the same in both modes, as nothing was typed.
  for (bool unicode : {false, true}) {
    SCOPED_TRACE(unicode);
    g_PreviewSecondLineText = "caf\xE9 \\0416";
    CPreviewOptions dialog(&main_);
    dialog.unicodeStrings = unicode;
    std::string shown;
    Script script({[&] { shown = dialog.GetDlgItemText(CPreviewOptions::kSecondLine); },
                   Click(dialog, ui::dlgid::kOk)});
    EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk);
    // The byte E9 is shown as its character, but the escape stays as its five typed characters and
    // is not turned into U+0416, neither in the box nor in the wide form.
    EXPECT_EQ(shown, "caf\xC3\xA9 \\0416");
    EXPECT_EQ(g_PreviewSecondLineText, "caf\xE9 \\0416");
    EXPECT_EQ(std::u16string(dialog.secondLineWide.data()), u"caf\u00E9 \\0416");
  }
}

TEST_F(PreviewOptionsTest, SampleTextsShowAsCharactersAndComeBackAsEightBitText) {
  // The samples are kept in 8-bit form and shown as UTF-8, so E9 becomes C3 A9 in the box and E9
  // again after OK. A typed U+0416 has no byte of its own and comes back as its escape.
  struct Case {
    const char* what;
    std::string given;  // 8-bit
    std::string shown;  // UTF-8
    std::string typed;  // UTF-8; empty: the box left as shown
    std::string after;
  } cases[] = {
      {"untouched", "caf\xE9\r\nAV", "caf\xC3\xA9\r\nAV", "", "caf\xE9\r\nAV"},
      {"typed above 255: its escape", "", "", "A\xD0\x96\r\n\xC3\xA9", "A\\0416\r\n\xE9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPreviewOptions dialog(&main_);
    dialog.sampleTexts = c.given;
    std::string shown;
    Script script({[&] {
                     // Read before any typing, so it holds what the dialog itself put into the
                     // box.
                     shown = dialog.GetDlgItemText(CPreviewOptions::kSampleTexts);
                     if (!c.typed.empty())
                       dialog.SetDlgItemText(CPreviewOptions::kSampleTexts, c.typed);
                   },
                   Click(dialog, ui::dlgid::kOk)});
    EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(dialog.sampleTexts, c.after);
  }
}

TEST_F(PreviewOptionsTest, CancelChangesNothing) {
  const fs::path file = Write("samples.txt", "opened\n");
  answer_ = {ui::dlgid::kOk, {file.string()}, 0};
  // Gives a face other than the one set below, so a choice that got past Cancel would show in
  // fontName.
  testing_::SetFontDialogAnswerer([](const ui::FontDescription&, uint32_t) {
    return std::optional<testing_::FontChoice>(
        testing_::FontChoice{ui::FontDescription{0, 400, false, "Other Face"}, 80});
  });
  g_PreviewSecondLineText = "second";
  CPreviewOptions dialog(&main_);
  dialog.unicodeStrings = true;
  dialog.fontName = "Face";
  dialog.sampleTexts = "one\r\ntwo";
  // Changes the second line, the samples and the face before cancelling, so that each of them has
  // something to lose.
  Script script({[&] { dialog.SetDlgItemText(CPreviewOptions::kSecondLine, "\xD0\x96 typed"); },
                 Click(dialog, CPreviewOptions::kOpenButton),
                 Click(dialog, CPreviewOptions::kSelectFontButton),
                 Click(dialog, ui::dlgid::kCancel)});
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kCancel);
  // Proves that the Open step really ran, so the unchanged samples are not just the result of a
  // click that missed.
  EXPECT_EQ(requests_.size(), 1u);
  EXPECT_EQ(g_PreviewSecondLineText, "second");
  EXPECT_EQ(dialog.fontName, "Face");
  EXPECT_EQ(dialog.sampleTexts, "one\r\ntwo");
  // The wide form is filled on OK, so after Cancel it is still empty.
  EXPECT_EQ(dialog.secondLineWide[0], 0);
}

}  // namespace preview_options_test
