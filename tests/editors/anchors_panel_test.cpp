// The Anchors page headless, under a stand-in main frame whose active
// window is a stand-in glyph window: the anchor matching rules, the lists
// the page fills for a glyph (order, selection, the first ten checked, the
// name kept from glyph to glyph), what the preview is handed, Add anchor
// with its undo point and notices, the toolbar's states and the layout.
// The "Convert OpenType Kerning" dialog is here too: it keeps its choice
// for the run.
#include "editors/anchors_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "editors/opentype_kerning_dialog.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otglyphinfo.h"
#include "model/program_options.h"
#include "platform/controls_lists.h"
#include "platform/window_testing.h"
#include "support/dialog_host.h"

namespace {

namespace anchors_panel_test {

namespace uitest = ui::testing;
using editorstest::MessagesOf;
using editorstest::SentMessage;

// A table row for one anchor; AddGlyph turns it into a real OTANCHOR.
struct Anchor {
  const char* name;
  int16_t x, y;
};

// Appends a glyph to the font, so its index is the glyph count before the call and the order of
// calls fixes every index the tests use. With `withData` false the glyph keeps a null `otData` and
// `anchors` is ignored, which differs from a glyph that has data but an empty anchor list. The
// returned pointer is for looking at and filling the glyph; no caller here deletes it.
GLYPH* AddGlyph(FONT& font, const std::string& name, const std::vector<Anchor>& anchors,
                bool withData = true) {
  auto* g = new GLYPH(1);
  g->SetName(name.c_str());
  if (withData) {
    g->otData = std::make_unique<OTGLYPHINFO>();
    for (const Anchor& a : anchors) {
      OTANCHOR anchor;
      anchor.SetName(a.name);
      anchor.x.value = a.x;
      anchor.y.value = a.y;
      g->otData->anchors.Append(&anchor, 1);
    }
  }
  // The font's array holds glyph pointers, so the address passed is that of the pointer `g`, not
  // of the glyph.
  font.glyphs.Append(&g, 1);
  return g;
}

// Names come in stored order, not in the sorted order the page's box shows. A glyph without
// OpenType data gives an empty list rather than a failure.
std::vector<std::string> AnchorNames(const GLYPH* g) {
  std::vector<std::string> names;
  if (g->otData)
    for (const OTANCHOR& a : g->otData->anchors)
      names.emplace_back(a.name);
  return names;
}

// The glyphs of the rules' table and the page's first cases:
//   0 "a"          top, bottom          (a base)
//   1 "acutecomb"  _top2                (a mark above)
//   2 "cedilla"    _bottom              (a mark below)
//   3 "dotbelow"   _bottom1
//   4 "A"          top1
//   5 "B"          topx, top            (topx never matches "top")
//   6 "C"          _top                 (a mark: does not join a mark)
//   7 "space"      no OpenType data
//   8 "o"          bottom, top, zzz
std::unique_ptr<FONT> FixtureFont() {
  auto font = std::make_unique<FONT>(0);
  // "top" is stored before "bottom", against the alphabet, so that a row of the sorted box and an
  // index into the stored anchors differ and a test can tell them apart.
  AddGlyph(*font, "a", {{"top", 250, 500}, {"bottom", 250, 0}});
  AddGlyph(*font, "acutecomb", {{"_top2", 0, 500}});
  AddGlyph(*font, "cedilla", {{"_bottom", 0, 0}});
  AddGlyph(*font, "dotbelow", {{"_bottom1", 0, -50}});
  AddGlyph(*font, "A", {{"top1", 300, 700}});
  AddGlyph(*font, "B", {{"topx", 1, 1}, {"top", 300, 700}});
  AddGlyph(*font, "C", {{"_top", 300, 700}});
  AddGlyph(*font, "space", {}, false);
  AddGlyph(*font, "o", {{"bottom", 250, 0}, {"top", 250, 480}, {"zzz", 9, 9}});
  return font;
}

// The glyph window: its kind, font and glyph.
class GlyphWindowStub : public ui::Window {
 public:
  // A test can change the kind to pose as another sort of window, such as a font window.
  intptr_t kind = kGlyphWindowKind;
  FONT* font = nullptr;
  // -1 stands for a glyph window that shows no glyph.
  int32_t glyph = -1;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_GETWINDOWKIND) return kind;
    // The font is handed out for wParam 1 only; a request with another value gets 0, as if there
    // were no font.
    if (message == WMX_GETFONT) return wParam == 1 ? reinterpret_cast<ui::LRESULT>(font) : 0;
    if (message == WMX_GETGLYPH) return glyph;
    return DefaultProc(message, wParam, lParam);
  }
};

