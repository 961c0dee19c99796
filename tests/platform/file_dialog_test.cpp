// The common dialogs driven as a user drives them, in a scratch folder: the
// file dialog's custom area and its notices, filters, the default extension,
// the existence checks and the overwrite prompt, several files at once,
// moving between folders; the colour and font dialogs by input; and the
// answer hooks that callers' tests use instead.
#include "platform/file_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/color_dialog.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/font_dialog.h"
#include "platform/message_box.h"
#include "platform/window_testing.h"
#include "support/control_host.h"
#include "support/dialog_host.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
namespace msg = ui::msg;
namespace vk = ui::vk;
namespace ofn = ui::ofn;
namespace cdn = ui::cdn;
namespace filedlg = ui::filedlg;
namespace dlgitem = ui::dlgitem;
namespace testing_ = ui::testing;
using dialog_host::Press;
using dialog_host::PressWith;
using dialog_host::Script;
using ui::LPARAM;
using ui::LRESULT;
using ui::Point;
using ui::Rect;
using ui::Window;
using ui::WPARAM;

// Types ASCII text into the focused control key by key.
void Type(const std::string& text) {
  for (char c : text) {
    if (c >= 'a' && c <= 'z') {
      // Letter keys carry the code of the capital letter, so 'a' is sent as 'A' (97 - 97 + 65 =
      // 65) without Shift. Capitals send the same code with Shift held.
      Press(uint32_t(c - 'a' + 'A'));
    } else if (c >= 'A' && c <= 'Z') {
      PressWith(vk::kShift, uint32_t(c));
    } else if (c >= '0' && c <= '9') {
      Press(uint32_t(c));
    } else if (c == '.') {
      Press(vk::kOemPeriod);
    } else if (c == '/') {
      Press(vk::kOem2);
    } else if (c == ' ') {
      Press(vk::kSpace);
    } else if (c == '*') {
      Press(vk::kMultiply);
    } else if (c == '-') {
      Press(vk::kOemMinus);
    } else {
      // This failure does not stop the loop: the character is skipped and the rest is still typed.
      // Quotes, underscores and letters outside ASCII have no key here, so tests that need them
      // set the field's text directly.
      ADD_FAILURE() << "no key for " << c;
    }
  }
}

// Focuses a control of the dialog (its text selected whole) and types.
void TypeInto(ui::Dialog& dialog, int id, const std::string& text) {
  Window* control = dialog.GetDlgItem(id);
  // A failed ASSERT leaves just this helper; the calling step runs on. The same holds for the
  // other helpers below that return void.
  ASSERT_NE(control, nullptr) << id;
  // With an empty text the call does nothing but move the focus, which is how tests reach the type
  // list before pressing arrow keys.
  dialog.GotoDlgCtrl(control);
  Type(text);
}

ui::ListBox* FileList(ui::Dialog& dialog) {
  // The cast gives null both when the control is missing and when it is of another class.
  // ListTexts takes null as an empty list, while ClickItem fails on it.
  return dynamic_cast<ui::ListBox*>(dialog.GetDlgItem(filedlg::kFileList));
}

std::vector<std::string> ListTexts(ui::ListBox* list) {
  std::vector<std::string> texts;
  if (!list) return texts;
  // The texts keep the list's own order, so comparing the result with a literal vector checks
  // sorting as well as content.
  for (int i = 0; i < list->GetCount(); ++i)
    texts.push_back(list->GetItemText(i));
  return texts;
}

// Clicks the list's item of that text (with Ctrl held when asked); a second
// click at once makes a double click.
void ClickItem(ui::Dialog& dialog, const std::string& text, bool control = false,
               bool twice = false) {
  ui::ListBox* list = FileList(dialog);
  ASSERT_NE(list, nullptr);
  // The search starts before the first item and wants the whole text. Folders are listed with a
  // trailing slash, so the folder sub is found as "sub/".
  const int at = list->FindStringExact(-1, text);
  ASSERT_GE(at, 0) << text;
  Rect r;
  ASSERT_TRUE(list->GetItemRect(at, &r));
  // The point lies in the list's own coordinates, 5 pixels in from the item's left edge and
  // halfway down its row.
  const Point p{r.left + 5, (r.top + r.bottom) / 2};
  // Ctrl goes down before the click and up after it, so that the list sees it held during the
  // click and later input is not affected. The fixture runs on a manual clock that nothing in
  // these tests moves forward, so two clicks in a row lie close enough for a double click.
  if (control) testing_::KeyDown(vk::kControl);
  testing_::Click(list, p);
  if (twice) testing_::Click(list, p);
  if (control) testing_::KeyUp(vk::kControl);
}

void ClickButton(ui::Dialog& dialog, int id) {
  // The id is looked up among the controls of the dialog passed in. A button of the custom area is
  // therefore reached by passing the area itself, as the first custom area test does.
  Window* button = dialog.GetDlgItem(id);
  ASSERT_NE(button, nullptr) << id;
  // The client rectangle starts at the button's own corner, so half its width and half its height
  // give the middle in the coordinates the click takes.
  const Rect c = button->GetClientRect();
  testing_::Click(button, Point{c.Width() / 2, c.Height() / 2});
}

void Touch(const fs::path& path) {
  // The stream creates files but not folders, so the parent folder has to exist before the call.
  // An existing file is cut down to this one byte.
  std::ofstream(path) << "x";
}

// Filter indexes count from 1: 1 is all fonts, 2 is *.vfb, 3 is *.pfb and 4 is all files. Tests
// that set or check an index with this filter depend on the order of the pairs.
constexpr const char* kFontFilter =
    "All Font Files|*.vfb;*.pfb;*.ttf|Serivox (*.vfb)|*.vfb|Type 1 (*.pfb)|*.pfb|"
    "All files (*.*)|*.*||";

class FileDialogTest : public fixtures::ScratchFolderTest {
 protected:
  // The base class goes first because it provides dir_, which the files below are made in. The
  // platform is reset before the clock, the units and the answerer are set, so that the reset
  // cannot undo them.
  void SetUp() override {
    ScratchFolderTest::SetUp();
    testing_::ResetPlatform();
    testing_::UseManualClock();
    // With a base of 6 by 13 pixels, a dialog unit is 6/4 pixels wide and 13/8 high. Fixing it
    // makes the pixel sizes in the layout tests the same on any machine.
    testing_::SetDialogBaseUnits({6, 13});
    // Message boxes are answered here instead of waiting for input, and each text is kept so that
    // tests can count the questions and read them. Boxes of the Yes/No type get boxAnswer_; the
    // others get OK.
    ui::testing::SetMessageBoxAnswerer(
        [this](const std::string& text, const std::string&, uint32_t flags) {
          boxes_.push_back(text);
          if ((flags & ui::mb::kTypeMask) == ui::mb::kYesNo) return boxAnswer_;
          return ui::dlgid::kOk;
        });
    // Each file serves a check: B.PFB is in capitals so that the filters must ignore case,
    // notes.txt belongs to no font type, and .hidden.vfb matches *.vfb but must stay out of the
    // list.
    Touch(dir_ / "a.vfb");
    Touch(dir_ / "B.PFB");
    Touch(dir_ / "notes.txt");
    // Both levels are made in one call, and this has to come before inner.vfb is written into the
    // upper one.
    fs::create_directories(dir_ / "sub" / "deeper");
    Touch(dir_ / "sub" / "inner.vfb");
    Touch(dir_ / ".hidden.vfb");
  }
  void TearDown() override {
    // The message box answerer holds a pointer to this fixture, so the platform is reset while the
    // fixture still exists.
    testing_::ResetPlatform();
    ScratchFolderTest::TearDown();
  }
  // Joins a name, or a relative path such as "sub/x.vfb", to the scratch folder, giving the
  // absolute form in which the dialog reports its results.
  std::string In(const std::string& name) const { return (dir_ / name).string(); }

  // Texts of the message boxes shown so far, in order. Tests that loop over cases clear it at the
  // start of each case.
  std::vector<std::string> boxes_;
  // The answer given to Yes/No questions. It starts as Yes, and tests about refusing set it before
  // running the dialog.
  int boxAnswer_ = ui::dlgid::kYes;
};

// ---------------------------------------------------------------------------
// Filters and names.

