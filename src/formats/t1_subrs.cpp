/*
 * Builds the numbered subroutines of a Type 1 font and the stem hint commands of its glyphs. The
 * fixed subroutines have to be appended first, then the blend ones of a multiple master font, then
 * those for hint replacement, because a subroutine's number is its position in subrs. A glyph's
 * hints are gathered from a copy and encoded set by set; the results are kept as indexes into
 * hintBlocks and hintSubrLists and filed in glyphHints under the glyph's address. WriteSubrs puts
 * out what was collected, so it runs after the builders.
 */
#include <algorithm>
#include <vector>

#include "formats/t1_charstring.h"
#include "formats/t1_writer.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

// "argCount otherSubr callothersubr" and `pops` times pop.
void AddOtherSubrCall(T1ECHARSTRING& e, int32_t argCount, int32_t otherSubr, int pops) {
  e.AddNumber(argCount);
  e.AddNumber(otherSubr);
  e.AddEscape(t1cs::kCallOtherSubr);
  for (int i = 0; i < pops; ++i)
    e.AddEscape(t1cs::kPop);
}

// Bodies of subroutines 0 to 4: flex (0 to 2), an empty one, and the hint
// replacement subroutine, which hands its argument back to callsubr through
// OtherSubrs 3.
void AddFixedBody(T1ECHARSTRING& e, int number) {
  if (number == 0) {
    AddOtherSubrCall(e, 3, 0, 2);
    e.AddEscape(t1cs::kSetCurrentPoint);
  } else if (number == 1 || number == 2) {
    AddOtherSubrCall(e, 0, number, 0);
  } else if (number == t1cs::kHintReplacementSubr) {
    AddOtherSubrCall(e, 1, 3, 1);
    e.AddByte(t1cs::kCallSubr);
  }
  // Number 3 matches no branch above, so this return is its whole body.
  e.AddByte(t1cs::kReturn);
}

// How many blend subroutines a font of n masters gets: the arguments of the
// largest blend must stay within the interpreter's operand stack.
constexpr int kBlendValues[5] = {1, 2, 3, 4, 6};

}  // namespace

// The result says how many entries of kBlendValues are used, counted from the front. Two masters
// use all five, up to 6 * 2 = 12 arguments; four masters use four, up to 4 * 4 = 16; eight use
// two, up to 2 * 8 = 16.
int t1cs::BlendSubrCount(int32_t n) {
  if (n < 2) return 0;
  if (n == 2) return 5;
  if (n <= 4) return 4;
  if (n <= 8) return 2;
  return 1;
}

// Takes plain bytes that already start with the lenIV lead and encrypts them in place.
// BuildFixedSubrs goes on with the same encoder without a Reset, so it relies on Detach leaving
// the encoder empty.
int32_t T1ESTREAM::AddSubr(T1ECHARSTRING& encoder) {
  SUBR subr;
  subr.number = int32_t(subrs.size());
  subr.bytes = encoder.Detach();
  EncryptCharstring(subr.bytes.data(), subr.bytes.size());
  subrs.push_back(std::move(subr));
  return subrs.back().number;
}

void T1ESTREAM::BuildFixedSubrs() {
  T1ECHARSTRING e(1);
  for (int number = 0; number <= t1cs::kHintReplacementSubr; ++number) {
    e.AddLenIV(lenIV);
    AddFixedBody(e, number);
    AddSubr(e);
  }
}

void T1ESTREAM::BuildBlendSubrs() {
  T1ECHARSTRING e(1);
  const int count = t1cs::BlendSubrCount(masterCount);
  for (int j = 0; j < count; ++j) {
    const int k = kBlendValues[j];
    e.AddLenIV(lenIV);
    // With four masters and j = 2, k is 3: twelve arguments go to OtherSubrs 16 and three pops
    // fetch the blended values.
    AddOtherSubrCall(e, k * masterCount, 14 + j, k);
    e.AddByte(t1cs::kReturn);
    AddSubr(e);
  }
}

