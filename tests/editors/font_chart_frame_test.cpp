// The font window in a stand-in main frame (an MDI frame that answers the
// fonts of the registry and records what the window tells it): its toolbar
// and bar, the fonts it follows (attaching, closing and renumbering, the
// title), the encoding, range or code page its bar shows and what a save
// keeps of it, the lead bytes of a double-byte code page, opening and making
// glyphs, the commands on the selected cells and the notices it passes on.
#include "editors/font_chart_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "editors/font_window_host.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/strings.h"
#include "platform/application.h"
#include "platform/command.h"
#include "platform/control_bar.h"
#include "platform/controls_bars.h"
#include "platform/controls_lists.h"
#include "platform/docking.h"
#include "platform/mdi.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "views/draw_resources.h"

namespace font_chart_frame_test {

using fontwindowtest::AddGlyph;
using fontwindowtest::FontWindowHost;
using fontwindowtest::LetterFont;
using Sent = editorstest::SentMessage;

// A code page with its name; no codes mapped.
std::unique_ptr<CODEPAGE> NamedPage(const std::string& name) {
  // A name longer than the page's name array is cut to fit, since snprintf writes at most that
  // many bytes and ends the text with a zero.
  auto page = std::make_unique<CODEPAGE>();
  std::snprintf(page->name, sizeof page->name, "%s", name.c_str());
  return page;
}

// The loaders append to the program's global lists, and a slot number in these tests is a position
// in such a list. So the order of the calls in a test decides which number means which encoding,
// page or range, and the calls come before the window is opened.
class FontChartFrame : public fontwindowtest::FontWindowFixture {
 protected:
  // The order of the files matters: with the font's own encoding at item 0 they become items 1 to
  // 4 of the combo box, so symbol.enc is item 4 although its id is 7. A failed load returns from
  // this helper and not from the test that called it.
  static void ListEncodings() {
    for (const char* file :
         {"standard.enc", "standard_composites.enc", "isolatin1.enc", "symbol.enc"})
      ASSERT_EQ(
          g_EncodingList.AddFile((std::string(SERIVOX_DATA_DIR) + "encoding/" + file).c_str()), 1)
          << file;
  }
  // The page joins the list after it has loaded, so a file that fails takes up no slot and the
  // numbers of later pages would shift down by one.
  static void LoadPage(const char* file) {
    auto page = std::make_unique<CODEPAGE>();
    ASSERT_EQ(page->Load((std::string(SERIVOX_DATA_DIR) + "codepage/" + file).c_str()), 1) << file;
    g_CodepageList.push_back(std::move(page));
  }
  static void AddRange(int32_t first, int32_t last, const char* name) {
    UNICODERANGE range(first, last, name);
    g_UnicodeRanges.Append(&range, 1);
  }
  // Reading the items in list order lets one comparison check their texts, their order and their
  // number together.
  static std::vector<std::string> Items(ui::ComboBox* combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo->GetCount(); ++i)
      items.push_back(combo->GetLBText(i));
    return items;
  }
};

// ---------------------------------------------------------------------------
// The window

