// Renaming glyphs: the Unicode text read whole (duplicates, signs, values
// above 16 bits, the 64-value limit), when the new values may be applied,
// the name and values derived from each other through a name table, and the
// rename dialog applying them to a fixture font through a fake main window
// (deleted or kept clashing glyphs, the code map, the classes, the update
// message, the walk through the font, the options of the run); and the
// small rename question.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "appkit/rename_glyph_dialogs.h"
#include "appkit/rename_glyph_rules.h"
#include "appkit_test_support.h"
#include "framework/kiv_button.h"
#include "platform/controls_basic.h"
#include "support/dialog_host.h"
#include "support/font_fixtures.h"

namespace {

using apptest::Center;
using fixtures::FixtureFont;
namespace testing_ = ui::testing;

// ---------------------------------------------------------------------------
// The rules.

TEST(RenameRules, UnicodeTextIsReadWholeIgnoringWhatIsNoValue) {
  // The loop writes 0x100 to 0x145 in hex with alternating separators, "100; 101, 102; ", so both
  // separators are tried between valid values. first64 stops at i = 63, which is 0x13F; the six
  // values after it must be dropped without spoiling the earlier ones.
  std::string seventy, seventyFirst64;
  std::vector<uint16_t> first64;
  for (int i = 0; i < 70; ++i) {
    char token[16];
    std::snprintf(token, sizeof token, "%X%s", 0x100 + i, i % 2 ? ", " : "; ");
    seventy += token;
    if (i < 64) first64.push_back(uint16_t(0x100 + i));
  }
  // The values start at offset 290, so a reader that copied a shorter fixed length of the text
  // would return nothing here. The "0x" prefix on the second value is accepted as well.
  const std::string longText = std::string(290, ' ') + "41 0x42";
  struct Case {
    const char* name;
    std::string text;
    std::vector<uint16_t> values;
  };
  // A refused token is dropped whole, not repaired: "1F600" must not come back as its low 16 bits
  // F600, nor "-41" as 41. Duplicates are judged by value, so "0041" and "41" count as one, and
  // the order of first appearance is kept.
  const Case cases[] = {
      {"duplicates and a word", "0041, 41; 0041 x", {0x41}},
      {"above 16 bits", "1F600", {}},
      {"signed", "-41 +42", {}},
      {"kept around the refused", "-41 1F600 C1,e000", {0xC1, 0xE000}},
      {"seventy values give the first 64", seventy, first64},
      {"values after 290 spaces", longText, {0x41, 0x42}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rename_glyph::ParseUnicodeText(c.text), c.values);
  }
}

TEST(RenameRules, NewValuesAreAcceptedOnlyWithoutClashesOrWithReplace) {
  // One font serves every case and is not rebuilt between them, so the check has to leave it
  // unchanged.
  FixtureFont f(FONT::kCodepageMode);
  const std::string longName(200, 'n');
  struct Case {
    const char* name;
    int32_t index;
    std::string newName;
    std::vector<uint16_t> values;
    bool withoutReplace, withReplace;
  };
  // A glyph's own name and values are no clash with itself, which is why the unchanged row passes
  // without replace. 0x63 belongs to C as its second value, so a check that looked at first values
  // alone would miss that row. Replace lifts clashes but does not excuse an empty name or an index
  // of -1.
  const Case cases[] = {
      {"unchanged", fixtures::kA, "A", {0x41}, true, true},
      {"another glyph's name", fixtures::kA, "B", {0x41}, false, true},
      {"another glyph's second value", fixtures::kA, "A", {0x41, 0x63}, false, true},
      {"a free name and value", fixtures::kA, "Alpha", {0x391}, true, true},
      {"a 200-character name", fixtures::kA, longName, {}, true, true},
      {"an empty name", fixtures::kA, "", {0x41}, false, false},
      {"no glyph loaded", -1, "A", {0x41}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rename_glyph::NewValuesAcceptable(&f.font, c.index, c.newName, c.values, false),
              c.withoutReplace);
    EXPECT_EQ(rename_glyph::NewValuesAcceptable(&f.font, c.index, c.newName, c.values, true),
              c.withReplace);
  }
  // Replace is on, so the missing font alone is what causes the refusal.
  EXPECT_FALSE(rename_glyph::NewValuesAcceptable(nullptr, 0, "A", {}, true));
}

TEST(RenameRules, NameAndValuesAreDerivedThroughTheTable) {
  // "A" is entered twice with different values: one name may stand for several codes, and the
  // lookup from name to values has to collect them all.
  NAMETABLE table;
  const std::string longName(300, 'L');
  table.AddEntry("A", 0x41);
  table.AddEntry("Aring", 0xC5);
  table.AddEntry("A", 0xC0);
  table.AddEntry(longName.c_str(), 0x2000);
  struct NameCase {
    const char* name;
    std::vector<uint16_t> values;
    std::string expected;
  };
  // The order of the glyph's values decides, not the order of the table: 0xE000 has no entry and
  // is passed over, then 0xC5 gives "Aring" although the entry for 0x41 was added earlier.
  const NameCase names[] = {
      {"the first known value", {0xE000, 0xC5, 0x41}, "Aring"},
      {"none known", {0xE000, 0x1234}, ""},
      {"no values", {}, ""},
      {"a long name whole", {0x2000}, longName},
  };
  for (const NameCase& c : names) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rename_glyph::NameFromUnicodes(&table, c.values), c.expected);
  }
  struct ValueCase {
    std::string name;
    std::string expected;
  };
  // Values come out as four upper-case hex digits, separated by a space, in the order they were
  // added. Names are matched by case, so "a" finds nothing.
  const ValueCase values[] = {
      {"A", "0041 00C0"}, {"Aring", "00C5"}, {"a", ""}, {"", ""}, {longName, "2000"}};
  for (const ValueCase& c : values)
    EXPECT_EQ(rename_glyph::UnicodesFromName(&table, c.name), c.expected) << c.name.size();
  // Without a table the answer is an empty name, the same as for an unknown value.
  EXPECT_EQ(rename_glyph::NameFromUnicodes(nullptr, {0x41}), "");
}