TEST(FileFilterTest, FilterStringsSplitIntoTextsAndPatterns) {
  struct Case {
    const char* filter;
    std::vector<ui::FileFilter> expected;
  };
  // The second case gives two types: the bars part text from patterns, the semicolons part the
  // three patterns, and the blank before *.ttf is dropped. A text with no pattern after it, as in
  // "Texts only|", yields no type.
  const Case cases[] = {
      {"Serivox (*.vfb)|*.vfb||", {{"Serivox (*.vfb)", {"*.vfb"}}}},
      {"Fonts|*.vfb;*.pfb; *.ttf|All|*.*||",
       {{"Fonts", {"*.vfb", "*.pfb", "*.ttf"}}, {"All", {"*.*"}}}},
      {"No end|*.a", {{"No end", {"*.a"}}}},  // without the closing bars
      {"Empty||Then|*.b||", {}},              // an empty pair ends the list
      {"Texts only|", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const std::vector<ui::FileFilter> got = ui::ParseFileFilters(c.filter);
    // The sizes are compared with ASSERT because the loop below indexes both vectors by the same
    // i.
    ASSERT_EQ(got.size(), c.expected.size()) << c.filter;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.expected[i].text) << c.filter;
      EXPECT_EQ(got[i].patterns, c.expected[i].patterns) << c.filter;
    }
  }
}

TEST(FileFilterTest, PatternsMatchNamesIgnoringCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // A star stands for any run of characters, even an empty one, and a question mark for exactly
  // one, so "a.pf" fails against "*.pf?". "*.*" also takes names without a dot, such as README.
  // The case "*a*a*.b" needs a matcher that can try a star at several lengths, and "a*b*c" must
  // fail on "ab" because no c follows.
  const Case cases[] = {
      {"font.vfb", "*.vfb", true},
      {"FONT.VFB", "*.vfb", true},
      {"font.vfb.bak", "*.vfb", false},
      {"README", "*.*", true},
      {"README", "*", true},
      {"a.pfa", "*.pf?", true},
      {"a.pf", "*.pf?", false},
      {"x.ps", "*.pfa", false},
      {"Grüße.vfb", "*.VFB", true},
      {"my font.otf", "my*.otf", true},
      {"aaa.b", "*a*a*.b", true},
      {"ab", "a*b*c", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::MatchesFilePattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST(FileFilterTest, FileNameFieldSplitsQuotedNames) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  };
  // Text without quotes is one name: blanks at its ends go, those inside stay. With quotes each
  // quoted part is a name, a missing closing quote lets the name run to the end, and an empty pair
  // of quotes yields nothing.
  const Case cases[] = {
      {"  plain name.vfb ", {"plain name.vfb"}},
      {"\"my font.vfb\" \"Grüße ñ.vfb\"", {"my font.vfb", "Grüße ñ.vfb"}},
      {"\"one.vfb\"", {"one.vfb"}},
      {"\"unclosed.vfb", {"unclosed.vfb"}},
      {"", {}},
      {"\"\" \"x\"", {"x"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::SplitFileNames(c.text), c.names) << c.text;
}

// ---------------------------------------------------------------------------
// The custom area.

ui::DialogTemplate FontNameArea() {
  ui::DialogTemplate t;
  // The area is placed inside the file dialog as a child window, so the template asks for the
  // child style rather than for a window of its own.
  t.style = ui::ws::kChild;
  t.units = {0, 0, 280, 60};
  // The numbers are ids that the tests look controls up by: 1153 is the read-only field for the
  // name, and the first tab stop here, 1624 a label that gets its text at the start, and 1625 the
  // button.
  t.items = {
      dlgitem::GroupBox("", 1119, {7, 0, 267, 56}),
      dlgitem::Label("Font &name:", 1598, {14, 10, 50, 8}),
      dlgitem::EditBox(1153, {66, 8, 200, 12}, ui::es::kReadOnly),
      dlgitem::Label("Type 1 options:", 1624, {14, 24, 200, 8}),
      dlgitem::PushButton("Options", 1625, {220, 22, 46, 14}),
      dlgitem::Label("TT/OTF options:", 1626, {14, 38, 200, 8}),
  };
  return t;
}

// A file dialog that shows the name of the selected file in its area, as the
// program's font dialogs do, and records every notice.
class NamingDialog : public ui::FileDialog {
 public:
  using FileDialog::FileDialog;

  // One line for each notice, in order of arrival, so that one comparison checks both which
  // notices came and their sequence.
  std::vector<std::string> log;
  bool areaReadyAtInit = false;

 protected:
  void OnInitDone() override {
    // Checks from inside the notice that the area and its controls already exist, since overrides
    // like this one fill them in at this point.
    areaReadyAtInit = customArea() != nullptr && GetCustomItem(1153) != nullptr;
    log.push_back("init");
    if (Window* line = GetCustomItem(1624)) line->SetText("Type 1 options: decompose; ");
  }
  void OnFileNameChange() override {
    // During the run GetPathName gives the whole path of the file just selected. The stem drops
    // folder and extension, so B.PFB shows as "B".
    log.push_back("select " + GetPathName());
    if (Window* name = GetCustomItem(1153)) name->SetText(fs::path(GetPathName()).stem().string());
  }
  void OnFolderChange() override { log.push_back("folder " + currentFolder()); }
  void OnTypeChange() override { log.push_back("type " + std::to_string(GetFilterIndex())); }
  bool OnCommand(int id, int code, Window* control) override {
    // Clicks on the area's button arrive at the file dialog's own OnCommand. Returning true marks
    // the command as handled; all others are passed on to the base class.
    if (id == 1625 && code == ui::bn::kClicked) {
      log.push_back("options");
      return true;
    }
    return FileDialog::OnCommand(id, code, control);
  }
};

TEST_F(FileDialogTest, CustomAreaGetsInitAndSelectionChangeNotices) {
  NamingDialog dialog(true, "vfb", "", ofn::kHideReadOnly | ofn::kFileMustExist, kFontFilter);
  dialog.SetInitialFolder(dir_.string());
  dialog.SetCustomTemplate(FontNameArea());
  Rect list, area, client;
  std::string shownName;
  int tabbedTo = 0;
  // DoModal does not return until the dialog closes, so the input is prepared beforehand as steps
  // that run one after another inside it. The steps write to locals by reference, and the checks
  // on those follow once DoModal is back.
  Script script({
      [&] {
        // Both rectangles are in the dialog's client coordinates, so they can be compared with
        // each other and with the client rectangle. They are read during the run, while the
        // windows exist.
        list = FileList(dialog)->GetRectInParent();
        area = dialog.customArea()->GetRectInParent();
        client = dialog.GetClientRect();
        ClickItem(dialog, "a.vfb");
      },
      [&] { ClickItem(dialog, "B.PFB"); },
      [&] {
        // The field is read one step after the click on B.PFB, when the selection notice has been
        // handled and has filled it.
        shownName = dialog.GetCustomItem(1153)->GetText();
        // Tab goes on from the standard controls into the area's.
        dialog.GotoDlgCtrl(dialog.GetDlgItem(ui::dlgid::kCancel));
        Press(vk::kTab);
      },
      [&] {
        // Press puts the key in the queue, so the focus moves after the step that pressed Tab has
        // ended. It can be read no earlier than here.
        tabbedTo = Window::GetFocus() ? Window::GetFocus()->id() : 0;
        ClickButton(*dialog.customArea(), 1625);
      },
      [&] { Press(vk::kEscape); },
  });
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kCancel);
  // Shows that the closing Esc step was reached, so the result comes from that and not from a
  // dialog that ended early.
  EXPECT_TRUE(script.done());
  EXPECT_TRUE(dialog.areaReadyAtInit);
  // The opening folder is reported once, after init, and each click gives one selection notice. No
  // "type" line appears because the filter is never changed in this run.
  const std::vector<std::string> expected = {"init", "folder " + dir_.string(),
                                             "select " + In("a.vfb"), "select " + In("B.PFB"),
                                             "options"};
  EXPECT_EQ(dialog.log, expected);
  EXPECT_EQ(shownName, "B");
  EXPECT_EQ(tabbedTo, 1153);  // the area's first tab stop
  // The area lies under the standard controls, and the dialog grew by its
  // height (60 units of 13/8 pixels).
  EXPECT_GE(area.top, list.bottom);
  EXPECT_EQ(area.bottom, client.bottom);
  // 60 * 13 / 8 is 97.5, which is rounded up to 98.
  EXPECT_EQ(area.Height(), 98);
  EXPECT_EQ(dialog.GetPathName(), "");  // cancelled
}

// A caller's own area object gets the notify messages with their records.
class RecordingArea : public ui::Dialog {
 public:
  // Code and path of each notify message, in order of arrival. The path goes into a string of its
  // own, so it can still be compared after the dialog has closed.
  std::vector<std::pair<int32_t, std::string>> notices;
  // How many accept notices are still to be refused. It counts down to zero, after which names are
  // let through.
  int refuseFileOk = 0;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kNotify) {
      // For this message lParam is a pointer to the record. The cast is made for every notify
      // message that reaches the area, so whatever sends one here must pass a FileDialogNotify.
      const auto* n = reinterpret_cast<const ui::FileDialogNotify*>(lParam);
      notices.emplace_back(n->header.code, n->path);
      if (n->header.code == cdn::kFileOk && refuseFileOk > 0) {
        --refuseFileOk;
        // A result other than zero keeps the file dialog open, whereas the zero below lets it go
        // on. Messages of other kinds go to the base class, so the area still works as a dialog.
        return 1;
      }
      return 0;
    }
    return Dialog::WindowProc(message, wParam, lParam);
  }
};

