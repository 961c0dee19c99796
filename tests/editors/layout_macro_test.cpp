// The metrics window's layout macros against the interpreter linked into
// this program: the macro list from "Programs", what an answer does to the
// line, the answers that change nothing, the output panel, the time limit
// on every path that runs a macro's code, and the call never entered twice.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "appkit/python_binding.h"
#include "appkit/scripting_calls.h"
#include "editors/layout_macro.h"
#include "editors/metrics_view_host.h"
#include "platform/controls.h"
#include "platform/controls_lists.h"
#include "scripting/python_host.h"

namespace {

using namespace metricstest;
using metrics_layout::MACRO_ITEM;

constexpr int32_t kOnePixelPerUnit = 750;
constexpr uint32_t kLayoutTraceStepMs = 20;

void LayoutMacroTimePasses() {
  ui::testing::AdvanceClock(kLayoutTraceStepMs);
}

// What calls made from inside a running macro answered.
std::vector<LayoutMacroResult>& InnerResults() {
  static std::vector<LayoutMacroResult> results;
  return results;
}

class LayoutMacroTest : public MetricsViewTest {
 protected:
  void SetUp() override {
    MetricsViewTest::SetUp();
    if (HasFatalFailure()) return;
    if (!scripting::InterpreterRunning() && scripting::StartInterpreter() != 1)
      GTEST_SKIP() << "the interpreter does not start here";
    tableBefore_ = python_binding_testing::InstallCalls(scripting::Calls());
    availableBefore_ = g_PythonAvailable;
    g_PythonAvailable = 1;
    bound_ = true;
  }
  void TearDown() override {
    layout_macro_testing::SetTraceObserver(nullptr);
    InnerResults().clear();
    main_.onOutput = nullptr;
    if (bound_) {
      scripting::RunText(
          "for _n in ('Programs', 'f', 'widen', 'lower', 'many', 'show', 'answer', 'Loop'):\n"
          "    globals().pop(_n, None)\n",
          nullptr);
      python_binding_testing::InstallCalls(tableBefore_);
      g_PythonAvailable = availableBefore_;
    }
    MetricsViewTest::TearDown();
  }

  static void Define(const std::string& text) {
    ASSERT_EQ(scripting::RunText(text.c_str(), nullptr), 1) << text;
  }

  // The macro list as the view fills it.
  std::vector<std::string> FillList() {
    ui::ComboBox combo;
    EXPECT_TRUE(combo.Create(ui::control_class::kComboBox, "",
                             ui::ws::kChild | ui::cbs::kDropDownList | ui::cbs::kHasStrings, 0,
                             {0, 0, 100, 100}, &frame_, 1896));
    view_->FillMacroList(&combo);
    std::vector<std::string> items;
    for (int i = 0; i < combo.GetCount(); ++i)
      items.push_back(combo.GetLBText(i));
    combo.Destroy();
    return items;
  }