TEST_F(FontChartFrame, TheToolbarCarriesTheBarInPlaceOfItsThirdButton) {
  const int32_t index = AddFont(LetterFont("Letters"));
  FCHART* window = Open(index);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Send(WMX_GETWINDOWKIND), FCHART::kFontWindowKind);
  EXPECT_NE(window->Send(ui::msg::kGetIcon, ui::icon::kSmall), 0);
  ASSERT_EQ(window->view().id(), FCHART::kViewId);
  EXPECT_EQ(window->view().GetParent(), window);

  ui::ToolBar* bar = window->toolBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->id(), FCHART::kToolBarId);
  EXPECT_EQ(bar->GetText(), "Font Window");
  EXPECT_EQ(ui::GetDockBar(window, ui::idw::kDockBarTop), bar->dockBar());
  ui::ToolBarCtrl* buttons = bar->GetToolBarCtrl();
  // The count includes the separator that holds the bar's place. Buttons are numbered from zero
  // here, so the third one is number 2.
  ASSERT_EQ(buttons->GetButtonCount(), 9);
  ui::ToolBarButton slot;
  ASSERT_TRUE(buttons->GetButton(2, &slot));
  EXPECT_NE(slot.style & ui::btns::kSep, 0);
  ui::Rect place;
  ASSERT_TRUE(buttons->GetItemRect(2, &place));
  CFontChartLocalDlg& dialog = window->bar();
  EXPECT_EQ(dialog.GetParent(), buttons);
  // The bar is a child of the button control and lies over the separator, which must start at the
  // same left edge and be exactly as wide. A narrower separator would let the bar cover the mode
  // buttons behind it.
  EXPECT_EQ(dialog.GetRectInParent().left, place.left);
  EXPECT_EQ(dialog.GetRectInParent().top, 0);
  EXPECT_EQ(place.Width(), dialog.GetWindowRect().Width());
  // The mode buttons come after it.
  ui::Rect names;
  // GetRect finds a button by its command, while GetItemRect above takes its position. Equal edges
  // mean that the buttons continue directly after the bar, with no gap.
  ASSERT_TRUE(buttons->GetRect(33208, &names));
  EXPECT_EQ(names.left, place.right);
  ASSERT_NE(dialog.captionCombo(), nullptr);
  EXPECT_EQ(Items(dialog.captionCombo()),
            (std::vector<std::string>{"Name", "Unicode", "Index", "Width", "Decimal", "Hex",
                                      "Octal", "ANSI", "Macro"}));

  // The view takes what the toolbar leaves, and the keys.
  const ui::Rect client = window->GetClientRect();
  // The toolbar docks in a dock bar of the font window itself, not of the main frame, so the
  // view's top edge is measured against that dock bar's bottom within the same parent.
  const ui::Rect view = window->view().GetRectInParent();
  EXPECT_EQ(view.top, ui::GetDockBar(window, ui::idw::kDockBarTop)->GetRectInParent().bottom);
  EXPECT_EQ(view.right, client.right);
  EXPECT_EQ(view.bottom, client.bottom);
  EXPECT_EQ(ui::Window::GetFocus(), &window->view());
}

TEST_F(FontChartFrame, AMaximisedWindowKeepsAStripAlongItsRightAndBottom) {
  const int32_t index = AddFont(LetterFont("Letters"));
  // The second argument opens the window maximised, which the assertion after it confirms before
  // the strip is measured.
  FCHART* window = Open(index, true);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->isMaximizedInClient());
  const ui::Rect client = window->GetClientRect();
  ui::Rect view = window->view().GetRectInParent();
  EXPECT_EQ(view.right, client.right - 2);
  EXPECT_EQ(view.bottom, client.bottom - 2);
  // Restoring has to lay out the view again: the two pixels kept free at the right and bottom
  // belong to the maximised state and must be given back.
  window->MDIRestore();
  view = window->view().GetRectInParent();
  EXPECT_EQ(view.right, window->GetClientRect().right);
  EXPECT_EQ(view.bottom, window->GetClientRect().bottom);
}

TEST_F(FontChartFrame, TheTitleNamesTheFontAndItsFile) {
  // The name in the title is the full name, or the font name when that is empty, or Untitled when
  // both are. The path follows in brackets and is left out, brackets included, when it is empty.
  struct Case {
    const char* fullName;
    const char* fontName;
    const char* path;
    const char* title;
  };
  const Case cases[] = {
      {"Sans Book", "Sans-Book", "/fonts/sans.vfb", "Font - Sans Book [/fonts/sans.vfb]"},
      {"", "Sans-Book", "", "Font - Sans-Book"},
      {"", "", "/fonts/x.pfb", "Font - Untitled [/fonts/x.pfb]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    auto font = LetterFont(c.fullName);
    // The font name and path are set before the font is added and its window opened, because the
    // title is read straight after opening with no further notice sent.
    SetString(&font->info.font_name, c.fontName);
    SetString(&font->file_name, c.path);
    FCHART* window = Open(AddFont(std::move(font)));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetText(), c.title);
  }
  // A renamed font shows its new name once the window hears of the change;
  // a window without a font is only "Font".
  FCHART* window = Open(0);
  // Font 0 is the one from the first case, as the cases were added in order, so the new title
  // still carries /fonts/sans.vfb. The name is changed in the registry's font directly, which by
  // itself sends nothing to the window.
  SetString(&g_FontRegistry.GetFont(0)->info.full_name, "Sans Medium");
  window->Send(WMX_UPDATEFONT, 0, 0);
  EXPECT_EQ(window->GetText(), "Font - Sans Medium [/fonts/sans.vfb]");
  // An index of -1 means no font. The cast makes it the largest unsigned value, which the window
  // has to read back as a negative index.
  window->Send(WMX_SETFONT, ui::WPARAM(-1));
  EXPECT_EQ(window->GetText(), "Font");
}

