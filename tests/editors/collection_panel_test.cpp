// The collection panel on a small font: filling and refilling with the
// font's collection, drops that add each glyph once, removal and reset,
// select and mark, renaming after the question, and the list's notices.
#include "editors/collection_panel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/rename_glyph_dialogs.h"
#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/dialog_host.h"

namespace collection_panel_test {

using editorstest::SentMessage;

enum : int32_t { kA = 0, kB = 1, kC = 2, kD = 3 };

// The glyphs A, B, C, D at their codes, with A and B Unicode values.
std::unique_ptr<FONT> FixtureFont() {
  auto font = editorstest::NamedGlyphsFont({{'A', "A"}, {'B', "B"}, {'C', "C"}, {'D', "D"}},
                                           {"A", "B", "C", "D"});
  font->info.upm = 1000;
  font->GetGlyph(kA)->AddUnicode(0x41);
  font->GetGlyph(kB)->AddUnicode(0x42);
  return font;
}

// The main frame's stand-in: the current font's index is 3; it records
// what the panel tells it.
class MainStub : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case WMX_GETCURRENTFONTINDEX:
        return 3;
      case WMX_GETFONTBYINDEX:
        return wParam == 3 ? reinterpret_cast<ui::LRESULT>(font) : 0;
      case WMX_UICOMMAND:
      case WMX_FONTGLYPHCHANGED:
      case WMX_EDITGLYPH:
      case WMX_UPDATEFONT:
        sent.push_back({message, wParam, lParam});
        return 0;
      default:
        return DefaultProc(message, wParam, lParam);
    }
  }
  FONT* font = nullptr;
  std::vector<SentMessage> sent;
};

class CollectionPanelTest : public editorstest::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    ui::testing::SetDialogBaseUnits({6, 13});
    apptest::RegisterTestClass();
    font_ = FixtureFont();
    other_ = FixtureFont();
    ASSERT_TRUE(main_.Create("SxAppTestWindow", "Main", ui::ws::kPopup, 0, ui::Rect{0, 0, 50, 50},
                             nullptr, 0));
    main_.font = font_.get();
    ui::SetMainWindow(&main_);
    ASSERT_TRUE(host_.Create("SxAppTestWindow", "Host", ui::ws::kPopup | ui::ws::kVisible, 0,
                             ui::Rect{100, 100, 460, 420}, nullptr, 0));
    panel_ = std::make_unique<CCollectDlg>();
    panel_->mainFrame = &main_;
    panel_->askRename = [this](const ui::Rect&, const std::string& oldName, std::string* name) {
      questions.push_back(oldName + ">" + *name);
      if (answerName) *name = answerName;
      return answerYes;
    };
    ASSERT_TRUE(panel_->Create(&host_));
    panel_->MoveWindow(host_.GetClientRect());
    panel_->Show(ui::sw::kShow);
    ASSERT_TRUE(ui::IsWindow(&panel_->list));
    source_.fontIndex = 3;
    ASSERT_TRUE(source_.Create("SxAppTestWindow", "Chart", ui::ws::kPopup, 0,
                               ui::Rect{0, 0, 50, 50}, nullptr, 0));
  }
  void TearDown() override {
    ui::testing::ResetInput();
    ui::SetMainWindow(nullptr);
    panel_.reset();
    if (ui::IsWindow(&source_)) source_.Destroy();
    if (ui::IsWindow(&host_)) host_.Destroy();
    if (ui::IsWindow(&main_)) main_.Destroy();
    HeadlessWindowTest::TearDown();
  }

  CCollectListCtrl& list() { return panel_->list; }
  std::vector<int32_t> Rows() {
    std::vector<int32_t> out;
    for (int row = 0; row < list().GetItemCount(); ++row)
      out.push_back(int32_t(list().GetItemData(row)));
    return out;
  }
  static std::vector<int32_t> Collection(const FONT& font) {
    return std::vector<int32_t>(font.collection.begin(), font.collection.end());
  }
  void Select(std::initializer_list<int> rows) {
    list().SetItemState(-1, 0, ui::lvis::kSelected);
    for (int row : rows)
      list().SetItemState(row, ui::lvis::kSelected, ui::lvis::kSelected);
  }
  void DropCells(std::set<int32_t> cells) {
    source_.items.assign(cells.begin(), cells.end());
    list().Send(WMX_DROPSOURCE, 0, reinterpret_cast<ui::LPARAM>(&source_));
    list().Send(WMX_DROP, drag_kind::kFontGlyphs, 0);
  }
  void Command(uint32_t id) { panel_->Send(ui::msg::kCommand, ui::WPARAM(id), 0); }
  void Notify(int32_t code, int item, int subItem = 0) {
    ui::ListViewNotify notice;
    notice.header = {&list(), uintptr_t(CCollectDlg::kListId), code};
    notice.item = item;
    notice.subItem = subItem;
    panel_->Send(ui::msg::kNotify, CCollectDlg::kListId, reinterpret_cast<ui::LPARAM>(&notice));
  }

  std::unique_ptr<FONT> font_;
  std::unique_ptr<FONT> other_;
  MainStub main_;
  apptest::Recorder host_;
  std::unique_ptr<CCollectDlg> panel_;
  editorstest::DragSourceStub source_;
  std::vector<std::string> questions;
  bool answerYes = true;
  const char* answerName = nullptr;
};

