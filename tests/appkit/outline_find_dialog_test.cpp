// The Find And Replace dialog over small glyphs, with a fake main window that
// answers the current glyph and records the notices it is sent: the answers
// of the search in one glyph, Find Next inside the current glyph and through
// the font, pieces from the clipboard of the font's master count only,
// Replace and its notices, the dialog's look and its place at the cursor; and
// a contour of the URW sans found in another glyph of that font.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "appkit/outline_find_dialog.h"
#include "appkit/wmx_messages.h"
#include "appkit_test_support.h"
#include "formats/t1_reader.h"
#include "framework/kiv_button.h"
#include "geometry/outline_search.h"
#include "model/binstream.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/controls_bars.h"
#include "platform/mdi.h"
#include "support/dialog_host.h"
#include "support/outline_fixtures.h"

namespace {

namespace testing_ = ui::testing;
using F = CFindDialog;

// A notice the main window received, with the current glyph's outline as it
// was at that moment.
struct OutlineFindNotice {
  uint32_t message;
  intptr_t wParam;
  intptr_t lParam;
  std::string outline;
  bool operator==(const OutlineFindNotice&) const = default;
};

// The main window: answers WMX_GETCURRENTGLYPH with `current` and keeps the
// notices of glyph changes and of going to a glyph.
class OutlineFindMain : public ui::MDIFrameWindow {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_GETCURRENTGLYPH) return current;
    if (message == WMX_BEFOREGLYPHCHANGE || message == WMX_FONTGLYPHCHANGED ||
        message == WMX_GOTOGLYPH) {
      GLYPH* glyph = font ? font->GetGlyph(int32_t(wParam)) : nullptr;
      notices.push_back({message, intptr_t(wParam), intptr_t(lParam),
                         glyph ? fixtures::Describe(*glyph) : std::string()});
      return 0;
    }
    return ui::MDIFrameWindow::WindowProc(message, wParam, lParam);
  }
  ui::LRESULT current = -1;
  FONT* font = nullptr;
  std::vector<OutlineFindNotice> notices;
};

// The selected nodes as "1,2,3"; "" without any.
std::string OutlineFindSelected(const GLYPH& glyph) {
  std::string text;
  for (int32_t i = 0; i < glyph.NodeCount(); ++i)
    if (glyph.GetNode(i)->IsSelected()) text += (text.empty() ? "" : ",") + std::to_string(i);
  return text;
}

// Selects exactly the nodes first..last (none for first < 0).
void OutlineFindSelect(GLYPH& glyph, int32_t first, int32_t last) {
  glyph.UnselectAll();
  for (int32_t i = std::max(first, 0); first >= 0 && i <= last && i < glyph.NodeCount(); ++i)
    glyph.GetNode(i)->header |= nSELECTED;
}

std::unique_ptr<GLYPH> OutlineFindGlyph(const std::string& outline, int masters = 1) {
  auto glyph = std::make_unique<GLYPH>(masters);
  if (!outline.empty()) fixtures::BuildOutline(*glyph, outline);
  return glyph;
}

// A tooth is a line up by (50, 100) and one down by (50, -100).
// Glyph 0: two teeth, after nodes 1 and 4 (nodes 1-3 and 4-6 match).
constexpr const char* kTwoTeeth =
    "M 0,0; L 100,0; L 150,100; L 200,0; L 300,0; L 350,100; L 400,0; L 400,-100";
// Glyph 1: a square, no tooth.
constexpr const char* kSquare = "M 0,0; L 0,300; L 300,300; L 300,0";
// Glyph 2: one tooth that starts at the contour's first node (nodes 0-2).
constexpr const char* kToothFirst = "M 0,0; L 50,100; L 100,0; L 100,-100";
// The tooth as a piece of its own, somewhere else.
constexpr const char* kToothPiece = "M 1000,500; L 1050,600; L 1100,500";

class OutlineFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_host::StartPlatform();
    dialog_host::AnswerMessagesOk(messages_);
    ASSERT_TRUE(main_.CreateFrame("Main", ui::ws::kOverlappedWindow | ui::ws::kVisible));
    ui::SetMainWindow(&main_);
    // Glyph 3 has no outline.
    font_ = std::make_unique<FONT>(0);
    for (const char* outline : {kTwoTeeth, kSquare, kToothFirst, ""}) {
      GLYPH* glyph = OutlineFindGlyph(outline).release();
      font_->glyphs.Append(&glyph, 1);
    }
    main_.font = font_.get();
  }
  void TearDown() override {
    testing_::ResetInput();
    ui::SetMainWindow(nullptr);
    if (main_.created()) main_.Destroy();
    testing_::ResetPlatform();
  }

  GLYPH& Glyph(int32_t i) { return *font_->GetGlyph(i); }
  static bool Enabled(F& d, int id) { return d.GetDlgItem(id)->IsEnabled(); }
  static void Command(F& d, int id) {
    d.Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(id), ui::bn::kClicked),
           reinterpret_cast<ui::LPARAM>(d.GetDlgItem(id)));
  }
  // A dialog over the font with its find piece taken from the current
  // glyph's selection, as it opens.
  std::unique_ptr<F> Open() {
    auto d = std::make_unique<F>(&main_);
    d->font = font_.get();
    if (!d->Create(&main_)) return nullptr;
    return d;
  }
  static void PutOnClipboard(std::span<const uint8_t> bytes) {
    ASSERT_TRUE(ui::ClipboardOpen(nullptr));
    ASSERT_TRUE(ui::ClipboardEmpty());
    ASSERT_TRUE(ui::ClipboardPut(ui::ClipboardFormatByName(F::kSelectionFormat), bytes));
    ASSERT_TRUE(ui::ClipboardClose());
  }
  static void PutContourOnClipboard(const CONTOUR& contour) {
    BINSTREAM out;
    out.growable = true;
    contour.Write(out);
    PutOnClipboard({out.Buffer(), size_t(out.GetSize())});
  }

  OutlineFindMain main_;
  std::unique_ptr<FONT> font_;
  std::vector<std::string> messages_;
};

