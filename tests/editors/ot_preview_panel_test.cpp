// The OpenType preview: the text that dropped glyphs make and the waterfall's
// sizes and printed rows as plain rules; the panel in its docking bar under
// a stand-in main frame (drops, the waterfall following the active window,
// the options and the sample list kept in the user's copy); the bar's pages;
// and the waterfall printed to PDF, read back with poppler-utils.
#include "editors/ot_preview_panel.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "editors/glyph_drop_text.h"
#include "editors/metrics_text.h"
#include "editors/ot_preview_bar.h"
#include "editors/preview_options.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/strings.h"
#include "platform/child_process_testing.h"
#include "platform/controls_lists.h"
#include "platform/message_box.h"
#include "platform/printing.h"
#include "platform/window_testing.h"
#include "support/dialog_host.h"
#include "support/outline_fixtures.h"

namespace ot_preview_panel_test {

namespace fs = std::filesystem;
namespace uitest = ui::testing;

enum : int32_t { kA = 0, kB = 1, kC = 2, kSlash = 3, kZed = 4 };
constexpr int32_t kZedCode = 300;

// A names-mode font of square glyphs: A, B, C and the slash at their codes,
// "Zed" at code 300.
std::unique_ptr<FONT> PreviewFont() {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  SetString(&font->info.font_name, "Preview Sans");
  font->encoding = std::make_unique<ENCODING>();
  const std::pair<int32_t, const char*> names[] = {
      {'A', "A"}, {'B', "B"}, {'C', "C"}, {'/', "slash"}, {kZedCode, "Zed"}};
  for (const auto& [code, name] : names) {
    font->encoding->SetName(code, name);
    auto* g = new GLYPH(1);
    g->SetName(name);
    fixtures::BuildOutline(*g, "M 100,0; L 450,0; L 450,700; L 100,700");
    g->SetWidth(0, 550);
    font->glyphs.Append(&g, 1);
  }
  font->chart_mode = FONT::kNamesMode;
  font->RebuildCodeMap();
  return font;
}

// ---------------------------------------------------------------------------
// The rules

TEST(OTPreviewRules, WaterfallSizesAreTheDistinctSizesOfTheListAscending) {
  struct Case {
    const char* list;
    std::vector<int> sizes;
  };
  const Case cases[] = {
      {"24, 12-14", {12, 13, 14, 24}},
      {"12-14, 13 13", {12, 13, 14}},
      {"300, 8, x", {8}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(ot_preview::WaterfallSizes(c.list), c.sizes);
  }
}

TEST(OTPreviewRules, DroppedCellsAndGlyphsMakeTheEscapedText) {
  const auto font = PreviewFont();
  ASSERT_EQ(font->FindCodeOfGlyph(kZed), kZedCode);
  struct Case {
    const char* before;
    std::vector<int32_t> codes;
    const char* after;
  };
  const Case cases[] = {
      {"", {65, 66}, "AB"},
      {"AB", {kZedCode}, "AB/Zed"},
      {"AB/Zed", {67}, "AB/Zed C"},
      {"", {47}, "//"},
      // Codes without a glyph are passed over; an escape still open takes
      // a blank before the character.
      {"x\\00", {68, 65}, "x\\00 A"},
      {"a//", {66}, "a//B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    EXPECT_EQ(glyph_drop_text::AppendDroppedCells(c.before, *font, c.codes), c.after);
  }
  EXPECT_EQ(glyph_drop_text::AppendDroppedGlyphs("A", *font, {kZed, 99, kSlash}), "A/Zed/slash");

  // A font window of Unicode ranges writes the cells' Unicode values.
  auto unicode = PreviewFont();
  unicode->GetGlyph(kA)->AddUnicode(0x41);
  unicode->GetGlyph(kB)->AddUnicode(0x42F);
  unicode->chart_mode = FONT::kUnicodeRangeMode;
  unicode->BuildUnicodeCodeMap(0x0000, 0x04FF, nullptr);
  // The cells of A, of U+042F and of the empty U+0044.
  const std::vector<int32_t> cells{0x41, 0x42F, 0x44};
  EXPECT_EQ(glyph_drop_text::AppendDroppedCells("", *unicode, cells), "\\0041\\042F");
}

TEST(OTPreviewRules, TheOptionsListStartsWithTheTextShownAndTheWaterfallNeedsAGlyphWindow) {
  EXPECT_EQ(ot_preview::OptionsContents("cur", {"one", "cur", "two"}), "cur\r\none\r\ntwo");
  EXPECT_EQ(ot_preview::OptionsContents("", {}), "");
  EXPECT_TRUE(ot_preview::WaterfallShown(true, true, true));
  EXPECT_FALSE(ot_preview::WaterfallShown(false, true, true));
  EXPECT_FALSE(ot_preview::WaterfallShown(true, false, true));
  EXPECT_FALSE(ot_preview::WaterfallShown(true, true, false));
}

TEST(OTPreviewRules, WaterfallRowsFillTheBodyWidthAndStepByTheFitLines) {
  // 72 dots per inch and 1000 units: a size s is s pixels per em, so an
  // advance of 500 units is s / 2 pixels.
  ot_preview::WATERFALLMETRICS m;
  m.advance = 500;
  m.unitsPerEm = 1000;
  m.dpiX = m.dpiY = 72;
  m.fitAscender = 1000;
  m.fitDescender = -400;
  const std::vector<int> sizes{20, 30, 40, 250};
  const auto placed = ot_preview::LayOutWaterfall(sizes, m, gfx::Rect{10, 100, 110, 400});
  ASSERT_EQ(placed.size(), 4u);
  // Row 1: advances 10, 15 and 20 end before 110; the 125 of 250 does not.
  // The baseline lies one em of the last size looked at (250) below the top.
  const int32_t xs[] = {10, 20, 35};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(placed[size_t(i)].x, xs[i]) << i;
    EXPECT_EQ(placed[size_t(i)].baseline, 350) << i;
  }
  // Row 2 starts 0.4 em of the row's last glyph (40) below, at 366; the 250
  // is wider than the body and still takes a row.
  EXPECT_EQ(placed[3].x, 10);
  EXPECT_EQ(placed[3].advance, 125);
  EXPECT_EQ(placed[3].baseline, 366 + 250);
  EXPECT_DOUBLE_EQ(placed[3].xScale, 0.25);
  EXPECT_DOUBLE_EQ(placed[3].yScale, 0.25);
  // A body ending above the second row's top takes the first row only.
  EXPECT_EQ(ot_preview::LayOutWaterfall(sizes, m, gfx::Rect{10, 100, 110, 366}).size(), 3u);
  // Nothing without units per em.
  m.unitsPerEm = 0;
  EXPECT_TRUE(ot_preview::LayOutWaterfall(sizes, m, gfx::Rect{10, 100, 110, 400}).empty());
}

// ---------------------------------------------------------------------------
// The panel in its bar

// The active document window: it answers its kind.
class DocumentStub : public ui::Window {
 public:
  intptr_t kind = kGlyphWindowKind;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_GETWINDOWKIND) return ui::LRESULT(kind);
    return DefaultProc(message, wParam, lParam);
  }
};

