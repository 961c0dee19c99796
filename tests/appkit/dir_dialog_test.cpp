// The folder chooser over the platform's: the initial folder it opens at, a
// derived chooser's say over OK and the status line, and the answers it
// gives when cancelled, without a usable root or without a path.
#include "appkit/dir_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "appkit_test_support.h"
#include "platform/folder_dialog.h"
#include "support/dialog_host.h"

namespace {

using apptest::Center;
namespace fs = std::filesystem;
namespace testing_ = ui::testing;

// A chooser that allows OK only outside folders named "locked" and says so.
class DirLockedChooser : public CDirDialog {
 public:
  bool SelectionChanged(const std::string& selected, std::string* status) override {
    // Recorded before the verdict, so refused folders land in the list too, in the order they were
    // reported.
    seen.push_back(selected);
    // Only the last component counts: "/a/locked" is refused, "/a/locked/b" is allowed. A path
    // ending in a separator has an empty filename and would pass as allowed.
    const bool locked = fs::path(selected).filename() == "locked";
    *status = locked ? "No fonts here" : "Fonts in " + fs::path(selected).filename().string();
    return !locked;
  }
  std::vector<std::string> seen;
};

class DirDialog : public apptest::AppTest {
 protected:
  void SetUp() override {
    apptest::AppTest::SetUp();
    // The random number keeps runs that share the temp directory out of each other's folders.
    top_ =
        fs::temp_directory_path() / ("serivox-dirdialog-" + std::to_string(std::random_device{}()));
    fs::create_directories(top_ / "x");
    fs::create_directories(top_ / "locked");
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload does not throw, so the base TearDown below still runs when the
    // removal fails.
    fs::remove_all(top_, ec);
    apptest::AppTest::TearDown();
  }
  static ui::FolderDialog* Chooser() {
    // Null when no window is active or the active one is another kind, so callers assert on the
    // result before using it.
    return dynamic_cast<ui::FolderDialog*>(ui::Window::GetActive());
  }
  static void Press(ui::FolderDialog* chooser, int id) {
    ui::Window* button = chooser->GetDlgItem(id);
    // A failed ASSERT returns from Press alone; the calling step goes on.
    ASSERT_NE(button, nullptr);
    testing_::Click(button, Center(button));
  }
  // Plain string joining, not path joining: the argument brings its own separator, and trailing
  // slashes, backslashes and blanks reach the dialog unchanged.
  std::string T(const std::string& rest = "") const { return top_.string() + rest; }

