// The font window's commands in a stand-in main frame: switching chart
// modes (and the captions each mode remembers), widths, marks and their
// notices, delete and reset with their warnings, undo and redo per glyph,
// saving backgrounds, the sorts and the requests passed on.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appkit/image_storage.h"
#include "appkit/message_dialog.h"
#include "appkit/one_action_dialog.h"
#include "appkit/reencode_dialogs.h"
#include "appkit/replace_warnings.h"
#include "appkit/system_macros.h"
#include "appkit/wmx_messages.h"
#include "editors/font_chart_frame.h"
#include "editors/font_window_host.h"
#include "model/codepage.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/image.h"
#include "model/program_options.h"
#include "model/undo.h"
#include "platform/application.h"
#include "platform/command.h"
#include "platform/controls_lists.h"
#include "platform/file_dialog.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "support/dialog_host.h"
#include "support/screen_capture.h"

namespace font_chart_commands_test {

using fontwindowtest::AddGlyph;
using fontwindowtest::LetterFont;
using Sent = editorstest::SentMessage;

// Records what it is asked to save; one writable converter.
class RecordingStorage : public IMAGE_STORAGE {
 public:
  // Paths in the order SaveImage got them. Tests compare the whole list, so a missing, extra or
  // reordered save shows up.
  std::vector<std::string> saved;
  int AppendAllImagesFilter(std::string& filter, const std::string& label, uint32_t) override {
    // The NUL is added as a char, so it stays inside the string: the filter is a run of label,
    // NUL, pattern, NUL. A "\0" string literal would add nothing.
    filter += label + '\0' + "*.bmp" + '\0';
    return 1;
  }
  int AppendImageFilters(std::string& filter, uint32_t) override {
    // The std::string wrapper is needed: a bare literal plus a char would be pointer arithmetic,
    // not joined text.
    filter += std::string("Pictures") + '\0' + "*.bmp" + '\0';
    return 1;
  }
  int LoadImage(const std::string&, std::unique_ptr<IMAGE>*) override { return 0; }
  // Reports success without writing to disk, so the folder in the path need not exist.
  int SaveImage(const std::string& path, const IMAGE&) override {
    saved.push_back(path);
    return 1;
  }
};

// A font of `count` glyphs "g0".. shown in Index mode.
std::unique_ptr<FONT> ManyGlyphs(int count) {
  auto font = std::make_unique<FONT>(0);
  for (int i = 0; i < count; ++i)
    AddGlyph(*font, ("g" + std::to_string(i)).c_str(), 0);
  // The mode is a plain field, so the code map that belongs to it is built by hand right after. In
  // Index mode a cell's code is the glyph's index, which lets tests select glyphs by number.
  font->chart_mode = FONT::kIndexMode;
  font->BuildIndexCodeMap();
  return font;
}

// Tests route command ids to a chart window, then look at the font, the view and the messages that
// host_ recorded. What they change in shared state is put back in TearDown.
class FontChartCommands : public fontwindowtest::FontWindowFixture {
 protected:
  // The background test hands out a lambda holding a reference to one of its locals and points
  // g_StorageManager at another. Both would dangle after the body returns, so they are replaced
  // here, which also covers a body left early by an ASSERT.
  void TearDown() override {
    ui::testing::SetFileDialogAnswerer(nullptr);
    ui::testing::ResetInput();
    g_StorageManager = savedStorage_;
    // The box's state belongs to the class and outlives the dialog. The reset test leaves it at 0,
    // so it goes back to 1 for the next test.
    CSymbolsInFontDlg::KeepReplaced() = 1;
    FontWindowFixture::TearDown();
  }
  static void Command(FCHART* window, uint32_t id) { ui::RouteCommand(window, id); }
  static void AddRange(int32_t first, int32_t last, const char* name) {
    UNICODERANGE range(first, last, name);
    g_UnicodeRanges.Append(&range, 1);
  }
  // Runs the command while a modal dialog of type D is up: `step` looks at
  // it and ends it.
  template <class D>
  static bool WithDialog(FCHART* window, uint32_t id, const std::function<void(D&)>& step) {
    // The script has to be in place before Command, because Command does not return until the
    // modal dialog has ended. For the same reason step must end the dialog. The result stays false
    // when no dialog of type D came up, which lets a test prove that nothing was asked.
    bool seen = false;
    dialog_host::Script script({[&] {
      // With no active window, or one of another type, the cast gives null: step is not run and
      // seen stays false.
      if (auto* dialog = dynamic_cast<D*>(ui::Window::GetActive())) {
        seen = true;
        step(*dialog);
      }
    }});
    Command(window, id);
    return seen;
  }
  // Taken when the fixture object is built, so before a test body can swap the manager. gtest
  // builds a new fixture for each test.
  IMAGE_STORAGE* savedStorage_ = g_StorageManager;
};

// ---------------------------------------------------------------------------
// Modes

TEST_F(FontChartCommands, ModeSwitchesRememberTheCaptionOfEachMode) {
  // The preference is looked at on each switch, not just when the window opens: setting it to 0
  // near the end of this test takes effect on the next command.
  g_Options->ChartAutoUnicode = 1;
  AddRange(0x0000, 0x007F, "Basic Latin");
  FCHART* window = Open(AddFont(LetterFont("Letters")));
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  CFontChart& view = window->view();
  EXPECT_TRUE(Checked(window, 33208));
  EXPECT_FALSE(Checked(window, 33209));

  // Names mode shows widths; Index mode opens with its default caption.
  view.SetCaptionMode(CFontChart::kCaptionWidth);
  // Drops what opening the window sent, so the checks below see the messages of this one command.
  host_.sent.clear();
  Command(window, 33209);
  EXPECT_EQ(font->chart_mode, FONT::kIndexMode);
  EXPECT_TRUE(Checked(window, 33209));
  EXPECT_FALSE(Checked(window, 33208));
  // The argument picks the mode that was left: 0 is Names, 3 is Index and 1 is Unicode ranges, as
  // the three checks in this test show. A mode left with its own default caption is stored as -1.
  EXPECT_EQ(window->rememberedCaption(0), CFontChart::kCaptionWidth);
  EXPECT_EQ(view.captionMode(), CFontChart::kCaptionIndex);
  EXPECT_EQ(window->bar().captionCombo()->GetCurSel(), CFontChart::kCaptionIndex);
  // In Index mode code 2 is glyph 2 itself. In Names mode the same glyph is found at the character
  // code 'C'.
  EXPECT_EQ(font->GlyphIndexAtCode(2), 2);
  EXPECT_EQ(view.SelectedCount(), 1);
  EXPECT_EQ(Received(WMX_UPDATEFONT),
            (std::vector<Sent>{{WMX_UPDATEFONT, ui::WPARAM(window->fontIndex()), 4}}));

  // Unicode ranges: its own default; leaving Index with its default
  // remembers -1.
  Command(window, 32974);
  EXPECT_EQ(font->chart_mode, FONT::kUnicodeRangeMode);
  EXPECT_EQ(window->rememberedCaption(3), -1);
  EXPECT_EQ(view.captionMode(), CFontChart::kCaptionUnicode);
  // The range starts at 0, so the cell number equals the Unicode value and 'B' needs no offset.
  // The tests with a range from 0x40 have to subtract it.
  EXPECT_EQ(font->GlyphIndexAtCode('B'), 1);
  // Switching to the mode it is in does nothing.
  host_.sent.clear();
  Command(window, 32974);
  EXPECT_TRUE(Received(WMX_UPDATEFONT).empty());

  // Back in Names mode the widths come back.
  Command(window, 33208);
  EXPECT_EQ(font->chart_mode, FONT::kNamesMode);
  EXPECT_EQ(view.captionMode(), CFontChart::kCaptionWidth);
  EXPECT_EQ(window->rememberedCaption(1), -1);
  EXPECT_EQ(font->GlyphIndexAtCode('C'), 2);

  // Without the preference the caption stays as it is.
  g_Options->ChartAutoUnicode = 0;
  Command(window, 33209);
  // Width is the caption Names mode had. Had the switch followed the modes, Index would have
  // brought back its own caption.
  EXPECT_EQ(view.captionMode(), CFontChart::kCaptionWidth);
  // No code page loaded: Codepages mode has nothing to show.
  Command(window, 33060);
  EXPECT_EQ(font->chart_mode, FONT::kIndexMode);
}

TEST_F(FontChartCommands, WidthsNeedRoomInTheMainWindow) {
  FCHART* window = Open(AddFont(LetterFont("Letters")));
  ASSERT_NE(window, nullptr);
  // The frame is sized in multiples of the measured cell width instead of fixed pixels, so the
  // test holds for other cell sizes.
  const int32_t cell = window->view().cellWidth();
  ASSERT_GT(cell, 0);
  const int32_t room = window->GetMDIFrame()->client()->GetClientRect().Width();
  // The main window is wider than 16 cells and narrower than 32.
  ASSERT_LT(16 * cell, room);
  host_.MoveWindow(ui::Rect{0, 0, 24 * cell, 800});
  // Measured again after the move: what counts is the client area left inside the frame, not the
  // 24 cells the frame was given.
  const int32_t narrow = window->GetMDIFrame()->client()->GetClientRect().Width();
  ASSERT_LT(narrow, 32 * cell);
  EXPECT_TRUE(Enabled(window, 33058));
  EXPECT_TRUE(Enabled(window, 33055));
  EXPECT_FALSE(Enabled(window, 33057)) << "32 cells";
  // 24 cells sit right at the limit, and the outcome depends on how much the frame's edges take.
  // So the expected value is computed, with a strict comparison.
  EXPECT_EQ(Enabled(window, 33056), 24 * cell < narrow);
}

// ---------------------------------------------------------------------------
// Selection, marks

TEST_F(FontChartCommands, MarksAreToldPerCellBelowThirtyTwoGlyphs) {
  FCHART* window = Open(AddFont(ManyGlyphs(40)), false, 0);
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  CFontChart& view = window->view();
  // Mark notices carry the font's pointer in lParam, while WMX_UPDATEFONT carries the font's index
  // in wParam.
  const auto fontParam = reinterpret_cast<ui::LPARAM>(font);
  // Glyph 0 is red already: selecting 0..31 changes 31 glyphs.
  font->GetGlyph(0)->mark = 1;
  view.SelectRange(0, 31);
  host_.sent.clear();
  Command(window, 33509);
  const std::vector<Sent> told = Received(WMX_GLYPHMARKCHANGED);
  // One notice per changed glyph, with its index in wParam. Glyph 0 already has the mark this
  // command gives and is skipped, so the run goes from 1 to 31 and stays below the limit of 32.
  ASSERT_EQ(told.size(), 31u);
  EXPECT_EQ(told.front(), (Sent{WMX_GLYPHMARKCHANGED, 1, fontParam}));
  EXPECT_EQ(told.back(), (Sent{WMX_GLYPHMARKCHANGED, 31, fontParam}));
  EXPECT_EQ(font->GetGlyph(31)->mark, 1);
  EXPECT_EQ(font->modified, 1);

  // 32 changed glyphs: one notice for the whole font.
  view.SelectRange(0, 31);
  host_.sent.clear();
  Command(window, 33513);
  // All 32 glyphs now hold mark 1, so another mark changes every one of them and reaches the
  // limit. The single notice has -1 in place of a glyph index.
  EXPECT_EQ(Received(WMX_GLYPHMARKCHANGED),
            (std::vector<Sent>{{WMX_GLYPHMARKCHANGED, ui::WPARAM(-1), fontParam}}));
  EXPECT_EQ(font->GetGlyph(0)->mark, 130);

  // None needs a marked glyph among the selected ones.
  EXPECT_TRUE(Enabled(window, 33508));
  // Glyphs 35 to 39 were never marked, so there is nothing to clear, but giving them a mark is
  // still possible.
  view.SelectRange(35, 39);
  EXPECT_FALSE(Enabled(window, 33508));
  EXPECT_TRUE(Enabled(window, 33511));

  // Select all, invert, select the encoding.
  Command(window, 32873);
  EXPECT_EQ(view.SelectedCount(), 40);
  view.SelectRange(0, 9);
  Command(window, 32875);
  // Inverting turns 10 selected cells out of 40 into the other 30. Cell 9 was the last one
  // selected before.
  EXPECT_EQ(view.SelectedCount(), 30);
  EXPECT_FALSE(view.IsSelected(9));
  EXPECT_FALSE(Enabled(window, 33138)) << "Index mode has no encoding codes";
}

// ---------------------------------------------------------------------------
// Delete and reset

TEST_F(FontChartCommands, DeleteCountsOnlyGlyphsAllOfWhoseCellsAreSelected) {
  AddRange(0x0040, 0x005F, "Latin");
  auto letters = LetterFont("Letters");
  // "A" shows at two cells: its own and that of '['.
  letters->GetGlyph(0)->AddUnicode('[');
  letters->chart_mode = FONT::kUnicodeRangeMode;
  letters->BuildUnicodeCodeMap(0x40, 0x5F, nullptr);
  FCHART* window = Open(AddFont(std::move(letters)), false, 1);
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  CFontChart& view = window->view();
  // The range begins at 0x40, so a cell is the Unicode value less 0x40: 'A' is cell 1, 'B' is cell
  // 2 and '[' is cell 27.
  const int32_t cellA = 'A' - 0x40;
  const int32_t cellBracket = '[' - 0x40;
  ASSERT_EQ(font->GlyphIndexAtCode(cellBracket), 0);

  // "A" (at one of its two cells) and "B": only "B" goes.
  view.SelectRange(cellA, cellA + 1);
  std::string text;
  EXPECT_TRUE(WithDialog<CMsgDlg>(window, 32871, [&](CMsgDlg& d) {
    text = d.messageText;
    // Cancelled, so font and selection stay as they are and the second command below can run on
    // the same two cells.
    d.EndDialog(ui::dlgid::kCancel);
  }));
  EXPECT_EQ(text,
            "By pressing Yes button you will remove 1 glyphs from the font. This operation is "
            "not undoable.");
  EXPECT_EQ(font->GlyphCount(), 5);

  host_.sent.clear();
  EXPECT_TRUE(WithDialog<CMsgDlg>(window, 32812, [](CMsgDlg& d) { d.EndDialog(ui::dlgid::kOk); }));
  // "B" went; "A" only lost the value of its deleted cell.
  EXPECT_EQ(font->GlyphCount(), 4);
  EXPECT_STREQ(font->GetGlyph(0)->Name(), "A");
  // Of the values 0x41 and 0x5B, the one whose cell was selected is gone, and '[' moves up to
  // position 0.
  EXPECT_EQ(font->GetGlyph(0)->UnicodeCount(), 1);
  EXPECT_EQ(font->GetGlyph(0)->GetUnicode(0), '[');
  EXPECT_EQ(font->GlyphIndexAtCode(cellBracket), 0);
  // A negative index means that the cell shows no glyph.
  EXPECT_LT(font->GlyphIndexAtCode(cellA + 1), 0);
  EXPECT_EQ(font->modified, 1);
  EXPECT_EQ(Received(WMX_UPDATEFONT),
            (std::vector<Sent>{{WMX_UPDATEFONT, ui::WPARAM(window->fontIndex()), 6}}));
  // Glyphs behind "B" move down by one, "C" from index 2 to 1, so windows that hold glyph numbers
  // have to be told.
  EXPECT_FALSE(Received(WMX_GLYPHSREMAPPED).empty());
  EXPECT_EQ(Received(WMX_REQUEST),
            (std::vector<Sent>{{WMX_REQUEST, 2014, ui::LPARAM(window->fontIndex())}}));
  EXPECT_EQ(view.SelectedCount(), 1);
  // No callback may stay on the font once the command is done.
  EXPECT_EQ(font->change_callback, nullptr);
}

TEST_F(FontChartCommands, ResetKeepingTheOldGlyphsMovesThemBehindTheLastCode) {
  FCHART* window = Open(AddFont(LetterFont("Letters")));
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  CFontChart& view = window->view();
  // Taken before the reset, because the old glyphs are expected at the codes that follow: the
  // first at cells, the second at cells + 1.
  const int32_t cells = view.cellCount();
  view.SelectRange('A', 'B');
  std::vector<std::string> listed;
  EXPECT_TRUE(WithDialog<CSymbolsInFontDlg>(window, 32884, [&](CSymbolsInFontDlg& d) {
    // Copied out, so the check after the command does not depend on the dialog still existing.
    listed = *d.names;
    CSymbolsInFontDlg::KeepReplaced() = 1;
    d.EndDialog(ui::dlgid::kOk);
  }));
  EXPECT_EQ(listed, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(font->GlyphCount(), 7);
  // The five letters have indexes 0 to 4. The new glyphs are appended as 5 and 6 and take over the
  // codes, while the old ones keep indexes 0 and 1 and move to new cells.
  EXPECT_EQ(font->GlyphIndexAtCode('A'), 5);
  EXPECT_EQ(font->GlyphIndexAtCode('B'), 6);
  EXPECT_EQ(view.cellCount(), cells + 2);
  EXPECT_EQ(font->GlyphIndexAtCode(cells), 0) << "the old A";
  EXPECT_EQ(font->GlyphIndexAtCode(cells + 1), 1);

  // Without the box the glyphs are replaced where they are.
  view.SelectRange('C', 'C');
  EXPECT_TRUE(WithDialog<CSymbolsInFontDlg>(window, 32884, [&](CSymbolsInFontDlg& d) {
    CSymbolsInFontDlg::KeepReplaced() = 0;
    d.EndDialog(ui::dlgid::kOk);
  }));
  EXPECT_EQ(font->GlyphCount(), 7);
  EXPECT_EQ(view.cellCount(), cells + 2);

  // Cancel changes nothing; an empty cell asks nothing.
  view.SelectRange('D', 'D');
  EXPECT_TRUE(WithDialog<CSymbolsInFontDlg>(
      window, 32884, [](CSymbolsInFontDlg& d) { d.EndDialog(ui::dlgid::kCancel); }));
  EXPECT_EQ(font->GlyphCount(), 7);
  view.SelectRange('Z', 'Z');
  EXPECT_FALSE(WithDialog<CSymbolsInFontDlg>(
      window, 32884, [](CSymbolsInFontDlg& d) { d.EndDialog(ui::dlgid::kCancel); }));
  // The command did act on the empty cell: it made a glyph there, from 7 to 8. No existing glyph
  // was at stake, so there was nothing to confirm.
  EXPECT_EQ(font->GlyphCount(), 8);
}

// ---------------------------------------------------------------------------
// Undo, Unicode values, the default glyph

TEST_F(FontChartCommands, UndoAndRedoStepEachSelectedGlyph) {
  auto letters = LetterFont("Letters");
  // The history is attached by hand before the font is opened, so the changes below have somewhere
  // to be recorded.
  letters->undo = std::make_unique<UNDOHISTORY>();
  FCHART* window = Open(AddFont(std::move(letters)));
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  for (int32_t g : {0, 2}) {
    // Must come before SetWidth, as it records the state that undo brings back, here the width of
    // 500.
    font->BeforeGlyphChange(g, 1);
    font->GetGlyph(g)->SetWidth(0, 700);
  }
  // This selects glyphs 0 and 1. Glyph 1 has no recorded change and glyph 2 has one but is not
  // selected, so exactly one glyph is stepped and one notice is sent.
  window->view().SelectRange('A', 'B');
  EXPECT_TRUE(Enabled(window, 32853));
  EXPECT_FALSE(Enabled(window, 32854));
  host_.sent.clear();
  Command(window, 32853);
  EXPECT_EQ(font->GetGlyph(0)->Width(0), 500);
  EXPECT_EQ(font->GetGlyph(2)->Width(0), 700) << "not selected";
  const auto fontParam = reinterpret_cast<ui::LPARAM>(font);
  EXPECT_EQ(Received(WMX_FONTGLYPHCHANGED),
            (std::vector<Sent>{{WMX_FONTGLYPHCHANGED, 0, fontParam}}));
  // Glyph 2 still has a step to undo, yet the command is off: it goes by the selected glyphs, not
  // by the whole font.
  EXPECT_FALSE(Enabled(window, 32853));
  EXPECT_TRUE(Enabled(window, 32854));
  Command(window, 32854);
  EXPECT_EQ(font->GetGlyph(0)->Width(0), 700);
}

TEST_F(FontChartCommands, SelectAsDefaultAndRemoveUnicode) {
  AddRange(0x0040, 0x005F, "Latin");
  FCHART* window = Open(AddFont(LetterFont("Letters")));
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  CFontChart& view = window->view();
  view.SelectRange('B', 'B');
  EXPECT_TRUE(Enabled(window, 33189));
  Command(window, 33189);
  // The default glyph is kept by name, not by index.
  EXPECT_STREQ(font->default_glyph.Get(), "B");
  EXPECT_FALSE(Enabled(window, 33189)) << "B is the default already";

  Command(window, 32974);
  ASSERT_EQ(font->chart_mode, FONT::kUnicodeRangeMode);
  const int32_t cellB = 'B' - 0x40;
  view.SelectRange(cellB, cellB);
  EXPECT_TRUE(Enabled(window, 33218));
  // Read before the command, which adds a cell. Codes count from 0, so there is one cell more than
  // the last code: a last code of last + 1 means last + 2 cells.
  const int32_t last = font->last_code;
  Command(window, 33218);
  EXPECT_EQ(font->GetGlyph(1)->UnicodeCount(), 0);
  // The glyph moved to a cell of its own behind the others.
  EXPECT_EQ(font->last_code, last + 1);
  EXPECT_EQ(view.cellCount(), last + 2);
  EXPECT_EQ(font->GlyphIndexAtCode(font->last_code), 1);
  EXPECT_FALSE(Enabled(window, 33218));
}

// ---------------------------------------------------------------------------
// Backgrounds, sorts, requests

TEST_F(FontChartCommands, SaveBackgroundNamesFilesByCellOrWithCtrlByUnicode) {
  RecordingStorage storage;
  g_StorageManager = &storage;
  auto letters = LetterFont("Letters");
  AddGlyph(*letters, "plain", 0);
  AddGlyph(*letters, "other", 0);
  // 0 and 2 are "A" and "C"; 5 and 6 are the two glyphs just added behind the five letters.
  for (int32_t g : {0, 2, 5, 6}) {
    letters->GetGlyph(g)->image.Create(4, 4);
    letters->GetGlyph(g)->image.Fill(0);
  }
  // Built again after adding glyphs, so that "plain" and "other" get cells.
  letters->BuildNamesCodeMap();
  FCHART* window = Open(AddFont(std::move(letters)));
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  // These names belong to no character code, so the cell is looked up. "other" sits in the next
  // one, which is why the later selection ends at plain + 1.
  const int32_t plain = font->FindCodeOfGlyph(5);
  ui::testing::FileDialogRequest asked;
  ui::testing::SetFileDialogAnswerer([&asked](const ui::testing::FileDialogRequest& request) {
    asked = request;
    ui::testing::FileDialogAnswer answer;
    answer.code = ui::dlgid::kOk;
    answer.paths = {"/tmp/saved/back.bmp"};
    return answer;
  });
  // B has no picture, A and C have.
  window->view().SelectRange('A', 'C');
  EXPECT_TRUE(Enabled(window, 33041));
  Command(window, 33041);
  // The cell number goes in front of the extension as three decimal digits: 'A' is cell 65 and
  // gives back065, 'C' gives back067.
  EXPECT_EQ(storage.saved,
            (std::vector<std::string>{"/tmp/saved/back065.bmp", "/tmp/saved/back067.bmp"}));
  EXPECT_FALSE(asked.open);
  EXPECT_EQ(asked.defaultExtension, "BMP");
  EXPECT_EQ(asked.flags & (ui::ofn::kOverwritePrompt | ui::ofn::kHideReadOnly),
            ui::ofn::kOverwritePrompt | ui::ofn::kHideReadOnly);
  ASSERT_EQ(asked.filters.size(), 2u);
  EXPECT_EQ(asked.filters[0].text, "Image Files");

  // With Ctrl: by Unicode value, the glyphs without one from E000.
  storage.saved.clear();
  window->view().SelectRange('A', plain + 1);
  ui::testing::KeyDown(ui::vk::kControl);
  // Lets the key press be taken in before the command runs, and likewise the release further down.
  ui::testing::RunUntilIdle();
  Command(window, 33041);
  ui::testing::KeyUp(ui::vk::kControl);
  ui::testing::RunUntilIdle();
  // Here the number is four hex digits: 'A' is 0041, and the two glyphs without a value count up
  // from E000. The selection also spans "B", "D", "E" and empty cells, which have no picture and
  // give no file.
  EXPECT_EQ(storage.saved,
            (std::vector<std::string>{"/tmp/saved/back0041.bmp", "/tmp/saved/back0043.bmp",
                                      "/tmp/saved/backE000.bmp", "/tmp/saved/backE001.bmp"}));

  window->view().SelectRange('B', 'B');
  EXPECT_FALSE(Enabled(window, 33041));
}

TEST_F(FontChartCommands, SortsReorderTheFontAndTellTheFrame) {
  auto letters = LetterFont("Letters");
  AddGlyph(*letters, ".notdef", 0);
  AddGlyph(*letters, "a", 'a');
  letters->BuildNamesCodeMap();
  FCHART* window = Open(AddFont(std::move(letters)));
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  // Each name is followed by a space, the last one too, so the expected strings end in one.
  auto names = [font] {
    std::string out;
    for (int32_t i = 0; i < font->GlyphCount(); ++i)
      out += std::string(font->GetGlyph(i)->Name()) + " ";
    return out;
  };
  host_.sent.clear();
  Command(window, 33240);
  // The font started as A B C D E .notdef a: .notdef moves to the front and the rest keep their
  // order.
  EXPECT_EQ(names(), ".notdef A B C D E a ");
  Command(window, 33238);
  EXPECT_EQ(names(), ".notdef A B C D E a ");
  // Gives "a" the value 0x30, below the 0x41 of "A", so the sort by Unicode has to move it ahead
  // of the capitals. Without this the third sort would leave the same order as before.
  font->GetGlyph(6)->SetUnicode(0x30, 0);
  Command(window, 33239);
  EXPECT_EQ(names(), ".notdef a A B C D E ");
  EXPECT_EQ(font->GlyphIndexAtCode('A'), 2) << "the chart follows";
  // The second sort changed no positions but is still told, so there is one notice for each
  // command.
  EXPECT_EQ(Received(WMX_UPDATEFONT).size(), 3u);
  EXPECT_EQ(Received(WMX_UPDATEFONT).back(),
            (Sent{WMX_UPDATEFONT, ui::WPARAM(window->fontIndex()), 4}));
  // Open glyph windows learn the new numbers of their glyphs, once per sort.
  const std::vector<Sent> remapped = Received(WMX_GLYPHSREMAPPED);
  ASSERT_EQ(remapped.size(), 3u);
  for (const Sent& s : remapped)
    EXPECT_EQ(s.lParam, reinterpret_cast<ui::LPARAM>(font));
}

TEST_F(FontChartCommands, SmallCommandsAskTheMainFrame) {
  FCHART* window = Open(AddFont(LetterFont("Letters")));
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  const auto index = ui::LPARAM(window->fontIndex());
  window->view().SelectRange('B', 'B');
  struct Case {
    uint32_t id;
    Sent sent;
  };
  // Pairs each command with the one message expected from it. The last two name the glyph in
  // wParam and the font's index in lParam.
  const Case cases[] = {
      {32976, {WMX_REQUEST, 2011, 0}},
      {32930, {WMX_REQUEST, 2005, 0}},
      {33001, {WMX_REQUEST, 2002, ui::LPARAM(-1)}},
      {32980, {WMX_OPENGLYPHWINDOW, ui::WPARAM(font->GlyphIndexAtCode('B')), index}},
      {32981, {WMX_EDITGLYPH, ui::WPARAM(font->GlyphIndexAtCode('B')), index}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_TRUE(Enabled(window, c.id));
    // Several cases send the same WMX_REQUEST message, so the record is emptied each time to keep
    // them apart.
    host_.sent.clear();
    Command(window, c.id);
    EXPECT_EQ(Received(c.sent.message), (std::vector<Sent>{c.sent}));
  }
  for (uint32_t never : {32881u, 33123u})
    EXPECT_FALSE(Enabled(window, never)) << never;
  EXPECT_TRUE(Enabled(window, 32929)) << "Names mode re-encodes";
  window->view().SelectRange('Z', 'Z');
  EXPECT_FALSE(Enabled(window, 32930)) << "no glyph to rename";
  EXPECT_TRUE(Enabled(window, 32976));
}

TEST_F(FontChartCommands, MacroItemsRunTheMacrosOfTheFontWindowsEvent) {
  FCHART* window = Open(AddFont(LetterFont("Letters")));
  ASSERT_NE(window, nullptr);
  // The macro of another event in front makes the position within event 150 differ from the
  // position in the list, so the check can tell which one is sent.
  for (int32_t event : {200, 150, 150}) {
    auto macro = std::make_unique<SYSTEM_MACRO>();
    macro->event = event;
    g_SystemMacros.macros.push_back(std::move(macro));
  }
  host_.sent.clear();
  Command(window, 11151);
  // The list is global and is emptied before the checks. The recorded message holds a number, not
  // a macro, so it can still be compared.
  g_SystemMacros.Clear();
  // The second macro of event 150 is the third of the list.
  EXPECT_EQ(Received(WMX_RUNMACRO), (std::vector<Sent>{{WMX_RUNMACRO, 2, 0}}));
  EXPECT_TRUE(Enabled(window, 12000));
}

TEST_F(FontChartCommands, TransformGetsTheSelectedRange) {
  FCHART* window = Open(AddFont(LetterFont("Letters")));
  ASSERT_NE(window, nullptr);
  window->view().SelectRange('B', 'D');
  // Makes a hole in the range. First and last cell still say B to D, so the hole can show up only
  // in the selection bits.
  window->view().SetSelected('C', false);
  int32_t first = -1;
  int32_t last = -1;
  bool cSelected = true;
  FONT* font = nullptr;
  EXPECT_TRUE(WithDialog<COneAction>(window, 32978, [&](COneAction& d) {
    first = d.firstCell;
    last = d.lastCell;
    font = d.font;
    // One bit per cell in 32-bit words: 'C' is 67, so word 2, bit 3. The shift binds tighter than
    // the &, so the bit is moved down before it is masked.
    cSelected = d.selectionBits && (d.selectionBits['C' / 32] >> ('C' % 32) & 1);
    d.EndDialog(ui::dlgid::kCancel);
  }));
  EXPECT_EQ(first, 'B');
  EXPECT_EQ(last, 'D');
  EXPECT_FALSE(cSelected);
  EXPECT_EQ(font, window->font());
}

TEST_F(FontChartCommands, ReencodingToAnotherEncodingRenamesTheGlyphsOfItsCodes) {
  for (const char* file : {"standard.enc", "isolatin1.enc"})
    ASSERT_EQ(g_EncodingList.AddFile((std::string(SERIVOX_DATA_DIR) + "encoding/" + file).c_str()),
              1);
  int row = -1;
  for (int i = 0; i < g_EncodingList.Count(); ++i)
    if (g_EncodingList.Entry(i).id == 3) row = i + 1;
  ASSERT_GT(row, 0);
  // Each way of renaming gets a new font and window, as the first run has already changed its
  // names.
  for (int exchange : {0, 1}) {
    SCOPED_TRACE(exchange);
    // Code 33 shows "one", code 34 "two"; "quotedbl" (34 in ISO Latin 1)
    // is a glyph no code of the font's encoding names.
    auto font = std::make_unique<FONT>(0);
    font->encoding = std::make_unique<ENCODING>();
    font->encoding->SetName(33, "one");
    font->encoding->SetName(34, "two");
    font->encoding->FillEmptySlots();
    font->encoding_id = 0;
    for (const char* name : {"one", "two", "quotedbl"})
      AddGlyph(*font, name, 0);
    font->BuildNamesCodeMap();
    FCHART* window = Open(AddFont(std::move(font)), false, 33);
    ASSERT_NE(window, nullptr);
    FONT* f = window->font();
    EXPECT_TRUE(WithDialog<CReencodeNames>(window, 32929, [&](CReencodeNames& d) {
      auto* list = dynamic_cast<ui::ListBox*>(d.GetDlgItem(1589));
      ASSERT_NE(list, nullptr);
      list->SetCurSel(row);
      // "Automatically generate names ..." or "Exchange names ...".
      d.CheckRadioButton(1635, 1636, exchange ? 1636 : 1635);
      d.OnOK();
    }));
    // The choice is kept by the class after the dialog closes, so it is put back before the checks
    // and cannot reach other tests.
    CReencodeNames::RenameMode() = 0;
    EXPECT_STREQ(f->GetGlyph(0)->Name(), "exclam");
    EXPECT_STREQ(f->GetGlyph(1)->Name(), "quotedbl");
    // Glyph 1 takes "quotedbl", which glyph 2 already had. With exchange glyph 2 gets the freed
    // name "two"; otherwise it must end up with some other name.
    if (exchange)
      EXPECT_STREQ(f->GetGlyph(2)->Name(), "two");
    else
      EXPECT_STRNE(f->GetGlyph(2)->Name(), "quotedbl");
    EXPECT_EQ(f->encoding_id, 3);
    EXPECT_EQ(f->GlyphIndexAtCode(34), 1);
    EXPECT_EQ(window->bar().encodingCombo()->GetCurSel(), row);
    EXPECT_EQ(f->modified, 1);
    window->Destroy();
  }
}

TEST_F(FontChartCommands, KeysDuringADragSetTheDragCursorAgain) {
  g_Options->ChartDragDrop = 1;
  FCHART* window = Open(AddFont(LetterFont("Letters")));
  ASSERT_NE(window, nullptr);
  CFontChart& view = window->view();
  view.LoadDisplayOptions();
  view.SelectRange('B', 'B');
  // The cell is scrolled into view first, so that the rectangle asked for next lies inside the
  // visible chart.
  view.EnsureVisible('B');
  ui::Rect cell;
  view.GetCellRect('B', &cell);
  view.StartDrag(cell.left + 2, cell.top + 2);
  ASSERT_TRUE(view.dragging());
  // Sets the cursor once to learn which one belongs to the current target. The loop then compares
  // with it.
  view.SetDragCursor(view.targetAccepts());
  const ui::Cursor* dragCursor = ui::GetCursor();
  const ui::Cursor* arrow = ui::LoadStandardCursor(ui::cursor_id::kArrow);
  for (uint32_t message : {ui::msg::kKeyDown, ui::msg::kKeyUp}) {
    // The arrow is put back before each message, so finding the drag cursor afterwards proves that
    // the view set it again.
    ui::SetCursor(arrow);
    view.Send(message, ui::vk::kControl, 1);
    EXPECT_EQ(ui::GetCursor(), dragCursor) << message;
  }
  view.CancelDrag();
  ui::SetCursor(arrow);
  // Counter-check: the same key with no drag under way leaves the cursor alone.
  view.Send(ui::msg::kKeyDown, ui::vk::kControl, 1);
  EXPECT_EQ(ui::GetCursor(), arrow);
}

TEST_F(FontChartCommands, ReencodingToAnotherCodePageMovesOrCopiesTheValues) {
  // The loading order gives the row numbers used below: 1252 is row 0 and 1251 is row 1.
  for (const char* file : {"cp1252.cpg", "cp1251.cpg"}) {
    auto page = std::make_unique<CODEPAGE>();
    ASSERT_EQ(page->Load((std::string(SERIVOX_DATA_DIR) + "codepage/" + file).c_str()), 1);
    g_CodepageList.push_back(std::move(page));
  }
  for (int copy : {0, 1}) {
    SCOPED_TRACE(copy);
    auto letters = LetterFont("Letters");
    // The font owns the glyph. Moving the unique_ptr hands over the font without moving the
    // object, so this pointer stays good after Open.
    GLYPH* agrave = AddGlyph(*letters, "Agrave", 0xC0);
    FCHART* window = Open(AddFont(std::move(letters)));
    ASSERT_NE(window, nullptr);
    FONT* font = window->font();
    // Codepages mode can be entered here because pages are loaded. Under 1252 byte C0 is U+00C0,
    // so the glyph shows in that cell.
    Command(window, 33060);
    ASSERT_EQ(font->chart_mode, FONT::kCodepageMode);
    ASSERT_EQ(font->GetGlyphByCode(0xC0), agrave);
    EXPECT_TRUE(WithDialog<CReencodeDlg>(window, 32929, [&](CReencodeDlg& d) {
      auto* list = dynamic_cast<ui::ListBox*>(d.GetDlgItem(1589));
      ASSERT_NE(list, nullptr);
      list->SetCurSel(1);
      // "Move glyphs to the new codepage" or "Copy glyphs".
      d.CheckRadioButton(1590, 1591, copy ? 1591 : 1590);
      d.OnOK();
    }));
    // Byte C0 of the Cyrillic page is U+0410.
    ASSERT_GE(agrave->UnicodeCount(), 1);
    EXPECT_EQ(agrave->FindUnicode(0x0410) >= 0, true);
    // Both ways add U+0410. Moving drops the old value and copying keeps it, so the loop variable
    // gives the expected result.
    EXPECT_EQ(agrave->FindUnicode(0x00C0) >= 0, copy == 1);
    EXPECT_EQ(window->bar().encodingCombo()->GetCurSel(), 1);
    // The same cell shows the same glyph as before, now through its new value on the other page.
    EXPECT_EQ(font->GetGlyphByCode(0xC0), agrave);
    EXPECT_EQ(font->modified, 1);
    window->Destroy();
  }
  // The dialog class remembers the last choice, so it goes back to 0 for later tests.
  CReencodeDlg::GlyphMode() = 0;
}

// ---------------------------------------------------------------------------
// On a real display: DejaVu Sans in Index mode after Sort By Unicode, rows
// of cells marked in the five colours through the commands, and a selection
// (font_commands_marks_shot.png beside the window's own image).

class FontChartCommandsScreen : public editorstest::ChartScreenTest {
 protected:
  void TearDown() override {
    // The host is closed only if the base class got the test started, and before the base tears
    // down its own part.
    if (started_) editorstest::CloseHostAndFonts(host_);
    ChartScreenTest::TearDown();
  }
  editorstest::RegistryFontsFrame host_;
};

TEST_F(FontChartCommandsScreen, SortedGlyphsShowTheMarksGivenThroughTheCommands) {
  ASSERT_TRUE(host_.CreateFrame("Font commands", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                ui::Rect{20, 20, 1000, 820}));
  ui::SetMainWindow(&host_);
  int32_t index = -1;
  ASSERT_EQ(g_FontRegistry.OpenFont(editorstest::kDejaVuSans, &index), kOpenDone);
  // The font just opened is the last one in the registry, so its index is taken from the count.
  index = g_FontRegistry.Count() - 1;
  g_FontRegistry.current = index;
  FCHART* window = FCHART::Open(&host_, index, false, 0);
  ASSERT_NE(window, nullptr);
  // A fixed size keeps the layout of cells the same for the image comparison.
  window->MoveWindow(ui::Rect{0, 0, 940, 720});
  ui::RouteCommand(window, 33209);
  // Sorting comes after the switch to Index mode. The two asserts below confirm the order the rows
  // rely on: .notdef in cell 0, then the space.
  ui::RouteCommand(window, 33239);
  FONT* font = window->font();
  ASSERT_STREQ(font->GetGlyph(0)->Name(), ".notdef");
  ASSERT_EQ(font->GetGlyph(1)->GetUnicode(0), 0x20);
  CFontChart& view = window->view();
  const uint32_t colours[] = {33509, 33510, 33511, 33512, 33513};
  for (int row = 0; row < 5; ++row) {
    // Eight cells per colour, starting behind .notdef: row 0 covers 1 to 8 and row 4 covers 33 to
    // 40. The selection must be made first, since the command marks what is selected.
    view.SelectRange(1 + row * 8, 8 + row * 8);
    ui::RouteCommand(window, colours[row]);
  }
  // Cells 42 to 45 lie behind the last marked cell, so the selection does not cover any of the
  // colours.
  view.SelectRange(42, 45);
  view.setCurrentCell(43);
  view.Invalidate();
  EXPECT_EQ(screencap::CompareWindowWithScreen(&host_, "font_commands_marks"), "0");
}

}  // namespace font_chart_commands_test
