// The framework's shared drawing data, its visual manager, the menu image
// strip and the clean-up at exit, checked pixel by pixel on small bitmaps
// drawn in fixed system colours.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/kiv_framework.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_image_list.h"
#include "framework/kiv_keyboard.h"
#include "framework/kiv_shading.h"
#include "platform/clipboard.h"
#include "platform/dialog.h"
#include "platform/font_dialog.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/accelerators.h"
#include "resources/resources.h"

namespace {

constexpr gfx::Color kFace = 0xC0C0C0;
constexpr gfx::Color kHilite = 0xFFFFFF;
constexpr gfx::Color kShadow = 0x808080;
constexpr gfx::Color kLight = 0xE0E0E0;
constexpr gfx::Color kDark = 0x404040;
constexpr gfx::Color kText = 0x000000;

// A bitmap filled with one colour and a context drawing on it.
struct Canvas {
  Canvas(int32_t w, int32_t h, gfx::Color fill = 0x123456) : bitmap(gfx::Bitmap::Create(w, h, 32)) {
    dc.SelectBitmap(bitmap.get());
    const auto brush = gfx::Brush::Solid(fill);
    dc.FillRect({0, 0, w, h}, brush.get());
  }
  gfx::Color At(int32_t x, int32_t y) const { return bitmap->GetPixel(x, y); }
  bool SameAs(const Canvas& other) const {
    for (int32_t y = 0; y < bitmap->height(); ++y)
      for (int32_t x = 0; x < bitmap->width(); ++x)
        if (At(x, y) != other.At(x, y)) return false;
    return true;
  }
  std::unique_ptr<gfx::Bitmap> bitmap;
  gfx::DrawContext dc;
};

class DrawingData : public ::testing::Test {
 protected:
  void SetUp() override { SetColors(kFace, kHilite); }
  void TearDown() override {
    ui::ResetSysColors();
    ui::testing::SetScreenCaps(gfx::DisplayCaps{});
    KIVGlobal().UpdateSysColors();
    CKIVMenuImages::CleanUp();
    if (CKIVVisualManager* vm = CKIVVisualManager::Current(); vm && vm->m_bAutoDestroy) delete vm;
  }
  static void SetColors(gfx::Color face, gfx::Color hilite, gfx::Color text = kText) {
    using namespace ui::color;
    const int indexes[] = {kButtonFace, kButtonHighlight, kButtonShadow,
                           k3DLight,    k3DDarkShadow,    kButtonText};
    const gfx::Color colors[] = {face, hilite, kShadow, kLight, kDark, text};
    ui::SetSysColors(indexes, colors, 6);
    KIVGlobal().UpdateSysColors();
    CKIVMenuImages::CleanUp();  // the strip maps the colours when it loads
  }
};

TEST_F(DrawingData, LightBrushIsTheMidColourAboveEightBitsAndACheckerboardAtEight) {
  struct Case {
    int bits;
    gfx::Color face, hilite;
    gfx::Color mid;  // above 8 bits
  };
  const Case cases[] = {
      {24, 0xC0C0C0, 0xFFFFFF, 0xDFDFDF},
      {32, 0x204060, 0x206080, 0x205070},
      // Halves truncate toward zero: 255 + (0 - 255) / 2 is 128.
      {24, 0xFFFFFF, 0x000000, 0x808080},
      {8, 0xC0C0C0, 0xFFFFFF, 0},
      {4, 0x204060, 0xA0B0C0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    gfx::DisplayCaps caps;
    caps.bitsPerPixel = c.bits;
    ui::testing::SetScreenCaps(caps);
    SetColors(c.face, c.hilite);
    const KIVGlobalData& g = KIVGlobal();
    EXPECT_EQ(g.nBitsPerPixel, c.bits);
    ASSERT_NE(g.brLight, nullptr);
    Canvas canvas(8, 8);
    g.FillLight(canvas.dc, {0, 0, 8, 8});
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) {
        if (c.bits > 8) {
          ASSERT_EQ(canvas.At(x, y), c.mid) << x << "," << y;
        } else {
          // Rows 0xAA then 0x55: a set bit (the leftmost first) is the
          // highlight colour.
          const uint8_t row = (y % 2 == 0) ? 0xAA : 0x55;
          const bool set = (row >> (7 - x)) & 1;
          ASSERT_EQ(canvas.At(x, y), set ? c.hilite : c.face) << x << "," << y;
        }
      }
  }
}

TEST_F(DrawingData, DitheredFillsAllPaintTheSharedLightBrush) {
  // Checked button interiors, and at 8 bits the highlight of hot buttons,
  // paint exactly what FillDitheredRect and the shared brush paint.
  for (const int bits : {24, 8}) {
    SCOPED_TRACE(bits);
    gfx::DisplayCaps caps;
    caps.bitsPerPixel = bits;
    ui::testing::SetScreenCaps(caps);
    SetColors(0x204060, 0xA0B0C0);
    const gfx::Rect inner{3, 2, 11, 9};
    Canvas light(14, 12);
    KIVGlobal().FillLight(light.dc, inner);
    Canvas dithered(14, 12);
    FillDitheredRect(dithered.dc, inner);
    EXPECT_TRUE(dithered.SameAs(light));
    EXPECT_EQ(dithered.At(2, 2), 0x123456u);  // outside stays
    EXPECT_NE(dithered.At(3, 2), 0x123456u);

    CKIVVisualManager vm;
    Canvas checked(14, 12);
    // The interior is inset by two borders each way.
    const int32_t bx = 2 * ui::GetSystemMetric(ui::sm::kCxBorder);
    const int32_t by = 2 * ui::GetSystemMetric(ui::sm::kCyBorder);
    vm.OnFillButtonInterior(checked.dc, KIVButtonKind::kPlain,
                            {inner.left - bx, inner.top - by, inner.right + bx, inner.bottom + by},
                            kiv_button_state::kNormal, kiv_button_style::kChecked);
    EXPECT_TRUE(checked.SameAs(light));

    if (bits <= 8) {
      Canvas highlighted(14, 12);
      EXPECT_TRUE(CKIVShading(highlighted.dc).HighlightRect(inner));
      EXPECT_TRUE(highlighted.SameAs(light));
      Canvas showAll(14, 12);
      vm.OnFillButtonInterior(showAll.dc, KIVButtonKind::kShowAll, inner,
                              kiv_button_state::kHighlighted, 0);
      EXPECT_TRUE(showAll.SameAs(light));
    }
  }
}

TEST_F(DrawingData, MenuFontFaceFollowsTheCharacterSet) {
  const std::string western = ui::IsFontFamilyInstalled("Tahoma") ? "Tahoma" : "MS Sans Serif";
  struct Case {
    uint8_t charSet;
    std::string face;
  };
  const Case cases[] = {
      {gfx::charset::kAnsi, western},    {gfx::charset::kDefault, western},
      {gfx::charset::kSymbol, western},  {128, "Menu Face"},  // Japanese
      {gfx::charset::kOem, "Menu Face"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.charSet));
    const gfx::Font menu("Menu Face", -13, 400, true, 0, c.charSet);
    EXPECT_EQ(KIVGlobalData::MenuFaceFor(menu), c.face);
    KIVGlobalData& g = KIVGlobal();
    g.UpdateFontsFrom(menu);
    ASSERT_NE(g.fontRegular, nullptr);
    EXPECT_EQ(g.fontRegular->face(), c.face);
    EXPECT_EQ(g.fontRegular->height(), -13);
    EXPECT_TRUE(g.fontRegular->italic());
    EXPECT_EQ(g.fontBold->weight(), 700);
    EXPECT_EQ(g.fontBold->face(), c.face);
    EXPECT_EQ(g.fontVert->escapement(), 2700);
    EXPECT_EQ(g.fontVertCaption->escapement(), 900);
    EXPECT_EQ(g.fontSmall->face(), "MS Sans Serif");
    // No symbol font: the arrows and marks come from the menu image strip.
    EXPECT_EQ(g.fontMarlett, nullptr);
    EXPECT_GT(g.nTextHeightHorz, 2);
    EXPECT_GT(g.nTextHeightVert, 2);
  }
  KIVGlobal().UpdateFonts();
}