TEST_F(CollectionPanelTest, FillsFromTheCollectionAndRefillsWhenShownOutOfDate) {
  font_->collection.Append(std::vector<int32_t>{kC, kA}.data(), 2);
  panel_->SetFont(font_.get(), false);
  EXPECT_EQ(Rows(), (std::vector<int32_t>{kC, kA}));
  EXPECT_FALSE(panel_->dirty());
  EXPECT_EQ(list().GetItemText(0, 0), "C");

  // The same font again changes nothing unless forced.
  font_->collection.Append(std::vector<int32_t>{kD}.data(), 1);
  panel_->SetFont(font_.get(), false);
  EXPECT_EQ(Rows(), (std::vector<int32_t>{kC, kA}));
  panel_->SetFont(font_.get(), true);
  EXPECT_EQ(Rows(), (std::vector<int32_t>{kC, kA, kD}));
  EXPECT_EQ(list().nextImageSlot, 3);

  // Hidden: only noted; the list keeps what it showed.
  panel_->Show(ui::sw::kHide);
  other_->collection.Append(std::vector<int32_t>{kB}.data(), 1);
  panel_->SetFont(other_.get(), false);
  EXPECT_TRUE(panel_->dirty());
  EXPECT_EQ(panel_->font(), other_.get());
  EXPECT_EQ(Rows(), (std::vector<int32_t>{kC, kA, kD}));
  panel_->Show(ui::sw::kShow);
  panel_->SetFont(other_.get(), true);
  EXPECT_FALSE(panel_->dirty());
  EXPECT_EQ(Rows(), (std::vector<int32_t>{kB}));
  EXPECT_EQ(list().nextImageSlot, 1);

  // No font: an empty list.
  panel_->SetFont(nullptr, false);
  EXPECT_TRUE(Rows().empty());
}

