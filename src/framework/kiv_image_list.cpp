/*
 * Keeps a row of equally wide toolbar images side by side in one 32-bit strip bitmap, fills it
 * from bitmap resources or a BMP file, and draws single images from it normally, greyed or as a
 * shadow. Loading replaces standard greys, black and white with the current system colours, and
 * saving to a file turns them back. Drawing runs in a fixed order: PrepareDrawImage selects the
 * strip and a mask into two contexts shared by all lists, Draw copies from them, and EndDrawImage
 * puts the old bitmaps back. After a system colour change the strip is loaded again, or recoloured
 * in place when it holds unsaved edits.
 */
#include "framework/kiv_image_list.h"

#include <sys/stat.h>

#include <exception>
#include <span>

#include "framework/kiv_bmp.h"
#include "framework/kiv_global_data.h"
#include "model/textfiles.h"
#include "platform/clipboard.h"
#include "platform/message_box.h"
#include "platform/window.h"

namespace {

// Where the shadow and disabled copies paint the brush: where the mask is 0,
// the brush; elsewhere the target stays.
constexpr uint32_t kRopMaskPaintsBrush = 0x00B8074A;

KIVImageListLook DefaultImageListLook() {
  KIVImageListLook look;
  look.embossDisabled = true;
  look.highlight = ui::GetSysColorBrush(ui::color::kButtonHighlight);
  look.shadow = ui::GetSysColorBrush(ui::color::kButtonShadow);
  return look;
}
// Null means that Draw takes DefaultImageListLook.
KIVImageListLookSource g_imageListLook = nullptr;

// The strip and mask contexts every list draws through.
std::unique_ptr<gfx::DrawContext>& StripDCSlot() {
  // The slot holds a pointer rather than the context itself, so that DeleteSharedDCs can free the
  // context and a later StripDC can make a new one.
  static std::unique_ptr<gfx::DrawContext> dc;
  return dc;
}
std::unique_ptr<gfx::DrawContext>& MaskDCSlot() {
  static std::unique_ptr<gfx::DrawContext> dc;
  return dc;
}
gfx::DrawContext& StripDC() {
  if (!StripDCSlot()) StripDCSlot() = std::make_unique<gfx::DrawContext>();
  return *StripDCSlot();
}
gfx::DrawContext& MaskDC() {
  if (!MaskDCSlot()) MaskDCSlot() = std::make_unique<gfx::DrawContext>();
  return *MaskDCSlot();
}

// The standard 3D colours and the system colours they stand for.
struct StandardColorRow {
  gfx::Color standard;
  int system;
};
// Searched from the top in both directions. When two system colours are equal, the reverse lookup
// gives the standard colour of the upper row.
constexpr StandardColorRow kStandardColors[] = {
    {0x000000, ui::color::kButtonText},
    {0x808080, ui::color::kButtonShadow},
    {0xC0C0C0, ui::color::kButtonFace},
    {0xFFFFFF, ui::color::kButtonHighlight},
};
// What loading maps: the greys of a bitmap resource or a file's colour table.
constexpr StandardColorRow kLoadMappedColors[] = {
    {0x808080, ui::color::kButtonShadow},
    {0xC0C0C0, ui::color::kButtonFace},
    {0xDFDFDF, ui::color::k3DLight},
};
// Every system colour a strip's pixels may have been mapped to, for the
// in-memory remapping after a colour change.
constexpr int kRemappedSystemColors[] = {ui::color::kButtonText, ui::color::kButtonShadow,
                                         ui::color::kButtonFace, ui::color::kButtonHighlight,
                                         ui::color::k3DLight};

// Its own inverse: 0x112233 becomes 0x332211 and back. Greys do not change.
gfx::Color SwapRedBlue(gfx::Color c) { return gfx::Rgb(gfx::Blue(c), gfx::Green(c), gfx::Red(c)); }

// Only exact matches are mapped: 0xC0C0C0 becomes the button face, while 0xC0C0C1 stays as it is.
// Black and white pass through unchanged.
gfx::Color MapLoadedColor(gfx::Color c) {
  for (const StandardColorRow& row : kLoadMappedColors)
    if (row.standard == c) return ui::GetSysColor(row.system);
  return c;
}

// Reads the colours row by row without checking their number, so the caller must supply width
// times height entries. At width 16, pixel (2, 1) is entry 18.
std::unique_ptr<gfx::Bitmap> BitmapFromColors(int32_t width, int32_t height,
                                              const std::vector<gfx::Color>& colors) {
  auto bitmap = gfx::Bitmap::Create(width, height, 32);
  if (!bitmap) return nullptr;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      bitmap->SetPixel(x, y, colors[size_t(y) * size_t(width) + size_t(x)]);
  return bitmap;
}

// A bitmap resource as the loader gives it: 32 bits, its greys mapped to the
// system's 3D colours.
std::unique_ptr<gfx::Bitmap> LoadResourceBitmap(uint32_t id, res::ModuleId module) {
  res::PICTURE picture;
  if (!res::LoadBitmapPicture(int32_t(id), &picture, module)) return nullptr;
  // BitmapFromColors indexes by width and height alone, so a picture whose colour count disagrees
  // with its size has to be turned away here.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.colors.size() != size_t(picture.width) * size_t(picture.height))
    return nullptr;
  // The top byte is cut off first, because the mapping table compares plain 24-bit values.
  for (gfx::Color& c : picture.colors) c = MapLoadedColor(c & 0xFFFFFF);
  return BitmapFromColors(picture.width, picture.height, picture.colors);
}

// A screen-compatible strip's depth and, at 8 bits or fewer, its colours.
int ScreenStripBits() { return gfx::ScreenCaps().bitsPerPixel * gfx::ScreenCaps().planes; }
std::vector<gfx::Color> ScreenStripTable(int bits) {
  std::vector<gfx::Color> table;
  if (bits > 8) return table;
  const gfx::Palette& palette = gfx::DefaultPalette();
  const size_t entries = size_t(1) << bits;
  // Entries past the end of the palette repeat entry 0, so the table has its full length, such as
  // 16 colours at 4 bits.
  for (size_t i = 0; i < entries; ++i) table.push_back(palette.entry(i < palette.size() ? i : 0));
  return table;
}

// A bare file name is looked for beside the executable. A path with any separator is used as
// given, so a relative one such as "data/a.bmp" depends on the current directory.
std::string ResolveImageFilePath(const std::string& path) {
  if (path.find('/') == std::string::npos && path.find('\\') == std::string::npos)
    return ExecutableFolder() + path;
  return path;
}

// Copies the source to the destination with the pixels of the transparent
// colour left out, stretched to the destination size (-1: the source size).
void TransparentBlt(gfx::DrawContext& dest, int32_t x, int32_t y, int32_t width, int32_t height,
                    const gfx::DrawContext& source, int32_t sx, int32_t sy,
                    gfx::Color transparent, int32_t destWidth, int32_t destHeight) {
  if (destWidth < 0) destWidth = width;
  if (destHeight < 0) destHeight = height;
  if (destWidth <= 0 || destHeight <= 0) return;
  auto colorBitmap = gfx::Bitmap::Create(destWidth, destHeight, 32);
  auto maskBitmap = gfx::Bitmap::Create(destWidth, destHeight, 1);
  if (!colorBitmap || !maskBitmap) return;
  // Declared after the bitmaps, so that the contexts are destroyed before the bitmaps selected
  // into them.
  gfx::DrawContext colorDC;
  gfx::DrawContext maskDC;
  colorDC.SelectBitmap(colorBitmap.get());
  maskDC.SelectBitmap(maskBitmap.get());
  // Stretching comes before the mask is made, so mask and colours have the same size and match
  // pixel for pixel.
  if (destWidth == width && destHeight == height)
    colorDC.BitBlt(0, 0, width, height, source, sx, sy, gfx::rop::kSrcCopy);
  else
    colorDC.StretchBlt(0, 0, destWidth, destHeight, source, sx, sy, width, height,
                       gfx::rop::kSrcCopy);
  // A copy from colour to one bit sets the bits of pixels equal to the source's background colour,
  // so the mask becomes 1 where the image is transparent and 0 elsewhere.
  colorDC.SetBkColor(transparent);
  maskDC.BitBlt(0, 0, destWidth, destHeight, colorDC, 0, 0, gfx::rop::kSrcCopy);
  // Going from one bit to colour, 1 takes the background colour and 0 the text colour. The AND
  // therefore blackens the transparent pixels and keeps the others, which the final OR relies on.
  colorDC.SetBkColor(0x000000);
  colorDC.SetTextColor(0xFFFFFF);
  colorDC.BitBlt(0, 0, destWidth, destHeight, maskDC, 0, 0, gfx::rop::kSrcAnd);
  // Now the other way round: the AND keeps the target under transparent pixels and blackens it
  // under the image, then the OR adds the image. A ground of 0x123456 stays 0x123456 where
  // transparent, and becomes 0xC00000 under an image pixel of that colour.
  const gfx::Color oldBk = dest.SetBkColor(0xFFFFFF);
  const gfx::Color oldText = dest.SetTextColor(0x000000);
  dest.BitBlt(x, y, destWidth, destHeight, maskDC, 0, 0, gfx::rop::kSrcAnd);
  dest.BitBlt(x, y, destWidth, destHeight, colorDC, 0, 0, gfx::rop::kSrcPaint);
  dest.SetBkColor(oldBk);
  dest.SetTextColor(oldText);
}

}  // namespace

