// Mask to Master's dialog: the master list a font gives it (the masters by
// name, or the one disabled entry "Single master"), the first mode checked at
// the start, and what OK hands back.
#include "appkit/mask_master_dialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "appkit_test_support.h"
#include "model/font.h"
#include "model/mmspace.h"
#include "platform/controls_lists.h"
#include "support/dialog_host.h"

namespace {

// Runs the dialog modally on no font and on fonts of one and three masters, then compares what it
// showed and what it handed back. A two-step script plays the user while DoModal runs: the first
// step records the opening state and makes the choices, the second calls OnOK. The records are
// kept in locals outside the script, because they are checked after DoModal returns.
std::unique_ptr<FONT> FontOfMasters(int masters) {
  auto font = std::make_unique<FONT>(0);
  font->mm_space->master_count = masters;
  for (int m = 0; m < masters; ++m)
    std::snprintf(font->mm_space->masters[m].name, sizeof font->mm_space->masters[m].name,
                  "Master %c", 'A' + m);
  return font;
}

using MaskMasterDialog = apptest::AppTest;

TEST_F(MaskMasterDialog, ListsTheMastersAndHandsBackTheChoice) {
  struct Case {
    const char* name;
    int masters;  // 0: no font
    std::vector<std::string> rows;
    bool listEnabled;
    // Row to select, or -1 to leave the list as it opened.
    int pick;
    bool allCompatible;
    int master, mode;
  };
  const Case cases[] = {
      {"no font", 0, {"Single master"}, false, -1, false, 0, 0},
      {"one master", 1, {"Single master"}, false, -1, true, 0, 1},
      {"three masters", 3, {"Master A", "Master B", "Master C"}, true, 2, true, 2, 1},
      {"three masters, as opened", 3, {"Master A", "Master B", "Master C"}, true, -1, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<FONT> font = c.masters > 0 ? FontOfMasters(c.masters) : nullptr;
    CMaskMasterDlg dialog(&main_);
    dialog.font = font.get();
    dialog.mode = 1;  // the dialog starts from the first mode whatever it held
    std::vector<std::string> rows;
    // No row has this index, so the check for 0 fails if the first step never ran.
    int selected = -2;
    bool enabled = false, firstChecked = false;
    dialog_host::Script script(
        {[&] {
           // A failed ASSERT_NE returns from this lambda only, not from the test.
           auto* list = dynamic_cast<ui::ComboBox*>(dialog.GetDlgItem(CMaskMasterDlg::kMasterList));
           ASSERT_NE(list, nullptr);
           for (int i = 0; i < list->GetCount(); ++i)
             rows.push_back(list->GetLBText(i));
           // Read before the pick below can change it.
           selected = list->GetCurSel();
           enabled = list->IsEnabled();
           firstChecked =
               dialog.IsDlgButtonChecked(CMaskMasterDlg::kGreenOnlyRadio) == ui::bst::kChecked;
           if (c.pick >= 0) list->SetCurSel(c.pick);
           if (c.allCompatible) {
             // Only this click gives mode 1. The case "as opened" skips it and ends with 0,
             // although mode was set to 1 before the dialog ran.
             ui::Window* radio = dialog.GetDlgItem(CMaskMasterDlg::kRedAndGreenRadio);
             ui::testing::Click(radio, apptest::Center(radio));
           }
         },
         [&dialog] { dialog.OnOK(); }});
    EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(enabled, c.listEnabled);
    EXPECT_TRUE(firstChecked);
    // The master is the index of the selected row: picking "Master C" gives 2, and the lone
    // "Single master" entry gives 0 with or without a font.
    EXPECT_EQ(dialog.master, c.master);
    EXPECT_EQ(dialog.mode, c.mode);
  }
}

}  // namespace
