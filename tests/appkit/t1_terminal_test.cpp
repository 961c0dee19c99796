// The Type 1 Export Terminal: the two sections and their edits, Reset and
// Accept, line breaks given back as CR LF, and a line typed with Enter that
// reaches the written font as one carriage return.
#include "appkit/t1_terminal.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "appkit_test_support.h"
#include "model/export_params.h"
#include "platform/controls_lists.h"
#include "registry/font_registry.h"
#include "registry/registry_frame.h"
#include "registry/registry_internal.h"
#include "support/dialog_host.h"
#include "support/registry_frame_fake.h"
#include "support/scratch_folder.h"
#include "support/t1_decode.h"
#include "support/t1_fixtures.h"

namespace {

using ui::Window;
namespace vk = ui::vk;
namespace testing_ = ui::testing;
using dialog_host::Script;

TEST(LineBreaks, EveryBreakComesBackAsCrLf) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"", ""},           {"a\r\nb", "a\r\nb"},     {"a\rb", "a\r\nb"},
      {"a\nb", "a\r\nb"}, {"a\n\rb", "a\r\n\r\nb"}, {"a\r\r\n\nb\r", "a\r\n\r\n\r\nb\r\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WithCrLfLineBreaks(c.in), c.out) << c.in;
}

// The dialog, run by a script of steps against its controls.
class Terminal : public apptest::AppTest {
 protected:
  ui::Edit* EditOf(CT1ETerminal& d) { return dynamic_cast<ui::Edit*>(d.GetDlgItem(1640)); }
  // Chooses a section by the keyboard on the drop-down list.
  static void ChooseSection(CT1ETerminal& d, int section) {
    Window* list = d.GetDlgItem(1644);
    d.GotoDlgCtrl(list);
    const int now = int(list->Send(ui::cb::kGetCurSel));
    if (section != now) testing_::KeyPress(section > now ? vk::kDown : vk::kUp);
  }
  // Puts the caret at the start of the text and types there.
  void TypeAtStart(CT1ETerminal& d, const std::string& text) {
    ui::Edit* edit = EditOf(d);
    d.GotoDlgCtrl(edit);
    edit->SetSel(0, 0);
    edit->ReplaceSel(text, true);
  }
  static std::string EditText(CT1ETerminal& d) { return d.GetDlgItemText(1640); }
};

TEST_F(Terminal, AnEditSurvivesSwitchingSectionsAndBack) {
  CT1ETerminal dialog(&main_);
  dialog.texts[0] = "/FontName /A def\r\n";
  dialog.texts[1] = "dup /Private 8 dict dup begin\r\n";
  std::vector<std::string> seen;
  Script script({
      [&] { seen.push_back(EditText(dialog)); },
      [&] { TypeAtStart(dialog, "%public\r\n"); },
      [&] { ChooseSection(dialog, 1); },
      [&] { seen.push_back(EditText(dialog)); },
      [&] { ChooseSection(dialog, 0); },
      [&] { seen.push_back(EditText(dialog)); },
      [&] {
        Window* accept = dialog.GetDlgItem(1);
        testing_::Click(accept, apptest::Center(accept));
      },
  });
  EXPECT_EQ(dialog.DoModal(), 1);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], "/FontName /A def\r\n");
  EXPECT_EQ(seen[1], "dup /Private 8 dict dup begin\r\n");
  EXPECT_EQ(seen[2], "%public\r\n/FontName /A def\r\n");
  EXPECT_EQ(dialog.texts[0], "%public\r\n/FontName /A def\r\n");
  EXPECT_EQ(dialog.texts[1], "dup /Private 8 dict dup begin\r\n");
  EXPECT_TRUE(dialog.initialised);
}

TEST_F(Terminal, ResetRestoresOnlyTheSectionShown) {
  CT1ETerminal dialog(&main_);
  dialog.texts[0] = "public\r\n";
  dialog.texts[1] = "private\r\n";
  Script script({
      [&] { TypeAtStart(dialog, "edited "); },
      [&] { ChooseSection(dialog, 1); },
      [&] { TypeAtStart(dialog, "edited "); },
      [&] {
        Window* reset = dialog.GetDlgItem(1641);
        testing_::Click(reset, apptest::Center(reset));
      },
      [&] { EXPECT_EQ(EditText(dialog), "private\r\n"); },
      [&] { dialog.GotoDlgCtrl(dialog.GetDlgItem(1)); },
      [&] { testing_::KeyPress(vk::kReturn); },
  });
  EXPECT_EQ(dialog.DoModal(), 1);
  EXPECT_EQ(dialog.texts[0], "edited public\r\n");
  EXPECT_EQ(dialog.texts[1], "private\r\n");
}

