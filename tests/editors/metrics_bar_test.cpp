// The metrics window's list of sample texts: what the bar reads of the file
// (empty lines dropped, long lines cut, the user's copy before the
// program's) and what it keeps after the options dialog (the user's copy
// written beside and renamed; a failed write told, the list as it was).
#include "editors/metrics_bar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editors/editors_test_support.h"
#include "editors/metrics_frame.h"
#include "editors/metrics_text.h"
#include "editors/preview_options.h"
#include "model/program_options.h"
#include "model/textfiles.h"
#include "platform/application.h"
#include "platform/controls_lists.h"
#include "platform/message_box.h"
#include "platform/window_testing.h"
#include "support/dialog_host.h"
#include "support/scratch_folder.h"
#include "views/draw_resources.h"

namespace metrics_bar_test {

namespace fs = std::filesystem;

class MetricsBar : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    ui::testing::ResetPlatform();
    if (const char* data = std::getenv("SERIVOX_DATA_DIR")) savedData_ = data;
    savedProgram_ = g_ProgramFolder;
    user_ = dir_ / "user";
    program_ = dir_ / "program";
    fs::create_directories(program_ / "data");
    setenv("SERIVOX_DATA_DIR", user_.c_str(), 1);
    SetProgramFolder(program_.c_str());
    savedOptions_ = *g_Options;
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
    ASSERT_TRUE(host_.CreateFrame("Main", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                  ui::Rect{0, 0, 1000, 700}));
    ui::SetMainWindow(&host_);
  }
  void TearDown() override {
    ui::SetMainWindow(nullptr);
    host_.Destroy();
    ui::testing::ResetPlatform();
    g_DrawResources = nullptr;
    if (savedData_.empty())
      unsetenv("SERIVOX_DATA_DIR");
    else
      setenv("SERIVOX_DATA_DIR", savedData_.c_str(), 1);
    g_ProgramFolder = savedProgram_;
    *g_Options = savedOptions_;
    ScratchFolderTest::TearDown();
  }

  static void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // A window without a font: its bar has read the list.
  FPREVIEW* Open() {
    FPREVIEW* window = FPREVIEW::Create(&host_, false);
    ui::testing::RunUntilIdle();
    return window;
  }
  // The list's items as 8-bit text.
  static std::vector<std::string> Items(FPREVIEW* window) {
    std::vector<std::string> items;
    ui::ComboBox* box = window->bar().textBox();
    for (int i = 0; i < box->GetCount(); ++i)
      items.push_back(metrics_text::Utf8ToLatin(box->GetLBText(i)));
    return items;
  }

  PROGRAM_OPTIONS savedOptions_;
  std::string savedData_;
  std::string savedProgram_;
  fs::path user_;
  fs::path program_;
  std::unique_ptr<DRAWRESOURCES> resources_;
  editorstest::RegistryFontsFrame host_;
};

TEST_F(MetricsBar, TheListTakesTheNonEmptyLinesOfTheFileEachCutAtItsLength) {
  const std::string longLine(1500, 'x');
  Write(program_ / "data" / "preview.txt", "first\n\n\r\nsecond \xE9\r\n" + longLine + "\nlast");
  FPREVIEW* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Items(window),
            (std::vector<std::string>{"first", "second \xE9", std::string(1024, 'x'), "last"}));
  EXPECT_EQ(window->bar().textBox()->GetCurSel(), 0);
  // Choosing the first item at load sets no text.
  EXPECT_EQ(std::u16string(window->view().text()), u"");

  // A list of absurd length gives a bounded one.
  std::string many;
  for (int i = 0; i < 10001; ++i)
    many += "t" + std::to_string(i) + "\n";
  Write(user_ / "data" / "preview.txt", many);
  window->bar().LoadTextList(ProgramPathForReading(DPREVIEW::kSampleTextsFile));
  EXPECT_EQ(window->bar().textBox()->GetCount(), 10000);
  // A missing file leaves the list as it is.
  window->bar().LoadTextList((dir_ / "none.txt").string());
  EXPECT_EQ(window->bar().textBox()->GetCount(), 10000);
}

