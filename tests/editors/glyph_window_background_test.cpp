// The glyph window's background bitmap commands, in a glyph window made by
// class name, with the in-process clipboard, a storage manager and a tracer
// of the test's own, and the file dialogs answered by the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appkit/autotracer.h"
#include "appkit/image_storage.h"
#include "appkit/wmx_messages.h"
#include "editors/edit_frame_support.h"
#include "editors/glyph_window.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/image.h"
#include "model/program_options.h"
#include "model/undo.h"
#include "platform/clipboard.h"
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/graphics.h"
#include "support/outline_fixtures.h"

namespace glyph_window_background_test_detail {

using editframe::fixture::kA;
using editframe::fixture::kB;
using editframe::fixture::kCodeA;
using editframe::fixture::kCodeB;

constexpr uint32_t kBackgroundLayer = 0x80;
constexpr gfx::Color kWhite = gfx::Rgb(255, 255, 255);
constexpr gfx::Color kBlack = gfx::Rgb(0, 0, 0);
constexpr intptr_t kPasteKind = 3;

using BackgroundMainFrame = editframe::RegistryMainFrame;

// A storage manager with one converter ("Pictures", *.bmp, reads and
// writes): it reads "picture.bmp" as a picture of the chosen size and
// refuses every other file; it records what it is asked to save.
class FakeStorage : public IMAGE_STORAGE {
 public:
  int32_t width = 11;
  int32_t height = 5;
  std::vector<std::string> loads;
  std::vector<std::pair<std::string, int32_t>> saves;  // path, image width

  int AppendAllImagesFilter(std::string& filter, const std::string& label, uint32_t) override {
    filter += label;
    filter += '\0';
    filter += "*.bmp";
    filter += '\0';
    return 1;
  }
  int AppendImageFilters(std::string& filter, uint32_t) override {
    filter += "Pictures";
    filter += '\0';
    filter += "*.bmp";
    filter += '\0';
    return 1;
  }
  int LoadImage(const std::string& path, std::unique_ptr<IMAGE>* out) override {
    loads.push_back(path);
    if (path.find("picture.bmp") == std::string::npos) return 0;
    auto image = std::make_unique<IMAGE>();
    image->Create(width, height);
    image->Fill(0);
    image->SetPixel(0, 0, 1);
    *out = std::move(image);
    return 1;
  }
  int SaveImage(const std::string& path, const IMAGE& image) override {
    saves.emplace_back(path, image.width);
    return 1;
  }
};

// A tracer that answers packed records of the test's choosing and counts
// the results handed back.
class FakeTracer : public AUTOTRACER {
 public:
  int answer = 0;
  std::vector<uint8_t> records;
  int32_t count = 0;
  int calls = 0;
  int released = 0;
  TRACE_RESULT result{};

  int Trace(TRACEREQUEST* request) override {
    ++calls;
    result = TRACE_RESULT{};
    result.count = count;
    result.nodes = records.empty() ? nullptr : records.data();
    request->result = &result;
    return answer;
  }
  void Release(const void* r) override {
    if (r == &result) ++released;
  }
};

// Packed node records: each a header, then x, y per point.
std::vector<uint8_t> Records(std::initializer_list<std::vector<int>> nodes) {
  std::vector<uint8_t> bytes;
  for (const std::vector<int>& node : nodes)
    for (int value : node) {
      const int16_t v = int16_t(value);
      uint8_t two[2];
      std::memcpy(two, &v, 2);
      bytes.insert(bytes.end(), two, two + 2);
    }
  return bytes;
}

// A 32-bit bitmap of w x h pixels, all of one colour.
std::unique_ptr<gfx::Bitmap> Filled(int32_t w, int32_t h, gfx::Color color) {
  std::unique_ptr<gfx::Bitmap> bitmap = gfx::Bitmap::Create(w, h, 32);
  if (bitmap == nullptr) return nullptr;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) bitmap->SetPixel(x, y, color);
  return bitmap;
}

