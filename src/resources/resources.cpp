/*
 * Looks up resources by number in static tables, one table per module, and turns the raw entries
 * into usable texts, pictures, cursor masks and toolbar layouts. Plug-in tables enter a
 * mutex-guarded registry after a full check, and the id handed back selects that table in later
 * lookups; the program's own table is reached directly. The loaders share one path: module id to
 * table, binary search by resource id, then decoding into the caller's object. A missing module or
 * entry gives an empty result, not an error.
 */
#include "resources/resources.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace res {

namespace {

struct RegisteredModule {
  ModuleId id;
  const MODULE_RESOURCES* resources;
};

// Holds pointers to the plug-in tables, not copies, so a table must stay alive and unchanged while
// it is registered. The mutex guards both the list and the id counter.
struct Registry {
  std::mutex mutex;
  std::vector<RegisteredModule> plugins;
  ModuleId nextId = 1;
};

// The local static is built on the first call, so registration also works from other static
// initializers, whatever their order.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Requires strictly rising ids, so 3, 5, 5 fails on the duplicate. Empty and one-entry tables
// pass.
template <typename Record>
bool SortedById(std::span<const Record> records) {
  for (size_t i = 1; i < records.size(); ++i)
    if (records[i - 1].id >= records[i].id) return false;
  return true;
}

// Binary search, which relies on the order SortedById checks. lower_bound stops at the first id
// not below the wanted one, so with ids 10 and 20 a search for 15 lands on 20, and the equality
// test turns that into null.
template <typename Record>
const Record* FindById(std::span<const Record> records, int32_t id) {
  auto it = std::lower_bound(records.begin(), records.end(), id,
                             [](const Record& r, int32_t v) { return r.id < v; });
  return it != records.end() && it->id == id ? &*it : nullptr;
}

bool ArtIsWhole(const PIXEL_ART& art, bool mayBeMissing) {
  // A 0 by 0 picture counts as absent, which is allowed for one of an icon's two sizes but not for
  // bitmaps.
  if (art.width == 0 && art.height == 0 && mayBeMissing) return true;
  if (art.width <= 0 || art.height <= 0 || art.rows == nullptr) return false;
  for (int32_t y = 0; y < art.height; ++y) {
    const char* row = art.rows[y];
    // Each row must be exactly as wide as declared, because DecodeArt indexes rows by x without
    // checking again.
    if (row == nullptr || std::strlen(row) != size_t(art.width)) return false;
    for (int32_t x = 0; x < art.width; ++x) {
      bool known = std::any_of(art.palette.begin(), art.palette.end(),
                               [&](const INK& ink) { return ink.key == row[x]; });
      if (!known) return false;
    }
  }
  return true;
}

bool DecodeArt(const PIXEL_ART& art, PICTURE* out) {
  // Checked again here because the program's own table does not pass through RegisterModule. On
  // failure the output is left untouched.
  if (!ArtIsWhole(art, false)) return false;
  out->width = art.width;
  out->height = art.height;
  size_t count = size_t(art.width) * size_t(art.height);
  out->colors.assign(count, 0);
  out->opaque.assign(count, 0);
  for (int32_t y = 0; y < art.height; ++y) {
    for (int32_t x = 0; x < art.width; ++x) {
      char key = art.rows[y][x];
      // The search result is dereferenced without an end test: ArtIsWhole has already matched
      // every pixel to an ink. If a key occurs twice in the palette, the first ink wins.
      const INK& ink = *std::find_if(art.palette.begin(), art.palette.end(),
                                     [&](const INK& i) { return i.key == key; });
      size_t at = size_t(y) * size_t(art.width) + size_t(x);
      // A clear pixel keeps color 0 and opaque 0. Black ink also has color 0, so the opaque flag
      // is what tells them apart.
      if (ink.color == kClearInk) continue;
      out->colors[at] = ink.color;
      out->opaque[at] = 1;
    }
  }
  return true;
}

}  // namespace

