// The glyph strip of a glyph window over a small font, between a stand-in
// glyph window frame (it answers the glyph it shows, records what the strip
// sends it, and re-reads the strip's sizes when told the options changed)
// and a stand-in main window (it records the glyph notices and where type-
// ahead goes): the search by typed name, opening and creating glyphs, notes,
// the popup menu and its commands, and the sizes the preferences give.
#include "editors/glyphs_bar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/glyph_note_dialog.h"
#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "support/dialog_host.h"
#include "views/draw_resources.h"

namespace {

namespace uitest = ui::testing;

using Sent = editorstest::SentMessage;

// The glyphs in index order, and the codes of the names the encoding has.
// "c" is a code without a glyph; the names not in the encoding come after
// code 255.
enum StripGlyph : int32_t { kA, kAr, kAring, kAringacute, kB, kArc, kCapitalA };
constexpr int32_t kCodeOfC = 99;

std::unique_ptr<FONT> MakeStripFont() {
  return editorstest::NamedGlyphsFont({{97, "a"}, {98, "b"}, {99, "c"}, {65, "A"}},
                                      {"a", "ar", "aring", "aringacute", "b", "arc", "A"});
}

// The main frame: glyph notices (with the note the glyph had when the
// notice came) and the glyphs it is asked to go to.
class StripMainWindow : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case WMX_BEFOREGLYPHCHANGE:
      case WMX_FONTGLYPHCHANGED:
      case WMX_GOTOGLYPH: {
        sent.push_back({message, wParam, lParam});
        const GLYPH* g = font ? font->GetGlyph(int32_t(wParam)) : nullptr;
        notes.push_back(g && g->Note() ? g->Note() : "");
        return 0;
      }
      default:
        return DefaultProc(message, wParam, lParam);
    }
  }
  FONT* font = nullptr;
  std::vector<Sent> sent;
  std::vector<std::string> notes;
};

// The glyph window frame the strip lies in.
class StripFrame : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case WMX_GETGLYPH:
        return shownGlyph;
      case WMX_GOTOGLYPH:
      case WMX_REQUEST:
        sent.push_back({message, wParam, lParam});
        return 0;
      case WMX_OPTIONSCHANGED:
        sent.push_back({message, wParam, lParam});
        if (bar) bar->ReadPreferences();
        return 0;
      case ui::msg::kCommand:
        commands.push_back(ui::LowWord(wParam));
        if (bar) bar->OnBarCommand(ui::LowWord(wParam));
        return 0;
      default:
        return DefaultProc(message, wParam, lParam);
    }
  }
  CGlyphsBar* bar = nullptr;
  ui::LRESULT shownGlyph = -1;
  std::vector<Sent> sent;
  std::vector<uint32_t> commands;
};

class GlyphsBarTest : public editorstest::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    g_Options->ChartStyle = 0x872;  // captions off
    g_Options->ChartShowNotes = 1;
    g_Options->ChartSampleSize = 2;
    apptest::RegisterTestClass();
    ASSERT_TRUE(main_.Create("SxAppTestWindow", "Main", ui::ws::kPopup, 0, ui::Rect{0, 0, 100, 100},
                             nullptr, 0));
    ui::SetMainWindow(&main_);
    ASSERT_TRUE(frame_.Create("SxAppTestWindow", "Glyph",
                              ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                              ui::Rect{100, 100, 700, 500}, nullptr, 0));
    frame_.SetActive();
    font_ = MakeStripFont();
    main_.font = font_.get();
    bar_ = std::make_unique<CGlyphsBar>();
    frame_.bar = bar_.get();
    ASSERT_TRUE(bar_->Create("strip",
                             ui::Rect{0, 0, 10 * bar_->cellWidth() + 7, bar_->cellHeight()},
                             &frame_, ui::ws::kChild | ui::ws::kVisible, 1));
    bar_->SetFrame(&frame_);
    bar_->SetFont(font_.get());
    bar_->SetFocus();
    before_ = SetGlyphNoteShower(&notes_);
    uitest::RunUntilIdle();
  }
  void TearDown() override {
    SetGlyphNoteShower(before_);
    uitest::ResetInput();
    frame_.bar = nullptr;
    bar_.reset();
    ui::SetMainWindow(nullptr);
    *g_Options = options_;
    HeadlessWindowTest::TearDown();
  }

  void Type(uint32_t key) { editorstest::PressWith({}, key); }
  void TypeWith(uint32_t modifier, uint32_t key) { editorstest::PressWith({modifier}, key); }
  // A client point of the note mark of a visible code's cell.
  ui::Point NoteMarkOf(int32_t code) const {
    const int32_t right = (code - bar_->first() + 1) * bar_->cellWidth();
    return {right - 5, 4};
  }
  // A client point in the picture of a visible code's cell, away from the
  // note mark.
  ui::Point PictureOf(int32_t code) const {
    return {(code - bar_->first()) * bar_->cellWidth() + 5, bar_->cellHeight() - 8};
  }
  void DoubleClickAt(ui::Point p) {
    uitest::AdvanceClock(1000);
    uitest::Click(bar_.get(), p);
    uitest::Click(bar_.get(), p);
    uitest::RunUntilIdle();
  }
  std::vector<int32_t> GoneTo(const std::vector<Sent>& sent) const {
    std::vector<int32_t> out;
    for (const Sent& s : sent)
      if (s.message == WMX_GOTOGLYPH) out.push_back(int32_t(s.wParam));
    return out;
  }

  PROGRAM_OPTIONS options_ = *g_Options;
  StripMainWindow main_;
  StripFrame frame_;
  std::unique_ptr<FONT> font_;
  std::unique_ptr<CGlyphsBar> bar_;
  editorstest::RecordingNoteShower notes_;
  GLYPH_NOTE_SHOWER* before_ = nullptr;
};

