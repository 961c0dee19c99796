// The dialog bar: made by name and created from a template of our own, laid
// out at its template size when fixed and as a sizing bar when sizing,
// packed by the framework's dock bar without the border overlap, its controls
// talking to the frame and following the idle update, its background and its
// answers to initialisation and embedded-object information.
#include "framework/kiv_dialog_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "docking_fixture.h"
#include "framework/kiv_dock_bar.h"
#include "framework/kiv_global_data.h"
#include "platform/controls_basic.h"
#include "platform/docking.h"
#include "platform/frame.h"
#include "platform/runtime_class.h"
#include "platform/window_testing.h"

namespace dialog_bar_test {

using docking_fixture::DockingTest;

constexpr res::ModuleId kModule = 92;
constexpr int32_t kTemplateId = 4100;
constexpr int kRun = 41001;
constexpr int kSnap = 41002;
constexpr int kWidth = 41003;

// 120 x 40 units; at base units 6 x 12, 180 x 60 pixels.
ui::DialogTemplate BarTemplate() {
  ui::DialogTemplate t;
  t.caption = "Guides";
  t.units = {10, 10, 120, 40};
  t.items = {
      ui::dlgitem::Label("Width:", -1, {2, 4, 24, 8}),
      ui::dlgitem::EditBox(kWidth, {28, 2, 30, 12}),
      ui::dlgitem::PushButton("Run", kRun, {62, 2, 26, 14}),
      ui::dlgitem::CheckBox("Snap", kSnap, {62, 20, 40, 12}),
      ui::dlgitem::DefPushButton("OK", ui::dlgid::kOk, {2, 20, 26, 14}),
  };
  return t;
}
const gfx::Size kTemplatePixels{180, 60};

class DialogBarTest : public DockingTest {
 protected:
  void SetUp() override {
    DockingTest::SetUp();
    ui::testing::SetDialogBaseUnits({6, 12});
    ui::RegisterDialogTemplate(kModule, kTemplateId, &template_);
  }
  void TearDown() override {
    dialogBars_.clear();
    ui::UnregisterDialogTemplates(kModule);
    DockingTest::TearDown();
  }

  // A dialog bar of the template, docked on the side.
  CKIVDialogBar* Bar(int id, int dockBarId, bool sizing) {
    dialogBars_.push_back(std::make_unique<CKIVDialogBar>());
    CKIVDialogBar* bar = dialogBars_.back().get();
    const uint32_t style = ui::ws::kChild | ui::ws::kVisible | ui::AlignOfDockBarId(dockBarId);
    EXPECT_TRUE(bar->Create(frame_.get(), kTemplateId, style, id, sizing, false, kModule));
    bar->EnableDocking(ui::cbrs::kAlignAny);
    EXPECT_TRUE(ui::DockControlBar(frame_.get(), bar, dockBarId));
    Layout();
    return bar;
  }

