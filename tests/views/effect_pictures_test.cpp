// Pictures of the decorative actions for a person to look at: the "R" of a
// Type 1 sans serif, read by our own reader, drawn before and after each
// action with its default parameters, every picture through the same fixed
// view so that they compare side by side. The files land in the test's
// working folder as effect_R_<name>.png.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/draw_target.h"
#include "formats/t1_reader.h"
#include "geometry/actions.h"
#include "geometry/actions_distort.h"
#include "geometry/actions_effects.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/viewtransform.h"
#include "views/canvas.h"
#include "views/draw_resources.h"
#include "views/glyph_painter.h"

namespace {

constexpr const char* kFont = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";

// Font units -300..1100 across and -400..1100 up, at a third of a pixel per unit.
constexpr int32_t kWidth = 468;
constexpr int32_t kHeight = 501;
constexpr double kScale = 1.0 / 3.0;
constexpr int32_t kOriginX = 100;  // screen x of font x = 0
constexpr int32_t kOriginY = 367;  // screen y of font y = 0

int64_t PinnedClock() {
  return 1234567;
}

using drawtest::Area;

struct Picture {
  std::vector<uint8_t> bits;  // 32-bit pixels: blue, green, red, unused
  int64_t inked = 0;          // pixels that are not white
};

class EffectPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = g_DrawResources;
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
    canvas_.Init();
    bitmap_ = gfx::Bitmap::Create(kWidth, kHeight, 32);
    dc_.SelectBitmap(bitmap_.get());
  }
  void TearDown() override {
    canvas_.Free();
    g_DrawResources = previous_;
    distort_random::SetClock(nullptr);
  }

  // The glyph filled on white through the fixed view, written to `path`.
  Picture Draw(GLYPH& glyph, const std::string& path) {
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x)
        bitmap_->SetPixel(x, y, gfx::Rgb(255, 255, 255));
    canvas_.AttachPaintDC(PAINTINFO{&dc_, Area(0, 0, kWidth, kHeight)});
    canvas_.BeginBuffer();
    VIEWTRANSFORM view;
    view.xScale = kScale;
    view.yScale = -kScale;
    view.xOffset = kOriginX;
    view.yOffset = kOriginY;
    GEOMCONTEXT context;
    context.view = &view;
    GLYPHPAINTER painter;
    painter.glyph = &glyph;
    painter.masters = glyph.Masters();
    painter.DrawFilled(context, canvas_, gfx::Rgb(20, 40, 120), nullptr, 0);
    Picture picture;
    const uint8_t* bits = canvas_.bufferBits();
    EXPECT_NE(bits, nullptr);
    if (bits) {
      const size_t bytes = size_t(canvas_.bufferWidth()) * size_t(canvas_.bufferHeight()) * 4;
      picture.bits.assign(bits, bits + bytes);
      for (size_t i = 0; i + 3 < bytes; i += 4)
        picture.inked += bits[i] != 255 || bits[i + 1] != 255 || bits[i + 2] != 255;
      EXPECT_TRUE(gfx::SavePng(bits, canvas_.bufferWidth(), canvas_.bufferHeight(), path)) << path;
    }
    canvas_.EndBuffer();
    return picture;
  }

 private:
  DRAWRESOURCES* previous_ = nullptr;
  std::unique_ptr<DRAWRESOURCES> resources_;
  CANVAS canvas_;
  std::unique_ptr<gfx::Bitmap> bitmap_;
  gfx::DrawContext dc_;
};

TEST_F(EffectPictures, EachActionWithItsDefaultsChangesTheLetterR) {
  if (!std::filesystem::exists(kFont)) GTEST_SKIP() << kFont << " is not installed";
  T1ISTREAM in(kFont);
  ASSERT_TRUE(in.good());
  FONT* read = nullptr;
  ASSERT_EQ(in.ReadFont(&read, {}, 0), 1);
  std::unique_ptr<FONT> font(read);
  ASSERT_NE(font, nullptr);
  const GLYPH* r = font->GetGlyphByName("R");
  ASSERT_NE(r, nullptr);
  ASSERT_GT(r->NodeCount(), 10);

  GLYPH plain(*r);
  const Picture before = Draw(plain, "effect_R_before.png");
  ASSERT_GT(before.inked, 1000);

  // The random distortion draws from a pinned clock so that the picture repeats.
  distort_random::SetClock(&PinnedClock);
  struct Case {
    const char* name;
    int32_t id;
    std::function<void(ACTION_BASE&)> set;  // beyond the defaults
  };
  const Case cases[] = {
      {"bold", action_id::kBold, nullptr},
      {"outline", action_id::kBold,
       [](ACTION_BASE& a) { static_cast<ACTION_BOLD&>(a).makeOutline = 1; }},
      {"college", action_id::kCollege, nullptr},
      {"shadow", action_id::kShadow, nullptr},
      {"3d", action_id::k3D, nullptr},
      {"3drotate", action_id::k3DRotate, nullptr},
      {"gradient", action_id::kGradient, nullptr},
      {"random", action_id::kRandom, nullptr},
      {"envelope", action_id::kEnvelope,
       [](ACTION_BASE& a) { static_cast<ACTION_ENVELOPE&>(a).envelopeShape = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ACTION_BASE> action(CreateAction(c.id, nullptr));
    ASSERT_NE(action, nullptr);
    if (c.set) c.set(*action);
    GLYPH glyph(*r);
    ASSERT_EQ(action->Apply(&glyph, font.get(), 0), 1);
    ASSERT_GT(glyph.NodeCount(), 0);
    const Picture after = Draw(glyph, std::string("effect_R_") + c.name + ".png");
    EXPECT_GT(after.inked, 1000);
    EXPECT_NE(after.bits, before.bits);
  }
}

}  // namespace