// The main frame: answers the active window (WMX_QUERY 12) and records the
// messages the page sends.
class AnchorsMainFrame : public ui::Window {
 public:
  ui::Window* active = nullptr;
  std::vector<SentMessage> sent;
  // The query for the active window is answered first, so it never reaches the record. The next
  // 100 message numbers from WMX_BEFOREGLYPHCHANGE on are stored in the order they arrive and
  // answered with 0, which lets a test compare both the content and the sequence of what the page
  // sent.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // With no active window this answers 0, which the page sees as a null window.
    if (message == WMX_QUERY && wParam == 12) return reinterpret_cast<ui::LRESULT>(active);
    if (message >= WMX_BEFOREGLYPHCHANGE && message < WMX_BEFOREGLYPHCHANGE + 100) {
      sent.push_back({message, wParam, lParam});
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
};

// Holds a visible main frame, a glyph window that is not yet reported as active, the nine-glyph
// font and a shown page that has no glyph yet. Tests call SetGlyph themselves, or set
// `main_.active` when the page has to find a glyph window.
class AnchorsPanelTest : public editorstest::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    // Dialog templates are measured in units derived from the font, so fixed base units must be in
    // force before the page is created for its layout to be the same on each run.
    uitest::SetDialogBaseUnits({6, 13});
    apptest::RegisterTestClass();
    ASSERT_TRUE(main_.Create("SxAppTestWindow", "Main",
                             ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                             ui::Rect{0, 0, 500, 400}, nullptr, 0));
    ASSERT_TRUE(glyphWindow_.Create("SxAppTestWindow", "Glyph", ui::ws::kOverlappedWindow, 0,
                                    ui::Rect{0, 0, 100, 100}, nullptr, 0));
    font_ = FixtureFont();
    page_ = std::make_unique<COTAnchorsDlg>();
    // The frame is set before Create, so the page already knows whom to ask and notify while it
    // builds its controls.
    page_->mainFrame = &main_;
    ASSERT_TRUE(page_->Create(&main_));
    page_->MoveWindow(ui::Rect{0, 0, 420, 300});
    page_->Show(ui::sw::kShow);
    uitest::RunUntilIdle();
  }
  void TearDown() override {
    // The page goes first: it is a child of `main_`, and its preview may still point into `font_`,
    // which lives until the fixture itself is destroyed.
    page_.reset();
    // TearDown also runs after a failed assertion in SetUp, when one or both windows may not have
    // been created; hence the checks.
    if (ui::IsWindow(&glyphWindow_)) glyphWindow_.Destroy();
    if (ui::IsWindow(&main_)) main_.Destroy();
    HeadlessWindowTest::TearDown();
  }

  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    ui::ComboBox* box = page_->AnchorBox();
    for (int i = 0; i < box->GetCount(); ++i)
      texts.push_back(box->GetLBText(i));
    return texts;
  }
  std::vector<std::string> ListTexts() {
    std::vector<std::string> texts;
    ui::CheckListBox* list = page_->GlyphList();
    for (int i = 0; i < list->GetCount(); ++i)
      texts.push_back(list->GetItemText(i));
    return texts;
  }
  // One entry for each row, 1 for checked and 0 for unchecked, in the order ListTexts gives the
  // names.
  std::vector<int> ListChecks() {
    std::vector<int> checks;
    ui::CheckListBox* list = page_->GlyphList();
    for (int i = 0; i < list->GetCount(); ++i)
      checks.push_back(list->GetCheck(i));
    return checks;
  }
  // The glyph indices handed to the preview, not list rows. Only the first `glyphCount` entries of
  // `glyphRun` are read, as that count says how much of the run is in use.
  std::vector<int32_t> PreviewGlyphs() {
    std::vector<int32_t> glyphs;
    for (int i = 0; i < page_->preview.glyphCount; ++i)
      glyphs.push_back(page_->preview.glyphRun[i].glyph);
    return glyphs;
  }
  // The user picks a row of the anchor box.
  void ChooseAnchor(const std::string& text) {
    ui::ComboBox* box = page_->AnchorBox();
    const int row = box->FindStringExact(-1, text);
    // The search starts at -1, meaning before the first row, and takes whole names only, so "top"
    // does not stop at "top1". A failed assertion here leaves just this helper; the calling test
    // goes on.
    ASSERT_GE(row, 0) << text;
    box->SetCurSel(row);
    // Setting the selection from code sends no notification, so the command a user's pick would
    // cause is sent by hand. Without it the page would keep the list and preview of the previous
    // anchor.
    page_->Send(ui::msg::kCommand, ui::MakeWParam(COTAnchorsDlg::kAnchorBox, ui::cbn::kSelChange),
                reinterpret_cast<ui::LPARAM>(box));
  }
  // Button states are refreshed by the idle update message, so tests send it before they read
  // whether a button is enabled or checked.
  void UpdateButtons() { page_->Send(ui::msg::kIdleUpdateCmdUI, 1, 0); }

  // Members are destroyed in reverse order, so the page, declared last, goes before the font and
  // the windows it refers to.
  AnchorsMainFrame main_;
  GlyphWindowStub glyphWindow_;
  std::unique_ptr<FONT> font_;
  std::unique_ptr<COTAnchorsDlg> page_;
};

}  // namespace anchors_panel_test

