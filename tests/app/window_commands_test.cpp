// The main frame's commands on whole fonts and document windows: their
// enable rules, New, the font window's opening sequence, the metrics text a
// new metrics window starts with, Save All, Close All, Revert, Font Info,
// Options (with the real sheet: its progress states, the save and the
// broadcast to every nested window), Transform Range, the editing of a glyph
// in its window, and the font window the program opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/hub_fakes.h"
#include "app/main_frame.h"
#include "appkit/document_windows.h"
#include "appkit/options_sheet.h"
#include "appkit/wmx_messages.h"
#include "editors/font_chart_frame.h"
#include "formats/vfb.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/ot_data.h"
#include "model/program_options.h"
#include "model/strings.h"
#include "model/undo.h"
#include "platform/menu.h"
#include "platform/property_sheet.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "settings/settings_store.h"
#include "support/dialog_host.h"

namespace window_commands_test {

namespace fs = std::filesystem;
using hubtest::FakeDocument;

constexpr const char* kUrwFolder = "/usr/share/fonts/type1/urw-base35/";

// A glyph of one master with a name and Unicode values, appended to the font.
GLYPH* AddNamedGlyph(FONT& font, const char* name, std::initializer_list<uint16_t> unicodes = {}) {
  auto* glyph = new GLYPH(1);
  glyph->SetName(name);
  for (uint16_t u : unicodes)
    glyph->AddUnicode(u);
  font.glyphs.Append(&glyph, 1);
  return glyph;
}

// A font of `count` glyphs "g0", "g1", ... shown in the index mode (cell i
// holds glyph i).
std::unique_ptr<FONT> IndexModeFont(int count) {
  auto font = std::make_unique<FONT>(0);
  SetString(&font->info.full_name, "Indexed");
  for (int i = 0; i < count; ++i)
    AddNamedGlyph(*font, ("g" + std::to_string(i)).c_str());
  font->chart_mode = FONT::kIndexMode;
  font->BuildIndexCodeMap();
  return font;
}

// The font's native file form, as a save would write it.
std::string NativeBytes(FONT& font) {
  SAVESTREAM out(2);
  EXPECT_EQ(out.WriteFont(&font, nullptr), 1);
  return std::string(out.Bytes().begin(), out.Bytes().end());
}

// What a new or reused document window is told: its font, cell and glyph,
// and the focus request (2006), in the order the window got them.
std::vector<FakeDocument::Message> Sequence(const FakeDocument& window) {
  std::vector<FakeDocument::Message> found;
  for (const FakeDocument::Message& m : window.messages)
    if (m.message == WMX_SETFONT || m.message == WMX_SELECTCELL || m.message == WMX_GOTOGLYPH ||
        (m.message == WMX_REQUEST && m.wParam == 2006))
      found.push_back(m);
  return found;
}

struct Sent {
  uint32_t message;
  ui::WPARAM wParam;
};
void ExpectSequence(const FakeDocument& window, const std::vector<Sent>& expected) {
  const std::vector<FakeDocument::Message> got = Sequence(window);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].message, expected[i].message) << i;
    EXPECT_EQ(got[i].wParam, expected[i].wParam) << i;
  }
}

// ---------------------------------------------------------------------------
// The metrics text.

TEST(WindowCommandsMetricsText, EachModeWritesItsEntry) {
  struct Case {
    const char* meaning;
    int mode;
    bool encoding;
    int32_t encodingId;
    const char* name;
    int unicode;  // -1 none
    int32_t code;
    std::string expected;
  };
  const Case cases[] = {
      {"names mode, encoding 1, a printable code", FONT::kNamesMode, true, 1, "A", 0x41, 65, "A"},
      {"names mode, encoding 2, a high code", FONT::kNamesMode, true, 2, "eacute", 0xE9, 233,
       "\xE9"},
      {"names mode, the slash doubled", FONT::kNamesMode, true, 1, "slash", 0x2F, 47, "//"},
      {"names mode, the backslash doubled", FONT::kNamesMode, true, 1, "backslash", 0x5C, 92,
       "\\\\"},
      {"names mode, another encoding", FONT::kNamesMode, true, 3, "A", 0x41, 65, "/A"},
      {"names mode, no encoding", FONT::kNamesMode, false, 1, "A", 0x41, 65, "/A"},
      {"names mode, a control code", FONT::kNamesMode, true, 1, "ctl", -1, 31, "/ctl"},
      {"names mode, beyond 255", FONT::kNamesMode, true, 1, "Lslash", 0x141, 300, "/Lslash"},
      {"index mode, always the name", FONT::kIndexMode, true, 1, "A", 0x41, 65, "/A"},
      {"code pages, the slash doubled", FONT::kCodepageMode, true, 1, "slash", 0x2F, 47, "//"},
      {"code pages, a character", FONT::kCodepageMode, false, 7, "A", 0x41, 65, "A"},
      {"code pages, beyond 255 with a value", FONT::kCodepageMode, true, 1, "Lslash", 0x141, 300,
       "\\0141"},
      {"code pages, no code, no value", FONT::kCodepageMode, true, 1, "orn", -1, -1, "/orn"},
      {"Unicode ranges, the value in hex", FONT::kUnicodeRangeMode, true, 1, "eacute", 0xE9, 233,
       "\\00E9"},
      {"Unicode ranges, the slash's value", FONT::kUnicodeRangeMode, true, 1, "slash", 0x2F, 47,
       "\\002F"},
      {"Unicode ranges, no value", FONT::kUnicodeRangeMode, true, 1, "orn", -1, 40, "/orn"},
      {"an unknown mode writes nothing", 0, true, 1, "A", 0x41, 65, ""},
      {"another unknown mode", 9, true, 1, "A", 0x41, 65, ""},
  };
  for (const Case& c : cases) {
    FONT font(0);
    if (c.encoding) font.encoding = std::make_unique<ENCODING>();
    font.encoding_id = c.encodingId;
    font.chart_mode = c.mode;
    GLYPH glyph(1);
    glyph.SetName(c.name);
    if (c.unicode >= 0) glyph.AddUnicode(uint16_t(c.unicode));
    EXPECT_EQ(FMAIN::MetricsTextEntry(font, glyph, c.code), c.expected) << c.meaning;
  }
}

