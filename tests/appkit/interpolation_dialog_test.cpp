// The axis interpolation dialog: the graph set up over its placeholder, one
// axis at a time loaded into it and stored back, the reset line, and the
// copy it works on: Cancel leaves the caller's axes as they were (also after
// edits on several axes), OK writes every edited axis back.
#include "appkit/interpolation_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appkit/graph_curve.h"
#include "appkit_test_support.h"
#include "framework/kiv_button.h"
#include "model/mmspace.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"

namespace {

using apptest::Center;
using ui::Rect;
namespace testing_ = ui::testing;
using InterpPoints = std::vector<IPOINT>;

// The graph window as the dialog sees it: a plain child window, the curves
// it was given, and what it was told. Tests move the first curve's points
// as a drag in the real window would.
class InterpFakeGraph : public GRAPH_WINDOW {
 public:
  void SetWorld(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) override {
    world = {xmin, xmax, ymin, ymax};
  }
  void SetDisplay(uint16_t flags, uint16_t xDivisor, uint16_t yDivisor, int32_t xBase,
                  int32_t yBase) override {
    display = {flags, xDivisor, yDivisor, xBase, yBase};
  }
  bool Create(ui::Window* parent, const Rect& rect, int id) override {
    apptest::RegisterTestClass();
    return window.Create("SxAppTestWindow", "", ui::ws::kChild | ui::ws::kVisible, 0, rect, parent,
                         id);
  }
  ui::Window* Window() override { return &window; }
  void ClearSelection(bool) override { ++clears; }
  void RemoveAllCurves() override { curves.clear(); }
  void AddCurve(std::unique_ptr<GRAPH_CURVE> curve) override { curves.push_back(std::move(curve)); }
  GRAPH_CURVE* FirstCurve() override { return curves.empty() ? nullptr : curves.front().get(); }

  InterpPoints Shown() const {
    return curves.empty()
               ? InterpPoints{}
               : InterpPoints(curves.front()->points.begin(), curves.front()->points.end());
  }
  // A drag: the point moves, or a new one is put on a segment.
  void Drag(int32_t index, IPOINT to) { curves.front()->points[index] = to; }
  void Insert(int32_t index, IPOINT at) { curves.front()->points.InsertAt(&at, index, 1); }

  ui::Window window;
  std::vector<std::unique_ptr<GRAPH_CURVE>> curves;
  std::vector<int32_t> world;
  std::vector<int32_t> display;
  int clears = 0;
};

InterpPoints InterpPointsOf(const MMAXIS& axis) {
  return InterpPoints(axis.graph.begin(), axis.graph.end());
}

// What the caller's axis holds, down to its storage.
struct InterpAxisBytes {
  const void* storage;
  int32_t count;
  std::vector<unsigned char> bytes;
};

InterpAxisBytes BytesOf(const MMAXIS& axis) {
  const auto* first = reinterpret_cast<const unsigned char*>(axis.graph.data());
  return {axis.graph.data(), axis.graph.Count(),
          std::vector<unsigned char>(first, first + axis.graph.Count() * sizeof(IPOINT))};
}

class InterpolationDialog : public apptest::AppTest {
 protected:
  void SetUp() override {
    apptest::AppTest::SetUp();
    space_.AddAxis("Weight");
    space_.AddAxis("Width");
    SetAxis(0, {{0, 0}, {300, 500}, {700, 600}, {1000, 1000}});
    SetAxis(1, {{0, 100}, {1000, 900}});
    SetGraphWindowFactory([this] {
      auto graph = std::make_unique<InterpFakeGraph>();
      graph_ = graph.get();
      return graph;
    });
  }
  void TearDown() override {
    SetGraphWindowFactory(nullptr);
    apptest::AppTest::TearDown();
  }
  void SetAxis(int axis, const InterpPoints& points) {
    space_.axes[axis]->graph.RemoveAll();
    space_.axes[axis]->graph.Append(points.data(), int32_t(points.size()));
  }
  // Opens the dialog modeless and shown, as the user would see it.
  void Open(CMMInterpolationDlg& dialog) {
    ASSERT_TRUE(dialog.Create(&main_));
    dialog.Show(ui::sw::kShow);
    testing_::RunUntilIdle();
  }
  // The user picks an axis in the list.
  static void ChooseAxis(CMMInterpolationDlg& dialog, int axis) {
    auto* list = dynamic_cast<ui::ComboBox*>(dialog.GetDlgItem(1277));
    ASSERT_NE(list, nullptr);
    list->SetCurSel(axis);
    list->NotifyParentCommand(ui::cbn::kSelChange);
  }
  static void ClickItem(CMMInterpolationDlg& dialog, int id) {
    ui::Window* item = dialog.GetDlgItem(id);
    ASSERT_NE(item, nullptr);
    testing_::Click(item, Center(item));
    testing_::RunUntilIdle();
  }