// ---------------------------------------------------------------------------
// The dialogs.

// The main window as the dialog asks it: the current font at index 3, and
// the update messages it gets.
class RenameFakeMain : public apptest::Recorder {
 public:
  // The two questions about the current font are answered from `current`, and update messages are
  // stored instead of handled. Everything else goes on to Recorder.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case WMX_GETCURRENTFONTINDEX:
        // The 3 is recognisable later: the apply tests expect it back as the wParam of the update
        // message.
        return current ? 3 : -1;
      case WMX_GETCURRENTFONT:
        return ui::LRESULT(current);
      case WMX_UPDATEFONT:
        updates.emplace_back(wParam, lParam);
        return 0;
      default:
        return apptest::Recorder::WindowProc(message, wParam, lParam);
    }
  }
  // Not owned. It has to name the font the open dialog edits, so a test that uses a font of its
  // own sets this again.
  FONT* current = nullptr;
  std::vector<std::pair<ui::WPARAM, ui::LPARAM>> updates;
};

class RenameDialogs : public ::testing::Test {
 protected:
  // The platform has to run before a window can be made. The options are static and outlive a
  // dialog, so they are reset here and again in TearDown to keep one test's choices from reaching
  // the next.
  void SetUp() override {
    dialog_host::StartPlatform();
    ASSERT_TRUE(main_.Make(ui::Rect{50, 50, 850, 650}));
    main_.SetActive();
    ui::SetMainWindow(&main_);
    main_.current = &f_.font;
    CRenameGlyph::Options() = {};
  }
  // The main window is unregistered before the platform is reset, so that no pointer to the
  // fixture's window stays behind.
  void TearDown() override {
    CRenameGlyph::Options() = {};
    ui::SetMainWindow(nullptr);
    testing_::ResetPlatform();
  }
  // A modeless rename dialog over glyph `index` of the fixture font.
  void Open(CRenameGlyph& dialog, int32_t index) {
    // Font and index are set before Create, because the dialog fills its controls from them while
    // it is being created.
    dialog.font = &f_.font;
    dialog.glyphIndex = index;
    ASSERT_TRUE(dialog.Create(&main_));
    dialog.Show(ui::sw::kShow);
  }
  static void Click(ui::Dialog& dialog, int id) {
    ui::Window* control = dialog.GetDlgItem(id);
    ASSERT_NE(control, nullptr) << id;
    testing_::Click(control, Center(control));
    // The click is queued, so the queue is run here; callers can then check the result at once.
    testing_::RunUntilIdle();
  }
  // A control that does not exist counts as disabled.
  static bool Enabled(ui::Dialog& dialog, int id) {
    ui::Window* control = dialog.GetDlgItem(id);
    return control != nullptr && control->IsEnabled();
  }
  // A missing glyph and a glyph without a name both give "", which also avoids building a string
  // from a null pointer.
  std::string NameOf(int32_t index) const {
    const GLYPH* g = f_.font.GetGlyph(index);
    return g && g->Name() ? g->Name() : "";
  }
  // The font window shows U+0041..U+00C7, one code per glyph (C gives up
  // its second value), with the empty codes between E and the accents.
  void ShowUnicodeRange() {
    // C's second value 0x63 lies inside 0x41..0xC7 and would show C at two codes, so a walk
    // through the chart would meet it twice. It has to go before the map is built from the glyphs'
    // values.
    f_.font.GetGlyph(fixtures::kC)->RemoveUnicodeAt(1);
    f_.font.BuildUnicodeCodeMap(0x41, 0xC7, nullptr);
  }
  // Gives the first glyph of that name, or -1. The search is by name because deleting a glyph
  // shifts the indexes of those after it.
  int32_t IndexOf(const char* name) {
    for (int32_t i = 0; i < f_.font.GlyphCount(); ++i)
      if (NameOf(i) == name) return i;
    return -1;
  }