TEST_F(CollectionPanelTest, DroppedCellsJoinOnceInCellOrder) {
  panel_->SetFont(font_.get(), true);
  // Cells A, C and D dragged twice (the second time with B too): each
  // glyph is added once, in the order it first came.
  DropCells({'D', 'A', 'C'});
  DropCells({'A', 'B', 'C', 'D'});
  EXPECT_EQ(Collection(*font_), (std::vector<int32_t>{kA, kC, kD, kB}));
  EXPECT_EQ(Rows(), (std::vector<int32_t>{kA, kC, kD, kB}));
  // Requests of glyphs that don't exist (past the end, an empty slot), and
  // without a font, change nothing.
  delete font_->glyphs.data()[kB];
  font_->glyphs.data()[kB] = nullptr;
  font_->collection.count = 3;
  panel_->Send(WMX_REQUEST, glyph_list_request::kAddGlyph, kB);
  EXPECT_EQ(Collection(*font_), (std::vector<int32_t>{kA, kC, kD}));
  font_->collection.Append(std::vector<int32_t>{kB}.data(), 1);
  panel_->Send(WMX_REQUEST, glyph_list_request::kAddGlyph, 99);
  panel_->Send(WMX_REQUEST, glyph_list_request::kDropBegins, 0);
  EXPECT_EQ(Collection(*font_), (std::vector<int32_t>{kA, kC, kD, kB}));
  panel_->SetFont(nullptr, false);
  panel_->AddGlyph(kA);
  EXPECT_TRUE(Rows().empty());
}

TEST_F(CollectionPanelTest, RemoveAndResetTouchOnlyWhatTheyShould) {
  font_->collection.Append(std::vector<int32_t>{kA, kB, kC, kD}.data(), 4);
  panel_->SetFont(font_.get(), true);
  // Backspace in the list with rows 0 and 2 selected.
  Select({0, 2});
  list().SetFocus();
  ui::testing::KeyPress(ui::vk::kBack);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(Rows(), (std::vector<int32_t>{kB, kD}));
  EXPECT_EQ(Collection(*font_), (std::vector<int32_t>{kB, kD}));
  // Nothing selected: nothing removed.
  Select({});
  panel_->RemoveGlyphs();
  EXPECT_EQ(Collection(*font_), (std::vector<int32_t>{kB, kD}));
  // The last ones out: the collection gives its storage back.
  Select({0, 1});
  Command(CCollectDlg::kRemoveGlyph);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(font_->collection.count, 0);
  EXPECT_EQ(font_->collection.data(), nullptr);

  // Reset: the list and the font's collection.
  font_->collection.Append(std::vector<int32_t>{kC, kA}.data(), 2);
  panel_->SetFont(font_.get(), true);
  Command(CCollectDlg::kResetCollection);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(font_->collection.count, 0);

  // Reset with no font attached (it went while the panel was hidden):
  // the list only.
  font_->collection.Append(std::vector<int32_t>{kC, kA}.data(), 2);
  panel_->SetFont(font_.get(), true);
  panel_->Show(ui::sw::kHide);
  panel_->SetFont(nullptr, false);
  ASSERT_EQ(Rows().size(), 2u);
  panel_->ResetCollection();
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(Collection(*font_), (std::vector<int32_t>{kC, kA}));
}