TEST_F(OutlineFindTest, SearchInOneGlyphAnswersFoundNotFoundOrUnusable) {
  struct Case {
    const char* what;
    const char* glyph;  // null: no glyph
    int32_t selectFirst, selectLast;
    const char* piece;  // null: no piece
    int wrap;
    int answer;
    const char* selectedAfter;
  };
  const Case cases[] = {
      {"no glyph", nullptr, -1, -1, kToothPiece, 0, 0, ""},
      {"no piece", kTwoTeeth, -1, -1, nullptr, 0, -1, ""},
      {"a piece without nodes", kTwoTeeth, -1, -1, "", 0, -1, ""},
      {"a piece of a single node", kTwoTeeth, -1, -1, "M 10,10", 0, -1, ""},
      {"a glyph without an outline", "", -1, -1, kToothPiece, 0, 0, ""},
      {"no selection: the first match", kTwoTeeth, -1, -1, kToothPiece, 0, 1, "1,2,3"},
      {"after the first match: the second", kTwoTeeth, 1, 3, kToothPiece, 0, 1, "4,5,6"},
      {"after the last match, no wrap: the selection stays", kTwoTeeth, 4, 6, kToothPiece, 0, 0,
       "4,5,6"},
      {"after the last match with wrap: the first again", kTwoTeeth, 4, 6, kToothPiece, 1, 1,
       "1,2,3"},
      {"a match at node 0 is found from the start", kToothFirst, -1, -1, kToothPiece, 0, 1,
       "0,1,2"},
      {"a selection at node 0 does not wrap", kToothFirst, 0, 2, kToothPiece, 1, 0, "0,1,2"},
      // The run ends fewer nodes before the outline's end than the piece has:
      // the search starts at the end, so only a wrap finds the match before.
      {"a run near the end, no wrap", kTwoTeeth, 6, 7, kToothPiece, 0, 0, "6,7"},
      {"a run near the end with wrap", kTwoTeeth, 6, 7, kToothPiece, 1, 1, "1,2,3"},
      {"a run at the last node with wrap", kTwoTeeth, 7, 7, kToothPiece, 1, 1, "1,2,3"},
      {"nothing like it", kSquare, -1, -1, kToothPiece, 1, 0, ""},
      {"the square's corner run is found in the square", kSquare, -1, -1,
       "M 7,7; L 7,307; L 307,307", 0, 1, "0,1,2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<GLYPH> glyph = c.glyph ? OutlineFindGlyph(c.glyph) : nullptr;
    if (glyph) OutlineFindSelect(*glyph, c.selectFirst, c.selectLast);
    const std::string before = glyph ? fixtures::Describe(*glyph) : "";
    std::unique_ptr<GLYPH> piece = c.piece ? OutlineFindGlyph(c.piece) : nullptr;
    EXPECT_EQ(F::SearchGlyph(glyph.get(), piece.get(), c.wrap), c.answer);
    if (!glyph) continue;
    EXPECT_EQ(OutlineFindSelected(*glyph), c.selectedAfter);
    EXPECT_EQ(fixtures::Describe(*glyph), before);
  }
}

TEST_F(OutlineFindTest, OpensWithThePieceOfTheSelectionAndItsLook) {
  main_.current = 0;
  OutlineFindSelect(Glyph(0), 1, 3);
  std::unique_ptr<F> d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetText(), "Find And Replace");

  // The piece starts at x = 0 and is as wide as its outline.
  EXPECT_EQ(fixtures::Describe(*d->findPiece), "move 0,0 | line 50,100 | line 100,0");
  EXPECT_EQ(d->findPiece->Width(0), 100);
  EXPECT_EQ(d->replacement->NodeCount(), 0);
  EXPECT_TRUE(Enabled(*d, ui::dlgid::kOk));
  EXPECT_TRUE(Enabled(*d, F::kFindFromSelection));
  EXPECT_TRUE(Enabled(*d, F::kReplaceFromSelection));
  EXPECT_FALSE(Enabled(*d, F::kFindFromClipboard));
  EXPECT_FALSE(Enabled(*d, F::kReplaceButton));
  EXPECT_FALSE(Enabled(*d, F::kReplaceFindButton));

  struct Look {
    CKIVButton* button;
    const char* tip;
  };
  for (const Look& look : {Look{d->findClipboardButton(), "Paste from Clipboard"},
                           Look{d->replaceClipboardButton(), "Paste from Clipboard"},
                           Look{d->findSelectionButton(), "Insert selection"},
                           Look{d->replaceSelectionButton(), "Insert selection"}}) {
    apptest::ExpectPictureButton(d.get(), look.button, look.tip);
  }
  struct Sample {
    CSampleWnd* window;
    int place, id;
    GLYPH* piece;
  };
  for (const Sample& s : {Sample{&d->findSample, F::kFindPlace, 2001, d->findPiece.get()},
                          Sample{d->replaceSample.get(), F::kReplacePlace, 2002,
                                 d->replacement.get()}}) {
    SCOPED_TRACE(s.id);
    EXPECT_EQ(s.window->id(), s.id);
    EXPECT_EQ(s.window->GetWindowRect(), d->GetDlgItem(s.place)->GetWindowRect());
    EXPECT_EQ(s.window->context.flags, 0x808u);
    EXPECT_EQ(s.window->filled, 0);
    EXPECT_EQ(s.window->sunkenFrame, 1);
    EXPECT_EQ(s.window->font, font_.get());
    EXPECT_EQ(s.window->glyph, s.piece);
  }

  // Without a current glyph nothing is taken and only Close works.
  main_.current = -1;
  std::unique_ptr<F> empty = Open();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->findPiece->NodeCount(), 0);
  for (int id : {int(ui::dlgid::kOk), F::kFindFromSelection, F::kReplaceFromSelection,
                 F::kReplaceButton, F::kReplaceFindButton})
    EXPECT_FALSE(Enabled(*empty, id)) << id;
  EXPECT_TRUE(Enabled(*empty, ui::dlgid::kCancel));
  EXPECT_TRUE(main_.notices.empty());
}

