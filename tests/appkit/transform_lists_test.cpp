// The transformation dialog's two lists. The glyph list: a file read into
// the edit line for line, a cancelled file dialog or an unreadable file
// changing nothing, save and reopen giving the same text, Cancel giving the
// caller's text back. The fonts list: OK's enabling by the list and the
// destination (typed with a trailing separator, chosen, remembered), the
// remembered destinations read, sorted and written back (twenty of them),
// files listed as often as added and in sorted order, and Cancel keeping the
// options while dropping the list's changes.
#include "appkit/transform_lists.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "appkit/transform_run.h"
#include "appkit/wmx_messages.h"
#include "appkit_test_support.h"
#include "framework/kiv_button.h"
#include "platform/application.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/file_dialog.h"
#include "platform/folder_dialog.h"
#include "settings/settings_store.h"
#include "support/dialog_host.h"

namespace {

namespace fs = std::filesystem;
namespace testing_ = ui::testing;
using apptest::Center;
using dialog_host::Script;

// The remembered folders live in this settings section: the numbered TransformDestination values,
// TransformList for the glyph list's file dialogs and FontOpen for the fonts list's.
constexpr const char* kListsSection = "Directories";

// The fake main window: it keeps the requests that reach it.
class TransformListsMain : public apptest::Recorder {
 public:
  // A request is recorded and answered with 0 here and does not reach the base recorder; other
  // messages go on to it unchanged.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_REQUEST) {
      requests.push_back(intptr_t(wParam));
      return 0;
    }
    return apptest::Recorder::WindowProc(message, wParam, lParam);
  }
  // Kept in order of arrival, so a test can compare the whole sequence and notice an extra request
  // as well as a missing one.
  std::vector<intptr_t> requests;
};

