// The image strips of toolbars and menus: one horizontal bitmap of equally
// sized images addressed by index, filled from bitmap resources (several may
// be appended, each remembering the index of its first image) or from the
// user's image file, drawn plain, disabled (embossed), as a drop shadow, with
// a transparent colour or stretched to another size.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "resources/resources.h"

// What drawing a disabled image or a shadow takes from the framework's look:
// whether disabled images are embossed (a highlight copy one pixel right and
// down under the shadow-coloured one) and the brushes of the two copies. The
// framework's drawing data installs its own answer; until then the system
// colours' brushes stand in, embossed.
struct KIVImageListLook {
  bool embossDisabled = true;
  const gfx::Brush* highlight = nullptr;  // null: no highlight copy
  const gfx::Brush* shadow = nullptr;
};
using KIVImageListLookSource = KIVImageListLook (*)();
// Installs the source (null: the default); returns the one before.
KIVImageListLookSource SetKIVImageListLook(KIVImageListLookSource source);

// The state of one drawing pass, kept by its caller between PrepareDrawImage
// and EndDrawImage.
struct KIVDrawState {
  std::unique_ptr<gfx::Bitmap> mask;
  gfx::Bitmap* oldMaskBitmap = nullptr;
  gfx::Bitmap* oldStripBitmap = nullptr;
};

class CKIVImageList {
 public:
  CKIVImageList();
  ~CKIVImageList();
  CKIVImageList(const CKIVImageList&) = delete;
  CKIVImageList& operator=(const CKIVImageList&) = delete;

  // The size of one image; the owner sets it before loading (16 x 15 by
  // default).
  void SetImageSize(gfx::Size size) { imageSize_ = size; }
  gfx::Size GetImageSize() const { return imageSize_; }
  // The size images are drawn at: the draw size of the pass under way, else
  // the image size.
  gfx::Size GetDrawSize() const {
    return drawSize_.cx > 0 && drawSize_.cy > 0 ? drawSize_ : imageSize_;
  }
  int GetCount() const { return count_; }
  // The colour drawn as transparent; -1 (the default) for none.
  void SetTransparentColor(int64_t color) { transparent_ = color; }
  int64_t GetTransparentColor() const { return transparent_; }
  bool IsModified() const { return modified_; }
  bool IsReadOnly() const { return readOnly_ || loadFailed_; }
  bool IsFromFile() const { return fromFile_; }
  bool IsTemporaryCopy() const { return temporary_; }
  const std::string& GetFileName() const { return fileName_; }
  // The strip (null when empty); owned by the list unless it is a temporary
  // copy.
  const gfx::Bitmap* GetStrip() const { return strip_; }
  // The bits per pixel the strip is kept and saved at.
  int GetStripBitCount() const { return stripBits_; }
  const std::vector<uint32_t>& GetResourceIds() const { return resourceIds_; }
  // The index of the first image of an appended resource, -1 when not loaded.
  int GetResourceOffset(uint32_t id) const;

  // Loads a bitmap resource, its 3D colours mapped to the system's; with add
  // set it is appended (once: a second load of the same id is TRUE at once).
  bool Load(uint32_t id, res::ModuleId module = res::kProgramModule, bool add = false);
  // Loads the user image file; a name without a folder separator is taken
  // from the running program's folder. The strip is deleted first and stays
  // null on failure; a failure also keeps the list from ever saving over
  // its file in this run.
  bool LoadFromFile(const std::string& path);
  // Writes the strip back to its file (or to path): only a list loaded from
  // a file, not read-only. An unmodified list saved to its own file writes
  // nothing. The file is replaced whole, so a failed write keeps the old one.
  bool Save(const char* path = nullptr);
  // Appends the bitmap's images (cut to the strip's height); the index of
  // the last image, -1 on failure (the strip unchanged).
  int AddImage(const gfx::Bitmap& bitmap);
  // Copies the bitmap's top-left image over image index: only for a list
  // loaded from a file.
  bool UpdateImage(int index, const gfx::Bitmap& bitmap);
  void Clear();

  // Every drawing pass is bracketed by these; a draw size below 1 is the
  // image size.
  bool PrepareDrawImage(KIVDrawState& ds, gfx::Size drawSize = {0, 0});
  void EndDrawImage(KIVDrawState& ds);
  bool Draw(gfx::DrawContext& dc, int32_t x, int32_t y, int index, bool disabled = false,
            bool shadow = false);