  // Declared before main_, so the font outlives the window that holds a pointer to it.
  FixtureFont f_{FONT::kNamesMode};
  RenameFakeMain main_;
};

TEST_F(RenameDialogs, ShowsTheGlyphAndEnablesOkAsTheValuesAllow) {
  CRenameGlyph dialog(&main_);
  Open(dialog, fixtures::kC);
  EXPECT_EQ(dialog.GetText(), "Rename Glyph");
  EXPECT_EQ(dialog.GetDlgItemText(CRenameGlyph::kCurrentName), "C");
  EXPECT_EQ(dialog.GetDlgItemText(CRenameGlyph::kCurrentUnicode), "0043 0063");
  EXPECT_EQ(dialog.GetDlgItemText(CRenameGlyph::kNewUnicode), "0043 0063");
  // The cast fails for a plain button, so this checks that the controls were attached to
  // CKIVButton and not merely that they exist.
  for (int id : {CRenameGlyph::kGenerateName, CRenameGlyph::kGenerateUnicode})
    EXPECT_NE(dynamic_cast<CKIVButton*>(dialog.GetDlgItem(id)), nullptr) << id;
  // Typed text, the replace box and the state of OK and Rename Next after it.
  struct Step {
    const char* name;
    int edit;  // 0: click the replace box instead
    const char* text;
    bool enabled;
  };
  // Each step builds on the state the earlier ones left. "D" blocks OK, ticking replace frees it
  // and clearing blocks it again; "Cee" then removes the name clash, so the next refusal comes
  // from 0041, A's value, alone.
  const Step steps[] = {
      {"another glyph's name", CRenameGlyph::kNewName, "D", false},
      {"replace existing ticked", 0, nullptr, true},
      {"replace existing cleared", 0, nullptr, false},
      {"a free name", CRenameGlyph::kNewName, "Cee", true},
      {"another glyph's value", CRenameGlyph::kNewUnicode, "0043 0041", false},
      {"free values", CRenameGlyph::kNewUnicode, "43 e001", true},
      {"an empty name", CRenameGlyph::kNewName, "", false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.edit)
      dialog.SetDlgItemText(s.edit, s.text);
    else
      Click(dialog, CRenameGlyph::kReplaceBox);
    // Setting the text runs no message queue, so the buttons must already have been updated by the
    // change itself.
    EXPECT_EQ(Enabled(dialog, ui::dlgid::kOk), s.enabled);
    EXPECT_EQ(Enabled(dialog, CRenameGlyph::kRenameNext), s.enabled);
  }
  // With replace on, an empty name still keeps them disabled.
  Click(dialog, CRenameGlyph::kReplaceBox);
  // The two clicks among the steps left the box clear, so this third one has ticked it.
  EXPECT_FALSE(Enabled(dialog, ui::dlgid::kOk));
  dialog.Destroy();
}

