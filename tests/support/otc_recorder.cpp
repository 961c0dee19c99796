// A recording double of the table builders the feature front end calls, for
// the tests of the front end alone (serivox_feature_front_tests): each
// call becomes one line of text, with glyphs by name (CIDs as "\N") and tags
// as their four characters in quotes.
#include <cstdio>
#include <string>
#include <vector>

#include "granary/feat_reader.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "granary/otc_sfnt.h"
#include "support/otc_host.h"

namespace otctest {
namespace {

// Shared by every recorded builder call and emptied only by ClearCalls, so lines from an earlier
// test stay until then.
std::vector<std::string> g_calls;
int g_subtable_break = 0;
int g_add_name = 0;
uint16_t g_next_name_id = 256;

std::string Tag(uint32_t tag) {
  return TagText(tag);
}

std::string Glyph(OTC_CONTEXT* context, uint16_t gid) {
  // The range check has to come before the array access below. 0xFFFF, a null context or an index
  // past the glyph array gives the raw number instead, such as "#65535".
  if (gid == 0xFFFF || context == nullptr || gid >= context->glyphs.count) {
    return "#" + std::to_string(gid);
  }
  const OTC_GLYPH& g = otcArrayAt<OTC_GLYPH>(&context->glyphs, gid);
  // The CID test comes first, so a CID-keyed font shows the id even where the glyph also has a
  // name.
  if (context->style & kOtcCidKeyed) return "\\" + std::to_string(g.id);
  return g.name ? g.name : "#" + std::to_string(gid);
}

// A class as [a b c]; a single glyph as its name; marks as "'".
std::string Element(OTC_CONTEXT* context, const GLYPHNODE* node) {
  std::string s;
  // The flag keeps a class of one glyph apart from a plain glyph: it prints as [a], not a.
  if (node->nextClass != nullptr || (node->flags & kGlyphNodeClass)) {
    s = "[";
    for (const GLYPHNODE* m = node; m != nullptr; m = m->nextClass) {
      if (m != node) s += " ";
      s += Glyph(context, m->gid);
    }
    s += "]";
  } else {
    s = Glyph(context, node->gid);
  }
  // The mark is read from the head node alone and follows the closing bracket, as in [a b]'.
  if (node->flags & kGlyphNodeMarked) s += "'";
  return s;
}

// Follows `next` from position to position, while Element follows `nextClass` within one position:
// a, then a marked class of b and c, gives "{a [b c]'}". A null pattern gives "-".
std::string Pattern(OTC_CONTEXT* context, const GLYPHNODE* pattern) {
  if (pattern == nullptr) return "-";
  std::string s = "{";
  for (const GLYPHNODE* e = pattern; e != nullptr; e = e->next) {
    if (e != pattern) s += " ";
    s += Element(context, e);
  }
  return s + "}";
}

void Add(const std::string& line) {
  g_calls.push_back(line);
}

}  // namespace

// This is the live list, not a copy: later calls extend it and ClearCalls empties it under a held
// reference.
std::vector<std::string>& Calls() {
  return g_calls;
}
// Restarting the ids at 256 keeps expected "nameReserveId" lines independent of the tests run
// before. The results set by the two setters below are left as they are.
void ClearCalls() {
  g_calls.clear();
  g_next_name_id = 256;
}
// The value holds for every later gposSubtableBreak until it is set again; it starts as 0.
void SetSubtableBreakResult(int result) {
  g_subtable_break = result;
}
void SetAddNameResult(int result) {
  g_add_name = result;
}

}  // namespace otctest

using otctest::Add;
using otctest::Pattern;
using otctest::Tag;

void gsubSetFeature(OTC_CONTEXT*, uint32_t script, uint32_t language, uint32_t feature) {
  Add("gsubSetFeature " + Tag(script) + " " + Tag(language) + " " + Tag(feature));
}
void gsubLookupBegin(OTC_CONTEXT*, int type, int flag, uint16_t label, int extension) {
  Add("gsubLookupBegin " + std::to_string(type) + " " + std::to_string(flag) + " " +
      std::to_string(label) + " " + std::to_string(extension));
}
// Both lists are turned into text during the call and no pointer is kept, so later changes to the
// nodes don't alter the recorded line.
void gsubAddRule(OTC_CONTEXT* context, GLYPHNODE* target, GLYPHNODE* replacement) {
  Add("gsubAddRule " + Pattern(context, target) + " " + Pattern(context, replacement));
}
void gsubLookupEnd(OTC_CONTEXT*) {
  Add("gsubLookupEnd");
}