// ---------------------------------------------------------------------------
// Fonts coming and going

TEST_F(FontChartFrame, ClosingAFontDetachesItsWindowAndRenumbersTheLaterOnes) {
  for (const char* name : {"Zero", "One", "Two", "Three"})
    AddFont(LetterFont(name));
  // Entry 0 stays empty so that window i shows font i and the indexes below can be read as font
  // numbers.
  FCHART* windows[4] = {nullptr, Open(1), Open(2), Open(3)};
  for (int i = 1; i <= 3; ++i) {
    ASSERT_NE(windows[i], nullptr);
    ASSERT_EQ(windows[i]->fontIndex(), i);
  }
  // The pointers are kept from before the notice, because afterwards the index of the third window
  // changes while its font must not.
  FONT* first = g_FontRegistry.GetFont(1);
  FONT* third = g_FontRegistry.GetFont(3);
  host_.sent.clear();

  // The reply is 1 from the window that showed the closed font and 0 from the others. With font 2
  // closed, index 1 lies below it and stays, index 2 becomes -1 and index 3 becomes 2.
  EXPECT_EQ(windows[1]->Send(WMX_CLOSEFONT, 2), 0);
  EXPECT_EQ(windows[2]->Send(WMX_CLOSEFONT, 2), 1);
  EXPECT_EQ(windows[3]->Send(WMX_CLOSEFONT, 2), 0);
  EXPECT_EQ(windows[1]->fontIndex(), 1);
  EXPECT_EQ(windows[1]->font(), first);
  EXPECT_EQ(windows[2]->fontIndex(), -1);
  EXPECT_EQ(windows[2]->font(), nullptr);
  // With 0 as its parameter this message answers with the font's index, with 1 it answers with the
  // pointer to the font. Both this query and the one for the glyph give -1 once the window is
  // detached.
  EXPECT_EQ(windows[2]->Send(WMX_GETFONT, 0), -1);
  EXPECT_EQ(windows[2]->Send(WMX_GETGLYPH), -1);
  EXPECT_EQ(windows[3]->fontIndex(), 2);
  // The test sends the notice without taking the font out of the registry, so slot 2 there still
  // holds the font named Two. The window therefore has to lower its index and keep its pointer;
  // looking the font up again under the new index would give the wrong one here.
  EXPECT_EQ(windows[3]->font(), third);
  // Three windows heard the notice, but it leads to a single refresh of the properties.
  EXPECT_EQ(host_.Received(WMX_REFRESHPROPERTIES).size(), 1u);
  // The window left without its font goes; the others stay.
  ui::testing::RunUntilIdle();
  // The detached window is not destroyed while it answers the notice, so the children are counted
  // after the queue has run. Its pointer is stale by then and is merely compared, never followed.
  const std::vector<ui::MDIChildWindow*> left = host_.client()->MDIChildren();
  EXPECT_EQ(left.size(), 2u);
  EXPECT_EQ(std::count(left.begin(), left.end(), windows[2]), 0);

  // All fonts closed: every window lets go of its font.
  EXPECT_EQ(windows[1]->Send(WMX_CLOSEFONT, ui::WPARAM(-1)), 1);
  EXPECT_EQ(windows[1]->fontIndex(), -1);
}

TEST_F(FontChartFrame, TheCloseBoxClosesTheWindowOnlyWhenTheFontClosed) {
  const int32_t index = AddFont(LetterFont("Letters"));
  FCHART* window = Open(index);
  ASSERT_NE(window, nullptr);
  // The user cancels at the save prompt: the window stays.
  host_.answer = 0;
  // The window does not close itself at once: it sends the frame its font's index and goes by the
  // answer, 0 to stay and 1 to close.
  window->Send(ui::msg::kClose);
  ASSERT_EQ(host_.Received(WMX_CLOSEFONT), (std::vector<Sent>{{WMX_CLOSEFONT, 0, 0}}));
  ASSERT_TRUE(ui::IsWindow(window));
  host_.answer = 1;
  // The window is gone by the time Send returns, so the check needs no run of the message queue.
  window->Send(ui::msg::kClose);
  EXPECT_FALSE(ui::IsWindow(window));
  // The last document window told the frame it went.
  EXPECT_EQ(host_.Received(WMX_CHILDACTIVATED).back(), (Sent{WMX_CHILDACTIVATED, 1, 0}));
}

