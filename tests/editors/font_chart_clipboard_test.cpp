// The font window's clipboard commands in a stand-in main frame: what Copy
// puts there, Paste into the cells from the first selected one (and one
// glyph of a glyph window into the current cell), Append behind the last
// glyph, Paste Special onto the selected glyphs of the same font, Cut only
// after a copy that worked, and data that is damaged, of other masters or
// of another program refused before the font changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/dialog_host.h"
#include "../support/outline_fixtures.h"
#include "appkit/paste_special_dialog.h"
#include "appkit/replace_warnings.h"
#include "appkit/wmx_messages.h"
#include "editors/font_chart_frame.h"
#include "editors/font_window_host.h"
#include "formats/clipboard_glyphs.h"
#include "model/binstream.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/undo.h"
#include "platform/clipboard.h"
#include "platform/command.h"
#include "platform/message_box.h"
#include "registry/font_registry.h"
#include "resources/resources.h"

namespace font_chart_clipboard_test {

using fontwindowtest::LetterFont;

constexpr uint32_t kCopy = 57634;
constexpr uint32_t kCut = 57635;
constexpr uint32_t kPaste = 57637;
constexpr uint32_t kAppend = 33391;
constexpr uint32_t kPasteSpecial = 57639;
// The two clipboard forms: a collection is what CLIPBOARDGLYPHS encodes, with a header that tells
// its origin, and the single form is one bare glyph record.
constexpr const char* kCollection = "SX Glyph Collection";
constexpr const char* kSingle = "SX Glyph";
constexpr const char* kSameFontOnly =
    "Paste Special is available only if you copying characters within the same font";

// A square from (x, 0) to (x + 400, 700).
void Outline(GLYPH& glyph, int x) {
  const std::string a = std::to_string(x), b = std::to_string(x + 400);
  fixtures::BuildOutline(glyph, "M " + a + ",0; L " + a + ",700; L " + b + ",700; L " + b + ",0");
}

// The glyph's stored TrueType outline and its visual program.
void GiveTrueTypeData(GLYPH& glyph) {
  // The tests only ask whether ttData is there, so two instruction bytes are enough.
  glyph.ttData = std::make_unique<TTGLYPHDATA>();
  glyph.ttData->instructions = {0xB0, 0x01};
}

// Builds the bytes as a copy would, but lets the caller choose the origin. The instance and the
// font together say where the glyphs came from, so a test can pretend they belong to another
// program or font. A null font means that no source font is named.
std::vector<uint8_t> CollectionOf(const std::vector<const GLYPH*>& glyphs, int32_t instance,
                                  const FONT* font, int32_t unitsPerEm = 1000) {
  CLIPBOARDGLYPHS list;
  for (const GLYPH* g : glyphs)
    list.Add(g, 0);
  return list.Encode(instance, font, unitsPerEm);
}

// Holds the glyph's own record and nothing about its font or program, so a paste can't learn the
// origin from it. The stream may grow, so the size needn't be known beforehand, and the bytes are
// copied out before the stream is destroyed.
std::vector<uint8_t> SingleGlyphOf(const GLYPH& glyph) {
  BINSTREAM s;
  s.growable = true;
  glyph.Write(s);
  return {s.Buffer(), s.Buffer() + s.GetSize()};
}

// Each test drives a real chart window by routed commands and then checks the font, the notices
// the host received and the message boxes shown. The clipboard and the dialogs' static settings
// outlive a single test, so set-up empties the one and tear-down resets the others.
class FontChartClipboard : public fontwindowtest::FontWindowFixture {
 protected:
  void SetUp() override {
    FontWindowFixture::SetUp();
    // Answers every message box with OK at once and keeps its text, so a refusal neither blocks
    // the test nor goes unnoticed.
    ui::testing::SetMessageBoxAnswerer(
        [this](const std::string& text, const std::string&, uint32_t) {
          messages_.push_back(text);
          return ui::dlgid::kOk;
        });
    EmptyClipboard();
  }
  void TearDown() override {
    // Both calls return references to settings shared by the whole process. Without this reset, a
    // layer mask or a "replace" choice made in one test would carry over into the next.
    CPasteSpecialDlg::LayerMask() = 0;
    CSymbolsInFontDlg::KeepReplaced() = 1;
    FontWindowFixture::TearDown();
  }
  // The clipboard outlives the platform's reset: each test starts with it
  // empty.
  static void EmptyClipboard() {
    // The address of this static serves as a clipboard owner distinct from the tested window. A
    // failed ASSERT here leaves only the helper, not the test that called it.
    static const int otherProgram = 0;
    ui::ClipboardSession session(&otherProgram);
    ASSERT_TRUE(session.ok() && ui::ClipboardEmpty());
  }
  // Another program's data under the format, alone on the clipboard.
  static void Put(const char* format, const std::vector<uint8_t>& bytes) {
    static const int otherProgram = 0;
    ui::ClipboardSession session(&otherProgram);
    ASSERT_TRUE(session.ok() && ui::ClipboardEmpty());
    ASSERT_TRUE(ui::ClipboardPut(ui::ClipboardFormatByName(format), bytes));
  }
  static std::vector<uint8_t> OnClipboard(const char* format) {
    // A format that isn't there and one with no bytes both come back as an empty vector.
    return ui::ClipboardGet(ui::ClipboardFormatByName(format)).value_or(std::vector<uint8_t>{});
  }
  // A letter font in the registry with its window open; glyph "B" carries
  // a square.
  FCHART* OpenLetters(const char* name, int32_t unitsPerEm = 1000) {
    // The size and the outline are set before the registry takes ownership of the font. After that
    // the local pointer is empty, so tests reach the font through the returned window.
    auto font = LetterFont(name);
    font->info.upm = uint16_t(unitsPerEm);
    Outline(*font->GetGlyph(1), 0);
    return Open(AddFont(std::move(font)));
  }
  // The steps press the button of the modal dialog that runs.
  static std::function<void()> Press(int id) {
    // Nothing is pressed when this is called. The returned step looks up the active window when it
    // runs, because the dialog doesn't exist until the command has opened it.
    return [id] {
      auto* dialog = dynamic_cast<ui::Dialog*>(ui::Window::GetActive());
      ASSERT_NE(dialog, nullptr);
      dialog->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(id), 0), 0);
    };
  }
  size_t Count(uint32_t message) const { return Received(message).size(); }

  // Texts of the message boxes in the order they appeared; empty means that none was shown.
  std::vector<std::string> messages_;
};

