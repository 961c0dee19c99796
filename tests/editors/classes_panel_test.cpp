// The Classes panel driven headless in a stand-in pane of the tab bar, under
// a stand-in main frame that answers the current font's index and records
// what the panel asks of it: filling from a font's classes, drops that make
// and fill classes, Accept, sorting, removing classes and members, selecting
// and marking the class's glyphs, Enter, and the class handle's answers.
#include "editors/classes_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/message_dialog.h"
#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/application.h"
#include "platform/control_bar.h"
#include "platform/controls_listview.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/dialog_host.h"

namespace {

namespace classes_panel_test {

using editorstest::HeldKeys;
using editorstest::SentMessage;

enum : int32_t { kA, kB, kC, kAgrave, kT, kGlyphCount };
constexpr ui::LRESULT kFontIndex = 3;

// The tab bar's pane the panel lives in.
class Pane : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    return DefaultProc(message, wParam, lParam);
  }
};

// The main frame: the current font's index, and what the panel tells it.
class ClassesMainFrame : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case WMX_GETCURRENTFONTINDEX:
        return kFontIndex;
      case WMX_UICOMMAND:
      case WMX_FONTGLYPHCHANGED:
      case WMX_EDITGLYPH:
        sent.push_back({message, wParam, lParam});
        return 0;
      default:
        return DefaultProc(message, wParam, lParam);
    }
  }
  std::vector<SentMessage> sent;
};

std::unique_ptr<FONT> LetterFont(std::vector<const char*> classes) {
  std::unique_ptr<FONT> font = editorstest::NamedGlyphsFont(
      {{'A', "A"}, {'B', "B"}, {'C', "C"}, {0xC0, "Agrave"}, {'T', "T"}},
      {"A", "B", "C", "Agrave", "T"});
  for (const char* text : classes)
    font->classes.emplace_back(text);
  return font;
}

