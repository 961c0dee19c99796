// The font window's view over a small font, between a stand-in font window
// frame (it answers the font index and records the cells it is asked to
// open) and a stand-in main window (it records the glyph notices, where
// type-ahead goes and the glyph windows asked for): the display options and
// the pictures they keep or drop, the search by typed name, double clicks,
// notes, the wheel, the context menus and the messages the view answers.
//
// Most cases use a view whose cell geometry is the chart's own laid out in
// eight columns, so that they stand on the view's decisions alone; the
// cases named "...ThroughTheChart" drive the chart as a whole (its window
// class, keys, clicks and selection).
#include "editors/font_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/context_menu.h"
#include "appkit/glyph_note_dialog.h"
#include "appkit/recording_main_window.h"
#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "editors/font_chart_paint_access.h"
#include "editors/glyphs_bar.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/dialog_host.h"
#include "support/draw_target.h"
#include "views/canvas.h"
#include "views/draw_resources.h"
#include "views/paint_data.h"

namespace {

namespace uitest = ui::testing;

using ChartSent = editorstest::SentMessage;

// The glyphs in index order; the names the encoding has sit at their
// codes, the others after code 255.
enum ChartGlyph : int32_t {
  // The order must match the list of glyph names in MakeChartFont, because these values are
  // compared with the glyph indexes found in messages. A is 0 and b is 5.
  kChartA,
  kChartAcute,
  kChartAcircumflex,
  kChartAcyrl,
  kChartLong,
  kChartB
};
constexpr int32_t kChartCodeOfF = 70;  // "F": a name of the encoding without a glyph
// The index is neither 0 nor -1, so a message carrying it cannot be mistaken for one with an empty
// or unset value.
constexpr int32_t kChartFontIndex = 3;

// The first list is the encoding, the second the glyphs in index order. A and b find their codes
// 65 and 98, F and x stay codes without a glyph, and the other four glyphs have no code and are
// placed after 255. The name starting with Q is 1 + 299 = 300 characters long.
std::unique_ptr<FONT> MakeChartFont() {
  return editorstest::NamedGlyphsFont(
      {{65, "A"}, {70, "F"}, {98, "b"}, {120, "x"}},
      {"A", "Acute", "Acircumflex", "Acyrl", "Q" + std::string(299, 'x'), "b"});
}

// The main frame: what the view tells it and asks of it.
class ChartMainWindow : public apptest::RecordingMainWindow {
 public:
  // The four messages listed are kept with both parameters and answered with 0. Everything else
  // goes to the recording base class, so the glyph change notices end up in its own list, notices,
  // and not in sent.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case WMX_GOTOGLYPH:
      case WMX_OPENGLYPHWINDOW:
      case WMX_SETPROMPT:
      case WMX_REFRESHPROPERTIES:
        sent.push_back({message, wParam, lParam});
        return 0;
      default:
        return apptest::RecordingMainWindow::WindowProc(message, wParam, lParam);
    }
  }
  std::vector<ChartSent> Sent(uint32_t message) const {
    return editorstest::MessagesOf(sent, message);
  }
  std::vector<ChartSent> sent;
};

// The font window the view lies in.
class ChartFrame : public ui::Window {
 public:
  // WMX_GETFONT has two answers: the font's index when wParam is 0, and the pointer to the font
  // otherwise. The view passes both through, so a test can tell which of them was asked for.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case WMX_GETFONT:
        return wParam ? reinterpret_cast<ui::LRESULT>(font) : kChartFontIndex;
      case WMX_EDITGLYPH:
        sent.push_back({message, wParam, lParam});
        return 0;
      default:
        return DefaultProc(message, wParam, lParam);
    }
  }
  // The frame does not own the font. The fixture's font_ does, and SetUp copies its pointer here.
  FONT* font = nullptr;
  std::vector<ChartSent> sent;
};

// The view with the chart's cell geometry in eight columns from the top:
// cell i in column i mod 8 and row i div 8.
class ProbeChart : public CFontChart {
 public:
  static constexpr int32_t kColumns = 8;
  void GetCellRect(int32_t cell, ui::Rect* rect) const override {
    // With 32-pixel pictures and no captions a cell is 37 pixels square, so cell 65 is in column 1
    // and row 8 and its rectangle is {37, 296, 74, 333}.
    const int32_t left = cell % kColumns * cellWidth(), top = cell / kColumns * cellHeight();
    *rect = {left, top, left + cellWidth(), top + cellHeight()};
  }
  // This undoes GetCellRect: the point (41, 329) gives column 41 / 37 = 1 and row 329 / 37 = 8,
  // thus cell 65. Points outside the columns or past the last cell are clamped to the nearest one.
  int32_t CellFromPoint(int32_t x, int32_t y) const override {
    const int32_t column = std::clamp(x / cellWidth(), 0, kColumns - 1);
    return std::clamp(column + y / cellHeight() * kColumns, 0, cellCount() - 1);
  }
  // The visible range is normally left to the chart's own layout and painting. Setting it by hand
  // lets a test put cells in or out of view without scrolling.
  void ShowCells(int32_t first, int32_t last) {
    firstVisible_ = first;
    lastVisible_ = last;
  }
  // A point in a cell's picture, away from its note icon.
  ui::Point PictureOf(int32_t cell) const {
    ui::Rect r;
    GetCellRect(cell, &r);
    return {r.left + 4, r.bottom - 4};
  }
  // A point in a cell's note icon.
  ui::Point NoteIconOf(int32_t cell) const {
    ui::Rect r;
    GetCellRect(cell, &r);
    return {r.right - 5, r.top + 4};
  }
};