TEST_F(FontChartFrame, AWindowAttachesToTheFontItIsToldUnderThatFontsIndex) {
  AddFont(LetterFont("Zero"));
  AddFont(LetterFont("One"));
  // The registry's current font is set to a different one than the window will be told, so a
  // window that took the current font instead of the index in the message would end up with font
  // 1.
  g_FontRegistry.current = 1;
  FCHART* window = Open(1);
  ASSERT_NE(window, nullptr);
  // Told font 0 while font 1 is the current one.
  window->Send(WMX_SETFONT, 0);
  EXPECT_EQ(window->fontIndex(), 0);
  EXPECT_EQ(window->font(), g_FontRegistry.GetFont(0));
  // The parameter 1 asks for the font itself, so the answer is compared as a pointer and not as an
  // index.
  EXPECT_EQ(window->Send(WMX_GETFONT, 1), reinterpret_cast<ui::LRESULT>(g_FontRegistry.GetFont(0)));
  // Closing font 1 leaves it alone; closing font 0 detaches it.
  EXPECT_EQ(window->Send(WMX_CLOSEFONT, 1), 0);
  EXPECT_EQ(window->fontIndex(), 0);
  EXPECT_EQ(window->Send(WMX_CLOSEFONT, 0), 1);
}

// ---------------------------------------------------------------------------
// The encoding combo box

TEST_F(FontChartFrame, EachEncodingIdSelectsItsItemAndTheSecondStandsForTheFirst) {
  ListEncodings();
  // The list: Standard (1), Standard with composites (2), ISO Latin 1 (3),
  // Symbol (7); item 0 is the font's own.
  const std::pair<int32_t, int> cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {7, 4}, {42, 0}};
  // Each pair is an encoding id and the item expected for it. Id 7 gives item 4 because items
  // follow the list and not the ids; id 2 gives item 1 although it has an item of its own; id 42
  // is in none of the files and falls back to item 0.
  for (auto [id, item] : cases) {
    SCOPED_TRACE(id);
    FCHART* window = Open(AddFont(LetterFont("Letters", id)));
    ASSERT_NE(window, nullptr);
    ui::ComboBox* combo = window->bar().encodingCombo();
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->IsEnabled());
    EXPECT_EQ(Items(combo),
              (std::vector<std::string>{"Imported", "Standard", "Standard with composites",
                                        "ISO Latin 1", "Symbol"}));
    EXPECT_EQ(combo->GetCurSel(), item);
  }
}

TEST_F(FontChartFrame, ChoosingAnEncodingRemapsTheFontAndTellsTheFrame) {
  ListEncodings();
  const int32_t index = AddFont(LetterFont("Letters", 1));
  FCHART* window = Open(index);
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  host_.sent.clear();
  // Item 4 is Symbol, whose id is 7, so the font must store the id of the chosen encoding and not
  // the number of its item.
  Choose(window, CFontChartLocalDlg::kEncodingCombo, 4);
  EXPECT_EQ(font->encoding_id, 7);
  // The 4 in the message is not the chosen item: picking item 1 among the lead bytes in a later
  // test sends the same 4.
  EXPECT_EQ(host_.Received(WMX_UPDATEFONT),
            (std::vector<Sent>{{WMX_UPDATEFONT, ui::WPARAM(index), 4}}));
  // Choosing in the combo box would otherwise leave the focus there, and the next key would change
  // the encoding instead of reaching the chart.
  EXPECT_EQ(ui::Window::GetFocus(), &window->view());
  // Interface command 24 shows the font's own encoding in the Names mode.
  window->Send(WMX_UICOMMAND, 24, ui::LPARAM(index));
  // The combo box stood at item 4 before the command, so item 0 shows that the command moved it.
  EXPECT_EQ(window->bar().encodingCombo()->GetCurSel(), 0);
  // Enter and Esc in the bar leave it be.
  window->bar().Send(ui::msg::kCommand, ui::MakeWParam(ui::dlgid::kOk, 0), 0);
  window->bar().Send(ui::msg::kCommand, ui::MakeWParam(ui::dlgid::kCancel, 0), 0);
  // Ending on these two commands is what a dialog ordinarily does, and for the bar it would leave
  // an empty place in the toolbar.
  EXPECT_TRUE(window->bar().IsVisible());
}