ModuleId RegisterModule(const MODULE_RESOURCES* resources) {
  // Validation runs before the lock is taken, so a slow check does not hold up other lookups.
  if (resources == nullptr || !ModuleIsWellFormed(*resources)) return kNoModule;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // Ids count up and are not reused after UnregisterModule, so a stale id does not reach a later
  // plug-in's table.
  ModuleId id = registry.nextId++;
  registry.plugins.push_back({id, resources});
  return id;
}

bool UnregisterModule(ModuleId module) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto it = std::find_if(registry.plugins.begin(), registry.plugins.end(),
                         [&](const RegisteredModule& m) { return m.id == module; });
  if (it == registry.plugins.end()) return false;
  registry.plugins.erase(it);
  return true;
}

// The lock covers the search but not the use of the returned pointer, so callers depend on the
// table outliving their work with it.
const MODULE_RESOURCES* ModuleResources(ModuleId module) {
  if (module == kProgramModule) return &ProgramResources();
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  for (const RegisteredModule& m : registry.plugins)
    if (m.id == module) return m.resources;
  return nullptr;
}

bool ModuleIsWellFormed(const MODULE_RESOURCES& r) {
  if (!SortedById(r.texts) || !SortedById(r.icons) || !SortedById(r.cursors) ||
      !SortedById(r.bitmaps) || !SortedById(r.toolbars) || !SortedById(r.accelerators) ||
      !SortedById(r.menus))
    return false;
  // The tree, like the scratch cursor and layout below, is thrown away; the real readers are run
  // just to see whether they accept the data.
  MENU_TREE tree;
  for (const MENU_RESOURCE& m : r.menus)
    if (!ReadMenuResource(m.items, &tree)) return false;
  for (const TEXT_ENTRY& t : r.texts)
    if (t.text == nullptr) return false;
  for (const ICON_RESOURCE& icon : r.icons) {
    if (!ArtIsWhole(icon.small, true) || !ArtIsWhole(icon.large, true)) return false;
    // One size may be missing but not both, since LoadIconPicture substitutes one for the other.
    if (icon.small.width == 0 && icon.large.width == 0) return false;
  }
  CURSOR_IMAGE scratch;
  for (const CURSOR_RESOURCE& c : r.cursors)
    if (!MakeCursorImage(c.rows, c.hotX, c.hotY, &scratch)) return false;
  for (const BITMAP_RESOURCE& b : r.bitmaps)
    if (!ArtIsWhole(b.art, false)) return false;
  TOOLBAR_LAYOUT layout;
  for (const TOOLBAR_RESOURCE& t : r.toolbars)
    if (!ReadToolbarLayout(t.words, &layout)) return false;
  return true;
}

const char* LoadText(int32_t id, ModuleId module) {
  const MODULE_RESOURCES* r = ModuleResources(module);
  const TEXT_ENTRY* e = r ? FindById(r->texts, id) : nullptr;
  return e ? e->text : "";
}

std::string LoadTextOr(int32_t id, const char* fallback, ModuleId module) {
  const char* text = LoadText(id, module);
  // An entry that exists with empty text also yields the fallback; HasText can tell that case from
  // a missing entry.
  return std::string(*text != '\0' ? text : fallback);
}

bool HasText(int32_t id, ModuleId module) {
  const MODULE_RESOURCES* r = ModuleResources(module);
  return r && FindById(r->texts, id);
}

bool LoadBitmapPicture(int32_t id, PICTURE* out, ModuleId module) {
  const MODULE_RESOURCES* r = ModuleResources(module);
  const BITMAP_RESOURCE* b = r ? FindById(r->bitmaps, id) : nullptr;
  return b && DecodeArt(b->art, out);
}

bool LoadIconPicture(int32_t id, IconSize size, PICTURE* out, ModuleId module) {
  const MODULE_RESOURCES* r = ModuleResources(module);
  const ICON_RESOURCE* icon = r ? FindById(r->icons, id) : nullptr;
  if (icon == nullptr) return false;
  const PIXEL_ART* art = size == IconSize::kSmall ? &icon->small : &icon->large;
  // Falls back to the other size without scaling, so the caller must take the dimensions from the
  // output, not from the size it asked for.
  if (art->width == 0) art = size == IconSize::kSmall ? &icon->large : &icon->small;
  return DecodeArt(*art, out);
}