  std::unique_ptr<FONT> font_ = MetricsFont(1);
  const SCRIPTING_CALLS* tableBefore_ = nullptr;
  int availableBefore_ = 0;
  bool bound_ = false;
};

TEST_F(LayoutMacroTest, TheMacroListTakesTheStringPairsOfPrograms) {
  Define(
      "Programs = [('f', 'First'), ('g', 5), (5, 'x'), 'fx', ['l', 'List'],\n"
      "            ('h', 'Third', 'extra'), ('k', '\\u00dcber'), ('', 'No name'),\n"
      "            ('z\\0z', 'Zero'), ('n' * 300, 'Long'), ('t', 'T' * 400)]\n");
  const std::vector<LAYOUT_PROGRAM> programs = ListLayoutPrograms();
  ASSERT_EQ(programs.size(), 3u);
  EXPECT_EQ(programs[0].function, "f");
  EXPECT_EQ(programs[0].title, "First");
  EXPECT_EQ(programs[1].function, "k");
  EXPECT_EQ(programs[1].title,
            "\xC3\x9C"
            "ber");
  EXPECT_EQ(programs[2].function, "t");
  EXPECT_EQ(programs[2].title, std::string(kScriptingProgramNameMostBytes, 'T'));

  EXPECT_EQ(FillList(), (std::vector<std::string>{"[No macro]", "First",
                                                  "\xC3\x9C"
                                                  "ber",
                                                  std::string(255, 'T')}));
  EXPECT_EQ(view_->macroNames(), (std::vector<std::string>{"f", "k", "t"}));
  EXPECT_EQ(main_.shown, "");
}

TEST_F(LayoutMacroTest, WithoutUsablePrograms_OnlyNoMacroIsOffered) {
  const struct {
    const char* text;
    const char* shownPart;  // in the output panel; "" for nothing
  } kCases[] = {
      {"pass\n", "AttributeError"},
      {"Programs = 5\n", ""},
      {"Programs = None\n", ""},
      // Long, and read without a single trace event: only its first items.
      {"Programs = range(10**12)\n", ""},
      {"Programs = 'fk'\n", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    Define(c.text);
    main_.shown.clear();
    EXPECT_EQ(FillList(), (std::vector<std::string>{"[No macro]"}));
    EXPECT_TRUE(view_->macroNames().empty());
    if (*c.shownPart == 0)
      EXPECT_EQ(main_.shown, "");
    else
      EXPECT_NE(main_.shown.find(c.shownPart), std::string::npos) << main_.shown;
    scripting::RunText("globals().pop('Programs', None)\n", nullptr);
  }
}

TEST_F(LayoutMacroTest, AnAnswerPlacesTheGlyphsOfTheMainLineOnly) {
  Define(
      "def widen(font, glyphs): return ((0, 0, 50),)\n"
      "def lower(font, glyphs): return ((0, -100, 0, 0),)\n"
      "def many(font, glyphs): return [(1,)] * 10\n"
      "def show(font, glyphs):\n"
      "    print(font, glyphs)\n"
      "    return ()\n"
      "Programs = (('widen', 'W'), ('lower', 'L'), ('many', 'M'), ('show', 'S'))\n");
  FillList();
  g_PreviewPointSize = kOnePixelPerUnit;
  const struct {
    const char* meaning;
    int choice;
    std::vector<int32_t> left;  // "AVB" from 20: the font's A V kerning would give 540
    int32_t yPlacement0;
  } kCases[] = {
      {"the first advance 50 wider: the later glyphs move", 1, {20, 670, 1270}, 0},
      {"the first glyph lowered, nothing moves", 2, {20, 620, 1220}, -100},
      {"items past the line are ignored", 3, {20, 621, 1222}, 0},
      {"an empty answer: the line without kerning", 4, {20, 620, 1220}, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.meaning);
    view_->setMacroChoice(c.choice);
    Show(font_.get(), 0, u"AVB");
    EXPECT_EQ(LeftEdges(), c.left);
    EXPECT_EQ(view_->glyphs()[0].yPlacement, c.yPlacement0);
    // The second line keeps the font's kerning.
    LINEGLYPH second[WPREVIEW::kRecordSlots];
    ASSERT_EQ(view_->LayoutSecondLine(u"AV", second, WPREVIEW::kRecordSlots), 2);
    EXPECT_EQ(second[0].xAdvance, -80);
  }
  // The macro is given the font (None until fonts have a scripting class)
  // and the line's glyph indexes.
  EXPECT_EQ(main_.shown, "None [0, 1, 3]\n");

  // Editing kerning, the font's kerning shows and no macro runs.
  main_.shown.clear();
  view_->setMacroChoice(4);
  Show(font_.get(), 2, u"AVB");
  EXPECT_EQ(LeftEdges(), (std::vector<int32_t>{20, 540, 1140}));
  EXPECT_EQ(main_.shown, "");
  // No macro chosen: the font's kerning in Preview too.
  view_->setMacroChoice(0);
  Show(font_.get(), 0, u"AVB");
  EXPECT_EQ(LeftEdges(), (std::vector<int32_t>{20, 540, 1140}));
  // A choice past the list is no macro.
  view_->setMacroChoice(9);
  Show(font_.get(), 0, u"AVB");
  EXPECT_EQ(LeftEdges(), (std::vector<int32_t>{20, 540, 1140}));
}

TEST_F(LayoutMacroTest, EachItemIsReadByItsTupleLength) {
  Define(
      "class Five:\n"
      "    def __index__(self): return 5\n"
      "    def __int__(self): return 5\n"
      "class T(tuple): pass\n"
      "def answer(font, glyphs):\n"
      "    return [(1,), (1, 2), (1, 2, 3), (1, 2, 3, 4), (1, 2, 3, 4, 5), (), [7], 'ab',\n"
      "            (1, 'x'), (2.7,), (True,), (10**30, -10**30), (float('nan'),), (Five(),),\n"
      "            T((3,)), None, (9,)]\n");
  const std::vector<int32_t> glyphs(16, 0);
  std::vector<MACRO_ITEM> items;
  ASSERT_EQ(RunLayoutMacro(nullptr, "answer", glyphs, &items), LayoutMacroResult::kApplied);
  const struct {
    int count;
    std::vector<int32_t> values;
  } kExpected[] = {
      {1, {1}},          {2, {1, 2}}, {3, {1, 2, 3}},
      {4, {1, 2, 3, 4}}, {0, {}},  // five numbers
      {0, {}},                     // empty
      {0, {}},                     // a list
      {0, {}},                     // a string
      {0, {}},                     // a member that is no number
      {1, {2}},          {1, {1}},    {2, {kLayoutMacroMostUnits, -kLayoutMacroMostUnits}},
      {0, {}},                     // NaN has no integer
      {1, {5}},          {0, {}},  // a tuple's subclass is not a tuple here
      {0, {}},
      // The 17th item has no glyph: not read.
  };
  ASSERT_EQ(items.size(), std::size(kExpected));
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].count, kExpected[i].count);
    for (int k = 0; k < items[i].count && k < int(kExpected[i].values.size()); ++k)
      EXPECT_EQ(items[i].values[k], kExpected[i].values[size_t(k)]);
  }
  EXPECT_EQ(main_.shown, "");
}

