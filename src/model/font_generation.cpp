// Getting a font ready for a font file (glyph order, space glyph, zones,
// hints, widths and boxes) and building glyphs from name recipes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "model/components.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/mmspace.h"
#include "model/nametable.h"
#include "model/otglyphinfo.h"
#include "model/points.h"

namespace {

// Copies at most N - 1 characters of text[0, length) and terminates: input
// too long for the buffer is cut, never written past its end.
template <size_t N>
void CopyBounded(char (&field)[N], const char* text, size_t length) {
  // A character array of 4 given "abcdef" keeps "abc" and has its terminator in field[3].
  length = std::min(length, N - 1);
  std::memcpy(field, text, length);
  field[length] = 0;
}

template <size_t N>
void CopyBounded(char (&field)[N], const char* text) {
  CopyBounded(field, text, std::strlen(text));
}

// The -1 stands unless the lookup writes an index, so callers test the result for being negative.
int32_t FindLinear(FONT& font, const char* name) {
  int32_t index = -1;
  font.FindGlyphByName(name, &index, 0);
  return index;
}

// The index of the first name of the list the font has, -1 when none.
int32_t FindFirstOf(FONT& font, std::initializer_list<const char*> names) {
  // The order of the list is the order of preference: an earlier name wins even when a later one
  // sits at a lower index.
  for (const char* name : names) {
    const int32_t index = FindLinear(font, name);
    if (index >= 0) return index;
  }
  return -1;
}

bool NameIsOneOf(const GLYPH* g, std::initializer_list<const char*> names) {
  const char* name = g->Name();
  // An unnamed glyph matches no candidate; strcmp must not be given a null pointer.
  if (!name) return false;
  for (const char* candidate : names)
    if (std::strcmp(name, candidate) == 0) return true;
  return false;
}

bool HasComponents(const GLYPH* g) {
  return g->components && g->components->count > 0;
}

bool HasAnchors(const GLYPH* g) {
  return g->otData && g->otData->anchors.Count() > 0;
}

// Moves the glyph at index into slot (everything referring to either follows).
void PlaceAt(FONT& font, int32_t slot, int32_t index) {
  // The glyph that held the slot goes to index and no other glyph moves. A negative index does
  // nothing, so the result of a failed lookup can be passed straight in.
  if (index >= 0 && index != slot) font.SwapGlyphs(index, slot);
}

// The box of g's own outline on master m; a glyph without nodes gives a box
// of zeros rather than the empty-box sentinels.
SRECT OutlineBox(const GLYPH& g, int32_t m) {
  SRECT box;
  if (g.NodeCount() == 0) return SRECT();
  g.GetBoundingBox(&box, m);
  return box;
}

// Adds a reference to the glyph at index, displaced by shifts[m] on master m. The caller supplies
// at least masters shifts; the component array is made on first use.
void AddComponent(GLYPH& glyph, int32_t index, const SPOINT* shifts, int32_t masters) {
  SEACDATA c;
  c.index = index;
  for (int32_t m = 0; m < masters; ++m) c.delta[m] = shifts[m];
  if (!glyph.components) glyph.components = std::make_unique<EXARRAY<SEACDATA>>();
  glyph.components->Append(&c, 1);
}

}  // namespace

// The name takes precedence, and the value is tried only when no glyph has the name. Returns null
// when both fail.
GLYPH* FONT::FindGlyphByNameOrUnicode(const char* name, uint16_t value) {
  const int32_t byName = FindLinear(*this, name);
  if (byName >= 0) return GetGlyph(byName);
  const int32_t byValue = FindGlyphByUnicode(value);
  return byValue >= 0 ? GetGlyph(byValue) : nullptr;
}

namespace {

// A hints object can exist and still be empty, so the pointer alone doesn't settle it; the hints
// of both directions are counted.
bool HasAnyHint(const GLYPH& g) {
  if (!g.hints) return false;
  int32_t h = 0, v = 0;
  g.hints->CountHints(&h, &v);
  return h + v > 0;
}

}  // namespace