TEST_F(FileDialogTest, CallerAreaGetsNotifyRecordsAndMayRefuseTheName) {
  ui::FileDialog dialog(true, "vfb", "", ofn::kHideReadOnly | ofn::kFileMustExist, kFontFilter);
  dialog.SetInitialFolder(dir_.string());
  RecordingArea area;
  // One refusal: the first Enter leaves the dialog open with its selection intact, and the second
  // closes it. This is why the expected list ends with two accept notices for the same path.
  area.refuseFileOk = 1;
  // The area object belongs to the test and supplies the message handling; the template set next
  // supplies the controls inside it.
  dialog.SetCustomArea(&area);
  dialog.SetCustomTemplate(FontNameArea());
  Script script({
      [&] { ClickItem(dialog, "a.vfb"); },
      [&] { Press(vk::kReturn); },  // refused by the area: the dialog stays
      [&] { Press(vk::kReturn); },
  });
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk);
  EXPECT_EQ(dialog.GetPathName(), In("a.vfb"));
  const std::vector<std::pair<int32_t, std::string>> expected = {
      {cdn::kInitDone, dir_.string()}, {cdn::kFolderChange, dir_.string()},
      {cdn::kSelChange, In("a.vfb")},  {cdn::kFileOk, In("a.vfb")},
      {cdn::kFileOk, In("a.vfb")},
  };
  EXPECT_EQ(area.notices, expected);
}

TEST_F(FileDialogTest, SizingMovesTheControlsAndKeepsTheStartAsMinimum) {
  ui::FileDialog dialog(false, "vfb", "", ofn::kHideReadOnly | ofn::kEnableSizing, kFontFilter);
  dialog.SetInitialFolder(dir_.string());
  dialog.SetCustomTemplate(FontNameArea());
  auto rectOf = [&](Window* w) { return w->GetRectInParent(); };
  Rect list0, ok0, name0, area0, list1, ok1, name1, area1, window0, window2;
  Script script({
      [&] {
        list0 = rectOf(FileList(dialog));
        ok0 = rectOf(dialog.GetDlgItem(ui::dlgid::kOk));
        name0 = rectOf(dialog.GetDlgItem(filedlg::kFileNameEdit));
        area0 = rectOf(dialog.customArea());
        window0 = dialog.GetWindowRect();
        // kNoMove makes the two zeros for the position count for nothing, and just the size
        // changes, by 60 pixels in width and 40 in height.
        dialog.SetWindowPos(nullptr, 0, 0, window0.Width() + 60, window0.Height() + 40,
                            ui::swp::kNoMove | ui::swp::kNoZOrder);
      },
      [&] {
        list1 = rectOf(FileList(dialog));
        ok1 = rectOf(dialog.GetDlgItem(ui::dlgid::kOk));
        name1 = rectOf(dialog.GetDlgItem(filedlg::kFileNameEdit));
        area1 = rectOf(dialog.customArea());
        // Asks for far less than the starting size. The dialog is expected to hold at its first
        // size rather than take 50 by 50.
        dialog.SetWindowPos(nullptr, 0, 0, 50, 50, ui::swp::kNoMove | ui::swp::kNoZOrder);
      },
      [&] {
        window2 = dialog.GetWindowRect();
        Press(vk::kEscape);
      },
  });
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kCancel);
  // The extra room goes to the list in both directions. The OK button and the area move with the
  // edges they belong to, and the name field takes the 60 pixels as width while its left edge
  // stays.
  EXPECT_EQ(list1.Width(), list0.Width() + 60);
  EXPECT_EQ(list1.Height(), list0.Height() + 40);
  EXPECT_EQ(ok1.left, ok0.left + 60);
  EXPECT_EQ(ok1.top, ok0.top + 40);
  EXPECT_EQ(name1.left, name0.left);
  EXPECT_EQ(name1.Width(), name0.Width() + 60);
  EXPECT_EQ(area1.top, area0.top + 40);
  EXPECT_EQ(area1.left, area0.left);
  EXPECT_EQ(window2.Width(), window0.Width());
  EXPECT_EQ(window2.Height(), window0.Height());
}

// ---------------------------------------------------------------------------
// Listing and filters.

TEST_F(FileDialogTest, ListShowsFoldersFirstThenFilesOfTheChosenType) {
  ui::FileDialog dialog(true, "vfb", "", ofn::kHideReadOnly, kFontFilter);
  dialog.SetInitialFolder(dir_.string());
  // Starts on *.vfb, so neither B.PFB nor notes.txt may be in the first listing.
  dialog.SetFilterIndex(2);
  std::vector<std::string> atStart, afterType;
  Script script({
      [&] {
        atStart = ListTexts(FileList(dialog));
        // The next type (Type 1) by keyboard in the drop-down list.
        TypeInto(dialog, filedlg::kTypeCombo, "");
        // One press goes from type 2 to type 3 and has the list filled again. The new content is
        // read in the next step, after the key was handled.
        Press(vk::kDown);
      },
      [&] {
        afterType = ListTexts(FileList(dialog));
        ClickItem(dialog, "B.PFB");
      },
      [&] { Press(vk::kReturn); },
  });
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk);
  EXPECT_EQ(atStart, (std::vector<std::string>{"sub/", "a.vfb"}));  // no hidden files
  // B.PFB passes the pattern *.pfb although the cases differ. The folder stays in the list, as
  // folders are not filtered by type.
  EXPECT_EQ(afterType, (std::vector<std::string>{"sub/", "B.PFB"}));
  EXPECT_EQ(dialog.GetFilterIndex(), 3);
  EXPECT_EQ(dialog.GetPathName(), In("B.PFB"));
  // The parts are cut from the same path: the name keeps the case it has on disk, the extension
  // comes without its dot, the title without the extension, and the folder without a trailing
  // slash.
  EXPECT_EQ(dialog.GetFileName(), "B.PFB");
  EXPECT_EQ(dialog.GetFileExt(), "PFB");
  EXPECT_EQ(dialog.GetFileTitle(), "B");
  EXPECT_EQ(dialog.GetFolderPath(), dir_.string());
}

TEST_F(FileDialogTest, TypedPatternFiltersTheList) {
  ui::FileDialog dialog(true, "", "", ofn::kHideReadOnly, kFontFilter);
  dialog.SetInitialFolder(dir_.string());
  std::vector<std::string> shown;
  Script script({
      [&] {
        // A pattern in the name field narrows the list instead of being accepted as a name, so
        // Enter leaves the dialog open and the second step can read the list.
        TypeInto(dialog, filedlg::kFileNameEdit, "*.txt");
        Press(vk::kReturn);
      },
      [&] {
        shown = ListTexts(FileList(dialog));
        Press(vk::kEscape);
      },
  });
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kCancel);
  EXPECT_EQ(shown, (std::vector<std::string>{"sub/", "notes.txt"}));
}

// ---------------------------------------------------------------------------
// Names typed.

TEST_F(FileDialogTest, DefaultExtensionIsAddedToNamesWithoutOne) {
  // A file without an extension, needed for the case where opening must take the name as typed and
  // not look for plain.vfb.
  Touch(dir_ / "plain");
  struct Case {
    bool open;
    const char* typed;
    const char* expected;  // relative to the scratch folder
  };
  // Saving adds the extension without looking at the disk. Opening looks first: "plain" exists and
  // is kept, while "a" does not exist and a.vfb does, so the extension is added. A folder in front
  // of the name, as in "sub/x", does not change this.
  const Case cases[] = {
      {false, "font", "font.vfb"},
      {false, "font.pfb", "font.pfb"},
      {false, "sub/x", "sub/x.vfb"},
      {true, "a", "a.vfb"},      // open: the name with the extension exists
      {true, "plain", "plain"},  // open: the name as typed exists
      {true, "sub/inner", "sub/inner.vfb"},
  };
  for (const Case& c : cases) {
    ui::FileDialog dialog(c.open, "vfb", "", ofn::kHideReadOnly, "Serivox|*.vfb||");
    dialog.SetInitialFolder(dir_.string());
    Script script({
        [&] {
          TypeInto(dialog, filedlg::kFileNameEdit, c.typed);
          Press(vk::kReturn);
        },
    });
    EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk) << c.typed;
    EXPECT_EQ(dialog.GetPathName(), In(c.expected)) << c.typed;
  }
  EXPECT_TRUE(boxes_.empty());
}