TEST_F(GlyphsBarTest, TheFontGivesTheCellsAndTheirCount) {
  EXPECT_EQ(bar_->count(), font_->last_code + 1);
  EXPECT_GT(bar_->count(), 256);
  EXPECT_EQ(bar_->visible(), 10);
  bar_->SetFont(nullptr);
  EXPECT_EQ(bar_->count(), 0);
  EXPECT_EQ(bar_->font(), nullptr);
  // Without a font nothing opens, searches or shows notes.
  Type('A');
  Type(ui::vk::kReturn);
  DoubleClickAt(PictureOf(0));
  EXPECT_TRUE(main_.sent.empty());
  EXPECT_TRUE(frame_.sent.empty());
  EXPECT_EQ(bar_->NoteMarkAt(NoteMarkOf(0)), -1);
}

TEST_F(GlyphsBarTest, TypedNamesFindTheLastGlyphBeginningSoUnlessOneIsTheName) {
  // One character is a character code: "a" is at code 97.
  Type('A');
  // "ar" is a glyph's whole name, though "aring" and "arc" come later.
  uitest::AdvanceClock(300);
  Type('R');
  // "ari" begins "aring" and "aringacute": the later one.
  uitest::AdvanceClock(999);
  Type('I');
  EXPECT_EQ(bar_->typedText(), "ari");
  // After more than a second the next letter searches alone: "b" at 98.
  uitest::AdvanceClock(1001);
  Type('B');
  EXPECT_EQ(GoneTo(main_.sent), (std::vector<int32_t>{kA, kAr, kAringacute, kB}));
  EXPECT_TRUE(GoneTo(frame_.sent).empty()) << "type-ahead goes to the main frame";

  // The names are matched with their case: "Ar" begins no name, so "r"
  // alone searches; code 114 has no glyph, so it becomes the current cell.
  main_.sent.clear();
  uitest::AdvanceClock(2000);
  TypeWith(ui::vk::kShift, 'A');
  Type('R');
  EXPECT_EQ(GoneTo(main_.sent), (std::vector<int32_t>{kCapitalA}));
  EXPECT_EQ(bar_->current(), 'r');
  // The miss cut the text back: "r" and "c" search for "rc", not "Arc".
  Type('C');
  EXPECT_EQ(bar_->typedText(), "c");
  EXPECT_EQ(bar_->current(), kCodeOfC);
  EXPECT_EQ(GoneTo(main_.sent), (std::vector<int32_t>{kCapitalA}));
}

TEST_F(GlyphsBarTest, OpeningACellGoesToItsGlyphAndGivesTheViewTheFocus) {
  bar_->SetCurrent(98);
  Type(ui::vk::kReturn);
  const std::vector<Sent> expected = {{WMX_GOTOGLYPH, ui::WPARAM(kB), 0},
                                      {WMX_REQUEST, ui::WPARAM(kRequestFocusBack), 0}};
  EXPECT_EQ(frame_.sent, expected);
  EXPECT_TRUE(main_.sent.empty());

  // A double click of the mouse opens the cell its first click chose.
  frame_.sent.clear();
  DoubleClickAt(PictureOf(97));
  EXPECT_EQ(bar_->current(), 97);
  EXPECT_EQ(GoneTo(frame_.sent), (std::vector<int32_t>{kA}));
}