class ClassesPanelTest : public editorstest::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    apptest::RegisterTestClass();
    ASSERT_TRUE(main_.Create("SxAppTestWindow", "Main", ui::ws::kPopup, 0, ui::Rect{0, 0, 50, 50},
                             nullptr, 0));
    ui::SetMainWindow(&main_);
    ASSERT_TRUE(pane_.Create("SxAppTestWindow", "Pane", ui::ws::kPopup | ui::ws::kVisible, 0,
                             ui::Rect{100, 100, 420, 560}, nullptr, 0));
    ASSERT_TRUE(panel_.Create(&pane_));
    panel_.MoveWindow(ui::Rect{0, 0, 320, 460});
    panel_.Show(ui::sw::kShow);
    font_ = LetterFont({"caps: A B' C", "_A: A' Agrave", "accents: Agrave"});
    ui::testing::RunUntilIdle();
  }
  void TearDown() override {
    ui::testing::ResetInput();
    if (ui::IsWindow(&panel_)) panel_.Destroy();
    if (ui::IsWindow(&pane_)) pane_.Destroy();
    ui::SetMainWindow(nullptr);
    if (ui::IsWindow(&main_)) main_.Destroy();
    HeadlessWindowTest::TearDown();
  }

  std::vector<std::string> Classes(const FONT* font = nullptr) const {
    std::vector<std::string> out;
    for (const OWNED_STRING& s : (font ? font : font_.get())->classes)
      out.push_back(s.Get() ? s.Get() : "");
    return out;
  }
  std::vector<std::string> ComboRows() {
    std::vector<std::string> out;
    for (int r = 0; r < panel_.combo.GetCount(); ++r)
      out.push_back(panel_.combo.GetLBText(r) + "=" +
                    std::to_string(int(panel_.combo.GetItemData(r))));
    return out;
  }
  // The member rows as the class text names them.
  std::string Rows() {
    std::string out;
    for (int r = 0; r < panel_.list.GetItemCount(); ++r) {
      if (!out.empty()) out += ' ';
      out += panel_.list.GetItemText(r, 0);
      if (panel_.list.GetItemData(r) & kGlyphListKeyBit) out += '\'';
    }
    return out;
  }
  void ChooseRow(int row) {
    panel_.combo.SetCurSel(row);
    panel_.Send(ui::msg::kCommand, ui::MakeWParam(CClassDlg::kCombo, ui::cbn::kSelChange),
                reinterpret_cast<ui::LPARAM>(&panel_.combo));
  }
  // Runs the action while the keys are held, the key messages handled
  // before and after it (the panel reads the keys' state).
  static void WithKeys(std::vector<uint32_t> keys, const std::function<void()>& action) {
    {
      const HeldKeys held(std::move(keys));
      ui::testing::RunUntilIdle();
      action();
    }
    ui::testing::RunUntilIdle();
  }
  void Command(uint32_t id) { panel_.Send(ui::msg::kCommand, ui::WPARAM(id), 0); }
  void Request(int code, ui::LPARAM argument = 0) {
    panel_.Send(WMX_REQUEST, ui::WPARAM(code), argument);
  }
  // A drop of glyphs from a font chart, as the member list reports it.
  void Drop(std::vector<int32_t> glyphs) {
    Request(glyph_list_request::kDropBegins);
    for (int32_t g : glyphs)
      Request(glyph_list_request::kAddGlyph, g);
    Request(glyph_list_request::kDropEnds);
  }
  void TypeText(const std::string& text) { panel_.textEdit.SetText(text); }
  void SelectRows(std::initializer_list<int> rows) {
    panel_.list.SetItemState(-1, 0, ui::lvis::kSelected);
    for (int r : rows)
      panel_.list.SetItemState(r, ui::lvis::kSelected, ui::lvis::kSelected);
  }
  void ListNotice(int32_t code, int item, int subItem) {
    ui::ListViewNotify n;
    n.header.from = &panel_.list;
    n.header.idFrom = uintptr_t(CClassDlg::kList);
    n.header.code = code;
    n.item = item;
    n.subItem = subItem;
    panel_.Send(ui::msg::kNotify, ui::WPARAM(CClassDlg::kList), reinterpret_cast<ui::LPARAM>(&n));
  }
  // Runs a command that asks its question; the step answers it.
  bool Answering(uint32_t id, const std::function<void(CMsgDlg&)>& step) {
    bool seen = false;
    dialog_host::Script script({[&] {
      if (auto* dialog = dynamic_cast<CMsgDlg*>(ui::Window::GetActive())) {
        seen = true;
        step(*dialog);
      }
    }});
    Command(id);
    return seen;
  }

  ClassesMainFrame main_;
  Pane pane_;
  CClassDlg panel_;
  std::unique_ptr<FONT> font_;
};