// Columns (horizontal bars) or rows (vertical bars) through the middle of
// the gripper where a grip line's highlight edge starts.
std::vector<int> GripLines(bool look2000, bool horizontal) {
  CKIVVisualManager vm;
  vm.m_bLook2000 = look2000;
  Canvas canvas(20, 20, kFace);
  vm.OnDrawBarGripper(canvas.dc, {0, 0, 20, 20}, horizontal);
  std::vector<int> starts;
  for (int i = 0; i < 20; ++i) {
    const gfx::Color c = horizontal ? canvas.At(i, 10) : canvas.At(10, i);
    const gfx::Color before =
        i == 0 ? kFace : (horizontal ? canvas.At(i - 1, 10) : canvas.At(10, i - 1));
    if (c == kHilite && before != kHilite) starts.push_back(i);
  }
  return starts;
}

TEST_F(DrawingData, GrippersHaveTwoLinesInClassicAndOneInLook2000) {
  // Classic: lines from the middle less 2, 4 pixels apart; Look2000: one
  // line from the middle less 1.
  EXPECT_EQ(GripLines(false, true), (std::vector<int>{8, 12}));
  EXPECT_EQ(GripLines(true, true), (std::vector<int>{9}));
  // Vertical bars: the classic gripper's rectangle starts a pixel lower.
  EXPECT_EQ(GripLines(false, false), (std::vector<int>{8, 12}));
  EXPECT_EQ(GripLines(true, false), (std::vector<int>{9}));

  // The classic line's extra highlight pixel and the ends left free.
  CKIVVisualManager vm;
  Canvas canvas(20, 20, kFace);
  vm.OnDrawBarGripper(canvas.dc, {0, 0, 20, 20}, true);
  EXPECT_EQ(canvas.At(8, 17), kHilite);   // bottom-left of the first line
  EXPECT_EQ(canvas.At(10, 17), kShadow);  // its bottom edge
  EXPECT_EQ(canvas.At(8, 1), kFace);      // 2 pixels free at each end
  EXPECT_EQ(canvas.At(8, 18), kFace);
}

