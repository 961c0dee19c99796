// The Output bar headless: lines assembled from pieces of text, the bar
// made in a docking frame as the main frame makes it (its panel inset by 3
// pixels and following the bar's size), and a bar whose panel cannot be
// made failing as a whole.
#include "editors/macro_output_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appkit/output_panel.h"
#include "framework/docking_fixture.h"
#include "platform/docking.h"

namespace {

namespace macro_output_bar_test {

// What the main frame does with the bar: 300 x 200 with its caption, docked
// at the bottom.
constexpr uint32_t kBarStyle =
    ui::ws::kChild | ui::ws::kClipChildren | ui::cbrs::kAlignBottom | ui::cbrs::kBorderTop;

std::vector<std::string> Assemble(std::string& pending, const std::vector<const char*>& texts) {
  std::vector<std::string> lines;
  for (const char* text : texts)
    AppendPendingOutput(pending, text, [&](const std::string& line) { lines.push_back(line); });
  return lines;
}

// A bar whose panel has a template nobody registered.
class BrokenPanelBar : public CMacroOutputBar {
 protected:
  std::unique_ptr<COutputPanelDlg> NewPanel() override {
    auto panel = std::make_unique<COutputPanelDlg>(this);
    panel->SetTemplateId(-12345);
    return panel;
  }
};

class MacroOutputBarTest : public docking_fixture::DockingTest {};

}  // namespace macro_output_bar_test

using namespace macro_output_bar_test;

TEST(MacroOutputBarLines, PiecesBecomeLinesAtTheirBreaks) {
  struct Case {
    const char* name;
    std::vector<const char*> texts;
    std::vector<std::string> lines;
    const char* left;
  } cases[] = {
      {"a line in two pieces", {"abc", "def\n"}, {"abcdef"}, ""},
      {"nothing before the break", {"abc"}, {}, "abc"},
      {"CR LF ends a line and an empty one", {"a\r\nb\n"}, {"a", "", "b"}, ""},
      {"a bare CR ends a line", {"x\ry"}, {"x"}, "y"},
      {"the break in a piece of its own", {"one", "\n", "two"}, {"one"}, "two"},
      {"empty and null pieces add nothing", {"", nullptr, "z"}, {}, "z"},
      {"empty lines", {"\n\n"}, {"", ""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string pending;
    EXPECT_EQ(Assemble(pending, c.texts), c.lines);
    EXPECT_EQ(pending, c.left);
  }
  // Without a receiver the lines still leave the pending text.
  std::string pending = "ab\ncd";
  AppendPendingOutput(pending, "e", nullptr);
  EXPECT_EQ(pending, "cde");
}

TEST(MacroOutputBarLines, ThePendingTextIsOneForTheProgram) {
  PendingOutput() = "half";
  std::string& again = PendingOutput();
  EXPECT_EQ(again, "half");
  std::vector<std::string> lines;
  AppendPendingOutput(PendingOutput(), " line\n",
                      [&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(lines, std::vector<std::string>{"half line"});
  EXPECT_TRUE(PendingOutput().empty());
}

TEST_F(MacroOutputBarTest, ThePanelIsMadeWithTheBarAndInsetByThreePixels) {
  CMacroOutputBar bar;
  ASSERT_TRUE(
      bar.Create("Output", frame_.get(), {300, 200}, true, CMacroOutputBar::kBarId, kBarStyle));
  ASSERT_NE(bar.outputPanel, nullptr);
  ASSERT_TRUE(ui::IsWindow(bar.outputPanel.get()));
  EXPECT_EQ(bar.outputPanel->GetParent(), &bar);
  // Shown within the bar, which the frame shows when it wants it.
  EXPECT_NE(bar.outputPanel->style() & ui::ws::kVisible, 0u);
  ASSERT_EQ(bar.outputEdit, &bar.outputPanel->edit);
  EXPECT_TRUE(ui::IsWindow(bar.outputEdit));

  bar.EnableDocking(ui::cbrs::kAlignAny);
  ASSERT_TRUE(ui::DockControlBar(frame_.get(), &bar, ui::idw::kDockBarBottom));
  frame_->ShowControlBar(&bar, true, false);
  Layout();
  // Docked and laid out, and again after the frame grows: the panel fills
  // the bar's client area less 3 pixels on every side.
  for (int grow : {0, 120}) {
    SCOPED_TRACE(grow);
    if (grow != 0) {
      const ui::Rect r = frame_->GetWindowRect();
      frame_->SetWindowPos(nullptr, r.left, r.top, r.Width() + grow, r.Height() + grow,
                           ui::swp::kNoZOrder | ui::swp::kNoActivate);
      Layout();
    }
    const ui::Rect client = bar.GetClientRect();
    ASSERT_GT(client.Width(), 6);
    EXPECT_EQ(bar.ScreenToClient(bar.outputPanel->GetWindowRect()),
              (ui::Rect{3, 3, client.Width() - 3, client.Height() - 3}));
  }

  // Lines go to the panel's text; emptying it empties only the text.
  bar.AddLine("first");
  bar.AddLine("");
  EXPECT_EQ(bar.outputEdit->GetText(), "first\r\n\r\n");
  bar.Clear();
  EXPECT_EQ(bar.outputEdit->GetText(), "");
  bar.Destroy();
}

TEST_F(MacroOutputBarTest, ABarWhosePanelCannotBeMadeIsNotMade) {
  const size_t barsBefore = CKIVSizingControlBar::AllBars().size();
  {
    BrokenPanelBar bar;
    EXPECT_FALSE(
        bar.Create("Output", frame_.get(), {300, 200}, true, CMacroOutputBar::kBarId, kBarStyle));
    EXPECT_FALSE(ui::IsWindow(&bar));
    EXPECT_EQ(bar.outputPanel, nullptr);
    EXPECT_EQ(bar.outputEdit, nullptr);
    // Nothing to add to, nothing to empty: both calls do nothing.
    bar.AddLine("lost");
    bar.Clear();
  }
  // The bar left no trace in the list of live bars.
  EXPECT_EQ(CKIVSizingControlBar::AllBars().size(), barsBefore);
}

}  // namespace
