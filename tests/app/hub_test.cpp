// The main frame as the hub of the private messages, on the recording
// fakes of the document windows, the panels and the dialogs.
#include <gtest/gtest.h>

#include "app/hub_fakes.h"

namespace {

using hubtest::FakeDocument;
using hubtest::HubCase;

TEST_F(HubCase, FakesStandInForWindowsPanelsAndDialogs) {
  // The panels were made with the frame, hidden, and the frame keeps them.
  EXPECT_EQ(frame().panelFrames().size(), size_t(kPanelCount));
  for (int panel = 0; panel < kPanelCount; ++panel) {
    EXPECT_NE(panels_.PanelFrame(panel), nullptr);
    EXPECT_FALSE(panels_.Visible(panel));
  }
  for (int bar = 0; bar < kBarCount; ++bar)
    EXPECT_NE(panels_.Bar(bar), nullptr);

  const int32_t first = AddFont("First");
  const int32_t second = AddFont("Second");
  FakeDocument* one = OpenDocument(kFontWindowKind, first);
  FakeDocument* two = OpenDocument(kGlyphWindowKind, second, 7);
  ASSERT_TRUE(one && two);
  EXPECT_EQ(g_FontRegistry.current, second);
  one->MDIActivate();
  EXPECT_EQ(g_FontRegistry.current, first);
  EXPECT_EQ(two->Send(WMX_GETGLYPH), 7);
  EXPECT_EQ(reinterpret_cast<FONT*>(two->Send(WMX_GETFONT, 1)), g_FontRegistry.GetFont(second));

  // The dialogs answer from their script, then their fixed answer.
  dialogs_.script["Ask"] = {1};
  dialogs_.answers["Ask"] = 6;
  EXPECT_EQ(dialogs_.Ask(&frame(), "a", "b", kAskYesNo), 1);
  EXPECT_EQ(dialogs_.Ask(&frame(), "a", "b", kAskYesNo), 6);
  EXPECT_EQ(dialogs_.FontInfo(&frame(), nullptr), 2);
  ui::MDIChildWindow* made = dialogs_.NewMetricsWindow(frame(), first, false);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Send(WMX_GETWINDOWKIND), kMetricsWindowKind);
  EXPECT_EQ(dialogs_.calls.back(), "NewMetricsWindow 0");

  // A real font read through the registry.
  const int32_t urw = AddUrwFont("NimbusSans-Regular");
  ASSERT_GE(urw, 0);
  EXPECT_GT(g_FontRegistry.GetFont(urw)->GlyphCount(), 100);
}

}  // namespace
