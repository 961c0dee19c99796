// The Transformation dialog's preview panel over a small font, with a fake
// owner that counts what the panel asks of it: only "Original" for an empty
// program, the scroll range and the four visible steps of a longer program
// with their labels, the scroll codes, a shrinking program coming back to the
// start, the master shown against the master changed, a preferred glyph the
// font lacks and the glyph chosen in the list, closing, a hidden panel doing
// nothing, and the font left exactly as it was.
#include "appkit/transform_preview.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appkit_test_support.h"
#include "geometry/actions.h"
#include "geometry/actions_geometric.h"
#include "geometry/transform_program.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "support/dialog_host.h"
#include "support/vfb_fixtures.h"

namespace {

using P = CTransformPreview;

// The window that owns the panel and counts the panel's calls.
class PreviewOwnerFake : public ui::Window, public TRANSFORM_PREVIEW_OWNER {
 public:
  void ReadBackOptions(bool refresh) override {
    ++readBacks;
    if (refresh) ++refreshes;
  }
  void UpdateButtons() override { ++buttonUpdates; }
  bool Make() {
    apptest::RegisterTestClass();
    return Create("SxAppTestWindow", "Owner", ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                  ui::Rect{40, 40, 840, 640}, nullptr, 0);
  }
  int readBacks = 0;
  int refreshes = 0;
  int buttonUpdates = 0;
};

// Every point of every node on every master, in order.
std::vector<int32_t> PreviewPointsOf(const GLYPH& g) {
  std::vector<int32_t> out;
  const int masters = g.Masters();
  for (int32_t i = 0; i < g.NodeCount(); ++i) {
    const NODE* n = g.GetNode(i);
    for (int k = 0; k < n->PointCount(); ++k)
      for (int m = 0; m < masters; ++m) {
        out.push_back(n->Point(k, m, masters).x);
        out.push_back(n->Point(k, m, masters).y);
      }
  }
  return out;
}

SPOINT PreviewFirstPoint(const GLYPH* g, int master) {
  return g->GetNode(0)->Point(0, master, g->Masters());
}

class TransformPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_host::StartPlatform();
    ASSERT_TRUE(owner_.Make());
    ui::SetMainWindow(&owner_);
    savedDefault_ = g_Options->DefaultGlyph;
    g_Options->DefaultGlyph = 2;
    FreeTransformProgram();
  }
  void TearDown() override {
    panel_.reset();
    FreeTransformProgram();
    g_Options->DefaultGlyph = savedDefault_;
    ui::SetMainWindow(nullptr);
    ui::testing::ResetPlatform();
  }

  // Glyphs g0 .. g4 at cells 0 .. 4; axes 2 gives four masters.
  void MakeFont(int axes) {
    font_ = std::make_unique<FONT>(1);
    for (int a = 0; a < axes; ++a)
      font_->mm_space->AddAxis(a == 0 ? "Weight" : "Width");
    const int masters = FontMasters(*font_);
    for (int i = 0; i < 5; ++i) {
      GLYPH* g = fixtures::MakeVfbGlyph(masters, ("g" + std::to_string(i)).c_str());
      font_->glyphs.Append(&g, 1);
    }
    font_->BuildIndexCodeMap();
    for (int i = 0; i < font_->GlyphCount(); ++i)
      before_.push_back(PreviewPointsOf(*font_->GetGlyph(i)));
  }
  // The panel over the font, shown.
  void OpenPanel() {
    panel_ = std::make_unique<P>(&owner_);
    panel_->font = font_.get();
    ASSERT_TRUE(panel_->CreatePanel(&owner_));
    EXPECT_FALSE(panel_->IsVisible());
    panel_->Show(ui::sw::kShow);
  }
  static ACTION_BASE* AddAction(int32_t id) {
    g_TransformProgram.emplace_back(CreateAction(id, nullptr));
    return g_TransformProgram.back().get();
  }
  static void AddShift(int16_t dx) {
    static_cast<ACTION_SHIFT*>(AddAction(action_id::kShift))->dx = dx;
  }

  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    for (int i = 0; i < P::kSamples; ++i)
      out.push_back(panel_->GetDlgItemText(P::kFirstLabel + i));
    return out;
  }
  // The step each sample shows (-1: none; -2: a glyph that is no step).
  std::vector<int> ShownSteps() const {
    std::vector<int> out;
    for (int i = 0; i < P::kSamples; ++i) {
      const GLYPH* g = panel_->sample(i).glyph;
      int shown = g ? -2 : -1;
      for (size_t k = 0; k < panel_->stepCount(); ++k)
        if (panel_->step(k) == g) shown = int(k);
      out.push_back(shown);
    }
    return out;
  }
  std::pair<int32_t, int32_t> ScrollRange() const {
    int32_t low = -1, high = -1;
    panel_->SendDlgItemMessage(P::kScrollBar, ui::sbm::kGetRange, ui::WPARAM(&low),
                               ui::LPARAM(&high));
    return {low, high};
  }
  int32_t ScrollPos() const {
    return int32_t(panel_->SendDlgItemMessage(P::kScrollBar, ui::sbm::kGetPos));
  }
  void Scroll(uint16_t code, uint16_t thumb = 0) {
    panel_->Send(ui::msg::kHScroll, ui::MakeWParam(code, thumb),
                 ui::LPARAM(panel_->GetDlgItem(P::kScrollBar)));
  }
  void ExpectFontUnchanged() {
    ASSERT_EQ(int(before_.size()), font_->GlyphCount());
    for (int i = 0; i < font_->GlyphCount(); ++i)
      EXPECT_EQ(PreviewPointsOf(*font_->GetGlyph(i)), before_[size_t(i)]) << "glyph " << i;
    EXPECT_EQ(font_->modified, 0);
  }

  PreviewOwnerFake owner_;
  std::unique_ptr<FONT> font_;
  std::vector<std::vector<int32_t>> before_;
  std::unique_ptr<P> panel_;
  int32_t savedDefault_ = 0;
};