TEST_F(DrawingData, CaptionButtonsAreFramedAlwaysInClassicAndWhenHotOrPushedInLook2000) {
  struct Case {
    bool look2000, pushed, hot, expanded, alone;
    int hitTest;
    gfx::Color corner;  // the frame's top-left pixel, kFace when unframed
    int image;
    int offset;
  };
  constexpr int kHide = KIVCaptionButtonState::kHide;
  constexpr int kExpand = KIVCaptionButtonState::kExpand;
  const Case cases[] = {
      {false, false, false, false, false, kHide, kLight, 20, 2},
      {false, false, true, false, false, kHide, kLight, 20, 2},
      {false, true, false, false, false, kHide, kLight, 20, 2},
      {false, true, true, false, false, kHide, kDark, 20, 3},  // sunken
      {true, false, false, false, false, kHide, kFace, 20, 2},
      {true, false, true, false, false, kHide, kHilite, 20, 2},
      {true, true, false, false, false, kHide, kHilite, 20, 2},
      {true, true, true, false, false, kHide, kDark, 20, 3},
      // Horizontal bar's expand button: expanded, alone, other.
      {false, false, false, true, false, kExpand, kLight, 2, 2},
      {false, false, false, false, true, kExpand, kLight, 3, 2},
      {false, false, false, false, false, kExpand, kLight, 19, 2},
      // The greyed arrow is never framed in Look2000, even when hot.
      {true, false, true, false, true, kExpand, kFace, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.look2000 << c.pushed << c.hot << " image " << c.image);
    CKIVVisualManager vm;
    vm.m_bLook2000 = c.look2000;
    KIVCaptionButtonState button;
    button.hitTest = c.hitTest;
    button.pushed = c.pushed;
    button.hot = c.hot;
    button.position = {1, 1};
    Canvas canvas(16, 16, kFace);
    vm.OnDrawCaptionButton(canvas.dc, button, true, c.expanded, c.alone);
    EXPECT_EQ(canvas.At(1, 1), c.corner);
    EXPECT_EQ(canvas.At(0, 0), kFace);
    // 13 x 13: the strip's 9 x 9 image and 2 pixels on each side.
    // The opposite corner: raised dark shadow, sunken light, flat shadow.
    if (c.corner != kFace) {
      EXPECT_EQ(canvas.At(13, 13),
                c.corner == kDark ? kLight : (c.corner == kHilite ? kShadow : kDark));
    }
    EXPECT_EQ(canvas.At(14, 14), kFace);
    // The image, drawn alone at the same place, gives the same pixels there
    // (a sunken button's inner frame covers the image's blank last row and
    // column).
    Canvas image(16, 16, kFace);
    CKIVMenuImages::Draw(image.dc, c.image, {1 + c.offset, 1 + c.offset});
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x)
        ASSERT_EQ(canvas.At(1 + c.offset + x, 1 + c.offset + y),
                  image.At(1 + c.offset + x, 1 + c.offset + y));
  }
}

