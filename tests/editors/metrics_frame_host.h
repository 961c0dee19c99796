// The metrics window in a stand-in main frame, shared by the tests of its
// commands: the frame answers the registry's fonts, keeps the undo points as
// the program's does and records what the window tells it; a small spacing
// font of one or two masters; a fixture that opens windows on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "editors/metrics_frame.h"
#include "model/contour.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/program_options.h"
#include "model/strings.h"
#include "platform/application.h"
#include "platform/command.h"
#include "platform/controls_bars.h"
#include "platform/sound.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "support/outline_fixtures.h"
#include "views/draw_resources.h"

namespace metricsframetest {

using Sent = editorstest::SentMessage;

// The main frame: the registry's fonts by index; the undo point of the
// current font as the program's frame keeps it; a record of the rest.
class MetricsHost : public editorstest::RecordingFontsFrame {
 protected:
  bool Records(uint32_t message) const override {
    switch (message) {
      case WMX_FONTGLYPHCHANGED:
      case WMX_SETCURRENTMASTER:
      case WMX_UICOMMAND:
      case WMX_REQUEST:
      case WMX_CHILDACTIVATED:
      case WMX_REFRESHPROPERTIES:
      case WMX_SETPROMPT:
      case WMX_EDITGLYPH:
        return true;
      default:
        return false;
    }
  }
};

namespace glyphs {
// The glyphs of the spacing font by index.
enum : int32_t { kA, kV, kSlash, kSpace, kZed };
}  // namespace glyphs
using namespace glyphs;

// A square outline from x0 to x1 (0 to 700 high) in every master, moved
// right by 10 units per master.
inline void AddBox(GLYPH& g, int x0, int x1) {
  const int xs[4] = {x0, x1, x1, x0};
  const int ys[4] = {0, 0, 700, 700};
  for (int k = 0; k < 4; ++k)
    fixtures::AddNode(g, k == 0 ? nMOVE : nLINE,
                      [&](int, int m) { return SPOINT::Wrap(xs[k] + 10 * m, ys[k]); });
}

// "A", "V", "slash" and "space" at their codes in the Names mode, and
// "Zed" after code 255; one or two masters (one "Weight" axis); A kerns
// with V by -80 (master 0) and -60 (master 1).
inline std::unique_ptr<FONT> SpacingFont(const char* fullName, int masters) {
  auto font = std::make_unique<FONT>(0);
  SetString(&font->info.full_name, fullName);
  if (masters > 1) {
    font->mm_space = std::make_unique<MMSPACE>();
    font->mm_space->AddAxis("Weight");
    font->info.weight_vector = WEIGHTVECTOR(2);
    font->info.weight_vector.SetMaster(0);
  }
  font->encoding = std::make_unique<ENCODING>();
  for (const auto& [code, name] :
       {std::pair<int, const char*>{32, "space"}, {47, "slash"}, {65, "A"}, {86, "V"}})
    font->encoding->SetName(code, name);
  font->encoding->FillEmptySlots();
  struct Spec {
    const char* name;
    int x0, x1, width;
  };
  const Spec specs[] = {{"A", 50, 450, 500},
                        {"V", 30, 470, 500},
                        {"slash", 100, 200, 300},
                        {"space", 0, 0, 250},
                        {"Zed", 0, 600, 600}};
  for (const Spec& s : specs) {
    auto* g = new GLYPH(masters);
    g->SetName(s.name);
    if (s.x1 > s.x0) AddBox(*g, s.x0, s.x1);
    for (int m = 0; m < masters; ++m)
      g->SetWidth(m, int16_t(s.width));
    font->glyphs.Append(&g, 1);
  }
  font->glyphs.data()[kA]->SetKerningPair(kV, -80, 0, 0, 1);
  if (masters > 1) font->glyphs.data()[kA]->SetKerningPair(kV, -60, 1, 0, 1);
  font->chart_mode = FONT::kNamesMode;
  font->BuildNamesCodeMap();
  return font;
}

// Every control of the bar that a mode shows or hides.
inline constexpr int kModeControls[] = {1201, 1213, 1215, 1224, 1174, 1217, 1225, 1175,
                                        1218, 1230, 1176, 1210, 1226, 1173, 1211, 1234,
                                        1227, 1214, 1228, 1171, 1216, 1229, 1172};

class MetricsFrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    saved_ = *g_Options;
    savedPointSize_ = g_PreviewPointSize;
    g_PreviewPointSize = 96;
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
    ASSERT_TRUE(host_.CreateFrame("Main", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                  ui::Rect{0, 0, 1200, 800}));
    ui::SetMainWindow(&host_);
    ui::testing::ClearEventSoundRequests();
  }
  void TearDown() override {
    editorstest::CloseHostAndFonts(host_);
    g_DrawResources = nullptr;
    g_PreviewPointSize = savedPointSize_;
    *g_Options = saved_;
  }

  int32_t AddFont(std::unique_ptr<FONT> font) {
    const int32_t index = g_FontRegistry.AddFont(std::move(font), nullptr);
    g_FontRegistry.current = index;
    return index;
  }
  // The window as the main frame's New Metrics Window makes it.
  FPREVIEW* Open(int32_t index, const std::string& text) {
    FPREVIEW* window = FPREVIEW::Create(&host_, false);
    if (!window) return nullptr;
    window->Send(WMX_SETFONT, ui::WPARAM(index));
    static_cast<METRICS_WINDOW_HOOKS*>(window)->SetText(text);
    window->Send(WMX_REQUEST, ui::WPARAM(kRequestFocusBack));
    ui::testing::RunUntilIdle();
    return window;
  }
  static bool Enabled(FPREVIEW* window, uint32_t id) {
    ui::CommandUI ui;
    ui.id = id;
    return ui::RouteCommandUI(window, &ui) && ui.enabled.value_or(false);
  }
  static bool Shown(FPREVIEW* window, int id) {
    ui::Window* item = window->bar().GetDlgItem(id);
    return item && (item->style() & ui::ws::kVisible) != 0;
  }
  static std::set<int> ShownModeControls(FPREVIEW* window) {
    std::set<int> shown;
    for (int id : kModeControls)
      if (Shown(window, id)) shown.insert(id);
    return shown;
  }
  // The user types into a box of the bar.
  static void Type(FPREVIEW* window, int id, const std::string& text) {
    ui::Window* box = window->bar().GetDlgItem(id);
    ASSERT_NE(box, nullptr);
    box->SetText(text);
  }
  static std::string BoxText(FPREVIEW* window, int id) { return window->bar().GetDlgItemText(id); }
  static std::u16string ViewText(FPREVIEW* window) { return window->view().text(); }
  static GLYPH* Glyph(int32_t font, int32_t glyph) {
    return g_FontRegistry.GetFont(font)->GetGlyph(glyph);
  }
  // The x of the glyph's first node in the master.
  static int FirstX(const GLYPH* g, int master) {
    const NODE* node = g->NodeCount() > 0 ? g->GetNode(0) : nullptr;
    return node ? node->Point(0, master, g->Masters()).x : 0;
  }
  static int32_t KerningOf(const GLYPH* g, int32_t right, int master) {
    GEOMCONTEXT context;
    context.master = master;
    return g->GetKerningValue(context, right);
  }

  PROGRAM_OPTIONS saved_;
  int32_t savedPointSize_ = 96;
  std::unique_ptr<DRAWRESOURCES> resources_;
  MetricsHost host_;
};

}  // namespace metricsframetest