// ---------------------------------------------------------------------------
// Copy and Paste

TEST_F(FontChartClipboard, ACompositeCopiedIntoAFontOfTwiceTheSizeArrivesAsOutlinesTwiceAsLarge) {
  FCHART* source = OpenLetters("Source");
  ASSERT_NE(source, nullptr);
  // "C" is "B" moved 1000 units right.
  GLYPH* composite = source->font()->GetGlyph(2);
  // The component refers to "B" by its index in the source font. That index means nothing in
  // another font, so the paste has to deliver outlines.
  composite->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.index = 1;
  component.delta[0] = SPOINT(1000, 0);
  composite->components->Append(&component, 1);
  source->view().SelectRange('C', 'C');
  ASSERT_TRUE(Enabled(source, kCopy));
  ui::RouteCommand(source, kCopy);

  FCHART* target = OpenLetters("Target", 2000);
  ASSERT_NE(target, nullptr);
  FONT* font = target->font();
  EXPECT_TRUE(Enabled(target, kPaste));
  target->view().SelectRange('Z', 'Z');
  // Drops the notices caused by opening the window and selecting, so that the checks below see
  // only those of the paste.
  host_.sent.clear();
  ui::RouteCommand(target, kPaste);

  const GLYPH* pasted = font->GetGlyphByCode('Z');
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->components, nullptr);
  // The square of "B" spans 0 to 400 and the component moves it to 1000 to 1400. Going from 1000
  // to 2000 units per em doubles everything, which gives 2000 to 2800 across and 1400 high.
  EXPECT_EQ(fixtures::Describe(*pasted),
            "move 2000,0 | line 2000,1400 | line 2800,1400 | line 2800,0");
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(font->modified, 1);
  // The empty cell's notice refreshes the whole font; the panels follow.
  EXPECT_EQ(Received(WMX_FONTGLYPHCHANGED),
            (std::vector<fontwindowtest::Sent>{
                {WMX_FONTGLYPHCHANGED, ui::WPARAM(-1), reinterpret_cast<ui::LPARAM>(font)}}));
  // This request names the font by its registry index, while the glyph notice above carries the
  // pointer.
  EXPECT_EQ(
      Received(WMX_REQUEST),
      (std::vector<fontwindowtest::Sent>{{WMX_REQUEST, 2014, ui::LPARAM(target->fontIndex())}}));
  // The source keeps its component.
  EXPECT_NE(composite->components, nullptr);
}