TEST_F(DrawingData, MenuSystemButtonsAreTheCaptionGlyphsAndOtherCommandsDrawNothing) {
  struct Case {
    uint32_t command;
    uint32_t style;
    bool draws;
    gfx::CaptionGlyph glyph;
    uint32_t state;
  };
  using gfx::CaptionGlyph;
  namespace cs = gfx::caption_state;
  const Case cases[] = {
      {ui::sc::kMinimize, 0, true, CaptionGlyph::kMinimize, cs::kNormal},
      {ui::sc::kClose, 0, true, CaptionGlyph::kClose, cs::kNormal},
      {ui::sc::kRestore, 0, true, CaptionGlyph::kRestore, cs::kNormal},
      {ui::sc::kClose, kiv_button_style::kPressed, true, CaptionGlyph::kClose, cs::kPushed},
      {ui::sc::kMinimize, kiv_button_style::kDisabled, true, CaptionGlyph::kMinimize,
       cs::kInactive},
      {ui::sc::kRestore, kiv_button_style::kPressed | kiv_button_style::kDisabled, true,
       CaptionGlyph::kRestore, cs::kPushed | cs::kInactive},
      {ui::sc::kMaximize, 0, false, CaptionGlyph::kMaximize, 0},
      {ui::sc::kMove, kiv_button_style::kPressed, false, CaptionGlyph::kMaximize, 0},
      {0, 0, false, CaptionGlyph::kMaximize, 0},
  };
  CKIVVisualManager vm;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Canvas drawn(20, 18);
    vm.OnDrawMenuSystemButton(drawn.dc, {1, 1, 19, 17}, c.command, c.style, false);
    Canvas expected(20, 18);
    if (c.draws)
      gfx::DrawCaptionButton(expected.dc, {1, 1, 19, 17}, c.glyph, c.state,
                             ui::SystemButtonColors());
    EXPECT_TRUE(drawn.SameAs(expected));
  }
}