// A scratch folder, an application object (the remembered folders need
// one), the fake main window, no remembered folders and empty batch globals.
class TransformListsTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    apptest::AppTest::SetUp();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps two runs of the suite at once (two build trees on
    // one machine) out of each other's folders.
    dir_ = fs::temp_directory_path() / ("serivox-lists-" + std::string(test->name()) + "-" +
                                        std::to_string(::getpid()));
    // Remains of an earlier run with the same test name and process id would otherwise mix with
    // this test's files.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // This needs the folder to exist, so it follows the creation. Expected paths are built from
    // dir_ and compared as text, so a symbolic link in the temporary path must be resolved first.
    dir_ = fs::canonical(dir_);
    ASSERT_TRUE(fakeMain_.Make(ui::Rect{60, 70, 860, 670}));
    fakeMain_.SetActive();
    ui::SetMainWindow(&fakeMain_);
    // The settings and the globals outlive a single test. Both are put to a known state before a
    // dialog is built, because the dialogs take their first contents from them.
    ForgetSettings();
    g_TransformFontList.clear();
    g_TransformDestination.clear();
    g_TransformAppendNameSuffix = 0;
    g_TransformNameSuffix.clear();
    g_TransformAppendFileSuffix = 0;
    g_TransformFileSuffix.clear();
    g_TransformFormat = kTransformFormatSource;
  }
  void TearDown() override {
    // The answerers hold references to the fixture or to a test's local variables, so they must be
    // gone before those objects are used after their lifetime.
    testing_::SetFileDialogAnswerer(nullptr);
    testing_::SetFolderDialogAnswerer(nullptr);
    testing_::ResetInput();
    ForgetSettings();
    apptest::AppTest::TearDown();
    // With an error code the removal reports a failure instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Runs in both SetUp and TearDown, so values neither reach a test from an earlier one nor stay
  // behind after it. Twenty-five numbers cover the twenty that the dialog keeps and the
  // twenty-first that one test writes itself.
  static void ForgetSettings() {
    for (int i = 1; i <= 25; ++i)
      AppProfile().Remove(kListsSection, "TransformDestination" + std::to_string(i));
    for (const char* kind : {"TransformList", "FontOpen"})
      AppProfile().Remove(kListsSection, kind);
    AppProfile().Flush();
  }
  // The fallback text tells a value that is absent from one that is stored but empty.
  static std::string Remembered(int number) {
    return AppProfile().GetString(kListsSection, "TransformDestination" + std::to_string(number),
                                  "<none>");
  }
  // Writes the value directly, as if an earlier dialog had left it. It must run before the dialog
  // under test is created to be among the folders offered.
  static void Remember(int number, const std::string& folder) {
    AppProfile().WriteString(kListsSection, "TransformDestination" + std::to_string(number),
                             folder);
  }
  // Creates the folder as well as naming it, since the dialog offers and accepts only destinations
  // that exist. The path comes back without a trailing separator.
  std::string Folder(const std::string& name) const {
    fs::create_directories(dir_ / name);
    return (dir_ / name).string();
  }
  std::string WriteFile(const std::string& name, const std::string& content) const {
    // Binary mode keeps the line ends exactly as given. The temporary stream closes at the end of
    // this statement, so the content is on disk before the path is returned.
    std::ofstream(dir_ / name, std::ios::binary) << content;
    return (dir_ / name).string();
  }
  // Binary again, so that a carriage return left in a saved file would show. A file that cannot be
  // opened gives an empty string.
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Every file dialog answers the next of `answers` and its request is kept.
  void AnswerFiles(std::vector<testing_::FileDialogAnswer> answers) {
    // A new call replaces the answers left over, while the requests already kept stay. Indexes
    // into fileRequests_ therefore count from the start of the test.
    fileAnswers_ = std::move(answers);
    testing_::SetFileDialogAnswerer([this](const testing_::FileDialogRequest& request) {
      fileRequests_.push_back(request);
      // Once the answers run out, a further dialog gets the default answer, the same one that a
      // test writes as {} for a cancelled dialog.
      if (fileAnswers_.empty()) return testing_::FileDialogAnswer{};
      testing_::FileDialogAnswer answer = fileAnswers_.front();
      fileAnswers_.erase(fileAnswers_.begin());
      return answer;
    });
  }
  static testing_::FileDialogAnswer Chosen(std::vector<std::string> paths) {
    return {ui::dlgid::kOk, std::move(paths), 0};
  }
  // A modeless dialog on the screen, where clicks find it.
  bool Open(ui::Dialog& d) {
    if (!d.Create(&fakeMain_)) return false;
    d.Show(ui::sw::kShow);
    d.SetActive();
    return true;
  }
  // Input is queued as real input is: handled here, before the test looks.
  static void Pump() {
    ui::Message m;
    // The limit ends the loop even if handling a message keeps queuing another one; normally the
    // empty queue ends it.
    for (int i = 0; i < 1000 && ui::PeekMessage(&m, nullptr, true); ++i) {
      ui::TranslateMessage(m);
      ui::DispatchMessage(m);
    }
  }
  // A click goes through the queue and is fully handled before this returns, so a test can check
  // its effect on the next line. The ASSERT leaves only this function, not the calling test.
  static void Click(ui::Dialog& d, int id) {
    ui::Window* control = d.GetDlgItem(id);
    ASSERT_NE(control, nullptr) << id;
    // Far apart in time: never a double click.
    testing_::AdvanceClock(1000);
    testing_::Click(control, Center(control));
    Pump();
  }
  // The control is looked up when the step runs, because under DoModal it does not exist yet when
  // the script is built. The dialog is held by reference and must outlive the script.
  static std::function<void()> ClickStep(ui::Dialog& d, int id) {
    return [&d, id] { Click(d, id); };
  }
  // Checks the picture and tip, then that the dialog's own button pointer and the control found by
  // id are the same window.
  static void ExpectButton(ui::Dialog& d, CKIVButton* b, int id, const char* tip) {
    apptest::ExpectPictureButton(&d, b, tip);
    EXPECT_EQ(static_cast<ui::Window*>(b), d.GetDlgItem(id)) << tip;
  }
  // The dialog's corner is expected 40 to the right of and 40 below the main window's: a parent at
  // 60, 70 puts it at 100, 110.
  void ExpectBesideParent(ui::Dialog& d) const {
    const ui::Rect parent = fakeMain_.GetWindowRect();
    const ui::Rect frame = d.GetWindowRect();
    EXPECT_EQ(frame.left, parent.left + 40);
    EXPECT_EQ(frame.top, parent.top + 40);
  }

  // Declared before the window so that it is constructed first and destroyed last.
  ui::Application app_;
  TransformListsMain fakeMain_;
  fs::path dir_;
  std::vector<testing_::FileDialogAnswer> fileAnswers_;
  std::vector<testing_::FileDialogRequest> fileRequests_;
};

