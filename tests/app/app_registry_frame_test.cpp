// The shell's side of the font registry: opening a font through the
// registry stores its folder as the one File Open starts in; the registry's
// messages and questions come up in the message dialog, the Type 1 writer's
// texts in the Export Terminal, its long reads in the progress dialog, the
// TrueType export's units-per-em warning in its own dialog.
#include "app/app_registry_frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "appkit/progress.h"
#include "formats/vfb.h"
#include "message_script.h"
#include "model/encoding.h"
#include "model/export_params.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/program_options.h"
#include "model/strings.h"
#include "platform/application.h"
#include "platform/controls_lists.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "registry/registry_internal.h"
#include "settings/settings_store.h"
#include "support/font_fixtures.h"
#include "support/registry_files.h"
#include "support/scratch_folder.h"
#include "support/t1_decode.h"
#include "support/t1_fixtures.h"

namespace {

namespace fs = std::filesystem;

// Works in a scratch folder that is also the current folder, with an
// application object; removes the folder it stored.
class LastFolder : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    // The temporary folder may itself be reached through a link.
    dir_ = fs::canonical(dir_);
    saved_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(saved_);
    AppProfile().Remove("Directories", "FontOpen");
    AppProfile().Flush();
    ScratchFolderTest::TearDown();
  }
  static std::string Stored(const char* kind) {
    return AppProfile().GetString("Directories", kind, "<none>");
  }

  ui::Application app_;
  fs::path saved_;
};

TEST_F(LastFolder, AFontOpenedThroughTheRegistryStoresItsFolder) {
  fixtures::T1ProgramFolderScope program;
  auto font = fixtures::MakeT1Font();
  SAVESTREAM out(2);
  ASSERT_EQ(out.WriteFont(font.get(), nullptr), 1);
  fs::create_directories(dir_ / "fonts");
  ASSERT_TRUE(t1test::WriteFileBytes((dir_ / "fonts/Font.vfb").string(), out.Bytes()));

  APP_REGISTRY_FRAME frame;
  REGISTRY_FRAME* before = SetRegistryFrame(&frame);
  {
    FONTREGISTRY registry;
    registry.interactive = 0;
    // Opened by a relative path: the registry hands on the absolute one.
    EXPECT_EQ(registry.OpenFont("fonts/Font.vfb", nullptr), kOpenDone);
    EXPECT_EQ(registry.Count(), 1);
    EXPECT_EQ(Stored("FontOpen"), dir_.string() + "/fonts/");
    // A failed open leaves it.
    EXPECT_EQ(registry.OpenFont((dir_ / "missing/Font.vfb").c_str(), nullptr), kOpenCannotOpen);
    EXPECT_EQ(Stored("FontOpen"), dir_.string() + "/fonts/");
  }
  SetRegistryFrame(before);
}

// The shell's services over a visible main window, with the platform fixed
// as the dialog tests fix it and every modal dialog answered by a script.
class ShellServices : public apptest::MessageWindowCase {
 protected:
  ShellServices() : MessageWindowCase("SxShellMain") {}
};

TEST_F(ShellServices, AMessageAnswersWhichButtonWasChosenAndTheCheckBox) {
  struct Case {
    const char* name;
    const char* buttons[2];
    const char* checkBox;
    bool check;  // the user checks the box first
    int press;   // button id: 1 the first button, 2 the second (a lone one sits there)
    std::vector<std::string> shownButtons;
    int result;
    bool checked;
  };
  const Case cases[] = {
      {"a lone OK", {"OK", ""}, "", false, 2, {"OK"}, 0, false},
      {"the first of two", {"&Yes", "&No"}, "", false, 1, {"&Yes", "&No"}, 0, false},
      {"the second of two", {"&Yes", "&No"}, "", false, 2, {"&Yes", "&No"}, 1, false},
      {"checked, then the first", {"&Yes", "&No"}, "Slant", true, 1, {"&Yes", "&No"}, 0, true},
      {"checked, then the second", {"&Yes", "&No"}, "Slant", true, 2, {"&Yes", "&No"}, 1, false},
      {"unchecked, the first", {"&Yes", "&No"}, "Slant", false, 1, {"&Yes", "&No"}, 0, false},
  };
  APP_REGISTRY_FRAME frame;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FRAME_MESSAGE message;
    message.first = "The question";
    message.second = "The second line";
    message.buttons[0] = c.buttons[0];
    message.buttons[1] = c.buttons[1];
    message.check_box = c.checkBox;
    script_.shown.clear();
    script_.answers = {c.press};
    script_.beforeAnswer = [&c](ui::Dialog& dialog) {
      if (c.check) dialog.CheckDlgButton(1759, 1);
    };
    bool checked = !c.checked;
    EXPECT_EQ(frame.MessageBox(message, &checked), c.result);
    EXPECT_EQ(checked, c.checked);
    ASSERT_EQ(script_.shown.size(), 1u);
    EXPECT_EQ(script_.shown[0].text, "The question");
    EXPECT_EQ(script_.shown[0].second, "The second line");
    EXPECT_EQ(script_.shown[0].buttons, c.shownButtons);
  }
}