TEST_F(ClassesPanelTest, FillsFromTheFontAndKeepsTheNameAcrossFonts) {
  EXPECT_EQ(panel_.font(), nullptr);
  EXPECT_EQ(panel_.statusText(), "This class doesn't have any glyphs");
  panel_.SetFont(font_.get(), false);
  // Sorted names; each row knows its class's index.
  EXPECT_EQ(ComboRows(), (std::vector<std::string>{"_A=1", "accents=2", "caps=0"}));
  EXPECT_EQ(panel_.currentRow(), 0);
  EXPECT_EQ(panel_.text(), "_A: A' Agrave");
  EXPECT_EQ(panel_.textEdit.GetText(), "_A: A' Agrave");
  EXPECT_EQ(Rows(), "A' Agrave");
  EXPECT_EQ(panel_.statusText(), "This kerning class contains 2 glyphs");
  EXPECT_EQ(panel_.GetDlgItem(CClassDlg::kStatus)->GetText(), panel_.statusText());

  ChooseRow(2);
  EXPECT_EQ(panel_.currentName(), "caps");
  EXPECT_EQ(Rows(), "A B' C");
  EXPECT_EQ(panel_.statusText(), "This class contains 3 glyphs");

  // Another font with a class of the same name: that class is shown.
  std::unique_ptr<FONT> other = LetterFont({"caps: T", "bee: B", "zed: C"});
  panel_.SetFont(other.get(), false);
  EXPECT_EQ(ComboRows(), (std::vector<std::string>{"bee=1", "caps=0", "zed=2"}));
  EXPECT_EQ(panel_.currentRow(), 1);
  EXPECT_EQ(Rows(), "T");
  EXPECT_EQ(panel_.statusText(), "This class contains one glyph");

  // The same font again changes nothing unless forced.
  other->classes[0] = OWNED_STRING("caps: A");
  panel_.SetFont(other.get(), false);
  EXPECT_EQ(Rows(), "T");
  panel_.SetFont(other.get(), true);
  EXPECT_EQ(Rows(), "A");

  // Hidden, the panel only notes that it is out of date.
  panel_.Show(ui::sw::kHide);
  panel_.SetFont(font_.get(), false);
  EXPECT_TRUE(panel_.dirty());
  EXPECT_EQ(panel_.font(), font_.get());
  EXPECT_EQ(Rows(), "A");
  panel_.Show(ui::sw::kShow);
  panel_.SetFont(font_.get(), true);
  EXPECT_FALSE(panel_.dirty());
  EXPECT_EQ(Rows(), "A B' C");

  // No font: nothing shown, and no command does anything.
  panel_.SetFont(nullptr, false);
  EXPECT_EQ(panel_.combo.GetCount(), 0);
  EXPECT_EQ(panel_.list.GetItemCount(), 0);
  EXPECT_EQ(panel_.textEdit.GetText(), "");
  for (uint32_t id : {CClassDlg::kAddClass, CClassDlg::kRemoveClass, CClassDlg::kAcceptChanges,
                      CClassDlg::kMarkClass})
    Command(id);
  Drop({kA});
  EXPECT_EQ(Classes().size(), 3u);
  EXPECT_TRUE(main_.sent.empty());
}

TEST_F(ClassesPanelTest, SelectClassAndTheHandleNameTheClassIndexNotTheRow) {
  panel_.SetFont(font_.get(), false);
  EXPECT_EQ(panel_.CurrentValue(), 1);  // row 0 is "_A", class 1
  panel_.SelectClass(font_.get(), 0);
  EXPECT_EQ(panel_.currentRow(), 2);
  EXPECT_EQ(panel_.currentName(), "caps");
  EXPECT_EQ(panel_.CurrentValue(), 0);
  // The handle drags the class the panel shows, in the current font.
  EXPECT_EQ(panel_.handle.GetDragKind(0, 0), drag_kind::kGlyphClass);
  EXPECT_EQ(panel_.handle.Send(WMX_DRAGSOURCEINFO, 1, 0), 0);
  EXPECT_EQ(panel_.handle.Send(WMX_GETFONT, 0, 0), kFontIndex);
  panel_.SelectClass(font_.get(), 2);
  EXPECT_EQ(panel_.handle.Send(WMX_DRAGSOURCEINFO, 1, 0), 2);

  // Another font's class, or an index the font doesn't have: nothing.
  std::unique_ptr<FONT> other = LetterFont({"x: A"});
  panel_.SelectClass(other.get(), 0);
  panel_.SelectClass(font_.get(), 7);
  EXPECT_EQ(panel_.currentName(), "accents");

  // A font without classes: none to drag.
  const std::unique_ptr<FONT> empty = LetterFont({});
  panel_.SetFont(empty.get(), false);
  EXPECT_EQ(panel_.CurrentValue(), -1);
  EXPECT_EQ(panel_.handle.Send(WMX_DRAGSOURCEINFO, 1, 0), -1);
  panel_.SetFont(nullptr, false);
}