TEST(WindowCommandsMetricsText, CellsKeepTheFirst128GlyphsAndSkipEmptyCells) {
  const std::unique_ptr<FONT> font = IndexModeFont(300);
  std::vector<int32_t> cells;
  std::string expected;
  for (int32_t i = 0; i < 300; ++i) {
    // Empty cells among them neither write nor count.
    if (i % 50 == 0) cells.push_back(5000 + i);
    cells.push_back(i);
    if (i < FMAIN::kMetricsTextGlyphs) expected += "/g" + std::to_string(i);
  }
  EXPECT_EQ(FMAIN::MetricsTextFromCells(*font, cells), expected);
  EXPECT_EQ(FMAIN::MetricsTextFromCells(*font, {-1, 7000}), "");
  EXPECT_EQ(FMAIN::MetricsTextFromCells(*font, {2, 0}), "/g2/g0");
}

// ---------------------------------------------------------------------------
// The commands on the frame.

class WindowCommandsCase : public hubtest::HubCase {
 protected:
  // Whether the update pass leaves the command enabled: the menu that holds
  // it is prepared as when it opens; a command in no menu is enabled when
  // someone carries it out.
  bool Enabled(uint32_t id) {
    ui::Menu* bar = frame().defaultMenu();
    for (int i = 0; i < bar->GetItemCount(); ++i) {
      ui::Menu* popup = bar->GetSubMenu(i);
      if (popup == nullptr || popup->GetState(id, ui::mf::kByCommand) == 0xFFFFFFFFu) continue;
      frame().Send(ui::msg::kInitMenuPopup, reinterpret_cast<ui::WPARAM>(popup), 0);
      return (popup->GetState(id, ui::mf::kByCommand) & (ui::mf::kGrayed | ui::mf::kDisabled)) == 0;
    }
    return ui::RouteHasCommandHandler(&frame(), id);
  }

  // A copy of a URW Type 1 font in the scratch folder, opened through the
  // registry and current; -1 when it is not installed.
  int32_t OpenUrwCopy(const char* file, const char* as) {
    const fs::path source = fs::path(kUrwFolder) / file;
    if (!fs::exists(source)) return -1;
    const fs::path copy = dir_ / as;
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    int32_t index = -1;
    if (g_FontRegistry.OpenFont(copy.c_str(), &index) != kOpenDone) return -1;
    // The registry appends the font it read.
    g_FontRegistry.current = g_FontRegistry.Count() - 1;
    return g_FontRegistry.current;
  }

  FakeDocument* LastWindow() {
    return dialogs_.windows.empty() ? nullptr : dialogs_.windows.back();
  }
};

TEST_F(WindowCommandsCase, EnableRulesFollowTheOpenFontsAndTheCurrentFile) {
  struct Rule {
    uint32_t id;
    bool noFont, unsavedFont, savedFont, unsavedCurrentBesideSaved;
  };
  const Rule rules[] = {
      {57600, true, true, true, true},     // New
      {32992, true, true, true, true},     // the font window
      {32990, false, true, true, true},    // New Edit Window
      {32991, false, true, true, true},    // New Metrics Window
      {33001, false, true, true, true},    // Font Info
      {32894, true, true, true, true},     // Options
      {32976, true, true, true, true},     // Transform Range
      {33003, false, true, true, true},    // Save All
      {33243, true, true, true, true},     // Close All
      {33233, false, false, true, false},  // Revert
      {57603, false, true, true, true},    // Save
      {57604, false, true, true, true},    // Save As
      {33531, false, true, true, true},    // Generate Font
      {32865, true, true, true, true},     // Exit
  };
  auto check = [&](bool Rule::*column, const char* situation) {
    for (const Rule& rule : rules)
      EXPECT_EQ(Enabled(rule.id), rule.*column) << situation << ": " << rule.id;
  };
  check(&Rule::noFont, "no font");
  const int32_t unsaved = AddFont("Unsaved");
  check(&Rule::unsavedFont, "a font never saved");
  const int32_t saved = AddFont("Saved");
  SetString(&g_FontRegistry.GetFont(saved)->file_name, (dir_ / "saved.vfb").c_str());
  check(&Rule::savedFont, "a font with a file");
  g_FontRegistry.current = unsaved;
  check(&Rule::unsavedCurrentBesideSaved, "the current font has no file");
}

