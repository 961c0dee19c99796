// The action base: the factory and the registry, the option panel's life over
// a fake host, the parameter text reader and writer, and, across every
// action, parameter texts that read back as written, texts that must change
// nothing, and the default descriptions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/actions.h"
#include "support/action_host_fake.h"
#include "support/numeric_locale.h"

namespace {

using fixtures::FakeActionHost;
using fixtures::FakeActionPanel;

// Takes ownership of the raw pointer that CreateAction returns, so each test frees its action on
// every path. An unknown id arrives as an empty pointer, which the callers compare with null.
// Tests that need no panel leave the parent null.
std::unique_ptr<ACTION_BASE> Make(int32_t id, ACTION_HOST* parent = nullptr) {
  return std::unique_ptr<ACTION_BASE>(CreateAction(id, parent));
}

// ---- factory and registry ----

struct ActionRow {
  int32_t id;
  const char* shortName;
  const char* longName;
  int32_t group;
  // Negative for an action with no option panel. The panel and parameter tests choose what to
  // expect from this sign.
  int32_t dialogId;
};

// One row per id, 0 to 33, in id order. Several tests loop over this table, so an action without a
// row here is not covered by them. Template ids need not be unique: 24 and 25 both use 541.
const ActionRow kActions[] = {
    {0, "Shift", "Shift glyph", 0, 532},
    {1, "Mirror", "Mirror transformation", 0, 542},
    {2, "Scale", "Scale glyph", 0, 529},
    {3, "Rotate", "Rotate glyph", 0, 296},
    {4, "Slant", "Slant glyph", 0, 530},
    {5, "Remove hints/guides", "Remove hints and guidelines", 1, 533},
    {6, "Autohint", "Automatically generate hints", 1, -1},
    {7, "Convert to instructions", "Convert hints to TT instructions", 1, -1},
    {8, "Autoreplace", "Automatically build hint replacement program", 1, -1},
    {9, "Convert to links", "Convert hints to links", 1, -1},
    {10, "Convert to hints", "Convert links to hints", 1, -1},
    {11, "Decompose", "Decompose composite character", 0, -1},
    {12, "Convert to Type 1", "Convert outline to Type 1 curves", 0, -1},
    {13, "Convert to TrueType", "Convert outline to TrueType curves", 0, -1},
    {14, "Reverse all", "Reverse all contours", 0, 561},
    {15, "Connections", "Recalculate connection types", 0, -1},
    {16, "Extremes", "Insert points at extremes", 0, -1},
    {17, "Remove overlap", "Remove overlap", 0, -1},
    {18, "Set width", "Set fixed width", 2, 534},
    {19, "Set sidebearings", "Set sidebearings to fixed values", 2, 535},
    {20, "Center character", "Center character in its width", 2, -1},
    {21, "Autospacing", "Automatic calculation of sidebearings", 2, 547},
    {22, "Bold/Outline", "Make bold or outline versions of the character", 3, 536},
    {23, "College", "College effect", 3, 543},
    {24, "Shadow", "Drop shadow", 3, 541},
    {25, "3D Extrusion", "3D Extrusion", 3, 541},
    {26, "3D Rotate", "3D Rotate", 3, 540},
    {27, "Gradient", "Gradient", 3, 545},
    {28, "Random move of nodes", "Random move of nodes", 3, 564},
    {29, "Envelope", "Distortion of characters", 3, 551},
    {30, "Make Master", "Extrapolates outline of the current master using other masters", 0, -1},
    {31, "Optimize", "Optimizes glyph's outline", 0, 27284},
    {32, "Drop TT Hints", "Removes TrueType hinting program", 1, -1},
    {33, "Adjust metrics", "Adjust metrics and kerning", 2, 27310},
};

TEST(ActionFactory, EveryIdGivesItsActionAndOthersGiveNull) {
  // Declared before the actions so that it outlives them, since each one keeps a pointer to it in
  // parent.
  FakeActionHost host;
  for (const ActionRow& row : kActions) {
    SCOPED_TRACE(row.id);
    auto action = Make(row.id, &host);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->id, row.id);
    EXPECT_EQ(action->shortName, row.shortName);
    EXPECT_EQ(action->longName, row.longName);
    EXPECT_EQ(action->group, row.group);
    EXPECT_EQ(action->dialogId, row.dialogId);
    EXPECT_EQ(action->parent, &host);
    EXPECT_EQ(action->panel, nullptr);
  }
  // 34 is the first id past the table, so adding an action means moving this bound as well as
  // adding a row.
  for (int32_t id : {-1, 34, 40, INT32_MIN, INT32_MAX})
    EXPECT_EQ(Make(id), nullptr) << id;
}