void PutOnClipboard(const gfx::Bitmap& bitmap) {
  ASSERT_TRUE(ui::ClipboardOpen(nullptr));
  ASSERT_TRUE(ui::ClipboardEmpty());
  ASSERT_TRUE(ui::ClipboardPutBitmap(bitmap));
  ASSERT_TRUE(ui::ClipboardClose());
}

void EmptyClipboard() {
  ASSERT_TRUE(ui::ClipboardOpen(nullptr));
  ASSERT_TRUE(ui::ClipboardEmpty());
  ASSERT_TRUE(ui::ClipboardClose());
}

// The image's pixels, row by row ("#" set, "." clear, "/" between rows).
std::string Pixels(const IMAGE& image) {
  std::string out;
  for (int32_t y = 0; y < image.height; ++y) {
    if (y > 0) out += '/';
    for (int32_t x = 0; x < image.width; ++x) out += image.GetPixel(x, y) ? '#' : '.';
  }
  return out;
}

class GlyphWindowBackground : public editorstest::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    saved_ = *g_Options;
    savedStorage_ = g_StorageManager;
    savedTracer_ = g_Autotracer;
    g_Options->DefaultGlyph = kCodeA;
    g_StorageManager = &storage_;
    g_Autotracer = nullptr;
    g_Options->AutotracePresent = 0;
    font_ = editframe::FixtureFont();
    font_->undo = std::make_unique<UNDOHISTORY>();
    main_.font = font_.get();
    main_.currentFont = font_.get();
    ASSERT_TRUE(main_.CreateFrame("Main", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                  ui::Rect{0, 0, 1200, 800}));
    ui::SetMainWindow(&main_);
    editframe::RegisterRecordingMaker(tool_class::kEdit, 0, "edit", &log_);
    ui::testing::SetFileDialogAnswerer([this](const ui::testing::FileDialogRequest& request) {
      dialogs_.push_back(request);
      return answer_;
    });
    EmptyClipboard();
  }
  void TearDown() override {
    ui::testing::SetFileDialogAnswerer(nullptr);
    ui::testing::ResetInput();
    window_.reset();
    editframe::UnregisterRecordingMakers();
    ui::SetMainWindow(nullptr);
    if (ui::IsWindow(&main_)) main_.Destroy();
    font_.reset();
    g_StorageManager = savedStorage_;
    g_Autotracer = savedTracer_;
    *g_Options = saved_;
    HeadlessWindowTest::TearDown();
  }

  // A window showing `code` with the background layer off; records cleared.
  FGEDIT* OpenOn(int32_t code) {
    window_ = editframe::OpenGlyphWindowByName(main_, ui::Rect{0, 0, 640, 520});
    if (window_ == nullptr) return nullptr;
    window_->Send(WMX_SETFONT, 0);
    if (code != kCodeA) window_->SetGlyphByCode(code);
    window_->SetLayerFlag(0, kBackgroundLayer);
    ui::testing::RunUntilIdle();
    main_.Clear();
    return window_.get();
  }

  // The font's glyph B without its outline.
  void EmptyGlyphB() { font_->GetGlyph(kB)->CONTOUR::Init(1); }

  GLYPH& Glyph(int32_t index) { return *font_->GetGlyph(index); }
  intptr_t View() const { return reinterpret_cast<intptr_t>(window_->view()); }
  bool LayerOn() const { return window_->IsLayerShown(kBackgroundLayer); }

  using Params = std::vector<std::pair<intptr_t, intptr_t>>;
  Params Before() const { return main_.ParamsOf(WMX_BEFOREGLYPHCHANGE); }
  Params Changed() const { return main_.ParamsOf(WMX_GLYPHCHANGED); }

  PROGRAM_OPTIONS saved_;
  IMAGE_STORAGE* savedStorage_ = nullptr;
  AUTOTRACER* savedTracer_ = nullptr;
  FakeStorage storage_;
  BackgroundMainFrame main_;
  std::unique_ptr<FONT> font_;
  std::vector<std::string> log_;
  std::vector<ui::testing::FileDialogRequest> dialogs_;
  ui::testing::FileDialogAnswer answer_;
  std::unique_ptr<FGEDIT> window_;
};