TEST_F(WindowCommandsCase, NewMakesAnUnsavedFontWithItsFontWindow) {
  AddFont("Before");
  Command(57600);
  ASSERT_EQ(g_FontRegistry.Count(), 2);
  EXPECT_EQ(g_FontRegistry.current, 1);
  FONT* font = g_FontRegistry.GetFont(1);
  EXPECT_TRUE(g_FontRegistry.entries[1].fileName.empty());
  EXPECT_TRUE(font->file_name.IsNull() || *font->file_name.Get() == 0);
  EXPECT_NE(font->encoding, nullptr);
  EXPECT_EQ(font->chart_mode, FONT::kNamesMode);
  EXPECT_EQ(font->code_map_built, 1);
  EXPECT_EQ(font->modified, 0);
  // Listed in the Fonts panel, no recent file.
  EXPECT_TRUE(panels_.Has("FontsAdd 1"));
  EXPECT_EQ(app_.recentFiles().Count(), 0);
  // Its font window.
  EXPECT_EQ(dialogs_.calls, (std::vector<std::string>{"NewFontWindow 1"}));
  ASSERT_NE(LastWindow(), nullptr);
  ExpectSequence(*LastWindow(), {{WMX_SETFONT, 1},
                                 {WMX_SELECTCELL, ui::WPARAM(g_Options->DefaultGlyph)},
                                 {WMX_REQUEST, 2006}});

  // A font another part added: the last one becomes current and gets its
  // window the same way.
  AddFont("Added");
  g_FontRegistry.current = 0;
  panels_.Forget();
  dialogs_.Forget();
  EXPECT_EQ(Send(WMX_FONTADDED), -1);
  EXPECT_EQ(g_FontRegistry.current, 2);
  EXPECT_TRUE(panels_.Has("FontsAdd 2"));
  EXPECT_EQ(dialogs_.calls, (std::vector<std::string>{"NewFontWindow 2"}));
}

TEST_F(WindowCommandsCase, FontWindowCommandTellsTheWindowItsFontCellAndFocus) {
  // Nothing to show without a font.
  Command(32992);
  EXPECT_TRUE(dialogs_.calls.empty());

  AddFont("First");
  AddFont("Second");
  g_FontRegistry.current = 0;
  g_Options->DefaultGlyph = 97;
  // What the panels hear once the window is made (and active).
  dialogs_.onWindow = [&](FakeDocument&) { panels_.Forget(); };
  Command(32992);
  ASSERT_EQ(dialogs_.calls, (std::vector<std::string>{"NewFontWindow 0"}));
  FakeDocument* window = LastWindow();
  ExpectSequence(*window, {{WMX_SETFONT, 0}, {WMX_SELECTCELL, 97}, {WMX_REQUEST, 2006}});
  EXPECT_EQ(panels_.Matching("OpenTypeSetFont"),
            (std::vector<std::string>{"OpenTypeSetFont First"}));
  EXPECT_EQ(panels_.Matching("PreviewSetFont"),
            (std::vector<std::string>{"PreviewSetFont First -1 forced"}));

  // The next window is maximised while the active one is.
  window->MDIMaximize();
  ui::testing::RunUntilIdle();
  dialogs_.Forget();
  g_FontRegistry.current = 1;
  Command(32992);
  EXPECT_EQ(dialogs_.calls, (std::vector<std::string>{"NewFontWindow 1 max"}));

  // A window that cannot be made is not reported.
  dialogs_.failWindows = true;
  Command(32992);
  EXPECT_EQ(dialogs_.Count("NewFontWindow"), 2);
}

TEST_F(WindowCommandsCase, NewWindowsTakeTheActiveWindowsGlyphOrText) {
  g_Options->DefaultGlyph = 3;
  // Without a font neither window opens.
  Command(32990);
  Command(32991);
  EXPECT_TRUE(dialogs_.calls.empty());

  g_FontRegistry.AddFont(IndexModeFont(300), nullptr);
  // No document window: the preference's glyph, an empty text.
  Command(32990);
  ASSERT_EQ(dialogs_.calls, (std::vector<std::string>{"NewGlyphWindow 0"}));
  ExpectSequence(*LastWindow(), {{WMX_SETFONT, 0}, {WMX_GOTOGLYPH, 3}, {WMX_REQUEST, 2006}});
  LastWindow()->Destroy();
  ui::testing::RunUntilIdle();
  Command(32991);
  ASSERT_EQ(dialogs_.Count("NewMetricsWindow 0"), 1);
  ExpectSequence(*LastWindow(), {{WMX_SETFONT, 0}, {WMX_REQUEST, 2006}});
  EXPECT_EQ(LastWindow()->calls, (std::vector<std::string>{"SetText "}));
  LastWindow()->Destroy();
  ui::testing::RunUntilIdle();

  // A font window with 300 selected cells: the first 128 glyphs.
  FakeDocument* chart = OpenDocument(kFontWindowKind, 0, 7);
  std::string first128;
  for (int32_t i = 0; i < 300; ++i) {
    chart->selectedCells.push_back(i);
    if (i < 128) first128 += "/g" + std::to_string(i);
  }
  Command(32991);
  FakeDocument* metrics = LastWindow();
  EXPECT_EQ(metrics->metricsText, first128);
  // A metrics window: its text as it is.
  metrics->metricsText = "/g5/g6 ab";
  Command(32991);
  EXPECT_EQ(LastWindow()->metricsText, "/g5/g6 ab");
  // A glyph window: its glyph; a new edit window takes that glyph too.
  FakeDocument* edit = OpenDocument(kGlyphWindowKind, 0, 42);
  Command(32991);
  EXPECT_EQ(LastWindow()->metricsText, "/g42");
  edit->MDIActivate();
  Command(32990);
  ExpectSequence(*LastWindow(), {{WMX_SETFONT, 0}, {WMX_GOTOGLYPH, 42}, {WMX_REQUEST, 2006}});
}