// Returns the source that was set before, so that a caller can put it back later. Passing null
// brings back the default look.
KIVImageListLookSource SetKIVImageListLook(KIVImageListLookSource source) {
  KIVImageListLookSource before = g_imageListLook;
  g_imageListLook = source;
  return before;
}

// With swap, the colour comes in and goes out with red and blue exchanged. The standard colours
// are all greys, so the swap only shows in the system colour returned. A colour outside the table
// comes back unchanged.
gfx::Color MapStandardToSystemColor(gfx::Color color, bool swap) {
  const gfx::Color standard = swap ? SwapRedBlue(color) : color;
  for (const StandardColorRow& row : kStandardColors) {
    if (row.standard == standard) {
      const gfx::Color system = ui::GetSysColor(row.system);
      return swap ? SwapRedBlue(system) : system;
    }
  }
  return color;
}

// The way back for saving. It compares with the system colours of this moment, so it undoes a
// mapping only while those colours are the ones the strip was mapped to.
gfx::Color MapSystemToStandardColor(gfx::Color color, bool swap) {
  for (const StandardColorRow& row : kStandardColors) {
    gfx::Color system = ui::GetSysColor(row.system);
    if (swap) system = SwapRedBlue(system);
    if (system == color) return swap ? SwapRedBlue(row.standard) : row.standard;
  }
  return color;
}

