// The toolbar image list: resource strips, the user image file (read with
// every size checked, written beside and renamed), drawing plain, disabled
// and as a shadow, the colour change and temporary copies.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "framework/kiv_bmp.h"
#include "framework/kiv_image_list.h"
#include "model/textfiles.h"
#include "platform/window.h"
#include "platform/window_testing.h"

namespace {

namespace fs = std::filesystem;

// Colours away from the 3D colours the loader maps.
constexpr gfx::Color kInkA = gfx::Rgb(200, 30, 40);
constexpr gfx::Color kInkB = gfx::Rgb(20, 150, 60);
// The standard face grey. The loader turns it into the system's button face colour, so pixels
// drawn with it are compared with GetSysColor and not with this value.
constexpr gfx::Color kFaceStd = 0xC0C0C0;

// Bitmap resources of a module of the tests: 50 x 15 (three whole 16-pixel
// images), 16 x 20 (taller than a strip) and 16 x 15.
const char* const kWideRows[] = {
    "aaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbaaaaaaaaaaaaaaaabb",
    "aaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbaaaaaaaaaaaaaaaabb",
    "aaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbaaaaaaaaaaaaaaaabb",
    "aaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbaaaaaaaaaaaaaaaabb",
    "aaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbaaaaaaaaaaaaaaaabb",
    "aaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbaaaaaaaaaaaaaaaabb",
    "aaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbaaaaaaaaaaaaaaaabb",
    "aaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbaaaaaaaaaaaaaaaabb",
    "aaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbaaaaaaaaaaaaaaaabb",
    "aaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbaaaaaaaaaaaaaaaabb",
    "aaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbaaaaaaaaaaaaaaaabb",
    "aaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbaaaaaaaaaaaaaaaabb",
    "aaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbaaaaaaaaaaaaaaaabb",
    "aaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbaaaaaaaaaaaaaaaabb",
    "ffffffffffffffffbbbbbbbbbbbbbbbbaaaaaaaaaaaaaaaabb",
};
// The ink changes between rows 13 and 14. A copy cut to 15 rows from the top therefore ends in a
// single row of ink A; one cut from the bottom would show ink A in row 13 already.
const char* const kTallRows[] = {
    "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb", "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaa",
    "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaa",
};
const res::INK kInks[] = {{'a', kInkA}, {'b', kInkB}, {'f', kFaceStd}};
const res::BITMAP_RESOURCE kBitmaps[] = {
    {7001, {50, 15, kWideRows, kInks}},
    {7002, {16, 20, kTallRows, kInks}},
};
const res::MODULE_RESOURCES kModule = {"image list tests", {}, {}, {}, kBitmaps, {}, {}, {}};

// A file that is missing or can't be opened gives an empty vector and no failure of its own, so a
// comparison with known bytes is what reveals it.
std::vector<uint8_t> FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
// The old content is dropped first, and the bytes reach the file at the latest when the stream
// closes on return. The tests can therefore read or load the path right after the call.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A picture of w x h whose pixel (x, y) is colors[(x + y) % colors.size()].
KIVDib Picture(int32_t w, int32_t h, int bits, const std::vector<gfx::Color>& colors) {
  KIVDib dib;
  dib.width = w;
  dib.height = h;
  dib.bitCount = bits;
  // Up to 8 bits the picture needs a full table: at 8 bits three colours are followed by 253 black
  // entries. The pixels below still hold colours and not indices, so a colour past the table's
  // size would have no entry.
  if (bits <= 8) {
    dib.table = colors;
    dib.table.resize(size_t(1) << bits, 0);
  }
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) dib.pixels.push_back(colors[size_t(x + y) % colors.size()]);
  return dib;
}

// Colours that differ from each other for every count used here. The largest is 40, whose last ink
// is Rgb(205, 217, 196), so no channel wraps; red would from i = 50 on.
std::vector<gfx::Color> Inks(size_t n) {
  std::vector<gfx::Color> inks;
  for (size_t i = 0; i < n; ++i)
    inks.push_back(gfx::Rgb(uint8_t(10 + 5 * i), uint8_t(100 + 3 * i), uint8_t(40 + 4 * i)));
  return inks;
}