TEST_F(ClassesPanelTest, AcceptWithoutColonKeepsTheTextAndTheNextRebuildNamesIt) {
  panel_.SetFont(font_.get(), false);
  ChooseRow(1);  // accents, class 2
  TypeText("Agrave T");
  Command(CClassDlg::kAcceptChanges);
  EXPECT_EQ(Classes()[2], "Agrave T");
  EXPECT_EQ(ComboRows(), (std::vector<std::string>{"_A=1", "=2", "caps=0"}));
  EXPECT_EQ(panel_.currentRow(), 1);
  EXPECT_EQ(panel_.list.GetItemCount(), 0);
  EXPECT_EQ(font_->modified, 1);

  // A drop rebuilds the text, naming it by its row, and stores it at once.
  Drop({kT, kC});
  EXPECT_EQ(panel_.text(), "class2: T C");
  EXPECT_EQ(panel_.textEdit.GetText(), "class2: T C");
  EXPECT_EQ(Classes()[2], "class2: T C");
  EXPECT_EQ(Classes()[0], "caps: A B' C");
  // With Ctrl the dropped glyphs replace the members.
  WithKeys({ui::vk::kControl}, [&] { Drop({kA}); });
  EXPECT_EQ(Classes()[2], "class2: A");
  EXPECT_EQ(Rows(), "A");

  // Accept with a new name renames the row in place and refills the list.
  TypeText("caps2: C B' A");
  Command(CClassDlg::kAcceptChanges);
  EXPECT_EQ(ComboRows(), (std::vector<std::string>{"_A=1", "caps2=2", "caps=0"}));
  EXPECT_EQ(Rows(), "C B' A");
  EXPECT_EQ(Classes()[2], "caps2: C B' A");
}

TEST_F(ClassesPanelTest, AltDropMakesANewClassAndOnAFontWithoutClassesClassOne) {
  panel_.SetFont(font_.get(), false);
  WithKeys({ui::vk::kMenu}, [&] { Drop({kC, kT}); });
  EXPECT_EQ(Classes(), (std::vector<std::string>{"caps: A B' C", "_A: A' Agrave", "accents: Agrave",
                                                 "class4: C T"}));
  EXPECT_EQ(panel_.currentName(), "class4");
  EXPECT_EQ(panel_.CurrentValue(), 3);

  // A font without classes, after one whose class text was on show: the
  // dropped glyphs make its first class, "class1", with Alt or without.
  for (bool alt : {true, false}) {
    std::unique_ptr<FONT> empty = LetterFont({});
    panel_.SetFont(empty.get(), false);
    EXPECT_EQ(panel_.textEdit.GetText(), "");
    EXPECT_EQ(panel_.statusText(), "This class doesn't have any glyphs");
    // Backspace, a sort and a drop of nothing in the empty list make no class.
    Request(glyph_list_request::kRemoveSelected);
    ListNotice(ui::lvn::kColumnClick, -1, 1);
    Drop({});
    EXPECT_TRUE(empty->classes.empty());
    EXPECT_EQ(panel_.combo.GetCount(), 0);
    WithKeys(alt ? std::vector<uint32_t>{ui::vk::kMenu} : std::vector<uint32_t>{}, [&] {
      Drop({kB, kA});
    });
    EXPECT_EQ(Classes(empty.get()), (std::vector<std::string>{"class1: B A"})) << alt;
    EXPECT_EQ(ComboRows(), (std::vector<std::string>{"class1=0"}));
    EXPECT_EQ(panel_.currentRow(), 0);
    EXPECT_EQ(panel_.statusText(), "This class contains 2 glyphs");
    panel_.SetFont(nullptr, false);
  }
}

TEST_F(ClassesPanelTest, SortingRewritesTheTextWithoutStoringIt) {
  panel_.SetFont(font_.get(), false);
  panel_.SelectClass(font_.get(), 0);
  TypeText("caps: C A B'");
  Command(CClassDlg::kAcceptChanges);
  ASSERT_EQ(Rows(), "C A B'");
  font_->modified = 0;
  // By name, byte-wise: the text follows the rows, the font keeps its text.
  ListNotice(ui::lvn::kColumnClick, -1, 0);
  EXPECT_EQ(Rows(), "A B' C");
  EXPECT_EQ(panel_.text(), "caps: A B' C");
  EXPECT_EQ(panel_.textEdit.GetText(), "caps: A B' C");
  EXPECT_EQ(Classes()[0], "caps: C A B'");
  EXPECT_EQ(font_->modified, 0);
  Command(CClassDlg::kAcceptChanges);
  EXPECT_EQ(Classes()[0], "caps: A B' C");
  EXPECT_EQ(font_->modified, 1);
}

