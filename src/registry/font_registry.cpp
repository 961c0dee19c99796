// The registry's bookkeeping: entries and their files, the list of loaded
// fonts, swapping fonts out to native files and reading them back, and pins.
#include "registry/font_registry.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/vfb.h"
#include "model/font.h"
#include "model/ot_data.h"
#include "model/textfiles.h"
#include "model/undo.h"
#include "registry/font_paths.h"
#include "registry/registry_frame.h"
#include "registry/registry_internal.h"
#include "registry/user_folders.h"

bool FONTREGISTRY::upm_warning_off = false;
FONTREGISTRY g_FontRegistry;

// What the native file does not carry but the open font must keep across a
// swap: it is the same font to the user and to the rest of the program.
struct FONT_SWAP_STATE {
  OWNED_STRING file_name;
  int32_t modified = 0;
  int32_t serial = 0;
  FONT::ChangeCallback change_callback;
  int32_t chart_mode = FONT::kNamesMode;
  uint16_t range_first = 0;
  uint16_t range_last = 0;
  std::unique_ptr<uint16_t[]> codepage_table;
  int32_t chart_page = -1;
  std::unique_ptr<UNDOHISTORY> undo;
  int32_t export_pclt = 0;
  int32_t measurement_line = 300;
  char name_pattern[sizeof FONT::name_pattern] = {};
  // The native file carries the layout's feature text only, not the lookups,
  // scripts and features read from the font's tables, nor the uses that tie
  // the feature descriptions to them: the layout data waits here whole.
  std::unique_ptr<OT_DATA> ot_data;
  // What was written to the swap file, so that a file changed or cut short
  // since is caught before the reader makes a partial font of it.
  uint64_t bytes = 0;
  uint64_t checksum = 0;
  // The last read of the swap file failed: the file is all there is of the
  // font, so it is never deleted.
  bool unreadable = false;
};

namespace {

// Native stream modes of the swap file.
constexpr int kSwapWriteMode = 2;
constexpr int kSwapReadMode = 1;
// How many numbered autosave names are tried after the plain one.
constexpr int kAutosaveNumbers = 9999;

// FNV-1a, 64 bits.
uint64_t Checksum(const uint8_t* data, size_t size) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

void DeleteFile(const std::string& path) {
  if (!path.empty()) ::unlink(path.c_str());
}

// Reserves "<base>.save.vfb" in `folder`, else "<base>-2.save.vfb" and on;
// empty when none could be made.
std::string ReserveAutosave(const std::string& folder, const std::string& base) {
  for (int n = 1; n <= kAutosaveNumbers; ++n) {
    std::string path = folder + base;
    if (n > 1) path += "-" + std::to_string(n);
    path += ".save.vfb";
    if (CreateFileExclusively(path, 0600)) return path;
    if (errno != EEXIST) return {};
  }
  return {};
}

// Writes all of `bytes` over the existing swap file at `path` (never through
// a symbolic link); false when anything failed.
bool WriteSwapBytes(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = WriteAllBytes(fd, bytes.data(), bytes.size());
  return ::close(fd) == 0 && written;
}

}  // namespace

// ---- FONTENTRY ----

// An empty entry reserves nothing: it owns no font and no files.
FONTENTRY::FONTENTRY() = default;

FONTENTRY::FONTENTRY(std::unique_ptr<FONT> f, const char* name) : font(std::move(f)) {
  if (name != nullptr && name[0] != 0) fileName = AbsoluteFontPath(name);
  SetAutosaveName(fileName.c_str());
}

FONTENTRY::FONTENTRY(FONTENTRY&& other) noexcept
    : fileName(std::move(other.fileName)),
      autosaveName(std::move(other.autosaveName)),
      swapFileName(std::move(other.swapFileName)),
      font(std::move(other.font)),
      pins(other.pins),
      id(other.id),
      swapped(std::move(other.swapped)) {
  // The files are this entry's now; the old one must not delete them.
  other.fileName.clear();
  other.autosaveName.clear();
  other.swapFileName.clear();
  other.pins = 0;
  other.id = 0;
}

FONTENTRY& FONTENTRY::operator=(FONTENTRY&& other) noexcept {
  if (this != &other) {
    Free();
    fileName = std::move(other.fileName);
    autosaveName = std::move(other.autosaveName);
    swapFileName = std::move(other.swapFileName);
    font = std::move(other.font);
    pins = other.pins;
    id = other.id;
    swapped = std::move(other.swapped);
    other.fileName.clear();
    other.autosaveName.clear();
    other.swapFileName.clear();
    other.pins = 0;
    other.id = 0;
  }
  return *this;
}

FONTENTRY::~FONTENTRY() {
  Free();
}