TEST(ActionFactory, RegistryHoldsOneActionPerIdInOrder) {
  BuildActionRegistry();
  BuildActionRegistry();  // building again replaces, never appends
  ASSERT_EQ(g_ActionRegistry.size(), size_t(action_id::kCount));
  for (int32_t i = 0; i < action_id::kCount; i++) {
    // A borrowed pointer: the registry still owns the action, and FreeActionRegistry below ends
    // its life.
    const ACTION_BASE* action = g_ActionRegistry[size_t(i)].get();
    ASSERT_NE(action, nullptr) << i;
    EXPECT_EQ(action->id, i);
    // Registry actions belong to no host, unlike those the factory makes for a given parent.
    EXPECT_EQ(action->parent, nullptr);
  }
  // The registry is global, so it is emptied here instead of being left filled for whichever test
  // runs next.
  FreeActionRegistry();
  EXPECT_TRUE(g_ActionRegistry.empty());
}

// ---- the option panel over a fake host ----

// An action with one parameter, shown in control 100 of its panel.
class ProbeAction : public ACTION_BASE {
 public:
  // 777 is a template id that no row of kActions uses, so a match in the fake host can only come
  // from this probe. Passing -1 makes a probe without a panel.
  explicit ProbeAction(ACTION_HOST* host, int32_t dialog = 777) : ACTION_BASE(host) {
    Init(0, action_group::kContour, dialog, 1068, 1069);
  }
  ACTION_PANEL* CreateOptionsDialog() override { return NewPanel(); }
  void ParamsToDialog() override {
    if (panel) panel->SetInt(100, value);
  }
  void DialogToParams() override {
    if (panel) value = panel->Int(100);
  }
  // Pulls the controls into value before formatting, so a description asked for while the panel is
  // open shows what was typed. With no panel, value stands as it is, giving "V5" at the start.
  std::string GetDescription() override {
    SyncFromPanel();
    return "V" + std::to_string(value);
  }
  // Not zero, so a control that was never filled can be told from one that received the parameter.
  int32_t value = 5;
};

TEST(ActionPanel, ShowPlacesThePanelOverThePlaceholderAndHideReadsItBack) {
  FakeActionHost host;
  ProbeAction action(&host);
  action.ShowOptions();
  ASSERT_NE(action.panel, nullptr);
  // The same panel seen as the fake type, which exposes its controls. HideOptions destroys it, so
  // this pointer must not be used after that call.
  FakeActionPanel* panel = host.lastPanel;
  ASSERT_EQ(static_cast<ACTION_PANEL*>(panel), action.panel);
  EXPECT_EQ(host.createdDialogs, std::vector<int32_t>{777});
  EXPECT_EQ(panel->templateId, 777);
  EXPECT_TRUE(panel->shown);
  EXPECT_EQ(panel->placedAt, host.placeholder);
  EXPECT_EQ(panel->controlInts[100], 5);  // the parameters reached the controls

  action.ShowOptions();  // a second show while shown does nothing
  // Still one entry: the second call neither made another panel nor replaced the first.
  EXPECT_EQ(host.createdDialogs.size(), 1u);
  EXPECT_EQ(static_cast<ACTION_PANEL*>(panel), action.panel);

  panel->controlInts[100] = 42;  // the user types
  EXPECT_EQ(action.GetDescription(), "V42");
  // No description is asked for after this change, so HideOptions alone has to carry 43 into the
  // action.
  panel->controlInts[100] = 43;
  action.HideOptions();
  EXPECT_EQ(action.value, 43);
  EXPECT_EQ(action.panel, nullptr);
  EXPECT_EQ(host.livePanels, 0);
  // The panel is gone by now, so this text comes from the stored value.
  EXPECT_EQ(action.GetDescription(), "V43");
  action.HideOptions();  // nothing to hide
  EXPECT_EQ(action.value, 43);
}

