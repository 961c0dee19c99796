// The glyph class dialog and the class-text rules under it: membership with
// the token's position (names compared whole), the OK rewrite of each kind of
// move (a removed key glyph takes its apostrophe, every equal member goes, a
// colon-less text is never changed), reset, moves undone and Cancel leaving
// the texts byte-equal, the double click that asks the main window to show a
// class, the buttons' enabling, and rewritten classes through a native file.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "appkit/glyph_class_dialog.h"
#include "appkit/glyph_class_text.h"
#include "appkit_test_support.h"
#include "formats/vfb.h"
#include "framework/kiv_button.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/controls_bars.h"
#include "platform/controls_lists.h"
#include "support/dialog_host.h"
#include "support/vfb_fixtures.h"

namespace {

using apptest::Center;
using dialog_host::Script;
namespace testing_ = ui::testing;

// These tests check class texts at two levels: first the string functions alone, then a real
// dialog that rewrites the texts of a font held in memory. A dialog test builds the font, sets the
// dialog's font and glyph before it opens, and hands a list of steps to a script that plays them
// while the modal loop runs. The steps hold the dialog by reference, so it must outlive them.
// Classes are known by their index in the font, which each list row carries as item data, because
// the rows are sorted by name. Results are read back from the font once the dialog has ended.
constexpr size_t kNoMember = std::string_view::npos;

// ---------------------------------------------------------------------------
// The class-text rules.

TEST(GlyphClassText, MembershipFindsTheWholeTokenAndWhereItStarts) {
  // Long enough that a name cut short or compared only in part would show: the cases below also
  // try it with 199 and 201 characters in the text.
  const std::string longName(200, 'n');
  struct Case {
    const char* what;
    std::string name;
    std::string text;
    // Counted from the start of the whole text, class name and colon included: in "caps: A' B C"
    // the name takes 0 to 3, the colon 4, the blank 5, so A starts at 6.
    size_t start;
  };
  const Case cases[] = {
      {"a key glyph: the apostrophe separates", "A", "caps: A' B C", 6},
      {"a longer name is not a member", "Aacute", "x: A B", kNoMember},
      {"a prefix of a member is not one", "A", "x: Aacute", kNoMember},
      {"a text without a colon", "A", "A B C", kNoMember},
      {"the class name is no member", "x", "x: y", kNoMember},
      {"case matters", "b", "x: B", kNoMember},
      {"every separator", "C", "x:A,B;\t\r\nC", 9},
      {"the first of two", "A", "x: B A A", 5},
      {"no gap after the colon", "A", "x:A", 2},
      {"an empty name", "", "x: A  B", kNoMember},
      {"a 200-character name", longName, "long: a " + longName + "'", 8},
      {"its first 199 characters", longName, "long: " + longName.substr(0, 199), kNoMember},
      {"one character more", longName, "long: " + longName + "n", kNoMember},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(glyph_class::FindMember(c.text, c.name), c.start);
    // Both functions must agree on every row, so one expected position serves for the two of them.
    EXPECT_EQ(glyph_class::IsMember(c.text, c.name), c.start != kNoMember);
  }
}

TEST(GlyphClassText, EditsAtTheEdges) {
  struct Case {
    const char* what;
    std::string text;
    std::string name;
    std::string added;
    std::string removed;
  };
  // Adding a glyph that is already a member gives the text back unchanged, and a key glyph counts
  // as present. Removal takes the name and one apostrophe at most: "x: A'' B" loses two characters
  // and keeps "' B". Only the first colon ends the class name, so "a:b" is an ordinary member.
  const Case cases[] = {
      {"an empty class", "x:", "A", "x: A", "x:"},
      {"one apostrophe goes with the member, not two", "x: A'' B", "A", "x: A'' B", "x: ' B"},
      {"a key glyph ending the text", "x: B A'", "A", "x: B A'", "x: B "},
      {"a name holding a separator is never added", "x: B", "A B", "x: B", "x: B"},
      {"an empty name is never added", "x: B", "", "x: B", "x: B"},
      {"no colon: neither edit applies", "A B", "A", "A B", "A B"},
      {"a second colon belongs to a member", "x: a:b", "a:b", "x: a:b", "x: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both edits start from the same text; the removal does not work on the result of the
    // addition.
    EXPECT_EQ(glyph_class::AddMember(c.text, c.name), c.added);
    EXPECT_EQ(glyph_class::RemoveMember(c.text, c.name), c.removed);
  }
}

// ---------------------------------------------------------------------------
// The dialog.

// The fake main window: it keeps the interface commands that reach it.
class GlyphClassMain : public apptest::Recorder {
 public:
  // Takes WMX_UICOMMAND for itself, answering 0 without passing it on, and leaves every other
  // message to the recorder.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_UICOMMAND) {
      uiCommands.emplace_back(intptr_t(wParam), intptr_t(lParam));
      return 0;
    }
    return apptest::Recorder::WindowProc(message, wParam, lParam);
  }
  // In order of arrival: the command first, then its argument, which is the class index for
  // kUiCommandShowClass.
  std::vector<std::pair<intptr_t, intptr_t>> uiCommands;
};