// Replaces the contents of e with one hint set. The stems are first added one by one, because the
// encoder can tell a triple only after it has seen them; if there is one, the set is encoded again
// with the combined command.
void T1ESTREAM::EncodeHintSet(T1ECHARSTRING& e, const REPLACERECORD* records, int32_t count,
                              const int32_t* sideBearings, int instance, uint32_t glyphFlags,
                              int subroutine) {
  // The set's stems in record order, of the directions asked for.
  auto addStems = [&](bool horizontal, bool vertical) {
    for (int32_t i = 0; i < count; ++i) {
      if (horizontal && records[i].type == REPLACERECORD::kHorizontal)
        e.AddHStem(records[i].index, hHintCount, instance, *this);
      else if (vertical && records[i].type == REPLACERECORD::kVertical)
        e.AddVStem(records[i].index, vHintCount, sideBearings, instance, *this);
    }
  };
  auto restart = [&]() {
    e.Reset();
    if (subroutine) e.AddLenIV(lenIV);
  };
  restart();
  addStems(true, true);
  const bool allowH = (glyphFlags & GLYPH::kHorizontalHintsUsed) != 0;
  const bool allowV = (glyphFlags & GLYPH::kVerticalHintsUsed) != 0;
  if (allowH && e.IsHStem3()) {
    restart();
    e.AddHStem3(instance);
    // This test comes after restart(), so the triplets must outlast a Reset. ClearTriplets drops
    // them at the end, before the same encoder takes the next set.
    if (allowV && e.IsVStem3())
      e.AddVStem3(sideBearings, instance);
    else
      addStems(false, true);
  } else if (allowV && e.IsVStem3()) {
    restart();
    e.AddVStem3(sideBearings, instance);
    addStems(true, false);
  }
  e.ClearTriplets();
  if (subroutine) e.AddByte(t1cs::kReturn);
}