TEST_F(LayoutMacroTest, AFailedMacroLeavesTheLineWithoutKerningAndSaysWhy) {
  Define("Programs = (('f', 'F'),)\n");
  FillList();
  view_->setMacroChoice(1);
  g_PreviewPointSize = kOnePixelPerUnit;
  const struct {
    const char* body;
    LayoutMacroResult result;
    const char* shownPart;
  } kCases[] = {
      {"    raise ValueError('no layout here')\n", LayoutMacroResult::kFailed,
       "ValueError: no layout here"},
      {"    return 5\n", LayoutMacroResult::kNotSequence, ""},
      {"    return None\n", LayoutMacroResult::kNotSequence, ""},
      {"    return {0: (50,)}\n", LayoutMacroResult::kNotSequence, ""},
      {"    import sys\n    sys.exit(2)\n", LayoutMacroResult::kNotSequence, ""},
      {"    class S:\n"
       "        def __len__(self): return 3\n"
       "        def __getitem__(self, i): raise KeyError(i)\n"
       "    return S()\n",
       LayoutMacroResult::kFailed, "KeyError"},
      {"    class S:\n"
       "        def __len__(self): raise TypeError('no length')\n"
       "        def __getitem__(self, i): return (50,)\n"
       "    return S()\n",
       LayoutMacroResult::kFailed, "no length"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.body);
    Define(std::string("def f(font, glyphs):\n") + c.body);
    main_.shown.clear();
    std::vector<MACRO_ITEM> items(3);
    EXPECT_EQ(RunLayoutMacro(font_.get(), "f", {0, 1}, &items), c.result);
    EXPECT_TRUE(items.empty());
    Show(font_.get(), 0, u"AVB");
    EXPECT_EQ(LeftEdges(), (std::vector<int32_t>{20, 620, 1220}));
    if (*c.shownPart == 0)
      EXPECT_EQ(main_.shown, "");
    else
      EXPECT_NE(main_.shown.find(c.shownPart), std::string::npos) << main_.shown;
  }
  // A function "Programs" names but the module lacks.
  scripting::RunText("globals().pop('f', None)\n", nullptr);
  main_.shown.clear();
  EXPECT_EQ(RunLayoutMacro(font_.get(), "f", {0}, nullptr), LayoutMacroResult::kFailed);
  EXPECT_NE(main_.shown.find("AttributeError"), std::string::npos) << main_.shown;
  // The error was cleared: the next call is a fresh one.
  Define("def f(font, glyphs): return ((7,),)\n");
  std::vector<MACRO_ITEM> items;
  EXPECT_EQ(RunLayoutMacro(font_.get(), "f", {0}, &items), LayoutMacroResult::kApplied);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].values[0], 7);
}