// Each character sets a pair of mask bits: '.' keeps the screen, '#' draws black, 'W' draws white
// and 'i' inverts the screen. Any other character rejects the whole cursor.
bool MakeCursorImage(const char* const* rows, int32_t hotX, int32_t hotY, CURSOR_IMAGE* out) {
  constexpr int32_t n = CURSOR_IMAGE::kSize;
  if (rows == nullptr || hotX < 0 || hotX >= n || hotY < 0 || hotY >= n) return false;
  // Built in a local and copied out at the end, so a bad row halfway down leaves the caller's
  // image as it was.
  CURSOR_IMAGE image;
  for (int32_t y = 0; y < n; ++y) {
    const char* row = rows[y];
    if (row == nullptr || std::strlen(row) != size_t(n)) return false;
    for (int32_t x = 0; x < n; ++x) {
      bool andBit, xorBit;
      switch (row[x]) {
        case '.':
          andBit = true, xorBit = false;
          break;
        case '#':
          andBit = false, xorBit = false;
          break;
        case 'W':
          andBit = false, xorBit = true;
          break;
        case 'i':
          andBit = true, xorBit = true;
          break;
        default:
          return false;
      }
      // Eight pixels share a byte, leftmost in the highest bit: x = 10 in row 2 goes to byte 2 *
      // kRowBytes + 1, bit 0x20.
      size_t byte = size_t(y) * CURSOR_IMAGE::kRowBytes + size_t(x / 8);
      uint8_t bit = uint8_t(0x80 >> (x % 8));
      if (andBit) image.andMask[byte] |= bit;
      if (xorBit) image.xorMask[byte] |= bit;
    }
  }
  image.hotX = hotX;
  image.hotY = hotY;
  *out = image;
  return true;
}

bool LoadCursorImage(int32_t id, CURSOR_IMAGE* out, ModuleId module) {
  const MODULE_RESOURCES* r = ModuleResources(module);
  const CURSOR_RESOURCE* c = r ? FindById(r->cursors, id) : nullptr;
  return c && MakeCursorImage(c->rows, c->hotX, c->hotY, out);
}

bool ReadToolbarLayout(std::span<const uint16_t> words, TOOLBAR_LAYOUT* out) {
  if (words.size() < 4) return false;
  size_t count = words[3];
  // The size test above keeps this subtraction from wrapping. With 7 words a count of 3 fits and 4
  // is refused; words beyond the count are ignored.
  if (count > words.size() - 4) return false;
  out->version = words[0];
  out->imageWidth = words[1];
  out->imageHeight = words[2];
  out->commands.assign(words.begin() + 4, words.begin() + 4 + ptrdiff_t(count));
  return true;
}

bool LoadToolbarLayout(int32_t id, TOOLBAR_LAYOUT* out, ModuleId module) {
  const MODULE_RESOURCES* r = ModuleResources(module);
  const TOOLBAR_RESOURCE* t = r ? FindById(r->toolbars, id) : nullptr;
  return t && ReadToolbarLayout(t->words, out);
}

const MENU_RESOURCE* FindMenuResource(int32_t id, ModuleId module) {
  const MODULE_RESOURCES* r = ModuleResources(module);
  return r ? FindById(r->menus, id) : nullptr;
}

// A missing entry and an entry without bytes both come back as an empty span.
std::span<const uint8_t> FindAcceleratorResource(int32_t id, ModuleId module) {
  const MODULE_RESOURCES* r = ModuleResources(module);
  const ACCELERATOR_RESOURCE* a = r ? FindById(r->accelerators, id) : nullptr;
  return a ? a->bytes : std::span<const uint8_t>();
}

}  // namespace res