using namespace anchors_panel_test;

// ---------------------------------------------------------------------------
// The rules.

TEST(AnchorsPanelRules, TheMatchingNameTurnsMarkAndBaseAndDropsTheNumber) {
  // The leading underscore is removed if present and added if not, and digits are dropped from the
  // end only. So "_top2" becomes "top2" and then "top", "top12" becomes "_top", and "a1b2" keeps
  // its inner 1 as "_a1b". A name of digits alone leaves nothing but the underscore, or nothing at
  // all for "_42".
  struct Case {
    const char* name;
    const char* match;
  } cases[] = {
      {"_top2", "top"}, {"_top", "top"}, {"top", "_top"}, {"top12", "_top"}, {"bottom", "_bottom"},
      {"_", ""},        {"_42", ""},     {"", "_"},       {"7", "_"},        {"a1b2", "_a1b"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchingAnchorName(c.name), c.match) << c.name;
}

TEST(AnchorsPanelRules, GlyphsJoiningAnAnchorInIndexOrderWithoutTheCurrentOne) {
  const auto font = FixtureFont();
  // Numbers are ignored on both sides. "_top2" looks for "top", which glyphs 0, 5 and 8 have as it
  // stands and glyph 4 has as "top1". Glyph 5 lists "topx" first, so the search must go past an
  // anchor that does not match. "_" turns into an empty name and joins nothing, and "zzz" would
  // need a "_zzz" that no glyph has.
  struct Case {
    const char* name;
    int32_t current;
    std::vector<int32_t> glyphs;
  } cases[] = {
      // a mark's _top2 joins top, top1, top2 ... of the bases, not topx
      {"_top2", 1, {0, 4, 5, 8}},
      // a base's bottom joins _bottom and _bottom1
      {"bottom", 0, {2, 3}},
      // the current glyph is left out even when it would match
      {"top", 0, {1, 6}},
      {"top", 6, {1}},
      {"_", 0, {}},
      {"zzz", 8, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GlyphsWithMatchingAnchor(font.get(), c.current, c.name), c.glyphs)
        << c.name << " on " << c.current;
  // A null font gives an empty result instead of being read.
  EXPECT_TRUE(GlyphsWithMatchingAnchor(nullptr, 0, "top").empty());
}

TEST(AnchorsPanelRules, ANewAnchorIsNumberedAndPlacedByTheAnchorsBefore) {
  FONT font(0);
  GLYPH* bare = AddGlyph(font, "bare", {}, false);
  // The return value is the new anchor's index. A glyph without OpenType data gets it created on
  // the way.
  EXPECT_EQ(AppendNewAnchor(bare), 0);
  ASSERT_NE(bare->otData, nullptr);
  EXPECT_EQ(AnchorNames(bare), std::vector<std::string>{"anchor0"});
  // The place follows from the count of anchors already there: x is 100 times the count plus one,
  // y stays 200. The first anchor lands at 100, the second at 200.
  EXPECT_EQ(bare->otData->anchors.data()[0].x.value, 100);
  EXPECT_EQ(bare->otData->anchors.data()[0].y.value, 200);
  EXPECT_EQ(AppendNewAnchor(bare), 1);
  EXPECT_EQ(bare->otData->anchors.data()[1].x.value, 200);

  // Past the 16-bit coordinates there is no next place.
  GLYPH* full = AddGlyph(font, "full", {});
  OTANCHOR filler;
  // With 327 anchors the next x would be 100 * 328 = 32800, above the 32767 a 16-bit coordinate
  // can hold. Only the count matters, so the fillers need no names or positions.
  for (int i = 0; i < 327; ++i)
    full->otData->anchors.Append(&filler, 1);
  EXPECT_FALSE(CanAppendNewAnchor(full));
  // A refused append returns -1 and leaves the count as it was.
  EXPECT_EQ(AppendNewAnchor(full), -1);
  EXPECT_EQ(full->otData->anchors.Count(), 327);
  // Taking one away leaves 326, whose next x is 100 * 327 = 32700: the last place that still fits.
  full->otData->anchors.RemoveAt(326, 1);
  EXPECT_TRUE(CanAppendNewAnchor(full));
  EXPECT_EQ(AppendNewAnchor(full), 326);
  EXPECT_EQ(full->otData->anchors.data()[326].x.value, 32700);
  EXPECT_FALSE(CanAppendNewAnchor(nullptr));
  EXPECT_EQ(AppendNewAnchor(nullptr), -1);
}

// ---------------------------------------------------------------------------
// The page.

TEST_F(AnchorsPanelTest, AGlyphsAnchorsAreListedSortedAndTheFirstShowsItsGlyphs) {
  page_->SetGlyph(font_.get(), 0, false);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"bottom", "top"}));
  EXPECT_EQ(page_->anchorRow(), 0);
  EXPECT_EQ(page_->AnchorBox()->GetCurSel(), 0);
  // Row 0 of the sorted box is "bottom", yet SelectedAnchor gives 1, the index in the glyph's
  // stored order. The preview's `anchorIndex` uses the same stored index.
  EXPECT_EQ(page_->SelectedAnchor(), 1);  // "bottom" is the glyph's second anchor
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"cedilla", "dotbelow"}));
  EXPECT_EQ(ListChecks(), (std::vector<int>{1, 1}));
  // The preview: the checked glyphs joined to glyph 0 at its anchor 1.
  EXPECT_EQ(PreviewGlyphs(), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(page_->preview.currentGlyph, 0);
  EXPECT_EQ(page_->preview.anchorIndex, 1);
  EXPECT_EQ(page_->preview.font, font_.get());
  EXPECT_NE(page_->preview.anchorMode, 0);

  // Another anchor chosen: its glyphs, and the preview with them.
  ChooseAnchor("top");
  EXPECT_EQ(page_->anchorRow(), 1);
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"acutecomb", "C"}));
  EXPECT_EQ(PreviewGlyphs(), (std::vector<int32_t>{1, 6}));
  // "top" is row 1 in the box but the first anchor stored, hence 0.
  EXPECT_EQ(page_->preview.anchorIndex, 0);

  // A mark's _top2 lists the bases with top, top1, top2 ...
  page_->SetGlyph(font_.get(), 1, false);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"_top2"});
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"a", "A", "B", "o"}));

  // A row unchecked by the user leaves the preview.
  ui::CheckListBox* list = page_->GlyphList();
  // Row 1 is "A", glyph 4, so the preview goes from 0, 4, 5, 8 to 0, 5, 8. As with the box, a
  // check set from code needs its command sent afterwards.
  list->SetCheck(1, 0);
  page_->Send(ui::msg::kCommand, ui::MakeWParam(COTAnchorsDlg::kGlyphList, ui::clb::kCheckChange),
              reinterpret_cast<ui::LPARAM>(list));
  EXPECT_EQ(PreviewGlyphs(), (std::vector<int32_t>{0, 5, 8}));
}