// A row: its text and the class index it carries.
using GlyphClassRow = std::pair<std::string, int>;

// The window made here stands in for the main window and is the parent of every dialog under test.
// It must exist before it is made active and registered, so SetUp stops if it cannot be made. The
// static helpers below build fonts, read lists and turn user actions into steps for a script.
class GlyphClassDialogTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    apptest::AppTest::SetUp();
    ASSERT_TRUE(fakeMain_.Make(ui::Rect{60, 60, 860, 660}));
    fakeMain_.SetActive();
    ui::SetMainWindow(&fakeMain_);
  }
  void TearDown() override {
    // Input is reset before the base class takes its own part down, the reverse of the order in
    // SetUp.
    testing_::ResetInput();
    apptest::AppTest::TearDown();
  }

  // A font of glyphs named as given, with the class texts given.
  static std::unique_ptr<FONT> MakeFont(const std::vector<std::string>& names,
                                        const std::vector<std::string>& classes) {
    auto font = std::make_unique<FONT>(1);
    // Glyphs are appended in the order of the names, so the tests can pick one by position:
    // glyphs.data()[0] is the first name given.
    for (const std::string& name : names) {
      GLYPH* g = fixtures::MakeVfbGlyph(1, name.c_str());
      font->glyphs.Append(&g, 1);
    }
    // The position in this vector is the class index that the list rows carry and the tests name.
    for (const std::string& text : classes)
      font->classes.emplace_back(OWNED_STRING::CopyKeepingEmpty(text.c_str()));
    font->info.stem_snap_v_num = 0;
    font->info.stem_snap_h_num = 0;
    return font;
  }
  static std::vector<std::string> Texts(const FONT& font) {
    std::vector<std::string> texts;
    for (const OWNED_STRING& s : font.classes)
      texts.emplace_back(s.Get() ? s.Get() : "<none>");
    return texts;
  }
  static ui::ListBox* List(CGlyphClassDlg& d, int id) {
    // Null when the control is missing or is not a list box; Rows then returns no rows, while
    // ClickRow fails the test.
    return dynamic_cast<ui::ListBox*>(d.GetDlgItem(id));
  }
  static std::vector<GlyphClassRow> Rows(CGlyphClassDlg& d, int id) {
    std::vector<GlyphClassRow> rows;
    ui::ListBox* list = List(d, id);
    if (!list) return rows;
    for (int i = 0; i < list->GetCount(); ++i)
      rows.emplace_back(list->GetItemText(i), int(list->GetItemData(i)));
    return rows;
  }
  // Clicks the row of the list that carries class `index` (twice: a double
  // click).
  static void ClickRow(CGlyphClassDlg& d, int listId, int index, bool twice = false) {
    // The row is searched by the class index it carries, since its place depends on the sorting
    // and changes as classes move. A failed ASSERT leaves only this function, so the later steps
    // of a script still run.
    ui::ListBox* list = List(d, listId);
    ASSERT_NE(list, nullptr);
    int row = -1;
    for (int i = 0; i < list->GetCount(); ++i)
      if (int(list->GetItemData(i)) == index) row = i;
    ASSERT_GE(row, 0) << "class " << index << " is not in list " << listId;
    ui::Rect r;
    ASSERT_TRUE(list->GetItemRect(row, &r));
    // A point inside the row: a little in from its left edge and halfway down.
    const ui::Point p{r.left + 5, (r.top + r.bottom) / 2};
    testing_::Click(list, p);
    if (twice) testing_::Click(list, p);
  }
  static std::function<void()> ClickStep(CGlyphClassDlg& d, int id) {
    return [&d, id] {
      // The control is looked up when the step runs, not when it is built, because the steps are
      // made before DoModal opens the dialog. The id is captured by value and outlives this call.
      ui::Window* control = d.GetDlgItem(id);
      ASSERT_NE(control, nullptr) << id;
      testing_::Click(control, Center(control));
    };
  }
  // Steps that move class `index` out of one list into the other.
  static std::vector<std::function<void()>> MoveSteps(CGlyphClassDlg& d, int index, bool add) {
    // A move is always two steps, select and then press: adding takes the row from the available
    // list, removing from the current one.
    const int from = add ? CGlyphClassDlg::kAvailableList : CGlyphClassDlg::kCurrentList;
    return {[&d, index, from] { ClickRow(d, from, index); },
            ClickStep(d, add ? CGlyphClassDlg::kAddButton : CGlyphClassDlg::kRemoveButton)};
  }
  static std::vector<int> Enabled(CGlyphClassDlg& d) {
    std::vector<int> on;
    // This order, add, remove, reset, is the order in which expected results must list the ids.
    for (int id : {CGlyphClassDlg::kAddButton, CGlyphClassDlg::kRemoveButton,
                   CGlyphClassDlg::kResetButton})
      if (d.GetDlgItem(id)->IsEnabled()) on.push_back(id);
    return on;
  }

  GlyphClassMain fakeMain_;
};