// A name typed after choosing a type is a file of that type: its extension,
// or of several the default one when it is among them, else the first; a
// wildcard type keeps the default extension. A type browsed past in the open
// list and left with Esc is not chosen.
TEST_F(FileDialogTest, NameWithoutExtensionTakesTheChosenTypesExtension) {
  const char* filter =
      "All Font Files|*.ttf;*.otf;*.vfb|TrueType (*.ttf)|*.ttf|Type 1 ASCII (*.pfa)|*.pfa;*.ps|"
      "Serivox (*.vfb)|*.vfb|Anything|*.*||";
  struct Case {
    int downs;  // key presses down from the first type
    const char* typed;
    const char* expected;
    int filterIndex;
    bool escape = false;  // the downs made in the open list, left with Esc
  };
  // With two presses down, type 3 holds *.pfa and *.ps; the default vfb is not among them, so
  // "font" becomes font.pfa. With none, type 1 holds *.vfb as its last pattern, and the default is
  // used although *.ttf comes first.
  const Case cases[] = {
      {1, "font", "font.ttf", 2},
      {1, "font.otf", "font.otf", 2},   // an extension typed stays
      {1, "sub/x", "sub/x.ttf", 2},
      {0, "font", "font.vfb", 1},       // several, the default among them
      {2, "font", "font.pfa", 3},       // several without the default: the first
      {3, "font", "font.vfb", 4},
      {4, "font", "font.vfb", 5},       // a wildcard type: the default
      {1, "font", "font.vfb", 1, true},
  };
  for (const Case& c : cases) {
    ui::FileDialog dialog(false, "vfb", "", ofn::kHideReadOnly, filter);
    dialog.SetInitialFolder(dir_.string());
    Script script({
        [&] {
          TypeInto(dialog, filedlg::kTypeCombo, "");
          // The function keys have consecutive codes, so this is F4, which opens the drop-down
          // list.
          if (c.escape) Press(vk::kF1 + 3);
          for (int i = 0; i < c.downs; ++i)
            Press(vk::kDown);
          // Here Esc closes the open list and not the dialog. The type goes back to the first one,
          // so the name typed next gets vfb and the index stays 1.
          if (c.escape) Press(vk::kEscape);
        },
        [&] {
          TypeInto(dialog, filedlg::kFileNameEdit, c.typed);
          Press(vk::kReturn);
        },
    });
    EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk) << c.typed << " " << c.downs;
    EXPECT_EQ(dialog.GetPathName(), In(c.expected)) << c.typed << " " << c.downs;
    EXPECT_EQ(dialog.GetFilterIndex(), c.filterIndex) << c.typed << " " << c.downs;
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(FileDialogTest, MustExistRefusesMissingFilesAndFolders) {
  struct Case {
    const char* typed;
    const char* inMessage;
  };
  const Case cases[] = {
      {"missing.vfb", "File not found"},
      {"nofolder/x.vfb", "folder does not exist"},
  };
  for (const Case& c : cases) {
    boxes_.clear();
    ui::FileDialog dialog(true, "vfb", "", ofn::kHideReadOnly | ofn::kFileMustExist, kFontFilter);
    dialog.SetInitialFolder(dir_.string());
    bool stayed = false;
    Script script({
        [&] {
          TypeInto(dialog, filedlg::kFileNameEdit, c.typed);
          Press(vk::kReturn);
        },
        [&] {
          // The dialog being visible one step after Enter shows that the name was refused. The
          // second name is then typed over the first, which TypeInto had selected whole, and it
          // ends the run.
          stayed = dialog.IsVisible();
          TypeInto(dialog, filedlg::kFileNameEdit, "a.vfb");
          Press(vk::kReturn);
        },
    });
    EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk) << c.typed;
    EXPECT_TRUE(stayed) << c.typed;
    // Exactly one box means that a missing folder is reported once, without a further message
    // about the file in it, and that the valid name raised none. The check also guards the index
    // below.
    ASSERT_EQ(boxes_.size(), 1u) << c.typed;
    EXPECT_NE(boxes_[0].find(c.inMessage), std::string::npos) << boxes_[0];
    EXPECT_EQ(dialog.GetPathName(), In("a.vfb"));
  }
}

TEST_F(FileDialogTest, OverwritePromptAnsweredYesOrNo) {
  struct Case {
    const char* typed;
    int answer;
    size_t boxes;
    int code;
  };
  // The answer No sends the user back to the dialog, so that case ends as cancelled, through the
  // Esc that follows. In the last case new.vfb does not exist; the answer is set to No so that an
  // unwanted question would show in the result.
  const Case cases[] = {
      {"a", ui::dlgid::kYes, 1, ui::dlgid::kOk},     // replaces a.vfb
      {"a", ui::dlgid::kNo, 1, ui::dlgid::kCancel},  // stays; Esc then
      {"new", ui::dlgid::kNo, 0, ui::dlgid::kOk},    // no file, no question
  };
  for (const Case& c : cases) {
    boxes_.clear();
    boxAnswer_ = c.answer;
    ui::FileDialog dialog(false, "vfb", "", ofn::kHideReadOnly | ofn::kOverwritePrompt,
                          kFontFilter);
    dialog.SetInitialFolder(dir_.string());
    // In the cases that end with OK the first step already closes the dialog, so the Esc step has
    // an effect just where the user answered No.
    Script script({
        [&] {
          TypeInto(dialog, filedlg::kFileNameEdit, c.typed);
          Press(vk::kReturn);
        },
        [&] { Press(vk::kEscape); },
    });
    EXPECT_EQ(dialog.DoModal(), c.code) << c.typed << " " << c.answer;
    ASSERT_EQ(boxes_.size(), c.boxes) << c.typed;
    // The question names a.vfb although "a" was typed, so the extension has to be added before the
    // disk is checked.
    if (c.boxes) EXPECT_NE(boxes_[0].find("a.vfb already exists"), std::string::npos);
    if (c.code == ui::dlgid::kOk)
      EXPECT_EQ(dialog.GetPathName(), In(std::string(c.typed) + ".vfb"));
  }
}

TEST_F(FileDialogTest, ReadOnlyBoxAndCreatePrompt) {
  struct Case {
    uint32_t flags;
    bool clickReadOnly;
    int answer;
    bool readOnly;  // after OK
    size_t boxes;
    int code;
  };
  // None of these cases hides the read-only box. kReadOnly sets its first state and a click flips
  // it: checked plus a click gives false, unchecked plus a click gives true.
  const Case cases[] = {
      {ofn::kReadOnly, true, ui::dlgid::kYes, false, 0, ui::dlgid::kOk},  // unchecked by a click
      {0, true, ui::dlgid::kYes, true, 0, ui::dlgid::kOk},
      {ofn::kReadOnly, false, ui::dlgid::kYes, true, 0, ui::dlgid::kOk},
      {ofn::kCreatePrompt, false, ui::dlgid::kYes, false, 1, ui::dlgid::kOk},
      {ofn::kCreatePrompt, false, ui::dlgid::kNo, false, 1, ui::dlgid::kCancel},
  };
  for (const Case& c : cases) {
    boxes_.clear();
    boxAnswer_ = c.answer;
    ui::FileDialog dialog(true, "vfb", "", c.flags, kFontFilter);
    dialog.SetInitialFolder(dir_.string());
    // With the create prompt the typed name must be missing, so "fresh" is used and one question
    // is due. Without it "a" leads to the existing a.vfb and no question.
    const bool create = (c.flags & ofn::kCreatePrompt) != 0;
    Script script({
        [&] {
          if (c.clickReadOnly) ClickButton(dialog, filedlg::kReadOnlyCheck);
        },
        [&] {
          TypeInto(dialog, filedlg::kFileNameEdit, create ? "fresh" : "a");
          Press(vk::kReturn);
        },
        [&] { Press(vk::kEscape); },
    });
    EXPECT_EQ(dialog.DoModal(), c.code) << c.flags;
    EXPECT_EQ(boxes_.size(), c.boxes) << c.flags;
    if (c.code == ui::dlgid::kOk) {
      // The preference is compared after OK alone; the cancelled case says nothing about it.
      EXPECT_EQ(dialog.GetReadOnlyPref(), c.readOnly) << c.flags;
      EXPECT_EQ(dialog.GetPathName(), In(create ? "fresh.vfb" : "a.vfb"));
    }
  }
}

// ---------------------------------------------------------------------------
// Several files.