// The result contains a slash, so ResolveImageFilePath leaves it alone and does not add the folder
// twice.
std::string KIVUserImagesPath() { return ExecutableFolder() + "data/UserImages.bmp"; }

CKIVImageList::CKIVImageList() {
  StripDC();
  MaskDC();
}

CKIVImageList::~CKIVImageList() {
  // Matters when a list goes between PrepareDrawImage and EndDrawImage: the memory bitmap must
  // leave its context before it is freed.
  if (memDC_ && memBitmap_) memDC_->SelectBitmap(oldMemBitmap_);
  DeleteStrip();
}

// Must not run between PrepareDrawImage and EndDrawImage, because the selected strip and mask
// would be lost with the contexts. The next drawing makes new ones.
void CKIVImageList::DeleteSharedDCs() {
  StripDCSlot().reset();
  MaskDCSlot().reset();
}

// Gives the index of the resource's first image in the strip, or -1 when that resource was not
// loaded into this list.
int CKIVImageList::GetResourceOffset(uint32_t id) const {
  auto it = resourceOffsets_.find(id);
  return it == resourceOffsets_.end() ? -1 : it->second;
}

// Leaves count_ as it was, so callers follow up with UpdateCount or set the count themselves.
void CKIVImageList::DeleteStrip() {
  // A temporary copy only forgets the strip it shares.
  ownedStrip_.reset();
  strip_ = nullptr;
}

// Frees the old strip, so anything still needed from it must be copied before. The bits are the
// depth Save writes, not that of the bitmap, which has 32 bits whatever the source was.
void CKIVImageList::SetStrip(std::unique_ptr<gfx::Bitmap> strip, int bits) {
  DeleteStrip();
  ownedStrip_ = std::move(strip);
  strip_ = ownedStrip_.get();
  stripBits_ = bits;
}