TEST_F(RenameDialogs, GenerateButtonsUseTheProgramsNameTable) {
  CRenameGlyph dialog(&main_);
  Open(dialog, fixtures::kOrnament);
  // E000 has no name in the table, so the next value, 00C7, supplies it.
  dialog.SetDlgItemText(CRenameGlyph::kNewUnicode, "E000 00C7 0041");
  Click(dialog, CRenameGlyph::kGenerateName);
  EXPECT_EQ(dialog.GetDlgItemText(CRenameGlyph::kNewName), "Ccedilla");
  EXPECT_FALSE(Enabled(dialog, ui::dlgid::kOk)) << "Ccedilla is another glyph's name";
  dialog.SetDlgItemText(CRenameGlyph::kNewUnicode, "E000");
  Click(dialog, CRenameGlyph::kGenerateName);
  // An unknown value empties the field; the "Ccedilla" generated before must not remain.
  EXPECT_EQ(dialog.GetDlgItemText(CRenameGlyph::kNewName), "");
  EXPECT_FALSE(Enabled(dialog, ui::dlgid::kOk));
  dialog.SetDlgItemText(CRenameGlyph::kNewName, "F");
  Click(dialog, CRenameGlyph::kGenerateUnicode);
  EXPECT_EQ(dialog.GetDlgItemText(CRenameGlyph::kNewUnicode), "0046");
  // No other glyph of the fixture has the name F or the value 0046, so OK is free again without
  // replace.
  EXPECT_TRUE(Enabled(dialog, ui::dlgid::kOk));
  dialog.Destroy();
}