// The main frame: the registry's fonts, and the active document (WMX_QUERY
// 12), none when `active` is null.
class PreviewMainFrame : public editorstest::RegistryFontsFrame {
 public:
  ui::Window* active = nullptr;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_QUERY && wParam == 12) return reinterpret_cast<ui::LRESULT>(active);
    return RegistryFontsFrame::WindowProc(message, wParam, lParam);
  }
};

class OTPreviewPanel : public editorstest::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    savedOptions_ = *g_Options;
    root_ = folders_.Make("ot-preview-", {"data"});
    Write(root_ / "program" / "data" / "preview.txt", "one\r\n\r\ntwo\n");
    std::snprintf(g_Options->PreviewPointSize, sizeof g_Options->PreviewPointSize, "24, 12-14");
    apptest::RegisterTestClass();
    ASSERT_TRUE(main_.CreateFrame("Main", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                  ui::Rect{0, 0, 700, 500}));
    ui::SetMainWindow(&main_);
    ASSERT_TRUE(document_.Create("SxAppTestWindow", "doc", ui::ws::kPopup, 0,
                                 ui::Rect{0, 0, 10, 10}, nullptr, 0));
    main_.active = &document_;
    fontIndex_ = g_FontRegistry.AddFont(PreviewFont(), "preview.sxf");
    ASSERT_GE(fontIndex_, 0);
    ASSERT_TRUE(
        bar_.Create("Preview", &main_, {400, 260}, true, COTPreviewFrame::kBarId,
                    ui::ws::kChild | ui::ws::kVisible | ui::ws::kClipChildren | ui::cbrs::kBottom));
    bar_.MoveWindow(ui::Rect{0, 0, 420, 280});
    uitest::RunUntilIdle();
  }
  void TearDown() override {
    if (ui::IsWindow(&bar_)) bar_.Destroy();
    if (ui::IsWindow(&document_)) document_.Destroy();
    editorstest::CloseHostAndFonts(main_);
    *g_Options = savedOptions_;
    fs::permissions(root_ / "program" / "data", fs::perms::owner_all, fs::perm_options::add);
    folders_.Restore();
    HeadlessWindowTest::TearDown();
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
  COTPreviewDlg& panel() { return bar_.preview(); }
  FONT* font() { return g_FontRegistry.GetFont(fontIndex_); }
  std::string ComboText() { return panel().GetDlgItemText(COTPreviewDlg::kTextCombo); }
  std::u16string PreviewText() { return std::u16string(panel().preview.text); }
  void Idle() {
    uitest::RunUntilIdle();
    panel().Send(ui::msg::kIdleUpdateCmdUI, 1, 0);
  }
  void Command(int id) { panel().Send(ui::msg::kCommand, ui::WPARAM(id), 0); }
  void Drop(editorstest::DragSourceStub& source, bool ctrl) {
    panel().preview.Send(WMX_DROPSOURCE, 0, reinterpret_cast<ui::LPARAM>(&source));
    std::unique_ptr<editorstest::HeldKeys> held;
    if (ctrl)
      held = std::make_unique<editorstest::HeldKeys>(std::vector<uint32_t>{ui::vk::kControl});
    uitest::RunUntilIdle();
    panel().preview.Send(WMX_DROP, ui::WPARAM(source.kind), reinterpret_cast<ui::LPARAM>(&source));
  }

  PROGRAM_OPTIONS savedOptions_;
  editorstest::TestProgramFolders folders_;
  fs::path root_;
  PreviewMainFrame main_;
  DocumentStub document_;
  int32_t fontIndex_ = -1;
  COTPreviewFrame bar_;
};