  const ui::DialogTemplate template_ = BarTemplate();
  std::vector<std::unique_ptr<CKIVDialogBar>> dialogBars_;
};

TEST_F(DialogBarTest, MadeByNameAndCreatedFromATemplate) {
  const ui::RuntimeClass* cls = ui::FindRuntimeClass("CKIVDialogBar");
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls, CKIVDialogBar::Class());
  EXPECT_TRUE(ui::ClassDerivesFrom("CKIVDialogBar", "CKIVSizingControlBar"));
  std::unique_ptr<ui::RuntimeObject> made(ui::CreateObjectByName("CKIVDialogBar"));
  auto* bar = dynamic_cast<CKIVDialogBar*>(made.get());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetRuntimeClass(), cls);

  ASSERT_TRUE(bar->Create(frame_.get(), kTemplateId, ui::ws::kChild | ui::cbrs::kTop, 30200,
                          /*sizing=*/false, /*hasCaption=*/true, kModule));
  EXPECT_EQ(bar->GetText(), "Guides");
  EXPECT_EQ(bar->m_nTemplateId, kTemplateId);
  EXPECT_EQ(bar->m_nTemplateModule, kModule);
  EXPECT_FALSE(bar->m_bSizing);
  EXPECT_GT(bar->m_cyGripper, 0);
  // The template's place is not used; its size is the bar's template size
  // and every size of the sizing bar.
  EXPECT_EQ(bar->m_sizeDefault.cx, kTemplatePixels.cx);
  EXPECT_EQ(bar->m_sizeDefault.cy, kTemplatePixels.cy);
  for (const gfx::Size& s : {bar->m_szHorz, bar->m_szVert, bar->m_szFloat})
    EXPECT_TRUE(s.cx == kTemplatePixels.cx && s.cy == kTemplatePixels.cy);
  ASSERT_NE(bar->Contents(), nullptr);
  EXPECT_EQ(bar->Contents()->GetParent(), bar);
  EXPECT_EQ(bar->Contents()->GetRectInParent().left, 0);
  for (int id : {kRun, kSnap, kWidth, int(ui::dlgid::kOk)}) {
    ui::Window* control = bar->GetDlgItem(id);
    ASSERT_NE(control, nullptr) << id;
    EXPECT_TRUE(control->IsChildOf(bar));
  }
  // The bar is a sizing bar of the framework's lists.
  const auto& all = CKIVSizingControlBar::AllBars();
  EXPECT_NE(std::find(all.begin(), all.end(), bar), all.end());

  // No second creation; an unknown template makes no window.
  EXPECT_FALSE(
      bar->Create(frame_.get(), kTemplateId, ui::ws::kChild, 30201, false, false, kModule));
  CKIVDialogBar unknown;
  EXPECT_FALSE(
      unknown.Create(frame_.get(), kTemplateId + 1, ui::ws::kChild, 30202, false, false, kModule));
  EXPECT_FALSE(unknown.created());
  EXPECT_EQ(unknown.GetDlgItem(kRun), nullptr);
  EXPECT_EQ(unknown.CommandUICount(), 0);
}