// ---------------------------------------------------------------------------
// The glyph list.

TEST_F(TransformListsTest, GlyphListOpensAFileLineForLineAndSavesItBack) {
  // No line end follows the last line, so the edit must show three lines and not an empty fourth.
  // The text after the two slashes is a single backslash and an x.
  const std::string three = WriteFile("three.txt", "A\n/space\n//\\x");
  const std::string crlf = WriteFile("mixed.txt", "one\r\ntwo\rthree\n");
  const std::string saved = (dir_ / "saved.txt").string();
  CTransformList d(&fakeMain_);
  d.text = "before";
  ASSERT_TRUE(Open(d));
  EXPECT_EQ(d.GetText(), "Glyph List");
  EXPECT_EQ(d.GetDlgItemText(CTransformList::kListEdit), "before");
  ExpectBesideParent(d);
  ExpectButton(d, d.button(CTransformList::kOpenButton), CTransformList::kOpenButton, "Open list");
  ExpectButton(d, d.button(CTransformList::kSaveButton), CTransformList::kSaveButton, "Save list");

  auto* edit = dynamic_cast<ui::Edit*>(d.GetDlgItem(CTransformList::kListEdit));
  ASSERT_NE(edit, nullptr);
  // Answers are used up in click order: open three.txt, cancel, open a file that does not exist,
  // open the mixed file, save, and open the saved file again.
  AnswerFiles({Chosen({three}),
               {},
               Chosen({(dir_ / "missing.txt").string()}),
               Chosen({crlf}),
               Chosen({saved}),
               Chosen({saved})});

  // Three lines, exactly.
  Click(d, CTransformList::kOpenButton);
  // Line feeds in the file become carriage return and line feed in the edit, and the dialog's text
  // member follows at once, without OK.
  EXPECT_EQ(edit->GetText(), "A\r\n/space\r\n//\\x");
  EXPECT_EQ(edit->LineCount(), 3);
  EXPECT_EQ(d.text, "A\r\n/space\r\n//\\x");
  ASSERT_EQ(fileRequests_.size(), 1u);
  EXPECT_TRUE(fileRequests_[0].open);
  EXPECT_NE(fileRequests_[0].flags & ui::ofn::kFileMustExist, 0u);
  EXPECT_EQ(fileRequests_[0].defaultExtension, "txt");
  ASSERT_EQ(fileRequests_[0].filters.size(), 1u);
  EXPECT_EQ(fileRequests_[0].filters[0].patterns, std::vector<std::string>{"*.txt"});
  EXPECT_EQ(AppProfile().GetString(kListsSection, "TransformList", ""), dir_.string() + "/");

  // A cancelled dialog and a file that cannot be read change nothing; the
  // next dialog starts in the remembered folder.
  edit->SetText("typed");
  Click(d, CTransformList::kOpenButton);
  Click(d, CTransformList::kOpenButton);
  EXPECT_EQ(edit->GetText(), "typed");
  // The unreadable file counts as a request too: its dialog was answered with OK and only the
  // reading failed.
  ASSERT_EQ(fileRequests_.size(), 3u);
  EXPECT_EQ(fileRequests_[1].initialFolder, dir_.string() + "/");

  // Every kind of line end of a file is a line of the edit.
  Click(d, CTransformList::kOpenButton);
  EXPECT_EQ(edit->GetText(), "one\r\ntwo\r\nthree\r\n");
  // The file ends with a line end, so an empty fourth line follows "three".
  EXPECT_EQ(edit->LineCount(), 4);

  // Save and reopen: the same text; the file holds plain line feeds.
  edit->SetText("/a /b\r\nxyz");
  Click(d, CTransformList::kSaveButton);
  ASSERT_EQ(fileRequests_.size(), 5u);
  EXPECT_FALSE(fileRequests_[4].open);
  // Comparing the masked value with both flags demands that both are set; a test against zero
  // would pass with just one.
  EXPECT_EQ(fileRequests_[4].flags & (ui::ofn::kOverwritePrompt | ui::ofn::kHideReadOnly),
            ui::ofn::kOverwritePrompt | ui::ofn::kHideReadOnly);
  EXPECT_EQ(ReadFile(saved), "/a /b\nxyz");
  // Emptied first, so that the text seen after opening can only have come from the file.
  edit->SetText("");
  Click(d, CTransformList::kOpenButton);
  EXPECT_EQ(edit->GetText(), "/a /b\r\nxyz");
  d.Destroy();
}