void gposSetFeature(OTC_CONTEXT*, uint32_t script, uint32_t language, uint32_t feature) {
  Add("gposSetFeature " + Tag(script) + " " + Tag(language) + " " + Tag(feature));
}
void gposLookupBegin(OTC_CONTEXT*, int type, int flag, uint16_t label, int extension) {
  Add("gposLookupBegin " + std::to_string(type) + " " + std::to_string(flag) + " " +
      std::to_string(label) + " " + std::to_string(extension));
}
void gposLookupEnd(OTC_CONTEXT*) {
  Add("gposLookupEnd");
}
void gposAddSingle(OTC_CONTEXT* context, GLYPHNODE* glyphs, int16_t x_placement,
                   int16_t y_placement, int16_t x_advance, int16_t y_advance) {
  Add("gposAddSingle " + Pattern(context, glyphs) + " " + std::to_string(x_placement) + " " +
      std::to_string(y_placement) + " " + std::to_string(x_advance) + " " +
      std::to_string(y_advance));
}
// A null file name is written as "?", since appending a null pointer to a string is undefined.
void gposAddPair(OTC_CONTEXT* context, GLYPHNODE* first, GLYPHNODE* second, int16_t value,
                 int enumerate, const char* file, int line) {
  Add("gposAddPair " + Pattern(context, first) + " " + Pattern(context, second) + " " +
      std::to_string(value) + " " + std::to_string(enumerate) + " " + (file ? file : "?") + " " +
      std::to_string(line));
}
int gposSubtableBreak(OTC_CONTEXT*) {
  Add("gposSubtableBreak");
  return otctest::g_subtable_break;
}
// With a count of 0 the line is the bare function name and `params` is not read.
void gposSetSizeParams(OTC_CONTEXT*, const uint16_t* params, int count) {
  std::string s = "gposSetSizeParams";
  for (int i = 0; i < count; ++i)
    s += " " + std::to_string(params[i]);
  Add(s);
}
void gposSetSizeMenuName(OTC_CONTEXT*, uint16_t name_id) {
  Add("gposSetSizeMenuName " + std::to_string(name_id));
}

void os2SetFsType(OTC_CONTEXT*, uint16_t value) {
  Add("os2SetFsType " + std::to_string(value));
}
void os2SetPanose(OTC_CONTEXT*, const uint8_t panose[10]) {
  std::string s = "os2SetPanose";
  for (int i = 0; i < 10; ++i)
    s += " " + std::to_string(panose[i]);
  Add(s);
}
void os2SetWeightClass(OTC_CONTEXT*, uint16_t value) {
  Add("os2SetWeightClass " + std::to_string(value));
}
void os2SetWidthClass(OTC_CONTEXT*, uint16_t value) {
  Add("os2SetWidthClass " + std::to_string(value));
}
void otcCountRangeValue(OTC_CONTEXT*, uint16_t value) {
  Add("otcCountRangeValue " + std::to_string(value));
}
// Null text and empty text both record as "", so the line cannot tell them apart. The call is
// recorded whatever result was set.
int otcAddName(OTC_CONTEXT*, uint16_t platform, uint16_t encoding, uint16_t language,
               uint16_t name_id, const char* text) {
  Add("otcAddName " + std::to_string(platform) + " " + std::to_string(encoding) + " " +
      std::to_string(language) + " " + std::to_string(name_id) + " \"" + (text ? text : "") + "\"");
  return otctest::g_add_name;
}
// Hands out 256, then 257 and so on, and records the same id it returns, so a test can match it
// with later lines that use the id.
uint16_t nameReserveId(OTC_CONTEXT*) {
  const uint16_t id = otctest::g_next_name_id++;
  Add("nameReserveId " + std::to_string(id));
  return id;
}
// Records only whether each array was given, not its contents: "otcApplyEncodings names -" means
// that `mac_names` was null.
void otcApplyEncodings(OTC_CONTEXT*, const char* const* names, const char* const* mac_names) {
  Add(std::string("otcApplyEncodings ") + (names ? "names" : "-") + " " +
      (mac_names ? "mac" : "-"));
}

// The front end alone: no table modules behind the context.
void SfntNew(OTC_CONTEXT*) {}
void SfntReuse(OTC_CONTEXT*) {}
void SfntFree(OTC_CONTEXT*) {}