TEST_F(FileDialogTest, MultipleSelectionGivesWholePaths) {
  Touch(dir_ / "my font.vfb");
  Touch(dir_ / "Grüße ñ.vfb");
  const std::vector<std::string> expected = {In("my font.vfb"), In("Grüße ñ.vfb")};
  // Picked in the list with Ctrl, and typed as quoted names.
  for (bool byList : {true, false}) {
    ui::FileDialog dialog(true, "vfb", "",
                          ofn::kHideReadOnly | ofn::kAllowMultiSelect | ofn::kFileMustExist,
                          kFontFilter);
    dialog.SetInitialFolder(dir_.string());
    std::string field;
    Script script({
        [&] {
          if (byList) {
            // A plain click selects this item alone, and the Ctrl click then adds the second one
            // to it. Without Ctrl the second click would replace the first.
            ClickItem(dialog, "my font.vfb");
            ClickItem(dialog, "Grüße ñ.vfb", true);
          } else {
            // The text is set rather than typed because Type has no key for quotes or for the
            // accented letters.
            dialog.SetDlgItemText(filedlg::kFileNameEdit, "\"my font.vfb\" \"Grüße ñ.vfb\"");
          }
        },
        [&] {
          // Read one step later, once the clicks have been turned into the text of the field.
          field = dialog.GetDlgItemText(filedlg::kFileNameEdit);
          dialog.GotoDlgCtrl(dialog.GetDlgItem(filedlg::kFileNameEdit));
          Press(vk::kReturn);
        },
    });
    EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk) << byList;
    // The field lists the picked names in the list's order, or as typed.
    EXPECT_EQ(field,
              byList ? "\"Grüße ñ.vfb\" \"my font.vfb\"" : "\"my font.vfb\" \"Grüße ñ.vfb\"");
    // The order of the paths is not part of what is checked, so both sides are sorted before they
    // are compared.
    std::vector<std::string> got = dialog.GetPathNames();
    std::vector<std::string> want = expected;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << byList;
  }
  EXPECT_TRUE(boxes_.empty());
}

// Names picked in the list come back as they are on the disk, whatever they
// hold; only text typed into the name field is read for patterns, quotes,
// blanks at the ends and the home folder.
TEST_F(FileDialogTest, PickedNamesAreTakenAsTheyAre) {
  struct Case {
    std::vector<std::string> picked;
  };
  const Case cases[] = {
      {{"what?.vfb"}},
      {{"star*.vfb"}},
      {{" lead.vfb"}},
      {{"trail.vfb "}},
      {{"~"}},
      {{"say \"hi\".vfb"}},
      {{"say \"hi\".vfb", " lead.vfb"}},
      {{"what?.vfb", "~"}},
  };
  // The files of all cases are made before the first dialog opens, so each run lists all of them
  // and has to tell the odd names apart.
  for (const Case& c : cases) {
    for (const std::string& name : c.picked)
      Touch(dir_ / name);
  }
  for (const Case& c : cases) {
    // Names the case in failure messages, with " +1" standing for the second name of a pair.
    const std::string trace = c.picked.size() == 1 ? c.picked[0] : c.picked[0] + " +1";
    boxes_.clear();
    // The pattern * lists "~" as well, which has no extension. With vfb as the default extension,
    // the test also shows that nothing is appended to a picked name.
    ui::FileDialog dialog(true, "vfb", "",
                          ofn::kHideReadOnly | ofn::kFileMustExist | ofn::kAllowMultiSelect,
                          "All files|*||");
    dialog.SetInitialFolder(dir_.string());
    Script script({
        [&] {
          // The first name gets a plain click, which drops any earlier selection, and those after
          // it get Ctrl to add to it.
          for (size_t i = 0; i < c.picked.size(); ++i)
            ClickItem(dialog, c.picked[i], i > 0);
        },
        [&] {
          // Moving the focus to the name field does not edit it, so the names still count as
          // picked when Enter is pressed. Were the field's text read as typed, " lead.vfb" would
          // lose its blank and "what?.vfb" would become a pattern.
          dialog.GotoDlgCtrl(dialog.GetDlgItem(filedlg::kFileNameEdit));
          Press(vk::kReturn);
        },
    });
    EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk) << trace;
    std::vector<std::string> got = dialog.GetPathNames(), want;
    for (const std::string& name : c.picked)
      want.push_back(In(name));
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << trace;
    EXPECT_TRUE(boxes_.empty()) << trace;
  }
}

// ---------------------------------------------------------------------------
// Folders.

TEST_F(FileDialogTest, NavigationIntoFoldersAndUp) {
  ui::FileDialog dialog(true, "vfb", "", ofn::kHideReadOnly, kFontFilter);
  dialog.SetInitialFolder(dir_.string());
  std::vector<std::string> folders;
  std::vector<std::string> insideSub;
  std::string folderField;
  // Records the folder reached by the step before. Each move gets its own step, so the record is
  // made after the dialog has handled the input.
  auto note = [&] { folders.push_back(dialog.currentFolder()); };
  Script script({
      [&] { ClickItem(dialog, "sub/", false, true); },  // double click
      [&] {
        note();
        insideSub = ListTexts(FileList(dialog));
        folderField = dialog.GetDlgItemText(filedlg::kFolderEdit);
        ClickButton(dialog, filedlg::kUpButton);
      },
      [&] {
        note();
        TypeInto(dialog, filedlg::kFileNameEdit, "sub/deeper");  // a path typed
        Press(vk::kReturn);
      },
      [&] {
        note();
        // Goes up two levels, from sub/deeper back to the scratch folder. A typed path that names
        // a folder opens it and does not end the dialog.
        TypeInto(dialog, filedlg::kFileNameEdit, "../..");
        Press(vk::kReturn);
      },
      [&] {
        note();
        // The folder field takes a path too.
        dialog.GotoDlgCtrl(dialog.GetDlgItem(filedlg::kFolderEdit));
        // The path is set as text because the scratch folder's full name may hold characters that
        // Type has no key for.
        dialog.SetDlgItemText(filedlg::kFolderEdit, (dir_ / "sub").string());
        Press(vk::kReturn);
      },
      [&] {
        note();
        // The list's keyboard: the folder picked, Enter opens it.
        ClickItem(dialog, "deeper/");
        Press(vk::kReturn);
      },
      [&] {
        note();
        Press(vk::kEscape);
      },
  });
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kCancel);
  EXPECT_TRUE(script.done());
  // One entry for each call of note, in order: double click, up button, typed path, "../..",
  // folder field, and Enter in the list.
  const std::vector<std::string> expected = {In("sub"),     dir_.string(), In("sub/deeper"),
                                             dir_.string(), In("sub"),     In("sub/deeper")};
  EXPECT_EQ(folders, expected);
  EXPECT_EQ(insideSub, (std::vector<std::string>{"deeper/", "inner.vfb"}));
  EXPECT_EQ(folderField, In("sub"));
}

TEST_F(FileDialogTest, InitialNameWithAFolderStartsThere) {
  ui::FileDialog dialog(false, "vfb", In("sub/start.vfb"), ofn::kHideReadOnly, kFontFilter);
  // This folder does not exist, and the run still succeeds: the folder inside the initial name
  // decides where the dialog starts. The file need not exist, as this dialog is for saving.
  dialog.SetInitialFolder("/nowhere/at/all");
  Script script({[&] { Press(vk::kReturn); }});
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk);
  EXPECT_EQ(dialog.GetPathName(), In("sub/start.vfb"));
}

// A typed pattern after a folder shows that folder through the pattern; it
// is never taken as a file's name.
TEST_F(FileDialogTest, TypedPatternAfterAFolderShowsThatFolder) {
  // With the type set to all files, other.txt would be listed unless the typed *.vfb took the
  // place of that type. Its absence from the result is the proof.
  Touch(dir_ / "sub" / "other.txt");
  ui::FileDialog dialog(true, "", "", ofn::kHideReadOnly, kFontFilter);
  dialog.SetInitialFolder(dir_.string());
  dialog.SetFilterIndex(4);  // all files
  std::vector<std::string> shown;
  std::string folder, field;
  Script script({
      [&] {
        TypeInto(dialog, filedlg::kFileNameEdit, "sub/*.vfb");
        Press(vk::kReturn);
      },
      [&] {
        shown = ListTexts(FileList(dialog));
        folder = dialog.currentFolder();
        field = dialog.GetDlgItemText(filedlg::kFileNameEdit);
        Press(vk::kEscape);
      },
  });
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kCancel);
  EXPECT_EQ(folder, In("sub"));
  EXPECT_EQ(shown, (std::vector<std::string>{"deeper/", "inner.vfb"}));
  // The folder part has been used up by the move into sub, so just the pattern stays in the field.
  EXPECT_EQ(field, "*.vfb");
  EXPECT_TRUE(boxes_.empty());
}