TEST_F(RenameDialogs, OkAppliesWithTheClashRuleOfTheOptions) {
  struct Case {
    const char* name;
    int replace, keep;
    int32_t countAfter;
    bool bKept;  // the glyph that was B is still there under another name
  };
  const Case cases[] = {
      {"replace without keeping deletes B", 1, 0, fixtures::kFixtureGlyphCount - 1, false},
      {"replace keeping renames B", 1, 1, fixtures::kFixtureGlyphCount, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Applying changes the font, so each case starts from its own copy, and the main window is
    // pointed at that same font.
    FixtureFont fresh(FONT::kNamesMode);
    main_.current = &fresh.font;
    main_.updates.clear();
    // The order is replace, keep, rename in classes.
    CRenameGlyph::Options() = {c.replace, c.keep, 0};
    // Taken before the rename. When B is deleted this pointer is stale, so below it is compared by
    // address and read only after it was found in the font.
    GLYPH* oldB = fresh.font.GetGlyph(fixtures::kB);
    CRenameGlyph dialog(&main_);
    dialog.font = &fresh.font;
    dialog.glyphIndex = fixtures::kA;
    ASSERT_TRUE(dialog.Create(&main_));
    dialog.Show(ui::sw::kShow);
    // Both the name and the value belong to B, so the clash rule has to deal with both.
    dialog.SetDlgItemText(CRenameGlyph::kNewName, "B");
    dialog.SetDlgItemText(CRenameGlyph::kNewUnicode, "0042");
    Click(dialog, ui::dlgid::kOk);
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_EQ(fresh.font.GlyphCount(), c.countAfter);
    EXPECT_EQ(std::string(fresh.font.GetGlyph(0)->Name()), "B");
    EXPECT_EQ(fresh.font.GetGlyph(0)->GetUnicode(0), 0x42);
    bool kept = false;
    for (int32_t i = 0; i < fresh.font.GlyphCount(); ++i)
      if (fresh.font.GetGlyph(i) == oldB) {
        kept = true;
        EXPECT_STRNE(oldB->Name(), "B");
        // A kept glyph gives up its value as well as its name; otherwise two glyphs would claim
        // 0x42.
        EXPECT_EQ(oldB->UnicodeCount(), 0);
      }
    EXPECT_EQ(kept, c.bKept);
    // One OK sends one update, however many glyphs it touched; 3 is the index the fake main window
    // answered.
    EXPECT_EQ(main_.updates, (std::vector<std::pair<ui::WPARAM, ui::LPARAM>>{{3, 0}}));
    dialog.Destroy();
  }
}

TEST_F(RenameDialogs, AppliedValuesReachTheCodeMapAndTheClasses) {
  f_.SetMode(FONT::kCodepageMode);
  // "A.sc" begins with the old name but is another glyph. Names in a class must be matched whole,
  // so it stays in both classes that list it.
  f_.font.classes.emplace_back("caps: A A.sc B");
  f_.font.classes.emplace_back("_kern: A");
  f_.font.classes.emplace_back("other: A.sc");
  // Off by default, so it is switched on before the dialog is built.
  CRenameGlyph::Options().renameInClasses = 1;
  CRenameGlyph dialog(&main_);
  Open(dialog, fixtures::kA);
  dialog.SetDlgItemText(CRenameGlyph::kNewName, "Alpha");
  dialog.SetDlgItemText(CRenameGlyph::kNewUnicode, "0046");
  Click(dialog, ui::dlgid::kOk);
  EXPECT_EQ(f_.font.GlyphIndexAtCode(0x46), fixtures::kA);
  // The old code must be released too: A moved from 0x41 to 0x46 and no glyph takes its place.
  EXPECT_EQ(f_.font.GetGlyphByCode(0x41), nullptr);
  EXPECT_STREQ(f_.font.classes[0].Get(), "caps: Alpha A.sc B");
  EXPECT_STREQ(f_.font.classes[1].Get(), "_kern: Alpha");
  EXPECT_STREQ(f_.font.classes[2].Get(), "other: A.sc");
  EXPECT_EQ(main_.updates.size(), 1u);
  dialog.Destroy();
}

TEST_F(RenameDialogs, RenameNextWalksTheChartToTheEndAndKeepsWhatWasApplied) {
  ShowUnicodeRange();
  // The chart order as the font gives it, skipping empty codes; the glyph
  // without a value comes after the shown ones.
  std::vector<std::string> order;
  // The code is passed in and out, so each call continues from the place the last one reached. The
  // order is collected before any renaming.
  int32_t code = -1;
  for (int32_t g = f_.font.NextGlyphInChart(-1, 1, &code); g >= 0;
       g = f_.font.NextGlyphInChart(g, 1, &code))
    order.push_back(NameOf(g));
  ASSERT_EQ(order, (std::vector<std::string>{"A", "B", "C", "D", "E", "acute", "cedilla",
                                              "Aacute", "Ccedilla", "orn1"}));

  CRenameGlyph dialog(&main_);
  Open(dialog, IndexOf("A"));
  std::vector<std::string> seen;
  // The limit of 50 ends the loop if the walk should ever go round in circles; the chart has ten
  // glyphs.
  while (dialog.glyphIndex >= 0 && seen.size() < 50) {
    seen.push_back(NameOf(dialog.glyphIndex));
    // The suffix gives each glyph a free name, so Rename Next stays enabled without replace.
    dialog.SetDlgItemText(CRenameGlyph::kNewName, seen.back() + ".x");
    Click(dialog, CRenameGlyph::kRenameNext);
  }
  // A glyph visited twice would appear here with ".x" already in its name.
  EXPECT_EQ(seen, order);
  EXPECT_EQ(main_.updates.size(), order.size());
  // At the end the dialog lets go of the glyph but leaves the last text in the field, so the
  // buttons must be disabled because no glyph is loaded, not because the name is empty.
  EXPECT_EQ(dialog.glyph, nullptr);
  EXPECT_EQ(dialog.GetDlgItemText(CRenameGlyph::kNewName), order.back() + ".x");
  EXPECT_FALSE(Enabled(dialog, ui::dlgid::kOk));
  EXPECT_FALSE(Enabled(dialog, CRenameGlyph::kRenameNext));
  // Enter with no glyph loaded applies nothing and keeps the dialog open.
  dialog.OnOK();
  EXPECT_FALSE(dialog.ended());
  EXPECT_EQ(main_.updates.size(), order.size());
  dialog.Destroy();
  for (const std::string& name : order)
    EXPECT_GE(IndexOf((name + ".x").c_str()), 0) << name;
}

TEST_F(RenameDialogs, RenameNextAfterDeletingAnEarlierGlyphGoesToTheFollowingOne) {
  ShowUnicodeRange();
  CRenameGlyph::Options() = {1, 0, 0};
  // Kept as a pointer because D's index changes during the step.
  GLYPH* d = f_.font.GetGlyph(fixtures::kD);
  CRenameGlyph dialog(&main_);
  Open(dialog, fixtures::kC);
  // Taking the name "A" deletes the glyph that had it, and the later glyphs move down by one. D
  // then sits at the index C had, so a walk continuing from the old index would start at D and
  // pass over it.
  dialog.SetDlgItemText(CRenameGlyph::kNewName, "A");
  Click(dialog, CRenameGlyph::kRenameNext);
  EXPECT_EQ(f_.font.GlyphCount(), fixtures::kFixtureGlyphCount - 1);
  EXPECT_EQ(dialog.glyph, d);
  EXPECT_EQ(dialog.GetDlgItemText(CRenameGlyph::kCurrentName), "D");
  dialog.Destroy();
}

TEST_F(RenameDialogs, CancelKeepsAppliedStepsAndTheOptionsHoldForTheRun) {
  {
    CRenameGlyph dialog(&main_);
    dialog.font = &f_.font;
    dialog.glyphIndex = fixtures::kA;
    std::vector<bool> shown;
    // The steps run inside DoModal's loop, so the script has to exist before that call. Each box
    // is clicked once, which reverses all three starting values.
    dialog_host::Script script({
        [&] {
          for (int id : {CRenameGlyph::kReplaceBox, CRenameGlyph::kKeepBox,
                         CRenameGlyph::kClassesBox})
            shown.push_back(dialog.IsDlgButtonChecked(id) == ui::bst::kChecked);
        },
        [&] { Click(dialog, CRenameGlyph::kReplaceBox); },
        [&] { Click(dialog, CRenameGlyph::kKeepBox); },
        [&] { Click(dialog, CRenameGlyph::kClassesBox); },
        [&] { dialog.SetDlgItemText(CRenameGlyph::kNewName, "A1"); },
        [&] { Click(dialog, CRenameGlyph::kRenameNext); },
        [&] { dialog.SetDlgItemText(CRenameGlyph::kNewName, "B1"); },
        [&] { Click(dialog, ui::dlgid::kCancel); },
    });
    EXPECT_EQ(dialog.DoModal(), ui::dlgid::kCancel);
    EXPECT_TRUE(script.done());
    // Read before any click: replace off, keep on, classes off.
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false}));
  }
  EXPECT_EQ(NameOf(fixtures::kA), "A1");
  // "B1" was typed but not applied, so Cancel drops it, while the rename of A made by Rename Next
  // stays.
  EXPECT_EQ(NameOf(fixtures::kB), "B");
  EXPECT_EQ(main_.updates.size(), 1u);
  // A new dialog, made after the first one is gone, shows the changed boxes, so the options are
  // held outside the dialog object. They are kept even though the first run ended with Cancel.
  CRenameGlyph next(&main_);
  Open(next, fixtures::kB);
  EXPECT_EQ(next.IsDlgButtonChecked(CRenameGlyph::kReplaceBox), ui::bst::kChecked);
  EXPECT_EQ(next.IsDlgButtonChecked(CRenameGlyph::kKeepBox), ui::bst::kUnchecked);
  EXPECT_EQ(next.IsDlgButtonChecked(CRenameGlyph::kClassesBox), ui::bst::kChecked);
  next.Destroy();
}