TEST_F(OutlineFindTest, LocalSearchKeepsToTheCurrentGlyphAndWrapsUnlessTheMatchIsAtItsStart) {
  struct Case {
    const char* what;
    int32_t glyph;
    int32_t selectFirst, selectLast;
    std::vector<std::string> selections;  // after each Find Next
  };
  const Case cases[] = {
      {"two matches: on, then round to the first", 0, 1, 3, {"4,5,6", "1,2,3", "4,5,6"}},
      {"the one match at node 0: no wrap", 2, 0, 2, {"0,1,2", "0,1,2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    main_.notices.clear();
    main_.current = c.glyph;
    OutlineFindSelect(Glyph(c.glyph), c.selectFirst, c.selectLast);
    // Another glyph's selection that a font-wide search would clear.
    OutlineFindSelect(Glyph(1), 0, 1);
    std::unique_ptr<F> d = Open();
    ASSERT_NE(d, nullptr);
    d->CheckDlgButton(F::kLocalCheck, 1);
    Command(*d, F::kLocalCheck);
    ASSERT_EQ(d->localSearchOnly, 1);
    std::vector<OutlineFindNotice> expected;
    for (const std::string& selection : c.selections) {
      const std::string before = OutlineFindSelected(Glyph(c.glyph));
      Command(*d, ui::dlgid::kOk);
      EXPECT_EQ(OutlineFindSelected(Glyph(c.glyph)), selection);
      if (selection != before)
        expected.push_back({WMX_FONTGLYPHCHANGED, c.glyph, reinterpret_cast<intptr_t>(font_.get()),
                            fixtures::Describe(Glyph(c.glyph))});
    }
    EXPECT_EQ(main_.notices, expected);
    EXPECT_EQ(OutlineFindSelected(Glyph(1)), "0,1");
    EXPECT_TRUE(d->created()) << "Find Next leaves the dialog open";
  }

  // Local search with no current glyph: Find Next is off.
  main_.current = -1;
  std::unique_ptr<F> d = Open();
  d->findPiece = OutlineFindGlyph(kToothPiece);
  d->CheckDlgButton(F::kLocalCheck, 1);
  Command(*d, F::kLocalCheck);
  EXPECT_FALSE(Enabled(*d, ui::dlgid::kOk));
  d->CheckDlgButton(F::kLocalCheck, 0);
  Command(*d, F::kLocalCheck);
  EXPECT_TRUE(Enabled(*d, ui::dlgid::kOk));
}

TEST_F(OutlineFindTest, FindNextGoesOnThroughTheFontOrBackToTheStartingGlyph) {
  struct Case {
    const char* what;
    ui::LRESULT current;
    const char* piece;
    // The selection of glyphs 0, 1, 2 before and after.
    std::vector<std::pair<int32_t, int32_t>> before;
    std::vector<std::string> after;
    int32_t foundIn;  // -1: nowhere
  };
  const Case cases[] = {
      {"after the last match of glyph 0: on to glyph 2, glyph 1 cleared", 0, kToothPiece,
       {{4, 6}, {0, 1}, {-1, -1}}, {"4,5,6", "", "0,1,2"}, 2},
      {"after the match of glyph 2: round to glyph 0, glyph 1 not reached", 2, kToothPiece,
       {{-1, -1}, {0, 1}, {0, 2}}, {"1,2,3", "0,1", "0,1,2"}, 0},
      {"no current glyph: from glyph 0", -1, kToothPiece, {{-1, -1}, {-1, -1}, {1, 2}},
       {"1,2,3", "", "1,2"}, 0},
      {"no match anywhere: back at the start, only selections cleared", 1,
       "M 0,0; L 7,300; L 14,0", {{1, 3}, {0, 1}, {0, 2}}, {"", "0,1", ""}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    main_.current = c.current;
    std::unique_ptr<F> d = Open();
    ASSERT_NE(d, nullptr);
    d->findPiece = OutlineFindGlyph(c.piece);
    for (int32_t g = 0; g < 3; ++g)
      OutlineFindSelect(Glyph(g), c.before[size_t(g)].first, c.before[size_t(g)].second);
    std::vector<std::string> outlines;
    for (int32_t g = 0; g < 4; ++g)
      outlines.push_back(fixtures::Describe(Glyph(g)));
    main_.notices.clear();

    Command(*d, ui::dlgid::kOk);
    for (int32_t g = 0; g < 3; ++g)
      EXPECT_EQ(OutlineFindSelected(Glyph(g)), c.after[size_t(g)]) << g;
    for (int32_t g = 0; g < 4; ++g)
      EXPECT_EQ(fixtures::Describe(Glyph(g)), outlines[size_t(g)]) << g;
    std::vector<OutlineFindNotice> expected;
    if (c.foundIn >= 0)
      expected = {{WMX_FONTGLYPHCHANGED, c.foundIn, reinterpret_cast<intptr_t>(font_.get()),
                   outlines[size_t(c.foundIn)]},
                  {WMX_GOTOGLYPH, c.foundIn, 0, outlines[size_t(c.foundIn)]}};
    EXPECT_EQ(main_.notices, expected);
  }
}

TEST_F(OutlineFindTest, AClipboardPieceOfAnotherMasterCountIsRefused) {
  main_.current = 3;
  struct Case {
    const char* what;
    int masters;  // 0: bytes that are no outline
    bool taken;
  };
  const Case cases[] = {
      {"two masters in a one-master font", 2, false},
      {"damaged bytes", 0, false},
      {"the font's master count", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.masters == 0) {
      const uint8_t junk[] = {0x05, 0xFF, 0xFF, 0x7F, 0x01};
      PutOnClipboard(junk);
    } else {
      PutContourOnClipboard(*OutlineFindGlyph(kToothPiece, c.masters));
    }
    std::unique_ptr<F> d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Enabled(*d, F::kFindFromClipboard), c.taken);
    EXPECT_EQ(Enabled(*d, F::kReplaceFromClipboard), c.taken);
    // The command comes in as a keyboard accelerator would send it.
    Command(*d, F::kFindFromClipboard);
    Command(*d, F::kReplaceFromClipboard);
    for (GLYPH* piece : {d->findPiece.get(), d->replacement.get()}) {
      if (c.taken) {
        // Moved to x = 0 only: the height stays where it was.
        EXPECT_EQ(fixtures::Describe(*piece), "move 0,500 | line 50,600 | line 100,500");
        EXPECT_EQ(piece->Width(0), 100);
      } else {
        EXPECT_EQ(piece->NodeCount(), 0);
      }
    }
    EXPECT_EQ(Enabled(*d, F::kReplaceButton), c.taken);
    EXPECT_EQ(Enabled(*d, ui::dlgid::kOk), c.taken);
  }
}

TEST_F(OutlineFindTest, ReplaceAnnouncesTheChangeBeforeAndAfterOrDoesNothing) {
  // The replacement from glyph 1's selected corner, by its button.
  main_.current = 1;
  OutlineFindSelect(Glyph(1), 0, 2);
  std::unique_ptr<F> d = Open();
  ASSERT_NE(d, nullptr);
  Command(*d, F::kReplaceFromSelection);
  EXPECT_EQ(fixtures::Describe(*d->replacement), "move 0,0 | line 0,300 | line 300,300");
  EXPECT_EQ(d->replacement->Width(0), 300);
  d->findPiece = OutlineFindGlyph(kToothPiece);

  // Without a selection in the current glyph: nothing.
  main_.current = 0;
  Glyph(1).UnselectAll();
  const std::string original = fixtures::Describe(Glyph(0));
  main_.notices.clear();
  Command(*d, F::kReplaceButton);
  EXPECT_EQ(fixtures::Describe(Glyph(0)), original);
  EXPECT_TRUE(main_.notices.empty());

  // Over the first tooth: announced with the old outline, then the new one.
  OutlineFindSelect(Glyph(0), 1, 3);
  Command(*d, F::kReplaceButton);
  const std::string replaced =
      "move 0,0 | line 100,0 | line 100,300 | line 400,300 | line 300,0 | line 350,100 | "
      "line 400,0 | line 400,-100";
  EXPECT_EQ(fixtures::Describe(Glyph(0)), replaced);
  EXPECT_EQ(OutlineFindSelected(Glyph(0)), "1,2,3");
  const intptr_t font = reinterpret_cast<intptr_t>(font_.get());
  EXPECT_EQ(main_.notices, (std::vector<OutlineFindNotice>{
                               {WMX_BEFOREGLYPHCHANGE, 0, 1, original},
                               {WMX_FONTGLYPHCHANGED, 0, font, replaced}}));

  // Replace & Find: the second tooth replaced, then Find Next (no tooth left
  // in glyph 0: on to glyph 2).
  main_.notices.clear();
  OutlineFindSelect(Glyph(0), 4, 6);
  Command(*d, F::kReplaceFindButton);
  const std::string both =
      "move 0,0 | line 100,0 | line 100,300 | line 400,300 | line 300,0 | line 300,300 | "
      "line 600,300 | line 400,-100";
  EXPECT_EQ(fixtures::Describe(Glyph(0)), both);
  EXPECT_EQ(OutlineFindSelected(Glyph(2)), "0,1,2");
  ASSERT_EQ(main_.notices.size(), 4u);
  EXPECT_EQ(main_.notices[0], (OutlineFindNotice{WMX_BEFOREGLYPHCHANGE, 0, 1, replaced}));
  EXPECT_EQ(main_.notices[1], (OutlineFindNotice{WMX_FONTGLYPHCHANGED, 0, font, both}));
  EXPECT_EQ(main_.notices[3].message, WMX_GOTOGLYPH);
  EXPECT_EQ(main_.notices[3].wParam, 2);

  // A replacement of another master count is not put in.
  d->replacement = OutlineFindGlyph(kToothPiece, 2);
  OutlineFindSelect(Glyph(0), 1, 3);
  main_.notices.clear();
  Command(*d, F::kReplaceButton);
  EXPECT_EQ(fixtures::Describe(Glyph(0)), both);
  EXPECT_TRUE(main_.notices.empty());
}

TEST_F(OutlineFindTest, OpensCentredOnTheCursorHeldInsideTheScreen) {
  const int32_t screenWidth = ui::GetSystemMetric(ui::sm::kCxFullScreen);
  const int32_t screenHeight = ui::GetSystemMetric(ui::sm::kCyFullScreen);
  struct Case {
    const char* what;
    ui::Point cursor;
  };
  const Case cases[] = {
      {"near the top-left corner", {5, 5}},
      {"near the bottom-right corner", {screenWidth - 5, screenHeight - 5}},
      {"in the middle", {screenWidth / 2, screenHeight / 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::SetCursorPos(c.cursor.x, c.cursor.y);
    std::unique_ptr<F> d = Open();
    ASSERT_NE(d, nullptr);
    const ui::Rect r = d->GetWindowRect();
    if (c.cursor.x < screenWidth / 4) {
      EXPECT_EQ(r.left, 0);
      EXPECT_EQ(r.top, 0);
    } else if (c.cursor.x > screenWidth * 3 / 4) {
      EXPECT_EQ(r.right, screenWidth);
      EXPECT_EQ(r.bottom, screenHeight);
    } else {
      EXPECT_EQ(r.left, c.cursor.x - r.Width() / 2);
      EXPECT_EQ(r.top, c.cursor.y - r.Height() / 2);
    }
  }
}

// The URW sans read by the program's Type 1 reader, once; null when it is
// not installed.
constexpr const char* kOutlineFindUrwFont = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";

FONT* OutlineFindUrw() {
  static const std::unique_ptr<FONT> font = [] {
    std::unique_ptr<FONT> read;
    if (!std::filesystem::exists(kOutlineFindUrwFont)) return read;
    T1ISTREAM in(kOutlineFindUrwFont);
    FONT* made = nullptr;
    if (in.good() && in.ReadFont(&made, {}, 0) == 1) read.reset(made);
    return read;
  }();
  return font.get();
}

// The signature of a run of nodes without its first node's own entry: what
// the search compares.
std::string OutlineFindRunKey(GLYPH& glyph, int32_t first, int32_t last) {
  OutlineFindSelect(glyph, first, last);
  const std::unique_ptr<CONTOUR> run = SelectionToContour(glyph);
  glyph.UnselectAll();
  if (!run) return "";
  const std::unique_ptr<char[]> text = MakeOutlineSignature(run.get(), F::kSignatureStep);
  const std::string s = text ? text.get() : "";
  const size_t second = s.find_first_of("mlco", 1);
  return second == std::string::npos ? "" : s.substr(second);
}

TEST_F(OutlineFindTest, AContourOfTheUrwSansIsFoundInAnotherGlyphThatCarriesIt) {
  FONT* urw = OutlineFindUrw();
  if (!urw) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  // Every contour of at least four nodes by its key: the glyphs that have it
  // and how often.
  std::map<std::string, std::map<int32_t, int>> carriers;
  std::map<std::string, std::pair<int32_t, int32_t>> placeInFirst;
  for (int32_t g = 0; g < urw->GlyphCount(); ++g) {
    GLYPH* glyph = urw->GetGlyph(g);
    if (!glyph) continue;
    for (int32_t start = 0; start < glyph->NodeCount();) {
      const int32_t end = glyph->ContourEnd(start);
      if (end < start) break;
      if (end - start >= 3) {
        const std::string key = OutlineFindRunKey(*glyph, start, end);
        if (!key.empty()) {
          if (carriers[key].empty()) placeInFirst[key] = {start, end};
          ++carriers[key][g];
        }
      }
      start = end + 1;
    }
  }
  // A contour that one glyph has once and a later glyph has too.
  int32_t source = -1;
  std::pair<int32_t, int32_t> run;
  std::string key;
  for (const auto& [k, glyphs] : carriers) {
    if (glyphs.size() < 2 || glyphs.begin()->second != 1) continue;
    source = glyphs.begin()->first;
    run = placeInFirst[k];
    key = k;
    break;
  }
  ASSERT_GE(source, 0) << "no two glyphs share a contour";

  main_.font = urw;
  main_.current = source;
  OutlineFindSelect(*urw->GetGlyph(source), run.first, run.second);
  auto d = std::make_unique<F>(&main_);
  d->font = urw;
  ASSERT_TRUE(d->Create(&main_));
  ASSERT_EQ(d->findPiece->NodeCount(), run.second - run.first + 1);

  // Past the only copy in the source glyph: on to another glyph with it.
  Command(*d, ui::dlgid::kOk);
  ASSERT_EQ(main_.notices.size(), 2u);
  EXPECT_EQ(main_.notices[1].message, WMX_GOTOGLYPH);
  const int32_t found = int32_t(main_.notices[1].wParam);
  EXPECT_NE(found, source);
  EXPECT_TRUE(carriers[key].contains(found)) << urw->GetGlyph(found)->Name();
  GLYPH* target = urw->GetGlyph(found);
  const std::string selected = OutlineFindSelected(*target);
  ASSERT_FALSE(selected.empty());
  const int32_t first = std::stoi(selected);
  const int32_t last = first + d->findPiece->NodeCount() - 1;
  EXPECT_EQ(OutlineFindRunKey(*target, first, last), key);
  // The source glyph keeps its selection: the piece's run.
  GLYPH* from = urw->GetGlyph(source);
  std::string runText;
  for (int32_t i = run.first; i <= run.second; ++i)
    runText += (runText.empty() ? "" : ",") + std::to_string(i);
  EXPECT_EQ(OutlineFindSelected(*from), runText);
  d->Destroy();
  from->UnselectAll();
  target->UnselectAll();
  main_.font = font_.get();
}

}  // namespace