TEST_F(WindowCommandsCase, MetricsTextOfACodePageGlyphDoublesTheSlash) {
  auto font = std::make_unique<FONT>(0);
  AddNamedGlyph(*font, "slash", {0x2F});
  AddNamedGlyph(*font, "Lslash", {0x141});
  uint16_t latin1[256];
  for (int i = 0; i < 256; ++i)
    latin1[i] = uint16_t(i);
  font->BuildUnicodeCodeMap(0, 0, latin1);
  ASSERT_EQ(font->chart_mode, FONT::kCodepageMode);
  g_FontRegistry.AddFont(std::move(font), nullptr);
  FakeDocument* edit = OpenDocument(kGlyphWindowKind, 0, 0);
  Command(32991);
  EXPECT_EQ(LastWindow()->metricsText, "//");
  edit->MDIActivate();
  edit->glyph = 1;
  Command(32991);
  EXPECT_EQ(LastWindow()->metricsText, "\\0141");
  // A glyph the font does not have writes nothing.
  edit->MDIActivate();
  edit->glyph = 99;
  Command(32991);
  EXPECT_EQ(LastWindow()->metricsText, "");
}

TEST_F(WindowCommandsCase, EditGlyphGoesToTheFontsGlyphWindowOrOpensOne) {
  AddFont("Zero", 10);
  AddFont("One", 10);
  FakeDocument* otherFont = OpenDocument(kGlyphWindowKind, 0, 1);
  FakeDocument* older = OpenDocument(kGlyphWindowKind, 1, 2);
  FakeDocument* chart = OpenDocument(kFontWindowKind, 1);
  FakeDocument* newer = OpenDocument(kGlyphWindowKind, 1, 3);
  chart->MDIActivate();
  newer->MDIMinimize();
  ui::testing::RunUntilIdle();
  for (FakeDocument* w : {otherFont, older, chart, newer})
    w->Forget();

  // The glyph window of the font nearest the top, restored and in front.
  EXPECT_EQ(frame().OnEditGlyph(7, 1), 0);
  EXPECT_FALSE(newer->IsMinimized());
  EXPECT_EQ(frame().MDIGetActive(), newer);
  ExpectSequence(*newer, {{WMX_GOTOGLYPH, 7}, {WMX_REQUEST, 2006}});
  EXPECT_EQ(older->Count(WMX_GOTOGLYPH), 0);
  EXPECT_EQ(otherFont->Count(WMX_GOTOGLYPH), 0);
  EXPECT_EQ(chart->Count(WMX_GOTOGLYPH), 0);
  EXPECT_TRUE(dialogs_.calls.empty());

  // The active one is the first looked at; a maximised one is restored as
  // a minimised one is.
  older->MDIActivate();
  older->MDIMaximize();
  ui::testing::RunUntilIdle();
  frame().OnEditGlyph(8, 1);
  EXPECT_EQ(older->glyph, 8);
  EXPECT_EQ(newer->glyph, 7);
  EXPECT_FALSE(older->isMaximizedInClient());

  // A font without a glyph window gets one.
  chart->index = 0;
  otherFont->Destroy();
  ui::testing::RunUntilIdle();
  frame().OnEditGlyph(9, 0);
  ASSERT_EQ(dialogs_.calls, (std::vector<std::string>{"NewGlyphWindow 0"}));
  ExpectSequence(*LastWindow(), {{WMX_SETFONT, 0}, {WMX_GOTOGLYPH, 9}, {WMX_REQUEST, 2006}});

  // Indexes no font has open nothing.
  for (int32_t bad : {-1, 2, 1 << 30})
    frame().OnEditGlyph(1, bad);
  frame().OpenGlyphWindow(1, 5);
  EXPECT_EQ(dialogs_.calls.size(), 1u);
}

TEST_F(WindowCommandsCase, ShowGlyphInFontWindowBringsTheFontWindowUp) {
  AddFont("Zero", 10);
  AddFont("One", 10);
  FakeDocument* chartZero = OpenDocument(kFontWindowKind, 0);
  FakeDocument* chartOne = OpenDocument(kFontWindowKind, 1);
  chartOne->MDIMinimize();
  FakeDocument* edit = OpenDocument(kGlyphWindowKind, 1, 4);
  ui::testing::RunUntilIdle();
  frame().ShowGlyphInFontWindow();
  EXPECT_EQ(frame().MDIGetActive(), chartOne);
  EXPECT_FALSE(chartOne->IsMinimized());
  EXPECT_EQ(chartOne->glyph, 4);
  EXPECT_EQ(chartZero->Count(WMX_GOTOGLYPH), 0);

  // Without a font window of that font nothing happens.
  chartOne->Destroy();
  edit->MDIActivate();
  ui::testing::RunUntilIdle();
  frame().ShowGlyphInFontWindow();
  EXPECT_EQ(frame().MDIGetActive(), edit);
  EXPECT_EQ(chartZero->Count(WMX_GOTOGLYPH), 0);
}