TEST_F(AnchorsPanelTest, NoFontNoGlyphOrNoOpenTypeDataShowEmptyLists) {
  struct Case {
    const char* name;
    bool font;
    int32_t glyph;
  } cases[] = {
      {"no font", false, 0},
      {"no glyph", true, -1},
      {"a glyph past the end", true, 99},
      {"no OpenType data", true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a filled page, so the empty lists that follow show that the old
    // content was cleared and not merely that nothing was ever loaded.
    page_->SetGlyph(font_.get(), 0, false);
    ASSERT_FALSE(BoxTexts().empty());
    page_->SetGlyph(c.font ? font_.get() : nullptr, c.glyph, false);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(page_->anchorRow(), -1);
    EXPECT_EQ(page_->SelectedAnchor(), -1);
    EXPECT_TRUE(ListTexts().empty());
    EXPECT_TRUE(PreviewGlyphs().empty());
    // -1 tells the preview that there is no anchor, as 0 would mean the first one.
    EXPECT_EQ(page_->preview.anchorIndex, -1);
  }
}

TEST_F(AnchorsPanelTest, TheChosenAnchorNameIsKeptFromGlyphToGlyph) {
  page_->SetGlyph(font_.get(), 0, false);
  ChooseAnchor("top");
  // "o" lists bottom, top, zzz: top stays chosen there.
  page_->SetGlyph(font_.get(), 8, false);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"bottom", "top", "zzz"}));
  EXPECT_EQ(page_->anchorRow(), 1);
  EXPECT_EQ(page_->anchorName(), "top");
  EXPECT_EQ(page_->SelectedAnchor(), 1);
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"acutecomb", "C"}));

  // A glyph without that name shows its first anchor, and the name it
  // leaves with is that one.
  page_->SetGlyph(font_.get(), 4, false);
  // Glyph 4 has only "top1". The kept name is looked up as a whole, without the number rule used
  // for joining, so "top" does not find it and the first row is taken.
  EXPECT_EQ(page_->anchorRow(), 0);
  EXPECT_EQ(page_->AnchorBox()->GetLBText(0), "top1");
  page_->SetGlyph(font_.get(), 8, false);
  // "o" has no "top1", so row 0 is shown while the kept name is still "top1". The fallback row
  // does not replace the name at once.
  EXPECT_EQ(page_->anchorName(), "top1");
  EXPECT_EQ(page_->anchorRow(), 0);
}

