// Identity checks for everything in a font that holds a glyph index.
//
// The test knows each glyph by a serial written into the glyph's custom data,
// which no font operation reads or changes and which undo snapshots carry
// along; so a glyph keeps its serial wherever it moves, and an undo entry's
// snapshot tells which glyph the entry was saved for. Names are not used to
// tell glyphs apart: the operations under test rename glyphs.
//
// FontTracker::Record notes, for every holder of a glyph index (undo entries,
// the collection, kerning keys, components, the code map and the Unicode map),
// the serial it reaches. After the operation FontTracker::Verify is told what
// the glyph table should look like (serials by slot) and which glyphs the
// operation may rename, revalue or move to other cells; it checks that every
// surviving holder reaches the same serial as before, that the holders of
// removed glyphs are gone (undo and collection entries dropped, kerning pairs
// dropped, components turned into outlines), that the sorted name index finds
// every glyph by its name, that the remap table is empty, and that the code
// maps agree with what the glyphs carry.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/components.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyph_snapshot.h"
#include "model/undo.h"
#include "support/outline_fixtures.h"

namespace fixtures {

// ---- serials ----

inline constexpr int32_t kNoSerial = -1;
// What a holder reaches when its index names no glyph (outside the table, or
// an empty slot).
inline constexpr int32_t kNoGlyph = -2;

inline constexpr uint8_t kSerialTag[4] = {'s', 'e', 'r', '#'};

inline void StampSerial(GLYPH& g, int32_t serial) {
  g.customData.assign(std::begin(kSerialTag), std::end(kSerialTag));
  for (int k = 0; k < 4; ++k)
    g.customData.push_back(uint8_t(uint32_t(serial) >> (8 * k)));
}

// The glyph's serial, kNoSerial for null or a glyph the tracker never stamped.
inline int32_t SerialOf(const GLYPH* g) {
  if (!g || g->customData.size() != 8 ||
      !std::equal(std::begin(kSerialTag), std::end(kSerialTag), g->customData.begin()))
    return kNoSerial;
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k)
    v |= uint32_t(g->customData[size_t(4 + k)]) << (8 * k);
  return int32_t(v);
}

// The serial of the glyph an undo entry's snapshot holds.
inline int32_t SnapshotSerial(const UNDORECORD& entry) {
  if (entry.snapshot.empty()) return kNoSerial;
  return SerialOf(ReadGlyphSnapshot(entry.snapshot.data(), entry.Length()).get());
}

inline std::string HexValue(int32_t u) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", unsigned(u));
  return text;
}

// ---- what an operation is expected to do ----

enum class MapCheck {
  // The operation keeps the code map and the Unicode map current.
  kCurrent,
  // The operation leaves them for the caller to rebuild: they are checked
  // after RebuildCodeMap.
  kRebuild,
  // A refused operation: the maps are exactly as recorded.
  kUnchanged,
};

struct Expectation {
  // The serial of each slot of the glyph table afterwards, kNoSerial for an
  // empty slot. Recorded serials missing here are expected to be removed,
  // serials not recorded are the glyphs the operation added.
  std::vector<int32_t> order;
  // Glyphs whose name, Unicode values or cells the operation may change.
  // Every other glyph keeps its name and values and stays in its chart cells.
  std::set<int32_t> involved;
  MapCheck maps = MapCheck::kCurrent;
  // Components made of a removed glyph become outlines; otherwise they are
  // dropped without adding nodes.
  bool decompose = true;
  // No two glyphs bear one name.
  bool unique_names = true;
};

// ---- the tracker ----

class FontTracker {
 public:
  // Stamps every glyph of the font that has no serial yet.
  explicit FontTracker(FONT& font) : font_(font) {
    for (int32_t i = 0; i < font_.glyphs.count; ++i)
      if (const GLYPH* g = font_.glyphs.data()[i]) next_ = std::max(next_, SerialOf(g) + 1);
    for (int32_t i = 0; i < font_.glyphs.count; ++i)
      if (GLYPH* g = font_.glyphs.data()[i]; g && SerialOf(g) == kNoSerial)
        StampSerial(*g, next_++);
  }