TEST_F(OTPreviewPanel, TheBarShowsThePreviewFirstAndAnotherPageOnItsTab) {
  ASSERT_EQ(bar_.pageCount(), 1);
  EXPECT_EQ(bar_.currentPage(), 0);
  EXPECT_EQ(bar_.tabs().GetItemCount(), 1);
  EXPECT_TRUE(panel().IsVisible());
  // The samples of the list, the first shown and set.
  EXPECT_EQ(panel().Samples(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(ComboText(), "one");
  EXPECT_EQ(panel().preview.drawFlags, 0x10);
  EXPECT_EQ(panel().preview.sunkenFrame, 1);
  EXPECT_EQ(panel().preview.openOnDoubleClick, 1);
  EXPECT_EQ(panel().toolbar.GetButtonCount(), 7);

  // A second page, as the anchors page is plugged in.
  static const ui::DialogTemplate pageTemplate = [] {
    ui::DialogTemplate t;
    t.style = ui::ws::kChild | ui::ds::kSetFont;
    t.units = {0, 0, 100, 60};
    return t;
  }();
  ui::RegisterDialogTemplate(res::kProgramModule, 64301, &pageTemplate);
  CPanelDlg anchors(64301, &bar_);
  ASSERT_TRUE(anchors.Create(&bar_));
  std::vector<std::pair<FONT*, int32_t>> heard;
  EXPECT_EQ(
      bar_.AddPage("Anchors", &anchors, [&](FONT* f, int32_t g) { heard.emplace_back(f, g); }), 1);
  EXPECT_FALSE(anchors.IsVisible());
  EXPECT_EQ(bar_.tabs().GetItemCount(), 2);
  // Both pages fill the bar below the tabs.
  EXPECT_EQ(anchors.GetWindowRect(), panel().GetWindowRect());
  ui::Rect tab;
  ASSERT_TRUE(bar_.tabs().GetItemRect(0, &tab));
  EXPECT_EQ(bar_.ScreenToClient(panel().GetWindowRect()).top, tab.Height() + 10);

  // The tab chosen by the user.
  bar_.tabs().SetCurSel(1);
  ui::NotifyHeader header{&bar_.tabs(), COTPreviewFrame::kTabControlId, ui::tcn::kSelChange};
  bar_.Send(ui::msg::kNotify, COTPreviewFrame::kTabControlId,
            reinterpret_cast<ui::LPARAM>(&header));
  EXPECT_EQ(bar_.currentPage(), 1);
  EXPECT_TRUE(anchors.IsVisible());
  EXPECT_FALSE(panel().IsVisible());
  bar_.PreviewGlyphChanged(font(), kB);
  EXPECT_EQ(heard, (std::vector<std::pair<FONT*, int32_t>>{{font(), kB}}));
  bar_.ShowPage(0);
  EXPECT_TRUE(panel().IsVisible());
  anchors.Destroy();
}

TEST_F(OTPreviewPanel, DroppedCellsAndGlyphsBuildTheText) {
  bar_.PreviewSetFont(font(), kA, true);
  editorstest::DragSourceStub source;
  ASSERT_TRUE(source.Create("SxAppTestWindow", "source", ui::ws::kPopup, 0, ui::Rect{0, 0, 10, 10},
                            nullptr, 0));
  source.fontIndex = fontIndex_;
  struct Case {
    const char* name;
    bool ctrl;
    int kind;
    std::vector<int32_t> items;
    const char* text;
  };
  const Case cases[] = {
      {"65 and 66 with Ctrl", true, 2, {65, 66}, "AB"},
      {"then 300", false, 2, {kZedCode}, "AB/Zed"},
      {"then 67", false, 2, {67}, "AB/Zed C"},
      {"the slash", true, 2, {47}, "//"},
      {"a glyph list", false, 3, {kB, kZed}, "///B/Zed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    source.kind = c.kind;
    source.items = c.items;
    Drop(source, c.ctrl);
    EXPECT_EQ(ComboText(), c.text);
    EXPECT_EQ(PreviewText(), metrics_text::Utf8ToUtf16(c.text));
  }
  // The source is used once; another kind or no items change nothing.
  panel().preview.Send(WMX_DROP, 2, reinterpret_cast<ui::LPARAM>(&source));
  source.kind = 5;
  Drop(source, true);
  source.kind = 2;
  source.items.clear();
  Drop(source, true);
  EXPECT_EQ(ComboText(), "///B/Zed");
  EXPECT_EQ(panel().preview.glyphCount, 3);
  source.Destroy();
}

TEST_F(OTPreviewPanel, TheWaterfallFollowsTheActiveWindowKind) {
  bar_.PreviewSetFont(font(), kB, true);
  Idle();
  auto& bar = panel().toolbar;
  EXPECT_TRUE(bar.IsButtonEnabled(COTPreviewDlg::kWaterfallCommand));
  EXPECT_FALSE(bar.IsButtonEnabled(COTPreviewDlg::kPrintCommand));
  EXPECT_TRUE(bar.IsButtonEnabled(COTPreviewDlg::kMetricsCommand));
  Command(COTPreviewDlg::kMetricsCommand);
  EXPECT_EQ(panel().preview.drawFlags, 0x17);
  Command(COTPreviewDlg::kMetricsCommand);
  Command(COTPreviewDlg::kRightToLeftCommand);
  EXPECT_EQ(panel().preview.drawFlags, 0x18);
  Idle();
  EXPECT_TRUE(bar.IsButtonChecked(COTPreviewDlg::kRightToLeftCommand));

  Command(COTPreviewDlg::kWaterfallCommand);
  Idle();
  EXPECT_EQ(panel().preview.waterfallMode, 1);
  EXPECT_TRUE(panel().waterfallWanted());
  EXPECT_TRUE(bar.IsButtonChecked(COTPreviewDlg::kWaterfallCommand));
  EXPECT_TRUE(bar.IsButtonEnabled(COTPreviewDlg::kPrintCommand));
  // "Preview metrics" is disabled and does nothing while it is wanted.
  EXPECT_FALSE(bar.IsButtonEnabled(COTPreviewDlg::kMetricsCommand));
  Command(COTPreviewDlg::kMetricsCommand);
  EXPECT_EQ(panel().preview.drawFlags, 0x18);

  // A font window: off, and the button disabled; a glyph window: on again.
  document_.kind = kFontWindowKind;
  bar_.PreviewSetFont(font(), -1, true);
  Idle();
  EXPECT_EQ(panel().preview.waterfallMode, 0);
  EXPECT_FALSE(bar.IsButtonEnabled(COTPreviewDlg::kWaterfallCommand));
  EXPECT_TRUE(panel().waterfallWanted());
  document_.kind = kGlyphWindowKind;
  bar_.PreviewSetFont(font(), kB, true);
  Idle();
  EXPECT_EQ(panel().preview.waterfallMode, 1);
  // No window at all: off.
  main_.active = nullptr;
  Idle();
  EXPECT_EQ(panel().preview.waterfallMode, 0);
  EXPECT_FALSE(bar.IsButtonEnabled(COTPreviewDlg::kWaterfallCommand));
}

TEST_F(OTPreviewPanel, AChangedGlyphRepaintsOnlyWhenThePreviewShowsIt) {
  bar_.PreviewSetFont(font(), kC, true);
  panel().SetComboText("AB");
  auto other = PreviewFont();
  struct Case {
    const char* name;
    bool waterfall;
    FONT* font;
    int32_t glyph;
    bool repainted;
  };
  const Case cases[] = {
      {"a glyph of the text", false, font(), kB, true},
      {"the current glyph, not in the text", false, font(), kC, false},
      {"the current glyph of the waterfall", true, font(), kC, true},
      {"a glyph of the text under the waterfall", true, font(), kB, true},
      {"another glyph", false, font(), kZed, false},
      {"another font", false, other.get(), kB, false},
      {"the whole font", false, font(), -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel().preview.waterfallMode = c.waterfall ? 1 : 0;
    panel().preview.Update();
    ASSERT_FALSE(panel().preview.HasUpdate());
    bar_.PreviewGlyphChanged(c.font, c.glyph);
    EXPECT_EQ(panel().preview.HasUpdate(), c.repainted);
  }
}

TEST_F(OTPreviewPanel, TheOptionsKeepTheListInTheUsersCopyAndTheSizesInThePreferences) {
  // An installed program's data folder is not the user's to write.
  fs::permissions(root_ / "program" / "data", fs::perms::owner_read | fs::perms::owner_exec);
  panel().SetComboText("cur");
  std::string given;
  std::string sizesAfterReset;
  dialog_host::Script script({[&] {
    auto* dialog = dynamic_cast<COT_PreviewOptions*>(ui::Window::GetActive());
    ASSERT_NE(dialog, nullptr);
    given = dialog->sampleTexts;
    dialog->SetDlgItemText(COT_PreviewOptions::kPointSizes, "9");
    dialog->Send(ui::msg::kCommand, ui::MakeWParam(COT_PreviewOptions::kResetButton, 0), 0);
    sizesAfterReset = dialog->GetDlgItemText(COT_PreviewOptions::kPointSizes);
    dialog->SetDlgItemText(COT_PreviewOptions::kPointSizes, "30, 10-11");
    dialog->SetDlgItemText(COT_PreviewOptions::kSampleTexts, "new\r\ncur");
    dialog->OnOK();
  }});
  panel().OnOptions();
  EXPECT_EQ(given, "cur\r\none\r\ntwo");
  EXPECT_EQ(sizesAfterReset, "24, 12-14");
  EXPECT_EQ(std::string(g_Options->PreviewPointSize), "30, 10-11");
  ASSERT_EQ(panel().preview.sizeCount, 3);
  EXPECT_EQ(std::vector<int>(panel().preview.sizes.get(), panel().preview.sizes.get() + 3),
            (std::vector<int>{10, 11, 30}));
  EXPECT_EQ(Read(root_ / "user" / "data" / "preview.txt"), "new\r\ncur");
  EXPECT_EQ(Read(root_ / "program" / "data" / "preview.txt"), "one\r\n\r\ntwo\n");
  EXPECT_EQ(panel().Samples(), (std::vector<std::string>{"new", "cur"}));
}

TEST_F(OTPreviewPanel, TheComboTextGoesToTheOptionsEscapedUnderUnicodeStrings) {
  struct Case {
    int unicodeStrings;
    const char* escaped;
  };
  const Case cases[] = {{1, "A\\042f"}, {0, "A?"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unicodeStrings);
    g_Options->UnicodeStrings = c.unicodeStrings;
    panel().SetDlgItemText(COTPreviewDlg::kTextCombo, "A\xD0\xAF");
    EXPECT_EQ(panel().EscapedComboText(), c.escaped);
  }
  // Typed text reaches the preview as characters under the preference.
  g_Options->UnicodeStrings = 1;
  panel().SetComboText("A\\042F");
  panel().Send(ui::msg::kCommand, ui::MakeWParam(COTPreviewDlg::kTextCombo, ui::cbn::kEditChange),
               reinterpret_cast<ui::LPARAM>(panel().textCombo()));
  EXPECT_EQ(PreviewText(), u"A\\042F");
  // A chosen sample is the preview's text.
  panel().textCombo()->SetCurSel(1);
  panel().Send(ui::msg::kCommand, ui::MakeWParam(COTPreviewDlg::kTextCombo, ui::cbn::kSelChange),
               reinterpret_cast<ui::LPARAM>(panel().textCombo()));
  EXPECT_EQ(PreviewText(), u"two");
}

TEST_F(OTPreviewPanel, AListThatCannotBeWrittenIsToldAndKept) {
  fs::permissions(root_ / "program" / "data", fs::perms::owner_read | fs::perms::owner_exec);
  // The user's copy's place is taken by a folder.
  fs::create_directories(root_ / "user" / "data" / "preview.txt" / "taken");
  std::vector<std::string> told;
  uitest::SetMessageBoxAnswerer([&](const std::string& text, const std::string&, uint32_t) {
    told.push_back(text);
    return ui::dlgid::kOk;
  });
  EXPECT_FALSE(panel().SaveSampleTexts("three\r\nfour"));
  uitest::SetMessageBoxAnswerer(nullptr);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("could not be written"), std::string::npos) << told[0];
  EXPECT_EQ(panel().Samples(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(Read(root_ / "program" / "data" / "preview.txt"), "one\r\n\r\ntwo\n");
}

TEST_F(OTPreviewPanel, TheSampleListStopsAtTheCapAndAMissingFileKeepsTheText) {
  // A list of absurd length, in the user's copy (read first): the combo
  // takes the first lines up to the cap, as the metrics window's box does.
  std::string many;
  for (int i = 0; i <= sample_texts::kMaxSamples; ++i)
    many += "t" + std::to_string(i) + "\n";
  Write(root_ / "user" / "data" / "preview.txt", many);
  panel().LoadSampleTexts();
  const std::vector<std::string> samples = panel().Samples();
  ASSERT_EQ(samples.size(), size_t(sample_texts::kMaxSamples));
  EXPECT_EQ(samples.front(), "t0");
  EXPECT_EQ(samples.back(), "t" + std::to_string(sample_texts::kMaxSamples - 1));
  EXPECT_EQ(ComboText(), "t0");

  // With neither copy the list empties and the text shown stays.
  panel().SetComboText("kept");
  fs::remove(root_ / "user" / "data" / "preview.txt");
  fs::remove(root_ / "program" / "data" / "preview.txt");
  panel().LoadSampleTexts();
  EXPECT_TRUE(panel().Samples().empty());
  EXPECT_EQ(ComboText(), "kept");
}

// ---------------------------------------------------------------------------
// The printout

bool HavePoppler() {
  return uitest::ProgramAvailable("pdftotext") && uitest::ProgramAvailable("pdftoppm");
}

std::string RunForOutput(const std::vector<std::string>& command) {
  uitest::ChildProcess child;
  child.Start(command);
  const uitest::ChildResult result = child.Wait();
  EXPECT_EQ(result.exitCode, 0) << command.front();
  return std::string(result.output.begin(), result.output.end());
}

struct GrayPage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  int At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
// The page at 100 dots per inch in grey: a third of the printer's 300.
GrayPage RenderGray(const std::string& pdf, const std::string& stem) {
  GrayPage page;
  RunForOutput({"pdftoppm", "-r", "100", "-gray", "-singlefile", pdf, stem});
  std::ifstream in(stem + ".pgm", std::ios::binary);
  std::string magic;
  int maximum = 0;
  in >> magic >> page.width >> page.height >> maximum;
  if (magic != "P5" || page.width <= 0 || page.height <= 0) return GrayPage{};
  in.get();
  page.pixels.resize(size_t(page.width) * size_t(page.height));
  in.read(reinterpret_cast<char*>(page.pixels.data()), std::streamsize(page.pixels.size()));
  return page;
}

TEST_F(OTPreviewPanel, TheWaterfallPrintsTheHeaderBandAndTheGlyphRows) {
  if (!HavePoppler()) GTEST_SKIP() << "needs poppler-utils (pdftotext, pdftoppm)";
  uitest::SetWallClock(1700000000);
  const std::string pdf = (root_ / "waterfall.pdf").string();
  ui::SetPrintDialogPresenter([pdf](ui::PrintDialogData& data) {
    data.settings.outputFile = pdf;
    return true;
  });
  bar_.PreviewSetFont(font(), kB, true);
  Command(COTPreviewDlg::kWaterfallCommand);
  CSamplePrint print(&panel());
  print.SetItemCount(1);
  ASSERT_TRUE(print.PrintSinglePage(&main_));
  ui::SetPrintDialogPresenter(nullptr);
  ASSERT_TRUE(fs::exists(pdf));

  const std::string text = RunForOutput({"pdftotext", "-layout", pdf, "-"});
  for (const char* line : {"SERIVOX WATERFALL PRINTOUT", "Font: Preview Sans", "Glyph name: B",
                           "Ranges: 24, 12-14", "Page 1/1"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

  // Four sizes on one row, each at its pen position.
  const auto& placed = print.placed();
  ASSERT_EQ(placed.size(), 4u);
  EXPECT_EQ(placed[0].size, 12);
  EXPECT_EQ(placed[3].size, 24);
  for (size_t i = 1; i < placed.size(); ++i)
    EXPECT_EQ(placed[i].x, placed[i - 1].x + placed[i - 1].advance);

  const GrayPage page = RenderGray(pdf, (root_ / "waterfall").string());
  ASSERT_GT(page.width, 0);
  // Printer pixels (300 per inch) to the rendering's (100).
  auto at = [&](double x, double y) { return page.At(int(x / 3), int(y / 3)); };
  // The band: black across the header's top, white text inside it aside.
  const double bandY = print.page.top + print.height9 / 4.0;
  EXPECT_LT(at(print.page.left + 12, bandY), 64);
  EXPECT_LT(at(print.page.right - 4, bandY), 64);
  // Above the band, the margin is white.
  EXPECT_GT(at(print.page.left + 2, print.page.top - 12), 192);
  // Each square glyph is black in its middle and white just past its right
  // side (the square spans 100 to 450 of 550 units).
  for (const ot_preview::WATERFALLGLYPH& g : placed) {
    SCOPED_TRACE(g.size);
    const double middleX = g.x + 275 * g.xScale;
    const double middleY = g.baseline - 350 * g.yScale;
    EXPECT_LT(at(middleX, middleY), 64);
    EXPECT_GT(at(g.x + 520 * g.xScale, middleY), 192);
  }
}

}  // namespace ot_preview_panel_test