TEST_F(ShellServices, TheRegistrysRefusalAndEncodingQuestionGoThroughTheShell) {
  fixtures::T1ProgramFolderScope data;
  APP_REGISTRY_FRAME frame;
  REGISTRY_FRAME* before = SetRegistryFrame(&frame);
  {
    FONTREGISTRY registry;
    auto font = fixtures::MakeT1Font();
    // An encoding of its own and no character set: a Type 1 export asks
    // which character set to write.
    font->encoding_id = 0;
    font->info.ms_charset = 0;
    const int32_t index = registry.AddFont(std::move(font), nullptr);

    const std::filesystem::path locked = dir_ / "locked.vfb";
    fixtures::WriteBytes(locked, "kept");
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    EXPECT_EQ(registry.SaveFontAs(index, locked.c_str(), 0), kSaveDone);
    EXPECT_EQ(fixtures::ReadBytes(locked), "kept");
    ASSERT_EQ(script_.shown.size(), 1u);
    EXPECT_EQ(script_.shown[0].text,
              "You are trying to write over the read-only file. Please, change file attributes "
              "or change the file name.");
    EXPECT_EQ(script_.shown[0].buttons, std::vector<std::string>{"OK"});

    // The question comes up in its dialog; OK as offered writes the font,
    // which keeps its own character set afterwards.
    const std::filesystem::path pfb = dir_ / "font.pfb";
    script_.answers = {1};
    EXPECT_EQ(registry.SaveFontAs(index, pfb.c_str(), 0), kSaveDone);
    EXPECT_EQ(fixtures::ReadBytes(pfb).substr(0, 1), "\x80");
    EXPECT_EQ(registry.GetFont(index)->info.ms_charset, 0);
    ASSERT_EQ(script_.shown.size(), 2u);
    EXPECT_EQ(script_.shown[1].text, "Encoding export");
  }
  SetRegistryFrame(before);
}