  // A new glyph (the caller's until the font takes it) with the next serial.
  GLYPH* NewGlyph(const char* name, std::initializer_list<uint16_t> unicodes, int32_t* serial) {
    auto* g = new GLYPH(1);
    if (name) g->SetName(name);
    for (uint16_t u : unicodes)
      g->AddUnicode(u);
    StampSerial(*g, next_);
    if (serial) *serial = next_;
    ++next_;
    return g;
  }

  // The serial of the glyph at index now; kNoGlyph for an index that names
  // no glyph.
  int32_t SerialAt(int32_t index) const {
    const GLYPH* g = font_.GetGlyph(index);
    return g ? SerialOf(g) : kNoGlyph;
  }

  // Serial per slot now, kNoSerial for an empty slot.
  std::vector<int32_t> Order() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < font_.glyphs.count; ++i)
      out.push_back(SerialOf(font_.glyphs.data()[i]));
    return out;
  }

  // Checks that the font is consistent now and records what every holder
  // reaches.
  ::testing::AssertionResult Record() {
    Failures f;
    CheckHolders(f, true);
    CheckMaps(f);
    before_ = Capture();
    recorded_ = true;
    return f.Result("before the operation");
  }

  ::testing::AssertionResult Verify(const Expectation& expect) {
    Failures f;
    if (!recorded_) {
      f.Add("Record() was not called");
      return f.Result("");
    }
    const std::set<int32_t> wanted = SerialSet(expect.order);
    auto survives = [&](int32_t s) { return wanted.count(s) > 0; };
    auto stays = [&](int32_t s) { return survives(s) && !expect.involved.count(s); };

    CheckHolders(f, expect.unique_names);
    const std::vector<int32_t> order = Order();
    if (order != expect.order)
      f.Add("glyph table holds ", Serials(order), ", expected ", Serials(expect.order));

    // Glyphs that were there before: their own references, outlines, names.
    for (const auto& [serial, was] : before_.glyphs) {
      if (!survives(serial)) continue;
      const int32_t at = IndexOfSerial(serial);
      if (at < 0) continue;  // reported with the table
      const GlyphRecord now = RecordGlyph(font_.glyphs.data()[at]);
      std::vector<int32_t> components;
      std::string outline = was.outline;
      for (size_t k = 0; k < was.components.size(); ++k) {
        if (survives(was.components[k]))
          components.push_back(was.components[k]);
        else if (expect.decompose)
          outline = JoinOutline(outline, was.placed[k]);
      }
      const std::string who = Who(serial, at);
      if (now.components != components)
        f.Add(who, " has components ", Serials(now.components), ", expected ", Serials(components));
      if (now.outline != outline)
        f.Add(who, " outline is [", now.outline, "], expected [", outline, "]");
      std::vector<KerningPair> kerning;
      for (const KerningPair& pair : was.kerning)
        if (survives(pair.right)) kerning.push_back(pair);
      if (now.kerning != kerning)
        f.Add(who, " kerns with ", Pairs(now.kerning), ", expected ", Pairs(kerning));
      if (!expect.involved.count(serial)) {
        if (now.name != was.name)
          f.Add(who, " was renamed from '", was.name, "' to '", now.name, "'");
        if (now.unicodes != was.unicodes)
          f.Add(who, " Unicode values changed from ", Values(was.unicodes), " to ",
                Values(now.unicodes));
      }
    }

    // Undo entries of surviving glyphs stay, in order, with their kind and
    // cursor; entries of removed glyphs go.
    std::vector<UndoEntry> undo;
    for (const UndoEntry& e : before_.undo)
      if (survives(e.serial)) undo.push_back(e);
    const std::vector<UndoEntry> undoNow = Capture().undo;
    if (undoNow != undo) f.Add("undo entries are ", Entries(undoNow), ", expected ", Entries(undo));

    std::vector<int32_t> collection;
    for (int32_t s : before_.collection)
      if (survives(s)) collection.push_back(s);
    const std::vector<int32_t> collectionNow = CollectionSerials();
    if (collectionNow != collection)
      f.Add("collection is ", Serials(collectionNow), ", expected ", Serials(collection));

    switch (expect.maps) {
      case MapCheck::kUnchanged:
        CheckMapsUnchanged(f);
        break;
      case MapCheck::kRebuild:
        font_.RebuildCodeMap();
        CheckMaps(f);
        CheckPlacesKept(f, stays, true);
        break;
      case MapCheck::kCurrent:
        CheckMaps(f);
        CheckPlacesKept(f, stays, false);
        break;
    }
    return f.Result("after the operation");
  }

  // After a refused operation: everything exactly as recorded.
  ::testing::AssertionResult VerifyUnchanged() {
    Expectation same;
    same.order = before_.order;
    same.maps = MapCheck::kUnchanged;
    same.unique_names = false;  // only what was recorded is compared
    return Verify(same);
  }

  // The map consistency checks alone, for the current state.
  ::testing::AssertionResult CheckMapsNow() {
    Failures f;
    CheckMaps(f);
    return f.Result("");
  }

 private:
  struct KerningPair {
    int32_t right = kNoGlyph;  // serial of the right-hand glyph
    std::vector<int16_t> values;
    bool operator==(const KerningPair&) const = default;
  };

  struct GlyphRecord {
    std::string name;
    std::vector<uint16_t> unicodes;
    std::string outline;
    std::vector<int32_t> components;  // serials
    std::vector<std::string> placed;  // each component's outline as decomposition appends it
    std::vector<KerningPair> kerning;
  };

  struct UndoEntry {
    int32_t serial = kNoSerial;  // of the snapshot
    int16_t kind = -1;
    int16_t depth = -1;
    bool operator==(const UndoEntry&) const = default;
  };

  struct FontRecord {
    std::vector<int32_t> order;
    std::map<int32_t, GlyphRecord> glyphs;
    std::vector<UndoEntry> undo;
    std::vector<int32_t> collection;
    int32_t built = 0;
    int32_t mode = 0;
    int32_t lastCode = -1;
    int32_t cellCount = 0;
    std::vector<int32_t> codeValues;   // code_map, codes 0..last_code
    std::vector<int32_t> codeSerials;  // the glyph each code shows
    std::vector<int32_t> unicodeMap;   // raw, empty without a map
    std::vector<int32_t> unicodeSerials;
  };

  // Failure lines gathered by one check.
  class Failures {
   public:
    template <typename... T>
    void Add(const T&... parts) {
      std::ostringstream s;
      (s << ... << parts);
      lines_.push_back(s.str());
    }
    ::testing::AssertionResult Result(const char* when) const {
      if (lines_.empty()) return ::testing::AssertionSuccess();
      auto r = ::testing::AssertionFailure();
      r << lines_.size() << " inconsistenc" << (lines_.size() == 1 ? "y" : "ies") << " " << when
        << ":";
      const size_t shown = std::min<size_t>(lines_.size(), 40);
      for (size_t i = 0; i < shown; ++i)
        r << "\n  " << lines_[i];
      if (shown < lines_.size()) r << "\n  ...";
      return r;
    }

   private:
    std::vector<std::string> lines_;
  };

  static std::set<int32_t> SerialSet(const std::vector<int32_t>& order) {
    std::set<int32_t> out;
    for (int32_t s : order)
      if (s >= 0) out.insert(s);
    return out;
  }

  static std::string JoinOutline(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + " | " + b;
  }

  static std::string Serials(const std::vector<int32_t>& v) {
    std::ostringstream s;
    s << '[';
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) s << ' ';
      if (v[i] == kNoSerial)
        s << '-';
      else if (v[i] == kNoGlyph)
        s << "(none)";
      else
        s << '#' << v[i];
    }
    s << ']';
    return s.str();
  }

  static std::string Values(const std::vector<uint16_t>& v) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i)
      out += (i ? " " : "") + HexValue(v[i]);
    return out + "]";
  }

  static std::string Pairs(const std::vector<KerningPair>& v) {
    std::ostringstream s;
    s << '[';
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) s << ' ';
      s << '#' << v[i].right << ':';
      for (size_t m = 0; m < v[i].values.size(); ++m)
        s << (m ? "," : "") << v[i].values[m];
    }
    s << ']';
    return s.str();
  }

  static std::string Entries(const std::vector<UndoEntry>& v) {
    std::ostringstream s;
    s << '[';
    for (size_t i = 0; i < v.size(); ++i)
      s << (i ? " " : "") << '#' << v[i].serial << "/k" << v[i].kind << "/d" << v[i].depth;
    s << ']';
    return s.str();
  }

  std::string Who(int32_t serial, int32_t index) const {
    std::ostringstream s;
    s << "glyph #" << serial << " (index " << index;
    const GLYPH* g = font_.GetGlyph(index);
    if (g && g->Name()) s << ", '" << g->Name() << "'";
    s << ')';
    return s.str();
  }

  int32_t IndexOfSerial(int32_t serial) const {
    for (int32_t i = 0; i < font_.glyphs.count; ++i)
      if (SerialOf(font_.glyphs.data()[i]) == serial) return i;
    return -1;
  }

  GlyphRecord RecordGlyph(const GLYPH* g) const {
    GlyphRecord r;
    if (!g) return r;
    r.name = g->Name() ? g->Name() : "";
    for (int i = 0; i < g->UnicodeCount(); ++i)
      r.unicodes.push_back(g->GetUnicode(i));
    r.outline = Describe(*g);
    if (g->components) {
      for (int32_t k = 0; k < g->components->count; ++k) {
        const SEACDATA& c = g->components->data()[k];
        r.components.push_back(SerialAt(c.index));
        const auto placed = c.MakeGlyph(&font_.glyphs);
        r.placed.push_back(placed ? Describe(*placed) : std::string());
      }
    }
    const EXARRAY<int16_t>* values = g->kerningValues.get();
    for (int32_t k = 0; k < g->kerningKeys.count; ++k) {
      KerningPair pair;
      pair.right = SerialAt(g->kerningKeys.data()[k]);
      if (values && k < values->count)
        for (int32_t m = 0; m < values->width; ++m)
          pair.values.push_back(values->data()[int64_t(k) * values->width + m]);
      r.kerning.push_back(pair);
    }
    return r;
  }

  std::vector<int32_t> CollectionSerials() const {
    std::vector<int32_t> out;
    for (int32_t k = 0; k < font_.collection.count; ++k)
      out.push_back(SerialAt(font_.collection.data()[k]));
    return out;
  }

  FontRecord Capture() const {
    FontRecord r;
    r.order = Order();
    for (int32_t i = 0; i < font_.glyphs.count; ++i)
      if (const GLYPH* g = font_.glyphs.data()[i]) r.glyphs[SerialOf(g)] = RecordGlyph(g);
    if (font_.undo)
      for (int32_t k = 0; k < font_.undo->Count(); ++k) {
        const UNDORECORD& e = font_.undo->Entry(k);
        r.undo.push_back({SnapshotSerial(e), e.kind, e.depth});
      }
    r.collection = CollectionSerials();
    r.built = font_.code_map_built;
    r.mode = font_.chart_mode;
    r.lastCode = font_.last_code;
    r.cellCount = font_.cell_count;
    for (int32_t c = 0; c <= font_.last_code; ++c) {
      r.codeValues.push_back(CodeValue(c));
      r.codeSerials.push_back(font_.GetGlyphByCode(c) ? SerialAt(font_.GlyphIndexAtCode(c))
                                                      : kNoGlyph);
    }
    if (font_.unicode_map) {
      r.unicodeMap.assign(font_.unicode_map.get(), font_.unicode_map.get() + 65536);
      for (int32_t g : r.unicodeMap)
        r.unicodeSerials.push_back(g < 0 ? kNoGlyph : SerialAt(g));
    }
    return r;
  }

  int32_t CodeValue(int32_t code) const {
    return code >= 0 && code < font_.code_map.count ? font_.code_map.data()[code] : -1;
  }

  // ---- checks of the state as it is ----

  // Every glyph stamped and present once; every kerning key, component,
  // undo entry and collection entry reaches a glyph (undo entries the glyph
  // their snapshot holds); the remap table is empty; the sorted name index
  // finds every glyph by its name.
  void CheckHolders(Failures& f, bool uniqueNames) const {
    if (!font_.glyph_remap.empty())
      f.Add("the glyph remap table holds ", font_.glyph_remap.size(), " entries at rest");
    std::set<const GLYPH*> pointers;
    std::set<int32_t> serials;
    for (int32_t i = 0; i < font_.glyphs.count; ++i) {
      const GLYPH* g = font_.glyphs.data()[i];
      if (!g) continue;
      if (!pointers.insert(g).second) f.Add("glyph at index ", i, " also sits at a lower index");
      const int32_t s = SerialOf(g);
      if (s == kNoSerial)
        f.Add("glyph at index ", i, " is not one the test made");
      else if (!serials.insert(s).second)
        f.Add("glyph #", s, " is in the table twice (again at index ", i, ")");
      for (int32_t k = 0; k < g->kerningKeys.count; ++k)
        if (SerialAt(g->kerningKeys.data()[k]) < 0)
          f.Add(Who(s, i), " kerning key ", g->kerningKeys.data()[k], " names no glyph");
      if (g->components)
        for (int32_t k = 0; k < g->components->count; ++k)
          if (SerialAt(g->components->data()[k].index) < 0)
            f.Add(Who(s, i), " component ", k, " refers to index ", g->components->data()[k].index,
                  ", no glyph");
    }
    if (font_.undo)
      for (int32_t k = 0; k < font_.undo->Count(); ++k) {
        const UNDORECORD& e = font_.undo->Entry(k);
        const int32_t snapshot = SnapshotSerial(e);
        const int32_t reached = SerialAt(e.glyph);
        if (snapshot != reached)
          f.Add("undo entry ", k, " names index ", e.glyph, " (glyph ", Serials({reached}),
                ") but holds a snapshot of glyph ", Serials({snapshot}));
      }
    for (int32_t k = 0; k < font_.collection.count; ++k)
      if (SerialAt(font_.collection.data()[k]) < 0)
        f.Add("collection entry ", k, " names index ", font_.collection.data()[k], ", no glyph");
    CheckNameIndex(f, uniqueNames);
  }

  void CheckNameIndex(Failures& f, bool uniqueNames) const {
    const int32_t n = font_.glyphs.count;
    auto nameAt = [&](int32_t i) -> const char* {
      const GLYPH* g = font_.GetGlyph(i);
      return g ? g->Name() : nullptr;
    };
    if (font_.name_index_valid) {
      // A valid index must describe the table as it is now.
      std::vector<int32_t> sorted = font_.name_index;
      std::sort(sorted.begin(), sorted.end());
      bool permutation = int32_t(sorted.size()) == n;
      for (int32_t i = 0; permutation && i < n; ++i)
        permutation = sorted[size_t(i)] == i;
      if (!permutation) f.Add("the name index is marked valid but does not list every glyph once");
      for (size_t k = 1; permutation && k < font_.name_index.size(); ++k) {
        const char* a = nameAt(font_.name_index[k - 1]);
        const char* b = nameAt(font_.name_index[k]);
        if (a && (!b ? false : std::strcmp(a, b) > 0)) {
          f.Add("the name index is marked valid but '", a, "' sorts before '", b ? b : "", "'");
          break;
        }
        if (!a && b) {
          f.Add("the name index is marked valid but a glyph without a name sorts before '", b, "'");
          break;
        }
      }
    }
    std::map<std::string, int32_t> seen;
    for (int32_t i = 0; i < n; ++i) {
      const char* name = nameAt(i);
      if (!name || !*name) continue;
      int32_t found = -1;
      if (!font_.FindGlyphByName(name, &found, 1))
        f.Add("sorted lookup does not find '", name, "' (index ", i, ")");
      else if (!nameAt(found) || std::strcmp(nameAt(found), name) != 0)
        f.Add("sorted lookup of '", name, "' gives index ", found, ", which bears '",
              nameAt(found) ? nameAt(found) : "", "'");
      int32_t linear = -1;
      font_.FindGlyphByName(name, &linear, 0);
      const auto [it, first] = seen.emplace(name, i);
      if (linear != it->second)
        f.Add("linear lookup of '", name, "' gives index ", linear, ", the first bearer is ",
              it->second);
      if (!first && uniqueNames)
        f.Add("glyphs ", it->second, " and ", i, " both bear '", name, "'");
    }
  }

  bool Carries(int32_t index, int32_t u) const {
    const GLYPH* g = font_.GetGlyph(index);
    return g && u >= 0 && u <= 0xFFFF && g->FindUnicode(uint16_t(u)) >= 0;
  }

  bool AnyCarries(int32_t u) const {
    for (int32_t i = 0; i < font_.glyphs.count; ++i)
      if (Carries(i, u)) return true;
    return false;
  }

  static bool IsPrivateUse(int32_t u) {
    return u >= FONT::kPrivateUseFirst && u < FONT::kPrivateUseEnd;
  }

  // The maps of the current mode agree with the glyphs: nothing leads to a
  // missing glyph or to a glyph that does not carry the value, and every
  // glyph (and in the Unicode modes every value it carries) is shown.
  void CheckMaps(Failures& f) const {
    if (!font_.code_map_built) return;
    switch (font_.chart_mode) {
      case FONT::kNamesMode:
        CheckNamesMap(f);
        break;
      case FONT::kIndexMode:
        CheckIndexMap(f);
        break;
      case FONT::kUnicodeRangeMode:
      case FONT::kCodepageMode:
        CheckUnicodeMaps(f);
        break;
      default:
        break;
    }
  }

  void CheckNamesMap(Failures& f) const {
    const int32_t n = font_.glyphs.count;
    std::vector<int32_t> shown(size_t(n), 0);
    for (int32_t c = 0; c <= font_.last_code; ++c) {
      const int32_t v = CodeValue(c);
      if (v == -1) continue;
      if (SerialAt(v) < 0) {
        f.Add("code ", c, " holds index ", v, ", no glyph");
        continue;
      }
      ++shown[size_t(v)];
    }
    for (int32_t i = 0; i < n; ++i) {
      if (!font_.glyphs.data()[i]) continue;
      if (shown[size_t(i)] == 0) f.Add(Who(SerialAt(i), i), " is shown at no code");
      if (shown[size_t(i)] > 1)
        f.Add(Who(SerialAt(i), i), " is shown at ", shown[size_t(i)], " codes");
    }
  }

  void CheckIndexMap(Failures& f) const {
    const int32_t n = font_.glyphs.count;
    if (font_.last_code != n - 1) f.Add("last code is ", font_.last_code, " for ", n, " glyphs");
    for (int32_t i = 0; i < n; ++i)
      if (font_.GlyphIndexAtCode(i) != i)
        f.Add("code ", i, " shows index ", font_.GlyphIndexAtCode(i));
  }

  void CheckUnicodeMaps(Failures& f) const {
    const int32_t* map = font_.unicode_map.get();
    if (!map) {
      f.Add("a Unicode chart without a Unicode map");
      return;
    }
    const int32_t n = font_.glyphs.count;
    // Codes at which each value is shown, and the chart cells of each value.
    std::map<int32_t, std::vector<int32_t>> codesOf;
    std::map<int32_t, std::vector<int32_t>> chartCellsOf;
    for (int32_t c = 0; c < font_.cell_count; ++c)
      if (const int32_t u = font_.ChartCodeToUnicode(c); u >= 0) chartCellsOf[u].push_back(c);
    std::vector<int32_t> shown(size_t(n), 0);
    for (int32_t c = 0; c <= font_.last_code; ++c) {
      const int32_t v = CodeValue(c);
      if (v == -1) continue;
      if (v < 0 || v > 0xFFFF) {
        f.Add("code ", c, " holds ", v, ", not a Unicode value");
        continue;
      }
      if (c < font_.cell_count && v != font_.ChartCodeToUnicode(c))
        f.Add("chart code ", c, " holds ", HexValue(v), " instead of its own value");
      const int32_t g = map[v];
      if (g == -1) continue;          // an empty cell
      if (SerialAt(g) < 0) continue;  // reported with the map entries
      ++shown[size_t(g)];
      auto& codes = codesOf[v];
      if (!codes.empty()) f.Add(HexValue(v), " is shown at codes ", codes.front(), " and ", c);
      codes.push_back(c);
    }
    for (int32_t u = 0; u < 65536; ++u) {
      const int32_t g = map[u];
      if (g == -1) continue;
      if (SerialAt(g) < 0) {
        f.Add("the Unicode map gives ", HexValue(u), " index ", g, ", no glyph");
        continue;
      }
      if (Carries(g, u)) continue;
      // A private-use value is how a glyph without values of its own gets a
      // cell; it lives only in the maps.
      if (IsPrivateUse(u) && codesOf.count(u) && !AnyCarries(u)) continue;
      f.Add("the Unicode map gives ", HexValue(u), " to ", Who(SerialAt(g), g),
            ", which does not carry it");
    }
    for (int32_t i = 0; i < n; ++i) {
      const GLYPH* g = font_.glyphs.data()[i];
      if (!g) continue;
      if (shown[size_t(i)] == 0) f.Add(Who(SerialAt(i), i), " is shown at no code");
      for (int k = 0; k < g->UnicodeCount(); ++k) {
        const int32_t u = g->GetUnicode(k);
        const int32_t owner = map[u];
        if (!Carries(owner, u)) {
          f.Add(Who(SerialAt(i), i), " carries ", HexValue(u), " but the Unicode map gives index ",
                owner);
          continue;
        }
        const auto codes = codesOf.find(u);
        if (codes == codesOf.end()) {
          f.Add(HexValue(u), " of ", Who(SerialAt(i), i), " is shown at no code");
          continue;
        }
        const auto cells = chartCellsOf.find(u);
        if (cells != chartCellsOf.end() &&
            std::none_of(codes->second.begin(), codes->second.end(),
                         [&](int32_t c) { return c < font_.cell_count; }))
          f.Add(HexValue(u), " of ", Who(SerialAt(i), i), " is shown at code ",
                codes->second.front(), " instead of its chart cell ", cells->second.front());
      }
    }
  }

  // Glyphs the operation had no business with stay where they were: the same
  // chart cells, as many extra cells, and in the Unicode modes their values
  // still lead to them. After a rebuild only what the glyphs' values decide
  // is compared: a rebuild puts a glyph the user had moved back at the code
  // of its name, and drops the private-use cells of glyphs that have values.
  template <typename Stays>
  void CheckPlacesKept(Failures& f, Stays stays, bool rebuilt) const {
    if (!before_.built || !font_.code_map_built || font_.chart_mode != before_.mode) return;
    if (font_.chart_mode == FONT::kIndexMode) return;  // code i shows index i, checked above
    if (rebuilt && font_.chart_mode == FONT::kNamesMode) return;
    const int32_t cells = std::min(before_.cellCount, font_.cell_count);
    std::map<int32_t, int32_t> extraBefore, extraNow;
    for (int32_t c = 0; c <= before_.lastCode; ++c) {
      const int32_t s = before_.codeSerials[size_t(c)];
      if (s < 0 || !stays(s)) continue;
      if (c >= before_.cellCount) {
        ++extraBefore[s];
        continue;
      }
      if (c >= cells) continue;
      const int32_t now = font_.GetGlyphByCode(c) ? SerialAt(font_.GlyphIndexAtCode(c)) : kNoGlyph;
      if (now != s)
        f.Add("chart code ", c, " showed glyph #", s, " and now shows ", Serials({now}));
    }
    for (int32_t c = font_.cell_count; c <= font_.last_code; ++c)
      if (font_.GetGlyphByCode(c)) ++extraNow[SerialAt(font_.GlyphIndexAtCode(c))];
    for (const auto& [s, count] : extraBefore)
      if (!rebuilt && extraNow[s] != count)
        f.Add("glyph #", s, " was shown in ", count, " extra cell(s), now in ", extraNow[s]);
    if (font_.IsUnicodeChartMode() && font_.unicode_map && !before_.unicodeMap.empty()) {
      for (int32_t u = 0; u < 65536; ++u) {
        const int32_t s = before_.unicodeSerials[size_t(u)];
        if (s < 0 || !stays(s) || IsPrivateUse(u)) continue;
        const int32_t g = font_.unicode_map[u];
        const int32_t now = g < 0 ? kNoGlyph : SerialAt(g);
        if (now != s)
          f.Add("the Unicode map gave ", HexValue(u), " to glyph #", s, " and now to ",
                Serials({now}));
      }
    }
  }

  void CheckMapsUnchanged(Failures& f) const {
    const FontRecord now = Capture();
    if (now.built != before_.built || now.mode != before_.mode ||
        now.lastCode != before_.lastCode || now.cellCount != before_.cellCount)
      f.Add("chart state changed: mode ", before_.mode, "->", now.mode, ", last code ",
            before_.lastCode, "->", now.lastCode, ", cells ", before_.cellCount, "->",
            now.cellCount);
    if (now.codeValues != before_.codeValues) f.Add("the code map changed");
    if (now.codeSerials != before_.codeSerials) f.Add("the codes show other glyphs");
    if (now.unicodeMap != before_.unicodeMap) f.Add("the Unicode map changed");
  }

  FONT& font_;
  int32_t next_ = 1;
  bool recorded_ = false;
  FontRecord before_;
};

}  // namespace fixtures