TEST_F(MetricsBar, TheKeptListGoesToTheUsersCopyAndIsReadFromThere) {
  Write(program_ / "data" / "preview.txt", "old\n");
  FPREVIEW* window = Open();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(Items(window), std::vector<std::string>{"old"});
  // An installed program's folder is not the user's to write.
  fs::permissions(program_ / "data", fs::perms::owner_read | fs::perms::owner_exec);

  EXPECT_TRUE(window->bar().SaveSampleTexts("new \xE9\r\nold"));
  EXPECT_EQ(Read(user_ / "data" / "preview.txt"), "new \xE9\r\nold");
  EXPECT_EQ(Read(program_ / "data" / "preview.txt"), "old\n");
  EXPECT_EQ(Items(window), (std::vector<std::string>{"new \xE9", "old"}));
  // Nothing is left beside the copy.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(user_ / "data")) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
  // A new window reads the user's copy.
  FPREVIEW* another = Open();
  ASSERT_NE(another, nullptr);
  EXPECT_EQ(Items(another), (std::vector<std::string>{"new \xE9", "old"}));
  fs::permissions(program_ / "data", fs::perms::owner_all, fs::perm_options::add);
}

TEST_F(MetricsBar, AFailedWriteIsToldAndTheListStaysAsItWas) {
  Write(program_ / "data" / "preview.txt", "one\ntwo\n");
  FPREVIEW* window = Open();
  ASSERT_NE(window, nullptr);
  // The copy's place is taken by a folder: nothing can be renamed over it.
  fs::create_directories(user_ / "data" / "preview.txt" / "taken");
  std::vector<std::string> told;
  ui::testing::SetMessageBoxAnswerer([&](const std::string& text, const std::string&, uint32_t) {
    told.push_back(text);
    return ui::dlgid::kOk;
  });
  EXPECT_FALSE(window->bar().SaveSampleTexts("three\r\nfour"));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find((user_ / "data" / "preview.txt").string()), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("could not be written"), std::string::npos) << told[0];
  EXPECT_EQ(Items(window), (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(fs::is_directory(user_ / "data" / "preview.txt"));
  ui::testing::SetMessageBoxAnswerer(nullptr);
}

TEST_F(MetricsBar, AfterTheOptionsTheListStartsWithTheTextShownAndTheSecondLineIsTheViews) {
  Write(program_ / "data" / "preview.txt", "one\ntwo\n");
  FPREVIEW* window = Open();
  ASSERT_NE(window, nullptr);
  struct Case {
    const char* shown;
    const char* written;
  };
  // The text shown goes first; one the list has already is not doubled.
  const Case cases[] = {{"cur", "cur\r\none\r\ntwo"}, {"two", "two\r\ncur\r\none"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    window->bar().SetTextBoxText(c.shown);
    std::string given;
    dialog_host::Script script({[&] {
      auto* dialog = dynamic_cast<CPreviewOptions*>(ui::Window::GetActive());
      ASSERT_NE(dialog, nullptr);
      given = dialog->sampleTexts;
      dialog->SetDlgItemText(CPreviewOptions::kSecondLine, "Zz");
      dialog->OnOK();
    }});
    window->bar().OnOptions();
    EXPECT_EQ(given, c.written);
    EXPECT_EQ(Read(user_ / "data" / "preview.txt"), c.written);
    EXPECT_EQ(Read(program_ / "data" / "preview.txt"), "one\ntwo\n");
    EXPECT_EQ(std::u16string(window->view().secondLine()), u"Zz");
    EXPECT_EQ(std::string(g_Options->PreviewSecondLine), "Zz");
  }
  EXPECT_EQ(Items(window), (std::vector<std::string>{"two", "cur", "one"}));
}

}  // namespace metrics_bar_test