TEST_F(WindowCommandsCase, SaveAllSavesEveryFontFromTheFirst) {
  frame_.reset();
  frame_ = std::make_unique<apptest::CountingFrame>();
  ASSERT_TRUE(frame_->LoadFrame());
  auto& counting = static_cast<apptest::CountingFrame&>(frame());
  Command(33003);
  EXPECT_TRUE(counting.saved.empty());
  for (const char* name : {"A", "B", "C"})
    AddFont(name);
  Command(33003);
  EXPECT_EQ(counting.saved, (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(WindowCommandsCase, CloseAllStopsAtTheFirstCancelledPrompt) {
  frame_.reset();
  frame_ = std::make_unique<apptest::CountingFrame>();
  ASSERT_TRUE(frame_->LoadFrame());
  auto& counting = static_cast<apptest::CountingFrame&>(frame());
  for (const char* name : {"A", "B", "C", "D"})
    AddFont(name);
  counting.cancelCloseAt = 2;
  Command(33243);
  // A closed, B's prompt cancelled: B, C and D stay.
  ASSERT_EQ(counting.closed.size(), 2u);
  EXPECT_EQ(counting.closed[0], std::make_pair(int32_t(0), true));
  EXPECT_EQ(counting.closed[1], std::make_pair(int32_t(0), true));
  ASSERT_EQ(g_FontRegistry.Count(), 3);
  EXPECT_EQ(hubtest::FontTag(g_FontRegistry.GetFont(0)), "B");
  // Without a cancel every font goes.
  counting.cancelCloseAt = 0;
  Command(33243);
  EXPECT_EQ(g_FontRegistry.Count(), 0);
  EXPECT_EQ(counting.closed.size(), 5u);
}

// A frame whose closing of fonts is refused without a prompt (as while the
// program shuts down): the font stays, the answer is 1.
class WindowCommandsRefusingFrame : public FMAIN {
 public:
  int closes = 0;
  int CloseFont(int32_t, bool) override { return ++closes, 1; }
};

TEST_F(WindowCommandsCase, CloseAllEndsWhenAFontCannotGo) {
  frame_.reset();
  frame_ = std::make_unique<WindowCommandsRefusingFrame>();
  ASSERT_TRUE(frame_->LoadFrame());
  AddFont("Stays");
  Command(33243);
  EXPECT_EQ(static_cast<WindowCommandsRefusingFrame&>(frame()).closes, 1);
  EXPECT_EQ(g_FontRegistry.Count(), 1);
}

TEST_F(WindowCommandsCase, RevertReadsTheFileAgainAskingOnlyForAChangedFont) {
  const int32_t index = OpenUrwCopy("NimbusSans-Regular.t1", "NimbusSans-Regular.pfb");
  if (index < 0) GTEST_SKIP() << "NimbusSans-Regular.t1 is not installed";
  FONT* font = g_FontRegistry.GetFont(index);
  const std::string original = NativeBytes(*font);
  int32_t a = -1;
  ASSERT_EQ(font->FindGlyphByName("A", &a, 0), 1);
  FakeDocument* edit = OpenDocument(kGlyphWindowKind, index, a);
  panels_.axisPosition[0] = 250;
  auto touch = [&](int32_t modified) {
    font->GetGlyph(a)->SetWidth(0, 1234);
    SetString(&font->info.family_name, "Changed");
    font->ot_data = std::make_unique<OT_DATA>();
    font->modified = modified;
  };

  // Unchanged: read again without a question.
  touch(0);
  panels_.Forget();
  edit->Forget();
  Command(33233);
  EXPECT_EQ(dialogs_.Count("Ask"), 0);
  EXPECT_EQ(g_FontRegistry.GetFont(index), font);
  EXPECT_EQ(NativeBytes(*font), original);
  EXPECT_EQ(font->ot_data, nullptr);
  EXPECT_EQ(font->modified, 0);
  EXPECT_EQ(edit->Received(WMX_UPDATEFONT).size(), 1u);
  EXPECT_EQ(edit->Received(WMX_UPDATEFONT)[0].lParam, 2);
  ASSERT_EQ(edit->Received(WMX_RESETBLEND).size(), 1u);
  EXPECT_EQ(edit->Received(WMX_RESETBLEND)[0].wParam, ui::WPARAM(index));
  // The axis panel goes back where it stood and the first master is current.
  std::vector<std::string> axisCalls;
  for (const std::string& call : panels_.calls)
    if (call == "AxisGetPosition" || call == "AxisSetPosition" || call == "AxisSendBlend")
      axisCalls.push_back(call);
  EXPECT_EQ(axisCalls,
            (std::vector<std::string>{"AxisGetPosition", "AxisSetPosition", "AxisSendBlend"}));
  EXPECT_EQ(panels_.axisPosition[0], 250);
  EXPECT_TRUE(panels_.Has("MastersSelect 0"));

  // Changed, and the user says No: nothing happens.
  touch(1);
  dialogs_.script["Ask"] = {2, 1};
  Command(33233);
  ASSERT_EQ(dialogs_.Count("Ask"), 1);
  EXPECT_EQ(dialogs_.calls.back(),
            "Ask Do you want to revert current font to the last saved version? |  0");
  EXPECT_EQ(font->GetGlyph(a)->Width(0), 1234);
  EXPECT_EQ(font->modified, 1);
  EXPECT_NE(font->ot_data, nullptr);
  // Yes: read again.
  Command(33233);
  EXPECT_EQ(dialogs_.Count("Ask"), 2);
  EXPECT_EQ(NativeBytes(*font), original);
  EXPECT_EQ(font->modified, 0);

  // A file that has gone leaves the font as it is.
  touch(0);
  fs::remove(dir_ / "NimbusSans-Regular.pfb");
  Command(33233);
  EXPECT_EQ(font->GetGlyph(a)->Width(0), 1234);
  EXPECT_EQ(g_FontRegistry.Count(), 1);
}

TEST_F(WindowCommandsCase, RevertWithoutAFileAsksNothingAndDoesNothing) {
  AddFont("Unsaved", 3);
  g_FontRegistry.GetFont(0)->modified = 1;
  frame().Revert();
  EXPECT_TRUE(dialogs_.calls.empty());
  EXPECT_EQ(g_FontRegistry.GetFont(0)->modified, 1);
}

TEST_F(WindowCommandsCase, FontInfoCancelledLeavesTheFontAsItWas) {
  const int32_t index = OpenUrwCopy("NimbusSans-Regular.t1", "NimbusSans-Regular.pfb");
  if (index < 0) GTEST_SKIP() << "NimbusSans-Regular.t1 is not installed";
  FONT* font = g_FontRegistry.GetFont(index);
  FakeDocument* edit = OpenDocument(kGlyphWindowKind, index, 0);
  // An undo step the dialog has nothing to do with.
  font->undo = std::make_unique<UNDOHISTORY>();
  font->undo->SaveState(font->GetGlyph(0), 0, 1);
  ASSERT_EQ(font->undo->Count(), 1);
  // What the dialog edits.
  dialogs_.onFontInfo = [&](FONT* edited) {
    EXPECT_EQ(edited, font);
    SetString(&edited->info.family_name, "Edited Family");
    SetString(&edited->info.font_name, "Edited-Name");
    edited->info.weight_code = 900;
    edited->ttinfo.max_storage = 77;
    edited->classes.emplace_back();
    SetString(&edited->classes.back(), "_edited: A B");
    edited->modified = 1;
    return dialogs_.Next("FontInfo");
  };
  for (int32_t modified : {0, 1}) {
    font->modified = modified;
    const std::string before = NativeBytes(*font);
    edit->Forget();
    Command(33001);
    EXPECT_EQ(NativeBytes(*font), before) << modified;
    EXPECT_EQ(font->modified, modified);
    ASSERT_NE(font->undo, nullptr);
    EXPECT_EQ(font->undo->Count(), 1);
    // The windows hear of the font either way.
    ASSERT_EQ(edit->Received(WMX_UPDATEFONT).size(), 1u);
    EXPECT_EQ(edit->Received(WMX_UPDATEFONT)[0].wParam, ui::WPARAM(index));
    EXPECT_EQ(edit->Received(WMX_UPDATEFONT)[0].lParam, 0);
  }
  EXPECT_EQ(dialogs_.Count("FontInfo "), 2);

  // OK keeps the edits and marks the font changed.
  font->modified = 0;
  dialogs_.answers["FontInfo"] = 1;
  Command(33001);
  EXPECT_EQ(std::string(font->info.family_name.Get()), "Edited Family");
  EXPECT_EQ(font->modified, 1);

  // No font, no dialog.
  dialogs_.Forget();
  frame().OpenFontInfo(7);
  EXPECT_TRUE(dialogs_.calls.empty());
}

TEST_F(WindowCommandsCase, OptionsSavedAndAnnouncedOnlyOnOk) {
  AddFont("Font", 3);
  FakeDocument* chart = OpenDocument(kFontWindowKind, 0);
  g_Options->DefaultGlyph = 123;
  Command(32894);
  EXPECT_EQ(dialogs_.calls, (std::vector<std::string>{"Options -1 null"}));
  EXPECT_EQ(chart->Count(WMX_OPTIONSCHANGED), 0);
  EXPECT_FALSE(SettingsFile().Has("Options", "DefaultGlyph"));

  // The active glyph window goes with the sheet; OK stores and tells.
  OpenDocument(kGlyphWindowKind, 0, 1);
  dialogs_.answers["Options"] = 1;
  frame().OpenOptions(3, nullptr);
  EXPECT_EQ(dialogs_.calls.back(), "Options 3 glyph");
  EXPECT_EQ(chart->Count(WMX_OPTIONSCHANGED), 1);
  EXPECT_EQ(SettingsFile().GetInt("Options", "DefaultGlyph", 0), 123);
}

TEST_F(WindowCommandsCase, TransformRangeIsPresetFromTheActiveWindow) {
  TRANSFORM_RANGE seen;
  FONT* seenFont = nullptr;
  dialogs_.onTransformRange = [&](FONT* font, TRANSFORM_RANGE* range) {
    seenFont = font;
    seen = *range;
    return dialogs_.Next("TransformRange");
  };
  // No font: every open font.
  Command(32976);
  EXPECT_EQ(seenFont, nullptr);
  EXPECT_EQ(seen.rangeChoice, 5);

  g_FontRegistry.AddFont(IndexModeFont(20), nullptr);
  FakeDocument* edit = OpenDocument(kGlyphWindowKind, 0, 6);
  Command(32976);
  EXPECT_EQ(seenFont, g_FontRegistry.GetFont(0));
  EXPECT_EQ(seen.first, 6);
  EXPECT_EQ(seen.last, 6);
  EXPECT_EQ(seen.current, 6);
  EXPECT_EQ(seen.rangeChoice, -1);
  EXPECT_FALSE(seen.hasGlyphList);
  // Cancel tells nobody; OK has the windows update the font.
  EXPECT_EQ(edit->Count(WMX_UPDATEFONT), 0);
  EXPECT_EQ(ui::Window::GetFocus(), edit);

  FakeDocument* metrics = OpenDocument(kMetricsWindowKind, 0, -1);
  metrics->metricsText = "/g1/g2";
  Command(32976);
  EXPECT_EQ(seen.glyphList, "/g1/g2");
  EXPECT_TRUE(seen.hasGlyphList);
  EXPECT_EQ(seen.rangeChoice, 3);
  metrics->glyph = 2;
  Command(32976);
  EXPECT_EQ(seen.rangeChoice, -1);
  EXPECT_EQ(seen.current, 2);

  FakeDocument* chart = OpenDocument(kFontWindowKind, 0, 4);
  chart->selectedCells = {3, 9, 14};
  chart->selectionValue = 17;
  dialogs_.answers["TransformRange"] = 1;
  Command(32976);
  EXPECT_EQ(seen.first, 3);
  EXPECT_EQ(seen.last, 14);
  EXPECT_EQ(seen.current, 4);
  EXPECT_EQ(seen.selectionValue, 17);
  EXPECT_EQ(seen.selection, std::vector<uint32_t>{(1u << 3) | (1u << 9) | (1u << 14)});
  ASSERT_EQ(edit->Count(WMX_UPDATEFONT), 1);
  EXPECT_EQ(edit->Received(WMX_UPDATEFONT)[0].lParam, 0);
}

// ---------------------------------------------------------------------------
// The program's font window as the commands open it.

TEST_F(WindowCommandsCase, TheFontWindowOpensOnTheCurrentFontAndAnswersForIt) {
  SetMainFrameDialogs(nullptr);
  Reload();
  // Cell i of the index mode holds glyph i.
  const int32_t index = g_FontRegistry.AddFont(IndexModeFont(20), nullptr);
  FONT* font = g_FontRegistry.GetFont(index);
  g_Options->DefaultGlyph = 5;
  Command(32992);
  auto* window = dynamic_cast<FCHART*>(frame().FindFontWindow(index));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->font(), font);
  EXPECT_EQ(window->GetText(), "Font - Indexed");
  // The view takes the keys.
  EXPECT_EQ(ui::Window::GetFocus(), &window->view());
  // The preference's cell, and its glyph; a glyph goes to its cell.
  EXPECT_EQ(window->Send(WMX_GETGLYPH), 5);
  window->Send(WMX_GOTOGLYPH, 7);
  EXPECT_EQ(window->Send(WMX_GETGLYPH), 7);
  // A glyph the chart does not show, and a negative cell, leave the cell.
  window->Send(WMX_GOTOGLYPH, 20);
  window->Send(WMX_SELECTCELL, ui::WPARAM(-1));
  EXPECT_EQ(window->Send(WMX_GETGLYPH), 7);
  // A cell without a glyph has none.
  GLYPH*& emptied = font->glyphs[3];
  delete emptied;
  emptied = nullptr;
  window->Send(WMX_SELECTCELL, 3);
  EXPECT_EQ(window->Send(WMX_GETGLYPH), -1);
  // What a save of the font keeps of the window: in the index mode, the
  // font's encoding.
  EXPECT_EQ(frame().FontWindowEncodingSlot(index), font->encoding_id);

  // New in the program: an empty font in a window of its own.
  Command(57600);
  ASSERT_EQ(g_FontRegistry.Count(), 2);
  auto* fresh = dynamic_cast<FCHART*>(frame().FindFontWindow(1));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(frame().MDIGetActive(), fresh);
  EXPECT_EQ(fresh->Send(WMX_GETGLYPH), -1);
  // A window told another open font shows that one, under that font's
  // index; told a font the registry does not hold, it shows none.
  fresh->Send(WMX_SETFONT, ui::WPARAM(index));
  EXPECT_EQ(fresh->fontIndex(), index);
  EXPECT_EQ(fresh->font(), font);
  EXPECT_EQ(fresh->GetText(), window->GetText());
  fresh->Send(WMX_SETFONT, 5);
  EXPECT_EQ(fresh->fontIndex(), -1);
  EXPECT_EQ(fresh->font(), nullptr);
  EXPECT_EQ(fresh->GetText(), "Font");
}

// ---------------------------------------------------------------------------
// The Options sheet's protocol with the frame, the real sheet answering.

// A frame that writes the progress states it is sent into a log.
class OptionsProtocolFrame : public FMAIN {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_PROGRESSSTATE && log)
      log->push_back("progress " + std::to_string(wParam) + " " + std::to_string(lParam));
    return FMAIN::WindowProc(message, wParam, lParam);
  }
  std::vector<std::string>* log = nullptr;
};