TEST_F(GlyphsBarTest, OpeningAnEmptyCellCreatesItsGlyphUnlessCtrlIsHeld) {
  bar_->SetCurrent(kCodeOfC);
  const int32_t glyphs = font_->GlyphCount();
  TypeWith(ui::vk::kControl, ui::vk::kReturn);
  TypeWith(ui::vk::kShift, ui::vk::kLeft);   // the double click with Ctrl, on "b"
  TypeWith(ui::vk::kShift, ui::vk::kRight);  // and back on "c"
  EXPECT_EQ(font_->GlyphCount(), glyphs);
  EXPECT_EQ(GoneTo(frame_.sent), (std::vector<int32_t>{kB}));

  frame_.sent.clear();
  font_->modified = 0;
  Type(ui::vk::kReturn);
  ASSERT_EQ(font_->GlyphCount(), glyphs + 1);
  const int32_t made = font_->GlyphIndexAtCode(kCodeOfC);
  EXPECT_EQ(made, glyphs);
  EXPECT_STREQ(font_->GetGlyph(made)->Name(), "c");
  EXPECT_EQ(font_->GetGlyph(made)->Width(0), font_->info.upm / 2);
  EXPECT_EQ(font_->modified, 1);
  EXPECT_EQ(main_.sent, (std::vector<Sent>{{WMX_FONTGLYPHCHANGED, ui::WPARAM(made),
                                            reinterpret_cast<ui::LPARAM>(font_.get())}}));
  const std::vector<Sent> expected = {{WMX_GOTOGLYPH, ui::WPARAM(made), 0},
                                      {WMX_REQUEST, ui::WPARAM(kRequestFocusBack), 0}};
  EXPECT_EQ(frame_.sent, expected);
}

TEST_F(GlyphsBarTest, AnEditedNoteIsAnnouncedBeforeItChanges) {
  font_->GetGlyph(kB)->SetNote("old note");
  bar_->SetCurrent(98);
  bar_->SetFirstVisible(94);  // away from the edges, where a click scrolls
  ASSERT_EQ(bar_->NoteMarkAt(NoteMarkOf(98)), kB);
  DoubleClickAt(NoteMarkOf(98));
  ASSERT_EQ(notes_.shown.size(), 1u);
  EXPECT_FALSE(notes_.shown[0].preview);
  EXPECT_EQ(notes_.shown[0].text, "old note");
  EXPECT_EQ(notes_.shown[0].parent, bar_.get());
  // Beside the mark: the shrunk cell's right edge, 10 below its top.
  const int32_t right = (98 - bar_->first() + 1) * bar_->cellWidth() - 1;
  const ui::Point at = bar_->ClientToScreen(ui::Point{right, 1 + 10});
  EXPECT_EQ(notes_.shown[0].x, at.x);
  EXPECT_EQ(notes_.shown[0].y, at.y);

  EXPECT_STREQ(font_->GetGlyph(kB)->Note(), "new note");
  const std::vector<Sent> expected = {
      {WMX_BEFOREGLYPHCHANGE, ui::WPARAM(kB), 0},
      {WMX_FONTGLYPHCHANGED, ui::WPARAM(kB), reinterpret_cast<ui::LPARAM>(font_.get())}};
  EXPECT_EQ(main_.sent, expected);
  // The main frame saw the old note when told of the change to come.
  EXPECT_EQ(main_.notes, (std::vector<std::string>{"old note", "new note"}));
  EXPECT_TRUE(frame_.sent.empty()) << "a note opens no glyph";

  // Cancelled: nothing changes and nobody is told.
  main_.sent.clear();
  notes_.confirm = false;
  bar_->ShowNote(kB, false);
  EXPECT_STREQ(font_->GetGlyph(kB)->Note(), "new note");
  EXPECT_TRUE(main_.sent.empty());
}