  MMSPACE space_;
  InterpFakeGraph* graph_ = nullptr;
};

TEST_F(InterpolationDialog, SetsUpTheGraphTheListAndTheResetButton) {
  CMMInterpolationDlg dialog(&main_, &space_);
  Open(dialog);
  ASSERT_NE(graph_, nullptr);
  EXPECT_EQ(dialog.graph(), graph_);
  EXPECT_EQ(dialog.GetText(), "X/Y Axis Interpolation");
  EXPECT_EQ(graph_->world, (std::vector<int32_t>{0, 1000, 0, 1000}));
  EXPECT_EQ(graph_->display, (std::vector<int32_t>{15, 100, 100, 100, 100}));
  // Over the placeholder, a child of the dialog with its own id.
  EXPECT_EQ(graph_->window.GetParent(), &dialog);
  EXPECT_EQ(graph_->window.id(), 111);
  const Rect area = dialog.GetDlgItem(1865)->GetRectInParent();
  const Rect graphRect = graph_->window.GetRectInParent();
  EXPECT_EQ(graphRect.left, area.left);
  EXPECT_EQ(graphRect.top, area.top);
  EXPECT_EQ(graphRect.right, area.right);
  EXPECT_EQ(graphRect.bottom, area.bottom);

  auto* list = dynamic_cast<ui::ComboBox*>(dialog.GetDlgItem(1277));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetLBText(0), "Weight");
  EXPECT_EQ(list->GetLBText(1), "Width");
  EXPECT_EQ(list->GetCurSel(), 0);
  EXPECT_EQ(dialog.current, 0);

  // Axis 0 is shown as a curve whose end points slide along y only.
  ASSERT_EQ(graph_->curves.size(), 1u);
  const GRAPH_CURVE& curve = *graph_->curves.front();
  EXPECT_EQ(curve.flags, 0x200F);
  EXPECT_EQ(curve.xmin, 0);
  EXPECT_EQ(curve.ymin, 0);
  EXPECT_EQ(curve.xmax, 1000);
  EXPECT_EQ(curve.ymax, 1000);
  EXPECT_EQ(graph_->Shown(), InterpPointsOf(*space_.axes[0]));
  EXPECT_EQ(graph_->clears, 1);

  auto* reset = dynamic_cast<CKIVButton*>(dialog.GetDlgItem(1979));
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ(reset->m_nBorderStyle, CKIVButton::kBorder3D);
  ASSERT_NE(reset->GetBitmap(), nullptr);
  EXPECT_EQ(reset->GetImageSize().cx, 16);
  EXPECT_EQ(reset->GetImageSize().cy, 15);
  EXPECT_NE(reset->GetToolTip(), nullptr);
  dialog.Destroy();
}