TEST_F(DrawingData, MenuStripHoldsItsImagesInSystemColoursAndTheSizingCursorsExist) {
  res::PICTURE picture;
  ASSERT_TRUE(res::LoadBitmapPicture(CKIVMenuImages::kBitmapId, &picture));
  EXPECT_EQ(picture.width, 9 * 28);
  EXPECT_EQ(picture.height, 9);

  // Black stands for the button text colour, white for the highlight.
  SetColors(kFace, 0x00FF00, 0x0000FF);
  EXPECT_FALSE(CKIVMenuImages::IsLoaded());
  Canvas canvas(9, 9);
  CKIVMenuMarkImages::Paint(canvas.dc, 0, {0, 0});  // arrow down
  EXPECT_TRUE(CKIVMenuImages::IsLoaded());
  EXPECT_EQ(canvas.At(4, 6), 0x0000FFu);  // the tip
  EXPECT_EQ(canvas.At(1, 3), 0x0000FFu);
  EXPECT_EQ(canvas.At(0, 0), 0x123456u);  // transparent: the target stays
  Canvas grey(9, 9);
  CKIVMenuImages::Draw(grey.dc, 3, {0, 0});  // arrow right, greyed
  EXPECT_EQ(grey.At(3, 1), kShadow);
  EXPECT_EQ(grey.At(4, 8), 0x00FF00u);

  // Another size stretches the image; indexes outside draw nothing.
  Canvas doubled(18, 18);
  CKIVMenuImages::Draw(doubled.dc, 0, {0, 0}, {18, 18});
  EXPECT_EQ(doubled.At(8, 12), 0x0000FFu);
  EXPECT_EQ(doubled.At(9, 13), 0x0000FFu);
  EXPECT_EQ(doubled.At(8, 14), 0x123456u);
  EXPECT_EQ(doubled.At(1, 1), 0x123456u);
  Canvas none(9, 9);
  const Canvas untouched(9, 9);
  CKIVMenuImages::Draw(none.dc, 28, {0, 0});
  CKIVMenuImages::Draw(none.dc, -1, {0, 0});
  EXPECT_TRUE(none.SameAs(untouched));

  KIVGlobalData& g = KIVGlobal();
  const ui::Cursor* horizontal = g.StretchCursor();
  const ui::Cursor* vertical = g.StretchVertCursor();
  ASSERT_NE(horizontal, nullptr);
  ASSERT_NE(vertical, nullptr);
  EXPECT_NE(horizontal, vertical);
  EXPECT_EQ(horizontal, ui::LoadCursor(kStretchCursorId));
  EXPECT_EQ(g.hcurStretchVert, ui::LoadCursor(kStretchVertCursorId));
  EXPECT_EQ(horizontal->image.hotX, 15);
  EXPECT_EQ(vertical->image.hotY, 15);
}

TEST_F(DrawingData, CleanUpDeletesOnlyTheManagerItMadeAndFreesTheStripAndCaches) {
  ASSERT_EQ(CKIVVisualManager::Current(), nullptr);
  // Made on first use: deleted at clean-up.
  CKIVVisualManager* made = CKIVVisualManager::GetInstance();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->m_bAutoDestroy);
  EXPECT_EQ(CKIVVisualManager::GetInstance(), made);
  ASSERT_TRUE(CKIVMenuImages::Initialize());

  // A frame's shortcut table copied into the keyboard cache.
  ui::Window frame;
  const std::vector<ui::ACCEL_ENTRY> entries = {
      {uint8_t(ui::kAccelVirtualKey | ui::kAccelControl), 'O', 100}};
  frame.SetAccelerators(ui::CreateAccelTable(entries));
  std::string text;
  ASSERT_TRUE(CKIVKeyboardManager::FindShortcutText(100, &text, &frame, true));
  const int copies = CKIVKeyboardManager::CacheRefreshCount();

  KIVCleanUp();
  EXPECT_EQ(CKIVVisualManager::Current(), nullptr);
  EXPECT_FALSE(CKIVMenuImages::IsLoaded());
  EXPECT_EQ(KIVGlobal().brLight, nullptr);
  EXPECT_EQ(KIVGlobal().fontRegular, nullptr);
  ASSERT_TRUE(CKIVKeyboardManager::FindShortcutText(100, &text, &frame, true));
  EXPECT_EQ(CKIVKeyboardManager::CacheRefreshCount(), copies + 1);  // copied again

  // The program's own manager is the global one and survives clean-up.
  {
    CKIVVisualManager own;
    EXPECT_EQ(CKIVVisualManager::GetInstance(), &own);
    EXPECT_FALSE(own.m_bAutoDestroy);
    KIVCleanUp();
    EXPECT_EQ(CKIVVisualManager::Current(), &own);
  }
  EXPECT_EQ(CKIVVisualManager::Current(), nullptr);

  CKIVKeyboardManager::FreeCaches();
  ui::DestroyAccelTable(frame.accelerators());
  KIVGlobal().UpdateSysColors();
  KIVGlobal().UpdateFonts();
}