// The framework's popups: a context menu 418 of two levels of our own, the
// popups asked for and the frame popups shown.
class ChartPopups : public CONTEXT_MENU_POPUPS, public SYSTEM_MACRO_SOURCE {
 public:
  // The object installs itself for both kinds of requests on construction and puts the previous
  // handlers back on destruction, so it has to live as long as the clicks that a test makes.
  ChartPopups() {
    beforePopups_ = SetContextMenuPopups(this);
    beforeMacros_ = SetSystemMacroSource(this);
    contextMenu = ui::Menu::CreatePopup();
    // The menu proper hangs one level down, as the first submenu. The tests expect the popup to be
    // that submenu and not the outer menu that holds it.
    std::unique_ptr<ui::Menu> sub = ui::Menu::CreatePopup();
    sub->Append(ui::mf::kString, 33264, "Add Note");
    contextMenu->AppendSubMenu(ui::mf::kPopup, std::move(sub), "Font Window");
  }
  ~ChartPopups() override {
    SetContextMenuPopups(beforePopups_);
    SetSystemMacroSource(beforeMacros_);
  }
  ui::Menu* GetMenuById(int32_t id) override {
    return id == CFontChart::kContextMenu ? contextMenu.get() : nullptr;
  }
  // No menu is really opened: the call is recorded and returns at once, so a test can go on after
  // the click without anything to dismiss.
  ui::Window* TrackPopupMenu(ui::Menu* menu, int32_t x, int32_t y, ui::Window* owner) override {
    tracked.push_back({menu, x, y, owner});
    return owner;
  }
  bool ShowFramePopup(ui::Menu* menu, int32_t x, int32_t y, ui::Window* owner) override {
    framePopups.push_back({menu, x, y, owner});
    return true;
  }
  bool RuntimeAvailable() override { return true; }
  // The event number is recorded and a count of 0 is returned, so the test sees which event's
  // macros were asked for while none are reported. The remaining macro methods need only neutral
  // answers.
  int CountForEvent(int event) override {
    events.push_back(event);
    return 0;
  }
  int FindNext(int) override { return -1; }
  int OrdinalOf(int) override { return 0; }
  std::string Title(int) override { return std::string(); }

  struct Call {
    ui::Menu* menu;
    int32_t x, y;
    ui::Window* owner;
  };
  std::unique_ptr<ui::Menu> contextMenu;
  std::vector<Call> tracked, framePopups;
  std::vector<int> events;

 private:
  CONTEXT_MENU_POPUPS* beforePopups_ = nullptr;
  SYSTEM_MACRO_SOURCE* beforeMacros_ = nullptr;
};

class FontChartTest : public editorstest::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    g_Options->ChartStyle = 0x872;  // captions off
    g_Options->ChartShowNotes = 1;
    g_Options->ChartSampleSize = 2;
    g_Options->ChartDoubleClick = 1;
    g_Options->ChartDragDrop = 1;
    // The windows are made from the outside in, since the view asks its parent frame for the font
    // and reports to the main window. Both must exist and hold the font before the view is
    // created.
    ASSERT_TRUE(main_.Make());
    ui::SetMainWindow(&main_);
    ASSERT_TRUE(frame_.Create("SxAppTestWindow", "Font",
                              ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                              ui::Rect{100, 100, 700, 500}, nullptr, 0));
    frame_.SetActive();
    font_ = MakeChartFont();
    main_.font = font_.get();
    frame_.font = font_.get();
    // The view was made with the fixture, before the options above.
    chart_.LoadDisplayOptions();
    // The qualified call uses the plain window's Create with the test window class and goes past
    // the chart's own Create. That keeps the chart's window class out of these tests;
    // FontChartWholeTest uses it instead.
    ASSERT_TRUE(chart_.ui::Window::Create("SxAppTestWindow", "", ui::ws::kChild | ui::ws::kVisible,
                                          0, ui::Rect{0, 0, 400, 300}, &frame_, 0xE900));
    chart_.SetFont(font_.get());
    before_ = SetGlyphNoteShower(&notes_);
    uitest::RunUntilIdle();
    // After the paints: the cells the probe's geometry puts in view.
    chart_.ShowCells(0, 255);
    // Messages that the set-up itself caused are dropped, so a test can compare the whole list
    // with what its own steps sent.
    main_.sent.clear();
  }
  // The note window handler is put back first, then the windows are destroyed from the child
  // outwards, and the main window pointer is cleared once its window is gone.
  void TearDown() override {
    SetGlyphNoteShower(before_);
    uitest::ResetInput();
    chart_.Destroy();
    frame_.Destroy();
    main_.Destroy();
    ui::SetMainWindow(nullptr);
    *g_Options = options_;
    HeadlessWindowTest::TearDown();
  }

  // The glyph index travels in wParam. The result keeps the order of the messages, so a test can
  // check a sequence of jumps as well as a single one.
  std::vector<int32_t> GoneTo() const {
    std::vector<int32_t> out;
    for (const ChartSent& s : main_.Sent(WMX_GOTOGLYPH))
      out.push_back(int32_t(s.wParam));
    return out;
  }
  // The message goes straight to the view, without the single press that a real double click
  // starts with, so selection changes made by a press do not come into it.
  void DoubleClick(ui::Point p, ui::WPARAM keys = 0) {
    chart_.Send(ui::msg::kLButtonDblClk, keys | ui::mk::kLButton, ui::PointToLParam(p));
  }
  void RightClick(ui::Point p, ui::WPARAM keys = 0) {
    chart_.Send(ui::msg::kRButtonDown, keys | ui::mk::kRButton, ui::PointToLParam(p));
  }

  // The copy is taken when the fixture is constructed, which is before SetUp changes the options,
  // and TearDown writes it back to the global.
  PROGRAM_OPTIONS options_ = *g_Options;
  ChartMainWindow main_;
  ChartFrame frame_;
  // The font is declared before the view, so the view is destroyed first and never outlives the
  // font it points to.
  std::unique_ptr<FONT> font_;
  ProbeChart chart_;
  editorstest::RecordingNoteShower notes_;
  GLYPH_NOTE_SHOWER* before_ = nullptr;
};