TEST_F(LayoutMacroTest, AnEndlessMacroIsStoppedWhereverItLoops) {
  layout_macro_testing::SetTraceObserver(&LayoutMacroTimePasses);
  Define("Programs = (('f', 'F'),)\n");
  FillList();
  view_->setMacroChoice(1);
  g_PreviewPointSize = kOnePixelPerUnit;
  const char* kEndless[] = {
      "    while True: pass\n",
      // Caught once, it is stopped again at the next event.
      ("    try:\n        while True: pass\n    except BaseException:\n        pass\n"
       "    while True: pass\n"),
      // The answer loops while it is read.
      ("    class S:\n"
       "        def __len__(self): return 3\n"
       "        def __getitem__(self, i):\n"
       "            while True: pass\n"
       "    return S()\n"),
      ("    class S:\n"
       "        def __len__(self):\n"
       "            while True: pass\n"
       "        def __getitem__(self, i): return (50,)\n"
       "    return S()\n"),
      // A member's number loops.
      ("    class N:\n"
       "        def __index__(self):\n"
       "            while True: pass\n"
       "        __int__ = __index__\n"
       "    return ((N(),),)\n"),
  };
  for (const char* body : kEndless) {
    SCOPED_TRACE(body);
    Define(std::string("def f(font, glyphs):\n") + body);
    main_.shown.clear();
    const uint32_t start = ui::GetTickCount();
    std::vector<MACRO_ITEM> items;
    EXPECT_EQ(RunLayoutMacro(font_.get(), "f", {0, 1, 3}, &items), LayoutMacroResult::kTimedOut);
    const uint32_t spent = ui::GetTickCount() - start;
    EXPECT_GE(spent, kLayoutMacroLimitMs);
    EXPECT_LE(spent, kLayoutMacroLimitMs + 3 * kLayoutTraceStepMs);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(main_.shown, "Stopped.\n");
    EXPECT_FALSE(LayoutMacroRunning());
    // Laid out by the view: stopped there too, the line as without a macro.
    Show(font_.get(), 0, u"AVB");
    EXPECT_EQ(LeftEdges(), (std::vector<int32_t>{20, 620, 1220}));
  }

  // "Programs" that loops while it is read.
  Define(
      "class Loop:\n"
      "    def __len__(self): return 2\n"
      "    def __getitem__(self, i):\n"
      "        if i == 0: return ('f', 'F')\n"
      "        while True: pass\n"
      "Programs = Loop()\n");
  main_.shown.clear();
  const uint32_t start = ui::GetTickCount();
  const std::vector<LAYOUT_PROGRAM> programs = ListLayoutPrograms();
  EXPECT_LE(ui::GetTickCount() - start, kLayoutMacroLimitMs + 3 * kLayoutTraceStepMs);
  ASSERT_EQ(programs.size(), 1u);
  EXPECT_EQ(programs[0].function, "f");
  EXPECT_EQ(main_.shown, "Stopped.\n");

  // Every call has its own time.
  Define("def f(font, glyphs): return ((50,),)\n");
  EXPECT_EQ(RunLayoutMacro(font_.get(), "f", {0}, nullptr), LayoutMacroResult::kApplied);
}

TEST_F(LayoutMacroTest, ACallIsNeverEnteredWhileAScriptRuns) {
  // The macro's output reaches a window that lays its line out again.
  main_.onOutput = [] {
    InnerResults().push_back(RunLayoutMacro(nullptr, "f", {0}, nullptr));
    if (!ListLayoutPrograms().empty()) ADD_FAILURE() << "programs listed inside a run";
  };
  Define(
      "Programs = (('f', 'F'),)\n"
      "def f(font, glyphs):\n"
      "    print('x')\n"
      "    return ((5,),)\n");
  std::vector<MACRO_ITEM> items;
  EXPECT_EQ(RunLayoutMacro(nullptr, "f", {0}, &items), LayoutMacroResult::kApplied);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].values[0], 5);
  ASSERT_FALSE(InnerResults().empty());
  for (const LayoutMacroResult inner : InnerResults())
    EXPECT_EQ(inner, LayoutMacroResult::kBusy);
  EXPECT_FALSE(LayoutMacroRunning());

  // Another script runs (a macro of the panel pumps messages as it goes).
  main_.onOutput = nullptr;
  InnerResults().clear();
  SCRIPTING_RUN_HOOKS hooks;
  hooks.stdOut = [](const char*) {
    InnerResults().push_back(RunLayoutMacro(nullptr, "f", {0}, nullptr));
  };
  ASSERT_EQ(scripting::RunText("print('a macro runs')\n", &hooks), 1);
  ASSERT_FALSE(InnerResults().empty());
  for (const LayoutMacroResult inner : InnerResults())
    EXPECT_EQ(inner, LayoutMacroResult::kBusy);
}

// A table standing for a module that lacks the layout calls.
TEST(LayoutMacroUnavailable, WithoutTheInterpreterOrItsCallsThereIsNoMacro) {
  const SCRIPTING_CALLS withoutLayout;
  const struct {
    const char* meaning;
    int available;
    const SCRIPTING_CALLS* table;
  } kCases[] = {
      {"the runtime is not bound", 0, scripting::Calls()},
      {"no table", 1, nullptr},
      {"a table without the calls", 1, &withoutLayout},
  };
  const int availableBefore = g_PythonAvailable;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.meaning);
    g_PythonAvailable = c.available;
    const SCRIPTING_CALLS* before = python_binding_testing::InstallCalls(c.table);
    std::vector<MACRO_ITEM> items(2);
    EXPECT_EQ(RunLayoutMacro(nullptr, "f", {0}, &items), LayoutMacroResult::kUnavailable);
    EXPECT_TRUE(items.empty());
    EXPECT_TRUE(ListLayoutPrograms().empty());
    python_binding_testing::InstallCalls(before);
  }
  g_PythonAvailable = availableBefore;
}

}  // namespace
