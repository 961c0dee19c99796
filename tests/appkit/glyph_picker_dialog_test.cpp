// The Choose Glyph dialog over a small font, with a fake main window that
// answers the design position and the active document window: its rows and
// look, the enabling of OK and of the font-window buttons, what OK and a
// double click return and write, the search type and condition kept for the
// next instance, selecting and marking in a fake font window (and nothing
// over a glyph window), the weights it measures by, its placement at the
// cursor and its columns.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "appkit/document_windows.h"
#include "appkit/glyph_picker_dialog.h"
#include "appkit/wmx_messages.h"
#include "appkit_test_support.h"
#include "framework/kiv_button.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/controls_bars.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/controls_listview.h"
#include "platform/mdi.h"
#include "settings/settings_store.h"
#include "support/dialog_host.h"
#include "support/vfb_fixtures.h"

namespace {

namespace testing_ = ui::testing;
using dialog_host::Script;
using D = CGetGlyphDlg;

// A document window of a kind (1973 a font window, 1971 a glyph window)
// whose cell chart records what it is asked.
class PickerDlgDocument : public ui::MDIChildWindow, public FONT_WINDOW_HOOKS {
 public:
  explicit PickerDlgDocument(intptr_t kind) : kind_(kind) {}
  // Dropping the unique_ptr in documents_ closes the window through this destructor, so
  // documents_.clear() is enough to be rid of a document.
  ~PickerDlgDocument() override {
    if (created()) Destroy();
  }
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // The kind is the one thing in which the two sorts of fake document differ, so whatever the
    // dialog does differently over them must follow from this answer.
    if (message == WMX_GETWINDOWKIND) return kind_;
    return ui::MDIChildWindow::WindowProc(message, wParam, lParam);
  }
  // The fake reports an empty selection whatever has been selected before; the tests judge by the
  // recorded calls and not by a state kept here.
  std::vector<int32_t> SelectedCells() override { return {}; }
  bool IsCellSelected(int32_t) override { return false; }
  void SelectCell(int32_t cell, bool select) override {
    // The log text is what the cases spell out: selecting cell 3 adds "select 3", and the same
    // cell selected twice adds two entries.
    calls.push_back((select ? "select " : "deselect ") + std::to_string(cell));
  }
  void DeselectAll() override { calls.push_back("deselect all"); }
  void SetCurrentCell(int32_t cell) override { calls.push_back("current " + std::to_string(cell)); }
  intptr_t SelectionSummary() override { return 0; }
  int SelectionValue() override { return 0; }
  void* ChartState() override { return nullptr; }

  // Kept in call order, because the order of deselecting, setting the current cell and selecting
  // is part of what is compared.
  std::vector<std::string> calls;

 private:
  intptr_t kind_;
};

// The main window: answers WMX_QUERY 12 with its active child and 9 with
// the design position when it has one.
class PickerDlgMain : public ui::MDIFrameWindow {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_QUERY) {
      // The window pointer travels in the integer result, so the asker has to cast it back; it is
      // null while no child is active.
      if (wParam == 12) return reinterpret_cast<ui::LRESULT>(MDIGetActive());
      // Without a position or a buffer the query falls through to the 0 below, which stands for
      // "no answer".
      if (wParam == 9 && position && lParam) {
        // lParam must point to room for four doubles, as all four are written even when the font
        // has a single axis.
        auto* out = reinterpret_cast<double*>(lParam);
        for (size_t i = 0; i < position->size(); ++i)
          out[i] = (*position)[i];
        return 1;
      }
      // Queries other than these two get 0 here and do not reach the frame's own handler.
      return 0;
    }
    return ui::MDIFrameWindow::WindowProc(message, wParam, lParam);
  }
  // Empty means that the main window has no design position to give; a test sets or resets it
  // before it asks for the weights.
  std::optional<std::array<double, 4>> position;
};

// A picker that lets its weights be read and refuses the glyphs it is told.
class PickerDlgProbe : public CGetGlyphDlg {
 public:
  using CGetGlyphDlg::CGetGlyphDlg;
  using CGetGlyphDlg::QueryWeights;
  // With the initial -1 no glyph is turned away, since the font's glyph indexes run from 0 to 4.
  int AcceptGlyph(int32_t glyph) override { return glyph != refused; }
  int32_t refused = -1;
};