void CKIVImageList::UpdateCount() {
  // Whole images only: a strip 100 pixels wide with 16-pixel images counts 6, and the last 4
  // pixels are ignored. The width test also prevents a division by zero.
  count_ = (strip_ && imageSize_.cx > 0) ? strip_->width() / imageSize_.cx : 0;
}

// Keeps the order of kRemappedSystemColors, since OnSysColorChange pairs old and new colours by
// position.
void CKIVImageList::RecordMappedColors() {
  mappedColors_.clear();
  for (int index : kRemappedSystemColors) mappedColors_.push_back(ui::GetSysColor(index));
}

// Without add, the list is emptied before the resource is read, so a failed load leaves it empty.
// With add, the images go behind the present ones, and an id already in the list succeeds without
// being added twice.
bool CKIVImageList::Load(uint32_t id, res::ModuleId module, bool add) {
  if (temporary_) return false;
  if (add && resourceOffsets_.count(id)) return true;
  if (!add) {
    DeleteStrip();
    resourceIds_.clear();
    resourceOffsets_.clear();
    UpdateCount();
  }
  std::unique_ptr<gfx::Bitmap> loaded = LoadResourceBitmap(id, module);
  if (!loaded) return false;
  module_ = module;
  if (add) {
    // Taken before the addition, because AddImage returns the last new index, not the first.
    // Adding 3 images to 28 gives offset 28, while AddImage returns 30.
    const int first = count_;
    if (AddImage(*loaded) < 0) return false;
    resourceOffsets_[id] = first;
  } else {
    SetStrip(std::move(loaded), ScreenStripBits());
    stripTable_ = ScreenStripTable(stripBits_);
    // LoadResourceBitmap mapped only the greys. This pass also turns black into the button text
    // colour and white into the highlight colour.
    MapTo3dColors(false);
    resourceOffsets_[id] = 0;
  }
  resourceIds_.push_back(id);
  RecordMappedColors();
  UpdateCount();
  return true;
}

