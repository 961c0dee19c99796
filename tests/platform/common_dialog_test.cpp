// The folder chooser and the print dialog, run by injected input, by their
// messages and by the test answerers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "platform/folder_dialog.h"
#include "platform/message_box.h"
#include "platform/print_dialog.h"
#include "platform/window_testing.h"
#include "support/dialog_host.h"

namespace {

namespace fs = std::filesystem;
using ui::Point;
using ui::Rect;
using ui::Window;
namespace vk = ui::vk;
namespace testing_ = ui::testing;
using dialog_host::Script;

class CommonDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_host::StartPlatform();
    dialog_host::AnswerMessagesOk(messages);
  }
  void TearDown() override { testing_::ResetPlatform(); }
  std::vector<std::string> messages;
};

template <class T>
T* Active() {
  return dynamic_cast<T*>(Window::GetActive());
}

void Type(const std::string& text) {
  dialog_host::TypeSimple(text);
}

void ClickCentre(Window* w) {
  ASSERT_NE(w, nullptr);
  const Rect c = w->GetClientRect();
  testing_::Click(w, Point{c.Width() / 2, c.Height() / 2});
}

// ---------------------------------------------------------------------------
// The folder chooser.

// A small tree of folders of its own under the temporary folder:
// alpha/{one,two}, beta, .hidden and a file.
class FolderTree {
 public:
  FolderTree() {
    root_ = (fs::temp_directory_path() / ("sx-folders-" + std::to_string(getpid()))).string();
    fs::remove_all(root_);
    for (const char* sub : {"alpha/one", "alpha/two", "beta", ".hidden"})
      fs::create_directories(fs::path(root_) / sub);
    std::ofstream(fs::path(root_) / "file.txt") << "not a folder";
  }
  ~FolderTree() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const std::string& root() const { return root_; }
  std::string operator/(const std::string& sub) const { return root_ + "/" + sub; }

 private:
  std::string root_;
};

void ClickItem(ui::FolderDialog* d, const std::string& path, bool twice = false) {
  auto* list = dynamic_cast<ui::ListBox*>(d->GetDlgItem(ui::folder_id::kList));
  ASSERT_NE(list, nullptr);
  const auto& paths = d->listedPaths();
  const auto it = std::find(paths.begin(), paths.end(), path);
  ASSERT_NE(it, paths.end()) << path;
  Rect r;
  ASSERT_TRUE(list->GetItemRect(int(it - paths.begin()), &r));
  const Point p{r.left + 20, (r.top + r.bottom) / 2};
  testing_::Click(list, p);
  if (twice) testing_::Click(list, p);
}

TEST_F(CommonDialogTest, FolderChooserStartsAtItsInitialSelectionWithOkFollowingTheCaller) {
  FolderTree tree;
  std::vector<std::string> asked;
  ui::FolderRequest request;
  request.title = "Choose the fonts' folder";
  request.root = tree.root();
  request.initialFolder = tree / "alpha/ ";  // a blank and a slash at the end
  request.statusText = true;
  // The caller allows any folder but the root, and names the one selected.
  request.onSelectionChanged = [&](const std::string& path, std::string* status) {
    asked.push_back(path);
    *status = "Fonts in " + fs::path(path).filename().string();
    return path != tree.root();
  };
  ui::FolderDialog dialog(request);
  Script script({
      [&] {
        ui::FolderDialog* d = Active<ui::FolderDialog>();
        ASSERT_EQ(d, &dialog);
        EXPECT_EQ(d->GetText(), "Choose the fonts' folder");
        EXPECT_EQ(d->selectedPath(), tree / "alpha");
        EXPECT_EQ(d->openFolder(), tree / "alpha");
        const std::vector<std::string> listed = {tree.root(), tree / "alpha", tree / "alpha/one",
                                                 tree / "alpha/two"};
        EXPECT_EQ(d->listedPaths(), listed);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], tree / "alpha");
        EXPECT_EQ(d->GetDlgItemText(ui::folder_id::kStatus), "Fonts in alpha");
        EXPECT_TRUE(d->okEnabled());
        ClickItem(d, tree.root());
      },
      [&] {
        ui::FolderDialog* d = Active<ui::FolderDialog>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->selectedPath(), tree.root());
        EXPECT_FALSE(d->okEnabled()) << "the caller refuses the root";
        EXPECT_EQ(d->GetDlgItemText(ui::folder_id::kStatus),
                  "Fonts in " + fs::path(tree.root()).filename().string());
        testing_::KeyPress(vk::kReturn);  // OK is disabled: nothing happens
      },
      [&] {
        ui::FolderDialog* d = Active<ui::FolderDialog>();
        ASSERT_NE(d, nullptr);
        const std::string two = tree / "alpha/two";
        EXPECT_EQ(
            d->Send(ui::folder_msg::kSetSelection, 0, reinterpret_cast<ui::LPARAM>(two.c_str())),
            1);
        EXPECT_EQ(d->selectedPath(), two);
        EXPECT_TRUE(d->okEnabled());
        const std::string outside = "/";
        EXPECT_EQ(d->Send(ui::folder_msg::kSetSelection, 0,
                          reinterpret_cast<ui::LPARAM>(outside.c_str())),
                  0)
            << "outside the root";
        testing_::KeyPress(vk::kReturn);
      },
  });
  EXPECT_EQ(dialog.DoModal(), 1);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(dialog.path(), tree / "alpha/two");
}