  // After a system colour change: an unmodified list from a file is read
  // again, a modified one has its colours remapped in memory (its edits
  // kept), a list of resources loads them again.
  void OnSysColorChange();
  bool CopyImageToClipboard(int index);
  // Replaces every pixel of a standard 3D colour by the system colour.
  bool MapTo3dColors(bool swap = false);
  // Makes dest a read-only temporary copy sharing this list's strip.
  void CopyTemp(CKIVImageList& dest) const;

  // Frees the strip and mask contexts shared by all lists.
  static void DeleteSharedDCs();

 private:
  void SetStrip(std::unique_ptr<gfx::Bitmap> strip, int bits);
  void DeleteStrip();
  void UpdateCount();
  void CreateMask(int index, bool highlight, bool shift);
  void RecordMappedColors();

  gfx::Size imageSize_{16, 15};
  gfx::Size drawSize_{0, 0};
  gfx::Bitmap* strip_ = nullptr;
  std::unique_ptr<gfx::Bitmap> ownedStrip_;
  int stripBits_ = 0;
  // The colour table a strip of 8 bits or fewer is kept with.
  std::vector<gfx::Color> stripTable_;
  res::ModuleId module_ = res::kNoModule;
  bool fromFile_ = false;
  std::string fileName_;
  bool modified_ = false;
  int count_ = 0;
  std::vector<uint32_t> resourceIds_;
  std::map<uint32_t, int> resourceOffsets_;
  bool stretch_ = false;
  std::unique_ptr<gfx::DrawContext> memDC_;
  std::unique_ptr<gfx::Bitmap> memBitmap_;
  gfx::Bitmap* oldMemBitmap_ = nullptr;
  int64_t transparent_ = -1;
  bool readOnly_ = false;
  bool temporary_ = false;
  bool loadFailed_ = false;
  // The system colours the strip's 3D colours were last mapped to.
  std::vector<gfx::Color> mappedColors_;
};

// Keeps one list's drawing pass open across consecutive draws from it, so a
// bar that draws its buttons from several lists opens a pass only when the
// list changes. Use(nullptr) ends the open pass; so does the destructor.
class KIVImageListPasses {
 public:
  explicit KIVImageListPasses(gfx::Size drawSize) : drawSize_(drawSize) {}
  ~KIVImageListPasses() { Use(nullptr); }
  KIVImageListPasses(const KIVImageListPasses&) = delete;
  KIVImageListPasses& operator=(const KIVImageListPasses&) = delete;

  void Use(CKIVImageList* list) {
    if (list == current_) return;
    if (prepared_) current_->EndDrawImage(state_);
    prepared_ = false;
    current_ = list;
    if (current_ != nullptr) prepared_ = current_->PrepareDrawImage(state_, drawSize_);
  }
  // Whether the list last used has its pass open.
  bool prepared() const { return prepared_; }

 private:
  gfx::Size drawSize_;
  CKIVImageList* current_ = nullptr;
  KIVDrawState state_;
  bool prepared_ = false;
};

// Fills the rectangle with the framework's shared light brush: at 8 bits per
// pixel or fewer the one-pixel checkerboard of the button face and highlight
// colours, above that their halfway colour. Checked and indeterminate button
// interiors, low-colour highlights and colour buttons all look the same.
void FillDitheredRect(gfx::DrawContext& dc, const gfx::Rect& rect);

// The 3D colours' map: a standard colour's current system colour, and back;
// other colours unchanged. With swap the colours are given with red and
// blue exchanged (colour-table byte order).
gfx::Color MapStandardToSystemColor(gfx::Color color, bool swap = false);
gfx::Color MapSystemToStandardColor(gfx::Color color, bool swap = false);

// The user image file beside the program: data/UserImages.bmp in the folder
// of the running executable.
std::string KIVUserImagesPath();

// A bitmap resource as the framework's images load it: 32 bits per pixel,
// its three-dimensional greys mapped to the system's current colours; null
// when the resource is missing or malformed.
std::unique_ptr<gfx::Bitmap> KIVLoadSysColorBitmap(int32_t id,
                                                   res::ModuleId module = res::kProgramModule);