// The old strip is dropped before the file is read, so on failure the list has no images.
bool CKIVImageList::LoadFromFile(const std::string& path) {
  if (temporary_) return false;
  DeleteStrip();
  UpdateCount();
  const std::string resolved = ResolveImageFilePath(path);
  std::vector<uint8_t> bytes;
  KIVDib dib;
  if (!ReadWholeFile(resolved.c_str(), kMaxReadFileBytes, &bytes) ||
      ReadKIVDib(std::span<const uint8_t>(bytes), &dib) != kiv_dib::kOk) {
    // The file may still hold the user's images: never save over it now.
    loadFailed_ = true;
    return false;
  }
  // Table and pixels go through the same mapping, so each pixel still equals its table entry. Save
  // finds the entry by comparing colours.
  if (dib.bitCount <= 8) {
    for (gfx::Color& c : dib.table) c = MapLoadedColor(c);
    for (gfx::Color& c : dib.pixels) c = MapLoadedColor(c);
  }
  std::unique_ptr<gfx::Bitmap> bitmap = BitmapFromColors(dib.width, dib.height, dib.pixels);
  if (!bitmap) {
    loadFailed_ = true;
    return false;
  }
  SetStrip(std::move(bitmap), dib.bitCount);
  stripTable_ = dib.table;
  fromFile_ = true;
  // Kept as the caller gave it, not resolved: Save compares it with its target and resolves the
  // path itself.
  fileName_ = path;
  modified_ = false;
  struct stat st {};
  // Read-only means that no write bit is set for owner, group or others: mode 0444 counts, 0644
  // does not. A failing stat counts as writable.
  readOnly_ = stat(resolved.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
  // Deeper files have had no mapping yet. Strips with a colour table are left out, as changing
  // their pixels alone would part them from the table.
  if (dib.bitCount > 8) MapTo3dColors(false);
  RecordMappedColors();
  UpdateCount();
  return true;
}

// A null path saves to the file the list came from. When nothing changed and the target is that
// same file, it succeeds without writing.
bool CKIVImageList::Save(const char* path) {
  if (!fromFile_ || !strip_ || IsReadOnly()) return false;
  const std::string target = path ? std::string(path) : fileName_;
  if (!modified_ && target == fileName_) return true;

  KIVDib dib;
  dib.width = strip_->width();
  dib.height = strip_->height();
  dib.bitCount = stripBits_;
  dib.pixels.resize(size_t(dib.width) * size_t(dib.height));
  for (int32_t y = 0; y < dib.height; ++y)
    for (int32_t x = 0; x < dib.width; ++x)
      dib.pixels[size_t(y) * size_t(dib.width) + size_t(x)] = strip_->GetPixel(x, y) & 0xFFFFFF;
  if (stripBits_ <= 8) {
    // The file holds the standard colours: each pixel takes its table
    // entry's standard colour, so the writer finds the same entry.
    std::vector<gfx::Color> table = stripTable_;
    if (table.empty()) table = ScreenStripTable(stripBits_);
    KIVDib lookup;
    lookup.table = table;
    for (gfx::Color& c : dib.pixels) {
      // The table's size serves as the mark for "not found". Such a pixel keeps its colour.
      size_t index = table.size();
      for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == c) {
          index = i;
          break;
        }
      // With a button face of 0xD4D0C8, a face pixel is written as 0xC0C0C0, and its table entry
      // gets the same value in the loop below.
      c = index < table.size() ? MapSystemToStandardColor(table[index]) : c;
    }
    for (gfx::Color& c : table) c = MapSystemToStandardColor(c);
    dib.table = std::move(table);
  }
  const std::vector<uint8_t> bytes = WriteKIVDib(dib);
  // An empty result means the image could not be encoded. Leaving here keeps the existing file
  // untouched.
  if (bytes.empty()) return false;
  if (!WriteFileReplacing(ResolveImageFilePath(target),
                          std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
    return false;
  modified_ = false;
  return true;
}

// Appends a bitmap that may hold several images and returns the index of the last one, or -1 on
// failure with the strip unchanged. An existing strip keeps its height, so rows of a taller bitmap
// are cut off.
int CKIVImageList::AddImage(const gfx::Bitmap& bitmap) {
  if (temporary_ || bitmap.width() <= 0 || bitmap.height() <= 0) return -1;
  const int32_t oldWidth = strip_ ? strip_->width() : 0;
  // Summed and multiplied in 64 bits, so that the limits are checked against the true size and not
  // an overflowed one.
  const int64_t width = int64_t(oldWidth) + bitmap.width();
  const int32_t height = strip_ ? strip_->height() : bitmap.height();
  if (width > kiv_dib::kMaxSide || width * height > kiv_dib::kMaxPixels) return -1;
  auto enlarged = gfx::Bitmap::Create(int32_t(width), height, 32);
  if (!enlarged) return -1;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < oldWidth; ++x) enlarged->SetPixel(x, y, strip_->GetPixel(x, y));
    if (y < bitmap.height())
      for (int32_t x = 0; x < bitmap.width(); ++x)
        enlarged->SetPixel(oldWidth + x, y, bitmap.GetPixel(x, y));
  }
  // The old pixels have been copied by now, so the old strip can go. From here on the strip counts
  // as one of the screen's depth, with the matching table, even if it came from a file of another
  // depth.
  SetStrip(std::move(enlarged), ScreenStripBits());
  stripTable_ = ScreenStripTable(stripBits_);
  modified_ = true;
  UpdateCount();
  return count_ - 1;
}

// Overwrites one image in place, only in lists loaded from a file. A smaller bitmap leaves the
// rest of the old image standing.
bool CKIVImageList::UpdateImage(int index, const gfx::Bitmap& bitmap) {
  if (temporary_ || !fromFile_ || !strip_ || index < 0 || index >= count_) return false;
  // Images lie side by side, so with a width of 16 image 3 starts at column 48.
  const int32_t left = index * imageSize_.cx;
  for (int32_t y = 0; y < imageSize_.cy && y < strip_->height() && y < bitmap.height(); ++y)
    for (int32_t x = 0; x < imageSize_.cx && x < bitmap.width(); ++x)
      strip_->SetPixel(left + x, y, bitmap.GetPixel(x, y));
  modified_ = true;
  return true;
}

// Does nothing on a temporary copy, which is why CopyTemp lifts that mark first. The image size
// survives for the next load.
void CKIVImageList::Clear() {
  if (temporary_) return;
  DeleteStrip();
  module_ = res::kNoModule;
  resourceIds_.clear();
  resourceOffsets_.clear();
  fileName_.clear();
  fromFile_ = false;
  modified_ = false;
  count_ = 0;
}