TEST_F(FontChartTest, DisplayOptionsGiveSizesFontsFlagsAndDragPermissions) {
  struct Case {
    const char* name;
    int sampleSize;
    int32_t style;
    int dragDrop;
    int32_t image;
    bool captions, templates, smooth;
    int permissions;
  };
  // In the style, bit 0x1 turns captions on and bit 0x800 smoothing. The size indexes 0, 2 and 4
  // give 16, 32 and 64 pixels; the index 7 is kept as it is, but the image falls back to 32
  // pixels. Turning dragging off removes one permission and leaves 2, not 0.
  const Case cases[] = {
      {"the defaults", 2, 0x873, 1, 32, true, true, true, 3},
      {"16 pixels, no captions, no drag out", 0, 0x872, 0, 16, false, true, true, 2},
      {"64 pixels, captions only", 4, 0x1, 1, 64, true, false, false, 3},
      {"an index beyond the sizes", 7, 0x0, 1, 32, false, false, false, 3},
  };
  for (const Case& c : cases) {
    g_Options->ChartSampleSize = c.sampleSize;
    g_Options->ChartStyle = c.style;
    g_Options->ChartDragDrop = c.dragDrop;
    g_Options->ChartCaptionFontSize = 80;
    // The constructor reads the options, so the view is made after they have been set and nothing
    // else needs to be called.
    CFontChart chart;
    EXPECT_EQ(chart.sizeIndex(), c.sampleSize) << c.name;
    EXPECT_EQ(chart.imageWidth(), c.image) << c.name;
    EXPECT_EQ(chart.imageHeight(), c.image) << c.name;
    EXPECT_EQ(chart.captions(), c.captions) << c.name;
    EXPECT_EQ(chart.templates(), c.templates) << c.name;
    EXPECT_EQ(chart.smooth(), c.smooth) << c.name;
    EXPECT_EQ(chart.dragPermissions(), c.permissions) << c.name;
    EXPECT_EQ(chart.cellWidth(), c.image + 5) << c.name;
    if (c.captions)
      EXPECT_GT(chart.captionHeight(), 0) << c.name;
    else
      EXPECT_EQ(chart.captionHeight(), 0) << c.name;
    EXPECT_EQ(chart.cellHeight(), c.image + 5 + chart.captionHeight()) << c.name;
    EXPECT_EQ(chart.captionMode(), CFontChart::kCaptionName) << c.name;
    EXPECT_FALSE(chart.copyFlag()) << c.name;
    EXPECT_EQ(chart.font(), nullptr) << c.name;
    EXPECT_EQ(chart.captionFont(), FontRecordOfTenths(g_Options->ChartCaptionFontName, 80,
                                                      g_Options->ChartCaptionFontCharSet))
        << c.name;
    EXPECT_EQ(chart.templateFont(),
              FontRecordOfTenths(g_Options->ChartTemplateFontName, g_Options->ChartTemplateFontSize,
                                 g_Options->ChartTemplateFontCharSet))
        << c.name;
  }
}