TEST_F(InterpolationDialog, ResetGivesExactlyTheDiagonalWhichSurvivesSwitchingAxes) {
  const InterpPoints diagonal{{0, 0}, {1000, 1000}};
  struct Case {
    const char* name;
    bool doubleClick;
  };
  const Case cases[] = {{"clicked", false}, {"double-clicked", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMMInterpolationDlg dialog(&main_, &space_);
    Open(dialog);
    ASSERT_NE(graph_, nullptr);
    // An edit first, which the reset throws away.
    graph_->Insert(2, {500, 550});
    if (c.doubleClick)
      dialog.GetDlgItem(1979)->NotifyParentCommand(ui::bn::kDoubleClicked);
    else
      ClickItem(dialog, 1979);
    EXPECT_EQ(graph_->Shown(), diagonal);
    EXPECT_EQ(dialog.AxisPoints(0), diagonal);

    ChooseAxis(dialog, 1);
    EXPECT_EQ(dialog.current, 1);
    EXPECT_EQ(graph_->Shown(), InterpPointsOf(*space_.axes[1]));
    ChooseAxis(dialog, 0);
    EXPECT_EQ(graph_->Shown(), diagonal);
    EXPECT_EQ(dialog.AxisPoints(0), diagonal);
    // Only the copy changed.
    EXPECT_EQ(space_.axes[0]->graph.Count(), 4);
    dialog.Destroy();
  }
}

TEST_F(InterpolationDialog, CancelLeavesEveryAxisAsItWasAndOKWritesEveryEditBack) {
  struct Case {
    const char* name;
    int button;
  };
  const Case cases[] = {{"Cancel", ui::dlgid::kCancel}, {"OK", ui::dlgid::kOk}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetAxis(0, {{0, 0}, {300, 500}, {700, 600}, {1000, 1000}});
    SetAxis(1, {{0, 100}, {1000, 900}});
    const InterpAxisBytes before0 = BytesOf(*space_.axes[0]);
    const InterpAxisBytes before1 = BytesOf(*space_.axes[1]);

    CMMInterpolationDlg dialog(&main_, &space_);
    Open(dialog);
    ASSERT_NE(graph_, nullptr);
    // Axis 0 is edited and left (stored into the copy), then axis 1 is
    // edited and still shown when the dialog ends.
    graph_->Drag(1, {300, 200});
    ChooseAxis(dialog, 1);
    graph_->Insert(1, {400, 450});
    graph_->Drag(0, {0, 0});
    ClickItem(dialog, c.button);
    ASSERT_TRUE(dialog.ended());
    EXPECT_EQ(dialog.endCode(), c.button);

    if (c.button == ui::dlgid::kCancel) {
      const InterpAxisBytes after0 = BytesOf(*space_.axes[0]);
      const InterpAxisBytes after1 = BytesOf(*space_.axes[1]);
      EXPECT_EQ(after0.storage, before0.storage);
      EXPECT_EQ(after0.count, before0.count);
      EXPECT_EQ(after0.bytes, before0.bytes);
      EXPECT_EQ(after1.storage, before1.storage);
      EXPECT_EQ(after1.count, before1.count);
      EXPECT_EQ(after1.bytes, before1.bytes);
    } else {
      EXPECT_EQ(InterpPointsOf(*space_.axes[0]),
                (InterpPoints{{0, 0}, {300, 200}, {700, 600}, {1000, 1000}}));
      EXPECT_EQ(InterpPointsOf(*space_.axes[1]), (InterpPoints{{0, 0}, {400, 450}, {1000, 900}}));
    }
    dialog.Destroy();
  }
}

TEST_F(InterpolationDialog, WithoutAGraphTheCopyStaysAsItIsAndResetStillWorks) {
  SetGraphWindowFactory(nullptr);
  CMMInterpolationDlg dialog(&main_, &space_);
  Open(dialog);
  EXPECT_EQ(dialog.graph(), nullptr);
  ChooseAxis(dialog, 1);
  ClickItem(dialog, 1979);
  ChooseAxis(dialog, 0);
  EXPECT_EQ(dialog.AxisPoints(0), InterpPointsOf(*space_.axes[0]));
  ClickItem(dialog, ui::dlgid::kOk);
  EXPECT_EQ(dialog.endCode(), ui::dlgid::kOk);
  EXPECT_EQ(InterpPointsOf(*space_.axes[0]),
            (InterpPoints{{0, 0}, {300, 500}, {700, 600}, {1000, 1000}}));
  EXPECT_EQ(InterpPointsOf(*space_.axes[1]), (InterpPoints{{0, 0}, {1000, 1000}}));
  dialog.Destroy();
}

}  // namespace