// A row: the name, the Unicode column and the glyph it carries.
struct PickerDlgRow {
  std::string name;
  // Four uppercase hex digits, as "00E1" for U+00E1, or "..." for a glyph that has no Unicode
  // value.
  std::string unicode;
  // Taken from the row's item data. It is the index in the font and not the row number: in the
  // list for "a", row 2 carries glyph 4.
  int32_t glyph;
  bool operator==(const PickerDlgRow&) const = default;
};

// A missing file yields a marker text and not an empty string, so a file created between two
// readings shows up as a difference even if it is empty.
std::string PickerDlgFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<none>";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class PickerDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_host::StartPlatform();
    dialog_host::AnswerMessagesOk(messages_);
    // The frame has to exist before the dialogs and documents, which take it as their parent, and
    // it is registered as the main window once it is created.
    ASSERT_TRUE(main_.CreateFrame("Main", ui::ws::kOverlappedWindow | ui::ws::kVisible));
    ui::SetMainWindow(&main_);
    // The preferences are shared by the whole test program, so the old value is put back in
    // TearDown.
    savedCreate_ = g_Options->CreateUnexistingCharacters;
    g_Options->CreateUnexistingCharacters = 0;
    // Search type and condition are static and outlive a dialog; without this reset one test would
    // open on what the last one chose.
    D::searchType = 0;
    D::condition = 0;
    font_ = MakeFont();
  }
  void TearDown() override {
    // The children go first, while the frame they were created in still stands.
    documents_.clear();
    g_Options->CreateUnexistingCharacters = savedCreate_;
    D::searchType = 0;
    D::condition = 0;
    testing_::ResetInput();
    // The global pointer is cleared before the frame is destroyed, so it does not point at a dead
    // window in between.
    ui::SetMainWindow(nullptr);
    if (main_.created()) main_.Destroy();
    testing_::ResetPlatform();
  }

  // Glyphs 0 "a" (U+0061, code 3), 1 "aacute" (U+00E1, code 1), 2 "b" (no
  // Unicode value, code 2), 3 "A" (U+0041, code 0) and 4 "agrave" (U+00E0,
  // no code); advance widths 500, 510, 520, 530, 540.
  static std::unique_ptr<FONT> MakeFont() {
    auto font = std::make_unique<FONT>(1);
    const std::pair<const char*, int> glyphs[] = {
        {"a", 0x61}, {"aacute", 0xE1}, {"b", -1}, {"A", 0x41}, {"agrave", 0xE0}};
    // Each glyph gets a width of its own, 10 apart, so a width search can pick out exactly one:
    // 520 is "b" alone.
    int16_t width = 500;
    for (const auto& [name, unicode] : glyphs) {
      GLYPH* g = fixtures::MakeVfbGlyph(1, name);
      // The -1 of "b" marks a missing value and must not reach the cast, which would turn it into
      // 0xFFFF.
      if (unicode >= 0) g->AddUnicode(uint16_t(unicode));
      g->SetWidth(0, width);
      width = int16_t(width + 10);
      font->glyphs.Append(&g, 1);
    }
    // The map is built first and then patched; the other way round the build could overwrite the
    // patches. It goes from glyph index to code. Swapping the codes of glyphs 0 and 3 makes index
    // and cell differ, so code that mixed them up would be caught, and the -1 gives one glyph that
    // has no cell.
    font->BuildIndexCodeMap();
    font->code_map[0] = 3;
    font->code_map[3] = 0;
    font->code_map[4] = -1;
    return font;
  }

  // The returned pointer is borrowed: documents_ owns the window, and the pointer is good until
  // that vector is cleared. If the child cannot be created the result is null and nothing is kept.
  PickerDlgDocument* OpenDocument(intptr_t kind) {
    auto document = std::make_unique<PickerDlgDocument>(kind);
    if (!document->CreateChild(&main_, "Document", ui::ws::kOverlappedWindow)) return nullptr;
    documents_.push_back(std::move(document));
    return documents_.back().get();
  }

  // Reads the list as it stands at the moment of the call, so during a modal run it has to be
  // called from a script step.
  static std::vector<PickerDlgRow> Rows(D& d) {
    std::vector<PickerDlgRow> rows;
    ui::ListView* list = d.glyphList();
    if (!list) return rows;
    for (int i = 0; i < list->GetItemCount(); ++i)
      rows.push_back({list->GetItemText(i, 0), list->GetItemText(i, 1),
                      int32_t(list->GetItemData(i))});
    return rows;
  }
  // The id must name a control of a dialog already created, as the looked-up window is used
  // straight away.
  static bool Enabled(D& d, int id) { return d.GetDlgItem(id)->IsEnabled(); }
  // Shown by its own style (the modeless dialogs of the tests stay hidden).
  static bool Visible(D& d, int id) { return (d.GetDlgItem(id)->style() & ui::ws::kVisible) != 0; }
  // A user's change of a drop-down list.
  static void Choose(D& d, int id, int index) {
    auto* list = dynamic_cast<ui::ComboBox*>(d.GetDlgItem(id));
    ASSERT_NE(list, nullptr);
    // The selection is set before the command is sent, so that the handler finds the new index
    // when it reads the list. The notice is sent by hand in place of the one a user's choice would
    // bring.
    list->SetCurSel(index);
    d.Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(id), ui::cbn::kSelChange),
           reinterpret_cast<ui::LPARAM>(list));
  }
  static std::vector<std::string> Labels(D& d, int id) {
    std::vector<std::string> labels;
    auto* list = dynamic_cast<ui::ComboBox*>(d.GetDlgItem(id));
    // A control that is not a combo box gives an empty result and not a failure here; the callers
    // check the number of labels.
    for (int i = 0; list && i < list->GetCount(); ++i)
      labels.push_back(list->GetLBText(i));
    return labels;
  }
  static std::function<void()> ClickStep(D& d, int id) {
    // The dialog is held by reference and must outlive the script. The control is looked up when
    // the step runs, because the steps are put together before DoModal has created any control.
    return [&d, id] {
      ui::Window* control = d.GetDlgItem(id);
      ASSERT_NE(control, nullptr) << id;
      const ui::Rect r = control->GetClientRect();
      testing_::Click(control, {r.Width() / 2, r.Height() / 2});
    };
  }
  static void ClickRow(D& d, int row, bool twice) {
    ui::ListView* list = d.glyphList();
    ASSERT_NE(list, nullptr);
    ui::Rect r;
    ASSERT_TRUE(list->GetItemRect(row, &r, ui::lvir::kLabel));
    // Three pixels inside the label and halfway down the row, so the click falls on the item
    // itself.
    const ui::Point p{r.left + 3, (r.top + r.bottom) / 2};
    testing_::Click(list, p);
    // The second click lands on the same point right after the first, which makes the pair a
    // double click.
    if (twice) testing_::Click(list, p);
  }

  PickerDlgMain main_;
  std::vector<std::unique_ptr<PickerDlgDocument>> documents_;
  std::unique_ptr<FONT> font_;
  // Collects the texts of the message boxes answered by the host; an empty list at the end of a
  // test proves that none came up.
  std::vector<std::string> messages_;
  int32_t savedCreate_ = 0;
};