  fs::path top_;
};

TEST_F(DirDialog, OpensAtTheInitialFolderWithoutItsTrailingSeparator) {
  struct Case {
    const char* name;
    std::string initial;
    std::string opened;
  };
  // Blanks have to go before the separator: "/x/  " becomes "/x/", then "/x". The root keeps its
  // slash, since stripping it would leave no path.
  const Case cases[] = {
      {"slash", T("/x/"), T("/x")},
      {"backslash", T("/x\\"), T("/x")},
      {"blanks then slash", T("/x/  "), T("/x")},
      {"the root", "/", "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDirDialog dialog;
    dialog.initialFolder = c.initial;
    std::string opened, selected, prompt;
    // Set up before DoBrowse, because the step has to run while that call is still waiting for the
    // chooser to end.
    dialog_host::Script script({[&] {
      ui::FolderDialog* chooser = Chooser();
      ASSERT_NE(chooser, nullptr);
      opened = chooser->openFolder();
      selected = chooser->selectedPath();
      prompt = chooser->GetDlgItemText(ui::folder_id::kPrompt);
      Press(chooser, ui::dlgid::kOk);
    }});
    EXPECT_EQ(dialog.DoBrowse(&main_), 1);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(selected, c.opened);
    EXPECT_EQ(prompt, "Open");
    EXPECT_EQ(dialog.path, c.opened);
    EXPECT_EQ(dialog.imageIndex, 0);
  }
}

TEST_F(DirDialog, ADerivedChooserDecidesOnOKAndFillsTheStatusLine) {
  DirLockedChooser dialog;
  dialog.title = "Choose the folder of fonts";
  dialog.prompt = "Fonts:";
  dialog.root = T();
  dialog.initialFolder = T("/x");
  dialog.statusText = 1;
  std::vector<std::string> statuses;
  std::vector<bool> okEnabled;
  // Each look adds one entry to both lists, so equal indexes describe the same moment.
  auto look = [&](ui::FolderDialog* chooser) {
    statuses.push_back(chooser->GetDlgItemText(ui::folder_id::kStatus));
    okEnabled.push_back(chooser->okEnabled());
  };
  std::string caption, prompt;
  dialog_host::Script script({
      [&] {
        ui::FolderDialog* chooser = Chooser();
        ASSERT_NE(chooser, nullptr);
        caption = chooser->GetText();
        prompt = chooser->GetDlgItemText(ui::folder_id::kPrompt);
        look(chooser);
        ASSERT_TRUE(chooser->SelectPath(T("/locked")));
        // Looking straight after SelectPath requires the status and the OK state to be updated
        // before that call returns.
        look(chooser);
        // OK is off: pressing it chooses nothing.
        Press(chooser, ui::dlgid::kOk);
      },
      [&] {
        ui::FolderDialog* chooser = Chooser();
        ASSERT_NE(chooser, nullptr);
        // Finding the chooser here, still refusing, shows that the press on OK did not close it.
        look(chooser);
        Press(chooser, ui::dlgid::kCancel);
      },
  });
  EXPECT_EQ(dialog.DoBrowse(&main_), 0);
  EXPECT_EQ(caption, "Choose the folder of fonts");
  EXPECT_EQ(prompt, "Fonts:");
  // One entry per look: at opening, after selecting "locked", and after the press on the disabled
  // OK.
  EXPECT_EQ(statuses, (std::vector<std::string>{"Fonts in x", "No fonts here", "No fonts here"}));
  EXPECT_EQ(okEnabled, (std::vector<bool>{true, false, false}));
  // Fatal, because front() on an empty vector is undefined.
  ASSERT_FALSE(dialog.seen.empty());
  EXPECT_EQ(dialog.seen.front(), T("/x"));
  EXPECT_EQ(dialog.path, "");
}

TEST_F(DirDialog, AnswersWithoutAChoice) {
  struct Case {
    const char* name;
    std::string root;
    int answer;  // the chooser's end: 1 OK, 2 Cancel
    std::string chosen;
    int result;
    bool asked;  // whether the chooser was shown at all
  };
  // The missing root is paired with an OK answer and a valid path, so its result of 0 can come
  // only from the root being turned down beforehand.
  const Case cases[] = {
      {"a root that is no folder", T("/missing"), 1, T("/x"), 0, false},
      {"cancelled", T(), 2, "", 0, true},
      {"a choice without a path", T(), 1, "", 0, true},
      {"a folder", T(), 1, T("/x"), 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool asked = false;
    // Answers in place of the chooser window. The lambda holds references to this pass's locals,
    // so each pass installs its own.
    testing_::SetFolderDialogAnswerer([&](const ui::FolderRequest& request, std::string* path) {
      asked = true;
      EXPECT_EQ(request.root, c.root);
      EXPECT_EQ(request.prompt, "Open");
      *path = c.chosen;
      return c.answer;
    });
    CDirDialog dialog;
    dialog.root = c.root;
    EXPECT_EQ(dialog.DoBrowse(nullptr), c.result);
    // The expectations inside the answerer run only if it is called; this check catches a call
    // that is missing or unwanted.
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(dialog.path, c.result ? c.chosen : "");
  }
  // Cleared because the last lambda refers to loop variables that no longer exist, and later tests
  // would otherwise still reach it.
  testing_::SetFolderDialogAnswerer(nullptr);
}

}  // namespace