// Each block changes one condition for showing a panel and gives itself a new host, so the counts
// and lists it checks start empty.
TEST(ActionPanel, ShowDoesNothingWithoutPanelOrHostWindow) {
  {
    FakeActionHost host;
    auto autohint = Make(action_id::kAutohint, &host);  // no panel
    autohint->ShowOptions();
    EXPECT_EQ(autohint->panel, nullptr);
    EXPECT_TRUE(host.createdDialogs.empty());
  }
  {
    // With no parent there is no host to ask for a panel. The description must still work and give
    // the initial value.
    ProbeAction orphan(nullptr);
    orphan.ShowOptions();
    EXPECT_EQ(orphan.panel, nullptr);
    EXPECT_EQ(orphan.GetDescription(), "V5");
  }
  {
    FakeActionHost host;
    // The empty createdDialogs below shows that the action stops before it asks the host for a
    // panel, not after a failed attempt.
    host.hasWindow = false;
    ProbeAction action(&host);
    action.ShowOptions();
    EXPECT_EQ(action.panel, nullptr);
    EXPECT_TRUE(host.createdDialogs.empty());
  }
  {
    FakeActionHost host;
    // The probe is the one that does show a panel with template 777, so the negative template id
    // alone is what stops it here.
    ProbeAction action(&host, -1);
    action.ShowOptions();
    EXPECT_EQ(action.panel, nullptr);
    EXPECT_TRUE(host.createdDialogs.empty());
  }
  {
    // The window cannot be made: no panel is kept, none leaks.
    FakeActionHost host;
    host.panelsCreate = false;
    ProbeAction action(&host);
    action.ShowOptions();
    EXPECT_EQ(action.panel, nullptr);
    EXPECT_EQ(host.livePanels, 0);
  }
  {
    // An action deleted with its panel shown takes the panel with it.
    FakeActionHost host;
    // On the heap so that reset can destroy the action while the host is still alive to report its
    // live panels.
    auto action = std::make_unique<ProbeAction>(&host);
    action->ShowOptions();
    ASSERT_EQ(host.livePanels, 1);
    action.reset();
    EXPECT_EQ(host.livePanels, 0);
  }
}

TEST(ActionPanel, EveryActionWithATemplateShowsItsPanel) {
  for (const ActionRow& row : kActions) {
    SCOPED_TRACE(row.shortName);
    // A new host for each row, so createdDialogs can be compared with exactly one template id.
    FakeActionHost host;
    auto action = Make(row.id, &host);
    ASSERT_NE(action, nullptr);
    action->ShowOptions();
    if (row.dialogId < 0) {
      EXPECT_EQ(action->panel, nullptr);
      EXPECT_TRUE(host.createdDialogs.empty());
    } else {
      ASSERT_NE(action->panel, nullptr);
      EXPECT_EQ(host.createdDialogs, std::vector<int32_t>{row.dialogId});
    }
    // Also called for the rows that showed nothing, where it has to be harmless.
    action->HideOptions();
  }
}

TEST(ActionPanel, DescriptionOfARealActionFollowsTheTypedValues) {
  FakeActionHost host;
  auto shift = Make(action_id::kShift, &host);
  shift->ShowOptions();
  ASSERT_NE(host.lastPanel, nullptr);
  // These two controls feed the first and second numbers of the text. The third is left alone and
  // stays 0, which gives "25 -7 0" after hiding.
  host.lastPanel->controlInts[1434] = 25;
  host.lastPanel->controlInts[1435] = -7;
  EXPECT_EQ(shift->GetDescription(), "Shift (25, -7)");
  shift->HideOptions();
  EXPECT_EQ(shift->FormatParams(), "25 -7 0");
}