TEST_F(CommonDialogTest, FolderChooserIsDrivenByClicks) {
  FolderTree tree;
  // Hidden folders and files are left out unless hidden ones are asked for.
  struct Case {
    bool showHidden;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {false, {tree.root(), tree / "alpha", tree / "beta"}},
      {true, {tree.root(), tree / ".hidden", tree / "alpha", tree / "beta"}},
  };
  for (const Case& c : cases) {
    ui::FolderRequest request;
    request.root = tree.root();
    request.showHidden = c.showHidden;
    std::string chosen;
    Script script({
        [&] {
          ui::FolderDialog* d = Active<ui::FolderDialog>();
          ASSERT_NE(d, nullptr);
          EXPECT_EQ(d->listedPaths(), c.listed);
          EXPECT_EQ(d->selectedPath(), tree.root()) << "no initial folder: the root";
          ClickItem(d, tree / "alpha", true);  // a double click opens it
        },
        [&] {
          ui::FolderDialog* d = Active<ui::FolderDialog>();
          ASSERT_NE(d, nullptr);
          EXPECT_EQ(d->openFolder(), tree / "alpha");
          ClickItem(d, tree / "alpha/one");
        },
        [&] { ClickCentre(Active<ui::Dialog>()->GetDlgItem(ui::dlgid::kOk)); },
    });
    EXPECT_TRUE(ui::ChooseFolder(nullptr, request, &chosen)) << c.showHidden;
    EXPECT_EQ(chosen, tree / "alpha/one");
  }
  // Cancel answers nothing.
  Script cancel({[] { testing_::KeyPress(vk::kEscape); }});
  std::string chosen = "unchanged";
  EXPECT_FALSE(ui::ChooseFolder(nullptr, ui::FolderRequest{}, &chosen));
  EXPECT_EQ(chosen, "unchanged");
}

TEST_F(CommonDialogTest, FolderAnswererStandsInForTheDialog) {
  struct Case {
    const char* what;
    int answer;
    bool callerAllows;
    bool chosen;
  };
  const Case cases[] = {
      {"OK", 1, true, true},
      {"Cancel", 2, true, false},
      {"caller refuses the answer", 1, false, false},
  };
  for (const Case& c : cases) {
    ui::FolderRequest seen;
    testing_::SetFolderDialogAnswerer([&](const ui::FolderRequest& request, std::string* path) {
      seen = request;
      *path = "/srv/fonts";
      return c.answer;
    });
    ui::FolderRequest request;
    request.initialFolder = "/srv";
    request.onSelectionChanged = [&](const std::string& path, std::string*) {
      return c.callerAllows && path == "/srv/fonts";
    };
    std::string path;
    EXPECT_EQ(ui::ChooseFolder(nullptr, request, &path), c.chosen) << c.what;
    EXPECT_EQ(path, c.chosen ? "/srv/fonts" : "") << c.what;
    EXPECT_EQ(seen.initialFolder, "/srv") << c.what;
    EXPECT_TRUE(Window::TopLevelWindows().empty()) << c.what;
  }
  testing_::ResetPlatform();
  // Without the answerer a dialog is made again (ended here by its script).
  Script script({});
  EXPECT_FALSE(ui::ChooseFolder(nullptr, ui::FolderRequest{}, nullptr));
}