T1ESTREAM::GLYPHHINTS T1ESTREAM::PrepareGlyphHints(FONT& font, const GLYPH& glyph, int instance) {
  GLYPHHINTS result;
  GLYPH copy(glyph);
  int32_t baseCode = 0;
  int32_t accentCode = 0;
  // A composite that cannot be expressed as base and accent is flattened in the copy, so the nodes
  // and hints used below are those of the flattened outline.
  if (copy.components && !IsAccentedComposite(font, copy, 0, 0, &baseCode, &accentCode))
    copy.Decompose(&font.glyphs);
  if (copy.NodeCount() == 0 || !copy.hints) return result;
  // The charstring gets the outline converted to cubic curves, whose nodes no
  // longer have the indexes the replacement table names; the side bearings
  // are measured on that same cubic outline, as the charstring measures them.
  const bool quadratic = copy.HasQuadraticNodes() != 0;
  if (quadratic) {
    copy.ConvertToCubic();
    copy.OutlineChanged();
  }

  int32_t sideBearings[WEIGHTVECTOR::kMaxMasters] = {};
  SRECT box;
  if (instance) {
    if (copy.Masters() > 1) {
      const GLYPH blend(&copy, -1, &weights);
      blend.GetBoundingRect(0, &box, &font.glyphs, 0);
    } else {
      copy.GetBoundingRect(0, &box, &font.glyphs, 0);
    }
    sideBearings[0] = box.xMin;
  } else {
    const int32_t n = std::clamp(masterCount, 1, int32_t(WEIGHTVECTOR::kMaxMasters));
    for (int32_t m = 0; m < n; ++m) {
      copy.GetBoundingRect(m, &box, &font.glyphs, 0);
      sideBearings[m] = box.xMin;
    }
  }

  // The tables grow to the glyph's hints; they are never written past.
  int32_t hn = 0;
  int32_t vn = 0;
  copy.hints->CountHints(&hn, &vn);
  if (hHints.size() < size_t(hn)) hHints.resize(size_t(hn));
  if (vHints.size() < size_t(vn)) vHints.resize(size_t(vn));
  // The tables may still be longer than this glyph needs, left so by an earlier one; just the rows
  // below these two counts are valid.
  hHintCount = 0;
  vHintCount = 0;
  copy.hints->GatherHints(&copy, hHints.data(), vHints.data(), &hHintCount, &vHintCount, nullptr,
                          1);
  // An instance has one value per stem, so the values of all masters are blended into element 0.
  // Horizontal stems lie along y and vertical ones along x, hence the two blend calls.
  if (instance && copy.Masters() > 1) {
    for (int32_t i = 0; i < hHintCount; ++i) {
      HINTROW& row = hHints[size_t(i)];
      row[0] = SHINT(int16_t(weights.BlendShortY(&row[0].position, sizeof(SHINT))),
                     int16_t(weights.BlendShortY(&row[0].width, sizeof(SHINT))));
    }
    for (int32_t i = 0; i < vHintCount; ++i) {
      HINTROW& row = vHints[size_t(i)];
      row[0] = SHINT(int16_t(weights.BlendShortX(&row[0].position, sizeof(SHINT))),
                     int16_t(weights.BlendShortX(&row[0].width, sizeof(SHINT))));
    }
  }

  T1ECHARSTRING e(masterCount);
  const EXARRAY<REPLACERECORD>& table = copy.hints->replaceTable;
  const REPLACERECORD* records = table.data();
  const int32_t count = quadratic ? 0 : table.Count();
  int32_t firstPoint = count;
  for (int32_t i = 0; i < count; ++i)
    if (records[i].type == REPLACERECORD::kPoint) {
      firstPoint = i;
      break;
    }

  auto keepBlock = [&]() {
    std::vector<uint8_t> bytes = e.Detach();
    if (bytes.empty()) return;
    result.block = int32_t(hintBlocks.size());
    hintBlocks.push_back(std::move(bytes));
  };

  if (count == 0) {
    std::vector<REPLACERECORD> all;
    all.reserve(size_t(hHintCount) + size_t(vHintCount));
    for (int32_t i = 0; i < hHintCount; ++i)
      all.push_back({REPLACERECORD::kHorizontal, i});
    for (int32_t i = 0; i < vHintCount; ++i)
      all.push_back({REPLACERECORD::kVertical, i});
    EncodeHintSet(e, all.data(), int32_t(all.size()), sideBearings, instance, copy.flags, 0);
    keepBlock();
    return result;
  }

  // The first hint set is the charstring's own; a table without a replace
  // point is all first set.
  if (firstPoint > 0) {
    EncodeHintSet(e, records, firstPoint, sideBearings, instance, copy.flags, 0);
    keepBlock();
  }
  std::vector<int32_t> numbers;
  // For the records H, V, point, H, point, V, firstPoint is 2 and start is 3. The point at 4
  // closes the set of record 3, and i == count closes the set of record 5, which is why the loop
  // runs one step past the table. Two points in a row give a subroutine without stems, so the list
  // keeps one number for each point.
  int32_t start = firstPoint + 1;
  for (int32_t i = start; i <= count && firstPoint < count; ++i) {
    if (i < count && records[i].type != REPLACERECORD::kPoint) continue;
    EncodeHintSet(e, records + start, i - start, sideBearings, instance, copy.flags, 1);
    numbers.push_back(AddSubr(e));
    start = i + 1;
  }
  if (!numbers.empty()) {
    result.list = int32_t(hintSubrLists.size());
    hintSubrLists.push_back(std::move(numbers));
  }
  return result;
}

void T1ESTREAM::BuildHintSubrs(FONT& font, int instance) {
  const int32_t total = glyphList ? std::max(glyphList[0], int32_t(0)) : font.GlyphCount();
  for (int32_t k = 0; k < total; ++k) {
    // Element 0 of glyphList is its length, so the glyph indexes start at element 1.
    const int32_t index = glyphList ? glyphList[k + 1] : k;
    if (index < 0 || index >= font.GlyphCount()) continue;
    const GLYPH* glyph = font.glyphs.data()[index];
    if (!glyph) continue;
    glyphHints[glyph] = PrepareGlyphHints(font, *glyph, instance);
  }
}

void T1ESTREAM::WriteSubrs() {
  WriteToken("/Subrs", 0);
  WriteInt(int32_t(subrs.size()), 0);
  WriteToken("array", 1);
  for (const SUBR& subr : subrs) {
    WriteToken("dup", 0);
    WriteInt(subr.number, 0);
    WriteInt(int32_t(subr.bytes.size()), 0);
    WriteToken("RD", 0);
    WriteBytes(subr.bytes.data(), subr.bytes.size());
    // The leading space parts the token from the raw bytes before it.
    WriteToken(" NP", 1);
  }
  WriteToken("ND", 1);
}