TEST_F(GlyphsBarTest, TheProgramsNoteWindowEditsAndPreviewsTheNote) {
  SetGlyphNoteShower(nullptr);
  font_->GetGlyph(kB)->SetNote("old");
  bar_->SetCurrent(98);
  bar_->SetFirstVisible(94);
  CNoteDlg* shown = nullptr;
  int viewOnly = -1;
  std::string text;
  ui::Point at;
  {
    dialog_host::Script script({[&] {
      shown = dynamic_cast<CNoteDlg*>(ui::Window::GetActive());
      if (!shown) return;
      viewOnly = shown->viewOnly;
      text = shown->text;
      at = {shown->x, shown->y};
      dialog_host::TypeSimple("s");
      dialog_host::PressWith(ui::vk::kControl, ui::vk::kReturn);
    }});
    bar_->ShowNote(kB, false);
  }
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(viewOnly, 0);
  EXPECT_EQ(text, "old");
  const int32_t right = (98 - bar_->first() + 1) * bar_->cellWidth() - 1;
  const ui::Point expected = bar_->ClientToScreen(ui::Point{right, 1 + 10});
  EXPECT_EQ(at.x, expected.x);
  EXPECT_EQ(at.y, expected.y);
  EXPECT_STREQ(font_->GetGlyph(kB)->Note(), "olds");
  EXPECT_EQ(main_.notes, (std::vector<std::string>{"old", "olds"}));

  // In preview the note closes on the first release and changes nothing.
  main_.sent.clear();
  shown = nullptr;
  {
    dialog_host::Script script({[&] {
                                  shown = dynamic_cast<CNoteDlg*>(ui::Window::GetActive());
                                  if (shown) viewOnly = shown->viewOnly;
                                  uitest::MouseDown(uitest::Button::kLeft, {5, 5});
                                },
                                [&] {
                                  uitest::MouseUp(uitest::Button::kLeft, {5, 5});
                                }});
    bar_->ShowNote(kB, true);
  }
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(viewOnly, 1);
  EXPECT_STREQ(font_->GetGlyph(kB)->Note(), "olds");
  EXPECT_TRUE(main_.sent.empty());
}

TEST_F(GlyphsBarTest, TheRightButtonPreviewsANoteOrOpensThePopupMenu) {
  font_->GetGlyph(kB)->SetNote("a note");
  bar_->SetCurrent(98);
  bar_->SetFirstVisible(94);
  editorstest::RecordingPopups popups;
  uitest::MouseDown(bar_.get(), uitest::Button::kRight, NoteMarkOf(98));
  uitest::RunUntilIdle();
  ASSERT_EQ(notes_.shown.size(), 1u);
  EXPECT_TRUE(notes_.shown[0].preview);
  EXPECT_STREQ(font_->GetGlyph(kB)->Note(), "a note");
  EXPECT_TRUE(main_.sent.empty());
  EXPECT_TRUE(popups.tracked.empty());

  const ui::Point p = PictureOf(97);
  uitest::MouseDown(bar_.get(), uitest::Button::kRight, p);
  uitest::RunUntilIdle();
  ASSERT_EQ(popups.tracked.size(), 1u);
  const ui::Point screen = bar_->ClientToScreen(p);
  EXPECT_EQ(popups.tracked[0].x, screen.x);
  EXPECT_EQ(popups.tracked[0].y, screen.y);
  EXPECT_EQ(popups.tracked[0].owner, &frame_) << "the commands go to the frame";
  ASSERT_NE(popups.tracked[0].menu, nullptr);
  EXPECT_EQ(popups.tracked[0].menu, popups.menus[CGlyphsBar::kPopupMenu]->GetSubMenu(0));
  EXPECT_EQ(notes_.shown.size(), 1u);
}

