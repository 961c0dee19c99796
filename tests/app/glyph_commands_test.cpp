// The main frame's glyph and encoding commands and the glyph panes of the
// status bar, on the recording fakes of the document windows and dialogs;
// the names-table and Generate Glyphs dialogs driven as a user would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/hub_fakes.h"
#include "app/message_script.h"
#include "appkit/generate_dialogs.h"
#include "appkit/glyph_picker_dialog.h"
#include "appkit/rename_glyph_dialogs.h"
#include "model/encoding.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/textfiles.h"
#include "platform/command.h"
#include "platform/controls_basic.h"
#include "platform/status_bar.h"
#include "resources/resources.h"
#include "settings/settings_store.h"

namespace glyphcmdtest {

using hubtest::FakeDocument;

// Command ids as the frame routes them: the tests send these to Command() to run a handler and to
// Update() to ask for its enabled state.
constexpr uint32_t kChoose = 32927;
constexpr uint32_t kFind = 57636;
constexpr uint32_t kTransform = 32978;
constexpr uint32_t kRename = 32930;
constexpr uint32_t kGenerateGlyphs = 33212;
constexpr uint32_t kClearUnicode = 32932;
constexpr uint32_t kGenerateUnicode = 32931;
constexpr uint32_t kGenerateNames = 33053;

// The standard glyph-name table, read once.
const NAMETABLE& StandardNames() {
  // The function-local static loads the file on the first call and later calls reuse it. The
  // lambda returns a value, so it can hold EXPECT but not ASSERT: a failed load is reported in the
  // test that calls first, and later tests get whatever the table then holds.
  static const NAMETABLE table = [] {
    NAMETABLE t;
    EXPECT_EQ(t.LoadPath(SERIVOX_DATA_DIR "mapping/STANDARD.NAM"), 1);
    return t;
  }();
  return table;
}

// A table file in the user's "mapping" folder, beside the program's.
void WriteTableFile(const std::string& file, const std::string& text) {
  // ASSERT here returns from this helper and not from the calling test. Binary mode keeps "\n" and
  // "\r\n" exactly as the tests write them, and the temporary stream is closed at the end of its
  // statement, so the file is complete when a command or dialog reads it.
  const std::string path = ProgramPathForWriting("mapping/" + file);
  ASSERT_FALSE(path.empty());
  std::ofstream(path, std::ios::binary) << text;
}

// With no entry in the profile this answers STANDARD.NAM too, so a missing setting and the
// standard one look the same to the tests.
std::string NamesSetting() {
  return AppProfile().GetString("Options", "NamesFileName", "STANDARD.NAM");
}

// The values keep the glyph's own order, so comparing with an expected vector checks the order as
// well as the content.
std::vector<uint16_t> UnicodesOf(const GLYPH& glyph) {
  std::vector<uint16_t> values;
  for (int i = 0; i < glyph.UnicodeCount(); ++i)
    values.push_back(glyph.GetUnicode(i));
  return values;
}

// A null glyph and a glyph with a null name both give "", which keeps a null pointer out of
// std::string.
std::string NameOf(const GLYPH* glyph) {
  return glyph && glyph->Name() ? glyph->Name() : "";
}

// A glyph named `name` with the Unicode values given, added to the font.
GLYPH* AddGlyphTo(FONT& font, const char* name, std::vector<uint16_t> values = {}) {
  // The glyph has one master. Append takes an array of glyph pointers, hence the address and the
  // count of 1; nothing in these tests deletes the glyph afterwards.
  auto* glyph = new GLYPH(1);
  glyph->SetName(name);
  for (uint16_t v : values)
    glyph->AddUnicode(v);
  font.glyphs.Append(&glyph, 1);
  // The glyph went straight into the list, so the name index is dropped by hand; otherwise a
  // search by name could work from an index built before this glyph existed.
  font.InvalidateNameIndex();
  return glyph;
}

// Fixture that puts a private copy of the standard names table behind the global g_NameTable for
// the length of one test. A command that loads another table changes this copy and not the shared
// one from StandardNames().
class GlyphCommands : public hubtest::HubCase {
 protected:
  // The base goes first, and the old global pointer is saved before it is replaced.
  void SetUp() override {
    HubCase::SetUp();
    namesBefore_ = g_NameTable;
    names_ = StandardNames();
    g_NameTable = &names_;
  }
  // The global pointer is put back before names_ dies with the fixture, so it never points into a
  // destroyed object. decomposeLigatures is static and would carry a ticked box from one test into
  // the next.
  void TearDown() override {
    g_NameTable = namesBefore_;
    CAddGlyph::decomposeLigatures = 0;
    HubCase::TearDown();
  }

  // A font of 1000 units with the glyphs named, current.
  int32_t AddNamedFont(const char* fontName, std::vector<const char*> glyphs = {}) {
    // Glyphs are appended in the order given, so {"A", "B"} become glyphs 0 and 1. They get no
    // Unicode values.
    const int32_t index = AddFont(fontName);
    for (const char* glyph : glyphs)
      AddGlyphTo(*g_FontRegistry.GetFont(index), glyph);
    return index;
  }
  // Looks the font up on each call and dereferences without a check: the index must be that of an
  // open font. After Fresh() earlier indexes and references are stale.
  FONT& Font(int32_t index) { return *g_FontRegistry.GetFont(index); }
  // A new frame and no fonts, for the next case of a table.
  void Fresh() {
    // The frame goes before the fonts, so it is not alive while they are removed. Removing from
    // the end leaves the indexes of the remaining fonts unchanged. names_ is not reset here; a
    // test whose commands replace the table must copy the standard one back itself.
    frame_.reset();
    while (g_FontRegistry.Count() > 0)
      g_FontRegistry.RemoveFont(g_FontRegistry.Count() - 1);
    Reload();
  }

  // Asks the handlers for a command's state without running it. Each call starts from a new
  // CommandUI, so nothing is left over from an earlier query, and a text that no handler sets
  // stays an empty optional.
  ui::CommandUI Update(uint32_t id) {
    ui::CommandUI ui;
    ui.id = id;
    ui::RouteCommandUI(&frame(), &ui);
    return ui;
  }