// The character-set question as the frame asks it: Bitstream offered first,
// OK answering the choice and the list's row, which the registry's mapping
// turns into the character set written (into the INF file here), Cancel
// abandoning the generation with the target as it was.
TEST_F(ShellServices, TheEncodingQuestionsAnswerSetsTheGeneratedCharacterSet) {
  fixtures::T1ProgramFolderScope data;
  APP_REGISTRY_FRAME frame;
  REGISTRY_FRAME* before = SetRegistryFrame(&frame);
  constexpr uint16_t kOwn = 77;  // the font's own, for the mapping alone
  struct Case {
    const char* name;
    int click;     // a radio clicked (0: none)
    int listRows;  // >= 0: the list focused and moved down this many rows
    int button;
    int result, choice, codepage;
    uint16_t charset;  // what the mapping gives
  };
  const Case cases[] = {
      {"Bitstream as offered", 0, -1, 1, 1, 0, 0, 200},
      {"Symbol", 1634, -1, 1, 1, 1, 0, 2},
      {"a row of the list", 0, 9, 1, 1, 2, 9, uint16_t(GetWindowsCharsetId(9))},
      {"the font's own", 1636, -1, 1, 1, 3, 0, kOwn},
      {"Cancel", 1634, -1, 2, 0, -1, -1, 0},
  };
  ASSERT_EQ(GetWindowsCharsetId(9), 161);
  const auto answer = [](const Case& c) {
    return [&c](ui::Dialog& dialog) {
      if (c.click != 0) dialog.CheckRadioButton(1633, 1636, c.click);
      if (c.listRows >= 0) {
        auto* list = dynamic_cast<ui::ComboBox*>(dialog.GetDlgItem(1701));
        ASSERT_NE(list, nullptr);
        list->SetFocus();
        list->SetCurSel(c.listRows);
      }
    };
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script_.shown.clear();
    script_.beforeAnswer = answer(c);
    script_.answers = {c.button};
    FRAME_ENCODING_CHOICE asked;
    asked.choice = -1;
    asked.codepage = -1;
    EXPECT_EQ(frame.AskEncodingExport(&asked), c.result);
    ASSERT_EQ(script_.shown.size(), 1u);
    EXPECT_EQ(script_.shown[0].text, "Encoding export");
    EXPECT_EQ(asked.choice, c.choice);
    EXPECT_EQ(asked.codepage, c.codepage);
    if (c.result == 1) {
      EXPECT_EQ(CharsetOfEncodingChoice(asked, kOwn), c.charset);
    }

    // The same answer through a generation of a font of its own encoding
    // and no character set (its own is then 0).
    FONTREGISTRY registry;
    auto font = fixtures::MakeT1Font();
    font->encoding_id = 0;
    font->info.ms_charset = 0;
    font->export_params = std::make_unique<EXPORT_PARAMS>();
    font->export_params->FromOptions(*g_Options);
    font->export_params->T1Encoding = 2;
    font->export_params->T1Terminal = 0;
    font->export_params->T1AFM = 1;
    font->export_flags |= registry_detail::kType1Params;
    const int32_t index = registry.AddFont(std::move(font), nullptr);
    const std::filesystem::path folder = dir_ / ("charset" + std::to_string(&c - cases));
    std::filesystem::create_directories(folder);
    fixtures::WriteBytes(folder / "font.pfb", "old");
    script_.answers = {c.button};
    EXPECT_EQ(registry.SaveFontAs(index, (folder / "font.pfb").c_str(), 0), kSaveDone);
    EXPECT_EQ(registry.GetFont(index)->info.ms_charset, 0);
    if (c.result == 0) {
      EXPECT_EQ(fixtures::ReadBytes(folder / "font.pfb"), "old");
      EXPECT_FALSE(std::filesystem::exists(folder / "font.inf"));
    } else {
      const uint16_t written = c.choice == 3 ? 0 : c.charset;
      EXPECT_NE(fixtures::ReadBytes(folder / "font.inf")
                    .find("WindowsCharSet " + std::to_string(written) + "\r"),
                std::string::npos);
    }
  }
  script_.beforeAnswer = nullptr;
  SetRegistryFrame(before);
}

TEST_F(ShellServices, TheExportTerminalShowsTheWritersTexts) {
  APP_REGISTRY_FRAME frame;
  for (int press : {1, 2}) {
    SCOPED_TRACE(press);
    FRAME_TERMINAL_TEXTS texts;
    texts.public_text = "/FontName /X def\r\n";
    texts.private_text = "/BlueValues [] def\r\n";
    script_.shown.clear();
    script_.answers = {press};
    EXPECT_EQ(frame.ShowExportTerminal(&texts), press == 1 ? 1 : 0);
    ASSERT_EQ(script_.shown.size(), 1u);
    EXPECT_EQ(script_.shown[0].text, "Type 1 Export Terminal");
    if (press == 1) {
      EXPECT_EQ(texts.edited_public, texts.public_text);
      EXPECT_EQ(texts.edited_private, texts.private_text);
    }
  }
}