TEST_F(GlyphsBarTest, NoteMarksAnswerOnlyForGlyphsWithNotesWhileNotesAreShown) {
  font_->GetGlyph(kB)->SetNote("a note");
  bar_->SetCurrent(98);
  struct Case {
    const char* name;
    int showNotes;
    int32_t code;
    bool onMark;
    int32_t want;
  };
  const Case cases[] = {
      {"the mark of a glyph with a note", 1, 98, true, kB},
      {"the picture below it", 1, 98, false, -1},
      {"a glyph without a note", 1, 97, true, -1},
      {"a code without a glyph", 1, kCodeOfC, true, -1},
      {"notes not shown", 0, 98, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Options->ChartShowNotes = c.showNotes;
    EXPECT_EQ(bar_->NoteMarkAt(c.onMark ? NoteMarkOf(c.code) : PictureOf(c.code)), c.want);
  }
  // A glyph without a cell has no place to show its note.
  auto* loose = new GLYPH(1);
  font_->glyphs.Append(&loose, 1);
  bar_->ShowNote(font_->GlyphCount() - 1, false);
  bar_->ShowNote(-1, false);
  bar_->ShowNote(font_->GlyphCount(), false);
  EXPECT_TRUE(notes_.shown.empty());
}

TEST_F(GlyphsBarTest, CaptionsTurnedOnByTheMenuGrowTheCells) {
  ASSERT_FALSE(bar_->captions());
  EXPECT_EQ(bar_->captionHeight(), 0);
  const int32_t height = bar_->cellHeight();
  EXPECT_EQ(height, bar_->pictureHeight() + 6);

  // The frame answers WMX_OPTIONSCHANGED by having the strip read its sizes
  // again.
  frame_.Send(ui::msg::kCommand, ui::MakeWParam(CGlyphsBar::kShowCaption, 0), 0);
  EXPECT_TRUE(bar_->captions());
  EXPECT_EQ(frame_.sent.back().message, WMX_OPTIONSCHANGED);
  EXPECT_GT(bar_->captionHeight(), 0);
  EXPECT_EQ(bar_->cellHeight(), height + bar_->captionHeight() + 1);

  frame_.Send(ui::msg::kCommand, ui::MakeWParam(CGlyphsBar::kShowCaption, 0), 0);
  EXPECT_FALSE(bar_->captions());
  EXPECT_EQ(bar_->captionHeight(), 0);
  EXPECT_EQ(bar_->cellHeight(), height);
}

TEST_F(GlyphsBarTest, PopupCommandsChooseCaptionModesAndToggleMarks) {
  frame_.Send(ui::msg::kCommand, ui::MakeWParam(CGlyphsBar::kShowCaption, 0), 0);
  struct Case {
    int32_t id;
    int mode;
  };
  const Case cases[] = {{CGlyphsBar::kCaptionUnicode, CGlyphsBar::kModeUnicode},
                        {CGlyphsBar::kCaptionIndex, CGlyphsBar::kModeIndex},
                        {CGlyphsBar::kCaptionWidth, CGlyphsBar::kModeWidth},
                        {CGlyphsBar::kCaptionDecimal, CGlyphsBar::kModeDecimal},
                        {CGlyphsBar::kCaptionHex, CGlyphsBar::kModeHex},
                        {CGlyphsBar::kCaptionOctal, CGlyphsBar::kModeOctal},
                        {CGlyphsBar::kCaptionAnsi, CGlyphsBar::kModeAnsi},
                        {CGlyphsBar::kCaptionName, CGlyphsBar::kModeName}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_TRUE(bar_->OnBarCommand(c.id));
    EXPECT_EQ(bar_->captionMode(), c.mode);
    for (const Case& other : cases) {
      bool enabled = false, checked = true;
      ASSERT_TRUE(bar_->UpdateBarCommand(other.id, &enabled, &checked));
      EXPECT_TRUE(enabled);
      EXPECT_EQ(checked, other.id == c.id);
    }
  }
  // The index mode no command chooses ticks none.
  bar_->setCaptionMode(CGlyphsBar::kModeIndex2);
  bool enabled = false, checked = true;
  bar_->UpdateBarCommand(CGlyphsBar::kCaptionIndex, &enabled, &checked);
  EXPECT_FALSE(checked);
  // Without captions the modes are greyed.
  bar_->OnBarCommand(CGlyphsBar::kShowCaption);
  bar_->UpdateBarCommand(CGlyphsBar::kCaptionHex, &enabled, &checked);
  EXPECT_FALSE(enabled);
  bar_->UpdateBarCommand(CGlyphsBar::kShowCaption, &enabled, &checked);
  EXPECT_TRUE(enabled);
  EXPECT_FALSE(checked);

  const bool marks = bar_->showMarks();
  EXPECT_TRUE(bar_->OnBarCommand(CGlyphsBar::kShowMarks));
  EXPECT_EQ(bar_->showMarks(), !marks);
  bar_->UpdateBarCommand(CGlyphsBar::kShowMarks, &enabled, &checked);
  EXPECT_EQ(checked, !marks);

  // Add Note: only for a current cell that holds a glyph.
  bar_->SetCurrent(kCodeOfC);
  bar_->UpdateBarCommand(CGlyphsBar::kAddNote, &enabled, &checked);
  EXPECT_FALSE(enabled);
  EXPECT_TRUE(bar_->OnBarCommand(CGlyphsBar::kAddNote));
  EXPECT_TRUE(notes_.shown.empty());
  bar_->SetCurrent(97);
  bar_->UpdateBarCommand(CGlyphsBar::kAddNote, &enabled, &checked);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(bar_->OnBarCommand(CGlyphsBar::kAddNote));
  ASSERT_EQ(notes_.shown.size(), 1u);
  EXPECT_FALSE(notes_.shown[0].preview);
  EXPECT_STREQ(font_->GetGlyph(kA)->Note(), "new note");

  EXPECT_FALSE(bar_->OnBarCommand(33000));
  EXPECT_FALSE(bar_->UpdateBarCommand(33000, &enabled, &checked));
}

TEST_F(GlyphsBarTest, ThePopupMenuIsAResourceOfTheProgram) {
  res::MENU_TREE tree;
  ASSERT_TRUE(res::LoadMenuResource(CGlyphsBar::kPopupMenu, &tree));
  ASSERT_EQ(tree.items.size(), 1u);
  EXPECT_EQ(tree.items[0].text, "Glyphs Bar");
  std::vector<std::pair<int, std::string>> items;
  for (const res::MENU_NODE& n : tree.items[0].items)
    items.emplace_back(n.id, n.text);
  const std::vector<std::pair<int, std::string>> expected = {{33316, "Show Caption"},
                                                             {0, ""},
                                                             {33318, "Name"},
                                                             {33325, "Unicode"},
                                                             {33326, "Index"},
                                                             {33324, "Width"},
                                                             {33319, "Decimal"},
                                                             {33320, "Hex"},
                                                             {33322, "Octal"},
                                                             {33323, "ANSI"},
                                                             {0, ""},
                                                             {33327, "Show Marks"},
                                                             {0, ""},
                                                             {33264, "Add Note"}};
  EXPECT_EQ(items, expected);
}

TEST_F(GlyphsBarTest, PreferencesGiveTheFlagsFontsAndSizes) {
  g_Options->ChartStyle = 0x803;
  g_Options->ChartPreviewMarks = 0;
  g_Options->ChartSampleSize = 0;
  g_Options->ChartCaptionFontSize = 80;
  g_Options->ChartCaptionFontCharSet = 2;
  CGlyphsBar bar;
  EXPECT_TRUE(bar.captions());
  EXPECT_FALSE(bar.showMarks());
  EXPECT_EQ(bar.captionMode(), CGlyphsBar::kModeName);
  EXPECT_TRUE(bar.templates());
  EXPECT_TRUE(bar.twoLevel());
  EXPECT_EQ(bar.sampleSizeIndex(), 0);
  EXPECT_EQ(bar.pictureWidth(), CellSizeFromIndex(0));
  EXPECT_EQ(bar.pictureHeight(), CellSizeFromIndex(0));
  EXPECT_EQ(bar.cellWidth(), CellSizeFromIndex(0) + 5);
  EXPECT_EQ(bar.cellHeight(), CellSizeFromIndex(0) + 6 + bar.captionHeight() + 1);
  EXPECT_EQ(bar.captionFont(), FontRecordOfTenths(g_Options->ChartCaptionFontName, 80, 2));
  EXPECT_EQ(bar.templateFont(),
            FontRecordOfTenths(g_Options->ChartTemplateFontName, g_Options->ChartTemplateFontSize,
                               g_Options->ChartTemplateFontCharSet));

  g_Options->ChartStyle = 0;
  CGlyphsBar plain;
  EXPECT_FALSE(plain.captions());
  EXPECT_FALSE(plain.templates());
  EXPECT_FALSE(plain.twoLevel());
}

TEST_F(GlyphsBarTest, AChangedGlyphLosesTheCachedPicturesOfItsVisibleCells) {
  bar_->SetCurrent(98);
  GLYPH* b = font_->GetGlyph(kB);
  GLYPH* a = font_->GetGlyph(kA);
  GLYPH* capital = font_->GetGlyph(kCapitalA);  // code 65: not in view
  for (GLYPH* g : {a, b, capital}) {
    g->previewCache.assign(8, 0xFF);
    g->previewWidth = g->previewHeight = 16;
  }
  bar_->RefreshGlyph(kB);
  bar_->RefreshGlyph(kCapitalA);
  EXPECT_TRUE(b->previewCache.empty());
  EXPECT_EQ(b->previewWidth, 0);
  EXPECT_FALSE(a->previewCache.empty());
  EXPECT_FALSE(capital->previewCache.empty());
  bar_->DropCellImage(65);
  EXPECT_TRUE(capital->previewCache.empty());
  bar_->DropCellImage(-5);
  bar_->DropCellImage(1 << 30);
}

}  // namespace
