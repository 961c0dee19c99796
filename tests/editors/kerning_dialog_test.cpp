// The Kerning Information dialog run modally over a small font: what it
// lists and counts, its value, add and delete edits and the messages they
// send, Cancel disabled once another glyph changes, the question about
// duplicated pairs on OK, zero pairs kept until OK, names beyond the 500
// offered, sorting by each column, the master row, the class menus, and a
// dialog without a font.
#include "editors/kerning_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appkit/message_dialog.h"
#include "appkit/wmx_messages.h"
#include "editors/kerning_pairs.h"
#include "metrics_frame_host.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/strings.h"
#include "platform/controls_lists.h"
#include "platform/controls_listview.h"
#include "platform/menu.h"
#include "platform/window_testing.h"
#include "support/dialog_host.h"

namespace kerning_dialog_test {

using dialog_host::Script;
using metricsframetest::MetricsFrameFixture;
using namespace metricsframetest::glyphs;
using Dlg = CKerningDialog;

class KerningDialogTest : public MetricsFrameFixture {
 protected:
  void SetUp() override {
    MetricsFrameFixture::SetUp();
    ui::testing::SetDialogBaseUnits({6, 13});
    savedCurrentOnly_ = g_KernCurrentOnly;
  }
  void TearDown() override {
    g_KernCurrentOnly = savedCurrentOnly_;
    MetricsFrameFixture::TearDown();
  }

  // Runs the dialog on the font with the steps; the steps see the dialog.
  int Run(FONT* font, int32_t current, int32_t master,
          std::vector<std::function<void(Dlg&)>> steps) {
    Dlg dialog(&host_);
    dialog.font = font;
    dialog.currentGlyph = current;
    dialog.master = master;
    std::vector<std::function<void()>> bound;
    for (auto& step : steps)
      bound.push_back([&dialog, step] { step(dialog); });
    Script script(bound);
    return int(dialog.DoModal());
  }