// A list of two 4 x 3 images, each pixel its own colour; image 1 holds one
// magenta pixel at (2, 1).
void MakeTwoImages(CKIVImageList& list) {
  list.SetImageSize({4, 3});
  const auto strip = gfx::Bitmap::Create(8, 3, 32);
  ASSERT_NE(strip, nullptr);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 8; ++x)
      strip->SetPixel(x, y, gfx::Rgb(uint8_t(20 * x + 5), uint8_t(40 * y + 7), 99));
  strip->SetPixel(4 + 2, 1, 0xFF00FF);
  ASSERT_EQ(list.AddImage(*strip), 1);
  ASSERT_EQ(list.GetCount(), 2);
}

void PutText(const char* text) {
  ASSERT_TRUE(ui::ClipboardOpen(nullptr));
  ASSERT_TRUE(ui::ClipboardEmpty());
  ASSERT_TRUE(ui::ClipboardPutText(text));
  ASSERT_TRUE(ui::ClipboardClose());
}

TEST_F(DrawingData, CopyImageToClipboardPutsTheImageOnTheFaceColour) {
  ASSERT_FALSE(ui::ClipboardIsSystem());
  CKIVImageList list;
  MakeTwoImages(list);
  struct Case {
    int index;
    int64_t transparent;
  };
  const Case cases[] = {{0, -1}, {1, -1}, {1, 0xFF00FF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " " << c.transparent);
    PutText("before");
    list.SetTransparentColor(c.transparent);
    ASSERT_TRUE(list.CopyImageToClipboard(c.index));
    EXPECT_FALSE(ui::ClipboardIsOpen());
    EXPECT_FALSE(ui::ClipboardHas(ui::kClipboardText));  // emptied first
    const std::unique_ptr<gfx::Bitmap> got = ui::ClipboardGetBitmap();
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(got->width(), 4);
    ASSERT_EQ(got->height(), 3);
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 4; ++x) {
        const int32_t sx = 4 * c.index + x;
        gfx::Color want = list.GetStrip()->GetPixel(sx, y);
        if (c.transparent != -1 && want == gfx::Color(c.transparent)) want = kFace;
        EXPECT_EQ(got->GetPixel(x, y), want) << x << "," << y;
      }
    if (c.transparent != -1) {
      EXPECT_EQ(got->GetPixel(2, 1), kFace);
    }
  }
}

TEST_F(DrawingData, CopyImageToClipboardFailsWithoutTouchingTheClipboard) {
  std::vector<std::string> messages;
  ui::testing::SetMessageBoxAnswerer(
      [&messages](const std::string& text, const std::string&, uint32_t) {
        messages.push_back(text);
        return int(ui::dlgid::kOk);
      });
  CKIVImageList list;
  MakeTwoImages(list);
  CKIVImageList empty;
  const int holder = 0;  // another window holding the clipboard open
  struct Case {
    const char* name;
    CKIVImageList* list;
    int index;
    bool heldOpen;
    bool message;  // the user is told: the clipboard refused
  };
  const Case cases[] = {
      {"index below", &list, -1, false, false},
      {"index past the end", &list, 2, false, false},
      {"empty list", &empty, 0, false, false},
      {"clipboard held by another window", &list, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    PutText("kept");
    const uint64_t sequence = ui::ClipboardSequence();
    if (c.heldOpen) {
      ASSERT_TRUE(ui::ClipboardOpen(&holder));
    }
    EXPECT_FALSE(c.list->CopyImageToClipboard(c.index));
    if (c.heldOpen) {
      EXPECT_EQ(ui::ClipboardOpener(), &holder);
      ASSERT_TRUE(ui::ClipboardClose());
    }
    EXPECT_EQ(ui::ClipboardSequence(), sequence);
    EXPECT_EQ(ui::ClipboardGetText(), std::optional<std::string>("kept"));
    EXPECT_FALSE(ui::ClipboardHas(ui::kClipboardBitmap));
    if (c.message) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], "Can't copy bitmap image into the clipboard!");
    } else {
      EXPECT_TRUE(messages.empty());
    }
  }
  ui::testing::SetMessageBoxAnswerer(nullptr);
}

}  // namespace