TEST(ActionParams, ActionsWithoutParametersIgnoreEveryText) {
  for (const ActionRow& row : kActions) {
    // A row without a template is taken to have no parameters either, so its text must be empty
    // before and after any parse.
    if (row.dialogId >= 0) continue;
    SCOPED_TRACE(row.id);
    auto action = Make(row.id);
    EXPECT_EQ(action->FormatParams(), "");
    // The null entry checks that a missing text is accepted just like an empty one.
    const char* texts[] = {"", "1 2 3", "nan", nullptr};
    for (const char* text : texts)
      action->ParseParams(text);
    EXPECT_EQ(action->FormatParams(), "");
    EXPECT_EQ(action->GetDescription(), row.shortName);
  }
}

// ---- the parameter text reader and the fixed-point writer ----

struct ReadCase {
  const char* text;
  bool ok;
  int64_t value;  // when ok
};

// Takes the reader as a member pointer, so one loop serves all five bounded readers, which share a
// signature. The low and high arguments are the clamping limits for some readers and the accepted
// range for the enumerated ones.
void CheckReads(const char* what, const std::vector<ReadCase>& cases,
                bool (PARAM_TEXT::*read)(int64_t, int64_t, int64_t*), int64_t low, int64_t high) {
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(std::string(what) + " \"" + c.text + "\"");
    PARAM_TEXT text(c.text);
    // A marker that no case expects. It must survive a failed read, because callers rely on their
    // variable being left untouched.
    int64_t v = -12345;
    EXPECT_EQ((text.*read)(low, high, &v), c.ok);
    EXPECT_EQ(v, c.ok ? c.value : -12345);
  }
}

// Kept apart from its test because the decimal-comma test runs the same tables again. In the first
// table fractions are cut toward zero, so 10.9 gives 10 and -2.5 gives -2. A finite value is
// clamped, so 1e10 gives 32767, but 1e39 is beyond the largest float, about 3.4e38, and fails as
// infinity does. A value too small to hold, such as 1e-400, reads as 0 and succeeds.
void CheckAllReads() {
  // "%f" into an int16 field.
  CheckReads("real to int16",
             {
                 {"1e10", true, 32767}, {"-40000", true, -32768}, {"10.9", true, 10},
                 {"-2.5", true, -2},    {"  +7", true, 7},        {".5", true, 0},
                 {"0x10", true, 16},    {"1e-50", true, 0},       {"nan", false, 0},
                 {"-nan", false, 0},    {"inf", false, 0},        {"-infinity", false, 0},
                 {"1e39", false, 0},    {"1e400", false, 0},  // beyond double precision too
                 {"-1e5000", false, 0}, {"0x1p5000", false, 0},   {"1e-400", true, 0},
                 {"", false, 0},        {"x", false, 0},          {"--5", false, 0},
             },
             &PARAM_TEXT::RealToInt, INT16_MIN, INT16_MAX);
  // The same reader with wider limits: 1e10 now stops at INT32_MAX, so the clamp follows the
  // arguments.
  CheckReads("real to int32", {{"1e10", true, INT32_MAX}, {"-3e9", true, INT32_MIN}},
             &PARAM_TEXT::RealToInt, INT32_MIN, INT32_MAX);
  // The 23-digit numbers do not fit even in 64 bits, so overflow while collecting digits must end
  // at the limit of the right sign instead of wrapping.
  CheckReads("int",
             {
                 {"12", true, 12},
                 {" -12", true, -12},
                 {"1.9", true, 1},
                 {"99999999999999999999999", true, INT32_MAX},
                 {"-99999999999999999999999", true, INT32_MIN},
                 {"nan", false, 0},
                 {"", false, 0},
             },
             &PARAM_TEXT::Int, INT32_MIN, INT32_MAX);
  // Digits are hexadecimal with or without 0x, so "0031" is 49. "ffff" is 65535, above the int16
  // limit, and must clamp to 32767 instead of turning into -1.
  CheckReads("hex to int16",
             {
                 {"0031", true, 0x31},
                 {"0x1F", true, 31},
                 {"ffff", true, 32767},
                 {"fffffffffffffffffffffff", true, 32767},
                 {"g", false, 0},
                 {"nan", false, 0},
             },
             &PARAM_TEXT::Hex, INT16_MIN, INT16_MAX);
  // The fraction is cut before the range is checked: 2.9 becomes 2 and -0.5 becomes 0, and both
  // pass. A value still outside fails instead of being clamped, since the nearest choice would be
  // a wrong one.
  CheckReads("real enum 0..2",
             {
                 {"2.9", true, 2},
                 {"0", true, 0},
                 {"-0.5", true, 0},
                 {"3", false, 0},
                 {"-1", false, 0},
                 {"1e10", false, 0},
                 {"nan", false, 0},
             },
             &PARAM_TEXT::RealEnum, 0, 2);
  // An overlong number must fail too; clamping it to 4 would select a choice the text did not
  // name.
  CheckReads("int enum 0..4",
             {
                 {"4", true, 4},
                 {"5", false, 0},
                 {"-1", false, 0},
                 {"99999999999999999999", false, 0},
             },
             &PARAM_TEXT::IntEnum, 0, 4);
}