TEST_F(ClassesPanelTest, RemovingClassesAsksRenumbersAndEmptiesAtTheEnd) {
  panel_.SetFont(font_.get(), false);
  panel_.SelectClass(font_.get(), 0);  // caps, row 2
  std::string asked;
  EXPECT_TRUE(Answering(CClassDlg::kRemoveClass, [&](CMsgDlg& d) {
    asked = d.messageText + "|" + d.secondLine + "|" + d.okCaption + "|" + d.cancelCaption;
    d.EndDialog(ui::dlgid::kCancel);
  }));
  EXPECT_EQ(asked,
            "You are about to remove class caps.\nThis operation is not undoable.|Do you really "
            "want to remove the class?|&Yes|&No");
  EXPECT_EQ(Classes().size(), 3u);

  EXPECT_TRUE(Answering(CClassDlg::kRemoveClass, [](CMsgDlg& d) { d.EndDialog(ui::dlgid::kOk); }));
  // The classes after it move down, and so do their rows' indexes; the
  // last row went, so the row before it shows.
  EXPECT_EQ(Classes(), (std::vector<std::string>{"_A: A' Agrave", "accents: Agrave"}));
  EXPECT_EQ(ComboRows(), (std::vector<std::string>{"_A=0", "accents=1"}));
  EXPECT_EQ(panel_.currentRow(), 1);
  EXPECT_EQ(Rows(), "Agrave");

  // With Ctrl no question; an empty text accepted removes the class too.
  WithKeys({ui::vk::kControl}, [&] {
    Command(CClassDlg::kRemoveClass);
    EXPECT_EQ(panel_.currentName(), "_A");
    TypeText("");
    Command(CClassDlg::kAcceptChanges);
  });
  EXPECT_TRUE(Classes().empty());
  EXPECT_EQ(panel_.combo.GetCount(), 0);
  EXPECT_EQ(panel_.currentRow(), -1);
  EXPECT_EQ(panel_.list.GetItemCount(), 0);
  EXPECT_EQ(panel_.textEdit.GetText(), "");
  EXPECT_EQ(panel_.currentName(), "");
  EXPECT_EQ(panel_.statusText(), "This class doesn't have any glyphs");
  // Nothing left to remove.
  EXPECT_FALSE(Answering(CClassDlg::kRemoveClass, [](CMsgDlg& d) { d.EndDialog(1); }));
}

TEST_F(ClassesPanelTest, AddClassNumbersByCount) {
  panel_.SetFont(font_.get(), false);
  Command(CClassDlg::kAddClass);
  EXPECT_EQ(Classes().back(), "class4: ");
  EXPECT_EQ(panel_.textEdit.GetText(), "class4: ");
  EXPECT_EQ(panel_.currentName(), "class4");
  EXPECT_EQ(panel_.CurrentValue(), 3);
  EXPECT_EQ(panel_.list.GetItemCount(), 0);
  EXPECT_EQ(panel_.statusText(), "This class doesn't have any glyphs");
}

TEST_F(ClassesPanelTest, RemovingMembersLeavesTheCollectionAlone) {
  font_->collection.Append(std::vector<int32_t>{kB, kA, kC}.data(), 3);
  panel_.SetFont(font_.get(), false);
  panel_.SelectClass(font_.get(), 0);
  SelectRows({0, 1});
  Command(CClassDlg::kRemoveGlyph);
  EXPECT_EQ(Rows(), "C");
  EXPECT_EQ(panel_.text(), "caps: C");
  // Rebuilt, not stored: Accept stores it.
  EXPECT_EQ(Classes()[0], "caps: A B' C");
  ASSERT_EQ(font_->collection.Count(), 3);
  EXPECT_EQ(font_->collection[0], kB);
  EXPECT_EQ(font_->collection[1], kA);
  EXPECT_EQ(font_->collection[2], kC);

  // Backspace in the list with nothing selected removes nothing.
  SelectRows({});
  Request(glyph_list_request::kRemoveSelected);
  EXPECT_EQ(Rows(), "C");
  EXPECT_EQ(panel_.statusText(), "This class contains one glyph");
}

