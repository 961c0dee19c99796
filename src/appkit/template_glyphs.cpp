#include "appkit/template_glyphs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/font.h"
#include "model/glyph.h"
#include "model/textfiles.h"
#include "settings/settings_store.h"
#include "views/glyph_painter.h"

TEMPLATE_GLYPHS g_TemplateGlyphs;

namespace {

constexpr uint16_t kNoPicture = 0xFFFF;
constexpr int32_t kSide = 24;
// The renderer's rows of a 24-pixel bitmap are 4 bytes; a picture keeps 3.
constexpr size_t kRowBytesKept = 3;
constexpr size_t kNameLimit = 255;
// Records read from the file at a time.
constexpr size_t kRecordsPerChunk = 1024;

void Empty(TEMPLATE_GLYPHS* store) {
  std::fill(std::begin(store->index), std::end(store->index), kNoPicture);
  std::vector<std::array<uint8_t, 72>>().swap(store->pictures);
}

// Takes `count` whole records. A value seen before gets its picture replaced
// where it is, so that repeats cost no room and the last record wins.
void AddRecords(TEMPLATE_GLYPHS* store, const uint8_t* records, size_t count) {
  for (size_t r = 0; r < count; ++r) {
    const uint8_t* record = records + r * kTemplateRecordBytes;
    const uint16_t code = uint16_t(record[0] | (record[1] << 8));
    uint16_t& slot = store->index[code];
    if (slot == kNoPicture) {
      if (store->pictures.size() >= kMaxTemplatePictures) continue;
      slot = uint16_t(store->pictures.size());
      store->pictures.emplace_back();
    }
    std::memcpy(store->pictures[slot].data(), record + 2, kTemplatePictureBytes);
  }
}

void ReserveFor(TEMPLATE_GLYPHS* store, uint64_t bytes) {
  store->pictures.reserve(
      size_t(std::min<uint64_t>(bytes / kTemplateRecordBytes + 16, kMaxTemplatePictures)));
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The template of a glyph: the renderer's 24 x 24 bitmap, 3 bytes of each
// row. A glyph the renderer cannot draw gives an empty picture (background),
// so that each of its values still has a record.
std::array<uint8_t, 72> PictureOfGlyph(GLYPH* glyph, const FONT& font) {
  std::array<uint8_t, 72> picture;
  picture.fill(0xFF);
  GLYPHRENDERER renderer;
  renderer.glyph = glyph;
  renderer.masters = glyph->Masters();
  const std::vector<uint8_t> bits =
      renderer.RenderBitmap(kSide, kSide, &font.glyphs, font.info.upm);
  const size_t rowBytes = bits.size() / kSide;
  if (rowBytes < kRowBytesKept || bits.size() != rowBytes * kSide) return picture;
  for (int32_t y = 0; y < kSide; ++y)
    std::memcpy(picture.data() + size_t(y) * kRowBytesKept, bits.data() + size_t(y) * rowBytes,
                kRowBytesKept);
  return picture;
}

}  // namespace

TEMPLATE_GLYPHS::TEMPLATE_GLYPHS() {
  std::fill(std::begin(index), std::end(index), kNoPicture);
}

const uint8_t* TEMPLATE_GLYPHS::PictureOf(uint32_t code) const {
  if (code > 0xFFFF) return nullptr;
  const uint16_t number = index[code];
  if (number == kNoPicture || number >= pictures.size()) return nullptr;
  return pictures[number].data();
}

void LoadTemplateBytes(const uint8_t* data, size_t size, TEMPLATE_GLYPHS* store) {
  Empty(store);
  if (data == nullptr) return;
  ReserveFor(store, size);
  AddRecords(store, data, size / kTemplateRecordBytes);
  store->pictures.shrink_to_fit();
}

std::string TemplateFileToWrite() {
  return UserCopyPath("data/template.dat");
}

std::string TemplateFileToLoad() {
  const std::string own = TemplateFileToWrite();
  if (IsRegularFile(own)) return own;
  std::string name = AppProfile().GetString("Options", "TemplateFileName", "template.dat");
  if (name.size() > kNameLimit) name.resize(kNameLimit);
  return ProgramPathForReading("data/" + name);
}

bool LoadTemplateFile() {
  TEMPLATE_GLYPHS* store = &g_TemplateGlyphs;
  Empty(store);
  FILE* f = std::fopen(TemplateFileToLoad().c_str(), "rb");
  if (f == nullptr) return false;
  struct stat st {};
  if (::fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return false;
  }
  if (st.st_size > 0) ReserveFor(store, uint64_t(st.st_size));
  // Whole records a chunk at a time; the bytes of a record split between two
  // reads wait at the front of the buffer for the rest.
  std::vector<uint8_t> buffer(kRecordsPerChunk * kTemplateRecordBytes);
  size_t held = 0;
  for (;;) {
    const size_t got = std::fread(buffer.data() + held, 1, buffer.size() - held, f);
    if (got == 0) break;
    held += got;
    const size_t whole = held / kTemplateRecordBytes;
    AddRecords(store, buffer.data(), whole);
    const size_t used = whole * kTemplateRecordBytes;
    std::memmove(buffer.data(), buffer.data() + used, held - used);
    held -= used;
  }
  std::fclose(f);
  store->pictures.shrink_to_fit();
  return true;
}

int WriteTemplateFile(const FONT& font) {
  const std::string path = ProgramPathForWriting("data/template.dat");
  if (path.empty()) return kTemplateNoFolder;
  std::string bytes;
  for (int32_t i = 0; i < font.GlyphCount(); ++i) {
    GLYPH* glyph = font.GetGlyph(i);
    if (glyph == nullptr || glyph->UnicodeCount() == 0) continue;
    const std::array<uint8_t, 72> picture = PictureOfGlyph(glyph, font);
    for (int u = 0; u < glyph->UnicodeCount(); ++u) {
      const uint16_t code = glyph->GetUnicode(u);
      bytes += char(code & 0xFF);
      bytes += char(code >> 8);
      bytes.append(reinterpret_cast<const char*>(picture.data()), picture.size());
    }
  }
  return WriteFileReplacing(path, bytes) ? 0 : kTemplateWriteFailed;
}
