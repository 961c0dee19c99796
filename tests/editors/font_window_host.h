// The font window in a stand-in main frame, shared by the tests of the
// window and its commands: the frame answers the registry's fonts, keeps
// undo points as the program's frame does, answers whether a font is still
// open, and records what the windows tell it; small letter fonts; a fixture
// that opens windows on registry fonts and cleans the registry up after.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "editors/font_chart_frame.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/strings.h"
#include "platform/application.h"
#include "platform/command.h"
#include "platform/controls_lists.h"
#include "platform/mdi.h"
#include "platform/message_box.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "views/draw_resources.h"

namespace fontwindowtest {

using Sent = editorstest::SentMessage;

// The main frame: the registry's fonts by index; undo points of the current
// registry font kept as the program's frame keeps them; query 10 answered
// from the registry by font serial; a record of the notices and requests the
// windows send.
class FontWindowHost : public editorstest::RecordingFontsFrame {
 public:
  // What the notices and requests are answered (WMX_CLOSEFONT: nonzero lets
  // the window close).
  ui::LRESULT answer = 0;
  // The other queries (code, argument); 0 when unset.
  std::function<ui::LRESULT(uint32_t, ui::LPARAM)> queryAnswer;

 protected:
  bool Records(uint32_t message) const override {
    switch (message) {
      case WMX_QUERY:
      case WMX_CLOSEFONT:
      case WMX_EDITGLYPH:
      case WMX_OPENGLYPHWINDOW:
      case WMX_SETPROMPT:
      case WMX_REFRESHPROPERTIES:
      case WMX_UPDATEFONT:
      case WMX_CHILDACTIVATED:
      case WMX_FONTGLYPHCHANGED:
      case WMX_GLYPHCHANGED:
      case WMX_GLYPHINFOCHANGED:
      case WMX_GLYPHMARKCHANGED:
      case WMX_GLYPHDELETED:
      case WMX_GLYPHSREMAPPED:
      case WMX_REQUEST:
      case WMX_UICOMMAND:
      case WMX_RUNMACRO:
        return true;
      default:
        return false;
    }
  }
  ui::LRESULT Answer(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_SETPROMPT) return 0;
    if (message != WMX_QUERY) return answer;
    if (wParam == 10) {
      for (int32_t i = 0; i < g_FontRegistry.Count(); ++i)
        if (FONT* f = g_FontRegistry.GetFont(i); f && f->serial == int32_t(lParam)) return 1;
      return 0;
    }
    return queryAnswer ? queryAnswer(uint32_t(wParam), lParam) : 0;
  }
};

// A glyph of one master, half an em wide (no Unicode value for 0).
inline GLYPH* AddGlyph(FONT& font, const char* name, uint16_t unicode) {
  auto* glyph = new GLYPH(1);
  glyph->SetName(name);
  glyph->SetWidth(0, 500);
  if (unicode != 0) glyph->AddUnicode(unicode);
  font.glyphs.Append(&glyph, 1);
  return glyph;
}

// "A" to "E" (glyphs 0 to 4) at their codes in the Names mode under an
// encoding of their own, numbered `id`.
inline std::unique_ptr<FONT> LetterFont(const char* fullName, int32_t id = 1) {
  auto font = std::make_unique<FONT>(0);
  SetString(&font->info.full_name, fullName);
  font->encoding = std::make_unique<ENCODING>();
  for (char c = 'A'; c <= 'E'; ++c) {
    const char name[2] = {c, 0};
    font->encoding->SetName(uint8_t(c), name);
    AddGlyph(*font, name, uint16_t(c));
  }
  font->encoding->FillEmptySlots();
  font->encoding_id = id;
  font->chart_mode = FONT::kNamesMode;
  font->BuildNamesCodeMap();
  return font;
}

// Opens font windows on registry fonts inside the stand-in main frame. The
// registry, the encoding and code-page lists, the Unicode ranges and the
// options are as they were after each test.
class FontWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    saved_ = *g_Options;
    g_Options->ChartAutoUnicode = 0;
    // New glyphs without a template picture behind them.
    g_Options->ChartStyle &= ~0x2;
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
    pages_.swap(g_CodepageList);
    ASSERT_TRUE(host_.CreateFrame("Main", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                  ui::Rect{0, 0, 1200, 800}));
    ui::SetMainWindow(&host_);
  }
  void TearDown() override {
    ui::testing::SetMessageBoxAnswerer(nullptr);
    editorstest::CloseHostAndFonts(host_);
    g_EncodingList.Clear();
    g_CodepageList.swap(pages_);
    g_UnicodeRanges.RemoveAll();
    g_DrawResources = nullptr;
    *g_Options = saved_;
  }

  // Adds the font to the registry and makes it the current one.
  int32_t AddFont(std::unique_ptr<FONT> font) {
    const int32_t index = g_FontRegistry.AddFont(std::move(font), nullptr);
    g_FontRegistry.current = index;
    return index;
  }
  FCHART* Open(int32_t index, bool maximized = false, int32_t defaultCell = 'A') {
    return FCHART::Open(&host_, index, maximized, defaultCell);
  }
  static bool Enabled(ui::CommandTarget* window, uint32_t id) {
    ui::CommandUI ui;
    ui.id = id;
    return ui::RouteCommandUI(window, &ui) && ui.enabled.value_or(false);
  }
  static bool Checked(ui::CommandTarget* window, uint32_t id) {
    ui::CommandUI ui;
    ui.id = id;
    return ui::RouteCommandUI(window, &ui) && ui.check.value_or(0) != 0;
  }
  // The user picks an item of one of the bar's combo boxes.
  static void Choose(FCHART* window, int comboId, int item) {
    auto* combo = dynamic_cast<ui::ComboBox*>(window->bar().GetDlgItem(comboId));
    ASSERT_NE(combo, nullptr);
    combo->SetCurSel(item);
    window->bar().Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(comboId), ui::cbn::kSelEndOk),
                       reinterpret_cast<ui::LPARAM>(combo));
  }
  std::vector<Sent> Received(uint32_t message) const { return host_.Received(message); }

  PROGRAM_OPTIONS saved_;
  std::unique_ptr<DRAWRESOURCES> resources_;
  std::vector<std::unique_ptr<CODEPAGE>> pages_;
  FontWindowHost host_;
};

}  // namespace fontwindowtest