TEST_F(GlyphClassDialogTest, OpensWithBothListsSortedAndItsLook) {
  auto font = MakeFont({"A", "B"}, {"zeta: A", "caps: A' B C", "x: Aacute", "alpha: A B",
                                    "no colon A", "beta: B"});
  CGlyphClassDlg d(&fakeMain_);
  d.font = font.get();
  d.glyph = font->glyphs.data()[0];
  ASSERT_TRUE(d.Create(&fakeMain_));
  EXPECT_EQ(d.GetText(), "Glyph Classes");
  EXPECT_EQ(d.glyphName(), "A");
  // A row shows the part of the text before the colon. "alpha: A B" is the fourth class, so it
  // sorts first but carries index 3.
  EXPECT_EQ(Rows(d, CGlyphClassDlg::kCurrentList),
            (std::vector<GlyphClassRow>{{"alpha", 3}, {"caps", 1}, {"zeta", 0}}));
  // "x: Aacute" is here because A is only the start of its member. The colon-less text has no name
  // to show, so its row is empty and sorts first, though it does contain an A.
  EXPECT_EQ(Rows(d, CGlyphClassDlg::kAvailableList),
            (std::vector<GlyphClassRow>{{"", 4}, {"beta", 5}, {"x", 2}}));
  for (int caption : {CGlyphClassDlg::kAvailableCaption, CGlyphClassDlg::kCurrentCaption}) {
    const gfx::Font* f = d.GetDlgItem(caption)->GetFont();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->weight(), 700);
  }
  EXPECT_EQ(d.GetDlgItemText(CGlyphClassDlg::kAvailableCaption), "Available classes:");
  EXPECT_EQ(d.GetDlgItemText(CGlyphClassDlg::kCurrentCaption), "Current glyph classes:");
  const std::pair<int, const char*> tips[] = {{CGlyphClassDlg::kAddButton, "Add class"},
                                              {CGlyphClassDlg::kRemoveButton, "Delete class"},
                                              {CGlyphClassDlg::kResetButton, "Reset classes"}};
  for (const auto& [id, tip] : tips) {
    CKIVButton* b = d.button(id);
    apptest::ExpectPictureButton(&d, b, tip);
    // The typed accessor and the lookup by id must give the same window, not two buttons that look
    // alike.
    EXPECT_EQ(static_cast<ui::Window*>(b), d.GetDlgItem(id)) << tip;
  }
  // This dialog was opened with Create, not DoModal, so the test has to take it down itself.
  d.Destroy();

  // Without a glyph (or a font) both lists stay empty and OK changes nothing.
  const std::vector<std::string> before = Texts(*font);
  CGlyphClassDlg empty(&fakeMain_);
  empty.font = font.get();
  Script script({ClickStep(empty, CGlyphClassDlg::kResetButton), ClickStep(empty, ui::dlgid::kOk)});
  EXPECT_EQ(empty.DoModal(), ui::dlgid::kOk);
  EXPECT_EQ(Texts(*font), before);
}