TEST_F(FontChartFrame, WhatASaveKeepsIsTheSlotTheBarShowsForTheWindowsOwnFont) {
  // The loading order fixes the slots used below: cp1252 is page 0 and cp932 page 1, Basic Latin
  // is range 0 and Greek range 2.
  ListEncodings();
  LoadPage("cp1252.cpg");
  LoadPage("cp932.cpg");
  AddRange(0x0000, 0x007F, "Basic Latin");
  AddRange(0x0080, 0x00FF, "Latin-1 Supplement");
  AddRange(0x0370, 0x03FF, "Greek");
  const int32_t names = AddFont(LetterFont("Names", 3));
  auto ranges = LetterFont("Ranges");
  // The remembered range and the mapped one differ on purpose: slot 2 is Greek, while the code map
  // is built for 0 to 0x7F. Finding range_first at 0x0370 after opening proves that the window
  // mapped the font anew from its chart_page.
  ranges->chart_page = 2;
  ranges->BuildUnicodeCodeMap(0, 0x7F, nullptr);
  const int32_t rangeIndex = AddFont(std::move(ranges));
  auto pages = LetterFont("Pages");
  // Here too the remembered page is slot 1 while the code map comes from page 0, so the selection
  // can come out as 1 only by way of chart_page.
  pages->chart_page = 1;  // cp932
  pages->BuildUnicodeCodeMap(0, 255, CodeTableValues(GetCodepageTable(0, 0)));
  const int32_t pageIndex = AddFont(std::move(pages));

  FCHART* namesWindow = Open(names);
  FCHART* rangesWindow = Open(rangeIndex);
  FCHART* pagesWindow = Open(pageIndex);
  ASSERT_TRUE(namesWindow && rangesWindow && pagesWindow);
  // Attached, the windows show and map what the font remembered.
  EXPECT_EQ(rangesWindow->font()->range_first, 0x0370);
  EXPECT_EQ(rangesWindow->bar().encodingCombo()->GetCurSel(), 2);
  EXPECT_EQ(pagesWindow->bar().encodingCombo()->GetCurSel(), 1);
  EXPECT_EQ(Items(rangesWindow->bar().encodingCombo()),
            (std::vector<std::string>{"Basic Latin", "Latin-1 Supplement", "Greek"}));

  // The slot is given when the font asked about is the window's own and is -1 for any other index.
  // For the first font the 3 is both the encoding's id and its item in the list.
  struct Case {
    FCHART* window;
    int32_t asked;
    ui::LRESULT slot;
  };
  const Case cases[] = {
      {namesWindow, names, 3},   {namesWindow, rangeIndex, -1}, {rangesWindow, rangeIndex, 2},
      {rangesWindow, names, -1}, {pagesWindow, pageIndex, 1},   {pagesWindow, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(c.window->Send(WMX_QUERY, 1003, ui::LPARAM(c.asked)), c.slot);
  }
  // Without a font there is nothing to keep.
  pagesWindow->Send(WMX_SETFONT, ui::WPARAM(-1));
  // The index asked about and the window's own are now both -1, so comparing them is not enough:
  // the window must also have a font before it names a slot.
  EXPECT_EQ(pagesWindow->Send(WMX_QUERY, 1003, ui::LPARAM(-1)), -1);
  EXPECT_FALSE(pagesWindow->bar().encodingCombo()->IsEnabled());
}

TEST_F(FontChartFrame, ADoubleByteCodePageShowsItsLeadBytesAndASingleByteOneHidesThem) {
  LoadPage("cp1252.cpg");
  LoadPage("cp932.cpg");
  auto font = LetterFont("Pages");
  // The code map is built from a page's table, which puts the font in the code page mode, so the
  // combo box lists the loaded pages.
  font->BuildUnicodeCodeMap(0, 255, CodeTableValues(GetCodepageTable(0, 0)));
  const int32_t index = AddFont(std::move(font));
  FCHART* window = Open(index);
  ASSERT_NE(window, nullptr);
  CFontChartLocalDlg& bar = window->bar();
  ui::ComboBox* pages = bar.encodingCombo();
  ui::ComboBox* leads = bar.leadByteCombo();
  ASSERT_TRUE(pages && leads);
  EXPECT_EQ(Items(pages).size(), 2u);
  EXPECT_FALSE(leads->IsVisible());
  // While the lead bytes are hidden the page list reaches over their place as far as their right
  // edge. The width is kept to compare with after the switch back.
  const int32_t wide = pages->GetRectInParent().right;
  EXPECT_EQ(wide, leads->GetRectInParent().right);

  Choose(window, CFontChartLocalDlg::kEncodingCombo, 1);
  ASSERT_TRUE(leads->IsVisible());
  // Once the lead bytes show, the page list must shrink to leave them room, with a gap of three
  // pixels between the two.
  EXPECT_EQ(pages->GetRectInParent().right, leads->GetRectInParent().left - 3);
  // Item 00 stands first for the single-byte codes, and the lead bytes follow in hexadecimal. The
  // item data holds the byte itself, because an item's position says nothing of its value: item 1
  // is 0x81.
  const std::vector<std::string> items = Items(leads);
  ASSERT_GT(items.size(), 2u);
  EXPECT_EQ(items[0], "00");
  EXPECT_EQ(items[1], "81");
  EXPECT_EQ(leads->GetItemData(1), 0x81u);
  EXPECT_EQ(leads->GetCurSel(), 0);
  // Code 0x81 of Shift-JIS leads the two-byte codes: the chart shows its
  // table.
  host_.sent.clear();
  Choose(window, CFontChartLocalDlg::kLeadByteCombo, 1);
  EXPECT_EQ(window->leadByte(), 0x81);
  // Lead byte 0x81 and code 0x40 together make 0x8140, the ideographic space U+3000 in Shift-JIS.
  EXPECT_EQ(window->font()->ChartCodeToUnicode(0x40), 0x3000);
  EXPECT_EQ(host_.Received(WMX_UPDATEFONT), (std::vector<Sent>{{WMX_UPDATEFONT, 0, 4}}));

  // Back to the single-byte page: the combo goes and the list widens again.
  Choose(window, CFontChartLocalDlg::kEncodingCombo, 0);
  EXPECT_FALSE(leads->IsVisible());
  EXPECT_EQ(pages->GetRectInParent().right, wide);
  // In code page 1252 the code 0x80 is the euro sign, U+20AC, so the map comes from the
  // single-byte page again and the lead byte no longer counts.
  EXPECT_EQ(window->font()->ChartCodeToUnicode(0x80), 0x20AC);
}

TEST_F(FontChartFrame, TheCodePageListHoldsTheFirst256NamedPages) {
  // An unnamed page first, then 300 named ones; two names carry tabs.
  g_CodepageList.push_back(std::make_unique<CODEPAGE>());
  // The unnamed page takes position 0 in the list, so the named ones start at 1 and each item of
  // the combo box stands for the page one position further on.
  g_CodepageList.push_back(NamedPage("MS\t1252"));
  g_CodepageList.push_back(NamedPage("\tOEM"));
  for (int i = 2; i < 300; ++i)
    g_CodepageList.push_back(NamedPage("Page " + std::to_string(i)));
  auto font = LetterFont("Pages");
  // The pages of this test hold no codes, so the font's map is built from a built-in table
  // instead.
  font->BuildUnicodeCodeMap(0, 255, CodeTableValues(GetBuiltinCodepageTable(0)));
  FCHART* window = Open(AddFont(std::move(font)));
  ASSERT_NE(window, nullptr);
  // Of the 300 named pages 256 fit and the last 44 are left out. Item 255 is the page at position
  // 256, which is Page 255, since Page 2 went in at position 3.
  EXPECT_EQ(window->codepageCount(), FCHART::kMaxCodepages);
  EXPECT_EQ(window->codepageAt(0), 1);
  EXPECT_EQ(window->codepageAt(255), 256);
  // An item number outside the list gives -1 at either end, so a caller need not check it against
  // the count first.
  for (int outside : {-1, 256, 1 << 20})
    EXPECT_EQ(window->codepageAt(outside), -1) << outside;
  const std::vector<std::string> items = Items(window->bar().encodingCombo());
  ASSERT_EQ(items.size(), 256u);
  // A tab inside a name turns into four spaces, and a leading one is dropped altogether.
  EXPECT_EQ(items[0], "MS    1252");
  EXPECT_EQ(items[1], "OEM");
  EXPECT_EQ(items[255], "Page 255");
}

TEST_F(FontChartFrame, AttachedInAUnicodeModeTheCaptionsTurnToUnicodeWhenAsked) {
  AddRange(0x0000, 0x007F, "Basic Latin");
  for (int autoUnicode : {0, 1}) {
    SCOPED_TRACE(autoUnicode);
    // The option is set before the window opens, because it takes effect as the window attaches to
    // its font.
    g_Options->ChartAutoUnicode = autoUnicode;
    auto font = LetterFont("Ranges");
    font->chart_page = 0;
    font->BuildUnicodeCodeMap(0, 0x7F, nullptr);
    FCHART* window = Open(AddFont(std::move(font)));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->view().captionMode(),
              autoUnicode ? CFontChart::kCaptionUnicode : CFontChart::kCaptionName);
    // Name is item 0 and Unicode item 1 of this list, so the option's value doubles as the
    // expected item. With the option off nothing was replaced, and the remembered caption stays at
    // -1.
    EXPECT_EQ(window->bar().captionCombo()->GetCurSel(), autoUnicode);
    // The caption the mode had before is remembered (Name is not the
    // default of the Unicode ranges mode).
    EXPECT_EQ(window->rememberedCaption(1), autoUnicode ? CFontChart::kCaptionName : -1);
  }
}