TEST_F(DialogBarTest, AFixedBarLaysOutAtItsTemplateSize) {
  CKIVDialogBar* bar = Bar(30200, ui::idw::kDockBarTop, false);
  bar->SetBorders(2, 3, 4, 5);
  // Docked on any side, the client area is the template grown by the
  // borders, the template's controls all inside it; the sizing bar's own
  // frame (border, the edge towards the view) lies around it.
  for (int side : {ui::idw::kDockBarTop, ui::idw::kDockBarLeft, ui::idw::kDockBarBottom,
                   ui::idw::kDockBarRight}) {
    SCOPED_TRACE(side);
    ASSERT_TRUE(ui::DockControlBar(frame_.get(), bar, side));
    Layout();
    const gfx::Rect window = bar->GetWindowRect();
    const gfx::Rect client = bar->GetClientRect();
    EXPECT_EQ(client.Width(), kTemplatePixels.cx + 6);
    EXPECT_EQ(client.Height(), kTemplatePixels.cy + 8);
    const gfx::Rect contents = bar->Contents()->GetRectInParent();
    EXPECT_EQ(contents.left, 2);
    EXPECT_EQ(contents.top, 3);
    EXPECT_EQ(contents.right, client.right - 4);
    EXPECT_EQ(contents.bottom, client.bottom - 5);
    const gfx::Size frame{window.Width() - client.Width(), window.Height() - client.Height()};
    EXPECT_GT(frame.cx, 0);
    EXPECT_GT(frame.cy, 0);

    struct Case {
      const char* name;
      bool stretch;
      bool horizontal;
      gfx::Size expected;
    };
    // Stretched, the whole side's length along it.
    const Case cases[] = {
        {"horizontal", false, true, {window.Width(), window.Height()}},
        {"vertical", false, false, {window.Width(), window.Height()}},
        {"stretched horizontally", true, true, {32767 + 6 + frame.cx, window.Height()}},
        {"stretched vertically", true, false, {window.Width(), 32767 + 8 + frame.cy}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const ui::Size size = bar->CalcFixedLayout(c.stretch, c.horizontal);
      EXPECT_EQ(size.cx, c.expected.cx);
      EXPECT_EQ(size.cy, c.expected.cy);
    }
    // What the dock bar asks, docked on either kind of side, and floating.
    for (uint32_t mode : {ui::lm::kHorz | ui::lm::kHorzDock, ui::lm::kVertDock,
                          ui::lm::kHorz | ui::lm::kMRUWidth}) {
      const ui::Size size = bar->CalcDynamicLayout(-1, mode);
      EXPECT_EQ(size.cx, window.Width()) << mode;
      EXPECT_EQ(size.cy, window.Height()) << mode;
    }
  }

  // Moved to another side, its frame changes as it moves; the layout
  // docking asks for on the idle pass keeps the template whole.
  ASSERT_TRUE(ui::DockControlBar(frame_.get(), bar, ui::idw::kDockBarTop));
  Layout();
  ui::IdleUpdateFrames();
  ASSERT_FALSE(frame_->layoutPending());
  ASSERT_TRUE(ui::DockControlBar(frame_.get(), bar, ui::idw::kDockBarLeft));
  ui::testing::RunUntilIdle();
  ui::IdleUpdateFrames();
  EXPECT_EQ(bar->GetClientRect().Width(), kTemplatePixels.cx + 6);
  EXPECT_EQ(bar->GetClientRect().Height(), kTemplatePixels.cy + 8);
}

TEST_F(DialogBarTest, ASizingBarLaysOutAsASizingBar) {
  CKIVDialogBar* bar = Bar(30200, ui::idw::kDockBarTop, true);
  bar->m_szHorz = {250, 90};
  bar->m_szVert = {110, 240};
  bar->SetMinSize(80, 50);
  Layout();
  // Docked at the top: as high as its horizontal size, whatever the
  // template.
  EXPECT_EQ(bar->GetWindowRect().Height(), 90);
  const ui::Size fixed = bar->CalcFixedLayout(false, false);
  EXPECT_EQ(fixed.cx, 110);
  EXPECT_EQ(fixed.cy, 240);
  const ui::Size stretched = bar->CalcFixedLayout(true, true);
  EXPECT_EQ(stretched.cx, 32767);
  EXPECT_EQ(stretched.cy, 90);
  // Floating, a new width is the floating size, held at the minimum.
  ASSERT_TRUE(ui::FloatControlBar(frame_.get(), bar, {300, 300}));
  const ui::Size floating = bar->CalcDynamicLayout(40, ui::lm::kHorz);
  EXPECT_EQ(floating.cx, 80);
  EXPECT_EQ(bar->m_szFloat.cx, 80);
}

TEST_F(DialogBarTest, TheDockBarPacksItWithoutBorderOverlap) {
  CKIVDialogBar* first = Bar(30200, ui::idw::kDockBarTop, false);
  CKIVDialogBar* second = Bar(30201, ui::idw::kDockBarTop, false);
  EXPECT_TRUE(CKIVToolDockBar::IsFrameworkBar(first));
  // Into the first one's row, right after it.
  auto* dock = dynamic_cast<ui::DockBar*>(first->GetParent());
  ASSERT_NE(dock, nullptr);
  int row = 0, offset = 0;
  ASSERT_TRUE(dock->Find(first, &row, &offset));
  dock->InsertAt(second, row, offset + 1);
  Layout();
  const gfx::Rect a = first->GetRectInParent();
  const gfx::Rect b = second->GetRectInParent();
  EXPECT_EQ(a.left, 0);
  EXPECT_EQ(b.left, a.right);
  EXPECT_EQ(b.top, a.top);
}

TEST_F(DialogBarTest, ControlsTalkToTheFrameAndFollowTheIdleUpdate) {
  CKIVDialogBar* bar = Bar(30200, ui::idw::kDockBarTop, false);
  std::vector<int> ran;
  for (int id : {kRun, int(ui::dlgid::kOk)})
    frame_->OnCommand(uint32_t(id), [&ran, id] { ran.push_back(id); });
  ui::Window* run = bar->GetDlgItem(kRun);
  ui::Window* ok = bar->GetDlgItem(ui::dlgid::kOk);
  ASSERT_TRUE(run != nullptr && ok != nullptr);
  ui::testing::Click(run, {3, 3});
  ui::testing::RunUntilIdle();
  // OK goes to the frame too: the bar's dialog does not end.
  ui::testing::Click(ok, {3, 3});
  ui::testing::RunUntilIdle();
  EXPECT_EQ(ran, (std::vector<int>{kRun, ui::dlgid::kOk}));
  EXPECT_TRUE(bar->Contents()->IsVisible());
  // Floating, the commands still reach the frame.
  ASSERT_TRUE(ui::FloatControlBar(frame_.get(), bar, {300, 300}));
  ui::testing::Click(run, {3, 3});
  ui::testing::RunUntilIdle();
  EXPECT_EQ(ran.back(), kRun);
  EXPECT_EQ(ran.size(), 3u);

  // The idle pass: the check box checked and renamed by its handler, the
  // edit without one disabled, the label never asked.
  frame_->OnCommand(kSnap, [] {});
  frame_->OnUpdateUI(kSnap, [](ui::CommandUI& ui) {
    ui.SetCheck(1);
    ui.SetText("Snap on");
  });
  bar->Send(ui::msg::kIdleUpdateCmdUI, 1,
            reinterpret_cast<ui::LPARAM>(static_cast<ui::CommandTarget*>(frame_.get())));
  ui::Window* snap = bar->GetDlgItem(kSnap);
  EXPECT_EQ(snap->Send(ui::bm::kGetCheck), 1);
  EXPECT_EQ(snap->GetText(), "Snap on");
  EXPECT_FALSE(bar->GetDlgItem(kWidth)->IsEnabled());
  EXPECT_TRUE(run->IsEnabled());
  EXPECT_EQ(bar->CommandUICount(), 4);
  // A pass that does not disable leaves what has no handler as it is.
  bar->Send(ui::msg::kIdleUpdateCmdUI, 0,
            reinterpret_cast<ui::LPARAM>(static_cast<ui::CommandTarget*>(frame_.get())));
  EXPECT_FALSE(bar->DisableUnhandledItems());
  EXPECT_TRUE(run->IsEnabled());
}

// A bar that notes its initialisation, as a derived bar would take it up.
class NotingBar : public CKIVDialogBar {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kInitDialog) controlsAtInit.push_back(GetDlgItem(kRun) != nullptr);
    return CKIVDialogBar::WindowProc(message, wParam, lParam);
  }
  std::vector<bool> controlsAtInit;
};