TEST_F(ClassesPanelTest, SelectAndMarkTheClassGlyphs) {
  panel_.SetFont(font_.get(), false);
  panel_.SelectClass(font_.get(), 0);
  auto select = [](ui::LPARAM what) { return SentMessage{WMX_UICOMMAND, 15, what}; };
  Command(CClassDlg::kSelectClass);
  EXPECT_EQ(main_.sent, (std::vector<SentMessage>{select(kA), select(kB), select(kC)}));
  main_.sent.clear();
  WithKeys({ui::vk::kControl}, [&] { Command(CClassDlg::kSelectClass); });
  EXPECT_EQ(main_.sent,
            (std::vector<SentMessage>{select(0x1FFFF), select(kA), select(kB), select(kC)}));

  const SentMessage changed{WMX_FONTGLYPHCHANGED, ui::WPARAM(intptr_t(-1)),
                            reinterpret_cast<ui::LPARAM>(font_.get())};
  font_->GetGlyph(kT)->mark = 170;
  font_->GetGlyph(kA)->mark = 80;
  main_.sent.clear();
  font_->modified = 0;
  Command(CClassDlg::kMarkClass);
  EXPECT_TRUE(font_->modified);
  auto marks = [&] {
    std::vector<int> out;
    for (int32_t g = 0; g < kGlyphCount; ++g)
      out.push_back(font_->GetGlyph(g)->mark);
    return out;
  };
  EXPECT_EQ(marks(), (std::vector<int>{1, 1, 1, 0, 170}));
  EXPECT_EQ(main_.sent, (std::vector<SentMessage>{changed}));
  WithKeys({ui::vk::kControl}, [&] { Command(CClassDlg::kMarkClass); });
  EXPECT_EQ(marks(), (std::vector<int>{1, 1, 1, 0, 0}));

  // A double click edits the row's glyph in the current font.
  main_.sent.clear();
  ListNotice(ui::nm::kDblClk, 1, 0);
  EXPECT_EQ(main_.sent, (std::vector<SentMessage>{{WMX_EDITGLYPH, kB, kFontIndex}}));

  // A member's row is not renamed in place (F2 in the list).
  panel_.list.SetFocus();
  panel_.list.SetItemState(1, ui::lvis::kFocused, ui::lvis::kFocused);
  editorstest::PressWith({}, ui::vk::kF1 + 1);
  EXPECT_EQ(panel_.list.GetEditControl(), nullptr);
  EXPECT_EQ(Rows(), "A B' C");
}

TEST_F(ClassesPanelTest, EnterStoresFromTheTextOrFromTheList) {
  panel_.SetFont(font_.get(), false);
  panel_.SelectClass(font_.get(), 2);  // accents
  panel_.textEdit.SetFocus();
  TypeText("grave: Agrave' A");
  editorstest::PressWith({}, ui::vk::kReturn);
  EXPECT_EQ(Classes()[2], "grave: Agrave' A");
  EXPECT_EQ(ComboRows(), (std::vector<std::string>{"_A=1", "grave=2", "caps=0"}));
  EXPECT_EQ(Rows(), "Agrave' A");

  // From the list: the rows are the text, whatever was typed.
  panel_.list.SetFocus();
  TypeText("grave: T");
  ListNotice(ui::lvn::kColumnClick, -1, 0);
  TypeText("grave: T");
  editorstest::PressWith({}, ui::vk::kReturn);
  EXPECT_EQ(Classes()[2], "grave: A Agrave'");
}