// Glyphs are added and moved first, because the later steps walk the font by index and keep glyph
// pointers. Slots are filled in ascending order: each swap brings in a glyph from further on, so
// the slots already settled stay put. Zones, hints, widths and boxes follow, each only if its flag
// is set.
void FONT::PrepareForGeneration(int flags) {
  // Spaces and control characters are not allowed in a PostScript name. The
  // test is on the unsigned byte so that UTF-8 sequences stay whole.
  if (const char* name = info.font_name.Get()) {
    // The name is rebuilt in a separate buffer because the source still belongs to info.font_name
    // while it is read. "My Font" becomes "MyFont"; a name too long for the buffer is cut, with
    // room kept for the terminator.
    char rebuilt[kPreparedNameSize];
    size_t n = 0;
    for (const char* p = name; *p && n + 1 < sizeof rebuilt; ++p)
      if (static_cast<unsigned char>(*p) > 32) rebuilt[n++] = *p;
    rebuilt[n] = 0;
    SetString(&info.font_name, rebuilt);
  }

  const int32_t count = FontMasters(*this);
  const uint16_t spaceCode = info.ms_charset == 2 ? 0xF020 : 0x0020;
  // Filled for kMaxMasters entries, not just count, since AddNewGlyph receives the array without a
  // length. Without a space glyph the width is half the em, 500 for a upm of 1000.
  int16_t defaultWidths[MMSPACE::kMaxMasters];
  const GLYPH* space = FindGlyphByNameOrUnicode("space", spaceCode);
  for (int32_t m = 0; m < MMSPACE::kMaxMasters; ++m)
    defaultWidths[m] = space ? space->Width(m) : int16_t(info.upm >> 1);

  // Slot 0 is settled whatever the flags say.
  int32_t notdef = FindLinear(*this, ".notdef");
  if (notdef < 0) notdef = AddNewGlyph(".notdef", defaultWidths);
  PlaceAt(*this, 0, notdef);

  if (flags & kPrepareTrueTypeOrder) {
    // The glyph already in slot 1 stays if it has an accepted name, no outline, no components and
    // no width on the first master. Otherwise one is looked up by name, and created only when no
    // name is found.
    const GLYPH* g1 = GlyphCount() >= 2 ? GetGlyph(1) : nullptr;
    if (!(g1 && g1->NodeCount() == 0 && !HasComponents(g1) && g1->Width(0) == 0 &&
          NameIsOneOf(g1, {".null", "NULL", "NUL"}))) {
      int32_t index = FindFirstOf(*this, {".null", "NULL", "NUL"});
      if (index < 0) {
        const int16_t zero[MMSPACE::kMaxMasters] = {};
        index = AddNewGlyph(".null", zero);
      }
      PlaceAt(*this, 1, index);
    }

    // Unlike slot 1, the width doesn't matter here. The name ".002" is accepted for a glyph
    // already in place but is not searched for elsewhere.
    const GLYPH* g2 = GlyphCount() >= 3 ? GetGlyph(2) : nullptr;
    if (!(g2 && g2->NodeCount() == 0 && !HasComponents(g2) &&
          NameIsOneOf(g2, {"CR", "cr", "carriagereturn", "nonmarkingreturn", ".002"}))) {
      int32_t index = FindFirstOf(*this, {"nonmarkingreturn", "CR", "cr", "carriagereturn"});
      if (index < 0) index = AddNewGlyph("CR", defaultWidths);
      PlaceAt(*this, 2, index);
    }
  }

  // The lookup runs afresh at each call, because adding or swapping glyphs changes the index.
  const bool byValue = IsUnicodeChartMode();
  auto findSpace = [&]() { return byValue ? FindGlyphByUnicode(spaceCode) : FindLinear(*this, "space"); };
  if ((flags & kPrepareSpace) && findSpace() < 0) {
    // Built here rather than through AddNewGlyphHalfEm so that the glyph
    // carries its value when a Unicode chart places it; placing by name drops
    // values, so it gets it back afterwards.
    auto* glyph = new GLYPH(count);
    glyph->SetName("space");
    glyph->AddUnicode(spaceCode);
    for (int32_t m = 0; m < count; ++m) glyph->SetWidth(m, int16_t(info.upm >> 1));
    InvalidateNameIndex();
    if (GLYPH* added = GetGlyph(AddGlyph(glyph, 0)); added && added->FindUnicode(spaceCode) < 0) {
      added->ClearUnicodes();
      added->AddUnicode(spaceCode);
    }
  }
  // Comes after the step above so that a newly built space is moved too. Without a space glyph
  // slot 3 is left alone.
  if (flags & kPrepareTrueTypeOrder) PlaceAt(*this, 3, findSpace());

  // Has to precede the loop over the masters, where the autohint step reads the zones.
  if (flags & kPrepareZones) AutoZones();

  // Node lookups of the hint steps are by index; long outlines get a
  // temporary index for them.
  std::vector<GLYPH*> indexed;
  for (int32_t i = 0; i < GlyphCount(); ++i) {
    GLYPH* g = GetGlyph(i);
    if (g && g->NodeCount() > 10 && !g->IndexValid()) {
      g->BuildIndex();
      // Only glyphs indexed here are remembered, so the cleanup at the end leaves alone any index
      // that was valid before. The list holds plain pointers: no glyph may be deleted until then.
      indexed.push_back(g);
    }
  }

  for (int32_t i = 0; i < GlyphCount(); ++i) {
    GLYPH* g = GetGlyph(i);
    if (!g || !g->hints) continue;
    // Replacement comes before the flags are updated, so that they describe the hints as they end
    // up.
    if (g->NeedsHintReplacement()) g->AutoReplace();
    g->UpdateHintFlags();
  }

  for (int32_t m = 0; m < count; ++m) {
    if (flags & kPrepareDimensions) AutoDimensions(m, 15);
    if (flags & kPrepareAutohint) {
      BLUEZONE zones[kMaxBlueZones];
      int32_t zoneCount = 0;
      GetBlueZones(zones, &zoneCount, m);
      // The autohinter takes the zones as (position, height) pairs.
      int16_t pairs[2 * kMaxBlueZones];
      // Zone 1 fills pairs[2] and pairs[3]. The count handed to the autohinter is the number of
      // zones, not of values, and must not exceed kMaxBlueZones.
      for (int32_t z = 0; z < zoneCount; ++z) {
        pairs[2 * z] = zones[z].position;
        pairs[2 * z + 1] = zones[z].height;
      }
      for (int32_t i = 0; i < GlyphCount(); ++i) {
        GLYPH* g = GetGlyph(i);
        if (!g) continue;
        // Without nodes there is nothing to hint, so hints left on an empty or purely composite
        // glyph are dropped.
        if (g->NodeCount() == 0) {
          g->hints.reset();
          continue;
        }
        // Hints that are already there are kept; one hint in either direction is enough to leave
        // the glyph as it is.
        if (!HasAnyHint(*g)) g->Autohint(m, pairs, zoneCount, 1000);
        g->UpdateHintFlags();
      }
    }
    if (flags & kPrepareWidthStats) ComputeWidthStats(m);
    if (flags & kPrepareFontBBox) ComputeFontBBox(m, 1);
  }

  for (GLYPH* g : indexed) g->DropIndex();
}