TEST_F(DialogBarTest, BackgroundInitialisationAndEmbeddedObjectInformation) {
  // The bar hears of the initialisation once, its controls made by then.
  {
    NotingBar noting;
    ASSERT_TRUE(noting.Create(frame_.get(), kTemplateId, ui::ws::kChild | ui::cbrs::kTop, 30209,
                              false, false, kModule));
    EXPECT_EQ(noting.controlsAtInit, std::vector<bool>{true});
  }
  CKIVDialogBar* bar = Bar(30200, ui::idw::kDockBarTop, false);
  // The bar and its dialog erase with the bar face of the shared data.
  const gfx::Brush* face = KIVGlobal().brBtnFace;
  auto own = gfx::Brush::Solid(gfx::Rgb(10, 200, 30));
  KIVGlobal().brBtnFace = own.get();
  for (ui::Window* w : {static_cast<ui::Window*>(bar), static_cast<ui::Window*>(bar->Contents())}) {
    const gfx::Rect client = w->GetClientRect();
    auto bitmap = gfx::Bitmap::Create(client.Width(), client.Height(), 32);
    ASSERT_NE(bitmap, nullptr);
    gfx::DrawContext dc;
    dc.SelectBitmap(bitmap.get());
    EXPECT_EQ(w->Send(ui::msg::kEraseBackground, reinterpret_cast<ui::WPARAM>(&dc)), 1);
    dc.SelectBitmap(nullptr);
    EXPECT_EQ(bitmap->GetPixel(0, 0), gfx::Rgb(10, 200, 30));
    EXPECT_EQ(bitmap->GetPixel(client.Width() - 1, client.Height() - 1), gfx::Rgb(10, 200, 30));
  }
  KIVGlobal().brBtnFace = face;
  EXPECT_EQ(bar->Send(ui::msg::kInitDialog), 1);
  EXPECT_FALSE(bar->ClipCaptionToUpdateRegion());
  // The information is kept, never read.
  auto* info = reinterpret_cast<KIVOccDialogInfo*>(0x1234);
  EXPECT_TRUE(bar->SetOccDialogInfo(info));
  EXPECT_EQ(bar->m_pOccDialogInfo, info);
  EXPECT_EQ(bar->Send(ui::msg::kInitDialog), 1);
}

}  // namespace dialog_bar_test