// Relative starting folders and names are taken in the process's folder.
TEST_F(FileDialogTest, RelativeStartIsTakenInTheProcessFolder) {
  struct Case {
    const char* initialFolder;
    const char* fileName;
    const char* folder;  // shown at the start, in the scratch folder
    const char* path;    // accepted at once
  };
  const Case cases[] = {
      {"sub", "", "sub", "sub/x.vfb"},
      {"", "sub/start.vfb", "sub", "sub/start.vfb"},
      {"sub", "deeper/start.vfb", "sub/deeper", "sub/deeper/start.vfb"},
      {"./sub/..", "", "", "x.vfb"},
  };
  // The current folder belongs to the whole process, so it is kept here and put back at the end.
  // Otherwise later tests would start in this test's scratch folder.
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  for (const Case& c : cases) {
    ui::FileDialog dialog(false, "vfb", c.fileName, ofn::kHideReadOnly, kFontFilter);
    // An empty entry means that no starting folder is set at all, which is not the same as setting
    // an empty one.
    if (*c.initialFolder) dialog.SetInitialFolder(c.initialFolder);
    std::string folder, afterUp;
    Script script({
        [&] {
          folder = dialog.currentFolder();
          // Cases without an initial name need one typed, and "x" becomes x.vfb through the
          // default extension. The others are accepted with the name they started with.
          if (!*c.fileName) TypeInto(dialog, filedlg::kFileNameEdit, "x");
        },
        [&] { Press(vk::kReturn); },
    });
    EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk) << c.initialFolder << c.fileName;
    // An empty entry stands for the scratch folder itself. In("") cannot be used for it, because
    // joining an empty name to a path adds a trailing slash and the texts would differ.
    EXPECT_EQ(folder, *c.folder ? In(c.folder) : dir_.string()) << c.initialFolder << c.fileName;
    EXPECT_EQ(dialog.GetPathName(), In(c.path)) << c.initialFolder << c.fileName;
  }
  fs::current_path(before);
}

// Runs `check` with no rights beyond an ordinary user's: as the superuser in a
// child process turned into the unprivileged user, else right here. True
// when the check held.
bool AsOrdinaryUser(const std::function<bool()>& check) {
  // The superuser may read folders whatever their permissions say, so a check about missing rights
  // means something just for an ordinary user.
  if (::geteuid() != 0) return check();
  const pid_t child = ::fork();
  if (child < 0) return false;
  // The child must not return into the test runner, or the remaining tests would run twice. It
  // ends with _exit, which skips the exit handlers and buffered output copied from the parent, and
  // reports the check through its exit code.
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    // The group is changed first, since after giving up the superuser's id the process may no
    // longer change its group. If either call fails the check is not run and the child reports
    // failure.
    const bool dropped = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
    ::_exit(dropped && check() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  // A child ended by a signal has no exit code and counts as failed. Test failures recorded in the
  // child would not reach the parent, which is why the check hands back a bool.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder that cannot be read is refused, never shown as an empty one.
TEST_F(FileDialogTest, UnreadableFolderIsRefused) {
  const fs::path locked = dir_ / "locked";
  fs::create_directories(locked);
  Touch(locked / "inside.vfb");
  // The rights are taken away after the file inside was made, as nothing could be written there
  // afterwards.
  fs::permissions(locked, fs::perms::none);
  const bool refused = AsOrdinaryUser([&] {
    ui::FileDialog dialog(true, "vfb", "", ofn::kHideReadOnly, kFontFilter);
    // The order matters: a readable folder is shown first, then the locked one must be refused,
    // and the dialog must still stand in the first. ShowFolder is called directly, without running
    // the dialog.
    return dialog.ShowFolder(dir_.string()) && !dialog.ShowFolder(locked.string()) &&
           dialog.currentFolder() == dir_.string();
  });
  EXPECT_TRUE(refused);
  // The rights are given back so that the folder and its file can be removed. The check above is
  // an EXPECT, so this line is reached even when it fails.
  fs::permissions(locked, fs::perms::owner_all);
}

// A link that leads nowhere is still a name that saving replaces.
TEST_F(FileDialogTest, OverwritePromptAlsoForALinkToNothing) {
  // gone.vfb is never made. A test for existence that follows links would find nothing here, so
  // the dialog has to look at the link itself.
  fs::create_symlink(dir_ / "gone.vfb", dir_ / "link.vfb");
  boxAnswer_ = ui::dlgid::kNo;
  ui::FileDialog dialog(false, "vfb", "", ofn::kHideReadOnly | ofn::kOverwritePrompt, kFontFilter);
  dialog.SetInitialFolder(dir_.string());
  Script script({
      [&] {
        TypeInto(dialog, filedlg::kFileNameEdit, "link");
        Press(vk::kReturn);
      },
      [&] { Press(vk::kEscape); },
  });
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kCancel);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("link.vfb already exists"), std::string::npos) << boxes_[0];
}

// ---------------------------------------------------------------------------
// The answer hook.

TEST_F(FileDialogTest, AnswererStandsInForTheDialog) {
  testing_::FileDialogRequest seen;
  // With a hook set, DoModal asks it and opens no window, so no script is needed. The request is
  // copied out because the checks on it come after the call.
  testing_::SetFileDialogAnswerer([&](const testing_::FileDialogRequest& request) {
    seen = request;
    testing_::FileDialogAnswer answer;
    answer.code = ui::dlgid::kOk;
    answer.paths = {"/x/one.pfb", "/x/two.pfb"};
    answer.filterIndex = 3;
    return answer;
  });
  // The default extension is passed with a dot and the request shows it without one, so both
  // spellings mean the same.
  ui::FileDialog dialog(true, ".vfb", "start", ofn::kAllowMultiSelect, kFontFilter);
  dialog.SetInitialFolder("/fonts");
  dialog.SetTitle("Open fonts");
  dialog.SetFilterIndex(2);
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk);
  EXPECT_TRUE(seen.open);
  // The dialog adds kNewLook to the caller's flags by itself, so the request does not carry
  // exactly what was passed in.
  EXPECT_EQ(seen.flags, ofn::kAllowMultiSelect | ofn::kNewLook);
  EXPECT_EQ(seen.title, "Open fonts");
  EXPECT_EQ(seen.filters.size(), 4u);
  EXPECT_EQ(seen.filterIndex, 2);
  EXPECT_EQ(seen.initialFolder, "/fonts");
  EXPECT_EQ(seen.fileName, "start");
  EXPECT_EQ(seen.defaultExtension, "vfb");
  EXPECT_EQ(dialog.GetPathNames(), (std::vector<std::string>{"/x/one.pfb", "/x/two.pfb"}));
  // The index from the answer replaces the 2 set before the run, just as a user's choice of
  // another type would.
  EXPECT_EQ(dialog.GetFilterIndex(), 3);

  testing_::SetFileDialogAnswerer(
      [](const testing_::FileDialogRequest&) { return testing_::FileDialogAnswer{}; });
  // An answer left at its defaults counts as Cancel. The same dialog is run again, and the paths
  // of its first run must be gone.
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kCancel);
  EXPECT_TRUE(dialog.GetPathNames().empty());
}

// ---------------------------------------------------------------------------
// The colour dialog.

class ColorDialogTest : public ::testing::Test {
 protected:
  // No message box answerer is set here; tests that expect boxes set their own. The font dialog
  // tests below use this fixture too, under another name.
  void SetUp() override {
    testing_::ResetPlatform();
    testing_::UseManualClock();
    testing_::SetDialogBaseUnits({6, 13});
  }
  void TearDown() override { testing_::ResetPlatform(); }
};