// A run-length coded BMP file (8 or 4 bits, bottom-up unless height < 0)
// whose table entry i is RleInk(i), with the given coded bits.
gfx::Color RleInk(uint32_t i) { return gfx::Rgb(uint8_t(i), uint8_t(255 - i), uint8_t(3 * i)); }
std::vector<uint8_t> RleFile(int bits, int32_t width, int32_t height,
                             const std::vector<uint8_t>& stream) {
  std::vector<uint8_t> b;
  // BMP fields are little-endian, so the low byte goes first whatever the byte order of the
  // machine.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  };
  const uint32_t entries = 1u << bits;
  // The bits follow the 14-byte file header, the 40-byte info header and a full table of 4 bytes
  // an entry: 1078 at 8 bits, 118 at 4 bits.
  const uint32_t offset = 14 + 40 + 4 * entries;
  b.push_back('B');
  b.push_back('M');
  u32(offset + uint32_t(stream.size()));
  u32(0);
  u32(offset);
  u32(40);
  u32(uint32_t(width));
  // A negative height passes through as two's complement, so -3 is stored as 0xFFFFFFFD, the mark
  // of a top-down picture.
  u32(uint32_t(height));
  u16(1);
  u16(uint16_t(bits));
  // The coding field: 1 is run-length coding at 8 bits, 2 the one at 4 bits. A test that wants the
  // two to disagree patches this field afterwards.
  u32(bits == 8 ? 1 : 2);
  // The size of the coded bits, at offset 34. The reader goes by it, so it has to match the stream
  // unless a test shortens it on purpose.
  u32(uint32_t(stream.size()));
  u32(0);
  u32(0);
  // Zero colours used means the full table for the bit count, which is what the loop below writes.
  u32(0);
  u32(0);
  for (uint32_t i = 0; i < entries; ++i) {
    const gfx::Color c = RleInk(i);
    // Table entries are stored as blue, green, red and a reserved zero, the reverse of the order
    // in which Rgb takes its channels.
    b.insert(b.end(), {gfx::Blue(c), gfx::Green(c), gfx::Red(c), 0});
  }
  b.insert(b.end(), stream.begin(), stream.end());
  return b;
}

// Registers the resource module once for the whole suite and gives each test an empty folder of
// its own. The process id in the folder's name keeps test programs that run at the same time
// apart.
class ImageListTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { module_ = res::RegisterModule(&kModule); }
  static void TearDownTestSuite() { res::UnregisterModule(module_); }
  void SetUp() override {
    ASSERT_NE(module_, res::kNoModule);
    ui::testing::ResetPlatform();
    dir_ = fs::temp_directory_path() / ("serivox-imagelist-" + std::to_string(getpid()));
    // Clears what a broken-off run with the same process id may have left, since several tests
    // check that a file is absent or unchanged.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The look and the system colours belong to the process and not to a list, so a test that
    // changes them would otherwise alter the colours the next one expects.
    SetKIVImageListLook(nullptr);
    ui::ResetSysColors();
    ui::testing::ResetPlatform();
    fs::remove_all(dir_);
  }
  // A 24-bit user image file of three 16 x 15 images, ink A on face.
  fs::path UserFile(const std::string& name = "UserImages.bmp") {
    // A chequered strip: pixel (x, y) is face where x + y is even and ink A where it is odd. Image
    // n starts at x = 16 * n, so the tests can work out any pixel's colour.
    KIVDib dib = Picture(48, 15, 24, {kFaceStd, kInkA});
    const fs::path path = dir_ / name;
    WriteBytes(path, WriteKIVDib(dib));
    return path;
  }
  // Static because the suite's set-up runs before any fixture object exists; inline lets it be
  // defined right here.
  static inline res::ModuleId module_ = res::kNoModule;
  fs::path dir_;
};

TEST_F(ImageListTest, ResourceStripsCountWholeImagesAppendOnceAndKeepTheirHeight) {
  CKIVImageList list;
  ASSERT_TRUE(list.Load(7001, module_, true));
  // The two columns left over count as no image, yet they stay in the strip, whose width is
  // checked as 50 below.
  EXPECT_EQ(list.GetCount(), 3);  // 50 / 16
  EXPECT_EQ(list.GetResourceOffset(7001), 0);
  ASSERT_TRUE(list.Load(7001, module_, true));  // again: no change
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetStrip()->width(), 50);
  EXPECT_EQ(list.GetResourceIds().size(), 1u);

  ASSERT_TRUE(list.Load(7002, module_, true));
  // The offset is the index of the resource's first image in the strip, here the three images that
  // were there before it.
  EXPECT_EQ(list.GetResourceOffset(7002), 3);
  // 50 + 16 columns; 66 / 16 then gives the four images checked below.
  EXPECT_EQ(list.GetStrip()->width(), 66);
  EXPECT_EQ(list.GetStrip()->height(), 15);  // the taller bitmap is cut
  EXPECT_EQ(list.GetCount(), 4);
  // The mask drops the pixel's top byte, so the comparison covers the three colour channels and
  // nothing else.
  EXPECT_EQ(list.GetStrip()->GetPixel(50, 13) & 0xFFFFFF, kInkB);
  EXPECT_EQ(list.GetStrip()->GetPixel(50, 14) & 0xFFFFFF, kInkA);
  // The resource's face grey took the system's face colour.
  EXPECT_EQ(list.GetStrip()->GetPixel(0, 14) & 0xFFFFFF, ui::GetSysColor(ui::color::kButtonFace));

  // A list of resources is never saved.
  EXPECT_FALSE(list.Save((dir_ / "x.bmp").c_str()));
  // A refused save must not leave an empty or partly written file behind either.
  EXPECT_FALSE(fs::exists(dir_ / "x.bmp"));
}