// After true, EndDrawImage must follow with the same state object before that object goes, since
// its mask is selected into the shared context. After false nothing is selected and no end call is
// due.
bool CKIVImageList::PrepareDrawImage(KIVDrawState& ds, gfx::Size drawSize) {
  if (!strip_) return false;
  stretch_ = false;
  // Two pixels larger than the image each way, which leaves room for a copy moved by one pixel.
  ds.mask = gfx::Bitmap::Create(imageSize_.cx + 2, imageSize_.cy + 2, 1);
  if (!ds.mask) return false;
  ds.oldStripBitmap = StripDC().SelectBitmap(strip_);
  ds.oldMaskBitmap = MaskDC().SelectBitmap(ds.mask.get());
  drawSize_ = (drawSize.cx < 1 || drawSize.cy < 1) ? imageSize_ : drawSize;
  // At natural size with no transparent colour (-1), Draw goes straight to the target and needs no
  // memory bitmap.
  if (drawSize_.cx == imageSize_.cx && drawSize_.cy == imageSize_.cy && transparent_ == -1)
    return true;
  stretch_ = drawSize_.cx != imageSize_.cx || drawSize_.cy != imageSize_.cy;
  memDC_ = std::make_unique<gfx::DrawContext>();
  memBitmap_ = gfx::Bitmap::Create(imageSize_.cx + 2, imageSize_.cy + 2, 32);
  oldMemBitmap_ = memDC_->SelectBitmap(memBitmap_.get());
  return true;
}

// Each bitmap leaves its context before it is freed. The test below repeats the one in
// PrepareDrawImage, so the transparent colour must not change between the two calls.
void CKIVImageList::EndDrawImage(KIVDrawState& ds) {
  MaskDC().SelectBitmap(ds.oldMaskBitmap);
  ds.mask.reset();
  StripDC().SelectBitmap(ds.oldStripBitmap);
  drawSize_ = {0, 0};
  if (stretch_ || transparent_ != -1) {
    if (memDC_) memDC_->SelectBitmap(oldMemBitmap_);
    memBitmap_.reset();
    memDC_.reset();
    oldMemBitmap_ = nullptr;
  }
}

// Builds the mask for greyed and shadow drawing: 0 where the image has something to show, 1 where
// the target stays.
void CKIVImageList::CreateMask(int index, bool highlight, bool shift) {
  gfx::DrawContext& mask = MaskDC();
  gfx::DrawContext& strip = StripDC();
  const int32_t cx = imageSize_.cx;
  const int32_t cy = imageSize_.cy;
  // Starts with all ones, so the extra two pixels at the right and bottom never paint.
  mask.PatBlt(0, 0, cx + 2, cy + 2, gfx::rop::kWhiteness);
  // Pixels of the face colour count as background and become 1; all others become 0.
  const gfx::Color oldBk = strip.SetBkColor(ui::GetSysColor(ui::color::kButtonFace));
  mask.BitBlt(0, 0, cx, cy, strip, index * cx, 0, gfx::rop::kSrcCopy);
  if (highlight) {
    strip.SetBkColor(ui::GetSysColor(ui::color::kButtonHighlight));
    // The OR adds pixels of the highlight colour to the background, so light edges are not painted
    // as part of the shape.
    mask.BitBlt(0, 0, cx, cy, strip, index * cx, 0, gfx::rop::kSrcPaint);
  }
  strip.SetBkColor(oldBk);
  if (shift && mask.bitmap()) {
    // The mask ANDed with itself moved by one pixel, through a copy.
    auto copy = gfx::Bitmap::Create(cx + 2, cy + 2, 1);
    if (copy) {
      gfx::DrawContext copyDC;
      copyDC.SelectBitmap(copy.get());
      copyDC.BitBlt(0, 0, cx + 2, cy + 2, mask, 0, 0, gfx::rop::kSrcCopy);
      // Zeros win in an AND, so the shape grows by one pixel down and to the right: a 0 at (4, 4)
      // also clears (5, 5).
      mask.BitBlt(1, 1, cx + 1, cy + 1, copyDC, 0, 0, gfx::rop::kSrcAnd);
    }
  }
}