// ---------------------------------------------------------------------------
// Glyphs

TEST_F(FontChartFrame, OpeningAnEmptyCellMakesItsGlyphThereAndOpensNothing) {
  const int32_t index = AddFont(LetterFont("Letters"));
  FCHART* window = Open(index);
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  const int32_t before = font->GlyphCount();
  host_.sent.clear();

  // A cell with a glyph: the main frame opens it.
  window->Send(WMX_EDITGLYPH, 'C');
  // The view's cell is a character code, while the main frame is told the index of the glyph, so
  // the window must translate 'C' before it passes the message on.
  EXPECT_EQ(host_.Received(WMX_EDITGLYPH),
            (std::vector<Sent>{
                {WMX_EDITGLYPH, ui::WPARAM(font->GlyphIndexAtCode('C')), ui::LPARAM(index)}}));
  EXPECT_EQ(font->GlyphCount(), before);

  // An empty cell: the glyph is made in it, and not opened.
  host_.sent.clear();
  // A negative index means that the code has no glyph. This is checked first because the rest
  // would prove nothing if the font already had an F.
  ASSERT_LT(font->GlyphIndexAtCode('F'), 0);
  window->Send(WMX_EDITGLYPH, 'F');
  EXPECT_EQ(font->GlyphCount(), before + 1);
  // The new glyph is appended, so its index is the former count and the indexes of the existing
  // glyphs do not move.
  EXPECT_EQ(font->GlyphIndexAtCode('F'), before);
  EXPECT_TRUE(host_.Received(WMX_EDITGLYPH).empty());
  EXPECT_TRUE(host_.Received(WMX_OPENGLYPHWINDOW).empty());
  EXPECT_FALSE(host_.Received(WMX_REFRESHPROPERTIES).empty());
  // Making the glyph can change the last mapped code, so the chart has to take its number of cells
  // from the font again.
  EXPECT_EQ(window->view().cellCount(), font->last_code + 1);

  // Cells the chart does not have make nothing.
  for (ui::WPARAM cell : {ui::WPARAM(-1), ui::WPARAM(1 << 20)})
    window->Send(WMX_EDITGLYPH, cell);
  EXPECT_EQ(font->GlyphCount(), before + 1);
}