TEST_F(CommonDialogTest, FolderChooserKeepsLinksInsideTheRootAndOutOfLoops) {
  FolderTree tree;
  FolderTree elsewhere;  // a second tree standing for a folder outside the root
  const std::string outside = elsewhere.root() + "-outside";
  fs::create_directories(outside);
  fs::create_directory_symlink(outside, tree / "out");
  fs::create_directory_symlink(".", tree / "self");
  fs::create_directory_symlink(tree / "beta", tree / "alpha/tobeta");
  ui::FolderRequest request;
  request.root = tree.root();
  ui::FolderDialog dialog(request);
  struct Case {
    std::string path;
    bool opens;
  };
  const Case cases[] = {
      {tree / "out", false},   // leaves the root
      {tree / "self", false},  // the root again
      {tree / "self/self/alpha", false},
      {tree / "alpha/tobeta", true},  // another folder inside the root
      {tree / "alpha", true},
  };
  Script script({[&] {
    ui::FolderDialog* d = Active<ui::FolderDialog>();
    ASSERT_EQ(d, &dialog);
    const auto& listed = d->listedPaths();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), tree / "out"), 0)
        << "a link out of the root is offered";
    for (const Case& c : cases) {
      EXPECT_EQ(d->SelectPath(c.path), c.opens) << c.path;
      if (c.opens) EXPECT_EQ(d->openFolder(), c.path);
    }
    // Double-clicking the loop does not open it.
    ASSERT_TRUE(d->SelectPath(tree.root()));
    ClickItem(d, tree / "self", true);
    EXPECT_EQ(d->openFolder(), tree.root());
    testing_::KeyPress(vk::kEscape);
  }});
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kCancel);
  std::error_code ec;
  fs::remove_all(outside, ec);
}

TEST_F(CommonDialogTest, FolderChooserListsAtMostItsLimit) {
  FolderTree tree;
  for (int i = 0; i < 6; ++i)
    fs::create_directories(fs::path(tree / "beta") / ("f" + std::to_string(i)));
  ui::FolderRequest request;
  request.root = tree.root();
  request.initialFolder = tree / "beta";
  request.maxListed = 4;
  std::vector<std::string> asked;
  request.onSelectionChanged = [&](const std::string& path, std::string*) {
    asked.push_back(path);
    return true;
  };
  ui::FolderDialog dialog(request);
  Script script({[&] {
    ui::FolderDialog* d = Active<ui::FolderDialog>();
    ASSERT_EQ(d, &dialog);
    const auto& listed = d->listedPaths();
    // The root, beta, four of its folders and the item saying there are more.
    ASSERT_EQ(listed.size(), 7u);
    EXPECT_EQ(listed.back(), "");
    auto* list = dynamic_cast<ui::ListBox*>(d->GetDlgItem(ui::folder_id::kList));
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->GetItemText(6).find("..."), std::string::npos);
    // That item can be selected but never chosen.
    list->SetCurSel(6);
    list->GetParent()->Send(ui::msg::kCommand,
                            ui::MakeWParam(ui::folder_id::kList, ui::lbn::kSelChange),
                            reinterpret_cast<ui::LPARAM>(list));
    EXPECT_EQ(d->selectedPath(), "");
    EXPECT_FALSE(d->okEnabled());
    testing_::KeyPress(vk::kReturn);
  }});
  EXPECT_EQ(dialog.DoModal(), -99);
  EXPECT_EQ(dialog.path(), "");
}

TEST(FolderPathTest, TrailingBlanksAndOneSeparatorAreTrimmed) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/fonts/", "/home/fonts"},
      {"/home/fonts\\", "/home/fonts"},
      {"/home/fonts/  ", "/home/fonts"},
      {"/home/fonts//", "/home/fonts/"},
      {"/", "/"},
      {"", ""},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(ui::TrimFolderPath(in), out) << "'" << in << "'";
}

// ---------------------------------------------------------------------------
// The print dialog.

ui::PrintDialogData FivePages(uint32_t flags) {
  ui::PrintDialogData data;
  data.flags = flags;
  data.settings.outputFile = "/tmp/chart.pdf";
  data.minPage = 1;
  data.maxPage = 5;
  data.fromPage = 1;
  data.toPage = 5;
  return data;
}