TEST_F(TransformPreviewTest, EmptyProgramShowsOnlyTheOriginalOverThePlaceholders) {
  MakeFont(0);
  font_->modified = 0;
  OpenPanel();
  EXPECT_EQ(panel_->previewGlyph(), 2);
  panel_->Recompute();
  EXPECT_EQ(owner_.readBacks, 1);
  EXPECT_EQ(owner_.refreshes, 0);
  ASSERT_EQ(panel_->stepCount(), 1u);
  EXPECT_NE(panel_->step(0), font_->GetGlyph(2));
  EXPECT_EQ(PreviewPointsOf(*panel_->step(0)), before_[2]);
  EXPECT_EQ(ShownSteps(), (std::vector<int>{0, -1, -1, -1}));
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Original", "", "", ""}));
  EXPECT_EQ(ScrollRange(), std::make_pair(0, 0));

  // The combo lists the glyphs in font order with the preferred one chosen;
  // each sample lies where its hidden placeholder is.
  auto* combo = dynamic_cast<ui::ComboBox*>(panel_->GetDlgItem(P::kGlyphCombo));
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->GetCount(), 5);
  EXPECT_EQ(combo->GetLBText(4), "g4");
  EXPECT_EQ(combo->GetCurSel(), 2);
  for (int i = 0; i < P::kSamples; ++i) {
    ui::Window* place = panel_->GetDlgItem(P::kFirstPlace + i);
    ASSERT_NE(place, nullptr);
    EXPECT_FALSE(place->IsVisible());
    EXPECT_EQ(panel_->sample(i).GetWindowRect(), place->GetWindowRect()) << i;
    EXPECT_EQ(panel_->sample(i).id(), P::kFirstSampleId + i);
    EXPECT_EQ(panel_->sample(i).font, font_.get());
  }
  ExpectFontUnchanged();
}