TEST_F(FontChartTest, ChangedOptionsDropThePicturesOnlyWhenTheirSizeOrSmoothingChanged) {
  struct Case {
    const char* name;
    // A plain function pointer is enough here because none of the lambdas below captures anything.
    void (*change)(PROGRAM_OPTIONS&);
    bool dropped;
    bool captioned;
  };
  const Case cases[] = {
      {"a new caption font", [](PROGRAM_OPTIONS& o) { o.ChartCaptionFontSize += 40; }, false,
       false},
      {"captions on", [](PROGRAM_OPTIONS& o) { o.ChartStyle |= 0x1; }, false, true},
      {"no drag out", [](PROGRAM_OPTIONS& o) { o.ChartDragDrop = 0; }, false, false},
      {"smoothing off", [](PROGRAM_OPTIONS& o) { o.ChartStyle &= ~0x800; }, true, false},
      {"another size", [](PROGRAM_OPTIONS& o) { o.ChartSampleSize = 3; }, true, false},
  };
  const PROGRAM_OPTIONS base = *g_Options;
  GLYPH* a = font_->GetGlyph(kChartA);
  for (const Case& c : cases) {
    *g_Options = base;
    // The view goes back to the base options before the old pictures are dropped and a new one is
    // painted. The change made further down is then the one difference between the picture and the
    // options.
    chart_.Send(WMX_OPTIONSCHANGED);
    font_->FreeGlyphBitmapCache();
    // A cell painted: its picture made for the options of now.
    {
      drawtest::Target target(64, 64);
      CANVAS canvas;
      canvas.AttachPaintDC(PAINTINFO{&target.dc, drawtest::Area(0, 0, 64, 64)});
      std::unique_ptr<CPaintData> paint(chart_.CreatePaintData(canvas));
      chart_.DrawCell(canvas, {0, 0, chart_.cellWidth(), chart_.cellHeight()}, 65, false, false,
                      paint.get());
    }
    // Without a picture to begin with, the check after the change would prove nothing, so both the
    // glyph's cache and the font's record of the picture size are confirmed first.
    ASSERT_FALSE(a->previewCache.empty()) << c.name;
    ASSERT_NE(font_->cell_bitmap_size, 0) << c.name;

    c.change(*g_Options);
    EXPECT_EQ(chart_.Send(WMX_OPTIONSCHANGED), 0) << c.name;
    // The picture does not depend on captions, caption font or dragging, so those changes must
    // keep it. Size and smoothing change its pixels, so those must drop it.
    EXPECT_EQ(a->previewCache.empty(), c.dropped) << c.name;
    EXPECT_EQ(chart_.sizeIndex(), g_Options->ChartSampleSize) << c.name;
    EXPECT_EQ(chart_.smooth(), (g_Options->ChartStyle & 0x800) != 0) << c.name;
    EXPECT_EQ(chart_.dragPermissions(), g_Options->ChartDragDrop ? 3 : 2) << c.name;
    EXPECT_EQ(chart_.captionHeight() > 0, c.captioned) << c.name;
    EXPECT_EQ(chart_.cellHeight(), chart_.imageHeight() + 5 + chart_.captionHeight()) << c.name;
  }

  // With no picture made since the font's were dropped, nothing is dropped,
  // whatever changed.
  *g_Options = base;
  chart_.Send(WMX_OPTIONSCHANGED);
  font_->FreeGlyphBitmapCache();
  // These bytes are put in by hand and not by painting, so they show whether the view clears
  // caches at a moment when it has made no picture itself.
  a->previewCache.assign(8, 0);
  g_Options->ChartSampleSize = 4;
  chart_.Send(WMX_OPTIONSCHANGED);
  EXPECT_EQ(a->previewCache.size(), 8u);
}

TEST_F(FontChartTest, TypedNamesFindTheShortestNameBeginningSo) {
  struct Case {
    const char* name;
    std::string typed;
    std::vector<int32_t> goneTo;
  };
  // For "Ac" the candidates are Acute and Acyrl with 5 letters and Acircumflex with 11, and the
  // lower index wins the tie. "aA" matches no name, is cut to "A" and then found as a code. "Qx"
  // passes over the long name, is cut to "x", and code 120 has no glyph, so nothing is sent.
  const Case cases[] = {
      {"one character is a code: A", "A", {kChartA}},
      {"the shortest of Acute, Acircumflex and Acyrl; the first of the two of five",
       "Ac",
       {kChartAcute}},
      {"the whole name", "Acircumflex", {kChartAcircumflex}},
      {"a longer prefix", "Acy", {kChartAcyrl}},
      {"names match with their case: the miss searches for A", "aA", {kChartA}},
      {"a name of 300 characters never wins: x has no glyph", "Qx", {}},
      {"a control character is no code", "\x01", {}},
  };
  for (const Case& c : cases) {
    main_.sent.clear();
    chart_.TypeAhead(c.typed);
    EXPECT_EQ(GoneTo(), c.goneTo) << c.name;
  }
  // A miss cuts the chart's text to its last character.
  chart_.TypeAhead("zb");
  // The last case of the table sent nothing, so the list holds just this jump although it was not
  // cleared again.
  EXPECT_EQ(GoneTo(), (std::vector<int32_t>{kChartB}));
  EXPECT_EQ(chart_.typedText(), "b");

  // Without a font, or with nothing typed, nothing is searched.
  main_.sent.clear();
  chart_.TypeAhead("");
  chart_.SetFont(nullptr);
  chart_.TypeAhead("Ac");
  // The search by a single character has its own entry point, so it is tried without a font as
  // well.
  chart_.GoToChar('A');
  EXPECT_TRUE(main_.sent.empty());
}