TEST_F(ShellServices, TheUpmWarningTickedNotToShowAsksOnlyAtTheFirstGeneration) {
  fixtures::T1ProgramFolderScope data;
  NAMETABLE names;
  ASSERT_EQ(names.LoadPath(SERIVOX_DATA_DIR "mapping/STANDARD.NAM"), 1);
  fixtures::NameTableScope nameScope(&names);
  APP_REGISTRY_FRAME frame;
  REGISTRY_FRAME* before = SetRegistryFrame(&frame);
  FONTREGISTRY::upm_warning_off = false;
  {
    FONTREGISTRY registry;
    registry.interactive = 1;
    // A font whose own TrueType parameters keep its instructions, which were
    // made for another units per em: a TrueType export warns.
    const auto addFont = [&registry] {
      std::unique_ptr<FONT> font = fixtures::MakeT1Font();
      font->export_params = std::make_unique<EXPORT_PARAMS>();
      font->export_params->FromOptions(*g_Options);
      font->export_params->TTEExportUnicode = 0;
      font->export_params->TTEHint = 1;
      font->export_params->TTEAutohint = 1;
      font->export_params->TTEKeep = 1;
      font->export_flags |= registry_detail::kTrueTypeParams;
      font->ttinfo.head_units_per_em = 2048;
      GLYPH* glyph = font->GetGlyphByName("A");
      glyph->ttData = std::make_unique<TTGLYPHDATA>();
      glyph->ttData->Init();
      glyph->ttData->instructions = {0xB0, 0x01};  // PUSHB[0] 1
      return registry.AddFont(std::move(font), nullptr);
    };
    std::vector<int> ticks;
    script_.beforeAnswer = [&ticks](ui::Dialog& dialog) {
      for (int box : ticks)
        dialog.CheckDlgButton(box, 1);
    };

    // Asked directly, the answer carries the two boxes.
    ticks = {1759};
    script_.answers = {1};
    FRAME_UPM_ANSWER answer;
    frame.ShowUpmWarning(&answer);
    EXPECT_TRUE(answer.drop_instructions);
    EXPECT_FALSE(answer.stop_warning);
    EXPECT_FALSE(FONTREGISTRY::upm_warning_off);

    ticks = {1760};
    script_.answers = {1};
    script_.shown.clear();
    EXPECT_EQ(registry.SaveFontAs(addFont(), (dir_ / "first.ttf").c_str(), 0), kSaveDone);
    ASSERT_EQ(script_.shown.size(), 1u);
    EXPECT_EQ(script_.shown[0].text, "UPM Warning");
    EXPECT_TRUE(FONTREGISTRY::upm_warning_off);

    EXPECT_EQ(registry.SaveFontAs(addFont(), (dir_ / "second.ttf").c_str(), 0), kSaveDone);
    EXPECT_EQ(script_.shown.size(), 1u) << "not asked again in this run";
    EXPECT_TRUE(std::filesystem::exists(dir_ / "second.ttf"));
  }
  SetRegistryFrame(before);
  FONTREGISTRY::upm_warning_off = false;
}

// A frame whose user presses Cancel in the progress dialog at the first poll.
class CancellingFrame : public APP_REGISTRY_FRAME {
 public:
  int ProgressCallback(int what, intptr_t data) override {
    if (++polls == 1) {
      title = g_StatusDlg != nullptr ? g_StatusDlg->GetText() : "<none>";
      shown = g_StatusDlg != nullptr && g_StatusDlg->IsVisible();
      depth = ProgressDepth();
      if (g_StatusDlg != nullptr && g_StatusDlg->cancelButton != nullptr)
        g_StatusDlg->cancelButton->Click();
    }
    return APP_REGISTRY_FRAME::ProgressCallback(what, data);
  }
  int polls = 0;
  int depth = 0;
  bool shown = false;
  std::string title;
};

TEST_F(ShellServices, ALongReadShowsTheProgressDialogWhoseCancelStopsIt) {
  fixtures::T1ProgramFolderScope data;
  ProgressCreate(&main_);
  CancellingFrame frame;
  REGISTRY_FRAME* before = SetRegistryFrame(&frame);
  {
    FONTREGISTRY registry;
    EXPECT_EQ(registry.OpenFont("/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb", nullptr),
              kOpenCancelled);
    EXPECT_EQ(registry.Count(), 0);
  }
  SetRegistryFrame(before);
  EXPECT_GE(frame.polls, 1);
  EXPECT_EQ(frame.depth, 1);
  EXPECT_TRUE(frame.shown);
  EXPECT_EQ(frame.title, "Opening Type 1 Font");
  EXPECT_EQ(ProgressDepth(), 0);

  // Without a progress dialog a run still starts with its flag clear.
  ProgressDestroy();
  int32_t cancel = 7;
  frame.ProgressBegin(&cancel);
  EXPECT_EQ(cancel, 0);
  frame.ProgressEnd();
}

TEST_F(ShellServices, TheWaitCursorNestsAndComesBackToTheCursorBefore) {
  const ui::Cursor* arrow = ui::LoadStandardCursor(ui::cursor_id::kArrow);
  const ui::Cursor* wait = ui::LoadStandardCursor(ui::cursor_id::kWait);
  ui::SetCursor(arrow);
  APP_REGISTRY_FRAME frame;
  frame.WaitCursorBegin();
  EXPECT_EQ(ui::GetCursor(), wait);
  frame.WaitCursorBegin();
  frame.WaitCursorEnd();
  EXPECT_EQ(ui::GetCursor(), wait);
  frame.WaitCursorEnd();
  EXPECT_EQ(ui::GetCursor(), arrow);
  frame.WaitCursorEnd();
  EXPECT_EQ(ui::GetCursor(), arrow);
}

}  // namespace