TEST_F(TransformListsTest, GlyphListCancelGivesTheCallersTextBackAndOkTheEditedOne) {
  const std::string file = WriteFile("list.txt", "abc");
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    AnswerFiles({Chosen({file})});
    CTransformList d(&fakeMain_);
    d.text = "caller's";
    // DoModal does not return until the dialog ends, so the clicks are handed over beforehand and
    // run inside it.
    Script script({ClickStep(d, CTransformList::kOpenButton),
                   ClickStep(d, ok ? ui::dlgid::kOk : ui::dlgid::kCancel)});
    EXPECT_EQ(d.DoModal(), ok ? ui::dlgid::kOk : ui::dlgid::kCancel);
    // Opening the file has already replaced the text member with "abc". Cancel therefore has to
    // restore the earlier text, not merely leave it alone.
    EXPECT_EQ(d.text, ok ? "abc" : "caller's");
  }
}

// ---------------------------------------------------------------------------
// The fonts list.

TEST_F(TransformListsTest, FontsListWithNothingRememberedHasOkDisabled) {
  // Set before the dialog is built, since it shows the globals as it finds them. The file suffix
  // stays off from SetUp, which gives the opposite case to compare with.
  g_TransformAppendNameSuffix = 1;
  g_TransformNameSuffix = "Cond";
  g_TransformFormat = kTransformFormatTtf;
  CTransformFonts d(&fakeMain_);
  ASSERT_TRUE(Open(d));
  EXPECT_EQ(d.GetText(), "Fonts List");
  ExpectBesideParent(d);
  const std::pair<int, const char*> tips[] = {
      {CTransformFonts::kAddButton, "Add font..."},
      {CTransformFonts::kDeleteButton, "Delete font"},
      {CTransformFonts::kResetButton, "Reset list"},
      {CTransformFonts::kChooseButton, "Choose directory..."}};
  for (const auto& [id, tip] : tips)
    ExpectButton(d, d.button(id), id, tip);
  for (int label : {CTransformFonts::kFontsLabel, CTransformFonts::kOptionsLabel,
                    CTransformFonts::kDestinationLabel}) {
    ASSERT_NE(d.GetDlgItem(label)->GetFont(), nullptr);
    EXPECT_EQ(d.GetDlgItem(label)->GetFont()->weight(), 700);
  }
  auto* formats = dynamic_cast<ui::ComboBox*>(d.GetDlgItem(CTransformFonts::kFormatCombo));
  ASSERT_NE(formats, nullptr);
  ASSERT_EQ(formats->GetCount(), 6);
  EXPECT_EQ(formats->GetLBText(5), "OpenType/CFF (OTF)");
  // The format value serves directly as the row of the combo box, so the order of the rows and the
  // values of the constants must stay in step.
  EXPECT_EQ(formats->GetCurSel(), kTransformFormatTtf);

  // The globals show; only what has a use is enabled.
  EXPECT_EQ(d.IsDlgButtonChecked(CTransformFonts::kNameSuffixCheck), 1);
  EXPECT_EQ(d.GetDlgItemText(CTransformFonts::kNameSuffixEdit), "Cond");
  EXPECT_TRUE(d.GetDlgItem(CTransformFonts::kNameSuffixEdit)->IsEnabled());
  EXPECT_FALSE(d.GetDlgItem(CTransformFonts::kFileSuffixEdit)->IsEnabled());
  EXPECT_EQ(d.destinationCombo()->GetCount(), 0);
  EXPECT_TRUE(d.GetDlgItem(CTransformFonts::kAddButton)->IsEnabled());
  // Delete and Reset need a font in the list, and OK needs a destination as well; here both are
  // absent.
  EXPECT_FALSE(d.GetDlgItem(CTransformFonts::kDeleteButton)->IsEnabled());
  EXPECT_FALSE(d.GetDlgItem(CTransformFonts::kResetButton)->IsEnabled());
  EXPECT_FALSE(d.GetDlgItem(ui::dlgid::kOk)->IsEnabled());

  // The check box follows at once; "&Preferences" asks the main window.
  Click(d, CTransformFonts::kFileSuffixCheck);
  // The global changes with the click itself, before OK or Cancel.
  EXPECT_EQ(g_TransformAppendFileSuffix, 1);
  EXPECT_TRUE(d.GetDlgItem(CTransformFonts::kFileSuffixEdit)->IsEnabled());
  Click(d, CTransformFonts::kPreferencesButton);
  EXPECT_EQ(fakeMain_.requests, std::vector<intptr_t>{2004});
  d.Destroy();
}