TEST(ActionParams, ReaderClampsFiniteValuesAndFailsOthers) {
  CheckAllReads();
}

TEST(ActionParams, ReaderWalksAFormValueByValue) {
  // Mixes a leading space, a tab and a hexadecimal float: 0x1p4 is 1 times 2 to the 4th, or 16.
  PARAM_TEXT text(" 10 20.5\t0x1p4 7");
  int64_t a = 0, d = 0;
  double b = 0, c = 0;
  ASSERT_TRUE(text.Int(INT32_MIN, INT32_MAX, &a));
  ASSERT_TRUE(text.Real(&b));
  ASSERT_TRUE(text.Real(&c));
  ASSERT_TRUE(text.Int(INT32_MIN, INT32_MAX, &d));
  // b is compared with 20.5 only after this failed read, which also shows that the failure did not
  // overwrite it.
  EXPECT_FALSE(text.Real(&b));  // nothing left
  EXPECT_EQ(a, 10);
  EXPECT_EQ(b, 20.5);
  EXPECT_EQ(c, 16.0);
  EXPECT_EQ(d, 7);
  // A failed enumerated read leaves the position, so another read can follow.
  PARAM_TEXT rest("9 3");
  EXPECT_FALSE(rest.IntEnum(0, 4, &a));
  ASSERT_TRUE(rest.Int(0, 100, &a));
  EXPECT_EQ(a, 9);
  // A null text behaves as one with nothing in it.
  PARAM_TEXT nothing(nullptr);
  EXPECT_FALSE(nothing.Real(&b));
}

// 0.125 is exact in binary, so it is a true tie and goes to the even digit, "0.12". A small
// negative keeps its sign as "-0.00", 1e10 is written out without an exponent, and zero decimals
// drop the point as well.
TEST(ActionParams, FixedFormatRounds) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {0.8, 2, "0.80"},
      {15, 2, "15.00"},
      {-2.346, 2, "-2.35"},
      {0.125, 2, "0.12"},
      {1e10, 2, "10000000000.00"},
      {-0.001, 2, "-0.00"},
      {3.14159, 0, "3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;
}