bool CKIVImageList::Draw(gfx::DrawContext& dc, int32_t x, int32_t y, int index, bool disabled,
                         bool shadow) {
  if (index < 0 || index >= count_ || !strip_) return false;
  // Shadows are left out at 8 bits per pixel or fewer. That is reported as success, not as a
  // failed draw.
  if (shadow && gfx::ScreenCaps().bitsPerPixel <= 8) return true;
  const int32_t cx = imageSize_.cx;
  const int32_t cy = imageSize_.cy;
  // When stretching or leaving out a colour, the image is first composed at the origin of the
  // memory context and then carried to (x, y) in one step.
  const bool viaMemory = (stretch_ || transparent_ != -1) && memDC_;
  gfx::DrawContext& target = viaMemory ? *memDC_ : dc;
  const int32_t tx = viaMemory ? 0 : x;
  const int32_t ty = viaMemory ? 0 : y;
  if (viaMemory)
    target.FillRect(gfx::Rect{0, 0, cx, cy}, ui::GetSysColorBrush(ui::color::kButtonFace));

  if (!disabled && !shadow) {
    target.BitBlt(tx, ty, cx, cy, StripDC(), index * cx, 0, gfx::rop::kSrcCopy);
  } else {
    CreateMask(index, true, false);
    const KIVImageListLook look = g_imageListLook ? g_imageListLook() : DefaultImageListLook();
    // The raster operation chooses bit by bit: 0 takes the brush, 1 keeps the target. Black text
    // gives the plain brush. With text and brush both 0x808080, a shadow turns a 0xFFFFFF ground
    // into 0x808080 and a 0x202020 ground into black.
    const gfx::Color oldText =
        target.SetTextColor(shadow ? ui::GetSysColor(ui::color::kButtonShadow) : 0x000000);
    const gfx::Color oldBk = target.SetBkColor(0xFFFFFF);
    // The highlight copy, one pixel down and right, has to come before the shadow copy, which then
    // covers it except along the lower right edges.
    if (disabled && look.embossDisabled && look.highlight) {
      const gfx::Brush* before = target.SelectBrush(look.highlight);
      target.BitBlt(tx + 1, ty + 1, cx + 2, cy + 2, MaskDC(), 0, 0, kRopMaskPaintsBrush);
      target.SelectBrush(before);
    }
    if (look.shadow) {
      const gfx::Brush* before = target.SelectBrush(look.shadow);
      target.BitBlt(tx, ty, cx + 2, cy + 2, MaskDC(), 0, 0, kRopMaskPaintsBrush);
      target.SelectBrush(before);
    }
    target.SetTextColor(oldText);
    target.SetBkColor(oldBk);
  }

  if (viaMemory) {
    // When only stretching, the face colour used to fill the memory bitmap is what gets left out,
    // so the target's own background shows around the image.
    const gfx::Color clear = transparent_ != -1 ? gfx::Color(transparent_)
                                                : ui::GetSysColor(ui::color::kButtonFace);
    TransparentBlt(dc, x, y, cx, cy, *memDC_, 0, 0, clear, stretch_ ? drawSize_.cx : -1,
                   stretch_ ? drawSize_.cy : -1);
  }
  return true;
}

bool CKIVImageList::MapTo3dColors(bool swap) {
  // A copy never replaces the strip it shares.
  if (!strip_ || temporary_) return false;
  auto mapped = gfx::Bitmap::Create(strip_->width(), strip_->height(), 32);
  if (!mapped) return false;
  for (int32_t y = 0; y < strip_->height(); ++y) {
    for (int32_t x = 0; x < strip_->width(); ++x) {
      // The search compares the original pixel, so a result that is itself a standard colour is
      // not mapped again in this pass. A second call could map it again.
      const gfx::Color c = strip_->GetPixel(x, y) & 0xFFFFFF;
      gfx::Color out = c;
      for (const StandardColorRow& row : kStandardColors) {
        if (row.standard == c) {
          out = ui::GetSysColor(row.system);
          if (swap) out = SwapRedBlue(out);
          break;
        }
      }
      mapped->SetPixel(x, y, out);
    }
  }
  const int bits = stripBits_;
  SetStrip(std::move(mapped), bits);
  return true;
}

