// Reads arbitrary bytes as one layout subtable of each kind through the
// subtable factory, then does everything the model does with a subtable:
// registers and merges its classes, applies its lookup to a short run in both
// walks and writes its feature and VOLT text. The subtable's lookup is lookup
// 0 of the layout, so a contextual rule may name its own lookup; lookup 1 is
// a plain single substitution for the others.
//
// Byte 0 chooses the kind (GSUB types 1 to 6, GPOS types 1 to 4), byte 1 the
// mask of the substitution walk, byte 2 the glyphs of the run; the rest is the
// subtable.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "model/ot_context.h"
#include "model/ot_data.h"
#include "model/ot_lookup.h"
#include "support/ot_subtable_fixtures.h"

namespace {

void RequireAt(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "ot_subtable: property of line %d broken\n", line);
  std::abort();
}
#define Require(condition) RequireAt((condition), __LINE__)

struct Kind {
  int16_t table;
  int16_t type;
};
constexpr Kind kKinds[] = {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5},
                           {2, 6}, {1, 1}, {1, 2}, {1, 3}, {1, 4}};

void AddLookup(OT_DATA& data, int16_t table, int16_t type, OT_LOOKUP_SUBTABLE* sub) {
  auto* lookup = new OT_LOOKUP;
  lookup->tableKind = table;
  lookup->lookupType = type;
  lookup->lookupFlag = OT_LOOKUP::kIgnoreMarks;
  if (sub) lookup->subtables.Append(&sub, 1);
  data.lookups.Append(&lookup, 1);
}

// Reads the subtable; a failure must carry one of the readers' codes.
void ReadInto(OT_LOOKUP_SUBTABLE* sub, OT_DATA& data, const uint8_t* bytes, size_t size,
              FONT* font) {
  data.cursor.Init(bytes, uint32_t(size));
  try {
    sub->Read(data.cursor, 0, font);
  } catch (const OT_EXCEPTION& e) {
    Require(e.code == kOtPastTableEnd || e.code == kOtUnknownFormat ||
            e.code == kOtTooManySequences);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const Kind kind = kKinds[data[0] % std::size(kKinds)];
  const int32_t mask = data[1] & 0x0F;
  const uint8_t runBits = data[2];
  const uint8_t* bytes = data + 3;
  const size_t n = size - 3;

  std::unique_ptr<FONT> font = ottest::SubtableFixtureFont();
  ottest::SetGlyphType(*font, ottest::kAcute, 3);
  OT_DATA layout;
  layout.spaceGlyph = ottest::kSpace;

  OT_LOOKUP_SUBTABLE* sub = OT_DATA::CreateSubtable(kind.table, kind.type);
  Require(sub != nullptr);
  AddLookup(layout, kind.table, kind.type, sub);
  ReadInto(sub, layout, bytes, n, font.get());
  sub->RegisterClasses(&layout);

  const ottest::SubtableFixture single = ottest::SubtableFixtures()[0];
  OT_LOOKUP_SUBTABLE* plain = OT_DATA::CreateSubtable(single.tableKind, single.lookupType);
  AddLookup(layout, single.tableKind, single.lookupType, plain);
  ReadInto(plain, layout, single.bytes.data(), single.bytes.size(), font.get());
  plain->RegisterClasses(&layout);
  layout.MergeClasses();

  // A run of up to six glyphs of the font, chosen by the bits of byte 2.
  OT_COVERAGE run;
  for (int k = 0; k < 6; ++k) {
    OT_GLYPHREF ref;
    ref.SetFromFont(font.get(), int32_t((runBits * (k + 7) + k) % ottest::kGlyphCount));
    run.Append(ref);
  }
  const OT_LOOKUP* lookup = layout.lookups.data()[0];
  OT_COVERAGE out;
  lookup->ApplySubstitution(run, out, &layout, mask);
  Require(layout.nesting == 0);
  Require(out.classIndex == -1);
  std::vector<OT_POSITION> positions(size_t(run.Count()));
  for (int32_t i = 0; i < run.Count(); ++i)
    positions[size_t(i)].glyph = run.At(i).glyphIndex;
  lookup->ApplyPositioning(run, positions.data(), run.Count(), &layout, 0);

  std::string text;
  layout.WriteClassDefinitions(text);
  sub->WriteFeatureText(text, &layout);
  Require(layout.nesting == 0);
  std::string volt;
  sub->WriteVoltText(volt, &layout, font.get());
  Require(layout.nesting == 0);
  // VOLT lines end in a carriage return alone.
  Require(volt.find('\n') == std::string::npos);
  return 0;
}