void FONTENTRY::SetAutosaveName(const char* name) {
  DeleteFile(autosaveName);
  autosaveName.clear();
  const std::string folder = AutosaveFolder();
  if (folder.empty()) return;
  std::string base;
  if (name != nullptr && name[0] != 0) base = std::filesystem::path(name).stem().string();
  if (!base.empty()) {
    autosaveName = ReserveAutosave(folder, base);
    if (!autosaveName.empty()) return;
  }
  // An unnamed font, or a base name that makes no file (too long): a unique
  // stem, reserved only for as long as it takes to reserve the autosave file
  // named after it.
  const std::string stem = CreateUniqueFile(folder, "sxsv");
  if (stem.empty()) return;
  autosaveName = ReserveAutosave(folder, std::filesystem::path(stem).filename().string());
  DeleteFile(stem);
}

void FONTENTRY::Free() {
  DeleteFile(autosaveName);
  autosaveName.clear();
  if (!(swapped && swapped->unreadable)) DeleteFile(swapFileName);
  swapFileName.clear();
  swapped.reset();
  fileName.clear();
  font.reset();
}

int FONTENTRY::SwapOut(const FONTREGISTRY& registry) {
  if (!font || pins > 0) return 0;
  registry_detail::WAIT_CURSOR_SCOPE wait(registry.AsksUser());
  // The whole font in memory first: the native writer refuses some fonts
  // (5000 glyph slots or more), and nothing is freed unless every byte
  // reached the swap file.
  SAVESTREAM out(kSwapWriteMode);
  if (!out.WriteFont(font.get(), nullptr) || !out.Close()) return 0;
  if (swapFileName.empty() || !WriteSwapBytes(swapFileName, out.Bytes())) {
    // No swap file yet, or the old one has gone: a new one, made exclusively.
    const std::string made = CreateUniqueFile(TemporaryFolder(), "~sx");
    if (made.empty()) return 0;
    if (!WriteSwapBytes(made, out.Bytes())) {
      DeleteFile(made);
      return 0;
    }
    DeleteFile(swapFileName);
    swapFileName = made;
  }

  auto state = std::make_unique<FONT_SWAP_STATE>();
  state->bytes = out.Bytes().size();
  state->checksum =
      Checksum(reinterpret_cast<const uint8_t*>(out.Bytes().data()), out.Bytes().size());
  state->file_name = std::move(font->file_name);
  state->modified = font->modified;
  state->serial = font->serial;
  state->change_callback = std::move(font->change_callback);
  state->chart_mode = font->chart_mode;
  state->range_first = font->range_first;
  state->range_last = font->range_last;
  state->codepage_table = std::move(font->codepage_table);
  state->chart_page = font->chart_page;
  state->undo = std::move(font->undo);
  state->export_pclt = font->export_pclt;
  state->measurement_line = font->measurement_line;
  std::memcpy(state->name_pattern, font->name_pattern, sizeof state->name_pattern);
  state->ot_data = std::move(font->ot_data);
  swapped = std::move(state);
  font.reset();
  return 1;
}

int FONTENTRY::SwapIn(const FONTREGISTRY& registry) {
  if (font || swapFileName.empty()) return 0;
  registry_detail::WAIT_CURSOR_SCOPE wait(registry.AsksUser());
  FONT* read = nullptr;
  FONT* second = nullptr;
  int ok = 0;
  std::vector<uint8_t> bytes;
  const size_t expected = swapped ? size_t(swapped->bytes) : 0;
  if (swapped && ReadWholeFile(swapFileName.c_str(), expected, &bytes) &&
      bytes.size() == expected && Checksum(bytes.data(), bytes.size()) == swapped->checksum) {
    OPENSTREAM in(bytes.data(), bytes.size(), kSwapReadMode);
    ok = in.ReadFont(&read, &second, 0);
  }
  delete second;
  std::unique_ptr<FONT> back(read);
  if (!ok || !back) {
    // What was read is partial; the file stays the only copy of the font.
    if (!swapped) swapped = std::make_unique<FONT_SWAP_STATE>();
    // Told once, not at every later request for the font.
    if (!swapped->unreadable) {
      const std::string which =
          fileName.empty() ? "An unnamed font" : "The font \"" + fileName + "\"";
      RegistryFrame().OutputText(which + " could not be read back from its swap file " +
                                 swapFileName + "; that file is kept.\n");
    }
    swapped->unreadable = true;
    return 0;
  }

  if (swapped) {
    back->file_name = std::move(swapped->file_name);
    back->serial = swapped->serial;
    back->change_callback = std::move(swapped->change_callback);
    back->chart_mode = swapped->chart_mode;
    back->range_first = swapped->range_first;
    back->range_last = swapped->range_last;
    back->codepage_table = std::move(swapped->codepage_table);
    back->chart_page = swapped->chart_page;
    back->undo = std::move(swapped->undo);
    back->export_pclt = swapped->export_pclt;
    back->measurement_line = swapped->measurement_line;
    std::memcpy(back->name_pattern, swapped->name_pattern, sizeof back->name_pattern);
    // What the file gave of the layout is its text half, which the kept
    // data holds too.
    back->ot_data = std::move(swapped->ot_data);
  }
  back->RebuildCodeMap();
  // Rebuilding may name unnamed glyphs, which changes the font.
  if (swapped && swapped->modified != 0) back->modified = swapped->modified;
  swapped.reset();
  font = std::move(back);
  return 1;
}