void CKIVImageList::OnSysColorChange() {
  if (temporary_ || !strip_) return;
  if (fromFile_) {
    if (!modified_) {
      // A copy, because LoadFromFile assigns fileName_ while still holding its parameter by
      // reference.
      const std::string name = fileName_;
      LoadFromFile(name);
    } else {
      // The images the user changed since the last save exist only here:
      // move the colours mapped before to the new ones in place.
      std::vector<gfx::Color> now;
      for (int index : kRemappedSystemColors) now.push_back(ui::GetSysColor(index));
      // Each pixel is mapped once from old to new. If the face goes from A to B and the shadow
      // from B to C, a face pixel ends as B, not C.
      auto remap = [&](gfx::Color c) {
        for (size_t i = 0; i < mappedColors_.size() && i < now.size(); ++i)
          if (mappedColors_[i] == c) return now[i];
        return c;
      };
      for (int32_t y = 0; y < strip_->height(); ++y)
        for (int32_t x = 0; x < strip_->width(); ++x)
          strip_->SetPixel(x, y, remap(strip_->GetPixel(x, y) & 0xFFFFFF));
      for (gfx::Color& c : stripTable_) c = remap(c);
      mappedColors_ = now;
    }
  } else if (!resourceIds_.empty()) {
    // The resources are appended in their first loading order, since resourceOffsets_ is not
    // rebuilt and must still point at the right images.
    const std::vector<uint32_t> ids = resourceIds_;
    DeleteStrip();
    UpdateCount();
    for (uint32_t id : ids) {
      std::unique_ptr<gfx::Bitmap> loaded = LoadResourceBitmap(id, module_);
      if (loaded) AddImage(*loaded);
    }
    RecordMappedColors();
  }
  UpdateCount();
}

bool CKIVImageList::CopyImageToClipboard(int index) {
  // No image to copy: the clipboard keeps what it holds rather than taking
  // an empty face-coloured square.
  if (index < 0 || index >= count_ || !strip_) return false;
  try {
    bool ok = false;
    auto bitmap = gfx::Bitmap::Create(imageSize_.cx, imageSize_.cy, 32);
    if (bitmap) {
      gfx::DrawContext dc;
      dc.SelectBitmap(bitmap.get());
      dc.FillRect(gfx::Rect{0, 0, imageSize_.cx, imageSize_.cy},
                  ui::GetSysColorBrush(ui::color::kButtonFace));
      KIVDrawState ds;
      if (PrepareDrawImage(ds, imageSize_)) {
        Draw(dc, 0, 0, index, false, false);
        EndDrawImage(ds);
      }
      // Takes the finished bitmap out of the context before the clipboard reads it.
      dc.SelectBitmap(nullptr);
      ui::ClipboardSession session(this);
      // The order matters: the clipboard is emptied only once it is open, and filled only once it
      // is empty.
      ok = session.ok() && ui::ClipboardEmpty() && ui::ClipboardPutBitmap(*bitmap);
    }
    if (!ok) {
      const char* text = res::LoadText(16010);
      ui::MessageBox(nullptr, *text ? text : "Can't copy bitmap image into the clipboard!");
      return false;
    }
    return true;
  } catch (const std::exception&) {
    const char* text = res::LoadText(16008);
    ui::MessageBox(nullptr, *text ? text
                                  : "KIV Toolbar internal error. Please contact your application "
                                    "vendor.");
    return false;
  }
}

void CKIVImageList::CopyTemp(CKIVImageList& dest) const {
  // Clear ignores temporary lists, so the mark must be off while a copy used before is emptied.
  dest.temporary_ = false;
  dest.Clear();
  dest.temporary_ = true;
  dest.readOnly_ = true;
  dest.imageSize_ = imageSize_;
  dest.drawSize_ = drawSize_;
  // Shared, not owned: the copy never frees this bitmap, and may draw only as long as the source
  // list keeps this same strip. Loading, adding or clearing in the source ends that.
  dest.strip_ = strip_;
  dest.stripBits_ = stripBits_;
  dest.fromFile_ = fromFile_;
  dest.count_ = count_;
}

void FillDitheredRect(gfx::DrawContext& dc, const gfx::Rect& rect) {
  KIVGlobal().FillLight(dc, rect);
}

// The caller owns the bitmap. Only the greys are mapped to system colours; black and white stay.
// Null comes back for an id of zero or less, or when loading fails.
std::unique_ptr<gfx::Bitmap> KIVLoadSysColorBitmap(int32_t id, res::ModuleId module) {
  if (id <= 0) return nullptr;
  return LoadResourceBitmap(uint32_t(id), module);
}