TEST_F(PickerDlgTest, ListsTheMatchesSortedWithTheirUnicodeValues) {
  struct Case {
    const char* what;
    std::string text;
    int32_t refused;
    std::vector<PickerDlgRow> rows;
  };
  // The match is case-sensitive: "a" finds glyphs 0, 1 and 4 but not glyph 3, "A". The third case
  // refuses glyph 1, so just its row drops out and the others keep their order.
  const Case cases[] = {
      {"names beginning with a",
       "a",
       -1,
       {{"a", "0061", 0}, {"aacute", "00E1", 1}, {"agrave", "00E0", 4}}},
      {"a glyph without a Unicode value", "b", -1, {{"b", "...", 2}}},
      {"a glyph the chooser refuses is left out",
       "a",
       1,
       {{"a", "0061", 0}, {"agrave", "00E0", 4}}},
      {"an empty text lists nothing", "", -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PickerDlgProbe d(&main_);
    d.font = font_.get();
    d.text = c.text;
    // Font, text and refusal are set before Create, since the list is already filled and its first
    // row chosen when Create returns.
    d.refused = c.refused;
    ASSERT_TRUE(d.Create(&main_));
    EXPECT_EQ(Rows(d), c.rows);
    EXPECT_EQ(d.selectedRow, c.rows.empty() ? -1 : 0);
    EXPECT_EQ(d.ChosenGlyph(), c.rows.empty() ? -1 : c.rows[0].glyph);
    d.Destroy();
  }

  // Without a font the list stays empty whatever the text.
  D none(&main_);
  // OK is off here although "a" would match in the usual font: the create flag is 0 and there is
  // no row to choose.
  none.text = "a";
  ASSERT_TRUE(none.Create(&main_));
  EXPECT_TRUE(Rows(none).empty());
  EXPECT_FALSE(Enabled(none, ui::dlgid::kOk));
}

TEST_F(PickerDlgTest, ItsLookCaptionButtonsAndColumns) {
  struct Case {
    const char* what;
    int fromFontWindow;
    int noCreate;
    std::string title;
    const char* caption;
    bool buttons;
    bool createBox;
  };
  // The last case comes from a font window too, yet shows no Select and Mark buttons: noCreate
  // outweighs fromFontWindow and also takes away the create box.
  const Case cases[] = {
      {"over a font window", 1, 0, "", "Get Glyph", true, true},
      {"over another window", 0, 0, "", "Get Glyph", false, true},
      {"creating nothing", 1, 1, "Select a Component Glyph", "Select a Component Glyph", false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    D d(&main_);
    d.font = font_.get();
    d.text = "a";
    d.fromFontWindow = c.fromFontWindow;
    d.noCreate = c.noCreate;
    // Left alone when the case names no title, so that the dialog's own default caption is what
    // gets checked.
    if (!c.title.empty()) d.title = c.title;
    ASSERT_TRUE(d.Create(&main_));
    EXPECT_EQ(d.GetText(), c.caption);
    EXPECT_EQ(Visible(d, D::kSelectButton), c.buttons);
    EXPECT_EQ(Visible(d, D::kMarkButton), c.buttons);
    EXPECT_EQ(Visible(d, D::kCreateCheck), c.createBox);
    EXPECT_EQ(Enabled(d, D::kCreateCheck), c.createBox);
    EXPECT_TRUE(Visible(d, D::kTextField));
    EXPECT_FALSE(Visible(d, D::kNumberField));
    EXPECT_EQ(d.GetDlgItem(D::kTextField), ui::Window::GetFocus());

    const std::pair<CKIVButton*, const char*> tips[] = {
        {d.selectButton(), "Select glyphs in the list"},
        {d.markButton(), "Mark glyphs in the list with red color"}};
    for (const auto& [button, tip] : tips) {
      apptest::ExpectPictureButton(&d, button, tip, -1);
    }

    // The preview stands over its placeholder.
    ui::Window* place = d.GetDlgItem(D::kSamplePlace);
    EXPECT_EQ(d.sample.GetWindowRect(), place->GetWindowRect());
    EXPECT_EQ(d.sample.id(), CSampleWnd::kSampleId);
    EXPECT_EQ(d.sample.context.flags, 0x901u);
    EXPECT_EQ(d.sample.sunkenFrame, 1);
    EXPECT_EQ(d.sample.font, font_.get());
    // The text "a" puts glyph 0 in the first row, and the preview must show that row's glyph from
    // the start.
    EXPECT_EQ(d.sample.glyph, font_->GetGlyph(0));

    ui::ListView* list = d.glyphList();
    const int32_t name = list->GetColumnWidth(0);
    const int32_t unicode = list->GetColumnWidth(1);
    EXPECT_GT(unicode, 6);
    // The name column takes what the Unicode column leaves of the client width less 18: in a list
    // 300 wide with a Unicode column of 60, the name column would be 222.
    EXPECT_EQ(name + unicode, list->GetClientRect().Width() - 18);
    d.Destroy();
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(PickerDlgTest, OkFollowsTheCreateFlagOrAChosenGlyphAndWritesOnlyThePreferences) {
  const std::filesystem::path settings = AppProfile().Path();
  // Both the file's bytes and the stored entry are noted before any dialog runs, to show at the
  // end that OK changed the preferences in memory only.
  const std::string fileBefore = PickerDlgFileText(settings);
  // The default -7 is neither of the flag's values, so a missing entry is told apart from a stored
  // 0 or 1.
  const int32_t storedBefore = AppProfile().GetInt("Options", "CreateUnexistingCharacters", -7);

  struct Case {
    const char* what;
    std::string text;
    int createPreference;
    bool clickCreate;
    bool okAtStart;
    bool rowButtons;
    int32_t result;
    int createAfter;
  };
  // "aac" matches "aacute" alone, hence glyph 1. In the fourth case OK starts off, the click turns
  // the flag from 0 to 1 and OK comes on although there is still no glyph, so the result stays -1.
  // In the last the flag goes from 1 to 0, and OK stays on because "a" has a chosen row.
  const Case cases[] = {
      {"a match: its glyph", "aac", 0, false, true, true, 1, 0},
      {"no match, no create flag: OK off", "zzz", 0, false, false, false, -1, 0},
      {"no match with the create flag: -1", "zzz", 1, false, true, false, -1, 1},
      {"the box ticked by the user turns OK on and is kept", "zzz", 0, true, false, false, -1,
       1},
      {"the box cleared by the user is kept", "a", 1, true, true, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This must come before the dialog is constructed, since the constructor copies the preference
    // into the static create flag.
    g_Options->CreateUnexistingCharacters = c.createPreference;
    D d(&main_);
    d.font = font_.get();
    d.text = c.text;
    d.fromFontWindow = 1;
    bool okAtStart = false, okAfterBox = false, selectOn = false, markOn = false;
    // The states are read in the first step, inside the modal loop, before a click can change
    // them.
    std::vector<std::function<void()>> steps = {[&] {
      okAtStart = Enabled(d, ui::dlgid::kOk);
      selectOn = Enabled(d, D::kSelectButton);
      markOn = Enabled(d, D::kMarkButton);
    }};
    if (c.clickCreate) {
      steps.push_back(ClickStep(d, D::kCreateCheck));
      steps.push_back([&] { okAfterBox = Enabled(d, ui::dlgid::kOk); });
    }
    // A disabled OK takes no click: the command goes in as Enter would.
    steps.push_back([&] {
      d.Send(ui::msg::kCommand, ui::MakeWParam(ui::dlgid::kOk, ui::bn::kClicked), 0);
    });
    Script script(steps);
    EXPECT_EQ(D::createFlag, c.createPreference) << "loaded at construction";
    // The command ends the dialog with kOk even in the case where the button is off; there the
    // result of -1 tells the caller that no glyph was chosen.
    EXPECT_EQ(d.DoModal(), ui::dlgid::kOk);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(okAtStart, c.okAtStart);
    EXPECT_EQ(selectOn, c.rowButtons);
    EXPECT_EQ(markOn, c.rowButtons);
    // After the click OK depends on either condition: a chosen glyph or the flag now being set.
    if (c.clickCreate) EXPECT_EQ(okAfterBox, c.result >= 0 || c.createAfter != 0);
    EXPECT_EQ(d.result, c.result);
    EXPECT_EQ(D::createFlag, c.createAfter);
    EXPECT_EQ(g_Options->CreateUnexistingCharacters, c.createAfter);
  }
  EXPECT_EQ(AppProfile().GetInt("Options", "CreateUnexistingCharacters", -7), storedBefore);
  EXPECT_EQ(PickerDlgFileText(settings), fileBefore);
}

TEST_F(PickerDlgTest, DoubleClickOnARowReturnsOkWithItsGlyph) {
  D d(&main_);
  d.font = font_.get();
  d.text = "a";
  std::vector<PickerDlgRow> rows;
  // The rows are copied in a step of their own while the dialog is open, as the double click in
  // the next step closes it.
  Script script({[&] { rows = Rows(d); }, [&] { ClickRow(d, 2, true); }});
  EXPECT_EQ(d.DoModal(), ui::dlgid::kOk);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].name, "agrave");
  EXPECT_EQ(d.result, 4);
  // The double click returns the glyph but leaves the search text as typed; it is not replaced by
  // "agrave".
  EXPECT_EQ(d.text, "a");
}

TEST_F(PickerDlgTest, SearchTypeAndConditionSurviveAndTheCreateFlagIsReloaded) {
  {
    // The first dialog lives in a block of its own, so whatever the next one opens on has to come
    // from the static members and not from a living instance.
    D first(&main_);
    first.font = font_.get();
    std::vector<std::string> nameLabels, widthLabels;
    int conditionAfterSwitch = -1;
    std::vector<PickerDlgRow> moreThan, equal;
    // The steps build on each other. Condition 3 is the last of the four for names; the width
    // search has only three, so the switch has to bring it down to 2. With 520 that lists the
    // widths above it, 530 and 540, and condition 0 then lists the glyph of width 520 itself.
    Script script({[&] { nameLabels = Labels(first, D::kConditionList); },
                   [&] { Choose(first, D::kConditionList, 3); },
                   [&] { Choose(first, D::kTypeList, kQueryWidth); },
                   [&] {
                     widthLabels = Labels(first, D::kConditionList);
                     conditionAfterSwitch = D::condition;
                   },
                   [&] { first.SetDlgItemText(D::kNumberField, "520"); },
                   [&] { moreThan = Rows(first); },
                   [&] { Choose(first, D::kConditionList, 0); },
                   [&] { equal = Rows(first); },
                   // Not a number: the list stays as it was.
                   [&] { first.SetDlgItemText(D::kNumberField, "x"); },
                   [&] { EXPECT_EQ(Rows(first), equal); },
                   [&] { first.SetDlgItemText(D::kNumberField, "530"); },
                   ClickStep(first, ui::dlgid::kCancel)});
    EXPECT_EQ(first.DoModal(), ui::dlgid::kCancel);
    EXPECT_EQ(nameLabels.size(), 4u);
    EXPECT_EQ(widthLabels.size(), 3u);
    EXPECT_EQ(conditionAfterSwitch, 2) << "\"more than\" kept";
    // "A" is 530 wide and "agrave" 540; "b" with exactly 520 is left out, so the comparison is
    // strict.
    EXPECT_EQ(moreThan, (std::vector<PickerDlgRow>{{"A", "0041", 3}, {"agrave", "00E0", 4}}));
    EXPECT_EQ(equal, (std::vector<PickerDlgRow>{{"b", "...", 2}}));
    // The number follows the field as it is typed, so the last valid entry is there even after
    // Cancel.
    EXPECT_EQ(first.number, 530);
  }
  // Cancel does not undo these: they change with the lists and not with OK.
  EXPECT_EQ(D::searchType, kQueryWidth);
  EXPECT_EQ(D::condition, 0);

  // The next instance opens on them; the create flag comes from the
  // preferences again.
  g_Options->CreateUnexistingCharacters = 1;
  D next(&main_);
  next.font = font_.get();
  ASSERT_TRUE(next.Create(&main_));
  EXPECT_EQ(D::createFlag, 1);
  EXPECT_EQ(next.IsDlgButtonChecked(D::kCreateCheck), 1);
  // The box still shows the loaded flag as ticked, but cannot be changed while the search is by
  // width.
  EXPECT_FALSE(Enabled(next, D::kCreateCheck)) << "a numeric search creates nothing";
  EXPECT_EQ(dynamic_cast<ui::ComboBox*>(next.GetDlgItem(D::kTypeList))->GetCurSel(), kQueryWidth);
  EXPECT_EQ(dynamic_cast<ui::ComboBox*>(next.GetDlgItem(D::kConditionList))->GetCurSel(), 0);
  EXPECT_TRUE(Visible(next, D::kNumberField));
  EXPECT_FALSE(Visible(next, D::kTextField));
  // The text field is hidden and also disabled, which keeps it from taking the focus that the
  // number field has to get.
  EXPECT_FALSE(Enabled(next, D::kTextField));
  EXPECT_EQ(next.GetDlgItem(D::kNumberField), ui::Window::GetFocus());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(PickerDlgTest, SelectPutsTheListedGlyphsIntoTheFontWindowsSelection) {
  struct Case {
    const char* what;
    intptr_t kind;
    bool shift;
    int chosenRow;
    std::vector<std::string> calls;
  };
  // "a" lists glyphs 0, 1 and 4 with codes 3, 1 and none. The chosen row comes first: glyph 0
  // gives "current 3" and "select 3". Then the whole list is walked: "select 3" again, "select 1",
  // and nothing for glyph 4, which has no cell. With Shift the leading "deselect all" is absent,
  // and row 1 makes cell 1 the current one.
  const Case cases[] = {
      {"the chosen glyph's cell current, every listed glyph's cell selected",
       kFontWindowKind,
       false,
       0,
       {"deselect all", "current 3", "select 3", "select 3", "select 1"}},
      {"Shift keeps the selection there was",
       kFontWindowKind,
       true,
       1,
       {"current 1", "select 1", "select 3", "select 1"}},
      {"a glyph window selects nothing", kGlyphWindowKind, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The document of the previous case is closed first, so that the active window is the one
    // opened here.
    documents_.clear();
    PickerDlgDocument* document = OpenDocument(c.kind);
    ASSERT_NE(document, nullptr);
    g_Options->CreateUnexistingCharacters = 1;
    D d(&main_);
    d.font = font_.get();
    d.text = "a";
    d.fromFontWindow = 1;
    std::vector<std::function<void()>> steps;
    if (c.chosenRow != 0) steps.push_back([&] { ClickRow(d, c.chosenRow, false); });
    // The key is held from before the click until the dialog has closed, because Shift counts at
    // the moment Select is pressed.
    if (c.shift) steps.push_back([] { testing_::KeyDown(ui::vk::kShift); });
    steps.push_back(ClickStep(d, D::kSelectButton));
    Script script(steps);
    // Select ends the dialog as a cancel, so a caller does not go on as if OK had been pressed,
    // although the result holds the chosen glyph.
    EXPECT_EQ(d.DoModal(), ui::dlgid::kCancel);
    // Released before the next case, which would otherwise run with Shift still down.
    if (c.shift) testing_::KeyUp(ui::vk::kShift);
    EXPECT_EQ(document->calls, c.calls);
    EXPECT_EQ(d.result, c.chosenRow == 0 ? 0 : 1);
    // The flag was loaded as 1 by the constructor, so the 0 found here was set by the Select
    // button.
    EXPECT_EQ(D::createFlag, 0);
    EXPECT_EQ(g_Options->CreateUnexistingCharacters, 1) << "cleared without being written";
  }
}

TEST_F(PickerDlgTest, MarkGivesEveryListedGlyphTheRedMarkInAFontWindowOnly) {
  for (intptr_t kind : {kGlyphWindowKind, kFontWindowKind}) {
    SCOPED_TRACE(kind);
    documents_.clear();
    // Marks stay on the glyphs, so each kind of window starts with a new font whose marks are all
    // 0.
    font_ = MakeFont();
    PickerDlgDocument* document = OpenDocument(kind);
    ASSERT_NE(document, nullptr);
    // Painting what is pending and validating the rest leaves the window without an update region,
    // so a later one can only come from the Mark button.
    document->Update();
    document->Validate();
    D d(&main_);
    d.font = font_.get();
    d.text = "a";
    d.fromFontWindow = 1;
    Script script({ClickStep(d, D::kMarkButton)});
    EXPECT_EQ(d.DoModal(), ui::dlgid::kCancel);
    const bool marked = kind == kFontWindowKind;
    std::vector<int> marks;
    for (int32_t i = 0; i < font_->GlyphCount(); ++i)
      marks.push_back(font_->GetGlyph(i)->mark);
    // Glyphs 0, 1 and 4 are in the list for "a" and get mark 1; glyphs 2 and 3 are not listed and
    // keep 0.
    EXPECT_EQ(marks, marked ? (std::vector<int>{1, 1, 0, 0, 1}) : (std::vector<int>(5, 0)));
    EXPECT_EQ(document->HasUpdate(), marked);
    EXPECT_TRUE(document->calls.empty());
  }
}

TEST_F(PickerDlgTest, WeightsComeFromTheMainWindowsDesignPositionWhenTheFontHasMasters) {
  auto twoMasters = std::make_unique<FONT>(1);
  twoMasters->mm_space = std::make_unique<MMSPACE>();
  // One axis has two ends, which gives the two masters the blend needs.
  twoMasters->mm_space->AddAxis("Weight");
  ASSERT_EQ(twoMasters->mm_space->master_count, 2);
  // The position is off both ends of the axis, so a blend cannot be mistaken for the plain weight
  // of master 0. The three unused axes are 0.
  const std::array<double, 4> mid = {0.25, 0, 0, 0};
  WEIGHTVECTOR blended;
  // The expected weights come from the font's own calculation, so the test checks that the dialog
  // passes the position on and not the formula.
  twoMasters->mm_space->GetWeightVector(mid.data(), blended);
  ASSERT_EQ(blended.count, 2);

  struct Case {
    const char* what;
    FONT* font;
    bool answers;
    int32_t count;
    double master0;
    double master1;
  };
  const Case cases[] = {
      {"masters and an answer: the blend", twoMasters.get(), true, 2, blended.x[0],
       blended.x[1]},
      {"masters, no answer: master 0", twoMasters.get(), false, 1, 1.0, 0.0},
      {"one master and an answer: its own widths", font_.get(), true, 1, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The main window is shared by the cases, so the position left by the previous one has to be
    // cleared.
    main_.position.reset();
    if (c.answers) main_.position = mid;
    PickerDlgProbe d(&main_);
    d.font = c.font;
    // Asked of a dialog that has not been created: the weights need the font and the main window,
    // but no controls.
    const WEIGHTVECTOR w = d.QueryWeights();
    EXPECT_EQ(w.count, c.count);
    EXPECT_DOUBLE_EQ(w.x[0], c.master0);
    // With a count of 1 the second weight has no meaning and is not looked at.
    if (c.count > 1) EXPECT_DOUBLE_EQ(w.x[1], c.master1);
  }
}

TEST_F(PickerDlgTest, OpensCentredOnTheCursorInsideTheWorkArea) {
  const int32_t areaWidth = ui::GetSystemMetric(ui::sm::kCxFullScreen);
  const int32_t areaHeight = ui::GetSystemMetric(ui::sm::kCyFullScreen);
  struct Case {
    const char* what;
    ui::Point cursor;
  };
  // Five pixels from a corner leaves no room to centre the dialog, so it has to be pushed back to
  // the edges; only the middle case shows the centring itself.
  const Case cases[] = {
      {"near the top-left corner", {5, 5}},
      {"near the bottom-right corner", {areaWidth - 5, areaHeight - 5}},
      {"in the middle", {areaWidth / 2, areaHeight / 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cursor is moved before Create, which is when the position is worked out.
    ui::SetCursorPos(c.cursor.x, c.cursor.y);
    D d(&main_);
    d.font = font_.get();
    ASSERT_TRUE(d.Create(&main_));
    const ui::Rect r = d.GetWindowRect();
    // The cursor's x alone tells the three cases apart, as each of them lies in a different part
    // of the width.
    if (c.cursor.x < areaWidth / 4) {
      EXPECT_EQ(r.left, 0);
      EXPECT_EQ(r.top, 0);
    } else if (c.cursor.x > areaWidth * 3 / 4) {
      EXPECT_EQ(r.right, areaWidth);
      EXPECT_EQ(r.bottom, areaHeight);
    } else {
      // Half the size is rounded down: a dialog 301 wide with the cursor at 400 starts at 400 -
      // 150 = 250.
      EXPECT_EQ(r.left, c.cursor.x - r.Width() / 2);
      EXPECT_EQ(r.top, c.cursor.y - r.Height() / 2);
    }
    d.Destroy();
  }
}

}  // namespace