// One 4 x 3 image: face with one black pixel at (1, 1), drawn disabled over
// a target of another colour.
TEST_F(ImageListTest, DisabledImagesEmbossedOrPlainPixelByPixel) {
  // The image's background is the current face colour, which a disabled draw leaves out: the
  // target keeps its ground there. Only the black pixel leaves a mark, in the shadow colour.
  const gfx::Color face = ui::GetSysColor(ui::color::kButtonFace);
  const gfx::Color light = ui::GetSysColor(ui::color::kButtonHighlight);
  const gfx::Color dark = ui::GetSysColor(ui::color::kButtonShadow);
  const gfx::Color ground = gfx::Rgb(1, 2, 3);
  auto image = gfx::Bitmap::Create(4, 3, 32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) image->SetPixel(x, y, face);
  image->SetPixel(1, 1, 0x000000);

  // The wanted colours at (1, 1) and (2, 2). Embossing adds a highlight copy one pixel right and
  // down of the dark one, so the single black pixel at (1, 1) also lights (2, 2); without it that
  // place stays ground.
  struct Case {
    bool emboss;
    gfx::Color at11;
    gfx::Color at22;
  };
  for (const Case& c : {Case{true, dark, light}, Case{false, dark, ground}}) {
    SCOPED_TRACE(c.emboss);
    // The look is supplied by a lambda without captures. A static can be read there without being
    // captured, so the flag of the running case travels through it.
    static bool emboss;
    emboss = c.emboss;
    SetKIVImageListLook([] {
      KIVImageListLook look;
      look.embossDisabled = emboss;
      look.highlight = ui::GetSysColorBrush(ui::color::kButtonHighlight);
      look.shadow = ui::GetSysColorBrush(ui::color::kButtonShadow);
      return look;
    });
    CKIVImageList list;
    list.SetImageSize({4, 3});
    ASSERT_EQ(list.AddImage(*image), 0);
    auto target = gfx::Bitmap::Create(8, 8, 32);
    gfx::DrawContext dc;
    dc.SelectBitmap(target.get());
    dc.FillRect({0, 0, 8, 8}, gfx::Brush::Solid(ground).get());
    KIVDrawState ds;
    // Draws stand between PrepareDrawImage and EndDrawImage, which share the state in ds. The same
    // ds is prepared anew for each round of drawing in the tests below.
    ASSERT_TRUE(list.PrepareDrawImage(ds));
    // The last two arguments ask for the disabled and the shadow form; the number before them is
    // the image's index.
    EXPECT_TRUE(list.Draw(dc, 0, 0, 0, true, false));
    EXPECT_FALSE(list.Draw(dc, 0, 0, 1, true, false));  // past the count
    list.EndDrawImage(ds);
    // The whole target is compared and not just the image's 4 x 3 area, so a stray mark from the
    // refused draw or from the emboss offset would show as well.
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        gfx::Color want = ground;
        if (x == 1 && y == 1) want = c.at11;
        if (x == 2 && y == 2) want = c.at22;
        EXPECT_EQ(target->GetPixel(x, y) & 0xFFFFFF, want) << x << "," << y;
      }
    }
  }
}

TEST_F(ImageListTest, PlainTransparentAndShadowDraws) {
  CKIVImageList list;
  ASSERT_TRUE(list.Load(7001, module_));
  auto target = gfx::Bitmap::Create(20, 20, 32);
  gfx::DrawContext dc;
  dc.SelectBitmap(target.get());
  const gfx::Color ground = gfx::Rgb(9, 9, 9);
  dc.FillRect({0, 0, 20, 20}, gfx::Brush::Solid(ground).get());
  KIVDrawState ds;
  ASSERT_TRUE(list.PrepareDrawImage(ds));
  // Image 1 is ink B throughout. Drawn at (2, 2) it covers columns 2 to 17 and rows 2 to 16, so
  // (17, 16) is its last pixel and (18, 2) lies just outside.
  ASSERT_TRUE(list.Draw(dc, 2, 2, 1));
  list.EndDrawImage(ds);
  EXPECT_EQ(target->GetPixel(2, 2) & 0xFFFFFF, kInkB);
  EXPECT_EQ(target->GetPixel(17, 16) & 0xFFFFFF, kInkB);
  EXPECT_EQ(target->GetPixel(18, 2) & 0xFFFFFF, ground);

  // With a transparent colour the ink-A pixels are left out.
  list.SetTransparentColor(kInkA);
  dc.FillRect({0, 0, 20, 20}, gfx::Brush::Solid(ground).get());
  ASSERT_TRUE(list.PrepareDrawImage(ds));
  ASSERT_TRUE(list.Draw(dc, 0, 0, 0));
  list.EndDrawImage(ds);
  // Row 3 of image 0 is ink A and is skipped, while row 14 was face grey in the resource and is
  // drawn in the system's face colour.
  EXPECT_EQ(target->GetPixel(3, 3) & 0xFFFFFF, ground);
  EXPECT_EQ(target->GetPixel(3, 14) & 0xFFFFFF, ui::GetSysColor(ui::color::kButtonFace));

  // At 256 colours a shadow draws nothing and reports success.
  gfx::DisplayCaps caps;
  caps.bitsPerPixel = 8;
  ui::testing::SetScreenCaps(caps);
  // -1 is outside the 24-bit colours, so ink A is no longer left out and can't be the reason why
  // the target stays unchanged below.
  list.SetTransparentColor(-1);
  dc.FillRect({0, 0, 20, 20}, gfx::Brush::Solid(ground).get());
  ASSERT_TRUE(list.PrepareDrawImage(ds));
  EXPECT_TRUE(list.Draw(dc, 0, 0, 0, false, true));
  list.EndDrawImage(ds);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(target->GetPixel(x, y) & 0xFFFFFF, ground);
}