TEST_F(Terminal, AcceptWithoutEditsGivesTheTextsBackAndCancelAbandons) {
  struct Case {
    const char* name;
    int key;  // what ends the dialog
    int answer;
  };
  const Case cases[] = {{"accept", 0, 1}, {"cancel by Esc", vk::kEscape, 0}, {"cancel", 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FRAME_TERMINAL_TEXTS texts;
    texts.public_text = "%!PS-AdobeFont-1.0\r\n/a 1 def\r\n";
    texts.private_text = "dup /Private\r\n/BlueValues [] def\r\n";
    texts.edited_public = "unchanged";
    texts.edited_private = "unchanged";
    Script script({[&] {
      auto* d = dynamic_cast<CT1ETerminal*>(Window::GetActive());
      ASSERT_NE(d, nullptr);
      if (c.key == vk::kEscape) {
        testing_::KeyPress(vk::kEscape);
      } else {
        Window* button = d->GetDlgItem(c.key == 0 ? 1 : 2);
        testing_::Click(button, apptest::Center(button));
      }
    }});
    EXPECT_EQ(ShowT1ExportTerminal(&main_, &texts), c.answer);
    if (c.answer == 1) {
      EXPECT_EQ(texts.edited_public, texts.public_text);
      EXPECT_EQ(texts.edited_private, texts.private_text);
    } else {
      EXPECT_EQ(texts.edited_public, "unchanged");
    }
  }
}

// The field makes its own text of what it holds (lone line feeds become
// line breaks, other control bytes go); a section not changed still comes
// back byte for byte, a changed one with CR LF breaks.
TEST_F(Terminal, UnchangedSectionsComeBackByteForByte) {
  struct Case {
    const char* name;
    std::string text;
    bool typed;  // a word typed at the start of the public section
    std::string expected;
  };
  const Case cases[] = {
      {"lone line feed", "/Notice (A\nB) def\r\n", false, "/Notice (A\nB) def\r\n"},
      {"control bytes", std::string("/x (\x01\x1f) def\r\n"), false,
       std::string("/x (\x01\x1f) def\r\n")},
      {"lone line feed edited", "(A\nB)\r\n", true, "%(A\r\nB)\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FRAME_TERMINAL_TEXTS texts;
    texts.public_text = c.text;
    texts.private_text = c.text;
    // Both sections are looked at; only the public one may be typed in.
    CT1ETerminal* d = nullptr;
    Script script({
        [&] {
          d = dynamic_cast<CT1ETerminal*>(Window::GetActive());
          ASSERT_NE(d, nullptr);
          if (c.typed) TypeAtStart(*d, "%");
        },
        [&] { ChooseSection(*d, 1); },
        [&] {
          Window* accept = d->GetDlgItem(1);
          testing_::Click(accept, apptest::Center(accept));
        },
    });
    EXPECT_EQ(ShowT1ExportTerminal(&main_, &texts), 1);
    EXPECT_EQ(texts.edited_public, c.expected);
    EXPECT_EQ(texts.edited_private, c.text);
  }
}

// The frame that answers the registry's call with the real dialog, typing a
// new first line into the Private dictionary with Enter.
class TypingFrame : public fixtures::FakeFrame {
 public:
  TypingFrame(Window* parent, bool type) : parent_(parent), type_(type) {}
  int ShowExportTerminal(FRAME_TERMINAL_TEXTS* texts) override {
    CT1ETerminal* dialog = nullptr;
    std::vector<std::function<void()>> typing = {
        [&] { dialog = dynamic_cast<CT1ETerminal*>(Window::GetActive()); },
        [&] {
          Window* list = dialog->GetDlgItem(1644);
          dialog->GotoDlgCtrl(list);
          testing_::KeyPress(vk::kDown);
        },
        [&] {
          auto* edit = dynamic_cast<ui::Edit*>(dialog->GetDlgItem(1640));
          dialog->GotoDlgCtrl(edit);
          edit->SetSel(0, 0);
          edit->ReplaceSel("/SerivoxTyped 7 def", true);
        },
        [&] { testing_::KeyPress(vk::kReturn); },
        [&] { stillOpenAfterEnter = dialog && !dialog->ended(); },
    };
    if (!type_) typing.resize(1);
    typing.push_back([&] {
      Window* accept = dialog->GetDlgItem(1);
      testing_::Click(accept, apptest::Center(accept));
    });
    Script script(typing);
    ++shown;
    return ShowT1ExportTerminal(parent_, texts);
  }
  bool stillOpenAfterEnter = false;
  int shown = 0;

 private:
  Window* parent_;
  bool type_;
};

class TerminalExport : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    dir_ =
        std::filesystem::temp_directory_path() /
        ("serivox-terminal-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    AppTest::TearDown();
  }
  // Saves a font of the writer's tests through a registry; the file's bytes.
  std::string Save(const std::string& name, int terminal, const char* notice = nullptr) {
    FONTREGISTRY registry(8);
    auto font = fixtures::MakeT1Font();
    if (notice) SetString(&font->info.notice, notice);
    font->export_params = std::make_unique<EXPORT_PARAMS>();
    font->export_params->T1Encoding = 2;
    font->export_params->T1Terminal = terminal;
    font->export_flags |= registry_detail::kType1Params;
    const int32_t index = registry.AddFont(std::move(font), nullptr);
    const std::filesystem::path path = dir_ / name;
    EXPECT_EQ(registry.SaveFontAs(index, path.c_str(), 0), kSaveDone);
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The creation date is the only text that depends on when a font was
  // written.
  static std::string WithoutDate(std::string bytes) {
    const std::string key = "%%CreationDate:";
    const size_t at = bytes.find(key);
    if (at != std::string::npos)
      for (size_t i = at + key.size(); i < bytes.size() && bytes[i] != '\r'; ++i)
        bytes[i] = '#';
    return bytes;
  }
  std::filesystem::path dir_;
  fixtures::T1ProgramFolderScope folder_;
};

TEST_F(TerminalExport, AcceptingWithoutEditsWritesTheFontAsWithoutTheDialog) {
  ASSERT_TRUE(folder_.Loaded());
  TypingFrame frame(&main_, false);
  const std::string plain = Save("plain.pfa", 0);
  EXPECT_EQ(frame.shown, 0);
  const std::string accepted = Save("accepted.pfa", 1);
  EXPECT_EQ(frame.shown, 1);
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(WithoutDate(accepted), WithoutDate(plain));
}

// A line feed inside a string of the font is no line break of the program's
// text: the dialog accepted at once leaves it as it is.
TEST_F(TerminalExport, AStringWithALineFeedSurvivesAcceptingWithoutEdits) {
  ASSERT_TRUE(folder_.Loaded());
  TypingFrame frame(&main_, false);
  const std::string plain = Save("plain.pfa", 0, "A\nB");
  const std::string accepted = Save("accepted.pfa", 1, "A\nB");
  EXPECT_EQ(frame.shown, 1);
  ASSERT_NE(plain.find("(A\nB)"), std::string::npos);
  EXPECT_EQ(WithoutDate(accepted), WithoutDate(plain));
}

TEST_F(TerminalExport, ALineTypedWithEnterReachesTheFontAsOneCarriageReturn) {
  ASSERT_TRUE(folder_.Loaded());
  TypingFrame frame(&main_, true);
  const std::string bytes = Save("typed.pfa", 1);
  EXPECT_TRUE(frame.stillOpenAfterEnter);
  ASSERT_EQ(frame.terminals.size(), 0u);  // answered by the dialog, not the fake

  const t1test::Program program = t1test::Split(bytes);
  ASSERT_TRUE(program.ok);
  const std::string typed = "/SerivoxTyped 7 def";
  const size_t at = program.priv.find(typed);
  ASSERT_NE(at, std::string::npos);
  const size_t end = at + typed.size();
  ASSERT_LT(end + 1, program.priv.size());
  EXPECT_EQ(program.priv[end], '\r');
  EXPECT_NE(program.priv[end + 1], '\n');
  EXPECT_NE(program.priv[end + 1], '\r');
  EXPECT_EQ(program.clear.find(typed), std::string::npos);
}

}  // namespace