void ClickCell(ui::ColorDialog& dialog, int id, int index) {
  // The cast fails on a control of another class, so a wrong id shows as a failed check. The click
  // goes to the middle of the cell, in the coordinates of the cell grid.
  auto* cells = dynamic_cast<ui::ColorCells*>(dialog.GetDlgItem(id));
  ASSERT_NE(cells, nullptr);
  const Rect r = cells->CellRect(index);
  testing_::Click(cells, Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

TEST_F(ColorDialogTest, PickedByCellsArrowsAndValues) {
  const std::vector<gfx::Color>& basic = ui::ColorDialog::BasicColors();
  ASSERT_EQ(basic.size(), 48u);
  // Each step runs on an idle turn of its own: keys go to the focus as they
  // are taken, so a step that moves the focus comes after the keys typed
  // before it were handled, as a user's typing would.
  using Step = std::function<void(ui::ColorDialog&)>;
  struct Case {
    const char* how;
    std::vector<Step> steps;
    gfx::Color expected;
  };
  // The basic colours lie in rows of 8, so from cell 8 Down leads to 16 and Right to 17. In the
  // last case the typed 300 is cut to 255.
  const Case cases[] = {
      {"cell", {[](ui::ColorDialog& d) { ClickCell(d, ui::colordlg::kBasicCells, 8); }}, basic[8]},
      {"cell then arrows",
       {[](ui::ColorDialog& d) {
         ClickCell(d, ui::colordlg::kBasicCells, 8);
         Press(vk::kDown);
         Press(vk::kRight);
       }},
       basic[17]},
      {"values",
       {
           [](ui::ColorDialog& d) { TypeInto(d, ui::colordlg::kRedEdit, "12"); },
           [](ui::ColorDialog& d) {
             TypeInto(d, ui::colordlg::kGreenEdit, "300");  // clamped
           },
           [](ui::ColorDialog& d) { TypeInto(d, ui::colordlg::kBlueEdit, "7"); },
       },
       gfx::Rgb(12, 255, 7)},
  };
  for (const Case& c : cases) {
    // The starting colour differs from each expected one, so a step without effect cannot pass.
    ui::ColorDialog dialog(gfx::Rgb(1, 2, 3), ui::cc::kRgbInit | ui::cc::kFullOpen);
    std::string red;
    std::vector<std::function<void()>> steps;
    // Turns each step into a call without arguments, bound to this run's dialog. The reference to
    // the step stays good because the steps belong to the case, which outlives the run.
    for (const Step& step : c.steps)
      steps.push_back([&dialog, &step] { step(dialog); });
    steps.push_back([&] {
      // Read before OK, while the field still exists. In the two cell cases nothing is typed into
      // it, so its value shows that the fields follow the picked cell.
      red = dialog.GetDlgItemText(ui::colordlg::kRedEdit);
      dialog.GotoDlgCtrl(dialog.GetDlgItem(ui::dlgid::kOk));
      Press(vk::kReturn);
    });
    Script script(std::move(steps));
    EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk) << c.how;
    EXPECT_EQ(dialog.GetColor(), c.expected) << c.how;
    if (std::string(c.how) != "values")
      EXPECT_EQ(red, std::to_string(gfx::Red(c.expected))) << c.how;
  }
}

TEST_F(ColorDialogTest, CustomColoursOutliveTheRunAndCancelKeepsTheStart) {
  {
    // The dialog is destroyed at the end of this block, before the custom colours are read, so
    // they must be kept somewhere other than in the dialog.
    ui::ColorDialog dialog(gfx::Rgb(10, 20, 30), ui::cc::kRgbInit);
    Script script({
        [&] { ClickButton(dialog, ui::colordlg::kAddCustom); },
        [&] { ClickButton(dialog, ui::dlgid::kOk); },
    });
    EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk);
  }
  EXPECT_EQ(ui::ColorDialog::CustomColors()[0], gfx::Rgb(10, 20, 30));
  {
    ui::ColorDialog dialog(gfx::Rgb(10, 20, 30), ui::cc::kRgbInit);
    Script script({
        [&] { ClickCell(dialog, ui::colordlg::kBasicCells, 0); },
        [&] { Press(vk::kEscape); },
    });
    EXPECT_EQ(dialog.DoModal(), ui::dlgid::kCancel);
    // The click had changed the current colour to the first basic one, and Esc must throw that
    // away.
    EXPECT_EQ(dialog.GetColor(), gfx::Rgb(10, 20, 30));
  }
  testing_::ResetPlatform();
  // The reset also empties the custom colours, back to white, so one test's colours do not show up
  // in the next.
  EXPECT_EQ(ui::ColorDialog::CustomColors()[0], gfx::Rgb(255, 255, 255));
}

TEST_F(ColorDialogTest, AnswererStandsInForTheDialog) {
  gfx::Color seen = 0;
  // A colour in the result means OK with that colour, and an empty one means Cancel. The hook is
  // given the dialog's starting colour.
  testing_::SetColorDialogAnswerer([&](gfx::Color initial) -> std::optional<gfx::Color> {
    seen = initial;
    return gfx::Rgb(0, 0, 255);
  });
  ui::ColorDialog dialog(gfx::Rgb(9, 9, 9), ui::cc::kRgbInit);
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk);
  EXPECT_EQ(seen, gfx::Rgb(9, 9, 9));
  EXPECT_EQ(dialog.GetColor(), gfx::Rgb(0, 0, 255));
  testing_::SetColorDialogAnswerer([](gfx::Color) { return std::nullopt; });
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kCancel);
  // After Cancel the dialog is back at its starting colour and has not kept the blue from its
  // first run.
  EXPECT_EQ(dialog.GetColor(), gfx::Rgb(9, 9, 9));
}

// ---------------------------------------------------------------------------
// The font dialog.

using FontDialogTest = ColorDialogTest;

TEST(FontSizeTest, PointsAndPixelsConvertAt96PixelsPerInch) {
  struct Case {
    int32_t tenths, height;
  };
  // Pixels are tenths * 96 / 720, rounded, with a minus sign: 100 gives 13.33 and so -13, 80 gives
  // 10.67 and so -11, and 105 gives exactly -14. Zero stays zero.
  const Case toHeight[] = {{300, -40}, {100, -13}, {105, -14}, {80, -11}, {0, 0}};
  for (const Case& c : toHeight)
    EXPECT_EQ(ui::FontHeightOfTenths(c.tenths), c.height) << c.tenths;
  // Stored descriptions may hold any height; the largest size stands for the
  // extremes.
  const Case toTenths[] = {{300, -40},         {100, -13},         {80, 11},           {90, -12},
                           {15360, INT32_MIN}, {15360, INT32_MAX}, {15360, -INT32_MAX}};
  // The sign of the height does not matter. 13 pixels are 9.75 points and give 100, and 11 pixels
  // are 8.25 points and give 80. INT32_MIN has no positive counterpart in 32 bits, so the
  // conversion has to handle it without plain negation; both extremes end at 1536 points.
  for (const Case& c : toTenths)
    EXPECT_EQ(ui::FontTenthsOfHeight(c.height), c.tenths) << c.height;
}

TEST(FontFamiliesTest, InstalledFamiliesAreSortedAndSingle) {
  const std::vector<std::string> families = ui::InstalledFontFamilies();
  ASSERT_FALSE(families.empty());
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
  // In a sorted list equal names stand side by side, so looking at neighbours is enough to find
  // any name listed twice.
  EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end());
  EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
}

// Only outline fonts scale smoothly and every TrueType font is one: either
// flag leaves the families of bitmap strikes out, and without them every
// family is offered.
TEST(FontFamiliesTest, OutlineFlagsLeaveBitmapFamiliesOut) {
  // Both families are made up for the test, so the rule is checked without depending on which
  // fonts are installed.
  const ui::FontFamilyInfo outline{"DejaVu Sans", true};
  const ui::FontFamilyInfo bitmap{"Fixed", false};
  const struct {
    uint32_t flags;
    bool bitmapOffered;
  } cases[] = {
      {0, true},
      {ui::cf::kScreenFonts | ui::cf::kInitFromDescription, true},
      {ui::cf::kScalableOnly, false},
      {ui::cf::kTrueTypeOnly, false},
      {ui::cf::kTrueTypeOnly | ui::cf::kInitFromDescription, false},
      {ui::cf::kScalableOnly | ui::cf::kTrueTypeOnly, false},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(ui::FontDialogOffers(outline, c.flags)) << std::hex << c.flags;
    EXPECT_EQ(ui::FontDialogOffers(bitmap, c.flags), c.bitmapOffered) << std::hex << c.flags;
  }
}

// The face list of a dialog asked for outline fonts holds the outline
// families and nothing else.
TEST_F(FontDialogTest, OutlineFlagListsOutlineFamiliesOnly) {
  std::vector<std::string> outlines;
  for (const ui::FontFamilyInfo& family : ui::InstalledFontFamilyInfo())
    if (family.outline) outlines.push_back(family.name);
  // Makes sure the expected list is not empty, as two empty lists would otherwise agree below. The
  // font has to be installed on the machine that runs the tests.
  ASSERT_NE(std::find(outlines.begin(), outlines.end(), "DejaVu Sans"), outlines.end());
  for (const uint32_t flags : {ui::cf::kScalableOnly, ui::cf::kTrueTypeOnly}) {
    ui::FontDialog dialog(nullptr, flags);
    std::vector<std::string> listed;
    Script script({
        [&] {
          // The whole list is compared with the expected one, so a missing family, an extra one
          // and a different order would each fail.
          listed = ListTexts(dynamic_cast<ui::ListBox*>(dialog.GetDlgItem(ui::fontdlg::kFaceList)));
          Press(vk::kEscape);
        },
    });
    EXPECT_EQ(dialog.DoModal(), ui::dlgid::kCancel);
    EXPECT_EQ(listed, outlines) << std::hex << flags;
  }
}