TEST_F(TransformPreviewTest, SixActionsScrollFourStepsAtATimeAndShrinkingReturnsToTheStart) {
  MakeFont(0);
  font_->modified = 0;
  AddShift(10);
  AddAction(action_id::kMirror);
  AddAction(action_id::kScale);
  AddAction(action_id::kRotate);
  AddAction(action_id::kSlant);
  AddShift(-7);
  OpenPanel();
  panel_->Recompute();
  ASSERT_EQ(panel_->stepCount(), 7u);
  EXPECT_EQ(ScrollRange(), std::make_pair(0, 3));
  EXPECT_EQ(ShownSteps(), (std::vector<int>{0, 1, 2, 3}));
  // Each step builds on the one before: the first shift moves master 0 by 10.
  const SPOINT original = PreviewFirstPoint(panel_->step(0), 0);
  EXPECT_EQ(PreviewFirstPoint(panel_->step(1), 0).x, original.x + 10);
  EXPECT_EQ(PreviewFirstPoint(panel_->step(1), 0).y, original.y);
  EXPECT_NE(PreviewPointsOf(*panel_->step(2)), PreviewPointsOf(*panel_->step(1)));

  Scroll(ui::sb::kThumbPosition, 3);
  EXPECT_EQ(panel_->firstVisibleStep(), 3);
  EXPECT_EQ(ScrollPos(), 3);
  EXPECT_EQ(ShownSteps(), (std::vector<int>{3, 4, 5, 6}));
  ASSERT_FALSE(g_TransformProgram[2]->shortName.empty());
  EXPECT_EQ(Labels(), (std::vector<std::string>{
                          g_TransformProgram[2]->shortName, g_TransformProgram[3]->shortName,
                          g_TransformProgram[4]->shortName, g_TransformProgram[5]->shortName}));
  EXPECT_EQ(PreviewFirstPoint(panel_->step(6), 0).x, PreviewFirstPoint(panel_->step(5), 0).x - 7);

  // Every scroll code, from where the one before left it.
  struct ScrollCase {
    uint16_t code;
    uint16_t thumb;
    int32_t first;
  };
  const ScrollCase cases[] = {
      {ui::sb::kLineDown, 0, 3},  {ui::sb::kLineUp, 0, 2},   {ui::sb::kPageUp, 0, 0},
      {ui::sb::kLineUp, 0, 0},    {ui::sb::kPageDown, 0, 3}, {ui::sb::kPageDown, 0, 3},
      {ui::sb::kTop, 0, 0},       {ui::sb::kBottom, 0, 3},   {ui::sb::kThumbTrack, 1, 1},
      {ui::sb::kEndScroll, 0, 1}, {ui::sb::kLineDown, 0, 2}, {ui::sb::kThumbPosition, 9, 3},
  };
  for (const ScrollCase& c : cases) {
    Scroll(c.code, c.thumb);
    EXPECT_EQ(panel_->firstVisibleStep(), c.first) << "code " << c.code;
    EXPECT_EQ(ScrollPos(), c.first) << "code " << c.code;
    EXPECT_EQ(ShownSteps()[0], c.first) << "code " << c.code;
  }

  // Two actions left while at 3: back at the start, the last sample blank.
  g_TransformProgram.resize(2);
  panel_->Recompute();
  EXPECT_EQ(panel_->firstVisibleStep(), 0);
  EXPECT_EQ(ScrollPos(), 0);
  EXPECT_EQ(ScrollRange(), std::make_pair(0, 0));
  EXPECT_EQ(ShownSteps(), (std::vector<int>{0, 1, 2, -1}));
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Original", g_TransformProgram[0]->shortName,
                                                g_TransformProgram[1]->shortName, ""}));
  ExpectFontUnchanged();
}

TEST_F(TransformPreviewTest, ChosenMasterIsShownWhileTheActionsChangeMasterZeroOnly) {
  MakeFont(2);
  ASSERT_EQ(FontMasters(*font_), 4);
  font_->modified = 0;
  AddShift(30);
  OpenPanel();
  panel_->Recompute();
  EXPECT_EQ(panel_->blend().count, 4);
  EXPECT_EQ(panel_->sample(0).weights.x[0], 1.0);

  panel_->SetMaster(2);
  EXPECT_EQ(owner_.readBacks, 2);
  for (int i = 0; i < 2; ++i) {
    const WEIGHTVECTOR& w = panel_->sample(i).weights;
    EXPECT_EQ(w.count, 4);
    EXPECT_EQ(std::vector<double>(w.x, w.x + 4), (std::vector<double>{0, 0, 1, 0})) << i;
  }
  ASSERT_EQ(panel_->stepCount(), 2u);
  const GLYPH* original = font_->GetGlyph(2);
  for (int m = 0; m < 4; ++m)
    EXPECT_EQ(PreviewFirstPoint(panel_->step(1), m).x,
              PreviewFirstPoint(original, m).x + (m == 0 ? 30 : 0))
        << "master " << m;

  // A master the font lacks changes nothing.
  panel_->SetMaster(4);
  EXPECT_EQ(panel_->blend().x[2], 1.0);
  EXPECT_EQ(owner_.readBacks, 2);
  ExpectFontUnchanged();
}