TEST_F(TransformListsTest, FontsListAChosenFolderNeedsAFontBeforeOk) {
  const std::string out = Folder("out");
  const std::string fonts = Folder("fonts");
  // Stored with its trailing separator, the form in which the Add dialog's initial folder is
  // expected further down.
  AppProfile().WriteString(kListsSection, "FontOpen", fonts + "/");
  std::vector<ui::FolderRequest> folderRequests;
  testing_::SetFolderDialogAnswerer([&](const ui::FolderRequest& request, std::string* path) {
    folderRequests.push_back(request);
    *path = out;
    return 1;
  });
  // The font file is never written to disk: the dialog lists the path it is given and enables OK
  // without the file being there.
  AnswerFiles({Chosen({fonts + "/a.pfb"})});
  CTransformFonts d(&fakeMain_);
  ASSERT_TRUE(Open(d));

  Click(d, CTransformFonts::kChooseButton);
  ASSERT_EQ(folderRequests.size(), 1u);
  EXPECT_EQ(folderRequests[0].title, "Destination Directory");
  EXPECT_EQ(folderRequests[0].prompt, "Select directory where you want to put resulting fonts:");
  EXPECT_EQ(g_TransformDestination, out);
  EXPECT_EQ(d.destinationCombo()->GetText(), out);
  // The destination exists, but the list is still empty, and OK needs both.
  EXPECT_FALSE(d.GetDlgItem(ui::dlgid::kOk)->IsEnabled());

  Click(d, CTransformFonts::kAddButton);
  EXPECT_TRUE(d.GetDlgItem(ui::dlgid::kOk)->IsEnabled());
  ASSERT_EQ(fileRequests_.size(), 1u);
  const testing_::FileDialogRequest& add = fileRequests_[0];
  EXPECT_TRUE(add.open);
  EXPECT_NE(add.flags & ui::ofn::kAllowMultiSelect, 0u);
  EXPECT_NE(add.flags & ui::ofn::kFileMustExist, 0u);
  EXPECT_EQ(add.defaultExtension, "vfb");
  ASSERT_FALSE(add.filters.empty());
  EXPECT_EQ(add.filters[0].text, "All Font Files");
  EXPECT_EQ(add.initialFolder, fonts + "/");
  d.Destroy();
}