  static std::vector<std::string> Column(Dlg& d, int column) {
    std::vector<std::string> texts;
    ui::ListView* list = d.pairList();
    for (int i = 0; list && i < list->GetItemCount(); ++i)
      texts.push_back(list->GetItemText(i, column));
    return texts;
  }
  static std::vector<std::string> Rows(Dlg& d) {
    std::vector<std::string> rows;
    ui::ListView* list = d.pairList();
    for (int i = 0; list && i < list->GetItemCount(); ++i)
      rows.push_back(list->GetItemText(i, 0) + " " + list->GetItemText(i, 1) + " " +
                     list->GetItemText(i, 2));
    return rows;
  }
  static bool Enabled(Dlg& d, int id) {
    ui::Window* w = d.GetDlgItem(id);
    return w && w->IsEnabled();
  }
  static bool Visible(Dlg& d, int id) {
    ui::Window* w = d.GetDlgItem(id);
    return w && (w->style() & ui::ws::kVisible) != 0;
  }
  // The user types into a box: its text changes as a key would change it.
  static void Type(Dlg& d, int id, const std::string& text) {
    ui::Window* w = d.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    if (auto* box = dynamic_cast<ui::ComboBox*>(w); box && box->edit()) {
      box->edit()->SetText(text);
    } else {
      w->SetText(text);
    }
  }
  static void ClickControl(Dlg& d, int id) {
    ui::Window* w = d.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    const ui::Rect r = w->GetClientRect();
    // Apart from any click before, so that no two make a double click.
    ui::testing::AdvanceClock(1000);
    ui::testing::Click(w, {r.Width() / 2, r.Height() / 2});
  }
  // A click in the list below its rows: no row stays selected.
  static void ClickBesideRows(Dlg& d) {
    ui::ListView* list = d.pairList();
    ASSERT_NE(list, nullptr);
    const ui::Rect r = list->GetClientRect();
    ui::testing::Click(list, {r.Width() / 2, r.bottom - 4});
  }
  static void ClickRow(Dlg& d, int row) {
    ui::ListView* list = d.pairList();
    ASSERT_NE(list, nullptr);
    ui::Rect r{};
    ASSERT_TRUE(list->GetItemRect(row, &r, ui::lvir::kBounds));
    ui::testing::Click(list, {r.left + 10, (r.top + r.bottom) / 2});
  }
  static void ClickHeader(Dlg& d, int column) {
    ui::Header* header = d.pairList()->GetHeader();
    ASSERT_NE(header, nullptr);
    ui::Rect r{};
    ASSERT_TRUE(header->GetItemRect(column, &r));
    ui::testing::Click(header, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  std::vector<metricsframetest::Sent> Changes() const {
    return host_.Received(WMX_FONTGLYPHCHANGED);
  }

  FONT* AddSpacing(int masters) {
    const int32_t index = AddFont(metricsframetest::SpacingFont("Spacing", masters));
    return g_FontRegistry.GetFont(index);
  }

  int savedCurrentOnly_ = 1;
};

TEST_F(KerningDialogTest, AGlyphWithoutPairsShowsAnEmptyListAndLeftCountZero) {
  FONT* font = AddSpacing(1);
  g_KernCurrentOnly = 1;
  bool checked = false;
  const int result = Run(font, kV, 0, {[&](Dlg& d) {
                           checked = true;
                           EXPECT_EQ(d.pairList()->GetItemCount(), 0);
                           EXPECT_EQ(d.GetDlgItemText(Dlg::kLeftCount), "0");
                           EXPECT_EQ(d.GetDlgItemText(Dlg::kRightCount), "0");
                           EXPECT_EQ(d.GetDlgItemText(Dlg::kTotalPairs), "1");
                           EXPECT_EQ(d.GetDlgItemText(Dlg::kLeftNameBox), "V");
                           EXPECT_TRUE(Visible(d, Dlg::kLeftNameBox));
                           EXPECT_FALSE(Visible(d, Dlg::kLeftCombo));
                           // Nothing on the right of the sample, nothing to delete or add.
                           EXPECT_EQ(d.selectedPair(), -1);
                           EXPECT_EQ(d.rightByName(), -1);
                           EXPECT_FALSE(Enabled(d, Dlg::kDeleteButton));
                           EXPECT_FALSE(Enabled(d, Dlg::kAddButton));
                           EXPECT_EQ(d.IsDlgButtonChecked(Dlg::kCurrentOnlyCheck), 1);
                           d.EndDialog(ui::dlgid::kCancel);
                         }});
  EXPECT_TRUE(checked);
  EXPECT_EQ(result, ui::dlgid::kCancel);
}

TEST_F(KerningDialogTest, TheFirstRowIsSelectedWithItsPairCountsAndSample) {
  FONT* font = AddSpacing(2);
  font->GetGlyph(kSlash)->SetKerningPair(kV, -15, 1, 0, 1);
  g_KernCurrentOnly = 1;
  Run(font, kA, 1, {[&](Dlg& d) {
        EXPECT_EQ(Rows(d), (std::vector<std::string>{"A V -60"}));
        EXPECT_EQ(d.selectedRow(), 0);
        EXPECT_EQ(d.leftGlyph(), kA);
        EXPECT_EQ(d.selectedPair(), 0);
        EXPECT_EQ(d.rightByName(), kV);
        EXPECT_EQ(d.GetDlgItemText(Dlg::kValueBox), "-60");
        EXPECT_EQ(d.GetDlgItemText(Dlg::kRightCombo), "V");
        EXPECT_EQ(d.GetDlgItemText(Dlg::kLeftCount), "1");
        EXPECT_EQ(d.GetDlgItemText(Dlg::kRightCount), "2");
        EXPECT_EQ(d.GetDlgItemText(Dlg::kTotalPairs), "2");
        EXPECT_TRUE(Enabled(d, Dlg::kDeleteButton));
        EXPECT_FALSE(Enabled(d, Dlg::kAddButton));
        // The master row shows for two masters, set to the master asked for.
        EXPECT_TRUE(Visible(d, Dlg::kMasterCombo));
        EXPECT_EQ(d.combo(Dlg::kMasterCombo)->GetCurSel(), 1);
        // Another master: the value column and the box follow.
        d.combo(Dlg::kMasterCombo)->SetCurSel(0);
        d.OnMasterChanged();
        EXPECT_EQ(Rows(d), (std::vector<std::string>{"A V -80"}));
        EXPECT_EQ(d.GetDlgItemText(Dlg::kValueBox), "-80");
        EXPECT_EQ(d.GetDlgItemText(Dlg::kTotalPairs), "1");
        d.EndDialog(ui::dlgid::kCancel);
      }});
}

TEST_F(KerningDialogTest, TheSpinStepsFromThePairsValueWithinItsRange) {
  FONT* font = AddSpacing(1);
  g_KernCurrentOnly = 1;
  auto clickSpin = [](Dlg& d, bool up) {
    ui::Window* spin = d.GetDlgItem(Dlg::kValueSpin);
    ASSERT_NE(spin, nullptr);
    const ui::Rect r = spin->GetClientRect();
    ui::testing::AdvanceClock(1000);
    ui::testing::Click(spin, {r.Width() / 2, up ? r.Height() / 4 : r.Height() * 3 / 4});
  };
  Run(font, kA, 0,
      {[&](Dlg& d) { clickSpin(d, true); },
       [&](Dlg& d) {
         EXPECT_EQ(d.GetDlgItemText(Dlg::kValueBox), "-79");
         EXPECT_EQ(kerning_pairs::PairValue(*font->GetGlyph(kA), 0, 0), -79);
         Type(d, Dlg::kValueBox, "-1000");
         clickSpin(d, false);
       },
       [&](Dlg& d) {
         EXPECT_EQ(d.GetDlgItemText(Dlg::kValueBox), "-1000");
         EXPECT_EQ(kerning_pairs::PairValue(*font->GetGlyph(kA), 0, 0), -1000);
         d.EndDialog(ui::dlgid::kOk);
       }});
}

TEST_F(KerningDialogTest, OneMasterHidesTheMasterRowAndTheDialogShrinks) {
  FONT* one = AddSpacing(1);
  FONT* two = AddSpacing(2);
  int32_t heights[2] = {0, 0};
  int32_t listTops[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    Run(k == 0 ? one : two, kA, 5, {[&, k](Dlg& d) {
          heights[k] = d.GetWindowRect().Height();
          // Centred on the desktop at its final height.
          const ui::Size screen = ui::GetScreenSize();
          const ui::Rect w = d.GetWindowRect();
          EXPECT_NEAR(w.left + w.Width() / 2, screen.cx / 2, 1);
          EXPECT_NEAR(w.top + w.Height() / 2, screen.cy / 2, 1);
          listTops[k] = d.pairList()->GetRectInParent().top;
          EXPECT_EQ(Visible(d, Dlg::kMasterCombo), k == 1);
          EXPECT_EQ(Visible(d, Dlg::kMasterLabel), k == 1);
          // A master beyond the font's is held to its last one.
          EXPECT_EQ(d.master, k);
          d.EndDialog(ui::dlgid::kCancel);
        }});
  }
  EXPECT_GT(heights[1], heights[0]);
  EXPECT_EQ(heights[1] - heights[0], listTops[1] - listTops[0]);
  EXPECT_GT(listTops[1] - listTops[0], 0);
}

TEST_F(KerningDialogTest, AValueOfAnotherGlyphDisablesCancelAndTellsTheMainFrame) {
  FONT* font = AddSpacing(1);
  font->GetGlyph(kV)->SetKerningPair(kA, -25, 0, 0, 1);
  g_KernCurrentOnly = 0;
  const int result =
      Run(font, kV, 0,
          {[&](Dlg& d) {
             // Whole font, sorted by left name: A V, then V A.
             EXPECT_EQ(Rows(d), (std::vector<std::string>{"A V -80", "V A -25"}));
             EXPECT_TRUE(Visible(d, Dlg::kLeftCombo));
             // Selecting a row shows nothing changed; Cancel stays.
             ClickRow(d, 1);
           },
           [&](Dlg& d) {
             EXPECT_EQ(d.leftGlyph(), kV);
             EXPECT_EQ(d.GetDlgItemText(Dlg::kValueBox), "-25");
             Type(d, Dlg::kValueBox, "-35");
             EXPECT_EQ(kerning_pairs::PairValue(*font->GetGlyph(kV), 0, 0), -35);
             EXPECT_TRUE(Enabled(d, ui::dlgid::kCancel));  // the current glyph's pair
             ClickRow(d, 0);
           },
           [&](Dlg& d) {
             EXPECT_TRUE(Enabled(d, ui::dlgid::kCancel));
             EXPECT_EQ(d.GetDlgItemText(Dlg::kLeftCombo), "A");
             Type(d, Dlg::kValueBox, "-90");
             EXPECT_EQ(kerning_pairs::PairValue(*font->GetGlyph(kA), 0, 0), -90);
             EXPECT_EQ(Rows(d)[0], "A V -90");
             EXPECT_FALSE(Enabled(d, ui::dlgid::kCancel));
             EXPECT_EQ(d.LastLeftGlyph(), kA);
             d.EndDialog(ui::dlgid::kOk);
           }});
  EXPECT_EQ(result, ui::dlgid::kOk);
  const auto changes = Changes();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].wParam, ui::WPARAM(kV));
  EXPECT_EQ(changes[1].wParam, ui::WPARAM(kA));
  EXPECT_EQ(changes[1].lParam, reinterpret_cast<ui::LPARAM>(font));
  EXPECT_EQ(font->modified, 1);
}

TEST_F(KerningDialogTest, ASecondPairForTheSameRightGlyphAsksOnceOnOkAndKeepsTheFirst) {
  FONT* font = AddSpacing(1);
  g_KernCurrentOnly = 1;
  std::vector<std::string> questions;
  const int result =
      Run(font, kA, 0,
          {[&](Dlg& d) {
             // No row selected: the value box holds the new pair's value, and
             // the right box still names V.
             ClickBesideRows(d);
           },
           [&](Dlg& d) {
             EXPECT_EQ(d.selectedRow(), -1);
             Type(d, Dlg::kValueBox, "-30");
             EXPECT_TRUE(Enabled(d, Dlg::kAddButton));
             ClickControl(d, Dlg::kAddButton);
           },
           [&](Dlg& d) {
             EXPECT_EQ(Rows(d), (std::vector<std::string>{"A V -30", "A V -80"}));
             EXPECT_EQ(d.selectedRow(), 0);
             EXPECT_EQ(kerning_pairs::PairCount(*font->GetGlyph(kA)), 2);
             EXPECT_EQ(d.GetDlgItemText(Dlg::kLeftCount), "2");
             // The current glyph's pair: Cancel stays.
             EXPECT_TRUE(Enabled(d, ui::dlgid::kCancel));
             ClickControl(d, ui::dlgid::kOk);
           },
           [&](Dlg&) {
             auto* question = dynamic_cast<CMsgDlg*>(ui::Window::GetActive());
             ASSERT_NE(question, nullptr);
             questions.push_back(question->messageText + " | " + question->secondLine);
             EXPECT_EQ(question->okCaption, "&Yes");
             EXPECT_EQ(question->cancelCaption, "&No");
             EXPECT_EQ(question->showYesForAll, 1);
             question->EndDialog(ui::dlgid::kOk);
           }});
  EXPECT_EQ(result, ui::dlgid::kOk);
  EXPECT_EQ(questions, (std::vector<std::string>{
                           "You have two or more pairs with the same right character defined for "
                           "the character A. | Remove duplicated pairs automatically?"}));
  const GLYPH* a = font->GetGlyph(kA);
  ASSERT_EQ(kerning_pairs::PairCount(*a), 1);
  EXPECT_EQ(kerning_pairs::PairValue(*a, 0, 0), -80);
}

TEST_F(KerningDialogTest, ZeroPairsStayUntilOkAndGoThen) {
  FONT* font = AddSpacing(1);
  g_KernCurrentOnly = 1;
  for (int answer : {ui::dlgid::kCancel, ui::dlgid::kOk}) {
    SCOPED_TRACE(answer);
    font->GetGlyph(kA)->SetKerningPair(kV, -80, 0, 0, 1);
    Run(font, kA, 0, {[&](Dlg& d) {
          Type(d, Dlg::kValueBox, "0");
          EXPECT_EQ(Rows(d), (std::vector<std::string>{"A V 0"}));
          EXPECT_EQ(kerning_pairs::PairCount(*font->GetGlyph(kA)), 1);
          EXPECT_EQ(d.GetDlgItemText(Dlg::kTotalPairs), "0");
          if (answer == ui::dlgid::kOk)
            d.OnOK();
          else
            d.EndDialog(answer);
        }});
    EXPECT_EQ(kerning_pairs::PairCount(*font->GetGlyph(kA)), answer == ui::dlgid::kOk ? 0 : 1);
  }
  EXPECT_FALSE(font->GetGlyph(kA)->kerningValues);
}

TEST_F(KerningDialogTest, DeletingAPairMovesTheGlyphsLaterRowsAndTheSelection) {
  FONT* font = AddSpacing(1);
  GLYPH* a = font->GetGlyph(kA);
  a->SetKerningPair(kSlash, -10, 0, 0, 1);
  a->SetKerningPair(kZed, -20, 0, 0, 1);
  g_KernCurrentOnly = 1;
  Run(font, kA, 0,
      {[&](Dlg& d) {
         EXPECT_EQ(Rows(d), (std::vector<std::string>{"A V -80", "A Zed -20", "A slash -10"}));
         ClickRow(d, 0);
       },
       [&](Dlg& d) { ClickControl(d, Dlg::kDeleteButton); },
       [&](Dlg& d) {
         EXPECT_EQ(Rows(d), (std::vector<std::string>{"A Zed -20", "A slash -10"}));
         // The rows now name pairs 1 and 0 of the glyph.
         EXPECT_EQ(d.pairList()->GetItemData(0), ui::LPARAM(kerning_pairs::RowData(kA, 1)));
         EXPECT_EQ(d.pairList()->GetItemData(1), ui::LPARAM(kerning_pairs::RowData(kA, 0)));
         EXPECT_EQ(d.selectedRow(), 0);
         EXPECT_EQ(d.selectedPair(), 1);
         EXPECT_EQ(d.GetDlgItemText(Dlg::kValueBox), "-20");
         ClickControl(d, Dlg::kDeleteButton);
       },
       [&](Dlg& d) {
         EXPECT_EQ(Rows(d), (std::vector<std::string>{"A slash -10"}));
         // Two clicks in a row would make a double click.
         d.OnDeletePair();
         EXPECT_TRUE(Rows(d).empty());
         EXPECT_EQ(d.selectedRow(), -1);
         EXPECT_FALSE(Enabled(d, Dlg::kDeleteButton));
         EXPECT_EQ(d.GetDlgItemText(Dlg::kLeftCount), "0");
         d.EndDialog(ui::dlgid::kOk);
       }});
  EXPECT_EQ(kerning_pairs::PairCount(*a), 0);
  EXPECT_FALSE(a->kerningValues);
  EXPECT_EQ(Changes().size(), 3u);
}

TEST_F(KerningDialogTest, FiveHundredNamesAreOfferedAndALaterOneCanBeTyped) {
  auto big = std::make_unique<FONT>(0);
  for (int i = 0; i < 600; ++i) {
    auto* g = new GLYPH(1);
    g->SetName(("g" + std::to_string(i)).c_str());
    g->SetWidth(0, 400);
    big->glyphs.Append(&g, 1);
  }
  big->GetGlyph(550)->SetKerningPair(3, -44, 0, 0, 1);
  FONT* font = g_FontRegistry.GetFont(AddFont(std::move(big)));
  g_KernCurrentOnly = 1;
  Run(font, 10, 0,
      {[&](Dlg& d) {
         EXPECT_EQ(d.combo(Dlg::kLeftCombo)->GetCount(), 500);
         EXPECT_EQ(d.combo(Dlg::kRightCombo)->GetCount(), 500);
         EXPECT_EQ(d.combo(Dlg::kRightCombo)->GetLBText(499), "g499");
         // Whole font: the 551st glyph typed by name selects its row.
         ClickControl(d, Dlg::kCurrentOnlyCheck);
       },
       [&](Dlg& d) {
         EXPECT_EQ(d.currentOnly(), 0);
         EXPECT_EQ(g_KernCurrentOnly, 0);
         Type(d, Dlg::kLeftCombo, "g7");
         EXPECT_EQ(d.leftGlyph(), 7);
         EXPECT_EQ(d.selectedRow(), -1);
         Type(d, Dlg::kLeftCombo, "g550");
         EXPECT_EQ(d.leftGlyph(), 550);
         EXPECT_EQ(d.selectedRow(), 0);
         EXPECT_EQ(d.GetDlgItemText(Dlg::kValueBox), "-44");
         // A right glyph past the offered names is typed and added.
         Type(d, Dlg::kRightCombo, "g599");
         EXPECT_EQ(d.selectedRow(), -1);
         EXPECT_EQ(d.rightByName(), 599);
         EXPECT_EQ(d.leftGlyph(), 550);
         Type(d, Dlg::kValueBox, "12");
         ClickControl(d, Dlg::kAddButton);
       },
       [&](Dlg& d) {
         EXPECT_EQ(font->GetGlyph(550)->FindKerningPair(599), 1);
         // Another glyph changed: no Cancel.
         EXPECT_FALSE(Enabled(d, ui::dlgid::kCancel));
         // A name of no glyph clears the selection; Add then does nothing.
         Type(d, Dlg::kLeftCombo, "nosuchglyph");
         EXPECT_EQ(d.leftGlyph(), -1);
         EXPECT_EQ(d.selectedRow(), -1);
         Type(d, Dlg::kRightCombo, "g1");
         d.OnAddPair();
         EXPECT_EQ(kerning_pairs::PairCount(*font->GetGlyph(550)), 2);
         d.EndDialog(ui::dlgid::kOk);
       }});
}

TEST_F(KerningDialogTest, EachColumnSortsTheRowsWithItsTies) {
  FONT* font = AddSpacing(1);
  font->GetGlyph(kV)->SetKerningPair(kA, -80, 0, 0, 1);
  font->GetGlyph(kA)->SetKerningPair(kZed, -5, 0, 0, 1);
  font->GetGlyph(kZed)->SetKerningPair(kV, 20, 0, 0, 1);
  g_KernCurrentOnly = 0;
  Run(font, kA, 0,
      {[&](Dlg& d) {
         EXPECT_EQ(Rows(d),
                   (std::vector<std::string>{"A V -80", "A Zed -5", "V A -80", "Zed V 20"}));
         // The selection follows its row through every sort.
         ClickRow(d, 2);
       },
       [&](Dlg& d) { ClickHeader(d, 1); },
       [&](Dlg& d) {
         EXPECT_EQ(d.sortColumn(), 1);
         EXPECT_EQ(Rows(d),
                   (std::vector<std::string>{"V A -80", "A V -80", "Zed V 20", "A Zed -5"}));
         EXPECT_EQ(d.selectedRow(), 0);
         ClickHeader(d, 2);
       },
       [&](Dlg& d) {
         EXPECT_EQ(Rows(d),
                   (std::vector<std::string>{"A V -80", "V A -80", "A Zed -5", "Zed V 20"}));
         EXPECT_EQ(d.selectedRow(), 1);
         EXPECT_EQ(d.pairList()->GetNextItem(-1, ui::lvni::kSelected), 1);
         ClickHeader(d, 0);
       },
       [&](Dlg& d) {
         EXPECT_EQ(Rows(d),
                   (std::vector<std::string>{"A V -80", "A Zed -5", "V A -80", "Zed V 20"}));
         EXPECT_EQ(d.selectedRow(), 2);
         d.EndDialog(ui::dlgid::kCancel);
       }});
}

TEST_F(KerningDialogTest, AClassMenuItemShowsThatClassInThePanel) {
  FONT* font = AddSpacing(1);
  font->classes.emplace_back();
  SetString(&font->classes.back(), "plain: A V");
  font->classes.emplace_back();
  SetString(&font->classes.back(), "_leftA: A' slash");
  font->classes.emplace_back();
  SetString(&font->classes.back(), "_rightV: V' Zed");
  g_KernCurrentOnly = 1;
  Run(font, kA, 0,
      {[&](Dlg& d) {
         ASSERT_NE(d.classMenu(Dlg::kLeftClassButton), nullptr);
         EXPECT_EQ(d.classMenu(Dlg::kLeftClassButton)->GetItemCount(), 1);
         EXPECT_EQ(d.classMenu(Dlg::kLeftClassButton)->GetString(0, ui::mf::kByPosition), "_leftA");
         EXPECT_EQ(d.classMenu(Dlg::kRightClassButton)->GetString(0, ui::mf::kByPosition),
                   "_rightV");
         EXPECT_TRUE(Enabled(d, Dlg::kLeftClassButton));
         EXPECT_TRUE(Enabled(d, Dlg::kRightClassButton));
         ui::Window* button = d.GetDlgItem(Dlg::kRightClassButton);
         const ui::Rect r = button->GetClientRect();
         ui::testing::MouseDown(button, ui::testing::Button::kLeft,
                                {r.Width() / 2, r.Height() / 2});
       },
       [&](Dlg&) {
         const std::vector<ui::Window*> windows = ui::TrackingMenuWindows();
         ASSERT_FALSE(windows.empty());
         const ui::Rect item = ui::TrackingMenuItemRect(0, 0);
         ui::testing::Click(windows[0],
                            {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
       },
       [&](Dlg& d) {
         ui::testing::ResetInput();
         d.EndDialog(ui::dlgid::kCancel);
       }});
  const auto commands = host_.Received(WMX_UICOMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, ui::WPARAM(Dlg::kShowClassCode));
  EXPECT_EQ(commands[0].lParam, 2);
}

TEST_F(KerningDialogTest, WithoutAFontTheListIsEmptyAndHandlersDoNothing) {
  g_KernCurrentOnly = 1;
  const int result = Run(nullptr, 3, 0, {[&](Dlg& d) {
                           EXPECT_EQ(d.pairList()->GetItemCount(), 0);
                           EXPECT_EQ(d.currentOnly(), 0);
                           EXPECT_FALSE(Enabled(d, Dlg::kCurrentOnlyCheck));
                           Type(d, Dlg::kValueBox, "25");
                           Type(d, Dlg::kLeftCombo, "A");
                           Type(d, Dlg::kRightCombo, "V");
                           d.OnAddPair();
                           d.OnDeletePair();
                           d.OnMasterChanged();
                           d.OnCurrentOnly();
                           d.OnColumnClick(1);
                           d.OnPairChanged(0);
                           d.SelectLeftGlyph("A");
                           d.SelectRightGlyph("V");
                           EXPECT_EQ(d.pairList()->GetItemCount(), 0);
                           EXPECT_EQ(d.leftGlyph(), -1);
                           d.OnOK();
                         }});
  EXPECT_EQ(result, ui::dlgid::kOk);
  EXPECT_TRUE(host_.sent.empty());
  // A dialog without a current glyph leaves the remembered choice alone.
  EXPECT_EQ(g_KernCurrentOnly, 1);
}

// The metrics window's "Edit Kerning..." asks the main frame for the dialog
// with its master, in Kerning mode only.
TEST_F(KerningDialogTest, TheMetricsWindowAsksForTheDialogInKerningModeWithItsMaster) {
  const int32_t index = AddFont(metricsframetest::SpacingFont("Spacing", 2));
  FPREVIEW* window = Open(index, "AV");
  ASSERT_NE(window, nullptr);
  constexpr uint32_t kEditKerning = 33125;
  for (uint32_t mode : {32950u, 32948u}) {
    ui::RouteCommand(window, mode);
    EXPECT_FALSE(MetricsFrameFixture::Enabled(window, kEditKerning)) << mode;
  }
  ui::RouteCommand(window, 32949u);
  window->view().setMaster(1);
  ASSERT_TRUE(MetricsFrameFixture::Enabled(window, kEditKerning));
  host_.sent.clear();
  ui::RouteCommand(window, kEditKerning);
  const auto requests = host_.Received(WMX_REQUEST);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].wParam, 2010u);
  EXPECT_EQ(requests[0].lParam, 1);
}

}  // namespace kerning_dialog_test