TEST_F(ClassesPanelTest, ButtonsFollowTheFontTheClassAndTheMembers) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    bool font, row, members;
  };
  std::unique_ptr<FONT> empty = LetterFont({});
  const Case cases[] = {
      {"no font", [&] { panel_.SetFont(nullptr, false); }, false, false, false},
      {"no class", [&] { panel_.SetFont(empty.get(), false); }, true, false, false},
      {"empty class", [&] { Command(CClassDlg::kAddClass); }, true, true, false},
      {"members", [&] { panel_.SetFont(font_.get(), false); }, true, true, true},
  };
  for (const Case& c : cases) {
    c.setUp();
    panel_.Send(ui::msg::kIdleUpdateCmdUI, 1, 0);
    ui::ToolBarCtrl& bar = panel_.toolbar;
    EXPECT_EQ(bar.IsButtonEnabled(CClassDlg::kAddClass), c.font) << c.what;
    EXPECT_EQ(bar.IsButtonEnabled(CClassDlg::kRemoveClass), c.row) << c.what;
    EXPECT_EQ(bar.IsButtonEnabled(CClassDlg::kAcceptChanges), c.row) << c.what;
    for (uint32_t id : {CClassDlg::kSelectClass, CClassDlg::kMarkClass, CClassDlg::kRemoveGlyph})
      EXPECT_EQ(bar.IsButtonEnabled(int(id)), c.members) << c.what << " " << id;
    EXPECT_TRUE(bar.IsButtonEnabled(CClassDlg::kViewMode)) << c.what;
  }
}

TEST_F(ClassesPanelTest, ViewMenuDropsDownUnderItsButtonAndTicksTheStyle) {
  editorstest::RecordingPopups popups;
  ui::ToolBarNotify notice;
  notice.header.from = &panel_.toolbar;
  notice.header.idFrom = uintptr_t(panel_.toolbar.id());
  notice.header.code = ui::tbn::kDropDown;
  notice.item = int32_t(CClassDlg::kViewMode);
  panel_.Send(ui::msg::kNotify, notice.header.idFrom, reinterpret_cast<ui::LPARAM>(&notice));
  ASSERT_EQ(popups.tracked.size(), 1u);
  ui::Rect button;
  ASSERT_TRUE(panel_.toolbar.GetRect(int(CClassDlg::kViewMode), &button));
  const ui::Point under = panel_.toolbar.ClientToScreen(ui::Point{button.left, button.bottom});
  EXPECT_EQ(popups.tracked[0].menu, popups.menus.at(CClassDlg::kViewMenu)->GetSubMenu(0));
  EXPECT_EQ(popups.tracked[0].x, under.x);
  EXPECT_EQ(popups.tracked[0].y, under.y);
  EXPECT_EQ(popups.tracked[0].owner, &panel_);

  ui::Menu* menu = popups.tracked[0].menu;
  auto ticked = [&] {
    panel_.Send(ui::msg::kInitMenuPopup, reinterpret_cast<ui::WPARAM>(menu), 0);
    std::vector<uint32_t> out;
    for (uint32_t id : {CClassDlg::kLargeIcons, CClassDlg::kListView, CClassDlg::kDetails})
      if (menu->GetState(id, ui::mf::kByCommand) & ui::mf::kChecked) out.push_back(id);
    return out;
  };
  EXPECT_EQ(ticked(), (std::vector<uint32_t>{CClassDlg::kDetails}));
  Command(CClassDlg::kLargeIcons);
  EXPECT_EQ(panel_.list.style() & ui::lvs::kTypeMask, ui::lvs::kIcon);
  EXPECT_EQ(ticked(), (std::vector<uint32_t>{CClassDlg::kLargeIcons}));
  Command(CClassDlg::kListView);
  EXPECT_EQ(panel_.list.style() & ui::lvs::kTypeMask, ui::lvs::kList);
  EXPECT_EQ(ticked(), (std::vector<uint32_t>{CClassDlg::kListView}));
}

TEST_F(ClassesPanelTest, ChangedGlyphsRefreshTheirRowsOrMarkThePanelOutOfDate) {
  panel_.SetFont(font_.get(), false);
  panel_.SelectClass(font_.get(), 0);
  font_->GetGlyph(kB)->SetWidth(0, 420);
  std::unique_ptr<FONT> other = LetterFont({});
  panel_.OnGlyphChanged(other.get(), kB);
  EXPECT_EQ(panel_.list.GetItemText(1, 2), "500");
  panel_.OnGlyphChanged(font_.get(), kB);
  EXPECT_EQ(panel_.list.GetItemText(1, 2), "420");
  EXPECT_FALSE(panel_.dirty());
  pane_.Show(ui::sw::kHide);
  panel_.OnGlyphChanged(font_.get(), kB);
  EXPECT_TRUE(panel_.dirty());
}

}  // namespace classes_panel_test

}  // namespace
