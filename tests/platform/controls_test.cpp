// What every control shares: its class registered by name, reflection of the
// messages it sends its parent, and the image list.
#include "platform/controls.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/window_testing.h"
#include "support/control_host.h"

namespace {

using ui::LPARAM;
using ui::LRESULT;
using ui::Rect;
using ui::Window;
using ui::WPARAM;
namespace msg = ui::msg;
namespace ws = ui::ws;

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { control_host::StartPlatform("SxControlsHost"); }
  void TearDown() override { ui::testing::ResetPlatform(); }
};

TEST_F(ControlsTest, EveryControlClassIsCreatedByNameAndDeletesItself) {
  Window host;
  ASSERT_TRUE(host.Create("SxControlsHost", "host", ws::kPopup | ws::kVisible, 0,
                          Rect{0, 0, 400, 300}, nullptr, 0));
  const char* names[] = {
      ui::control_class::kButton,     ui::control_class::kStatic,   ui::control_class::kEdit,
      ui::control_class::kListBox,    ui::control_class::kComboBox, ui::control_class::kScrollBar,
      ui::control_class::kUpDown,     ui::control_class::kListView, ui::control_class::kHeader,
      ui::control_class::kTabControl, ui::control_class::kToolTip,  ui::control_class::kToolBar};
  int id = 100;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const ui::WindowClass* cls = ui::FindWindowClass(name);
    ASSERT_NE(cls, nullptr);
    ASSERT_TRUE(cls->factory);
    // Tooltips are pop-ups of their owner; the others are children.
    const bool popup = std::string(name) == ui::control_class::kToolTip;
    Window* w = ui::CreateWindowOfClass(name, "", popup ? ws::kPopup : ws::kChild | ws::kVisible, 0,
                                        Rect{10, 10, 110, 40}, &host, id);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->className(), name);
    if (!popup) EXPECT_EQ(host.GetChild(id), w);
    ++id;
  }
  ui::testing::RunUntilIdle();
  // Destroying the host destroys the controls, which delete themselves (the
  // sanitizer would report a leak otherwise).
  host.Destroy();
}

// A control that handles what it sent its parent.
class Reflecting : public Window {
 public:
  bool OnChildNotify(uint32_t message, WPARAM wParam, LPARAM, LRESULT* result) override {
    if (message == msg::kCommand && ui::HighWord(wParam) == 7) {
      ++handled;
      *result = 42;
      return true;
    }
    if (message == msg::kCtlColorStatic) {
      ++handled;
      *result = 43;
      return true;
    }
    return false;
  }
  int handled = 0;
};

TEST_F(ControlsTest, TheDefaultHandlerReflectsToTheSendingChildOnly) {
  Window host;
  ASSERT_TRUE(host.Create("SxControlsHost", "host", ws::kPopup | ws::kVisible, 0,
                          Rect{0, 0, 200, 200}, nullptr, 0));
  Reflecting child, other;
  ASSERT_TRUE(child.Create("SxControlsHost", "", ws::kChild | ws::kVisible, 0, Rect{0, 0, 10, 10},
                           &host, 5));
  ASSERT_TRUE(other.Create("SxControlsHost", "", ws::kChild | ws::kVisible, 0, Rect{0, 0, 10, 10},
                           &child, 6));
  EXPECT_EQ(child.NotifyParentCommand(7), 42);
  EXPECT_EQ(child.handled, 1);
  // A code the child does not take goes to the parent's own handling.
  EXPECT_EQ(child.NotifyParentCommand(8), 0);
  EXPECT_EQ(child.handled, 1);
  EXPECT_EQ(host.Send(msg::kCtlColorStatic, 0, reinterpret_cast<LPARAM>(&child)), 43);
  // A grandchild named as the sender is not asked by its grandparent.
  EXPECT_NE(host.Send(msg::kCtlColorStatic, 0, reinterpret_cast<LPARAM>(&other)), 43);
  EXPECT_EQ(other.handled, 0);
}

TEST_F(ControlsTest, ImageListCutsStripsMasksAndDraws) {
  auto strip = gfx::Bitmap::Create(10, 4, 32);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 10; ++x)
      strip->SetPixel(x, y, x < 4 ? gfx::Rgb(255, 0, 0) : gfx::Rgb(0, 0, 255));
  strip->SetPixel(0, 0, gfx::Rgb(255, 0, 255));
  auto list = ui::ImageList::Create(4, 4, true);
  ASSERT_NE(list, nullptr);
  // Two whole images; the last two columns are not an image.
  EXPECT_EQ(list->Add(*strip, gfx::Rgb(255, 0, 255)), 0);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(list->Add(*gfx::Bitmap::Create(3, 4, 32)), -1);

  auto target = gfx::Bitmap::Create(8, 8, 32);
  gfx::DrawContext dc;
  dc.SelectBitmap(target.get());
  dc.FillRect(Rect{0, 0, 8, 8}, gfx::DrawContext::StockWhiteBrush());
  ASSERT_TRUE(list->Draw(dc, 0, 2, 2));
  EXPECT_EQ(target->GetPixel(2, 2), gfx::Rgb(255, 255, 255)) << "the mask colour stays clear";
  EXPECT_EQ(target->GetPixel(3, 2), gfx::Rgb(255, 0, 0));
  EXPECT_EQ(target->GetPixel(1, 1), gfx::Rgb(255, 255, 255)) << "nothing outside the image";
  ASSERT_TRUE(list->Draw(dc, 1, 2, 2));
  EXPECT_EQ(target->GetPixel(2, 2), gfx::Rgb(0, 0, 255));
  EXPECT_FALSE(list->Draw(dc, 2, 0, 0));
  EXPECT_FALSE(list->Draw(dc, -1, 0, 0));

  // Selected images are blended with the highlight colour.
  ASSERT_TRUE(list->Draw(dc, 1, 2, 2, ui::ImageList::kTransparent | ui::ImageList::kSelected));
  EXPECT_NE(target->GetPixel(3, 3), gfx::Rgb(0, 0, 255));

  // A strip shorter than the images leaves the missing rows transparent,
  // with or without a mask colour.
  auto shortStrip = gfx::Bitmap::Create(4, 2, 32);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 4; ++x)
      shortStrip->SetPixel(x, y, gfx::Rgb(0, 128, 0));
  const int shortIndex = list->Add(*shortStrip);
  ASSERT_EQ(shortIndex, 2);
  dc.FillRect(Rect{0, 0, 8, 8}, gfx::DrawContext::StockWhiteBrush());
  ASSERT_TRUE(list->Draw(dc, shortIndex, 0, 0));
  EXPECT_EQ(target->GetPixel(1, 1), gfx::Rgb(0, 128, 0));
  EXPECT_EQ(target->GetPixel(1, 3), gfx::Rgb(255, 255, 255));
  EXPECT_TRUE(list->Remove(shortIndex));

  EXPECT_TRUE(list->Remove(0));
  EXPECT_EQ(list->Count(), 1);
  EXPECT_TRUE(list->Remove(-1));
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(ui::ImageList::Create(0, 4, false), nullptr);
  EXPECT_EQ(ui::ImageList::Create(4, 100000, false), nullptr);
}

}  // namespace