TEST_F(FontChartTest, ADoubleClickOpensTheCellThroughTheFrameAndNeverSendsMinusOne) {
  struct Case {
    const char* name;
    int32_t cell;
    ui::WPARAM keys;
    int doubleClick;
    std::vector<ChartSent> toFrame, toMain;
  };
  // The frame is told the cell's number. An empty cell has no glyph index to give, so sending an
  // index instead would lose the place where the new glyph belongs.
  const auto edit = [](int32_t cell) {
    return std::vector<ChartSent>{{WMX_EDITGLYPH, ui::WPARAM(cell), 0}};
  };
  // A new glyph window is asked of the main window and needs a glyph: its index goes in wParam and
  // the font's index in lParam.
  const std::vector<ChartSent> openA = {
      {WMX_OPENGLYPHWINDOW, ui::WPARAM(kChartA), ui::LPARAM(kChartFontIndex)}};
  // Ctrl, or the option value 3, asks for a new window, but for an empty cell Ctrl makes no
  // difference and the frame still gets the cell. The option value 0 turns the double click off
  // even with Ctrl held.
  const Case cases[] = {
      {"an empty cell: its number, for the frame to make a glyph",
       kChartCodeOfF,
       0,
       1,
       edit(kChartCodeOfF),
       {}},
      {"the first cell, empty", 0, 0, 1, edit(0), {}},
      {"a glyph's cell: the cell, not the glyph's index", 65, 0, 1, edit(65), {}},
      {"a glyph with Ctrl: a new glyph window", 65, ui::mk::kControl, 1, {}, openA},
      {"a glyph, always in a new window", 65, 0, 3, {}, openA},
      {"an empty cell with Ctrl", kChartCodeOfF, ui::mk::kControl, 1, edit(kChartCodeOfF), {}},
      {"double clicks turned off", 65, ui::mk::kControl, 0, {}, {}},
  };
  for (const Case& c : cases) {
    g_Options->ChartDoubleClick = c.doubleClick;
    frame_.sent.clear();
    main_.sent.clear();
    // The point is away from the note icon, because a double click on the icon of a glyph with a
    // note edits the note and opens no glyph.
    DoubleClick(chart_.PictureOf(c.cell), c.keys);
    EXPECT_EQ(frame_.sent, c.toFrame) << c.name;
    EXPECT_EQ(main_.Sent(WMX_OPENGLYPHWINDOW), c.toMain) << c.name;
  }

  // Without a font nothing opens.
  g_Options->ChartDoubleClick = 1;
  frame_.sent.clear();
  chart_.SetFont(nullptr);
  DoubleClick(chart_.PictureOf(0));
  EXPECT_TRUE(frame_.sent.empty());
}

TEST_F(FontChartTest, NoteIconsAnswerOnlyForGlyphsWithNotesWhileNotesAreShown) {
  font_->GetGlyph(kChartB)->SetNote("a note");
  const int32_t b = font_->FindCodeOfGlyph(kChartB);
  ASSERT_EQ(b, 98);
  struct Case {
    const char* name;
    int showNotes;
    ui::Point point;
    int32_t want;
  };
  // The function answers with a glyph index and not a cell, so a hit in cell 98 gives 5. The value
  // -1 stands for no icon, whatever the reason.
  const Case cases[] = {
      {"the icon of a glyph with a note", 1, chart_.NoteIconOf(b), kChartB},
      {"the picture below it", 1, chart_.PictureOf(b), -1},
      {"a glyph without a note", 1, chart_.NoteIconOf(65), -1},
      {"a code without a glyph", 1, chart_.NoteIconOf(kChartCodeOfF), -1},
      {"notes not shown", 0, chart_.NoteIconOf(b), -1},
  };
  for (const Case& c : cases) {
    g_Options->ChartShowNotes = c.showNotes;
    EXPECT_EQ(chart_.NoteIconHitTest(c.point), c.want) << c.name;
  }
  g_Options->ChartShowNotes = 1;
  // Only visible cells have icons.
  chart_.ShowCells(0, 97);
  EXPECT_EQ(chart_.NoteIconHitTest(chart_.NoteIconOf(b)), -1);
  // A range far outside the chart must neither hide a cell inside it nor send the search beyond
  // the cells that exist.
  chart_.ShowCells(-50, 1 << 30);
  EXPECT_EQ(chart_.NoteIconHitTest(chart_.NoteIconOf(b)), kChartB);
  chart_.SetFont(nullptr);
  EXPECT_EQ(chart_.NoteIconHitTest(chart_.NoteIconOf(b)), -1);
}