TEST_F(CommonDialogTest, PrintDialogReturnsTheChosenSettingsAndPageRange) {
  ui::InstallPrintDialog();
  ui::PrintDialogData data = FivePages(ui::print_dialog::kReturnDC);
  Script script({
      [&] {
        auto* d = Active<ui::PrintDialog>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetDlgItemText(ui::print_id::kPrinter), "PDF");
        EXPECT_EQ(d->GetDlgItemText(ui::print_id::kOutputFile), "/tmp/chart.pdf");
        EXPECT_EQ(d->GetDlgItemText(ui::print_id::kPaperSize), "A4");
        EXPECT_EQ(d->GetCheckedRadioButton(ui::print_id::kAll, ui::print_id::kPages),
                  ui::print_id::kAll);
        // Typing a page number chooses the pages.
        d->GotoDlgCtrl(d->GetDlgItem(ui::print_id::kFrom));
        Type("2");
        testing_::KeyPress(vk::kTab);  // the label is skipped, to the "to" edit
      },
      [&] {
        auto* d = Active<ui::PrintDialog>();
        ASSERT_NE(d, nullptr);
        // Keys go to the window that has the focus when they are queued.
        EXPECT_EQ(Window::GetFocus(), d->GetDlgItem(ui::print_id::kTo));
        Type("3");
        ClickCentre(d->GetDlgItem(ui::print_id::kLandscape));
      },
      [&] {
        auto* d = Active<ui::PrintDialog>();
        ASSERT_NE(d, nullptr);
        d->GotoDlgCtrl(d->GetDlgItem(ui::print_id::kCopies));
        Type("2");
        d->SendDlgItemMessage(ui::print_id::kPaperSize, ui::cb::kSetCurSel, 1);  // Letter
      },
      [&] {
        auto* d = Active<ui::PrintDialog>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetCheckedRadioButton(ui::print_id::kAll, ui::print_id::kPages),
                  ui::print_id::kPages);
        EXPECT_EQ(d->GetDlgItemText(ui::print_id::kFrom), "2");
        EXPECT_EQ(d->GetDlgItemText(ui::print_id::kTo), "3");
        EXPECT_EQ(d->GetDlgItemText(ui::print_id::kCopies), "2");
        testing_::KeyPress(vk::kReturn);
      },
  });
  ASSERT_EQ(ui::RunPrintDialog(&data), ui::print_dialog::kOk);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(data.flags & ui::print_dialog::kPageNums);
  EXPECT_FALSE(data.flags & ui::print_dialog::kSelection);
  EXPECT_EQ(data.fromPage, 2);
  EXPECT_EQ(data.toPage, 3);
  EXPECT_EQ(data.settings.orientation, ui::orientation::kLandscape);
  EXPECT_EQ(data.settings.paperSize, ui::paper::kLetter);
  EXPECT_EQ(data.settings.copies, 2);
  EXPECT_EQ(data.settings.outputFile, "/tmp/chart.pdf");
  ASSERT_NE(data.context, nullptr);
  EXPECT_EQ(data.context->settings().paperSize, ui::paper::kLetter);
}

TEST_F(CommonDialogTest, PrintDialogRefusesBadNumbersAndCancelChangesNothing) {
  struct Case {
    int control;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {ui::print_id::kFrom, "9", "Please enter an integer between 1 and 5."},
      {ui::print_id::kTo, "0", "Please enter an integer between 1 and 5."},
      {ui::print_id::kCopies, "0", "Please enter an integer between 1 and 9999."},
      {ui::print_id::kCopies, "", ui::dx_message::kInteger},  // emptied
  };
  for (const Case& c : cases) {
    messages.clear();
    ui::PrintDialogData data = FivePages(0);
    Script script({
        [&] {
          auto* d = Active<ui::PrintDialog>();
          ASSERT_NE(d, nullptr);
          d->GotoDlgCtrl(d->GetDlgItem(c.control));
          if (*c.text)
            Type(c.text);
          else
            testing_::KeyPress(vk::kDelete);
          testing_::KeyPress(vk::kReturn);
        },
        [&] {
          auto* d = Active<ui::PrintDialog>();
          ASSERT_NE(d, nullptr) << "still open";
          EXPECT_EQ(Window::GetFocus(), d->GetDlgItem(c.control)) << c.text;
          testing_::KeyPress(vk::kEscape);
        },
    });
    EXPECT_FALSE(ui::ShowPrintDialog(data)) << c.text;
    ASSERT_EQ(messages.size(), 1u) << c.text;
    EXPECT_EQ(messages[0], c.message);
    EXPECT_EQ(data.fromPage, 1);
    EXPECT_EQ(data.toPage, 5);
    EXPECT_EQ(data.settings.copies, 1);
  }
}