TEST_F(FontChartFrame, CreateGlyphsFillsTheEmptySelectedCellsAndDeselectKeepsTheCurrentOne) {
  FCHART* window = Open(AddFont(LetterFont("Letters")));
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  CFontChart& view = window->view();
  // 'D' and 'E' hold glyphs, 'F' and 'G' none.
  view.SelectRange('D', 'G');
  ASSERT_EQ(view.SelectedCount(), 4);
  EXPECT_TRUE(Enabled(window, 33296));
  EXPECT_TRUE(Enabled(window, 32895));
  EXPECT_TRUE(Enabled(window, 33510));
  const int32_t before = font->GlyphCount();
  ui::RouteCommand(window, 33296);
  // Two of the four selected cells were empty, so two glyphs are added and those at D and E are
  // not made again.
  EXPECT_EQ(font->GlyphCount(), before + 2);
  EXPECT_GE(font->GlyphIndexAtCode('F'), 0);
  EXPECT_GE(font->GlyphIndexAtCode('G'), 0);
  // The selection is unchanged but has no empty cell left, which is what the command depends on.
  EXPECT_FALSE(Enabled(window, 33296));

  // The current cell is moved into the middle of the selection, so that the cell that remains is
  // chosen for being current and not for being the first or last.
  view.setCurrentCell('E');
  ui::RouteCommand(window, 32810);
  EXPECT_EQ(view.SelectedCount(), 1);
  EXPECT_TRUE(view.IsSelected('E'));
  // Add Note needs a glyph at the current cell.
  EXPECT_TRUE(Enabled(window, 33264));
  view.setCurrentCell('Z');
  EXPECT_FALSE(Enabled(window, 33264));
}

