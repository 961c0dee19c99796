// The FontAudit and Trace pages of the Options sheet: the rules that move
// values between the preferences record and the pages (the audit bits, the
// trace presets, the texts and the parsing of what is typed), and the pages
// themselves in a sheet, driven as a user drives them: boxes clicked, presets
// chosen by key, bars scrolled, text typed character by character and the
// focus moved on, then applied.
#include "appkit/options_audit_pages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "appkit/wmx_messages.h"
#include "model/program_options.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/graphics.h"
#include "platform/property_sheet.h"
#include "support/dialog_host.h"

namespace {

namespace tp = trace_page;
namespace sb = ui::sb;

// ---------------------------------------------------------------------------
// The rules, without windows.

TEST(AuditPageRules, FontAuditBoxesOwnTheLowTenBitsAndTheOthersStaySet) {
  // Each case goes both ways: the stored mask becomes box states, and those states become a mask
  // again. The way back sets the bits from bit 10 up whatever the stored value had there, so 0x155
  // returns as 0xFFFFFC00 | 0x155 = 0xFFFFFD55, and 0 returns as 0xFFFFFC00.
  struct Case {
    const char* name;
    uint32_t stored;
    std::vector<int> checked;  // the boxes shown checked, by bit
    uint32_t back;             // stored again with no change
  };
  const Case cases[] = {
      {"every bit", 0xFFFFFFFFu, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0xFFFFFFFFu},
      {"only the first clear", 0xFFFFFFFEu, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0xFFFFFFFEu},
      {"every other box, high bits clear", 0x155u, {0, 2, 4, 6, 8}, 0xFFFFFD55u},
      {"nothing", 0u, {}, 0xFFFFFC00u},
      {"only bits no box owns", 0xFFFFFC00u, {}, 0xFFFFFC00u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with all boxes clear. Since the whole array is compared below, a box shown checked
    // but missing from the case's list fails the test as well.
    FontAuditChecks expected{};
    for (int bit : c.checked)
      expected[size_t(bit)] = 1;
    // The record keeps the mask as a signed integer, so the casts here and below carry the same 32
    // bits across: 0xFFFFFFFF goes in as -1 and is compared unsigned on the way out.
    const FontAuditChecks shown = FontAuditChecksOf(int32_t(c.stored));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(uint32_t(FontAuditMaskOf(shown)), c.back);
  }
  // The boxes in the order of their bits.
  std::vector<int> controls;
  // A box's place in this table is its bit number. The sheet tests further down rely on that when
  // they use a bit as an index to find the control to click, so reordering the table would tie
  // boxes to the wrong bits.
  for (const FONT_AUDIT_CHECK& check : kFontAuditChecks)
    controls.push_back(check.control);
  EXPECT_EQ(controls,
            (std::vector<int>{1488, 1493, 1494, 1489, 1492, 1490, 1486, 1487, 1491, 1495}));
}

TEST(AuditPageRules, PresetsSetTheNumbersBothChecksAndTheTexts) {
  struct Case {
    int index;
    const char* name;
    // The curve fit is held in tenths, so 5 here is the text "0.5" and 50 is "5.0". The tolerance
    // and the angle are plain whole numbers.
    int32_t tolerance, angle, curveFit;
    const char* curveFitText;
  };
  const Case cases[] = {
      {0, "Very tight", 1, 1, 0, "0.0"},
      {1, "Tight", 1, 2, 5, "0.5"},
      {2, "Normal", 1, 3, 10, "1.0"},
      {3, "Loose", 2, 5, 20, "2.0"},
      {4, "Very loose", 4, 10, 50, "5.0"},
      // Any other index is Normal's numbers, and stays the index.
      {5, "Normal", 1, 3, 10, "1.0"},
      {-7, "Normal", 1, 3, 10, "1.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_STREQ(TracePreset(c.index).name, c.name);
    TRACE_PAGE_VALUES values;
    // Both checks start at 0 so that the 1s expected below can only have come from applying the
    // preset.
    values.curves = 0;
    values.extremePoints = 0;
    ApplyTracePreset(values, c.index);
    EXPECT_EQ(values.tolerance, c.tolerance);
    EXPECT_EQ(values.straightenAngle, c.angle);
    EXPECT_EQ(values.curveFit, c.curveFit);
    // An unknown index is not corrected: -7 takes tolerance 1, angle 3 and curve fit 10 from
    // Normal, yet the preset field still says -7.
    EXPECT_EQ(values.preset, c.index);
    EXPECT_EQ(values.curves, 1);
    EXPECT_EQ(values.extremePoints, 1);
    EXPECT_EQ(values.toleranceText, std::to_string(c.tolerance));
    EXPECT_EQ(values.angleText, std::to_string(c.angle));
    EXPECT_EQ(values.curveFitText, c.curveFitText);
  }
}

TEST(AuditPageRules, TheRecordGivesAPresetOrItsOwnValuesAndTakesThemBack) {
  PROGRAM_OPTIONS options;
  options.TracerPresetMode = 3;
  // The stored 9 differs from Loose's 2, so the tolerance check below tells whether the number
  // came from the preset or from the record.
  options.TracerTolerance = 9;  // a preset replaces the record's numbers
  TRACE_PAGE_VALUES values = TraceValuesOf(options);
  EXPECT_EQ(values.preset, 3);
  EXPECT_EQ(values.tolerance, 2);

  struct Case {
    double curveFit;
    int32_t tenths;
    // Null where the case checks only the number and leaves the text alone, as for 1e300, whose
    // tenths saturate at the largest 32-bit integer.
    const char* text;
  };
  // Times ten, truncated toward zero; values no integer holds do not reach
  // the conversion unchecked.
  const Case cases[] = {{2.3, 23, "2.3"},
                        {0.05, 0, "0.0"},
                        {0.99, 9, "0.9"},
                        {-0.35, -3, "-0.3"},
                        {1e300, std::numeric_limits<int32_t>::max(), nullptr},
                        {std::nan(""), 0, "0.0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.curveFit);
    // The record is rebuilt for each case so that the preset mode set above, or a number from the
    // previous case, cannot leak into this one.
    options = PROGRAM_OPTIONS();
    options.TracerPresetMode = tp::kCustom;
    // With the custom mode the record's own numbers must come through. 0 for the angle and for the
    // curves check are real values here and must not be mistaken for missing ones.
    options.TracerTolerance = 7;
    options.TracerStraightenAngle = 0;
    options.TracerCurves = 0;
    options.TracerExtremePoints = 1;
    options.TracerCurveFit = c.curveFit;
    values = TraceValuesOf(options);
    EXPECT_EQ(values.preset, tp::kCustom);
    EXPECT_EQ(values.tolerance, 7);
    EXPECT_EQ(values.straightenAngle, 0);
    EXPECT_EQ(values.curves, 0);
    EXPECT_EQ(values.extremePoints, 1);
    // Two traced cases: 0.99 times ten is 9.9 and is cut to 9, not rounded to 10; -0.35 gives -3.5
    // and is cut to -3, not lowered to -4.
    EXPECT_EQ(values.curveFit, c.tenths);
    EXPECT_EQ(values.toleranceText, "7");
    EXPECT_EQ(values.angleText, "0");
    if (c.text) EXPECT_EQ(values.curveFitText, c.text);
  }

  // The values still hold what the last case left: tolerance 7, angle 0, curves 0, extreme points
  // 1. Only the curve fit and the preset are replaced, and the checks below expect the untouched
  // ones in the new record.
  values.curveFit = 37;
  values.preset = 4;
  PROGRAM_OPTIONS stored;
  // Storing writes the numbers as they stand and does not look the preset up: index 4 would mean a
  // tolerance of 4, but 7 is what arrives in the record. The 37 tenths go back to 3.7.
  StoreTraceValues(values, stored);
  EXPECT_DOUBLE_EQ(stored.TracerCurveFit, 3.7);
  EXPECT_EQ(stored.TracerPresetMode, 4);
  EXPECT_EQ(stored.TracerTolerance, 7);
  EXPECT_EQ(stored.TracerStraightenAngle, 0);
  EXPECT_EQ(stored.TracerCurves, 0);
  EXPECT_EQ(stored.TracerExtremePoints, 1);
}

TEST(AuditPageRules, TypedTextParsesAsAUserMeansItAndClamps) {
  struct Case {
    const char* text;
    int32_t integer;   // ParseTraceInteger
    double real;       // ParseTraceReal
    int32_t typed;     // tolerance or angle
    int32_t curveFit;  // tenths
  };
  // Parsing takes the longest number at the start and ignores what follows. The integer reader
  // stops at a point or an exponent, so "1e1" is 1 to it and 10.0 to the real reader; "1e400" is 1
  // to the first, and 0 to the second because the result is not finite.
  const Case cases[] = {
      {"0.04", 0, 0.04, 0, 1},
      {"12", 12, 12.0, 10, 100},
      {"2.55", 2, 2.55, 2, 25},
      {"  +3.5x", 3, 3.5, 3, 35},
      {"-3", -3, -3.0, 0, 1},
      {"7 apples", 7, 7.0, 7, 70},
      {"abc", 0, 0.0, 0, 1},
      {"", 0, 0.0, 0, 1},
      {"+-2", 0, 0.0, 0, 1},
      // Not finite: no number at all, whatever the clamp would make of it.
      {"nan", 0, 0.0, 0, 1},
      {"-nan", 0, 0.0, 0, 1},
      {"inf", 0, 0.0, 0, 1},
      {"Infinity", 0, 0.0, 0, 1},
      {"1e400", 1, 0.0, 1, 1},
      {"1e1", 1, 10.0, 1, 100},
      // Beyond the integer range: saturated, then clamped.
      {"99999999999999999999", std::numeric_limits<int32_t>::max(), 1e20, 10, 100},
      {"-99999999999", std::numeric_limits<int32_t>::min(), -99999999999.0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseTraceInteger(c.text), c.integer);
    EXPECT_DOUBLE_EQ(ParseTraceReal(c.text), c.real);
    // The typed tolerance or angle is clamped to 0 through 10, so "12" gives 10 and "-3" gives 0.
    EXPECT_EQ(TraceTypedInteger(c.text), c.typed);
    // The typed curve fit is taken times ten, truncated and then clamped to 1 through 100: "0.04"
    // is 0.4, cut to 0 and raised to 1; "2.55" is 25.5, cut to 25; "12" is 120, lowered to 100.
    EXPECT_EQ(TraceTypedCurveFit(c.text), c.curveFit);
  }
  // The page's texts: "%d" and tenths with one decimal.
  const std::pair<int32_t, const char*> tenths[] = {
      {0, "0.0"},   {5, "0.5"},    {100, "10.0"},
      {-5, "-0.5"}, {-25, "-2.5"}, {std::numeric_limits<int32_t>::min(), "-214748364.8"}};
  // The negative values guard the sign and the range. -5 / 10 is 0 in integer division, which
  // would lose the minus of "-0.5", and the smallest 32-bit integer has no positive counterpart of
  // the same type to format instead.
  for (const auto& [value, text] : tenths)
    EXPECT_EQ(FormatTraceCurveFit(value), text);
  EXPECT_EQ(FormatTraceInteger(-3), "-3");
}

TEST(AuditPageRules, ScrollRequestsMoveOneStepWithinTheRangeOrToWhereTheyPoint) {
  struct Case {
    uint16_t code;
    // The reported position counts only for the two thumb codes. The end-of-scroll case reports 9
    // with the bar at 5 and must stay at 5, and an unknown code such as 99 likewise returns the
    // current position.
    int32_t current, reported, expected;
  };
  // A range of 1 to 10.
  const Case cases[] = {
      {sb::kLineUp, 5, 0, 4},     {sb::kPageUp, 5, 0, 4},        {sb::kLineUp, 1, 0, 1},
      {sb::kLineDown, 5, 0, 6},   {sb::kPageDown, 5, 0, 6},      {sb::kLineDown, 10, 0, 10},
      {sb::kThumbTrack, 5, 8, 8}, {sb::kThumbPosition, 5, 2, 2}, {sb::kTop, 5, 0, 1},
      {sb::kBottom, 5, 0, 10},    {sb::kEndScroll, 5, 9, 5},     {uint16_t(99), 7, 3, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " from " + std::to_string(c.current));
    // A page request moves by one, just as a line request does: 5 becomes 4 or 6. At the ends the
    // step is held back, so 1 stays 1 and 10 stays 10.
    EXPECT_EQ(TraceScrollPosition(c.code, c.current, c.reported, 1, 10), c.expected);
  }
}

// ---------------------------------------------------------------------------
// The pages in a sheet.

// The main window: counts the options-changed notices.
class AuditPagesMain : public ui::Window {
 public:
  // Counts the notice and still passes it on to the default handling, so the window otherwise
  // behaves like an ordinary one.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_OPTIONSCHANGED) ++optionsChanged;
    return DefaultProc(message, wParam, lParam);
  }
  // Nothing here sets this back to zero; a test that applies more than once clears it before the
  // Apply it wants to measure.
  int optionsChanged = 0;
};

// A page alone in a modeless sheet over the main window (the sheet goes
// first, then the page).
template <class Page>
struct AuditPagesShown {
  AuditPagesShown(const PROGRAM_OPTIONS& options, ui::Window* parent)
      : page(options), sheet("Serivox Options", parent) {
    // The sheet is handed the page's address, not a copy, so the page has to outlive the sheet.
    sheet.AddPage(&page);
    // A constructor cannot use the fatal ASSERT macros, which return from the function, so the
    // result is kept for the test to check before it touches the page.
    created = sheet.Create(parent);
  }
  // Must stay declared before the sheet: members are destroyed in reverse order, and swapping the
  // two would destroy the page while the sheet still exists.
  Page page;
  ui::PropertySheet sheet;
  bool created = false;
};

class AuditPages : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_host::StartPlatform();
    // The class has to be registered under the same name that Create is given a few lines below,
    // and before that call.
    ui::WindowClass cls;
    cls.name = "SxAuditPagesMain";
    cls.backgroundColor = ui::color::kWindow + 1;
    ui::RegisterWindowClass(cls);
    ASSERT_TRUE(main_.Create("SxAuditPagesMain", "Main",
                             ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                             ui::Rect{50, 50, 850, 650}, nullptr, 0));
    main_.SetActive();
    ui::SetMainWindow(&main_);
    savedOptions_ = g_Options;
    // The global now points at the same record the tests hand to the pages, so a test can set up a
    // page through options_ and read the applied result from it as well.
    g_Options = &options_;
  }
  // Runs before the fixture's members are destroyed, so neither global is left pointing at
  // options_ or main_ once they are gone.
  void TearDown() override {
    g_Options = savedOptions_;
    ui::SetMainWindow(nullptr);
    ui::testing::ResetInput();
    ui::testing::ResetPlatform();
  }

  // The cast gives null when the control is of another kind, which lets a test check the control
  // type along with the lookup.
  static ui::ComboBox* Combo(ui::Dialog& page, int id) {
    return dynamic_cast<ui::ComboBox*>(page.GetDlgItem(id));
  }
  static ui::ScrollBar* Bar(ui::Dialog& page, int id) {
    return dynamic_cast<ui::ScrollBar*>(page.GetDlgItem(id));
  }
  // Picks entry `index` of a drop-down list with the keyboard.
  static void Choose(ui::Dialog& page, int id, int index) {
    // The keys go to whatever has the focus, so the list must get it first. Home then makes the
    // start known whatever was selected, even nothing: index 3 is Home and three times Down.
    ui::GotoDlgCtrl(&page, page.GetDlgItem(id));
    ui::testing::KeyPress(ui::vk::kHome);
    for (int i = 0; i < index; ++i)
      ui::testing::KeyPress(ui::vk::kDown);
    ui::testing::RunUntilIdle();
  }
  // Clicks a box or a button as the user does.
  static void ClickOn(ui::Dialog& page, int id) {
    // The point is relative to the control and lies close to its upper left corner. The loop
    // afterwards lets the messages raised by the click be handled before the test looks at the
    // page.
    ui::testing::Click(page.GetDlgItem(id), {4, 4});
    ui::testing::RunUntilIdle();
  }
  // Goes to the edit (its text selected) and types the text over it, a
  // character at a time.
  static void Type(ui::Dialog& page, int id, const std::string& text) {
    ui::Window* edit = page.GetDlgItem(id);
    ui::GotoDlgCtrl(&page, edit);
    // Each character is widened through an unsigned byte, because a plain char may be signed and a
    // byte above 127 would otherwise arrive as a huge value.
    for (char c : text)
      edit->Send(ui::msg::kChar, ui::WPARAM(uint8_t(c)), 0);
  }
  static void Scroll(ui::Dialog& page, int id, uint16_t code, uint16_t position = 0) {
    // The request goes straight to the page and bypasses the bar, so a bar position read
    // afterwards was set by the page's own handling. The position matters for the thumb codes; the
    // other codes leave it at 0.
    page.Send(ui::msg::kHScroll, ui::MakeWParam(code, position), ui::LPARAM(page.GetDlgItem(id)));
  }
  // The static texts and button captions of a page in creation order.
  static std::vector<std::string> Texts(const ui::Dialog& page) {
    std::vector<std::string> texts;
    // Check boxes count as buttons here, so their captions are part of the result. Controls
    // without text are left out, and edits and lists are not looked at, so their contents do not
    // disturb the comparison.
    for (ui::Window* w : ui::DialogControls(&page))
      if ((dynamic_cast<ui::Static*>(w) || dynamic_cast<ui::Button*>(w)) && !w->GetText().empty())
        texts.push_back(w->GetText());
    return texts;
  }

  AuditPagesMain main_;
  PROGRAM_OPTIONS options_;

 private:
  PROGRAM_OPTIONS* savedOptions_ = nullptr;
};

TEST_F(AuditPages, FontAuditShowsItsTextsAndBoldTitles) {
  AuditPagesShown<COptFontAudit> shown(options_, &main_);
  ASSERT_TRUE(shown.created);
  COptFontAudit& page = shown.page;
  EXPECT_EQ(page.caption(), "FontAudit");
  EXPECT_EQ(Texts(page), (std::vector<std::string>{
                             "FontAudit\u00AE",
                             "Vectors on &closepaths",
                             "\"Normal\" e&xtremum points",
                             "\"&Weak\" extremum points",
                             "Collinear &vectors",
                             "C&usp and self-intersecting curves",
                             "&Semi-horizontal and vertical vectors",
                             "&Empty lines and curves",
                             "&Flat curves",
                             "&Inflections on curves",
                             "Incorrect s&mooth connection",
                             "Optimizer",
                             "Outline simplification level:",
                             "Auto-alignment level:",
                         }));
  const struct {
    int id;
    std::vector<std::string> entries;
  } lists[] = {
      {1727,
       {"Do not simplify outline", "Be very precise", "Process normally", "Tolerant", "Extreme"}},
      {1728,
       {"Do not align", "Be very precise", "Process normally", "Align when possible", "Extreme"}},
  };
  // The position of an entry is the level kept in the record, so the order matters as much as the
  // wording. Comparing whole vectors also catches an entry too many or too few.
  for (const auto& list : lists) {
    ui::ComboBox* combo = Combo(page, list.id);
    ASSERT_NE(combo, nullptr);
    std::vector<std::string> entries;
    for (int i = 0; i < combo->GetCount(); ++i)
      entries.push_back(combo->GetLBText(i));
    EXPECT_EQ(entries, list.entries);
  }
  ASSERT_NE(page.boldFont(), nullptr);
  EXPECT_EQ(page.boldFont()->weight(), 700);
  // Pointers are compared, not looks: both titles must use the very font object the page hands
  // out.
  for (int title : {1944, 1945})
    EXPECT_EQ(page.GetDlgItem(title)->GetFont(), page.boldFont());
}

TEST_F(AuditPages, FontAuditStoresTheBoxesAndTheLevels) {
  struct Case {
    const char* name;
    uint32_t stored;
    int reduce, align;
    std::vector<int> clicks;  // boxes clicked, by bit
    // This list is reached by keyboard, while the boxes are clicked, so a case can change a level
    // without touching a box.
    int chooseAlign;          // an entry chosen in 1728; -1 none
    uint32_t fontAudit;
    int storedReduce, storedAlign;
  };
  // In the third case box 0 is clear and box 9 set at the start; the two clicks reverse both, so
  // 0xFFFFFFFE becomes 0xFFFFFFFF and then loses bit 9 (0x200), giving 0xFFFFFDFF. In the last,
  // 0x3FF comes back with the upper bits filled in.
  const Case cases[] = {
      {"every box checked", 0xFFFFFFFFu, 2, 3, {}, -1, 0xFFFFFFFFu, 2, 3},
      {"the first cleared", 0xFFFFFFFFu, 2, 3, {0}, -1, 0xFFFFFFFEu, 2, 3},
      {"the last cleared, the first set again", 0xFFFFFFFEu, 0, 4, {0, 9}, -1, 0xFFFFFDFFu, 0, 4},
      {"a level past the list is none", 0xFFFFFFFFu, 5, 5, {}, -1, 0xFFFFFFFFu, -1, -1},
      {"a level chosen", 0x3FFu, 5, 5, {}, 1, 0xFFFFFFFFu, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options_.FontAudit = int32_t(c.stored);
    options_.OptimizeReduce = c.reduce;
    options_.OptimizeAlign = c.align;
    // The main window lives through all the cases, so its count has to start over for each one.
    main_.optionsChanged = 0;
    AuditPagesShown<COptFontAudit> shown(options_, &main_);
    ASSERT_TRUE(shown.created);
    COptFontAudit& page = shown.page;
    const FontAuditChecks before = FontAuditChecksOf(int32_t(c.stored));
    for (int bit = 0; bit < kFontAuditCheckCount; ++bit)
      EXPECT_EQ(int(page.IsDlgButtonChecked(kFontAuditChecks[size_t(bit)].control)),
                before[size_t(bit)]);
    // The lists have five entries, 0 to 4. A stored 5 selects nothing, and the empty selection is
    // what Apply then writes back as -1.
    EXPECT_EQ(Combo(page, 1727)->GetCurSel(), c.reduce <= 4 ? c.reduce : -1);
    EXPECT_EQ(Combo(page, 1728)->GetCurSel(), c.align <= 4 ? c.align : -1);

    // The list is used before any box is clicked. A click marks the page as modified, so in the
    // other order the next check could not tell whether the list had done it.
    if (c.chooseAlign >= 0) Choose(page, 1728, c.chooseAlign);
    EXPECT_FALSE(page.modified()) << "the lists do not mark the page";
    for (int bit : c.clicks)
      ClickOn(page, kFontAuditChecks[size_t(bit)].control);
    EXPECT_EQ(page.modified(), !c.clicks.empty());

    // Applying stores the page even when it is not marked modified: the case with both levels at 5
    // has no click, yet its levels become -1 and the main window is told once.
    ASSERT_TRUE(shown.sheet.Apply());
    EXPECT_EQ(uint32_t(options_.FontAudit), c.fontAudit);
    EXPECT_EQ(options_.OptimizeReduce, c.storedReduce);
    EXPECT_EQ(options_.OptimizeAlign, c.storedAlign);
    EXPECT_EQ(main_.optionsChanged, 1);
  }
}

TEST_F(AuditPages, TraceShowsItsTextsAndTheBarsRanges) {
  AuditPagesShown<CTracerOptionsPage> shown(options_, &main_);
  ASSERT_TRUE(shown.created);
  CTracerOptionsPage& page = shown.page;
  EXPECT_EQ(page.caption(), "Trace");
  EXPECT_EQ(Texts(page), (std::vector<std::string>{
                             "Easy trace options",
                             "&How tight a fit should the generated contour be?",
                             "Advanced trace options",
                             "T&race tolerance (distance from the outline to the bitmap edge):",
                             "< less",
                             "more >",
                             "Curve &fit quality (allowed error of curve's approximation):",
                             "Straighten &angle (allowed error of straight lines generation):",
                             "Tracer may generate &curves",
                             "Tracer should generate e&xtreme points on curves",
                         }));
  std::vector<std::string> presets;
  for (int i = 0; i < Combo(page, 1527)->GetCount(); ++i)
    presets.push_back(Combo(page, 1527)->GetLBText(i));
  EXPECT_EQ(presets,
            (std::vector<std::string>{"Very tight", "Tight", "Normal", "Loose", "Very loose"}));
  const struct {
    int id;
    // The curve fit bar, 1047, counts in tenths, so its 1 to 100 stands for 0.1 to 10.0. The angle
    // bar, 1048, is the one that may go down to 0.
    int32_t minimum, maximum;
  } bars[] = {{1046, 1, 10}, {1047, 1, 100}, {1048, 0, 10}};
  for (const auto& b : bars) {
    // Both start at -1, which is no end of any range in the table, so a request that fills in
    // nothing fails the checks.
    int32_t minimum = -1;
    int32_t maximum = -1;
    Bar(page, b.id)->Send(ui::sbm::kGetRange, ui::WPARAM(&minimum), ui::LPARAM(&maximum));
    EXPECT_EQ(minimum, b.minimum);
    EXPECT_EQ(maximum, b.maximum);
  }
  EXPECT_EQ(page.GetDlgItem(1944)->GetFont(), page.boldFont());
}

// What the Trace page shows: the three bars, the three texts, the list and
// the two checks.
struct AuditTraceShows {
  // The curve fit comes second, before the angle, and is in tenths. Bars and texts are kept apart
  // because they can disagree: a curve fit of 0 shows as bar 1 and text "0.0".
  int32_t tolerance, curveFit, angle;
  const char* toleranceText;
  const char* curveFitText;
  const char* angleText;
  // -1 means that no entry is selected, which is what both custom values and an index past the
  // list look like.
  int preset;
  int curves, extremePoints;
};

// The controls go in pairs of bar and text: 1046 with 1116 for the tolerance, 1047 with 1117 for
// the curve fit, 1048 with 1286 for the angle. Failures here do not stop the test, so one run
// reports each control that is off.
void ExpectTraceShows(CTracerOptionsPage& page, const AuditTraceShows& s) {
  EXPECT_EQ(dynamic_cast<ui::ScrollBar*>(page.GetDlgItem(1046))->GetScrollPos(), s.tolerance);
  EXPECT_EQ(dynamic_cast<ui::ScrollBar*>(page.GetDlgItem(1047))->GetScrollPos(), s.curveFit);
  EXPECT_EQ(dynamic_cast<ui::ScrollBar*>(page.GetDlgItem(1048))->GetScrollPos(), s.angle);
  EXPECT_EQ(page.GetDlgItemText(1116), s.toleranceText);
  EXPECT_EQ(page.GetDlgItemText(1117), s.curveFitText);
  EXPECT_EQ(page.GetDlgItemText(1286), s.angleText);
  EXPECT_EQ(dynamic_cast<ui::ComboBox*>(page.GetDlgItem(1527))->GetCurSel(), s.preset);
  EXPECT_EQ(int(page.IsDlgButtonChecked(1049)), s.curves);
  EXPECT_EQ(int(page.IsDlgButtonChecked(1050)), s.extremePoints);
}

TEST_F(AuditPages, TraceOpensOnThePresetOrTheStoredValuesAndAPresetChosenShowsItsOwn) {
  struct Case {
    const char* name;
    int presetMode;
    int choose;  // an entry chosen; -1 none
    AuditTraceShows shows;
  };
  // Custom values stored: 7, 3.4, 9, the first box clear. The bars clamp
  // what lies outside their ranges, the texts show the values themselves.
  const Case cases[] = {
      {"custom", -1, -1, {7, 34, 9, "7", "3.4", "9", -1, 0, 1}},
      {"Very tight: the curve fit bar at its minimum", 0, -1, {1, 1, 1, "1", "0.0", "1", 0, 1, 1}},
      {"Loose", 3, -1, {2, 20, 5, "2", "2.0", "5", 3, 1, 1}},
      {"past the list: Normal's values, no entry", 9, -1, {1, 10, 3, "1", "1.0", "3", -1, 1, 1}},
      {"Loose chosen over custom", -1, 3, {2, 20, 5, "2", "2.0", "5", 3, 1, 1}},
      {"Very loose chosen", 2, 4, {4, 50, 10, "4", "5.0", "10", 4, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options_.TracerPresetMode = c.presetMode;
    // These numbers differ from those of the presets, so a case that opens on a preset fails if a
    // stored number shows through: Loose must show 2, 20 and 5, not 7, 34 and 9.
    options_.TracerTolerance = 7;
    options_.TracerCurveFit = 3.4;
    options_.TracerStraightenAngle = 9;
    options_.TracerCurves = 0;
    options_.TracerExtremePoints = 1;
    AuditPagesShown<CTracerOptionsPage> shown(options_, &main_);
    ASSERT_TRUE(shown.created);
    // Choosing an entry replaces the shown values at once, without Apply, and does not mark the
    // page as modified.
    if (c.choose >= 0) Choose(shown.page, 1527, c.choose);
    ExpectTraceShows(shown.page, c.shows);
    EXPECT_FALSE(shown.page.modified());
  }
}

TEST_F(AuditPages, MovingABarOrClickingACheckTurnsThePresetToCustom) {
  struct Case {
    const char* name;
    // Picks which way the case goes: a control number here sends a scroll request with the code
    // and position, and 0 clicks the box named in the check field instead.
    int bar;  // 0: a click on `check`
    uint16_t code;
    uint16_t position;
    int check;
    AuditTraceShows shows;
  };
  // From "Tight": 1, 0.5, 2.
  const Case cases[] = {
      {"tolerance line right", 1046, sb::kLineDown, 0, 0, {2, 5, 2, "2", "0.5", "2", -1, 1, 1}},
      {"tolerance line left at the minimum",
       1046,
       sb::kLineUp,
       0,
       0,
       {1, 5, 2, "1", "0.5", "2", -1, 1, 1}},
      {"curve fit page left", 1047, sb::kPageUp, 0, 0, {1, 4, 2, "1", "0.4", "2", -1, 1, 1}},
      {"curve fit thumb", 1047, sb::kThumbTrack, 77, 0, {1, 77, 2, "1", "7.7", "2", -1, 1, 1}},
      {"curve fit right end", 1047, sb::kBottom, 0, 0, {1, 100, 2, "1", "10.0", "2", -1, 1, 1}},
      {"angle left end", 1048, sb::kTop, 0, 0, {1, 5, 0, "1", "0.5", "0", -1, 1, 1}},
      {"angle thumb position",
       1048,
       sb::kThumbPosition,
       6,
       0,
       {1, 5, 6, "1", "0.5", "6", -1, 1, 1}},
      {"end of scrolling", 1048, sb::kEndScroll, 0, 0, {1, 5, 2, "1", "0.5", "2", -1, 1, 1}},
      {"curves box", 0, 0, 0, 1049, {1, 5, 2, "1", "0.5", "2", -1, 0, 1}},
      {"extreme points box", 0, 0, 0, 1050, {1, 5, 2, "1", "0.5", "2", -1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options_.TracerPresetMode = 1;
    AuditPagesShown<CTracerOptionsPage> shown(options_, &main_);
    ASSERT_TRUE(shown.created);
    CTracerOptionsPage& page = shown.page;
    if (c.bar != 0)
      Scroll(page, c.bar, c.code, c.position);
    else
      ClickOn(page, c.check);
    // The preset goes to custom even when no number changes: a step left at tolerance 1 stays at
    // 1, and the end of scrolling moves nothing, yet both expect no entry selected.
    ExpectTraceShows(page, c.shows);
    EXPECT_FALSE(page.modified());
  }

  // A real click on a bar's right arrow goes the same way.
  options_.TracerPresetMode = 1;
  AuditPagesShown<CTracerOptionsPage> shown(options_, &main_);
  ASSERT_TRUE(shown.created);
  ui::ScrollBar* bar = Bar(shown.page, 1048);
  const ui::Rect arrow = bar->PartRect(ui::ScrollBar::Part::kDownArrow);
  // The click lands in the middle of the arrow, wherever the bar's layout puts it. The angle goes
  // from Tight's 2 to 3, which shows that the bar's own request reaches the page as the ones sent
  // by hand do.
  ui::testing::Click(bar, {(arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2});
  ui::testing::RunUntilIdle();
  ExpectTraceShows(shown.page, {1, 5, 3, "1", "0.5", "3", -1, 1, 1});
}

TEST_F(AuditPages, TypingSetsTheValueAndTheBarLeavingTheEditRewritesItAndApplyStoresTheBars) {
  struct Case {
    const char* name;
    int edit;
    const char* typed;
    // The working value and the bar may differ. Letters typed as a tolerance give the value 0,
    // while the bar cannot go below 1; the text on leaving follows the value, "0", and Apply
    // stores the bar's 1.
    int32_t value;  // the working value after typing
    int32_t bar;
    const char* leftText;  // the edit's text once the focus left it
    int32_t stored;        // what apply stores from the bar
  };
  const Case cases[] = {
      {"curve fit 0.04", 1117, "0.04", 1, 1, "0.1", 1},
      {"curve fit 12", 1117, "12", 100, 100, "10.0", 100},
      {"curve fit nan", 1117, "nan", 1, 1, "0.1", 1},
      {"curve fit inf", 1117, "inf", 1, 1, "0.1", 1},
      {"curve fit 2.55", 1117, "2.55", 25, 25, "2.5", 25},
      {"curve fit 3.0 kept as typed", 1117, "3.0", 30, 30, "3.0", 30},
      {"angle -3", 1286, "-3", 0, 0, "0", 0},
      {"angle 12", 1286, "12", 10, 10, "10", 10},
      {"tolerance letters", 1116, "abc", 0, 1, "0", 1},
      {"tolerance 7", 1116, "7", 7, 7, "7", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case applied its values to this record, so it is set up anew before Loose is
    // chosen.
    options_ = PROGRAM_OPTIONS();
    options_.TracerPresetMode = 3;  // Loose
    AuditPagesShown<CTracerOptionsPage> shown(options_, &main_);
    ASSERT_TRUE(shown.created);
    CTracerOptionsPage& page = shown.page;
    Type(page, c.edit, c.typed);
    const int barId = c.edit == 1116 ? 1046 : c.edit == 1117 ? 1047 : 1048;
    const int32_t value = c.edit == 1116   ? page.values.tolerance
                          : c.edit == 1117 ? page.values.curveFit
                                           : page.values.straightenAngle;
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(Bar(page, barId)->GetScrollPos(), c.bar);
    EXPECT_EQ(page.GetDlgItemText(c.edit), c.typed) << "the text stays as typed";
    // Typing keeps the preset.
    EXPECT_EQ(Combo(page, 1527)->GetCurSel(), 3);

    // Moving the focus to a check box makes the edit lose it, which triggers the rewriting. The
    // box is focused and not clicked, because a click would turn the preset to custom and break
    // the check on preset 3 below.
    ui::GotoDlgCtrl(&page, page.GetDlgItem(1049));
    EXPECT_EQ(page.GetDlgItemText(c.edit), c.leftText);
    EXPECT_EQ(Bar(page, barId)->GetScrollPos(), c.bar);

    main_.optionsChanged = 0;
    ASSERT_TRUE(shown.sheet.Apply());
    // The record keeps the curve fit in whole units, so it is multiplied by ten to compare it with
    // the tenths in the table: a typed "2.55" is stored as 2.5 and compared as 25.
    const double stored = c.edit == 1116   ? options_.TracerTolerance
                          : c.edit == 1117 ? options_.TracerCurveFit * 10.0
                                           : options_.TracerStraightenAngle;
    EXPECT_DOUBLE_EQ(stored, c.stored);
    // The preset index goes with the typed values; the other values are
    // Loose's.
    EXPECT_EQ(options_.TracerPresetMode, 3);
    // The edited field is skipped, since it holds the typed value; the two checks make sure that
    // typing in one edit leaves the others at Loose's numbers.
    if (c.edit != 1116) EXPECT_EQ(options_.TracerTolerance, 2);
    if (c.edit != 1286) EXPECT_EQ(options_.TracerStraightenAngle, 5);
    EXPECT_FALSE(page.modified());
    EXPECT_EQ(main_.optionsChanged, 0) << "the Trace page tells nobody";
  }
}

TEST_F(AuditPages, StoredCustomValuesReopenAsStored) {
  options_.TracerPresetMode = 0;
  {
    // The inner scope destroys the first sheet and its page before the second is opened, so the
    // reopened page can take its values only from the record.
    AuditPagesShown<CTracerOptionsPage> shown(options_, &main_);
    ASSERT_TRUE(shown.created);
    CTracerOptionsPage& page = shown.page;
    Scroll(page, 1046, sb::kThumbTrack, 6);
    Scroll(page, 1047, sb::kThumbTrack, 43);
    Scroll(page, 1048, sb::kThumbTrack, 8);
    // Preset 0 has this box checked, so one click clears it, and 0 is what the record must hold.
    ClickOn(page, 1050);
    ASSERT_TRUE(shown.sheet.Apply());
  }
  // The bars moved away from the preset, so the record must say custom. With index 0 still stored,
  // reopening would show that preset's numbers instead of 6, 4.3 and 8.
  EXPECT_EQ(options_.TracerPresetMode, -1);
  EXPECT_EQ(options_.TracerTolerance, 6);
  EXPECT_DOUBLE_EQ(options_.TracerCurveFit, 4.3);
  EXPECT_EQ(options_.TracerStraightenAngle, 8);
  EXPECT_EQ(options_.TracerCurves, 1);
  EXPECT_EQ(options_.TracerExtremePoints, 0);

  AuditPagesShown<CTracerOptionsPage> again(options_, &main_);
  ASSERT_TRUE(again.created);
  ExpectTraceShows(again.page, {6, 43, 8, "6", "4.3", "8", -1, 1, 0});
  // The sheet goes with the focus still in an edit: the edit's last notice
  // reaches a page on its way out.
  Type(again.page, 1117, "5");
  // The value already follows the typing, 5 becoming 50 tenths, before the focus has left the
  // edit. The test ends right after this, so the sheet is destroyed in that state.
  EXPECT_EQ(again.page.values.curveFit, 50);
}

}  // namespace