  // The messages a window received that the commands send it.
  static std::vector<std::string> Told(const FakeDocument& window) {
    // Keeps the order of arrival and drops other kinds of message, so an expected list fixes both
    // the sequence and the count of these four. wParam is unsigned; the cast to intptr_t makes a
    // -1 print as "goto -1" and not as a huge number.
    std::vector<std::string> told;
    for (const FakeDocument::Message& m : window.messages) {
      if (m.message == WMX_UPDATEFONT)
        told.push_back("update " + std::to_string(m.wParam) + " " + std::to_string(m.lParam));
      else if (m.message == WMX_GOTOGLYPH)
        told.push_back("goto " + std::to_string(intptr_t(m.wParam)));
      else if (m.message == WMX_REQUEST)
        told.push_back("request " + std::to_string(m.wParam));
      else if (m.message == WMX_FONTGLYPHCHANGED)
        told.push_back("glyphs " + std::to_string(intptr_t(m.wParam)));
    }
    return told;
  }

  // The table in force during a test, since g_NameTable points at it. Reading it after a command
  // shows whether the command loaded another table.
  NAMETABLE names_;

 private:
  NAMETABLE* namesBefore_ = nullptr;
};

// ---------------------------------------------------------------------------
// Enable rules and panes.

TEST_F(GlyphCommands, CommandsAreEnabledByTheOpenFontsTheCurrentFontAndTheActiveWindow) {
  // One expectation can stand for several commands: choose covers kChoose, kFind and kTransform,
  // and fontCommands covers the Clear Unicode, Generate Unicode and Generate Names ids.
  struct Case {
    const char* name;
    bool font;       // a font open
    intptr_t kind;   // the active window's kind; -1 none
    int32_t glyph;   // its current glyph
    bool noCurrent;  // the registry has no current font
    bool choose, rename, generateGlyphs, fontCommands;
  };
  // The font has glyphs 0 and 1, so glyph 2 is the first index past its end: rename goes off while
  // choose stays on. The last row shows that fontCommands need an open font but not a current one.
  const Case cases[] = {
      {"no font", false, -1, -1, false, false, false, false, false},
      {"a font, no window", true, -1, -1, false, false, false, true, true},
      {"a font window without a glyph", true, kFontWindowKind, -1, false, true, false, true, true},
      {"a glyph window on glyph 1", true, kGlyphWindowKind, 1, false, true, true, true, true},
      {"a glyph beyond the font", true, kGlyphWindowKind, 2, false, true, false, true, true},
      {"no current font", true, kGlyphWindowKind, 1, true, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // The row without a font has kind -1 as well, so no document is ever opened on index -1.
    const int32_t index = c.font ? AddNamedFont("Font", {"A", "B"}) : -1;
    if (c.kind >= 0) {
      ASSERT_NE(OpenDocument(c.kind, index, c.glyph), nullptr);
    }
    // Cleared last, after the font and the document are open, so that neither step can set a
    // current font again.
    if (c.noCurrent) g_FontRegistry.current = -1;
    EXPECT_EQ(Update(kChoose).enabled, c.choose);
    EXPECT_EQ(Update(kFind).enabled, c.choose);
    EXPECT_EQ(Update(kTransform).enabled, c.choose);
    EXPECT_EQ(Update(kRename).enabled, c.rename);
    EXPECT_EQ(Update(kGenerateGlyphs).enabled, c.generateGlyphs);
    for (uint32_t id : {kClearUnicode, kGenerateUnicode, kGenerateNames})
      EXPECT_EQ(Update(id).enabled, c.fontCommands) << id;
  }
}

TEST_F(GlyphCommands, PanesShowTheCurrentGlyphOrDashes) {
  const int32_t index = AddNamedFont("Font", {"plain"});
  // "plain" is glyph 0, so this one is glyph 1. Its hinting program and TrueType data are what
  // separate it from "plain" in panes 22024 and 22025, which are on for this glyph and off for the
  // other.
  GLYPH* rich = AddGlyphTo(Font(index), "Aring", {0x00C5, 0x212B});
  rich->hintingProgram = {1, 2, 3};
  rich->ttData = std::make_unique<TTGLYPHDATA>();
  struct Pane {
    uint32_t id;
    bool enabled;
    // An empty optional means the handler set no text at all; "" means it set an empty one. The
    // comparison tells the two apart.
    std::optional<std::string> text;
  };
  struct Case {
    const char* name;
    intptr_t kind;
    int32_t glyph;
    std::vector<Pane> panes;
  };
  // A glyph without Unicode values shows "....", while no glyph at all shows "---" with the pane
  // disabled.
  const std::vector<Case> cases = {
      {"the glyph with hints and stored TrueType data",
       kFontWindowKind,
       1,
       {{22023, true, "Aring"},
        {22022, true, "00C5, 212B"},
        {22024, true, std::nullopt},
        {22025, true, std::nullopt},
        {35002, false, ""},
        {35003, false, ""}}},
      {"a plain glyph",
       kMetricsWindowKind,
       0,
       {{22023, true, "plain"}, {22022, true, "...."}, {22024, false, {}}, {22025, false, {}}}},
      {"no current glyph",
       kFontWindowKind,
       -1,
       {{22023, false, "---"},
        {22022, false, "---"},
        {22024, false, {}},
        {22025, false, {}},
        {35002, false, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDocument* window = OpenDocument(c.kind, index, c.glyph);
    ASSERT_NE(window, nullptr);
    for (const Pane& pane : c.panes) {
      const ui::CommandUI ui = Update(pane.id);
      EXPECT_EQ(ui.enabled, pane.enabled) << pane.id;
      EXPECT_EQ(ui.text, pane.text) << pane.id;
    }
    // The window is closed so that the next case starts without it, and so that none is left for
    // the check after the loop.
    window->Destroy();
  }
  // No window: no current glyph.
  EXPECT_EQ(Update(22023).text, "---");
}

// The real status bar through the update pass: the panes the frame shows
// for the active window take the handlers' texts.
TEST_F(GlyphCommands, TheStatusBarShowsTheActiveWindowsGlyph) {
  const int32_t index = AddFont("Font");
  AddGlyphTo(Font(index), "Agrave", {0x0041, 0x0061, 0x00C0});
  AddGlyphTo(Font(index), "none");
  ui::StatusBar& bar = frame().statusBar();
  // Runs a whole update pass before each reading, so the text reflects the window's state at that
  // moment. A negative index means the bar has no such pane at present.
  auto paneText = [&](uint32_t id) {
    ui::UpdateHostCommandUI(&frame(), &bar);
    const int pane = bar.CommandToIndex(id);
    return pane < 0 ? std::string("(no pane)") : bar.GetPaneText(pane);
  };
  FakeDocument* window = OpenDocument(kMetricsWindowKind, index, 0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(paneText(22022), "0041, 0061, ...");
  EXPECT_EQ(paneText(22023), "Agrave");
  // Only the fake's field changes and no message is sent: the next update pass must read the glyph
  // from the window anew.
  window->glyph = 1;
  EXPECT_EQ(paneText(22022), "....");
  EXPECT_EQ(paneText(22023), "none");
  window->glyph = -1;
  EXPECT_EQ(paneText(22022), "---");
  // A glyph window's panes are the positions, which it fills itself.
  ASSERT_NE(OpenDocument(kGlyphWindowKind, index, 0), nullptr);
  EXPECT_EQ(paneText(22022), "(no pane)");
  EXPECT_EQ(paneText(35002), "");
}

TEST(GlyphCommandsUnicodePane, TwoValuesAtMostThenAnEllipsis) {
  struct Case {
    std::vector<uint16_t> values;
    const char* text;
  };
  // Values appear as at least four uppercase hexadecimal digits, so 0x3 is "0003". From the third
  // value on there is one ellipsis, however many follow: three and four values both end in ",
  // ...".
  const Case cases[] = {
      {{}, "...."},
      {{0x41}, "0041"},
      {{0x41, 0x61}, "0041, 0061"},
      {{0x41, 0x61, 0xC0}, "0041, 0061, ..."},
      {{0xFB01, 0x3, 0x4, 0x5}, "FB01, 0003, ..."},
  };
  for (const Case& c : cases) {
    GLYPH glyph(1);
    for (uint16_t v : c.values)
      glyph.AddUnicode(v);
    EXPECT_EQ(FMAIN::UnicodePaneText(glyph), c.text);
  }
}

// ---------------------------------------------------------------------------
// Choose Glyph.

TEST_F(GlyphCommands, ChooseGlyphCreatesAMissingGlyphFromTheEntry) {
  // The rows show how kind is read: 0 is a name, 1 a decimal code, 2 a character and 3 a
  // hexadecimal Unicode value. For codes, chartMode decides whether the encoding or the Unicode
  // range is consulted.
  struct Case {
    const char* name;
    int kind;
    const char* text;
    int chartMode;
    const char* glyphName;
    std::vector<uint16_t> unicodes;
  };
  // The font's encoding names code 65 "A" and 66 "B" and nothing at 70.
  const Case cases[] = {
      {"hexadecimal 41 named by the table", 3, "41", FONT::kNamesMode, "A", {0x41}},
      {"hexadecimal with 0x", 3, " 0x00e9", FONT::kNamesMode, "eacute", {0xE9}},
      {"a name takes the table's values", 0, "Aacute", FONT::kNamesMode, "Aacute", {0xC1}},
      {"a code takes the encoding's name", 1, "65", FONT::kNamesMode, "A", {0x41}},
      {"a character is its byte's code", 2, "Bee", FONT::kNamesMode, "B", {0x42}},
      {"a code above 255 gets a made-up name", 1, "300", FONT::kNamesMode, "_300", {}},
      {"a code the encoding leaves empty, on the Index chart", 1, "70", FONT::kIndexMode, "", {}},
      {"a Unicode chart cell takes its value",
       1,
       "16",
       FONT::kUnicodeRangeMode,
       "uni0410",
       {0x410}},
      {"a Unicode chart code beyond its cells", 1, "5000", FONT::kUnicodeRangeMode, "_5000", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    const int32_t index = AddNamedFont("Font", {"space"});
    FONT& font = Font(index);
    // Code 65 leads to "A" here, and the names table then gives that name 0x41. "Bee" counts by
    // its first byte, 66, and so becomes "B". Code 70 has an empty name, so the new glyph has
    // neither name nor value.
    font.encoding = std::make_unique<ENCODING>();
    font.encoding->SetName(65, "A");
    font.encoding->SetName(66, "B");
    font.encoding->SetName(70, "");
    font.chart_mode = c.chartMode;
    // The range has 256 cells, 0 to 255. Cell 16 is 0x400 + 0x10 = 0x410, hence "uni0410"; 5000 is
    // past the last cell and gets the made-up "_5000". The code map is rebuilt after these fields
    // are set because it depends on them.
    font.range_first = 0x400;
    font.range_last = 0x4FF;
    font.RebuildCodeMap();
    // Cleared after the setup, so that the 1 expected below can only come from the command.
    font.modified = 0;
    FakeDocument* window = OpenDocument(kFontWindowKind, index, 0);
    ASSERT_NE(window, nullptr);
    // Drops what the window received while opening; the list compared below must hold the
    // command's messages alone.
    window->Forget();
    // Stands in for the user: glyph -1 with create 1 says that nothing was found and a glyph
    // should be made, and the return value 1 is OK. It captures this round's locals by reference,
    // so each round installs its own.
    dialogs_.onChooseGlyph = [&](FONT* shown, bool overFontWindow, GLYPH_CHOICE* choice) {
      EXPECT_EQ(shown, &font);
      EXPECT_TRUE(overFontWindow);
      choice->glyph = -1;
      choice->kind = c.kind;
      choice->text = c.text;
      choice->create = 1;
      return 1;
    };
    Command(kChoose);
    ASSERT_EQ(font.GlyphCount(), 2);
    const GLYPH* made = font.GetGlyph(1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(NameOf(made), c.glyphName);
    EXPECT_EQ(UnicodesOf(*made), c.unicodes);
    // Half of the font's 1000 units.
    EXPECT_EQ(made->Width(0), 500);
    EXPECT_EQ(font.modified, 1);
    // The order counts: the window is told of the changed font before it is sent to glyph 1, which
    // did not exist until then.
    EXPECT_EQ(Told(*window), (std::vector<std::string>{"update 0 0", "goto 1", "request 2006"}));
  }
}

TEST_F(GlyphCommands, ChooseGlyphGivesEveryMasterHalfAnEm) {
  const int32_t index = AddUrwFont("NimbusSans-Regular.t1");
  ASSERT_GE(index, 0);
  FONT& font = Font(index);
  // An odd em shows how the half is taken: 2049 / 2 is 1024 in integer division, so the fraction
  // is dropped.
  font.info.upm = 2049;
  const int32_t count = font.GlyphCount();
  // The picker is told whether a font window is active; with a glyph window the flag must be
  // false.
  ASSERT_NE(OpenDocument(kGlyphWindowKind, index, 0), nullptr);
  dialogs_.onChooseGlyph = [](FONT*, bool overFontWindow, GLYPH_CHOICE* choice) {
    EXPECT_FALSE(overFontWindow);
    *choice = {-1, 0, "newglyph", 1};
    return 1;
  };
  Command(kChoose);
  ASSERT_EQ(font.GlyphCount(), count + 1);
  const GLYPH* made = font.GetGlyph(count);
  EXPECT_EQ(NameOf(made), "newglyph");
  for (int m = 0; m < FontMasters(font); ++m)
    EXPECT_EQ(made->Width(m), 1024);
  // Searching by name after the command shows that the index took in the appended glyph, whose
  // position is the old glyph count.
  int32_t found = -1;
  EXPECT_EQ(font.FindGlyphByName("newglyph", &found, 1), 1) << "the name index knows it";
  EXPECT_EQ(found, count);
}

TEST_F(GlyphCommands, ChooseGlyphRefusesAnEntryItCannotReadAndAddsNothing) {
  const char* const message = res::LoadText(61386);
  // Pins the wording and also stops the test on a null text, which could not be joined into the
  // expected string below.
  ASSERT_STREQ(message,
               "Glyph with the name, code or Unicode index you entered cannot be created.");
  struct Case {
    int kind;
    const char* text;
  };
  // Kind 1 refuses letters, a negative number and one too large for 32 bits. Kind 2 refuses a
  // character that takes two bytes in UTF-8. Kind 3 refuses non-hexadecimal text, a negative
  // number, 0x10041, which needs more than 16 bits, and FFFF.
  const Case cases[] = {
      {1, "abc"}, {1, "-5"}, {1, "99999999999"}, {2, "\xC3\xA9"},
      {3, "zz"},  {3, "-1"}, {3, "10041"},       {3, "FFFF"},
  };
  const int32_t index = AddNamedFont("Font", {"A"});
  FakeDocument* window = OpenDocument(kFontWindowKind, index, 0);
  ASSERT_NE(window, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both recorders are emptied for each entry, so the two calls counted below are the picker and
    // the message box of this round. The font is shared by all rounds: a glyph added by mistake
    // would fail this one and those after it.
    window->Forget();
    dialogs_.Forget();
    dialogs_.onChooseGlyph = [&](FONT*, bool, GLYPH_CHOICE* choice) {
      *choice = {-1, c.kind, c.text, 1};
      return 1;
    };
    Command(kChoose);
    EXPECT_EQ(Font(index).GlyphCount(), 1);
    EXPECT_EQ(Font(index).modified, 0);
    ASSERT_EQ(dialogs_.calls.size(), 2u);
    // Two blanks follow the bar because the second text of the message is empty; the fake writes
    // text, bar, second text and then the button flags.
    EXPECT_EQ(dialogs_.calls[1], std::string("Ask ") + message + " |  " + std::to_string(kAskOk));
    EXPECT_TRUE(Told(*window).empty());
  }
}

TEST_F(GlyphCommands, ChooseGlyphGoesToAFoundGlyphOrToNoneWithoutCreating) {
  struct Case {
    const char* name;
    int answer;
    GLYPH_CHOICE choice;
    std::vector<std::string> told;
  };
  // The choice reads glyph, kind, text, create. A found glyph is used even with create set. Kind 4
  // is a search that cannot name a new glyph, so nothing is made. The cancelled row fills in a
  // creatable entry, so only the answer 2 keeps it from being used.
  const Case cases[] = {
      {"found", 1, {1, 0, "B", 1}, {"goto 1"}},
      {"missing, creation off", 1, {-1, 3, "41", 0}, {"goto -1"}},
      {"missing, another search kind", 1, {-1, 4, "A*", 1}, {"goto -1"}},
      {"cancelled", 2, {-1, 3, "41", 1}, {}},
  };
  const int32_t index = AddNamedFont("Font", {"A", "B"});
  FakeDocument* window = OpenDocument(kGlyphWindowKind, index, 0);
  ASSERT_NE(window, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->Forget();
    dialogs_.onChooseGlyph = [&](FONT*, bool, GLYPH_CHOICE* choice) {
      *choice = c.choice;
      return c.answer;
    };
    Command(kChoose);
    EXPECT_EQ(Told(*window), c.told);
    EXPECT_EQ(Font(index).GlyphCount(), 2);
  }
}

TEST_F(GlyphCommands, ChooseGlyphAsksNothingWithoutADocumentWindow) {
  // The font is open and only the window is missing, so the zero counts come from the window rule
  // and not from the lack of a font.
  AddNamedFont("Font", {"A"});
  Command(kChoose);
  Command(kFind);
  Command(kTransform);
  EXPECT_EQ(dialogs_.Count("ChooseGlyph"), 0);
  EXPECT_EQ(dialogs_.Count("FindOutline"), 0);
  EXPECT_EQ(dialogs_.Count("ApplyAction"), 0);
}

TEST_F(GlyphCommands, TransformTakesTheSelectedCellsElseTheCurrentGlyph) {
  const int32_t index = AddNamedFont("Font", {"A", "B"});
  FakeDocument* window = OpenDocument(kFontWindowKind, index, 1);
  ASSERT_NE(window, nullptr);
  // Given out of order on purpose: the range runs from the lowest cell to the highest, 3..40. The
  // brackets hold a bit set in 32-bit words: cell 3 is 1 << 3 = 8 in word 0, and cells 33 and 40
  // are 2 + 256 = 258 in word 1. With cells selected the glyph is passed as -1, although the
  // window's glyph is 1.
  window->selectedCells = {40, 3, 33};
  Command(kTransform);
  // Without a selection the range is -1..-1, the set is empty and the window's current glyph is
  // passed instead.
  window->selectedCells.clear();
  Command(kTransform);
  EXPECT_EQ(dialogs_.calls, (std::vector<std::string>{
                                "ApplyAction glyph -1 cells 3..40 [8,258] master 0",
                                "ApplyAction glyph 1 cells -1..-1 [] master 0"}));
}

TEST_F(GlyphCommands, FindOpensTheOutlineSearchOnTheCurrentFont) {
  const int32_t index = AddNamedFont("Font", {"A", "B"});
  // The window has no current glyph: the search works on the whole font and must open all the
  // same.
  ASSERT_NE(OpenDocument(kFontWindowKind, index, -1), nullptr);
  Command(kFind);
  EXPECT_EQ(dialogs_.calls, (std::vector<std::string>{"FindOutline Font"}));
}

TEST_F(GlyphCommands, RenameGlyphOpensTheDialogOnTheCurrentGlyph) {
  const int32_t index = AddNamedFont("Font", {"A", "B"});
  ASSERT_NE(OpenDocument(kGlyphWindowKind, index, 1), nullptr);
  Command(kRename);
  EXPECT_EQ(dialogs_.calls, (std::vector<std::string>{"RenameGlyph Font 1"}));
}

// ---------------------------------------------------------------------------
// Generate Glyphs.

TEST_F(GlyphCommands, GenerateGlyphsBuildsEachPieceAndTellsTheFontOnce) {
  const int32_t index = AddUrwFont("NimbusSans-Regular.t1");
  ASSERT_GE(index, 0);
  FONT& font = Font(index);
  const int32_t count = font.GlyphCount();
  FakeDocument* window = OpenDocument(kFontWindowKind, index, 0);
  ASSERT_NE(window, nullptr);
  window->Forget();
  // Blanks, tabs, line ends, ';' and ',' all separate; "A" and "a.sc" the
  // second time exist already, so nothing is built for them.
  dialogs_.onGenerateGlyphs = [](std::string* names, int* decompose) {
    *names = "a.sc b.alt,c.ss01;d.x\tA\r\na.sc,,";
    *decompose = 0;
    return 1;
  };
  Command(kGenerateGlyphs);
  // New glyphs are appended, so those from the old count on are the ones built, in the order of
  // the names typed.
  std::vector<std::string> added;
  for (int32_t i = count; i < font.GlyphCount(); ++i)
    added.push_back(NameOf(font.GetGlyph(i)));
  EXPECT_EQ(added, (std::vector<std::string>{"a.sc", "b.alt", "c.ss01", "d.x"}));
  EXPECT_EQ(font.modified, 1);
  // One message for four glyphs, with -1 in place of a glyph index.
  EXPECT_EQ(Told(*window), std::vector<std::string>{"glyphs -1"});
}

TEST_F(GlyphCommands, GenerateGlyphsKeepsLigaturePartsAsComponentsUnlessDecomposing) {
  const int32_t index = AddUrwFont("NimbusSans-Regular.t1");
  ASSERT_GE(index, 0);
  FONT& font = Font(index);
  // The second round asks for f_l because f_i exists after the first, and a name that exists
  // builds nothing. The count is read again each round for the same reason.
  for (int decompose : {0, 1}) {
    SCOPED_TRACE(decompose);
    const int32_t count = font.GlyphCount();
    dialogs_.onGenerateGlyphs = [&](std::string* names, int* flag) {
      *names = decompose ? "f_l" : "f_i";
      *flag = decompose;
      return 1;
    };
    Command(kGenerateGlyphs);
    ASSERT_EQ(font.GlyphCount(), count + 1);
    const GLYPH* ligature = font.GetGlyph(count);
    // A glyph without components may have a null pointer here, so it is tested before the count.
    // The two checks below are opposites: kept parts leave the ligature without nodes of its own,
    // decomposed ones give it an outline and no components.
    const bool components = ligature->components && ligature->components->count > 0;
    EXPECT_EQ(components, decompose == 0);
    EXPECT_EQ(ligature->NodeCount() > 0, decompose == 1);
  }
}

TEST_F(GlyphCommands, GenerateGlyphsWithoutNamesOrCancelledDoesNothing) {
  const int32_t index = AddNamedFont("Font", {"A"});
  FakeDocument* window = OpenDocument(kFontWindowKind, index, 0);
  ASSERT_NE(window, nullptr);
  // Each round has one reason to do nothing: OK with an empty text, then Cancel with a name that
  // could have been built.
  for (int answer : {1, 2}) {
    window->Forget();
    dialogs_.onGenerateGlyphs = [&](std::string* names, int*) {
      *names = answer == 1 ? "" : "A.alt";
      return answer;
    };
    Command(kGenerateGlyphs);
    EXPECT_EQ(Font(index).GlyphCount(), 1);
    EXPECT_TRUE(Told(*window).empty());
  }
}

// ---------------------------------------------------------------------------
// Clear Unicode, Generate Unicode, Generate Names.

TEST_F(GlyphCommands, ClearUnicodeAsksFirstAndCancelLeavesTheFont) {
  // 2 is Cancel and 1 is OK. Each round gets its own font and window, so the second starts with
  // its Unicode values in place.
  for (int answer : {2, 1}) {
    SCOPED_TRACE(answer);
    Fresh();
    const int32_t index = AddFont("Font");
    AddGlyphTo(Font(index), "A", {0x41});
    AddGlyphTo(Font(index), "Aring", {0xC5, 0x212B});
    Font(index).modified = 0;
    FakeDocument* window = OpenDocument(kFontWindowKind, index, 0);
    ASSERT_NE(window, nullptr);
    window->Forget();
    // The fake gives this answer to the next "Ask", the question that must come before anything is
    // cleared.
    dialogs_.answers["Ask"] = answer;
    Command(kClearUnicode);
    EXPECT_EQ(dialogs_.calls,
              std::vector<std::string>{"Ask " + std::string(res::LoadText(59525)) + " | " +
                                       res::LoadText(59526) + " " + std::to_string(kAskOkCancel)});
    const bool cleared = answer == 1;
    // After Cancel the counts must still be 1 and 2, as set up above; after OK both glyphs are
    // empty.
    EXPECT_EQ(Font(index).GetGlyph(0)->UnicodeCount(), cleared ? 0 : 1);
    EXPECT_EQ(Font(index).GetGlyph(1)->UnicodeCount(), cleared ? 0 : 2);
    EXPECT_EQ(Font(index).modified, cleared ? 1 : 0);
    EXPECT_EQ(Told(*window),
              cleared ? std::vector<std::string>{"update 0 0"} : std::vector<std::string>{});
  }
}

// Generate Unicode and Generate Names with the standard table or another,
// kept as the default or not, and cancelled with another ticked: Cancel
// changes nothing, neither the font nor the table nor the default. The
// other table gives A and a each other's values.
TEST_F(GlyphCommands, GeneratingUsesTheChosenTableAndKeepsItOnlyWhenAsked) {
  // The first line is the title that makes this a names table. Each later line gives a value and
  // then its name, so here "A" is 0x61 and "a" is 0x41.
  WriteTableFile("OTHER.NAM", "%%SERIVOX NAMETABLE: Swapped\n0x0061 A\n0x0041 a\n");
  struct Case {
    const char* name;
    bool names;  // Generate Names, else Generate Unicode
    const char* chosen;
    int tick;
    int answer;
    const char* startName;  // glyph 0 before and after
    uint16_t startUnicode;
    const char* glyphName;
    uint16_t unicode;
    const char* setting;
    bool otherTableLoaded;
  };
  // The Unicode rows start from 0xC0, which neither table gives to "A", so an untouched glyph
  // cannot be mistaken for a generated one. The Names rows start from 0x61: the standard table
  // calls it "a" and the other one "A", so the name shows which table was used.
  const Case cases[] = {
      {"Unicode, the standard table", false, "STANDARD.NAM", 0, 1, "A", 0xC0, "A", 0x41,
       "STANDARD.NAM", false},
      {"Unicode, another table for once", false, "OTHER.NAM", 0, 1, "A", 0xC0, "A", 0x61,
       "STANDARD.NAM", false},
      {"Unicode, another table kept", false, "OTHER.NAM", 1, 1, "A", 0xC0, "A", 0x61, "OTHER.NAM",
       true},
      {"Unicode cancelled with another ticked", false, "OTHER.NAM", 1, 2, "A", 0xC0, "A", 0xC0,
       "STANDARD.NAM", false},
      {"Names, the standard table ticked", true, "STANDARD.NAM", 1, 1, "start", 0x61, "a", 0x61,
       "STANDARD.NAM", false},
      {"Names, another table for once", true, "OTHER.NAM", 0, 1, "start", 0x61, "A", 0x61,
       "STANDARD.NAM", false},
      {"Names, another table kept", true, "OTHER.NAM", 1, 1, "start", 0x61, "A", 0x61, "OTHER.NAM",
       true},
      {"Names cancelled with another ticked", true, "OTHER.NAM", 1, 2, "start", 0x61, "start", 0x61,
       "STANDARD.NAM", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // A row that keeps the other table leaves it loaded in names_ and stored in the settings, so
    // both are set back before every row.
    names_ = StandardNames();
    AppProfile().WriteString("Options", "NamesFileName", "STANDARD.NAM");
    const int32_t index = AddFont("Font");
    AddGlyphTo(Font(index), c.startName, {c.startUnicode});
    Font(index).modified = 0;
    FakeDocument* window = OpenDocument(kFontWindowKind, index, 0);
    ASSERT_NE(window, nullptr);
    window->Forget();
    // The outputs are filled in even when the answer is Cancel, so the cancelled rows show that
    // the frame looks at the answer before it uses the table or the tick.
    dialogs_.onGenerateTable = [&](const std::string& caption, const std::string& explanation,
                                   const std::string& current, std::string* chosen,
                                   int* useAsDefault) {
      EXPECT_EQ(caption, c.names ? "Generate Names" : "Generate Unicode");
      EXPECT_EQ(explanation, res::LoadText(c.names ? 59544 : 59527));
      EXPECT_EQ(current, "STANDARD.NAM");
      *chosen = c.chosen;
      *useAsDefault = c.tick;
      return c.answer;
    };
    Command(c.names ? kGenerateNames : kGenerateUnicode);
    const GLYPH& glyph = *Font(index).GetGlyph(0);
    EXPECT_EQ(NameOf(&glyph), c.glyphName);
    EXPECT_EQ(UnicodesOf(glyph), std::vector<uint16_t>{c.unicode});
    EXPECT_EQ(Font(index).modified, c.answer == 1 ? 1 : 0);
    EXPECT_EQ(NamesSetting(), c.setting);
    // Tells use for once from use as the default: the glyph can have its value from the other
    // table while the table in force still gives "A" 0x41. Only a ticked choice confirmed with OK
    // replaces it.
    EXPECT_EQ(names_.NameToUnicode("A"), c.otherTableLoaded ? 0x61 : 0x41);
    EXPECT_EQ(Told(*window),
              c.answer == 1 ? std::vector<std::string>{"update 0 0"} : std::vector<std::string>{});
  }
}

TEST_F(GlyphCommands, GenerateUnicodeRebuildsAUnicodeChart) {
  const int32_t index = AddFont("Font");
  FONT& font = Font(index);
  AddGlyphTo(font, "A");
  // The chart starts at U+0040 and the glyph has no Unicode value yet, so cell 1 is empty before
  // the command, as the check below confirms.
  font.chart_mode = FONT::kUnicodeRangeMode;
  font.range_first = 0x40;
  font.range_last = 0x5F;
  font.RebuildCodeMap();
  EXPECT_EQ(font.GlyphIndexAtCode(1), -1);
  ASSERT_NE(OpenDocument(kFontWindowKind, index, 0), nullptr);
  dialogs_.answers["GenerateTable"] = 1;
  // The test does not rebuild the code map after this, so the glyph can appear in its cell only if
  // the command did so itself.
  Command(kGenerateUnicode);
  EXPECT_EQ(font.GlyphIndexAtCode(1), 0) << "U+0041 is cell 1 of the chart from U+0040";
}

// ---------------------------------------------------------------------------
// The dialogs.

class GlyphCommandDialogs : public GlyphCommands {
 protected:
  // Fixed base units make the conversion of dialog units to pixels the same on every machine. The
  // script is installed last, when the frame and the names table are ready.
  void SetUp() override {
    GlyphCommands::SetUp();
    ui::testing::SetDialogBaseUnits({6, 13});
    script_.Install();
  }
  // Answers dialogs in place of a user: beforeAnswer runs on the open dialog, answers holds the
  // ids of the buttons that close it, and shown records what came up.
  apptest::MessageScript script_;
  // Called directly, or from a handler of the fake dialogs_ when a test needs the frame's command
  // to reach the real dialog.
  MAIN_FRAME_DIALOGS program_;  // the program's own dialogs
};

TEST_F(GlyphCommandDialogs, TheTableListHoldsTheStandardTableAndEveryTitledTable) {
  WriteTableFile("B.nam", "%%SERIVOX NAMETABLE: Beta names\r\n0x0041 A\r\n");
  WriteTableFile("UPPER.NAM", "%%SERIVOX NAMETABLE: Upper\n");
  // This title follows a dash and extra blanks instead of a colon, and the list must still show
  // plain "Alpha". The files after it must stay out: no title, only blanks as a title, no header,
  // another kind of header, and another extension.
  WriteTableFile("a.nam", "%%SERIVOX NAMETABLE -  Alpha\n");
  WriteTableFile("empty-title.nam", "%%SERIVOX NAMETABLE:\n");
  WriteTableFile("blank-title.nam", "%%SERIVOX NAMETABLE:    \n");
  WriteTableFile("no-header.nam", "0x0041 A\n");
  WriteTableFile("aliases.nam", "%%SERIVOX ALIASES: Not a table\n");
  WriteTableFile("titled.txt", "%%SERIVOX NAMETABLE: Not a .nam\n");
  struct Case {
    const char* current;
    int chosen;
  };
  // The match with the current file heeds case: "b.nam" is not the listed "B.nam", so the choice
  // falls back to entry 0.
  const Case cases[] = {{"STANDARD.NAM", 0}, {"UPPER.NAM", 2}, {"b.nam", 0}, {"a.nam", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    CGenerateDlg dialog(&frame());
    // Set before Create, which fills the controls from these fields.
    dialog.caption = "Generate Unicode";
    dialog.explanation = "Pick one";
    dialog.currentFile = c.current;
    ASSERT_TRUE(dialog.Create(&frame()));
    ASSERT_NE(dialog.list, nullptr);
    std::vector<std::string> titles;
    for (int i = 0; i < dialog.list->GetCount(); ++i)
      titles.push_back(dialog.list->GetItemText(i));
    // After the standard table the order is that of the file names with capitals before small
    // letters, B, UPPER, a, and not that of the titles: "Alpha" comes last.
    EXPECT_EQ(titles, (std::vector<std::string>{"Standard Table", "Beta names", "Upper", "Alpha"}));
    EXPECT_EQ(dialog.fileNames,
              (std::vector<std::string>{"STANDARD.NAM", "B.nam", "UPPER.NAM", "a.nam"}));
    EXPECT_EQ(dialog.list->GetCurSel(), c.chosen);
    EXPECT_EQ(dialog.GetText(), "Generate Unicode");
    EXPECT_EQ(dialog.GetDlgItemText(1482), "Pick one");
    EXPECT_EQ(dialog.GetDlgItemText(2), "Cancel");
    dialog.Destroy();
  }
}

TEST_F(GlyphCommandDialogs, TheTableListStopsAt128Entries) {
  // Starting at 1000 gives all the names four digits, so their order as text is their order as
  // numbers. The standard table takes one of the 128 places and 127 files follow, t1000 to t1126.
  for (int i = 0; i < 130; ++i)
    WriteTableFile("t" + std::to_string(1000 + i) + ".nam",
                   "%%SERIVOX NAMETABLE: Table " + std::to_string(i) + "\n");
  CGenerateDlg dialog(&frame());
  dialog.currentFile = "t1129.nam";  // not listed: the standard table stays chosen
  ASSERT_TRUE(dialog.Create(&frame()));
  EXPECT_EQ(dialog.list->GetCount(), 128);
  EXPECT_EQ(dialog.fileNames.size(), 128u);
  EXPECT_EQ(dialog.fileNames.back(), "t1126.nam");
  EXPECT_EQ(dialog.list->GetCurSel(), 0);
  dialog.Destroy();
}

TEST_F(GlyphCommandDialogs, TheDefaultBoxTurnsCancelIntoCloseAndCancelStillReadsTheChoice) {
  WriteTableFile("OTHER.NAM", "%%SERIVOX NAMETABLE: Other\n");
  std::vector<std::string> cancelCaptions;
  script_.beforeAnswer = [&](ui::Dialog& dialog) {
    // Casting to a reference throws if another kind of dialog comes up, so the test cannot go on
    // with the wrong one.
    auto& table = dynamic_cast<CGenerateDlg&>(dialog);
    cancelCaptions.push_back(table.GetDlgItemText(2));
    table.list->SetCurSel(1);
    auto* box = dynamic_cast<ui::Button*>(table.GetDlgItem(1728));
    ASSERT_NE(box, nullptr);
    // Three clicks tick, untick and tick the box again. The caption of button 2 is read before the
    // first and after the first two, and the box is left ticked for the result.
    box->Click();
    cancelCaptions.push_back(table.GetDlgItemText(2));
    box->Click();
    cancelCaptions.push_back(table.GetDlgItemText(2));
    box->Click();
  };
  // Button 2 closes the dialog, yet the chosen file and the tick are still handed back. It is up
  // to the caller to heed the return value, as the frame's commands do above.
  script_.answers = {2};
  std::string chosen;
  int useAsDefault = 0;
  EXPECT_EQ(program_.GenerateTable(&frame(), "Generate Names", "Explained", "STANDARD.NAM", &chosen,
                                   &useAsDefault),
            2);
  EXPECT_EQ(cancelCaptions, (std::vector<std::string>{"Cancel", "Close", "Cancel"}));
  EXPECT_EQ(chosen, "OTHER.NAM");
  EXPECT_EQ(useAsDefault, 1);
  ASSERT_EQ(script_.shown.size(), 1u);
  EXPECT_EQ(script_.shown[0].text, "Generate Names");
}

TEST_F(GlyphCommandDialogs, GenerateGlyphsKeepsDecomposeLigaturesForTheRun) {
  std::vector<int> boxAtStart;
  // Notes the box as the dialog opens, then clicks it, so each run ends with the opposite of what
  // it started with.
  script_.beforeAnswer = [&](ui::Dialog& dialog) {
    boxAtStart.push_back(int(dialog.IsDlgButtonChecked(1970)));
    dialog.SetDlgItemText(1532, "f_i, f_l");
    dynamic_cast<ui::Button*>(dialog.GetDlgItem(1970))->Click();
  };
  struct Run {
    int button;
    int result;
    const char* names;
    int decompose;
  };
  // OK keeps the box; Cancel reads nothing, so the flag stays as OK left it.
  const Run runs[] = {{1, 1, "f_i, f_l", 1}, {2, 2, "", 1}, {1, 1, "f_i, f_l", 0}};
  for (const Run& run : runs) {
    script_.answers = {run.button};
    std::string names;
    // A value the dialog cannot return, so the 1 expected after Cancel shows that the flag is
    // written on that path too, while names stays empty.
    int decompose = -1;
    EXPECT_EQ(program_.GenerateGlyphs(&frame(), &names, &decompose), run.result);
    EXPECT_EQ(names, run.names);
    EXPECT_EQ(decompose, run.decompose);
  }
  EXPECT_EQ(boxAtStart, (std::vector<int>{0, 1, 1}));
  ASSERT_FALSE(script_.shown.empty());
  EXPECT_EQ(script_.shown[0].text, "Generate Glyphs");
}

// The program's own dialogs behind the frame: Generate Unicode through the
// names-table choice as a user answers it.
TEST_F(GlyphCommandDialogs, GenerateUnicodeRunsThroughTheProgramsTableChoice) {
  WriteTableFile("OTHER.NAM", "%%SERIVOX NAMETABLE: Swapped\n0x0061 A\n0x0041 a\n");
  const int32_t index = AddFont("Font");
  AddGlyphTo(Font(index), "A");
  ASSERT_NE(OpenDocument(kFontWindowKind, index, 0), nullptr);
  // Passes the frame's request on to the real dialog, so the command, the dialog and the loading
  // of the table run as one chain.
  dialogs_.onGenerateTable = [this](const std::string& caption, const std::string& explanation,
                                    const std::string& current, std::string* chosen,
                                    int* useAsDefault) {
    return program_.GenerateTable(&frame(), caption, explanation, current, chosen, useAsDefault);
  };
  script_.beforeAnswer = [](ui::Dialog& dialog) {
    // Row 0 is the standard table and row 1 the file written above. The tick makes it the default,
    // which the setting checked at the end shows.
    dynamic_cast<CGenerateDlg&>(dialog).list->SetCurSel(1);
    dynamic_cast<ui::Button*>(dialog.GetDlgItem(1728))->Click();
  };
  script_.answers = {1};
  Command(kGenerateUnicode);
  EXPECT_EQ(UnicodesOf(*Font(index).GetGlyph(0)), std::vector<uint16_t>{0x61});
  EXPECT_EQ(NamesSetting(), "OTHER.NAM");
}

TEST_F(GlyphCommandDialogs, RenameGlyphRunsTheRenameDialogWhichRenamesTheGlyph) {
  const int32_t index = AddNamedFont("Font", {"A", "B"});
  int runs = 0;
  std::string shown;
  // RenameGlyph does not return until its dialog closes, so the answer has to come from inside its
  // message loop. The idle hook looks for the dialog among the top-level windows and works it from
  // there.
  ui::SetIdleHook([&](long) {
    for (ui::Window* w : ui::Window::TopLevelWindows()) {
      auto* dialog = dynamic_cast<CRenameGlyph*>(w);
      // Passes over other windows, a dialog that is not yet modal and one that has already ended;
      // the last keeps OK from being sent twice, which runs would show.
      if (dialog == nullptr || !dialog->IsModal() || dialog->ended()) continue;
      ++runs;
      // Read before the new name is typed, to show that the dialog opened on glyph 1.
      shown = dialog->GetDlgItemText(CRenameGlyph::kCurrentName);
      dialog->SetDlgItemText(CRenameGlyph::kNewName, "Bee");
      dialog->Send(ui::msg::kCommand, ui::MakeWParam(ui::dlgid::kOk, ui::bn::kClicked), 0);
      return true;
    }
    return false;
  });
  const int result = program_.RenameGlyph(&frame(), &Font(index), 1);
  // The hook refers to locals of this test, so it is removed before they go out of scope and
  // before any ASSERT that could leave the test early.
  ui::SetIdleHook(nullptr);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(result, ui::dlgid::kOk);
  EXPECT_EQ(shown, "B");
  ASSERT_NE(Font(index).GetGlyph(1)->Name(), nullptr);
  EXPECT_STREQ(Font(index).GetGlyph(1)->Name(), "Bee");
}

// Choose Glyph through the program's own picker: the name typed finds the
// glyph and the frame goes to it.
TEST_F(GlyphCommandDialogs, ChooseGlyphRunsThePickerAndGoesToTheGlyphFound) {
  const int32_t index = AddNamedFont("Font", {"A", "B"});
  FakeDocument* window = OpenDocument(kGlyphWindowKind, index, 0);
  ASSERT_NE(window, nullptr);
  window->Forget();
  // Static fields of the picker, which outlive a dialog; setting them here keeps an earlier search
  // from changing how the typed text is read.
  CGetGlyphDlg::searchType = 0;
  CGetGlyphDlg::condition = 0;
  GLYPH_CHOICE seen;
  // Runs the real picker and keeps a copy of its choice, since the frame uses the choice itself
  // after this returns.
  dialogs_.onChooseGlyph = [&](FONT* font, bool overFontWindow, GLYPH_CHOICE* choice) {
    const int answer = program_.ChooseGlyph(&frame(), font, overFontWindow, choice);
    seen = *choice;
    return answer;
  };
  int runs = 0;
  // Works as in the rename test: the picker blocks inside Command(), so the name is typed and OK
  // sent from the idle hook.
  ui::SetIdleHook([&](long) {
    for (ui::Window* w : ui::Window::TopLevelWindows()) {
      auto* dialog = dynamic_cast<CGetGlyphDlg*>(w);
      if (dialog == nullptr || !dialog->IsModal() || dialog->ended()) continue;
      ++runs;
      dialog->SetDlgItemText(CGetGlyphDlg::kTextField, "B");
      dialog->Send(ui::msg::kCommand, ui::MakeWParam(ui::dlgid::kOk, ui::bn::kClicked), 0);
      return true;
    }
    return false;
  });
  Command(kChoose);
  ui::SetIdleHook(nullptr);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(seen.glyph, 1);
  EXPECT_EQ(seen.kind, 0);
  EXPECT_EQ(seen.text, "B");
  // The window started on glyph 0, so this is a real move to "B". There is no update message and
  // the glyph count stays at 2, because nothing was created.
  EXPECT_EQ(Told(*window), std::vector<std::string>{"goto 1"});
  EXPECT_EQ(Font(index).GlyphCount(), 2);
}

}  // namespace glyphcmdtest