TEST_F(FontChartClipboard, FromSixtyFourPastedGlyphsOnOneFontWideRefreshReplacesThePerGlyphOnes) {
  // The two counts lie on either side of the limit: 63 glyphs send 63 single notices, 64 send one
  // for the whole font.
  for (const int32_t n : {63, 64}) {
    SCOPED_TRACE(n);
    std::vector<std::unique_ptr<GLYPH>> glyphs;
    std::vector<const GLYPH*> listed;
    for (int32_t i = 0; i < n; ++i) {
      glyphs.push_back(std::make_unique<GLYPH>(1));
      glyphs.back()->SetName(("g" + std::to_string(i)).c_str());
      // The list only borrows the glyphs, so the owning vector must live until CollectionOf has
      // encoded them.
      listed.push_back(glyphs.back().get());
    }
    FCHART* window = OpenLetters(n == 63 ? "Sixty-three" : "Sixty-four");
    ASSERT_NE(window, nullptr);
    FONT* font = window->font();
    Put(kCollection, CollectionOf(listed, ProgramInstance(), nullptr));
    // The cells from 'a' on are empty in this font, so no glyph is replaced, no warning comes up
    // and all n glyphs are added.
    window->view().SelectRange('a', 'a');
    host_.sent.clear();
    const int32_t before = font->GlyphCount();
    ui::RouteCommand(window, kPaste);
    EXPECT_EQ(font->GlyphCount(), before + n);
    EXPECT_EQ(Count(WMX_FONTGLYPHCHANGED), n == 64 ? 1u : 63u);
    EXPECT_EQ(window->view().SelectedCount(), n);
    EXPECT_TRUE(window->view().IsSelected('a' + n - 1));
    window->Destroy();
  }
}

TEST_F(FontChartClipboard, ManyGlyphsReplacingOthersTellEachReplacedGlyphBeforeTheProgressMoves) {
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  std::vector<const GLYPH*> listed;
  for (int32_t i = 0; i < 70; ++i) {
    glyphs.push_back(std::make_unique<GLYPH>(1));
    glyphs.back()->SetName(("g" + std::to_string(i)).c_str());
    listed.push_back(glyphs.back().get());
  }
  FCHART* window = OpenLetters("Replaced");
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  Put(kCollection, CollectionOf(listed, ProgramInstance(), nullptr));
  // From "A" on: glyphs 0 to 4 are replaced in their slots.
  window->view().SelectRange('A', 'A');
  // With 0 the old glyphs aren't kept, so each new one takes over the slot of the glyph it
  // replaces.
  CSymbolsInFontDlg::KeepReplaced() = 0;
  host_.sent.clear();
  {
    dialog_host::Script script({Press(ui::dlgid::kOk)});
    ui::RouteCommand(window, kPaste);
    EXPECT_TRUE(script.done());
  }
  // Five of the 70 glyphs go into the slots of "A" to "E" and 65 are added behind them, so the
  // font ends with 70 and not 75.
  EXPECT_EQ(font->GlyphCount(), 70);
  EXPECT_EQ(font->GlyphIndexAtCode('C'), 2);
  // The progress pumps messages every ten glyphs: a glyph window on a
  // replaced glyph must have let go of it by then, not only at the end.
  const auto fontParam = reinterpret_cast<ui::LPARAM>(font);
  std::vector<fontwindowtest::Sent> expected;
  for (int32_t g = 0; g < 5; ++g)
    expected.push_back({WMX_FONTGLYPHCHANGED, ui::WPARAM(g), fontParam});
  // After the five replaced glyphs comes one notice for the whole font, since 70 glyphs are over
  // the limit for single notices.
  expected.push_back({WMX_FONTGLYPHCHANGED, ui::WPARAM(-1), fontParam});
  EXPECT_EQ(Received(WMX_FONTGLYPHCHANGED), expected);
  // The slots keep their numbers: nothing tells the windows behind them to
  // count down.
  EXPECT_EQ(Count(WMX_GLYPHDELETED), 0u);
}

