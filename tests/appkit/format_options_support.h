// What the tests of the format pages and of the import and export options
// share: a program folder of the test's own whose "codepage" folder holds the
// pages the test writes (the user's data folder pointed at an empty one
// beside it, so no copy of the user's shadows them), the preferences record
// put back as it was, and the user's hand on a dialog's controls.
#pragma once

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "appkit_test_support.h"
#include "model/codepage.h"
#include "model/program_options.h"
#include "model/textfiles.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/dialog.h"
#include "platform/window_testing.h"
#include "support/dialog_host.h"
#include "support/user_data_scope.h"

namespace format_options {

class CodepageFolder {
 public:
  explicit CodepageFolder(const std::filesystem::path& root)
      : root_(root), savedFolder_(g_ProgramFolder), userData_(root / "user") {
    std::filesystem::create_directories(root_ / "codepage");
    std::filesystem::create_directories(root_ / "user");
    SetProgramFolder(root_.c_str());
  }
  ~CodepageFolder() {
    FreeCodepages();
    g_ProgramFolder = savedFolder_;
  }
  CodepageFolder(const CodepageFolder&) = delete;
  CodepageFolder& operator=(const CodepageFolder&) = delete;

  // A code-page file whose header names the page (an empty name: a page
  // without one), mapping byte 0x41 to 'A'.
  void Add(const std::string& file, const std::string& name) const {
    std::ofstream out(root_ / "codepage" / file, std::ios::binary);
    out << "%%SERIVOX CODEPAGE: 1; " << name << "\n0x41\t0x0041\n";
  }
  // Pages "Page 000", "Page 001", ... in files of their own.
  void AddNumbered(int count) const {
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "Page %03d", i);
      Add(std::string(name) + ".cpg", name);
    }
  }
  // Reads the folder again, as the program does at start-up.
  static int Load() { return LoadCodepages(); }

 private:
  std::filesystem::path root_;
  std::string savedFolder_;
  fixtures::UserDataFolderScope userData_;
};

// Keeps the preferences record as it was when made.
class OptionsScope {
 public:
  OptionsScope() : saved_(*g_Options) {}
  ~OptionsScope() { *g_Options = saved_; }
  OptionsScope(const OptionsScope&) = delete;
  OptionsScope& operator=(const OptionsScope&) = delete;

 private:
  PROGRAM_OPTIONS saved_;
};

// The names of the stored fields whose values differ.
inline std::vector<std::string> DifferingFields(const PROGRAM_OPTIONS& a,
                                                const PROGRAM_OPTIONS& b) {
  std::vector<std::string> names;
  for (const OptionField& field : OptionFields()) {
    const char* x = reinterpret_cast<const char*>(&a) + field.offset;
    const char* y = reinterpret_cast<const char*>(&b) + field.offset;
    if (std::memcmp(x, y, field.size) != 0) names.push_back(field.name);
  }
  return names;
}

// A check box of the record: its control and its field.
struct CheckField {
  int id;
  int32_t PROGRAM_OPTIONS::*field;
};

inline bool Checked(const ui::Dialog& d, int id) {
  return d.IsDlgButtonChecked(id) == ui::bst::kChecked;
}
inline bool Enabled(const ui::Dialog& d, int id) {
  const ui::Window* w = d.GetDlgItem(id);
  return w != nullptr && w->IsEnabled();
}
inline int Selection(ui::Dialog& d, int id) {
  return int(d.SendDlgItemMessage(id, ui::cb::kGetCurSel));
}
inline std::vector<std::string> Entries(ui::Dialog& d, int id) {
  std::vector<std::string> texts;
  const int count = int(d.SendDlgItemMessage(id, ui::cb::kGetCount));
  for (int i = 0; i < count; ++i) {
    std::string text;
    d.SendDlgItemMessage(id, ui::cb::kGetLBText, ui::WPARAM(i),
                         reinterpret_cast<ui::LPARAM>(&text));
    texts.push_back(text);
  }
  return texts;
}
// The text of the entry chosen, "" when none is.
inline std::string ChosenEntry(ui::Dialog& d, int id) {
  const int chosen = Selection(d, id);
  const std::vector<std::string> texts = Entries(d, id);
  return chosen >= 0 && chosen < int(texts.size()) ? texts[size_t(chosen)] : std::string();
}

// A click of the user's on a control, and what follows from it.
inline void ClickItem(ui::Dialog& d, int id) {
  ui::Window* item = d.GetDlgItem(id);
  ASSERT_NE(item, nullptr) << id;
  ui::testing::Click(item, apptest::Center(item));
  ui::testing::RunUntilIdle();
}
// The user picks an entry of a drop-down list.
inline void PickEntry(ui::Dialog& d, int id, int index) {
  auto* combo = dynamic_cast<ui::ComboBox*>(d.GetDlgItem(id));
  ASSERT_NE(combo, nullptr) << id;
  combo->SetCurSel(index);
  combo->NotifyParentCommand(ui::cbn::kSelChange);
}

// A test over a code-page folder of its own, in a fresh temporary folder,
// with the preferences record put back afterwards and every message box
// answered OK (their texts in messages_).
class CodepageFolderCase : public apptest::AppTest {
 protected:
  void SetUp() override {
    apptest::AppTest::SetUp();
    dialog_host::AnswerMessagesOk(messages_);
    root_ = std::filesystem::temp_directory_path() /
            ("serivox-codepages-" + std::to_string(std::random_device{}()));
    folder_ = std::make_unique<CodepageFolder>(root_);
  }
  void TearDown() override {
    folder_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    apptest::AppTest::TearDown();
  }

  OptionsScope options_;
  std::vector<std::string> messages_;
  std::filesystem::path root_;
  std::unique_ptr<CodepageFolder> folder_;
};

}  // namespace format_options