// A window nested inside a document window that counts the option notices.
class OptionsNestedWindow : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_OPTIONSCHANGED) ++heard;
    return DefaultProc(message, wParam, lParam);
  }
  bool Make(ui::Window* parent) {
    ui::WindowClass cls;
    cls.name = "SxOptionsNestedWindow";
    ui::RegisterWindowClass(cls);
    return Create(cls.name, "", ui::ws::kChild | ui::ws::kVisible, 0, ui::Rect{0, 0, 20, 20},
                  parent, 0);
  }
  int heard = 0;
};

class OptionsProtocol : public hubtest::HubCase {
 protected:
  void SetUp() override {
    HubCase::SetUp();
    frame_.reset();
    auto frame = std::make_unique<OptionsProtocolFrame>();
    frame->log = &log_;
    frame_ = std::move(frame);
    ASSERT_TRUE(frame_->LoadFrame());
    // The frame it replaces asked the loop to quit as it went; the sheet's
    // modal loop would end on that at once.
    ui::Message message;
    while (ui::PeekMessage(&message, nullptr, true))
      if (message.message != ui::msg::kQuit) ui::DispatchMessage(message);
    panels_.Forget();
    dialogs_.Forget();
    COptionsSheet::rememberedPage = 0;
  }
  void TearDown() override {
    COptionsSheet::rememberedPage = 0;
    ui::testing::ResetInput();
    HubCase::TearDown();
  }
  std::vector<std::string> log_;
};