TEST_F(ImageListTest, SaveWritesOnlyWhatChangedAndNeverAReadOnlyFile) {
  const fs::path path = UserFile();
  CKIVImageList list;
  ASSERT_TRUE(list.LoadFromFile(path.string()));
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_TRUE(list.IsFromFile());
  // Unmodified, to its own file: nothing is written (the marker stays).
  WriteBytes(path, {'m', 'a', 'r', 'k'});
  // Success here means there was nothing to save, not that a file was written.
  EXPECT_TRUE(list.Save());
  EXPECT_EQ(FileBytes(path), (std::vector<uint8_t>{'m', 'a', 'r', 'k'}));
  // Modified: the strip is written back and reads as it was saved.
  auto image = gfx::Bitmap::Create(16, 15, 32);
  image->SetPixel(0, 0, kInkB);
  ASSERT_TRUE(list.UpdateImage(2, *image));
  // The file is built from the strip alone: the four marker bytes on disk are no bitmap any more,
  // yet the result loads again.
  ASSERT_TRUE(list.Save());
  EXPECT_FALSE(list.IsModified());
  CKIVImageList again;
  ASSERT_TRUE(again.LoadFromFile(path.string()));
  // Image 2 starts at column 2 * 16 = 32, so this is the pixel set at (0, 0) of the new image.
  EXPECT_EQ(again.GetStrip()->GetPixel(32, 0) & 0xFFFFFF, kInkB);

  // A file without write permission loads read-only and is never saved.
  const fs::path locked = UserFile("Locked.bmp");
  // Taking away write permission doesn't hinder TearDown, as deleting a file needs write
  // permission on its folder and not on the file.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::vector<uint8_t> before = FileBytes(locked);
  CKIVImageList readOnly;
  ASSERT_TRUE(readOnly.LoadFromFile(locked.string()));
  EXPECT_TRUE(readOnly.IsReadOnly());
  // Read-only concerns the file: images can still be added in memory, and the refusal comes at
  // Save.
  EXPECT_GE(readOnly.AddImage(*image), 0);
  EXPECT_FALSE(readOnly.Save());
  EXPECT_EQ(FileBytes(locked), before);
}

TEST_F(ImageListTest, FailedWriteKeepsTheOldFileByteForByte) {
  const fs::path path = UserFile();
  const std::vector<uint8_t> before = FileBytes(path);
  CKIVImageList list;
  ASSERT_TRUE(list.LoadFromFile(path.string()));
  auto image = gfx::Bitmap::Create(16, 15, 32);
  // The list has to be modified, or Save would have nothing to write and would succeed without
  // meeting the limit.
  ASSERT_GE(list.AddImage(*image), 0);
  // Files may not grow past 100 bytes while saving: the write fails.
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Passing the file size limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write returns an error that Save can handle.
  auto oldSignal = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered, so it can be raised again afterwards without special rights.
  // The strip of four 24-bit images takes 64 * 3 * 15 = 2880 bytes, far beyond 100.
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = list.Save();
  // The limit is lifted before anything is checked, because it holds for the whole process and
  // would also cut a test log written to a file.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldSignal);
  EXPECT_FALSE(saved);
  // The change counts as unsaved, so a later Save still has something to write.
  EXPECT_TRUE(list.IsModified());
  EXPECT_EQ(FileBytes(path), before);
}

TEST_F(ImageListTest, FailedLoadNeverSavesOverTheFile) {
  const fs::path path = UserFile();
  CKIVImageList list;
  ASSERT_TRUE(list.LoadFromFile(path.string()));
  // The user's file turns unreadable (say, written by a newer tool).
  std::vector<uint8_t> bytes = FileBytes(path);
  // Offset 28 is the low byte of the bit count, and the high byte is already 0. The count turns
  // from 24 into 16, which the reader refuses, while the rest of the file stays intact.
  bytes[28] = 16;  // bit count
  WriteBytes(path, bytes);
  // A failed load empties the list and doesn't fall back on the strip loaded before.
  EXPECT_FALSE(list.LoadFromFile(path.string()));
  EXPECT_EQ(list.GetStrip(), nullptr);
  EXPECT_EQ(list.GetCount(), 0);
  // The list is left read-only, which protects the file: images added from here on make the list
  // look worth saving, but Save still refuses to replace what it couldn't read.
  EXPECT_TRUE(list.IsReadOnly());
  auto image = gfx::Bitmap::Create(16, 15, 32);
  ASSERT_GE(list.AddImage(*image), 0);
  EXPECT_FALSE(list.Save());
  EXPECT_EQ(FileBytes(path), bytes);
}