// Two rules decide on OK. The check made while typing ignores surrounding spaces and one trailing
// slash or backslash; the general update takes the text as it stands. So the folder followed by a
// backslash passes the first and fails the second, while a trailing slash passes both because the
// system accepts it. The root must pass both even though it is nothing but a separator.
TEST_F(TransformListsTest, FontsListATrailingSeparatorCountsForTheDestinationCheckOnly) {
  const std::string out = Folder("out");
  struct Case {
    std::string typed;
    bool check;   // OK after the text is typed
    bool update;  // OK after the general update
  };
  const Case cases[] = {
      {out, true, true},
      {out + "/", true, true},
      {out + "\\", true, false},
      {"  " + out + "/ ", true, false},
      {out + "/missing/", false, false},
      {"/", true, true},
      {"   ", false, false},
  };
  // With a font listed, OK depends on the destination alone.
  g_TransformFontList = {"/fonts/a.pfb"};
  CTransformFonts d(&fakeMain_);
  ASSERT_TRUE(Open(d));
  ui::Window* typing = d.destinationCombo()->edit();
  ASSERT_NE(typing, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    typing->SetText(c.typed);
    // The global receives the text exactly as typed, spaces and separators included.
    EXPECT_EQ(g_TransformDestination, c.typed);
    EXPECT_EQ(d.GetDlgItem(ui::dlgid::kOk)->IsEnabled(), c.check);
    // The typing check must be read before this call, which sets OK anew by the other rule.
    d.UpdateControls();
    EXPECT_EQ(d.GetDlgItem(ui::dlgid::kOk)->IsEnabled(), c.update);
  }

  // Without a font the check never allows OK.
  Click(d, CTransformFonts::kResetButton);
  typing->SetText(out);
  EXPECT_FALSE(d.GetDlgItem(ui::dlgid::kOk)->IsEnabled());
  d.Destroy();
}

TEST_F(TransformListsTest, FontsListSortsFilesAndFoldersAndWritesANewDestinationFirst) {
  // The five values and one gap give each case: value 2 names a missing folder and is skipped,
  // value 5 is absent and ends the reading, so value 6 is not offered although its folder exists.
  const std::string a = Folder("a_out"), b = Folder("b_out"), c = Folder("c_out");
  const std::string fresh = Folder("z_new");
  Remember(1, c);
  Remember(2, (dir_ / "gone").string());
  Remember(3, a);
  Remember(4, b);
  Remember(6, Folder("after_a_gap"));
  // The first answer is out of order and the second repeats a file, so the rows show both the
  // sorting and that duplicates are kept.
  AnswerFiles({Chosen({"/f/b.pfb", "/f/a.pfb"}), Chosen({"/f/b.pfb"}), Chosen({"/f/c.pfb"})});
  CTransformFonts d(&fakeMain_);
  // Stays null until the first script step, as the list box exists only while the dialog runs. The
  // two helpers below hold it by reference and may be called only after that.
  ui::ListBox* list = nullptr;
  auto rows = [&list] {
    std::vector<std::string> texts;
    for (int i = 0; i < list->GetCount(); ++i)
      texts.push_back(list->GetItemText(i));
    return texts;
  };
  // Selects with a real click, a little inside the row's left edge and at half its height, so the
  // dialog's own handling of a selection runs.
  auto select = [&list, &d](int row) {
    ui::Rect r;
    ASSERT_TRUE(list->GetItemRect(row, &r));
    testing_::AdvanceClock(1000);
    testing_::Click(list, {r.left + 5, (r.top + r.bottom) / 2});
    Pump();
    EXPECT_EQ(d.selectedFont(), row);
  };
  Script script({
      [&] {
        list = d.fontList();
        ui::ComboBox* combo = d.destinationCombo();
        // Folders that are gone are not offered; a gap ends the values.
        std::vector<std::string> offered;
        for (int i = 0; i < combo->GetCount(); ++i)
          offered.push_back(combo->GetLBText(i));
        EXPECT_EQ(offered, (std::vector<std::string>{a, b, c}));
        Click(d, CTransformFonts::kAddButton);
        Click(d, CTransformFonts::kAddButton);
        Click(d, CTransformFonts::kAddButton);
        EXPECT_EQ(rows(),
                  (std::vector<std::string>{"/f/a.pfb", "/f/b.pfb", "/f/b.pfb", "/f/c.pfb"}));
        // Deleting the last row selects the new last one.
        select(3);
        // Four rows become three. Row 3 no longer exists, so the selection moves to row 2 and
        // Delete stays enabled.
        Click(d, CTransformFonts::kDeleteButton);
        EXPECT_EQ(d.selectedFont(), 2);
        EXPECT_EQ(list->GetCurSel(), 2);
        EXPECT_TRUE(d.GetDlgItem(CTransformFonts::kDeleteButton)->IsEnabled());
        combo->edit()->SetText(fresh);
      },
      ClickStep(d, ui::dlgid::kOk),
  });
  EXPECT_EQ(d.DoModal(), ui::dlgid::kOk);
  EXPECT_EQ(g_TransformFontList, (std::vector<std::string>{"/f/a.pfb", "/f/b.pfb", "/f/b.pfb"}));
  EXPECT_EQ(g_TransformDestination, fresh);
  const std::vector<std::string> written = {Remembered(1), Remembered(2), Remembered(3),
                                            Remembered(4)};
  // The new folder comes first although it sorts last; the offered ones follow in sorted order.
  // The missing folder's value is overwritten and so drops out.
  EXPECT_EQ(written, (std::vector<std::string>{fresh, a, b, c}));
  EXPECT_EQ(Remembered(5), "<none>");
}

