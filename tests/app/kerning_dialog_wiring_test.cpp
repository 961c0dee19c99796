// The Kerning Information dialog as the main frame runs it for the request
// of the metrics window: the real dialog on the current glyph, Cancel after
// editing only that glyph putting it back, the windows told of the dialog's
// last left glyph and of the glyph put back, and no way out by Cancel (nor
// Esc) once another glyph has changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/hub_fakes.h"
#include "editors/kerning_dialog.h"
#include "editors/kerning_pairs.h"
#include "model/binstream.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/controls_listview.h"
#include "platform/window_testing.h"
#include "support/dialog_host.h"

namespace kerning_wiring_test {

using dialog_host::Script;
using hubtest::FakeDocument;
using hubtest::HubCase;

enum : int32_t { kA, kV, kW };

class KerningDialogWiring : public HubCase {
 protected:
  void SetUp() override {
    HubCase::SetUp();
    savedCurrentOnly_ = g_KernCurrentOnly;
    ui::testing::SetDialogBaseUnits({6, 13});
    font_ = AddKerningFont();
    // The fake answers with the real dialog and reports its last left glyph.
    dialogs_.onKerning = [this](FONT* font, int32_t glyph, intptr_t argument) {
      int32_t left = -1;
      const int answer =
          dialogs_.MAIN_FRAME_DIALOGS::Kerning(&frame(), font, glyph, argument, &left);
      dialogs_.kerningLastLeft = left;
      return answer;
    };
  }
  void TearDown() override {
    g_KernCurrentOnly = savedCurrentOnly_;
    HubCase::TearDown();
  }

  // "A", "V" and "W"; A kerns with V by -80, V with A by -30.
  static FONT* AddKerningFont() {
    const int32_t index = AddFont("Kern");
    FONT* font = g_FontRegistry.GetFont(index);
    for (const char* name : {"A", "V", "W"}) {
      auto* g = new GLYPH(1);
      g->SetName(name);
      g->SetWidth(0, 500);
      font->glyphs.Append(&g, 1);
    }
    font->GetGlyph(kA)->SetKerningPair(kV, -80, 0, 0, 1);
    font->GetGlyph(kV)->SetKerningPair(kA, -30, 0, 0, 1);
    g_FontRegistry.current = index;
    return font;
  }
  static std::vector<uint8_t> GlyphBytes(const GLYPH& glyph) {
    BINSTREAM stream;
    stream.growable = true;
    glyph.Write(stream);
    return std::vector<uint8_t>(stream.Buffer(), stream.Buffer() + stream.GetSize());
  }
  static CKerningDialog& Active() {
    auto* dialog = dynamic_cast<CKerningDialog*>(ui::Window::GetActive());
    if (!dialog) throw std::runtime_error("no kerning dialog is up");
    return *dialog;
  }
  static void SelectRow(CKerningDialog& d, int row) {
    const uint32_t state = ui::lvis::kSelected | ui::lvis::kFocused;
    d.pairList()->SetItemState(row, state, state);
  }
  static std::vector<ui::WPARAM> Notices(FakeDocument* window) {
    std::vector<ui::WPARAM> glyphs;
    for (const auto& m : window->Received(WMX_FONTGLYPHCHANGED))
      glyphs.push_back(m.wParam);
    return glyphs;
  }

  FONT* font_ = nullptr;
  int savedCurrentOnly_ = 1;
};

TEST_F(KerningDialogWiring, CancelAfterEditingTheCurrentGlyphPutsItBackAndTellsTheWindows) {
  g_KernCurrentOnly = 0;
  const int32_t index = g_FontRegistry.current;
  FakeDocument* metrics = OpenDocument(kMetricsWindowKind, index, kA);
  const std::vector<uint8_t> before = GlyphBytes(*font_->GetGlyph(kA));
  font_->modified = 0;
  bool cancelEnabled = false;
  Script script({[&] {
                   CKerningDialog& d = Active();
                   // Rows "A V -80" and "V A -30"; A's pair is selected.
                   EXPECT_EQ(d.leftGlyph(), kA);
                   d.SetDlgItemText(CKerningDialog::kValueBox, "-120");
                   EXPECT_EQ(kerning_pairs::PairValue(*font_->GetGlyph(kA), 0, 0), -120);
                   // Only looking at V's pair changes nothing.
                   SelectRow(d, 1);
                   EXPECT_EQ(d.leftGlyph(), kV);
                   cancelEnabled = d.GetDlgItem(ui::dlgid::kCancel)->IsEnabled();
                 },
                 [&] { ui::testing::KeyPress(ui::vk::kEscape); }});
  metrics->Forget();
  Send(WMX_REQUEST, 2010, 0);
  EXPECT_TRUE(cancelEnabled);
  EXPECT_EQ(GlyphBytes(*font_->GetGlyph(kA)), before);
  EXPECT_EQ(kerning_pairs::PairValue(*font_->GetGlyph(kA), 0, 0), -80);
  EXPECT_EQ(font_->modified, 0) << "the font is as it was";
  // The edit, then the dialog's last left glyph and the glyph put back.
  EXPECT_EQ(Notices(metrics), (std::vector<ui::WPARAM>{kA, kV, kA}));
}

TEST_F(KerningDialogWiring, AnotherGlyphChangedLeavesNoCancelAndOkKeepsEverything) {
  g_KernCurrentOnly = 0;
  const int32_t index = g_FontRegistry.current;
  FakeDocument* metrics = OpenDocument(kMetricsWindowKind, index, kA);
  bool cancelEnabled = true;
  bool stillUp = false;
  Script script({[&] {
                   CKerningDialog& d = Active();
                   SelectRow(d, 1);
                   d.SetDlgItemText(CKerningDialog::kValueBox, "-45");
                   cancelEnabled = d.GetDlgItem(ui::dlgid::kCancel)->IsEnabled();
                 },
                 // Esc cannot cancel any more.
                 [&] { ui::testing::KeyPress(ui::vk::kEscape); },
                 [&] {
                   CKerningDialog& d = Active();
                   stillUp = !d.ended();
                   d.OnOK();
                 }});
  metrics->Forget();
  Send(WMX_REQUEST, 2010, 0);
  EXPECT_FALSE(cancelEnabled);
  EXPECT_TRUE(stillUp);
  EXPECT_EQ(kerning_pairs::PairValue(*font_->GetGlyph(kV), 0, 0), -45);
  // OK: nothing is put back; only the edit was told.
  EXPECT_EQ(Notices(metrics), (std::vector<ui::WPARAM>{kV}));
}

TEST_F(KerningDialogWiring, TheRequestsMasterAndGlyphReachTheDialog) {
  const int32_t index = g_FontRegistry.current;
  OpenDocument(kMetricsWindowKind, index, kW);
  g_KernCurrentOnly = 1;
  int32_t master = -1, current = -2, rows = -1;
  Script script({[&] {
    CKerningDialog& d = Active();
    master = d.master;
    current = d.currentGlyph;
    rows = d.pairList()->GetItemCount();
    d.EndDialog(ui::dlgid::kCancel);
  }});
  // A master beyond the font's one is its only master.
  Send(WMX_REQUEST, 2010, 3);
  EXPECT_EQ(master, 0);
  EXPECT_EQ(current, kW);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(dialogs_.Count("Kerning Kern 2 3"), 1);
}

}  // namespace kerning_wiring_test