TEST_F(CommonDialogTest, PrintDialogOffersTheRangesItsFlagsAllow) {
  namespace pd = ui::print_dialog;
  struct Case {
    uint32_t flags;
    int checked;
    bool selectionEnabled;
    bool pagesEnabled;
  };
  const Case cases[] = {
      {0, ui::print_id::kAll, true, true},
      {pd::kSelection, ui::print_id::kSelection, true, true},
      {pd::kPageNums, ui::print_id::kPages, true, true},
      {pd::kNoSelection | pd::kNoPageNums, ui::print_id::kAll, false, false},
      {pd::kPageNums | pd::kNoPageNums, ui::print_id::kAll, true, false},
  };
  for (const Case& c : cases) {
    ui::PrintDialogData data = FivePages(c.flags);
    Script script({[&] {
      auto* d = Active<ui::PrintDialog>();
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->GetCheckedRadioButton(ui::print_id::kAll, ui::print_id::kPages), c.checked)
          << c.flags;
      EXPECT_EQ(d->GetDlgItem(ui::print_id::kSelection)->IsEnabled(), c.selectionEnabled)
          << c.flags;
      for (int id : {ui::print_id::kPages, ui::print_id::kFrom, ui::print_id::kTo})
        EXPECT_EQ(d->GetDlgItem(id)->IsEnabled(), c.pagesEnabled) << c.flags << " " << id;
      testing_::KeyPress(vk::kReturn);
    }});
    ASSERT_TRUE(ui::ShowPrintDialog(data)) << c.flags;
    // The choice comes back in the flags: the selection is kept, pages as
    // offered, "all" clears both.
    EXPECT_EQ(data.flags & (pd::kSelection | pd::kPageNums),
              c.checked == ui::print_id::kSelection ? pd::kSelection
              : c.checked == ui::print_id::kPages   ? pd::kPageNums
                                                    : 0u)
        << c.flags;
  }
  // Installed, the dialog answers RunPrintDialog; ResetPlatform takes it
  // away, and without a presenter the answer is Cancel.
  ui::InstallPrintDialog();
  testing_::ResetPlatform();
  ui::PrintDialogData data = FivePages(0);
  EXPECT_EQ(ui::RunPrintDialog(&data), ui::print_dialog::kCancel);
}

TEST_F(CommonDialogTest, PrintDialogWithoutAPageSpanOffersNoPageNumbers) {
  ui::PrintDialogData data = FivePages(ui::print_dialog::kPageNums);
  data.minPage = 5;
  data.maxPage = 1;
  bool pagesEnabled = true;
  int checked = 0;
  Script script({[&] {
    auto* d = Active<ui::PrintDialog>();
    ASSERT_NE(d, nullptr);
    pagesEnabled = d->GetDlgItem(ui::print_id::kPages)->IsEnabled();
    checked = d->GetCheckedRadioButton(ui::print_id::kAll, ui::print_id::kPages);
    testing_::KeyPress(vk::kReturn);
  }});
  ASSERT_TRUE(ui::ShowPrintDialog(data));
  EXPECT_FALSE(pagesEnabled);
  EXPECT_EQ(checked, ui::print_id::kAll);
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(data.flags & ui::print_dialog::kPageNums);
}

TEST_F(CommonDialogTest, PrintDialogWantsAnOutputFile) {
  for (const char* empty : {"", "   "}) {
    messages.clear();
    ui::PrintDialogData data = FivePages(0);
    Script script({
        [&] {
          auto* d = Active<ui::PrintDialog>();
          ASSERT_NE(d, nullptr);
          d->SetDlgItemText(ui::print_id::kOutputFile, empty);
          d->GotoDlgCtrl(d->GetDlgItem(ui::print_id::kCopies));
          testing_::KeyPress(vk::kReturn);
        },
        [&] {
          auto* d = Active<ui::PrintDialog>();
          ASSERT_NE(d, nullptr) << "still open";
          EXPECT_EQ(Window::GetFocus(), d->GetDlgItem(ui::print_id::kOutputFile));
          d->SetDlgItemText(ui::print_id::kOutputFile, "/tmp/other.pdf");
          testing_::KeyPress(vk::kReturn);
        },
    });
    ASSERT_TRUE(ui::ShowPrintDialog(data)) << "'" << empty << "'";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Please enter the name of the output file.");
    EXPECT_EQ(data.settings.outputFile, "/tmp/other.pdf");
  }
}

TEST_F(CommonDialogTest, APrintDialogRunningIsNotStartedAgain) {
  ui::PrintDialogData data = FivePages(0);
  intptr_t again = 0;
  int checked = 0;
  Script script({
      [&] {
        auto* d = Active<ui::PrintDialog>();
        ASSERT_NE(d, nullptr);
        again = d->DoModal();
        // Typing a page number still chooses the page range.
        d->GotoDlgCtrl(d->GetDlgItem(ui::print_id::kFrom));
        Type("2");
      },
      [&] {
        auto* d = Active<ui::PrintDialog>();
        ASSERT_NE(d, nullptr);
        checked = d->GetCheckedRadioButton(ui::print_id::kAll, ui::print_id::kPages);
        testing_::KeyPress(vk::kEscape);
      },
  });
  EXPECT_FALSE(ui::ShowPrintDialog(data));
  EXPECT_EQ(again, -1);
  EXPECT_EQ(checked, ui::print_id::kPages);
}

}  // namespace