TEST_F(FontChartFrame, GlyphNoticesOfOtherFontsLeaveTheCachedPicturesAlone) {
  const int32_t index = AddFont(LetterFont("Letters"));
  AddFont(LetterFont("Other"));
  FCHART* window = Open(index);
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  GLYPH* a = font->GetGlyphByCode('A');
  // The contents are made up, as the test asks merely whether the picture is still there.
  a->previewCache.assign(8, 0xFF);
  a->previewWidth = a->previewHeight = 16;
  // The notice carries its font as a pointer, which the window must compare with its own before it
  // drops any picture. The glyph index -1 in the second notice reaches A although it names no
  // single glyph.
  window->Send(WMX_FONTGLYPHCHANGED, ui::WPARAM(-1),
               reinterpret_cast<ui::LPARAM>(g_FontRegistry.GetFont(1)));
  EXPECT_FALSE(a->previewCache.empty());
  window->Send(WMX_FONTGLYPHCHANGED, ui::WPARAM(-1), reinterpret_cast<ui::LPARAM>(font));
  EXPECT_TRUE(a->previewCache.empty());
  EXPECT_EQ(a->previewWidth, 0);
}

TEST_F(FontChartFrame, RemovedAndRenumberedGlyphsAreToldToTheFrame) {
  const int32_t index = AddFont(LetterFont("Letters"));
  FCHART* window = Open(index);
  ASSERT_NE(window, nullptr);
  FONT* font = window->font();
  const auto fontParam = reinterpret_cast<ui::LPARAM>(font);
  // The table holds a new index for each old one, as if glyph 1 had been removed: its entry is -1
  // and the later ones are one lower. Its address travels inside the message, so the table must
  // outlive the call.
  int32_t table[5] = {0, -1, 1, 2, 3};
  const intptr_t tableParam = reinterpret_cast<intptr_t>(table);
  struct Case {
    int kind;
    intptr_t parameter;
    std::vector<Sent> told;
  };
  // The frame hears of the particular change first and is then asked to refresh the properties. A
  // moved glyph leads to no message at all.
  const Case cases[] = {
      {FONT::kGlyphRemoved, 3, {{WMX_GLYPHDELETED, 3, fontParam}, {WMX_REFRESHPROPERTIES, 1, 0}}},
      {FONT::kGlyphsRemapped,
       tableParam,
       {{WMX_GLYPHSREMAPPED, ui::WPARAM(tableParam), fontParam}, {WMX_REFRESHPROPERTIES, 1, 0}}},
      {FONT::kGlyphMoved, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    host_.sent.clear();
    EXPECT_EQ(window->OnFontChange(c.kind, font, c.parameter), 0);
    // Comparing the whole record, not one kind of message, also shows that nothing else was sent
    // and that the order holds.
    EXPECT_EQ(host_.sent, c.told);
  }
}

TEST_F(FontChartFrame, TheWindowsPromptReplacesTheIdleOne) {
  FCHART* window = Open(AddFont(LetterFont("Letters")));
  ASSERT_NE(window, nullptr);
  host_.sent.clear();
  // The record was cleared after opening, so the prompt found below was sent in answer to this
  // message.
  EXPECT_EQ(window->Send(WMX_INPUTDONE), 0);
  EXPECT_EQ(host_.Received(WMX_SETPROMPT), (std::vector<Sent>{{WMX_SETPROMPT, 61326, 0}}));
  for (uint32_t query : {WMX_GETVIEWSTATE, WMX_GETBLEND})
    EXPECT_EQ(window->Send(query), 0);
}

}  // namespace font_chart_frame_test