TEST(ActionParams, DecimalCommaLocaleChangesNeitherReadingNorWriting) {
  // Created first, so that every read and write below runs under the comma locale.
  testsupport::DecimalCommaLocale locale;
  // Whether such a locale is installed depends on the machine, so its absence skips the test
  // instead of failing it.
  if (!locale.active()) GTEST_SKIP() << "no decimal-comma locale on this machine";
  CheckAllReads();
  EXPECT_EQ(FormatFixed(0.8, 2), "0.80");
  PARAM_TEXT text("1.5 1,5");
  double a = 0, b = 0;
  ASSERT_TRUE(text.Real(&a));
  ASSERT_TRUE(text.Real(&b));
  EXPECT_EQ(a, 1.5);
  EXPECT_EQ(b, 1.0);  // the comma ends the number
  // Repeats the check through a whole action. A comma taken from the locale on either side would
  // change this text.
  auto scale = Make(action_id::kScale);
  scale->ParseParams("1.25 0.50 0 1");
  EXPECT_EQ(scale->FormatParams(), "1.25 0.50 0 1");
}

// ---- across every action ----

struct TextCase {
  int32_t id;
  const char* text;  // as FormatParams writes it, other than the defaults
};

// Factors and angles with at most two decimals, so the text is exact.
const TextCase kNonDefaultTexts[] = {
    {action_id::kShift, "-15 40 1"},
    {action_id::kMirror, "0 1"},
    {action_id::kScale, "1.25 0.50 0 1"},
    {action_id::kRotate, "90.00 0 3 250 300"},
    {action_id::kSlant, "7.50 1 2"},
    {action_id::kRemove, "0031"},
    {action_id::kReverseAll, "0002"},
    {action_id::kWidth, "750 2 1"},
    {action_id::kBearing, "30 -20 1 3 1 -100 800 1"},
    {action_id::kAutospacing, "3 4"},
    {action_id::kOptimize, "4 1"},
    {action_id::kAdjust, "000b -25 1 1"},
};

TEST(ActionParams, EveryParameterTextReadsBackAsWritten) {
  for (const TextCase& c : kNonDefaultTexts) {
    SCOPED_TRACE(c.id);
    auto action = Make(c.id);
    const std::string defaults = action->FormatParams();
    // If the text equalled the defaults, a parser that did nothing would pass the checks below.
    EXPECT_NE(defaults, c.text);
    action->ParseParams(c.text);
    const std::string written = action->FormatParams();
    EXPECT_EQ(written, c.text);
    auto fresh = Make(c.id);
    fresh->ParseParams(written.c_str());
    EXPECT_EQ(fresh->FormatParams(), written);
    // Compares the descriptions as well, so a parameter that shows there but was lost in the text
    // would be noticed.
    EXPECT_EQ(fresh->GetDescription(), action->GetDescription());
    // And the defaults read back as themselves.
    auto again = Make(c.id);
    // Moves the parameters off their defaults first. Otherwise a defaults text that was simply
    // ignored would pass too.
    again->ParseParams(c.text);
    again->ParseParams(defaults.c_str());
    EXPECT_EQ(again->FormatParams(), defaults);
  }
}

TEST(ActionParams, TextMatchingNoFormLeavesTheParameters) {
  // The long entries hold eight values, as many as the longest text in kNonDefaultTexts, so they
  // fail for their content and not for being short.
  const char* generic[] = {"", "x", "-", "nan nan nan nan nan nan nan nan", "inf 1 1 1 1 1 1 1"};
  for (const TextCase& c : kNonDefaultTexts) {
    SCOPED_TRACE(c.id);
    auto action = Make(c.id);
    // Starting away from the defaults makes both a partial write and a reset to defaults visible.
    action->ParseParams(c.text);
    for (const char* text : generic) {
      action->ParseParams(text);
      EXPECT_EQ(action->FormatParams(), c.text) << "after \"" << text << "\"";
    }
  }
  // Values that are not finite, and enumerated values outside their range,
  // where no shorter form can match.
  const TextCase outOfRange[] = {
      {action_id::kShift, "1e39 5 1"},
      {action_id::kScale, "1e39 1 1 1"},
      {action_id::kSlant, "1e39 1 1"},
      {action_id::kBearing, "1e39 1 1 1"},
      {action_id::kAutospacing, "1e39 1"},
      {action_id::kRotate, "15 1 4 0 0"},
      {action_id::kRotate, "15 1 -1 0 0"},
      {action_id::kReverseAll, "3"},
      {action_id::kReverseAll, "-1"},
      {action_id::kOptimize, "5 1"},
      {action_id::kOptimize, "1 -1"},
      {action_id::kAutospacing, "2 5"},
      {action_id::kAutospacing, "nan 1"},
      {action_id::kWidth, "600 3"},
      {action_id::kWidth, "600 -1 1"},
      {action_id::kBearing, "10 10 4 0"},
      {action_id::kBearing, "10 10 0 -1 1 0 0 1"},
  };
  for (const TextCase& c : outOfRange) {
    SCOPED_TRACE(std::to_string(c.id) + " \"" + c.text + "\"");
    // Finds the starting text by id, so every id used in outOfRange needs an entry in
    // kNonDefaultTexts. For the width text "600 -1 1" the start is "750 2 1": 600 reads well, but
    // the -1 spoils the form and 750 must remain. Parameters may therefore be stored only once the
    // whole form has been read.
    for (const TextCase& start : kNonDefaultTexts) {
      if (start.id != c.id) continue;
      auto action = Make(c.id);
      action->ParseParams(start.text);
      action->ParseParams(c.text);
      EXPECT_EQ(action->FormatParams(), start.text);
    }
  }
}