// ---- FONTREGISTRY ----

FONTREGISTRY::FONTREGISTRY(int32_t limit) : limit_(std::max<int32_t>(limit, 1)) {}

FONTREGISTRY::~FONTREGISTRY() {
  for (FONTENTRY& entry : entries)
    entry.Free();
}

FONT* FONTREGISTRY::GetFont(int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  FONTENTRY& entry = entries[size_t(index)];
  if (entry.font) return entry.font.get();
  // Read back first: a failed read leaves `mru` and `current` as they were.
  if (!entry.SwapIn(*this)) return nullptr;
  TouchMRU(index);
  current = index;
  return entries[size_t(index)].font.get();
}

FONT* FONTREGISTRY::GetCurrentFont() {
  return current == -1 ? nullptr : GetFont(current);
}

int32_t FONTREGISTRY::AddFont(std::unique_ptr<FONT> font, const char* fileName) {
  if (!font) return -1;
  const int32_t index = Count();
  FONTENTRY entry(std::move(font), fileName);
  entry.id = next_id_++;
  TouchMRU(index);
  current = index;
  entries.push_back(std::move(entry));
  return index;
}

void FONTREGISTRY::RemoveFont(int32_t index) {
  if (index < 0 || index >= Count()) return;
  if (index < current) --current;
  if (const int32_t at = FindInMRU(index); at >= 0) mru.erase(mru.begin() + at);
  for (int32_t& i : mru)
    if (i > index) --i;
  entries[size_t(index)].Free();
  entries.erase(entries.begin() + index);
  current = std::min(current, Count() - 1);
}

void FONTREGISTRY::OnFontSaved(int32_t index) {
  if (index < 0 || index >= Count()) return;
  FONTENTRY& entry = entries[size_t(index)];
  const OWNED_STRING* saved = nullptr;
  if (entry.font)
    saved = &entry.font->file_name;
  else if (entry.swapped)
    saved = &entry.swapped->file_name;
  if (saved != nullptr && !saved->IsNull() && saved->Get()[0] != 0)
    entry.fileName = AbsoluteFontPath(saved->Get());
  entry.SetAutosaveName(entry.fileName.c_str());
  // Another open font whose file this save replaced is no longer on the disk
  // anywhere: it counts as changed, so that closing it asks first.
  for (int32_t other = 0; other < Count(); ++other) {
    FONTENTRY& e = entries[size_t(other)];
    if (other == index || !SameFontFile(e.fileName, entry.fileName)) continue;
    if (e.font)
      e.font->modified = 1;
    else if (e.swapped)
      e.swapped->modified = 1;
  }
}

int FONTREGISTRY::SwapOutFont(int32_t index) {
  if (index < 0 || index >= Count()) return 0;
  if (!entries[size_t(index)].SwapOut(*this)) return 0;
  // Only loaded fonts stand in the list.
  if (const int32_t at = FindInMRU(index); at >= 0) mru.erase(mru.begin() + at);
  return 1;
}

int32_t FONTREGISTRY::FindInMRU(int32_t index) const {
  const auto found = std::find(mru.begin(), mru.end(), index);
  return found == mru.end() ? -1 : int32_t(found - mru.begin());
}

void FONTREGISTRY::TouchMRU(int32_t index) {
  if (const int32_t at = FindInMRU(index); at >= 0) {
    std::rotate(mru.begin(), mru.begin() + at, mru.begin() + at + 1);
    return;
  }
  // Room for one more: the oldest font that can go goes; one that cannot
  // (pinned, refused by the writer, or the write failed) stays loaded and
  // the next older is tried. When none can, the list grows past the limit.
  for (size_t at = mru.size(); at-- > 0 && MruCount() >= limit_;)
    SwapOutFont(mru[at]);
  mru.insert(mru.begin(), index);
}

bool FONTREGISTRY::AsksUser() const {
  return interactive != 0 && RegistryFrameInstalled();
}

// ---- FONTPIN ----

FONTPIN::FONTPIN(FONTREGISTRY& registry, int32_t index) : registry_(registry) {
  if (index < 0 || index >= registry.Count()) return;
  FONTENTRY& entry = registry.entries[size_t(index)];
  id_ = entry.id;
  ++entry.pins;
  registry.GetFont(index);
}

FONT* FONTPIN::font() const {
  if (id_ == 0) return nullptr;
  for (const FONTENTRY& entry : registry_.entries)
    if (entry.id == id_) return entry.font.get();
  return nullptr;
}

FONTPIN::~FONTPIN() {
  if (id_ == 0) return;
  for (FONTENTRY& entry : registry_.entries) {
    if (entry.id == id_) {
      if (entry.pins > 0) --entry.pins;
      return;
    }
  }
}