TEST_F(FontChartTest, AnEditedNoteIsStoredAfterTheUndoPointAndBesideItsCell) {
  GLYPH* b = font_->GetGlyph(kChartB);
  b->SetNote("old note");
  std::vector<std::string> notesWhenTold;
  // The note is read at the moment of each notice. The first reading must still be the old text,
  // since an undo point taken after the change would save the wrong state; the second must already
  // be the new one.
  main_.onNotice = [&](const apptest::GlyphNotice&) {
    notesWhenTold.push_back(b->Note() ? b->Note() : "");
  };
  // A double click on the icon edits the note.
  DoubleClick(chart_.NoteIconOf(98));
  ASSERT_EQ(notes_.shown.size(), 1u);
  EXPECT_FALSE(notes_.shown[0].preview);
  EXPECT_EQ(notes_.shown[0].text, "old note");
  EXPECT_EQ(notes_.shown[0].parent, &chart_);
  ui::Rect cell;
  chart_.GetCellRect(98, &cell);
  // The note window belongs at the cell's upper right corner, in screen coordinates. Cell 98 is in
  // column 2 and row 12, so its rectangle is {74, 444, 111, 481} and the client point is (110,
  // 455).
  const ui::Point at = chart_.ClientToScreen(ui::Point{cell.right - 1, cell.top + 1 + 10});
  EXPECT_EQ(notes_.shown[0].x, at.x);
  EXPECT_EQ(notes_.shown[0].y, at.y);
  EXPECT_STREQ(b->Note(), "new note");
  const std::vector<apptest::GlyphNotice> told = {
      {WMX_BEFOREGLYPHCHANGE, kChartB, 0},
      {WMX_FONTGLYPHCHANGED, kChartB, reinterpret_cast<intptr_t>(font_.get())}};
  EXPECT_EQ(main_.notices, told);
  EXPECT_EQ(notesWhenTold, (std::vector<std::string>{"old note", "new note"}));
  EXPECT_TRUE(frame_.sent.empty()) << "a note opens no glyph";

  // The right button on the icon only shows it; with Ctrl elsewhere the
  // current glyph's note is edited.
  main_.notices.clear();
  // A preview must leave the note as it is and send no notices, even though the handler has an
  // answer ready.
  RightClick(chart_.NoteIconOf(98));
  ASSERT_EQ(notes_.shown.size(), 2u);
  EXPECT_TRUE(notes_.shown[1].preview);
  EXPECT_STREQ(b->Note(), "new note");
  EXPECT_TRUE(main_.notices.empty());
  // The click lands on cell 100 while cell 65 is current. The note must go to A, which shows that
  // Ctrl works on the current glyph and not on the one under the pointer.
  chart_.setCurrentCell(65);
  notes_.answer = "a note of A";
  RightClick(chart_.PictureOf(100), ui::mk::kControl);
  ASSERT_EQ(notes_.shown.size(), 3u);
  EXPECT_FALSE(notes_.shown[2].preview);
  EXPECT_STREQ(font_->GetGlyph(kChartA)->Note(), "a note of A");

  // Cancelled, or with nothing to show it for: nothing changes, nobody is
  // told.
  main_.notices.clear();
  // Cancelling still shows the window, so the count rises to 4. An index without a glyph must not
  // get as far as a window, so the count then stays there.
  notes_.confirm = false;
  chart_.EditNote(kChartB, false);
  EXPECT_EQ(notes_.shown.size(), 4u);
  for (int32_t g : {-1, 1000})
    chart_.EditNote(g, false);
  EXPECT_EQ(notes_.shown.size(), 4u);
  EXPECT_STREQ(b->Note(), "new note");
  EXPECT_TRUE(main_.notices.empty());
}

TEST_F(FontChartTest, TheProgramsNoteWindowShowsTheNoteWhenNoOtherIsInstalled) {
  // With no handler installed the view falls back to the program's own dialog. TearDown puts the
  // earlier handler back.
  SetGlyphNoteShower(nullptr);
  font_->GetGlyph(kChartB)->SetNote("old");
  CNoteDlg* shown = nullptr;
  std::string text;
  {
    // EditNote does not return until the dialog is closed, so the steps are prepared beforehand
    // and run while it is open. The typed letter is appended to the text and Ctrl+Enter confirms
    // it.
    dialog_host::Script script({[&] {
      shown = dynamic_cast<CNoteDlg*>(ui::Window::GetActive());
      if (!shown) return;
      // The text is copied while the dialog is open. Afterwards the pointer is only compared with
      // null.
      text = shown->text;
      dialog_host::TypeSimple("s");
      dialog_host::PressWith(ui::vk::kControl, ui::vk::kReturn);
    }});
    chart_.EditNote(kChartB, false);
  }
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(text, "old");
  EXPECT_STREQ(font_->GetGlyph(kChartB)->Note(), "olds");
}

TEST_F(FontChartTest, TheViewAnswersItsKindItsFramesFontAndItsCopyFlag) {
  EXPECT_EQ(chart_.Send(WMX_GETWINDOWKIND), CFontChart::kViewWindowKind);
  EXPECT_EQ(chart_.Send(WMX_GETFONT, 0), kChartFontIndex);
  EXPECT_EQ(chart_.Send(WMX_GETFONT, 1), reinterpret_cast<ui::LRESULT>(font_.get()));
  // Query 1002 reads the copy flag, and a number the view does not know, such as 1003, gives 0
  // even while the flag is set.
  EXPECT_EQ(chart_.Send(WMX_QUERY, 1002), 0);
  FontChartPaintAccess::SetCopyFlag(chart_, 1);
  EXPECT_EQ(chart_.Send(WMX_QUERY, 1002), 1);
  EXPECT_EQ(chart_.Send(WMX_QUERY, 1003), 0);
  EXPECT_EQ(chart_.frame(), &frame_);

  chart_.Send(ui::msg::kMouseMove, 0, ui::PointToLParam({10, 10}));
  EXPECT_EQ(main_.Sent(WMX_SETPROMPT),
            (std::vector<ChartSent>{{WMX_SETPROMPT, ui::WPARAM(CFontChart::kPromptText), 0}}));
}