// Returns a glyph the caller owns and that is not yet in the font, or null when there is no recipe
// or the name is taken. Parts the font lacks are skipped, so a result can have fewer parts than
// its recipe, or none.
std::unique_ptr<GLYPH> FONT::GenerateGlyph(const char* recipe, const char* newName, int listForm,
                                           int flags) {
  if (!recipe) return nullptr;
  const char* name = newName ? newName : recipe;
  if (FindLinear(*this, name) >= 0) return nullptr;

  const int32_t n = FontMasters(*this);
  auto glyph = std::make_unique<GLYPH>(n);
  glyph->SetName(name);
  InvalidateNameIndex();

  // A working copy, since an alias may replace the text and the suffix step writes into it.
  char text[kRecipeChars + 1];
  CopyBounded(text, recipe);
  const int16_t halfEm = int16_t(info.upm >> 1);

  // The list form "/a/b" runs from right to left. With widths 500 and 600, a is put at -500 and b
  // at -1100; the final move by 1100 leaves a at 600, b at 0 and a width of 1100. The first
  // character is skipped without being checked.
  if (listForm) {
    int32_t shift[MMSPACE::kMaxMasters] = {};
    const char* p = text[0] ? text + 1 : text;
    while (*p) {
      const char* end = std::strchr(p, '/');
      const size_t length = end ? size_t(end - p) : std::strlen(p);
      char part[kRecipePartChars + 1];
      CopyBounded(part, p, length);
      // Advances by the full length of the part, even if its copy was cut, so the next part starts
      // at the right place.
      p += length + (end ? 1 : 0);
      const int32_t index = FindLinear(*this, part);
      // Skipped before the shift changes, so an unknown name takes up no room.
      if (index < 0) continue;
      const GLYPH* source = GetGlyph(index);
      SPOINT shifts[MMSPACE::kMaxMasters];
      for (int32_t m = 0; m < n; ++m) {
        shift[m] -= source->Width(m);
        shifts[m] = SPOINT::Wrap(shift[m], 0);
      }
      AddComponent(*glyph, index, shifts, n);
      if (!HasAnchors(source)) continue;
      if (!glyph->otData) glyph->otData = std::make_unique<OTGLYPHINFO>();
      OTGLYPHINFO& own = *glyph->otData;
      const RECORD_ARRAY<OTANCHOR>& anchors = source->otData->anchors;
      for (int32_t a = 0; a < anchors.Count(); ++a) {
        OTANCHOR copy;
        copy.x.Copy(anchors.data()[a].x);
        copy.y.Copy(anchors.data()[a].y);
        copy.mark = anchors.data()[a].mark;
        copy.data = anchors.data()[a].data;
        // An anchor has one x value here rather than one for each master, so it follows the first
        // master's shift. The y value stays, as the parts move only sideways.
        copy.x.value = ClampToInt16(copy.x.value + shift[0]);
        copy.SetName(anchors.data()[a].name);
        char unique[OTANCHOR::kNameChars + 16];
        // A second "top" becomes "top1" and a third "top2". The number is always put after the
        // source's own name, so suffixes don't pile up, and the bound on k ends the loop in any
        // case.
        for (int k = 1; own.FindAnchor(copy.name, false) >= 0 && k < 100000; ++k) {
          std::snprintf(unique, sizeof unique, "%s%d", anchors.data()[a].name, k);
          copy.SetName(unique);
        }
        own.anchors.Append(&copy, 1);
      }
    }
    // The names were set leftwards from 0: move everything right by the total
    // so that the last name starts at the origin.
    const bool composite = HasComponents(glyph.get());
    if (composite)
      for (int32_t c = 0; c < glyph->components->count; ++c)
        for (int32_t m = 0; m < n; ++m) {
          SPOINT& d = glyph->components->data()[c].delta[m];
          d = SPOINT::Wrap(d.x - shift[m], d.y);
        }
    if (glyph->otData)
      for (int32_t a = 0; a < glyph->otData->anchors.Count(); ++a) {
        OTCOORD& x = glyph->otData->anchors.data()[a].x;
        x.value = ClampToInt16(x.value - shift[0]);
      }
    // A composite keeps its total width even if that is zero; half an em is used only when no part
    // was found.
    for (int32_t m = 0; m < n; ++m)
      glyph->SetWidth(m, composite ? ClampToInt16(-shift[m]) : halfEm);
    return glyph;
  }

  if (!std::strchr(text, '+')) {
    // Only a recipe without '+' is looked up as an alias. The replacement may itself contain '+',
    // which is why that test is repeated below. A plain name with no alias, '.' or '_' has nothing
    // to build from and returns with just its name.
    const int alias = g_AliasTable ? g_AliasTable->Find(text) : -1;
    if (alias >= 0) {
      const char* replacement = g_AliasTable->Entry(alias).replacement.Get();
      CopyBounded(text, replacement ? replacement : "");
    } else if (!std::strchr(text, '.') && !std::strchr(text, '_')) {
      return glyph;
    }
  }

  if (!std::strchr(text, '+')) {
    // "a.alt" becomes a copy of the outline and metrics of "a". If there is no such glyph the text
    // stays cut at the dot, so "f_i.alt" without an "f_i" goes on as the recipe "f_i".
    if (char* dot = std::strchr(text, '.')) {
      *dot = 0;
      const int32_t index = FindLinear(*this, text);
      if (index >= 0) {
        const GLYPH* source = GetGlyph(index);
        glyph->AppendNodes(*source, 0, source->NodeCount());
        for (int32_t m = 0; m < n; ++m) {
          glyph->SetWidth(m, source->Width(m));
          glyph->SetHeight(m, source->Height(m));
        }
        return glyph;
      }
    }
  }

  // The state says how the coming part is joined, and is set by the separator before it: in
  // "A+acute_B", A is first, acute an accent and B a ligature part.
  enum { kFirst = 0, kAccent = 1, kLigature = 2, kEnd = -1 };
  int state = kFirst;
  int32_t advance[MMSPACE::kMaxMasters] = {};
  // base is the first part found, while baseComponent is what was really placed for it, such as
  // dotlessi for "i". The latter stays null when the first part of the recipe is missing, so it is
  // tested before its anchors are used.
  const GLYPH* base = nullptr;
  const GLYPH* baseComponent = nullptr;
  const char* p = text;
  while (state != kEnd) {
    const size_t length = std::strcspn(p, "+_");
    if (length == 0) break;
    char part[kRecipePartChars + 1];
    CopyBounded(part, p, length);
    const char separator = p[length];
    p += length + (separator ? 1 : 0);
    const int next = separator == '+' ? kAccent : separator == '_' ? kLigature : kEnd;

    int32_t index = FindLinear(*this, part);
    if (index < 0) {
      // The state moves on even though the part is missing, so the next one is still joined by its
      // own separator.
      state = next;
      continue;
    }
    const GLYPH* found = GetGlyph(index);
    const bool first = !base;
    if (first) base = found;
    SPOINT shifts[MMSPACE::kMaxMasters] = {};

    if (state == kFirst) {
      // An accent is to follow, so the dotless form is used if the font has it; otherwise the
      // plain "i" stays.
      if (std::strcmp(part, "i") == 0 && separator == '+') {
        const int32_t dotless = FindLinear(*this, "dotlessi");
        if (dotless >= 0) index = dotless;
      }
      const GLYPH* component = GetGlyph(index);
      AddComponent(*glyph, index, shifts, n);
      if (first) baseComponent = component;
      for (int32_t m = 0; m < n; ++m) advance[m] += component->Width(m);
    } else if (state == kAccent) {
      const GLYPH* accent = found;
      bool placed = false;
      if (n == 1 && HasComponents(glyph.get()) && baseComponent &&
          HasAnchors(baseComponent) && HasAnchors(accent)) {
        const SRECT box = OutlineBox(*accent, 0);
        // The sum has the sign of the box's vertical centre: -250 to -50 gives -300, a mark below
        // the baseline, while 500 to 700 gives 1200, a mark above.
        const bool below = box.yMin + box.yMax < 0;
        const int32_t b = baseComponent->otData->FindAnchor(below ? "bottom" : "top", false);
        const int32_t a = accent->otData->FindAnchor(below ? "_bottom" : "_top", false);
        if (a >= 0 && b >= 0) {
          const OTANCHOR& at = baseComponent->otData->anchors.data()[b];
          const OTANCHOR& from = accent->otData->anchors.data()[a];
          // Brings the accent's anchor onto the base's: with (250, 700) on the base and (150, 500)
          // on the accent, the shift is (100, 200).
          shifts[0] = SPOINT::Wrap(at.x.value - from.x.value, at.y.value - from.y.value);
          placed = true;
        }
      }
      if (!placed && base) {
        const char* baseName = base->Name();
        const char* accentName = accent->Name();
        const bool capitalOverLower = baseName && accentName &&
                                      baseName[0] >= 'A' && baseName[0] <= 'Z' &&
                                      accentName[0] >= 'a' && accentName[0] <= 'z';
        for (int32_t m = 0; m < n; ++m) {
          const SRECT box = OutlineBox(*accent, m);
          const MASTERINFO& master = masters.masters[m];
          // Centres the accent's box on the base's width: for a width of 600 and a box from 100 to
          // 300, dx is 100 and the centre moves from 200 to 300.
          const int32_t dx = (int32_t(base->Width(m)) - box.xMax - box.xMin) / 2;
          // Lifts a lowercase-named accent over a capital by the difference in height: 200 for a
          // cap height of 700 and an x-height of 500. An accent whose box starts at or below half
          // the x-height, 250 here, is not lifted.
          const int32_t dy = capitalOverLower && box.yMin > master.x_height / 2
                                 ? master.cap_height - master.x_height
                                 : 0;
          shifts[m] = SPOINT::Wrap(dx, dy);
        }
      }
      AddComponent(*glyph, index, shifts, n);
    } else {
      const GLYPH* ligature = found;
      if (base) {
        GEOMCONTEXT context;
        // Kerning goes into the advance before the shift is taken, so it moves this part and those
        // after it. With a first width of 300, kerning of -20 and a second width of 250, the
        // second part starts at 280 and the advance ends at 530.
        for (int32_t m = 0; m < n; ++m) {
          context.master = m;
          advance[m] += base->GetKerningValue(context, index);
        }
      }
      for (int32_t m = 0; m < n; ++m) shifts[m] = SPOINT::Wrap(advance[m], 0);
      if (flags & kGenerateLigatureComponents) {
        AddComponent(*glyph, index, shifts, n);
      } else {
        // Without the component flag, the parts placed so far are turned into outlines before this
        // part's nodes are appended. If no glyph can be made for the part, its width still counts
        // below.
        glyph->Decompose(&glyphs);
        SEACDATA placed;
        placed.index = index;
        for (int32_t m = 0; m < n; ++m) placed.delta[m] = shifts[m];
        if (std::unique_ptr<GLYPH> built = placed.MakeGlyph(&glyphs))
          glyph->AppendNodes(*built, 0, built->NodeCount());
      }
      for (int32_t m = 0; m < n; ++m) advance[m] += ligature->Width(m);
    }
    state = next;
  }

  // A lone component is replaced by its outline, so a one-part result doesn't depend on another
  // glyph. The list form has returned by now and keeps its single component.
  if (glyph->components && glyph->components->count == 1) glyph->Decompose(&glyphs);
  // Accents add nothing to the advance. Where it is zero, as when no part was found, the width
  // falls back to half an em.
  for (int32_t m = 0; m < n; ++m)
    glyph->SetWidth(m, advance[m] ? ClampToInt16(advance[m]) : halfEm);
  return glyph;
}
