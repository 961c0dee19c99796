// The drop-down toolbar button: a short click runs its command, a hold of
// half a second drops its palette, a pick from the palette becomes the
// button's command and image and runs; where the palette opens; the ways it
// closes; the button's stored state, whose palette is found again only as a
// live palette bar of its resource id; its drawing, its size and its menu
// item.
#include "framework/kiv_drop_down_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "platform/archive.h"
#include "platform/command.h"
#include "platform/control_bar.h"
#include "platform/docking.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "settings/settings_store.h"
#include "support/screen_capture.h"
#include "toolbar_fixture.h"

namespace drop_down_button_test {

using toolbar_test::Canvas;
using ui::testing::Button;

constexpr const char* kSection = "DropDownButtonTest";
constexpr int kHostBarId = 0xE840;
constexpr int kPaletteWindowId = 0xE841;

// The palette's resource: four shapes with a separator after the second.
constexpr int32_t kPaletteId = 730;
constexpr int32_t kOtherPaletteId = 731;
constexpr uint32_t kCircle = 40401;
constexpr uint32_t kSquare = 40402;
constexpr uint32_t kTriangle = 40403;
constexpr uint32_t kStar = 40404;
constexpr uint32_t kPaletteCommands[] = {kCircle, kSquare, kTriangle, kStar};
constexpr uint16_t kPaletteWords[] = {1, 16, 15, 5, kCircle, kSquare, 0, kTriangle, kStar};
constexpr uint16_t kOtherPaletteWords[] = {1, 16, 15, 1, kStar};

// One solid colour per image, none of them a colour of the chrome.
constexpr gfx::Color kInkOf[] = {0x0000E0, 0x00A000, 0xC00000, 0xC000C0};
constexpr res::INK kInks[] = {
    {'g', 0xC0C0C0}, {'0', kInkOf[0]}, {'1', kInkOf[1]}, {'2', kInkOf[2]}, {'3', kInkOf[3]}};

// 16 x 15 images side by side: a block of the image's colour on grey.
std::vector<std::string> ImageRows(int images) {
  std::vector<std::string> rows(15);
  for (int y = 0; y < 15; ++y)
    for (int image = 0; image < images; ++image)
      for (int x = 0; x < 16; ++x)
        rows[size_t(y)] += x >= 3 && x <= 12 && y >= 2 && y <= 12 ? char('0' + image) : 'g';
  return rows;
}
std::vector<const char*> Pointers(const std::vector<std::string>& rows) {
  std::vector<const char*> p;
  for (const std::string& row : rows)
    p.push_back(row.c_str());
  return p;
}

const res::TEXT_ENTRY kTexts[] = {
    {kCircle, "Draws a circle\nCircle"},
    {kSquare, "Draws a square\nSquare"},
    {kTriangle, "Draws a triangle\nTriangle"},
    {kStar, "Draws a star\nStar"},
};
const res::TOOLBAR_RESOURCE kToolbars[] = {{kPaletteId, kPaletteWords},
                                           {kOtherPaletteId, kOtherPaletteWords}};
const res::MODULE_RESOURCES& Module() {
  static const std::vector<std::string> four = ImageRows(4);
  static const std::vector<std::string> one = ImageRows(1);
  static const std::vector<const char*> fourRows = Pointers(four);
  static const std::vector<const char*> oneRows = Pointers(one);
  static const res::BITMAP_RESOURCE bitmaps[] = {
      {kPaletteId, res::PIXEL_ART{64, 15, fourRows.data(), kInks}},
      {kOtherPaletteId, res::PIXEL_ART{16, 15, oneRows.data(), kInks}},
  };
  static const res::MODULE_RESOURCES module = {
      "drop-down button tests", kTexts, {}, {}, bitmaps, kToolbars, {}, {}};
  return module;
}

gfx::Point Centre(const gfx::Rect& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The drop-down frames on the screen.
std::vector<CKIVDropDownFrame*> OpenFrames() {
  std::vector<CKIVDropDownFrame*> frames;
  for (ui::Window* w : ui::Window::TopLevelWindows())
    if (auto* frame = dynamic_cast<CKIVDropDownFrame*>(w)) frames.push_back(frame);
  return frames;
}

class DropDownButtonTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { module_ = res::RegisterModule(&Module()); }
  static void TearDownTestSuite() { res::UnregisterModule(module_); }

  void SetUp() override {
    ASSERT_NE(module_, res::kNoModule);
    ui::testing::ResetPlatform();
    ui::testing::UseManualClock();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    CKIVToolBar::s_nResourceModule = module_;
  }
  void TearDown() override {
    sc.reset();
    CKIVToolBar::s_bCustomizeMode = false;
    CKIVToolBar::SetLargeIcons(false);
    CKIVToolBar::CleanUpImages();
    CKIVToolBar::SetSizes({23, 22}, {16, 15});
    CKIVToolBar::s_nResourceModule = res::kProgramModule;
    ui::testing::ResetInput();
    ui::testing::ResetPlatform();
  }

  // The frame with its palette bar (hidden, as a program keeps it) and a
  // host bar docked on a side, holding a plain button and the drop-down
  // button of the palette.
  struct Scene {
    toolbar_test::HookFrame frame;
    CKIVDropDownToolBar palette;
    CKIVToolBar host;
    CKIVDropDownToolbarButton* button = nullptr;  // the host's
  };
  void MakeScene(const ui::Rect& frameRect, uint32_t dockBar = ui::idw::kDockBarTop) {
    sc.reset();
    sc = std::make_unique<Scene>();
    ASSERT_TRUE(sc->frame.Make(frameRect));
    ASSERT_TRUE(sc->palette.Create(&sc->frame, ui::ws::kChild | ui::cbrs::kTop, kPaletteWindowId));
    sc->palette.SetText("Shapes");
    ASSERT_TRUE(sc->palette.LoadFromResource(kPaletteId));
    ASSERT_TRUE(sc->host.Create(&sc->frame, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop,
                                kHostBarId));
    sc->host.EnableDocking(ui::cbrs::kAlignAny);
    ASSERT_GE(sc->host.InsertButton(new CKIVToolbarButton(57600, -1, "New", false, true)), 0);
    sc->button = new CKIVDropDownToolbarButton("Shapes", &sc->palette);
    ASSERT_GE(sc->host.InsertButton(sc->button), 0);
    ASSERT_TRUE(ui::DockControlBar(&sc->frame, &sc->host, dockBar));
    sc->frame.RecalcLayout(true);
    sc->host.RecalcBarLayout();
    ui::testing::RunUntilIdle();
  }

  gfx::Rect ButtonOnScreen() const { return sc->host.ClientToScreen(sc->button->m_rect); }

  // Presses the drop-down button and holds it for the time.
  void PressAndHold(uint32_t ms) {
    ui::testing::MouseDown(Button::kLeft, Centre(ButtonOnScreen()));
    ui::testing::RunUntilIdle();
    ui::testing::AdvanceClock(ms);
    ui::testing::RunUntilIdle();
  }

  // The palette's copy in the open frame; null when none is open.
  CKIVDropDownToolBar* OpenPalette() const {
    CKIVDropDownFrame* open = sc->button->GetDropDownFrame();
    return open != nullptr ? open->GetPaletteBar() : nullptr;
  }

  static inline res::ModuleId module_ = res::kNoModule;
  std::unique_ptr<Scene> sc;
};

// A press released before half a second runs the button's command and
// drops nothing; held for half a second it drops the palette and runs
// nothing, and the release over the button then closes the palette again.
TEST_F(DropDownButtonTest, AShortClickRunsTheCommandAndAHoldDropsThePalette) {
  struct Case {
    uint32_t holdMs;
    bool dropped;
  };
  const Case cases[] = {{0, false}, {120, false}, {499, false}, {500, true}, {900, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holdMs);
    MakeScene({0, 0, 640, 400});
    ASSERT_EQ(sc->button->m_nCommand, kCircle);

    PressAndHold(c.holdMs);
    EXPECT_EQ(sc->button->GetDropDownFrame() != nullptr, c.dropped);
    EXPECT_EQ(OpenFrames().size(), c.dropped ? 1u : 0u);
    EXPECT_EQ(sc->button->IsHoldRunning(), !c.dropped);
    if (c.dropped) {
      ASSERT_NE(OpenPalette(), nullptr);
      EXPECT_EQ(ui::Window::GetCapture(), OpenPalette());
      // Its buttons are the palette's, its images the palette's strip.
      EXPECT_EQ(OpenPalette()->GetCount(), sc->palette.GetCount());
      EXPECT_EQ(OpenPalette()->m_ImagesLocked.GetStrip(), sc->palette.m_ImagesLocked.GetStrip());
    }

    ui::testing::MouseUp(Button::kLeft, Centre(ButtonOnScreen()));
    ui::testing::RunUntilIdle();
    EXPECT_EQ(sc->frame.commands, c.dropped ? std::vector<int>{} : std::vector<int>{int(kCircle)});
    EXPECT_EQ(sc->button->GetDropDownFrame(), nullptr);
    EXPECT_TRUE(OpenFrames().empty());
    EXPECT_FALSE(sc->button->IsHoldRunning());
    EXPECT_FALSE(sc->button->IsPressed());
    EXPECT_EQ(sc->host.m_iPressed, -1);
    EXPECT_EQ(sc->button->m_nCommand, kCircle);

    // Nothing drops later either.
    ui::testing::AdvanceClock(1000);
    ui::testing::RunUntilIdle();
    EXPECT_TRUE(OpenFrames().empty());
    sc.reset();
  }
}

// Dragging into the palette and releasing on a command makes that command
// the button's (its position counted over the palette's buttons that are no
// separators), shows its image on the button, runs it and closes the
// palette.
TEST_F(DropDownButtonTest, PickingAPaletteCommandMakesItTheButtonsCommandAndImageAndRunsIt) {
  struct Case {
    int paletteButton;  // index on the palette bar, separator included
    uint32_t command;
    int paletteIndex;
  };
  const Case cases[] = {{1, kSquare, 1}, {3, kTriangle, 2}, {4, kStar, 3}, {0, kCircle, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    MakeScene({0, 0, 640, 400});
    PressAndHold(CKIVDropDownToolbarButton::kHoldDelay);
    CKIVDropDownToolBar* open = OpenPalette();
    ASSERT_NE(open, nullptr);
    const gfx::Point at = Centre(open->ClientToScreen(open->GetButton(c.paletteButton)->m_rect));

    ui::testing::MouseMove(at);
    ui::testing::RunUntilIdle();
    // The pointer's button shows pressed while the mouse is held over it.
    EXPECT_EQ(open->m_iHighlighted, c.paletteButton);
    EXPECT_TRUE(open->GetButton(c.paletteButton)->IsPressed());
    EXPECT_EQ(sc->frame.prompts.back(), c.command);

    ui::testing::MouseUp(Button::kLeft, at);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(sc->frame.commands, std::vector<int>{int(c.command)});
    EXPECT_EQ(sc->button->m_nCommand, c.command);
    EXPECT_EQ(sc->button->m_iPaletteIndex, c.paletteIndex);
    EXPECT_TRUE(OpenFrames().empty());
    EXPECT_FALSE(sc->button->IsPressed());
    EXPECT_EQ(sc->host.m_iPressed, -1);

    // The button shows the picked command's image and no other.
    Canvas canvas(40, 30, 0xFFFFFF);
    sc->button->Draw(canvas.dc, {0, 0, 40, 30}, nullptr);
    for (int image = 0; image < 4; ++image)
      EXPECT_EQ(canvas.Count(kInkOf[image], {0, 0, 40, 30}) > 0, image == c.paletteIndex) << image;

    // A short click now runs the new command.
    sc->frame.commands.clear();
    ui::testing::Click(&sc->host, Centre(sc->button->m_rect));
    ui::testing::RunUntilIdle();
    EXPECT_EQ(sc->frame.commands, std::vector<int>{int(c.command)});
    sc.reset();
  }
}

// A disabled palette command is refused: the palette stays open, the
// button keeps its command and nothing runs. A release on no button keeps
// it open too; a click outside it then closes it.
TEST_F(DropDownButtonTest, AReleaseThatPicksNothingKeepsThePaletteOpenUntilAClickOutside) {
  MakeScene({0, 0, 640, 400});
  PressAndHold(CKIVDropDownToolbarButton::kHoldDelay);
  CKIVDropDownToolBar* open = OpenPalette();
  ASSERT_NE(open, nullptr);
  open->SetButtonStyle(3, open->GetButtonStyle(3) | tbbs::kDisabled);
  const gfx::Point disabled = Centre(open->ClientToScreen(open->GetButton(3)->m_rect));
  const gfx::Point separator = Centre(open->ClientToScreen(open->GetButton(2)->m_rect));

  for (const gfx::Point at : {disabled, separator}) {
    ui::testing::MouseMove(at);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(open->m_iHighlighted, -1);
    ui::testing::MouseUp(Button::kLeft, at);
    ui::testing::RunUntilIdle();
    ASSERT_EQ(OpenFrames().size(), 1u);
    EXPECT_EQ(ui::Window::GetCapture(), open);
    EXPECT_TRUE(sc->frame.commands.empty());
    EXPECT_EQ(sc->button->m_nCommand, kCircle);
    ui::testing::MouseDown(Button::kLeft, at);
    ui::testing::RunUntilIdle();
  }
  ui::testing::MouseUp(Button::kLeft, separator);
  ui::testing::RunUntilIdle();
  ASSERT_EQ(OpenFrames().size(), 1u);

  // The disabled command refused directly, and commands 0 and -1.
  CKIVToolbarButton none(0, -1);
  CKIVToolbarButton minusOne(uint32_t(-1), -1);
  for (CKIVToolbarButton* refused : {open->GetButton(3), &none, &minusOne})
    EXPECT_FALSE(open->InterceptCommand(refused));
  ASSERT_EQ(OpenFrames().size(), 1u);

  // Without the mouse, the bar finds the pointer gone within its check's
  // period: the command it was over no longer looks pressed and the prompt
  // goes back to idle.
  const gfx::Point outside{600, 350};
  ui::testing::MouseMove(Centre(open->ClientToScreen(open->GetButton(0)->m_rect)));
  ui::testing::RunUntilIdle();
  ASSERT_EQ(open->m_iHighlighted, 0);
  ui::Window::ReleaseCapture();
  ui::SetCursorPos(outside.x, outside.y);
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(open->GetButton(0)->IsPressed());
  ui::testing::AdvanceClock(CKIVDropDownToolBar::kMouseLeaveCheck);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(open->m_iHighlighted, -1);
  EXPECT_FALSE(open->GetButton(0)->IsPressed());
  EXPECT_EQ(sc->frame.prompts.back(), uint32_t(ui::kIdleMessageId));
  open->SetCapture();

  ui::testing::MouseDown(Button::kLeft, outside);
  ui::testing::MouseUp(Button::kLeft, outside);
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(OpenFrames().empty());
  EXPECT_TRUE(sc->frame.commands.empty());
  EXPECT_EQ(sc->button->m_nCommand, kCircle);
  EXPECT_FALSE(sc->button->IsPressed());
}

// Under a horizontal bar the palette opens at the button's bottom left and
// stands upright; beside a vertical bar it opens at the button's top right
// and lies flat. A palette that would leave the work area at the bottom
// opens above the button, one that would leave it at the right keeps to its
// right edge, or beside a vertical bar goes to the bar's other side.
TEST_F(DropDownButtonTest, ThePaletteOpensBesideTheButtonAndStaysOnTheWorkArea) {
  enum class Expect { kBelow, kRight, kAbove, kRightEdgeBelow, kLeftOfBar };
  struct Case {
    const char* name;
    ui::Rect frame;
    uint32_t dock;
    Expect where;
  };
  const ui::Rect work{0, 0, 800, 600};
  const Case cases[] = {
      {"under a top bar", {0, 0, 640, 400}, ui::idw::kDockBarTop, Expect::kBelow},
      {"beside a left bar", {0, 0, 640, 400}, ui::idw::kDockBarLeft, Expect::kRight},
      {"bottom bar at the work area's bottom",
       {0, 300, 640, 600},
       ui::idw::kDockBarBottom,
       Expect::kAbove},
      {"top bar at the work area's right",
       {752, 0, 1100, 400},
       ui::idw::kDockBarTop,
       Expect::kRightEdgeBelow},
      {"right bar at the work area's right",
       {300, 0, 800, 400},
       ui::idw::kDockBarRight,
       Expect::kLeftOfBar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::testing::SetScreens({{{0, 0, 1200, 700}, work, true}});
    MakeScene(c.frame, c.dock);
    PressAndHold(CKIVDropDownToolbarButton::kHoldDelay);
    CKIVDropDownFrame* open = sc->button->GetDropDownFrame();
    ASSERT_NE(open, nullptr);
    const gfx::Rect b = ButtonOnScreen();
    const gfx::Rect f = open->GetWindowRect();
    const bool upright = !open->GetPaletteBar()->IsHorizontalBar();
    const gfx::Size bar = open->GetPaletteBar()->CalcFixedLayout(false, !upright);
    EXPECT_EQ(f.Width(), bar.cx + 6);
    EXPECT_EQ(f.Height(), bar.cy + 6);
    switch (c.where) {
      case Expect::kBelow:
        EXPECT_TRUE(upright);
        EXPECT_EQ(f.left, b.left - 1);
        EXPECT_EQ(f.top, b.bottom);
        break;
      case Expect::kRight:
        EXPECT_FALSE(upright);
        EXPECT_EQ(f.left, b.right + 1);
        EXPECT_EQ(f.top, b.top);
        break;
      case Expect::kAbove:
        EXPECT_EQ(f.left, b.left - 1);
        EXPECT_EQ(f.bottom, b.top - 4);
        break;
      case Expect::kRightEdgeBelow:
        EXPECT_EQ(f.right, work.right - 1);
        EXPECT_EQ(f.top, b.bottom);
        break;
      case Expect::kLeftOfBar:
        EXPECT_FALSE(upright);
        EXPECT_EQ(f.right, sc->host.GetWindowRect().left);
        EXPECT_EQ(f.top, b.top);
        break;
    }
    EXPECT_GE(f.left, work.left);
    EXPECT_GE(f.top, work.top);
    EXPECT_LE(f.right, work.right);
    EXPECT_LE(f.bottom, work.bottom);
    ui::testing::MouseUp(Button::kLeft, Centre(b));
    ui::testing::RunUntilIdle();
    EXPECT_TRUE(OpenFrames().empty());
    sc.reset();
    ui::testing::SetScreens({});
  }
}

// The open palette goes with its button, when the program loses the
// activation (not while the bars are customised) and when its button's bar
// is told of a release; the bar is left without a press.
TEST_F(DropDownButtonTest, TheOpenPaletteClosesWithItsButtonAndWhenTheProgramIsLeft) {
  enum class Way { kActivateApp, kActivateAppCustomizing, kButtonRemoved, kOnClickUp };
  struct Case {
    const char* name;
    Way way;
    bool closes;
  };
  const Case cases[] = {
      {"program left", Way::kActivateApp, true},
      {"program left while customising", Way::kActivateAppCustomizing, false},
      {"button removed from its bar", Way::kButtonRemoved, true},
      {"the button's release", Way::kOnClickUp, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeScene({0, 0, 640, 400});
    PressAndHold(CKIVDropDownToolbarButton::kHoldDelay);
    CKIVDropDownFrame* open = sc->button->GetDropDownFrame();
    ASSERT_NE(open, nullptr);
    switch (c.way) {
      case Way::kActivateApp:
        open->Send(ui::msg::kActivateApp, 0, 0);
        break;
      case Way::kActivateAppCustomizing:
        CKIVToolBar::s_bCustomizeMode = true;
        open->Send(ui::msg::kActivateApp, 0, 0);
        break;
      case Way::kButtonRemoved:
        ASSERT_TRUE(sc->host.RemoveButton(sc->host.ButtonToIndex(sc->button)));
        sc->button = nullptr;
        break;
      case Way::kOnClickUp:
        EXPECT_TRUE(sc->button->OnClickUp());
        break;
    }
    ui::testing::RunUntilIdle();
    EXPECT_EQ(OpenFrames().empty(), c.closes);
    if (sc->button != nullptr) {
      EXPECT_EQ(sc->button->GetDropDownFrame() == nullptr, c.closes);
      EXPECT_EQ(sc->button->IsPressed(), !c.closes);
    }
    EXPECT_TRUE(sc->frame.commands.empty());
    CKIVToolBar::s_bCustomizeMode = false;
    ui::testing::ResetInput();
    sc.reset();
    EXPECT_TRUE(OpenFrames().empty());
  }
}

// The button's state through the bar's saved state: name, command and
// palette index come back; the palette is the live palette bar of the
// stored resource id, and none when that bar is gone, is another kind of
// bar or has another resource. Without a palette the button measures as a
// plain button and a hold drops nothing.
TEST_F(DropDownButtonTest, AStoredButtonFindsItsPaletteOnlyAsALivePaletteBarOfItsId) {
  enum class Palette { kLive, kDestroyed, kPlainBarOfTheId, kPaletteOfAnotherId, kNoResource };
  struct Case {
    const char* name;
    Palette palette;
  };
  const Case cases[] = {
      {"live palette bar", Palette::kLive},
      {"palette bar gone", Palette::kDestroyed},
      {"a plain toolbar of the id", Palette::kPlainBarOfTheId},
      {"a palette bar of another id", Palette::kPaletteOfAnotherId},
      // Stored as 0, which names no bar, not even one without a resource.
      {"a palette bar without a resource", Palette::kNoResource},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppProfile().RemoveSectionTree(kSection);
    MakeScene({0, 0, 640, 400});
    sc->button->SetDefaultCommand(kTriangle);
    CKIVDropDownToolBar bare;
    if (c.palette == Palette::kNoResource) {
      ASSERT_TRUE(bare.Create(&sc->frame, ui::ws::kChild | ui::cbrs::kTop, kPaletteWindowId + 3));
      ASSERT_GE(bare.InsertButton(new CKIVToolbarButton(kStar, 0, nullptr, false, true)), 0);
      sc->button->m_pPalette = &bare;
    }
    ASSERT_TRUE(sc->host.SaveState(MakeKIVRegistryPath(kSection), -1));

    // The body after the toolbar button's: resource id, name, index.
    ui::Archive archive;
    sc->button->Serialize(archive);
    const std::vector<uint8_t>& bytes = archive.Bytes();
    ASSERT_GE(bytes.size(), 15u);
    const std::vector<uint8_t> tail(bytes.end() - 15, bytes.end());
    const uint8_t id = c.palette == Palette::kNoResource ? 0 : 0xDA;
    const uint8_t high = c.palette == Palette::kNoResource ? 0 : 0x02;
    EXPECT_EQ(tail,
              (std::vector<uint8_t>{id, high, 0, 0, 6, 'S', 'h', 'a', 'p', 'e', 's', 2, 0, 0, 0}));

    CKIVToolBar plain;
    CKIVDropDownToolBar other;
    switch (c.palette) {
      case Palette::kLive:
      case Palette::kNoResource:
        break;
      case Palette::kDestroyed:
        sc->palette.Destroy();
        break;
      case Palette::kPlainBarOfTheId:
        sc->palette.Destroy();
        ASSERT_TRUE(
            plain.Create(&sc->frame, ui::ws::kChild | ui::cbrs::kTop, kPaletteWindowId + 1));
        ASSERT_TRUE(plain.LoadFromResource(kPaletteId));
        break;
      case Palette::kPaletteOfAnotherId:
        sc->palette.Destroy();
        ASSERT_TRUE(
            other.Create(&sc->frame, ui::ws::kChild | ui::cbrs::kTop, kPaletteWindowId + 2));
        ASSERT_TRUE(other.LoadFromResource(kOtherPaletteId));
        break;
    }
    // The bar saved is not the bar loaded.
    CKIVToolBar loaded;
    ASSERT_TRUE(loaded.Create(&sc->frame, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop,
                              kHostBarId + 1));
    loaded.EnableDocking(ui::cbrs::kAlignAny);
    ASSERT_TRUE(ui::DockControlBar(&sc->frame, &loaded, ui::idw::kDockBarTop));
    ASSERT_TRUE(loaded.LoadState(MakeKIVRegistryPath(kSection), kHostBarId));
    sc->frame.RecalcLayout(true);
    loaded.RecalcBarLayout();
    ASSERT_EQ(loaded.GetCount(), 2);
    auto* back = dynamic_cast<CKIVDropDownToolbarButton*>(loaded.GetButton(1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_strName, "Shapes");
    EXPECT_EQ(back->m_nCommand, kTriangle);
    EXPECT_EQ(back->m_iPaletteIndex, 2);
    const bool found = c.palette == Palette::kLive;
    EXPECT_EQ(back->GetPalette(), found ? &sc->palette : nullptr);

    Canvas canvas(40, 30, 0xFFFFFF);
    const gfx::Size measured = back->MeasureSize(canvas.dc, {23, 22}, true);
    EXPECT_EQ(measured.cx,
              found ? 27 : back->CKIVToolbarButton::MeasureSize(canvas.dc, {23, 22}, true).cx);
    // A button without its palette takes no room on the bar: its hold is
    // started as the bar's press would.
    EXPECT_FALSE(back->OnClick(&loaded, false));
    EXPECT_TRUE(back->IsHoldRunning());
    ui::testing::AdvanceClock(CKIVDropDownToolbarButton::kHoldDelay);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(OpenFrames().size(), found ? 1u : 0u);
    EXPECT_TRUE(back->OnClickUp());
    ui::testing::RunUntilIdle();
    EXPECT_TRUE(OpenFrames().empty());

    loaded.Destroy();
    plain.Destroy();
    other.Destroy();
    bare.Destroy();
    sc.reset();
  }
  AppProfile().RemoveSectionTree(kSection);
  ASSERT_TRUE(AppProfile().Flush());
}

// A palette bar stays out of the customise dialog's list and out of the
// saved state, and loads its images as its own whatever it is asked.
TEST_F(DropDownButtonTest, APaletteBarIsLockedAndUnlisted) {
  MakeScene({0, 0, 640, 400});
  EXPECT_TRUE(sc->palette.IsLocked());
  EXPECT_FALSE(sc->palette.IsListedInCustomize());
  EXPECT_NE(sc->palette.m_ImagesLocked.GetStrip(), nullptr);
  EXPECT_EQ(CKIVToolBar::s_Images.GetStrip(), nullptr);
  CKIVDropDownToolBar asked;
  EXPECT_TRUE(asked.LoadFromResource(kOtherPaletteId, 0, 0, false));
  EXPECT_TRUE(asked.IsLocked());
  EXPECT_EQ(asked.m_ImagesLocked.GetCount(), 1);
  EXPECT_EQ(ui::FindRuntimeClass("CKIVDropDownToolbarButton")->schema, 0x80000001u);
  EXPECT_TRUE(ui::ClassDerivesFrom("CKIVDropDownToolBar", "CKIVToolBar"));
  EXPECT_NE(ui::FindRuntimeClass("CKIVDropDownFrame"), nullptr);
}

// With its palette the button draws the palette's image of its index and
// the dark mark in its bottom-right corner, moved with the pressed look, and
// measures wider by the mark's room; without one it is a plain button.
TEST_F(DropDownButtonTest, WithAPaletteTheButtonShowsThePalettesImageAndTheMark) {
  struct Case {
    const char* name;
    bool withPalette;
    bool pressed;
    bool large;
    int32_t width;
    int32_t corner;  // the mark's right angle, from the right and bottom
    int32_t leg;
  };
  const Case cases[] = {
      {"palette", true, false, false, 27, 3, 5},
      {"palette, pressed", true, true, false, 27, 2, 5},
      {"palette, large icons", true, false, true, 32, 6, 9},
      // A plain button without an image: nothing along the bar.
      {"no palette", false, false, false, 0, 0, 0},
  };
  MakeScene({0, 0, 640, 400});
  const gfx::Color mark = ui::GetSysColor(ui::color::k3DDarkShadow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVToolBar::SetLargeIcons(c.large);
    CKIVDropDownToolbarButton b("Shapes", c.withPalette ? &sc->palette : nullptr);
    b.SetDefaultCommand(kSquare);
    if (c.pressed) b.m_nStyle |= tbbs::kPressed;
    Canvas canvas(40, 30, 0xFFFFFF);
    EXPECT_EQ(b.MeasureSize(canvas.dc, {23, 22}, true).cx, c.width);
    const gfx::Rect rect{0, 0, 40, 30};
    b.Draw(canvas.dc, rect, nullptr, true, false, false, false);
    EXPECT_EQ(canvas.Count(kInkOf[1], rect) > 0, c.withPalette);
    EXPECT_EQ(canvas.Count(kInkOf[0], rect), 0);
    if (!c.withPalette) {
      EXPECT_EQ(canvas.Count(mark, {25, 15, 40, 30}), 0);
      continue;
    }
    // Inside the right angle, and just outside the hypotenuse.
    const int32_t x = rect.right - c.corner, y = rect.bottom - c.corner;
    EXPECT_EQ(canvas.bitmap->GetPixel(x - 1, y - 1), mark);
    EXPECT_EQ(canvas.bitmap->GetPixel(x - 2, y - 2), mark);
    const int32_t beyond = c.leg / 2 + 2;
    EXPECT_NE(canvas.bitmap->GetPixel(x - beyond, y - beyond), mark);
    EXPECT_EQ(canvas.Count(mark, {rect.right - 12, rect.bottom - 12, x, y}) > 8, true);
  }
}

// The button's menu item: its name, no command or image, and the palette's
// commands as a sub-menu, captions from the string table where the palette
// has none; without a palette the toolbar button's own rule.
TEST_F(DropDownButtonTest, TheMenuItemOfTheButtonHoldsThePaletteAsASubMenu) {
  MakeScene({0, 0, 640, 400});
  sc->palette.GetButton(1)->m_strText = "&Box";
  CKIVToolbarMenuButton item(kCircle, nullptr, 3, "Old");
  ASSERT_TRUE(sc->button->FillMenuItemText(&item));
  EXPECT_EQ(item.m_nCommand, 0u);
  EXPECT_EQ(item.m_strText, "Shapes");
  EXPECT_LT(item.GetImage(), 0);
  std::vector<std::string> items;
  // A menu item with neither command nor text is the menu's separator.
  for (const CKIVToolbarButton* sub : item.GetCommands())
    items.push_back(sub->m_nCommand == 0 && sub->m_strText.empty()
                        ? "-"
                        : std::to_string(sub->m_nCommand) + ":" + sub->m_strText);
  EXPECT_EQ(items, (std::vector<std::string>{"40401:Circle", "40402:&Box", "-", "40403:Triangle",
                                             "40404:Star"}));

  CKIVDropDownToolbarButton alone("Alone", nullptr);
  alone.m_nCommand = kStar;
  CKIVToolbarMenuButton plainItem;
  ASSERT_TRUE(alone.FillMenuItemText(&plainItem));
  EXPECT_EQ(plainItem.m_strText, "Star");
  EXPECT_TRUE(plainItem.GetCommands().empty());
}

// A palette bar destroyed under a button leaves a button without a
// palette; a button copied from another keeps the palette and the name.
TEST_F(DropDownButtonTest, APaletteGoneLeavesAPlainButton) {
  MakeScene({0, 0, 640, 400});
  sc->button->SetDefaultCommand(kStar);
  CKIVDropDownToolbarButton copy;
  copy.CopyFrom(*sc->button);
  EXPECT_EQ(copy.GetPalette(), &sc->palette);
  EXPECT_EQ(copy.m_strName, "Shapes");
  EXPECT_EQ(copy.m_iPaletteIndex, 3);
  EXPECT_FALSE(copy.m_bFromCommandList);

  sc->palette.Destroy();
  EXPECT_EQ(sc->button->GetPalette(), nullptr);
  PressAndHold(CKIVDropDownToolbarButton::kHoldDelay);
  EXPECT_TRUE(OpenFrames().empty());
  ui::testing::MouseUp(Button::kLeft, Centre(ButtonOnScreen()));
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(OpenFrames().empty());
}

// ---------------------------------------------------------------------------
// Under Xvfb: a toolbar with a drop-down button whose palette is open, the
// pointer over its third command. Skipped off-screen; the pictures are left
// in the working folder: drop_down_screen_*.png.

TEST(DropDownScreen, PaletteOpen) {
  if (const std::string why = screencap::MissingForScreenshots(); !why.empty()) GTEST_SKIP() << why;
  ui::testing::ResetPlatform();
  KIVGlobal().UpdateSysColors();
  KIVGlobal().UpdateFonts();
  const res::ModuleId module = res::RegisterModule(&Module());
  ASSERT_NE(module, res::kNoModule);
  CKIVToolBar::s_nResourceModule = module;
  {
    toolbar_test::HookFrame frame;
    ASSERT_TRUE(frame.Make({60, 40, 60 + 320, 40 + 220}, "Drop-down button"));
    CKIVDropDownToolBar palette;
    ASSERT_TRUE(palette.Create(&frame, ui::ws::kChild | ui::cbrs::kTop, kPaletteWindowId));
    ASSERT_TRUE(palette.LoadFromResource(kPaletteId));
    CKIVToolBar bar;
    ASSERT_TRUE(bar.Create(&frame, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop));
    bar.EnableDocking(ui::cbrs::kAlignAny);
    auto* button = new CKIVDropDownToolbarButton("Shapes", &palette);
    ASSERT_GE(bar.InsertButton(new CKIVToolbarButton(57600, -1, "New", false, true)), 0);
    ASSERT_GE(bar.InsertButton(button), 0);
    button->SetDefaultCommand(kTriangle);
    ASSERT_TRUE(ui::DockControlBar(&frame, &bar, ui::idw::kDockBarTop));
    bar.RecalcBarLayout();
    ASSERT_TRUE(screencap::ShowFrame(&frame));

    const gfx::Point at = Centre(bar.ClientToScreen(button->m_rect));
    ui::testing::MouseDown(Button::kLeft, at);
    ui::testing::RunUntilIdle();
    ASSERT_TRUE(button->OnClick(&bar, false));
    CKIVDropDownFrame* open = button->GetDropDownFrame();
    ASSERT_NE(open, nullptr);
    CKIVDropDownToolBar* copy = open->GetPaletteBar();
    ui::testing::MouseMove(Centre(copy->ClientToScreen(copy->GetButton(3)->m_rect)));
    ui::testing::RunUntilIdle();
    EXPECT_EQ(screencap::CompareWindowWithScreen(open, "drop_down_screen_palette"), "0");
    ASSERT_TRUE(screencap::ShowFrame(&frame));
    const gfx::Rect f = frame.GetWindowRect();
    const gfx::Rect p = open->GetWindowRect();
    EXPECT_TRUE(screencap::Screenshot(
        {f.left, f.top, std::max(f.right, p.right), std::max(f.bottom, p.bottom)},
        "drop_down_screen_scene_shot.png"));
    ui::testing::MouseUp(Button::kLeft, {f.right - 10, f.bottom - 10});
    ui::testing::RunUntilIdle();
    EXPECT_TRUE(OpenFrames().empty());
    bar.Destroy();
  }
  CKIVToolBar::CleanUpImages();
  CKIVToolBar::s_nResourceModule = res::kProgramModule;
  res::UnregisterModule(module);
  ui::testing::ResetInput();
  ui::testing::ResetPlatform();
}

}  // namespace drop_down_button_test