// Sizes in points become pixels at the screen's vertical resolution: at a
// fixed 120 pixels per inch a 30-point choice is 50 pixels high, and a
// description 50 pixels high opens at 30 points.
TEST_F(FontDialogTest, SizesFollowTheScreensPixelsPerInch) {
  gfx::DisplayCaps caps;
  caps.pixelsPerInchX = 120;
  caps.pixelsPerInchY = 120;
  testing_::SetScreenCaps(caps);
  // 300 tenths * 120 / 720 is 50 pixels, where 96 pixels per inch would give 40.
  EXPECT_EQ(ui::FontHeightOfTenths(300), -50);
  EXPECT_EQ(ui::FontTenthsOfHeight(-50), 300);
  ui::FontDescription start;
  start.face = "DejaVu Sans";
  start.height = -50;
  ui::FontDialog dialog(&start, ui::cf::kInitFromDescription | ui::cf::kTrueTypeOnly);
  std::string shownSize;
  Script script({
      [&] {
        shownSize = dialog.GetDlgItemText(ui::fontdlg::kSizeEdit);
        // Enter is pressed with nothing changed, so the description must come through unaltered:
        // 50 pixels to 30 points and back to 50.
        Press(vk::kReturn);
      },
  });
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk);
  EXPECT_EQ(shownSize, "30");
  EXPECT_EQ(dialog.GetSize(), 300);
  EXPECT_EQ(dialog.GetDescription().height, -50);
}

TEST_F(FontDialogTest, FaceStyleAndSizeChosenByInput) {
  ui::FontDescription start;
  start.face = "Arial";  // a face mapped to an installed one stays choosable
  // 24 points at 96 pixels per inch, which is -32. The size field is expected to show this as
  // "24".
  start.height = ui::FontHeightOfTenths(240);
  ui::FontDialog dialog(&start, ui::cf::kInitFromDescription | ui::cf::kTrueTypeOnly);
  std::string startSize, startFace;
  Script script({
      [&] {
        startFace = dialog.GetDlgItemText(ui::fontdlg::kFaceEdit);
        startSize = dialog.GetDlgItemText(ui::fontdlg::kSizeEdit);
        auto* faces = dynamic_cast<ui::ListBox*>(dialog.GetDlgItem(ui::fontdlg::kFaceList));
        // A failed ASSERT in here leaves just this step; the steps after it still run.
        ASSERT_NE(faces, nullptr);
        const int at = faces->FindStringExact(-1, "DejaVu Serif");
        ASSERT_GE(at, 0);
        // The face may lie below the visible part of the list. Scrolling it to the top first gives
        // it a rectangle that a click can reach.
        faces->SetTopIndex(at);
        Rect r;
        faces->GetItemRect(at, &r);
        testing_::Click(faces, Point{r.left + 4, (r.top + r.bottom) / 2});
      },
      [&] {
        auto* styles = dynamic_cast<ui::ListBox*>(dialog.GetDlgItem(ui::fontdlg::kStyleList));
        Rect r;
        styles->GetItemRect(3, &r);  // Bold Italic
        testing_::Click(styles, Point{r.left + 4, (r.top + r.bottom) / 2});
      },
      [&] { TypeInto(dialog, ui::fontdlg::kSizeEdit, "30"); },
      [&] { Press(vk::kReturn); },
  });
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk);
  EXPECT_EQ(startFace, "Arial");
  EXPECT_EQ(startSize, "24");
  EXPECT_EQ(dialog.GetFaceName(), "DejaVu Serif");
  EXPECT_TRUE(dialog.IsBold());
  EXPECT_TRUE(dialog.IsItalic());
  EXPECT_EQ(dialog.GetSize(), 300);
  // The typed 30 points become 300 * 96 / 720 = 40 pixels, so the new size reaches the description
  // as well as GetSize.
  EXPECT_EQ(dialog.GetDescription().height, -40);
}

TEST_F(FontDialogTest, FaceOnlyKeepsStyleAndSize) {
  ui::FontDescription start;
  start.face = "DejaVu Sans";
  start.height = ui::FontHeightOfTenths(120);
  start.weight = 700;
  ui::FontDialog dialog(&start,
                        ui::cf::kInitFromDescription | ui::cf::kNoStyleSel | ui::cf::kNoSizeSel);
  bool sizeEnabled = true, styleEnabled = true;
  Script script({
      [&] {
        sizeEnabled = dialog.GetDlgItem(ui::fontdlg::kSizeEdit)->IsEnabled();
        styleEnabled = dialog.GetDlgItem(ui::fontdlg::kStyleList)->IsEnabled();
        TypeInto(dialog, ui::fontdlg::kFaceEdit, "DejaVu Serif");
        Press(vk::kReturn);
      },
  });
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk);
  EXPECT_FALSE(sizeEnabled);
  EXPECT_FALSE(styleEnabled);
  EXPECT_EQ(dialog.GetFaceName(), "DejaVu Serif");
  EXPECT_EQ(dialog.GetWeight(), 700);
  EXPECT_EQ(dialog.GetSize(), 120);
  // The height must equal the starting one exactly; a trip through points and back may not shift
  // it.
  EXPECT_EQ(dialog.GetDescription().height, start.height);
}

TEST_F(FontDialogTest, UnknownFaceOrSizeIsRefused) {
  std::vector<std::string> boxes;
  // The texts are collected in a local vector, as this fixture has none of its own, and each box
  // is answered with OK.
  testing_::SetMessageBoxAnswerer([&](const std::string& text, const std::string&, uint32_t) {
    boxes.push_back(text);
    return ui::dlgid::kOk;
  });
  ui::FontDescription start;
  start.face = "DejaVu Sans";
  start.height = -13;
  start.weight = 500;  // kept while the boldness is not changed
  ui::FontDialog dialog(&start, ui::cf::kInitFromDescription);
  Script script({
      [&] {
        // Three tries in one run: an unknown face, then a valid face with a bad size, then both
        // valid. The first two each give one box and leave the dialog open.
        TypeInto(dialog, ui::fontdlg::kFaceEdit, "nosuchface");
        Press(vk::kReturn);
      },
      [&] {
        // The face is put right first, so that the second refusal can be about the size alone.
        dialog.SetDlgItemText(ui::fontdlg::kFaceEdit, "DejaVu Sans");
        TypeInto(dialog, ui::fontdlg::kSizeEdit, "x");
        Press(vk::kReturn);
      },
      [&] {
        TypeInto(dialog, ui::fontdlg::kSizeEdit, "10.5");
        Press(vk::kReturn);
      },
  });
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("no font with that name"), std::string::npos);
  EXPECT_NE(boxes[1].find("Size must be a number"), std::string::npos);
  EXPECT_EQ(dialog.GetFaceName(), "DejaVu Sans");
  EXPECT_EQ(dialog.GetSize(), 105);
  EXPECT_EQ(dialog.GetWeight(), 500);
  EXPECT_FALSE(dialog.IsItalic());
  // Half points are accepted: 10.5 is kept as 105 tenths, and 105 * 96 / 720 is 14 pixels.
  EXPECT_EQ(dialog.GetDescription().height, -14);
}

TEST_F(FontDialogTest, AnswererStandsInForTheDialog) {
  ui::FontDescription start;
  start.face = "DejaVu Sans";
  start.height = -11;
  uint32_t seenFlags = 0;
  std::string seenFace;
  testing_::SetFontDialogAnswerer([&](const ui::FontDescription& initial,
                                      uint32_t flags) -> std::optional<testing_::FontChoice> {
    seenFlags = flags;
    seenFace = initial.face;
    testing_::FontChoice choice;
    // The values are height, weight, italic and face. No size is set here, so the 300 checked
    // below follows from the height of -40.
    choice.font = {-40, 700, true, "DejaVu Serif"};
    return choice;
  });
  ui::FontDialog dialog(&start, ui::cf::kInitFromDescription | ui::cf::kNoStyleSel);
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk);
  EXPECT_EQ(seenFace, "DejaVu Sans");
  EXPECT_EQ(seenFlags, ui::cf::kInitFromDescription | ui::cf::kNoStyleSel);
  EXPECT_EQ(dialog.GetFaceName(), "DejaVu Serif");
  EXPECT_EQ(dialog.GetSize(), 300);
  testing_::SetFontDialogAnswerer(
      [](const ui::FontDescription&, uint32_t) { return std::nullopt; });
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kCancel);
  EXPECT_EQ(dialog.GetFaceName(), "DejaVu Sans");
  // After Cancel the dialog is back at its starting description. Its height of -11 is 8.25 points,
  // which is given as 80 tenths.
  EXPECT_EQ(dialog.GetSize(), 80);
}

}  // namespace