TEST_F(GlyphClassDialogTest, OkRewritesEachMovedClass) {
  struct Case {
    const char* what;
    std::string glyph;
    std::string text;
    bool add;  // moved to the current list, else away from it
    std::string after;
  };
  const Case cases[] = {
      {"added at the end", "A", "x: B", true, "x: B A"},
      {"removed, its separators kept", "b", "x: a b c", false, "x: a  c"},
      {"a key glyph goes with its apostrophe", "A", "caps: A' B C", false, "caps:  B C"},
      {"every equal member goes", "A", "x: A B A", false, "x:  B "},
      {"a colon-less text stays as it was", "A", "no colon B", true, "no colon B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Class 0 holds the glyph and is never moved, so it must come out unchanged beside the
    // rewritten one. The glyph under test is the second in the font, which would expose a dialog
    // that took the first.
    auto font = MakeFont({"B", c.glyph}, {"other: " + c.glyph, c.text});
    CGlyphClassDlg d(&fakeMain_);
    d.font = font.get();
    d.glyph = font->glyphs.data()[1];
    std::vector<std::function<void()>> steps = MoveSteps(d, 1, c.add);
    steps.push_back(ClickStep(d, ui::dlgid::kOk));
    Script script(steps);
    EXPECT_EQ(d.DoModal(), ui::dlgid::kOk);
    // Shows that the script ran to its end, not that the dialog closed with steps left over.
    EXPECT_TRUE(script.done());
    EXPECT_EQ(Texts(*font), (std::vector<std::string>{"other: " + c.glyph, c.after}));
  }
}

TEST_F(GlyphClassDialogTest, ResetThenOkTakesTheGlyphOutOfEveryClass) {
  auto font = MakeFont({"A", "C"}, {"a: A B", "b: C A'", "c: C", "d: A,A", "e: Aacute"});
  CGlyphClassDlg d(&fakeMain_);
  d.font = font.get();
  d.glyph = font->glyphs.data()[0];
  std::vector<GlyphClassRow> current, available;
  // The rows are read between the reset and OK, while the dialog is still open.
  Script script({ClickStep(d, CGlyphClassDlg::kResetButton),
                 [&] {
                   current = Rows(d, CGlyphClassDlg::kCurrentList);
                   available = Rows(d, CGlyphClassDlg::kAvailableList);
                 },
                 ClickStep(d, ui::dlgid::kOk)});
  EXPECT_EQ(d.DoModal(), ui::dlgid::kOk);
  EXPECT_TRUE(current.empty());
  EXPECT_EQ(available, (std::vector<GlyphClassRow>{{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3},
                                                   {"e", 4}}));
  // Only the member and its apostrophe go, the separators stay: "d: A,A" becomes "d: ,". Classes
  // "c" and "e" never held A and keep their texts.
  EXPECT_EQ(Texts(*font),
            (std::vector<std::string>{"a:  B", "b: C ", "c: C", "d: ,", "e: Aacute"}));
}

TEST_F(GlyphClassDialogTest, MovesUndoneAndCancelLeaveEveryTextByteEqual) {
  // Texts a rewrite would be tempted to tidy.
  const std::vector<std::string> texts = {"a: A  ,B", "b:C\tD", "c: A' A", "no colon A"};
  struct Move {
    int index;
    bool add;
  };
  struct Case {
    const char* what;
    std::vector<Move> moves;
    bool reset;
    int end;
  };
  // Applying each move at once would not restore the text: "a: A  ,B" with A removed and added
  // again would end as "a:   ,B A". The outcome must therefore depend on where a class stands at
  // OK compared with where it began.
  const Case cases[] = {
      {"there and back, OK", {{1, true}, {1, false}, {0, false}, {0, true}}, false, ui::dlgid::kOk},
      {"a colon-less text there and back, OK", {{3, true}, {3, false}}, false, ui::dlgid::kOk},
      {"moves then Cancel", {{1, true}, {0, false}, {2, false}, {3, true}}, false,
       ui::dlgid::kCancel},
      {"reset then Cancel", {}, true, ui::dlgid::kCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto font = MakeFont({"A"}, texts);
    // The addresses of the texts are kept as well, to tell a text left alone from one replaced by
    // an equal copy.
    std::vector<const char*> strings;
    for (const OWNED_STRING& s : font->classes)
      strings.push_back(s.Get());
    CGlyphClassDlg d(&fakeMain_);
    d.font = font.get();
    d.glyph = font->glyphs.data()[0];
    std::vector<std::function<void()>> steps;
    for (const Move& m : c.moves)
      for (auto& step : MoveSteps(d, m.index, m.add))
        steps.push_back(std::move(step));
    if (c.reset) steps.push_back(ClickStep(d, CGlyphClassDlg::kResetButton));
    steps.push_back(ClickStep(d, c.end));
    bool changed = false;
    // Inserted before the closing click, so it reads the flag after all the moves. The flag is
    // expected to be true even when the moves cancel out: it tells that something was moved, not
    // that a text will differ.
    steps.insert(steps.end() - 1, [&] { changed = d.changed(); });
    Script script(steps);
    EXPECT_EQ(d.DoModal(), c.end);
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(changed);
    EXPECT_EQ(Texts(*font), texts);
    // EXPECT_EQ on two char pointers compares the addresses, not the characters, so an equal text
    // in a new buffer fails here.
    for (size_t i = 0; i < strings.size(); ++i)
      EXPECT_EQ(font->classes[i].Get(), strings[i]) << "text " << i << " was replaced";
  }
}

TEST_F(GlyphClassDialogTest, DoubleClickAsksTheMainWindowToShowTheClass) {
  auto font = MakeFont({"A"}, {"b: A", "a: B", "c: A B"});
  CGlyphClassDlg d(&fakeMain_);
  d.font = font.get();
  d.glyph = font->glyphs.data()[0];
  std::vector<GlyphClassRow> current, available;
  // Starts as true so that the false expected below can only come from the step that reads the
  // dialog.
  bool changed = true;
  Script script({[&] { ClickRow(d, CGlyphClassDlg::kCurrentList, 2, true); },
                 [&] { ClickRow(d, CGlyphClassDlg::kAvailableList, 1, true); },
                 [&] {
                   current = Rows(d, CGlyphClassDlg::kCurrentList);
                   available = Rows(d, CGlyphClassDlg::kAvailableList);
                   changed = d.changed();
                 },
                 ClickStep(d, ui::dlgid::kOk)});
  EXPECT_EQ(d.DoModal(), ui::dlgid::kOk);
  // One command for each double click, in the order clicked, from either list.
  EXPECT_EQ(fakeMain_.uiCommands,
            (std::vector<std::pair<intptr_t, intptr_t>>{{kUiCommandShowClass, 2},
                                                        {kUiCommandShowClass, 1}}));
  // A double click only asks for the class to be shown: no row changes lists.
  EXPECT_EQ(current, (std::vector<GlyphClassRow>{{"b", 0}, {"c", 2}}));
  EXPECT_EQ(available, (std::vector<GlyphClassRow>{{"a", 1}}));
  EXPECT_FALSE(changed);
  EXPECT_EQ(Texts(*font), (std::vector<std::string>{"b: A", "a: B", "c: A B"}));
}

TEST_F(GlyphClassDialogTest, ButtonsFollowTheSelectionsAndTheCurrentList) {
  using D = CGlyphClassDlg;
  auto font = MakeFont({"A"}, {"a: A", "b: B"});
  D d(&fakeMain_);
  d.font = font.get();
  d.glyph = font->glyphs.data()[0];
  // After each step: the buttons enabled.
  std::vector<std::pair<const char*, std::vector<int>>> seen;
  // Makes a step that records the enabled buttons under a label. The label is captured by value,
  // the dialog and the record by reference.
  const auto look = [&](const char* what) {
    return [&, what] { seen.emplace_back(what, Enabled(d)); };
  };
  std::vector<std::function<void()>> steps = {
      look("opened: only reset, the current list holding a row"),
      [&] { ClickRow(d, D::kAvailableList, 1); },
      look("an available row selected"),
      [&] { ClickRow(d, D::kCurrentList, 0); },
      look("a current row selected too"),
      ClickStep(d, D::kRemoveButton),
      look("the current list emptied: add stays, remove and reset go"),
      ClickStep(d, D::kAddButton),
      look("a row added: reset comes back"),
      ClickStep(d, D::kResetButton),
      look("after reset"),
      ClickStep(d, ui::dlgid::kCancel)};
  Script script(steps);
  EXPECT_EQ(d.DoModal(), ui::dlgid::kCancel);
  // Class 1 stays selected in the available list while class 0 is removed, so add is still enabled
  // after that. Pressing add then moves class 1, which leaves no selection on either side but one
  // current row, enough for reset. The reset empties the current list and all three buttons go
  // off.
  const std::vector<std::pair<const char*, std::vector<int>>> expected = {
      {"opened: only reset, the current list holding a row", {D::kResetButton}},
      {"an available row selected", {D::kAddButton, D::kResetButton}},
      {"a current row selected too", {D::kAddButton, D::kRemoveButton, D::kResetButton}},
      {"the current list emptied: add stays, remove and reset go", {D::kAddButton}},
      {"a row added: reset comes back", {D::kResetButton}},
      {"after reset", {}},
  };
  // The loop indexes both vectors by the same number, so their sizes must match before it starts.
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(seen[i].second, expected[i].second);
  }
}

TEST_F(GlyphClassDialogTest, RewrittenClassesComeBackFromANativeFile) {
  // C is named in a class but is not a glyph of this font; it must survive both the rewrite and
  // the file.
  auto font = MakeFont({"A", "B"}, {"caps: A' B C", "x: A B A", "y: B", "no colon A"});
  CGlyphClassDlg d(&fakeMain_);
  d.font = font.get();
  d.glyph = font->glyphs.data()[0];
  std::vector<std::function<void()>> steps;
  for (const auto& [index, add] : {std::pair{0, false}, {1, false}, {2, true}, {3, true}})
    for (auto& step : MoveSteps(d, index, add))
      steps.push_back(std::move(step));
  steps.push_back(ClickStep(d, ui::dlgid::kOk));
  Script script(steps);
  ASSERT_EQ(d.DoModal(), ui::dlgid::kOk);
  const std::vector<std::string> rewritten = {"caps:  B C", "x:  B ", "y: B A", "no colon A"};
  // The texts in memory are checked first, so a difference found after reading comes from the file
  // and not from the dialog.
  ASSERT_EQ(Texts(*font), rewritten);

  constexpr int kClassWriteMode = 2;
  constexpr int kClassReadMode = 1;
  SAVESTREAM out(kClassWriteMode);
  ASSERT_EQ(out.WriteFont(font.get(), nullptr), 1);
  // Kept in a variable of its own because the reader is given a pointer into these bytes, which
  // must stay alive while it reads.
  const std::string bytes = out.Bytes();
  OPENSTREAM in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), kClassReadMode);
  FONT* read = nullptr;
  const int result = in.ReadFont(&read, nullptr, 0);
  // Takes the font over before the checks, so it is freed even if one of them ends the test; a
  // null pointer is fine here.
  std::unique_ptr<FONT> owner(read);
  ASSERT_EQ(result, 1);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Texts(*read), rewritten);
}

}  // namespace