TEST_F(TransformPreviewTest, PreferredCellWithoutGlyphLeavesSamplesEmptyUntilOneIsChosen) {
  MakeFont(0);
  // Two glyphs of one name: each list item keeps its own.
  font_->GetGlyph(4)->SetName("g1");
  g_Options->DefaultGlyph = 40;
  AddShift(10);
  OpenPanel();
  auto* combo = dynamic_cast<ui::ComboBox*>(panel_->GetDlgItem(P::kGlyphCombo));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetCurSel(), -1);
  EXPECT_EQ(panel_->previewGlyph(), -1);
  panel_->Recompute();
  EXPECT_EQ(panel_->stepCount(), 0u);
  EXPECT_EQ(ShownSteps(), (std::vector<int>{-1, -1, -1, -1}));
  EXPECT_EQ(Labels(), (std::vector<std::string>(4)));

  const int readBacks = owner_.readBacks;
  combo->SetCurSel(4);
  panel_->Send(ui::msg::kCommand, ui::MakeWParam(P::kGlyphCombo, ui::cbn::kSelChange),
               ui::LPARAM(combo));
  EXPECT_EQ(panel_->previewGlyph(), 4);
  EXPECT_EQ(owner_.readBacks, readBacks + 1);
  ASSERT_EQ(panel_->stepCount(), 2u);
  EXPECT_EQ(PreviewPointsOf(*panel_->step(0)), before_[4]);
  EXPECT_EQ(ShownSteps(), (std::vector<int>{0, 1, -1, -1}));
}

TEST_F(TransformPreviewTest, HiddenOrFontlessPanelDoesNothingAndClosingOnlyHides) {
  MakeFont(0);
  AddShift(10);
  panel_ = std::make_unique<P>(&owner_);
  panel_->font = font_.get();
  ASSERT_TRUE(panel_->CreatePanel(&owner_));
  ASSERT_FALSE(panel_->IsVisible());
  panel_->Recompute();
  panel_->SetMaster(0);
  EXPECT_EQ(owner_.readBacks, 0);
  EXPECT_EQ(panel_->stepCount(), 0u);

  // The Close button and the close box both hide and let the owner update
  // its buttons; the panel stays to be shown again.
  panel_->Show(ui::sw::kShow);
  panel_->Send(ui::msg::kCommand, ui::MakeWParam(ui::dlgid::kCancel, ui::bn::kClicked), 0);
  EXPECT_FALSE(panel_->IsVisible());
  EXPECT_TRUE(panel_->created());
  EXPECT_EQ(owner_.buttonUpdates, 1);
  panel_->Show(ui::sw::kShow);
  panel_->Send(ui::msg::kClose);
  EXPECT_FALSE(panel_->IsVisible());
  EXPECT_EQ(owner_.buttonUpdates, 2);

  // "&Update" recomputes while shown.
  panel_->Show(ui::sw::kShow);
  panel_->Send(ui::msg::kCommand, ui::MakeWParam(P::kUpdateButton, ui::bn::kClicked), 0);
  EXPECT_EQ(panel_->stepCount(), 2u);

  // Without a font: an empty list, nothing computed, a choice ignored.
  P fontless(&owner_);
  ASSERT_TRUE(fontless.CreatePanel(&owner_));
  fontless.Show(ui::sw::kShow);
  const int readBacks = owner_.readBacks;
  fontless.Recompute();
  fontless.SetMaster(0);
  fontless.Send(ui::msg::kCommand, ui::MakeWParam(P::kGlyphCombo, ui::cbn::kSelChange), 0);
  EXPECT_EQ(owner_.readBacks, readBacks);
  EXPECT_EQ(fontless.previewGlyph(), -1);
  EXPECT_EQ(fontless.stepCount(), 0u);
  auto* combo = dynamic_cast<ui::ComboBox*>(fontless.GetDlgItem(P::kGlyphCombo));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetCount(), 0);
  ExpectFontUnchanged();
}

}  // namespace