// Limits follow each field's width: shift offsets stop at 16 bits, the width and bearing values at
// 32. The remove mask is an unsigned 16-bit field, so fffff ends at FFFF. Some rows use a shorter
// form, and the numbers it omits are written as 0, as in "10.9 -2.5" becoming "10 -2 0".
TEST(ActionParams, OutOfRangeNumbersAreClampedToTheirFields) {
  const struct {
    int32_t id;
    const char* text;
    const char* written;
  } cases[] = {
      {action_id::kShift, "1e10 -40000 1", "32767 -32768 1"},
      {action_id::kShift, "10.9 -2.5", "10 -2 0"},
      {action_id::kRotate, "90 1 3 99999 -40000", "90.00 1 3 32767 -32768"},
      {action_id::kRemove, "fffff", "FFFF"},
      {action_id::kWidth, "99999999999 1", "2147483647 1 0"},
      {action_id::kBearing, "1e10 -1e10 0 1", "2147483647 -2147483648 0 1 0 0 0 0"},
      {action_id::kAdjust, "000b 99999999999 0 0", "000b 2147483647 0 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " \"" + c.text + "\"");
    // A new action for each row, so no value from an earlier row can show in the result.
    auto action = Make(c.id);
    action->ParseParams(c.text);
    EXPECT_EQ(action->FormatParams(), c.written);
  }
}

// The bytes C2 B0 are the degree sign in UTF-8. The space after them matters: a hexadecimal escape
// runs on through any hex digit, so a C placed directly behind it would be swallowed.
TEST(ActionParams, DefaultDescriptions) {
  const struct {
    int32_t id;
    const char* text;
  } cases[] = {
      {action_id::kShift, "Shift (0, 0)"},
      {action_id::kMirror, "Mirror [H]"},
      {action_id::kScale, "Scale (80.00, 100.00) HZ"},
      {action_id::kRotate, "Rotate (15.00\xC2\xB0 CW) Z"},
      {action_id::kSlant, "Slant (12.00\xC2\xB0 R)Z"},
      {action_id::kRemove, "Remove hints/guides [BL N]"},
      {action_id::kReverseAll, "Reverse all [N]"},
      {action_id::kWidth, "Set width (600 C)"},
      {action_id::kBearing, "Set sidebearings (S50, S50)"},
      {action_id::kAlignWidth, "Center character"},
      {action_id::kAutospacing, "Autospacing S:2 I:2"},
      {action_id::kOptimize, "Optimize [2,2]"},
      {action_id::kAdjust, "Adjust metrics (0000) by 0 units"},
  };
  // Nothing is parsed and no panel is open, so these texts show the values set on construction. A
  // changed default has to be changed here too.
  for (const auto& c : cases)
    EXPECT_EQ(Make(c.id)->GetDescription(), c.text) << c.id;
}

}  // namespace