TEST_F(ImageListTest, ColourChangeKeepsEditedImagesAndRemapsThem) {
  const fs::path path = UserFile();
  // A variable and not the constant itself, since SetSysColors takes pointers to the indices and
  // colours along with their count.
  const int faceIndex = ui::color::kButtonFace;
  const gfx::Color newFace = gfx::Rgb(210, 200, 180);

  // Modified: the edit survives and the old face colour becomes the new one.
  CKIVImageList edited;
  ASSERT_TRUE(edited.LoadFromFile(path.string()));
  auto image = gfx::Bitmap::Create(16, 15, 32);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 16; ++x) image->SetPixel(x, y, kInkB);
  // One pixel in the face colour of the moment, inside an edited image, to show that the change of
  // colour reaches edits too.
  image->SetPixel(0, 0, ui::GetSysColor(faceIndex));
  ASSERT_TRUE(edited.UpdateImage(1, *image));
  // Unmodified: read again from the file.
  CKIVImageList plain;
  ASSERT_TRUE(plain.LoadFromFile(path.string()));

  // Both lists are loaded by now and hold the old face colour, so what follows tests the change
  // and not the loader's first mapping.
  ui::SetSysColors(&faceIndex, &newFace, 1);
  edited.OnSysColorChange();
  plain.OnSysColorChange();
  // Column 17 is column 1 of image 1, filled with ink B. Reading the file again would have brought
  // back the chequered pattern and lost the edit.
  EXPECT_EQ(edited.GetStrip()->GetPixel(17, 3) & 0xFFFFFF, kInkB);
  EXPECT_EQ(edited.GetStrip()->GetPixel(16, 0) & 0xFFFFFF, newFace);
  EXPECT_EQ(edited.GetStrip()->GetPixel(0, 0) & 0xFFFFFF, newFace);
  // Remapping must not clear the flag, or the edit would never reach the file.
  EXPECT_TRUE(edited.IsModified());
  EXPECT_EQ(plain.GetStrip()->GetPixel(0, 0) & 0xFFFFFF, newFace);
  // 17 + 3 is even, so this is a face pixel of the pattern and takes the new colour.
  EXPECT_EQ(plain.GetStrip()->GetPixel(17, 3) & 0xFFFFFF, (17 + 3) % 2 ? kInkA : newFace);
}

TEST_F(ImageListTest, NameWithoutSeparatorIsInTheProgramFolder) {
  // The process id keeps the name apart from files that really belong in the program folder.
  const std::string name = "serivox-imagelist-" + std::to_string(getpid()) + ".bmp";
  const fs::path beside = fs::path(ExecutableFolder()) / name;
  fs::copy_file(UserFile(), beside, fs::copy_options::overwrite_existing);
  CKIVImageList list;
  const bool loaded = list.LoadFromFile(name);
  // The copy is deleted before any check, so the program folder is tidy whatever the checks find;
  // the result of the load is already kept.
  fs::remove(beside);
  EXPECT_TRUE(loaded);
  // The list remembers the name as it was given, without the folder it was looked up in.
  EXPECT_EQ(list.GetFileName(), name);
  // The folder and the rest are joined without a separator, so ExecutableFolder has to return a
  // path that ends with one.
  EXPECT_EQ(KIVUserImagesPath(), ExecutableFolder() + "data/UserImages.bmp");
}

TEST_F(ImageListTest, TemporaryCopyRefusesChangesAndNeverFreesTheStrip) {
  CKIVImageList source;
  ASSERT_TRUE(source.LoadFromFile(UserFile().string()));
  const gfx::Bitmap* strip = source.GetStrip();
  {
    // The copy lives in an inner scope, so its destructor runs while the source still uses the
    // strip. The checks after the scope would then meet a strip freed too early.
    CKIVImageList copy;
    source.CopyTemp(copy);
    EXPECT_TRUE(copy.IsTemporaryCopy());
    EXPECT_TRUE(copy.IsReadOnly());
    EXPECT_EQ(copy.GetStrip(), strip);
    EXPECT_EQ(copy.GetCount(), 3);
    auto image = gfx::Bitmap::Create(16, 15, 32);
    // Each way of changing the list is refused with its own failure value: false, or -1 from
    // AddImage, where 0 would be a valid index.
    EXPECT_FALSE(copy.Load(7001, module_));
    EXPECT_FALSE(copy.LoadFromFile(UserFile("Other.bmp").string()));
    EXPECT_EQ(copy.AddImage(*image), -1);
    EXPECT_FALSE(copy.UpdateImage(0, *image));
    EXPECT_FALSE(copy.Save());
    // On a copy, Clear leaves the borrowed strip in place; on an owning list, dropping it would be
    // the point of the call.
    copy.Clear();
    EXPECT_EQ(copy.GetStrip(), strip);
    copy.OnSysColorChange();
    EXPECT_EQ(copy.GetStrip(), strip);
    // It draws from the shared strip.
    auto target = gfx::Bitmap::Create(16, 15, 32);
    gfx::DrawContext dc;
    dc.SelectBitmap(target.get());
    KIVDrawState ds;
    ASSERT_TRUE(copy.PrepareDrawImage(ds));
    EXPECT_TRUE(copy.Draw(dc, 0, 0, 0));
    copy.EndDrawImage(ds);
    EXPECT_EQ(target->GetPixel(1, 0) & 0xFFFFFF, kInkA);
  }
  // Checked with ASSERT, as the next line reads through the old pointer and must not run if the
  // source has replaced its strip.
  ASSERT_EQ(source.GetStrip(), strip);
  EXPECT_EQ(strip->GetPixel(1, 0) & 0xFFFFFF, kInkA);  // still alive (sanitizers watch)
}