TEST_F(FontChartTest, TheFontGivesTheCellsAndChangedGlyphsLoseTheirPictures) {
  // The number of cells is the last code plus one. It exceeds 256 because the glyphs without a
  // code in the encoding are placed after 255.
  EXPECT_EQ(chart_.cellCount(), font_->last_code + 1);
  EXPECT_GT(chart_.cellCount(), 256);
  GLYPH* a = font_->GetGlyph(kChartA);
  GLYPH* b = font_->GetGlyph(kChartB);
  for (GLYPH* g : {a, b}) {
    g->previewCache.assign(8, 0xFF);
    g->previewWidth = g->previewHeight = 16;
  }
  // This method takes a code, 65 for A, while InvalidateGlyphCells below takes a glyph index.
  // Mixing them up would compile and drop another glyph's picture or none.
  chart_.InvalidateGlyphImage(65);
  EXPECT_TRUE(a->previewCache.empty());
  EXPECT_EQ(a->previewWidth, 0);
  EXPECT_FALSE(b->previewCache.empty());
  chart_.InvalidateGlyphCells(kChartB);
  EXPECT_TRUE(b->previewCache.empty());
  // Numbers below and above the valid range must be ignored by both methods, since neither a code
  // nor an index is checked by the caller here.
  for (int32_t bad : {-5, 1 << 30}) {
    chart_.InvalidateGlyphImage(bad);
    chart_.InvalidateGlyphCells(bad);
  }

  chart_.SetFont(nullptr);
  EXPECT_EQ(chart_.cellCount(), 0);
  EXPECT_EQ(chart_.currentCell(), -1);
  chart_.InvalidateGlyphImage(65);
  EXPECT_EQ(chart_.GetDragKind(5, 5), 0);
}

TEST_F(FontChartTest, TheWheelWithCtrlMovesTheCurrentCell) {
  struct Case {
    const char* name;
    int32_t from;
    int delta;
    int32_t to;
  };
  const int32_t last = chart_.cellCount() - 1;
  const Case cases[] = {
      {"down: forward", 10, -120, 11},
      {"up: backward", 10, 120, 9},
      {"a small turn counts as one", 10, -1, 11},
      {"not before the first cell", 0, 120, 0},
      {"not past the last cell", last, -120, last},
  };
  for (const Case& c : cases) {
    chart_.setCurrentCell(c.from);
    // The turn is in the high word and is read back as a signed number: -120 is stored as 65416. A
    // turn towards the user moves forward, and even -1 counts as a full step.
    chart_.Send(ui::msg::kMouseWheel, ui::MakeWParam(uint16_t(ui::mk::kControl), uint16_t(c.delta)),
                0);
    EXPECT_EQ(chart_.currentCell(), c.to) << c.name;
  }
}

// ---------------------------------------------------------------------------
// The chart as a whole: its window class, its keys and its selection.

class FontChartWholeTest : public FontChartTest {
 protected:
  // A second view is added to the same frame, this time through the chart's own Create and with
  // its own layout. It needs the focus for the key presses to reach it, and the messages from its
  // set-up are cleared once more.
  void SetUp() override {
    FontChartTest::SetUp();
    ASSERT_TRUE(whole_.Create("", ui::Rect{0, 0, 8 * whole_.cellWidth() + 4, 300}, &frame_,
                              ui::ws::kChild | ui::ws::kVisible, 0xE901));
    whole_.SetFont(font_.get());
    whole_.SetFocus();
    uitest::RunUntilIdle();
    main_.sent.clear();
  }
  void TearDown() override {
    // This view is a child of frame_, so it has to go before the base class destroys the frame.
    whole_.Destroy();
    FontChartTest::TearDown();
  }
  // A point in a cell's picture in the chart's own layout (top row 0).
  ui::Point PointOf(int32_t cell) const {
    ui::Rect r;
    whole_.GetCellRect(cell, &r);
    return {r.left + 4, r.bottom - 4};
  }
  CFontChart whole_;
};

TEST_F(FontChartWholeTest, TypingANameThroughTheChart) {
  uitest::KeyDown(ui::vk::kShift);
  uitest::KeyPress('A');
  uitest::KeyUp(ui::vk::kShift);
  uitest::RunUntilIdle();
  // Half a second is short enough for the next letter to continue the typed text. Without Shift
  // the key gives a small c, so the text is "Ac" and the jump goes to Acute.
  uitest::AdvanceClock(500);
  uitest::KeyPress('C');
  uitest::RunUntilIdle();
  EXPECT_EQ(GoneTo(), (std::vector<int32_t>{kChartA, kChartAcute}));
  // An empty code's cell becomes the one selected.
  uitest::AdvanceClock(2000);
  uitest::KeyPress('Z');
  uitest::RunUntilIdle();
  EXPECT_EQ(whole_.currentCell(), 'z');
  EXPECT_TRUE(whole_.IsSelected('z'));
}