TEST_F(AnchorsPanelTest, FourteenMatchesAreListedTheFirstTenChecked) {
  FONT font(0);
  AddGlyph(font, "mark", {{"_top", 0, 0}});
  // Odd bases carry "top" and even ones "top3"; both join the mark's "_top", so all 14 are listed.
  for (int i = 0; i < 14; ++i)
    AddGlyph(font, "base" + std::to_string(i), {{i % 2 ? "top" : "top3", 100, 500}});
  page_->SetGlyph(&font, 0, false);
  ASSERT_EQ(ListTexts().size(), 14u);
  EXPECT_EQ(ListTexts().front(), "base0");
  EXPECT_EQ(ListTexts().back(), "base13");
  const std::vector<int> checks = ListChecks();
  EXPECT_EQ(std::vector<int>(checks.begin(), checks.begin() + 10), std::vector<int>(10, 1));
  EXPECT_EQ(std::vector<int>(checks.begin() + 10, checks.end()), std::vector<int>(4, 0));
  // The mark is glyph 0, so the ten checked rows 0 to 9 are glyphs 1 to 10.
  EXPECT_EQ(PreviewGlyphs(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(AnchorsPanelTest, AtMost512CheckedGlyphsGoToThePreview) {
  FONT font(0);
  AddGlyph(font, "mark", {{"_top", 0, 0}});
  for (int i = 0; i < 520; ++i)
    AddGlyph(font, "b" + std::to_string(i), {{"top", 100, 500}});
  page_->SetGlyph(&font, 0, false);
  ui::CheckListBox* list = page_->GlyphList();
  ASSERT_EQ(list->GetCount(), 520);
  // Only ten rows are checked after SetGlyph, so all are checked here, and a single command
  // afterwards makes the page rebuild the preview's run once.
  for (int i = 0; i < 520; ++i)
    list->SetCheck(i, 1);
  page_->Send(ui::msg::kCommand, ui::MakeWParam(COTAnchorsDlg::kGlyphList, ui::clb::kCheckChange),
              reinterpret_cast<ui::LPARAM>(list));
  const std::vector<int32_t> shown = PreviewGlyphs();
  // Of 520 checked rows the first 512 are kept in list order, glyphs 1 to 512, and the last eight
  // are left out.
  ASSERT_EQ(shown.size(), 512u);
  EXPECT_EQ(shown.front(), 1);
  EXPECT_EQ(shown.back(), 512);
}

TEST_F(AnchorsPanelTest, AddAnchorPutsTheNextAnchorOnTheActiveGlyphWindowsGlyph) {
  // The new name and x follow from the anchors present: "o" has three, giving "anchor3" at 100 * 4
  // = 400, and "space" has none, giving "anchor0" at 100. `showsAnchors` is true where the paint
  // style lacks the 0x800000 bit, so the page has to ask for it.
  struct Case {
    const char* name;
    int32_t glyph;
    uint32_t paintStyle;
    const char* newName;
    int16_t x;
    bool showsAnchors;
  } cases[] = {
      // "o" has three anchors: anchor3 at (400, 200); anchors not shown yet
      {"three anchors, anchors hidden", 8, 0x000051, "anchor3", 400, true},
      {"no OpenType data, anchors shown", 7, 0x800051, "anchor0", 100, false},
  };
  // The options are shared by the whole program, so the style is put back at the end of the test.
  const uint32_t savedStyle = uint32_t(g_Options->PaintStyleEx);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Options->PaintStyleEx = int32_t(c.paintStyle);
    glyphWindow_.font = font_.get();
    glyphWindow_.glyph = c.glyph;
    // SetGlyph is not called in this test: the page adds to the glyph of the active glyph window,
    // whatever it displays itself.
    main_.active = &glyphWindow_;
    main_.sent.clear();
    UpdateButtons();
    EXPECT_TRUE(page_->toolbar.IsButtonEnabled(COTAnchorsDlg::kAddAnchor));
    page_->Send(ui::msg::kCommand, COTAnchorsDlg::kAddAnchor, 0);

    const GLYPH* g = font_->GetGlyph(c.glyph);
    ASSERT_NE(g->otData, nullptr);
    const OTANCHOR& added = g->otData->anchors.data()[g->otData->anchors.Count() - 1];
    EXPECT_STREQ(added.name, c.newName);
    EXPECT_EQ(added.x.value, c.x);
    EXPECT_EQ(added.y.value, 200);

    // The notice before the change has to come first, since it marks the undo point and must see
    // the glyph without the new anchor.
    std::vector<SentMessage> expected = {{WMX_BEFOREGLYPHCHANGE, ui::WPARAM(c.glyph), 102}};
    // Hidden anchors are switched on by adding the bit to the current style: 0x000051 becomes
    // 0x800051. When the bit is already set no such command is sent.
    if (c.showsAnchors)
      expected.push_back({WMX_UICOMMAND, 16, ui::LPARAM(c.paintStyle | 0x800000)});
    expected.push_back(
        {WMX_FONTGLYPHCHANGED, ui::WPARAM(c.glyph), reinterpret_cast<ui::LPARAM>(font_.get())});
    expected.push_back({WMX_REQUEST, 2015, reinterpret_cast<ui::LPARAM>(&glyphWindow_)});
    // The lists are compared whole, so an extra, missing or misplaced message fails the test.
    EXPECT_EQ(main_.sent, expected);
  }
  g_Options->PaintStyleEx = int32_t(savedStyle);
}

TEST_F(AnchorsPanelTest, AddAnchorDoesNothingWithoutAGlyphWindowAGlyphOrAPlace) {
  // The button's state depends on the kind of the active window alone. The last two cases
  // therefore have an enabled button, and it is AddAnchor itself that must find there is nothing
  // it can do.
  struct Case {
    const char* name;
    bool active;
    intptr_t kind;
    int32_t glyph;
    bool enabled;
  } cases[] = {
      {"no active window", false, kGlyphWindowKind, 0, false},
      {"a font window", true, kFontWindowKind, 0, false},
      {"a glyph window on no glyph", true, kGlyphWindowKind, -1, true},
      {"a glyph with no place for another anchor", true, kGlyphWindowKind, 9, true},
  };
  // The fixture's glyphs are 0 to 8, so this one is glyph 9, the index used in the last case.
  GLYPH* full = AddGlyph(*font_, "full", {});
  OTANCHOR filler;
  for (int i = 0; i < 327; ++i)
    full->otData->anchors.Append(&filler, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glyphWindow_.kind = c.kind;
    glyphWindow_.font = font_.get();
    glyphWindow_.glyph = c.glyph;
    main_.active = c.active ? &glyphWindow_ : nullptr;
    main_.sent.clear();
    UpdateButtons();
    EXPECT_EQ(page_->toolbar.IsButtonEnabled(COTAnchorsDlg::kAddAnchor), c.enabled);
    // Called directly, because the method must hold back by itself even where the button is
    // disabled.
    page_->AddAnchor();
    // No message at all also means no undo point for a change that did not take place.
    EXPECT_TRUE(main_.sent.empty());
    EXPECT_EQ(AnchorNames(font_->GetGlyph(0)), (std::vector<std::string>{"top", "bottom"}));
    EXPECT_EQ(full->otData->anchors.Count(), 327);
  }
}

TEST_F(AnchorsPanelTest, RightToLeftFlipsThePreviewAndADoubleClickGoesToTheGlyph) {
  // No glyph has been given to the page yet, so there is nothing to flip and the button is
  // disabled.
  UpdateButtons();
  EXPECT_FALSE(page_->toolbar.IsButtonEnabled(COTAnchorsDlg::kRightToLeft));
  page_->SetGlyph(font_.get(), 0, false);
  UpdateButtons();
  EXPECT_TRUE(page_->toolbar.IsButtonEnabled(COTAnchorsDlg::kRightToLeft));
  EXPECT_FALSE(page_->toolbar.IsButtonChecked(COTAnchorsDlg::kRightToLeft));
  page_->Send(ui::msg::kCommand, COTAnchorsDlg::kRightToLeft, 0);
  UpdateButtons();
  // The button toggles bit 8 of the preview's draw flags, and its checked state is seen after the
  // next idle update.
  EXPECT_EQ(page_->preview.drawFlags & 8, 8);
  EXPECT_TRUE(page_->toolbar.IsButtonChecked(COTAnchorsDlg::kRightToLeft));
  page_->Send(ui::msg::kCommand, COTAnchorsDlg::kRightToLeft, 0);
  EXPECT_EQ(page_->preview.drawFlags & 8, 0);

  ui::CheckListBox* list = page_->GlyphList();
  // With "a" loaded the list shows the glyphs for "bottom": cedilla and dotbelow. Row 1 is
  // dotbelow, so the message must carry its glyph index 3 and not the row.
  list->SetCurSel(1);
  main_.sent.clear();
  page_->Send(ui::msg::kCommand, ui::MakeWParam(COTAnchorsDlg::kGlyphList, ui::lbn::kDblClk),
              reinterpret_cast<ui::LPARAM>(list));
  EXPECT_EQ(MessagesOf(main_.sent, WMX_GOTOGLYPH),
            (std::vector<SentMessage>{{WMX_GOTOGLYPH, 3, 0}}));
}

TEST_F(AnchorsPanelTest, AChangedGlyphRepaintsThePreviewOnlyWhenItShowsIt) {
  page_->SetGlyph(font_.get(), 0, false);  // "a" with cedilla and dotbelow at its bottom
  FONT other(0);
  // "Another font" uses glyph index 0 as well, which shows that the font is compared along with
  // the index. Glyph 5 belongs to the right font but is neither the current glyph nor joined to
  // its "bottom".
  struct Case {
    const char* name;
    FONT* font;
    int32_t glyph;
    bool shown;
    bool repaints;
  } cases[] = {
      {"the current glyph", font_.get(), 0, true, true},
      {"a glyph joined to it", font_.get(), 3, true, true},
      {"another glyph", font_.get(), 5, true, false},
      {"another font", &other, 0, true, false},
      {"no font", nullptr, 0, true, false},
      {"the page hidden", font_.get(), 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    page_->Show(c.shown ? ui::sw::kShow : ui::sw::kHide);
    // Showing or hiding the page can leave areas waiting to be painted. They are flushed first, so
    // whatever is pending after GlyphChanged was caused by that call.
    page_->preview.Update();
    ASSERT_TRUE(page_->preview.GetUpdateRegion().empty());
    page_->GlyphChanged(c.font, c.glyph);
    EXPECT_EQ(!page_->preview.GetUpdateRegion().empty(), c.repaints);
  }
}

TEST_F(AnchorsPanelTest, ThePreviewAndTheListFollowThePagesSize) {
  // The second size is larger in both directions, so a layout computed once and never again would
  // fail on the second pass.
  for (const ui::Rect& size : {ui::Rect{0, 0, 420, 300}, ui::Rect{0, 0, 600, 380}}) {
    page_->MoveWindow(size);
    const ui::Rect client = page_->GetClientRect();
    // Window rectangles are in screen coordinates; they are brought into the page's own so that
    // they can be compared with its client area.
    const ui::Rect box = page_->ScreenToClient(page_->AnchorBox()->GetWindowRect());
    const ui::Rect bar = page_->ScreenToClient(page_->toolbar.GetWindowRect());
    const ui::Rect preview = page_->ScreenToClient(page_->preview.GetWindowRect());
    const ui::Rect list = page_->ScreenToClient(page_->GlyphList()->GetWindowRect());
    EXPECT_EQ(bar.left, box.right + 4);
    EXPECT_GT(bar.Width(), 0);
    EXPECT_EQ(preview.right, client.right - 3);
    EXPECT_EQ(preview.bottom, client.bottom - 3);
    EXPECT_GT(preview.left, list.right);
    EXPECT_EQ(list.bottom, client.bottom - 3);
    EXPECT_EQ(list.top, preview.top);
  }
  // The template's placeholder stays in the dialog but hidden, as the preview window takes its
  // place.
  EXPECT_FALSE(page_->GetDlgItem(COTAnchorsDlg::kPreviewPlaceholder)->IsVisible());
}

// ---------------------------------------------------------------------------
// "Convert OpenType Kerning".

TEST_F(AnchorsPanelTest, TheKerningConversionChoiceIsKeptForTheRun) {
  const int saved = KerningConversionMode();
  // The function returns a reference to the kept choice, so the test can set its starting point
  // and put the old value back at the end.
  KerningConversionMode() = 0;
  // The runs depend on each other: each `shown` is the `modeAfter` of the run before, starting
  // from 0. In the third run "Replace" is picked but cancelled, so the fourth still opens with 1.
  struct Run {
    int pick;  // -1: leave the list as it opens
    int button;
    int shown;  // the choice the dialog opens with
    int modeAfter;
  } runs[] = {
      {1, ui::dlgid::kOk, 0, 1},      // "Append" and Convert
      {-1, ui::dlgid::kOk, 1, 1},     // opens with Append
      {0, ui::dlgid::kCancel, 1, 1},  // Cancel keeps the choice
      {0, ui::dlgid::kOk, 1, 0},      // "Replace" and Convert
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.pick);
    COTKerning dialog(&main_);
    dialog.message = "Total number of 12 pairs will be added.";
    // -2 is not a row, nor the -1 of an empty selection, so a script that never ran cannot pass
    // for a real answer.
    int shown = -2;
    std::string message;
    std::vector<std::string> items;
    // DoModal does not return until the dialog ends, so the reading and picking are prepared
    // beforehand and run while it is open.
    dialog_host::Script script({[&] {
      auto* list = dynamic_cast<ui::ComboBox*>(dialog.GetDlgItem(COTKerning::kModeList));
      ASSERT_NE(list, nullptr);
      shown = list->GetCurSel();
      for (int i = 0; i < list->GetCount(); ++i)
        items.push_back(list->GetLBText(i));
      message = dialog.GetDlgItemText(COTKerning::kMessageLine);
      // The pick only changes the list's selection; whether it becomes the kept choice is decided
      // by the button sent next, which also ends the dialog.
      if (r.pick >= 0) list->SetCurSel(r.pick);
      dialog.Send(ui::msg::kCommand, ui::WPARAM(r.button), 0);
    }});
    EXPECT_EQ(dialog.DoModal(), r.button);
    EXPECT_EQ(shown, r.shown);
    EXPECT_EQ(message, "Total number of 12 pairs will be added.");
    EXPECT_EQ(items,
              (std::vector<std::string>{"Completely replace \"plain\" pair kerning data",
                                        "Append converted kerning to the existing kerning table"}));
    EXPECT_EQ(KerningConversionMode(), r.modeAfter);
  }
  KerningConversionMode() = saved;
}

}  // namespace
