// The Options sheet run modally as the user meets it: its title, its tabs
// (Trace only with the autotracer), where it opens, Apply telling the main
// window once per applied page (the Trace page never), OK applying and
// remembering the page the next opening starts on, Cancel keeping the
// remembered page and storing nothing of its own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "appkit/options_sheet.h"
#include "appkit/wmx_messages.h"
#include "appkit_test_support.h"
#include "model/program_options.h"
#include "platform/controls_bars.h"
#include "platform/dialog.h"
#include "platform/window_testing.h"
#include "support/dialog_host.h"

namespace {

using dialog_host::Script;
using ui::Rect;
using ui::Window;
namespace testing_ = ui::testing;

// A main window that counts what it hears of the options.
class OptionsSheetMain : public apptest::Recorder {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_OPTIONSCHANGED) ++optionsChanged;
    return Recorder::WindowProc(message, wParam, lParam);
  }
  int optionsChanged = 0;
};

class OptionsSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_host::StartPlatform();
    dialog_host::AnswerMessagesOk(messages_);
    ASSERT_TRUE(main_.Make(Rect{50, 40, 850, 640}));
    main_.SetActive();
    ui::SetMainWindow(&main_);
    saved_ = g_Options;
    g_Options = &record_;
    COptionsSheet::rememberedPage = 0;
    // The pages register their templates when first made; a page whose
    // template this build lacks gets a blank one for the case.
    { COptionsSheet pages(nullptr, 0, record_); }
    for (const Stand& stand : kStands) {
      if (ui::FindDialogTemplate(stand.id) != nullptr) continue;
      ui::RegisterDialogTemplate(res::kProgramModule, stand.id, &stand.blank);
      standIns_.push_back(stand.id);
    }
  }
  void TearDown() override {
    for (int32_t id : standIns_)
      ui::RegisterDialogTemplate(res::kProgramModule, id, nullptr);
    g_Options = saved_;
    COptionsSheet::rememberedPage = 0;
    ui::SetMainWindow(nullptr);
    testing_::ResetInput();
    testing_::ResetPlatform();
  }

  // The sheet of the modal run in progress.
  static COptionsSheet* Sheet() { return dynamic_cast<COptionsSheet*>(Window::GetActive()); }
  static void Click(Window* control) {
    ASSERT_NE(control, nullptr);
    testing_::Click(control, apptest::Center(control));
  }
  static void ClickTab(int index) {
    ui::TabCtrl* tab = Sheet()->GetTabControl();
    Rect r;
    ASSERT_TRUE(tab->GetItemRect(index, &r));
    testing_::Click(tab, ui::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  static void ClickButton(int id) { Click(Sheet()->GetDlgItem(id)); }
  // Types into the General page's snap-to distance (the page must be shown).
  static void SetSnapDistance(const char* text) {
    Window* edit = Sheet()->general.GetDlgItem(1010);
    ASSERT_NE(edit, nullptr);
    edit->SetText(text);
  }

  struct Stand {
    int32_t id;
    ui::DialogTemplate blank;
  };
  static ui::DialogTemplate Blank(const char* caption) {
    ui::DialogTemplate t;
    t.caption = caption;
    t.style = ui::ws::kChild | ui::ds::kControl;
    t.units = {0, 0, 100, 60};
    return t;
  }
  const Stand kStands[5] = {{548, Blank("FontAudit")},
                            {117, Blank("Type 1")},
                            {549, Blank("TrueType")},
                            {27302, Blank("OpenType")},
                            {130, Blank("Trace")}};

  OptionsSheetMain main_;
  PROGRAM_OPTIONS record_;
  PROGRAM_OPTIONS* saved_ = nullptr;
  std::vector<int32_t> standIns_;
  std::vector<std::string> messages_;
};

TEST_F(OptionsSheet, TitleTabsAndPlaceBesideTheParent) {
  const std::vector<std::string> all = {"General",  "Font Window", "FontAudit", "Type 1",
                                        "TrueType", "OpenType",    "Trace"};
  struct Case {
    int32_t autotrace;
    Rect parent;
    size_t tabs;
  };
  const Case cases[] = {
      {1, Rect{50, 40, 850, 640}, 7},
      {0, Rect{210, 130, 900, 700}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.autotrace);
    record_.AutotracePresent = c.autotrace;
    main_.MoveWindow(c.parent);
    std::vector<std::string> captions;
    Rect placed;
    std::string title;
    Script script({[&] {
      COptionsSheet* sheet = Sheet();
      ASSERT_NE(sheet, nullptr);
      title = sheet->GetText();
      placed = sheet->GetWindowRect();
      ui::TabCtrl* tab = sheet->GetTabControl();
      for (int i = 0; i < tab->GetItemCount(); ++i) {
        ui::TabItem item;
        item.mask = ui::tcif::kText;
        tab->GetItem(i, &item);
        captions.push_back(item.text);
      }
      ClickButton(ui::dlgid::kCancel);
    }});
    EXPECT_EQ(RunOptionsSheet(&main_, -1, nullptr, true), ui::dlgid::kCancel);
    EXPECT_EQ(title, "Serivox Options");
    EXPECT_EQ(captions, std::vector<std::string>(all.begin(), all.begin() + long(c.tabs)));
    const Rect parent = main_.GetWindowRect();
    EXPECT_EQ(placed.left, parent.left + 100);
    EXPECT_EQ(placed.top, parent.top + 100);
    EXPECT_GT(placed.Width(), 0);
  }
}

TEST_F(OptionsSheet, ApplyTellsTheMainWindowOncePerAppliedPage) {
  record_.AutotracePresent = 1;
  std::vector<int> heard;
  std::vector<bool> applyEnabled;
  Script script({
      [&] {
        // Nothing changed: Apply waits.
        applyEnabled.push_back(Sheet()->GetDlgItem(ui::sheet_id::kApply)->IsEnabled());
        SetSnapDistance("9");
        applyEnabled.push_back(Sheet()->GetDlgItem(ui::sheet_id::kApply)->IsEnabled());
        ClickButton(ui::sheet_id::kApply);
      },
      [&] {
        heard.push_back(main_.optionsChanged);
        applyEnabled.push_back(Sheet()->GetDlgItem(ui::sheet_id::kApply)->IsEnabled());
        ClickTab(1);
      },
      [&] {
        SetSnapDistance("12");
        ClickButton(ui::sheet_id::kApply);
      },
      [&] {
        heard.push_back(main_.optionsChanged);
        ClickTab(6);
      },
      [&] {
        ASSERT_EQ(Sheet()->GetActiveIndex(), 6);
        Sheet()->trace.SetModified(true);
        ClickButton(ui::sheet_id::kApply);
      },
      [&] {
        heard.push_back(main_.optionsChanged);
        ClickButton(ui::dlgid::kCancel);
      },
  });
  EXPECT_EQ(RunOptionsSheet(&main_, 0, nullptr, true), ui::dlgid::kCancel);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(applyEnabled, (std::vector<bool>{false, true, false}));
  // One page, then two, then the same two with Trace, which tells nobody.
  EXPECT_EQ(heard, (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(main_.optionsChanged, 5) << "Cancel tells nobody";
  EXPECT_EQ(record_.EditHitDistance, 12) << "what Apply stored stays after Cancel";
  EXPECT_TRUE(messages_.empty());
}

TEST_F(OptionsSheet, OkRemembersItsPageAndCancelDoesNot) {
  struct Run {
    const char* meaning;
    int startPage;   // as the opener passes it
    int startsOn;    // the page shown first
    int endOn;       // the tab clicked before ending
    int button;      // OK or Cancel
    int32_t snap;    // typed into the General page first
    int remembered;  // afterwards
    int32_t stored;  // the record's snap-to distance afterwards
    int heard;       // WMX_OPTIONSCHANGED the run sent the main window
  };
  const Run runs[] = {
      {"OK on the FontAudit tab", -1, 0, 2, ui::dlgid::kOk, 9, 2, 9, 2},
      {"the next opening starts there; Cancel", -1, 2, 1, ui::dlgid::kCancel, 20, 2, 9, 0},
      {"and again", -1, 2, 0, ui::dlgid::kCancel, 20, 2, 9, 0},
      {"a page asked for wins", 1, 1, 0, ui::dlgid::kOk, 7, 0, 7, 2},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.meaning);
    int startedOn = -1;
    const int heardBefore = main_.optionsChanged;
    Script script({
        [&] {
          startedOn = Sheet()->GetActiveIndex();
          ClickTab(0);
        },
        [&] {
          SetSnapDistance(std::to_string(r.snap).c_str());
          ClickTab(r.endOn);
        },
        [&] {
          ASSERT_EQ(Sheet()->GetActiveIndex(), r.endOn);
          ClickButton(r.button);
        },
    });
    EXPECT_EQ(RunOptionsSheet(&main_, r.startPage, nullptr, true), r.button);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(startedOn, r.startsOn);
    EXPECT_EQ(COptionsSheet::rememberedPage, r.remembered);
    EXPECT_EQ(record_.EditHitDistance, r.stored);
    EXPECT_EQ(main_.optionsChanged - heardBefore, r.heard);
  }
}

}  // namespace