TEST_F(OptionsProtocol, OnlyOkSavesAndTellsEveryNestedWindow) {
  AddFont("Font", 3);
  FakeDocument* chart = OpenDocument(kFontWindowKind, 0);
  ASSERT_NE(chart, nullptr);
  OptionsNestedWindow inner, innermost;
  ASSERT_TRUE(inner.Make(chart));
  ASSERT_TRUE(innermost.Make(&inner));
  FakeDocument* glyph = OpenDocument(kGlyphWindowKind, 0, 1);
  ASSERT_NE(glyph, nullptr);

  // The frame relays each page's notice to every window, and after OK
  // tells them once more itself.
  struct Run {
    const char* meaning;
    std::vector<int> buttons;  // clicked in turn
    const char* snap;          // typed into the General page first
    int32_t saved;             // the snap-to distance in the settings file, -1 absent
    int heard;                 // WMX_OPTIONSCHANGED each window got
    int gridCalls;             // the glyph window's grid set before the notices
  };
  const int ok = ui::dlgid::kOk, cancel = ui::dlgid::kCancel, apply = ui::sheet_id::kApply;
  const Run runs[] = {
      {"Cancel", {cancel}, "20", -1, 0, 0},
      {"OK", {ok}, "9", 9, 2, 1},
      {"Apply, then Cancel", {apply, cancel}, "30", 9, 1, 1},
      {"Cancel after OK", {cancel}, "40", 9, 0, 0},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.meaning);
    log_.clear();
    glyph->Forget();
    chart->Forget();
    inner.heard = innermost.heard = 0;
    dialogs_.onOptions = [&](int page, ui::Window* handed) {
      log_.push_back(handed == glyph ? "sheet with the glyph window" : "sheet");
      std::vector<std::function<void()>> steps;
      steps.push_back([&] {
        auto* sheet = dynamic_cast<COptionsSheet*>(ui::Window::GetActive());
        ASSERT_NE(sheet, nullptr);
        sheet->general.GetDlgItem(1010)->SetText(r.snap);
        sheet->general.GetDlgItem(1001)->SetText("30");
      });
      for (int id : r.buttons)
        steps.push_back([id] {
          ui::Window* sheet = ui::Window::GetActive();
          ui::Window* button = sheet ? sheet->GetChild(id) : nullptr;
          ASSERT_NE(button, nullptr);
          const ui::Rect c = button->GetClientRect();
          ui::testing::Click(button, ui::Point{c.Width() / 2, c.Height() / 2});
        });
      dialog_host::Script script(std::move(steps));
      return RunOptionsSheet(&frame(), page, handed, true);
    };
    Command(32894);
    EXPECT_EQ(log_, (std::vector<std::string>{"progress 1 0", "sheet with the glyph window",
                                              "progress 0 0"}));
    const SettingsStore file = SettingsFile();
    if (r.saved < 0)
      EXPECT_FALSE(file.Has("Options", "EditHitDistance"));
    else
      EXPECT_EQ(file.GetInt("Options", "EditHitDistance", 0), r.saved);
    for (int heard : {chart->Count(WMX_OPTIONSCHANGED), inner.heard, innermost.heard,
                      glyph->Count(WMX_OPTIONSCHANGED)})
      EXPECT_EQ(heard, r.heard);
    EXPECT_EQ(glyph->CountCalls("SetViewGridSteps 30 100"), r.gridCalls);
  }
}

}  // namespace window_commands_test