TEST_F(FontChartClipboard, OneGlyphOfAGlyphWindowGoesIntoTheCurrentCellAfterTheWarning) {
  GLYPH copied(1);
  copied.SetName("copied");
  Outline(copied, 50);
  GiveTrueTypeData(copied);
  copied.AppendKerningPair(0, -20, 0);
  const std::string shape = fixtures::Describe(copied);
  // The answer steps run in the warning dialog, and an empty list means that no dialog is
  // expected. The field added is the change in glyph count, and pasted says whether the cell must
  // then show the copied shape.
  struct Case {
    const char* name;
    int32_t cell;
    int keep;
    std::vector<std::function<void()>> answer;
    int32_t added;
    bool pasted;
  };
  // Keeping the old glyph adds one, because "A" stays in the font while the cell shows the new
  // glyph. Replacing reuses the slot, so the count doesn't change.
  const Case cases[] = {
      {"an empty cell: no warning", 'Z', 1, {}, 1, true},
      {"over A, cancelled", 'A', 1, {Press(ui::dlgid::kCancel)}, 0, false},
      {"over A, the old glyph kept", 'A', 1, {Press(ui::dlgid::kOk)}, 1, true},
      {"over A, replaced", 'A', 0, {Press(ui::dlgid::kOk)}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FCHART* window = OpenLetters(c.name);
    ASSERT_NE(window, nullptr);
    FONT* font = window->font();
    Put(kSingle, SingleGlyphOf(copied));
    // The single form goes to the current cell and not to the first selected one, so the test sets
    // that cell and makes no selection.
    window->view().setCurrentCell(c.cell);
    CSymbolsInFontDlg::KeepReplaced() = c.keep;
    const int32_t before = font->GlyphCount();
    {
      dialog_host::Script script(c.answer);
      ui::RouteCommand(window, kPaste);
      EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(font->GlyphCount(), before + c.added);
    const GLYPH* shown = font->GetGlyphByCode(c.cell);
    ASSERT_NE(shown, nullptr);
    // Checks both outcomes: after a cancel the cell must still show a glyph, but not the copied
    // shape.
    EXPECT_EQ(fixtures::Describe(*shown) == shape, c.pasted);
    if (!c.pasted) continue;
    // Its pairs named glyphs of another font, and the form says nothing of
    // where its TrueType data came from.
    EXPECT_EQ(shown->KerningCount(), 0);
    EXPECT_EQ(shown->ttData, nullptr);
    EXPECT_EQ(window->view().SelectedCount(), 1);
    EXPECT_TRUE(window->view().IsSelected(c.cell));
    window->Destroy();
  }
}

// ---------------------------------------------------------------------------
// Where the glyphs come from

TEST_F(FontChartClipboard, AppendKeepsTrueTypeDataOnlyForGlyphsOfThisVeryFont) {
  const int32_t otherIndex = AddFont(LetterFont("Open elsewhere"));
  const FONT* other = g_FontRegistry.GetFont(otherIndex);
  // The font is created only for its serial number and is destroyed at the end of this statement,
  // so the serial belongs to no open font.
  const int32_t closedSerial = std::make_unique<FONT>(0)->serial;
  // The window's own font doesn't exist yet when the table is built, so ownFont asks the loop to
  // fill it in. A serialInstead other than 0 takes precedence over both font fields.
  struct Case {
    const char* name;
    bool ownFont;
    const FONT* font;
    int32_t serialInstead;
    int32_t instance;
    bool kept;
  };
  // The last row names the right font and changes only the program instance. Font and instance
  // must both match before the data is kept.
  const Case cases[] = {
      {"copied from this font", true, nullptr, 0, ProgramInstance(), true},
      {"from another open font", false, other, 0, ProgramInstance(), false},
      {"from a font closed since", false, nullptr, closedSerial, ProgramInstance(), false},
      {"another program's font of the same serial", true, nullptr, 0, ProgramInstance() ^ 0x5A5A,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FCHART* window = OpenLetters(c.name);
    ASSERT_NE(window, nullptr);
    FONT* font = window->font();
    // Works on a copy, so the TrueType data and the kerning pair can only reach the font through
    // the paste.
    GLYPH glyph(*font->GetGlyph(1));
    GiveTrueTypeData(glyph);
    glyph.AppendKerningPair(2, -30, 0);
    std::vector<uint8_t> bytes;
    if (c.serialInstead != 0) {
      // A font made for the copy, then gone.
      FONT gone(0);
      gone.serial = c.serialInstead;
      bytes = CollectionOf({&glyph}, c.instance, &gone);
    } else {
      bytes = CollectionOf({&glyph}, c.instance, c.ownFont ? font : c.font);
    }
    Put(kCollection, bytes);
    host_.sent.clear();
    const int32_t before = font->GlyphCount();
    EXPECT_TRUE(Enabled(window, kAppend));
    ui::RouteCommand(window, kAppend);
    // Stops the test here on a wrong count, because the next line reads the glyph at index before,
    // which exists only if one was appended.
    ASSERT_EQ(font->GlyphCount(), before + 1);
    const GLYPH* appended = font->GetGlyph(before);
    EXPECT_EQ(appended->ttData != nullptr, c.kept);
    // Pairs name glyphs of the source font: only this font's mean anything.
    EXPECT_EQ(appended->KerningCount(), c.kept ? 1 : 0);
    // Append reports itself with one font update and one request, and sends no glyph notices.
    EXPECT_EQ(
        Received(WMX_UPDATEFONT),
        (std::vector<fontwindowtest::Sent>{{WMX_UPDATEFONT, ui::WPARAM(window->fontIndex()), 6}}));
    EXPECT_EQ(Count(WMX_REQUEST), 1u);
    EXPECT_EQ(Count(WMX_FONTGLYPHCHANGED), 0u);
    window->Destroy();
  }
}

// ---------------------------------------------------------------------------
// Paste Special

TEST_F(FontChartClipboard, PasteSpecialGivesEveryTargetTheLayersOfTheLastGlyphWhenGlyphsRunOut) {
  FCHART* window = OpenLetters("Layers");
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  CFontChart& view = window->view();
  // A width unlike the letters' usual 500, so that a pasted width can be told from one left alone.
  font->GetGlyph(1)->SetWidth(0, 777);
  view.SelectRange('B', 'B');
  ui::RouteCommand(window, kCopy);
  // Targets: "C" and "D" selected, "E" the current cell.
  view.SelectRange('C', 'D');
  // The current cell lies outside the selection and still counts as a target, so one copied glyph
  // has to serve three.
  view.setCurrentCell('E');
  ASSERT_TRUE(Enabled(window, kPasteSpecial));
  CPasteSpecialDlg::LayerMask() = 0x1 | 0x8;
  host_.sent.clear();
  {
    dialog_host::Script script({Press(ui::dlgid::kOk)});
    ui::RouteCommand(window, kPasteSpecial);
    EXPECT_TRUE(script.done());
  }
  const std::string shape = fixtures::Describe(*font->GetGlyph(1));
  // Indexes 2 to 4 are "C", "D" and "E".
  for (int32_t g : {2, 3, 4}) {
    SCOPED_TRACE(g);
    EXPECT_EQ(fixtures::Describe(*font->GetGlyph(g)), shape);
    EXPECT_EQ(font->GetGlyph(g)->Width(0), 777);
  }
  // Each target is announced before it changes and reported once afterwards. With only three
  // glyphs nothing is merged into a notice for the whole font.
  EXPECT_EQ(Count(WMX_BEFOREGLYPHCHANGE), 3u);
  EXPECT_EQ(Received(WMX_FONTGLYPHCHANGED).size(), 3u);
  EXPECT_EQ(font->modified, 1);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(FontChartClipboard, PasteSpecialOnMoreThanSixtyFourGlyphsDropsTheirUndoHistory) {
  // The limit for undo lies one higher than the one for notices: 64 targets still keep their
  // history, 65 lose it.
  for (const int32_t k : {64, 65}) {
    SCOPED_TRACE(k);
    auto letters = LetterFont("Many");
    for (int32_t i = 0; i < k; ++i)
      fontwindowtest::AddGlyph(*letters, ("g" + std::to_string(i)).c_str(), 0);
    // In index mode the cells are glyph indexes, so SelectRange below can address the added glyphs
    // directly. The map is rebuilt after the mode and the glyphs have changed, before the window
    // opens.
    letters->chart_mode = FONT::kIndexMode;
    letters->BuildIndexCodeMap();
    letters->undo = std::make_unique<UNDOHISTORY>();
    FCHART* window = Open(AddFont(std::move(letters)), false, 0);
    ASSERT_NE(window, nullptr);
    FONT* font = window->font();
    // Glyph 6 has a step to undo, glyph 0 is the one copied.
    font->BeforeGlyphChange(6, 0);
    ASSERT_TRUE(font->undo->CanUndo(6));
    window->view().SelectRange(0, 0);
    ui::RouteCommand(window, kCopy);
    // The five letters take indexes 0 to 4, so this selects exactly the k added glyphs, 5 to 68
    // when k is 64. Glyph 6 is among them.
    window->view().SelectRange(5, 5 + k - 1);
    CPasteSpecialDlg::LayerMask() = 0x8;
    host_.sent.clear();
    {
      dialog_host::Script script({Press(ui::dlgid::kOk)});
      ui::RouteCommand(window, kPasteSpecial);
    }
    // Above the limit no target is announced before its change, and the older step of glyph 6 is
    // dropped too. Such a step would no longer fit a glyph that has since changed without being
    // recorded.
    EXPECT_EQ(Count(WMX_BEFOREGLYPHCHANGE), k > 64 ? 0u : size_t(k));
    EXPECT_EQ(font->undo->CanUndo(6), k <= 64);
    // Both counts reach 64, so both rounds end in one notice for the whole font.
    EXPECT_EQ(Received(WMX_FONTGLYPHCHANGED),
              (std::vector<fontwindowtest::Sent>{
                  {WMX_FONTGLYPHCHANGED, ui::WPARAM(-1), reinterpret_cast<ui::LPARAM>(font)}}));
    window->Destroy();
  }
}

TEST_F(FontChartClipboard, PasteSpecialWithRightKerningOnlyCopiesThePairsAndNothingElse) {
  FCHART* window = OpenLetters("Kerning");
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  GLYPH* b = font->GetGlyph(1);
  b->AppendKerningPair(0, -40, 0);
  b->AppendKerningPair(4, 15, 0);
  GLYPH* d = font->GetGlyph(3);
  // The target has a pair of its own. A count of 2 and not 3 at the end shows that the pasted
  // pairs replace the old ones and aren't merged with them.
  d->AppendKerningPair(2, 99, 0);
  window->view().SelectRange('B', 'B');
  ui::RouteCommand(window, kCopy);
  window->view().SelectRange('D', 'D');
  CPasteSpecialDlg::LayerMask() = 0x20;
  {
    dialog_host::Script script({Press(ui::dlgid::kOk)});
    ui::RouteCommand(window, kPasteSpecial);
  }
  ASSERT_EQ(d->KerningCount(), 2);
  EXPECT_EQ(d->kerningKeys.data()[0], 0);
  EXPECT_EQ(d->KerningValueAt(0, 0), -40);
  EXPECT_EQ(d->kerningKeys.data()[1], 4);
  EXPECT_EQ(d->KerningValueAt(1, 0), 15);
  // The outline and the width of "D" stay as they were, although "B" has a square that could have
  // been pasted.
  EXPECT_EQ(d->NodeCount(), 0);
  EXPECT_EQ(d->Width(0), 500);
}

TEST_F(FontChartClipboard, PasteSpecialRunsOnlyOnGlyphsCopiedFromThisFontInThisProgram) {
  FCHART* window = OpenLetters("Mine");
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  // This font is open in the registry, so the refusal comes from its being a different font, not
  // from its being closed.
  const FONT* other = g_FontRegistry.GetFont(AddFont(LetterFont("Another")));
  GLYPH glyph(*font->GetGlyph(1));
  // Each source has one half of the origin right: first the instance with a wrong font, then the
  // font with a wrong instance. Either mismatch has to refuse the command.
  const std::vector<uint8_t> sources[] = {
      CollectionOf({&glyph}, ProgramInstance(), other),
      CollectionOf({&glyph}, ProgramInstance() ^ 0x77, font),
  };
  window->view().SelectRange('D', 'D');
  CPasteSpecialDlg::LayerMask() = 0x1;
  for (const auto& bytes : sources) {
    Put(kCollection, bytes);
    messages_.clear();
    // No dialog may come up: one that does is ended at once.
    dialog_host::Script noDialog({});
    ui::RouteCommand(window, kPasteSpecial);
    EXPECT_EQ(messages_, (std::vector<std::string>{kSameFontOnly}));
    EXPECT_EQ(font->GetGlyph(3)->NodeCount(), 0);
  }
}

// ---------------------------------------------------------------------------
// Refused data

TEST_F(FontChartClipboard, DamagedDataAndOtherMastersAreRefusedBeforeAnythingIsInserted) {
  GLYPH one(1), two(2);
  Outline(one, 0);
  Outline(two, 0);
  // Three glyphs, so that the copy cut by 9 bytes still starts with good data. A paste that
  // inserted glyphs while reading would leave some behind before it noticed the damage.
  const std::vector<uint8_t> good = CollectionOf({&one, &one, &one}, ProgramInstance(), nullptr);
  const std::string masters = res::LoadText(59572);
  const std::string damaged = res::LoadText(59600);
  struct Case {
    const char* name;
    const char* format;
    std::vector<uint8_t> bytes;
    std::string message;
  };
  const Case cases[] = {
      {"a collection of two masters", kCollection, CollectionOf({&two}, ProgramInstance(), nullptr),
       masters},
      {"a glyph of two masters", kSingle, SingleGlyphOf(two), masters},
      {"a collection cut short", kCollection, {good.begin(), good.end() - 9}, damaged},
      {"a collection cut in its first record",
       kCollection,
       {good.begin(), good.begin() + 12},
       damaged},
      {"bytes of another program",
       kCollection,
       {0x25, 0x50, 0x44, 0x46, 0xFF, 0xFF, 0xFF},
       damaged},
  };
  for (const Case& c : cases) {
    for (const uint32_t command : {kPaste, kAppend, kPasteSpecial}) {
      // A single glyph on the clipboard is offered to Paste alone, so the other two commands have
      // nothing to refuse.
      if (c.format == kSingle && command != kPaste) continue;
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(command));
      FCHART* window = OpenLetters("Refusing");
      ASSERT_NE(window, nullptr);
      FONT* font = window->font();
      Put(c.format, c.bytes);
      // "Y" and "Z" are empty cells, so a glyph inserted by mistake would show up at 'Y'.
      window->view().SelectRange('Y', 'Z');
      window->view().setCurrentCell('Z');
      messages_.clear();
      host_.sent.clear();
      const int32_t before = font->GlyphCount();
      dialog_host::Script noDialog({});
      ui::RouteCommand(window, command);
      EXPECT_EQ(messages_, (std::vector<std::string>{c.message}));
      EXPECT_EQ(font->GlyphCount(), before);
      EXPECT_EQ(font->GetGlyphByCode('Y'), nullptr);
      // A refusal must come before any notice, so the host hears nothing at all.
      EXPECT_TRUE(host_.sent.empty());
      window->Destroy();
    }
  }
}

// ---------------------------------------------------------------------------
// Cut

TEST_F(FontChartClipboard, CutDeletesOnlyWhatIsOnTheClipboard) {
  FCHART* window = OpenLetters("Cut");
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  window->view().SelectRange('B', 'C');
  window->view().setCurrentCell('B');
  const int32_t before = font->GlyphCount();

  // Another program holds the clipboard open: nothing can be copied, so
  // nothing goes.
  static const int otherProgram = 0;
  // Stays open under the other owner during the copy and the cut, so neither can open the
  // clipboard. It is closed again before the checks that read from it.
  ASSERT_TRUE(ui::ClipboardOpen(&otherProgram));
  // Zero is the answer for a copy that failed, and Cut must delete nothing in that case.
  EXPECT_EQ(window->CopyGlyphs(), 0);
  ui::RouteCommand(window, kCut);
  ASSERT_TRUE(ui::ClipboardClose());
  EXPECT_EQ(font->GlyphCount(), before);
  EXPECT_FALSE(ui::ClipboardHas(ui::ClipboardFormatByName(kCollection)));

  host_.sent.clear();
  ui::RouteCommand(window, kCut);
  EXPECT_EQ(font->GlyphCount(), before - 2);
  EXPECT_EQ(font->GetGlyphByCode('B'), nullptr);
  EXPECT_EQ(font->modified, 1);
  int32_t count = 0;
  const std::vector<uint8_t> bytes = OnClipboard(kCollection);
  // ReadHeader returns 1 for a header it accepts. Only the count is wanted here, so the other
  // results are passed as null.
  ASSERT_EQ(CLIPBOARDGLYPHS::ReadHeader(bytes.data(), int32_t(bytes.size()), &count, nullptr,
                                        nullptr, nullptr, nullptr),
            1);
  EXPECT_EQ(count, 2);
  // The two selected cells have lost their glyphs, and the selection shrinks to a single cell.
  EXPECT_EQ(window->view().SelectedCount(), 1);
  // The removed glyphs are told through the window's change callback.
  EXPECT_GT(Count(WMX_GLYPHDELETED) + Count(WMX_GLYPHSREMAPPED), 0u);
  EXPECT_EQ(
      Received(WMX_REQUEST),
      (std::vector<fontwindowtest::Sent>{{WMX_REQUEST, 2014, ui::LPARAM(window->fontIndex())}}));
}

TEST_F(FontChartClipboard, TheCommandsAreOfferedByTheSelectionAndTheClipboardsForms) {
  FCHART* window = OpenLetters("Offers");
  ASSERT_NE(window, nullptr);
  CFontChart& view = window->view();
  // A selection of empty cells alone gives nothing to copy. The wider range further down is
  // enough, although most of its cells are empty too.
  view.SelectRange('Y', 'Z');
  EXPECT_FALSE(Enabled(window, kCopy));
  EXPECT_FALSE(Enabled(window, 32835));
  view.SelectRange('A', 'Z');
  EXPECT_TRUE(Enabled(window, kCopy));
  EXPECT_TRUE(Enabled(window, 32836));
  EXPECT_TRUE(Enabled(window, kCut));

  EmptyClipboard();
  for (uint32_t id : {kPaste, 32837u, kAppend, kPasteSpecial})
    EXPECT_FALSE(Enabled(window, id)) << id;
  GLYPH glyph(1);
  // The single form can only be pasted into a cell: Append and Paste Special need a collection.
  Put(kSingle, SingleGlyphOf(glyph));
  EXPECT_TRUE(Enabled(window, kPaste));
  EXPECT_FALSE(Enabled(window, kAppend));
  EXPECT_FALSE(Enabled(window, kPasteSpecial));
  // The collection names no source font, yet Paste Special is offered. Being enabled depends only
  // on the form, and the origin is checked when the command runs.
  Put(kCollection, CollectionOf({&glyph}, ProgramInstance(), nullptr));
  for (uint32_t id : {kPaste, 32837u, kAppend, kPasteSpecial})
    EXPECT_TRUE(Enabled(window, id)) << id;
}

}  // namespace font_chart_clipboard_test