TEST_F(RenameDialogs, TheQuestionOpensWhereAskedAndAnswersWithTheEditedName) {
  struct Case {
    const char* name;
    int button;
    intptr_t code;
    std::string newName;
  };
  // Both cases type "beta" before pressing the button. Yes hands it back in newName; No leaves the
  // "alpha.new" that was set before opening.
  const Case cases[] = {
      {"Yes", ui::dlgid::kOk, ui::dlgid::kOk, "beta"},
      {"No", ui::dlgid::kCancel, ui::dlgid::kCancel, "alpha.new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRenameQuestion question(&main_);
    question.x = 120;
    question.y = 140;
    question.oldName = "alpha";
    question.newName = "alpha.new";
    ui::Rect where;
    std::string old, edit;
    // Position and texts are copied while the question is open, because they are compared after
    // DoModal has closed the window.
    dialog_host::Script script({
        [&] {
          where = question.GetWindowRect();
          old = question.GetDlgItemText(CRenameQuestion::kOldName);
          edit = question.GetDlgItemText(CRenameQuestion::kNewName);
          question.SetDlgItemText(CRenameQuestion::kNewName, "beta");
        },
        [&] { Click(question, c.button); },
    });
    EXPECT_EQ(question.DoModal(), c.code);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(where.left, 120);
    EXPECT_EQ(where.top, 140);
    EXPECT_EQ(old, "alpha");
    EXPECT_EQ(edit, "alpha.new");
    EXPECT_EQ(question.newName, c.newName);
  }
}

}  // namespace