TEST_F(FontChartWholeTest, ADoubleClickThroughTheChartSendsTheCellUnderThePointer) {
  ASSERT_GT(whole_.columns(), 0);
  const int32_t cell = whole_.columns() + 2;  // the second row
  // The cell must be empty, so that the number in the message can only be the cell and not a glyph
  // index that happens to match.
  ASSERT_LT(font_->GlyphIndexAtCode(cell), 0);
  const ui::Point p = PointOf(cell);
  // The clock does not move between the two clicks, so the second one counts as a double click.
  uitest::Click(&whole_, p);
  uitest::Click(&whole_, p);
  uitest::RunUntilIdle();
  EXPECT_EQ(frame_.sent, (std::vector<ChartSent>{{WMX_EDITGLYPH, ui::WPARAM(cell), 0}}));
}

TEST_F(FontChartWholeTest, TheRightButtonOpensTheContextMenuOnlyOverASelection) {
  ChartPopups popups;
  const ui::Point p = PointOf(3);
  // Nothing selected: no menu.
  whole_.ResetSelection();
  uitest::MouseDown(&whole_, uitest::Button::kRight, p);
  uitest::MouseUp(&whole_, uitest::Button::kRight, p);
  uitest::RunUntilIdle();
  EXPECT_TRUE(popups.tracked.empty());

  whole_.SelectRange(2, 4);
  uitest::AdvanceClock(1000);  // a press of its own, not a double click
  uitest::MouseDown(&whole_, uitest::Button::kRight, p);
  uitest::MouseUp(&whole_, uitest::Button::kRight, p);
  uitest::RunUntilIdle();
  ASSERT_EQ(popups.tracked.size(), 1u);
  const ui::Point screen = whole_.ClientToScreen(p);
  EXPECT_EQ(popups.tracked[0].menu, popups.contextMenu->GetSubMenu(0));
  EXPECT_EQ(popups.tracked[0].x, screen.x);
  EXPECT_EQ(popups.tracked[0].y, screen.y);
  EXPECT_EQ(popups.tracked[0].owner, &main_) << "the commands go to the main frame";
  EXPECT_EQ(popups.events, std::vector<int>{150}) << "the macros of the font window";

  // Right Ctrl, Right Shift and Alt: the special menu instead, for the
  // frame, when the program has it.
  uitest::KeyDown(ui::vk::kRControl);
  uitest::KeyDown(ui::vk::kRShift);
  uitest::KeyDown(ui::vk::kMenu);
  uitest::RunUntilIdle();
  uitest::AdvanceClock(1000);
  uitest::MouseDown(&whole_, uitest::Button::kRight, p);
  uitest::RunUntilIdle();
  // Resetting the input releases the three keys and the button, which are still down at this
  // point.
  uitest::ResetInput();
  EXPECT_EQ(popups.tracked.size(), 1u);
  // Whether the special menu exists is looked up at run time, so the test holds with or without
  // it. In both cases the ordinary context menu must not have opened a second time.
  const bool special = ui::Menu::Load(CFontChart::kSpecialMenu) != nullptr;
  ASSERT_EQ(popups.framePopups.size(), special ? 1u : 0u);
  if (special) EXPECT_EQ(popups.framePopups[0].owner, &frame_);
}

TEST_F(FontChartWholeTest, TheWheelScrollsOrWithCtrlAndShiftExtendsTheSelection) {
  whole_.SelectRange(10, 10);
  whole_.setCurrentCell(10);
  // Two steps from cell 10 lead to 12. The selection keeps its start at 10 and grows to three
  // cells, where Ctrl alone would have moved it.
  for (int turn = 0; turn < 2; ++turn)
    whole_.Send(ui::msg::kMouseWheel,
                ui::MakeWParam(uint16_t(ui::mk::kControl | ui::mk::kShift), uint16_t(-120)), 0);
  EXPECT_EQ(whole_.currentCell(), 12);
  EXPECT_EQ(whole_.FirstSelected(), 10);
  EXPECT_EQ(whole_.LastSelected(), 12);
  EXPECT_EQ(whole_.SelectedCount(), 3);
  EXPECT_FALSE(main_.Sent(WMX_REFRESHPROPERTIES).empty());
  // Ctrl alone: the new cell alone.
  whole_.Send(ui::msg::kMouseWheel, ui::MakeWParam(uint16_t(ui::mk::kControl), uint16_t(120)), 0);
  EXPECT_EQ(whole_.currentCell(), 11);
  EXPECT_EQ(whole_.SelectedCount(), 1);
  EXPECT_TRUE(whole_.IsSelected(11));

  // Without Ctrl the view scrolls a row, whatever the turn.
  ASSERT_GT(whole_.rows(), whole_.visibleRows());
  whole_.Send(ui::msg::kMouseWheel, ui::MakeWParam(0, uint16_t(-1)), 0);
  EXPECT_EQ(whole_.topRow(), 1);
  whole_.Send(ui::msg::kMouseWheel, ui::MakeWParam(0, uint16_t(360)), 0);
  EXPECT_EQ(whole_.topRow(), 0);
}

TEST_F(FontChartWholeTest, OnlyASelectedCellIsDraggedOut) {
  whole_.SelectRange(2, 2);
  const ui::Point selected = PointOf(2), other = PointOf(5);
  // A selected cell answers with 2 and an unselected one with 0, so a press outside the selection
  // cannot start dragging glyphs out.
  EXPECT_EQ(whole_.GetDragKind(selected.x, selected.y), 2);
  EXPECT_EQ(whole_.GetDragKind(other.x, other.y), 0);
}

}  // namespace