// A new picture goes into the outline's box (triangle A: 50..550 by 0..700)
// at the smaller of the two scales, anchored at its lower-left corner, or,
// in a glyph without outline, 0.7 em high at the origin. A pasted picture
// spans (w - 1) x (h - 1) pixel steps, an opened one w x h. Pasting and
// creating switch the background layer on; opening leaves it as it was.
TEST_F(GlyphWindowBackground, NewPicturesFitTheGlyphAndSwitchTheLayerAsTheirCommandSays) {
  struct Case {
    const char* what;
    bool empty;      // glyph B without outline, else glyph A
    bool opened;     // opened from a file, else pasted
    int32_t w, h;
    SRECT box;
    bool layerOn;
  };
  const Case cases[] = {
      // h - 1 is 0, taken as 1: one step of 700 units.
      {"one pixel high, pasted, empty glyph", true, false, 5, 1, {0, 0, 2800, 700}, true},
      {"pasted, empty glyph", true, false, 3, 8, {0, 0, 200, 700}, true},
      {"opened, empty glyph", true, true, 3, 8, {0, 0, 300, 800}, false},
      // Steps of min(500 / 10, 700 / 4) = 50 units.
      {"pasted into the outline, width limits", false, false, 11, 5, {50, 0, 550, 200}, true},
      {"opened into the outline, width limits", false, true, 11, 5, {50, 0, 600, 250}, false},
      // Steps of min(500 / 1, 700 / 13) = 53.85 units.
      {"pasted into the outline, height limits", false, false, 2, 14, {50, 0, 104, 700}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    if (c.empty) EmptyGlyphB();
    const int32_t index = c.empty ? kB : kA;
    ASSERT_NE(OpenOn(c.empty ? kCodeB : kCodeA), nullptr);
    if (c.opened) {
      storage_.width = c.w;
      storage_.height = c.h;
      answer_ = {ui::dlgid::kOk, {"/tmp/picture.bmp"}, 0};
      window_->OnOpenBackground();
    } else {
      PutOnClipboard(*Filled(c.w, c.h, kWhite));
      EXPECT_TRUE(window_->CanPasteBitmap());
      EXPECT_TRUE(window_->PasteBitmap());
    }
    const GLYPH& glyph = Glyph(index);
    EXPECT_EQ(glyph.image.width, c.w);
    EXPECT_EQ(glyph.image.height, c.h);
    EXPECT_EQ(glyph.imageBox.xMin, c.box.xMin);
    EXPECT_EQ(glyph.imageBox.yMin, c.box.yMin);
    EXPECT_EQ(glyph.imageBox.xMax, c.box.xMax);
    EXPECT_EQ(glyph.imageBox.yMax, c.box.yMax);
    EXPECT_EQ(LayerOn(), c.layerOn);
    EXPECT_EQ(Before(), (Params{{index, kPasteKind}}));
    EXPECT_EQ(Changed(), (Params{{index, View()}}));
    EXPECT_TRUE(window_->HasBackground());
  }
}

// Create renders the outline at 200 pixels per em (triangle A: about 100 x
// 140 pixels over 50..550 by 0..700) in one undo step and shows the layer.
TEST_F(GlyphWindowBackground, CreateRendersTheOutlineAndShowsTheLayer) {
  ASSERT_NE(OpenOn(kCodeA), nullptr);
  window_->OnCreateBackground();
  const GLYPH& glyph = Glyph(kA);
  ASSERT_TRUE(window_->HasBackground());
  EXPECT_NEAR(glyph.image.width, 100, 2);
  EXPECT_NEAR(glyph.image.height, 140, 2);
  EXPECT_NEAR(glyph.imageBox.xMin, 50, 5);
  EXPECT_NEAR(glyph.imageBox.xMax, 550, 5);
  EXPECT_TRUE(LayerOn());
  EXPECT_EQ(Before(), (Params{{kA, kPasteKind}}));
  EXPECT_EQ(Changed(), (Params{{kA, View()}}));
  // The middle of the triangle is ink.
  EXPECT_EQ(glyph.image.GetPixel(glyph.image.width / 2, glyph.image.height * 3 / 4), 1);

  // A paste over it is one step too: undo brings the made picture back.
  const int32_t made = glyph.image.width;
  PutOnClipboard(*Filled(2, 2, kWhite));
  ASSERT_TRUE(window_->PasteBitmap());
  EXPECT_EQ(Glyph(kA).image.width, 2);
  ASSERT_TRUE(window_->OnCmdMsg(32853, 0));
  EXPECT_EQ(Glyph(kA).image.width, made);
}

// A colour picture: white pixels (the paper) become clear bits, every other
// colour, near-white included, set ones (ink, as the view draws set bits). A
// monochrome bitmap's white bits are the paper too. Copy Background puts the
// picture back as it was taken.
TEST_F(GlyphWindowBackground, PastedColoursBecomeBitsAndCopyGivesThemBack) {
  const gfx::Color row[] = {kWhite, kBlack, gfx::Rgb(255, 0, 0), gfx::Rgb(254, 255, 255),
                            kWhite, gfx::Rgb(0, 0, 255), kWhite, gfx::Rgb(128, 128, 128)};
  std::unique_ptr<gfx::Bitmap> colour = gfx::Bitmap::Create(4, 2, 32);
  for (int i = 0; i < 8; ++i) colour->SetPixel(i % 4, i / 4, row[i]);
  const std::string want = ".###/.#.#";

  IMAGE direct;
  ASSERT_TRUE(FGEDIT::ImageFromClipboardBitmap(*colour, &direct));
  EXPECT_EQ(Pixels(direct), want);
  // 17 pixels wide: the bits run into a second 16-bit word.
  const uint8_t rows[] = {0xA5, 0x0F, 0x80, 0x00, 0x00, 0xFF, 0x00, 0x00};
  std::unique_ptr<gfx::Bitmap> mono = gfx::Bitmap::FromMonochromeRows(17, 2, rows);
  IMAGE bitwise;
  ASSERT_TRUE(FGEDIT::ImageFromClipboardBitmap(*mono, &bitwise));
  EXPECT_EQ(Pixels(bitwise), ".#.##.#.####...../########........#");

  ASSERT_NE(OpenOn(kCodeA), nullptr);
  PutOnClipboard(*colour);
  ASSERT_TRUE(window_->PasteBitmap());
  EXPECT_EQ(Pixels(Glyph(kA).image), want);

  EmptyClipboard();
  window_->OnCopyBackground();
  std::unique_ptr<gfx::Bitmap> copied = ui::ClipboardGetBitmap();
  ASSERT_NE(copied, nullptr);
  IMAGE back;
  ASSERT_TRUE(FGEDIT::ImageFromClipboardBitmap(*copied, &back));
  EXPECT_EQ(Pixels(back), want);
}

// A bitmap of a side past what an image holds pastes nothing and changes
// nothing; so does a paste without a bitmap on the clipboard.
TEST_F(GlyphWindowBackground, OversizedOrMissingBitmapsPasteNothing) {
  IMAGE image;
  for (const auto& [w, h] : std::vector<std::pair<int32_t, int32_t>>{
           {IMAGE::kMaxSide + 1, 1}, {1, IMAGE::kMaxSide + 1}, {40000, 2}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    std::unique_ptr<gfx::Bitmap> big = gfx::Bitmap::Create(w, h, 1);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(FGEDIT::ImageFromClipboardBitmap(*big, &image));
    EXPECT_EQ(image.bits, nullptr);
  }

  ASSERT_NE(OpenOn(kCodeA), nullptr);
  EXPECT_FALSE(window_->CanPasteBitmap());
  EXPECT_FALSE(window_->PasteBitmap());
  PutOnClipboard(*Filled(IMAGE::kMaxSide + 1, 1, kWhite));
  EXPECT_TRUE(window_->CanPasteBitmap());
  EXPECT_FALSE(window_->PasteBitmap());
  EXPECT_FALSE(window_->HasBackground());
  EXPECT_FALSE(LayerOn());
  EXPECT_TRUE(Before().empty());
  EXPECT_TRUE(Changed().empty());
  EXPECT_FALSE(ui::ClipboardIsOpen());
}

// Open offers the storage manager's read filters from the "BMP" dialog; a
// file no converter reads, or a cancelled dialog, leaves the glyph as it
// was. Save offers the write filters and hands the picture to the manager.
TEST_F(GlyphWindowBackground, OpenAndSaveGoThroughTheStorageManager) {
  ASSERT_NE(OpenOn(kCodeA), nullptr);
  answer_ = {ui::dlgid::kCancel, {}, 0};
  window_->OnOpenBackground();
  answer_ = {ui::dlgid::kOk, {"/tmp/unreadable.png"}, 0};
  window_->OnOpenBackground();
  EXPECT_EQ(storage_.loads, (std::vector<std::string>{"/tmp/unreadable.png"}));
  EXPECT_FALSE(window_->HasBackground());
  EXPECT_TRUE(Before().empty());
  EXPECT_TRUE(Changed().empty());

  ASSERT_EQ(dialogs_.size(), 2u);
  const ui::testing::FileDialogRequest& open = dialogs_[0];
  EXPECT_TRUE(open.open);
  EXPECT_EQ(open.defaultExtension, "BMP");
  EXPECT_NE(open.flags & ui::ofn::kFileMustExist, 0u);
  ASSERT_EQ(open.filters.size(), 2u);
  EXPECT_EQ(open.filters[0].text, "Image Files");
  EXPECT_EQ(open.filters[1].text, "Pictures");

  // Nothing to save yet; then a picture is opened and saved.
  window_->OnSaveBackground();
  EXPECT_EQ(dialogs_.size(), 2u);
  answer_ = {ui::dlgid::kOk, {"/tmp/picture.bmp"}, 0};
  window_->OnOpenBackground();
  ASSERT_TRUE(window_->HasBackground());
  answer_ = {ui::dlgid::kOk, {"/tmp/out.bmp"}, 0};
  window_->OnSaveBackground();
  ASSERT_EQ(dialogs_.size(), 4u);
  EXPECT_FALSE(dialogs_[3].open);
  EXPECT_NE(dialogs_[3].flags & ui::ofn::kOverwritePrompt, 0u);
  EXPECT_EQ(storage_.saves, (std::vector<std::pair<std::string, int32_t>>{{"/tmp/out.bmp", 11}}));
}

class GlyphWindowTrace : public GlyphWindowBackground {
 protected:
  // Glyph B with three masters (a box, equal in all), a background of
  // 11 x 11 pixels over 0..100 by 0..100, and the tracer bound.
  FGEDIT* OpenTracing() {
    auto glyph = std::make_unique<GLYPH>(3);
    glyph->SetName("B");
    fixtures::BuildOutline(*glyph, "M 100,0; L 100,700; L 500,700; L 500,0");
    glyph->image.Create(11, 11);
    glyph->image.Fill(0);
    glyph->imageBox = SRECT{0, 0, 100, 100};
    font_->ReplaceGlyphInPlace(kB, glyph.release());
    g_Autotracer = &tracer_;
    g_Options->AutotracePresent = 1;
    return OpenOn(kCodeB);
  }

  FakeTracer tracer_;
};

// The traced contours come after the glyph's own, selected (the glyph's
// own deselected as they were), with every master equal, in one undo step.
TEST_F(GlyphWindowTrace, TracedContoursFollowTheGlyphsOwnInEveryMaster) {
  ASSERT_NE(OpenTracing(), nullptr);
  EXPECT_TRUE(window_->CanTraceBackground());
  tracer_.records = Records({{nMOVE, 0, 0}, {nLINE, 10, 0}, {nCURVE, 10, 10, 5, 10, 0, 5}});
  tracer_.count = 3;
  window_->OnTraceBackground();
  EXPECT_EQ(tracer_.calls, 1);
  EXPECT_EQ(tracer_.released, 1);

  const GLYPH& glyph = Glyph(kB);
  ASSERT_EQ(glyph.Masters(), 3);
  ASSERT_EQ(glyph.NodeCount(), 7);
  const std::vector<std::vector<std::pair<int, int>>> want = {
      {{0, 0}}, {{100, 0}}, {{100, 100}, {50, 100}, {0, 50}}};
  for (int32_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const NODE* node = glyph.GetNode(i);
    EXPECT_EQ(node->IsSelected(), i >= 4);
    if (i < 4) continue;
    ASSERT_EQ(size_t(node->PointCount()), want[size_t(i - 4)].size());
    for (int k = 0; k < node->PointCount(); ++k)
      for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(node->Point(k, m, 3).x, want[size_t(i - 4)][size_t(k)].first) << k << " " << m;
        EXPECT_EQ(node->Point(k, m, 3).y, want[size_t(i - 4)][size_t(k)].second) << k << " " << m;
      }
  }
  EXPECT_EQ(glyph.GetNode(4)->Kind(), nMOVE);
  EXPECT_EQ(Before(), (Params{{kB, kPasteKind}}));
  EXPECT_EQ(Changed(), (Params{{kB, View()}}));
}

// A failed trace, or a result with a count outside its bounds or a node of
// no known kind, changes nothing and sends nothing; the result still goes
// back to the library.
TEST_F(GlyphWindowTrace, ABadResultChangesNothing) {
  struct Case {
    const char* what;
    int answer;
    std::vector<uint8_t> records;
    int32_t count;
  };
  const std::vector<uint8_t> good = Records({{nMOVE, 0, 0}, {nLINE, 10, 0}});
  const Case cases[] = {
      {"failure", 1, good, 2},
      {"no count", 0, good, 0},
      {"negative count", 0, good, -1},
      {"count past the limit", 0, good, kMaxTracedNodes + 1},
      {"no nodes", 0, {}, 2},
      {"unknown kind", 0, Records({{nMOVE, 0, 0}, {0x31, 10, 0}}), 2},
      {"a curve of one point", 0, Records({{nMOVE, 0, 0}, {0x21, 10, 0}}), 2},
      {"starts with a line", 0, Records({{nLINE, 0, 0}, {nLINE, 10, 0}}), 2},
  };
  ASSERT_NE(OpenTracing(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tracer_.answer = c.answer;
    tracer_.records = c.records;
    tracer_.count = c.count;
    tracer_.released = 0;
    window_->OnTraceBackground();
    EXPECT_EQ(tracer_.released, 1);
    EXPECT_EQ(Glyph(kB).NodeCount(), 4);
    EXPECT_TRUE(Before().empty());
    EXPECT_TRUE(Changed().empty());
  }
}

// Trace is there only with a bound tracer and a background.
TEST_F(GlyphWindowTrace, TraceNeedsATracerAndABackground) {
  ASSERT_NE(OpenTracing(), nullptr);
  EXPECT_TRUE(window_->CanTraceBackground());
  g_Options->AutotracePresent = 0;
  EXPECT_FALSE(window_->CanTraceBackground());
  g_Options->AutotracePresent = 1;
  g_Autotracer = nullptr;
  EXPECT_FALSE(window_->CanTraceBackground());
  window_->OnTraceBackground();
  g_Autotracer = &tracer_;
  Glyph(kB).ClearImage();
  EXPECT_FALSE(window_->CanTraceBackground());
  window_->OnTraceBackground();
  EXPECT_EQ(tracer_.calls, 0);
}

}  // namespace glyph_window_background_test_detail