TEST_F(TransformListsTest, FontsListKeepsTwentyDestinations) {
  // Gives d11 to d29. Two digits throughout make the text order the same as the number order.
  for (int i = 1; i <= 19; ++i)
    Remember(i, Folder("d" + std::to_string(10 + i)));
  const std::string fresh = Folder("z_new");
  g_TransformFontList = {"/f/a.pfb"};
  g_TransformDestination = fresh;
  {
    CTransformFonts d(&fakeMain_);
    Script script({ClickStep(d, ui::dlgid::kOk)});
    EXPECT_EQ(d.DoModal(), ui::dlgid::kOk);
  }
  // Nineteen remembered folders and the new one make exactly twenty: the new one is value 1, d11
  // moves to 2 and d29 to 20.
  EXPECT_EQ(Remembered(1), fresh);
  EXPECT_EQ(Remembered(2), (dir_ / "d11").string());
  EXPECT_EQ(Remembered(20), (dir_ / "d29").string());
  EXPECT_EQ(Remembered(21), "<none>");

  // All twenty come back; a twenty-first value would not.
  Remember(21, Folder("d99"));
  CTransformFonts again(&fakeMain_);
  ASSERT_TRUE(Open(again));
  // Were value 21 read, there would be 21 rows. The new folder, written first, is now the last row
  // because reading sorts again.
  ASSERT_EQ(again.destinationCombo()->GetCount(), 20);
  EXPECT_EQ(again.destinationCombo()->GetLBText(19), fresh);
  again.Destroy();
}

TEST_F(TransformListsTest, FontsListCancelKeepsTheOptionsAndDropsTheListChanges) {
  const std::string out = Folder("out");
  g_TransformFontList = {"/f/kept.pfb"};
  AnswerFiles({Chosen({"/f/added.pfb"})});
  CTransformFonts d(&fakeMain_);
  Script script({
      [&] {
        Click(d, CTransformFonts::kNameSuffixCheck);
        d.SetDlgItemText(CTransformFonts::kNameSuffixEdit, "Cond");
        // The file suffix's check box stays off throughout, yet its text is still read back into
        // the global.
        d.SetDlgItemText(CTransformFonts::kFileSuffixEdit, "-x");
        dynamic_cast<ui::ComboBox*>(d.GetDlgItem(CTransformFonts::kFormatCombo))->SetCurSel(5);
        d.destinationCombo()->edit()->SetText(out);
        // Adding reads every control back.
        Click(d, CTransformFonts::kAddButton);
        EXPECT_EQ(d.fontList()->GetCount(), 2);
        // Reset empties the dialog's list after the addition, so Cancel has both an added and a
        // removed font to undo.
        Click(d, CTransformFonts::kResetButton);
      },
      ClickStep(d, ui::dlgid::kCancel),
  });
  EXPECT_EQ(d.DoModal(), ui::dlgid::kCancel);
  EXPECT_EQ(g_TransformAppendNameSuffix, 1);
  EXPECT_EQ(g_TransformNameSuffix, "Cond");
  EXPECT_EQ(g_TransformFileSuffix, "-x");
  EXPECT_EQ(g_TransformFormat, kTransformFormatOtf);
  EXPECT_EQ(g_TransformDestination, out);
  EXPECT_EQ(g_TransformFontList, std::vector<std::string>{"/f/kept.pfb"});
  // The destination stays in its global after Cancel, but only OK writes it to the remembered
  // folders.
  EXPECT_EQ(Remembered(1), "<none>");
}

}  // namespace