TEST_F(CollectionPanelTest, SelectAndMarkTheSelectedRows) {
  font_->collection.Append(std::vector<int32_t>{kD, kB, kA}.data(), 3);
  panel_->SetFont(font_.get(), true);
  font_->GetGlyph(kC)->mark = 170;
  Select({0, 2});
  const ui::WPARAM code = CCollectDlg::kSelectGlyphCode;
  struct Case {
    bool ctrl;
    std::vector<SentMessage> select;
    uint16_t markOfC;
  };
  const Case cases[] = {
      {false, {{WMX_UICOMMAND, code, kD}, {WMX_UICOMMAND, code, kA}}, 170},
      {true,
       {{WMX_UICOMMAND, code, 0x1FFFF}, {WMX_UICOMMAND, code, kD}, {WMX_UICOMMAND, code, kA}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ctrl ? "Ctrl" : "plain");
    std::unique_ptr<editorstest::HeldKeys> held;
    if (c.ctrl)
      held = std::make_unique<editorstest::HeldKeys>(std::vector<uint32_t>{ui::vk::kControl});
    ui::testing::RunUntilIdle();
    main_.sent.clear();
    Command(CCollectDlg::kSelectGlyphs);
    EXPECT_EQ(main_.sent, c.select);
    main_.sent.clear();
    font_->modified = 0;
    Command(CCollectDlg::kMarkGlyphs);
    // The marks are the font's: closing it must ask to save them.
    EXPECT_TRUE(font_->modified);
    EXPECT_EQ(font_->GetGlyph(kD)->mark, 1);
    EXPECT_EQ(font_->GetGlyph(kA)->mark, 1);
    EXPECT_EQ(font_->GetGlyph(kB)->mark, 0);
    EXPECT_EQ(font_->GetGlyph(kC)->mark, c.markOfC);
    EXPECT_EQ(main_.sent, (std::vector<SentMessage>{{WMX_FONTGLYPHCHANGED, ui::WPARAM(-1),
                                                     reinterpret_cast<ui::LPARAM>(font_.get())}}));
  }
}

TEST_F(CollectionPanelTest, RenameAsksAndKeepsTheOtherGlyph) {
  font_->collection.Append(std::vector<int32_t>{kA, kB}.data(), 2);
  panel_->SetFont(font_.get(), true);
  const SentMessage update{WMX_UPDATEFONT, 3, 0};

  // Cancelled editing asks nothing; No changes nothing.
  EXPECT_FALSE(panel_->RenameGlyph(0, nullptr));
  EXPECT_TRUE(questions.empty());
  answerYes = false;
  EXPECT_FALSE(panel_->RenameGlyph(0, "Alpha"));
  EXPECT_EQ(questions, (std::vector<std::string>{"A>Alpha"}));
  EXPECT_STREQ(font_->GetGlyph(kA)->Name(), "A");
  EXPECT_EQ(list().GetItemText(0, 0), "A");
  EXPECT_TRUE(main_.sent.empty());

  // Yes, with the name the user changed in the question.
  answerYes = true;
  answerName = "Alpha";
  EXPECT_TRUE(panel_->RenameGlyph(0, "Alfa"));
  EXPECT_STREQ(font_->GetGlyph(kA)->Name(), "Alpha");
  EXPECT_EQ(font_->GetGlyph(kA)->GetUnicode(0), 0x41);
  EXPECT_EQ(list().GetItemText(0, 0), "Alpha");
  EXPECT_EQ(main_.sent, (std::vector<SentMessage>{update}));

  // The name of another glyph: that glyph is renamed, not deleted, and its
  // row shows its new name.
  answerName = nullptr;
  EXPECT_TRUE(panel_->RenameGlyph(0, "B"));
  ASSERT_EQ(font_->GlyphCount(), 4);
  EXPECT_STREQ(font_->GetGlyph(kA)->Name(), "B");
  const std::string otherName = font_->GetGlyph(kB)->Name();
  EXPECT_NE(otherName, "B");
  EXPECT_EQ(list().GetItemText(1, 0), otherName);
  EXPECT_EQ(font_->GetGlyph(kB)->GetUnicode(0), 0x42);
  // A name emptied in the question leaves the glyph as it is.
  answerName = "";
  EXPECT_FALSE(panel_->RenameGlyph(0, "C"));
  EXPECT_STREQ(font_->GetGlyph(kA)->Name(), "B");
  answerName = nullptr;
  // Rows out of range and glyphs that went ask nothing.
  questions.clear();
  EXPECT_FALSE(panel_->RenameGlyph(5, "X"));
  EXPECT_FALSE(panel_->RenameGlyph(-1, "X"));
  EXPECT_TRUE(questions.empty());
}

TEST_F(CollectionPanelTest, LabelEditEndsInTheProgramsQuestion) {
  font_->collection.Append(std::vector<int32_t>{kC}.data(), 1);
  panel_->SetFont(font_.get(), true);
  panel_->askRename = [this](const ui::Rect& label, const std::string& oldName, std::string* name) {
    CRenameQuestion question(panel_.get());
    question.x = label.left;
    question.y = label.top;
    question.oldName = oldName;
    question.newName = *name;
    std::string shownOld;
    dialog_host::Script script({
        [&] { shownOld = question.GetDlgItemText(CRenameQuestion::kOldName); },
        [&] { question.EndDialog(ui::dlgid::kOk); },
    });
    const bool yes = question.DoModal() == ui::dlgid::kOk;
    questions.push_back(shownOld + ">" + question.newName);
    *name = question.newName;
    return yes;
  };
  list().SetFocus();
  ui::Window* edit = list().EditLabel(0);
  ASSERT_NE(edit, nullptr);
  edit->SetText("Cee");
  edit->SetFocus();
  ui::testing::KeyPress(ui::vk::kReturn);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(questions, (std::vector<std::string>{"C>Cee"}));
  EXPECT_STREQ(font_->GetGlyph(kC)->Name(), "Cee");
  EXPECT_EQ(list().GetItemText(0, 0), "Cee");
}

TEST_F(CollectionPanelTest, ListNoticesSortOpenAndSwitchViews) {
  font_->collection.Append(std::vector<int32_t>{kC, kA, kD}.data(), 3);
  panel_->SetFont(font_.get(), true);
  Notify(ui::lvn::kColumnClick, -1, 0);
  EXPECT_EQ(Rows(), (std::vector<int32_t>{kA, kC, kD}));
  Notify(ui::lvn::kColumnClick, -1, 1);  // C and D have no Unicode value
  EXPECT_EQ(Rows(), (std::vector<int32_t>{kA, kC, kD}));
  EXPECT_EQ(list().sortColumn(), 1);

  // A drag of the rows starts from the current font.
  Select({0});
  Notify(ui::lvn::kBeginDrag, 0);
  EXPECT_TRUE(list().dragging());
  EXPECT_EQ(list().dragFontIndex, 3);
  EXPECT_EQ(list().dragKind(), drag_kind::kListGlyphs);
  list().CancelDrag();
  EXPECT_FALSE(list().dragging());

  Notify(ui::nm::kDblClk, 2);
  Notify(ui::nm::kDblClk, -1);
  EXPECT_EQ(main_.sent, (std::vector<SentMessage>{{WMX_EDITGLYPH, kD, 3}}));

  struct Case {
    uint32_t command;
    uint32_t style;
  };
  for (const Case& c : {Case{CCollectDlg::kLargeIcons, ui::lvs::kIcon},
                        Case{CCollectDlg::kListStyle, ui::lvs::kList},
                        Case{CCollectDlg::kDetails, ui::lvs::kReport}}) {
    Command(c.command);
    EXPECT_EQ(panel_->ViewStyle(), c.style) << c.command;
  }
  // The toolbar: its buttons follow the list and its selection.
  EXPECT_EQ(panel_->toolbar.GetButtonCount(), 6);
  auto enabled = [this](uint32_t command) {
    panel_->toolbar.OnUpdateCmdUI(panel_.get());
    return panel_->toolbar.IsButtonEnabled(int(command));
  };
  Select({});
  EXPECT_TRUE(enabled(CCollectDlg::kResetCollection));
  EXPECT_FALSE(enabled(CCollectDlg::kSelectGlyphs));
  EXPECT_FALSE(enabled(CCollectDlg::kRemoveGlyph));
  EXPECT_TRUE(enabled(CCollectDlg::kViewMode));
  Select({1});
  EXPECT_TRUE(enabled(CCollectDlg::kMarkGlyphs));
  EXPECT_TRUE(enabled(CCollectDlg::kRemoveGlyph));
  Command(CCollectDlg::kResetCollection);
  EXPECT_FALSE(enabled(CCollectDlg::kResetCollection));

  // The view mode button pops the view menu up under itself.
  editorstest::RecordingPopups popups;
  Command(CCollectDlg::kViewMode);
  ASSERT_EQ(popups.tracked.size(), 1u);
  EXPECT_EQ(popups.tracked[0].owner, panel_.get());
}

}  // namespace collection_panel_test