// Headers that lie about sizes are refused before anything is allocated.
TEST_F(ImageListTest, ReaderRefusesTruncatedAndOversizedHeaders) {
  const std::vector<uint8_t> good = WriteKIVDib(Picture(5, 3, 8, Inks(3)));
  KIVDib dib;
  // This also fills dib with pixels, so the first refusal below shows that the reader empties a
  // result left from an earlier read.
  ASSERT_EQ(ReadKIVDib(good, &dib), kiv_dib::kOk);
  auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> edit;
    int code;
  };
  // Each edit breaks one thing in a fresh copy of the good file. The offsets are those of the BMP
  // headers: 10 for where the bits start, 14 for the info header's size, 18 for the width, 22 for
  // the height, 28 for the bit count, 30 for the coding and 46 for the number of table entries.
  // The width 0xFFFFFFFB is -5 as a signed number.
  const std::vector<Case> cases = {
      {"file header only", [](auto& b) { b.resize(14); }, kiv_dib::kTruncated},
      {"not BM", [](auto& b) { b[0] = 'X'; }, kiv_dib::kNotBitmap},
      {"core header", [&](auto& b) { put32(b, 14, 12); }, kiv_dib::kBadHeader},
      {"oversized info header", [&](auto& b) { put32(b, 14, 0xFFFFFFF0u); }, kiv_dib::kBadHeader},
      {"info header past the end", [&](auto& b) { put32(b, 14, 124); }, kiv_dib::kTruncated},
      {"bit count 16", [](auto& b) { b[28] = 16; }, kiv_dib::kBadBitCount},
      {"bit count 2", [](auto& b) { b[28] = 2; }, kiv_dib::kBadBitCount},
      {"bit fields", [&](auto& b) { put32(b, 30, 3); }, kiv_dib::kBadHeader},
      {"4-bit coding at 8 bits", [&](auto& b) { put32(b, 30, 2); }, kiv_dib::kBadHeader},
      {"300 table entries", [&](auto& b) { put32(b, 46, 300); }, kiv_dib::kBadColorTable},
      {"width 0", [&](auto& b) { put32(b, 18, 0); }, kiv_dib::kBadDimensions},
      {"negative width", [&](auto& b) { put32(b, 18, 0xFFFFFFFBu); }, kiv_dib::kBadDimensions},
      {"huge height", [&](auto& b) { put32(b, 22, 0x7FFFFFFF); }, kiv_dib::kBadDimensions},
      {"bits past the end", [&](auto& b) { put32(b, 22, 4000); }, kiv_dib::kTruncated},
      {"bits offset past the end", [&](auto& b) { put32(b, 10, 1u << 30); }, kiv_dib::kTruncated},
      {"bits offset inside the table", [&](auto& b) { put32(b, 10, 60); }, kiv_dib::kBadHeader},
      {"last row cut", [](auto& b) { b.pop_back(); }, kiv_dib::kTruncated},
  };
  // Checks a bad file twice: the reader must give the exact code and no pixels, and a list must
  // refuse the same bytes. The list holds a resource strip first, so its being empty afterwards is
  // the work of the failed load.
  auto refused = [&](const std::vector<uint8_t>& bytes, int code) {
    EXPECT_EQ(ReadKIVDib(bytes, &dib), code);
    EXPECT_TRUE(dib.pixels.empty());
    const fs::path path = dir_ / "bad.bmp";
    WriteBytes(path, bytes);
    CKIVImageList list;
    ASSERT_TRUE(list.Load(7001, module_));
    EXPECT_FALSE(list.LoadFromFile(path.string()));
    EXPECT_EQ(list.GetStrip(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = good;
    c.edit(bytes);
    refused(bytes, c.code);
  }

  // Run-length coded bits of a 6 x 3 picture (rows of 8 pixels with their
  // padding) that leave their row or the picture, or stop short with a row
  // still open.
  struct RleCase {
    const char* what;
    int bits;
    int32_t height;
    std::vector<uint8_t> stream;
    int code;
  };
  // A pair is a count and a value. After a 0 comes a command: 0 ends the row, 1 ends the picture,
  // 2 moves by the next two bytes (right, up), and 3 or more starts a literal run of that many
  // pixels. Six pixels fill a row of 8 with padding at both bit counts, so 4 + 5 = 9 pixels, a
  // literal run from 3 to 9 or a move from 2 to 9 each go too far.
  const std::vector<RleCase> rleCases = {
      {"8-bit run past the row", 8, 3, {4, 1, 5, 2, 0, 1}, kiv_dib::kBadBits},
      {"4-bit run past the row", 4, 3, {9, 0x12, 0, 1}, kiv_dib::kBadBits},
      {"8-bit literal run past the row", 8, 3, {3, 1, 0, 6, 1, 2, 3, 4, 5, 6, 0, 1}, kiv_dib::kBadBits},
      {"4-bit literal run past the row", 4, 3, {0, 9, 0x12, 0x34, 0x56, 0x78, 0x90, 0, 0, 1},
       kiv_dib::kBadBits},
      {"move past the right edge", 8, 3, {2, 1, 0, 2, 7, 0, 0, 1}, kiv_dib::kBadBits},
      {"move past the top", 8, 3, {0, 2, 0, 3, 0, 1}, kiv_dib::kBadBits},
      {"huge move", 4, 3, {0, 2, 255, 255, 0, 1}, kiv_dib::kBadBits},
      {"run after the last row", 8, 3, {0, 0, 0, 0, 0, 0, 1, 7, 0, 1}, kiv_dib::kBadBits},
      {"row end after the last row", 8, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, kiv_dib::kBadBits},
      {"no bits", 8, 3, {}, kiv_dib::kTruncated},
      {"cut inside a pair", 8, 3, {6, 1, 0}, kiv_dib::kTruncated},
      {"cut inside a move", 8, 3, {0, 2, 1}, kiv_dib::kTruncated},
      {"cut inside a literal run", 8, 3, {0, 5, 1, 2, 3, 4, 5}, kiv_dib::kTruncated},
      {"cut inside a 4-bit literal run", 4, 3, {0, 5, 0x12, 0x34}, kiv_dib::kTruncated},
      {"no end mark with rows open", 8, 3, {6, 1, 0, 0, 6, 2}, kiv_dib::kTruncated},
      {"top-down", 8, -3, {0, 1}, kiv_dib::kBadHeader},
  };
  for (const RleCase& c : rleCases) {
    SCOPED_TRACE(c.what);
    refused(RleFile(c.bits, 6, c.height, c.stream), c.code);
  }
  // The header's bits size cuts the stream before its end mark.
  std::vector<uint8_t> cut = RleFile(8, 6, 3, {6, 1, 0, 0, 6, 2, 0, 0, 6, 3, 0, 1});
  // Six bytes leave {6, 1, 0, 0, 6, 2}, with rows still open. The rest of the stream is still in
  // the file, so the refusal shows that the reader stops at the stated size.
  put32(cut, 34, 6);
  refused(cut, kiv_dib::kTruncated);
  // Coding at the other bit count.
  std::vector<uint8_t> other = RleFile(8, 6, 3, {0, 1});
  put32(other, 30, 2);
  refused(other, kiv_dib::kBadHeader);
}

// Run-length coded 8- and 4-bit files (as other programs write them): runs,
// literal runs with their padding, moves, early row and picture ends, runs
// into the row's padding (dropped); the pixels skipped keep the table's
// first colour.
TEST_F(ImageListTest, ReaderExpandsRunLengthCodedBits) {
  struct Case {
    const char* what;
    int bits;
    int32_t width;
    // The coded rows run from the bottom up, so the first row of a stream is the last one listed
    // in rows.
    std::vector<uint8_t> stream;
    std::vector<std::vector<uint8_t>> rows;  // indices, top row first
  };
  // In the first case {3, 7} gives 7 7 7 and {0, 3, 1, 2, 3, 0} adds 1 2 3 with a padding byte, as
  // literal runs fill an even number of bytes. In the ImageMagick case {4, 1} and four literal
  // pixels make 8 in a row of width 5, so only the 2 is kept of them: 1 1 1 1 2. At 4 bits {5,
  // 0x12} gives 1 2 1 2 1.
  const std::vector<Case> cases = {
      {"8-bit runs, literal runs (odd one padded), a move along the row",
       8,
       6,
       {3, 7, 0, 3, 1, 2, 3, 0, 0, 0, 0, 4, 9, 8, 7, 6, 0, 0, 0, 2, 1, 0, 2, 5, 0, 1},
       {{0, 5, 5, 0, 0, 0}, {9, 8, 7, 6, 0, 0}, {7, 7, 7, 1, 2, 3}}},
      {"8-bit move up across rows",
       8,
       6,
       {2, 4, 0, 2, 1, 2, 1, 6, 0, 1},
       {{0, 0, 0, 6, 0, 0}, {0, 0, 0, 0, 0, 0}, {4, 4, 0, 0, 0, 0}}},
      {"8-bit rows all closed without an end mark",
       8,
       6,
       {6, 1, 0, 0, 6, 2, 0, 0, 6, 3, 0, 0},
       {{3, 3, 3, 3, 3, 3}, {2, 2, 2, 2, 2, 2}, {1, 1, 1, 1, 1, 1}}},
      {"8-bit runs into the row's padding, as ImageMagick writes them",
       8,
       5,
       {4, 1, 0, 4, 2, 3, 4, 5, 0, 0, 5, 6, 3, 0, 0, 0, 2, 7, 0, 3, 8, 9, 1, 0, 0, 0},
       {{7, 7, 8, 9, 1}, {6, 6, 6, 6, 6}, {1, 1, 1, 1, 2}}},
      {"4-bit runs alternate their two pixels; literal runs padded",
       4,
       5,
       {5, 0x12, 0, 0, 0, 3, 0xAB, 0xC0, 2, 0xDE, 0, 0, 0, 5, 0x12, 0x34, 0x50, 0, 0, 1},
       {{1, 2, 3, 4, 5}, {10, 11, 12, 13, 14}, {1, 2, 1, 2, 1}}},
      {"4-bit single pixel and a move",
       4,
       5,
       {1, 0xF0, 0, 2, 2, 1, 2, 0x9A, 0, 1},
       {{0, 0, 0, 0, 0}, {0, 0, 0, 9, 10}, {15, 0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KIVDib dib;
    ASSERT_EQ(ReadKIVDib(RleFile(c.bits, c.width, 3, c.stream), &dib), kiv_dib::kOk);
    EXPECT_EQ(dib.bitCount, c.bits);
    ASSERT_EQ(dib.width, c.width);
    ASSERT_EQ(dib.height, 3);
    ASSERT_EQ(dib.table.size(), size_t(1) << c.bits);
    // The reader returns table colours, top row first, so the expected indices go through RleInk
    // before the comparison.
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < c.width; ++x)
        EXPECT_EQ(dib.pixels[size_t(y * c.width + x)], RleInk(c.rows[size_t(y)][size_t(x)]))
            << x << "," << y;
  }
}

// Another program's view of our files, and its files read by us.
bool HaveImageMagick() {
  return std::system("command -v identify >/dev/null 2>&1 && command -v convert >/dev/null 2>&1") ==
         0;
}
// Returns what the command prints and drops its exit status. If the command can't be started the
// text is empty, which fails the caller's comparison.
std::string RunText(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

TEST_F(ImageListTest, ImageMagickReadsSavedFilesAndWritesFilesWeRead) {
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  // A saved strip: its size and its depth (24 bits: 8 a channel, direct).
  const fs::path path = UserFile();
  CKIVImageList list;
  ASSERT_TRUE(list.LoadFromFile(path.string()));
  auto image = gfx::Bitmap::Create(16, 15, 32);
  // Index 3 makes this the fourth image, which gives the width of 4 * 16 = 64 expected from
  // identify.
  ASSERT_EQ(list.AddImage(*image), 3);
  ASSERT_TRUE(list.Save());
  EXPECT_EQ(RunText("identify -format '%w %h %z %r' '" + path.string() + "' 2>/dev/null"),
            "64 15 8 DirectClass sRGB ");

  // Files ImageMagick writes at 1, 4, 8 and 24 bits load with their pixels.
  // Its default for palette files is run-length coding at 8 bits (it keeps
  // 4-bit files uncompressed); compression -1 takes whatever it writes.
  struct Case {
    size_t colors;
    const char* type;
    int bits;
    const char* options;
    int compression;
  };
  for (const Case& c : {Case{2, "bilevel", 1, "-compress none", 0},
                        Case{12, "palette", 4, "-compress none", 0},
                        Case{12, "palette", 4, "", -1},
                        Case{40, "palette", 8, "-compress none", 0},
                        Case{40, "palette", 8, "", 1},
                        Case{40, "truecolor", 24, "-compress none", 0}}) {
    SCOPED_TRACE(std::to_string(c.bits) + " " + c.options);
    // The 1-bit case needs exact black and white, since a bilevel conversion would not keep other
    // inks and the pixels are compared with the source.
    std::vector<gfx::Color> inks = c.bits == 1 ? std::vector<gfx::Color>{0x000000, 0xFFFFFF}
                                               : Inks(c.colors);
    // The input has 24 bits in each case, so the palette is ImageMagick's own. A width of 37 makes
    // rows need padding at each depth tested, such as 111 to 112 bytes at 24 bits and 37 to 40 at
    // 8.
    const KIVDib source = Picture(37, 9, 24, inks);
    const fs::path in = dir_ / "in.bmp";
    const fs::path out = dir_ / "out.bmp";
    WriteBytes(in, WriteKIVDib(source));
    // The BMP3 prefix asks for the plain Windows 3 header rather than one of the longer, newer
    // kinds.
    ASSERT_EQ(std::system(("convert '" + in.string() + "' " + c.options + " -type " + c.type + " BMP3:'" +
                           out.string() + "' 2>/dev/null")
                              .c_str()),
              0);
    const std::vector<uint8_t> written = FileBytes(out);
    // Guards the reads of bytes 28 and 30 below, the bit count and the coding.
    ASSERT_GT(written.size(), 30u);
    EXPECT_EQ(written[28], c.bits);
    if (c.compression >= 0) {
      EXPECT_EQ(written[30], c.compression);
    }
    CKIVImageList read;
    // 37 / 9 gives four whole images and one spare column. The pixel loop still covers that
    // column, as the strip keeps its full width.
    read.SetImageSize({9, 9});
    ASSERT_TRUE(read.LoadFromFile(out.string()));
    // The strip reports the depth of the file it came from, although GetPixel gives colours at any
    // depth.
    EXPECT_EQ(read.GetStripBitCount(), c.bits);
    EXPECT_EQ(read.GetCount(), 4);
    for (int32_t y = 0; y < 9; ++y) {
      for (int32_t x = 0; x < 37; ++x) {
        // Black and white are 3D colours: the loader shows them in the
        // system's text and highlight colours at more than 8 bits only.
        const gfx::Color want = source.pixels[size_t(y) * 37 + size_t(x)];
        ASSERT_EQ(read.GetStrip()->GetPixel(x, y) & 0xFFFFFF, want) << x << "," << y;
      }
    }
  }
}

}  // namespace
