// The small shared prompts (closing a changed font, the metrics warning, the
// units-per-em warning), the list of open fonts to choose one from, and the
// rename prompt: their texts, the codes their buttons end them with, where
// the metrics warning opens, the flag of the run behind "Do not show", the
// names the font list shows and what it answers, and the rename prompt's
// preset, caret, focus and bold headings.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "appkit/font_select_dialog.h"
#include "appkit/ot_rename_dialog.h"
#include "appkit/shared_dialogs.h"
#include "appkit_test_support.h"
#include "model/font.h"
#include "model/strings.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "registry/font_registry.h"
#include "settings/settings_store.h"
#include "support/dialog_host.h"

namespace {

using apptest::Center;
using dialog_host::Script;
using ui::Rect;
using ui::Window;
namespace testing_ = ui::testing;
namespace vk = ui::vk;

// Fixture for every test here. The units-per-em flag and the copy choice are static, so they
// outlive the dialog that sets them. A test that left one changed would alter how the next test's
// dialog comes up.
class SharedDialogs : public apptest::AppTest {
 protected:
  void TearDown() override {
    testing_::ResetInput();
    FONTREGISTRY::upm_warning_off = false;
    CFontSelectDlg::CopyChoice() = 0;
    apptest::AppTest::TearDown();
  }
};

// The texts of a dialog's static controls in creation order, empty ones
// left out.
std::vector<std::string> SharedDialogsStaticTexts(const ui::Dialog& dialog) {
  // The cast gives null for a control that is not a static, so button captions stay out of the
  // result. Statics with no text are dropped so that the expected lists need only hold visible
  // wording.
  std::vector<std::string> texts;
  for (Window* w : ui::DialogControls(&dialog))
    if (dynamic_cast<ui::Static*>(w) != nullptr && !w->GetText().empty())
      texts.push_back(w->GetText());
  return texts;
}

// A step that clicks control `id`; 0 presses Enter, -1 Esc.
std::function<void()> SharedDialogsPress(ui::Dialog& dialog, int id) {
  // The step holds the dialog by reference, so the dialog must outlive it. The id is copied, so
  // the caller's loop variable may change.
  return [&dialog, id] {
    if (id == 0) {
      testing_::KeyPress(vk::kReturn);
    } else if (id == -1) {
      testing_::KeyPress(vk::kEscape);
    } else {
      // The control is looked up when the step runs, not when it is made, because callers build
      // their steps before DoModal has created any controls.
      Window* control = dialog.GetDlgItem(id);
      testing_::Click(control, Center(control));
    }
  };
}

TEST_F(SharedDialogs, PromptsShowTheirTextsBesideTheAttentionIcon) {
  // The table below holds pointers to these three dialogs, so they live for the whole test. The
  // font name is set before Create, and its ampersand must come back in the static's text exactly
  // as given.
  CFontClose close(&main_);
  close.fontName = "Times & Co";
  DWARNING warning(&main_);
  CUPMWarning upm(&main_);
  struct Case {
    ui::Dialog* dialog;
    const char* caption;
    std::vector<std::string> texts;
    std::vector<std::pair<int, std::string>> buttons;
  };
  // Button texts are compared with their ampersand marks still in them. Id 1 does not mean the
  // same everywhere: it is "No" in the close prompt, "Continue" in the metrics warning and "OK" in
  // the last one.
  const Case cases[] = {
      {&close,
       "Attention!",
       {"You have unsaved changes in the font you are closing:", "Times & Co",
        "Do you want to save this font before closing?"},
       {{1900, "&Yes, save the font"}, {1, "&No"}, {2, "Cancel"}}},
      {&warning,
       "Attention!",
       {"You are trying to apply a dangerous operation that may cause loss of metrics and/or "
        "kerning information in the current font.\nThis is not undoable.",
        "Howewer, you can save the current metrics and kerning information in the metrics file "
        "~SAVE.AFM in the program directory.",
        "To undo the current operation later you should open this metrics file using the Quick "
        "Open button on the toolbar of the \nMetrics window."},
       {{1900, "Quick Save && Continue"}, {1, "Continue"}, {2, "Cancel"}}},
      {&upm,
       "UPM Warning",
       {"Options are set to keep original TrueType instructions but current UPM is different to "
        "original UPM of the imported TrueType font.\nVisual instructions cannot be exported in "
        "this situation.",
        "Please, switch off export of original instructions or correct UPM parameter."},
       {{1759, "Do not export original instructions"},
        {1760, "Do not show this warning anymore."},
        {1, "OK"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // Create, unlike DoModal, returns with the dialog still open, so its controls can be read here
    // without a script of steps.
    ASSERT_TRUE(c.dialog->Create(&main_));
    EXPECT_EQ(c.dialog->GetText(), c.caption);
    EXPECT_EQ(SharedDialogsStaticTexts(*c.dialog), c.texts);
    for (const auto& [id, text] : c.buttons)
      EXPECT_EQ(c.dialog->GetDlgItemText(id), text) << id;
    // The icon stands at the left of every line of text.
    const std::vector<Window*> controls = ui::DialogControls(c.dialog);
    // This has to be a fatal check, because front() on an empty vector is undefined behaviour.
    ASSERT_FALSE(controls.empty());
    EXPECT_EQ(controls.front()->className(), kAttentionIconClass);
    const Rect icon = controls.front()->GetRectInParent();
    // Only statics are held to this rule; buttons may stand under the icon. A static whose left
    // edge equals the icon's right edge still passes.
    for (Window* w : controls)
      if (dynamic_cast<ui::Static*>(w) != nullptr) EXPECT_GE(w->GetRectInParent().left, icon.right);
    c.dialog->Destroy();
  }
}

TEST_F(SharedDialogs, PromptButtonsEndWithTheirCodes) {
  struct Case {
    const char* name;
    bool metricsWarning;  // else the close prompt
    int press;            // a control id; 0 Enter, -1 Esc
    intptr_t result;
  };
  // Control 1900 ends the close prompt with 6 but the metrics warning with its own id, 1900. In
  // both, Enter gives the same code as clicking 1900. In the close prompt Esc gives 2, as Cancel
  // does.
  const Case cases[] = {
      {"close: yes, save", false, 1900, 6}, {"close: Enter saves", false, 0, 6},
      {"close: no", false, 1, 1},           {"close: cancel", false, 2, 2},
      {"close: Esc", false, -1, 2},         {"metrics: quick save", true, 1900, 1900},
      {"metrics: Enter", true, 0, 1900},    {"metrics: continue", true, 1, 1},
      {"metrics: cancel", true, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ui::Dialog> dialog;
    if (c.metricsWarning) {
      dialog = std::make_unique<DWARNING>(&main_);
    } else {
      // The prompt is built under its own type first, because fontName cannot be reached through
      // the ui::Dialog pointer it is then moved into.
      auto close = std::make_unique<CFontClose>(&main_);
      close->fontName = "Serif";
      dialog = std::move(close);
    }
    // The script must be in place before DoModal, which comes back only when a step has ended the
    // dialog.
    Script script({SharedDialogsPress(*dialog, c.press)});
    EXPECT_EQ(dialog->DoModal(), c.result);
    // Shows that the result came after the scripted press, not from a dialog that ended before its
    // step was run.
    EXPECT_TRUE(script.done());
    testing_::ResetInput();
  }
}

TEST_F(SharedDialogs, TheMetricsWarningOpensInTheMiddleOfTheDesktop) {
  // The middle of this desktop is (800, 500), while the owner placed below has its middle at (370,
  // 280). The two ways of centring therefore give clearly different positions.
  ui::SetSystemMetric(ui::sm::kCxScreen, 1600);
  ui::SetSystemMetric(ui::sm::kCyScreen, 1000);
  // The owner lies off the middle, so a dialog centred over it would be
  // elsewhere.
  main_.SetWindowPos(nullptr, 20, 30, 700, 500, ui::swp::kNoZOrder);
  DWARNING dialog(&main_);
  Rect shown;
  // The rectangle is read in a first step, while the dialog is still open; the second step then
  // cancels it.
  Script script({[&] { shown = dialog.GetWindowRect(); }, SharedDialogsPress(dialog, 2)});
  EXPECT_EQ(dialog.DoModal(), 2);
  ASSERT_GT(shown.Width(), 0);
  // The division drops any half pixel: a dialog 401 wide would stand at (1600 - 401) / 2 = 599.
  EXPECT_EQ(shown.left, (1600 - shown.Width()) / 2);
  EXPECT_EQ(shown.top, (1000 - shown.Height()) / 2);
}

TEST_F(SharedDialogs, DoNotShowIsTheRegistrysFlagForTheRunAndIsNeverStored) {
  ASSERT_FALSE(FONTREGISTRY::upm_warning_off);
  // Addresses are compared, not values: DoNotShow() must hand out the registry's own variable, so
  // that a change through either name is seen through the other.
  EXPECT_EQ(&CUPMWarning::DoNotShow(), &FONTREGISTRY::upm_warning_off);
  SettingsStore& store = AppProfile();
  // Taken before any warning is opened, so the comparison at the end covers all the dialogs run in
  // this test.
  const std::string storedBefore = store.ToText();

  struct Case {
    const char* name;
    std::vector<int> ticks;  // boxes clicked before the end
    int end;                 // 1 OK, -1 Esc
    int dropInstructions;
    bool flag;
  };
  // In the first case both boxes are clicked, yet Esc must leave dropInstructions at 0 and the
  // flag off. The other two cases show that each box sets only its own value when OK is pressed.
  const Case cases[] = {
      {"Esc drops the ticks", {1759, 1760}, -1, 0, false},
      {"OK with only the first box", {1759}, 1, 1, false},
      {"OK with both", {1759, 1760}, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second box comes up showing this flag. If it were still on from an earlier case, the
    // click meant to tick the box would untick it.
    FONTREGISTRY::upm_warning_off = false;
    CUPMWarning dialog(&main_);
    std::vector<std::function<void()>> steps;
    for (int id : c.ticks)
      steps.push_back(SharedDialogsPress(dialog, id));
    steps.push_back(SharedDialogsPress(dialog, c.end));
    Script script(steps);
    // Here -1 is only the table's mark for Esc; the dialog itself answers with the Cancel code, 2.
    EXPECT_EQ(dialog.DoModal(), c.end == 1 ? 1 : 2);
    EXPECT_EQ(dialog.dropInstructions, c.dropInstructions);
    EXPECT_EQ(FONTREGISTRY::upm_warning_off, c.flag);
  }

  // A warning opened later shows the box ticked, and unticking it there
  // turns the flag off again.
  CUPMWarning again(&main_);
  // Starts at -1 so that a step that did not run cannot pass for a box read as 0 or 1. The test
  // relies on the last case above having left the flag on.
  int shownTicked = -1;
  Script script({[&] { shownTicked = int(again.IsDlgButtonChecked(1760)); },
                 SharedDialogsPress(again, 1760), SharedDialogsPress(again, 1)});
  EXPECT_EQ(again.DoModal(), 1);
  EXPECT_EQ(shownTicked, 1);
  EXPECT_FALSE(FONTREGISTRY::upm_warning_off);

  // Nothing of it reached the settings, in memory or in the file.
  EXPECT_EQ(store.ToText(), storedBefore);
  // The file must be written before it is read back, or the search below would look at old
  // contents.
  ASSERT_TRUE(store.Flush());
  std::ifstream file(store.Path());
  // The extra parentheses round the first iterator keep the compiler from reading this line as a
  // function declaration.
  std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Lower case lets one search find the word in any spelling. The cast is needed because tolower
  // is undefined for negative char values other than EOF.
  for (char& ch : written)
    ch = char(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_EQ(written.find("upm"), std::string::npos) << written;
}

// ---------------------------------------------------------------------------
// The font choice list.

// The main window as the font list asks it: the number of open fonts and the
// font of each registry index (null where a slot is empty).
class SharedDialogsFontHub : public Window {
 public:
  // The count includes empty slots, so a caller can walk every index below it and must expect null
  // for some. An index past the end also gives 0. Other messages, and WMX_QUERY with another
  // wParam, take the default path.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_QUERY && wParam == 7) return ui::LRESULT(fonts.size());
    if (message == WMX_GETFONTBYINDEX)
      return wParam < fonts.size() ? reinterpret_cast<ui::LRESULT>(fonts[wParam]) : 0;
    return DefaultProc(message, wParam, lParam);
  }
  // Plain pointers that are not owned: the test keeps the fonts alive while the hub can be asked
  // for them.
  std::vector<FONT*> fonts;
};

std::unique_ptr<FONT> SharedDialogsNamedFont(const char* fontName, const char* fullName,
                                             const char* familyName) {
  auto font = std::make_unique<FONT>();
  SetString(&font->info.font_name, fontName);
  SetString(&font->info.full_name, fullName);
  SetString(&font->info.family_name, familyName);
  return font;
}

// Joins each entry's text with its item data, the registry index, so "Gamma@5" checks both the
// name shown and the slot it stands for.
std::vector<std::string> SharedDialogsListTexts(ui::ListBox& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.GetCount(); ++i)
    texts.push_back(list.GetItemText(i) + "@" + std::to_string(list.GetItemData(i)));
  return texts;
}

TEST_F(SharedDialogs, TheFontListNamesTheOtherOpenFontsAndAnswersTheChosenIndex) {
  // These fonts show the order in which a name is picked. "Beta-Bold" wins over its full name,
  // "Alpha Full" over its family, and "Gamma" is used when the font name is empty and the full
  // name null. With all three null, a placeholder text appears.
  const auto beta = SharedDialogsNamedFont("Beta-Bold", "Beta Bold", "Beta");
  const auto fullOnly = SharedDialogsNamedFont(nullptr, "Alpha Full", "Alpha");
  const auto familyOnly = SharedDialogsNamedFont("", nullptr, "Gamma");
  const auto nameless = SharedDialogsNamedFont(nullptr, nullptr, nullptr);
  const auto current = SharedDialogsNamedFont("Current", nullptr, nullptr);
  SharedDialogsFontHub hub;
  ASSERT_TRUE(hub.Create("SxAppTestWindow", "Hub", ui::ws::kOverlappedWindow, 0,
                         Rect{0, 0, 100, 100}, nullptr, 0));
  ui::SetMainWindow(&hub);
  // The slots are 0 beta, 1 empty, 2 current, 3 fullOnly, 4 nameless and 5 familyOnly. Slots 1 and
  // 2 must not be listed, yet the others keep their own numbers.
  const std::vector<FONT*> allOpen = {beta.get(),     nullptr,        current.get(),
                                      fullOnly.get(), nameless.get(), familyOnly.get()};

  struct Case {
    const char* name;
    int32_t templateId;
    std::vector<FONT*> open;
    std::vector<std::string> listed;  // text@index, as the sorted list holds them
    int selectedAtStart;
    std::vector<std::function<void(ui::Dialog&, ui::ListBox&)>> steps;
    intptr_t result;
    int chosen;
  };
  // Two clicks at one point make the double-click. Row 1 of the sorted list is "Alpha Full@3", so
  // the answer must be 3, the registry index, and not the row.
  const auto doubleClickSecond = [](ui::Dialog&, ui::ListBox& list) {
    Rect item;
    ASSERT_TRUE(list.GetItemRect(1, &item));
    const ui::Point at{item.left + 4, (item.top + item.bottom) / 2};
    testing_::Click(&list, at);
    testing_::Click(&list, at);
  };
  // Fits a press to the step signature of the table; the trailing call runs the press at once.
  const auto press = [](int id) {
    return [id](ui::Dialog& dialog, ui::ListBox&) { SharedDialogsPress(dialog, id)(); };
  };
  // The placeholder begins with "<", which sorts before the letters. The nameless font in slot 4
  // is therefore the first entry, the one OK takes when nothing else is selected.
  const std::vector<std::string> everyOther = {"<problem with this font>@4", "Alpha Full@3",
                                               "Beta-Bold@0", "Gamma@5"};
  // With an empty list OK still ends the dialog with 1 while chosen stays -1. Result 1 alone
  // therefore does not prove that a font was chosen.
  const Case cases[] = {
      {"a double-click is OK",
       app_dialog::kCopyFontInfo,
       allOpen,
       everyOther,
       0,
       {doubleClickSecond},
       1,
       3},
      {"OK takes the first entry",
       app_dialog::kSelectFont,
       allOpen,
       everyOther,
       0,
       {press(1)},
       1,
       4},
      {"Cancel chooses nothing",
       app_dialog::kSelectFont,
       allOpen,
       everyOther,
       0,
       {press(2)},
       2,
       -1},
      {"only the left-out font open",
       app_dialog::kSelectFont,
       {current.get()},
       {},
       -1,
       {press(1)},
       1,
       -1},
      {"nothing open", app_dialog::kCopyFontInfo, {}, {}, -1, {press(0)}, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hub.fonts = c.open;
    CFontSelectDlg dialog(c.templateId, &main_);
    dialog.excluded = current.get();
    // Filled by the first step, once the control exists. The later steps capture this variable by
    // reference, so they see the value it has by then.
    ui::ListBox* list = nullptr;
    std::vector<std::function<void()>> steps;
    steps.push_back([&] {
      list = dynamic_cast<ui::ListBox*>(dialog.GetDlgItem(1792));
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(SharedDialogsListTexts(*list), c.listed);
      EXPECT_EQ(list->GetCurSel(), c.selectedAtStart);
    });
    for (const auto& step : c.steps)
      steps.push_back([&dialog, &list, step] {
        // A failed ASSERT leaves only the step it stands in, not the test, so the later steps must
        // check the pointer themselves.
        if (list) step(dialog, *list);
      });
    Script script(steps);
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(dialog.chosen, c.chosen);
    testing_::ResetInput();
  }
  // The hub is a local of this test, so the main window must be set back before it goes out of
  // scope.
  ui::SetMainWindow(&main_);
}

TEST_F(SharedDialogs, TheCopyChoiceHoldsForTheRunAndOnlyCopyFontInfoShowsIt) {
  SharedDialogsFontHub hub;
  ASSERT_TRUE(hub.Create("SxAppTestWindow", "Hub", ui::ws::kOverlappedWindow, 0,
                         Rect{0, 0, 100, 100}, nullptr, 0));
  ui::SetMainWindow(&hub);
  struct Case {
    const char* name;
    int32_t templateId;
    int press;  // a radio to click first, 0 none
    int end;    // 1 OK, 2 Cancel
    bool radiosShown;
    int checkedAtStart;  // the radio checked when the dialog came up
    int choiceAfter;
  };
  // One run of cases: each starts from the choice the one before left.
  const Case cases[] = {
      {"all data, then Cancel", app_dialog::kCopyFontInfo, 1968, 2, true, 1967, 0},
      {"all data, then OK", app_dialog::kCopyFontInfo, 1968, 1, true, 1967, 1},
      {"the next copy starts there", app_dialog::kCopyFontInfo, 0, 1, true, 1968, 1},
      {"the other list keeps it hidden", app_dialog::kSelectFont, 0, 1, false, 1968, 1},
  };
  // Radio 1967 stands for choice 0 and 1968 for choice 1. Cancel drops the click on 1968, so the
  // second case starts at 1967 again. OK then stores 1, and the last two cases start at 1968
  // without a click.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFontSelectDlg dialog(c.templateId, &main_);
    int checked = 0;
    bool shown = false;
    std::vector<std::function<void()>> steps;
    steps.push_back([&] {
      checked = dialog.GetCheckedRadioButton(1967, 1968);
      // Both templates must hold the two radios: the font list that does not offer the choice
      // hides them, and they still carry the checked state.
      shown = dialog.GetDlgItem(1967)->IsVisible() && dialog.GetDlgItem(1968)->IsVisible();
    });
    if (c.press != 0) steps.push_back(SharedDialogsPress(dialog, c.press));
    steps.push_back(SharedDialogsPress(dialog, c.end));
    Script script(steps);
    EXPECT_EQ(dialog.DoModal(), c.end);
    EXPECT_EQ(checked, c.checkedAtStart);
    EXPECT_EQ(shown, c.radiosShown);
    EXPECT_EQ(CFontSelectDlg::CopyChoice(), c.choiceAfter);
    testing_::ResetInput();
  }
  ui::SetMainWindow(&main_);
}

// ---------------------------------------------------------------------------
// The rename prompt.

TEST_F(SharedDialogs, RenameStartsAClassReferenceWithItsAtAndTheCaretAfterIt) {
  struct Case {
    const char* source;
    const char* preset;
    uint32_t caret;
    const char* typed;
    const char* replacement;
  };
  // For "@caps" the field starts as "@" with the caret at 1, so typing "small" gives "@small". For
  // "caps" it starts empty with the caret at 0, and the result is just "small".
  const Case cases[] = {
      {"@caps", "@", 1, "small", "@small"},
      {"caps", "", 0, "small", "small"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    COTRename dialog(&main_);
    dialog.source = c.source;
    std::string preset;
    // 99 is neither expected caret position, so a selection that was not read cannot pass.
    uint32_t start = 99, end = 99;
    bool replacementFocused = false;
    Script script({[&] {
                     preset = dialog.GetDlgItemText(1532);
                     auto* edit = dynamic_cast<ui::Edit*>(dialog.GetDlgItem(1532));
                     ASSERT_NE(edit, nullptr);
                     replacementFocused = Window::GetFocus() == edit;
                     // Start and end must be equal, meaning nothing is selected. If the "@" were
                     // selected, the typed text would replace it.
                     edit->GetSel(&start, &end);
                   },
                   [&] { dialog_host::TypeSimple(c.typed); }, SharedDialogsPress(dialog, 1)});
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(preset, c.preset);
    EXPECT_TRUE(replacementFocused);
    EXPECT_EQ(start, c.caret);
    EXPECT_EQ(end, c.caret);
    EXPECT_EQ(dialog.replacement, c.replacement);
    EXPECT_EQ(dialog.source, c.source);
  }
}

TEST_F(SharedDialogs, RenameHeadingsAreBoldAndTheRestKeepsTheDialogFont) {
  COTRename dialog(&main_);
  ASSERT_TRUE(dialog.Create(&main_));
  const gfx::Font* plain = dialog.dialogFont();
  // The checks below compare font pointers with this one, so it must not be null.
  ASSERT_NE(plain, nullptr);
  for (int heading : {1944, 1945}) {
    const gfx::Font* font = dialog.GetDlgItem(heading)->GetFont();
    ASSERT_NE(font, nullptr) << heading;
    // A heading must have a font object of its own that differs from the dialog's in weight alone,
    // with the same face and height.
    EXPECT_NE(font, plain) << heading;
    EXPECT_EQ(font->weight(), 700) << heading;
    EXPECT_EQ(font->face(), plain->face()) << heading;
    EXPECT_EQ(font->height(), plain->height()) << heading;
  }
  // Both headings share a single bold font object.
  EXPECT_EQ(dialog.GetDlgItem(1944)->GetFont(), dialog.GetDlgItem(1945)->GetFont());
  // Pointer equality shows that these controls use the dialog's own font object, not a copy that
  // looks the same.
  for (int other : {1523, 1532, 1969, 1})
    EXPECT_EQ(dialog.GetDlgItem(other)->GetFont(), plain) << other;
  EXPECT_EQ(dialog.GetDlgItemText(1944), "Source string:");
  EXPECT_EQ(dialog.GetDlgItemText(1945), "Replacement string:");
  EXPECT_EQ(dialog.GetDlgItemText(1969), "Replace name in Classes panel");
}

}  // namespace
